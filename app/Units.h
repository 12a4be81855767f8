// Sizes in the fixed layout unit of the hosted sheet and grid controls (twips: 1440 per inch)
// and in screen pixels.
#pragma once

#include <platform/framework.h>

inline constexpr int kLayoutUnitsPerInch = 1440;

// Each axis on its own, through the screen's pixels per inch; truncated toward zero.
void PixelsFromUnits(CSize& sizePixels, const CSize& sizeUnits);
void UnitsFromPixels(CSize& sizeUnits, const CSize& sizePixels);
