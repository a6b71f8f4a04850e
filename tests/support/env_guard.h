#pragma once
// Sets or clears an environment variable for one test and puts the old
// value back afterwards.

#include <windows.h>

#include <optional>
#include <string>

#include "i18n/texts.h"

namespace testing_support {

class EnvGuard {
public:
    EnvGuard(const wchar_t* name, const wchar_t* value) : name_(name) {
        static wchar_t buffer[32768];
        SetLastError(0);
        const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
        if (n != 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND) old_ = std::wstring(buffer, n);
        SetEnvironmentVariableW(name, value);
    }
    ~EnvGuard() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

// Chooses the message language for one test.
class LanguageGuard {
public:
    explicit LanguageGuard(std::uint8_t language) : old_(i18n::UI_LANGUAGE.load()) {
        i18n::set_ui_language(language);
    }
    ~LanguageGuard() { i18n::set_ui_language(old_); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    std::uint8_t old_;
};

}  // namespace testing_support
