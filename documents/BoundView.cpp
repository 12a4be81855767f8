/*
 * Shows the entries of one element, or of one named source, in a presenter that is either a sheet
 * or a list, under a grey header strip that names what is shown and counts it. The two bind
 * methods store the names and call Refresh, which empties the presenter and then either queries
 * the store by element or hands over to ShowSource. Calls about entries and selection go on to the
 * current presenter and get a neutral answer when there is none. SwitchPresenter exchanges sheet
 * and list at run time, so the presenter pointer must be read again after any call that may
 * switch. The header is painted only in the paint pass; elsewhere DrawHeader(nullptr) just
 * invalidates the strip.
 */
#include <documents/BoundView.h>

#include <entrylists/AppServices.h>
#include <documents/DocumentServices.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <memory>

namespace {

CString DefaultItem(const CString& strItem)
{
    return strItem.IsEmpty() ? CatalogueText(IDS_BOUND_DEFAULT_ITEM) : strItem;
}

// The catalogue texts of the header take their arguments as strings, so counts are formatted here
// first.
CString Number(int n)
{
    CString s;
    s.Format(u"%d", n);
    return s;
}

// Help ids of the boxes of the bound views.
constexpr UINT kHelpQueryEmpty = 546;
constexpr UINT kHelpListOnly = 858;
constexpr UINT kHelpLinkSource = 862;

} // namespace

// ================================================================ CBoundViewBase

IMPLEMENT_DYNAMIC(CBoundViewBase, CView)

BOOL CBoundViewBase::GetBoundElementName(CString&)
{
    return FALSE;
}
CString CBoundViewBase::GetElementName()
{
    return m_strElementName;
}
int CBoundViewBase::GetEntryCount()
{
    return 0;
}
void CBoundViewBase::BindToSource(const CString&, const CString&, BOOL) {}
void CBoundViewBase::OnObjectChanged(const CString*, const CString*) {}
BOOL CBoundViewBase::CanOpenSelection()
{
    return FALSE;
}
StoreValueRef* CBoundViewBase::GetSelectedObject()
{
    return nullptr;
}
void CBoundViewBase::ApplyDisplaySettings() {}
void CBoundViewBase::Refresh() {}
void CBoundViewBase::BindToElement(const CString&, const CString&, BOOL, BOOL) {}
StoreValueRef* CBoundViewBase::GetBinding(StoreValueRef** ppContext)
{
    // The out parameter is cleared as well, so that a caller reading it after a null answer does
    // not meet an unset pointer.
    if (ppContext)
        *ppContext = nullptr;
    return nullptr;
}
StoreValueRef* CBoundViewBase::GetFirstEntryObject()
{
    return nullptr;
}
int CBoundViewBase::SwitchPresenter(BOOL, CEntryListBase*)
{
    return 0;
}
BOOL CBoundViewBase::IsSheet()
{
    return FALSE;
}
BOOL CBoundViewBase::HasSeveralEntries()
{
    return FALSE;
}
StoreValueRef* CBoundViewBase::GetOpenTarget(BOOL*, StoreValueRef**, CString&, CString&, const CString**)
{
    return nullptr;
}
void CBoundViewBase::OnSettingStored(const CString&) {}
void CBoundViewBase::OnSettingSaved(const CString&) {}
void CBoundViewBase::OnSettingListChanged(const CString&) {}
BOOL CBoundViewBase::UsesSetting(const CString&)
{
    return FALSE;
}

// ================================================================ CBoundView

IMPLEMENT_DYNCREATE(CBoundView, CBoundViewBase)

BEGIN_MESSAGE_MAP(CBoundView, CBoundViewBase)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_CONTROL(CEntryListBox::kCountChanged, CBoundView::kPresenterId, OnCountChanged)
END_MESSAGE_MAP()

CBoundView::CBoundView()
{
    // the application's setting chooses the sheet or the list; SwitchPresenter turns it later
    CDocumentServices* pServices = CDocumentServices::Get();
    // Without document services the view starts with the list. The window of the presenter is made
    // later, in OnCreate.
    m_bSheet = pServices && pServices->GetUseSheet() ? 1 : 0;
    if (m_bSheet)
        m_pPresenter = new CEntrySheet;
    else
        m_pPresenter = new CEntryListBox;
}

CBoundView::~CBoundView()
{
    // The bar goes first because it was made with a pointer to the presenter that is deleted next.
    DeleteComboBar();
    delete m_pPresenter;
    m_pPresenter = nullptr;
}

CWnd* CBoundView::PresenterWindow() const
{
    // Null when there is no presenter or when it is not a window, so callers test the result
    // before using it.
    return dynamic_cast<CWnd*>(m_pPresenter);
}

void CBoundView::DeleteComboBar()
{
    if (!m_pComboBar)
        return;
    // The bar's window may already be gone, since child windows are destroyed with their parent;
    // the object still has to be deleted.
    if (::IsWindow(m_pComboBar->GetSafeHwnd()))
        m_pComboBar->DestroyWindow();
    delete m_pComboBar;
    m_pComboBar = nullptr;
}

BOOL CBoundView::CreateComboBar()
{
    DeleteComboBar();
    CDocumentServices* pServices = CDocumentServices::Get();
    m_pComboBar = pServices ? pServices->CreateSheetSettingBar(this, m_pPresenter) : nullptr;
    if (m_pComboBar)
        PlaceComboBar();
    return m_pComboBar != nullptr;
}

void CBoundView::PlaceComboBar()
{
    if (!m_pComboBar || !::IsWindow(m_pComboBar->GetSafeHwnd()))
        return;
    CRect rc;
    GetClientRect(&rc);
    // The bar starts one pixel left of the client area and ends one pixel past its right edge,
    // which hides its side borders. For a client width of 400 it is placed at -1 with a width of
    // 402, so it ends at 401.
    m_pComboBar->SetWindowPos(nullptr, -1, 0, rc.Width() + 2, kComboBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

int CBoundView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBoundViewBase::OnCreate(lpcs) == -1)
        return -1;
    CreatePresenterWindow();
    // Tested after the presenter's window is made, because CreatePresenterWindow falls back to the
    // list and clears m_bSheet when the sheet cannot be made.
    if (m_bSheet && m_pPresenter)
        CreateComboBar();
    return 0;
}

// TRUE means that the presenter chosen by m_bSheet got its window. FALSE is also returned when a
// failed sheet was replaced by the list, so callers must look at m_bSheet again to learn what the
// view now shows.
BOOL CBoundView::CreatePresenterWindow()
{
    if (!m_pPresenter)
        return FALSE;
    CWaitCursor wait;
    CRect rc;
    GetPresenterRect(rc);
    if (m_pPresenter->Create(rc, this, kPresenterId))
        return TRUE;
    if (!m_bSheet)
        return FALSE;
    // the sheet cannot be made here: the view shows the list
    delete m_pPresenter;
    // Must be null before the switch: SwitchPresenter deletes whatever presenter differs from its
    // replacement, and would otherwise delete the sheet a second time.
    m_pPresenter = nullptr;
    SwitchPresenter(TRUE, nullptr);
    AfxMessageBox(CatalogueText(IDS_BOUND_SHEET_UNAVAILABLE), MB_ICONHAND, 0);
    return FALSE;
}

void CBoundView::GetPresenterRect(CRect& rcOut)
{
    GetClientRect(&rcOut);
    rcOut.top += kHeaderHeight;
    if (m_bSheet)
        rcOut.top += kComboBarHeight;
    // In a window lower than the strips the rectangle gets height zero instead of a negative one.
    // With a client height of 0, top lies below bottom and bottom is moved down to it.
    if (rcOut.bottom < rcOut.top)
        rcOut.bottom = rcOut.top;
}

void CBoundView::OnSize(UINT nType, int cx, int cy)
{
    CBoundViewBase::OnSize(nType, cx, cy);
    PlaceComboBar();
    // A size message may find no presenter, or one whose window does not exist yet; the rectangle
    // is then computed when that window is created.
    if (m_pPresenter && PresenterWindow() && ::IsWindow(PresenterWindow()->GetSafeHwnd())) {
        CRect rc;
        GetPresenterRect(rc);
        m_pPresenter->MoveWindow(&rc, TRUE);
    }
}

BOOL CBoundView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view and the framework's routing behind it come first; the presenter gets only the
    // commands they leave unhandled.
    if (CBoundViewBase::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pPresenter ? m_pPresenter->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// ---------------------------------------------------------------- forwarders

BOOL CBoundView::GetBoundElementName(CString& strOut)
{
    // The name is given out only while a source is open under a common type, the state ShowSource
    // marks with m_bTyped. Otherwise strOut stays as the caller passed it.
    if (!m_bTyped)
        return FALSE;
    strOut = m_strElementName;
    return TRUE;
}

int CBoundView::GetEntryCount()
{
    return m_pPresenter ? int(m_pPresenter->GetEntryCount()) : 0;
}

void CBoundView::OnObjectChanged(const CString* pName, const CString* pDetail)
{
    if (m_pPresenter)
        m_pPresenter->OnObjectChanged(pName, pDetail);
}

BOOL CBoundView::CanOpenSelection()
{
    return m_pPresenter ? m_pPresenter->CanOpenSelection() : FALSE;
}

StoreValueRef* CBoundView::GetSelectedObject()
{
    return m_pPresenter ? m_pPresenter->GetSelectedObject() : nullptr;
}

void CBoundView::ApplyDisplaySettings()
{
    if (m_pPresenter)
        m_pPresenter->ApplyDisplaySettings();
}

StoreValueRef* CBoundView::GetBinding(StoreValueRef** ppContext)
{
    if (!m_pPresenter) {
        if (ppContext)
            *ppContext = nullptr;
        return nullptr;
    }
    return m_pPresenter->GetBinding(ppContext);
}

StoreValueRef* CBoundView::GetFirstEntryObject()
{
    return m_pPresenter ? m_pPresenter->GetFirstEntryObject() : nullptr;
}

BOOL CBoundView::HasSeveralEntries()
{
    return m_pPresenter ? m_pPresenter->HasSeveralEntries() : FALSE;
}

StoreValueRef* CBoundView::GetOpenTarget(BOOL* pOwned, StoreValueRef** ppContext, CString& strType, CString& strName,
                                         const CString** ppElement)
{
    // The caller gets a pointer to the view's own member, not a copy: it must not delete it, and
    // the text changes with the next binding.
    if (ppElement)
        *ppElement = m_strElementName.IsEmpty() ? nullptr : &m_strElementName;
    if (!m_pPresenter) {
        if (pOwned)
            *pOwned = FALSE;
        if (ppContext)
            *ppContext = nullptr;
        return nullptr;
    }
    return m_pPresenter->GetOpenTarget(pOwned, ppContext, strType, strName);
}

void CBoundView::OnSettingStored(const CString& strName)
{
    if (m_pPresenter)
        m_pPresenter->OnSettingStored(strName);
}

void CBoundView::OnSettingSaved(const CString& strName)
{
    if (m_pPresenter)
        m_pPresenter->OnSettingSaved(strName);
}

void CBoundView::OnSettingListChanged(const CString& strName)
{
    if (m_pPresenter)
        m_pPresenter->OnSettingListChanged(strName);
}

BOOL CBoundView::UsesSetting(const CString& strName)
{
    return m_pPresenter ? m_pPresenter->UsesSetting(strName) : FALSE;
}

int CBoundView::SwitchPresenter(BOOL bRefresh, CEntryListBase* pReplacement)
{
    // Turned first, because GetPresenterRect and the choice of presenter below go by the new
    // value.
    m_bSheet = !m_bSheet;
    // Equal pointers mean there is nothing to delete. This is the case after a failed sheet, where
    // CreatePresenterWindow has already cleared the member and passes no replacement.
    if (pReplacement != m_pPresenter) {
        DeleteComboBar();
        delete m_pPresenter;
    }
    m_pPresenter = nullptr;
    if (m_bSheet) {
        m_pPresenter = pReplacement ? pReplacement : new CEntrySheet;
    } else {
        DeleteComboBar();
        m_pPresenter = pReplacement ? pReplacement : new CEntryListBox;
    }
    if (!pReplacement) {
        // When a new sheet fails, the nested call has already turned m_bSheet back, installed the
        // list and refreshed it. Going from list to sheet, the flag runs 0, 1, 0 and this call
        // answers 0.
        if (!CreatePresenterWindow())
            return m_bSheet;
    } else {
        // A replacement comes with its window already made, so it is only moved into place.
        CRect rc;
        GetPresenterRect(rc);
        m_pPresenter->MoveWindow(&rc, TRUE);
    }
    if (m_bSheet && !CreateComboBar())
        return -1;
    // the bar came or went: the header strip moved with it
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
    // A caller that passes a filled replacement, or that is itself running inside Refresh, must
    // pass FALSE: Refresh resets the presenter and would start ShowSource again.
    if (bRefresh)
        Refresh();
    return m_bSheet;
}

// ---------------------------------------------------------------- binding

void CBoundView::BindToElement(const CString& strItem, const CString& strElement, BOOL bForce, BOOL bRefresh)
{
    // Set before the early returns below, so the presenter learns the element name even when the
    // binding stays as it is.
    if (m_pPresenter)
        m_pPresenter->m_strEntryName = strElement;
    // Binding the same element again does nothing unless the dictionary answers yes to IsClassA or
    // IsClassB for it; only then is it queried afresh.
    if (!strElement.IsEmpty() && strElement == m_strElementName) {
        if (!g_session)
            return;
        StoreDictionary dict(m_strItemName);
        CString strName = strElement;
        const BOOL bMarked = dict.IsClassB(strName) || dict.IsClassA(strName);
        dict.Finish();
        if (!bMarked)
            return;
    }
    if (strElement.IsEmpty() && !bForce && m_strSourceName.IsEmpty())
        return;
    m_bTyped = 0;
    // Refresh prefers a source to an element, so the source name has to go for the element to be
    // shown.
    m_strSourceName.Empty();
    m_strItemName = DefaultItem(strItem);
    DrawHeader(nullptr);
    m_strElementName = strElement;
    if (bRefresh) {
        Refresh();
        DrawHeader(nullptr);
    }
}

void CBoundView::BindToSource(const CString& strItem, const CString& strSource, BOOL)
{
    if (strSource == m_strSourceName)
        return;
    m_strItemName = DefaultItem(strItem);
    m_strSourceName = strSource;
    m_strElementName.Empty();
    Refresh();
    // Needed here because Refresh returns from its source branch without invalidating the header.
    DrawHeader(nullptr);
}

void CBoundView::Refresh()
{
    if (!m_pPresenter)
        return;
    // Emptied before anything can fail, so no rows of the former binding remain after an early
    // return or an error.
    m_pPresenter->Reset();
    // without a connection (a layout opened as a file) presenters are not bound
    if (!g_session)
        return;
    // The source is tested first because ShowSource may itself fill m_strElementName with the type
    // it found; a later Refresh must still go back to the source.
    if (!m_strSourceName.IsEmpty()) {
        ShowSource();
        return;
    }
    if (m_strElementName.IsEmpty())
        return;
    CWaitCursor wait;
    StoreValueRef* pObject = nullptr;
    try {
        pObject = g_session->QueryObjects(m_strItemName, m_strElementName, 0, 0, 0, 0);
        if (!pObject) {
            const int nAnswer = AfxMessageBox(CatalogueText(IDS_BOUND_QUERY_EMPTY), MB_YESNOCANCEL | MB_ICONINFORMATION,
                                              kHelpQueryEmpty);
            // Only Yes tries the second lookup. No and Cancel both leave the object null and the
            // presenter empty.
            if (nAnswer == IDYES)
                pObject = g_session->GetBrowseByPairA(m_strItemName, m_strElementName);
        }
    } catch (StoreException* e) {
        AfxMessageBox(e->GetMessage(), MB_ICONHAND, 0);
        e->Delete();
        pObject = nullptr;
    }
    if (pObject)
        m_pPresenter->OpenTyped(pObject, TRUE, m_strItemName, m_strElementName, nullptr);
    DrawHeader(nullptr);
}

// Resolves the source name to a stored value. A single object is shown directly; a collection is
// opened typed, or as a plain list, according to what the dictionary remembers for the source. If
// nothing is remembered, the rows are probed for a common class and the result is stored, so the
// next call skips the probe.
void CBoundView::ShowSource()
{
    m_bTyped = 0;
    if (!g_session || !m_pPresenter)
        return;
    StoreHandle nValue = StoreHandle(kNotSetHandle), nType = StoreHandle(kNotSetHandle);
    {
        StoreDictionary dict;
        CString strSource = m_strSourceName;
        const BOOL bFound = dict.NextNamedEntry(strSource, nValue, nType);
        dict.Finish();
        if (!bFound || nValue == StoreHandle(kNotSetHandle) || nValue == 0)
            return;
    }
    const StoreKey key = StoreKey(nValue);
    StoreValueRef probe(key);
    if (!g_session->GetObjectAccess().IsCollection(&probe)) {
        StoreValueRef* pRef = nullptr;
        {
            StoreAccessScope scope(kAccessReadWrite);
            pRef = new StoreValueRef(key);
            scope.Complete();
        }
        m_pPresenter->ShowValue(pRef);
        m_pPresenter->SetOwnerName(m_strItemName);
        return;
    }
    unsigned nCount = 0;
    {
        StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
        try {
            StoreAccessScope scope(kAccessReadWrite);
            nCount = StoreCollection::GetCount(key);
            scope.Complete();
        } catch (StoreException* e) {
            // Only the error this trap designates is reported here; any other store exception goes
            // on to the caller.
            if (!trap.Designates(*e))
                throw;
            trap.Acknowledge();
            e->Delete();
            AfxMessageBox(CatalogueText(IDS_BOUND_SOURCE_FAILED, StoreErrorTrap::GetMessage()), MB_ICONHAND, 0);
            m_pPresenter->SetOwnerName(m_strItemName);
            return;
        }
    }
    m_strElementName.Empty();
    if (nCount == 0)
        return;
    // This marker is stored in place of a type when a probe found no common class, so there are
    // three cases: a remembered type, the remembered marker, and nothing remembered.
    const CString strPlain = CatalogueText(IDS_BOUND_PLAIN_MARKER);
    CString strType;
    BOOL bRemembered = FALSE;
    {
        StoreDictionary dict;
        bRemembered = dict.TestBrowseByPair(m_strSourceName, strType);
        dict.Finish();
    }
    // the presenter does not own the source's collection: it stays the store's
    if (bRemembered && strType != strPlain) {
        m_strElementName = strType;
        m_pPresenter->OpenTyped(new StoreValueRef(key), TRUE, m_strItemName, strType, nullptr);
        m_bTyped = 1;
        return;
    }
    int nFound = 0;
    CString strFound;
    if (bRemembered) {
        // rows without a class in common: only the list shows them
        if (m_bSheet) {
            AfxMessageBox(CatalogueText(IDS_BOUND_LIST_ONLY, m_strSourceName), MB_ICONINFORMATION, kHelpListOnly);
            // FALSE because this code already runs inside Refresh. An answer of 0 means the list
            // is now chosen, and m_pPresenter then points to the new list used below.
            if (SwitchPresenter(FALSE, nullptr) != 0 || !m_pPresenter)
                return;
        }
        // The two result arguments are not read afterwards, since the marker has already settled
        // that the rows have no common class.
        m_pPresenter->Bind(new StoreValueRef(key), TRUE, 0, m_strItemName, &nFound, strFound, nullptr);
        m_strElementName.Empty();
        return;
    }
    // the rows are probed for a common class; the sheet is probed by a list of its own
    CEntryListBase* pProbe = m_pPresenter;
    // Owns the probing list, so that each early return destroys it; in list mode it stays empty
    // and the presenter does the probing itself.
    std::unique_ptr<CEntryListBox> temporary;
    if (m_bSheet) {
        temporary = std::make_unique<CEntryListBox>();
        if (!temporary->Create(CRect(0, 0, 0, 0), this, kProbeId))
            return;
        pProbe = temporary.get();
    }
    pProbe->Bind(new StoreValueRef(key), TRUE, 1, m_strItemName, &nFound, strFound, nullptr);
    StoreDictionary dict;
    if (nFound && !strFound.IsEmpty()) {
        // a common type was found: remembered for the source, and the rows opened typed
        temporary.reset();
        dict.SetBrowseByPair(m_strSourceName, strFound);
        dict.Finish();
        // the user may link the source to the class, so that the store lists it with the class
        if (AfxMessageBox(CatalogueText(IDS_BOUND_COMMON_TYPE_ASK, m_strSourceName, strFound),
                          MB_YESNO | MB_ICONQUESTION, kHelpLinkSource) == IDYES)
            if (CDocumentServices* pServices = CDocumentServices::Get()) {
                CString strMember = strFound;
                pServices->StoreObjectLink(CatalogueText(IDS_BOUND_LINK_TEXT), strMember, m_strSourceName, FALSE);
            }
        m_bTyped = 1;
        m_strElementName = strFound;
        // In list mode the presenter was the probe and already holds the rows, so it is emptied
        // before they are opened typed.
        m_pPresenter->Reset();
        m_pPresenter->OpenTyped(new StoreValueRef(key), TRUE, m_strItemName, strFound, nullptr);
        return;
    }
    dict.SetBrowseByPair(m_strSourceName, strPlain);
    dict.Finish();
    m_strElementName.Empty();
    if (temporary && temporary->GetEntryCount() > 0) {
        // the probing list, already filled, takes the sheet's place
        AfxMessageBox(CatalogueText(IDS_BOUND_LIST_ONLY, m_strSourceName), MB_ICONINFORMATION, kHelpListOnly);
        // Ownership passes to the view with release(), and SwitchPresenter deletes the sheet. No
        // refresh is asked for, as it would empty the list just filled.
        SwitchPresenter(FALSE, temporary.release());
    }
}

// ---------------------------------------------------------------- header

CString CBoundView::GetHeaderText()
{
    if (m_strElementName.IsEmpty() && m_strSourceName.IsEmpty())
        return CString();
    const int nCount = GetEntryCount();
    BOOL bPlural = TRUE;
    CString strText;
    if (!m_strSourceName.IsEmpty()) {
        strText = CatalogueText(IDS_BOUND_HEADER_SOURCE, m_strSourceName, Number(nCount));
    } else {
        // Stays kNotSet when there is no session or the call leaves it alone, and is then read as
        // no bits set.
        int nMask = kNotSet;
        BOOL bDefined = FALSE;
        if (g_session) {
            StoreDictionary types;
            types.FillBrowseByPair(m_strElementName, nMask);
            types.Finish();
            StoreDictionary dict(m_strItemName);
            bDefined = dict.IsDefined(m_strElementName);
            dict.Finish();
        }
        if (nMask == kNotSet)
            nMask = 0;
        // The order decides when several conditions hold. A mask of 0x18 gives the item text
        // although 0x08 is set too, and an undefined name, or a missing session, also gives the
        // item text. A defined name with mask 0x08 gives the link text; with mask 0 the count
        // chooses between the class and the empty text.
        if ((nMask & 0x10) != 0 || !bDefined)
            strText = CatalogueText(IDS_BOUND_HEADER_ITEM, m_strElementName, Number(nCount));
        else if ((nMask & 0x08) != 0)
            strText = CatalogueText(IDS_BOUND_HEADER_LINK, m_strElementName, Number(nCount));
        else if (nCount != 0)
            strText = CatalogueText(IDS_BOUND_HEADER_CLASS, m_strElementName, Number(nCount));
        else {
            strText = CatalogueText(IDS_BOUND_HEADER_EMPTY, m_strElementName);
            bPlural = FALSE;
        }
    }
    // Counts of 0 and 2 take the plural ending, 1 does not. The empty text carries no count and is
    // left without it.
    if (bPlural && (nCount == 0 || nCount > 1))
        strText += CatalogueText(IDS_BOUND_PLURAL);
    return strText;
}

void CBoundView::DrawHeader(CDC* pDC)
{
    if (!::IsWindow(m_hWnd))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Goes by the bar itself, not by m_bSheet, so the strip moves up to the top when a sheet has
    // no bar.
    const int nTop = m_pComboBar ? kComboBarHeight : 0;
    const CRect rcStrip(0, nTop, rcClient.Width() + 1, nTop + kHeaderHeight);
    if (!pDC) {
        // painting happens in the paint pass
        InvalidateRect(&rcStrip, FALSE);
        return;
    }
    CFont* pFont = nullptr;
    if (CAppServices* pApp = CAppServices::Get())
        pFont = pApp->GetAppFont(AppFonts::kFontBound);
    // Without an application font the text is drawn in the font the device context already has,
    // and nothing needs restoring at the end.
    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    // The whole strip is filled on each paint, which is why it can be invalidated without erasing
    // the background.
    pDC->FillRect(&rcStrip, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH))));
    const CString strText = GetHeaderText();
    if (!strText.IsEmpty())
        pDC->TextOut(2, rcStrip.top, strText);
    pDC->MoveTo(0, rcStrip.top + 17);
    pDC->LineTo(rcClient.Width(), rcStrip.top + 17);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CBoundView::OnCountChanged()
{
    // the header counts what the list has counted so far
    DrawHeader(nullptr);
}

void CBoundView::OnDraw(CDC* pDC)
{
    DrawHeader(pDC);
}
