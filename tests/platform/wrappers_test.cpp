// Window classes, the message loop, DPI, font faces and the pickers' folder choice.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog/picker.h"
#include "platform/font_face.h"
#include "platform/handle.h"
#include "platform/window.h"
#include "support/fixture.h"
#include "test_window.h"

namespace {

using platform_test::ScopedEnv;

TEST(WindowClass, RegisteringTwiceSucceedsBothTimes) {
    auto first = platform::register_window_class(L"VelloranTwiceClass", DefWindowProcW);
    ASSERT_TRUE(first) << first.error().text();
    // RegisterClassW itself refuses a name the process has already registered, so this success
    // shows that the wrapper accepts a class that is already there.
    auto second = platform::register_window_class(L"VelloranTwiceClass", DefWindowProcW);
    EXPECT_TRUE(second) << second.error().text();
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"VelloranTwiceClass", &wc));
    EXPECT_EQ(wc.style, UINT(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
}

TEST(WindowClass, FailureNamesTheClassPointerAndTheErrorCode) {
    // Class names are limited to 255 units.
    std::wstring name(256, L'x');
    auto status = platform::register_window_class(name.c_str(), DefWindowProcW);
    ASSERT_FALSE(status);
    const std::string text = status.error().text();
    // The error text shows the address of the name, not its characters. The expected hex digits
    // come from the same name.c_str(), so the string must not change between the two calls.
    char pointer[32];
    snprintf(pointer, sizeof pointer, "%llx",
             static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(name.c_str())));
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check. The error number itself is left open.
    EXPECT_EQ(text.rfind("RegisterClassW(PCWSTR(0x" + std::string(pointer) + ")) 失败：WIN32_ERROR(", 0), 0u)
        << text;
    EXPECT_EQ(text.back(), ')');
}

TEST(MessageLoop, DispatchesUntilQuitAndReturnsTheLow32BitsOfItsCode) {
    // The window procedure cannot capture anything, so it reaches the counter through a static.
    // The reset matters when the test runs more than once in a process.
    static int dispatched = 0;
    dispatched = 0;
    HWND window = platform_test::make_test_window(0, 0, 100, 100, false);
    ASSERT_NE(window, nullptr);
    // The unary plus turns the lambda into a plain function pointer, which the cast needs.
    SetWindowLongPtrW(window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          if (m == WM_APP) ++dispatched;
                          return DefWindowProcW(w, m, wp, lp);
                      }));
    PostMessageW(window, WM_APP, 0, 0);
    PostMessageW(window, WM_APP, 0, 0);
    // PostQuitMessage takes an int, so the code is posted by hand to get a bit above the low 32
    // in. 0x100000007 cut to 32 bits is 7. The two WM_APP messages were posted earlier and are
    // dispatched first.
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, static_cast<WPARAM>(0x100000007ull), 0);
    EXPECT_EQ(platform::run_message_loop(), 7);
    EXPECT_EQ(dispatched, 2);
    DestroyWindow(window);
}

TEST(WindowDpi, OverrideFromTheEnvironmentOrTheWindow) {
    platform::UniqueWindow window(platform_test::make_test_window(0, 0, 100, 100, false));
    ASSERT_TRUE(window);
    // The floor of 96 applies to the window's own value as well as to an override.
    const std::uint32_t system = std::max<UINT>(96, GetDpiForWindow(window.get()));
    struct Case {
        const wchar_t* value;  // null: unset
        std::uint32_t dpi;     // 0: the window's own
    };
    // Digits with an optional plus sign are an override, raised to 96 when lower, so "50" gives
    // 96. Anything else falls back to the window: 4294967296 is 2^32, one more than 32 bits hold,
    // while leading zeros do not count as overflow.
    const Case cases[] = {{L"144", 144},
                          {L"+120", 120},
                          {L"50", 96},
                          {L"0", 96},
                          {L"", 0},
                          {L"+", 0},
                          {L"-5", 0},
                          {L" 120", 0},
                          {L"12a", 0},
                          {L"4294967296", 0},
                          {L"000000000000000000000000000000000000000000000000000000000000000000000144", 144},
                          {nullptr, 0}};
    for (const Case& c : cases) {
        ScopedEnv env(L"VELLORAN_DPI", c.value);
        EXPECT_EQ(platform::window_dpi(window.get()), c.dpi == 0 ? system : c.dpi)
            << (c.value ? std::to_string(wcslen(c.value)) : "unset");
    }
    // Without this, an override set outside the test would hide the fallback for a null window.
    ScopedEnv env(L"VELLORAN_DPI", nullptr);
    EXPECT_EQ(platform::window_dpi(nullptr), 96u);  // no window: GetDpiForWindow gives 0
}

TEST(FontFace, CollectsEachHorizontalFaceOnce) {
    std::vector<std::string> list;
    // Copies exactly `units` units, at most the 32 that lfFaceName holds. With all 32 used there
    // is no terminator. The expected result 1 tells a font enumeration to go on.
    auto feed = [&](const wchar_t* face, std::size_t units) {
        LOGFONTW font{};
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
        std::copy(face, face + units, font.lfFaceName);
        TEXTMETRICW metrics{};
        EXPECT_EQ(
            platform::collect_font_face(&font, &metrics, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&list)),
            1);
    };
    feed(L"Arial", 5);
    feed(L"", 0);
    feed(L"@Microsoft YaHei UI", 19);
    feed(L"Arial", 5);
    feed(L"arial", 5);  // byte comparison: another name
    feed(L"微软雅黑", 4);
    // 0xD800 is half of a surrogate pair and has no UTF-8 form, so U+FFFD takes its place in the
    // result.
    const wchar_t lone[] = {L'A', 0xD800, L'B'};
    feed(lone, 3);
    std::wstring full(32, L'w');  // no NUL within the 32 units
    feed(full.c_str(), 32);
    EXPECT_EQ(platform::collect_font_face(nullptr, nullptr, 0, reinterpret_cast<LPARAM>(&list)), 1);
    // Names keep the order of their first arrival. The last string before the w's is written in
    // two pieces because B would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(list, (std::vector<std::string>{"Arial", "arial", "微软雅黑",
                                              "A\xEF\xBF\xBD"
                                              "B",
                                              std::string(32, 'w')}));
}

TEST(Pickers, StartFolderIsTheFolderOrTheParentOfAnythingElse) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "日记/note.txt", "x");
    using platform::dialog::dialog_start_folder;
    EXPECT_EQ(dialog_start_folder(dir / "日记"), dir / "日记");
    EXPECT_EQ(dialog_start_folder(dir / "日记/note.txt"), dir / "日记");
    // Neither part exists, yet the answer is simply the parent; there is no climb to the nearest
    // folder that does exist.
    EXPECT_EQ(dialog_start_folder(dir / "missing/deeper"), dir / "missing");
    EXPECT_EQ(dialog_start_folder(std::filesystem::path(L"C:\\")), std::filesystem::path(L"C:\\"));
    // A bare name has an empty parent path, so the name itself comes back.
    EXPECT_EQ(dialog_start_folder(std::filesystem::path(L"plain")), std::filesystem::path(L"plain"));
}

}  // namespace
