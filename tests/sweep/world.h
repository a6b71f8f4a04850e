#pragma once
// One storage folder, its application-data folder and an export folder in a
// fresh temporary folder, with what an operation of the sweep expects of it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/error_slots.h"
#include "app/notes_context.h"
#include "editor/editor_state.h"
#include "support/fixture.h"

namespace sweep {

// A note (or any file the operation must keep whole): the places it may be
// found, relative to the world's folder, from its old place to its new one.
// An empty place stands for "nowhere": first for a note that the operation
// creates, last for one that it deletes.
struct NoteWant {
    std::vector<std::string> places;
    std::string old_text;
    std::string new_text;
    // Other texts that count as whole (an export page without a topic it
    // could not read); none for notes.
    std::function<bool(const std::string&)> also_whole = {};
};

// A history snapshot as the log gives it back.
struct Snap {
    std::string key;
    std::string body;
    bool operator==(const Snap&) const = default;
};

class World {
public:
    World();

    [[nodiscard]] std::filesystem::path base() const { return dir_.path(); }
    [[nodiscard]] std::filesystem::path root() const { return dir_ / "notes"; }
    [[nodiscard]] std::filesystem::path history_dir() const { return dir_ / "appdata/history"; }
    [[nodiscard]] std::filesystem::path at(std::string_view relative) const { return dir_ / relative; }

    // A note or image below the storage folder; images are remembered by
    // name so that the check can tell each one's bytes.
    void note(std::string_view relative, std::string_view text);
    void image(std::string_view relative);
    [[nodiscard]] const std::map<std::string, std::string>& images() const { return images_; }
    // A snapshot in the log, as an older run left it.
    void snapshot(std::string_view key, std::string_view body, std::int64_t time);
    // A whole log at once, the snapshots' times counted up from `time`.
    void write_log(const std::vector<Snap>& snaps, std::int64_t time);

    // The state as start-up builds it: the folder opened and tidied, the
    // history and the tree state loaded. Forgets the state of before.
    void open(bool tidy = true);
    app::NotesContext notes;
    editor::EditorState editor;
    app::ErrorSlots errors;

    std::vector<NoteWant> wants;
    // The log as it was before the operation; these must all survive unless
    // `history_states` names what else the log may hold.
    std::vector<Snap> history_before;
    std::vector<std::vector<Snap>> history_states;
    // Either every note at its old place or every one at its new place.
    bool whole_state = false;
    // A direct write ran: a note that holds neither text is tolerated when
    // both of its texts are in the history.
    bool direct_write = false;
    // meta.txt as it was before the operation ("" for none).
    std::string meta_before;
    // A read of meta.txt failed: it may have gone aside whole, with the
    // store starting empty, so the metadata and where it files notes are
    // not checked.
    bool meta_set_aside = false;
    // The entries of the Recycle Bin before the operation, when the test knows where it is.
    std::set<std::wstring> trash_before;
    // Checks of the operation's own; each gives a fault's description or nothing.
    std::vector<std::function<std::string(World&)>> checks;

private:
    testing_support::TempDir dir_;
    std::map<std::string, std::string> images_;
};

// The snapshots of the log in `history_dir`, read with the real loader.
[[nodiscard]] std::vector<Snap> read_history(const std::filesystem::path& history_dir);

}  // namespace sweep
