/*
 * Shows a modeless window for searching the notes and walking through the hits. Commands reach it
 * as WM_COMMAND or as keys; a search or a step changes state.search_all, moves the editor to a hit
 * and ends in finish, which redraws list, counter and status from that state. A heap record links
 * the window to the AppState: show_search_all_dialog creates it, and WM_NCDESTROY deletes it once
 * the record carries the window's handle. state.tools.search_all_window holds the handle of the
 * open dialog.
 */
#include "ui/search_all/search_all_dialog.h"

#include <algorithm>

#include "i18n/texts.h"
#include "platform/dialog/controls.h"
#include "platform/window.h"
#include "search_all/rows.h"
#include "search_all/targets.h"
#include "ui/main_window.h"
#include "ui/repaint.h"
#include "ui/search_all/hits.h"

namespace ui::search_all {

namespace {

using i18n::TextId;
using platform::dialog::DialogFrame;
using platform::dialog::DialogKey;

constexpr int kQueryId = 101;
constexpr int kListId = 102;
constexpr int kStatusId = 103;
constexpr int kCounterId = 104;
constexpr int kSearchId = 110;
constexpr int kPrevId = 111;
constexpr int kNextId = 112;
constexpr int kHintId = 204;

struct SearchAllRecord : DialogFrame {
    HWND dialog = nullptr;  // set once the window exists; the record is its own from then on
    app::AppState* app = nullptr;
};

SearchAllRecord* record_of(HWND dialog) {
    return static_cast<SearchAllRecord*>(platform::dialog::frame_of(dialog));
}

// What every command of the dialog ends with.
void finish(HWND dialog, app::AppState& state) {
    refresh_search_all_dialog(dialog, state);
    repaint(state.view);
    show_pending_error(state);
}

void step(HWND dialog, app::AppState& state, bool forward) {
    step_search_hit(state, forward);
    finish(dialog, state);
}

void add_controls(SearchAllRecord& r) {
    using platform::dialog::add_control;
    // Sizes are for an unscaled dialog 760 wide: the list's 736 leaves a margin of 12 on both
    // sides, and Previous ends at 460 + 90 = 550, 6 short of Next at 556.
    const int m = r.px(12);
    const int row = r.px(24);
    add_control(r, L"EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, kQueryId, m, m, r.px(300), row,
                true);
    platform::dialog::set_cue_banner(r.hwnd, kQueryId, i18n::text(TextId::SearchAllHint));
    add_control(r, L"BUTTON", i18n::text(TextId::Search), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kSearchId,
                m + r.px(310), m, r.px(70), row, true);
    add_control(r, L"STATIC", "0", SS_NOPREFIX, 0, kCounterId, m + r.px(390), m, r.px(70), row, false);
    add_control(r, L"BUTTON", i18n::text(TextId::Previous), WS_TABSTOP, 0, kPrevId, m + r.px(460), m,
                r.px(90), row, true);
    add_control(r, L"BUTTON", i18n::text(TextId::Next), WS_TABSTOP, 0, kNextId, m + r.px(556), m, r.px(90),
                row, true);
    add_control(r, L"STATIC", "", SS_NOPREFIX, 0, kStatusId, m, m + row + r.px(6), r.px(736), r.px(20),
                false);
    add_control(r, L"LISTBOX", "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                WS_EX_CLIENTEDGE, kListId, m, m + row + r.px(30), r.px(736), r.px(320), true);
    add_control(r, L"STATIC", i18n::text(TextId::SearchAllHelp), SS_NOPREFIX, 0, kHintId, m, r.px(436),
                r.px(736), r.px(20), false);
}

}  // namespace

void show_search_all_dialog(app::AppState& state) {
    const HWND open = state.tools.search_all_window;
    if (open != nullptr && IsWindow(open)) {
        ShowWindow(open, SW_SHOW);
        SetForegroundWindow(open);
        if (HWND query = GetDlgItem(open, kQueryId)) {
            SetFocus(query);
            platform::dialog::edit_select_all(query);
        }
        return;
    }
    (void)platform::register_window_class(kSearchAllClass, search_all_dialog_proc);
    auto* record = new SearchAllRecord;
    record->app = &state;
    // Until record->dialog is set, the window procedure gives messages the default handling and
    // leaves the record alone, so after a failed creation this branch has to delete it.
    if (!platform::dialog::open_dialog(*record, kSearchAllClass, i18n::text(TextId::SearchAllTitle), 760, 470,
                                       state.view.fonts.dpi, state.view.hwnd, search_all_dialog_keys)) {
        delete record;
        return;
    }
    record->key_context = record;
    // From here on WM_NCDESTROY deletes the record. It also lets WM_COMMAND through, so the
    // controls made below are heard.
    record->dialog = record->hwnd;
    state.tools.search_all_window = record->hwnd;
    add_controls(*record);
    refresh_search_all_dialog(record->hwnd, state);
    platform::dialog::show_dialog(record->hwnd, kQueryId);
}

void close_search_all_dialog(app::AppState& state) {
    const HWND dialog = state.tools.search_all_window;
    // The handle is taken out of the state before the window goes, so nothing run during the close
    // finds it there; the check in WM_NCDESTROY then has nothing left to clear.
    state.tools.search_all_window = nullptr;
    if (dialog != nullptr) platform::dialog::close_child_window(dialog, state.view.hwnd);
    SetFocus(state.view.hwnd);
    state.editor.search.hit_highlight.reset();
    repaint(state.view);
}

// The run is stored even without hits, so the refresh then shows an empty list and the new status.
// Only a run with hits moves the editor.
void run_search_all(HWND dialog, app::AppState& state) {
    const app::NotesContext& notes = state.notes;
    ::search_all::SearchRun run = ::search_all::search_storage(
        {notes.diary_store, notes.topics_store, notes.memos_store}, state.search_all.query);
    ::search_all::store_run(state.search_all, std::move(run), state.search_all.query);
    if (!state.search_all.hits.empty()) goto_search_hit(state, 0);
    finish(dialog, state);
}

void search_all_next(HWND dialog, app::AppState& state) { step(dialog, state, true); }

void open_selected_search_hit(HWND dialog, app::AppState& state) {
    // Rows are added in hit order and the list box has no sorting style, so the row number is the
    // hit index. A negative number means that no row is selected.
    const int selected = platform::dialog::list_selection(GetDlgItem(dialog, kListId));
    if (selected < 0) return;
    state.search_all.current = static_cast<std::uint64_t>(selected);
    goto_search_hit(state, state.search_all.current);
    finish(dialog, state);
}

void refresh_search_all_dialog(HWND dialog, const app::AppState& state) {
    const auto& search = state.search_all;
    HWND list = GetDlgItem(dialog, kListId);
    platform::dialog::list_clear(list);
    for (const auto& hit : search.hits) platform::dialog::list_add(list, ::search_all::hit_row(hit));
    // The selection is clamped to the last row: with 5 hits and current at 7, row 4 is selected.
    // An empty list is left out because size() - 1 would wrap round.
    if (!search.hits.empty())
        platform::dialog::list_set_selection(
            list, static_cast<int>(std::min<std::uint64_t>(search.current, search.hits.size() - 1)));
    (void)platform::dialog::set_control_text(dialog, kCounterId, ::search_all::hit_counter(search));
    (void)platform::dialog::set_control_text(dialog, kStatusId, ::search_all::search_status(search));
}

LRESULT CALLBACK search_all_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT out = 0;
    if (platform::dialog::handle_common_message(dialog, message, wparam, lparam, out)) return out;
    SearchAllRecord* record = record_of(dialog);
    if (record == nullptr || record->dialog != dialog) return DefWindowProcW(dialog, message, wparam, lparam);
    app::AppState& state = *record->app;
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            const int code = HIWORD(wparam);
            if (id == kQueryId && code == EN_CHANGE) {
                // The state follows each edit, so Enter can compare the text with last_query and
                // tell a new search from a step to the next hit.
                state.search_all.query = platform::dialog::get_control_text(dialog, kQueryId);
            } else if (id == kListId && code == LBN_DBLCLK) {
                open_selected_search_hit(dialog, state);
            } else if (id == kSearchId && code == BN_CLICKED) {
                run_search_all(dialog, state);
            } else if ((id == kPrevId || id == kNextId) && code == BN_CLICKED) {
                step(dialog, state, id == kNextId);
            }
            return 0;
        }
        case WM_CLOSE:
            close_search_all_dialog(state);
            return 0;
        case WM_NCDESTROY: {
            // Still set when the window is destroyed without close_search_all_dialog. The
            // comparison leaves the handle of another dialog alone.
            if (state.tools.search_all_window == dialog) state.tools.search_all_window = nullptr;
            // Cleared before the delete, so that no pointer to the freed record stays on the
            // window.
            SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
            delete record;
            return DefWindowProcW(dialog, message, wparam, lparam);
        }
        default:
            return DefWindowProcW(dialog, message, wparam, lparam);
    }
}

void search_all_dialog_keys(void* context, DialogKey key) {
    auto* record = static_cast<SearchAllRecord*>(context);
    if (record == nullptr || record->app == nullptr) return;
    if (platform::dialog::cycle_focus_key(record, key)) return;
    app::AppState& state = *record->app;
    const HWND dialog = record->dialog;
    if (key == DialogKey::Escape) {
        close_search_all_dialog(state);
    } else if (key == DialogKey::Enter) {
        const auto& search = state.search_all;
        // Enter steps only when the hits belong to the text now in the box; after an edit, after
        // an empty result or before the first search it searches.
        if (search.searched && !search.hits.empty() && search.query == search.last_query) {
            search_all_next(dialog, state);
        } else {
            run_search_all(dialog, state);
        }
    }
}

}  // namespace ui::search_all
