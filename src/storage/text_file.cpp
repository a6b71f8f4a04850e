/*
 * Reads whole files and, for text, checks the bytes as UTF-8 after a successful read, reporting a
 * failed check through an error category of its own while system errors pass on unchanged.
 */
#include "storage/text_file.h"

#include "base/utf8.h"
#include "i18n/texts.h"
#include "sys/fs.h"

namespace storage {

namespace {

class TextCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "velloran.text"; }
    std::string message(int) const override {
        return std::string(i18n::pick("The file is not valid UTF-8 text", "文件不是有效的 UTF-8 文本"));
    }
};

// One static object, because error_code keeps a pointer to its category and compares it by
// address.
const TextCategory& text_category() {
    static const TextCategory category;
    return category;
}

}  // namespace

// Any nonzero value would do; 0 would read as success.
std::error_code not_utf8_error() { return {1, text_category()}; }

bool FileRead::missing() const { return sys::is_not_found(error); }

FileRead read_file(const std::filesystem::path& path) {
    FileRead out;
    out.error = sys::read_whole_file(path, out.bytes);
    return out;
}

FileRead read_text_file(const std::filesystem::path& path) {
    FileRead out = read_file(path);
    if (out.ok() && !base::utf8::is_valid(out.bytes)) {
        out.bytes.clear();
        out.error = not_utf8_error();
    }
    return out;
}

}  // namespace storage
