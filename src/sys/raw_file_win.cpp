/*
 * Opens one file for reading and writing, asking the fault injection first, and returns the error
 * or an owning handle; the share mode of 0 is what keeps others out.
 */
#include <windows.h>

#include "sys/faults.h"
#include "sys/raw_file.h"

namespace sys {

Result<UniqueKernelHandle> create_unshared_file(const std::filesystem::path& path) {
    if (const auto injected = faults::on_call(faults::Op::open, path)) return injected;
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return file;
}

}  // namespace sys
