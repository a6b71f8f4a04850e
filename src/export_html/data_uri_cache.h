#pragma once
// The data URIs of one export run, keyed by the hash of the image bytes, so
// that a picture referenced many times is encoded once. Two files with the
// same hash share a URI only when their bytes are equal. Pure.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace export_html {

class DataUriCache {
public:
    using Hash = std::uint64_t (*)(std::string_view bytes);
    // The hash is FNV-1a 64; tests give one that collides.
    explicit DataUriCache(Hash hash = nullptr);

    // The URI of these bytes: the cached one when the same bytes were seen
    // before (with the MIME type of that first time), else a new one.
    const std::string& data_uri(std::string_view bytes, std::string_view mime_type);

    // How many URIs were built, for the tests of the sharing.
    [[nodiscard]] std::size_t encoded_count() const { return encoded_; }

private:
    struct Entry {
        std::string uri;
        std::size_t base64_start = 0;
    };
    std::unordered_map<std::uint64_t, std::vector<Entry>> entries_;
    Hash hash_;
    std::size_t encoded_ = 0;
};

}  // namespace export_html
