// The font chooser over Qt's font dialog, and the hook tests answer it through.
#include <platform/dlg/FontDialog.h>
#include <platform/gdi/CDC.h>
#include <platform/gdi/detail/GdiData.h>
#include <platform/wnd/Bridge.h>

#include <QApplication>
#include <QFontDialog>

#include <cmath>
#include <cstring>

// Turns a font choice into a LOGFONT, whether it comes from an installed hook or from a Qt font
// dialog. DoModal picks the starting font, gets the answer from one of the two, then writes it to
// m_lf, to m_cf.lpLogFont and, as tenths of a point, to m_cf.iPointSize; the query methods read
// those members. The hook is a single process-wide slot, which a script object takes over for its
// lifetime.
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

namespace {

// Fonts are measured at 96 pixels per inch.
constexpr int kDpi = 96;

platform::FontDialogHook& Hook()
{
    static platform::FontDialogHook hook;
    return hook;
}

LOGFONT FromQFont(const QFont& f)
{
    LOGFONT lf{};
    // A font sized in pixels reports no positive point size, so its size is derived from the
    // pixels. A 10 point font gives 10 * 96 / 72 = 13.33, stored as lfHeight -13.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / kDpi;
    lf.lfHeight = -static_cast<LONG>(std::lround(points * kDpi / 72.0));
    lf.lfWeight = f.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    // One character is left free so that the zero from the initializer still ends the name.
    const QString face = f.family().left(LF_FACESIZE - 1);
    for (qsizetype k = 0; k < face.size(); ++k)
        lf.lfFaceName[k] = static_cast<WCHAR>(face.at(k).unicode());
    return lf;
}

// Tenths of a point of a LOGFONT height (negative: character height; positive: cell height,
// taken as the character height as well).
int TenthsOf(const LOGFONT& lf)
{
    // The whole-pixel height limits precision: 13 pixels give 13 * 7.5 = 97.5, so a 10 point
    // choice reads back as 98.
    return static_cast<int>(std::lround(std::abs(static_cast<double>(lf.lfHeight)) * 720.0 / kDpi));
}

} // namespace

platform::FontDialogHook platform::SetFontDialogHook(FontDialogHook hook)
{
    FontDialogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd) : m_cf{}, m_lf{}
{
    m_pParentWnd = pParentWnd;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        dwFlags |= CF_INITTOLOGFONTSTRUCT;
    }
    m_cf.lStructSize = sizeof m_cf;
    m_cf.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_cf.hDC = pdcPrinter ? pdcPrinter->GetSafeHdc() : nullptr;
    // The result goes to the dialog's own copy, so the caller's initial LOGFONT is not written
    // unless m_cf.lpLogFont is redirected to it.
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
}

INT_PTR CFontDialog::DoModal()
{
    LOGFONT initial = m_cf.lpLogFont ? *m_cf.lpLogFont : m_lf;
    if (!(m_cf.Flags & CF_INITTOLOGFONTSTRUCT)) {
        initial = FromQFont(platform::DialogFont());
    }
    LOGFONT chosen{};
    if (Hook()) {
        if (!Hook()(initial, &chosen))
            return IDCANCEL;
    } else {
        QWidget* parent = nullptr;
        if (HWND owner = m_cf.hwndOwner)
            if (QWidget* w = platform::detail::WidgetOf(owner))
                parent = w->window();
        if (!parent)
            parent = QApplication::activeWindow();
        QFontDialog dlg(platform::detail::RealizeFont(initial, 1.0), parent);
        dlg.setOption(QFontDialog::DontUseNativeDialog, true);
        if (dlg.exec() != QDialog::Accepted)
            return IDCANCEL;
        chosen = FromQFont(dlg.selectedFont());
        // Only the Qt answer is stripped of effects; a hook's answer keeps them.
        if (!(m_cf.Flags & CF_EFFECTS))
            chosen.lfUnderline = chosen.lfStrikeOut = 0;
    }
    // A hook may fill the whole face name, so the terminator is forced.
    chosen.lfFaceName[LF_FACESIZE - 1] = 0;
    m_lf = chosen;
    if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf)
        *m_cf.lpLogFont = chosen;
    m_cf.iPointSize = TenthsOf(chosen);
    return IDOK;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf)
{
    if (lplf)
        *lplf = m_lf;
}

CString CFontDialog::GetFaceName() const
{
    return CString(m_lf.lfFaceName);
}

int CFontDialog::GetSize() const
{
    // iPointSize stays zero until a dialog is accepted; until then the size comes from the initial
    // font.
    return m_cf.iPointSize ? m_cf.iPointSize : TenthsOf(m_lf);
}

// ---- the scripted answers of tests ---------------------------------------------------------

platform::test::FontDialogScript::FontDialogScript()
{
    // The hook captures this object, so it must be removed before the object ends. Nested scripts
    // have to end in reverse order to restore the right hook.
    m_previous = platform::SetFontDialogHook([this](const LOGFONT& initial, LOGFONT* chosen) -> BOOL {
        initialFonts.push_back(initial);
        return Next(chosen);
    });
}

platform::test::FontDialogScript::~FontDialogScript()
{
    platform::SetFontDialogHook(std::move(m_previous));
}
