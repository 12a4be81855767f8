// Bitmap files as the picture panels load them (the decoded pictures the codecs write, read
// back for drawing): the file header, the info header checks, the pixels found at bfOffBits,
// the section made and drawn. A damaged file is refused with a reason; a loaded one has the
// size its header claims and never more pixels than the limit.
#include <forms/PicturePanels.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDibBitmap bitmap;
    if (!bitmap.LoadFromBytes(data, size)) {
        if (bitmap.IsLoaded())
            std::abort();
        return 0;
    }
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(bitmap.GetWidth()) * static_cast<std::uint64_t>(bitmap.GetHeight());
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0 || pixels > CDibBitmap::kMaxPixels)
        std::abort();
    if (pixels <= 4096) {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap target;
        target.CreateBitmap(bitmap.GetWidth(), bitmap.GetHeight(), 1, 32, nullptr);
        CBitmap* pOld = mem.SelectObject(&target);
        bitmap.Draw(&mem, CRect(0, 0, bitmap.GetWidth() / 2 + 1, bitmap.GetHeight() / 2 + 1));
        mem.SelectObject(pOld);
    }
    return 0;
}
