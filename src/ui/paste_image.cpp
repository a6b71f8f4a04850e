/*
 * Stores the clipboard's image as a PNG file and inserts a line for it into the editor text.
 * paste_clipboard_image picks the location and reads the clipboard, and store_clipboard_image
 * chooses between writing PNG bytes unchanged and encoding raw pixels; both ways go through
 * write_new_png for the folder and the file name. The text is touched only after the file is
 * written, so a failed write leaves no line that points to a missing image. Errors travel back as
 * results and end in state.errors.pending_error.
 */
#include "ui/paste_image.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "base/utf8.h"
#include "editor/images/image_decoder.h"
#include "editor/insert_ops.h"
#include "i18n/texts.h"
#include "platform/clipboard/png_file.h"
#include "storage/storage.h"
#include "ui/after_action.h"

namespace ui {

namespace {

using platform::clipboard::PngBytes;
using platform::clipboard::RgbaPixels;
using NaturalSize = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

base::Error write_failed(const base::Error& cause) {
    return base::make_error(
        i18n::i18n_format(i18n::pick("Failed to write the image: {}", "写入图片失败：{}"), {cause.text()}));
}

// A new PNG file in the folder under a fresh name; gives the name.
template <class Write>
base::Result<std::string> write_new_png(const std::filesystem::path& folder, Write write) {
    // The folder comes first, as the file is written into it. An error here is returned as it is,
    // while a failed write is wrapped by write_failed.
    if (auto made = storage::ensure_image_dir(folder); !made) return std::move(made).error();
    std::string name = storage::unique_image_name(folder, "png");
    const std::filesystem::path target = folder / base::utf8::to_path(name);
    if (base::Status written = write(target); !written) return write_failed(written.error());
    return name;
}

base::Result<std::pair<std::string, NaturalSize>> store_png_bytes(const PngBytes& png,
                                                                  const std::filesystem::path& folder) {
    auto name = write_new_png(folder, [&](const std::filesystem::path& target) {
        return platform::clipboard::write_file_bytes(target, png.bytes);
    });
    if (!name) return std::move(name).error();
    // The size as the file itself gives it, whatever else the clipboard offered.
    const NaturalSize size = editor::read_image_size(folder / base::utf8::to_path(*name));
    return std::pair{std::move(name).value(), size};
}

base::Result<std::pair<std::string, NaturalSize>> store_pixels(const RgbaPixels& pixels,
                                                               const std::filesystem::path& folder) {
    // Four bytes per pixel, computed in 64 bits: 40000 by 40000 pixels need 6,400,000,000 bytes,
    // more than 32 bits hold. The check runs before anything is created on disk.
    const std::uint64_t expected = std::uint64_t{pixels.width} * 4 * pixels.height;
    if (pixels.width == 0 || pixels.height == 0 || pixels.rgba.size() != expected) {
        const std::string detail = i18n::i18n_format(
            "{}×{}, {} B",
            {pixels.width, pixels.height, static_cast<unsigned long long>(pixels.rgba.size())});
        return base::make_error(i18n::i18n_format(
            i18n::pick("The image data on the clipboard is incomplete: {}", "剪贴板图片数据不完整：{}"),
            {detail}));
    }
    auto name = write_new_png(folder, [&](const std::filesystem::path& target) {
        return platform::clipboard::write_png_file(target, pixels);
    });
    if (!name) return std::move(name).error();
    return std::pair{std::move(name).value(), NaturalSize{std::pair{pixels.width, pixels.height}}};
}

}  // namespace

float image_width_limit(std::int32_t view_width, std::uint32_t dpi) {
    // 96 dpi is scale 1, so 144 dpi gives 1.5. A dpi of 0 counts as 1, which avoids a division by
    // zero below.
    const float scale = static_cast<float>(std::max<std::uint32_t>(dpi, 1)) / 96.0f;
    // The floor of 400 applies before scaling: at 144 dpi a view 900 wide gives 600, and one 300
    // wide gives 400 / 1.5, about 267.
    return static_cast<float>(std::max<std::int32_t>(400, view_width)) / scale;
}

base::Status store_clipboard_image(editor::EditorState& editor,
                                   const platform::clipboard::ClipboardImage& image,
                                   const storage::ImageLocation& location, float width_limit) {
    auto stored = std::holds_alternative<PngBytes>(image)
                      ? store_png_bytes(std::get<PngBytes>(image), location.folder)
                      : store_pixels(std::get<RgbaPixels>(image), location.folder);
    if (!stored) return std::move(stored).error();
    // The size may be empty when the image came as PNG bytes; the line is inserted all the same.
    editor::insert_image_line(editor, location.prefix + stored->first, stored->second, width_limit);
    return {};
}

void paste_clipboard_image(app::AppState& state) {
    if (!platform::clipboard::clipboard_has_image()) return;
    // With no document open, doc is null and the image goes to a location for the diary section.
    const storage::OpenDoc* doc = state.notes.open_doc ? &*state.notes.open_doc : nullptr;
    const storage::ImageLocation location = storage::new_image_location(
        doc, state.notes.storage.root, doc ? doc->section() : storage::kSectionDiary);
    const auto image = platform::clipboard::read_clipboard_image(state.view.hwnd);
    // The clipboard can announce an image and still yield none; that ends the paste without an
    // error.
    if (!image) return;
    if (auto stored = store_clipboard_image(state.editor, *image, location,
                                            image_width_limit(state.editor.view_width, state.view.fonts.dpi));
        !stored) {
        state.errors.pending_error = stored.error().text();
        return;
    }
    // The text has changed, so the next paint must lay the lines out again.
    state.editor.relayout = true;
    after_action(state, {.image_line_exit = ImageLineExit::Stay, .focus_editor = true});
}

}  // namespace ui
