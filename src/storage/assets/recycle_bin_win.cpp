// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>
// clang-format on

#include <string>

#include "storage/assets/disk.h"
#include "storage/assets/recycle_bin.h"

namespace fs = std::filesystem;

namespace storage {
namespace {

template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
};

enum class Outcome { done, aborted, failed };

// No progress, confirmation or error UI; undo through the Recycle Bin; the
// shell may still warn before it would delete an item for good.
constexpr DWORD kOperationFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR |
                                  FOF_NOERRORUI | FOF_WANTNUKEWARNING;
static_assert(kOperationFlags == 0x4654);

Outcome recycle_with_file_operation(const fs::path& full) {
    ComPtr<IFileOperation> op;
    if (FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&op.p)))) {
        return Outcome::failed;
    }
    if (FAILED(op.p->SetOperationFlags(kOperationFlags))) return Outcome::failed;
    ComPtr<IShellItem> item;
    if (FAILED(SHCreateItemFromParsingName(full.c_str(), nullptr, IID_PPV_ARGS(&item.p))))
        return Outcome::failed;
    if (FAILED(op.p->DeleteItem(item.p, nullptr))) return Outcome::failed;
    const HRESULT performed = op.p->PerformOperations();
    BOOL aborted = FALSE;
    if (FAILED(op.p->GetAnyOperationsAborted(&aborted))) return Outcome::failed;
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

}  // namespace

bool move_to_recycle_bin(const fs::path& path) {
    const auto attributes = disk::attributes(path);
    if (!attributes) return false;
    // A link goes by itself: a shell that resolves it would take what it points to.
    if (attributes->link) return attributes->folder ? disk::remove_folder(path) : disk::remove_file(path);
    const fs::path full = disk::full_path(path);
    // The user declining to lose an item for good leaves it where it is.
    if (recycle_with_file_operation(full) == Outcome::aborted) return !disk::exists(path);
    if (!disk::exists(path)) return true;
    if (recycle_with_older_call(full) == Outcome::aborted) return !disk::exists(path);
    if (!disk::exists(path)) return true;
    return disk::remove_tree(path);
}

}  // namespace storage
