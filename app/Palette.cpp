/*
 * Turns a bitmap resource into a device-dependent bitmap plus the logical palette built from its
 * colour table. The loader checks the header against the resource size, builds the palette, and
 * selects and realizes it in a memory DC before converting the pixels. The table-size function
 * serves both steps: it bounds the palette entries and locates the bits behind the table.
 */
#include <app/Palette.h>

#include <vector>

int DibColorTableEntries(const BITMAPINFOHEADER* lpbi)
{
    if (!lpbi)
        return 0;
    const int bits = lpbi->biBitCount;
    // The full table for the depth: 4 bits give 16 entries, 8 bits give 256, and deeper pixels
    // give 0.
    const int full = bits >= 1 && bits <= 8 ? (1 << bits) : 0;
    if (lpbi->biClrUsed != 0) {
        // A table of the used colours only; above 8 bits per pixel it is an optional table
        // that the bits still follow.
        if (full == 0)
            return lpbi->biClrUsed <= 256 ? static_cast<int>(lpbi->biClrUsed) : 0;
        return static_cast<int>(lpbi->biClrUsed) < full ? static_cast<int>(lpbi->biClrUsed) : full;
    }
    return full;
}

HPALETTE CreateDibPalette(const BITMAPINFOHEADER* lpbi, int* pCount, size_t available)
{
    int count = 0;
    if (lpbi && lpbi->biSize >= sizeof(BITMAPINFOHEADER) && lpbi->biBitCount >= 1 && lpbi->biBitCount <= 8)
        count = DibColorTableEntries(lpbi);
    // With a 40-byte header and 256 entries, 40 + 4 * 256 = 1064 bytes must be available.
    if (count > 0 && available != 0 && lpbi->biSize + 4u * static_cast<size_t>(count) > available)
        count = 0;
    if (pCount)
        *pCount = count;
    if (count == 0)
        return nullptr;

    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count));
    auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(count);
    // Stepping by biSize, not by the structure size, also finds the table behind a longer header.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(lpbi) + lpbi->biSize);
    for (int i = 0; i < count; ++i) {
        pal->palPalEntry[i].peRed = table[i].rgbRed;
        pal->palPalEntry[i].peGreen = table[i].rgbGreen;
        pal->palPalEntry[i].peBlue = table[i].rgbBlue;
        pal->palPalEntry[i].peFlags = 0;
    }
    return ::CreatePalette(pal);
}

HBITMAP LoadPaletteBitmap(UINT nIDResource, HPALETTE* phPalette)
{
    if (phPalette)
        *phPalette = nullptr;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResource(hInst, MAKEINTRESOURCE(nIDResource), RT_BITMAP);
    if (!hRes)
        return nullptr;
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    const auto* lpbi = static_cast<const BITMAPINFOHEADER*>(::LockResource(hData));
    const size_t size = ::SizeofResource(hInst, hRes);
    if (!lpbi || size < sizeof(BITMAPINFOHEADER) || lpbi->biSize < sizeof(BITMAPINFOHEADER) || lpbi->biSize > size) {
        ::FreeResource(hData);
        return nullptr;
    }

    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    int count = 0;
    // The palette must be realized before CreateDIBitmap, which matches the colours through the
    // DC.
    HPALETTE hPal = CreateDibPalette(lpbi, &count, size);
    CPalette* pOldPal = nullptr;
    if (hPal) {
        pOldPal = screen.SelectPalette(CPalette::FromHandle(hPal), FALSE);
        screen.RealizePalette();
    }

    // Recomputed because count is 0 above 8 bits per pixel, where an optional table may still
    // precede the bits.
    const size_t offset = lpbi->biSize + 4u * static_cast<size_t>(DibColorTableEntries(lpbi));
    HBITMAP hBitmap = nullptr;
    if (offset < size)
        hBitmap = ::CreateDIBitmap(screen.GetSafeHdc(), lpbi, CBM_INIT, reinterpret_cast<const BYTE*>(lpbi) + offset,
                                   reinterpret_cast<const BITMAPINFO*>(lpbi), DIB_RGB_COLORS);
    // A palette still selected into a DC must not be deleted, so the old one goes back first.
    if (pOldPal)
        screen.SelectPalette(pOldPal, FALSE);
    screen.DeleteDC();
    ::FreeResource(hData);

    if (!hBitmap) {
        if (hPal)
            ::DeleteObject(hPal);
        return nullptr;
    }
    // Ownership passes to the caller here; without an output pointer the palette is deleted.
    if (phPalette)
        *phPalette = hPal;
    else if (hPal)
        ::DeleteObject(hPal);
    return hBitmap;
}
