/*
 * Shows the options property sheet and applies what the user changed. CStoreApp::OnOptions builds
 * eight page objects, runs them in one modal sheet and then compares the settings with the values
 * it noted beforehand. Pages take their values from the application or from StoreSettings, dialog
 * data exchange moves them to and from the controls, and on OK the page's Store writes them back.
 * A page that was never activated is not stored. The font and entry-type pages are filled by
 * OnOptions before the sheet opens and hand their results back in their own members, which
 * OnOptions reads after DoModal.
 */
#include <app/OptionsSheet.h>

#include <app/DiagramSettings.h>
#include <app/Palette.h>

#include <app/StoreApp.h>
#include <res/IdsAppCommands.h>
#include <res/IdsAppDialogs.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreSettings.h>

#include <algorithm>
#include <climits>

namespace {
// The Apply button of property sheets.
constexpr UINT kApplyButton = 0x3021;
// Ranges of the validated edits.
constexpr int kGapMin = 60, kGapMax = 300, kSpacingMin = 10, kSpacingMax = 200;
// Both ends are allowed values: a width of 20 or 1000 passes, 19 or 1001 is refused.
constexpr int kSheetWidthMin = 20, kSheetWidthMax = 1000, kSheetIndentMin = 0, kSheetIndentMax = 150;
// The controls of the tuning that follow check 1053.
const int kTuneControls[] = {1042, 1040, 1046, 1047, 1048, 1049, 1051};
// The check boxes of the sheet settings 3 to 8.
const int kSheetChecks[6] = {1178, 1171, 1170, 1172, 1173, 1175};

// Null when the page has no control 1164, so callers test the result before using it. The cast
// works on the temporary window object of GetDlgItem because CListBox adds only message wrappers
// to CWnd.
CListBox* ListOf(CWnd* pPage)
{
    return static_cast<CListBox*>(pPage->GetDlgItem(1164));
}
} // namespace

// ---- the sheet -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COptionsSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(COptionsSheet, CPropertySheet)
    ON_WM_CREATE()
END_MESSAGE_MAP()

COptionsSheet::COptionsSheet() : CPropertySheet(CatalogueText(IDS_OPTIONS_CAPTION), nullptr, 0)
{
    // no Apply; Help opens the sheet's page of the help
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
}

int COptionsSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Hidden here as well, in case the sheet's window holds the button in spite of PSH_NOAPPLYNOW;
    // without it there is nothing to do.
    if (CWnd* pApply = GetDlgItem(kApplyButton))
        pApply->ShowWindow(SW_HIDE);
    return 0;
}

void COptionsSheet::OnHelpButton()
{
    WinHelp(HID_OPTIONS_SHEET, HELP_CONTEXT);
}

// ---- the pages -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COptionsPage, CPropertyPage)

COptionsPage::COptionsPage(UINT nIDTemplate, UINT nIDCaption, CStoreApp& app)
    : CPropertyPage(nIDTemplate, nIDCaption), m_app(app)
{}

// A page's window is created when its tab is first opened, so OnFirstShow can rely on the controls
// being there. The flag limits that call to the first activation; coming back to the tab keeps
// what the user has entered.
BOOL COptionsPage::OnSetActive()
{
    const BOOL bActive = CPropertyPage::OnSetActive();
    if (!m_bInitialized) {
        m_bInitialized = TRUE;
        OnFirstShow();
    }
    return bActive;
}

// UpdateData(TRUE) copies the controls into the members and answers FALSE when a range check
// fails, in which case Store is skipped and the settings keep their values. The base call follows
// either way.
void COptionsPage::OnOK()
{
    if (m_bInitialized && GetSafeHwnd() && UpdateData(TRUE))
        Store();
    CPropertyPage::OnOK();
}

IMPLEMENT_DYNAMIC(COptionsPage3, COptionsPage)

COptionsPage3::COptionsPage3(CStoreApp& app) : COptionsPage(IDD_OPTIONS_CONNECTION, IDS_OPTIONS_PAGE_CONNECTION, app)
{
    Load();
}

// The settings count from 1 and the radio groups from 0, so kind 1 selects the first button. A
// setting of 0 becomes -1, which selects no button; Store then leaves that setting alone.
void COptionsPage3::Load()
{
    m_nKind = m_app.m_nDefaultKind - 1;
    m_nMode = m_app.m_nSessionMode - 1;
    m_strStorePath = m_app.m_strStorePath;
    m_bAccessOption = m_app.m_nSessionOption != 0;
    m_bCheckStores = StoreSettings::g_generalOption != 0;
}

// DDX_Radio takes the first button of a group and exchanges the index within it. Control numbers
// are local to a page: 1042 is a radio button here and an edit on COptionsPage1.
void COptionsPage3::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_CBString(pDX, 1056, m_strStorePath);
    DDX_Radio(pDX, 1042, m_nKind);
    DDX_Radio(pDX, 1052, m_nMode);
    DDX_Check(pDX, 1093, m_bAccessOption);
    DDX_Check(pDX, 1664, m_bCheckStores);
}

// Button 1054 is index 2 of the group starting at 1052, the one mode for which Store takes the
// path. The state is read from the buttons because m_nMode is not updated until the next
// UpdateData(TRUE).
void COptionsPage3::UpdatePathControl()
{
    if (CWnd* pPath = GetDlgItem(1056))
        pPath->EnableWindow(GetCheckedRadioButton(1052, 1054) == 1054);
}

BOOL COptionsPage3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL bHandled = COptionsPage::OnCommand(wParam, lParam);
    const int nID = LOWORD(wParam);
    if (nID >= 1052 && nID <= 1054 && HIWORD(wParam) == BN_CLICKED)
        UpdatePathControl();
    return bHandled;
}

void COptionsPage3::Store()
{
    // An index of -1 means that no button was chosen, so the old setting stays.
    if (m_nKind >= 0)
        m_app.m_nDefaultKind = m_nKind + 1;
    if (m_nMode >= 0)
        m_app.m_nSessionMode = m_nMode + 1;
    // the path belongs to the third mode only
    if (m_nMode == 2)
        m_app.m_strStorePath = m_strStorePath;
    m_app.m_nSessionOption = m_bAccessOption ? 1 : 0;
    const int nCheck = m_bCheckStores ? 1 : 0;
    // Both sides are reduced to 0 or 1 before the comparison. An option holding 5 with the box
    // still checked therefore counts as unchanged: no message appears and the 5 stays.
    if (nCheck != (StoreSettings::g_generalOption != 0 ? 1 : 0)) {
        AfxMessageBox(CatalogueText(IDS_OPTIONS_LIBRARY_CHANGED), MB_ICONINFORMATION, HID_OPTIONS_LATER);
        StoreSettings::g_generalOption = nCheck;
    }
}

IMPLEMENT_DYNAMIC(COptionsPage1, COptionsPage)

COptionsPage1::COptionsPage1(CStoreApp& app) : COptionsPage(IDD_OPTIONS_GENERAL, IDS_OPTIONS_PAGE_GENERAL, app)
{
    Load();
}

// Called by the constructor, before the page has a window, so it may touch members but no
// controls. Comparing with 0 turns any nonzero setting into the 1 that DDX_Check shows as checked.
void COptionsPage1::Load()
{
    m_bShowPictures = m_app.m_bShowPicturesAtStart != 0;
    m_bTune = m_app.m_bTuneConnection != 0;
    m_nTuneValue2 = m_app.m_nTuneValue2;
    m_nTuneValue1 = m_app.m_nTuneValue1;
    m_bLoadNames = m_app.m_bLoadNamesIncrementally != 0;
}

void COptionsPage1::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, 1044, m_bShowPictures);
    DDX_Check(pDX, 1053, m_bTune);
    // digits only, and never more than an int holds
    DDX_Text(pDX, 1042, m_nTuneValue2);
    // The range check must directly follow the exchange of its own edit: on failure the framework
    // puts the focus back into the control exchanged last.
    DDV_MinMaxInt(pDX, m_nTuneValue2, 0, INT_MAX);
    DDX_Text(pDX, 1040, m_nTuneValue1);
    DDV_MinMaxInt(pDX, m_nTuneValue1, 0, INT_MAX);
    DDX_Check(pDX, 1045, m_bLoadNames);
}

// Reads the check box itself, since m_bTune still holds the value of the last exchange while the
// user is clicking.
void COptionsPage1::UpdateTuneControls()
{
    const BOOL bOn = IsDlgButtonChecked(1053) != 0;
    for (int nID : kTuneControls)
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(bOn);
}

BOOL COptionsPage1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL bHandled = COptionsPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == 1053 && HIWORD(wParam) == BN_CLICKED)
        UpdateTuneControls();
    return bHandled;
}

void COptionsPage1::Store()
{
    m_app.m_bShowPicturesAtStart = m_bShowPictures;
    m_app.m_bTuneConnection = m_bTune;
    m_app.m_nTuneValue2 = m_nTuneValue2;
    m_app.m_nTuneValue1 = m_nTuneValue1;
    m_app.m_bLoadNamesIncrementally = m_bLoadNames;
}

IMPLEMENT_DYNAMIC(COptionsPage2, COptionsPage)

COptionsPage2::COptionsPage2(CStoreApp& app) : COptionsPage(IDD_OPTIONS_LAYOUT, IDS_OPTIONS_PAGE_LAYOUT, app)
{
    Load();
}

BEGIN_MESSAGE_MAP(COptionsPage2, COptionsPage)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL COptionsPage2::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    HPALETTE hPalette = nullptr;
    // The loader also hands back a palette. OnPaint selects none, so it is deleted at once rather
    // than kept with the bitmap.
    HBITMAP hBitmap = LoadPaletteBitmap(CDiagramSettingsDlg::IDB_EXPLANATION, &hPalette);
    if (hPalette)
        ::DeleteObject(hPalette);
    if (hBitmap) {
        // From here m_bitmap owns the handle, and OnDestroy releases it. The size is kept because
        // StretchBlt needs the source dimensions at every paint.
        m_bitmap.Attach(hBitmap);
        BITMAP bm{};
        m_bitmap.GetBitmap(&bm);
        m_sizeBitmap = CSize(bm.bmWidth, bm.bmHeight);
    }
    return TRUE;
}

void COptionsPage2::OnPaint()
{
    // Created before the early returns on purpose: its constructor and destructor do BeginPaint
    // and EndPaint, and without them the window would stay invalid and WM_PAINT would keep coming.
    CPaintDC dc(this);
    CWnd* pFrame = GetDlgItem(1082);
    if (!m_bitmap.GetSafeHandle() || !pFrame)
        return;
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    // GetWindowRect answers in screen coordinates, while the paint context draws in those of the
    // page.
    ScreenToClient(&rcFrame);
    const CRect rc = CDiagramSettingsDlg::PictureRect(rcFrame);
    if (rc.IsRectEmpty())
        return;
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap* pOld = dcMem.SelectObject(&m_bitmap);
    dc.StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &dcMem, 0, 0, m_sizeBitmap.cx, m_sizeBitmap.cy, SRCCOPY);
    // The bitmap must leave the memory context before that context is destroyed, and it could not
    // be deleted later while still selected.
    dcMem.SelectObject(pOld);
}

// Emptying m_bitmap with the window lets OnInitDialog attach a new handle if the page's window is
// created again.
void COptionsPage2::OnDestroy()
{
    if (m_bitmap.GetSafeHandle())
        m_bitmap.DeleteObject();
    COptionsPage::OnDestroy();
}

void COptionsPage2::Load()
{
    m_nGap = m_app.m_nLayoutGap;
    m_nSpacing = m_app.m_nLayoutSpacing;
    m_bLayoutFlag = m_app.m_bLayoutFlag != 0;
    m_bCloseForms = m_app.m_bCloseFormsWithDiagram != 0;
}

void COptionsPage2::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1010, m_nGap);
    // On saving, 59 or 301 is refused, and the exchange stops there, so the fields below are not
    // transferred. While the page is being filled, an out-of-range setting is shown and not
    // refused.
    DDV_MinMaxInt(pDX, m_nGap, kGapMin, kGapMax);
    DDX_Text(pDX, 1008, m_nSpacing);
    DDV_MinMaxInt(pDX, m_nSpacing, kSpacingMin, kSpacingMax);
    DDX_Check(pDX, 1039, m_bLayoutFlag);
    DDX_Check(pDX, 1038, m_bCloseForms);
}

void COptionsPage2::Store()
{
    m_app.m_nLayoutGap = m_nGap;
    m_app.m_nLayoutSpacing = m_nSpacing;
    m_app.m_bLayoutFlag = m_bLayoutFlag;
    m_app.m_bCloseFormsWithDiagram = m_bCloseForms;
}

IMPLEMENT_DYNAMIC(COptionsPage5, COptionsPage)

COptionsPage5::COptionsPage5(CStoreApp& app) : COptionsPage(IDD_OPTIONS_STRINGS, IDS_OPTIONS_PAGE_STRINGS, app) {}

// Works on the list box and so cannot run in the constructor as on the other simple pages. A list
// that already has entries is left alone, which prevents duplicates and keeps the user's edits. A
// null string list gives an empty box.
void COptionsPage5::Load()
{
    CListBox* pList = ListOf(this);
    if (!pList || pList->GetCount() > 0)
        return;
    CStringList* pStrings = nullptr;
    m_app.GetSessionStringList(pStrings);
    for (POSITION pos = pStrings ? pStrings->GetHeadPosition() : nullptr; pos;)
        pList->AddString(pStrings->GetNext(pos));
    UpdateButtons();
}

// Button 1166 needs text in the edit, button 1167 a selected entry. Handlers that change either
// one call this afterwards.
void COptionsPage5::UpdateButtons()
{
    CString text;
    GetDlgItemText(1165, text);
    if (CWnd* p = GetDlgItem(1166))
        p->EnableWindow(!text.IsEmpty());
    if (CWnd* p = GetDlgItem(1167))
        p->EnableWindow(ListOf(this) && ListOf(this)->GetCurSel() >= 0);
}

BOOL COptionsPage5::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    CListBox* pList = ListOf(this);
    if (nID == 1165 && nCode == EN_CHANGE) {
        UpdateButtons();
        return TRUE;
    }
    if (nID == 1164 && nCode == LBN_SELCHANGE && pList) {
        const int i = pList->GetCurSel();
        if (i >= 0) {
            CString entry;
            pList->GetText(i, entry);
            // Setting the text makes the edit send EN_CHANGE, so this method is entered again for
            // control 1165 and updates the buttons there too.
            SetDlgItemText(1165, entry);
        }
        UpdateButtons();
        return TRUE;
    }
    if (nID == 1166 && nCode == BN_CLICKED && pList) {
        CString text;
        GetDlgItemText(1165, text);
        // The search covers the whole list and ignores case: with "ABC" present, "abc" is not
        // added. An empty text is not added either.
        if (!text.IsEmpty() && pList->FindStringExact(-1, text) == LB_ERR) {
            pList->AddString(text);
            m_bChanged = TRUE;
        }
        UpdateButtons();
        return TRUE;
    }
    if (nID == 1167 && nCode == BN_CLICKED && pList) {
        const int i = pList->GetCurSel();
        if (i >= 0) {
            // The edit keeps its text, so an entry deleted by mistake can be added again straight
            // away.
            pList->DeleteString(i);
            m_bChanged = TRUE;
        }
        UpdateButtons();
        return TRUE;
    }
    return COptionsPage::OnCommand(wParam, lParam);
}

// Replaces the whole session list with the entries of the box, in their order there. m_bChanged
// records that an edit took place, not a difference: adding an entry and deleting it again still
// rewrites the list and shows the message.
void COptionsPage5::Store()
{
    if (!m_bChanged)
        return;
    CListBox* pList = ListOf(this);
    m_app.m_sessionStrings.RemoveAll();
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        CString entry;
        pList->GetText(i, entry);
        m_app.m_sessionStrings.AddTail(entry);
    }
    AfxMessageBox(CatalogueText(IDS_OPTIONS_STRINGS_CHANGED), MB_ICONINFORMATION, HID_OPTIONS_LATER);
}

IMPLEMENT_DYNAMIC(COptionsPage6, COptionsPage)

COptionsPage6::COptionsPage6(CStoreApp& app) : COptionsPage(IDD_OPTIONS_SHEET, IDS_OPTIONS_PAGE_SHEET, app)
{
    Load();
}

void COptionsPage6::Load()
{
    for (int i = 0; i < 8; ++i)
        m_values[i] = m_app.m_sheetOptions[i];
}

void COptionsPage6::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1176, m_values[0]);
    DDV_MinMaxInt(pDX, m_values[0], kSheetWidthMin, kSheetWidthMax);
    DDX_Text(pDX, 1177, m_values[1]);
    DDV_MinMaxInt(pDX, m_values[1], kSheetIndentMin, kSheetIndentMax);
    // The check boxes follow the two numbers in the array: i = 0 pairs control 1178 with
    // m_values[2], i = 5 pairs control 1175 with m_values[7].
    for (int i = 0; i < 6; ++i)
        DDX_Check(pDX, kSheetChecks[i], m_values[i + 2]);
}

void COptionsPage6::Store()
{
    for (int i = 0; i < 8; ++i)
        m_app.m_sheetOptions[i] = m_values[i];
}

IMPLEMENT_DYNAMIC(COptionsPage7, COptionsPage)

COptionsPage7::COptionsPage7(CStoreApp& app) : COptionsPage(IDD_OPTIONS_BROWSE, IDS_OPTIONS_PAGE_BROWSE, app)
{
    Load();
}

// Two of the flags are shown as radio groups, so they become the index 0 or 1 instead of a check
// state.
void COptionsPage7::Load()
{
    m_bListAllWithoutValues = m_app.m_statsFlags[4] != 0;
    m_bLabelPart1 = m_app.m_objectLabelFlags[0] != 0;
    m_bLabelPart2 = m_app.m_objectLabelFlags[1] != 0;
    m_bLabelPart3 = m_app.m_objectLabelFlags[2] != 0;
    m_nCountMode = m_app.m_statsFlags[0] != 0 ? 1 : 0;
    m_nOrder = m_app.m_statsFlags[1] != 0 ? 1 : 0;
    m_bFirstSwitch = m_app.m_statsFlags[2] != 0;
    m_bSecondSwitch = m_app.m_statsFlags[3] != 0;
}

void COptionsPage7::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, 1181, m_bListAllWithoutValues);
    DDX_Check(pDX, 1183, m_bLabelPart2);
    DDX_Check(pDX, 1182, m_bLabelPart1);
    DDX_Radio(pDX, 1185, m_nCountMode);
    DDX_Check(pDX, 1190, m_bSecondSwitch);
    DDX_Check(pDX, 1187, m_bFirstSwitch);
    DDX_Radio(pDX, 1188, m_nOrder);
    DDX_Check(pDX, 1184, m_bLabelPart3);
}

void COptionsPage7::Store()
{
    // The two tables run in parallel: values[i] goes to targets[i], so an entry must be added or
    // moved in both. Positions 3 and 4 are the radio groups that the loop tests by number.
    const int values[8] = {m_bLabelPart1 ? 1 : 0,    m_bLabelPart2 ? 1 : 0,          m_bLabelPart3 ? 1 : 0,
                           m_nCountMode > 0 ? 1 : 0, m_nOrder > 0 ? 1 : 0,           m_bFirstSwitch ? 1 : 0,
                           m_bSecondSwitch ? 1 : 0,  m_bListAllWithoutValues ? 1 : 0};
    int* const targets[8] = {&m_app.m_objectLabelFlags[0], &m_app.m_objectLabelFlags[1], &m_app.m_objectLabelFlags[2],
                             &m_app.m_statsFlags[0],       &m_app.m_statsFlags[1],       &m_app.m_statsFlags[2],
                             &m_app.m_statsFlags[3],       &m_app.m_statsFlags[4]};
    for (int i = 0; i < 8; ++i) {
        // a radio group the user left without a choice keeps its setting
        if ((i == 3 && m_nCountMode < 0) || (i == 4 && m_nOrder < 0))
            continue;
        if (*targets[i] != values[i]) {
            *targets[i] = values[i];
            // Tells OnOptions to notify the browse frame; it stays untouched when no value
            // differs.
            m_bChanged = TRUE;
        }
    }
}

// ---- the font page ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFontPage, COptionsPage)

namespace {
constexpr int kPreviewHeight = 32;
} // namespace

// Loads nothing itself: OnOptions sets the face name, character set and pitch after construction,
// and OnInitDialog reads them.
CFontPage::CFontPage(CStoreApp& app) : COptionsPage(IDD_OPTIONS_FONT, IDS_OPTIONS_PAGE_FONT, app) {}

std::vector<CFontPage::CFamily> CFontPage::ScreenFamilies()
{
    std::vector<CFamily> families;
    for (const CFontItem& item : CFontListBox::Families(nullptr))
        families.push_back({item.m_strFace, item.m_strScript, item.m_nCharSet, item.m_nPitchAndFamily});
    return families;
}

void CFontPage::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Control(pDX, 1652, m_fontList);
}

BOOL CFontPage::OnInitDialog()
{
    // The base call runs the first data exchange, which binds m_fontList to control 1652. The list
    // must not be used before it.
    COptionsPage::OnInitDialog();
    // the template made the list before it was ours: its entries take our height now
    m_fontList.SetItemHeight(0, std::max<int>(CFontListBox::kMinItemHeight, CFontListBox::kItemHeight));
    // the families of a device context of the screen
    {
        CDC screen;
        // The context comes from GetDC and must go back through ReleaseDC. Detaching it first
        // keeps the CDC destructor from deleting it.
        screen.Attach(::GetDC(nullptr));
        m_fontList.Fill(&screen);
        ::ReleaseDC(nullptr, screen.Detach());
    }
    SetDlgItemText(1653, CatalogueText(IDS_FONT_SAMPLE));
    // An empty face name stands for the standard fonts throughout this page and in OnOptions.
    const BOOL bStandard = m_strFaceName.IsEmpty();
    CheckDlgButton(1654, bStandard ? BST_CHECKED : BST_UNCHECKED);
    m_fontList.EnableWindow(!bStandard);
    GetDlgItem(1653)->EnableWindow(!bStandard);
    if (!bStandard) {
        m_fontList.SelectFace(m_strFaceName, FALSE);
        // The saved face may no longer be in the list. Without a selection the members keep the
        // saved font, so OK does not change it.
        if (m_fontList.GetCurSel() >= 0)
            OnSelectionChanged();
    }
    return TRUE;
}

void CFontPage::OnSelectionChanged()
{
    const CFontItem* pItem = m_fontList.GetSelectedItem();
    if (!pItem)
        return;
    // Keeps the pointer the list returned, while the three values below are copies that OnOptions
    // can read after the sheet has closed.
    m_pFontItem = pItem;
    m_strFaceName = pItem->m_strFace;
    m_nCharSet = pItem->m_nCharSet;
    m_nPitchAndFamily = pItem->m_nPitchAndFamily;
    UpdatePreview();
}

void CFontPage::UpdatePreview()
{
    m_logFont = LOGFONT{};
    // A positive height asks for the height of the character cell, a negative one would ask for
    // that of the characters alone.
    m_logFont.lfHeight = kPreviewHeight;
    m_logFont.lfCharSet = static_cast<BYTE>(m_nCharSet);
    m_logFont.lfPitchAndFamily = static_cast<BYTE>(m_nPitchAndFamily);
    m_logFont.lfQuality = PROOF_QUALITY;
    // LF_FACESIZE is 32, so at most 31 characters are copied: a name of 40 is cut to 31. The
    // cleared structure supplies the terminating zero.
    const int n = std::min(m_strFaceName.GetLength(), static_cast<int>(LF_FACESIZE) - 1);
    for (int k = 0; k < n; ++k)
        m_logFont.lfFaceName[k] = m_strFaceName[k];
    // A font object can hold one handle, so the old font must go before a new one is created in
    // it.
    m_fontPreview.DeleteObject();
    if (m_fontPreview.CreateFontIndirect(&m_logFont))
        if (CWnd* pPreview = GetDlgItem(1653)) {
            // The control does not take over the font, which is why it lives in a member and not
            // in a local variable.
            pPreview->SetFont(&m_fontPreview);
            pPreview->Invalidate();
            pPreview->UpdateWindow();
        }
}

// Checking the box clears the chosen font, so the empty name reaches OnOptions. Unchecking it
// picks the first family, because the page then needs a name to return.
void CFontPage::OnStandardFonts()
{
    const BOOL bStandard = IsDlgButtonChecked(1654) != 0;
    m_fontList.EnableWindow(!bStandard);
    GetDlgItem(1653)->EnableWindow(!bStandard);
    if (bStandard) {
        m_strFaceName.Empty();
        m_nCharSet = 0;
        m_nPitchAndFamily = 0;
        m_pFontItem = nullptr;
        m_fontList.SetCurSel(-1);
        m_fontList.SetWindowText(CString());
    } else if (m_fontList.GetCount() > 0) {
        m_fontList.SetCurSel(0);
        // SetCurSel sends no LBN_SELCHANGE, so the members and the preview are updated by hand.
        OnSelectionChanged();
    }
    Invalidate();
    UpdateWindow();
}

BOOL CFontPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 1652 && HIWORD(wParam) == LBN_SELCHANGE) {
        OnSelectionChanged();
        return TRUE;
    }
    if (LOWORD(wParam) == 1654 && HIWORD(wParam) == BN_CLICKED) {
        OnStandardFonts();
        return TRUE;
    }
    return COptionsPage::OnCommand(wParam, lParam);
}

// ---- the entry-type page ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEntryTypePage, COptionsPage)

namespace {
// In the order of the radio buttons, not of the bits: index 3 is 0x100 and index 4 is 0x8.
// Reordering the buttons means reordering this table.
const int kTypeValues[6] = {0x1, 0x2, 0x4, 0x100, 0x8, 0x10};
const int kKindValues[3] = {0x20, 0x40, 0x80};
constexpr int kSeparatedKind = 2;
constexpr UINT kNumberMin = 32, kNumberMax = 0xA0000000u;
} // namespace

CEntryTypePage::CEntryTypePage(CStoreApp& app) : COptionsPage(IDD_OPTIONS_ENTRY_TYPE, IDS_OPTIONS_PAGE_ENTRY_TYPE, app)
{}

// The first match in table order wins: 0x108 gives 3, since 0x100 comes before 0x8. The last value
// is not tested; a mask with none of the first five bits, even 0, gives 5.
int CEntryTypePage::TypeIndexOf(int nMask)
{
    for (int i = 0; i < 5; ++i)
        if (nMask & kTypeValues[i])
            return i;
    return 5;
}

// Works like TypeIndexOf: 0x60 gives 0, and a mask without 0x20 and 0x40 gives 2, the separated
// kind.
int CEntryTypePage::KindIndexOf(int nMask)
{
    for (int i = 0; i < 2; ++i)
        if (nMask & kKindValues[i])
            return i;
    return 2;
}

// An index outside the table, such as the -1 of a group without a choice, falls back to the first
// value.
int CEntryTypePage::TypeValueOf(int nIndex)
{
    return nIndex >= 0 && nIndex < 6 ? kTypeValues[nIndex] : kTypeValues[0];
}

int CEntryTypePage::KindValueOf(int nIndex)
{
    return nIndex >= 0 && nIndex < 3 ? kKindValues[nIndex] : kKindValues[0];
}

// Needs the masks and the text that OnOptions sets after construction, so it runs at the first
// show and not in the constructor.
void CEntryTypePage::Load()
{
    m_bOption = StoreSettings::g_bSwitchSetting != 0;
    // The setting is an int, but the number is unsigned. The largest one, 0xA0000000, is stored as
    // -1610612736 and the cast brings back 2684354560.
    m_nNumber = static_cast<UINT>(StoreSettings::g_nSizeSetting);
    m_strChar = CatalogueText(IDS_OPTIONS_DEFAULT_SEPARATOR);
    m_nType = TypeIndexOf(m_nTypeMask);
    m_nKind = KindIndexOf(m_nKindMask);
    if (m_nKind == kSeparatedKind && !m_strText.IsEmpty())
        m_strChar = m_strText.Left(1);
    // Store compares with these indexes and not with the masks. A mask of 0x108 shown as index 3
    // thus stays 0x108 unless the user changes something.
    m_nSavedKind = m_nKind;
    m_nSavedType = m_nType;
    m_strSavedChar = m_strChar;
}

// The order matters: the controls were filled before Load ran, so UpdateData(FALSE) must refresh
// them, and UpdateCharEdit then reads the refreshed buttons.
void CEntryTypePage::OnFirstShow()
{
    Load();
    UpdateData(FALSE);
    UpdateCharEdit();
}

void CEntryTypePage::DoDataExchange(CDataExchange* pDX)
{
    COptionsPage::DoDataExchange(pDX);
    DDX_Radio(pDX, 1656, m_nKind);
    DDX_Text(pDX, 1645, m_strChar);
    DDX_Radio(pDX, 1644, m_nType);
    DDX_Text(pDX, 1661, m_nNumber);
    DDV_MinMaxUInt(pDX, m_nNumber, kNumberMin, kNumberMax);
    DDX_Check(pDX, 1662, m_bOption);
}

void CEntryTypePage::UpdateCharEdit()
{
    // Button 1658 is index 2 of the group starting at 1656, the separated kind, which is the one
    // that uses the character.
    if (CWnd* pEdit = GetDlgItem(1645))
        pEdit->EnableWindow(IsDlgButtonChecked(1658) != 0);
}

void CEntryTypePage::LimitToOneCharacter()
{
    CString text;
    GetDlgItemText(1645, text);
    if (text.GetLength() <= 1)
        return;
    // Setting the text sends EN_CHANGE and enters this method again; "ab" has become "a" by then,
    // so the second pass ends at the length test.
    SetDlgItemText(1645, text.Left(1));
    ::MessageBeep(MB_ICONHAND);
}

BOOL CEntryTypePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nID >= 1656 && nID <= 1658 && nCode == BN_CLICKED) {
        const BOOL bHandled = COptionsPage::OnCommand(wParam, lParam);
        UpdateCharEdit();
        return bHandled;
    }
    if (nID == 1645 && nCode == EN_CHANGE) {
        LimitToOneCharacter();
        return TRUE;
    }
    return COptionsPage::OnCommand(wParam, lParam);
}

// The switch and the number go straight to the settings. Type, kind and text stay in the members,
// and m_bModified tells OnOptions whether to take them over.
void CEntryTypePage::Store()
{
    StoreSettings::g_bSwitchSetting = m_bOption ? 1 : 0;
    StoreSettings::g_nSizeSetting = static_cast<int>(m_nNumber);
    if (m_nKind == m_nSavedKind && m_nType == m_nSavedType && m_strChar == m_strSavedChar) {
        m_bModified = FALSE;
        return;
    }
    m_bModified = TRUE;
    m_nTypeMask = TypeValueOf(m_nType);
    m_nKindMask = KindValueOf(m_nKind);
    // For the other kinds m_strText is left as it was, so the previous separator is not lost. An
    // empty edit gives the default one.
    if (m_nKind == kSeparatedKind)
        m_strText = m_strChar.IsEmpty() ? CatalogueText(IDS_OPTIONS_DEFAULT_SEPARATOR) : m_strChar.Left(1);
}

// ---- the command -----------------------------------------------------------------------------

void CStoreApp::OnOptions()
{
    // Noted before the sheet opens because the pages' Store methods write directly into these
    // members during DoModal.
    const int nModeBefore = m_nSessionMode;
    const CString strPathBefore = m_strStorePath;
    const BOOL bPicturesBefore = m_bShowPicturesAtStart;
    const int nAccessBefore = m_nSessionOption;
    // the pages outlive the sheet: its end lets go of them
    COptionsPage3 page3(*this);
    COptionsPage1 page1(*this);
    COptionsPage2 page2(*this);
    COptionsPage5 page5(*this);
    COptionsPage6 page6(*this);
    COptionsPage7 page7(*this);
    CFontPage fontPage(*this);
    fontPage.m_strFaceName = m_strFontFace;
    fontPage.m_nCharSet = m_nFontCharSet;
    fontPage.m_nPitchAndFamily = m_nFontPitchAndFamily;
    CEntryTypePage entryTypePage(*this);
    entryTypePage.m_nTypeMask = StoreSettings::g_nEntryTypeDefaultB;
    entryTypePage.m_nKindMask = StoreSettings::g_nEntryTypeDefaultA;
    entryTypePage.m_strText = StoreSettings::g_strEntryTypeDefaultText;
    COptionsSheet sheet;
    for (CPropertyPage* pPage : std::initializer_list<CPropertyPage*>{&page3, &page1, &page2, &page5, &page6, &page7,
                                                                      &fontPage, &entryTypePage})
        sheet.AddPage(pPage);
    // Settings are written from the pages' OnOK, so after Cancel there is nothing to undo.
    if (sheet.DoModal() != IDOK)
        return;
    BOOL bRefresh = FALSE;
    BOOL bDiagrams = FALSE;
    if (entryTypePage.m_bModified) {
        StoreSettings::g_nEntryTypeDefaultB = entryTypePage.m_nTypeMask;
        StoreSettings::g_nEntryTypeDefaultA = entryTypePage.m_nKindMask;
        StoreSettings::g_strEntryTypeDefaultText = entryTypePage.m_strText;
        bRefresh = TRUE;
        bDiagrams = TRUE;
    }
    // The face name alone decides. Going back to the standard fonts passes an empty name with
    // zeros.
    if (fontPage.m_strFaceName != m_strFontFace)
        SetUserFont(fontPage.m_strFaceName, fontPage.m_nCharSet, fontPage.m_nPitchAndFamily);
    // compared with the value when the sheet opened: an unchanged sheet changes nothing
    if (m_bShowPicturesAtStart != bPicturesBefore) {
        m_bShowPictures = m_bShowPicturesAtStart;
        bRefresh = TRUE;
    } else if (page7.m_bChanged && m_pBrowseFrame) {
        CBroadcast b;
        b.m_nCode = kBroadcastSchemaChanged;
        ReachBrowseFrame(m_pBrowseFrame, b);
    }
    // One call serves both reasons for a refresh; the diagrams are included only after a change of
    // the entry type.
    if (bRefresh)
        OnSchemaChanged(nullptr, nullptr, bDiagrams);
    // Without a session the new values simply stay in the application. Page 3 writes the path for
    // the third mode only, so a path typed under another mode does not count as a change here.
    if (g_session && (m_nSessionMode != nModeBefore || m_strStorePath != strPathBefore)) {
        g_session->SetShellByParts(m_nSessionMode, m_strStorePath);
        MarkAllStoreDocsModified();
    }
    if (g_session && m_nSessionOption != nAccessBefore)
        g_session->SetAccessMode(m_nSessionOption);
}
