/*
 * Shows a stored-object reference as edit text and opens the object, its diagram, its inspector or
 * its entry definition by double click or command. SetReference supplies the owned reference and
 * SetTarget the names and borrowed pointers that the open calls pass on. NamesObject gates most of
 * the actions, and the update handlers use it to enable the commands. GetTextWidth also feeds the
 * tip: OnMouseMove compares the width it stored with the client width, so it must run after the
 * text changes. While a tip is shown the label holds the mouse capture, and HideTip gives up both
 * together.
 */
#include <forms/RefLabel.h>

#include <forms/StoredFormServices.h>
#include <res/IdsStoredForm.h>
#include <store/SessionConnection.h>

#include <entrylists/ValueTip.h>
#include <forms/ObjectFormDlg.h>

#include <engine/core/StoreException.h>
#include <engine/db/StoreTransaction.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CRefLabel, CEdit)

BEGIN_MESSAGE_MAP(CRefLabel, CEdit)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_UPDATE_COMMAND_UI(ID_REFLABEL_OPEN, OnUpdateOpen)
    ON_COMMAND(ID_REFLABEL_OPEN, OnOpen)
    ON_UPDATE_COMMAND_UI(ID_FORM_EDIT_ENTRY_DEFINITION, OnUpdateEditEntryDefinition)
    ON_COMMAND(ID_FORM_EDIT_ENTRY_DEFINITION, OnEditEntryDefinition)
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(ID_FORM_OPEN_OBJECT_DIAGRAM, OnOpenObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_FORM_OPEN_OBJECT_DIAGRAM, OnUpdateOpenObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_FORM_OPEN_INSPECTOR, OnUpdateOpenInspector)
    ON_COMMAND(ID_FORM_OPEN_INSPECTOR, OnOpenInspector)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
END_MESSAGE_MAP()

namespace {

// The class hint of an object that opens without a known class.
BOOL IsMarkerClass(const CString& strClass)
{
    CString marker;
    marker = CatalogueText(IDS_SFORM_VALUE_CLASS);
    return strClass == marker;
}

} // namespace

CRefLabel::CRefLabel() = default;

// The label owns the tip and the reference. The form and the context object are borrowed and are
// not deleted here.
CRefLabel::~CRefLabel()
{
    delete m_pTip;
    m_pTip = nullptr;
    delete m_pReference;
    m_pReference = nullptr;
}

// Takes ownership and deletes the former reference, so pointers to that one become invalid; null
// just clears it. Passing the pointer already held does nothing, as it would otherwise be deleted
// and then kept.
void CRefLabel::SetReference(StoreValueRef* pReference)
{
    if (pReference == m_pReference)
        return;
    delete m_pReference;
    m_pReference = pReference;
}

void CRefLabel::SetTarget(const CString& strObjectName, CWnd* pPanel, CObjectFormDlg* pForm,
                          StoreValueRef* pContextObject, const CString& strEntryName, const CString& strClassHint,
                          StoreValueRef* pLocated)
{
    (void)pPanel;
    (void)pLocated;
    // The strings are copied, but pForm and pContextObject are kept as bare pointers. They have to
    // stay valid as long as the label can open its object, or be replaced by another call.
    m_strObjectName = strObjectName;
    m_pForm = pForm;
    m_pContextObject = pContextObject;
    m_strEntryName = strEntryName;
    m_strClassHint = strClassHint;
}

int CRefLabel::GetTextWidth()
{
    // Without a window nothing can be measured, so the last width is returned, and m_nTextWidth
    // keeps it for the tip.
    if (GetSafeHwnd() == nullptr)
        return m_nTextWidth;
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* pOld = nullptr;
    // A fresh DC starts with the system font; measuring without the label's font would give the
    // wrong width.
    if (CFont* pFont = GetFont())
        pOld = dc.SelectObject(pFont);
    m_nTextWidth = dc.GetTextExtent(text).cx;
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    return m_nTextWidth;
}

BOOL CRefLabel::HasFocus() const
{
    CWnd* pFocus = CWnd::GetFocus();
    // Handles are compared, not CWnd pointers, because GetFocus may return a temporary object for
    // the same window.
    return pFocus != nullptr && GetSafeHwnd() != nullptr && pFocus->GetSafeHwnd() == GetSafeHwnd();
}

void CRefLabel::ApplyListFont()
{
    if (GetSafeHwnd() == nullptr)
        return;
    if (CFont* pFont = storedform::GetListFont())
        SetFont(pFont, TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Locates the object by the reference's key inside a store scope, then opens it after that scope
// has closed. Without a reference or a session it does nothing.
void CRefLabel::OpenTarget()
{
    if (m_pReference == nullptr || g_session == nullptr)
        return;
    StoreValueRef* pLocated = nullptr;
    {
        StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
        try {
            StoreAccessScope scope(kAccessReadWrite);
            pLocated = g_session->LocateObject(m_pReference->GetKey());
            scope.Complete();
        } catch (StoreException* e) {
            // Only a failure this trap designates is reported here. Another one is thrown on with
            // its exception object undeleted, since an outer handler still needs it.
            if (!trap.Designates(*e))
                throw;
            trap.Acknowledge();
            e->Delete();
            AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND, 0);
            return;
        }
    }
    BOOL bOpened = FALSE;
    if (m_pForm != nullptr) {
        // A class hint opens the object as that class; without one ShowObjectForm gets no class.
        // Both pass the form's parent window, the context object and the entry name.
        if (!m_strClassHint.IsEmpty())
            bOpened = storedform::OpenObject(m_strObjectName, pLocated, m_strClassHint, m_pForm->GetParentWnd(),
                                             m_pContextObject, m_strEntryName);
        else
            bOpened = storedform::ShowObjectForm(m_strObjectName, pLocated, m_pForm->GetParentWnd(), m_pContextObject,
                                                 m_strEntryName);
    } else {
        // A label without a form has no parent or context to pass, and a catalogue text takes the
        // place of the entry name.
        CString entry;
        entry = CatalogueText(IDS_REFLABEL_ENTRY);
        bOpened = storedform::ShowObjectForm(m_strObjectName, pLocated, nullptr, nullptr, entry);
    }
    // The located value is released here only when no form opened; after a successful open the
    // label leaves it alone.
    if (!bOpened && g_session != nullptr)
        g_session->ReleaseValue(pLocated);
}

void CRefLabel::HideTip()
{
    if (m_pTip == nullptr)
        return;
    // OnMouseMove set the capture together with the tip, so it is released only when a tip exists;
    // otherwise this could take the capture from another window.
    ReleaseCapture();
    m_pTip->SendMessage(WM_SHOWWINDOW, FALSE, 0);
    delete m_pTip;
    m_pTip = nullptr;
}

void CRefLabel::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    // The tip goes first, even when there is nothing to open, so that the label does not hold the
    // mouse while a form opens.
    HideTip();
    if (!NamesObject())
        return;
    SetSel(0, -1, FALSE);
    OpenTarget();
}

BOOL CRefLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && message == WM_MOUSEMOVE && NamesObject()) {
        if (CWinApp* app = AfxGetApp()) {
            if (HCURSOR hCursor = app->LoadCursor(IDC_REFLABEL_OBJECT)) {
                ::SetCursor(hCursor);
                return TRUE;
            }
        }
    }
    return CEdit::OnSetCursor(pWnd, nHitTest, message);
}

void CRefLabel::OnRButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    if (m_bNoContextMenu)
        return;
    HideTip();
    // The main frame routes menu commands to the active MDI child, so the child holding this label
    // is activated before a menu appears. Outside an MDI child this step is skipped.
    if (CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, GetParentFrame()))
        pChild->MDIActivate();
    SetFocus();
    SetSel(0, -1, FALSE);
    // A label with several values gets its own menu, whether or not it names an object, and the
    // object menu below is not shown.
    if (m_bMultiValued) {
        CMenu menu;
        if (menu.LoadMenu(IDR_REFLABEL_MULTI_MENU)) {
            if (CMenu* pPopup = menu.GetSubMenu(0)) {
                POINT pt{0, 0};
                ::GetCursorPos(&pt);
                pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, AfxGetMainWnd());
            }
            menu.DestroyMenu();
        }
        return;
    }
    if (!NamesObject() || g_session == nullptr)
        return;
    CString strClass = m_strClassHint;
    // Without a hint the store is asked for the reference's type name; if it gives none, the menu
    // is called with an empty class.
    if (strClass.IsEmpty()) {
        StoreAccessScope scope(kAccessReadWrite);
        if (!g_session->GetObjectAccess().GetTypeName(m_pReference, strClass))
            strClass.Empty();
        scope.Complete();
    }
    storedform::TrackObjectMenu(strClass);
}

void CRefLabel::OnUpdateOpen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(NamesObject());
}

void CRefLabel::OnOpen()
{
    OpenTarget();
}

void CRefLabel::OnUpdateEditEntryDefinition(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(NamesObject() && storedform::CanModifyStore());
}

void CRefLabel::OnEditEntryDefinition()
{
    // Repeats the conditions of the update handler, so a command that arrives without that check
    // changes nothing.
    if (!NamesObject() || !storedform::CanModifyStore())
        return;
    // The class the label opens its object as is the class whose entries are edited.
    storedform::EditEntryDefinition(m_strObjectName, m_pReference, m_strClassHint);
}

void CRefLabel::OnDestroy()
{
    CEdit::OnDestroy();
}

void CRefLabel::OnMouseMove(UINT nFlags, CPoint point)
{
    // With a mouse button, Shift or Ctrl held the move is ignored, and a tip already shown stays
    // as it is.
    if (nFlags != 0)
        return;
    CRect rc;
    GetClientRect(&rc);
    // The test is needed because a captured mouse also reports positions outside the label, even
    // negative ones. That is how the label learns that the pointer has left.
    const BOOL bInside = point.x >= 0 && point.x <= rc.Width() && point.y >= 0 && point.y <= rc.Height();
    // A tip appears only for cut-off text: a stored width of 300 in a label 200 wide shows one, a
    // width of 150 does not.
    if (m_nTextWidth > rc.Width() && bInside) {
        if (m_pTip != nullptr) {
            SetCapture();
            return;
        }
        m_pTip = new CValueTip;
        m_pTip->Create(RGB(255, 255, 224), GetFont(), 0);
        // The tip takes screen coordinates, so a point just beside the label's top left corner is
        // converted.
        CPoint at(-1, 1);
        ClientToScreen(&at);
        CString text;
        GetWindowText(text);
        m_pTip->ShowText(text, at.x, at.y);
        // Shown without activation, so that the focus stays where it was.
        m_pTip->ShowWindow(SW_SHOWNOACTIVATE);
        SetCapture();
        return;
    }
    HideTip();
}

void CRefLabel::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The tip has to go before the edit control handles the click: the control captures the mouse
    // for selecting text, and a later HideTip would take that capture away.
    HideTip();
    CEdit::OnLButtonDown(nFlags, point);
}

void CRefLabel::OnOpenObjectDiagram()
{
    if (m_pReference == nullptr)
        return;
    // The diagram gets a new reference with the same key, because the label deletes its own at the
    // next SetReference.
    storedform::OpenObjectDiagram(new StoreValueRef(m_pReference->GetKey()), m_strClassHint);
}

void CRefLabel::OnUpdateOpenObjectDiagram(CCmdUI* pCmdUI)
{
    // The marker class stands for no known class, so it disables the diagram just as an empty hint
    // does.
    pCmdUI->Enable(!m_strClassHint.IsEmpty() && !IsMarkerClass(m_strClassHint));
}

void CRefLabel::OnUpdateOpenInspector(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(NamesObject());
}

void CRefLabel::OnOpenInspector()
{
    if (!NamesObject())
        return;
    StoreValueRef* pRef = nullptr;
    {
        // The scope covers only the making of the new reference and is completed before the
        // inspector opens.
        StoreAccessScope scope(kAccessReadWrite);
        pRef = new StoreValueRef(m_pReference->GetKey());
        scope.Complete();
    }
    storedform::OpenInspector(pRef);
}

int CRefLabel::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Runs only for a label created as a window. A control taken over by subclassing gets no
    // WM_CREATE and needs ApplyListFont for this font.
    if (CFont* pFont = storedform::GetListFont())
        SetFont(pFont, TRUE);
    return 0;
}

void CRefLabel::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // Both ends start at 0, so without a window, or with only a caret, the command stays disabled.
    int nStart = 0;
    int nEnd = 0;
    if (GetSafeHwnd() != nullptr)
        GetSel(nStart, nEnd);
    pCmdUI->Enable(nEnd > nStart);
}

void CRefLabel::OnEditCopy()
{
    if (GetSafeHwnd() != nullptr)
        Copy();
}
