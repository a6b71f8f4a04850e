#include "export_html/explorer_command.h"

namespace export_html {

ExplorerCommand explorer_command(std::wstring_view windows_folder, std::wstring_view file) {
    ExplorerCommand command;
    command.program.assign(windows_folder);
    if (!command.program.empty() && command.program.back() != L'\\' && command.program.back() != L'/')
        command.program.push_back(L'\\');
    command.program.append(L"explorer.exe");
    // Windows file names hold no double quote, so quoting keeps spaces and
    // everything else of the path inside the one argument.
    command.command_line.append(L"\"").append(command.program).append(L"\" \"").append(file).append(L"\"");
    return command;
}

}  // namespace export_html
