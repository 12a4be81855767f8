// msctls_progress32: a QProgressBar with the framework's range, position and step.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Controls.h>

#include <QProgressBar>

namespace platform::ctl {

namespace {

// The range, position and step live in these fields and the Qt bar only mirrors them, so each
// change in ProgressProc that affects the display must be followed by Apply.
class ProgressWidget : public Bridged<QProgressBar> {
public:
    using Bridged<QProgressBar>::Bridged;
    int lo = 0, hi = 100, pos = 0, step = 10;
    void Apply()
    {
        // The range goes first because QProgressBar ignores a value outside its current range. The
        // max keeps the bounds in order when hi is below lo, as std::clamp requires.
        setRange(lo, std::max(lo, hi));
        setValue(std::clamp(pos, lo, std::max(lo, hi)));
    }
};

QWidget* CreateProgress(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* w = new ProgressWidget(h, parent);
    w->setTextVisible(false);
    w->setOrientation((cs.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    w->setFocusPolicy(Qt::NoFocus);
    w->Apply();
    return w;
}

// Sorts the two ends first, so a range given high end first still limits the position: with lo 100
// and hi 0, 150 becomes 100.
int Clamp(const ProgressWidget* w, int p)
{
    return std::clamp(p, std::min(w->lo, w->hi), std::max(w->lo, w->hi));
}

BOOL ProgressProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* w = WidgetAs<ProgressWidget>(h);
    if (!w)
        return FALSE;
    switch (message) {
    // The answer is the previous range, so it is built before the fields change. MAKELONG keeps 16
    // bits of each end: an old high of 70000 comes back as 4464.
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        *result = MAKELONG(w->lo, w->hi);
        if (message == PBM_SETRANGE) {
            // The cast to SHORT keeps the sign: a low word of 0xFFF6 is read as -10.
            w->lo = static_cast<SHORT>(LOWORD(lParam));
            w->hi = static_cast<SHORT>(HIWORD(lParam));
        } else {
            w->lo = static_cast<int>(static_cast<intptr_t>(wParam));
            w->hi = static_cast<int>(lParam);
        }
        w->pos = Clamp(w, w->pos);
        w->Apply();
        return TRUE;
    }
    case PBM_GETRANGE: {
        if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) {
            r->iLow = w->lo;
            r->iHigh = w->hi;
        }
        *result = wParam ? w->lo : w->hi;
        return TRUE;
    }
    case PBM_SETPOS:
        *result = w->pos;
        w->pos = Clamp(w, static_cast<int>(static_cast<intptr_t>(wParam)));
        w->Apply();
        return TRUE;
    case PBM_DELTAPOS:
        *result = w->pos;
        w->pos = Clamp(w, w->pos + static_cast<int>(static_cast<intptr_t>(wParam)));
        w->Apply();
        return TRUE;
    case PBM_GETPOS: *result = w->pos; return TRUE;
    case PBM_SETSTEP:
        *result = w->step;
        w->step = static_cast<int>(static_cast<intptr_t>(wParam));
        return TRUE;
    case PBM_STEPIT: {
        *result = w->pos;
        // A step wraps where PBM_DELTAPOS stops: in 0 to 100 at 95, adding 10 gives 105 and so 0,
        // not 100.
        int next = w->pos + w->step;
        if (next > w->hi)
            next = w->lo; // past the maximum it starts over
        else if (next < w->lo)
            next = w->hi;
        w->pos = next;
        w->Apply();
        return TRUE;
    }
    case WM_GETDLGCODE: *result = 0; return TRUE;
    default: return FALSE;
    }
}

} // namespace

void RegisterProgress()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CProgressCtrl); }; // what FromHandle gives for it
    c.name = CString(PROGRESS_CLASS);
    c.createWidget = &CreateProgress;
    c.classProc = &ProgressProc;
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl
