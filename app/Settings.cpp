// The profile settings of the application and the connection library's configuration.
#include <app/StoreApp.h>
#include <app/Settings.h>

#include <engine/core/StoreSettings.h>

namespace {

// Below its bound a value falls back to its default.
int AtLeast(int value, int bound, int fallback)
{
    return value < bound ? fallback : value;
}

CString EntryKey(LPCTSTR lpszFormat, int nIndex)
{
    CString key;
    key.Format(lpszFormat, nIndex);
    return key;
}

} // namespace

namespace AppSettings {

CString DefaultStorePath()
{
    CString path;
    TCHAR buffer[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariable(kStorePathVariable, buffer, MAX_PATH + 1);
    if (n > 0 && n <= MAX_PATH) {
        path = CString(buffer, static_cast<int>(n));
    } else if (n > MAX_PATH) {
        CString big;
        LPTSTR p = big.GetBuffer(static_cast<int>(n));
        const DWORD m = GetEnvironmentVariable(kStorePathVariable, p, n);
        big.ReleaseBuffer(m < n ? static_cast<int>(m) : 0);
        path = big;
    }
    // without the variable the path stays empty: the connection then looks in its own
    // default place, the user's data directory
    if (path.IsEmpty())
        return path;
    path += kStorePathSuffix;
    return path;
}

} // namespace AppSettings

using namespace AppSettings;

UINT CStoreApp::ReadSettingInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return GetProfileInt(lpszSection, lpszEntry, nDefault);
}

CString CStoreApp::ReadSettingString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    return GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

void CStoreApp::WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    WriteProfileInt(lpszSection, lpszEntry, nValue);
}

void CStoreApp::WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

void CStoreApp::ReadTextList(CStringList& list, LPCTSTR lpszSection, LPCTSTR lpszCountEntry, LPCTSTR lpszEntryFormat)
{
    list.RemoveAll();
    const int count = static_cast<int>(ReadSettingInt(lpszSection, lpszCountEntry, 0));
    for (int i = 0; i < count; ++i) {
        CString text = ReadSettingString(lpszSection, EntryKey(lpszEntryFormat, i), u"");
        if (!text.IsEmpty())
            list.AddTail(text);
    }
}

void CStoreApp::WriteTextList(const CStringList& list, LPCTSTR lpszSection, LPCTSTR lpszCountEntry,
                              LPCTSTR lpszEntryFormat)
{
    WriteSettingInt(lpszSection, lpszCountEntry, static_cast<int>(list.GetCount()));
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++i)
        WriteSettingString(lpszSection, EntryKey(lpszEntryFormat, i), list.GetNext(pos));
}

void CStoreApp::LoadAppSettings()
{
    ReadTextList(m_sessionStrings, kSectionConnection, kEntrySessionCount, kEntrySessionFormat);
    ReadTextList(m_recentNames, kSectionOpen, kEntryRecentCount, kEntryRecentFormat);
    m_nListFontHeight = 12;
    m_nSmallFontHeight = 10;

    m_strFontFace = ReadSettingString(kSectionFonts, kEntryFontFace, u"");
    if (!m_strFontFace.IsEmpty()) {
        m_nFontCharSet = static_cast<int>(ReadSettingInt(kSectionFonts, kEntryFontCharSet, 0));
        m_nFontPitchAndFamily = static_cast<int>(ReadSettingInt(kSectionFonts, kEntryFontPitch, 0));
        const CString face = m_strFontFace;
        if (!CreateUserFonts(face, m_nFontCharSet, m_nFontPitchAndFamily))
            m_strFontFace.Empty();
    }

    StoreSettings::g_nEntryTypeDefaultB = static_cast<int>(ReadSettingInt(kSectionEngine, kEntryKindBits, 1));
    StoreSettings::g_nEntryTypeDefaultA = static_cast<int>(ReadSettingInt(kSectionEngine, kEntryFormBits, 32));
    StoreSettings::g_strEntryTypeDefaultText = ReadSettingString(kSectionEngine, kEntryEntryText, kDefaultEntryText);
    StoreSettings::g_entryTypeOptionB = static_cast<int>(ReadSettingInt(kSectionEngine, kEntrySizeSetting, 768));
    StoreSettings::g_entryTypeOptionA = static_cast<int>(ReadSettingInt(kSectionEngine, kEntrySwitchSetting, 0));
    m_nOpenMode = static_cast<int>(ReadSettingInt(kSectionOpen, kEntryOpenMode, 0));
    m_nDefaultKind = static_cast<int>(ReadSettingInt(kSectionSettings, kEntryDefaultKind, 1));
    m_bShowPicturesAtStart = static_cast<int>(ReadSettingInt(kSectionSettings, kEntryShowPictures, 1));
    m_bTuneConnection = static_cast<int>(ReadSettingInt(kSectionConnection, kEntryTune, 0));
    m_bLoadNamesIncrementally = static_cast<int>(ReadSettingInt(kSectionConnection, kEntryLoadNames, 0));
    m_nTuneValue2 = static_cast<int>(ReadSettingInt(kSectionConnection, kEntryTuneValue2, 1024));
    m_nTuneValue1 = static_cast<int>(ReadSettingInt(kSectionConnection, kEntryTuneValue1, 1));
    m_nSessionOption = static_cast<int>(ReadSettingInt(kSectionConnection, kEntryAccessOption, 0));
    StoreSettings::g_generalOption = static_cast<int>(ReadSettingInt(kSectionEngine, kEntryGeneralOption, 1));
    // Read only: saving writes the settings it always wrote, in their order.
    StoreSettings::g_pageCacheKB = static_cast<int>(ReadSettingInt(kSectionEngine, kEntryPageCache, 32768));
    m_bCloseFormsWithDiagram = static_cast<int>(ReadSettingInt(kSectionSettings, kEntryCloseForms, 0));
    m_bLayoutFlag = static_cast<int>(ReadSettingInt(kSectionLayout, kEntryLayoutFlag, 1));
    m_nSessionMode = static_cast<int>(ReadSettingInt(kSectionConnection, kEntrySessionMode, 1));
    m_nLayoutGap = AtLeast(static_cast<int>(ReadSettingInt(kSectionLayout, kEntryLayoutGap, 100)), 10, 100);
    m_nLayoutSpacing = AtLeast(static_cast<int>(ReadSettingInt(kSectionLayout, kEntryLayoutSpacing, 18)), 5, 18);
    m_nDefaultZoom = AtLeast(static_cast<int>(ReadSettingInt(kSectionLayout, kEntryZoom, 100)), 5, 100);
    m_bUseSheetControl = static_cast<int>(ReadSettingInt(kSectionSettings, kEntryUseSheet, 1));
    m_strStorePath = ReadSettingString(kSectionConnection, kEntryStorePath, DefaultStorePath());
    for (int i = 0; i < 3; ++i)
        m_objectLabelFlags[i] =
            static_cast<int>(ReadSettingInt(kSectionLists, EntryKey(kEntryLabelFormat, i), kObjectLabelDefaults[i]));
    for (int i = 0; i < 5; ++i)
        m_statsFlags[i] =
            static_cast<int>(ReadSettingInt(kSectionStatistics, EntryKey(kEntryStatsFormat, i), kStatsDefaults[i]));
    for (int i = 0; i < 8; ++i)
        m_sheetOptions[i] =
            static_cast<int>(ReadSettingInt(kSectionSheet, EntryKey(kEntrySheetFormat, i), kSheetDefaults[i]));

    m_strAppliedFontFace = m_strFontFace;
    m_nFontMargin = m_nListFontHeight / 20;
}

void CStoreApp::SaveAppSettings()
{
    WriteSettingString(kSectionFonts, kEntryFontFace, m_strFontFace);
    if (!m_strFontFace.IsEmpty()) {
        WriteSettingInt(kSectionFonts, kEntryFontCharSet, m_nFontCharSet);
        WriteSettingInt(kSectionFonts, kEntryFontPitch, m_nFontPitchAndFamily);
    }
    WriteSettingInt(kSectionEngine, kEntryKindBits, StoreSettings::g_nEntryTypeDefaultB);
    WriteSettingInt(kSectionEngine, kEntryFormBits, StoreSettings::g_nEntryTypeDefaultA);
    WriteSettingString(kSectionEngine, kEntryEntryText, StoreSettings::g_strEntryTypeDefaultText);
    WriteSettingInt(kSectionEngine, kEntrySizeSetting, StoreSettings::g_entryTypeOptionB);
    WriteSettingInt(kSectionEngine, kEntrySwitchSetting, StoreSettings::g_entryTypeOptionA);
    WriteSettingInt(kSectionOpen, kEntryOpenMode, m_nOpenMode);
    WriteSettingInt(kSectionSettings, kEntryDefaultKind, m_nDefaultKind);
    WriteSettingInt(kSectionSettings, kEntryShowPictures, m_bShowPicturesAtStart);
    WriteSettingInt(kSectionConnection, kEntryTune, m_bTuneConnection);
    WriteSettingInt(kSectionConnection, kEntryLoadNames, m_bLoadNamesIncrementally);
    WriteSettingInt(kSectionConnection, kEntryTuneValue2, m_nTuneValue2);
    WriteSettingInt(kSectionConnection, kEntryTuneValue1, m_nTuneValue1);
    WriteSettingInt(kSectionConnection, kEntryAccessOption, m_nSessionOption);
    WriteSettingInt(kSectionEngine, kEntryGeneralOption, StoreSettings::g_generalOption);
    WriteSettingInt(kSectionSettings, kEntryCloseForms, m_bCloseFormsWithDiagram);
    WriteSettingInt(kSectionLayout, kEntryLayoutFlag, m_bLayoutFlag);
    WriteSettingInt(kSectionConnection, kEntrySessionMode, m_nSessionMode);
    WriteSettingInt(kSectionLayout, kEntryLayoutGap, m_nLayoutGap);
    WriteSettingInt(kSectionLayout, kEntryLayoutSpacing, m_nLayoutSpacing);
    WriteSettingInt(kSectionLayout, kEntryZoom, m_nDefaultZoom);
    WriteSettingString(kSectionConnection, kEntryStorePath, m_strStorePath);
    WriteSettingInt(kSectionSettings, kEntryUseSheet, m_bUseSheetControl);
    WriteTextList(m_sessionStrings, kSectionConnection, kEntrySessionCount, kEntrySessionFormat);
    for (int i = 0; i < 3; ++i)
        WriteSettingInt(kSectionLists, EntryKey(kEntryLabelFormat, i), m_objectLabelFlags[i]);
    for (int i = 0; i < 5; ++i)
        WriteSettingInt(kSectionStatistics, EntryKey(kEntryStatsFormat, i), m_statsFlags[i]);
    for (int i = 0; i < 8; ++i)
        WriteSettingInt(kSectionSheet, EntryKey(kEntrySheetFormat, i), m_sheetOptions[i]);
}

void CStoreApp::SaveRecentNames()
{
    WriteTextList(m_recentNames, kSectionOpen, kEntryRecentCount, kEntryRecentFormat);
}

void CStoreApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU != 0) {
        m_pRecentFileList = std::make_unique<CAppRecentFileList>(0, kSectionRecentFiles, kEntryRecentFileFormat,
                                                                 static_cast<int>(nMaxMRU), 30);
        m_pRecentFileList->ReadList();
    }
    m_nPreviewPages = static_cast<int>(ReadSettingInt(kSectionSettings, kEntryPreviewPages, 0));
}
