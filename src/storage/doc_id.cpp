/*
 * Turns the text form of a document's identity into a DocId by its prefix, checking names but
 * never looking at the disk.
 */
#include "storage/doc_id.h"

#include "base/utf8.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/names.h"
#include "storage/topics/topic_tree.h"

namespace storage {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<base::Result<DocId>> parse_doc_id(std::string_view text) {
    if (!base::utf8::is_valid(text)) return std::nullopt;
    if (starts_with(text, "topic:")) {
        std::string_view rest = text.substr(6);
        TopicPath path;
        // Splits at each slash and keeps empty pieces: "a/b" gives two names, "a//b" three, and an
        // empty rest gives one empty name, so the path always has at least one element for the
        // check below.
        for (;;) {
            const std::size_t slash = rest.find('/');
            path.emplace_back(rest.substr(0, slash));
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
        for (const std::string& name : path) {
            // Checked only once the path is complete, so that the error carries the whole path and
            // not just the part before the bad name.
            if (!is_plain_name(name)) return base::Result<DocId>(err_topic_missing(path));
        }
        return base::Result<DocId>(DocId::topic(std::move(path)));
    }
    if (starts_with(text, "memo:")) {
        std::string name(text.substr(5));
        if (!is_plain_name(name)) return base::Result<DocId>(err_memo_missing(name));
        return base::Result<DocId>(DocId::memo(std::move(name)));
    }
    if (starts_with(text, "diary:")) {
        const auto date = parse_diary_date(text.substr(6));
        if (!date) return std::nullopt;
        return base::Result<DocId>(DocId::diary(*date));
    }
    return std::nullopt;
}

}  // namespace storage
