#pragma once
// The image cache as the editor state holds it: an opaque type, so that the
// text model links without GDI. The painter makes it (image_cache.h).

namespace editor {

struct ImageCache;

}  // namespace editor
