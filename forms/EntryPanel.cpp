/*
 * Implements what the entry panels of an object form share: describing the entry, painting and
 * measuring its caption, creating child controls once, and reading the value from the store. The
 * constructor needs an open session and fills the caption and marker fields from the dictionary.
 * GetLabelWidth must run before the first paint that matters, because it stores the fonts and text
 * height that OnPaint uses. ReadPanelValue and FindLinkedClass serve the derived kinds, which
 * supply the controls, loading and layout.
 */
#include <forms/EntryPanel.h>
#include <res/Text.h>

#include <forms/ObjectFormDlg.h>
#include <store/SessionConnection.h>
#include <engine/core/StoreException.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>
#include <res/IdsRegistries.h>
#include <res/StringIds.h>

IMPLEMENT_DYNAMIC(CEntryPanel, CDialog)
IMPLEMENT_DYNAMIC(CIconStatic, CStatic)

BEGIN_MESSAGE_MAP(CEntryPanel, CDialog)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CEntryPanel::CEntryPanel(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                         CString valuePath, StoreValueRef* pObjectRef, CWnd* pForm)
    : CDialog(IDD, pForm), m_bSecondary(bSecondary ? TRUE : FALSE), m_strClassName(className),
      m_strEntryName(entryName), m_strTypeText(typeText), m_strValuePath(valuePath), m_pObjectRef(pObjectRef),
      m_strObjectName(objectName)
{
    // Forms open only while a connection exists; a panel made without one says so instead of
    // reaching through a null connection.
    if (!g_session)
        throw new StoreException(kErrNoConnection, CatalogueText(IDS_PANEL_NO_CONNECTION));
    // Both pointers are borrowed from the session; the defaulted destructor frees neither.
    m_pConnection = g_session;
    m_pAccess = &g_session->GetObjectAccess();
    m_pValueFont = nullptr;
    m_pCaptionFont = nullptr;
    m_nRawFlag = 0;

    // The scope is set from the type text before the class and entry queries that follow on the
    // same dictionary object.
    StoreDictionary dict;
    CString empty;
    dict.SetScope(m_strTypeText, empty);
    m_bClassDefined = dict.IsDefined(m_strClassName);
    m_bValueHidden = dict.TestEntryFlagA(m_strClassName, m_strEntryName);
    m_bValueMarker = dict.TestEntryFlagB(m_strClassName, m_strEntryName);
    // With a nonzero flag the caption stays empty here, so GetCaptionText yields just markers and
    // suffix unless a kind fills m_strCaption itself.
    if (StoreConnection::g_useAlternateName == 0)
        m_strCaption = m_strValuePath;
    m_nInnerMarker = dict.GetEntryValueA(m_strClassName, m_strEntryName);
    m_nOuterMarker = dict.GetEntryValueB(m_strClassName, m_strEntryName);
}

CEntryPanel::~CEntryPanel() = default;

void CEntryPanel::OnPaletteChanged(CWnd*) {}
BOOL CEntryPanel::OnQueryNewPalette()
{
    return FALSE;
}
void CEntryPanel::RealizePalette() {}
void CEntryPanel::OnAppFontChanged() {}
BOOL CEntryPanel::CanStoreValueAsObject()
{
    return FALSE;
}
void CEntryPanel::StoreValueAsObject() {}

BOOL CEntryPanel::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Focus on the panel's window or on a descendant decides which panel answers. Without a window
    // the handle test skips the focus check and the command goes to CDialog.
    if (nID == ID_OBJECT_STORE_AS_OBJECT && GetSafeHwnd()) {
        const HWND hFocus = ::GetFocus();
        if (hFocus && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus))) {
            if (nCode == CN_UPDATE_COMMAND_UI) {
                static_cast<CCmdUI*>(pExtra)->Enable(CanStoreValueAsObject());
                return TRUE;
            }
            if (nCode == CN_COMMAND) {
                // A non-null pHandlerInfo means the framework is merely asking whether a handler
                // exists, so the panel answers TRUE without running the command.
                // CanStoreValueAsObject is asked again because the state may have changed since
                // the menu was updated.
                if (!pHandlerInfo && CanStoreValueAsObject())
                    StoreValueAsObject();
                return TRUE;
            }
        }
    }
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
BOOL CEntryPanel::NeedsReload(int)
{
    return FALSE;
}

CString CEntryPanel::GetCaptionText() const
{
    // Each marker is put in front of the text built so far, so with all three set the result reads
    // outer, hidden, inner, caption, suffix. Changing the order of the tests changes what the user
    // sees.
    CString text = m_strCaption + CatalogueText(IDS_PANEL_CAPTION_SUFFIX);
    if (m_nInnerMarker != 0)
        text = CatalogueText(IDS_PANEL_INNER_MARKER) + text;
    if (m_bValueHidden)
        text = CatalogueText(IDS_PANEL_HIDDEN_MARKER) + text;
    if (m_nOuterMarker != 0)
        text = CatalogueText(IDS_PANEL_OUTER_MARKER) + text;
    return text;
}

CString CEntryPanel::GetValueText() const
{
    CString text = m_strEntryName;
    if (m_bValueMarker)
        text += CatalogueText(IDS_PANEL_VALUE_MARKER);
    return text;
}

int CEntryPanel::GetLabelWidth(CFont* pCaptionFont, CFont* pValueFont)
{
    // The fonts are kept by pointer for OnPaint, so the caller must keep them alive as long as the
    // panel can paint.
    m_pCaptionFont = pCaptionFont;
    m_pValueFont = pValueFont;
    CClientDC dc(this);
    CFont* pOld = pCaptionFont ? dc.SelectObject(pCaptionFont) : nullptr;
    const int w1 = dc.GetTextExtent(GetCaptionText()).cx + 10;
    const int w2 = dc.GetTextExtent(m_strSecondLine).cx + 10;
    // pOld must hold the font the DC started with. When a caption font was selected first, pPrev
    // is that caption font and is not the one to restore.
    if (pValueFont) {
        CFont* pPrev = dc.SelectObject(pValueFont);
        if (!pOld)
            pOld = pPrev;
    }
    const CSize value = dc.GetTextExtent(GetValueText());
    m_nValueTextHeight = value.cy;
    if (pOld)
        dc.SelectObject(pOld);
    return w2 > w1 + value.cx ? w2 : w1 + value.cx;
}

int CEntryPanel::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnsureChildren();
    return 0;
}

BOOL CEntryPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nCaptionTop = 5;
    EnsureChildren();
    return TRUE;
}

void CEntryPanel::EnsureChildren()
{
    if (m_bChildrenMade)
        return;
    // Set before the call, so that a message arriving while CreateChildren runs cannot start a
    // second round of creation.
    m_bChildrenMade = TRUE;
    CreateChildren();
}

void CEntryPanel::OnOK()
{
    // Return inside a panel does not end the child dialog.
}

void CEntryPanel::DoDataExchange(CDataExchange*) {}

void CEntryPanel::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld = m_pCaptionFont ? dc.SelectObject(m_pCaptionFont) : nullptr;
    const CString caption = GetCaptionText();
    dc.TextOut(5, m_nCaptionTop, caption);
    const int w = dc.GetTextExtent(caption).cx;
    // The second line is drawn while the caption font is still selected, matching how
    // GetLabelWidth measured it. Its offset is the value text's height, which is 0 until
    // GetLabelWidth has run, so the two rows would overlap before that.
    if (!m_strSecondLine.IsEmpty())
        dc.TextOut(10, m_nCaptionTop + m_nValueTextHeight, m_strSecondLine);
    if (m_pValueFont) {
        CFont* pPrev = dc.SelectObject(m_pValueFont);
        if (!pOld)
            pOld = pPrev;
    }
    dc.TextOut(w + 5, m_nCaptionTop - 1, GetValueText());
    if (pOld)
        dc.SelectObject(pOld);
}

void CEntryPanel::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (auto* pForm = dynamic_cast<CObjectFormDlg*>(GetParent()))
        pForm->OnRButtonDown(nFlags, point);
}

BOOL CEntryPanel::FindLinkedClass(StoreDictionary& d, CString& strLinkedClass, LinkEndTest eTest)
{
    CString link;
    CString otherEntry;
    // Local copies, because the second search passes them in the positions where the first one
    // receives its results; the members must keep their values.
    CString cls = m_strClassName;
    CString entry = m_strEntryName;
    if (d.FindLinkBothWays(link, cls, entry, strLinkedClass, otherEntry)) {
        if (d.FindEntryText(link, cls, strLinkedClass))
            m_bSecondary = TRUE;
        return TRUE;
    }
    // The ends are swapped: this class and entry now stand in the far position. FALSE is returned
    // whatever this search finds, though it may still affect strLinkedClass. m_bSecondary is
    // raised by a passing test but never cleared here.
    d.FindLinkBothWays(link, strLinkedClass, otherEntry, cls, entry);
    const BOOL secondary = eTest == LinkEndTest::kEntryText ? d.FindEntryText(link, strLinkedClass, cls)
                                                            : d.FindPanelByParts(link, strLinkedClass, cls);
    if (secondary)
        m_bSecondary = TRUE;
    return FALSE;
}

BOOL CEntryPanel::ReadPanelValue(StoreValueRef*& pValue, int& nCount, CString& strText, BOOL* pbTarget)
{
    StoreObjectAccess& access = g_session->GetObjectAccess();
    pValue = nullptr;
    if (pbTarget != nullptr)
        *pbTarget = FALSE;
    if (!m_bClassDefined) {
        StoreDatabase* db = g_session->GetDatabase();
        // The database supplies the handle when the session has one; otherwise the object's own
        // key is used, or 0 for a null object.
        const StoreKey handle =
            db != nullptr ? db->GetHandle(m_pObjectRef) : (m_pObjectRef ? m_pObjectRef->GetKey() : 0);
        StoreKey key = 0;
        BOOL ok = FALSE;
        {
            StoreAccessScope scope(kAccessReadWrite);
            ok = access.ReadSimpleValue(m_strValuePath, handle, key, nCount, strText);
            // Complete is reached after a failed read as well, since ok is tested only once the
            // scope has closed; an exception would skip it.
            scope.Complete();
        }
        if (!ok)
            return FALSE;
        // The read yields just a key, so a new reference object is made for it. *pbTarget remains
        // FALSE on this path.
        pValue = new StoreValueRef(key);
        return TRUE;
    }
    if (!access.ReadEntry(m_strValuePath, m_strClassName, m_strEntryName, m_pObjectRef, pValue, nCount, strText))
        return FALSE;
    // Recorded before the fallback below fills pValue; afterwards the two cases could no longer be
    // told apart.
    if (pbTarget != nullptr)
        *pbTarget = pValue != nullptr;
    if (pValue == nullptr)
        pValue = access.OpenEntryValue(m_pObjectRef, m_strClassName, m_strEntryName);
    return TRUE;
}
