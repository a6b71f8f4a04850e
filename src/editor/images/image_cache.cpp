/*
 * Runs image decodes on detached threads and collects their bitmaps in a cache that counts its
 * bytes. start_decode marks an entry as loading and hands a job to a worker, which queues its
 * result in the mutex-guarded channel and invalidates the window; take_decoded_images then moves
 * the result into the entry. Workers share ownership of the channel, so they may outlive the
 * cache. The generation number ties a result to the contents it was started for. Entries and
 * counters have no lock, so the functions that take the cache must run on one thread.
 */
#include "editor/images/image_cache.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <thread>

#include "editor/editor_state.h"
#include "editor/images/image_decoder.h"

namespace editor {
namespace {

std::uint64_t minus_floor0(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

bool DecodeChannel::send(DecodedImage& image) {
    std::lock_guard lock(mutex_);
    // Tested under the lock that close_receiver holds while it clears the flag, so no message can
    // enter the queue after the final swap.
    if (!receiver_open_) return false;
    queue_.push_back(std::move(image));
    return true;
}

std::optional<DecodedImage> DecodeChannel::try_receive() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    DecodedImage image = std::move(queue_.front());
    queue_.pop_front();
    return image;
}

void DecodeChannel::close_receiver() {
    std::deque<DecodedImage> dropped;
    {
        std::lock_guard lock(mutex_);
        receiver_open_ = false;
        dropped.swap(queue_);
    }
    // Bitmaps are released here, outside the lock.
}

void take_decoded_images(ImageCache& cache) {
    while (auto message = cache.decoded->try_receive()) {
        // A stale result must not lower in_flight: clear_image_cache has already zeroed the count,
        // and it now covers decodes of the new generation.
        if (message->generation != cache.generation) continue;  // its bitmap is released with it
        cache.in_flight = minus_floor0(cache.in_flight, 1);
        const auto it = cache.entries.find(message->path);
        if (it == cache.entries.end()) continue;
        CachedImage& entry = it->second;
        entry.loading = false;
        const bool has_bitmap = message->bitmap.has_value();
        const std::uint64_t nb = has_bitmap ? std::uint64_t{message->width} * message->height * 4 : 0;
        // Uses the old entry.bytes, so it must run before that field is overwritten below.
        // Replacing a 100 × 100 bitmap (40,000 bytes) by a 200 × 100 one (80,000) raises the total
        // by 40,000; a failed decode has nb 0 and gives the old bytes back.
        cache.bytes = minus_floor0(cache.bytes, entry.bytes) + nb;
        entry.bitmap = std::move(message->bitmap);  // the old bitmap is released
        entry.failed = !has_bitmap;
        entry.decoded_w = message->width;
        entry.decoded_h = message->height;
        entry.bytes = nb;
        entry.last_used = cache.tick;
    }
}

void start_decode(ImageCache& cache, const std::filesystem::path& path, std::uint32_t width,
                  std::uint32_t height) {
    // Makes the entry when the path is new. An existing entry keeps its old bitmap until the new
    // result is taken in.
    CachedImage& entry = cache.entries[path];
    entry.loading = true;
    ++cache.in_flight;
    DecodeJob job{cache.decoded, path, cache.generation, cache.hwnd, width, height};
    // A bitmap larger than the whole budget, or a path that is never
    // opened, fails at once without a thread.
    const bool refused = std::uint64_t{width} * height * 4 > kImageCacheBudget || width == 0 || height == 0 ||
                         is_network_or_device_path(path);
    // 4096 × 4096 pixels need exactly 67,108,864 bytes and still pass; one more column is refused.
    if (!refused) {
        try {
            std::thread(decode_image_worker, std::move(job)).detach();
            return;
        } catch (const std::system_error&) {
            // No thread: the decode fails like a damaged file would.
        }
    }
    // Built from the parameters because job may have been moved from. The failure takes the same
    // queue as a real result, so loading and in_flight are reset in one place,
    // take_decoded_images.
    DecodedImage failure{std::nullopt, path, cache.generation, width, height};
    (void)cache.decoded->send(failure);
}

void evict_images(ImageCache& cache) {
    while (cache.bytes > kImageCacheBudget) {
        auto victim = cache.entries.end();
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
            // Entries with 0 bytes hold no bitmap; erasing them would free nothing and lose their
            // natural size or failed mark.
            if (it->second.bytes == 0 || cache.drawn_this_frame.count(it->first) != 0) continue;
            if (victim == cache.entries.end() || it->second.last_used < victim->second.last_used) victim = it;
        }
        // When the remaining bitmaps were all drawn in this frame, the cache stays over budget
        // instead of dropping what is on screen.
        if (victim == cache.entries.end()) return;
        cache.bytes = minus_floor0(cache.bytes, victim->second.bytes);
        cache.entries.erase(victim);  // releases its bitmap
    }
}

ImageCache& image_cache_of(EditorState& state) {
    if (!state.image_cache) {
        state.image_cache = std::make_shared<ImageCache>();
        state.on_images_invalid = [](EditorState& s) {
            if (s.image_cache) clear_image_cache(*s.image_cache);
        };
    }
    return *state.image_cache;
}

void clear_image_cache(ImageCache& cache) {
    cache.entries.clear();
    cache.bytes = 0;
    cache.tick = 0;
    cache.drawn_this_frame.clear();
    cache.in_flight = 0;
    // Running decodes are not stopped. They finish with the old number, and take_decoded_images
    // discards them by it.
    ++cache.generation;
}

std::optional<ImageSize> image_natural_size(ImageCache& cache, const std::filesystem::path& path) {
    const auto it = cache.entries.find(path);
    if (it != cache.entries.end()) {
        CachedImage& entry = it->second;
        if (entry.natural) return entry.natural;
        if (entry.failed) return std::nullopt;
        // An entry a decode made holds no natural size yet: read it now, so an
        // image line without a written size gets the file's own size.
        entry.natural = read_image_size(path);
        return entry.natural;
    }
    const auto answer = read_image_size(path);
    CachedImage& entry = cache.entries[path];
    entry.natural = answer;
    // Remembers the failure, so later calls return none without opening the file while the flag
    // stands.
    entry.failed = !answer;
    return answer;
}

void decode_image_worker(DecodeJob job) {
    DecodedImage result{std::nullopt, job.path, job.generation, job.width, job.height};
    try {
        if (auto image = decode_image(job.path, job.width, job.height)) {
            platform::gdi::DibBitmap dib = platform::gdi::rgba_to_dib(job.width, job.height, image->pixels);
            if (dib.ok) result.bitmap = std::move(dib);
        }
    } catch (...) {
        result.bitmap.reset();  // nothing may escape a thread; the image counts as damaged
    }
    if (!job.sender->send(result)) result.bitmap.reset();
    // Comes after the send, so the paint it causes can find the result in the queue. The null test
    // matters because InvalidateRect with a null handle repaints every window.
    if (job.hwnd != nullptr) InvalidateRect(job.hwnd, nullptr, FALSE);
}

}  // namespace editor
