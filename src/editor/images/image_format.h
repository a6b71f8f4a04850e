#pragma once

namespace editor {

enum class ImageFormat { Png, Jpeg, Gif, Bmp, WebP };

}  // namespace editor
