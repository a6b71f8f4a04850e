#pragma once
// Decoded note images, one bitmap per file at the size it was last shown,
// decoded off the UI thread and bounded by a memory budget.

#include <windows.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "editor/images/image_cache_fwd.h"
#include "editor/layout/layout_measure.h"
#include "platform/gdi/bitmap.h"

namespace editor {

struct EditorState;

inline constexpr std::uint64_t kImageCacheBudget = 67'108'864;  // bytes of bitmap memory

struct PathHash {
    std::size_t operator()(const std::filesystem::path& p) const { return std::filesystem::hash_value(p); }
};

struct DecodedImage {
    std::optional<platform::gdi::DibBitmap> bitmap;  // none when the file could not be decoded
    std::filesystem::path path;
    std::uint64_t generation = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The shared state of the decode channel: unbounded, many senders, one receiver.
class DecodeChannel {
public:
    // False when the receiver is gone; the message then comes back in `image`.
    bool send(DecodedImage& image);
    std::optional<DecodedImage> try_receive();
    void close_receiver();

private:
    std::mutex mutex_;
    std::deque<DecodedImage> queue_;
    bool receiver_open_ = true;
};

struct DecodeJob {
    std::shared_ptr<DecodeChannel> sender;
    std::filesystem::path path;
    std::uint64_t generation = 0;
    HWND hwnd = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct CachedImage {
    std::optional<platform::gdi::DibBitmap> bitmap;
    std::uint32_t decoded_w = 0;
    std::uint32_t decoded_h = 0;
    std::uint64_t bytes = 0;  // decoded_w × decoded_h × 4 while a bitmap is held
    std::uint64_t last_used = 0;
    std::optional<ImageSize> natural;
    bool failed = false;
    bool loading = false;
};

struct ImageCache {
    std::shared_ptr<DecodeChannel> decoded = std::make_shared<DecodeChannel>();
    std::unordered_map<std::filesystem::path, CachedImage, PathHash> entries;
    std::unordered_set<std::filesystem::path, PathHash> drawn_this_frame;
    std::uint64_t bytes = 0;
    std::uint64_t tick = 0;
    std::uint64_t in_flight = 0;
    std::uint64_t generation = 0;
    HWND hwnd = nullptr;

    ImageCache() = default;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;
    // Decodes still running find the channel closed and release their bitmaps.
    ~ImageCache() { decoded->close_receiver(); }
};

// The editor's cache, made and attached on first use; emptied whenever the
// editor's images no longer apply.
ImageCache& image_cache_of(EditorState& state);

// Takes in every finished decode, without waiting.
void take_decoded_images(ImageCache& cache);
// Starts a decode thread for `path` at width × height pixels. The painter
// calls it only while in_flight is at most 2.
void start_decode(ImageCache& cache, const std::filesystem::path& path, std::uint32_t width,
                  std::uint32_t height);
// Evicts the least recently drawn bitmaps not drawn in this paint until the
// cache holds at most the budget.
void evict_images(ImageCache& cache);
// Empties the cache and starts a new generation.
void clear_image_cache(ImageCache& cache);
// The file's own size from its header, read once per path.
[[nodiscard]] std::optional<ImageSize> image_natural_size(ImageCache& cache,
                                                          const std::filesystem::path& path);

// The body of one decode thread.
void decode_image_worker(DecodeJob job);

}  // namespace editor
