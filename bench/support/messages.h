#pragma once
// Driving the real main window from a benchmark: the message loop's work
// between two measured steps, a repaint now, and the messages of one key.

#include <windows.h>

#include "support/timing.h"

namespace bench {

enum class Timers { skip, dispatch };

// What the message loop would do until the queue is empty. Timers are
// skipped unless asked for: the caret blink and the autosave are not what
// is measured.
inline void pump(Timers timers = Timers::skip) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (timers == Timers::skip && msg.message == WM_TIMER) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The whole client area painted before this returns.
inline void repaint_now(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// When each message of a key press had been handled.
struct KeyTimes {
    Clock::time_point start, down, chr, up;
};

// WM_KEYDOWN, WM_CHAR (unless `ch` is 0) and WM_KEYUP, as a key press
// arrives; the repaint that ends the press is the caller's.
inline KeyTimes send_key(HWND target, WORD vk, wchar_t ch) {
    KeyTimes t;
    t.start = Clock::now();
    SendMessageW(target, WM_KEYDOWN, vk, 1);
    t.down = Clock::now();
    if (ch != 0) SendMessageW(target, WM_CHAR, ch, 1);
    t.chr = Clock::now();
    SendMessageW(target, WM_KEYUP, vk, 0xC0000001);
    t.up = Clock::now();
    return t;
}

}  // namespace bench
