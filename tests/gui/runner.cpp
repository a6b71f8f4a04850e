// The entry point of gui_tests.exe. Defining main here keeps the linker from
// taking GoogleTest's main, which every test program is linked with.
#include <objbase.h>

#include <cstdio>
#include <map>
#include <string>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/window.h"
#include "scenario.h"

namespace gui_test {

namespace {

// The registrations are static objects spread over several source files, and C++ sets no order of
// construction between those. A static inside the function is built on the first call, so the map
// exists whichever registration runs first.
std::map<std::string, Scenario>& scenarios() {
    static std::map<std::string, Scenario> all;
    return all;
}

// What the last timer tick saw. The -1 values match no real reading, so the first tick reports
// focus and enabled state even when they are 0. A null active window is the starting state and
// prints nothing.
struct OwnerState {
    int focus = -1;
    int enabled = -1;
    HWND active = nullptr;
};

// Where a window's client area and close box sit inside its X window, which
// covers the whole window frame included.
void report_active(HWND active) {
    RECT window{};
    GetWindowRect(active, &window);
    POINT client{0, 0};
    ClientToScreen(active, &client);
    report("client_origin",
           std::to_string(client.x - window.left) + " " + std::to_string(client.y - window.top));
    TITLEBARINFO bar{};
    // GetTitleBarInfo fails unless the structure's size is filled in first.
    bar.cbSize = sizeof bar;
    if (GetTitleBarInfo(active, &bar)) {
        // The close box is where the frame says HTCLOSE along the caption's middle.
        const int y = (bar.rcTitleBar.top + bar.rcTitleBar.bottom) / 2;
        int first = -1, last = -1;
        // Walks left from the last pixel column, as a RECT's right edge lies just outside the
        // window. The first hit sets last, each further hit moves first, and the first miss after
        // a hit ends the walk. With hits from x = 960 to 990, last is 990, first is 960 and the
        // reported middle is 975, less the window's left edge.
        for (int x = window.right - 1; x >= window.left; --x) {
            if (SendMessageW(active, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                if (last < 0) last = x;
                first = x;
            } else if (last >= 0) {
                break;
            }
        }
        if (first >= 0) {
            report("close_box",
                   std::to_string((first + last) / 2 - window.left) + " " + std::to_string(y - window.top));
        }
    }
    wchar_t title[256]{};
    GetWindowTextW(active, title, 256);
    std::wstring_view t(title);
    // Comes last, so by the time the driver reads "active" the position lines of that window are
    // already out.
    report("active", base::utf8::narrow(t));
}
OwnerState owner_state;

LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER && wparam == 1) {
        HWND focus = GetFocus();
        int id = focus != nullptr ? GetDlgCtrlID(focus) : 0;
        if (id != owner_state.focus) {
            owner_state.focus = id;
            report("focus", std::to_string(id));
        }
        HWND active = GetActiveWindow();
        if (active != owner_state.active) {
            // A null window is stored as well, so a window that loses activation and gets it back
            // is reported again.
            owner_state.active = active;
            if (active != nullptr) report_active(active);
        }
        int enabled = IsWindowEnabled(window) ? 1 : 0;
        if (enabled != owner_state.enabled) {
            owner_state.enabled = enabled;
            report("owner_enabled", std::to_string(enabled));
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void report(std::string_view key, std::string_view value) {
    std::string line(key);
    line += ' ';
    line += value;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

HWND make_owner() {
    if (!platform::register_window_class(L"VelloranTestOwner", owner_proc)) return nullptr;
    HWND owner =
        CreateWindowExW(0, L"VelloranTestOwner", L"Velloran test owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        100, 100, 900, 650, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Timer id 1 is the one owner_proc looks for. Other timers of this window fall through to
    // DefWindowProcW.
    if (owner != nullptr) SetTimer(owner, 1, 50, nullptr);
    return owner;
}

ScenarioRegistration::ScenarioRegistration(const char* name, Scenario run) {
    scenarios()[name] = std::move(run);
}

}  // namespace gui_test

int main(int argc, char** argv) {
    // The name must be checked here: the operator[] used below would add an empty function for an
    // unknown name, and calling that throws.
    if (argc < 2 || gui_test::scenarios().count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: gui_tests.exe <scenario> [en|zh]; scenarios:");
        for (const auto& [name, run] : gui_test::scenarios()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    i18n::set_ui_language(argc >= 3 && std::string(argv[2]) == "zh" ? 0 : 1);
    // The shell's file and folder dialogs need COM set up on this thread as a single-threaded
    // apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND owner = gui_test::make_owner();
    if (owner == nullptr) {
        std::fprintf(stderr, "no owner window (is DISPLAY set?)\n");
        return 3;
    }
    // Let the owner report its first state before the scenario starts.
    MSG msg;
    // 200 ms leaves room for several ticks of the 50 ms timer. PeekMessageW doesn't wait for
    // messages, so the loop ends on time even when none arrive.
    const DWORD until = GetTickCount() + 200;
    while (GetTickCount() < until) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(10);
    }
    int code = gui_test::scenarios()[argv[1]](owner);
    gui_test::report("done", std::to_string(code));
    return code;
}
