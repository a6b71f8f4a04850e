// The problem text start-up records for an unusable storage folder.
#include "ui/storage_dlg/problem.h"

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "i18n/texts.h"

namespace {

// Holds the message language for one scope. The setting is global, so the destructor restores it
// even when a fatal assertion leaves the test early.
class Language {
public:
    // saved_ is initialised before the body runs, so it holds the previous language.
    explicit Language(std::uint8_t value) : saved_(i18n::UI_LANGUAGE.load()) { i18n::set_ui_language(value); }
    ~Language() { i18n::set_ui_language(saved_); }

private:
    std::uint8_t saved_;
};

TEST(BuildStorageProblem, ChoosesTheFormByTheErrorInEitherLanguage) {
    const std::filesystem::path folder = base::utf8::to_path("笔记/Velloran 存储");
    // The message shows the folder as from_path spells it, so the expected text is built from the
    // same conversion.
    const std::string shown = base::utf8::from_path(folder);
    const std::string error = "Failed to create the folder: Access denied";
    struct Case {
        std::uint8_t language;
        std::optional<std::string> error;
        std::string text;
    };
    // Without an error the text says the folder does not exist; with one it says the folder cannot
    // be used and puts the error between the path and the prompt.
    const Case cases[] = {
        {1, std::nullopt,
         "The configured Storage folder does not exist:\n" + shown + "\n\nChoose what to do:"},
        {0, std::nullopt, "配置的存储目录不存在：\n" + shown + "\n\n请选择处置方式："},
        {1, error,
         "The configured Storage folder cannot be used:\n" + shown + "\n\n" + error +
             "\n\nChoose what to do:"},
        {0, error, "配置的存储目录无法使用：\n" + shown + "\n\n" + error + "\n\n请选择处置方式："},
    };
    for (const Case& c : cases) {
        Language language(c.language);
        const auto status = ui::storage_dlg::build_storage_problem(
            folder, c.error ? std::optional<std::string_view>(*c.error) : std::nullopt);
        EXPECT_EQ(status.problem, c.text);
        EXPECT_EQ(status.status_text(), c.text);
        EXPECT_EQ(status.storage.root, folder);
    }
}

TEST(BuildStorageProblem, TheHandleHasAFreshUnloadedMetadataCache) {
    const auto a = ui::storage_dlg::build_storage_problem("x", std::nullopt);
    const auto b = ui::storage_dlg::build_storage_problem("x", std::nullopt);
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(a.storage.meta, nullptr);
    // Same folder, different pointers: handles from separate calls must not share a cache.
    EXPECT_NE(a.storage.meta, b.storage.meta);
    EXPECT_EQ(a.storage.meta->cache.state, storage::meta::CacheState::not_loaded);
    EXPECT_TRUE(a.storage.meta->cache.entries.empty());
}

}  // namespace
