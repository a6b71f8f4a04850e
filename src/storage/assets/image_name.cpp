/*
 * Names a new image by the local time, to the second, and adds a counter while the name is taken.
 */
#include <string>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/assets/image_location.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage {

std::string unique_image_name(const fs::path& folder, std::string_view extension) {
    return unique_image_name_at(folder, extension, base::datetime::now_local());
}

std::string unique_image_name_at(const fs::path& folder, std::string_view extension,
                                 const base::datetime::DateTime& time) {
    const std::string stamp = base::datetime::format(time, "%Y%m%d-%H%M%S");
    std::string name = stamp + "." + std::string(extension);
    // For a stamp S the names tried are S.png, S-1.png, S-2.png. Nothing is created here, so a
    // name is free only at the moment of the check.
    for (unsigned long long n = 1; sys::exists(folder / base::utf8::to_path(name)); ++n) {
        name = i18n::i18n_format("{}-{}.{}", {stamp, n, extension});
    }
    return name;
}

}  // namespace storage
