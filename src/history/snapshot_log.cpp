/*
 * Loads, appends to, compacts and reads back the snapshot log, keeping the caller's SnapshotIndex
 * in step with the file. Loading scans the log and heals it or sets it aside when the scan finds
 * damage or a foreign header. Appending writes a record at the end and, past the limits, passes
 * the entries worth keeping to rewrite_snapshot_log. A rewrite moves the bodies, so the entries it
 * returns must replace the old ones, or their offsets would point at the wrong bytes.
 */
#include "history/snapshot_log.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "base/utf8.h"
#include "history/buffered_io.h"
#include "history/log_format.h"
#include "history/log_scan.h"
#include "history/report.h"
#include "i18n/texts.h"
#include "sys/fs.h"
#include "sys/log_file.h"

namespace history {

namespace {

namespace fs = std::filesystem;
using file::BufferedReader;
using file::BufferedWriter;
using file::kBufferSize;
using sys::LogFile;

constexpr unsigned long kHandleEof = 38;  // ERROR_HANDLE_EOF

// These texts are Chinese only: they go to standard error, never to the user.
base::Error failed(std::string_view message, const fs::path& path, const base::Error& os) {
    return base::make_error(i18n::i18n_format(message, {base::utf8::quoted_path(path)}), os.text());
}
base::Error failed(std::string_view message, const fs::path& path, const std::error_code& os) {
    return failed(message, path, file::os_error(os));
}

// Sets `error` whenever the outcome is ReadFailed, because load_snapshot_index dereferences it in
// that case.
ScanResult scan_log(const fs::path& log) {
    ScanResult result;
    auto opened = LogFile::open_for_reading(log);
    if (!opened) {
        result.outcome = Scan::ReadFailed;
        result.error = failed("打开快照库失败：{}", log, opened.error());
        return result;
    }
    LogFile& file = *opened;
    auto size = file.size();
    if (!size) {
        result.outcome = Scan::ReadFailed;
        result.error = file::os_error(size.error());
        return result;
    }
    BufferedReader reader(file, *size);
    return scan_records(reader);
}

// Keeps a log this program cannot read: it goes aside under a free name, so
// that this run's snapshots start a readable log and nothing is overwritten.
std::optional<fs::path> move_foreign_log_aside(const fs::path& log, base::Error& error) {
    // Tries snapshots.unreadable.log, then snapshots.unreadable-2.log and so on up to 999. A
    // rename that fails ends the search instead of trying the next number.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = log.parent_path() / (n == 1 ? std::string("snapshots.unreadable.log")
                                                     : "snapshots.unreadable-" + std::to_string(n) + ".log");
        if (sys::exists(aside)) continue;
        if (const auto ec = sys::rename_no_replace(log, aside)) {
            error = file::os_error(ec);
            return std::nullopt;
        }
        return aside;
    }
    error = base::make_error(base::os_error_text(80));  // ERROR_FILE_EXISTS
    return std::nullopt;
}

base::Status copy_body(LogFile& from, BufferedWriter& to, const fs::path& log, const SnapshotEntry& entry,
                       std::uint64_t log_size) {
    if (const auto st = from.seek(entry.offset)) return failed("定位快照正文失败：{}", log, st);
    // Subtracting avoids the overflow that offset + body_len could have. With offset 100, length
    // 50 and a log of 120 bytes, 50 exceeds the 20 left and the copy fails before any of the body
    // is written.
    if (entry.offset > log_size || entry.body_len > log_size - entry.offset) {
        return failed("读取快照正文失败：{}", log, base::make_error(base::os_error_text(kHandleEof)));
    }
    char buffer[kBufferSize];
    std::uint64_t left = entry.body_len;
    while (left > 0) {
        auto got = from.read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof buffer)));
        if (!got) return failed("读取快照正文失败：{}", log, got.error());
        // The log ended earlier than its measured size; without this the loop would never finish.
        if (*got == 0) {
            return failed("读取快照正文失败：{}", log, base::make_error(base::os_error_text(kHandleEof)));
        }
        if (auto st = to.write(std::string_view(buffer, *got)); !st) return st;
        left -= *got;
    }
    return {};
}

}  // namespace

fs::path snapshot_log_path(const fs::path& history_dir) { return history_dir / kLogFileName; }

SnapshotIndex load_snapshot_index(const fs::path& history_dir) {
    SnapshotIndex index;
    index.dir = history_dir;
    const fs::path log = snapshot_log_path(history_dir);
    // No log yet is the normal first run: an empty, writable index.
    if (!sys::is_file_following_links(log)) return index;

    ScanResult scan = scan_log(log);
    switch (scan.outcome) {
        case Scan::Clean:
            index.entries = std::move(scan.entries);
            break;
        case Scan::ReadFailed:
            print_error_line("读取快照库失败（本次不提供历史）：{}", *scan.error);
            break;
        case Scan::ForeignHeader: {
            base::Error cause;
            // Once the old log is out of the way the index stays writable and empty, and the next
            // append starts a new log. If it cannot be moved, `writable` goes false so that
            // nothing is added to it.
            if (auto aside = move_foreign_log_aside(log, cause)) {
                print_error_line("快照库文件头无效，原文件已改名保留：{}",
                                 base::make_error(base::utf8::quoted_path(*aside)));
            } else {
                index.writable = false;
                print_error_line("读取快照库失败（本次不提供历史）：{}",
                                 failed("快照库文件头无效：{}", log, cause));
            }
            break;
        }
        case Scan::Damaged: {
            // The scan stopped at the first bad record, so rewriting with the entries found before
            // it drops the damaged tail. With none found, the new log holds just the magic line.
            auto healed = rewrite_snapshot_log(log, scan.entries);
            if (healed) {
                index.entries = std::move(healed).value();
            } else {
                // The log was not replaced, so the offsets from the scan still fit it.
                index.entries = std::move(scan.entries);
                print_error_line("快照库自愈失败（不影响使用）：{}", healed.error());
            }
            break;
        }
    }
    return index;
}

base::Status append_snapshot(SnapshotIndex& index, std::string_view key, std::string_view text, bool forced,
                             std::int64_t now) {
    const std::uint64_t hash = fnv1a64(text);
    // Decided before anything else, so a snapshot that adds nothing succeeds without touching the
    // disk, even when the index is not writable.
    if (!should_record(index.entries, key, hash, forced, now)) return {};
    const fs::path log = snapshot_log_path(index.dir);
    if (!index.writable)
        return base::make_error(i18n::i18n_format("快照库文件头无效：{}", {base::utf8::quoted_path(log)}));

    if (const std::error_code ec = sys::create_folders(index.dir)) {
        return base::make_error(
            i18n::i18n_format("创建快照目录失败：{}", {base::utf8::quoted_path(index.dir)}), ec);
    }
    {
        auto opened = LogFile::open_for_append(log);
        if (!opened) return failed("打开快照库失败：{}", log, opened.error());
        LogFile& file = *opened;
        auto size = file.size();
        const std::uint64_t before = size ? *size : 0;
        // A failed append is cut back off, so that the next start-up keeps
        // the snapshots appended after it.
        const auto undo = [&] {
            // With the size unknown `before` is 0, and cutting there would empty the log.
            if (size) (void)file.truncate(before);
        };
        std::uint64_t length = before;
        if (length == 0) {
            if (const auto st = file.write_all(kMagicLine)) {
                undo();
                return failed("写入快照库文件头失败：{}", log, st);
            }
            length = kMagicLine.size();
        }
        const std::string header =
            format_header_line(RecordHeader{key.size(), now, hash, static_cast<std::uint64_t>(text.size())});
        // The order scan_records expects. No line break follows the body: the next header starts
        // right after its last byte, found by the lengths alone.
        for (std::string_view part : {std::string_view(header), key, text}) {
            if (const auto st = file.write_all(part)) {
                undo();
                return failed("写入快照失败：{}", log, st);
            }
        }
        // A forced snapshot guards a write that could lose the text: it must
        // outlast a power cut.
        if (forced) {
            if (const auto st = file.flush_to_disk()) {
                undo();
                return failed("写入快照失败：{}", log, st);
            }
        }
        // Indexed only once the writes have succeeded. In a new log the magic line takes 8 bytes;
        // a 27-byte header and a 4-byte key then put the body at offset 39.
        index.entries.push_back(
            SnapshotEntry{std::string(key), now, hash, text.size(), length + header.size() + key.size()});
    }
    if (!needs_compaction(index.entries)) return {};
    // If this fails, the error is returned although the new snapshot is already logged and
    // indexed. The entries are swapped only after success, so their offsets keep matching the log.
    auto rewritten = rewrite_snapshot_log(log, select_kept_entries(index.entries));
    if (!rewritten) return std::move(rewritten).error();
    index.entries = std::move(rewritten).value();
    return {};
}

// Writes the given entries to a new log, in their order, and returns them with new offsets. The
// offsets passed in must belong to the log now on disk, since the bodies are copied from there.
base::Result<std::vector<SnapshotEntry>> rewrite_snapshot_log(const fs::path& log,
                                                              const std::vector<SnapshotEntry>& entries) {
    fs::path temp = log;
    temp.replace_extension("rewrite");
    std::vector<SnapshotEntry> out;
    out.reserve(entries.size());
    {
        // Empties whatever an earlier rewrite that failed midway left under this name.
        auto created = LogFile::create_truncated(temp);
        if (!created) return failed("创建临时快照库失败：{}", temp, created.error());
        BufferedWriter writer(*created);
        if (auto st = writer.write(kMagicLine); !st) return std::move(st).error();
        std::uint64_t position = kMagicLine.size();

        std::optional<LogFile> old;
        std::uint64_t old_size = 0;
        // With no entries there are no bodies to copy and the old log is not opened; the loop that
        // dereferences `old` does not run then either.
        if (!entries.empty()) {
            auto opened = LogFile::open_for_reading(log);
            if (!opened) return failed("打开快照库失败：{}", log, opened.error());
            auto size = opened->size();
            if (!size) return failed("读取快照正文失败：{}", log, size.error());
            old_size = *size;
            old = std::move(opened).value();
        }
        for (const SnapshotEntry& entry : entries) {
            const std::string header =
                format_header_line(RecordHeader{entry.key.size(), entry.time, entry.hash, entry.body_len});
            if (auto st = writer.write(header); !st) return std::move(st).error();
            if (auto st = writer.write(entry.key); !st) return std::move(st).error();
            if (auto st = copy_body(*old, writer, log, entry, old_size); !st) return std::move(st).error();
            SnapshotEntry moved = entry;
            // `position` is where the next header starts. From 8, a 27-byte header, a 4-byte key
            // and a 7-byte body give offset 39 and move it on to 46.
            moved.offset = position + header.size() + entry.key.size();
            position = moved.offset + entry.body_len;
            out.push_back(std::move(moved));
        }
        // The writer's buffer has to be emptied into the file first, or the flush to disk below
        // would miss its last bytes.
        if (auto st = writer.flush(); !st) return std::move(st).error();
        // On the disk before it replaces the log, or a power cut could leave
        // a log of zeros where the history was.
        if (const auto ec = created->flush_to_disk()) return file::os_error(ec);
    }
    // The old log is untouched until here, so any earlier failure leaves it as it was. The block
    // above has ended, so the writer and both files are gone before the replace.
    if (const auto ec = sys::replace_file(temp, log)) return failed("替换快照库失败：{}", log, ec);
    return out;
}

base::Result<std::string> read_snapshot_body(const fs::path& log, std::uint64_t offset,
                                             std::uint64_t length) {
    auto opened = LogFile::open_for_reading(log);
    if (!opened) return failed("打开快照库失败：{}", log, opened.error());
    LogFile& file = *opened;
    if (const auto st = file.seek(offset)) return failed("定位快照正文失败：{}", log, st);
    // No buffer larger than what the file can give.
    auto size = file.size();
    if (!size) return failed("读取快照正文失败：{}", log, size.error());
    if (offset > *size || length > *size - offset) {
        return failed("读取快照正文失败：{}", log, base::make_error(base::os_error_text(kHandleEof)));
    }
    // Allocated only after the range check, so an absurd length cannot ask for huge memory.
    std::string body(static_cast<std::size_t>(length), '\0');
    std::size_t have = 0;
    while (have < body.size()) {
        // A read may return less than asked, so each one continues where the last stopped.
        auto got = file.read(body.data() + have, body.size() - have);
        if (!got) return failed("读取快照正文失败：{}", log, got.error());
        if (*got == 0) {
            return failed("读取快照正文失败：{}", log, base::make_error(base::os_error_text(kHandleEof)));
        }
        have += *got;
    }
    // The result is valid UTF-8 and may differ in length from the stored body: one malformed byte
    // becomes the three bytes of U+FFFD.
    return utf8_lossy(body);
}

}  // namespace history
