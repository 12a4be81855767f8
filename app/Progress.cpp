/*
 * Shows a modeless progress dialog while long work runs on the same thread, and keeps it
 * responsive by pumping messages from the update calls. StartProgress stores the texts first and
 * then calls Start, which builds the dialog and the pump. Updates check that the dialog's window
 * still exists, change a control and pump once. Cancel clears the continue flag through a pointer
 * and destroys the window, while the dialog object stays until Stop deletes everything; Stop must
 * therefore be the last call.
 */
#include <app/Progress.h>

#include <res/StringIds.h>

namespace {

// n with its digits grouped by three with the user's thousands separator.
CString GroupedNumber(int n)
{
    CString digits;
    digits.Format(u"%d", n < 0 ? -static_cast<long long>(n) : static_cast<long long>(n));
    TCHAR sep[8] = {};
    // On failure the separator becomes empty, so the digits simply run together.
    if (::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, static_cast<int>(std::size(sep))) <= 0)
        sep[0] = 0;
    CString grouped;
    const int len = digits.GetLength();
    for (int i = 0; i < len; ++i) {
        // A separator goes in where the number of digits left is a multiple of three: 1234567 gets
        // one at i = 1 (6 left) and i = 4 (3 left). Without i > 0, 123456 would begin with one.
        if (i > 0 && (len - i) % 3 == 0)
            grouped += sep;
        grouped += digits[i];
    }
    // The sign is added after grouping so that it is not counted as a digit.
    return n < 0 ? CString(u"-") + grouped : grouped;
}

} // namespace

// ---- CProgressDlg ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CProgressDlg, CDialog)

CProgressDlg::CProgressDlg(BOOL* pbContinue) : CDialog(IDD, nullptr), m_pbContinue(pbContinue) {}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1128, m_line1);
    DDX_Control(pDX, 1129, m_line2);
    DDX_Control(pDX, 1194, m_single);
    DDX_Control(pDX, 1131, m_count);
    DDX_Control(pDX, 1130, m_count1);
    DDX_Control(pDX, 1127, m_bar);
}

BOOL CProgressDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches the controls, so the flag is set only
    // after they are usable.
    CDialog::OnInitDialog();
    m_bInitialised = TRUE;
    return TRUE;
}

// The base version would call EndDialog, which hides a modeless dialog without destroying its
// window.
void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel()
{
    if (m_pbContinue)
        *m_pbContinue = FALSE;
    DestroyWindow();
}

// ---- CProgressThread ---------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CProgressThread, CObject)

CProgressThread::CProgressThread() = default;

// The pump goes before the dialog it was built on. Cancel may have destroyed the window already,
// but the dialog object still has to be deleted here.
CProgressThread::~CProgressThread()
{
    delete m_pPump;
    m_pPump = nullptr;
    if (m_pDlg) {
        if (::IsWindow(m_pDlg->GetSafeHwnd()))
            m_pDlg->DestroyWindow();
        delete m_pDlg;
        m_pDlg = nullptr;
    }
}

CProgressThread* CProgressThread::StartProgress(LPCTSTR lpszLine1, LPCTSTR lpszLine2, CWnd* pOwner)
{
    auto* pThread = new CProgressThread;
    // the texts are handed over first, so the display shows them when it is first painted
    if (lpszLine2)
        pThread->SetTwoLineText(lpszLine1, lpszLine2);
    else
        pThread->SetSingleText(lpszLine1);
    // A failed start leaves nothing for the caller to stop: the object is deleted and null is
    // returned.
    if (!pThread->Start(pOwner)) {
        delete pThread;
        return nullptr;
    }
    return pThread;
}

BOOL CProgressThread::Start(CWnd* pOwner)
{
    // The dialog object outlives a Cancel, so a cancelled display cannot be started again either.
    if (m_pDlg)
        return FALSE;
    if (!pOwner)
        pOwner = AfxGetMainWnd();
    if (pOwner && !::IsWindow(pOwner->GetSafeHwnd()))
        pOwner = nullptr;
    // The dialog keeps the address of m_bContinue, so this object must outlive it.
    m_pDlg = new CProgressDlg(&m_bContinue);
    if (!m_pDlg->Create(CProgressDlg::IDD, pOwner)) {
        delete m_pDlg;
        m_pDlg = nullptr;
        return FALSE;
    }
    m_pDlg->CenterWindow(pOwner);
    m_pDlg->ShowWindow(SW_SHOW);
    // Paints now, because the work that follows does not return to the message loop.
    m_pDlg->UpdateWindow();
    if (!m_strLine1.IsEmpty() || !m_strLine2.IsEmpty())
        ShowTwoLines();
    if (!m_strSingle.IsEmpty())
        ShowSingle();
    m_pPump = new CModalPump(m_pDlg);
    m_pPump->Pump(true);
    return TRUE;
}

void CProgressThread::Stop()
{
    // Nothing is posted to a dialog that Cancel destroyed: ending the pump and deleting the
    // dialog object end the display whether its window still exists or not.
    m_bRun = FALSE;
    // The object must have been created with new, and no member may be touched after this.
    delete this;
}

BOOL CProgressThread::DialogAlive() const
{
    // The bar is the last control DoDataExchange attaches, so a live bar means the others were
    // attached too.
    return m_pDlg && ::IsWindow(m_pDlg->GetSafeHwnd()) && ::IsWindow(m_pDlg->m_bar.GetSafeHwnd());
}

void CProgressThread::Pump()
{
    if (m_pPump)
        m_pPump->Pump();
}

void CProgressThread::SetCountText(int nSelector, int n)
{
    if (!DialogAlive())
        return;
    CString text;
    text.Format(IDS_PROGRESS_COUNT, static_cast<LPCTSTR>(GroupedNumber(n)));
    (nSelector == 1 ? m_pDlg->m_count1 : m_pDlg->m_count).SetWindowText(text);
    Pump();
}

// Moves the bar by its own step and leaves m_nLastPos alone, so SetProgress still compares with
// the position it set itself.
void CProgressThread::StepIt()
{
    if (!DialogAlive())
        return;
    m_pDlg->m_bar.StepIt();
    Pump();
}

void CProgressThread::SetProgress(int nPos)
{
    // From 0, position 10 is skipped and 11 is drawn; after that 21 is skipped and 22 drawn. A
    // skipped call does not pump, and a lower position never moves the bar back.
    if (nPos - m_nLastPos <= 10 || !DialogAlive())
        return;
    m_pDlg->m_bar.SetPos(nPos);
    m_nLastPos = nPos;
    Pump();
}

void CProgressThread::SetSingleText(LPCTSTR lpszText)
{
    if (!lpszText || !*lpszText)
        return;
    // Stored before the window check so that Start can show a text set earlier.
    m_strSingle = lpszText;
    if (!DialogAlive())
        return;
    ShowSingle();
    Pump();
}

void CProgressThread::SetTwoLineText(LPCTSTR lpszLine1, LPCTSTR lpszLine2)
{
    const bool empty1 = !lpszLine1 || !*lpszLine1;
    const bool empty2 = !lpszLine2 || !*lpszLine2;
    if (empty1 && empty2)
        return;
    // One empty line is accepted and blanks that line; when both are empty, the former texts stay.
    m_strLine1 = empty1 ? CString() : CString(lpszLine1);
    m_strLine2 = empty2 ? CString() : CString(lpszLine2);
    if (!DialogAlive())
        return;
    ShowTwoLines();
    Pump();
}

void CProgressThread::ShowSingle()
{
    if (!DialogAlive())
        return;
    m_pDlg->m_line1.ShowWindow(SW_HIDE);
    m_pDlg->m_line2.ShowWindow(SW_HIDE);
    m_pDlg->m_single.ShowWindow(SW_SHOW);
    m_pDlg->m_single.SetWindowText(m_strSingle);
}

void CProgressThread::ShowTwoLines()
{
    if (!DialogAlive())
        return;
    m_pDlg->m_line1.ShowWindow(SW_SHOW);
    m_pDlg->m_line2.ShowWindow(SW_SHOW);
    m_pDlg->m_single.ShowWindow(SW_HIDE);
    m_pDlg->m_line1.SetWindowText(m_strLine1);
    m_pDlg->m_line2.SetWindowText(m_strLine2);
}

BOOL CProgressThread::IsContinuing()
{
    // Pumping comes first so that a waiting click on Cancel clears the flag before it is read.
    Pump();
    return m_bContinue;
}
