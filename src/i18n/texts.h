#pragma once
// Every user-visible text exists in English and Chinese. `UI_LANGUAGE` picks
// one: 1 is English, any other value Chinese. A text is chosen when its
// window, label or message is made.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/error.h"
#include "i18n/text_id.h"

namespace i18n {

// Written only by the UI thread (start-up and the settings dialog); read by
// the UI thread and the migration worker. Nothing else is ordered by it.
extern std::atomic<std::uint8_t> UI_LANGUAGE;

inline bool is_english() { return UI_LANGUAGE.load(std::memory_order_relaxed) == 1; }
inline void set_ui_language(std::uint8_t value) { UI_LANGUAGE.store(value, std::memory_order_relaxed); }

[[nodiscard]] std::string_view text_en(TextId id);
[[nodiscard]] std::string_view text_zh(TextId id);
// The text of `id` in the current language.
[[nodiscard]] inline std::string_view text(TextId id) { return is_english() ? text_en(id) : text_zh(id); }
// A message written as a pair of literals at its use.
[[nodiscard]] inline std::string_view pick(std::string_view en, std::string_view zh) {
    return is_english() ? en : zh;
}

// One argument of `i18n_format`: anything with a display text.
class FormatArg {
public:
    FormatArg(std::string_view text) : text_(text) {}
    FormatArg(const std::string& text) : text_(text) {}
    FormatArg(const char* text) : text_(text) {}
    FormatArg(const std::filesystem::path& path);
    FormatArg(const base::Error& error) : text_(error.text()) {}
    FormatArg(long long n) : text_(std::to_string(n)) {}
    FormatArg(unsigned long long n) : text_(std::to_string(n)) {}
    FormatArg(int n) : text_(std::to_string(n)) {}
    FormatArg(unsigned n) : text_(std::to_string(n)) {}
    FormatArg(long n) : text_(std::to_string(n)) {}
    FormatArg(unsigned long n) : text_(std::to_string(n)) {}

    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Fills the "{}" placeholders of `tmpl` from left to right. Placeholders left
// over stay as they are; arguments left over are dropped.
[[nodiscard]] std::string i18n_format(std::string_view tmpl, std::initializer_list<FormatArg> args);

}  // namespace i18n
