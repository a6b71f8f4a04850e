#pragma once
// How the exported file is handed to the file manager: by the program's full
// path, so that no "explorer" in the current folder or on the search path is
// started, and with the file as one quoted argument. Pure.

#include <string>
#include <string_view>

namespace export_html {

struct ExplorerCommand {
    std::wstring program;       // <Windows folder>\explorer.exe
    std::wstring command_line;  // "<program>" "<file>"
};

[[nodiscard]] ExplorerCommand explorer_command(std::wstring_view windows_folder, std::wstring_view file);

}  // namespace export_html
