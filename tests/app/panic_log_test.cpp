/*
 * Checks the text of a panic record, then the log that a crashing process leaves. The first test
 * formats a fixed time directly; the second starts a separate probe program once per kind of
 * failure, because each failure ends its process, and matches the log file found beside the probe.
 * The probe's path comes from an environment variable.
 */
#include "app/panic_log.h"

#include <windows.h>

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace fs = std::filesystem;
using base::datetime::DateTime;

TEST(PanicLog, TextHasTimeLocationAndMessage) {
    DateTime at;
    at.date = {2026, 3, 5};
    // The nanoseconds sit just below 43 ms, so the expected .042 shows truncation where rounding
    // would give .043. The eight-hour offset does not appear in the text.
    at.hour = 14, at.minute = 3, at.second = 9, at.nanos = 42'999'999, at.offset_seconds = 8 * 3600;
    EXPECT_EQ(app::panic_log_text(at, "src/editor/undo.cpp", 120, 9, "index out of range"),
              "[2026-03-05 14:03:09.042] panicked at src/editor/undo.cpp:120:9:\nindex out of range\n");
    EXPECT_EQ(app::panic_log_text(at, "a.cpp", 1, 2, std::nullopt),
              "[2026-03-05 14:03:09.042] panicked at a.cpp:1:2\n");
}

namespace {

// Runs the probe with one argument and returns its exit code.
DWORD run_probe(const std::wstring& probe, const wchar_t* argument) {
    // The quotes keep a path with spaces together, since the program name is taken from this
    // command line. CreateProcessW may write to the buffer, hence a mutable string.
    std::wstring command = L"\"" + probe + L"\" " + argument;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start the probe";
        // Zero also fails the caller's check for a nonzero exit code.
        return 0;
    }
    WaitForSingleObject(process.hProcess, 30'000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

}  // namespace

TEST(PanicLog, FatalErrorsLeaveOnlyTheLatestPanicBesideTheExecutable) {
    const wchar_t* probe_env = _wgetenv(L"VELLORAN_PANIC_PROBE");
    ASSERT_NE(probe_env, nullptr);
    const fs::path probe(probe_env);
    const fs::path log = probe.parent_path() / L"velloran_panic.log";
    struct Case {
        const wchar_t* argument;
        const char* pattern;
    } cases[] = {
        {L"check",
         R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] panicked at .*panic_probe\.cc:\d+:\d+:\ncheck failed: lines > 0\n)"},
        {L"throw",
         R"(\[[^\]]+\] panicked at <terminate>:0:0:\nterminate called after throwing: the index is out of range\n)"},
        {L"fault", R"(\[[^\]]+\] panicked at <exception>:0:0:\nunhandled exception 0xE0000001 at .*\n)"},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // Removing the old log first means the text read below can only come from this run.
        fs::remove(log, ec);
        EXPECT_NE(run_probe(probe.native(), c.argument), 0u);
        const std::string text = testing_support::read_file(log);
        // regex_match must consume the whole file, so a second record after the first would fail.
        EXPECT_TRUE(std::regex_match(text, std::regex(c.pattern))) << text;
    }
}
