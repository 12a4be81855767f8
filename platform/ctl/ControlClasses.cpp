/*
 * Registers the window classes of the standard controls and holds the helpers those controls
 * share: dialog-unit conversion, parent notification, fonts, text copying and mnemonics.
 * DialogFont feeds DialogBaseUnits, whose cached result scales the rectangles given to
 * MapDialogUnits, and it is also the fallback font of ApplyFont. The registration flag and the
 * cached units are the only state kept between calls.
 */
#include <platform/ctl/CtlCommon.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/detail/GdiData.h>

#include <QFont>
#include <QFontMetrics>

#include <cmath>

namespace platform {

namespace ctl {
void RegisterListBox();
void RegisterTree();
} // namespace ctl

void RegisterControlClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the calls below, so a nested call made during registration returns at once.
    done = true;
    ctl::RegisterStatic();
    ctl::RegisterButton();
    ctl::RegisterEdit();
    ctl::RegisterCombo();
    ctl::RegisterScrollBar();
    ctl::RegisterProgress();
    ctl::RegisterSpin();
    ctl::RegisterListBox();
    ctl::RegisterTree();
}

SIZE DialogBaseUnits()
{
    static const SIZE units = [] {
        const QFontMetrics m(DialogFont());
        const int w = m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // Rounds the average width of the 52 letters to the nearest pixel: a width of 390 gives
        // 390 / 26 = 15, then (15 + 1) / 2 = 8.
        return SIZE{(w / 26 + 1) / 2, m.height()};
    }();
    return units;
}

QFont DialogFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    return font;
}

int DialogUnitsToPixelsX(int x)
{
    // A horizontal unit is a quarter of the base width; with cx = 7, 50 units are 87.5 and round
    // to 88.
    return static_cast<int>(std::lround(static_cast<double>(x) * DialogBaseUnits().cx / 4));
}

int DialogUnitsToPixelsY(int y)
{
    return static_cast<int>(std::lround(static_cast<double>(y) * DialogBaseUnits().cy / 8));
}

void MapDialogUnits(LPRECT r)
{
    if (!r)
        return;
    // Edges are converted one by one, so rectangles that touch in dialog units still touch in
    // pixels, though equal widths may differ by a pixel.
    r->left = DialogUnitsToPixelsX(r->left);
    r->right = DialogUnitsToPixelsX(r->right);
    r->top = DialogUnitsToPixelsY(r->top);
    r->bottom = DialogUnitsToPixelsY(r->bottom);
}

namespace ctl {

void NotifyParent(HWND h, UINT code, bool guarded)
{
    HWND parent = ::GetParent(h);
    if (!parent)
        return;
    const int id = ::GetDlgCtrlID(h);
    auto send = [&] { ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(h)); };
    if (guarded)
        platform::CallGuarded(send);
    else
        send();
}

void ApplyFont(HWND h, WPARAM hFont)
{
    QWidget* w = platform::detail::WidgetOf(h);
    CFont* font = hFont ? CFont::FromHandle(reinterpret_cast<HFONT>(hFont)) : nullptr;
    if (!w)
        return;
    QFont qf = DialogFont();
    LOGFONT lf{};
    // A null handle or a failed GetLogFont leaves the dialog font in place.
    if (font && font->GetLogFont(&lf))
        qf = platform::detail::RealizeFont(lf, 1.0);
    w->setFont(qf);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->setFont(qf);
}

LRESULT CopyText(const QString& text, WPARAM max, LPARAM buffer)
{
    auto* out = reinterpret_cast<LPTSTR>(buffer);
    if (!out || max == 0)
        return 0;
    // One unit is reserved for the NUL: "Hello" with max 4 gives "Hel" and returns 3.
    const qsizetype n = std::min<qsizetype>(text.size(), static_cast<qsizetype>(max) - 1);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<TCHAR>(text.at(i).unicode());
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

QString StripMnemonic(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The unit after a mark is copied unexamined, so "&&" yields one ampersand; a lone "&" at
        // the end stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

QString MnemonicRichText(const QString& text)
{
    QString out;
    bool underlined = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            c = text[i];
            // Only the first mnemonic is underlined: "&A&B" becomes "<u>A</u>B". "&&" falls
            // through and is escaped as ordinary text.
            if (c != QLatin1Char('&') && !underlined) {
                out += QLatin1String("<u>") + QString(c).toHtmlEscaped() + QLatin1String("</u>");
                underlined = true;
                continue;
            }
        }
        if (c == QLatin1Char('\n'))
            out += QLatin1String("<br>");
        else
            out += QString(c).toHtmlEscaped();
    }
    return out;
}

} // namespace ctl
} // namespace platform
