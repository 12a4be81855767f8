/*
 * Provides a scrolling view whose contents come from a dialog template instead of drawing code.
 * Create builds the controls as a child window, takes the scroll range from the template's size
 * and then fits the window to its place. Data moves between controls and members through
 * DoDataExchange, first when the view gets its initial update.
 */
#include <platform/docview/DocView.h>

#include <platform/dlg/dlg.h>
#include <platform/res/DialogTable.h>

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialogMsg)
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

// The class and window names are ignored, since the template decides what is built. The scroll
// size is taken before MoveWindow, while the client area still has the template's size; a smaller
// final rectangle then scrolls instead of cutting controls off.
BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    const platform::res::DialogTemplate* t = platform::res::FindDialog(m_nIDTemplate);
    if (!t || !pParentWnd) {
        TRACE(u"CFormView: no dialog template\n");
        PostNcDestroy(); // as a failed creation of any view
        return FALSE;
    }
    // The template's controls in a child window without a caption or frame of its own.
    platform::res::DialogTemplate tmpl = *t;
    // Changed in a copy, so the stored template stays as it is for the next form. WS_VISIBLE is
    // removed to keep the window hidden until it is in place.
    tmpl.style =
        (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD;
    tmpl.x = 0;
    tmpl.y = 0;
    HWND h = platform::CreateDialogFromTemplate(this, tmpl, pParentWnd);
    if (!h)
        return FALSE;
    SetDlgCtrlID(int(nID));
    CRect client;
    GetClientRect(&client);
    SetScrollSizes(MM_TEXT, client.Size());
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

LRESULT CFormView::OnInitDialogMsg(WPARAM, LPARAM)
{
    return TRUE;
}

// FALSE fills the controls from the members, TRUE reads them back and validates. The lambda lets
// the overridden DoDataExchange do the work.
BOOL CFormView::UpdateData(BOOL bSaveAndValidate)
{
    return platform::RunDataExchange(this, bSaveAndValidate, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CFormView::DoDataExchange(CDataExchange*) {}

void CFormView::OnInitialUpdate()
{
    // The controls are filled before the base class sends its first update, so an override of
    // OnUpdate finds them loaded.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    // Accelerators of the frame first, then the dialog keys.
    if (CFrameWnd* f = GetParentFrame())
        if (CFrameWnd* top = f->GetTopLevelFrame(); top && top->PreTranslateMessage(pMsg))
            return TRUE;
    return platform::IsDialogMessage(m_hWnd, pMsg);
}
