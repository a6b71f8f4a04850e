/*
 * Lets scan_records walk a log held in memory by giving it a reader over a string view, with the
 * same operations it uses on a file.
 */
#include "history/log_scan.h"

#include <algorithm>

namespace history {

namespace {

// `position_` never passes the end of the bytes, so left() cannot wrap. The bytes are borrowed and
// must outlive the reader.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint64_t position() const { return position_; }
    [[nodiscard]] std::uint64_t left() const { return bytes_.size() - position_; }

    [[nodiscard]] base::Result<std::size_t> read_line(std::string& line) {
        // The LF counts towards the length, so an empty line gives 1 and 0 is left to mean the
        // end.
        const std::size_t lf = bytes_.find('\n', position_);
        const std::size_t end = lf == std::string_view::npos ? bytes_.size() : lf + 1;
        line.assign(bytes_.substr(position_, end - position_));
        position_ = end;
        return line.size();
    }

    [[nodiscard]] bool read_exact(std::string& out, std::size_t length) {
        out.clear();
        if (length > left()) return false;
        out.assign(bytes_.substr(position_, length));
        position_ += length;
        return true;
    }

    [[nodiscard]] bool skip(std::uint64_t length) {
        // Compared at full 64-bit width before the cast narrows it; on failure the position stays
        // put.
        if (length > left()) return false;
        position_ += static_cast<std::size_t>(length);
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

}  // namespace

ScanResult scan_log_bytes(std::string_view bytes) {
    ByteReader reader(bytes);
    return scan_records(reader);
}

}  // namespace history
