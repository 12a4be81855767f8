/*
 * Implements a frame's control bars, a toolbar and a status bar, on top of Qt widgets. CreateBar
 * makes the window from a class registered by the first bar constructed and enters the bar in its
 * frame's list. The toolbar keeps its buttons as records from which Rebuild makes Qt actions; a
 * click or hover comes back as an index and goes to the owner as a window message. The status bar
 * paints its panes itself from its own records. On idle, a visible bar passes its items through a
 * command-UI record, so that command handlers can enable, check or relabel them.
 */
#include <platform/frame/ControlBars.h>
#include <platform/frame/FrameStrings.h>

#include <platform/gdi/CDC.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/WinApp.h>
#include <platform/wnd/WndDC.h>

#include <QAction>
#include <QLayout>
#include <platform/res/Images.h>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// These names tie the widget factories registered in EnsureBarClasses to the CreateBar calls. The
// status bar uses the Win32 common-control class name.
const char16_t kToolBarClass[] = u"platform.ToolBar";
const char16_t kStatusBarClass[] = u"msctls_statusbar32";

// The toolbar widget: its size hint is what the bar's CalcDynamicLayout says (overrides
// decide the bar's size); the Qt size is the base layout's answer.
class ToolBarWidget : public Bridged<QToolBar> {
public:
    using Bridged<QToolBar>::Bridged;
    // Names the base class explicitly to get past the override below. CToolBar::CalcFixedLayout
    // relies on this to avoid asking itself.
    QSize BaseSizeHint() const { return QToolBar::sizeHint(); }
    QSize sizeHint() const override
    {
        QSize base = QToolBar::sizeHint();
        // With no bar attached to the handle, Qt's own size is the answer.
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(m_hWnd));
        if (m_inHint || !bar)
            return base;
        // A layout override may ask the widget for its size hint again. The flag makes that inner
        // call return Qt's size instead of recursing without end.
        m_inHint = true;
        CSize size(base.width(), base.height());
        try {
            bool horz = orientation() == Qt::Horizontal;
            size = bar->CalcDynamicLayout(-1, horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
        } catch (...) {
            // An exception must not unwind through Qt's layout code. As size is assigned only on
            // success, it still holds the base size here.
            platform::detail::BoundaryCatch();
        }
        m_inHint = false;
        // A length of 32767 means "as long as there is room" and is no use to Qt, so the base
        // value replaces it, as it does for zero or negative lengths. With a base of 200 x 28, an
        // answer of 32767 x 26 becomes 200 x 26.
        return QSize(size.cx >= 32767 || size.cx <= 0 ? base.width() : size.cx,
                     size.cy >= 32767 || size.cy <= 0 ? base.height() : size.cy);
    }

private:
    mutable bool m_inHint = false;
};

// Called from the CControlBar constructor, so both classes are registered before a bar can reach
// CreateBar. Later calls return at once.
void EnsureBarClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::RegisterFrameStrings();
    platform::WndClass tb;
    tb.name = kToolBarClass;
    tb.painted = false;
    tb.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
        auto* w = new ToolBarWidget(h, parent);
        w->setMovable(true);
        w->setFloatable(true);
        return w;
    };
    platform::RegisterWndClass(tb);

    platform::WndClass sb;
    sb.name = kStatusBarClass;
    // CStatusBar draws its panes in OnPaint, while CToolBar has no paint handler here and leaves
    // the drawing to Qt.
    sb.painted = true;
    sb.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
        auto* w = new Bridged<QStatusBar>(h, parent);
        w->setSizeGripEnabled(false);
        return w;
    };
    platform::RegisterWndClass(sb);
}

// A command-UI record for one toolbar button.
class CToolCmdUIImpl : public CCmdUI {
public:
    CToolBar* bar = nullptr;
    // Both callbacks must be set before DoUpdate runs, since calling an empty std::function
    // throws. CToolBar::OnUpdateCmdUI supplies them as lambdas that reach its button records.
    std::function<void(int, BOOL)> enable;
    std::function<void(int, int)> check;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        enable(int(m_nIndex), bOn);
    }
    void SetCheck(int nCheck) override { check(int(m_nIndex), nCheck); }
    // A radio mark looks the same as a check mark, and no other button is cleared here: each
    // button's handler sets its own state.
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // The buttons show icons only, so a new command text has nowhere to go.
    void SetText(LPCTSTR) override {}
};

// A command-UI record for one status-bar pane.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT style = bar->GetPaneStyle(int(m_nIndex));
        UINT next = bOn ? (style & ~UINT(SBPS_DISABLED)) : (style | UINT(SBPS_DISABLED));
        // SetPaneStyle repaints the pane, and idle updates come again and again. Writing only real
        // changes keeps the bar from repainting on each of them.
        if (next != style)
            bar->SetPaneStyle(int(m_nIndex), next);
    }
    void SetCheck(int nCheck) override
    {
        UINT style = bar->GetPaneStyle(int(m_nIndex));
        // A checked pane gets the raised border in OnPaint, an unchecked one the sunken border.
        UINT next = nCheck ? (style | UINT(SBPS_POPOUT)) : (style & ~UINT(SBPS_POPOUT));
        if (next != style)
            bar->SetPaneStyle(int(m_nIndex), next);
    }
    void SetText(LPCTSTR lpszText) override
    {
        // Skips equal text for the same reason as in Enable: setting it would repaint the pane.
        if (bar->GetPaneText(int(m_nIndex)) != CString(lpszText))
            bar->SetPaneText(int(m_nIndex), lpszText);
    }
};

} // namespace

// ---- CControlBar --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar()
{
    EnsureBarClasses();
}

CControlBar::~CControlBar()
{
    // Serves a bar that is destroyed without PostNcDestroy having run. Otherwise the frame would
    // keep a dangling pointer in its list.
    if (m_pDockSite)
        std::erase(m_pDockSite->m_listControlBars, this);
    m_pDockSite = nullptr;
}

void CControlBar::PostNcDestroy()
{
    if (m_pDockSite)
        std::erase(m_pDockSite->m_listControlBars, this);
    // Cleared so that the destructor, which may run on the next line, does not go to the frame a
    // second time.
    m_pDockSite = nullptr;
    // Bars with m_bAutoDelete set must come from new; the others belong to whoever holds them,
    // often as a frame member.
    if (m_bAutoDelete)
        delete this;
}

BOOL CControlBar::CreateBar(LPCTSTR lpszClass, CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    // One style word carries two sets of flags: the CBRS bits stay with the bar, and the remaining
    // high-word bits become the window style.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD wndStyle = (dwStyle & ~CBRS_ALL & 0xFFFF0000) | WS_CHILD;
    // The window is created hidden even if WS_VISIBLE was asked for. The Create methods show it
    // after placing it in the main window.
    if (!CreateEx(0, lpszClass, nullptr, wndStyle & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    if (frame) {
        // Registered only after the window exists, so a failed creation leaves nothing in the
        // frame's list.
        m_pDockSite = frame;
        frame->m_listControlBars.push_back(this);
    }
    SetOwner(pParentWnd);
    if (QWidget* w = platform::detail::WidgetOf(m_hWnd)) {
        CString name;
        // Bar 100 is named "bar100". QMainWindow matches toolbars by object name when it saves and
        // restores its state, so IDs should be unique within a frame.
        name.Format(u"bar%u", nID);
        w->setObjectName(name.ToQString());
    }
    return TRUE;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    m_dwStyle = dwStyle;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // Only toolbars have docking areas in Qt; for other bars the style is just remembered. The
    // widget must exist by now for the areas to take effect.
    if (auto* tb = dynamic_cast<CToolBar*>(this))
        if (QToolBar* q = tb->GetToolBarWidget()) {
            Qt::ToolBarAreas a;
            if (dwDockStyle & CBRS_ALIGN_TOP)
                a |= Qt::TopToolBarArea;
            if (dwDockStyle & CBRS_ALIGN_BOTTOM)
                a |= Qt::BottomToolBarArea;
            if (dwDockStyle & CBRS_ALIGN_LEFT)
                a |= Qt::LeftToolBarArea;
            if (dwDockStyle & CBRS_ALIGN_RIGHT)
                a |= Qt::RightToolBarArea;
            q->setAllowedAreas(a);
            // A docking style of 0 pins the toolbar where it is.
            q->setMovable(dwDockStyle != 0);
        }
}

BOOL CControlBar::IsFloating() const
{
    QWidget* w = platform::detail::WidgetOf(m_hWnd);
    // Qt turns a toolbar into a top-level window while it floats.
    return w && w->isWindow();
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    QWidget* w = platform::detail::WidgetOf(m_hWnd);
    QSize s = w ? w->sizeHint() : QSize(0, 0);
    // The long side is reported as 32767, meaning that the bar fills the edge it lies on.
    return bHorz ? CSize(32767, s.height()) : CSize(s.width(), 32767);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    // Only LM_HORZ decides the direction. LM_HORZDOCK alone would count as vertical, which is why
    // ToolBarWidget::sizeHint passes both.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const
{
    rect.DeflateRect(2, 2);
}

int CControlBar::GetCount() const
{
    if (auto* tb = dynamic_cast<const CToolBar*>(this))
        return tb->GetButtonCount();
    if (auto* sb = dynamic_cast<const CStatusBar*>(this))
        return sb->GetPaneCount();
    return 0;
}

// wParam says whether commands without a handler are to be disabled. The target is the docking
// frame, or failing that the parent frame, and then its top-level frame if there is one, so that
// routing starts from the outermost frame.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsWindowVisible())
        return 0;
    CFrameWnd* target = m_pDockSite;
    if (!target)
        target = GetParentFrame();
    if (target && target->GetTopLevelFrame())
        target = target->GetTopLevelFrame();
    if (target)
        OnUpdateCmdUI(target, BOOL(wParam));
    return 0;
}

// ---- CToolBar -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

struct CToolBar::Images {
    std::vector<QImage> list;
};

CToolBar::CToolBar() : m_pImages(std::make_unique<Images>()) {}
// Defaulted here and not inline because unique_ptr needs the complete Images type to delete it.
CToolBar::~CToolBar() = default;

// Null before the window is created; most callers test for that and then change just the stored
// data.
QToolBar* CToolBar::GetToolBarWidget() const
{
    return qobject_cast<QToolBar*>(platform::detail::WidgetOf(m_hWnd));
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    if (!CreateBar(kToolBarClass, pParentWnd, dwStyle, nID))
        return FALSE;
    QToolBar* q = GetToolBarWidget();
    q->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    q->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A style naming both orientations stays horizontal.
    if (m_dwStyle & CBRS_ORIENT_VERT && !(m_dwStyle & CBRS_ORIENT_HORZ))
        q->setOrientation(Qt::Vertical);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd))
        if (QMainWindow* mw = frame->GetMainWindowWidget()) {
            // If several sides are given, bottom wins over left and left over right; with none of
            // them the bar goes to the top.
            Qt::ToolBarArea area = (m_dwStyle & CBRS_ALIGN_BOTTOM)  ? Qt::BottomToolBarArea
                                   : (m_dwStyle & CBRS_ALIGN_LEFT)  ? Qt::LeftToolBarArea
                                   : (m_dwStyle & CBRS_ALIGN_RIGHT) ? Qt::RightToolBarArea
                                                                    : Qt::TopToolBarArea;
            mw->addToolBar(area, q);
        }
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const platform::res::ImageDecl* decl = platform::res::FindImage(platform::res::ImageKind::Toolbar, nIDResource);
    if (!decl)
        return FALSE;
    m_sizeImage = CSize(decl->width, decl->height);
    // Leaves 7 pixels around the image in each direction: a 16 x 15 image gives a 23 x 22 button.
    m_sizeButton = CSize(decl->width + 7, decl->height + 7);
    // Needs m_sizeImage from above, as the strip is cut by that width. The buttons come last, to
    // be built with the new images.
    if (!LoadBitmap(nIDResource))
        return FALSE;
    return SetButtons(decl->buttons.data(), int(decl->buttons.size()));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    QImage strip = platform::ResourceToolbarStrip(nIDResource);
    if (strip.isNull())
        strip = platform::ResourceBitmapImage(nIDResource); // a bitmap holding the strip
    if (strip.isNull())
        return FALSE;
    // The classic light grey of toolbar bitmaps shows the button face.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // The conversion to 32 bits above is what allows reading a row as QRgb. The mask ignores
    // alpha, and 0 is a fully transparent pixel.
    for (int y = 0; y < strip.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xC0C0C0)
                row[x] = 0;
    }
    // Cleared only once a strip has been loaded, so a failed load keeps the old images.
    m_pImages->list.clear();
    // Without an image width the cells are taken as square. A strip 100 wide with 16-pixel images
    // gives 6 of them, and the last 4 columns are dropped.
    int cx = m_sizeImage.cx > 0 ? m_sizeImage.cx : strip.height();
    for (int x = 0; x + cx <= strip.width(); x += cx)
        m_pImages->list.push_back(strip.copy(x, 0, cx, strip.height()));
    Rebuild();
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        b.id = lpIDArray ? lpIDArray[i] : 0;
        if (b.id == ID_SEPARATOR) {
            b.style = TBBS_SEPARATOR;
        } else {
            // Separators use up no image: button, separator, button get images 0, none and 1. The
            // strip must therefore hold images for the real buttons alone, in order.
            b.image = image++;
        }
        m_buttons.push_back(b);
    }
    Rebuild();
    return TRUE;
}

// Images already cut keep their old width, so set the sizes before LoadBitmap.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (QToolBar* q = GetToolBarWidget())
        q->setIconSize(QSize(sizeImage.cx, sizeImage.cy));
    Rebuild();
}

void CToolBar::SetHeight(int cyHeight)
{
    if (QToolBar* q = GetToolBarWidget())
        q->setFixedHeight(cyHeight);
}

namespace {
// Tells the bar when the pointer leaves one of its buttons.
class ButtonLeaveFilter : public QObject {
public:
    // Keeps the handle and not a pointer. The bar is looked up at each event, so an event that
    // comes after the bar is gone finds nothing. The filter is a child of its button and goes with
    // it.
    ButtonLeaveFilter(HWND hBar, QObject* parent) : QObject(parent), m_hBar(hBar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Leave)
            platform::CallGuarded([&]() {
                if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(m_hBar)))
                    bar->OnButtonLeft();
            });
        // Watches without consuming, so the button still clears its own hover state.
        return false;
    }

private:
    HWND m_hBar;
};
} // namespace

// Throws away the toolbar's items and makes them anew from m_buttons, replacing the action
// pointers. Check and enable states come from the stored style; what idle updates had set on the
// old actions alone is lost until the next idle update.
void CToolBar::Rebuild()
{
    QToolBar* q = GetToolBarWidget();
    if (!q)
        return;
    q->clear();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        Button& b = m_buttons[i];
        if (b.style & TBBS_SEPARATOR) {
            if (b.width > 0) {
                // a gap holds a control of the bar's owner (a combo box) that takes the mouse
                auto* gap = new QWidget;
                // A separator of width 120 on a 22-pixel-high bar becomes a 120 x 22 gap.
                gap->setAttribute(Qt::WA_TransparentForMouseEvents);
                gap->setFixedSize(b.width, m_sizeButton.cy);
                b.action = q->addWidget(gap);
            } else {
                b.action = q->addSeparator();
            }
            continue;
        }
        QIcon icon;
        // A button whose image is not loaded gets an empty icon but still works.
        if (b.image >= 0 && size_t(b.image) < m_pImages->list.size())
            icon = QIcon(QPixmap::fromImage(m_pImages->list[size_t(b.image)]));
        b.action = q->addAction(icon, QString());
        b.action->setCheckable((b.style & TBBS_CHECKBOX) != 0);
        b.action->setChecked((b.style & TBBS_CHECKED) != 0);
        b.action->setEnabled(!(b.style & TBBS_DISABLED));
        // The tip is asked from the owner when the pointer comes over the button.
        CString tip;
        tip.LoadString(b.id);
        // Command strings hold the status-bar prompt, a newline and then the tip: "Open a
        // file\nOpen" gives the tip "Open". Without a newline the tip starts empty.
        int nl = tip.Find(u'\n');
        b.action->setToolTip(nl >= 0 ? tip.Mid(nl + 1).ToQString() : QString());
        HWND self = m_hWnd;
        int index = int(i);
        // The index stays right because changes to the button list go through Rebuild, which
        // connects new actions. With the action as context object, the connection ends with it.
        QObject::connect(b.action, &QAction::triggered, b.action, [self, index]() {
            platform::CallGuarded([&]() {
                if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(self)))
                    bar->OnButtonTriggered(index);
            });
        });
        QObject::connect(b.action, &QAction::hovered, b.action, [self, index]() {
            platform::CallGuarded([&]() {
                if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(self)))
                    bar->OnButtonHovered(index);
            });
        });
        // leaving the button takes its prompt off the status bar
        if (QWidget* button = q->widgetForAction(b.action))
            button->installEventFilter(new ButtonLeaveFilter(self, button));
    }
}

void CToolBar::OnButtonLeft()
{
    // Puts back the idle message over the prompt that OnButtonHovered showed.
    if (m_dwStyle & CBRS_FLYBY)
        if (CFrameWnd* frame = GetTopLevelFrame())
            frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CToolBar::OnButtonTriggered(int nIndex)
{
    if (nIndex < 0 || size_t(nIndex) >= m_buttons.size())
        return;
    UINT id = m_buttons[size_t(nIndex)].id;
    CWnd* owner = GetOwner();
    if (!owner)
        owner = GetParent();
    // Sent in the form of a control notification: the command in the low word, BN_CLICKED in the
    // high word and the bar's handle in lParam. The owner handles it like a click on a child
    // button.
    if (owner)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::OnButtonHovered(int nIndex)
{
    if (nIndex < 0 || size_t(nIndex) >= m_buttons.size())
        return;
    Button& b = m_buttons[size_t(nIndex)];
    CWnd* owner = GetOwner();
    if (!owner)
        owner = GetParent();
    if (!owner)
        return;
    if (m_dwStyle & CBRS_TOOLTIPS) {
        NMTTDISPINFO info;
        info.hdr.hwndFrom = m_hWnd;
        info.hdr.idFrom = b.id;
        info.hdr.code = TTN_NEEDTEXTW;
        // SendMessage returns after the owner has answered, so its text is read at once and copied
        // into the QString. The owner need not keep it longer than that.
        owner->SendMessage(WM_NOTIFY, b.id, reinterpret_cast<LPARAM>(&info));
        if (info.lpszText && b.action)
            b.action->setToolTip(QString::fromUtf16(info.lpszText));
    }
    if (m_dwStyle & CBRS_FLYBY)
        if (CFrameWnd* frame = GetTopLevelFrame())
            frame->SetMessageText(b.id);
}

// Finds the first match. Separators share one ID, so asking for ID_SEPARATOR gives the leftmost of
// them.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind)
            return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_buttons.size() ? m_buttons[size_t(nIndex)].id : 0;
}

int CToolBar::GetButtonCount() const
{
    return int(m_buttons.size());
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    QToolBar* q = GetToolBarWidget();
    if (!q || nIndex < 0 || size_t(nIndex) >= m_buttons.size() || !m_buttons[size_t(nIndex)].action)
        return;
    // Item positions may be out of date after a rebuild or before the first show, so the layout is
    // brought up to date first.
    q->layout()->activate();
    // QRect::right() is the last column inside, while a RECT's right edge is exclusive, so the
    // width is added. An item at 10 that is 23 wide has right() 32 and a RECT right of 33.
    QRect r = q->actionGeometry(m_buttons[size_t(nIndex)].action);
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    if (nIndex < 0 || size_t(nIndex) >= m_buttons.size())
        return 0;
    const Button& b = m_buttons[size_t(nIndex)];
    // Idle updates and clicks change the action and not the stored style, so these two bits are
    // read from the action.
    UINT style = b.style & ~UINT(TBBS_CHECKED | TBBS_DISABLED);
    if (b.action) {
        if (b.action->isChecked())
            style |= TBBS_CHECKED;
        if (!b.action->isEnabled())
            style |= TBBS_DISABLED;
    }
    return style;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || size_t(nIndex) >= m_buttons.size())
        return;
    Button& b = m_buttons[size_t(nIndex)];
    // A separator and a button are different Qt items, so switching between them needs a rebuild.
    // Other changes are made on the existing action.
    bool kindChanged = (b.style & TBBS_SEPARATOR) != (nStyle & TBBS_SEPARATOR);
    b.style = nStyle;
    if (kindChanged) {
        Rebuild();
        return;
    }
    if (b.action && !(nStyle & TBBS_SEPARATOR)) {
        // Qt ignores setChecked on an action that is not checkable, so TBBS_CHECKED alone makes it
        // checkable as well.
        b.action->setCheckable((nStyle & (TBBS_CHECKBOX | TBBS_CHECKED)) != 0);
        b.action->setChecked((nStyle & TBBS_CHECKED) != 0);
        b.action->setEnabled(!(nStyle & TBBS_DISABLED));
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    // For a separator the image slot carries its width, matching SetButtonInfo. A bad index gives
    // 0.
    iImage = nIndex >= 0 && size_t(nIndex) < m_buttons.size()
                 ? (m_buttons[size_t(nIndex)].style & TBBS_SEPARATOR ? m_buttons[size_t(nIndex)].width
                                                                     : m_buttons[size_t(nIndex)].image)
                 : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || size_t(nIndex) >= m_buttons.size())
        return;
    Button& b = m_buttons[size_t(nIndex)];
    b.id = nID;
    b.style = nStyle;
    if (nStyle & TBBS_SEPARATOR)
        b.width = iImage; // for a separator the image is its width
    else
        b.image = iImage;
    Rebuild();
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The buttons as Qt lays them out (never through the size hint, which asks the overrides).
    auto* w = dynamic_cast<ToolBarWidget*>(GetToolBarWidget());
    QSize s = w ? w->BaseSizeHint() : QSize(0, 0);
    // When stretching, the long side is reported as unlimited; otherwise the real extent of the
    // buttons is returned.
    if (bStretch)
        return bHorz ? CSize(32767, s.height()) : CSize(s.width(), 32767);
    return CSize(s.width(), s.height());
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUIImpl state;
    state.bar = this;
    state.enable = [this](int i, BOOL on) {
        if (QAction* a = m_buttons[size_t(i)].action; a && a->isEnabled() != bool(on))
            a->setEnabled(on);
    };
    state.check = [this](int i, int n) {
        if (QAction* a = m_buttons[size_t(i)].action) {
            // Any command whose handler calls SetCheck gets a checkable button, even without
            // TBBS_CHECKBOX. Qt flips a checkable action by itself on a click, and the handler's
            // value then settles it at the next idle update.
            if (!a->isCheckable())
                a->setCheckable(true);
            if (a->isChecked() != (n != 0))
                a->setChecked(n != 0);
        }
    };
    state.m_nIndexMax = UINT(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].style & TBBS_SEPARATOR)
            continue;
        // The callbacks above find their button through this index, so it must be set before
        // DoUpdate.
        state.m_nIndex = UINT(i);
        state.m_nID = m_buttons[i].id;
        state.m_pOther = this;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- CStatusBar ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!CreateBar(kStatusBarClass, pParentWnd, dwStyle, nID))
        return FALSE;
    QWidget* w = platform::detail::WidgetOf(m_hWnd);
    CClientDC dc(this);
    HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    CSize text = dc.GetTextExtent(CString(u"Xg"));
    dc.SelectObject(oldFont);
    // The height follows the GUI font: text 13 high gives a bar of 21.
    w->setFixedHeight(text.cy + 8);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd))
        if (QMainWindow* mw = frame->GetMainWindowWidget())
            if (auto* sb = qobject_cast<QStatusBar*>(w))
                mw->setStatusBar(sb);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

// Each indicator pane is as wide as its own text, measured in the font OnPaint uses. A leading
// separator becomes the borderless stretching message pane; later separators keep the default pane
// style and width.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    CClientDC dc(this);
    HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.id = lpIDArray ? lpIDArray[i] : 0;
        if (p.id != ID_SEPARATOR) {
            p.text.LoadString(p.id);
            p.cx = dc.GetTextExtent(p.text).cx;
        } else if (i == 0) {
            p.style = SBPS_NOBORDERS | SBPS_STRETCH;
            p.text.LoadString(AFX_IDS_IDLEMESSAGE);
        }
        m_panes.push_back(p);
    }
    dc.SelectObject(oldFont);
    Invalidate();
    return TRUE;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size())
        return;
    Pane& p = m_panes[size_t(nIndex)];
    p.id = nID;
    p.style = nStyle;
    // The text width without padding; PaneRects adds 6 pixels to it.
    p.cx = cxWidth;
    Invalidate();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size()) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[size_t(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.cx;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size())
        return;
    m_panes[size_t(nIndex)].style = nStyle;
    std::vector<CRect> rects = PaneRects();
    InvalidateRect(&rects[size_t(nIndex)]);
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size())
        return FALSE;
    m_panes[size_t(nIndex)].text = lpszNewText ? CString(lpszNewText) : CString();
    std::vector<CRect> rects = PaneRects();
    InvalidateRect(&rects[size_t(nIndex)]);
    // Paints at once instead of waiting for the message loop, so progress text shows during a long
    // operation.
    if (bUpdate)
        UpdateWindow();
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].text : CString();
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = GetPaneText(nIndex);
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].id : 0;
}

// Computes the pane rectangles afresh from the client size, so no stored layout can go stale. The
// layout is meant for at most one stretching pane. Example: a client 300 wide, a stretching pane
// and fixed panes of 30 and 20. From the right, the last takes 272 to 298 and the one before it
// 234 to 270; the stretching pane gets 2 to 232.
std::vector<CRect> CStatusBar::PaneRects() const
{
    CRect client;
    GetClientRect(&client);
    const int gap = 2, pad = 6;
    std::vector<CRect> out(m_panes.size());
    // Fixed panes from the right; the stretching pane takes what is left.
    int right = client.right - gap;
    for (size_t k = m_panes.size(); k-- > 0;) {
        const Pane& p = m_panes[k];
        if (p.style & SBPS_STRETCH)
            break;
        int w = p.cx + pad;
        out[k] = CRect(right - w, client.top + 2, right, client.bottom - 1);
        right -= w + gap;
    }
    int left = client.left + gap;
    // Panes left of the stretching one are packed from the left. If none stretches, this loop runs
    // to the end and replaces the right-aligned positions, so that the whole row starts at the
    // left.
    for (size_t k = 0; k < m_panes.size(); ++k) {
        const Pane& p = m_panes[k];
        if (p.style & SBPS_STRETCH) {
            int end = right;
            for (size_t j = k + 1; j < m_panes.size(); ++j)
                if (!out[j].IsRectEmpty()) {
                    end = out[j].left - gap;
                    break;
                }
            // In a window too narrow for the fixed panes, the stretching pane shrinks to zero
            // width and not below.
            out[k] = CRect(left, client.top + 2, std::max(left, end), client.bottom - 1);
            break;
        }
        int w = p.cx + pad;
        out[k] = CRect(left, client.top + 2, left + w, client.bottom - 1);
        left += w + gap;
    }
    return out;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    std::vector<CRect> rects = PaneRects();
    *lpRect = nIndex >= 0 && size_t(nIndex) < rects.size() ? RECT(rects[size_t(nIndex)]) : RECT{0, 0, 0, 0};
}

// Called from OnPaint for panes with SBPS_OWNERDRAW; a derived bar overrides it to draw them.
void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    std::vector<CRect> rects = PaneRects();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& p = m_panes[i];
        CRect r = rects[i];
        if (!(p.style & SBPS_NOBORDERS)) {
            // Light on the top left and shadow on the bottom right looks raised; the reverse looks
            // sunken.
            if (p.style & SBPS_POPOUT)
                dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
            else
                dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        if (p.style & SBPS_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = 0;
            dis.CtlID = UINT(GetDlgCtrlID());
            // The pane's index and not its command ID.
            dis.itemID = UINT(i);
            dis.itemAction = 1; // ODA_DRAWENTIRE
            dis.hwndItem = m_hWnd;
            dis.hDC = dc.GetSafeHdc();
            CRect inner = r;
            inner.DeflateRect(1, 1);
            dis.rcItem = inner;
            // Saved and restored around the call, so that a font or colour chosen by an override
            // does not carry over to the panes drawn after it.
            int saved = dc.SaveDC();
            DrawItem(&dis);
            dc.RestoreDC(saved);
            continue;
        }
        // A disabled pane keeps its border but shows no text, which is how indicators such as a
        // key state are switched off.
        if (p.style & SBPS_DISABLED)
            continue;
        CRect text = r;
        text.DeflateRect(3, 0);
        dc.DrawText(p.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.SelectObject(oldFont);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // Panes placed from the right edge move with every change of width, so the whole bar is
    // repainted.
    Invalidate();
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // Window text goes to the first separator pane, normally the message pane. Without such a pane
    // the text is refused.
    int i = CommandToIndex(ID_SEPARATOR);
    if (i < 0)
        return FALSE;
    SetPaneText(i, reinterpret_cast<LPCTSTR>(lParam));
    return TRUE;
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    QWidget* w = platform::detail::WidgetOf(m_hWnd);
    // Create fixed the widget's height; 20 stands in until there is a widget.
    return CSize(32767, w ? w->height() : 20);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.bar = this;
    state.m_nIndexMax = UINT(m_panes.size());
    // Unlike in the toolbar, separators are not skipped, so the message pane goes through DoUpdate
    // as well.
    for (size_t i = 0; i < m_panes.size(); ++i) {
        state.m_nIndex = UINT(i);
        state.m_nID = m_panes[i].id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
