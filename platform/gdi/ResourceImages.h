#pragma once
// Loading the resource images (declared with the PLATFORM_BITMAP family in
// platform/res/Images.h) as bitmaps, icons, cursors, toolbar strips and packed DIBs, and the
// icon handles.

#include <platform/gdi/GdiTypes.h>

#include <QPoint>

class QImage;

#include <vector>

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPTSTR)(ULONG_PTR)(WORD)(i))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#endif

#ifndef RT_BITMAP
#define RT_BITMAP MAKEINTRESOURCE(2)
#endif
DECLARE_HANDLE(HRSRC);

// The packed DIB of a declared bitmap as a resource (type RT_BITMAP only; NULL otherwise):
// BITMAPINFOHEADER, colour table for palette pictures, bottom-up rows. LoadResource gives a
// fixed block (its handle is its address), LockResource its bytes; nothing needs freeing.
HRSRC FindResource(HMODULE hModule, LPCTSTR lpName, LPCTSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);

// A bitmap from the resource images (colour RGB32, Indexed8 for palette pictures, or
// monochrome); NULL when the id is not declared or the artwork cannot be read.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCTSTR lpBitmapName);
// The same handle for the same id every time (icons compare by handle). Without an
// instance, the standard icons 32512..32516 (application, error, question, warning,
// information) come from the style.
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
// Reads an .ico, .png or .svg file; NULL when unreadable. nIconIndex must be 0.
HICON ExtractIcon(HINSTANCE hInst, LPCTSTR lpszExeFileName, UINT nIconIndex);
HICON CopyIcon(HICON hIcon);
BOOL DestroyIcon(HICON hIcon); // no-op for icons loaded from resources

namespace platform {

// The image of a declared bitmap, rendered (invalid image when unknown).
QImage ResourceBitmapImage(UINT id);
// A packed DIB of a declared bitmap: BITMAPINFOHEADER, colour table (8 bpp palette
// pictures), bottom-up rows padded to 4 bytes (8 or 24 bpp). Empty when unknown.
std::vector<uint8_t> ResourcePackedDib(UINT id);
// A toolbar strip (buttons side by side, separators left out) and its command ids.
QImage ResourceToolbarStrip(UINT id, std::vector<UINT>* buttons = nullptr);

// A resource cursor (cached: same handle per id), with its hot spot; NULL when unknown.
HCURSOR LoadResourceCursor(UINT id);
// Icon and cursor handles over images: `images` are the renditions (any sizes).
HICON CreateIconHandle(const std::vector<QImage>& images, QPoint hotspot = QPoint(0, 0), bool cursor = false);
// The rendition of an icon at a size (scaled from the nearest; invalid image for a bad handle).
QImage IconImage(HICON hIcon, int size);
QPoint IconHotspot(HICON hIcon);
bool IsCursorHandle(HICON hIcon);
// A standard cursor shape (Qt::CursorShape value) under an HCURSOR; cached per shape.
HCURSOR StandardCursorHandle(int qtCursorShape);
int StandardCursorShape(HCURSOR hCursor); // -1 for image cursors

// Bitmaps and images: a new bitmap holding a copy of the image (RGB32), and the current
// pixels of a bitmap (RGB32; a DIB section is converted from its bits).
HBITMAP CreateBitmapFromImage(const QImage& image);
QImage BitmapToImage(HBITMAP hBitmap);
bool IsMonochromeBitmap(HBITMAP hBitmap);

} // namespace platform
