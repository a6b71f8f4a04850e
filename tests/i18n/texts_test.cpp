/*
 * Checks the placeholder formatter and the interface texts in both languages. The formatter tests
 * hand over template and arguments directly, so the language setting plays no part in them. text
 * and pick follow the shared i18n::UI_LANGUAGE, which is why the test that changes it does so
 * through a guard; text_en and text_zh name their language and need none.
 */
#include "i18n/texts.h"

#include <algorithm>

#include <gtest/gtest.h>

using i18n::TextId;

namespace {

// Puts the previous language back at the end of the scope; in a loop body that is after each
// round.
class LanguageGuard {
public:
    explicit LanguageGuard(std::uint8_t value) : saved_(i18n::UI_LANGUAGE.load()) {
        i18n::set_ui_language(value);
    }
    ~LanguageGuard() { i18n::set_ui_language(saved_); }

private:
    std::uint8_t saved_;
};

}  // namespace

// The template is read once: an inserted "{}" is not filled again, so "{}{}" with "{}" and "b"
// gives "{}b". Spare placeholders stay as they are and spare arguments are ignored. Doubled braces
// are no escape, and "{ }" is no placeholder.
TEST(I18nFormat, FillsPlaceholdersLeftToRight) {
    struct Case {
        const char* tmpl;
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {"no placeholder", {"x", "y"}, "no placeholder"},
        {"{} and {}", {"a"}, "a and {}"},
        {"only {}", {"a", "b"}, "only a"},
        {"{}{}", {"{}", "b"}, "{}b"},
        {"{{}}", {"x"}, "{x}"},
        {"{ } {}", {"x"}, "{ } x"},
        {"第 {} 行，第 {} 列", {"3", "12"}, "第 3 行，第 12 列"},
    };
    for (const auto& c : cases) {
        std::string got;
        // The arguments are written as a braced list, whose length is fixed in the source, so each
        // count needs its own call. A new row with another number of arguments needs a new case
        // here.
        switch (c.args.size()) {
            case 1:
                got = i18n::i18n_format(c.tmpl, {c.args[0]});
                break;
            case 2:
                got = i18n::i18n_format(c.tmpl, {c.args[0], c.args[1]});
                break;
        }
        EXPECT_EQ(got, c.out) << c.tmpl;
    }
}

TEST(I18nFormat, TakesNumbersPathsAndErrors) {
    const base::Error error = base::make_error("Failed to write file: \"x\"", "denied");
    // An error is written as its message, a colon and its detail; a path keeps its backslashes and
    // is not quoted.
    EXPECT_EQ(i18n::i18n_format("{} / {} / {}", {42, std::filesystem::path(L"C:\\日记"), error}),
              "42 / C:\\日记 / Failed to write file: \"x\": denied");
}

TEST(I18nTexts, LanguageOneIsEnglishEveryOtherValueChinese) {
    for (std::uint8_t value : {0, 2, 255}) {
        LanguageGuard guard(value);
        EXPECT_EQ(i18n::text(TextId::Error), "出错了") << int(value);
        // pick takes the English text first and the Chinese one second.
        EXPECT_EQ(i18n::pick("a", "b"), "b");
    }
    LanguageGuard guard(1);
    EXPECT_EQ(i18n::text(TextId::Error), "Error");
    EXPECT_EQ(i18n::pick("a", "b"), "a");
}

TEST(I18nTexts, TextsKeepTheirExactSpacingAndInvisibleMarks) {
    EXPECT_EQ(i18n::text_en(TextId::TodayButton), "📅 Today  {}");
    EXPECT_EQ(i18n::text_zh(TextId::SearchHitLine), "{} · 第 {} 行    {}");
    // The Chinese button labels end in a zero-width space, written as an escape because it cannot
    // be seen. The English bold label has none.
    EXPECT_EQ(i18n::text_zh(TextId::HeadingButton), "H{}\u200B");
    EXPECT_EQ(i18n::text_zh(TextId::BoldButton), "B\u200B");
    EXPECT_EQ(i18n::text_zh(TextId::ItalicButton), "I\u200B");
    EXPECT_EQ(i18n::text_en(TextId::BoldButton), "B");
    EXPECT_EQ(i18n::text_en(TextId::DeleteMemoConfirm),
              "Delete the memo “{}”?\nThe file will be moved to the Recycle Bin.");
    EXPECT_EQ(i18n::text_en(TextId::ExportHtmlMenu), "Export HTML");
    EXPECT_EQ(i18n::text_zh(TextId::ExportHtmlTitle), "导出 HTML");
}

TEST(I18nTexts, HelpMemoIsFortyOneLinesWithoutFinalLineFeed) {
    for (auto body : {i18n::text_en(TextId::HelpMemoBody), i18n::text_zh(TextId::HelpMemoBody)}) {
        // Forty line feeds separate forty-one lines, as the last line does not end in one.
        EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 40);
        EXPECT_NE(body.back(), '\n');
    }
    EXPECT_TRUE(i18n::text_en(TextId::HelpMemoBody).starts_with("Getting started\n\nThis is Velloran's"));
    EXPECT_TRUE(i18n::text_zh(TextId::HelpMemoBody).ends_with("- 复制整个文件夹就是一份完整备份。"));
}

TEST(I18nTexts, EveryIdentifierHasBothTexts) {
    int count = 0;
    // Walks numbers that belong to no identifier too. Those must be empty in both languages, so a
    // text present in just one of them fails with its number.
    for (int id = 0; id < 256; ++id) {
        const auto en = i18n::text_en(static_cast<TextId>(id));
        const auto zh = i18n::text_zh(static_cast<TextId>(id));
        EXPECT_EQ(en.empty(), zh.empty()) << id;
        count += en.empty() ? 0 : 1;
    }
    // Adding or removing a text means changing this count.
    EXPECT_EQ(count, 140);
}
