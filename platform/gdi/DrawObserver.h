#pragma once
// What an observed device context reports for each drawing call (used by the test kit's
// recording DC): the call, its logical and device arguments and the state it drew with.

#include <platform/gdi/GdiTypes.h>

#include <string>
#include <vector>

namespace platform::detail {

struct DrawCall {
    std::string op;              // the call's name: "LineTo", "PolyBezier", "Rectangle", "TextOut", "BitBlt", ...
    std::vector<POINT> logical;  // point arguments as given (rectangles as two corners)
    std::vector<POINT> device;   // the same mapped to device pixels
    std::vector<long long> args; // other arguments in order (raster op, flags, counts, sizes)
    CString text;                // text calls
    // the state the call drew with
    HPEN hPen = nullptr;
    LOGPEN pen{}; // style, width (logical), colour; user styles report PS_USERSTYLE
    HBRUSH hBrush = nullptr;
    LOGBRUSH brush{};
    HFONT hFont = nullptr;
    LOGFONT font{};
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int mapMode = MM_TEXT;
    bool clipped = false;     // a clip (device clip or clip region) was in force
    RECT clipBox{0, 0, 0, 0}; // its device bounding box
};

class DrawObserver {
public:
    virtual ~DrawObserver() = default;
    virtual void OnDraw(const DrawCall& call) = 0;
};

} // namespace platform::detail
