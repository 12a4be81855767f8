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

// Puts the index into an entry format: "Recent%d" with 2 gives "Recent2".
CString EntryKey(LPCTSTR lpszFormat, int nIndex)
{
    CString key;
    key.Format(lpszFormat, nIndex);
    return key;
}

} // namespace

namespace AppSettings {

// Builds the default from the environment on each call: with STORE_HOME set to /data the result is
// /data/stores. The suffix is added only to a value that is not empty, so an unset variable never
// yields a bare "/stores".
CString DefaultStorePath()
{
    CString path;
    TCHAR buffer[MAX_PATH + 1];
    // The return value has two meanings. When the value fits, it is the length without the
    // terminator, at most MAX_PATH here; when it does not fit, it is the size needed including the
    // terminator, which is larger than MAX_PATH and leads to the second read below.
    const DWORD n = GetEnvironmentVariable(kStorePathVariable, buffer, MAX_PATH + 1);
    if (n > 0 && n <= MAX_PATH) {
        path = CString(buffer, static_cast<int>(n));
    } else if (n > MAX_PATH) {
        CString big;
        LPTSTR p = big.GetBuffer(static_cast<int>(n));
        const DWORD m = GetEnvironmentVariable(kStorePathVariable, p, n);
        // The variable could change between the two calls. Only a result below n means the text
        // was copied whole; otherwise the length is set to 0 and the path counts as unset.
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

// The value comes back unsigned, as GetProfileInt delivers it. LoadAppSettings casts it back to
// int before it tests a bound or stores it.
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

// Replaces the content of the list with the entries 0 to count-1. Empty or absent entries are
// dropped, so the list can end up shorter than the stored count, and a count of zero or less
// leaves it empty.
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

// Numbers the texts from 0 in list order, the form ReadTextList expects. Entries of a longer
// earlier list are not removed: after shrinking from four texts to two, the entries 2 and 3 stay
// in the profile, but the new count keeps them from being read.
void CStoreApp::WriteTextList(const CStringList& list, LPCTSTR lpszSection, LPCTSTR lpszCountEntry,
                              LPCTSTR lpszEntryFormat)
{
    WriteSettingInt(lpszSection, lpszCountEntry, static_cast<int>(list.GetCount()));
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++i)
        WriteSettingString(lpszSection, EntryKey(lpszEntryFormat, i), list.GetNext(pos));
}

namespace {

// One plain setting of the profile: an int or a text of the application (a member) or of the
// connection library's configuration (a variable). Exactly one of the four targets is set.
struct PlainSetting {
    LPCTSTR lpszSection;
    LPCTSTR lpszEntry;
    // A pointer to member, so the constant table needs no application object; IntOf binds it to
    // the one it is given.
    int CStoreApp::*pAppInt = nullptr;
    int* pLibraryInt = nullptr;
    CString CStoreApp::*pAppText = nullptr;
    CString* pLibraryText = nullptr;
    int nDefault = 0;
    int nBound = 0;                    // 0: none; below it a value read falls back to nDefault
    LPCTSTR lpszDefault = nullptr;     // a text's default
    // Takes precedence over lpszDefault. It is called during the load and not when the table is
    // built, so the store path follows the environment as it is at that moment.
    CString (*pfnDefault)() = nullptr; // or the function that builds it before the read
};

// The plain settings in the order SaveAppSettings writes them; LoadAppSettings reads them in
// the same order (reads have no effects, so only the order of the writes is seen).
const PlainSetting kPlainSettings[] = {
    {kSectionEngine, kEntryKindBits, nullptr, &StoreSettings::g_nEntryTypeDefaultB, nullptr, nullptr, 1},
    {kSectionEngine, kEntryFormBits, nullptr, &StoreSettings::g_nEntryTypeDefaultA, nullptr, nullptr, 32},
    {kSectionEngine, kEntryEntryText, nullptr, nullptr, nullptr, &StoreSettings::g_strEntryTypeDefaultText, 0, 0,
     kDefaultEntryText},
    {kSectionEngine, kEntrySizeSetting, nullptr, &StoreSettings::g_entryTypeOptionB, nullptr, nullptr, 768},
    {kSectionEngine, kEntrySwitchSetting, nullptr, &StoreSettings::g_entryTypeOptionA, nullptr, nullptr, 0},
    {kSectionOpen, kEntryOpenMode, &CStoreApp::m_nOpenMode, nullptr, nullptr, nullptr, 0},
    {kSectionSettings, kEntryDefaultKind, &CStoreApp::m_nDefaultKind, nullptr, nullptr, nullptr, 1},
    {kSectionSettings, kEntryShowPictures, &CStoreApp::m_bShowPicturesAtStart, nullptr, nullptr, nullptr, 1},
    {kSectionConnection, kEntryTune, &CStoreApp::m_bTuneConnection, nullptr, nullptr, nullptr, 0},
    {kSectionConnection, kEntryLoadNames, &CStoreApp::m_bLoadNamesIncrementally, nullptr, nullptr, nullptr, 0},
    {kSectionConnection, kEntryTuneValue2, &CStoreApp::m_nTuneValue2, nullptr, nullptr, nullptr, 1024},
    {kSectionConnection, kEntryTuneValue1, &CStoreApp::m_nTuneValue1, nullptr, nullptr, nullptr, 1},
    {kSectionConnection, kEntryAccessOption, &CStoreApp::m_nSessionOption, nullptr, nullptr, nullptr, 0},
    {kSectionEngine, kEntryGeneralOption, nullptr, &StoreSettings::g_generalOption, nullptr, nullptr, 1},
    {kSectionSettings, kEntryCloseForms, &CStoreApp::m_bCloseFormsWithDiagram, nullptr, nullptr, nullptr, 0},
    {kSectionLayout, kEntryLayoutFlag, &CStoreApp::m_bLayoutFlag, nullptr, nullptr, nullptr, 1},
    {kSectionConnection, kEntrySessionMode, &CStoreApp::m_nSessionMode, nullptr, nullptr, nullptr, 1},
    {kSectionLayout, kEntryLayoutGap, &CStoreApp::m_nLayoutGap, nullptr, nullptr, nullptr, 100, 10},
    {kSectionLayout, kEntryLayoutSpacing, &CStoreApp::m_nLayoutSpacing, nullptr, nullptr, nullptr, 18, 5},
    {kSectionLayout, kEntryZoom, &CStoreApp::m_nDefaultZoom, nullptr, nullptr, nullptr, 100, 5},
    {kSectionConnection, kEntryStorePath, nullptr, nullptr, &CStoreApp::m_strStorePath, nullptr, 0, 0, nullptr,
     &DefaultStorePath},
    {kSectionSettings, kEntryUseSheet, &CStoreApp::m_bUseSheetControl, nullptr, nullptr, nullptr, 1},
    {kSectionSheet, kEntrySheetFontFace, nullptr, nullptr, &CStoreApp::m_strSheetFontFace, nullptr, 0, 0, u""},
    {kSectionSheet, kEntrySheetFontSize, &CStoreApp::m_nSheetFontSize, nullptr, nullptr, nullptr, 0},
};

// A row of indexed ints: entries made from a format with the index 0 .. nCount-1.
struct IndexedSetting {
    LPCTSTR lpszSection;
    LPCTSTR lpszFormat;
    // The defaults and the array that pfnValues returns both need at least this many elements,
    // since loading and saving index them from 0 to nCount-1.
    int nCount;
    const int* pDefaults;
    int* (*pfnValues)(CStoreApp&);
};

// Two rows share the format "Option%d"; their entries stay apart only because the sections differ.
// The position in the array is the number in the entry name, so reordering the values of a row
// would change the meaning of profiles already written.
const IndexedSetting kIndexedSettings[] = {
    {kSectionLists, kEntryLabelFormat, 3, kObjectLabelDefaults, [](CStoreApp& a) { return a.m_objectLabelFlags; }},
    {kSectionStatistics, kEntryStatsFormat, 5, kStatsDefaults, [](CStoreApp& a) { return a.m_statsFlags; }},
    {kSectionSheet, kEntrySheetFormat, 8, kSheetDefaults, [](CStoreApp& a) { return a.m_sheetOptions; }},
};

// Returns a reference, so one row serves both directions: loading assigns through it and saving
// reads it. Call it only when IsText is false, because a text row has no int target and the second
// branch would dereference null.
int& IntOf(CStoreApp& app, const PlainSetting& s)
{
    return s.pAppInt ? app.*(s.pAppInt) : *s.pLibraryInt;
}

// The counterpart of IntOf for rows where IsText is true; an int row has neither text target set.
CString& TextOf(CStoreApp& app, const PlainSetting& s)
{
    return s.pAppText ? app.*(s.pAppText) : *s.pLibraryText;
}

// Decides by the targets and not by the default, since the store path is a text although its
// lpszDefault is null.
BOOL IsText(const PlainSetting& s)
{
    return s.pAppText != nullptr || s.pLibraryText != nullptr;
}

} // namespace

// Fills the members and the engine's variables from the profile, with a default for each value
// that is absent. The fonts are handled before the tables, and the two values derived from them
// are set at the end, once the face is final.
void CStoreApp::LoadAppSettings()
{
    ReadTextList(m_sessionStrings, kSectionConnection, kEntrySessionCount, kEntrySessionFormat);
    ReadTextList(m_recentNames, kSectionOpen, kEntryRecentCount, kEntryRecentFormat);
    // These two heights are fixed here and are not profile entries; SaveAppSettings does not write
    // them.
    m_nListFontHeight = 12;
    m_nSmallFontHeight = 10;

    m_strFontFace = ReadSettingString(kSectionFonts, kEntryFontFace, u"");
    // An empty face means that no user font was chosen. The character set and pitch are then not
    // read and keep the values they had.
    if (!m_strFontFace.IsEmpty()) {
        m_nFontCharSet = static_cast<int>(ReadSettingInt(kSectionFonts, kEntryFontCharSet, 0));
        m_nFontPitchAndFamily = static_cast<int>(ReadSettingInt(kSectionFonts, kEntryFontPitch, 0));
        const CString face = m_strFontFace;
        // If the fonts cannot be created, the face is cleared, so the program goes on as if none
        // had been chosen and the next SaveAppSettings stores an empty face.
        if (!CreateUserFonts(face, m_nFontCharSet, m_nFontPitchAndFamily))
            m_strFontFace.Empty();
    }

    for (const PlainSetting& s : kPlainSettings) {
        if (IsText(s)) {
            const CString strDefault = s.pfnDefault ? s.pfnDefault() : CString(s.lpszDefault);
            TextOf(*this, s) = ReadSettingString(s.lpszSection, s.lpszEntry, strDefault);
        } else {
            const int value = static_cast<int>(ReadSettingInt(s.lpszSection, s.lpszEntry, s.nDefault));
            // A value that is too small goes to the default and not to the bound: the layout gap
            // has bound 10 and default 100, so a stored 9 becomes 100 while 10 stays 10. Rows
            // without a bound take the value as it is, negative ones included.
            IntOf(*this, s) = s.nBound != 0 ? AtLeast(value, s.nBound, s.nDefault) : value;
        }
    }
    for (const IndexedSetting& s : kIndexedSettings) {
        int* pValues = s.pfnValues(*this);
        for (int i = 0; i < s.nCount; ++i)
            pValues[i] = static_cast<int>(ReadSettingInt(s.lpszSection, EntryKey(s.lpszFormat, i), s.pDefaults[i]));
    }
    // the engine's page cache, written back after the others (SaveAppSettings)
    StoreSettings::g_pageCacheKB =
        static_cast<int>(ReadSettingInt(kSectionEngine, kEntryPageCache, StoreSettings::kDefaultPageCacheKB));

    // Taken after the font creation above, so it is empty when that failed.
    m_strAppliedFontFace = m_strFontFace;
    // Integer division: a height of 12 gives a margin of 0, and the margin becomes 1 only from a
    // height of 20.
    m_nFontMargin = m_nListFontHeight / 20;
}

// Writes back what LoadAppSettings reads, from the same tables, so a new row is loaded and saved
// without further code. The recent names are the exception: they are written only by
// SaveRecentNames.
void CStoreApp::SaveAppSettings()
{
    WriteSettingString(kSectionFonts, kEntryFontFace, m_strFontFace);
    // With an empty face the old character set and pitch entries stay in the profile, but
    // LoadAppSettings does not look at them until a face is stored again.
    if (!m_strFontFace.IsEmpty()) {
        WriteSettingInt(kSectionFonts, kEntryFontCharSet, m_nFontCharSet);
        WriteSettingInt(kSectionFonts, kEntryFontPitch, m_nFontPitchAndFamily);
    }
    for (const PlainSetting& s : kPlainSettings) {
        if (IsText(s))
            WriteSettingString(s.lpszSection, s.lpszEntry, TextOf(*this, s));
        else
            WriteSettingInt(s.lpszSection, s.lpszEntry, IntOf(*this, s));
    }
    WriteTextList(m_sessionStrings, kSectionConnection, kEntrySessionCount, kEntrySessionFormat);
    for (const IndexedSetting& s : kIndexedSettings) {
        const int* pValues = s.pfnValues(*this);
        for (int i = 0; i < s.nCount; ++i)
            WriteSettingInt(s.lpszSection, EntryKey(s.lpszFormat, i), pValues[i]);
    }
    // last, so the settings above keep their order
    WriteSettingInt(kSectionEngine, kEntryPageCache, StoreSettings::g_pageCacheKB);
}

// Uses the section and entries that LoadAppSettings reads, so the list can be stored on its own
// without writing the other settings.
void CStoreApp::SaveRecentNames()
{
    WriteTextList(m_recentNames, kSectionOpen, kEntryRecentCount, kEntryRecentFormat);
}

// A size of 0 creates no recent file list and leaves m_pRecentFileList as it was. The preview page
// setting is read in both cases.
void CStoreApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU != 0) {
        m_pRecentFileList = std::make_unique<CAppRecentFileList>(0, kSectionRecentFiles, kEntryRecentFileFormat,
                                                                 static_cast<int>(nMaxMRU), 30);
        m_pRecentFileList->ReadList();
    }
    m_nPreviewPages = static_cast<int>(ReadSettingInt(kSectionSettings, kEntryPreviewPages, 0));
}
