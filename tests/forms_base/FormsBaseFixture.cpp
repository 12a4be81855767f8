/*
 * Implements panels with preset sizes and answers, the frame that holds a form of them, and the
 * fixture that opens and drives such forms. A test sets fields on a panel or frame, drives the
 * form, then reads back the counters and lists its calls left behind. Panel windows may not exist
 * yet when a value is loaded or a layout is asked for, so those methods check the handle first.
 * Panel and Visible count by the same list index, hidden panels included.
 */
#include "FormsBaseFixture.h"

#include <platform/res/MenuTable.h>
#include <entrylists/AppServices.h>
#include <tests/fixtures/FixtureStores.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr UINT IDR_TEST_MAIN = 60100;

// Stand-ins for the application's fonts: the form's caption and entry-name fonts and the list
// font of value tips.
CFont& TestFont(int nWeight)
{
    // Both fonts outlive the call because callers keep the returned address. Each is created on
    // its first request and keeps that request's weight: 400 gives the regular one, 700 the bold
    // one.
    static CFont regular, bold;
    CFont& font = nWeight > 400 ? bold : regular;
    if (!font.GetSafeHandle()) {
        LOGFONT lf{};
        lf.lfHeight = -13;
        lf.lfWeight = nWeight;
        const char16_t face[] = u"DejaVu Sans";
        // The array's end lies past its terminating null, so the terminator is copied too.
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        font.CreateFontIndirect(&lf);
    }
    return font;
}

// The application's face as these tests need it: its fonts (the form's caption and value
// fonts, the list font of value tips); the rest answers as without an application.
class CFontsStandIn : public CAppServices {
public:
    CFont* GetListFont() override { return &TestFont(400); }
    CFont* GetSmallFont() override { return &TestFont(400); }
    CFont* GetAppFont(int nIndex) override
    {
        switch (nIndex) {
        case AppFonts::kFontForm: return &TestFont(400);
        case AppFonts::kFontFormBold: return &TestFont(700);
        default: return nullptr;
        }
    }
    HICON GetNamedPicture(const CString&, const CString*) override { return nullptr; }
    BOOL GetShowPictures() const override { return FALSE; }
    BOOL CanModifyStore() override { return FALSE; }
    void OpenObject(CString, StoreValueRef*, CString&, CWnd*, StoreValueRef*, CString) override {}
    void ShowObjectForm(CString, StoreValueRef*, CWnd*, StoreValueRef*, CString) override {}
};

// Current for the whole run.
CFontsStandIn s_fonts;

} // namespace

// ---------------------------------------------------------------------------

CFakePanel::CFakePanel(CWnd* pForm, const CString& className, const CString& entryName, const CString& valuePath,
                       int nHeight, int nControlWidth, BOOL bSecondary, const CString& value)
    : CEntryPanel(bSecondary, u"probe", className, entryName, u"", valuePath, nullptr, pForm), m_nHeight(nHeight),
      m_nWidth(nControlWidth), m_strValue(value)
{}

CFakePanel::CFakePanel(CWnd* pForm, const CString& objectName, const CString& className, const CString& entryName,
                       const CString& typeText, const CString& valuePath, StoreValueRef* pObject, int nHeight,
                       int nControlWidth)
    : CEntryPanel(FALSE, objectName, className, entryName, typeText, valuePath, pObject, pForm), m_nHeight(nHeight),
      m_nWidth(nControlWidth)
{}

void CFakePanel::LoadValue()
{
    // A panel built without an object keeps the text given to its constructor, so Reload then only
    // raises the count.
    if (!m_pObjectRef)
        return;
    StoreValueRef* pValue = nullptr;
    int count = 0;
    CString text;
    m_pAccess->ReadEntry(m_strValuePath, m_strClassName, m_strEntryName, m_pObjectRef, pValue, count, text);
    // Only the text is kept. The value handed back through the pointer is released here, and
    // deleting null does nothing.
    delete pValue;
    m_strValue = text;
    // Before the edit exists the text just waits in m_strValue, and OnInitDialog shows it.
    if (m_edit.GetSafeHwnd()) {
        m_edit.SetWindowText(m_strValue);
        m_edit.SetSel(0, 0);
    }
}

BOOL CFakePanel::OnInitDialog()
{
    CEntryPanel::OnInitDialog();
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, CRect(0, 0, m_nWidth, 22), this,
                  1000);
    m_edit.SetWindowText(m_strValue);
    return TRUE;
}

void CFakePanel::Reload()
{
    ++m_nReloads;
    LoadValue();
}

BOOL CFakePanel::NeedsReload(int nHint)
{
    // The hint is recorded whatever the answer, so an empty list proves that the form never asked
    // this panel.
    m_hints.push_back(nHint);
    return m_bNeedsReload;
}

BOOL CFakePanel::OnQueryNewPalette()
{
    ++m_nPaletteQuestions;
    return m_bPaletteAnswer;
}

int CFakePanel::GetControlWidth()
{
    m_nControlWidth = m_nWidth;
    return m_nControlWidth;
}

int CFakePanel::Layout(int x, int top)
{
    // Recorded even without a window, so the position can be checked either way.
    m_nLayoutTop = top;
    if (GetSafeHwnd()) {
        // The window starts one pixel below top, yet the height returned is m_nHeight alone. With
        // top 5 and height 50 it covers 6 to 56, and a panel stacked directly after it gets top
        // 55. The edit shrinks in low panels: height 10 leaves it min(22, 6) = 6.
        MoveWindow(0, top + 1, x + m_nWidth + 5, m_nHeight, TRUE);
        if (m_edit.GetSafeHwnd())
            m_edit.MoveWindow(x, 2, m_nWidth, std::min(22, m_nHeight - 4), TRUE);
    }
    return m_nHeight;
}

BOOL CFakePanel::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Other notifications, such as menu update queries, go to the base class and leave no entry in
    // m_asked.
    if (nCode != CN_COMMAND)
        return CEntryPanel::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // Recorded before the parent is asked, so the entry is there whatever the routing guards
    // answer. The parent's answer is stored but does not change this panel's own.
    m_asked.push_back(nID);
    if (m_bAskParent)
        m_bParentAnswer = GetParent()->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The test against 0 keeps a panel that handles nothing from claiming a command whose ID is 0.
    return m_nHandles != 0 && nID == m_nHandles;
}

CFakeFormFrame::CFakeFormFrame(const CString& name) : CFormChildFrame(name)
{
    // The form exists from construction, so panels can be added before the frame has a window.
    m_pForm = new CObjectFormDlg(this);
}

void CFakeFormFrame::OnFormRButtonDown(UINT, int x, int y)
{
    ++m_nRButtons;
    m_ptRButton = CPoint(x, y);
}

void CFakeFormFrame::UpdateTitle()
{
    ++m_nTitleUpdates;
}

void CFakeFormFrame::OnFormOK()
{
    // Written before the base handler runs, because closing can delete this frame and its members
    // must not be touched afterwards.
    if (m_pFormRequests)
        m_pFormRequests->push_back(IDOK);
    CFormChildFrame::OnFormOK();
}

void CFakeFormFrame::OnFormCancel()
{
    if (m_pFormRequests)
        m_pFormRequests->push_back(IDCANCEL);
    CFormChildFrame::OnFormCancel();
}

// ---------------------------------------------------------------------------

void FormsBaseTest::SetUp()
{
    // The menu and title string are registered before OpenScratchDemo receives their ID. The icon
    // sits in a local static, so it is registered once per run, not once per test.
    AppFixture::SetUp();
    RegisterResources_platform();
    RegisterResources_FormBase();
    PLATFORM_MENU(IDR_TEST_MAIN, POPUP(u"&File", ITEM(u"E&xit", ID_APP_EXIT)),
                  POPUP(u"&Window", ITEM(u"&New Window", ID_WINDOW_NEW), ITEM(u"&Cascade", ID_WINDOW_CASCADE)));
    PLATFORM_STRINGS({{IDR_TEST_MAIN, u"StoreDesk"}});
    // A stand-in for the application's generic object picture, which the store list declares.
    static const bool s_icon = PLATFORM_ICON(CFormChildFrame::IDI_FORM, u":/formbase/next_page.svg");
    (void)s_icon;

    OpenScratchDemo("forms-base", IDR_TEST_MAIN, 900, 700);
}

void FormsBaseTest::TearDown()
{
    // Undoes SetUp in reverse: the frame goes before the store, and the application last.
    CloseScratchFrame();
    CloseScratchStore();
    AppFixture::TearDown();
}

// Panels join the list before the frame is created. The page height is replaced only if positive,
// and before Relayout, so that the pages are split by the new height. Returns null if creation
// fails, having deleted the frame.
CFakeFormFrame* FormsBaseTest::OpenForm(const std::vector<PanelShape>& panels, BOOL bHasSecondary, int nPageHeight,
                                        const CString& strTitle)
{
    auto* pFrame = new CFakeFormFrame(u"probe");
    CObjectFormDlg* pForm = pFrame->m_pForm;
    pForm->m_bHasSecondary = bHasSecondary;
    for (const PanelShape& s : panels)
        pForm->AddPanel(new CFakePanel(pForm, s.cls, s.entry, s.path, s.height, s.width, s.secondary, s.value));
    const CRect rc(10, 10, 300, 200);
    if (!pFrame->CreateFrame(strTitle, rc, m_pMain, nullptr)) {
        delete pFrame;
        return nullptr;
    }
    if (nPageHeight > 0)
        pForm->m_nPageHeight = nPageHeight;
    pForm->Relayout(TRUE);
    platform::test::PumpUntilIdle();
    return pFrame;
}

CFakePanel* FormsBaseTest::Panel(CObjectFormDlg* pForm, int index)
{
    // An index past the end gives a null position and so a null result. The cast holds only for
    // forms whose panels are all CFakePanel, as OpenForm builds them.
    POSITION pos = pForm->m_panels.FindIndex(index);
    return pos ? static_cast<CFakePanel*>(pForm->m_panels.GetAt(pos)) : nullptr;
}

std::vector<int> FormsBaseTest::Visible(CObjectFormDlg* pForm)
{
    std::vector<int> shown;
    int i = 0;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos; ++i) {
        auto* pPanel = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
        // Reads the panel's own style bit, so a hidden parent window does not matter. With the
        // middle one of three panels hidden the result is 0, 2.
        if (pPanel->GetSafeHwnd() && (pPanel->GetStyle() & WS_VISIBLE))
            shown.push_back(i);
    }
    return shown;
}

void FormsBaseTest::ClickArrow(CObjectFormDlg* pForm, bool bNext)
{
    // The message goes to the form in its client coordinates, not to the arrow window. A hidden
    // arrow still has a rectangle, so tests can also click where it would be.
    CIconStatic& arrow = bNext ? pForm->m_wndNextArrow : pForm->m_wndPrevArrow;
    CRect rc;
    arrow.GetWindowRect(&rc);
    pForm->ScreenToClient(&rc);
    const CPoint pt = rc.CenterPoint();
    pForm->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    platform::test::PumpUntilIdle();
}
