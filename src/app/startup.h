#pragma once
// Steps of start-up that can be checked on their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "storage/doc_id.h"

namespace app {

struct WindowPlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// The main window centred on a screen of sw × sh at `dpi` (96 at least).
[[nodiscard]] WindowPlacement main_window_placement(std::int32_t sw, std::int32_t sh, std::uint32_t dpi);

// The document VELLORAN_OPEN names: none for a value that names nothing
// (the caller ignores it); an error for a name that cannot be a document.
[[nodiscard]] std::optional<base::Result<storage::DocId>> start_document_from(
    std::optional<std::string_view> value);

// "CreateWindowExW({}) 失败：{}", in Chinese only.
[[nodiscard]] base::Error window_creation_error(std::string_view title, unsigned long code);

}  // namespace app
