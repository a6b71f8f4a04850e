/*
 * Checks when owning wrappers let go of what they hold. The generic handle runs on fake traits
 * over plain integers that append each closed value to a shared list, so a test can compare which
 * handles were released and in what order. Kernel handles and GDI selections are checked on real
 * objects, by asking Windows about them afterwards.
 */
#include "platform/handle.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi_handle.h"

namespace {

std::vector<int> closed;

struct FakeTraits {
    using pointer = int;
    // The empty value is -1, so 0 counts as a real handle.
    static int empty() { return -1; }
    static bool valid(int h) { return h >= 0; }
    static void close(int h) { closed.push_back(h); }
};
using Fake = platform::UniqueHandle<FakeTraits>;

TEST(UniqueHandle, ReleasesEachHandleExactlyOnceAcrossMovesResetsAndRelease) {
    closed.clear();
    {
        Fake a(1);
        Fake b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 1);
        Fake c(2);
        c = std::move(b);  // 2 is released, 1 moves over
        EXPECT_EQ(closed, std::vector<int>{2});
        c.reset(3);  // 1 is released
        EXPECT_EQ(closed, (std::vector<int>{2, 1}));
        Fake d(4);
        EXPECT_EQ(d.release(), 4);  // given up, never released
        c.reset(3);                 // the same handle again is not released
        EXPECT_EQ(closed, (std::vector<int>{2, 1}));
        // A self-move must neither close the handle nor lose it.
        c = std::move(c);
        EXPECT_EQ(c.get(), 3);
    }
    // Leaving the scope adds only 3: a and b were moved from, and d gave up 4.
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 3}));
}

TEST(UniqueHandle, KernelHandleTreatsBothFailureValuesAsEmpty) {
    EXPECT_FALSE(sys::UniqueKernelHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(sys::UniqueKernelHandle(nullptr));
    sys::UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    // This copy outlives the reset and lets Windows confirm that the handle is closed.
    HANDLE raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));
    event.reset();
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

TEST(SelectedObject, PutsThePreviousObjectBack) {
    platform::gdi::UniqueDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    platform::gdi::UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
    HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_BRUSH);
    {
        platform::gdi::SelectedObject selected(dc.get(), brush.get());
        EXPECT_EQ(selected.previous(), before);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), before);
}

}  // namespace
