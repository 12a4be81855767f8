/*
 * Connects the entry sheets with the application: it hands them options, dialogs, a progress
 * display and broadcasts, mostly by passing calls on to CStoreApp. It also owns the combo bars of
 * the entry frames, at most one for a frame, in m_bars. AttachSettingBar creates a bar, whose
 * combo reaches the sheet through CSheetSettingTarget, and ForgetSettingBar takes the combo from
 * the sheet again before the bar is destroyed. The bar of a bound view is made by
 * CreateSheetSettingBar, stays outside the map and keeps to one sheet for its whole life.
 */
#include <app/SheetHostServices.h>

#include <app/ChildComboBar.h>
#include <app/Progress.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <documents/ObjectDoc.h>
#include <entrylists/EntrySheet.h>
#include <res/IdsMainFrame.h>
#include <res/IdsEntrySheet.h>
#include <res/Text.h>

namespace {

// Wraps a running progress thread for the sheet. The lifetime of the object is the lifetime of the
// display: its destructor stops the thread. The pointer must not be null, which StartProgress
// ensures.
class CAppSheetProgress : public CSheetProgress {
public:
    explicit CAppSheetProgress(CProgressThread* pThread) : m_pThread(pThread) {}
    ~CAppSheetProgress() override { m_pThread->Stop(); }
    // A copy would stop the same thread a second time when it is destroyed.
    CAppSheetProgress(const CAppSheetProgress&) = delete;
    CAppSheetProgress& operator=(const CAppSheetProgress&) = delete;
    void SetTexts(const CString& strLine1, const CString& strLine2) override
    {
        m_pThread->SetTwoLineText(strLine1, strLine2);
    }
    void Step() override { m_pThread->StepIt(); }
    void SetPosition(int nPos) override { m_pThread->SetProgress(nPos); }
    BOOL IsContinuing() override { return m_pThread->IsContinuing(); }

private:
    CProgressThread* m_pThread;
};

} // namespace

// The bar and the way from its combo box to the sheet the frame shows now (the frame's view
// may switch between the list and the sheet).
class CEntrySettingBar : public CSheetSettingTarget {
public:
    explicit CEntrySettingBar(CEntryChildFrame* pFrame) : m_pFrame(pFrame) {}
    // Looks up the presenter on each call instead of keeping it. The result is null while the
    // frame shows something other than a sheet, so each caller has to test it.
    CEntrySheet* Sheet() const { return dynamic_cast<CEntrySheet*>(CStoreApp::EntryPresenterOf(m_pFrame)); }
    void SetSettingCombo(CComboBox* pCombo) override
    {
        // Remembered even when no sheet is shown, so that SelectSetting can hand it to a sheet
        // that appears later.
        m_pCombo = pCombo;
        if (CEntrySheet* pSheet = Sheet())
            pSheet->SetSettingCombo(pCombo);
    }
    void SelectSetting(const CString& strName) override
    {
        if (CEntrySheet* pSheet = Sheet()) {
            // A sheet that came after the combo was set does not know it yet and must receive it
            // before the name is selected.
            if (pSheet->m_pSettingCombo != m_pCombo)
                pSheet->SetSettingCombo(m_pCombo);
            pSheet->SelectSettingByName(strName);
        }
    }
    CEntryChildFrame* m_pFrame;
    CComboBox* m_pCombo = nullptr;
    CChildComboBar m_bar;
};

// The bar of a bound view: it holds its sheet, which the view replaces together with the bar.
class CViewSettingBar : public CChildComboBar, public CSheetSettingTarget {
public:
    // The sheet is not owned and must outlive the bar, because the destructor still reads it.
    explicit CViewSettingBar(CEntrySheet* pSheet) : m_pSheet(pSheet) {}
    void SetSettingCombo(CComboBox* pCombo) override { m_pSheet->SetSettingCombo(pCombo); }
    void SelectSetting(const CString& strName) override { m_pSheet->SelectSettingByName(strName); }
    ~CViewSettingBar() override
    {
        // Only its own combo is withdrawn. If another bar has already given the sheet a new combo,
        // that pointer has to stay.
        if (m_pSheet->m_pSettingCombo == &m_wndCombo)
            m_pSheet->m_pSettingCombo = nullptr;
    }
    CEntrySheet* m_pSheet;
};

// Returns null when there is no view, when the presenter is not a sheet, or when the bar or its
// combo cannot be created; the unfinished bar is then destroyed on return.
CWnd* CStoreApp::CreateSheetSettingBar(CWnd* pView, CEntryListBase* pPresenter)
{
    auto* pSheet = dynamic_cast<CEntrySheet*>(pPresenter);
    if (!pView || !pSheet)
        return nullptr;
    auto pBar = std::make_unique<CViewSettingBar>(pSheet);
    if (!pBar->CreateBar(pView, WS_CHILD | WS_VISIBLE | CBRS_BORDER_3D | CBRS_TOP | CBRS_BORDER_LEFT,
                         IDW_SETTING_BAR) ||
        !pBar->CreateCombo(pBar.get()))
        return nullptr;
    // From here on nothing in this function owns the bar; the caller receives a plain pointer.
    return pBar.release();
}

CAppSheetServices::CAppSheetServices(CStoreApp& app) : m_app(app) {}

CAppSheetServices::~CAppSheetServices() = default;

// A second call for the same frame does nothing. The bar enters the map only when both the window
// and its combo exist, so a failure leaves no half-made entry behind.
void CAppSheetServices::AttachSettingBar(CEntryChildFrame* pFrame)
{
    if (!pFrame || m_bars.count(pFrame))
        return;
    auto pBar = std::make_unique<CEntrySettingBar>(pFrame);
    if (!pBar->m_bar.CreateBar(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, IDW_SETTING_BAR) ||
        !pBar->m_bar.CreateCombo(pBar.get()))
        return;
    m_bars[pFrame] = std::move(pBar);
    pFrame->RecalcLayout();
}

void CAppSheetServices::ForgetSettingBar(CFrameWnd* pFrame)
{
    auto it = m_bars.find(pFrame);
    if (it == m_bars.end())
        return;
    // The combo is destroyed with the bar in the erase below, so the sheet's pointer to it must be
    // cleared first.
    if (CEntrySheet* pSheet = it->second->Sheet())
        pSheet->m_pSettingCombo = nullptr;
    m_bars.erase(it);
}

CComboBox* CAppSheetServices::SettingComboOf(CFrameWnd* pFrame)
{
    auto it = m_bars.find(pFrame);
    return it == m_bars.end() ? nullptr : it->second->m_pCombo;
}

// Finds the combo through the sheet's parent frame; a null sheet or a frame without a bar gives
// null.
CComboBox* CAppSheetServices::SettingComboFor(CWnd* pSheet)
{
    return pSheet ? SettingComboOf(pSheet->GetParentFrame()) : nullptr;
}

// The indexes follow the "Option%d" entries of the Sheet section. The first two must be positive:
// a stored 0 becomes 80 or 30, the same numbers as in kSheetDefaults, so change both places
// together.
void CAppSheetServices::ReadSheetOptions(CEntrySheetOptions& o)
{
    const int* v = m_app.m_sheetOptions;
    o.nElementsPerPass = v[0] > 0 ? v[0] : 80;
    o.nProgressThreshold = v[1] > 0 ? v[1] : 30;
    o.bApplyRemembered = v[2] != 0;
    o.bRowFormat1 = v[3] != 0;
    o.bRowFormat2 = v[4] != 0;
    o.bShowZero = v[5] != 0;
    o.bOfferSave = v[6] != 0;
    o.bCopyLayout = v[7] != 0;
    o.strFontFace = m_app.m_strSheetFontFace;
    o.nFontSize = m_app.m_nSheetFontSize;
    o.strListFontFace = m_app.m_strFontFace;
}

// Changes only the members; the profile receives them with the next SaveAppSettings.
void CAppSheetServices::StoreSheetFont(const CString& strFace, int nPoints)
{
    m_app.m_strSheetFontFace = strFace;
    m_app.m_nSheetFontSize = nPoints;
}

// Cancelling leaves strName untouched, so the caller's name changes only together with a TRUE
// result.
BOOL CAppSheetServices::ChooseSheetSetting(const CString& strClass, CString& strName, int nMode)
{
    CSheetSettingDlg dlg(strClass, strName, nMode);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    return TRUE;
}

BOOL CAppSheetServices::AskFindText(CString& strText)
{
    CFindTextDlg dlg(strText);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strText = dlg.m_strText;
    return TRUE;
}

// The caller owns the object and ends the display by deleting it. Null means that the thread did
// not start, and the work then runs without a display.
CSheetProgress* CAppSheetServices::StartProgress(const CString& strLine1, const CString& strLine2)
{
    CProgressThread* pThread = CProgressThread::StartProgress(strLine1, strLine2);
    return pThread ? new CAppSheetProgress(pThread) : nullptr;
}

void CAppSheetServices::BroadcastSheetSettingStored(CString& strKey)
{
    m_app.BroadcastSheetSettingStored(strKey);
}

void CAppSheetServices::BroadcastSheetSettingSaved(CString& strKey)
{
    m_app.BroadcastSheetSettingSaved(strKey);
}

void CAppSheetServices::BroadcastSheetSettingListChanged(CString& strKey)
{
    m_app.BroadcastSheetSettingListChanged(strKey);
}

BOOL CAppSheetServices::IsSheetSettingInUse(CString& strKey)
{
    return m_app.IsSheetSettingInUse(strKey);
}

BOOL CAppSheetServices::InDefinitionRefresh()
{
    return m_app.InDefinitionRefresh();
}

BOOL CAppSheetServices::CanShowDefinitionProperties()
{
    return m_app.m_makeDefinitionPages ? TRUE : FALSE;
}

void CAppSheetServices::ShowDefinitionProperties(const CString& strClass, const CString& strKey)
{
    m_app.ShowDefinitionProperties(strClass, &strKey);
}
