/*
 * Shows a stored sound's media player as one panel of a form, or a text in its place.
 * m_strDisplayText decides which: Layout shows the player only while that text is empty, and
 * OnPlayerReady is what empties it. A failure, in creating the player or later from its error
 * event, sets m_bUnavailable, so a late ready event cannot bring the player back. A new shown size
 * has to be stored before the form is asked for a layout, because Layout reads it.
 */
#include <forms/MediaPanels.h>

#include <forms/ObjectFormDlg.h>
#include <forms/PicturePanels.h>
#include <res/IdsFormPanels.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CMediaEntryPanel, CEntryPanel)
IMPLEMENT_DYNAMIC(CMediaEntryPanel2, CMediaEntryPanel)

BEGIN_MESSAGE_MAP(CMediaEntryPanel, CEntryPanel)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CMediaEntryPanel, CEntryPanel)
    ON_EVENT(CMediaEntryPanel, CMediaEntryPanel::kPlayerId, 50, OnPlayerReady, VTS_NONE)
    ON_EVENT(CMediaEntryPanel, CMediaEntryPanel::kPlayerId, 999, OnPlayerError, VTS_I2 VTS_BSTR VTS_BSTR VTS_PBOOL)
END_EVENTSINK_MAP()

CMediaEntryPanel::CMediaEntryPanel(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm)
    : CMediaEntryPanel(objectName, className, pObject, pForm, IDS_MEDIA_ENTRY, IDS_MEDIA_TYPE)
{}

// The display text starts out filled, which keeps the player hidden in Layout until the ready
// event clears it.
CMediaEntryPanel::CMediaEntryPanel(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm,
                                   UINT nEntryText, UINT nTypeText)
    : CEntryPanel(FALSE, objectName, className, CatalogueText(nEntryText), CatalogueText(nTypeText),
                  CatalogueText(IDS_PICTURE_PATH), pObject, pForm),
      m_strDisplayText(CatalogueText(IDS_MEDIA_WAITING))
{}

CMediaEntryPanel2::CMediaEntryPanel2(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm)
    : CMediaEntryPanel(objectName, className, pObject, pForm, IDS_MEDIA2_ENTRY, IDS_MEDIA2_TYPE)
{}

CMediaEntryPanel::~CMediaEntryPanel()
{
    // The player goes first, since Windows can refuse to delete a file that is still held open.
    if (m_player.GetSafeHwnd() != nullptr)
        m_player.DestroyWindow();
    RemoveTempFile();
}

void CMediaEntryPanel::RemoveTempFile()
{
    if (!m_strTempPath.IsEmpty())
        ::DeleteFile(m_strTempPath);
    // With the path emptied a second call does nothing, such as the destructor's after
    // OnPlayerError has removed the file.
    m_strTempPath.Empty();
}

CString CMediaEntryPanel::GetFailureText() const
{
    return CatalogueText(IDS_MEDIA_FAILED);
}

void CMediaEntryPanel::CreateChildren()
{
    if (m_player.GetSafeHwnd() != nullptr)
        return;
    // The player starts with an empty rectangle; OnPlayerReady reads the size it has taken by
    // then.
    if (!m_player.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 0, 0), this, kPlayerId)) {
        m_bUnavailable = TRUE;
        m_strDisplayText = CatalogueText(IDS_MEDIA_UNAVAILABLE);
        return;
    }
    // OnPlayerReady switches properties 22, 23, 24 and 26 on; it leaves the others as set here.
    m_player.SetProperty25Bool(FALSE);
    m_player.SetProperty22Bool(FALSE);
    m_player.SetProperty41Bool(FALSE);
    m_player.SetProperty21Bool(FALSE);
    m_player.SetProperty27Bool(TRUE);
    m_player.SetProperty29Bool(TRUE);
    m_player.SetProperty28Bool(FALSE);
    m_player.SetProperty23Bool(FALSE);
    m_player.SetProperty24Bool(FALSE);
    m_player.SetProperty26Bool(FALSE);
}

void CMediaEntryPanel::SizeToText()
{
    const CSize s = MeasurePanelText(this, m_strDisplayText, TRUE);
    m_nShownWidth = s.cx;
    m_nShownHeight = s.cy;
}

void CMediaEntryPanel::RelayoutForm()
{
    // FALSE keeps the loaded values; TRUE would call Reload on every panel, which here means
    // LoadValue.
    if (auto* pForm = dynamic_cast<CObjectFormDlg*>(GetParent()))
        pForm->Relayout(FALSE);
}

int CMediaEntryPanel::Layout(int x, int top)
{
    (void)x;
    // The panel is put at the left edge and centred later, in OnPaint. A shown size of 320 by 72
    // at top 5 gives a window of 322 by 74 at y 6; the returned 77 makes the next top 82, two
    // pixels below its bottom edge.
    MoveWindow(0, top + 1, m_nShownWidth + 2, m_nShownHeight + 2, TRUE);
    if (m_player.GetSafeHwnd() != nullptr) {
        if (m_strDisplayText.IsEmpty()) {
            CRect rc;
            m_player.GetWindowRect(&rc);
            m_player.MoveWindow(0, 0, rc.Width(), rc.Height(), TRUE);
            m_player.ShowWindow(SW_SHOW);
        } else {
            m_player.ShowWindow(SW_HIDE);
        }
    }
    return m_nShownHeight + 5;
}

void CMediaEntryPanel::OnPlayerReady()
{
    if (GetParent() == nullptr)
        return;
    if (!m_bUnavailable && m_player.GetSafeHwnd() != nullptr) {
        m_player.SetProperty24Bool(TRUE);
        m_player.SetProperty26Bool(TRUE);
        m_player.SetProperty23Bool(TRUE);
        m_player.SetProperty22Bool(TRUE);
        m_strDisplayText.Empty();
        CRect rc;
        m_player.GetWindowRect(&rc);
        // A player that did not size itself to its clip gets the size of a sound player.
        if (rc.Width() <= 0 || rc.Height() <= 0) {
            m_player.MoveWindow(0, 0, kPlayerWidth, kPlayerHeight, FALSE);
            m_player.GetWindowRect(&rc);
        }
        m_nShownWidth = rc.Width();
        m_nShownHeight = rc.Height();
    }
    RelayoutForm();
}

// The parameters must match the VTS_ codes of the event map in type and order. The message takes
// them in another order: code, description, source.
void CMediaEntryPanel::OnPlayerError(short nCode, LPCTSTR lpszSource, LPCTSTR lpszDescription, BOOL* pbCancelDisplay)
{
    (void)pbCancelDisplay;
    m_bUnavailable = TRUE;
    m_strDisplayText = CatalogueText(IDS_MEDIA_PLAYER_FAILED);
    Invalidate(TRUE);
    CString code;
    code.Format(u"%d", static_cast<int>(nCode));
    const CString message = CatalogueText(IDS_MEDIA_ERROR, code, CString(lpszDescription), CString(lpszSource));
    RemoveTempFile();
    m_strDisplayText = message;
    // Measured only now, because the size has to belong to the final message.
    SizeToText();
    if (GetParent() != nullptr)
        RelayoutForm();
}

void CMediaEntryPanel::OnPaint()
{
    // Centring waits for painting because the form gets its final width only after its panels are
    // laid out. A parent 500 wide and a panel 322 wide give left = 89. Once the panel is there,
    // later paints do not move it.
    if (CWnd* pParent = GetParent()) {
        CRect parent;
        pParent->GetWindowRect(&parent);
        CRect own;
        GetClientRect(&own);
        CRect where;
        GetWindowRect(&where);
        pParent->ScreenToClient(&where);
        const int left = (parent.Width() - own.Width()) / 2;
        if (where.left != left)
            MoveWindow(left, where.top, where.Width(), where.Height(), FALSE);
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (!m_strDisplayText.IsEmpty()) {
        // The inset of one pixel on each side matches the 2 that Layout adds to the shown size.
        CRect text(1, 1, rc.Width() - 1, rc.Height() - 1);
        dc.SetBkMode(TRANSPARENT);
        if (CFont* pFont = GetFont())
            dc.SelectObject(pFont);
        dc.DrawText(m_strDisplayText, &text, DT_CENTER | DT_WORDBREAK);
    }
    // A shown player draws itself (its own window above the panel).
    dc.MoveTo(0, rc.Height() - 1);
    dc.LineTo(rc.Width() - 1, rc.Height() - 1);
}
