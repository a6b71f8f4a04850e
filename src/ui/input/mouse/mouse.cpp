/*
 * Turns mouse messages into caret moves, scrolling, image resizing, panel clicks and topic drags.
 * A left press picks one gesture by position, records it in state.mouse or state.input and usually
 * takes the capture; each move then advances the active gesture, and the release ends it and
 * applies what was postponed. When no gesture is active, a move updates the tooltip, cursor and
 * hover instead. Positions are client pixels, tested against the current layout and the hit
 * regions. The on_ functions at the end unpack the messages and call the handle_ functions.
 */
#include "ui/input/mouse/mouse.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "editor/images/image_cache.h"
#include "editor/line_ops.h"
#include "editor/undo.h"
#include "storage/assets/image_location.h"
#include "ui/after_action.h"
#include "ui/input/mouse/mouse_rules.h"
#include "ui/main_window.h"
#include "ui/menus/context_menus.h"
#include "ui/menus/topic_menu.h"
#include "ui/nav/run_action.h"
#include "ui/repaint.h"
#include "ui/text_area.h"

namespace ui::input::mouse {

namespace {

// Shown over an image without alt text, in both languages.
constexpr char kImageHint[] = "右键删除 · 拖右下角调整尺寸";

// A null module handle selects the system's predefined cursors, which are shared and need no
// release. If loading fails, the current cursor stays.
void set_cursor(LPCWSTR id) {
    if (HCURSOR cursor = LoadCursorW(nullptr, id)) SetCursor(cursor);
}

LPCWSTR system_cursor(nav::CursorKind kind) {
    switch (kind) {
        case nav::CursorKind::IBeam:
            return IDC_IBEAM;
        case nav::CursorKind::Hand:
            return IDC_HAND;
        case nav::CursorKind::SizeWestEast:
            return IDC_SIZEWE;
        case nav::CursorKind::SizeNwSe:
            return IDC_SIZENWSE;
        default:
            return IDC_ARROW;
    }
}

void repaint(app::AppState& state) { ui::repaint(state.view); }

// Right and bottom are exclusive: a rectangle from 10 to 20 contains 10 through 19. Neighbouring
// rectangles therefore never both claim a pixel, and an empty one contains nothing.
bool inside(const Rect& r, std::int32_t x, std::int32_t y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}
bool inside(const RECT& r, std::int32_t x, std::int32_t y) {
    return inside(Rect{r.left, r.top, r.right, r.bottom}, x, y);
}
bool non_empty(const RECT& r) { return r.left < r.right && r.top < r.bottom; }

// Factor from logical units to physical pixels: 96 dpi gives 1.0, 144 dpi gives 1.5.
float scale_of(const app::AppState& state) { return static_cast<float>(state.view.fonts.dpi) / 96.0f; }

// The topmost region under the point; regions painted later lie on top.
const nav::HitRegion* top_region(const app::AppState& state, std::int32_t x, std::int32_t y) {
    // The returned pointer refers into this list and is valid only until the regions are rebuilt.
    const auto& regions = state.regions.hit_regions;
    for (auto it = regions.rbegin(); it != regions.rend(); ++it)
        if (nav::contains(it->rect, x, y)) return &*it;
    return nullptr;
}

// The thumb being dragged puts the view where the pointer is along its track.
void drag_thumb(app::AppState& state, std::int32_t x, std::int32_t y) {
    // Needs scroll_drag and scroll_grab set beforehand; the press handler calls this directly when
    // the track is hit beside the thumb. The axis being dragged is computed from the pointer, and
    // the other one is merely clamped to its current content size.
    editor::EditorState& e = state.editor;
    if (state.mouse.scroll_drag == 1) {
        const RECT& track = state.view.v_track;
        const RECT& thumb = state.view.v_thumb;
        e.scroll_y = thumb_drag_scroll({y, state.mouse.scroll_grab, track.top, track.bottom - track.top,
                                        thumb.bottom - thumb.top, e.content_height, e.view_height});
        e.scroll_x = clamp_scroll(e.scroll_x, e.content_width, e.view_width);
    } else {
        const RECT& track = state.view.h_track;
        const RECT& thumb = state.view.h_thumb;
        e.scroll_x = thumb_drag_scroll({x, state.mouse.scroll_grab, track.left, track.right - track.left,
                                        thumb.right - thumb.left, e.content_width, e.view_width});
        e.scroll_y = clamp_scroll(e.scroll_y, e.content_height, e.view_height);
    }
}

// Tooltip, cursor and hover of a pointer that is not dragging anything;
// true when the window must be repainted.
bool track_pointer(app::AppState& state, std::int32_t x, std::int32_t y) {
    // A pressed topic becomes a drag here, once the pointer has left the system's drag threshold.
    // Until then the move is treated as ordinary hovering, so a slightly shaky click still counts
    // as a click.
    MouseGestures& g = state.mouse;
    if (g.drag_candidate) {
        // With a drag under way each move repaints, and tooltip, cursor and hover stay as they
        // were.
        if (state.nav_panel.dragged_topic) return true;
        if (drag_threshold_passed(x - g.press_x, y - g.press_y, GetSystemMetrics(SM_CXDRAG),
                                  GetSystemMetrics(SM_CYDRAG))) {
            state.nav_panel.dragged_topic = *g.drag_candidate;
            return true;
        }
    }
    const LayoutMetrics m = layout_metrics(state.view);
    const Rect c = client_rect(state.view.hwnd);
    auto& tip = state.regions.hover_tip;
    const nav::HitRegion* region = top_region(state, x, y);
    // The text area is tested before the splitter and the regions, so inside it the cursor and
    // tooltip depend on the image under the pointer and not on a region.
    if (inside(text_rect(m, c), x, y)) {
        if (const auto hit = image_at_point(state.view, state.editor, x, y)) {
            tip = hit->alt.empty() ? std::string(kImageHint) : hit->alt;
            // The resize cursor appears over the size handle alone; the rest of the image shows an
            // arrow because there is no text to place a caret in.
            set_cursor(inside(hit->handle_rect, x, y) ? IDC_SIZENWSE : IDC_ARROW);
        } else {
            tip.reset();
            set_cursor(IDC_IBEAM);
        }
    } else if (inside(splitter_band(m, c), x, y)) {
        tip.reset();
        set_cursor(IDC_SIZEWE);
    } else if (region != nullptr) {
        if (region->tooltip.empty()) {
            tip.reset();
        } else {
            tip = region->tooltip;
        }
        set_cursor(system_cursor(region->cursor));
    } else {
        tip.reset();
        set_cursor(IDC_ARROW);
    }
    // Hover is compared by region id, not by pointer, as the region list can be rebuilt between
    // moves. Moving within one region returns false and saves a repaint; entering another one, or
    // leaving the last, returns true.
    if (region != nullptr) {
        if (state.regions.hover_on && state.regions.hovered_id == region->id) return false;
        state.regions.hover_on = true;
        state.regions.hovered_id = region->id;
        return true;
    }
    if (!state.regions.hover_on) return false;
    state.regions.hover_on = false;
    return true;
}

// Captures the starting point from which each later move computes the new size. Widths are kept in
// logical units, so an image 300 pixels wide at 144 dpi starts as 200.
void start_resize(app::AppState& state, const ImageHit& hit, std::int32_t x) {
    const float scale = scale_of(state);
    ui::input::ResizeDrag& rd = state.input.resize_drag;
    rd.start_width = static_cast<float>(hit.image_rect.right - hit.image_rect.left) / scale;
    rd.start_x = x;
    rd.line_pos = hit.line_pos;
    const float height = static_cast<float>(hit.image_rect.bottom - hit.image_rect.top) / scale;
    // The floor of 1 keeps a flattened image from causing a division by zero.
    rd.aspect = rd.start_width / std::max(height, 1.0f);
    const editor::EditorState& e = state.editor;
    const auto file = storage::resolve_image_path(e.document_path, e.section_dir, hit.path);
    // The file's own proportions replace those measured on screen when they can be had, since the
    // displayed rectangle is rounded to whole pixels and may carry an earlier size. If the path
    // does not resolve or there is no cache, the measured ratio stands.
    if (!file.empty() && e.image_cache) {
        if (const auto natural = editor::image_natural_size(*e.image_cache, file))
            rd.aspect = static_cast<float>(natural->first) /
                        static_cast<float>(std::max<std::uint32_t>(natural->second, 1));
    }
    rd.active = true;
    // With the capture held, moves and the release still arrive when the pointer leaves the
    // window.
    SetCapture(state.view.hwnd);
}

// The release of a resize writes the previewed size into the image line.
void finish_resize(app::AppState& state) {
    // A press and release on the handle without a move leaves no preview, and then the text is not
    // edited. The preview is taken out of the editor state before the edit, so the next layout
    // uses the size written in the text.
    editor::EditorState& e = state.editor;
    state.input.resize_drag.active = false;
    const auto preview = std::exchange(e.resize_preview, std::nullopt);
    e.relayout = true;
    if (preview) {
        if (const auto edit =
                resized_image_line(e.text, preview->line_pos, preview->width, preview->height)) {
            // A caret after the line keeps its character while the size text changes length.
            std::uint64_t cursor = e.cursor;
            const std::uint64_t written = editor::count_chars(edit->with);
            // With an edit replacing characters 100 to 140 by 44 new ones, a caret at 150 moves to
            // 150 - 40 + 44 = 154. The length is counted in characters, not bytes, to match the
            // caret's unit. A caret before the end of the edit is passed on unchanged.
            if (cursor >= edit->end) cursor = cursor - (edit->end - edit->start) + written;
            editor::commit_replace(e, edit->start, edit->end, edit->with, cursor, true);
        }
    }
    after_action(state, {ImageLineExit::NextLine, false, false});
}

// Ends a press on a topic row or the topics root, as either a click or a drop. Both the drag and
// its candidate are cleared first, so each early return leaves no gesture behind.
void finish_topic_press(app::AppState& state, std::int32_t x, std::int32_t y) {
    MouseGestures& g = state.mouse;
    const auto dragged = std::exchange(state.nav_panel.dragged_topic, std::nullopt);
    g.drag_candidate.reset();
    if (!dragged) {
        // No drag began, so the action stored at the press runs now, wherever the pointer was
        // released.
        if (auto action = std::exchange(g.pending_click, std::nullopt))
            nav::run_action(state, std::move(*action));
        return;
    }
    // A drag must not also open the topic it started on.
    g.pending_click.reset();
    const nav::HitRegion* region = top_region(state, x, y);
    if (region == nullptr) return;
    if (const auto* topic = std::get_if<nav::OpenTopic>(&region->action)) {
        // Copied so that the call does not work on a path inside the hit region list.
        const storage::TopicPath target = topic->path;
        nav::reparent_topic(state, *dragged, target);
    } else if (std::holds_alternative<nav::ToggleTopicsRoot>(region->action) ||
               std::holds_alternative<nav::TopicsHeader>(region->action)) {
        // Dropping on the topics root or its header passes an empty path as the new parent. A drop
        // on any other kind of region changes nothing.
        nav::reparent_topic(state, *dragged, {});
    }
}

}  // namespace

// The branches are exclusive and ordered: splitter, thumb, image resize, text selection, then
// plain hovering. The pointer position is stored first, whichever branch runs.
void handle_mouse_move(app::AppState& state, std::int32_t x, std::int32_t y) {
    state.input.mouse_inside = true;
    state.input.mouse_x = x;
    state.input.mouse_y = y;
    bool invalidate = true;
    if (state.mouse.splitter_drag) {
        // The panel follows the pointer's x directly; no offset from the press is kept.
        state.view.panel_width = splitter_panel_width(x, state.view.fonts.dpi);
        set_cursor(IDC_SIZEWE);
    } else if (state.mouse.scroll_drag < kNoScrollDrag) {
        set_cursor(IDC_ARROW);
        drag_thumb(state, x, y);
    } else if (state.input.resize_drag.active) {
        set_cursor(IDC_SIZENWSE);
        const ui::input::ResizeDrag& rd = state.input.resize_drag;
        const ResizeSize size = resize_size(rd.start_width, rd.start_x, x, scale_of(state), rd.aspect);
        state.editor.resize_preview = editor::ResizePreview{rd.line_pos, size.width, size.height};
        // The preview changes the height of the image line, so the layout is marked stale and
        // redone at once, letting the repaint below show the new size.
        state.editor.relayout = true;
        relayout_editor(state);
    } else if (state.input.drag_selecting) {
        set_cursor(IDC_IBEAM);
        drag_select_to(state, x, y);  // repaints itself
        invalidate = false;
    } else {
        relayout_editor(state);
        invalidate = track_pointer(state, x, y);
    }
    if (invalidate) repaint(state);
    if (state.view.hwnd != nullptr) {
        // A leave request is used up by the WM_MOUSELEAVE it produces, so it is renewed on each
        // move.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, state.view.hwnd, 0};
        (void)TrackMouseEvent(&track);
    }
}

// The first area that contains the point wins: splitter, image handle, vertical track, horizontal
// track, text, then the panel's regions. The handle has to precede the text, because it lies
// inside it and a press there would otherwise start a selection.
void handle_left_down(app::AppState& state, std::int32_t x, std::int32_t y, bool shift) {
    SetFocus(state.view.hwnd);
    const LayoutMetrics m = layout_metrics(state.view);
    const Rect c = client_rect(state.view.hwnd);
    const Rect text = text_rect(m, c);
    editor::EditorState& e = state.editor;
    MouseGestures& g = state.mouse;
    const auto image = image_at_point(state.view, state.editor, x, y);
    if (inside(splitter_band(m, c), x, y)) {
        g.splitter_drag = true;
        SetCapture(state.view.hwnd);
    } else if (image && inside(image->handle_rect, x, y)) {
        start_resize(state, *image, x);
    } else if (non_empty(state.view.v_track) && inside(state.view.v_track, x, y)) {
        const RECT& thumb = state.view.v_thumb;
        g.scroll_drag = 1;
        if (inside(thumb, x, y)) {
            // Remembering where the thumb was grabbed keeps it from jumping under the pointer on
            // the first move.
            g.scroll_grab = y - thumb.top;
        } else {
            // A press beside the thumb acts as if its middle had been grabbed: a thumb 40 pixels
            // tall gets an offset of 20. The view jumps there at once, and the drag continues from
            // that point.
            g.scroll_grab = std::max<std::int32_t>(thumb.bottom - thumb.top, 1) / 2;
            drag_thumb(state, x, y);
        }
        SetCapture(state.view.hwnd);
    } else if (non_empty(state.view.h_track) && inside(state.view.h_track, x, y)) {
        const RECT& thumb = state.view.h_thumb;
        g.scroll_drag = 0;
        if (inside(thumb, x, y)) {
            g.scroll_grab = x - thumb.left;
        } else {
            g.scroll_grab = std::max<std::int32_t>(thumb.right - thumb.left, 1) / 2;
            drag_thumb(state, x, y);
        }
        SetCapture(state.view.hwnd);
    } else if (inside(text, x, y)) {
        // The position is limited to the character count, the caret's last valid place, and then
        // moved off hidden markers.
        const std::uint64_t at = std::min(char_at_point(state, x, y), editor::char_count(e));
        e.cursor = editor::skip_hidden_markers(e, at);
        // With Shift the old anchor stays, so the selection stretches from it to the press.
        if (!shift) e.anchor = e.cursor;
        // The remembered column for vertical moves belongs to the old caret position and is
        // dropped, as is the highlighted search hit.
        e.sticky_x.reset();
        e.search.hit_highlight.reset();
        state.view.editor_focused = true;
        state.input.drag_selecting = true;
        state.view.caret_on = true;
        // A caret move changes no line's layout: nothing to lay out again.
        repaint(state);
        SetCapture(state.view.hwnd);
        // Timer 1 drives the scrolling while the pointer rests past an edge.
        update_timers(state);
    } else if (const nav::HitRegion* region = top_region(state, x, y)) {
        // A topic press can turn into a drag, so its action is stored and decided on release. The
        // press position is kept for the threshold test in track_pointer.
        if (const auto* topic = std::get_if<nav::OpenTopic>(&region->action)) {
            g.pending_click = nav::clone_action(region->action);
            g.drag_candidate = topic->path;
            g.press_x = x;
            g.press_y = y;
            SetCapture(state.view.hwnd);
        } else if (std::holds_alternative<nav::ToggleTopicsRoot>(region->action)) {
            g.pending_click = nav::clone_action(region->action);
            SetCapture(state.view.hwnd);
        } else {
            // Other regions act on the press itself. The action is cloned because the region keeps
            // its own for the next click.
            nav::run_action(state, nav::clone_action(region->action));
        }
    }
    repaint(state);
}

// Ends whichever gesture was active. The flags are reset without checking which one it was, while
// the resize and the topic press have work to finish and therefore go through their own functions.
void handle_left_up(app::AppState& state, std::int32_t x, std::int32_t y) {
    ReleaseCapture();
    state.mouse.splitter_drag = false;
    state.input.drag_selecting = false;
    state.mouse.scroll_drag = kNoScrollDrag;
    if (state.input.resize_drag.active) finish_resize(state);
    finish_topic_press(state, x, y);
    state.mouse.pending_click.reset();
    repaint(state);
    // Comes after drag_selecting is cleared, so the timers are set for a pointer that no longer
    // selects.
    update_timers(state);
}

// Selects the word under the pointer; double clicks outside the text area are ignored. The
// position is found the same way as for a single press, so both agree on the character hit.
void handle_double_click(app::AppState& state, std::int32_t x, std::int32_t y) {
    if (!inside(text_rect(layout_metrics(state.view), client_rect(state.view.hwnd)), x, y)) return;
    editor::EditorState& e = state.editor;
    const std::uint64_t at = std::min(char_at_point(state, x, y), editor::char_count(e));
    const WordSelection word = word_selection(e.text, editor::skip_hidden_markers(e, at));
    e.anchor = word.anchor;
    e.cursor = word.cursor;
    e.sticky_x.reset();
    e.search.hit_highlight.reset();
    state.view.editor_focused = true;
    repaint(state);
}

// Over the panel the wheel moves one of its two lists; elsewhere it moves the text, sideways when
// Shift is held. The pointer position decides, not the keyboard focus.
void handle_wheel(app::AppState& state, std::int32_t x, std::int32_t y, std::int32_t delta, bool shift) {
    const LayoutMetrics m = layout_metrics(state.view);
    const Rect c = client_rect(state.view.hwnd);
    editor::EditorState& e = state.editor;
    if (inside(panel_band(m, c), x, y)) {
        ui::nav::NavPanel& panel = state.nav_panel;
        // The diary list can take the wheel only when it is both enabled in the settings and
        // expanded.
        const bool diary = state.notes.settings.diary_visible && panel.diary_expanded;
        if (wheel_scrolls_diary(diary, y, c.bottom - m.status_h, m.row_h)) {
            panel.diary_scroll = wheel_list_scroll(panel.diary_scroll, delta);
        } else {
            panel.topics_scroll = wheel_list_scroll(panel.topics_scroll, delta);
        }
    } else if (shift) {
        // Widened to 64 bits before subtracting, so a large delta cannot overflow the 32-bit range
        // ahead of the clamp. The amount is subtracted because a positive delta means the wheel
        // was turned away from the user, towards the start.
        e.scroll_x = clamp_scroll(std::int64_t{e.scroll_x} - wheel_text_sideways(delta), e.content_width,
                                  e.view_width);
    } else {
        e.scroll_y =
            clamp_scroll(std::int64_t{e.scroll_y} - wheel_text_lines(delta, state.view.fonts.line_height),
                         e.content_height, e.view_height);
    }
    repaint(state);
}

void handle_right_up(app::AppState& state, std::int32_t x, std::int32_t y) {
    // The menus are placed in screen coordinates, while the hit tests below go on using client
    // ones.
    POINT screen{x, y};
    ClientToScreen(state.view.hwnd, &screen);
    if (inside(text_rect(layout_metrics(state.view), client_rect(state.view.hwnd)), x, y)) {
        if (const auto image = image_at_point(state.view, state.editor, x, y)) {
            menus::image_menu(state, *image, screen.x, screen.y);
        } else {
            menus::editor_menu(state, screen.x, screen.y);
        }
        return;
    }
    const nav::HitRegion* region = top_region(state, x, y);
    // Regions without a menu of their own, and empty space, ignore the right button.
    if (region == nullptr) return;
    // Copies: the menus' modal loops repaint and rebuild the regions.
    if (const auto* memo = std::get_if<nav::OpenMemo>(&region->action)) {
        menus::memo_menu(state, std::string(memo->name), screen.x, screen.y);
    } else if (const auto* topic = std::get_if<nav::OpenTopic>(&region->action)) {
        menus::topic_context_menu(state, storage::TopicPath(topic->path), screen.x, screen.y);
    } else if (const auto* day = std::get_if<nav::OpenDiary>(&region->action)) {
        menus::diary_menu(state, day->date, screen.x, screen.y);
    }
}

void handle_mouse_leave(app::AppState& state) {
    state.input.mouse_inside = false;
    // The pointer is no longer over anything the tooltip could describe; the repaint removes it
    // from view.
    state.regions.hover_tip.reset();
    repaint(state);
}

namespace {

// Runs the handler if the window has its state attached, and returns 0 either way, which tells
// Windows the message was handled.
template <typename Handler>
LRESULT with_state(HWND window, Handler&& handler) {
    if (app::AppState* state = app::app_state(window)) handler(*state);
    return 0;
}

}  // namespace

LRESULT on_mouse_move(HWND window, LPARAM lparam) {
    // The signed macros matter here: with the capture held, a pointer left of or above the client
    // area has negative coordinates, which LOWORD would turn into large positive ones.
    return with_state(
        window, [&](app::AppState& s) { handle_mouse_move(s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); });
}

LRESULT on_left_button_down(HWND window, LPARAM lparam) {
    return with_state(window, [&](app::AppState& s) {
        handle_left_down(s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), GetKeyState(VK_SHIFT) < 0);
    });
}

LRESULT on_left_button_up(HWND window, LPARAM lparam) {
    return with_state(
        window, [&](app::AppState& s) { handle_left_up(s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); });
}

LRESULT on_left_button_double_click(HWND window, LPARAM lparam) {
    return with_state(window, [&](app::AppState& s) {
        handle_double_click(s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    });
}

LRESULT on_right_button_up(HWND window, LPARAM lparam) {
    return with_state(
        window, [&](app::AppState& s) { handle_right_up(s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)); });
}

LRESULT on_mouse_wheel(HWND window, WPARAM wparam, LPARAM lparam) {
    return with_state(window, [&](app::AppState& s) {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // Unlike the button and move messages, WM_MOUSEWHEEL carries screen coordinates, so they
        // are converted before the hit tests.
        ScreenToClient(window, &p);
        handle_wheel(s, p.x, p.y, GET_WHEEL_DELTA_WPARAM(wparam),
                     (GET_KEYSTATE_WPARAM(wparam) & MK_SHIFT) != 0);
    });
}

LRESULT on_mouse_leave(HWND window) {
    return with_state(window, [](app::AppState& s) { handle_mouse_leave(s); });
}

}  // namespace ui::input::mouse
