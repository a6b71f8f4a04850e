#include "export_html/data_uri_cache.h"

#include "base/base64.h"
#include "export_html/html_text.h"

namespace export_html {

DataUriCache::DataUriCache(Hash hash) : hash_(hash ? hash : &fnv1a64) {}

const std::string& DataUriCache::data_uri(std::string_view bytes, std::string_view mime_type) {
    std::vector<Entry>& bucket = entries_[hash_(bytes)];
    // The URI holds the bytes in Base64, so they are compared there rather
    // than kept a second time.
    for (const Entry& e : bucket) {
        if (base::is_base64_of(std::string_view(e.uri).substr(e.base64_start), bytes)) return e.uri;
    }
    Entry e;
    e.uri.reserve(5 + mime_type.size() + 8 + base::base64_length(bytes.size()));
    e.uri.append("data:").append(mime_type).append(";base64,");
    e.base64_start = e.uri.size();
    base::append_base64(e.uri, bytes);
    ++encoded_;
    bucket.push_back(std::move(e));
    return bucket.back().uri;
}

}  // namespace export_html
