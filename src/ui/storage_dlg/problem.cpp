/*
 * Builds the status for a storage folder that is missing or unusable: a handle on its path plus
 * the translated message.
 */
#include "ui/storage_dlg/problem.h"

#include <memory>

#include "base/utf8.h"
#include "i18n/texts.h"

namespace ui::storage_dlg {

StorageStatus build_storage_problem(const std::filesystem::path& path,
                                    std::optional<std::string_view> error_text) {
    const std::string shown = base::utf8::from_path(path);
    // Even an empty error text selects the unusable message; only nullopt gives the missing one.
    std::string text =
        error_text ? i18n::i18n_format(i18n::text(i18n::TextId::StorageUnusable), {shown, *error_text})
                   : i18n::i18n_format(i18n::text(i18n::TextId::StorageMissing), {shown});
    return StorageStatus{storage::Storage{path, std::make_shared<storage::meta::MetaStore>()},
                         std::move(text)};
}

}  // namespace ui::storage_dlg
