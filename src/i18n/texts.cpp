/*
 * Keeps the texts that have an id in one constant table, with an English and a Chinese string per
 * row, and looks them up by id. The rows may stand in any order: `make_index` turns them at
 * compile time into 256 row pointers, and `text_en` and `text_zh` each read one slot and return a
 * view of the string. Neither looks at `UI_LANGUAGE`; `text` in the header makes that choice and
 * calls one of the two. The data is constant, so lookups need no lock, set-up call or allocation.
 */
#include "i18n/texts.h"

#include <array>

namespace i18n {

namespace {

// One text in both languages. `i18n_format` fills placeholders by position, so both strings of a
// row need the same number of "{}" with the same meaning in the same order. With the arguments 3
// and 7, `LineColumn` gives "Ln 3, Col 7" and "第 3 行，第 7 列"; a translation that swapped the two
// would show the numbers the wrong way round in that language, and the compiler would not notice.
struct Entry {
    // The key, and the link between a row and its slot in the index. Keep one row per id: of two
    // rows with the same id the later one wins, because `make_index` overwrites the slot, and
    // nothing reports the duplicate.
    TextId id;
    // Points at a string literal, which lives as long as the program, so the lookups can hand out
    // views without copying. Some texts repeat facts held elsewhere: `HelpMemoBody` spells out
    // labels such as "＋ New subtopic" and "Show diary" instead of taking them from their rows, and
    // `NoSnapshots` states the 30-minute interval. Changing such a label or the interval means
    // editing these sentences too, in both languages.
    const char* en;
    const char* zh;
};

// The help memo (117) is kept as one literal per line so that it reads like the memo.
constexpr Entry kEntries[] = {
    {TextId::SettingsButton, "⚙ Settings", "⚙ 设置"},
    {TextId::NewMemoButton, "＋ New memo", "＋新建备忘"},
    {TextId::NewMemoTooltip, "Create a memo", "新建备忘录"},
    {TextId::ExternalChangeWarning, "⚠ File changed externally; saving will overwrite those changes",
     "⚠ 文件已被外部修改，保存将覆盖外部更改"},
    {TextId::UnsavedChanges, "Unsaved changes", "未保存更改"},
    {TextId::SavedAt, "Saved {}", "已保存 {}"},
    {TextId::NoChangesYet, "No changes yet", "尚无更改"},
    {TextId::LineColumn, "Ln {}, Col {}", "第 {} 行，第 {} 列"},
    {TextId::TodayButton, "📅 Today  {}", "📅 今天日记  {}"},
    {TextId::Diary, "Diary", "日记"},
    {TextId::Topics, "Topics", "事务"},
    {TextId::AllTopics, "All topics", "全部事务"},
    {TextId::AllTopicsTooltip, "Root of the topic tree: drop any topic here to move it back to the top level",
     "所有事务的根节点：其它事务拖到这里即回到顶层"},
    {TextId::NewTopicButton, "＋ New", "＋新建"},
    {TextId::ExpandCollapse, "Expand / collapse", "展开 / 收起"},
    {TextId::ExpandCollapseClosedSubtopics, "Expand / collapse closed subtopics",
     "展开 / 收起已关闭的子事务"},
    {TextId::ExpandCollapseSubtopics, "Expand / collapse subtopics", "展开 / 收起子事务"},
    {TextId::ClosedCount, "Closed ({})", "已关闭 ({})"},
    {TextId::DiaryYear, "Diary {}", "日记 {}"},
    {TextId::ClosedOn, "Closed: {}", "关闭于：{}"},
    {TextId::Closed, "Closed", "已关闭"},
    {TextId::LastModified, "Last modified: {}", "最后修改：{}"},
    {TextId::DragTopicTooltip,
     "Drag onto another topic to re-parent it (drop on “All topics” to move it to the top level)",
     "按住拖动可挂到别的事务下（拖到「全部事务」＝移到顶层）"},
    {TextId::UnknownTime, "Unknown time", "时间未知"},
    {TextId::Untitled, "(untitled)", "（无标题）"},
    {TextId::JumpToSection, "Click to jump to this section", "点击跳转到该章节"},
    {TextId::NewSubtopicMenu, "＋ New subtopic", "＋新建子事务"},
    {TextId::Reopen, "Reopen", "重新打开"},
    {TextId::CloseTopic, "Close topic", "关闭事务"},
    {TextId::Rename, "Rename", "重命名"},
    {TextId::Delete, "Delete", "删除"},
    {TextId::ExportHtmlMenu, "Export HTML", "导出HTML"},
    {TextId::ExportHtmlTitle, "Export HTML", "导出 HTML"},
    {TextId::Open, "Open", "打开"},
    {TextId::ExportedTo, "Exported to {}", "已导出到 {}"},
    {TextId::ExportFailed, "Export failed: {}", "导出失败：{}"},
    {TextId::MissingImage, "[missing image: {}]", "[图片缺失：{}]"},
    {TextId::Contents, "Contents", "目录"},
    {TextId::IncludeContents, "Include contents", "包含目录"},
    {TextId::HeadingButton, "H{}", "H{}\u200B"},
    {TextId::HeadingTooltip, "Insert heading {} (click again to remove it)",
     "插入 {} 级标题（再点一次取消）"},
    {TextId::BoldButton, "B", "B\u200B"},
    {TextId::BoldTooltip, "Bold the selection (Ctrl+B); click again to remove it",
     "加粗选中文本（Ctrl+B）；再点一次取消加粗"},
    {TextId::ItalicButton, "I", "I\u200B"},
    {TextId::ItalicTooltip, "Italicise the selection (Ctrl+I); click again to remove it",
     "斜体选中文本（Ctrl+I）；取消斜体再点一次"},
    {TextId::DividerButton, "⏱ Divider", "⏱ 分隔行"},
    {TextId::ImageButton, "🖼 Image", "🖼 图片"},
    {TextId::ImageTooltip, "You can also press Ctrl+V to paste a screenshot", "也可以直接 Ctrl+V 粘贴截图"},
    {TextId::ShortcutHints,
     "Ctrl+D dup · Ctrl+X del · Ctrl+↑↓ move · Ctrl+F find · Ctrl+R replace · Ctrl+Z undo · Ctrl+Y redo · "
     "Ctrl+S save",
     "Ctrl+D复制行 · Ctrl+X删行 · Ctrl+↑↓移行 · Ctrl+F查找 · Ctrl+R替换 · Ctrl+Z撤销 · Ctrl+Y重做 · "
     "Ctrl+S保存"},
    {TextId::ChooseImage, "Choose an image", "选择图片"},
    {TextId::InsertImageFailed, "Failed to insert the image: {}", "插入图片失败：{}"},
    {TextId::SearchText, "Search text", "输入关键词"},
    {TextId::Replace, "Replace", "替换"},
    {TextId::ReplaceAll, "Replace all", "全部替换"},
    {TextId::Close, "Close", "关闭"},
    {TextId::SearchAllTitle, "🔍 Search all documents", "🔍 全文搜索"},
    {TextId::SearchIcon, "🔍", "🔍"},
    {TextId::SearchAllHint, "Type a keyword, press Enter", "输入关键词，回车开始搜索"},
    {TextId::Search, "Search", "搜索"},
    {TextId::Previous, "↑ Prev", "↑ 上一个"},
    {TextId::Next, "↓ Next", "↓ 下一个"},
    {TextId::SearchHitLine, "{} · line {}    {}", "{} · 第 {} 行    {}"},
    {TextId::SearchHitDiary, "Diary {}", "日记 {}"},
    {TextId::SearchHitMemo, "Memo {}", "备忘 {}"},
    {TextId::ScannedSummary, "Scanned {} docs · {} hits", "扫描 {} 个文档 · 命中 {} 条"},
    {TextId::TooManyResults, "(too many results; showing the first {})", "（结果过多，只显示前 {} 条）"},
    {TextId::UnreadableCount, "; {} unreadable", "，{} 个读取失败"},
    {TextId::NoMatches, "No matches", "没有找到匹配"},
    {TextId::SearchAllHelp, "Click a result or press “Next” to jump to that line",
     "点结果或按「下一个」即可跳到对应文件的那一行"},
    {TextId::SettingsTitle, "⚙ Settings", "⚙ 设置"},
    {TextId::Language, "Language", "界面语言"},
    {TextId::LanguageHint, "Applied immediately and remembered", "切换后界面文字立即生效，并记住设置"},
    {TextId::StorageFolder, "Storage folder", "存储目录"},
    {TextId::Change, "Change…", "更改…"},
    {TextId::ChooseStorageFolder, "Choose a new Storage folder", "选择新的存储目录"},
    {TextId::EditorFontSize, "Editor font size", "编辑器字号"},
    {TextId::FontSizeRange, "Range {}–{}", "范围 {}–{}"},
    {TextId::EditorFont, "Editor font", "编辑器字体"},
    {TextId::DefaultFont, "Default (Microsoft YaHei UI)", "默认（微软雅黑 UI）"},
    {TextId::AutoWrap, "Auto wrap", "自动换行"},
    {TextId::ShowLineNumbers, "Show line numbers", "显示行号"},
    {TextId::ShowDiary, "Show diary", "显示日记"},
    {TextId::HelpMemoName, "Getting started", "使用帮助"},
    {TextId::HelpMemoBody,
     "Getting started\n"
     "\n"
     "This is Velloran's default memo: with the diary hidden, it opens on launch.\n"
     "Diary is day by day, topics are the things you push forward, memos are what you look up.\n"
     "\n"
     "**Create**\n"
     "- Topic: click “＋ New” next to the Topics bar, or right-click a topic → “＋ New subtopic”.\n"
     "- Memo: click “＋ New memo” in the top bar and give it a name.\n"
     "- Diary: click “📅 Today” at the bottom left.\n"
     "\n"
     "**Edit**\n"
     "- Just type; it saves 2 seconds after you stop, or press Ctrl+S to save now.\n"
     "- Rename a topic or memo: right-click → “Rename”.\n"
     "- Re-parent a topic: drag it onto another topic; drop it on “All topics” to move it back to the top "
     "level.\n"
     "- Headings: H1–H5 on the bottom toolbar; **this** renders bold and the asterisks are hidden.\n"
     "\n"
     "**Delete and close**\n"
     "- Topic: right-click → “Close topic” (it moves into “Closed” and can be reopened) or “Delete”.\n"
     "- Memo and diary: right-click → “Delete”; the file goes to the Recycle Bin.\n"
     "- Deleting a topic also deletes its subtopics — the confirmation tells you how many.\n"
     "\n"
     "**Find things**\n"
     "- Ctrl+F finds in the current document, Ctrl+R replaces.\n"
     "- Ctrl+Shift+F searches every document; click a result to jump to that line.\n"
     "- A line starting with # inside a topic becomes an outline entry on the left.\n"
     "\n"
     "**Common shortcuts**\n"
     "- Ctrl+D duplicates the line, Ctrl+X with no selection deletes it, Ctrl+↑/↓ moves it.\n"
     "- Ctrl+Z undo, Ctrl+Y redo, Ctrl+A select all.\n"
     "- Tab indents the selected block, Shift+Tab outdents it.\n"
     "- Enter keeps this line's indentation, Shift+Enter is a plain newline; Ctrl+Shift+Enter inserts a "
     "timestamped divider.\n"
     "- Ctrl+V pastes; an image on the clipboard goes straight into the text.\n"
     "\n"
     "**Display and settings**\n"
     "- “⚙ Settings” holds the font, font size, word wrap, line numbers and whether to show the diary.\n"
     "- All of these affect display only — the text itself is never changed.\n"
     "- Turning off “Show diary” only hides the entry; the diary files stay in the storage folder, and the "
     "entry comes back when you tick it again.\n"
     "\n"
     "**Where the data is**\n"
     "- The storage folder holds plain .txt files: one per topic, diary sorted into year/month folders.\n"
     "- Copy the whole folder and you have a complete backup.",
     "使用帮助\n"
     "\n"
     "这是 Velloran 的默认备忘：左侧关掉日记后，启动会打开这里。\n"
     "日记按天记，事务是长期推进的事，备忘是随手要翻的东西。\n"
     "\n"
     "**新建**\n"
     "- 事务：点「事务」条右侧的「＋新建」；或右键某个事务 →「＋新建子事务」。\n"
     "- 备忘：点顶栏的「＋新建备忘」，输入名称即可。\n"
     "- 日记：点左下「📅 今天日记」。\n"
     "\n"
     "**修改**\n"
     "- 正文直接改，停手 2 秒自动保存；Ctrl+S 立即保存。\n"
     "- 事务 / 备忘改名：右键 →「重命名」。\n"
     "- 调整事务层级：按住事务名拖到别的事务上；拖到「全部事务」就回到顶层。\n"
     "- 标题：工具条 H1–H5；**这样写**是加粗，两侧的星号不会显示。\n"
     "\n"
     "**删除与关闭**\n"
     "- 事务：右键 →「关闭事务」（收进「已关闭」，还能再打开）或「删除」。\n"
     "- 备忘和日记：右键 →「删除」，文件送进回收站。\n"
     "- 删除事务会连带删除它下面的子事务，确认框里会写明数量。\n"
     "\n"
     "**找东西**\n"
     "- Ctrl+F 在当前文档里查找，Ctrl+R 替换。\n"
     "- Ctrl+Shift+F 跨所有文档搜索，点结果直接跳到那一行。\n"
     "- 事务正文里以 # 开头的行会生成左侧大纲，点一下跳过去。\n"
     "\n"
     "**常用快捷键**\n"
     "- Ctrl+D 复制本行，Ctrl+X（不选中）删本行，Ctrl+↑/↓ 移动本行。\n"
     "- Ctrl+Z 撤销，Ctrl+Y 重做，Ctrl+A 全选。\n"
     "- Tab 缩进选中的整块，Shift+Tab 取消缩进。\n"
     "- 回车延续本行缩进，Shift+Enter 只换行；Ctrl+Shift+Enter 插入带时间的分隔行。\n"
     "- Ctrl+V 粘贴；剪贴板里是图片时直接贴进正文。\n"
     "\n"
     "**显示与设置**\n"
     "- 「⚙ 设置」里可以改字体、字号、自动换行、行号，以及是否显示日记。\n"
     "- 这些只影响显示，正文一个字都不会被改动。\n"
     "- 关掉「显示日记」只是藏起入口，日记文件仍在存储目录里，勾回来就能看到。\n"
     "\n"
     "**数据在哪**\n"
     "- 存储目录里全是普通 .txt 文件：一个事务一个文件，日记按年月分文件夹。\n"
     "- 复制整个文件夹就是一份完整备份。"},
    {TextId::NewTopicTitle, "New topic", "新建事务"},
    {TextId::NewSubtopicTitle, "New subtopic", "新建子事务"},
    {TextId::TopicNamePrompt, "Topic name:", "事务名称："},
    {TextId::NewMemoTitle, "New memo", "新建备忘录"},
    {TextId::MemoNamePrompt, "Memo name:", "备忘名称："},
    {TextId::RenameTopicTitle, "Rename topic", "重命名事务"},
    {TextId::RenameMemoTitle, "Rename memo", "重命名备忘录"},
    {TextId::NewNamePrompt, "New name:", "新名称："},
    {TextId::DeleteMemoTitle, "Delete memo", "删除备忘录"},
    {TextId::DeleteTopicTitle, "Delete topic", "删除事务"},
    {TextId::DeleteDiaryTitle, "Delete diary", "删除日记"},
    {TextId::DeleteMemoConfirm, "Delete the memo “{}”?\nThe file will be moved to the Recycle Bin.",
     "确定删除备忘「{}」吗？\n文件将移入回收站。"},
    {TextId::DeleteTopicConfirm, "Delete the topic “{}”?", "确定删除事务「{}」吗？"},
    {TextId::DeleteTopicTreeConfirm,
     "Delete the topic “{}”?\nThis also deletes {} subtopic(s), including closed ones.",
     "确定删除事务「{}」吗？\n将一并删除其下 {} 个事务（含已关闭的子事务）。"},
    {TextId::DeleteDiaryConfirm,
     "Delete the diary entry “{}”?\nThe file and its referenced images will be moved to the Recycle Bin.",
     "确定删除日记「{}」吗？\n文件及其引用的图片将移入回收站。"},
    {TextId::Ok, "OK", "确定"},
    {TextId::Cancel, "Cancel", "取消"},
    {TextId::Notice, "Notice", "提示"},
    {TextId::Error, "Error", "出错了"},
    {TextId::MigratingTitle, "Migrating Storage", "迁移存储目录"},
    {TextId::MigratingTo, "Migrating to: {}", "正在迁移到：{}"},
    {TextId::MigrationFinished, "Migration finished: {} file(s) copied; the old folder has been cleaned up.",
     "迁移完成：复制 {} 个文件，旧目录已清理。"},
    {TextId::MigrationFailed, "Migration failed: {}\nYour old data is untouched.",
     "迁移失败：{}\n旧数据保持原样。"},
    {TextId::StorageUnavailableTitle, "Storage folder unavailable", "存储目录不可用"},
    {TextId::StorageMissing, "The configured Storage folder does not exist:\n{}\n\nChoose what to do:",
     "配置的存储目录不存在：\n{}\n\n请选择处置方式："},
    {TextId::StorageUnusable, "The configured Storage folder cannot be used:\n{}\n\n{}\n\nChoose what to do:",
     "配置的存储目录无法使用：\n{}\n\n{}\n\n请选择处置方式："},
    {TextId::ChooseAnotherFolder, "Choose another folder…", "重新设置存储目录…"},
    {TextId::UseDefaultFolder, "Use the default folder", "使用默认目录"},
    {TextId::Quit, "Quit", "退出"},
    {TextId::HistoryMenu, "History snapshots…", "历史快照…"},
    {TextId::Undo, "Undo", "撤销"},
    {TextId::Redo, "Redo", "重做"},
    {TextId::Cut, "Cut", "剪切"},
    {TextId::Copy, "Copy", "复制"},
    {TextId::Paste, "Paste", "粘贴"},
    {TextId::SelectAll, "Select all", "全选"},
    {TextId::InsertTimeDivider, "Insert time divider", "插入时间分割行"},
    {TextId::DeleteImage, "Delete image", "删除图片"},
    {TextId::HistoryTitle, "History snapshots", "历史快照"},
    {TextId::FileLabel, "File: {}", "文件：{}"},
    {TextId::NoSnapshots,
     "No snapshots for this file yet.\nSnapshots are taken while saving: at most one every 30 minutes, only "
     "when the content changed — plus one right before the file is deleted.",
     "这个文件还没有快照。\n快照在保存时自动产生：每半小时最多一份，内容有变化才新建；删除文件前会额外留一份"
     "。"},
    {TextId::SnapshotCount, "{} snapshot(s) (up to {} kept per file)", "共 {} 份（每个文件最多保留 {} 份）"},
    {TextId::RestoreSnapshotButton, "Restore this snapshot…", "恢复此快照…"},
    {TextId::Restore, "Restore", "恢复"},
    {TextId::RestoreSnapshotTitle, "Restore snapshot", "恢复快照"},
    {TextId::RestoreConfirm, "This will overwrite “{}” with the snapshot from {}.\nContinue?",
     "将覆盖「{}」的当前内容，恢复为 {} 的快照。\n确定吗？"},
    {TextId::RestoredNotice, "Restored the snapshot from {}.", "已恢复到 {} 的快照。"},
    {TextId::RestoreFailed, "Restore failed: {}", "恢复失败：{}"},
    {TextId::HistoryUnavailable, "Cannot locate that file, so its history is unavailable.",
     "找不到该文件的路径，无法查看历史快照。"},
    {TextId::OpenFailed, "Failed to open the document: {}", "打开文档失败：{}"},
    {TextId::SaveFailed, "Failed to save: {}", "保存失败：{}"},
    {TextId::StorageInitFailed, "Failed to initialize the new Storage folder: {}",
     "新存储目录初始化失败：{}"},
    {TextId::SettingsSaveFailed, "Failed to save the settings: {}", "设置保存失败：{}"},
    {TextId::MoveTopicFailed, "Failed to move the topic: {}", "移动事务失败：{}"},
    {TextId::CloseTopicFailed, "Failed to close the topic: {}", "关闭事务失败：{}"},
    {TextId::ReopenFailed, "Failed to reopen: {}", "重新打开失败：{}"},
};

// Inverts the table, from rows that name an id to a slot per id that names its row. The result
// initialises a `constexpr` variable, so the body has to remain a constant expression. Keeping
// addresses of rows in it is allowed because `kEntries` has static storage duration; a local table
// would not do.
constexpr std::array<const Entry*, 256> make_index() {
    // The empty braces set all 256 pointers to null. The lookups rely on this to tell a value that
    // has no row from one that has.
    std::array<const Entry*, 256> index{};
    // This cast is the same as in the lookups, so a row is stored and found under the same number:
    // an id with the value 5 goes to `index[5]`, wherever its row stands. Ids have to stay within
    // 0 to 255, since 256 would become 0 and share the slot of id 0.
    for (const Entry& entry : kEntries) index[static_cast<std::uint8_t>(entry.id)] = &entry;
    return index;
}

// The array is complete before any code runs, so even a static initialiser in another source file
// can ask for a text. It holds a pointer for every possible value, used or not: 256 × 8 = 2048
// bytes with 64-bit pointers, in exchange for a lookup without a search.
constexpr std::array<const Entry*, 256> kIndex = make_index();

}  // namespace

// Gives the English text whatever the current language is. The view stays valid to the end of the
// program but does not follow a later change of language; a caller that keeps it has to ask again
// through `text`.
std::string_view text_en(TextId id) {
    // No range check is needed: the cast yields 0 to 255, and the array has a slot for each of
    // these.
    const Entry* entry = kIndex[static_cast<std::uint8_t>(id)];
    // The branches differ in type, so the `const char*` is converted to a view, which measures the
    // literal up to its terminating zero; a zero byte inside a text would cut it short. Without a
    // row the result is a default view with size 0 and a null `data()`, so pass it on together
    // with its length and not as a C string.
    return entry != nullptr ? entry->en : std::string_view();
}

// The Chinese counterpart, which `text` also uses while `UI_LANGUAGE` still has its initial 0.
// Placeholders come back unfilled: for `SavedAt` the caller gets "已保存 {}" and hands it to
// `i18n_format` as the template.
std::string_view text_zh(TextId id) {
    // Both languages share one index, so an id has a row for both or for neither. There is no
    // fallback from one language to the other.
    const Entry* entry = kIndex[static_cast<std::uint8_t>(id)];
    // The size of the view counts bytes, not characters: in UTF-8 "日记" has size 6 and "Diary" 5.
    // Cutting a text at a byte count can split a character.
    return entry != nullptr ? entry->zh : std::string_view();
}

}  // namespace i18n
