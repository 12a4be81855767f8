// Window scroll bars: a bar never moves by itself. User actions on it send WM_HSCROLL or
// WM_VSCROLL to the window; the thumb stays where SetScrollPos puts it (while dragging it
// follows the mouse and returns on release unless the window set the position).

#include <platform/wnd/detail/WndImpl.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

using namespace platform::detail;

namespace {

int Extent()
{
    return QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

// Highest position the thumb can reach, chosen so that the last page ends at nMax. With a range of
// 0 to 99 and a page of 10 it is 99 - 9 = 90; a page of 0 or 1 takes nothing off.
int Limit(const WindowBar& b)
{
    return std::max(b.nMin, b.nMax - std::max(int(b.nPage) - 1, 0));
}

// The bar has something to scroll.
bool Needed(const WindowBar& b)
{
    // A page of 0 means that no page size was given, so the range alone decides. For 0 to 99 a
    // page of 99 can still scroll by one, while a page of 100 shows everything and the bar isn't
    // needed.
    return b.nMax > b.nMin && (b.nPage == 0 || int(b.nPage) <= b.nMax - b.nMin);
}

// pos travels in the high word and keeps its low 16 bits: 70000 arrives as 4464. During a drag the
// window can read the full position through GetScrollInfo with SIF_TRACKPOS.
void SendScroll(HWND h, int which, UINT code, int pos)
{
    ::SendMessage(h, which == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, WORD(pos)), 0);
}

// The bar's input: releases end a scroll, the wheel goes to the window.
class BarFilter : public QObject {
public:
    BarFilter(HWND h, int which, QObject* parent) : QObject(parent), m_h(h), m_which(which) {}
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        auto* bar = static_cast<QScrollBar*>(obj);
        if (e->type() == QEvent::Wheel) {
            if (QWidget* w = WidgetOf(m_h)) {
                // The event is cloned because Qt is still delivering the original to the bar.
                // Returning true afterwards stops the bar from scrolling by itself.
                std::unique_ptr<QEvent> copy(e->clone());
                QApplication::sendEvent(w, copy.get());
            }
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            WndEntry* en = Entry(m_h);
            if (!en || !DeliveryAllowed(m_h))
                return false;
            WindowBar& b = en->bars[m_which];
            if (bar->isSliderDown() || b.dragging) {
                b.dragging = false;
                // Copied first, as the handlers can change or destroy the entry that b refers to.
                int track = b.nTrackPos;
                platform::CallGuarded([&] {
                    SendScroll(m_h, m_which, SB_THUMBPOSITION, track);
                    SendScroll(m_h, m_which, SB_ENDSCROLL, 0);
                });
                // Unless the window moved it, the thumb returns.
                if ((en = Entry(m_h)) && en->bars[m_which].bar)
                    QMetaObject::invokeMethod(
                        en->bars[m_which].bar,
                        [h = m_h, which = m_which] {
                            // Queued so that it runs after the bar has handled the release. The
                            // entry is looked up again by handle, since the window or its bar may
                            // be gone by then.
                            if (WndEntry* x = Entry(h); x && x->bars[which].bar)
                                x->bars[which].bar->setValue(x->bars[which].nPos);
                        },
                        Qt::QueuedConnection);
            } else {
                platform::CallGuarded([&] { SendScroll(m_h, m_which, SB_ENDSCROLL, 0); });
            }
        }
        return false;
    }

private:
    HWND m_h;
    int m_which;
};

// Copies the stored state into the Qt bar, if there is one. WindowBar is the source of truth and
// the QScrollBar mirrors it, so code that changes the state has to end up here.
void Sync(WndEntry* e, int which)
{
    WindowBar& b = e->bars[which];
    if (!b.bar)
        return;
    QSignalBlocker block(b.bar);
    b.bar->setRange(b.nMin, Limit(b));
    b.bar->setPageStep(b.nPage > 0 ? int(b.nPage) : 1);
    b.bar->setSingleStep(1);
    b.bar->setValue(b.nPos);
    // A bar kept visible by disableNoScroll is greyed while there is nothing to scroll.
    b.bar->setEnabled(b.enabled && (Needed(b) || !b.disableNoScroll) && !(e->style & WS_DISABLED));
}

QScrollBar* MakeBar(WndEntry* e, int which)
{
    WindowBar& b = e->bars[which];
    if (b.bar)
        return b.bar;
    auto* bar = new QScrollBar(which == SB_VERT ? Qt::Vertical : Qt::Horizontal, e->widget);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setTracking(true);
    // The bar owns the filter and is itself a child of the window's widget, so both go with the
    // widget.
    bar->installEventFilter(new BarFilter(e->hwnd, which, bar));
    HWND h = e->hwnd;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [h, which, bar](int action) {
        WndEntry* en = Entry(h);
        if (!en)
            return;
        WindowBar& st = en->bars[which];
        if (!DeliveryAllowed(h)) {
            // Qt has already moved the slider position when actionTriggered arrives but has not
            // yet taken it as the value, so putting it back here cancels the step.
            bar->setSliderPosition(st.nPos);
            return;
        }
        UINT code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
        }
        int pos = 0;
        if (code == SB_THUMBTRACK) {
            // The thumb follows the mouse; the position is the window's to set.
            st.nTrackPos = pos = bar->sliderPosition();
            // Makes GetScrollInfo report nTrackPos, and makes the release send SB_THUMBPOSITION.
            st.dragging = true;
        } else {
            // Undoes Qt's own step, so the thumb moves only if the handler sets a position.
            bar->setSliderPosition(st.nPos);
        }
        platform::CallGuarded([&] { SendScroll(h, which, code, pos); });
        // Takes over the position that the handler may have set. A drag is left out, because there
        // the slider must stay under the mouse.
        if (code != SB_THUMBTRACK)
            if (WndEntry* x = Entry(h); x && x->bars[which].bar)
                x->bars[which].bar->setSliderPosition(x->bars[which].nPos);
    });
    b.bar = bar;
    Sync(e, which);
    return bar;
}

// Null for a dead handle and for a bar other than SB_HORZ or SB_VERT, so SB_CTL and SB_BOTH end
// here too. The pointer lies inside the entry and is good only while the window lives.
WindowBar* BarOf(HWND h, int nBar, WndEntry** pe = nullptr)
{
    WndEntry* e = Entry(h);
    if (!e || (nBar != SB_HORZ && nBar != SB_VERT))
        return nullptr;
    if (pe)
        *pe = e;
    return &e->bars[nBar];
}

// Shows or hides a bar for its state; reports the client size when the room changed.
void Update(WndEntry* e, int which)
{
    WindowBar& b = e->bars[which];
    DWORD bit = which == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    bool show = Needed(b) || b.disableNoScroll;
    DWORD before = e->style;
    if (show)
        e->style |= bit;
    else
        e->style &= ~bit;
    if (show)
        MakeBar(e, which);
    Sync(e, which);
    // The second test catches a bar that was just made, or has been hidden, while its style bit
    // was already set.
    if (before != e->style || (show && b.bar && b.bar->isHidden())) {
        HWND h = e->hwnd;
        LayoutBars(e);
        if ((e = Entry(h)))
            ReportClientSize(e, nullptr);
    }
}

} // namespace

// Places the bars along the right and bottom edges inside the margin and records the room they
// take in barRight and barBottom, which ClientSize subtracts. With a 200 x 100 widget, margin 2,
// extent 16 and both bars, the vertical one is at (182, 2) and 16 x 80, the horizontal one at (2,
// 82) and 180 x 16, and the client area is 180 x 80.
void platform::detail::LayoutBars(WndEntry* e)
{
    if (!e->widget || !e->cls || !e->cls->painted || !e->cls->windowBars) {
        e->barRight = e->barBottom = 0;
        return;
    }
    bool v = (e->style & WS_VSCROLL) != 0;
    bool hz = (e->style & WS_HSCROLL) != 0;
    int ext = Extent();
    e->barRight = v ? ext : 0;
    e->barBottom = hz ? ext : 0;
    QSize s = e->widget->size();
    int m = e->margin;
    if (v) {
        QScrollBar* b = MakeBar(e, SB_VERT);
        b->setGeometry(s.width() - m - ext, m, ext, std::max(0, s.height() - 2 * m - e->barBottom));
        b->show();
    } else if (e->bars[SB_VERT].bar) {
        e->bars[SB_VERT].bar->hide();
    }
    if (hz) {
        QScrollBar* b = MakeBar(e, SB_HORZ);
        b->setGeometry(m, s.height() - m - ext, std::max(0, s.width() - 2 * m - e->barRight), ext);
        b->show();
    } else if (e->bars[SB_HORZ].bar) {
        e->bars[SB_HORZ].bar->hide();
    }
}

// Stores the fields named by fMask, then shows, hides or greys the bar through Update. Returns the
// resulting position, not the previous one as SetScrollPos does.
int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO si, BOOL)
{
    if (nBar == SB_CTL)
        return int(::SendMessage(hWnd, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(si)));
    WndEntry* e = nullptr;
    WindowBar* b = BarOf(hWnd, nBar, &e);
    if (!b || !si)
        return 0;
    if (si->fMask & SIF_RANGE) {
        b->nMin = si->nMin;
        // A reversed range collapses to one value: 10 to 5 becomes 10 to 10.
        b->nMax = std::max(si->nMin, si->nMax);
    }
    // The range is stored first because the page is cut to it: for 0 to 99 a page of 500 becomes
    // 100.
    if (si->fMask & SIF_PAGE)
        b->nPage = std::min<UINT>(si->nPage, UINT(b->nMax - b->nMin + 1));
    if (si->fMask & SIF_POS)
        b->nPos = si->nPos;
    // Set or cleared by each call, so a caller that wants the bar kept must pass the flag each
    // time.
    b->disableNoScroll = (si->fMask & SIF_DISABLENOSCROLL) != 0;
    b->nPos = std::clamp(b->nPos, b->nMin, Limit(*b));
    // Read before Update, whose messages may destroy the window and b with it.
    int pos = b->nPos;
    Update(e, nBar);
    return pos;
}

BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO si)
{
    if (nBar == SB_CTL)
        return BOOL(::SendMessage(hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
    WindowBar* b = BarOf(hWnd, nBar);
    if (!b || !si)
        return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = b->nMin;
        si->nMax = b->nMax;
    }
    if (si->fMask & SIF_PAGE)
        si->nPage = b->nPage;
    if (si->fMask & SIF_POS)
        si->nPos = b->nPos;
    // Outside a drag there is no track position, so the stored one stands in.
    if (si->fMask & SIF_TRACKPOS)
        si->nTrackPos = b->dragging ? b->nTrackPos : b->nPos;
    return TRUE;
}

// Returns the previous position. A new position can't change whether the bar is needed, so Sync is
// enough and no layout follows.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    if (nBar == SB_CTL)
        return int(::SendMessage(hWnd, SBM_SETPOS, WPARAM(nPos), bRedraw));
    WndEntry* e = nullptr;
    WindowBar* b = BarOf(hWnd, nBar, &e);
    if (!b)
        return 0;
    int old = b->nPos;
    b->nPos = std::clamp(nPos, b->nMin, Limit(*b));
    Sync(e, nBar);
    return old;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    if (nBar == SB_CTL)
        return int(::SendMessage(hWnd, SBM_GETPOS, 0, 0));
    WindowBar* b = BarOf(hWnd, nBar);
    return b ? b->nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (nBar == SB_CTL) {
        ::SendMessage(hWnd, SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
        return TRUE;
    }
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // SetScrollInfo would clear the mode if the flag were missing, so it is carried over.
    if (WindowBar* b = BarOf(hWnd, nBar); b && b->disableNoScroll)
        si.fMask |= SIF_DISABLENOSCROLL;
    return BarOf(hWnd, nBar) ? (::SetScrollInfo(hWnd, nBar, &si, bRedraw), TRUE) : FALSE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMin, LPINT lpMax)
{
    if (nBar == SB_CTL)
        return BOOL(
            ::SendMessage(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMin), reinterpret_cast<LPARAM>(lpMax)));
    WindowBar* b = BarOf(hWnd, nBar);
    if (!b)
        return FALSE;
    if (lpMin)
        *lpMin = b->nMin;
    if (lpMax)
        *lpMax = b->nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    if (wBar == SB_CTL)
        return ::ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
    DWORD bits = wBar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : (wBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
    DWORD before = e->style;
    if (bShow)
        e->style |= bits;
    else
        e->style &= ~bits;
    if (before != e->style) {
        LayoutBars(e);
        if ((e = Entry(hWnd)))
            ReportClientSize(e, nullptr);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
    if (wSBflags == SB_CTL) {
        ::EnableWindow(hWnd, wArrows != ESB_DISABLE_BOTH);
        return TRUE;
    }
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    for (int which : {SB_HORZ, SB_VERT}) {
        if (wSBflags != SB_BOTH && int(wSBflags) != which)
            continue;
        // The bar is switched as a whole: any value but ESB_DISABLE_BOTH turns it on.
        e->bars[which].enabled = wArrows != ESB_DISABLE_BOTH;
        Sync(e, which);
    }
    return TRUE;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}
int CWnd::GetScrollPos(int nBar) const
{
    return ::GetScrollPos(m_hWnd, nBar);
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo || !Entry(m_hWnd))
        return FALSE;
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
int CWnd::GetScrollLimit(int nBar)
{
    WindowBar* b = BarOf(m_hWnd, nBar);
    return b ? Limit(*b) : 0;
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    ::ShowScrollBar(m_hWnd, int(nBar), bShow);
}
BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags)
{
    return ::EnableScrollBar(m_hWnd, UINT(nSBFlags), nArrowFlags);
}
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    ::EnableScrollBar(m_hWnd, UINT(nBar), bEnable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}
CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}
