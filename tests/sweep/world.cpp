/*
 * Builds the folder that a sweep case works on and loads the application state from it. The setup
 * steps write notes, images and history straight to the disk; open() then reads storage, history
 * and tree state back, and read_history gives the log in a form that can be compared. The state in
 * memory is only as fresh as the last open().
 */
#include "sweep/world.h"

#include <gtest/gtest.h>

#include "app/nav.h"
#include "history/log_format.h"
#include "history/snapshot_log.h"
#include "storage/storage.h"
#include "storage/tidy/tidy.h"

namespace sweep {

namespace fs = std::filesystem;

World::World() = default;

void World::note(std::string_view relative, std::string_view text) {
    testing_support::write_file(at("notes/" + std::string(relative)), text);
}

void World::image(std::string_view relative) {
    const fs::path path = at("notes/" + std::string(relative));
    // A PNG signature, then bytes that tell this image from every other one.
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + "image " + path.filename().string();
    // Keyed by the file name alone: a second image of the same name in another folder would
    // replace this entry.
    images_[path.filename().string()] = bytes;
    testing_support::write_file(path, bytes);
}

void World::snapshot(std::string_view key, std::string_view body, std::int64_t time) {
    history::SnapshotIndex index = history::load_snapshot_index(history_dir());
    const base::Status st = history::append_snapshot(index, key, body, true, time);
    ASSERT_TRUE(st.ok()) << st.error().text();
}

void World::write_log(const std::vector<Snap>& snaps, std::int64_t time) {
    std::string log(history::kMagicLine);
    for (const Snap& s : snaps) {
        // The header carries both lengths, since key and body follow without a separator. Times
        // count up: three snapshots from 100 get 100, 101 and 102.
        log += history::format_header_line(
            history::RecordHeader{s.key.size(), time++, history::fnv1a64(s.body), s.body.size()});
        log += s.key;
        log += s.body;
    }
    testing_support::write_file(history::snapshot_log_path(history_dir()), log);
}

void World::open(bool tidy) {
    notes = app::NotesContext{};
    editor = editor::EditorState{};
    errors = app::ErrorSlots{};
    auto opened = storage::open_storage(root());
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    storage::StorageListing listing;
    if (tidy) (void)storage::tidy_storage(*opened, listing);
    app::use_storage(notes, *opened);
    notes.history = history::load_snapshot_index(history_dir());
    if (tidy) notes.tidied_diary_days = std::move(listing.diary_days);
    app::load_nav(notes);
}

std::vector<Snap> read_history(const fs::path& history_dir) {
    const history::SnapshotIndex index = history::load_snapshot_index(history_dir);
    std::vector<Snap> out;
    for (const history::SnapshotEntry& e : index.entries) {
        auto body =
            history::read_snapshot_body(history::snapshot_log_path(history_dir), e.offset, e.body_len);
        // An unreadable body stays in the list as a marker text, so a comparison sees a damaged
        // entry and not a missing one.
        out.push_back({e.key, body.ok() ? *body : "<unreadable: " + body.error().text() + ">"});
    }
    return out;
}

}  // namespace sweep
