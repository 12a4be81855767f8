/*
 * Converts sizes between layout units and screen pixels, each function reading the screen's
 * resolution on its first call and keeping it.
 */
#include <app/Units.h>

namespace {

CSize ScreenPixelsPerInch()
{
    CDC dc;
    // With no screen context 96 per inch is assumed, so 1440 units give 96 pixels.
    if (!dc.CreateDC(u"DISPLAY", nullptr, nullptr, nullptr))
        return CSize(96, 96);
    return CSize(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
}

} // namespace

void PixelsFromUnits(CSize& sizePixels, const CSize& sizeUnits)
{
    static const CSize perInch = ScreenPixelsPerInch();
    // At 96 per inch 100 units give 6.67, stored as 6, which converts back to 90.
    sizePixels.cx = static_cast<LONG>(static_cast<double>(sizeUnits.cx) / kLayoutUnitsPerInch * perInch.cx);
    sizePixels.cy = static_cast<LONG>(static_cast<double>(sizeUnits.cy) / kLayoutUnitsPerInch * perInch.cy);
}

void UnitsFromPixels(CSize& sizeUnits, const CSize& sizePixels)
{
    static const CSize perInch = ScreenPixelsPerInch();
    sizeUnits.cx =
        perInch.cx ? static_cast<LONG>(static_cast<double>(sizePixels.cx) / perInch.cx * kLayoutUnitsPerInch) : 0;
    sizeUnits.cy =
        perInch.cy ? static_cast<LONG>(static_cast<double>(sizePixels.cy) / perInch.cy * kLayoutUnitsPerInch) : 0;
}
