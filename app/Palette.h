// Pictures loaded together with their palettes from the bitmap resources.
#pragma once

#include <platform/framework.h>

// The palette of a device-independent bitmap (a BITMAPINFOHEADER followed by its colour
// table). *pCount is the number of palette entries: the header's used-colour count when it
// names one (never more than the bit depth allows), else 2 to the power of the bit depth for
// 8 bits per pixel or fewer, else 0. With 0 entries no palette is made (NULL). Entries come
// from the colour table after the header (whatever the header's size says), flags 0.
// `available`: the bytes readable at lpbi (0: trust the header); a colour table that does not
// fit gives no palette.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* lpbi, int* pCount, size_t available = 0);

// The number of colour-table entries that precede the bits of a DIB with this header.
int DibColorTableEntries(const BITMAPINFOHEADER* lpbi);

// A bitmap resource as a bitmap, with its palette in *phPalette (NULL when the picture has
// none). NULL (and *phPalette NULL) when there is no such bitmap resource. The caller deletes
// both with DeleteObject.
HBITMAP LoadPaletteBitmap(UINT nIDResource, HPALETTE* phPalette);
