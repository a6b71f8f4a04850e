/*
 * Answers questions about the process through Win32 calls, reporting failure as an empty optional
 * or a system error code instead of throwing one of its own. Sizes and partial results are handled
 * in loops, so callers get a whole value or an error. The three functions share no state and can
 * be called in any order.
 */
#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include "sys/com_ptr.h"
#include "sys/env.h"

namespace sys {

std::optional<std::wstring> environment_variable(const wchar_t* name) {
    std::wstring value;
    DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    // The value can change between the calls; retry with the new size.
    while (needed != 0) {
        // The size asked for counts the terminating null, while a successful read does not: for
        // "abc" needed is 4 and got is 3. An empty value still needs 1, which keeps it apart from
        // an unset variable.
        value.resize(needed);
        const DWORD got = GetEnvironmentVariableW(name, value.data(), needed);
        if (got < needed) {
            value.resize(got);
            return value;
        }
        needed = got;
    }
    return std::nullopt;
}

std::error_code write_standard_error(std::string_view bytes) {
    const HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return {ERROR_INVALID_HANDLE, std::system_category()};
    while (!bytes.empty()) {
        DWORD wrote = 0;
        // Capped at 1 MiB so that the size fits a DWORD; the loop sends the rest.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!WriteFile(out, bytes.data(), ask, &wrote, nullptr)) {
            return {static_cast<int>(GetLastError()), std::system_category()};
        }
        // Without progress the loop would never end.
        if (wrote == 0) return {ERROR_WRITE_FAULT, std::system_category()};
        bytes.remove_prefix(wrote);
    }
    return {};
}

std::optional<std::wstring> known_folder(KnownFolder folder) {
    const KNOWNFOLDERID* id = &FOLDERID_Profile;
    switch (folder) {
        case KnownFolder::profile:
            id = &FOLDERID_Profile;
            break;
        case KnownFolder::roaming_app_data:
            id = &FOLDERID_RoamingAppData;
            break;
        case KnownFolder::local_app_data:
            id = &FOLDERID_LocalAppData;
            break;
        case KnownFolder::desktop:
            id = &FOLDERID_Desktop;
            break;
    }
    // Freed also on failure, as the call asks.
    CoTaskMem<wchar_t> path;
    const HRESULT hr = SHGetKnownFolderPath(*id, 0, nullptr, path.put());
    if (FAILED(hr) || path.get() == nullptr) return std::nullopt;
    return std::wstring(path.get());
}

}  // namespace sys
