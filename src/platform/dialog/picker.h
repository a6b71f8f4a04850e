#pragma once
// The shell's folder, file-open and file-save pickers. COM must be
// initialised apartment-threaded on the calling thread.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct IFileDialog;

namespace platform::dialog {

[[nodiscard]] std::optional<std::string> pick_folder(HWND owner, std::string_view title,
                                                     const std::optional<std::filesystem::path>& initial);
// Any existing file; no type filter.
[[nodiscard]] std::optional<std::string> pick_file(HWND owner, std::string_view title,
                                                   const std::optional<std::filesystem::path>& initial);

// Where a picker opens for `path`: an existing folder as it is, otherwise its
// parent when it has one, else the path itself.
[[nodiscard]] std::filesystem::path dialog_start_folder(const std::filesystem::path& path);
// Points the picker at dialog_start_folder(initial); failures leave the
// system's choice.
void set_dialog_folder(IFileDialog* picker, const std::optional<std::filesystem::path>& initial);

struct SaveRequest {
    std::string title;
    std::string file_name;
    std::wstring default_extension;  // without the dot
    std::optional<std::filesystem::path> folder;
    std::string check_label;  // the one check box, checked at the start
};
struct SaveChoice {
    std::string path;
    // The check box's state; true when the picker offers no check box or
    // its state cannot be read.
    bool checked = true;
};
// A file-save picker (overwrite prompt, file-system paths only) with one
// check box; none when cancelled or when the picker fails.
[[nodiscard]] std::optional<SaveChoice> pick_save_file(HWND owner, const SaveRequest& request);

}  // namespace platform::dialog
