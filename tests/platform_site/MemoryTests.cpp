// Finding a global block from the address its lock returned: moveable blocks as well as fixed
// ones, so readers of a block's contents can stay within its size.

#include <platform/core/Memory.h>
#include <platform/gdi/Dib.h>
#include <platform/gdi/GdiObjects.h>

#include <gtest/gtest.h>

namespace {

TEST(GlobalHandleOfAddress, FindsMoveableBlocksThroughReallocationAndForgetsFreedOnes)
{
    const size_t before = platform::test::LiveGlobalBlocks();
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_EQ(GlobalSize(GlobalHandle(p)), 16u);
    EXPECT_EQ(GlobalHandle(p + 1), nullptr); // only the block's start names it
    GlobalUnlock(h);

    ASSERT_EQ(GlobalReAlloc(h, 1 << 20, 0), h); // unlocked: may move, keeps its handle
    auto* q = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(GlobalHandle(q), h);
    EXPECT_EQ(GlobalSize(GlobalHandle(q)), size_t(1) << 20);
    if (q != p) {
        EXPECT_EQ(GlobalHandle(p), nullptr);
    }
    GlobalUnlock(h);

    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalHandle(q), nullptr);
    EXPECT_EQ(GlobalHandle(nullptr), nullptr);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), before);
}

TEST(GlobalHandleOfAddress, BitmapBitsInAMoveableBlockAreReadWithinTheBlock)
{
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof(bih);
    bih.biWidth = 8;
    bih.biHeight = 8;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    const size_t imageBytes = 8 * 24; // 8 rows of 24 bytes
    for (const size_t blockBytes : {size_t(4), imageBytes}) {
        SCOPED_TRACE(blockBytes);
        HGLOBAL h = GlobalAlloc(GHND, blockBytes);
        ASSERT_NE(h, nullptr);
        const void* bits = GlobalLock(h);
        HBITMAP bmp =
            CreateDIBitmap(nullptr, &bih, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(&bih), DIB_RGB_COLORS);
        EXPECT_EQ(bmp != nullptr, blockBytes >= imageBytes); // a short block is refused, not overread
        if (bmp)
            DeleteObject(bmp);
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

} // namespace
