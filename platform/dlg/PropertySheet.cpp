// Property sheets: a dialog-class window with a tab control, a page area sized to the largest
// page template and the OK, Cancel, Apply and Help buttons; pages are child dialogs.
#include <platform/dlg/PropertySheet.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/WinApp.h>

#include <QEventLoop>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

// Runs a set of page dialogs behind a tab bar, either modally with a button row or modeless
// without one. Build creates the sheet window, whose OnCreate makes the tab bar, page area and
// buttons, lays them out and activates the first page. SetActivePage is the central step for
// switching: tab clicks, page removal and a failed apply go through it, and it creates page
// windows on first use. m_pages and the tab bar must keep the same order, since one index serves
// both, and m_nActive is -1 while no page is active. The sheet does not own its pages; each holds
// a back pointer that is cleared when either side ends.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

constexpr UINT kPageAreaId = 0x3022;

class TabWidget : public Bridged<QTabBar> {
public:
    using Bridged<QTabBar>::Bridged;
    // Counts the nested QuietTab scopes; while it is non-zero, a change of the current tab sends
    // no notification.
    int quiet = 0;
};

void RegisterTabClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::WndClass c;
    c.name = CString(u"SysTabControl32");
    c.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
        auto* w = new TabWidget(h, parent);
        w->setFont(platform::DialogFont());
        w->setDrawBase(true);
        w->setExpanding(false);
        w->setFocusPolicy(Qt::TabFocus);
        // The signal also fires for changes made by code, hence the quiet test. The header can
        // live on the stack because SendMessage returns only after the parent has handled it.
        QObject::connect(w, &QTabBar::currentChanged, w, [w, h](int) {
            if (w->quiet || !::IsWindow(h))
                return;
            NMHDR nm{h, static_cast<UINT_PTR>(::GetDlgCtrlID(h)), static_cast<UINT>(TCN_SELCHANGE)};
            platform::CallGuarded([&] {
                if (HWND parent = ::GetParent(h))
                    ::SendMessage(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
            });
        });
        return w;
    };
    // Asking for the arrow keys keeps dialog navigation from taking them, so they can move between
    // tabs.
    c.classProc = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) -> BOOL {
        if (message == WM_GETDLGCODE) {
            *result = DLGC_WANTARROWS;
            return TRUE;
        }
        return FALSE;
    };
    c.painted = false;
    platform::RegisterWndClass(c);
}

// Gives null for a handle without a widget or with a widget of another class, so callers must test
// the result.
TabWidget* TabOf(HWND h)
{
    return dynamic_cast<TabWidget*>(platform::detail::WidgetOf(h));
}

// Mutes tab notifications for one scope. Without it, SetActivePage moving the tab would come back
// through OnNotify as if the user had clicked. A null widget is accepted; otherwise the widget
// must outlive the scope.
struct QuietTab {
    explicit QuietTab(TabWidget* w) : m_w(w)
    {
        if (m_w)
            ++m_w->quiet;
    }
    ~QuietTab()
    {
        if (m_w)
            --m_w->quiet;
    }
    TabWidget* m_w;
};

// The template of a page as a child of the page area.
platform::res::DialogTemplate PageTemplate(const platform::res::DialogTemplate& t)
{
    platform::res::DialogTemplate p = t;
    // A page must be a child without a frame of its own. WS_VISIBLE goes too, so the page stays
    // hidden until SetActivePage has its consent and shows it.
    p.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | WS_THICKFRAME)) |
              WS_CHILD | DS_CONTROL;
    p.x = 0;
    p.y = 0;
    return p;
}

CString LoadCaption(UINT id)
{
    CString s;
    if (id)
        s.LoadString(id);
    return s;
}

} // namespace

// ---- CTabCtrl -----------------------------------------------------------------------------------

int CTabCtrl::GetItemCount() const
{
    TabWidget* w = TabOf(m_hWnd);
    return w ? w->count() : 0;
}

int CTabCtrl::GetCurSel() const
{
    TabWidget* w = TabOf(m_hWnd);
    return w ? w->currentIndex() : -1;
}

// Returns the previous index, or -1 with no change when the index is out of range. The parent is
// not notified, so this moves the tab without switching the page.
int CTabCtrl::SetCurSel(int nItem)
{
    TabWidget* w = TabOf(m_hWnd);
    if (!w || nItem < 0 || nItem >= w->count())
        return -1;
    const int old = w->currentIndex();
    QuietTab q(w);
    w->setCurrentIndex(nItem);
    return old;
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    TabWidget* w = TabOf(m_hWnd);
    if (!w || !lpRect || nItem < 0 || nItem >= w->count())
        return FALSE;
    // QRect's right and bottom are the last pixels inside, while RECT's lie one past them: a tab
    // at 0 that is 80 wide has right() 79 and gives 80.
    const QRect r = w->tabRect(nItem);
    *lpRect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

int CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    TabWidget* w = TabOf(m_hWnd);
    if (!w)
        return -1;
    // The first tab inserted becomes current by itself, which must not look like a user's choice.
    QuietTab q(w);
    return w->insertTab(nItem, lpszItem ? QString::fromUtf16(lpszItem) : QString());
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    TabWidget* w = TabOf(m_hWnd);
    if (!w || nItem < 0 || nItem >= w->count())
        return FALSE;
    // Removing the current tab makes Qt select another one; the sheet sets its own choice
    // afterwards.
    QuietTab q(w);
    w->removeTab(nItem);
    return TRUE;
}

// ---- CPropertyPage ------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate, nullptr), m_nIDCaption(nIDCaption)
{}

CPropertyPage::~CPropertyPage()
{
    // a page may end before its sheet (declared after it): the sheet must not reach it again
    if (m_pSheet) {
        auto& pages = m_pSheet->m_pages;
        pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    }
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // A failed validation returns FALSE, which keeps the page active and also stops OK and Apply.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // OnOK is virtual, so a page that overrides it to save its data is reached by Apply as well.
    // Inside a sheet the base version ends nothing and just clears the modified flag.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

void CPropertyPage::OnHelp()
{
    WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
}

void CPropertyPage::OnOK()
{
    if (!m_pSheet) {
        CDialog::OnOK(); // a page that runs alone ends like a dialog
        return;
    }
    m_bModified = FALSE; // the page's data went through OnKillActive already
}

void CPropertyPage::OnCancel()
{
    // In a sheet the page must not close itself: this is reached through OnReset, and the sheet
    // ends after all created pages have been reset.
    if (!m_pSheet)
        CDialog::OnCancel();
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged;
    if (m_pSheet)
        m_pSheet->UpdateApply();
}

// An explicit caption wins over the string resource, which wins over the template's caption. With
// none of them the tab is blank.
CString CPropertyPage::GetCaption() const
{
    if (!m_strCaption.IsEmpty())
        return m_strCaption;
    if (m_nIDCaption)
        return LoadCaption(m_nIDCaption);
    if (const platform::res::DialogTemplate* t = platform::res::FindDialog(m_nIDTemplate))
        return t->caption;
    return CString();
}

// ---- CPropertySheet -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(LoadCaption(nIDCaption)), m_pParentWnd(pParentWnd), m_nSelectPage(iSelectPage)
{
    // Both copies are needed: DoModal reloads m_nSelectPage from m_psh.nStartPage, so a caller may
    // change that in between, while Create uses m_nSelectPage directly.
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? CString(pszCaption) : CString()), m_pParentWnd(pParentWnd), m_nSelectPage(iSelectPage)
{
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet()
{
    // A sheet destroyed during DoModal must at least let its event loop return.
    if (m_pLoop)
        m_pLoop->quit();
    // Pages may outlive the sheet, and their destructor follows m_pSheet to remove itself from
    // m_pages.
    for (CPropertyPage* p : m_pages)
        if (p->m_pSheet == this)
            p->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    // Before the window exists the page is only listed; OnCreate adds the tabs later.
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_hWnd) {
        m_tab.InsertItem(GetPageCount() - 1, pPage->GetCaption());
        if (m_nActive < 0)
            SetActivePage(0);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    const int n = GetPageIndex(pPage);
    if (n >= 0)
        RemovePage(n);
}

// Removes a page and keeps the rest in step. With A, B, C and B active, removing index 1 activates
// C at 2; after the erase m_nActive drops to 1, where C now stands. Removing the last page of the
// list activates the one before it, whose index does not change.
void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[size_t(nPage)];
    if (m_hWnd && nPage == m_nActive) {
        // the neighbour becomes active first
        const int next = nPage + 1 < GetPageCount() ? nPage + 1 : nPage - 1;
        if (next >= 0) {
            // The result is ignored, as removal cannot be refused. Setting m_nActive to -1 then
            // keeps SetActivePage from asking the leaving page a second time.
            page->OnKillActive();
            m_nActive = -1;
            SetActivePage(next);
        } else {
            m_nActive = -1;
        }
    }
    if (page->GetSafeHwnd())
        page->DestroyWindow();
    m_pages.erase(m_pages.begin() + nPage);
    page->m_pSheet = nullptr;
    if (m_hWnd) {
        m_tab.DeleteItem(nPage);
        if (m_nActive > nPage)
            --m_nActive;
        // Deleting the tab may have moved the selection, so it is set again from m_nActive.
        if (m_nActive >= 0)
            m_tab.SetCurSel(m_nActive);
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == pPage)
            return static_cast<int>(i);
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Before any page is active, this answers with the page that is due to open first.
    return GetPage(m_nActive >= 0 ? m_nActive : static_cast<int>(m_nSelectPage));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT)
{
    m_strCaption = lpszText ? CString(lpszText) : CString();
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return m_tab.GetSafeHwnd() ? const_cast<CTabCtrl*>(&m_tab) : nullptr;
}

// Creates the page's window on first use and succeeds at once if it exists. Pages never visited
// have no window, which ApplyAll and OnCancelButton use to skip them.
BOOL CPropertySheet::CreatePageWindow(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (!page)
        return FALSE;
    if (page->GetSafeHwnd())
        return TRUE;
    const platform::res::DialogTemplate* t = platform::res::FindDialog(page->m_nIDTemplate);
    if (!t)
        return FALSE;
    // Without a help id of its own, the page uses its template id as the help context.
    if (page->m_nIDHelp == 0)
        page->m_nIDHelp = page->m_nIDTemplate;
    if (!page->CreateIndirect(PageTemplate(*t), &m_pageArea))
        return FALSE;
    page->MoveWindow(0, 0, m_pageSize.cx, m_pageSize.cy, FALSE);
    return TRUE;
}

// Switches pages in a fixed order: the old page agrees to leave, the new one is created and
// accepts, and only then is the old one hidden. A refusal at any step leaves the old page visible
// and m_nActive unchanged.
BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_nSelectPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive)
        return TRUE;
    CPropertyPage* old = GetPage(m_nActive);
    if (old && old->GetSafeHwnd() && !old->OnKillActive()) {
        // After a click the tab bar already shows the new tab, so it is moved back to match the
        // page still shown. The same holds for the two refusals below.
        m_tab.SetCurSel(m_nActive);
        return FALSE;
    }
    if (!CreatePageWindow(nPage)) {
        m_tab.SetCurSel(m_nActive);
        return FALSE;
    }
    CPropertyPage* page = GetPage(nPage);
    if (!page->OnSetActive()) {
        m_tab.SetCurSel(m_nActive);
        return FALSE;
    }
    if (old && old->GetSafeHwnd())
        old->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    page->ShowWindow(SW_SHOW);
    m_tab.SetCurSel(nPage);
    if (m_btnHelp.GetSafeHwnd())
        m_btnHelp.ShowWindow((m_psh.dwFlags & PSH_HASHELP) ? SW_SHOW : SW_HIDE);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

// Enables Apply while at least one page is modified; sheets without that button return early.
void CPropertySheet::UpdateApply()
{
    if (!m_btnApply.GetSafeHwnd())
        return;
    BOOL any = FALSE;
    for (CPropertyPage* p : m_pages)
        any = any || p->IsModified();
    m_btnApply.EnableWindow(any);
}

// Validates the active page, then applies the created pages in tab order. Pages visited earlier
// were validated when they were left. The first page to refuse stops the run and is brought to the
// front, but there is no rollback: if the third page refuses, the first two stay applied.
BOOL CPropertySheet::ApplyAll()
{
    CPropertyPage* active = GetPage(m_nActive);
    if (active && active->GetSafeHwnd() && !active->OnKillActive())
        return FALSE;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* p = m_pages[i];
        if (!p->GetSafeHwnd())
            continue; // pages never shown apply nothing
        if (!p->OnApply()) {
            SetActivePage(static_cast<int>(i));
            return FALSE;
        }
    }
    UpdateApply();
    return TRUE;
}

BOOL CPropertySheet::OnOKButton()
{
    if (!ApplyAll())
        return FALSE;
    EndDialog(IDOK);
    return TRUE;
}

BOOL CPropertySheet::OnApplyButton()
{
    return ApplyAll();
}

void CPropertySheet::OnCancelButton()
{
    // Only the active page can veto the cancel, but each page with a window is reset.
    CPropertyPage* active = GetPage(m_nActive);
    if (active && active->GetSafeHwnd() && !active->OnQueryCancel())
        return;
    for (CPropertyPage* p : m_pages)
        if (p->GetSafeHwnd())
            p->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnHelpButton()
{
    if (CPropertyPage* active = GetPage(m_nActive))
        active->OnHelp();
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam)) // the sheet's own map (and reflection) first
        return TRUE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Without the button row, OK and Cancel are still consumed but do nothing, so a modeless
        // sheet is not closed by them.
        if (m_bButtons)
            OnOKButton();
        return TRUE;
    case IDCANCEL:
        if (m_bButtons)
            OnCancelButton();
        return TRUE;
    case ID_APPLY_NOW: OnApplyButton(); return TRUE;
    case ID_HELP: OnHelpButton(); return TRUE;
    default:
        // commands of the active page's controls reach the page
        return FALSE;
    }
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (nm && nm->idFrom == AFX_IDC_TAB_CONTROL && nm->code == TCN_SELCHANGE && m_tab.GetSafeHwnd()) {
        // the user picked a tab: that page, unless the current one refuses to leave
        const int want = m_tab.GetCurSel();
        // The tab bar has moved before this message arrives, so the index is read from it and
        // compared with the page really active. When the switch is refused, the tab goes back.
        if (want != m_nActive && !SetActivePage(want))
            m_tab.SetCurSel(m_nActive);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // A sheet used as a child takes no part in dialog key handling here.
    if (!m_hWnd || (GetStyle() & WS_CHILD))
        return FALSE;
    return platform::IsDialogMessage(m_hWnd, pMsg);
}

// A modal sheet only records the result and quits the loop; DoModal then destroys the windows. A
// modeless one destroys its window right here.
void CPropertySheet::EndDialog(int nEndID)
{
    m_nResult = nEndID;
    if (m_bModal) {
        if (m_pLoop)
            m_pLoop->quit();
    } else if (m_hWnd) {
        DestroyWindow();
    }
}

// Sizes the sheet from the page templates, not from page windows, because most pages may not have
// been created yet. It must run before the first SetActivePage, since CreatePageWindow uses
// m_pageSize. Everything is measured in dialog units, so it scales with the dialog font.
void CPropertySheet::Layout()
{
    // the page area holds the largest page template
    SIZE largest{0, 0};
    for (CPropertyPage* p : m_pages) {
        if (const platform::res::DialogTemplate* t = platform::res::FindDialog(p->m_nIDTemplate)) {
            RECT r{0, 0, t->cx, t->cy};
            platform::MapDialogUnits(&r);
            largest.cx = std::max<LONG>(largest.cx, r.right);
            largest.cy = std::max<LONG>(largest.cy, r.bottom);
        }
    }
    m_pageSize = largest;
    const int margin = platform::DialogUnitsToPixelsX(7);
    const int gap = platform::DialogUnitsToPixelsY(7);
    const int bw = platform::DialogUnitsToPixelsX(50), bh = platform::DialogUnitsToPixelsY(14);
    const int bgap = platform::DialogUnitsToPixelsX(4);
    TabWidget* tab = TabOf(m_tab.GetSafeHwnd());
    const int tabH = tab ? tab->sizeHint().height() : 20;

    int buttons = 0;
    // The help button exists even when it is not wanted, so PSH_HASHELP decides whether it takes
    // up room. The same test is repeated when the buttons are placed.
    for (CButton* b : {&m_btnOK, &m_btnCancel, &m_btnApply, &m_btnHelp})
        if (b->GetSafeHwnd() && (b != &m_btnHelp || (m_psh.dwFlags & PSH_HASHELP)))
            ++buttons;
    // With three buttons of 100 pixels and gaps of 8, the row is 3 * 100 + 2 * 8 = 316 wide. The
    // max keeps an empty row from becoming negative.
    const int rowW = buttons * bw + std::max(0, buttons - 1) * bgap;
    const int pagePad = platform::DialogUnitsToPixelsX(4);
    // The wider of the padded page and the button row decides, so a narrow page cannot cut off the
    // buttons.
    const int innerW = std::max<int>(largest.cx + 2 * pagePad, rowW);
    const int width = innerW + 2 * margin;
    const int frameTop = margin + tabH;
    const int frameH = largest.cy + 2 * pagePad;
    int height = frameTop + frameH + margin;
    if (m_tab.GetSafeHwnd())
        m_tab.MoveWindow(margin, margin, innerW, tabH, FALSE);
    m_pageArea.MoveWindow(margin + pagePad, frameTop + pagePad, largest.cx, largest.cy, FALSE);
    if (buttons > 0) {
        const int y = height;
        // The row is aligned to the right margin.
        int x = width - margin - rowW;
        for (CButton* b : {&m_btnOK, &m_btnCancel, &m_btnApply, &m_btnHelp}) {
            if (!b->GetSafeHwnd() || (b == &m_btnHelp && !(m_psh.dwFlags & PSH_HASHELP)))
                continue;
            b->MoveWindow(x, y, bw, bh, FALSE);
            x += bw + bgap;
        }
        height = y + bh + gap;
    }
    if (!(GetStyle() & WS_CHILD)) {
        RECT wr;
        GetWindowRect(&wr);
        RECT cr{0, 0, width, height};
        MoveWindow(wr.left, wr.top, cr.right, cr.bottom, FALSE);
    } else {
        RECT wr;
        // GetWindowRect gives screen coordinates, but a child is moved in its parent's, so the
        // corner is converted first.
        GetWindowRect(&wr);
        CWnd* parent = GetParent();
        if (parent)
            parent->ScreenToClient(&wr);
        MoveWindow(wr.left, wr.top, width, height, FALSE);
    }
}

// Runs inside CreateEx, so whatever it reads, such as m_bButtons and m_nSelectPage, must be set
// before Build creates the window. Returning -1 makes the creation fail.
int CPropertySheet::OnCreate(LPCREATESTRUCT)
{
    RegisterTabClass();
    const RECT none{0, 0, 10, 10};
    if (!m_tab.CreateEx(0, u"SysTabControl32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, none, this,
                        AFX_IDC_TAB_CONTROL))
        return -1;
    if (!m_pageArea.CreateEx(WS_EX_CONTROLPARENT, WC_DIALOG, u"", WS_CHILD | WS_VISIBLE | DS_CONTROL, none, this,
                             kPageAreaId))
        return -1;
    for (CPropertyPage* p : m_pages)
        m_tab.InsertItem(m_tab.GetItemCount(), p->GetCaption());
    if (m_bButtons) {
        CString ok, cancel, apply, help;
        ok.LoadString(IDS_PLATFORM_SHEET_OK);
        cancel.LoadString(IDS_PLATFORM_SHEET_CANCEL);
        apply.LoadString(IDS_PLATFORM_SHEET_APPLY);
        help.LoadString(IDS_PLATFORM_SHEET_HELP);
        const DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        m_btnOK.Create(ok, bs | BS_DEFPUSHBUTTON | WS_GROUP, none, this, IDOK);
        m_btnCancel.Create(cancel, bs | BS_PUSHBUTTON, none, this, IDCANCEL);
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
            m_btnApply.Create(apply, bs | BS_PUSHBUTTON, none, this, ID_APPLY_NOW);
            // Nothing is modified yet; a page's SetModified enables the button through
            // UpdateApply.
            m_btnApply.EnableWindow(FALSE);
        }
        m_btnHelp.Create(help, bs | BS_PUSHBUTTON, none, this, ID_HELP);
    }
    Layout();
    // A start index past the end falls back to the first page: 5 with three pages gives 0. The
    // first page is also tried when the wanted one refuses to open.
    const int first = m_nSelectPage < m_pages.size() ? static_cast<int>(m_nSelectPage) : 0;
    if (!m_pages.empty() && !SetActivePage(first))
        SetActivePage(0);
    return 0;
}

BOOL CPropertySheet::Build(CWnd* pParent, DWORD style, DWORD exStyle, bool withButtons)
{
    platform::RegisterControlClasses();
    platform::detail::RegisterDialogClass();
    platform::res::RegisterDialogStrings();
    m_bButtons = withButtons;
    m_nActive = -1;
    const RECT none{0, 0, 100, 100};
    CWnd* owner = (style & WS_CHILD) ? pParent : (pParent ? pParent->GetTopLevelParent() : AfxGetMainWnd());
    // The window is created hidden so that it appears only once it is laid out and centred; Create
    // and DoModal show it afterwards.
    if (!CreateEx(exStyle | WS_EX_CONTROLPARENT, WC_DIALOG, m_strCaption, style & ~WS_VISIBLE, none, owner, 0))
        return FALSE;
    if (!(style & WS_CHILD))
        CenterWindow(owner);
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    // The value -1 stands for the default style of a captioned popup; a caller embedding the sheet
    // passes WS_CHILD instead.
    if (dwStyle == static_cast<DWORD>(-1))
        dwStyle = WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    m_bModal = false;
    m_pParentWnd = pParentWnd;
    if (!Build(pParentWnd, dwStyle, dwExStyle, false))
        return FALSE;
    if (dwStyle & WS_VISIBLE) {
        ShowWindow(SW_SHOW);
        platform::ActivateDialog(this);
    }
    return TRUE;
}

// Builds the sheet, runs a local event loop until EndDialog, then destroys the windows and returns
// the recorded id. It returns -1 if the sheet already has a window or cannot be built. The page
// objects survive, so their data can be read afterwards.
INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd)
        return -1;
    m_bModal = true;
    m_nResult = -1;
    m_nSelectPage = m_psh.nStartPage;
    if (!Build(m_pParentWnd, WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, true)) {
        m_bModal = false;
        return -1;
    }
    // the owner reports itself disabled while the sheet runs (see CDialog::DoModal)
    const HWND hOwner = ::GetParent(m_hWnd);
    // The earlier state is remembered so that an owner already disabled by someone else stays
    // disabled. Having no owner counts as disabled, which skips the restoring step.
    const BOOL ownerWasDisabled = hOwner ? platform::SetDisabledFlag(hOwner, TRUE) : TRUE;
    if (QWidget* w = platform::detail::WidgetOf(m_hWnd))
        w->setWindowModality(Qt::ApplicationModal);
    ShowWindow(SW_SHOW);
    platform::ActivateDialog(this);
    QEventLoop loop;
    m_pLoop = &loop;
    QPointer<QEventLoop> guard(&loop);
    const UINT id = GetActivePage() ? GetActivePage()->m_nIDTemplate : 0;
    // The zero timer fires once the loop is running, so a hook that ends the sheet finds a loop to
    // quit.
    QTimer::singleShot(0, &loop, [this, id, guard] {
        if (guard && m_nResult == -1)
            platform::CallGuarded([&] { platform::RunModalHook(id, this); });
    });
    // A page may call EndDialog while the sheet is still being built. There was no loop to quit
    // then, so entering it now would wait for an end that has already happened.
    if (m_nResult == -1)
        loop.exec();
    m_pLoop = nullptr;
    // The owner may have been destroyed while the loop ran, hence the IsWindow test.
    if (!ownerWasDisabled && ::IsWindow(hOwner))
        platform::SetDisabledFlag(hOwner, FALSE);
    for (CPropertyPage* p : m_pages)
        if (p->GetSafeHwnd())
            p->DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
    m_nActive = -1;
    m_bModal = false;
    return m_nResult;
}
