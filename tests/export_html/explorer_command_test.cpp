/*
 * Checks the program path and the command line built for opening a file in Explorer from a Windows
 * folder and a file path, both parts of the line in quotes.
 */
#include "export_html/explorer_command.h"

#include <gtest/gtest.h>

namespace {

TEST(ExplorerCommand, FullProgramPathAndTheFileAsOneQuotedArgument) {
    // The folder may end in a backslash or not; both forms give C:\Windows\explorer.exe with a
    // single separator. Spaces, commas and a name starting with -e must stay inside the one quoted
    // argument.
    const struct {
        const wchar_t* windows;
        const wchar_t* file;
        const wchar_t* program;
        const wchar_t* line;
    } cases[] = {
        {L"C:\\Windows", L"C:\\Users\\me\\Plan.html", L"C:\\Windows\\explorer.exe",
         L"\"C:\\Windows\\explorer.exe\" \"C:\\Users\\me\\Plan.html\""},
        {L"C:\\Windows\\", L"D:\\My Notes\\R&D 计划 (v2).html", L"C:\\Windows\\explorer.exe",
         L"\"C:\\Windows\\explorer.exe\" \"D:\\My Notes\\R&D 计划 (v2).html\""},
        {L"C:\\Windows", L"C:\\x\\-e,calc.html", L"C:\\Windows\\explorer.exe",
         L"\"C:\\Windows\\explorer.exe\" \"C:\\x\\-e,calc.html\""},
    };
    for (const auto& c : cases) {
        const auto command = export_html::explorer_command(c.windows, c.file);
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.command_line, c.line);
    }
}

}  // namespace
