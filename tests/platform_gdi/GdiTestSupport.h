#pragma once
// Small helpers shared by the drawing tests: an image-backed DC and pixel reads.

#include <platform/gdi/CDC.h>

#include <QImage>

#include <memory>

namespace gditest {

// A DC drawing into its own RGB32 image, filled with a background colour.
struct ImageDC {
    QImage image;
    CDC dc;
    explicit ImageDC(int w = 64, int h = 64, QRgb fill = 0xFFFFFFFF) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(fill);
        dc.CreateImageDC(&image);
    }
    // Pixels are final once the DC's own painter has ended.
    const QImage& Pixels()
    {
        dc.FlushDevice();
        return image;
    }
    QRgb At(int x, int y) { return Pixels().pixel(x, y) & 0xFFFFFF; }
};

inline QRgb Rgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// An image filled with deterministic noise (so raster ops see varied destinations).
inline QImage Noise(int w, int h, unsigned seed = 7)
{
    QImage img(w, h, QImage::Format_RGB32);
    unsigned v = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            v = v * 1103515245u + 12345u;
            img.setPixel(x, y, 0xFF000000u | (v >> 8));
        }
    return img;
}

} // namespace gditest
