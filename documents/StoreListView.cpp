// The store list view: the stored names of the store below a header strip.
#include <documents/StoreListView.h>
#include <res/Text.h>

#include <documents/DocumentServices.h>
#include <res/IdsMainFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsStoreList.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

IMPLEMENT_DYNCREATE(CStoreListView, CView)

BEGIN_MESSAGE_MAP(CStoreListView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(CStoreListView::kListId, OnNamePicked)
    ON_LBN_DBLCLK(CStoreListView::kListId, OnNameOpened)
    ON_LBN_SELCANCEL(CStoreListView::kListId, OnPickCleared)
    ON_MESSAGE(CStoreListBox::kMsgContextMenu, OnListContextMenu)
    ON_COMMAND(ID_STORELIST_DELETE, OnDeleteName)
    ON_UPDATE_COMMAND_UI(ID_STORELIST_DELETE, OnUpdateDeleteName)
    ON_COMMAND(ID_STORE_OBJECT_FORM, OnObjectForm)
    ON_UPDATE_COMMAND_UI(ID_STORE_OBJECT_FORM, OnUpdateObjectForm)
END_MESSAGE_MAP()

CStoreListView::CStoreListView() = default;
CStoreListView::~CStoreListView() = default;

CStoreDoc* CStoreListView::GetDocument() const
{
    return dynamic_cast<CStoreDoc*>(m_pDocument);
}

int CStoreListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    const CRect rcList(0, kHeaderHeight, rc.Width(),
                       std::max(static_cast<int>(rc.bottom), static_cast<int>(kHeaderHeight)));
    if (!m_wndNames.Create(rcList, this, kListId))
        return -1;
    return 0;
}

void CStoreListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The header's title is centred: a new width redraws the whole strip.
    Invalidate();
    if (m_wndNames.GetSafeHwnd() != nullptr)
        m_wndNames.MoveWindow(0, kHeaderHeight, cx, std::max(0, cy - static_cast<int>(kHeaderHeight)));
}

void CStoreListView::OnInitialUpdate()
{
    m_wndNames.Fill();
    CView::OnInitialUpdate();
    RefreshLinkTexts();
}

void CStoreListView::OnDraw(CDC* pDC)
{
    CAppServices* pApp = CAppServices::Get();
    CRect rc;
    GetClientRect(&rc);
    CFont* pOldFont = nullptr;
    if (CFont* pHeader = pApp->GetAppFont(AppFonts::kFontBound))
        pOldFont = pDC->SelectObject(pHeader);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));

    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    CGdiObject* pOldBrush = pDC->SelectStockObject(LTGRAY_BRUSH);
    // The null pen leaves the right and bottom edge out: one pixel more on each side.
    pDC->Rectangle(0, 0, rc.Width() + 2, kHeaderHeight + 1);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);

    const UINT nOldAlign = pDC->SetTextAlign(TA_CENTER);
    pDC->TextOut(rc.Width() / 2, 0, CatalogueText(IDS_STORELIST_HEADER));
    pDC->SetTextAlign(nOldAlign);
    pDC->MoveTo(0, kHeaderLine);
    pDC->LineTo(rc.Width(), kHeaderLine);

    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
}

void CStoreListView::RefreshLinkTexts()
{
    for (int i = 0; i < m_wndNames.GetCount(); ++i) {
        CStoreListItem* pItem = m_wndNames.GetItem(i);
        if (pItem == nullptr)
            continue;
        StoreDictionary dict;
        pItem->m_strLinkText.Empty();
        CString strName = pItem->m_strName;
        dict.FindBrowseByPairE(strName, pItem->m_strLinkText);
        dict.Finish();
    }
}

void CStoreListView::Refill()
{
    m_wndNames.ResetContent();
    m_wndNames.Fill();
    RefreshLinkTexts();
}

void CStoreListView::ApplyDisplaySettings()
{
    m_wndNames.ApplyDisplaySettings();
    Refill();
}

void CStoreListView::PickName(const CString& strName)
{
    if (strName.IsEmpty())
        return;
    CStoreDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    if (CStoreView* pView = pDoc->GetStoreView())
        pView->UnpickAll();
    pDoc->BindEntriesToName(strName);
}

void CStoreListView::OnNamePicked()
{
    // the view of the picked name is the active one: its commands (Object Form) apply to it
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView() != this)
        pFrame->SetActiveView(this);
    PickName(m_wndNames.GetSelectedName());
}

void CStoreListView::ClearPick()
{
    if (m_wndNames.GetCurSel() < 0)
        return;
    m_wndNames.SetCurSel(-1);
    // The document binds its entries view to the default source once the entries view exists.
}

void CStoreListView::OnPickCleared()
{
    ClearPick();
}

void CStoreListView::OnNameOpened()
{
    OpenSelectedName();
}

void CStoreListView::OnObjectForm()
{
    OpenSelectedName();
}

void CStoreListView::OnUpdateObjectForm(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_session != nullptr && m_wndNames.GetSelectedItem() != nullptr);
}

BOOL CStoreListView::PreTranslateMessage(MSG* pMsg)
{
    // Return in the list opens the selected name, as the double click does.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_wndNames.GetSafeHwnd()) {
        OpenSelectedName();
        return TRUE;
    }
    // Delete in the list deletes the selected name, as the list's delete command does.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && pMsg->hwnd == m_wndNames.GetSafeHwnd()) {
        if (m_wndNames.GetCurSel() >= 0)
            OnDeleteName();
        return TRUE;
    }
    return CView::PreTranslateMessage(pMsg);
}

void CStoreListView::OpenSelectedName()
{
    const CStoreListItem* pItem = m_wndNames.GetSelectedItem();
    if (pItem == nullptr || g_session == nullptr)
        return;
    CStoreDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const auto sayNoObject = [&] {
        CString strText;
        strText = CatalogueText(IDS_STORELIST_NO_OBJECT, pItem->m_strName);
        AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION, 0);
    };
    if (pItem->m_nValueKey == 0) {
        sayNoObject();
        return;
    }
    // A form keeps the reference it shows without owning it: the view keeps one reference
    // per value it opened, for as long as it lives.
    StoreValueRef* pObject = nullptr;
    for (const std::unique_ptr<StoreValueRef>& pRef : m_openedRefs)
        if (pRef->GetKey() == pItem->m_nValueKey)
            pObject = pRef.get();
    if (pObject == nullptr) {
        std::unique_ptr<StoreValueRef> pRef(g_session->LookupObject(pItem->m_strName));
        if (pRef == nullptr) {
            sayNoObject();
            return;
        }
        pObject = pRef.get();
        m_openedRefs.push_back(std::move(pRef));
    }
    // The form is shown under the document's item, whose dictionary describes the class.
    CString strClass = pItem->m_strFirstPart;
    CAppServices::Get()->OpenObject(pDoc->GetObjectName(), pObject, strClass, nullptr, nullptr, CString());
}

LRESULT CStoreListView::OnListContextMenu(WPARAM, LPARAM)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    PickName(m_wndNames.GetSelectedName());
    m_ptLastMenu = pt;
    ++m_nContextMenus;
    if (CStoreDoc* pDoc = dynamic_cast<CStoreDoc*>(GetDocument()))
        pDoc->ShowStoreListMenu(&pt);
    return 0;
}

UINT CStoreListView::CheckDeleteName(const CString& strName)
{
    CDocumentServices* pApp = CDocumentServices::Get();
    if (!CAppServices::Get()->CanModifyStore() || g_session == nullptr)
        return IDS_STORELIST_DELETE_READONLY;
    if (pApp->HasFormNamed(strName))
        return IDS_STORELIST_DELETE_SHOWN;
    // A form that shows the entry's value.
    const std::unique_ptr<StoreValueRef> pValue(g_session->LookupObject(strName));
    if (pValue != nullptr && !pApp->HasNoFormFor(pValue.get()))
        return IDS_STORELIST_DELETE_SHOWN;
    // The object documents' frames answer with the name they were opened under once they
    // exist (m_entryFrames).
    return 0;
}

BOOL CStoreListView::DeleteName(const CString& strName)
{
    if (strName.IsEmpty())
        return FALSE;
    if (const UINT nWhy = CheckDeleteName(strName); nWhy != 0) {
        CString strText;
        if (nWhy == IDS_STORELIST_DELETE_SHOWN)
            strText = CatalogueText(nWhy, strName);
        else
            strText = CatalogueText(nWhy);
        AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION, 0);
        return FALSE;
    }
    const CString strQuestion = CatalogueText(IDS_STORELIST_DELETE_ASK, strName);
    if (AfxMessageBox(strQuestion, MB_YESNOCANCEL, kDeleteHelpId) != IDYES)
        return FALSE;

    TransactionScope scope(u"RemoveNamedEntry", kAccessReadWrite, "stored name not deleted (error %d)");
    const TransactionScope::Status status = scope.Run([&](StoreTransaction&) { g_session->RemoveNamedEntry(strName); });
    if (status != TransactionScope::Committed) {
        CString strText;
        strText = CatalogueText(IDS_STORELIST_DELETE_FAILED, strName, StoreErrorTrap::GetMessage());
        AfxMessageBox(strText, MB_OK | MB_ICONHAND, 0);
        return FALSE;
    }
    Refill();
    if (CStoreDoc* pDoc = GetDocument()) {
        if (CStoreView* pView = pDoc->GetStoreView())
            pView->UnpickAll();
    }
    // The entries view is bound to the default source here once it exists.
    return TRUE;
}

void CStoreListView::OnDeleteName()
{
    DeleteName(m_wndNames.GetSelectedName());
}

void CStoreListView::OnUpdateDeleteName(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndNames.GetCurSel() >= 0 && CAppServices::Get()->CanModifyStore());
}
