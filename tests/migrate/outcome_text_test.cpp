// What the user reads when a migration ends.

#include "ui/migration_dlg/outcome_text.h"

#include <gtest/gtest.h>

#include "i18n/texts.h"

namespace fs = std::filesystem;
using ui::migration_dlg::ChannelClosed;
using ui::migration_dlg::outcome_notice;

namespace {

// Also built for Linux, where the test support with <windows.h> is not.
struct Language {
    // The old value is read in the initializer list, before the body sets the new one, so the
    // destructor can put back what the test found. In this file 1 selects the English texts and 0
    // the Chinese ones.
    explicit Language(std::uint8_t value) : old(i18n::UI_LANGUAGE.load()) { i18n::set_ui_language(value); }
    ~Language() { i18n::set_ui_language(old); }
    std::uint8_t old;
};

}  // namespace

TEST(MigrationOutcome, TheOldDataIsSaidUntouchedOnlyWhenNothingWasRemoved) {
    const Language english{1};
    const auto copied = outcome_notice(storage::MigrationCopied{250, {}, std::nullopt});
    EXPECT_EQ(copied.title, "Notice");
    EXPECT_EQ(copied.text, "Migration finished: 250 file(s) copied; the old folder has been cleaned up.");

    const auto failed = outcome_notice(std::string("Copy failed: a → b: Access denied"));
    EXPECT_EQ(failed.title, "Error");
    EXPECT_EQ(failed.text,
              "Migration failed: Copy failed: a → b: Access denied\nYour old data is untouched.");

    // A channel closed without a result does not tell how far the removal got, so the text may not
    // promise untouched old data. The last check passes only if the prefix stands at position 0.
    const auto lost = outcome_notice(ChannelClosed{});
    EXPECT_EQ(lost.title, "Error");
    EXPECT_EQ(lost.text.find("untouched"), std::string::npos);
    EXPECT_EQ(lost.text.rfind("Migration failed: ", 0), 0u);
}

TEST(MigrationOutcome, WhatCouldNotBeRemovedIsNamedAfterTheSwitch) {
    const Language chinese{0};
    storage::MigrationCopied copied{
        3, {fs::path(L"C:\\旧\\topics\\计划.txt")}, "删除旧文件失败：x: 拒绝访问"};
    const auto notice = outcome_notice(copied);
    EXPECT_EQ(notice.title, "提示");
    // The delete error comes before the leftover paths. Each path is quoted with its backslashes
    // doubled, while the Chinese letters stay readable.
    EXPECT_EQ(notice.text,
              "迁移完成：复制 3 个文件，程序已改用新目录。\n部分旧文件未能删除，仍留在原处：\n"
              "删除旧文件失败：x: 拒绝访问\n\"C:\\\\旧\\\\topics\\\\计划.txt\"");
    EXPECT_EQ(notice.text.find("旧数据保持原样"), std::string::npos);
}

TEST(MigrationOutcome, ALongListOfLeftoversIsCut) {
    const Language english{1};
    storage::MigrationCopied copied{12, {}, std::nullopt};
    // Twelve leftovers, m0 to m9 shown and m10 and m11 only counted, which gives the "2 more" of
    // the last line.
    for (int i = 0; i < 12; ++i)
        copied.left.push_back(fs::path(L"D:\\old\\memos\\m" + std::to_wstring(i) + L".txt"));
    const std::string text = outcome_notice(copied).text;
    EXPECT_NE(text.find("m9.txt"), std::string::npos);
    EXPECT_EQ(text.find("m10.txt"), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "… and 2 more");
}
