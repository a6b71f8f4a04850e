/*
 * Puts a buffer between the log code and a LogFile, for reading and for writing. The reader's line
 * reads, exact reads and skips all draw on one buffer through fill and consume, so they can follow
 * each other in any order. The writer gathers small writes and passes them on when the buffer
 * would overflow or on flush; nothing flushes on destruction, so the caller must do it after the
 * last write.
 */
#pragma once
// Reading and writing the log through 8192-byte buffers: line reads, exact
// reads and skips that move the file position instead of reading.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "sys/log_file.h"

namespace history::file {

inline constexpr std::size_t kBufferSize = 8192;

using sys::LogFile;

// The system's own text as the error; callers wrap it in their message.
inline base::Error os_error(const std::error_code& ec) { return base::make_error(base::error_code_text(ec)); }

class BufferedReader {
public:
    // The file must stand at its start, since `position_` counts from 0 and skip seeks to absolute
    // offsets. It is only referenced and must outlive the reader.
    BufferedReader(LogFile& file, std::uint64_t file_size) : file_(file), file_size_(file_size) {}

    [[nodiscard]] std::uint64_t position() const { return position_; }
    // The minimum gives 0 instead of a wrapped value if the file grew after its size was taken and
    // reading went past it.
    [[nodiscard]] std::uint64_t left() const { return file_size_ - std::min(position_, file_size_); }

    // A line up to and including its LF, or the rest of the file; 0 bytes at the end.
    [[nodiscard]] base::Result<std::size_t> read_line(std::string& line) {
        line.clear();
        for (;;) {
            if (begin_ == end_) {
                auto filled = fill();
                if (!filled) return std::move(filled).error();
                // End of the file: a last line without LF is returned as gathered, and 0 means
                // there was nothing left.
                if (!*filled) return line.size();
            }
            const char* first = buffer_ + begin_;
            const char* last = buffer_ + end_;
            const char* lf = std::find(first, last, '\n');
            // For "ab\ncd" this is 3, LF included. Without an LF it is the rest of the buffer, and
            // the loop refills and goes on, so a line may be longer than the buffer.
            const std::size_t take = static_cast<std::size_t>(lf - first) + (lf != last ? 1 : 0);
            line.append(first, take);
            consume(take);
            if (lf != last) return line.size();
        }
    }

    [[nodiscard]] bool read_exact(std::string& out, std::size_t length) {
        out.clear();
        while (out.size() < length) {
            if (begin_ == end_) {
                auto filled = fill();
                // An error and an early end both give false; `out` then keeps the partial bytes,
                // and the position has moved past them.
                if (!filled || !*filled) return false;
            }
            const std::size_t take = std::min(end_ - begin_, length - out.size());
            out.append(buffer_ + begin_, take);
            consume(take);
        }
        return true;
    }

    [[nodiscard]] bool skip(std::uint64_t length) {
        if (length > left()) return false;
        if (length <= end_ - begin_) {
            consume(static_cast<std::size_t>(length));
            return true;
        }
        // Counted from the bytes handed out, because the file itself already stands at the end of
        // the buffered block. At position 100, skipping 10000 seeks to 10100.
        const std::uint64_t target = position_ + length;
        if (file_.seek(target)) return false;
        // Dropped only after the seek worked, so a failed skip leaves buffer and position as they
        // were.
        begin_ = end_ = 0;
        position_ = target;
        return true;
    }

private:
    // Overwrites the buffer, so it may be called only when all of it is consumed. False means the
    // end of the file, not an error.
    base::Result<bool> fill() {
        auto got = file_.read(buffer_, kBufferSize);
        if (!got) return os_error(got.error());
        begin_ = 0;
        end_ = *got;
        return *got != 0;
    }

    void consume(std::size_t n) {
        begin_ += n;
        position_ += n;
    }

    LogFile& file_;
    std::uint64_t file_size_;
    std::uint64_t position_ = 0;
    char buffer_[kBufferSize];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

class BufferedWriter {
public:
    explicit BufferedWriter(LogFile& file) : file_(file) { buffer_.reserve(kBufferSize); }

    [[nodiscard]] base::Status write(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kBufferSize) {
            // Held bytes go out first, or a large block written directly would overtake them. With
            // 8000 bytes held, 300 new ones cause a flush and are then buffered.
            if (auto st = flush(); !st) return st;
            if (bytes.size() >= kBufferSize) return write_through(bytes);
        }
        buffer_.append(bytes);
        return {};
    }

    [[nodiscard]] base::Status flush() {
        if (buffer_.empty()) return {};
        const std::error_code ec = file_.write_all(buffer_);
        // Cleared even when the write failed, so a later flush does not send the same bytes again.
        buffer_.clear();
        if (ec) return os_error(ec);
        return {};
    }

private:
    base::Status write_through(std::string_view bytes) {
        if (const std::error_code ec = file_.write_all(bytes)) return os_error(ec);
        return {};
    }

    LogFile& file_;
    std::string buffer_;
};

}  // namespace history::file
