/*
 * Defines the configuration variables with their defaults and turns two of them into bounded sizes
 * at the moment of reading. The stored values are never corrected, so a caller that needs the
 * limits must use the getters.
 */
#include <engine/core/StoreSettings.h>

#include <algorithm>

int StoreSettings::g_nDefaultFormatType = 1;
// Bound to the same storage, so a write through either name shows in both and ResetDefaults need
// only assign one.
int& StoreSettings::g_nEntryTypeDefaultB = StoreSettings::g_nDefaultFormatType;
int StoreSettings::g_nDefaultFormatKind = 0x20;
int& StoreSettings::g_nEntryTypeDefaultA = StoreSettings::g_nDefaultFormatKind;
CString StoreSettings::g_strDefaultFormatText(u'\'');
CString& StoreSettings::g_strEntryTypeDefaultText = StoreSettings::g_strDefaultFormatText;
int StoreSettings::g_nSizeSetting = 768;
int& StoreSettings::g_entryTypeOptionB = StoreSettings::g_nSizeSetting;
int StoreSettings::g_bSwitchSetting = 0;
int& StoreSettings::g_entryTypeOptionA = StoreSettings::g_bSwitchSetting;
int StoreSettings::g_generalOption = 1;
int StoreSettings::g_pageCacheKB = kDefaultPageCacheKB;

std::size_t StoreSettings::GetPageCacheBytes()
{
    // The default 98304 KB becomes 100663296 bytes; zero or a negative setting becomes 64 KB.
    const long long kb = std::clamp<long long>(g_pageCacheKB, 64, 4LL * 1024 * 1024);
    return static_cast<std::size_t>(kb) * 1024u;
}

unsigned StoreSettings::GetSizeLimit()
{
    // A setting of 5 gives 32, while -1 reads as 0xFFFFFFFF and is cut to the upper limit.
    const unsigned v = static_cast<unsigned>(g_nSizeSetting);
    if (v < 32u)
        return 32u;
    if (v > 0xA0000000u)
        return 0xA0000000u;
    return v;
}

void StoreSettings::ResetDefaults()
{
    g_nDefaultFormatType = 1;
    g_nDefaultFormatKind = 0x20;
    g_strDefaultFormatText = CString(u'\'');
    g_nSizeSetting = 768;
    g_bSwitchSetting = 0;
    g_generalOption = 1;
    g_pageCacheKB = kDefaultPageCacheKB;
}
