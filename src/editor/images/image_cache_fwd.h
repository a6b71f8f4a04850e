#pragma once
// The image cache as the editor state holds it, without the GDI types.

#include <memory>

namespace editor {

struct ImageCache;

// An empty cache with no window to invalidate yet.
[[nodiscard]] std::shared_ptr<ImageCache> make_image_cache();
void clear_image_cache(ImageCache& cache);

}  // namespace editor
