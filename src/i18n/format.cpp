/*
 * Holds the language setting and fills message templates, scanning a template once from left to
 * right.
 */
#include "base/utf8.h"
#include "i18n/texts.h"

namespace i18n {

std::atomic<std::uint8_t> UI_LANGUAGE{0};

FormatArg::FormatArg(const std::filesystem::path& path) : text_(base::utf8::from_path(path)) {}

std::string i18n_format(std::string_view tmpl, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(tmpl.size() + 32);
    std::string_view rest = tmpl;
    for (const FormatArg& arg : args) {
        const std::size_t at = rest.find("{}");
        if (at == std::string_view::npos) break;
        out.append(rest.substr(0, at));
        out.append(arg.text());
        // Moves past the placeholder in the template, so a "{}" inside an inserted argument is not
        // filled in turn.
        rest.remove_prefix(at + 2);
    }
    out.append(rest);
    return out;
}

}  // namespace i18n
