// The fixed faces and the sample text of the application's fonts.
#pragma once

#include <platform/framework.h>

#include <entrylists/AppServices.h>

namespace AppFonts {

inline constexpr TCHAR kFace1[] = u"DejaVu Sans";           // lists, tips and the zoom box
inline constexpr TCHAR kFace2[] = u"DejaVu Sans Condensed"; // the bold small font on code page 932
inline constexpr TCHAR kFace3[] = u"DejaVu Sans Mono";      // hex dump
inline constexpr TCHAR kFace4[] = u"DejaVu Sans Mono";      // byte editors
inline constexpr TCHAR kFace5[] = u"DejaVu Sans";           // object forms
inline constexpr TCHAR kFace6[] = u"DejaVu Sans";           // headers of the bound and store list views (Swiss)
// The grid control keeps its own font when it asks with this face and no user face is set.
inline constexpr TCHAR kGridFace[] = u"DejaVu Sans";

// Measured to fit the user fonts.
inline constexpr TCHAR kSample[] = u"Ayg";
inline constexpr int kRounds = 11;
inline constexpr int kListMin = 16, kListMax = 18, kListStart = 12;
inline constexpr int kSmallMin = 14, kSmallMax = 16, kSmallStart = 10;

inline constexpr UINT kJapaneseCodePage = 932;

// The font indices (kFontTip ... kFontUserSmall) are in entrylists/AppServices.h.

} // namespace AppFonts
