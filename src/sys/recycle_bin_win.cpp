// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>
// clang-format on

#include <string>

#include "sys/com_ptr.h"
#include "sys/faults.h"
#include "sys/fs.h"
#include "sys/recycle_bin.h"

namespace fs = std::filesystem;

namespace sys {
namespace {

enum class Outcome { done, aborted, failed };

// No progress, confirmation or error UI; undo through the Recycle Bin; the
// shell may still warn before it would delete an item for good.
constexpr DWORD kOperationFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR |
                                  FOF_NOERRORUI | FOF_WANTNUKEWARNING;
static_assert(kOperationFlags == 0x4654);

Outcome recycle_with_file_operation(const fs::path& full) {
    ComPtr<IFileOperation> op;
    if (FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(op.put())))) {
        return Outcome::failed;
    }
    if (FAILED(op->SetOperationFlags(kOperationFlags))) return Outcome::failed;
    ComPtr<IShellItem> item;
    if (FAILED(SHCreateItemFromParsingName(full.c_str(), nullptr, IID_PPV_ARGS(item.put()))))
        return Outcome::failed;
    if (FAILED(op->DeleteItem(item.get(), nullptr))) return Outcome::failed;
    const HRESULT performed = op->PerformOperations();
    BOOL aborted = FALSE;
    if (FAILED(op->GetAnyOperationsAborted(&aborted))) return Outcome::failed;
    if (aborted) return Outcome::aborted;
    return SUCCEEDED(performed) ? Outcome::done : Outcome::failed;
}

Outcome recycle_with_older_call(const fs::path& full) {
    std::wstring from = full.native();
    from.push_back(L'\0');  // the list ends with two NULs
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = static_cast<FILEOP_FLAGS>(kOperationFlags);
    const int result = SHFileOperationW(&op);
    if (op.fAnyOperationsAborted) return Outcome::aborted;
    return result == 0 ? Outcome::done : Outcome::failed;
}

std::error_code recycle_or_delete(const fs::path& path) {
    const auto a = attributes(path);
    if (!a) return {ERROR_FILE_NOT_FOUND, std::system_category()};
    // A link goes by itself: a shell that resolves it would take what it points to.
    if (a->link) return a->folder ? remove_folder(path) : remove_file(path);
    const fs::path full = full_path(path);
    const std::error_code declined(ERROR_CANCELLED, std::system_category());
    // The user declining to lose an item for good leaves it where it is.
    if (recycle_with_file_operation(full) == Outcome::aborted)
        return sys::exists(path) ? declined : std::error_code();
    if (!sys::exists(path)) return {};
    if (recycle_with_older_call(full) == Outcome::aborted)
        return sys::exists(path) ? declined : std::error_code();
    if (!sys::exists(path)) return {};
    return remove_tree(path);
}

}  // namespace

std::error_code move_to_recycle_bin(const fs::path& path) {
    if (const auto injected = faults::on_call(faults::Op::recycle, path)) return injected;
    const std::error_code error = recycle_or_delete(path);
    if (!error) faults::removed(path);
    return error;
}

}  // namespace sys
