/*
 * Shows the shell's pickers and returns the chosen path as text. The folder and file pickers share
 * one routine and differ only in their option flags, while the save picker adds a suggested name,
 * a default extension and a check box. Each creates the COM object, configures it, blocks in Show
 * and only then reads the result, which exists only once Show has succeeded. Failed creation,
 * cancelling and an unreadable path all come back as no value.
 */
#include "platform/dialog/picker.h"

#include <shobjidl.h>

#include <system_error>

#include "base/utf8.h"
#include "sys/com_ptr.h"
#include "sys/fs.h"

namespace platform::dialog {

using sys::ComPtr;
using sys::CoTaskMem;

namespace {

constexpr DWORD kCheckBoxId = 1001;

std::optional<std::string> result_path(IFileDialog* picker) {
    ComPtr<IShellItem> item;
    if (FAILED(picker->GetResult(item.put())) || !item) return std::nullopt;
    // The shell allocates this string with the COM task allocator, so it needs this holder and not
    // a plain delete.
    CoTaskMem<wchar_t> name;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, name.put())) || name.get() == nullptr) {
        return std::nullopt;
    }
    return base::utf8::narrow_strict(name.get());
}

std::optional<std::string> pick(HWND owner, std::string_view title,
                                const std::optional<std::filesystem::path>& initial,
                                FILEOPENDIALOGOPTIONS options) {
    ComPtr<IFileOpenDialog> picker;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                picker.put_void())) ||
        !picker) {
        return std::nullopt;
    }
    std::wstring wide_title = base::utf8::widen(title);
    picker->SetTitle(wide_title.c_str());
    // SetOptions replaces the picker's default flags instead of adding to them, so callers pass
    // every flag they want.
    picker->SetOptions(options);
    set_dialog_folder(picker.get(), initial);
    // Show reports cancelling as a failure code too, so both cases end here.
    if (FAILED(picker->Show(owner))) return std::nullopt;
    return result_path(picker.get());
}

}  // namespace

std::optional<std::string> pick_folder(HWND owner, std::string_view title,
                                       const std::optional<std::filesystem::path>& initial) {
    return pick(owner, title, initial, FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
}

std::optional<std::string> pick_file(HWND owner, std::string_view title,
                                     const std::optional<std::filesystem::path>& initial) {
    return pick(owner, title, initial, FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST);
}

std::filesystem::path dialog_start_folder(const std::filesystem::path& path) {
    if (sys::is_folder_following_links(path)) return path;
    // "C:\docs\a.txt" that is not a folder gives "C:\docs". The parent of a root such as "C:\" is
    // the root itself, which the inequality catches, and a bare "a.txt" has no parent; both come
    // back unchanged.
    return path.has_parent_path() && path.parent_path() != path ? path.parent_path() : path;
}

void set_dialog_folder(IFileDialog* picker, const std::optional<std::filesystem::path>& initial) {
    if (picker == nullptr || !initial || initial->empty()) return;
    std::filesystem::path folder = dialog_start_folder(*initial);
    ComPtr<IShellItem> item;
    if (FAILED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, item.put_void())) ||
        !item) {
        return;
    }
    // SetFolder takes precedence over the folder the shell remembers from earlier use.
    picker->SetFolder(item.get());
}

std::optional<SaveChoice> pick_save_file(HWND owner, const SaveRequest& request) {
    ComPtr<IFileSaveDialog> picker;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                picker.put_void())) ||
        !picker) {
        return std::nullopt;
    }
    std::wstring title = base::utf8::widen(request.title);
    std::wstring file_name = base::utf8::widen(request.file_name);
    picker->SetTitle(title.c_str());
    picker->SetFileName(file_name.c_str());
    picker->SetDefaultExtension(request.default_extension.c_str());
    picker->SetOptions(FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    // Used as given, without dialog_start_folder, so it must name the folder itself; a path the
    // shell cannot resolve is ignored.
    if (request.folder) {
        ComPtr<IShellItem> item;
        if (SUCCEEDED(SHCreateItemFromParsingName(request.folder->c_str(), nullptr, IID_IShellItem,
                                                  item.put_void())) &&
            item) {
            picker->SetFolder(item.get());
        }
    }
    auto customize = picker.as<IFileDialogCustomize>();
    if (customize) {
        std::wstring label = base::utf8::widen(request.check_label);
        customize->AddCheckButton(kCheckBoxId, label.c_str(), TRUE);
    }
    if (FAILED(picker->Show(owner))) return std::nullopt;
    SaveChoice choice;
    BOOL state = TRUE;
    if (customize && SUCCEEDED(customize->GetCheckButtonState(kCheckBoxId, &state)))
        choice.checked = state != FALSE;
    auto path = result_path(picker.get());
    if (!path) return std::nullopt;
    choice.path = std::move(*path);
    return choice;
}

}  // namespace platform::dialog
