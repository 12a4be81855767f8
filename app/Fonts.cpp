// The eleven screen fonts of the application and the user's list font.
#include <app/Fonts.h>
#include <app/StoreApp.h>
#include <app/Units.h>

#include <res/StringIds.h>

#include <string>
#include <res/Text.h>

using namespace AppFonts;

namespace {

// Copies at most LF_FACESIZE - 1 characters, cutting a longer name, and fills the rest with zeros
// so that nothing of an earlier, longer face remains. A null face gives an empty name.
void SetFace(LOGFONT& lf, LPCTSTR face)
{
    int i = 0;
    for (; face && face[i] != 0 && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    for (; i < LF_FACESIZE; ++i)
        lf.lfFaceName[i] = 0;
}

LOGFONT Description(LONG height, LONG weight, BYTE pitchAndFamily, LPCTSTR face, bool proof)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (proof) {
        lf.lfOutPrecision = 7;
        lf.lfClipPrecision = 2;
        lf.lfQuality = 2;
    }
    SetFace(lf, face);
    return lf;
}

void ShowFontMessage(UINT nID)
{
    CString text;
    text = CatalogueText(nID);
    AfxMessageBox(text, MB_OK | MB_ICONHAND, 0);
}

} // namespace

UINT CStoreApp::GetActiveCodePage() const
{
    return GetACP();
}

// The old handle has to go before the CFont can take a new one, which also lets the same slot be
// filled again and again.
BOOL CStoreApp::CreateAppFont(CFont& font, const LOGFONT& lf)
{
    font.DeleteObject();
    return font.CreateFontIndirect(&lf);
}

// The font is selected out again before returning, because CreateUserFonts deletes a font that
// does not fit right after measuring it.
int CStoreApp::MeasureSampleHeight(CDC& dc, CFont& font)
{
    CFont* previous = dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(kSample, static_cast<int>(std::char_traits<TCHAR>::length(kSample)));
    dc.SelectObject(previous);
    return extent.cy;
}

void CStoreApp::CreateAppFonts()
{
    const UINT codePage = GetActiveCodePage();
    LOGFONT lf = Description(12, 0, 0x10, kFace1, false);
    CreateAppFont(m_fonts[kFontTip], lf);
    if (codePage == kJapaneseCodePage) {
        LOGFONT system{};
        ::GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
        // Kept because the bold font below goes back to these values after the list and small
        // fonts have borrowed those of the system font.
        const BYTE pitchAndFamily = lf.lfPitchAndFamily;
        const BYTE charSet = lf.lfCharSet;
        lf.lfPitchAndFamily = system.lfPitchAndFamily;
        lf.lfCharSet = system.lfCharSet;
        lf.lfHeight = 10;
        SetFace(lf, system.lfFaceName);
        // GetFontFace reports this name while no user face is set.
        m_strDefaultFace = CString(system.lfFaceName);
        CreateAppFont(m_fonts[kFontList], lf);
        lf.lfHeight = 8;
        CreateAppFont(m_fonts[kFontSmall], lf);
        SetFace(lf, kFace2);
        lf.lfPitchAndFamily = pitchAndFamily;
        lf.lfCharSet = charSet;
    } else {
        // The description is still that of the tip font here, so outside the Japanese code page
        // the list font equals it, height 12 included.
        CreateAppFont(m_fonts[kFontList], lf);
        lf.lfHeight = 8;
        CreateAppFont(m_fonts[kFontSmall], lf);
    }
    // Only height and weight are set here; the face is whatever the branch left, kFace2 for the
    // Japanese code page and kFace1 otherwise.
    lf.lfHeight = 12;
    lf.lfWeight = 800;
    CreateAppFont(m_fonts[kFontBold], lf);

    CreateAppFont(m_fonts[kFontDump], Description(14, 0, 0x31, kFace3, false));
    CreateAppFont(m_fonts[kFontBytes], Description(14, 400, 0x21, kFace4, true));
    CreateAppFont(m_fonts[kFontForm], Description(18, 400, 0x22, kFace5, true));
    CreateAppFont(m_fonts[kFontFormBold], Description(18, 800, 0x22, kFace5, true));
    CreateAppFont(m_fonts[kFontBound], Description(16, 800, 0x22, kFace6, true));
}

void CStoreApp::DeleteUserFonts()
{
    m_fonts[kFontUserList].DeleteObject();
    m_fonts[kFontUserSmall].DeleteObject();
}

// Searches for a list and a small font height whose sample text measures within the allowed
// limits, moving each height by one per round until it fits. On any failure both fonts are gone
// and m_strFontFace is empty, which sends GetListFont and GetSmallFont back to the built-in fonts.
BOOL CStoreApp::CreateUserFonts(LPCTSTR lpszFace, int nCharSet, int nPitchAndFamily)
{
    const CString face(lpszFace);
    DeleteUserFonts();

    LOGFONT lf{};
    lf.lfCharSet = static_cast<BYTE>(nCharSet);
    lf.lfPitchAndFamily = static_cast<BYTE>(nPitchAndFamily);
    lf.lfQuality = 2;
    SetFace(lf, face);
    CDC dc;
    dc.CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);

    int listHeight = kListStart;
    int smallHeight = kSmallStart;
    bool listSettled = false;
    bool smallSettled = false;
    for (int round = 0; round < kRounds && !(listSettled && smallSettled); ++round) {
        if (!listSettled) {
            lf.lfHeight = listHeight;
            if (!CreateAppFont(m_fonts[kFontUserList], lf)) {
                ShowFontMessage(IDS_FONT_LIST_FAILED);
                m_strFontFace.Empty();
                m_nListFontHeight = 12;
                m_nSmallFontHeight = 10;
                // Only a settled small font still exists at this point; one that did not fit was
                // deleted at the end of its round.
                if (smallSettled)
                    m_fonts[kFontUserSmall].DeleteObject();
                return FALSE;
            }
            const int h = MeasureSampleHeight(dc, m_fonts[kFontUserList]);
            if (h < kListMin) {
                ++listHeight;
            } else if (h > kListMax) {
                --listHeight;
            } else {
                listSettled = true;
                // The face is recorded as soon as the list font fits, before the small font is
                // known to; the later failure paths therefore empty it again.
                m_strFontFace = face;
                m_nFontCharSet = nCharSet;
                m_nFontPitchAndFamily = nPitchAndFamily;
                m_nListFontHeight = listHeight;
            }
            if (!listSettled)
                m_fonts[kFontUserList].DeleteObject();
        }
        if (!smallSettled) {
            lf.lfHeight = smallHeight;
            if (!CreateAppFont(m_fonts[kFontUserSmall], lf)) {
                ShowFontMessage(IDS_FONT_SMALL_FAILED);
                m_strFontFace.Empty();
                m_nListFontHeight = 12;
                m_nSmallFontHeight = 10;
                if (listSettled)
                    m_fonts[kFontUserList].DeleteObject();
                return FALSE;
            }
            const int h = MeasureSampleHeight(dc, m_fonts[kFontUserSmall]);
            if (h < kSmallMin) {
                ++smallHeight;
            } else if (h > kSmallMax) {
                --smallHeight;
            } else {
                smallSettled = true;
                m_nSmallFontHeight = smallHeight;
            }
            if (!smallSettled)
                m_fonts[kFontUserSmall].DeleteObject();
        }
    }
    // a pair that settled in the last round fits as well as one that settled earlier
    if (listSettled && smallSettled)
        return TRUE;
    // Reached when the rounds run out. If height 15 measures too small and 16 too large, for
    // example, the search swings between the two and never settles.
    DeleteUserFonts();
    ShowFontMessage(IDS_FONT_NO_FIT);
    m_strFontFace.Empty();
    m_nListFontHeight = 12;
    m_nSmallFontHeight = 10;
    return FALSE;
}

void CStoreApp::SetUserFont(LPCTSTR lpszFace, int nCharSet, int nPitchAndFamily)
{
    const CString previous = m_strFontFace;
    if (lpszFace == nullptr || *lpszFace == 0) {
        // fonts 9 and 10 exist only while a user face is set
        DeleteUserFonts();
        m_nListFontHeight = 12;
        m_nSmallFontHeight = 10;
        m_strFontFace.Empty();
    } else {
        CreateUserFonts(lpszFace, nCharSet, nPitchAndFamily);
    }
    // A failed creation also empties the face, so replacing a working user face with one that does
    // not fit still tells the windows to change fonts.
    if (m_strFontFace.Compare(previous) != 0) {
        // The applied face follows only if it matched the face before this change; otherwise it
        // and the margin stay as they were.
        if (m_strAppliedFontFace.Compare(previous) == 0) {
            m_strAppliedFontFace = m_strFontFace;
            // Integer division: a list font height of 12 gives a margin of 0, and 20 gives 1.
            m_nFontMargin = m_nListFontHeight / 20;
        }
        BroadcastDisplaySettings();
    }
}

// The pointer leads to a member whose handle is replaced when a user face is created, so a window
// must be given the font again after such a change.
CFont* CStoreApp::GetListFont()
{
    return m_strFontFace.IsEmpty() ? &m_fonts[kFontList] : &m_fonts[kFontUserList];
}

CFont* CStoreApp::GetSmallFont()
{
    return m_strFontFace.IsEmpty() ? &m_fonts[kFontSmall] : &m_fonts[kFontUserSmall];
}

// Answers null for an index out of range and for a font not created at present, so callers have to
// test the result before using it.
CFont* CStoreApp::GetAppFont(int nIndex)
{
    if (nIndex < 0 || nIndex >= kFontCount || !m_fonts[nIndex].GetSafeHandle())
        return nullptr;
    return &m_fonts[nIndex];
}

// strFace is read as well as written: with no user face set, a caller passing kGridFace gets FALSE
// and keeps its own values. With a user face the size returned is the small font's height, not the
// list font's.
BOOL CStoreApp::GetFontFace(int& nSize, CString& strFace)
{
    if (!m_strFontFace.IsEmpty()) {
        nSize = m_nSmallFontHeight;
        strFace = m_strFontFace;
        return TRUE;
    }
    if (strFace.Compare(kGridFace) == 0)
        return FALSE;
    nSize = 8;
    strFace = m_strDefaultFace;
    return TRUE;
}

void CStoreApp::UnitsFromPixels(CSize& sizeUnits, const CSize& sizePixels)
{
    ::UnitsFromPixels(sizeUnits, sizePixels);
}

// Targets set in m_pDisplayTargets take precedence over the application's registries. Without a
// current store document nobody is told, not even open form or diagram frames.
void CStoreApp::BroadcastDisplaySettings()
{
    CDisplaySettingsTargets& targets = m_pDisplayTargets ? *m_pDisplayTargets : ApplicationDisplayTargets();
    if (!targets.HasCurrentStoreDoc())
        return;
    CWaitCursor wait;
    targets.ApplyToStoreDocs();
    targets.ApplyToFormFrames();
    targets.ApplyToEntryFrames();
    targets.ApplyToBrowseFrame();
    targets.NotifyDiagramDocs();
}
