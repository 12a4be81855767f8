#pragma once
// Declaration of the resource images: bitmaps (SVG artwork or drawn in code), icons,
// cursors and toolbar strips, by numeric id. This is the table only; the drawing layer
// renders the images when they are loaded (LoadBitmap, LoadIcon, LoadCursor, toolbars).
//
// The declarations are statements, made inside a module's RegisterResources_<module>():
//   PLATFORM_BITMAP(157, u":/app/logo.svg");                 // rendered at its own size
//   PLATFORM_BITMAP(700, u":/app/splash.svg", Palette);      // quantised to 256 colours
//   PLATFORM_BITMAP_FN(137, 14, 10, DrawLinkEndA);           // void DrawLinkEndA(CDC*, int cx, int cy)
//   PLATFORM_BITMAP_FN(138, 8, 8, DrawCheckMask, Mono);      // a monochrome bitmap
//   PLATFORM_ICON(165, u":/app/object.svg");
//   PLATFORM_CURSOR(189, u":/entrylists/pick.svg", {3, 3});  // hot spot
//   PLATFORM_TOOLBAR(294, 16, 15, {ID_A, ID_B, 0, ID_C}, u":/documents/tb294/");
// A code-drawn bitmap's function paints through a device context on a white image of the
// declared size. A toolbar folder holds one SVG per button named after its command id in
// decimal ("<id>.svg"); 0 in the button list is a separator. Declaring an id twice for the
// same kind asserts and keeps the first declaration.

#include <platform/core/Types.h>

#include <QString>

#include <vector>

class CDC;

namespace platform::res {

enum class ImageKind {
    Bitmap,
    Icon,
    Cursor,
    Toolbar
};
enum class ImageOption {
    None,
    Palette,
    Mono
};

using BitmapDrawFn = void (*)(CDC* pDC, int cx, int cy);

struct ImageDecl {
    ImageKind kind = ImageKind::Bitmap;
    UINT id = 0;
    QString path; // SVG file, or the toolbar's folder (ending in '/')
    BitmapDrawFn draw = nullptr;
    int width = 0; // code-drawn bitmaps and toolbar buttons; 0: the SVG's size
    int height = 0;
    ImageOption option = ImageOption::None;
    POINT hotspot{0, 0};       // cursors
    std::vector<UINT> buttons; // toolbars: command ids, 0 = separator
};

// Returns false (and asserts) when the id is already declared for that kind.
bool RegisterImage(const ImageDecl& decl);
// NULL when nothing is declared under that id.
const ImageDecl* FindImage(ImageKind kind, UINT id);
// Every id declared for a kind, in declaration order.
std::vector<UINT> ImageIds(ImageKind kind);

bool RegisterBitmap(UINT id, const QString& path, ImageOption option = ImageOption::None);
bool RegisterBitmapFn(UINT id, int cx, int cy, BitmapDrawFn draw, ImageOption option = ImageOption::None);
bool RegisterIcon(UINT id, const QString& path);
bool RegisterCursor(UINT id, const QString& path, POINT hotspot);
bool RegisterToolbar(UINT id, int cx, int cy, std::vector<UINT> buttons, const QString& folder);
bool RegisterToolbar(UINT id, int cx, int cy, std::vector<UINT> buttons, const char16_t* folder);

} // namespace platform::res

#define PLATFORM_BITMAP(id, path, ...)                                                                                 \
    ::platform::res::RegisterBitmap((id),                                                                              \
                                    QString::fromUtf16(path) __VA_OPT__(, ::platform::res::ImageOption::__VA_ARGS__))
#define PLATFORM_BITMAP_FN(id, cx, cy, fn, ...)                                                                        \
    ::platform::res::RegisterBitmapFn((id), (cx), (cy), (fn)__VA_OPT__(, ::platform::res::ImageOption::__VA_ARGS__))
#define PLATFORM_ICON(id, path) ::platform::res::RegisterIcon((id), QString::fromUtf16(path))
#define PLATFORM_CURSOR(id, path, ...)                                                                                 \
    ::platform::res::RegisterCursor((id), QString::fromUtf16(path), POINT __VA_ARGS__)
// The button list is a braced list, so the macro takes it with the folder as variadic arguments.
#define PLATFORM_TOOLBAR(id, cx, cy, ...) ::platform::res::RegisterToolbar((id), (cx), (cy), __VA_ARGS__)
