#pragma once
// The image references of the open document, found the way the notes store
// finds them ('![alt](target)', targets trimmed, possibly across lines), but
// from a small index of the bytes that matter ("![", "]" and ")"), which an
// edit updates around the changed bytes instead of rescanning the document.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct ImageRefIndex {
    std::vector<std::size_t> bangs;             // byte offsets of "![" (the "!")
    std::vector<std::size_t> closes;            // byte offsets of "]"
    std::vector<std::size_t> parens;            // byte offsets of ")"
    std::size_t size = std::string_view::npos;  // byte size of the text indexed

    void rebuild(std::string_view text);
    // After bytes [start, old_end) of the old text became [start, new_end)
    // of `text`; an index of a text of another size is rebuilt instead.
    void on_replace(std::string_view text, std::size_t start, std::size_t old_end, std::size_t new_end);
};

// The trimmed, non-empty targets in order of appearance, repeats included.
[[nodiscard]] std::vector<std::string_view> scan_image_refs(const ImageRefIndex& index,
                                                            std::string_view text);

// The distinct references of a text in order of first appearance.
[[nodiscard]] std::vector<std::string> image_refs_of(std::string_view text);

}  // namespace editor
