// The configuration variables. The front end knows each under two names; the second is a
// reference to the first. The engine reads them on every use.
#pragma once

#include <engine/core/StoreTypes.h>

#include <cstddef>

class StoreSettings {
public:
    static int g_nDefaultFormatType; // 1: type value of the default member format
    static int& g_nEntryTypeDefaultB;
    static int g_nDefaultFormatKind; // 0x20: kind value of the default format
    static int& g_nEntryTypeDefaultA;
    static CString g_strDefaultFormatText; // "'": separator of kind 0x80
    static CString& g_strEntryTypeDefaultText;
    static int g_nSizeSetting; // 768: bytes of a text or byte value a rendering shows
    static int& g_entryTypeOptionB;
    static int g_bSwitchSetting; // 0: non-zero, a cut value sets the raw flag instead
    static int& g_entryTypeOptionA;
    static int g_generalOption; // 1: every store is checked when its open phase ends
    static int g_pageCacheKB;   // kDefaultPageCacheKB: the page cache of each new connection, in KB
    static constexpr int kDefaultPageCacheKB = 98304; // 96 MB

    // g_pageCacheKB as a byte count, kept within 64 KB .. 4 GB.
    static std::size_t GetPageCacheBytes();

    // g_nSizeSetting read as an unsigned byte count and kept within 32 .. 0xA0000000.
    static unsigned GetSizeLimit();
    // Every variable back to its default.
    static void ResetDefaults();
};
