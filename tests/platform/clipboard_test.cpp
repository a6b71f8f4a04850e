/*
 * Exercises clipboard text reading and writing against the real system clipboard, and the bounds
 * logic separately on plain arrays. Three outcomes are kept apart: text, empty text, and no text
 * at all. The clipboard is shared by the whole session, so running these tests replaces its
 * contents, and another program holding it can make them fail. Several checks therefore confirm
 * that it is closed again after use.
 */
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clipboard/text.h"
#include "platform/handle.h"
#include "test_window.h"

namespace {

using namespace platform::clipboard;

class Clipboard : public testing::Test {
protected:
    void SetUp() override {
        owner_.reset(platform_test::make_test_window(0, 0, 100, 100, false));
        ASSERT_TRUE(owner_);
    }
    // Puts raw UTF-16 units on the clipboard, exactly as another program might.
    void put_units(const std::vector<wchar_t>& units) {
        ASSERT_TRUE(OpenClipboard(owner_.get()));
        EmptyClipboard();
        // SetClipboardData wants movable memory. Once it succeeds the system owns the block, which
        // is why it is not freed here.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, units.size() * sizeof(wchar_t));
        std::memcpy(GlobalLock(memory), units.data(), units.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
        CloseClipboard();
    }
    platform::UniqueWindow owner_;
};

TEST_F(Clipboard, TextRoundTripsAndTheClipboardIsClosedAfterwards) {
    const std::string text = "日记 line\nnext 😀 \t end";
    ASSERT_TRUE(set_clipboard_text(owner_.get(), text));
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_EQ(get_clipboard_text(owner_.get()), text);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    // Empty text is still text: it must come back as "" and not as none.
    ASSERT_TRUE(set_clipboard_text(owner_.get(), ""));
    EXPECT_EQ(get_clipboard_text(owner_.get()), "");
}

TEST_F(Clipboard, ReadsUpToTheFirstNulAndReplacesLoneSurrogates) {
    put_units({L'a', L'b', L'c', L'\0', L'x', L'y', L'\0'});
    EXPECT_EQ(get_clipboard_text(owner_.get()), "abc");
    // 0xD83D is the first half of a surrogate pair with no second half, so it becomes U+FFFD, the
    // bytes EF BF BD. The expected literal is split because the "b" would otherwise be read as
    // another hex digit.
    put_units({L'a', 0xD83D, L'b', L'\0'});
    EXPECT_EQ(get_clipboard_text(owner_.get()),
              "a\xEF\xBF\xBD"
              "b");
    // The same unit followed by its second half is a valid pair and must not be replaced.
    put_units({0xD83D, 0xDE00, L'\0'});
    EXPECT_EQ(get_clipboard_text(owner_.get()), "😀");
}

TEST_F(Clipboard, NoTextOnTheClipboardGivesNone) {
    ASSERT_TRUE(OpenClipboard(owner_.get()));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(get_clipboard_text(owner_.get()), std::nullopt);
    // The path that finds no text has to close the clipboard too.
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

TEST(ClipboardUnits, StopAtTheBlockEndWhenTheNulIsMissing) {
    const wchar_t units[] = {L'a', L'b', L'c', L'd', L'e', L'\0'};
    struct Case {
        std::size_t block_bytes;
        std::wstring_view expected;
    };
    // Sizes are in bytes and a unit takes two: 6 bytes allow three units, and 7 round down to the
    // same three. With 100 claimed, reading must stop at the NUL, since the array ends there.
    const Case cases[] = {{12, L"abcde"}, {6, L"abc"}, {7, L"abc"}, {1, L""}, {0, L""}, {100, L"abcde"}};
    for (const Case& c : cases)
        EXPECT_EQ(clipboard_text_units(units, c.block_bytes), c.expected) << c.block_bytes;
    EXPECT_EQ(clipboard_text_units(nullptr, 100), L"");
}

TEST(ClipboardUnits, NeverMoreThanTheLimit) {
    // No NUL anywhere and ten units too many, so the limit alone ends the text.
    std::vector<wchar_t> big(kMaxTextUnits + 10, L'x');
    EXPECT_EQ(clipboard_text_units(big.data(), big.size() * sizeof(wchar_t)).size(), kMaxTextUnits);
}

TEST_F(Clipboard, HeldByAnotherThreadGivesNoneAndFalse) {
    ASSERT_TRUE(set_clipboard_text(owner_.get(), "before"));
    // Steps of the handshake: 0 is waiting, 1 means the clipboard is held, -1 that it could not be
    // opened, and 2 asks the holder to let go.
    std::atomic<int> stage{0};
    std::thread holder([&] {
        if (OpenClipboard(nullptr)) {
            stage = 1;
            while (stage != 2) Sleep(1);
            CloseClipboard();
        } else {
            stage = -1;
        }
    });
    while (stage == 0) Sleep(1);
    ASSERT_EQ(stage, 1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(get_clipboard_text(owner_.get()), std::nullopt);
    EXPECT_FALSE(set_clipboard_text(owner_.get(), "after"));
    EXPECT_GE(GetTickCount() - start, 50u);  // both retried before giving up
    stage = 2;
    holder.join();
    // The failed write must not have emptied the clipboard.
    EXPECT_EQ(get_clipboard_text(owner_.get()), "before");
}

TEST(GlobalMemory, CopiesTheWholeBlock) {
    platform::UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, 5));
    ASSERT_TRUE(memory);
    // The data has a zero byte inside, so a copy that treated the block as text would stop after
    // one byte.
    std::memcpy(GlobalLock(memory.get()), "\x01\x00\x02\xff\x03", 5);
    GlobalUnlock(memory.get());
    auto bytes = read_global_memory(memory.get());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{1, 0, 2, 0xff, 3}));
    EXPECT_EQ(read_global_memory(nullptr), std::nullopt);
}

}  // namespace
