/*
 * Judges the files an operation left behind against what the World says may be there, and returns
 * the broken rules as lines of text; an empty list means no fault was found. check_invariants
 * accepts the old state, the new one and permitted states in between, whereas check_new_state
 * wants the finished result. The history is read before the notes are judged, because a damaged
 * note can be excused when its old and new texts are both in the snapshots. In a NoteWant the
 * first place is where the note was and the last where it goes; an empty place means nowhere.
 */
#include "sweep/checks.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "base/utf8.h"
#include "storage/assets/image_location.h"
#include "storage/assets/image_refs.h"
#include "storage/meta/meta_store.h"
#include "support/fixture.h"

namespace sweep {

namespace fs = std::filesystem;

namespace {

// No value covers an empty place, a missing file and a folder alike, so callers read it as "no
// note here".
std::optional<std::string> read_place(const World& world, const std::string& place) {
    if (place.empty()) return std::nullopt;
    const fs::path path = world.at(place);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return testing_support::read_file(path);
}

std::string preview(const std::string& text) {
    std::string out;
    // NUL bytes are spelled out so that they show in the message; the size is that of the whole
    // text, not of the 40-byte excerpt.
    for (char c : text.substr(0, 40)) out += (c == '\0') ? std::string("\\0") : std::string(1, c);
    return "\"" + out + "\" (" + std::to_string(text.size()) + " bytes)";
}

// The history key of a place below the storage folder.
std::string key_of(const std::string& place) {
    constexpr std::string_view notes = "notes/";
    // rfind from position 0 can match at the start only: notes/work/a.txt becomes work/a.txt, and
    // a place without the prefix is its own key.
    return place.rfind(notes, 0) == 0 ? place.substr(notes.size()) : place;
}

bool in_history(const std::vector<Snap>& snaps, const std::string& key, const std::string& body) {
    return std::find(snaps.begin(), snaps.end(), Snap{key, body}) != snaps.end();
}

// Both texts of the note at `path` are in the history.
bool kept_in_history(const World& world, const std::vector<Snap>& snaps, const fs::path& path) {
    for (const NoteWant& want : world.wants) {
        for (const std::string& place : want.places) {
            // The first place that maps to this path decides the answer; a file no note claims
            // ends in false.
            if (place.empty() || world.at(place) != path) continue;
            const std::string key = key_of(place);
            return in_history(snaps, key, want.old_text) && in_history(snaps, key, want.new_text);
        }
    }
    return false;
}

// Somewhere below the storage folder under its own file name, whole: where
// a note is filed without its metadata.
bool found_elsewhere(const World& world, const NoteWant& want) {
    const fs::path name = world.at(want.places.front()).filename();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(world.root(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() != name || !it->is_regular_file(ec)) continue;
        const std::string text = testing_support::read_file(it->path());
        // The name alone is not enough, since another folder may hold a different note with the
        // same file name.
        if (text == want.old_text || text == want.new_text) return true;
    }
    return false;
}

void check_notes(World& world, const std::vector<Snap>& snaps, std::vector<std::string>& faults) {
    for (const NoteWant& want : world.wants) {
        const std::string& new_text = want.new_text;
        bool anywhere = false;
        for (const std::string& place : want.places) {
            const auto text = read_place(world, place);
            if (!text) continue;
            anywhere = true;
            if (*text == want.old_text || *text == new_text) continue;
            if (want.also_whole && want.also_whole(*text)) continue;
            const std::string key = key_of(place);
            // With direct_write set, a broken text passes only while the history holds both texts
            // under this key, so neither is lost.
            if (world.direct_write && in_history(snaps, key, want.old_text) &&
                in_history(snaps, key, new_text))
                continue;
            faults.push_back(place + " holds neither its old nor its new text: " + preview(*text));
        }
        // An empty first place is a note that did not exist before, an empty last one a note that
        // is to go, so finding no file is allowed.
        const bool may_be_nowhere = want.places.front().empty() || want.places.back().empty();
        if (!anywhere && world.meta_set_aside) anywhere = found_elsewhere(world, want);
        if (!anywhere && !may_be_nowhere) faults.push_back(want.places.front() + " is gone from every place");
    }
}

// Tells whether the notes are wholly in the old state (first place, old text) or in the new one
// (last place, new text). For places a.txt and b.txt, newest wants the new text in b.txt and no
// file at a.txt.
bool state_at(const World& world, bool newest) {
    for (const NoteWant& want : world.wants) {
        const std::string& place = newest ? want.places.back() : want.places.front();
        const std::string& text = newest ? want.new_text : want.old_text;
        for (const std::string& other : want.places) {
            if (other == place) continue;
            if (read_place(world, other)) return false;
        }
        if (place.empty()) continue;
        const auto found = read_place(world, place);
        if (!found || *found != text) return false;
    }
    return true;
}

void check_zeros(const World& world, const std::vector<Snap>& snaps, std::vector<std::string>& faults) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(world.base(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Empty files are skipped because all_of is true for an empty range and would report them
        // as zeros.
        if (!it->is_regular_file(ec) || it->file_size(ec) == 0) continue;
        // Temporary files of a write that never finished are never read.
        const fs::path ext = it->path().extension();
        if (ext == ".tmp" || ext == ".rewrite") continue;
        const std::string bytes = testing_support::read_file(it->path());
        const bool note = it->path().extension() == ".txt";
        const bool all_zero = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
        // One NUL condemns a .txt file, but other files may hold zeros as ordinary data and fail
        // only when they hold nothing else.
        if (all_zero || (note && bytes.find('\0') != std::string::npos)) {
            if (world.direct_write && kept_in_history(world, snaps, it->path())) continue;
            faults.push_back(base::utf8::from_path(it->path().lexically_relative(world.base())) +
                             " holds zero bytes: " + preview(bytes));
        }
    }
}

void check_meta(const World& world, std::vector<std::string>& faults) {
    const fs::path meta = storage::meta::meta_file_path(world.root());
    if (testing_support::exists(meta) && !base::utf8::is_valid(testing_support::read_file(meta)))
        faults.push_back("meta.txt is not UTF-8 text");
    const fs::path aside = world.root() / "meta.unreadable.txt";
    if (!testing_support::exists(aside)) return;
    // A file set aside is a fault in itself unless the world expects it; when expected, its
    // content is still checked.
    if (!world.meta_set_aside) {
        faults.push_back("meta.txt was set aside as unreadable");
    } else if (const std::string text = testing_support::read_file(aside);
               text != world.meta_before && !text.starts_with("schema = 2\n")) {
        // What went aside is the file as it was, or as this operation wrote it.
        faults.push_back("meta.txt went aside, but not whole: " + preview(text));
    }
}

std::vector<Snap> check_history(const World& world, std::vector<std::string>& faults) {
    const std::vector<Snap> snaps = read_history(world.history_dir());
    // Reading must not change what the next read gives. The checks of the log files come after
    // both reads, so they also see what reading left on disk.
    if (read_history(world.history_dir()) != snaps) faults.push_back("snapshots.log reads differently twice");
    for (const Snap& s : snaps) {
        if (s.body.rfind("<unreadable", 0) == 0) faults.push_back("snapshot of " + s.key + ": " + s.body);
    }
    const fs::path log = world.history_dir() / "snapshots.log";
    if (testing_support::exists(log)) {
        const std::string bytes = testing_support::read_file(log);
        if (!bytes.empty() && bytes.rfind("QXHIST1\n", 0) != 0)
            faults.push_back("snapshots.log lost its first line");
    }
    if (testing_support::exists(world.history_dir() / "snapshots.unreadable.log"))
        faults.push_back("snapshots.log was set aside as unreadable");
    // With history_states given, the list must equal one of them. Otherwise the earlier snapshots
    // must be an unchanged prefix: after A, B the list A, B, C passes and B, C fails. The size
    // test comes first so that std::equal does not run past the end of snaps.
    if (!world.history_states.empty()) {
        if (std::find(world.history_states.begin(), world.history_states.end(), snaps) ==
            world.history_states.end())
            faults.push_back("the history holds " + std::to_string(snaps.size()) +
                             " snapshots, none of the states it may hold");
    } else if (snaps.size() < world.history_before.size() ||
               !std::equal(world.history_before.begin(), world.history_before.end(), snaps.begin())) {
        faults.push_back("a snapshot taken before the operation is gone");
    }
    return snaps;
}

void check_images(World& world, std::vector<std::string>& faults) {
    for (const NoteWant& want : world.wants) {
        for (const std::string& place : want.places) {
            const auto text = read_place(world, place);
            if (!text) continue;
            const fs::path note = world.at(place);
            const std::string rel = key_of(place);
            // The section is the first folder of the key: work for work/a.txt.
            const fs::path section = world.root() / base::utf8::to_path(rel.substr(0, rel.find('/')));
            for (const std::string& ref : storage::extract_image_refs(*text)) {
                if (!storage::is_image_name(ref)) continue;
                const std::string name = base::utf8::from_path(base::utf8::to_path(ref).filename());
                const auto known = world.images().find(name);
                // Images the world does not list have no expected bytes to compare with, so
                // references to them are passed over.
                if (known == world.images().end()) continue;
                const fs::path file = storage::resolve_image_path(note, section, ref);
                std::error_code ec;
                if (!fs::is_regular_file(file, ec) || testing_support::read_file(file) != known->second)
                    faults.push_back(place + " refers to " + ref + ", which is lost");
            }
        }
    }
}

}  // namespace

std::vector<std::string> check_invariants(World& world) {
    std::vector<std::string> faults;
    check_meta(world, faults);
    const std::vector<Snap> snaps = check_history(world, faults);
    check_zeros(world, snaps, faults);
    check_notes(world, snaps, faults);
    check_images(world, faults);
    // Without its metadata a note may be filed elsewhere, so the checks below, which expect fixed
    // places, are left out.
    if (world.meta_set_aside) return faults;
    // Two notes of which one has moved and the other has not match neither state.
    if (world.whole_state && !state_at(world, false) && !state_at(world, true))
        faults.push_back("the notes are neither all where they were nor all where they go");
    for (const auto& check : world.checks) {
        if (std::string fault = check(world); !fault.empty()) faults.push_back(std::move(fault));
    }
    return faults;
}

// For a finished operation: the other places must be empty and the last one must hold exactly the
// new text, with no allowance for the history or also_whole.
std::vector<std::string> check_new_state(World& world) {
    std::vector<std::string> faults;
    for (const NoteWant& want : world.wants) {
        const std::string& place = want.places.back();
        for (const std::string& other : want.places) {
            if (other != place && read_place(world, other)) faults.push_back(other + " is still there");
        }
        if (place.empty()) continue;
        const auto found = read_place(world, place);
        if (!found) {
            faults.push_back(place + " is missing");
        } else if (*found != want.new_text) {
            faults.push_back(place + " holds " + preview(*found) + ", not its new text");
        }
    }
    return faults;
}

}  // namespace sweep
