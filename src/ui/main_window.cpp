/*
 * Routes the main window's messages to their handlers and hands each handler's result back to
 * Windows. It keeps no state, and a message with a case here reaches the default processing only
 * if its handler passes it on.
 */
#include "ui/main_window.h"

#include "ui/input/ime.h"
#include "ui/input/keys.h"
#include "ui/input/mouse/mouse.h"
#include "ui/window_handlers.h"

namespace ui {

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCREATE:
            return on_nc_create(window, wparam, lparam);
        case WM_DESTROY:
            return on_destroy(window);
        case WM_SIZE:
            return on_size(window);
        case WM_SETFOCUS:
            return on_set_focus(window);
        case WM_KILLFOCUS:
            return on_kill_focus(window);
        case WM_PAINT:
            return on_paint(window);
        case WM_CLOSE:
            return on_close(window);
        // A nonzero result tells Windows the background is already erased, so no separate fill
        // precedes WM_PAINT.
        case WM_ERASEBKGND:
            return 1;
        // Windows can send this before WM_NCCREATE, so the handler must not count on anything
        // on_nc_create sets up.
        case WM_GETMINMAXINFO:
            return on_get_min_max_info(window, wparam, lparam);
        case WM_KEYDOWN:
            return input::on_key_down(window, wparam);
        case WM_CHAR:
            return input::on_char(window, wparam);
        case WM_IME_STARTCOMPOSITION:
            return input::on_ime_start_composition(window, wparam, lparam);
        case WM_IME_ENDCOMPOSITION:
            return input::on_ime_end_composition(window, wparam, lparam);
        case WM_IME_COMPOSITION:
            return input::on_ime_composition(window, wparam, lparam);
        case WM_MOUSEMOVE:
            return input::mouse::on_mouse_move(window, lparam);
        case WM_LBUTTONDOWN:
            return input::mouse::on_left_button_down(window, lparam);
        case WM_LBUTTONUP:
            return input::mouse::on_left_button_up(window, lparam);
        // The second press of a double click arrives as this message in place of WM_LBUTTONDOWN.
        case WM_LBUTTONDBLCLK:
            return input::mouse::on_left_button_double_click(window, lparam);
        case WM_RBUTTONUP:
            return input::mouse::on_right_button_up(window, lparam);
        // Unlike the other mouse messages here, this one carries screen coordinates in lparam, so
        // the handler has to convert them to client pixels.
        case WM_MOUSEWHEEL:
            return input::mouse::on_mouse_wheel(window, wparam, lparam);
        case WM_MOUSELEAVE:
            return input::mouse::on_mouse_leave(window);
        case WM_TIMER:
            return on_timer(window, wparam);
        case WM_DPICHANGED:
            return on_dpi_changed(window, wparam, lparam);
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace ui
