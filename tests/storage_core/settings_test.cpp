/*
 * Checks how settings turn into key/value text and back, and how they are saved to and loaded from
 * disk. Reading starts from a set of fallback settings and changes a field only when its key holds
 * an acceptable value, so the text cases mix good and bad words and look at what survives. The
 * file cases use a temporary folder, either by passing a path or by pointing an environment
 * variable at it before calling the functions that take no path. A failed load yields defaults
 * with a flag, while a failed save yields an error that is turned into text in the current
 * language.
 */
#include "storage/settings.h"

#include <windows.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/app_folders.h"
#include "support/env_guard.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// A fixed folder makes the expected text the same on every machine. The other fields keep the
// values that Settings is constructed with.
storage::Settings defaults() {
    storage::Settings settings;
    settings.storage_dir = L"C:\\Users\\李\\Velloran";
    return settings;
}

// Parses against the fixed defaults, so a field that still equals its default was either absent or
// rejected.
storage::Settings read(const std::string& text) { return storage::settings_from_text(text, defaults()); }

}  // namespace

// Comparing the whole text pins the order, spelling and quoting of the keys together. Backslashes
// in the path are doubled by the quoting, and the codes 0 for language and render mode are written
// as the words "zh" and "auto".
TEST(SettingsText, DefaultsAreWrittenInTheFixedOrder) {
    EXPECT_EQ(storage::settings_to_text(defaults()),
              "storage_dir = \"C:\\\\Users\\\\李\\\\Velloran\"\n"
              "font_size = 15.0\n"
              "font_family = \"\"\n"
              "wrap = false\n"
              "line_numbers = true\n"
              "diary_visible = true\n"
              "enter_prefix = true\n"
              "topics_closed_expanded = false\n"
              "language = \"zh\"\n"
              "render_mode = \"auto\"\n");
}

// Every written field except enter_prefix is moved off its default, because reading brings that
// one back as true whatever was stored.
TEST(SettingsText, EveryFieldRoundTrips) {
    storage::Settings s = defaults();
    s.storage_dir = L"D:\\笔记 \"quoted\"\\sub";
    s.font_family = "Microsoft YaHei UI \xF0\x9F\x98\x80";
    s.font_size = 12.5f;
    s.wrap = true;
    s.line_numbers = false;
    s.diary_visible = false;
    s.topics_closed_expanded = true;
    s.language = 1;
    s.render_mode = 1;
    const std::string text = storage::settings_to_text(s);
    EXPECT_NE(text.find("font_size = 12.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("storage_dir = \"D:\\\\笔记 \\\"quoted\\\"\\\\sub\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("language = \"en\"\nrender_mode = \"cpu\"\n"), std::string::npos) << text;
    // The fallback here is a plain Settings and not defaults(), so the folder can only match if it
    // was read from the text.
    EXPECT_EQ(storage::settings_from_text(text, storage::Settings{}), s);
}

TEST(SettingsText, FontSizeReadingAndClamping) {
    struct Case {
        const char* value;
        float size;
    };
    // Numbers are clamped to 10 through 28, and text that is not a number leaves 15. Values
    // outside the float range still count as numbers: 1e39 ends at 28, -1e39 and 1e-50 at 10. NaN
    // also ends at 10. A space inside the quotes makes the value invalid, because trimming happens
    // only outside them.
    const Case cases[] = {
        {"8", 10.0f},      {"40", 28.0f},        {"12.5", 12.5f}, {"1e1", 10.0f},  {"word", 15.0f},
        {"+12", 12.0f},    {"\"12.5\"", 12.5f},  {"12.", 12.0f},  {".2e2", 20.0f}, {"2.2E+1", 22.0f},
        {"inf", 28.0f},    {"-Infinity", 10.0f}, {"NaN", 10.0f},  {"1e39", 28.0f}, {"-1e39", 10.0f},
        {"1e-50", 10.0f},  {"\" 12\"", 15.0f},   {"1,5", 15.0f},  {"12px", 15.0f}, {"0x10", 15.0f},
        {".", 15.0f},      {"1e", 15.0f},        {"e5", 15.0f},   {"--12", 15.0f}, {"", 15.0f},
        {"nan(1)", 15.0f}, {"infinit", 15.0f},   {"１２", 15.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(std::string("font_size = ") + c.value + "\n").font_size, c.size) << c.value;
    }
    EXPECT_EQ(read("").font_size, 15.0f);
}

// The writer does not clamp, uses no exponent and gives whole numbers a ".0". For 1e20f it pads
// the shortest digits with zeros, although the float's exact value is 100000002004087734272.
// Non-finite sizes become "0.0", so the file does not get a word in place of a number.
TEST(SettingsText, FontSizeWriting) {
    struct Case {
        float size;
        const char* text;
    };
    const Case cases[] = {
        {15.0f, "15.0"},
        {12.5f, "12.5"},
        {10.0f, "10.0"},
        {14.1f, "14.1"},
        {0.1f, "0.1"},
        {1e20f, "100000000000000000000.0"},
        {-3.25f, "-3.25"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {std::numeric_limits<float>::infinity(), "0.0"},
        {-std::numeric_limits<float>::infinity(), "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(storage::format_font_size(c.size), c.text) << c.size;
    // Shortest text that reads back as the same float.
    for (float f = 10.0f; f <= 28.0f; f = std::nextafter(f, 100.0f) + 0.0137f) {
        // Steps of about 0.0137 try roughly 1,300 sizes with long fractions. All lie between 10
        // and 28, so clamping cannot hide a difference, and the comparison is exact.
        storage::Settings s = defaults();
        s.font_size = f;
        EXPECT_EQ(storage::settings_from_text(storage::settings_to_text(s), defaults()).font_size, f);
    }
}

TEST(SettingsText, BooleansAreExactWords) {
    struct Case {
        const char* text;
        bool wrap;
        bool line_numbers;
    };
    // The two defaults are opposites, wrap false and line_numbers true. The accepted rows flip
    // both, so a result of false and true shows that the words were rejected. Quotes are allowed,
    // but other capitals, digits and a space inside the quotes are not.
    const Case cases[] = {
        {"wrap = true\nline_numbers = false\n", true, false},
        {"wrap = \"true\"\nline_numbers = 'false'\n", true, false},
        {"wrap = True\nline_numbers = FALSE\n", false, true},
        {"wrap = 1\nline_numbers = 0\n", false, true},
        {"wrap = yes\nline_numbers = \n", false, true},
        {"wrap = \" true\"\n", false, true},
    };
    for (const auto& c : cases) {
        const storage::Settings s = read(c.text);
        EXPECT_EQ(s.wrap, c.wrap) << c.text;
        EXPECT_EQ(s.line_numbers, c.line_numbers) << c.text;
    }
    const storage::Settings s =
        read("diary_visible = false\ntopics_closed_expanded = true\nenter_prefix = false\n");
    EXPECT_FALSE(s.diary_visible);
    EXPECT_TRUE(s.topics_closed_expanded);
    // Enter always repeats the indentation after a start.
    EXPECT_TRUE(s.enter_prefix);
    // The same rule must hold for a full write and read: a false value in memory comes back as
    // true.
    storage::Settings off = defaults();
    off.enter_prefix = false;
    EXPECT_TRUE(read(storage::settings_to_text(off)).enter_prefix);
}

TEST(SettingsText, LanguageAndRenderModeWords) {
    struct Case {
        const char* text;
        std::uint8_t language;
        std::uint8_t render_mode;
    };
    // Unlike the booleans, these words ignore ASCII case, and spaces inside the quotes around the
    // language are trimmed: " En " gives 1. Full-width letters do not match, and unknown words end
    // at 0, the default.
    const Case cases[] = {
        {"language = EN\nrender_mode = CPU\n", 1, 1},
        {"language = \" En \"\nrender_mode = \"cpu\"\n", 1, 1},
        {"language = 'en'\n", 1, 0},
        {"language = english\nrender_mode = gpu\n", 0, 0},
        {"language = zh\nrender_mode = auto\n", 0, 0},
        {"language = \"e n\"\n", 0, 0},
        {"language = ＥＮ\n", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const storage::Settings s = read(c.text);
        EXPECT_EQ(s.language, c.language) << c.text;
        EXPECT_EQ(s.render_mode, c.render_mode) << c.text;
    }
}

// Whole structures are compared, so a side effect on any other field would show. In the second
// text language stands under [window] and still applies, since sections do not scope keys.
TEST(SettingsText, OnlyLanguageGivesEveryOtherDefault) {
    storage::Settings expected = defaults();
    expected.language = 1;
    EXPECT_EQ(read("language = EN\n"), expected);
    // Unknown keys and sections change nothing.
    EXPECT_EQ(read("[window]\nwidth = 800\ncolour = \"blue\"\nlanguage = \"en\"\n"), expected);
}

// Backslashes are halved only in the quoted form; the bare E:\plain is taken as it stands. A key
// with an empty value gives an empty path, whereas a missing key keeps the fallback folder.
TEST(SettingsText, StorageFolderAndFontFamily) {
    EXPECT_EQ(read("storage_dir = \"E:\\\\备份\\\\notes\"\n").storage_dir, fs::path(L"E:\\备份\\notes"));
    EXPECT_EQ(read("storage_dir = E:\\plain\n").storage_dir, fs::path(L"E:\\plain"));
    EXPECT_EQ(read("storage_dir = \"\"\n").storage_dir, fs::path());
    EXPECT_EQ(read("font_family = \"SimSun\"\n").storage_dir, defaults().storage_dir);
    EXPECT_EQ(read("font_family = \"SimSun\"\n").font_family, "SimSun");
    EXPECT_EQ(read("font_family = \n").font_family, "");
}

TEST(SettingsFile, MissingOrUnreadableGivesDefaultsSilently) {
    TempDir dir;
    const storage::Settings fallback = storage::default_settings();
    const fs::path path = dir / "Velloran/settings.toml";

    // Loading a missing file must not create it, which the exists check below confirms.
    const storage::LoadedSettings none = storage::load_settings_from(path);
    EXPECT_FALSE(none.file_read);
    EXPECT_EQ(none.settings, fallback);
    EXPECT_FALSE(testing_support::exists(path));

    // The byte 0xFF cannot occur in UTF-8. It spoils the whole file: the two good lines before it
    // are not applied either.
    testing_support::write_file(path, "language = en\nwrap = true\n\xFF\n");
    const storage::LoadedSettings invalid = storage::load_settings_from(path);
    EXPECT_FALSE(invalid.file_read);
    EXPECT_EQ(invalid.settings, fallback);

    // The file has to go first, because a directory cannot be created under a name that a file
    // already holds.
    fs::remove(path);
    fs::create_directory(path);
    const storage::LoadedSettings folder = storage::load_settings_from(path);
    EXPECT_FALSE(folder.file_read);
    EXPECT_EQ(folder.settings, fallback);
}

TEST(SettingsFile, SaveAndLoadThroughTheApplicationFolder) {
    TempDir dir;
    // save_settings and load_settings take no path, so the variable must be set before either is
    // called for the file to land in the temporary folder.
    testing_support::EnvGuard appdata(L"VELLORAN_APPDATA", dir.path().c_str());
    storage::Settings s = storage::default_settings();
    s.font_size = 20.5f;
    s.language = 1;
    s.font_family = "楷体";
    ASSERT_TRUE(storage::save_settings(s).ok());
    const fs::path file = dir / "Velloran/settings.toml";
    EXPECT_EQ(testing_support::read_file(file), storage::settings_to_text(s));
    // No settings.tmp may remain beside the file after a successful save.
    EXPECT_FALSE(testing_support::exists(dir / "Velloran/settings.tmp"));
    const storage::LoadedSettings loaded = storage::load_settings();
    EXPECT_TRUE(loaded.file_read);
    EXPECT_EQ(loaded.settings, s);

    // An empty file was still read: the flag is true, the fields default.
    testing_support::write_file(file, "");
    const storage::LoadedSettings empty = storage::load_settings();
    EXPECT_TRUE(empty.file_read);
    EXPECT_EQ(empty.settings, storage::default_settings());
}

TEST(SettingsFile, FailedSaveGivesThePendingErrorText) {
    TempDir dir;
    testing_support::EnvGuard appdata(L"VELLORAN_APPDATA", dir.path().c_str());
    const fs::path file = dir / "Velloran/settings.toml";
    testing_support::write_file(file, "language = en\n");
    // Held without sharing, so that under Wine as root too the file can be
    // neither replaced nor written.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    struct Case {
        std::uint8_t language;
        const char* save_failed;
        const char* write_failed;
    };
    const Case cases[] = {{1, "Failed to save the settings: ", "Failed to write file: "},
                          {0, "设置保存失败：", "写入文件失败："}};
    for (const auto& c : cases) {
        // The guard covers both the save and the building of the text, so the two prefixes must
        // come out in the same language. It ends with each pass, before the next language is set.
        testing_support::LanguageGuard guard(c.language);
        const base::Status status = storage::save_settings(storage::default_settings());
        ASSERT_FALSE(status.ok());
        // The message is built from the outside in: the save prefix, the write prefix, the quoted
        // path, then the system's own text for the error code.
        EXPECT_EQ(storage::settings_save_error_text(status.error()),
                  std::string(c.save_failed) + c.write_failed + base::utf8::quoted_path(file) + ": " +
                      base::os_error_text(ERROR_SHARING_VIOLATION));
    }
    // The handle must be closed before the file is read back, or that read would be refused too.
    // The old content has to be intact and no settings.tmp left, so a failed save changes nothing
    // on disk.
    CloseHandle(held);
    EXPECT_EQ(testing_support::read_file(file), "language = en\n");
    EXPECT_FALSE(testing_support::exists(dir / "Velloran/settings.tmp"));
}
