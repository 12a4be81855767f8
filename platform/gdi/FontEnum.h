#pragma once
// Font enumeration over the installed font families.

#include <platform/gdi/GdiTypes.h>

// One callback per family (with lfFaceName set: only that family) and, as the extended
// form does, one per character set it supports among ANSI and SYMBOL. lfCharSet
// DEFAULT_CHARSET or ANSI_CHARSET (a zeroed LOGFONT) enumerates both; SYMBOL_CHARSET only
// the symbol set. The callback gets an ENUMLOGFONTEX (as
// LOGFONT*), a NEWTEXTMETRICEX (as TEXTMETRIC*), TRUETYPE_FONTTYPE for scalable faces and
// RASTER_FONTTYPE otherwise, and lParam. Enumeration stops when the callback answers 0;
// the result is the last answer, 1 when nothing matched.
int EnumFontFamiliesEx(HDC hdc, LPLOGFONT lpLogfont, FONTENUMPROC lpEnumFontFamExProc, LPARAM lParam, DWORD dwFlags);
// Without a family name: one callback per family (ANSI). With one: a callback per style
// of that family (elfStyle names it).
int EnumFontFamilies(HDC hdc, LPCTSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam);
