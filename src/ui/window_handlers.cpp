/*
 * Answers the main window's messages. on_nc_create stores the creation parameter in the window's
 * user data, and the other handlers fetch the state through app::app_state and cope with there
 * being none. Changes of size, focus or DPI update the view's fields and call repaint; on_paint
 * then draws into the kept back buffer, copies it to the screen and brings the find bar, timers
 * and folder watch up to date. Closing goes through save_for_close before the window is destroyed.
 */
#include "ui/window_handlers.h"

#include <algorithm>
#include <cstdint>

#include "app/current_doc.h"
#include "editor/fonts/font_set.h"
#include "editor/images/image_cache.h"
#include "platform/dialog/kit.h"
#include "platform/window.h"
#include "storage/tidy/tidy.h"
#include "ui/find_bar/find_bar.h"
#include "ui/main_window.h"
#include "ui/nav/panel_paint.h"
#include "ui/paint/main_paint.h"
#include "ui/repaint.h"
#include "ui/search_all/search_all_dialog.h"
#include "ui/settings_dlg/settings_dlg.h"
#include "ui/timer_handlers.h"
#include "ui/window_rules.h"

namespace ui {

namespace {

void close_tools(app::AppState& state) {
    find_bar::close_find_bar(state);
    search_all::close_search_all_dialog(state);
    settings_dlg::close_settings_dialog(state);
}

// Returns true with a w by h bitmap selected into the memory DC. An unchanged size returns early;
// otherwise the bitmap is made anew, and a failure leaves the stored size at 0 with no bitmap, so
// the next paint tries again.
bool prepare_back_buffer(BackBuffer& buffer, HDC paint_dc, std::int32_t w, std::int32_t h) {
    if (!buffer.dc) {
        buffer.dc.reset(CreateCompatibleDC(paint_dc));
        if (!buffer.dc) return false;
    }
    if (buffer.bitmap && buffer.width == w && buffer.height == h) return true;
    if (buffer.bitmap) {
        // GDI does not delete a bitmap while a DC has it selected, so the earlier object goes back
        // in first.
        if (buffer.replaced != nullptr) SelectObject(buffer.dc.get(), buffer.replaced);
        buffer.replaced = nullptr;
        buffer.bitmap.reset();
    }
    buffer.width = 0;
    buffer.height = 0;
    // Made from the paint DC: a new memory DC holds a 1 by 1 monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    buffer.bitmap.reset(CreateCompatibleBitmap(paint_dc, w, h));
    if (!buffer.bitmap) return false;
    buffer.replaced = SelectObject(buffer.dc.get(), buffer.bitmap.get());
    buffer.width = w;
    buffer.height = h;
    return true;
}

// The main window does not clip its children: a blit over the find bar
// would stay on the screen, since nothing asks the bar to paint again.
void leave_out_child(HDC dc, HWND window, HWND child) {
    if (child == nullptr || !IsWindowVisible(child)) return;
    RECT r{};
    GetWindowRect(child, &r);
    // A count of 2 converts the rectangle as its two corner points.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

}  // namespace

void release_back_buffer(BackBuffer& buffer) {
    if (buffer.dc && buffer.replaced != nullptr) SelectObject(buffer.dc.get(), buffer.replaced);
    buffer.replaced = nullptr;
    buffer.bitmap.reset();
    buffer.dc.reset();
    buffer.width = 0;
    buffer.height = 0;
}

LRESULT on_nc_create(HWND window, WPARAM wparam, LPARAM lparam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, WM_NCCREATE, wparam, lparam);
}

LRESULT on_destroy(HWND window) {
    if (app::AppState* state = app::app_state(window)) {
        if (state->timers.autosave_timer_on) KillTimer(window, kAutosaveTimer);
        if (state->timers.caret_timer_on) KillTimer(window, kCaretTimer);
        state->timers.autosave_timer_on = false;
        state->timers.caret_timer_on = false;
    }
    PostQuitMessage(0);
    return 0;
}

LRESULT on_size(HWND window) {
    if (app::AppState* state = app::app_state(window)) {
        state->editor.relayout = true;
        repaint(state->view);
    }
    return 0;
}

LRESULT on_set_focus(HWND window) {
    if (app::AppState* state = app::app_state(window)) {
        state->view.editor_focused = true;
        // Shows the caret at once instead of waiting for a blink.
        state->view.caret_on = true;
        repaint(state->view);
    }
    return 0;
}

LRESULT on_kill_focus(HWND window) {
    if (app::AppState* state = app::app_state(window)) {
        state->view.editor_focused = false;
        repaint(state->view);
    }
    return 0;
}

LRESULT on_paint(HWND window) {
    app::AppState* state = app::app_state(window);
    {
        // Constructed before the null check, because Windows keeps sending WM_PAINT until the
        // update region is validated. The block ends its life before the find bar is placed.
        const platform::gdi::PaintDc paint(window);
        if (state == nullptr) return 0;
        // Finished decodes repaint this window.
        editor::ImageCache& images = editor::image_cache_of(state->editor);
        if (images.hwnd == nullptr) images.hwnd = window;
        RECT client{};
        GetClientRect(window, &client);
        const std::int32_t w = client.right - client.left;
        const std::int32_t h = client.bottom - client.top;
        if (w > 0 && h > 0 && paint.get() != nullptr &&
            prepare_back_buffer(state->view.back_buffer, paint.get(), w, h)) {
            const HDC memory = state->view.back_buffer.dc.get();
            SetBkMode(memory, TRANSPARENT);
            const paint::PaintContext context{client, memory, &state->view.fonts, &state->view.measurer};
            // Painting may move caret_box; if it did while the caret has the focus, the blink
            // starts afresh.
            const RECT caret_before = state->view.caret_box;
            paint::paint_main_window(*state, context, client);
            if (!EqualRect(&caret_before, &state->view.caret_box) && caret_focused(state->view)) {
                restart_caret_blink(state->view, state->timers);
            }
            // The clip applies to the window's DC alone, so the back buffer still holds the full
            // picture.
            leave_out_child(paint.get(), window, state->tools.find_bar);
            BitBlt(paint.get(), 0, 0, w, h, memory, 0, 0, SRCCOPY);
        }
    }
    find_bar::place_find_bar(*state);
    update_timers(*state);
    nav::start_folder_watch(*state);
    return 0;
}

bool save_for_close(app::AppState& state) {
    if (!state.errors.close_save_failed) {
        app::save_document(state.notes, state.editor, state.errors);
        if (save_failed(state.editor, state.errors)) {
            // The edits are still only in the editor: say so and stay open.
            state.errors.close_save_failed = true;
            show_pending_error(state);
            return false;
        }
    }
    // Reached after a good save, or when an earlier failure was already reported. The outcome of
    // the clean-up does not hold back the close.
    app::remember_scroll_line(state.notes, state.editor);
    std::uint64_t removed = 0;
    storage::remove_empty_diaries(state.notes.diary_store, state.notes.diary_store.root / L"diary", removed);
    return true;
}

LRESULT on_close(HWND window) {
    if (app::AppState* state = app::app_state(window)) {
        close_tools(*state);
        // Returning without DestroyWindow keeps the window open; the tool windows are closed by
        // then.
        if (!save_for_close(*state)) return 0;
    }
    DestroyWindow(window);
    return 0;
}

LRESULT on_get_min_max_info(HWND window, WPARAM wparam, LPARAM lparam) {
    const app::AppState* state = app::app_state(window);
    // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no state is attached yet;
    // scale 1 serves until then.
    const float scale = state != nullptr ? static_cast<float>(state->view.fonts.dpi) / 96.0f : 1.0f;
    const TrackSize size =
        minimum_track_size(scale, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    info->ptMinTrackSize.x = size.width;
    info->ptMinTrackSize.y = size.height;
    return DefWindowProcW(window, WM_GETMINMAXINFO, wparam, lparam);
}

LRESULT on_timer(HWND window, WPARAM wparam) {
    app::AppState* state = app::app_state(window);
    if (state == nullptr) return 0;
    if (wparam == kCaretTimer) {
        on_caret_blink(state->view);
    } else if (wparam == kNavWatchTimer) {
        nav::on_watch_tick(*state);
    } else {
        // Ids other than the two above are taken as the autosave timer.
        on_autosave_tick(*state);
    }
    return 0;
}

LRESULT on_dpi_changed(HWND window, WPARAM wparam, LPARAM lparam) {
    app::AppState* state = app::app_state(window);
    if (state == nullptr) return 0;
    // The smaller of the message's DPI and the window's, but at least 96: 144 and 120 give 120,
    // while 72 and 72 give 96.
    const std::uint32_t dpi =
        std::max<std::uint32_t>(96, std::min<std::uint32_t>(HIWORD(wparam), platform::window_dpi(window)));
    if (dpi != state->view.fonts.dpi) {
        editor::replace_font_set(
            state->view.fonts,
            editor::build_font_set(dpi, state->notes.settings.font_size, state->notes.settings.font_family),
            state->view.measurer);
        // Drops what was made for the former DPI: the next paint allocates a new buffer, and the
        // panel returns to its default width.
        release_back_buffer(state->view.back_buffer);
        state->view.panel_width = 0;
        state->editor.relayout = true;
    }
    const auto* suggested = reinterpret_cast<const RECT*>(lparam);
    // Applied even when the clamped DPI stayed the same.
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOACTIVATE | SWP_NOZORDER);
    repaint(state->view);
    return 0;
}

}  // namespace ui
