// SCROLLBAR controls. A bar never moves on its own: a click or key asks the owner with
// WM_VSCROLL/WM_HSCROLL and the thumb goes back to the position the program set; while the
// thumb is dragged it follows the mouse (SB_THUMBTRACK), and after SB_THUMBPOSITION and
// SB_ENDSCROLL it returns unless the owner called SetScrollPos.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Controls.h>

#include <QGuiApplication>
#include <QScrollBar>

namespace platform::ctl {

namespace {

// The program's range, page and position are kept here, apart from Qt's own slider position.
// ScrollProc writes these fields and Apply copies them to the slider; user actions only send
// messages, so nPos changes only when the owner answers with one of the SBM_ messages.
class ScrollWidget : public Bridged<QScrollBar> {
public:
    ScrollWidget(HWND h, Qt::Orientation o, QWidget* parent) : Bridged<QScrollBar>(h, o, parent) {}
    int nMin = 0;
    int nMax = 100;
    UINT nPage = 0;
    int nPos = 0;
    bool acting = false;    // restoring the thumb: no new action
    bool anyAction = false; // an action since the button went down
    bool horizontal() const { return orientation() == Qt::Horizontal; }

    // The last position still shows a full page: 0 to 100 with a page of 10 ends at 91, which
    // covers 91 to 100.
    int MaxPos() const { return nPage > 0 ? std::max(nMin, nMax - static_cast<int>(nPage) + 1) : nMax; }
    void Apply()
    {
        // With tracking on, setSliderPosition raises actionTriggered with SliderMove; without the
        // flag the owner would get SB_THUMBTRACK for its own change.
        acting = true;
        setRange(nMin, MaxPos());
        // Without a page the step is a tenth of the range and at least 1: 10 for 0 to 100, 1 for 0
        // to 5.
        setPageStep(nPage > 0 ? static_cast<int>(nPage) : std::max(1, (nMax - nMin) / 10));
        setSingleStep(1);
        setValue(nPos);
        setSliderPosition(nPos);
        acting = false;
    }
    // The position travels in 16 bits, so 70000 arrives as 4464; SBM_GETSCROLLINFO gives the full
    // value. The call is synchronous: the owner may move or destroy the bar before it returns.
    void Send(UINT code, int pos)
    {
        HWND parent = ::GetParent(m_hWnd);
        if (!parent)
            return;
        const WPARAM w = MAKEWPARAM(code, static_cast<WORD>(pos));
        ::SendMessage(parent, horizontal() ? WM_HSCROLL : WM_VSCROLL, w, reinterpret_cast<LPARAM>(m_hWnd));
    }
};

// One set of codes serves both directions, since SB_LINEDOWN and SB_LINERIGHT, like the other
// pairs, have equal values.
UINT CodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    default: return SB_ENDSCROLL;
    }
}

QWidget* CreateScrollBar(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* w = new ScrollWidget(h, (style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    w->setTracking(true);
    w->Apply();
    // Qt emits this after moving the slider position but before updating the value, so the handler
    // can still take the move back. With nPos 20 and a page of 10, the slider goes to 30, returns
    // to 20, and the owner gets SB_PAGEDOWN.
    QObject::connect(w, &QAbstractSlider::actionTriggered, w, [w](int action) {
        if (w->acting || !w->m_hWnd || !::IsWindow(w->m_hWnd))
            return;
        if (action == QAbstractSlider::SliderNoAction)
            return;
        // Copied because the owner may destroy the window while handling the message; w may be
        // used afterwards only if this handle is still a window.
        HWND h = w->m_hWnd;
        if (action == QAbstractSlider::SliderMove) {
            const int pos = w->sliderPosition(); // the thumb follows the mouse
            w->anyAction = true;
            platform::CallGuarded([&] { w->Send(SB_THUMBTRACK, pos); });
            return;
        }
        // the requested position is discarded: the owner decides
        w->acting = true;
        w->setSliderPosition(w->nPos);
        w->acting = false;
        w->anyAction = true;
        platform::CallGuarded([&] { w->Send(CodeOf(action), w->nPos); });
        // While the left button is held, anyAction stays set and WM_LBUTTONUP in ScrollProc sends
        // the one SB_ENDSCROLL after all repeats.
        if (::IsWindow(h) && !w->isSliderDown() && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            // keyboard and wheel actions end at once
            w->anyAction = false;
            platform::CallGuarded([&] { w->Send(SB_ENDSCROLL, 0); });
        }
    });
    QObject::connect(w, &QAbstractSlider::sliderReleased, w, [w] {
        if (!w->m_hWnd || !::IsWindow(w->m_hWnd))
            return;
        HWND h = w->m_hWnd;
        // Read before sending, because a SetScrollPos in the owner's handler moves the slider.
        const int pos = w->sliderPosition();
        platform::CallGuarded([&] { w->Send(SB_THUMBPOSITION, pos); });
        if (!::IsWindow(h))
            return;
        // Cleared so that WM_LBUTTONUP does not send a second SB_ENDSCROLL for the same drag.
        w->anyAction = false;
        platform::CallGuarded([&] { w->Send(SB_ENDSCROLL, 0); });
        if (::IsWindow(h))
            w->Apply(); // back to the position the owner set (unchanged without SetScrollPos)
    });
    return w;
}

BOOL ScrollProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* w = WidgetAs<ScrollWidget>(h);
    if (!w)
        return FALSE;
    switch (message) {
    case SBM_SETPOS: {
        const int old = w->nPos;
        w->nPos = std::clamp(static_cast<int>(static_cast<intptr_t>(wParam)), w->nMin, std::max(w->nMin, w->MaxPos()));
        // During a drag only nPos is stored and the thumb stays under the mouse; the release
        // handler applies it.
        if (!w->isSliderDown())
            w->Apply();
        *result = old;
        return TRUE;
    }
    case SBM_GETPOS: *result = w->nPos; return TRUE;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        w->nMin = static_cast<int>(static_cast<intptr_t>(wParam));
        w->nMax = static_cast<int>(lParam);
        // Reversed ends are swapped here, so 100 and 0 become 0 to 100, whereas SBM_SETSCROLLINFO
        // raises the maximum to the minimum.
        if (w->nMax < w->nMin)
            std::swap(w->nMin, w->nMax);
        w->nPos = std::clamp(w->nPos, w->nMin, std::max(w->nMin, w->MaxPos()));
        w->Apply();
        *result = w->nPos;
        return TRUE;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = w->nMin;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = w->nMax;
        *result = 0;
        return TRUE;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<LPSCROLLINFO>(lParam);
        if (!si) {
            *result = w->nPos;
            return TRUE;
        }
        if (si->fMask & SIF_RANGE) {
            w->nMin = si->nMin;
            w->nMax = std::max(si->nMin, si->nMax);
        }
        // The range must be set before this, as it limits the page: 0 to 100 allows at most 101.
        if (si->fMask & SIF_PAGE)
            w->nPage = std::min<UINT>(si->nPage, static_cast<UINT>(w->nMax - w->nMin + 1));
        if (si->fMask & SIF_POS)
            w->nPos = si->nPos;
        // Runs even without SIF_POS, because a new range or page can push the old position out: 95
        // in 0 to 100 becomes 81 with a page of 20.
        w->nPos = std::clamp(w->nPos, w->nMin, std::max(w->nMin, w->MaxPos()));
        if (!w->isSliderDown())
            w->Apply();
        *result = w->nPos;
        return TRUE;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<LPSCROLLINFO>(lParam);
        if (!si) {
            *result = FALSE;
            return TRUE;
        }
        // Only the fields named in fMask are written; the rest of the caller's structure is left
        // as it was.
        if (si->fMask & SIF_RANGE) {
            si->nMin = w->nMin;
            si->nMax = w->nMax;
        }
        if (si->fMask & SIF_PAGE)
            si->nPage = w->nPage;
        if (si->fMask & SIF_POS)
            si->nPos = w->nPos;
        if (si->fMask & SIF_TRACKPOS)
            si->nTrackPos = w->isSliderDown() ? w->sliderPosition() : w->nPos;
        *result = TRUE;
        return TRUE;
    }
    case SBM_ENABLE_ARROWS:
        w->setEnabled(wParam != ESB_DISABLE_BOTH);
        *result = TRUE;
        return TRUE;
    case WM_GETDLGCODE: *result = 0; return TRUE;
    case WM_LBUTTONUP:
        // Ends a held arrow or page click. A drag is left to the sliderReleased handler, and FALSE
        // is returned even after sending, so the message still counts as unhandled.
        if (w->anyAction && !w->isSliderDown()) {
            w->anyAction = false;
            w->Send(SB_ENDSCROLL, 0);
        }
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

void RegisterScrollBar()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CScrollBar); }; // what FromHandle gives for it
    c.name = CString(WC_SCROLLBAR);
    c.createWidget = &CreateScrollBar;
    c.classProc = &ScrollProc;
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl
