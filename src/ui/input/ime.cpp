/*
 * Keeps the input method's composition and candidate windows at the caret and tracks whether a
 * composition is in progress. The three message handlers update ime_composing and pass the message
 * on to DefWindowProcW, which still has to do the standard processing.
 */
#include "ui/input/ime.h"

#include <imm.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "editor/layout/layout_lines.h"
#include "ui/text_area.h"

namespace ui::input {

namespace {

// An input context for one call, released on leaving.
class ImeContext {
public:
    explicit ImeContext(HWND window) : window_(window), context_(ImmGetContext(window)) {}
    ~ImeContext() {
        // Each context obtained must be released with the same window, and a null one must not be.
        if (context_ != nullptr) ImmReleaseContext(window_, context_);
    }
    ImeContext(const ImeContext&) = delete;
    ImeContext& operator=(const ImeContext&) = delete;
    [[nodiscard]] HIMC get() const { return context_; }

private:
    HWND window_;
    HIMC context_;
};

// A negative lfHeight asks for a character height rather than a cell height. 12 pt at 96 dpi gives
// 96 * 12 / 72 = 16, so -16. NaN is replaced first, because clamp would let it through and its
// conversion to LONG is undefined.
LONG composition_font_height(const editor::FontSet& fonts) {
    const double pixels = std::round(static_cast<double>(fonts.dpi) * fonts.size_pt / 72.0);
    const double clamped = std::clamp(std::isnan(pixels) ? 0.0 : pixels, 8.0, 1.0e6);
    return -static_cast<LONG>(clamped);
}

}  // namespace

void place_ime_windows(app::AppState& state) {
    // The caret rectangle is only right for a current layout, so this comes first.
    relayout_editor(state);
    const LayoutMetrics m = layout_metrics(state.view);
    const Rect c = client_rect(state.view.hwnd);
    const editor::CaretRect caret = editor::caret_rect(state.editor);
    POINT at{};
    at.x = static_cast<LONG>(std::int64_t{m.panel_w} + m.splitter_gap + caret.x);
    // Adding the caret's height puts the point at the bottom of its line, so the candidates do not
    // cover it.
    at.y = static_cast<LONG>(std::int64_t{c.top} + m.header_h + caret.y + caret.height);

    const ImeContext context(state.view.hwnd);
    if (context.get() == nullptr) return;
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_FORCE_POSITION;
    composition.ptCurrentPos = at;
    ImmSetCompositionWindow(context.get(), &composition);

    LOGFONTW font{};
    font.lfHeight = composition_font_height(state.view.fonts);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring face =
        base::utf8::widen(state.view.fonts.face.empty() ? "Microsoft YaHei UI" : state.view.fonts.face);
    // At most 31 characters are copied; the zeroed struct supplies the terminator.
    std::copy_n(face.c_str(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
    ImmSetCompositionFontW(context.get(), &font);

    CANDIDATEFORM candidate{};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_CANDIDATEPOS;
    candidate.ptCurrentPos = at;
    ImmSetCandidateWindow(context.get(), &candidate);
}

LRESULT on_ime_start_composition(HWND window, WPARAM wparam, LPARAM lparam) {
    if (app::AppState* state = app::app_state(window)) {
        state->editor.ime_composing = true;
        place_ime_windows(*state);
    }
    return DefWindowProcW(window, WM_IME_STARTCOMPOSITION, wparam, lparam);
}

LRESULT on_ime_composition(HWND window, WPARAM wparam, LPARAM lparam) {
    if (app::AppState* state = app::app_state(window)) {
        if ((lparam & GCS_COMPSTR) != 0) {
            bool composing = false;
            {
                const ImeContext context(window);
                // A null buffer asks only for the length in bytes. Zero means the composition was
                // emptied and a negative value is an error; both count as not composing.
                composing = context.get() != nullptr &&
                            ImmGetCompositionStringW(context.get(), GCS_COMPSTR, nullptr, 0) > 0;
            }
            state->editor.ime_composing = composing;
            place_ime_windows(*state);
        }
        // Tested last, so committed text ends the composing state even if the same message also
        // carried a composition string.
        if ((lparam & GCS_RESULTSTR) != 0) state->editor.ime_composing = false;
    }
    return DefWindowProcW(window, WM_IME_COMPOSITION, wparam, lparam);
}

LRESULT on_ime_end_composition(HWND window, WPARAM wparam, LPARAM lparam) {
    if (app::AppState* state = app::app_state(window)) state->editor.ime_composing = false;
    return DefWindowProcW(window, WM_IME_ENDCOMPOSITION, wparam, lparam);
}

}  // namespace ui::input
