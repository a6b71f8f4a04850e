/*
 * Turns the outcome of a migration into the title and text of a message box. A finished copy gets
 * the notice title, even if old files stayed behind; a failure text or a closed channel gets the
 * error title.
 */
#include "ui/migration_dlg/outcome_text.h"

#include "base/utf8.h"
#include "i18n/texts.h"

namespace ui::migration_dlg {
namespace {

using i18n::i18n_format;
using i18n::pick;

// A long list would push the box off the screen.
constexpr std::size_t kNamedAtMost = 10;

// Joins the lines with newlines between them and none at the end, since the text closes the
// message. The deletion error comes first and does not use up one of the ten named paths.
std::string left_lines(const storage::MigrationCopied& copied) {
    std::string out;
    const auto line = [&](const std::string& text) {
        if (!out.empty()) out += '\n';
        out += text;
    };
    if (copied.delete_error) line(*copied.delete_error);
    for (std::size_t i = 0; i < copied.left.size() && i < kNamedAtMost; ++i) {
        line(base::utf8::quoted_path(copied.left[i]));
    }
    // With 12 paths left, ten are named and the last line counts the other 2; with exactly 10
    // there is no such line.
    if (copied.left.size() > kNamedAtMost) {
        line(i18n_format(pick("… and {} more", "……另有 {} 项"),
                         {static_cast<unsigned long long>(copied.left.size() - kNamedAtMost)}));
    }
    return out;
}

}  // namespace

OutcomeNotice outcome_notice(const MigrationOutcome& outcome) {
    const std::string_view notice = i18n::text(i18n::TextId::Notice);
    const std::string_view error = i18n::text(i18n::TextId::Error);
    if (const auto* copied = std::get_if<storage::MigrationCopied>(&outcome)) {
        const auto files = static_cast<unsigned long long>(copied->files);
        // The short text needs both conditions: a deletion error with no paths listed still has to
        // be shown.
        if (copied->left.empty() && !copied->delete_error) {
            return {notice, i18n_format(i18n::text(i18n::TextId::MigrationFinished), {files})};
        }
        return {
            notice,
            i18n_format(
                pick("Migration finished: {} file(s) copied; the program now uses the new folder.\n"
                     "Some old files could not be removed and were left where they were:\n{}",
                     "迁移完成：复制 {} 个文件，程序已改用新目录。\n部分旧文件未能删除，仍留在原处：\n{}"),
                {files, left_lines(*copied)})};
    }
    if (const auto* text = std::get_if<std::string>(&outcome)) {
        return {error, i18n_format(i18n::text(i18n::TextId::MigrationFailed), {*text})};
    }
    // Only `ChannelClosed` gets here, as the other two alternatives have returned. A new
    // alternative in the variant would also end up with this text.
    return {error, std::string(pick("Migration failed: the migration stopped without reporting its result.\n"
                                    "Check the old and the new folder before going on.",
                                    "迁移失败：迁移未报告结果便已停止。\n请先检查新旧两个目录。"))};
}

}  // namespace ui::migration_dlg
