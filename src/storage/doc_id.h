#pragma once
// The identity of a document and its text form ("diary:", "topic:", "memo:").

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/datetime.h"
#include "base/error.h"
#include "storage/topic_path.h"

namespace storage {

struct DocId {
    struct Diary {
        base::datetime::Date date;
        bool operator==(const Diary&) const = default;
    };
    struct Topic {
        TopicPath path;
        bool operator==(const Topic&) const = default;
    };
    struct Memo {
        std::string name;  // the file name without ".txt"
        bool operator==(const Memo&) const = default;
    };

    std::variant<Diary, Topic, Memo> value;  // in this order: 0 diary, 1 topic, 2 memo

    static DocId diary(base::datetime::Date date) { return DocId{Diary{date}}; }
    static DocId topic(TopicPath path) { return DocId{Topic{std::move(path)}}; }
    static DocId memo(std::string name) { return DocId{Memo{std::move(name)}}; }

    [[nodiscard]] const Diary* as_diary() const { return std::get_if<Diary>(&value); }
    [[nodiscard]] const Topic* as_topic() const { return std::get_if<Topic>(&value); }
    [[nodiscard]] const Memo* as_memo() const { return std::get_if<Memo>(&value); }

    bool operator==(const DocId&) const = default;
};

// Reading the text form (the value of VELLORAN_OPEN).
//   none:      not a document: an unknown prefix, a date that does not read,
//              text that is not valid UTF-8; the caller ignores it.
//   an error:  a memo or topic whose name is not a plain file name (see
//              `is_plain_name`); it is a document that does not exist, and
//              the error says so in the words of the memo and topic lookups.
//   a DocId:   the document to open.
// Only plain names are let through so that a name from outside can never
// reach a file outside its section.
[[nodiscard]] std::optional<base::Result<DocId>> parse_doc_id(std::string_view text);

}  // namespace storage
