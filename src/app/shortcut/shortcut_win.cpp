/*
 * Supplies the Windows side of the shortcut refresh and the thread it runs on.
 * system_shortcut_calls bundles the functions here into one table, which refresh_shortcuts hands
 * to the refresh. Package facts are asked from kernel32, links are built with the shell's COM
 * objects, and files go through the sys helpers. The sys helpers used for reading, copying and
 * creating folders give an error when they fail, so a result that tests true means failure.
 */
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <thread>

#include "app/shortcut/refresh.h"
#include "app/shortcut/shortcut_rules.h"
#include "sys/com_ptr.h"
#include "sys/env.h"
#include "sys/fs.h"

namespace app::shortcut {

namespace fs = std::filesystem;

namespace {

// Looked up at run time: a system without the packaging calls still starts.
using PackageTextCall = LONG(WINAPI*)(UINT32* length, PWSTR buffer);

// Asks twice: first with no buffer for the length, then for the text. Any other answer than
// "buffer too small" to the first call means there is nothing to get, as in a process that runs
// without a package.
std::optional<std::wstring> package_text(const char* name) {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return std::nullopt;
    const auto call =
        reinterpret_cast<PackageTextCall>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
    if (call == nullptr) return std::nullopt;
    UINT32 length = 0;
    if (call(&length, nullptr) != ERROR_INSUFFICIENT_BUFFER || length == 0) return std::nullopt;
    std::wstring text(length, L'\0');
    if (call(&length, text.data()) != ERROR_SUCCESS) return std::nullopt;
    // The length counts the closing null, which must not stay in the string: it would end up
    // inside the paths and the app id built from it.
    text.resize(wcsnlen(text.c_str(), text.size()));
    if (text.empty()) return std::nullopt;
    return text;
}

// Both texts are needed; if one is missing the program counts as unpackaged.
std::optional<PackageInfo> current_package() {
    auto family = package_text("GetCurrentPackageFamilyName");
    if (!family) return std::nullopt;
    auto installed = package_text("GetCurrentPackagePath");
    if (!installed) return std::nullopt;
    return PackageInfo{std::move(*family), fs::path(std::move(*installed))};
}

std::optional<fs::path> folder(Folder which) {
    std::optional<std::wstring> path;
    switch (which) {
        case Folder::local_app_data:
            path = sys::known_folder(sys::KnownFolder::local_app_data);
            break;
        case Folder::desktop:
            path = sys::known_folder(sys::KnownFolder::desktop);
            break;
        // The known folder, not APPDATA: the environment must not choose which file is rewritten.
        case Folder::roaming_app_data:
            path = sys::known_folder(sys::KnownFolder::roaming_app_data);
            break;
        case Folder::temp: {
            wchar_t buffer[MAX_PATH + 1];
            const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
            // On success the length leaves out the closing null. A value above MAX_PATH would be
            // the size needed, with no path written to the buffer.
            if (length > 0 && length <= MAX_PATH) path = std::wstring(buffer, length);
            break;
        }
    }
    // An empty path counts as unknown; places built on it would be relative to the current folder.
    if (!path || path->empty()) return std::nullopt;
    return fs::path(*path);
}

// Gives the start of the file up to the limit, which is enough to search it for the install
// folder's name.
std::optional<std::string> read_link(const fs::path& path) {
    std::string bytes;
    if (sys::read_file_start(path, kShortcutReadLimit, bytes)) return std::nullopt;
    return bytes;
}

// The copy does not replace a file, so one that appeared after the caller's check stays and the
// result is false.
bool copy_file(const fs::path& from, const fs::path& to) {
    return !sys::create_folders(to.parent_path()) && !sys::copy_file_no_replace(from, to);
}

base::Error system_error(HRESULT result) {
    return base::make_error(base::os_error_text(static_cast<DWORD>(result)));
}

// Item id lists belong to the shell's allocator and must be freed with ILFree, not delete.
struct IdListDeleter {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};

// Builds the link in memory and writes it with the last call, so a failure in an earlier step
// leaves an existing link file as it was. Each failing step ends the work with the system's text
// for its result.
base::Status create_shell_link(const fs::path& link, const std::optional<fs::path>& icon,
                               const std::wstring& id) {
    const std::wstring target = shortcut_target(id);
    PIDLIST_ABSOLUTE raw = nullptr;
    if (const HRESULT hr = SHParseDisplayName(target.c_str(), nullptr, &raw, 0, nullptr); FAILED(hr))
        return system_error(hr);
    // Takes ownership before anything else can return, so each way out frees the list.
    const std::unique_ptr<ITEMIDLIST, IdListDeleter> list(raw);
    if (!list) return base::make_error("SHParseDisplayName returned null PIDL");
    sys::ComPtr<IShellLinkW> shell_link;
    if (const HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                            shell_link.put_void());
        FAILED(hr))
        return system_error(hr);
    // The target is a shell item without a file path, so it is set as an id list and not with
    // SetPath.
    if (const HRESULT hr = shell_link->SetIDList(list.get()); FAILED(hr)) return system_error(hr);
    if (icon) {
        if (const HRESULT hr = shell_link->SetIconLocation(icon->c_str(), 0); FAILED(hr))
            return system_error(hr);
    }
    // Copied into a string because a string_view does not promise the closing null that the call
    // needs.
    const std::wstring description(kDescription);
    if (const HRESULT hr = shell_link->SetDescription(description.c_str()); FAILED(hr))
        return system_error(hr);
    sys::ComPtr<IPersistFile> file;
    // The same object does the saving, through its second interface.
    if (const HRESULT hr = shell_link->QueryInterface(IID_IPersistFile, file.put_void()); FAILED(hr))
        return system_error(hr);
    if (const HRESULT hr = file->Save(link.c_str(), TRUE); FAILED(hr)) return system_error(hr);
    return {};
}

void write_file(const fs::path& path, const std::string& bytes) {
    if (sys::create_folders(path.parent_path())) return;
    (void)sys::write_whole_file(path, bytes, false);
}

}  // namespace

// The table is built on the first call and shared by later ones.
const ShortcutCalls& system_shortcut_calls() {
    static const ShortcutCalls calls{
        &current_package,
        [] { (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); },
        &folder,
        &sys::exists,
        &read_link,
        &copy_file,
        &create_shell_link,
        &write_file,
    };
    return calls;
}

void start_shortcut_worker() {
    // Never joined: it touches nothing of the program and may outlive the window.
    try {
        std::thread(&refresh_shortcuts).detach();
    } catch (const std::system_error&) {
        // No thread, no shortcut: nothing the user needs to hear about.
    }
}

}  // namespace app::shortcut
