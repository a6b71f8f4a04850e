/*
 * Copies the text, judging each LF by the input byte before it: "a\n\nb" becomes "a\r\n\r\nb".
 */
#include "platform/line_ends.h"

namespace platform {

std::string with_crlf_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace platform
