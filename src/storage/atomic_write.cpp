#include "storage/atomic_write.h"

#include <chrono>
#include <optional>
#include <thread>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "sys/fs.h"

namespace storage {

namespace fs = std::filesystem;

fs::path atomic_temp_path(const fs::path& target) {
    fs::path temp = target;
    temp.replace_extension(L"tmp");
    return temp;
}

fs::path atomic_temp_path(const fs::path& target, unsigned n) {
    if (n <= 1) return atomic_temp_path(target);
    fs::path temp = target;
    temp.replace_filename(target.stem().wstring() + L"-" + std::to_wstring(n) + L".tmp");
    return temp;
}

namespace {

// Far more than a folder holds by accident; past it the target is written directly.
constexpr unsigned kTempNameTries = 1000;

// The first temporary name that names nothing yet, so that the write never
// replaces or deletes a file it did not make. A target that itself ends in
// ".tmp" is its own first choice and so never taken.
std::optional<fs::path> free_temp_path(const AtomicWriteCalls& calls, const fs::path& target) {
    for (unsigned n = 1; n <= kTempNameTries; ++n) {
        fs::path temp = atomic_temp_path(target, n);
        if (temp != target && !calls.exists(temp)) return temp;
    }
    return std::nullopt;
}

// A backup, sync or virus scanner holds a file only for a moment; the
// direct write that comes after would not be atomic.
constexpr unsigned kHeldRetries = 10;
constexpr unsigned kHeldWaitMs = 100;

std::error_code replace_waiting(const AtomicWriteCalls& calls, const fs::path& temp, const fs::path& target) {
    std::error_code error = calls.replace_file(temp, target);
    for (unsigned n = 0; error && n < kHeldRetries && calls.is_replace_blocked(error, target); ++n) {
        calls.pause(kHeldWaitMs);
        error = calls.replace_file(temp, target);
    }
    return error;
}

void sleep_for(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// `before_direct` null: no direct write at all.
base::Status write_atomic(const AtomicWriteCalls& calls, const fs::path& target, std::string_view bytes,
                          const BeforeDirectWrite* before_direct) {
    const fs::path parent = target.parent_path();
    if (!parent.empty()) {
        if (const std::error_code error = calls.create_folders(parent)) {
            return base::make_error(
                i18n::i18n_format(i18n::pick("Failed to create the folder: {}", "创建目录失败：{}"),
                                  {base::utf8::quoted_path(parent)}),
                error);
        }
    }

    const std::optional<fs::path> temp = free_temp_path(calls, target);
    // The flush comes before the move: moved first, a power loss could leave
    // a target whose data never reached the disk.
    std::error_code temp_error = std::make_error_code(std::errc::file_exists);
    std::error_code replace_error;
    if (temp) {
        temp_error = calls.write_file(*temp, bytes, true);
        if (!temp_error) {
            replace_error = replace_waiting(calls, *temp, target);
            if (!replace_error) return {};
            (void)calls.delete_file(*temp);
        }
    }

    const std::string message = i18n::i18n_format(i18n::pick("Failed to write file: {}", "写入文件失败：{}"),
                                                  {base::utf8::quoted_path(target)});
    if (!before_direct) return base::make_error(message, temp_error ? temp_error : replace_error);
    // On a full disk the direct write would truncate the target and fail too.
    if (temp_error && calls.is_disk_full(temp_error)) return base::make_error(message, temp_error);
    if (*before_direct) (*before_direct)();
    // Flushed too: success must not be reported for bytes a power cut would lose.
    if (const std::error_code direct_error = calls.write_file(target, bytes, true)) {
        return base::make_error(message, direct_error);
    }
    return {};
}

}  // namespace

const AtomicWriteCalls& system_write_calls() {
    static const AtomicWriteCalls calls{
        &sys::create_folders, &sys::write_whole_file, &sys::replace_file,       &sys::remove_file,
        &sys::is_disk_full,   &sys::exists,           &sys::is_replace_blocked, &sleep_for};
    return calls;
}

base::Status write_file_atomic(const fs::path& target, std::string_view bytes,
                               const BeforeDirectWrite& before_direct) {
    return write_file_atomic_with(system_write_calls(), target, bytes, before_direct);
}

base::Status write_file_atomic_with(const AtomicWriteCalls& calls, const fs::path& target,
                                    std::string_view bytes, const BeforeDirectWrite& before_direct) {
    return write_atomic(calls, target, bytes, &before_direct);
}

base::Status write_file_atomic_only(const fs::path& target, std::string_view bytes) {
    return write_file_atomic_only_with(system_write_calls(), target, bytes);
}

base::Status write_file_atomic_only_with(const AtomicWriteCalls& calls, const fs::path& target,
                                         std::string_view bytes) {
    return write_atomic(calls, target, bytes, nullptr);
}

}  // namespace storage
