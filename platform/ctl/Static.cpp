// STATIC: text labels, frames and icons.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Controls.h>
#include <platform/gdi/ResourceImages.h>

#include <QLabel>
#include <QPixmap>

namespace platform::ctl {

namespace {

// Shows a label, frame or icon in a QLabel while keeping the text exactly as the window was given
// it. CreateStatic turns the style bits into alignment, wrapping and frame settings once, at
// creation. After that StaticProc serves text, icon and font messages and passes clicks on to the
// parent when SS_NOTIFY is set. Text goes in through SetRawText, which decides how the label
// displays it, and comes back out from the stored copy.
class StaticWidget : public Bridged<QLabel> {
public:
    StaticWidget(HWND h, DWORD style, QWidget* parent) : Bridged<QLabel>(h, parent), m_style(style) {}
    void SetRawText(const QString& text)
    {
        // The copy is kept for every type, even those that display no text, so WM_GETTEXT can
        // still return it.
        m_text = text;
        const DWORD type = m_style & SS_TYPEMASK;
        if (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_ETCHEDFRAME || type == SS_WHITEFRAME ||
            type == SS_ICON || type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT)
            return;
        // Without a prefix to underline, the text is set as plain text, so something like "<b>"
        // appears literally and is not taken as markup.
        if ((m_style & SS_NOPREFIX) || !text.contains(QLatin1Char('&'))) {
            setTextFormat(Qt::PlainText);
            setText(text);
        } else {
            // QLabel now holds markup, which is why its own text cannot answer WM_GETTEXT.
            setTextFormat(Qt::RichText);
            setText(MnemonicRichText(text));
        }
    }
    const QString& RawText() const { return m_text; }
    // The handle last set by the owner; it is stored and handed back, and nothing here destroys
    // it.
    HICON m_icon = nullptr;

private:
    DWORD m_style;
    QString m_text;
};

QWidget* CreateStatic(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* w = new StaticWidget(h, style, parent);
    w->setFont(DialogFont());
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_CENTER:
        w->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        w->setWordWrap(true);
        break;
    case SS_RIGHT:
        w->setAlignment(Qt::AlignRight | Qt::AlignTop);
        w->setWordWrap(true);
        break;
    case SS_LEFT:
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w->setWordWrap(true);
        break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: w->setFrameStyle(QFrame::Box | QFrame::Plain); break;
    case SS_ETCHEDFRAME: w->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
    case SS_ETCHEDHORZ: w->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
    case SS_ETCHEDVERT: w->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
    // The remaining types, icons among them, sit at the top left without word wrap.
    default: w->setAlignment(Qt::AlignLeft | Qt::AlignTop); break;
    }
    // Replaces just the vertical part of the alignment, so it has to follow the switch that chose
    // the horizontal part.
    if (style & SS_CENTERIMAGE)
        w->setAlignment((w->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    // Overrides a frame style chosen in the switch above.
    if (style & SS_SUNKEN)
        w->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    w->SetRawText(cs.lpszName ? QString::fromUtf16(cs.lpszName) : QString());
    w->setFocusPolicy(Qt::NoFocus);
    // Without SS_NOTIFY a static is transparent to the mouse: clicks, moves and the cursor
    // belong to the window beneath it (its parent), as a hit test answers HTTRANSPARENT.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
    return w;
}

// Returns TRUE with the answer in *result, or FALSE to let handling go on, as the font and mouse
// messages do here after their own work.
BOOL StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_SETFONT) {
        ApplyFont(h, wParam);
        return FALSE;
    }
    auto* w = WidgetAs<StaticWidget>(h);
    if (!w)
        return FALSE;
    switch (message) {
    case WM_SETTEXT:
        w->SetRawText(TextArg(lParam));
        *result = TRUE;
        return TRUE;
    case WM_GETTEXT: *result = CopyText(w->RawText(), wParam, lParam); return TRUE;
    // The length counts UTF-16 units of the raw text, ampersands included: "&Open" gives 5.
    case WM_GETTEXTLENGTH: *result = w->RawText().size(); return TRUE;
    case STM_SETICON:
    case STM_SETIMAGE: {
        HICON old = w->m_icon;
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The previous handle
        // goes back to the caller.
        w->m_icon = reinterpret_cast<HICON>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        *result = reinterpret_cast<LRESULT>(old);
        // icons show at 32 x 32
        const QImage img = w->m_icon ? platform::IconImage(w->m_icon, 32) : QImage();
        // Clearing empties the label on screen; the stored raw text is not affected.
        if (img.isNull())
            w->clear();
        else
            w->setPixmap(QPixmap::fromImage(img));
        return TRUE;
    }
    case STM_GETICON:
    case STM_GETIMAGE: *result = reinterpret_cast<LRESULT>(w->m_icon); return TRUE;
    case WM_GETDLGCODE: *result = DLGC_STATIC; return TRUE;
    case WM_LBUTTONUP:
        // The style is read at the time of the click, and the parent hears of it on button
        // release, not on the press.
        if (StyleOf(h) & SS_NOTIFY)
            NotifyParent(h, STN_CLICKED, false);
        return FALSE;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(h) & SS_NOTIFY)
            NotifyParent(h, STN_DBLCLK, false);
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

// Ties the STATIC class name to the widget factory and the message routine above.
void RegisterStatic()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CStatic); }; // what FromHandle gives for it
    c.name = CString(WC_STATIC);
    c.createWidget = &CreateStatic;
    c.style = CS_DBLCLKS; // STN_DBLCLK
    c.classProc = &StaticProc;
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl
