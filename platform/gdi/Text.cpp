// CDC: text output, DrawText layout, measurement and metrics.

#include <platform/gdi/CDC.h>

#include <platform/gdi/detail/Render.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QHash>
#include <QThread>

#include <cmath>
#include <vector>

using namespace platform::detail;
using platform::HandleKind;

namespace {

// Draws and measures text for device contexts through QPainter and QFontMetrics. Layout is done in
// device pixels with the state's device font, and lengths are converted back to logical units at
// the end. The output calls read the state, report the call to the observer, then fetch the
// painter, apply the state, draw the runs and mark the covered area dirty, so a missing painter
// stops neither the report nor the returned size. The measuring calls only read a state; plain
// extents go through a cache used by the GUI thread alone. The handle-level functions find the CDC
// and forward to it.
QString Text(LPCTSTR s, int n)
{
    if (s == nullptr)
        return QString();
    if (n < 0)
        return QString::fromUtf16(s);
    return QString::fromUtf16(s, n);
}

// Converts a device length, not a position: the absolute scale keeps widths positive on a mirrored
// axis. The scale must not be zero. With a scale of 2, 25 pixels give 12.5, rounded to 13.
int ToLogicalX(const DCState* d, double v)
{
    return static_cast<int>(std::lround(v / std::abs(d->ScaleX())));
}
int ToLogicalY(const DCState* d, double v)
{
    return static_cast<int>(std::lround(v / std::abs(d->ScaleY())));
}

// The extra spacing counts once per UTF-16 unit, the last one included: 5 units with 2 extra
// pixels add 10.
int Advance(const QFontMetrics& fm, const QString& s, int extraDevice)
{
    return fm.horizontalAdvance(s) + extraDevice * static_cast<int>(s.size());
}

// Reports a call with its points in logical and device form. It returns at once when nobody
// observes, so ordinary drawing does not pay for building the record.
void RecordText(DCState* d, const char* op, std::initializer_list<POINT> pts, const QString& s,
                std::vector<long long> args = {})
{
    if (d->observer == nullptr)
        return;
    DrawCall c = d->MakeCall(op);
    for (const POINT& p : pts) {
        c.logical.push_back(p);
        c.device.push_back(d->ToDevice(p));
    }
    c.text = CString::FromQString(s);
    c.args = std::move(args);
    d->Report(c);
}

// Draws one run of text with its top-left cell corner at device (x, top); no raster op. A run is
// a paragraph of its own that reads left to right: right-to-left text inside it is turned around
// by the bidirectional rules, the run's place and the texts drawn beside it never are.
void DrawRun(DCState* d, QPainter* p, const QFont& f, const QFontMetrics& fm, int x, int top, const QString& s,
             const int* dx, int extraDevice)
{
    // Text is blended normally, so a composition mode left by an earlier raster operation must not
    // reach it.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setLayoutDirection(Qt::LeftToRight);
    SetFont(p, f);
    // Glyphs are filled with the pen's colour alone: a solid pen of that colour (a shape's
    // outline pen, whatever its width) is kept, so a recording writes no pen change for it.
    const QColor colour = ToQColor(Rgb24(d->a.text));
    const QPen& current = p->pen();
    if (current.style() != Qt::SolidLine || current.brush().style() != Qt::SolidPattern || current.color() != colour)
        p->setPen(colour);
    // QPainter places text by its baseline, while callers pass the top of the cell.
    const int baseline = top + fm.ascent();
    // Without own spacing the whole run goes to Qt in one call, which keeps its kerning and
    // shaping. The loop below places the characters one by one and loses both.
    if (dx == nullptr && extraDevice == 0) {
        p->drawText(QPoint(x, baseline), s);
        return;
    }
    // Kept as a double so that scaled advances do not gather rounding errors: dx of 7 at scale 1.5
    // gives steps of 10.5, and the third character lands exactly 21 pixels on.
    double at = x;
    for (qsizetype i = 0; i < s.size(); ++i) {
        p->drawText(QPointF(at, baseline), QString(s[i]));
        // Given advances replace the font's own and the extra spacing as well; ExtTextOut sums its
        // width by the same rule.
        at += dx != nullptr ? dx[i] * std::abs(d->ScaleX()) : fm.horizontalAdvance(s[i]) + extraDevice;
    }
}

// Turns the state's character extra into whole device pixels, the unit in which Advance and
// DrawRun add it.
int ExtraDevice(const DCState* d)
{
    return static_cast<int>(std::lround(d->a.charExtra * std::abs(d->ScaleX())));
}

// Tab expansion: stops every `tabWidth` device pixels from `origin`, or at the given stops.
int TabbedWidth(const QFontMetrics& fm, const QString& s, int tabWidth, const std::vector<int>& stops, int extra)
{
    int x = 0;
    const QStringList parts = s.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // x is the offset from the start of the text, so stops must be given relative to that
        // point too.
        x += Advance(fm, parts[i], extra);
        if (i + 1 < parts.size()) {
            int next = -1;
            // The first stop beyond x wins, so the list has to be in ascending order. A stop
            // exactly at x is passed over, which makes a tab always move forward.
            for (int st : stops)
                if (st > x) {
                    next = st;
                    break;
                }
            if (next < 0) {
                const int w = std::max(1, tabWidth);
                // Past the last listed stop the regular grid takes over: with a width of 40, x =
                // 25 goes to 40 and x = 40 goes to 80. The minimum of 1 above prevents a division
                // by zero.
                next = (x / w + 1) * w;
            }
            x = next;
        }
    }
    return x;
}

} // namespace

// ---- output -------------------------------------------------------------------------------------------

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDx)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return FALSE;
    // A count of 0xFFFFFFFF becomes -1 in the cast, which makes Text read up to the terminating
    // null.
    const QString s = Text(lpszString, static_cast<int>(nCount));
    const bool updateCp = (d->a.align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    const POINT ref = updateCp ? d->a.cur : POINT{x, y};
    if (lpRect != nullptr) {
        RecordText(d, "ExtTextOut", {ref, POINT{lpRect->left, lpRect->top}, POINT{lpRect->right, lpRect->bottom}}, s,
                   {nOptions});
    } else {
        RecordText(d, "ExtTextOut", {ref}, s, {nOptions});
    }
    const QFont f = d->DeviceFont();
    const QFontMetrics fm(f);
    const int extra = ExtraDevice(d);
    const QPoint dp(d->ToDevice(ref).x, d->ToDevice(ref).y);
    // The width places the text (centred, right-aligned, the current position) and bounds its
    // opaque background. A transparent text at its left edge needs none: measuring it would lay
    // it out twice, so its dirty box runs to the device's right edge instead.
    const bool placed = (d->a.align & TA_CENTER) != TA_LEFT || updateCp || (d->a.bkMode == OPAQUE && !s.isEmpty());
    int width = 0;
    if (lpDx != nullptr) {
        double w = 0;
        // lpDx must hold one entry for each UTF-16 unit of the text. The sum is rounded once, at
        // the end.
        for (qsizetype i = 0; i < s.size(); ++i)
            w += lpDx[i] * std::abs(d->ScaleX());
        width = static_cast<int>(std::lround(w));
    } else if (placed) {
        width = Advance(fm, s, extra);
    } else if (!s.isEmpty()) {
        width = std::max(0, d->DeviceSize().width() - dp.x());
    }
    int x0 = dp.x();
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the whole horizontal
    // choice; testing single bits would mistake centred text for right-aligned text.
    switch (d->a.align & (TA_CENTER)) {
    case TA_CENTER: x0 -= width / 2; break;
    case TA_RIGHT: x0 -= width; break;
    default: break;
    }
    int top = dp.y();
    // In the same way TA_BASELINE contains the bit of TA_BOTTOM and masks the vertical choice.
    // After this switch top is the upper edge of the cell.
    switch (d->a.align & TA_BASELINE) {
    case TA_BASELINE: top -= fm.ascent(); break;
    case TA_BOTTOM: top -= fm.ascent() + fm.descent(); break;
    default: break;
    }
    const QRect box(x0, top, width, fm.ascent() + fm.descent());
    QRect optRect;
    if (lpRect != nullptr)
        optRect = d->DeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);

    // The position moves before the painter is fetched, so it advances even when nothing can be
    // drawn. Centred text leaves it where it was.
    if (updateCp) {
        // ToLogicalX drops the sign of the scale; it is put back here so that the position moves
        // to the right on the device on a mirrored axis too.
        const int logicalWidth = ToLogicalX(d, width) * (d->ScaleX() < 0 ? -1 : 1);
        if ((d->a.align & TA_CENTER) == TA_LEFT)
            d->a.cur.x += logicalWidth;
        else if ((d->a.align & TA_CENTER) == TA_RIGHT)
            d->a.cur.x -= logicalWidth;
    }

    QPainter* p = d->Painter();
    if (p == nullptr)
        return TRUE;
    d->ApplyPainterState(p);
    if ((nOptions & ETO_OPAQUE) && !optRect.isEmpty()) {
        // The rectangle is filled before the text and before the clip is set. The painter is then
        // fetched and set up again, because the fill works on the device state itself and the
        // earlier pointer and settings are not relied on.
        FillRectColour(*d, optRect, Rgb24(d->a.bk), R2_COPYPEN);
        p = d->Painter();
        if (p == nullptr)
            return TRUE;
        d->ApplyPainterState(p);
    }
    const bool clip = (nOptions & ETO_CLIPPED) && lpRect != nullptr;
    if (clip) {
        // The clip is narrowed only between save and restore, so later drawing gets the former
        // clip back.
        p->save();
        p->setClipRect(optRect, Qt::IntersectClip);
    }
    if (d->a.bkMode == OPAQUE && !s.isEmpty()) {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->fillRect(box, ToQColor(Rgb24(d->a.bk)));
    }
    DrawRun(d, p, f, fm, x0, top, s, lpDx, extra);
    if (clip)
        p->restore();
    // Only the part that could change is marked; with ETO_CLIPPED that is the text box cut to the
    // rectangle. The opaque rectangle is added on its own, since it may reach beyond the text.
    d->AddDirty(clip ? (box & optRect) : box);
    if (!optRect.isEmpty() && (nOptions & ETO_OPAQUE))
        d->AddDirty(optRect);
    return TRUE;
}

// Hands on the length of the string itself, so the text does not end at an embedded null.
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDx)
{
    return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDx);
}

// A negative count is replaced by the length up to the terminating null, or by 0 for a null
// pointer, before it is cast to unsigned.
BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    if (nCount < 0)
        nCount = lpszString != nullptr ? static_cast<int>(QString::fromUtf16(lpszString).size()) : 0;
    return ExtTextOut(x, y, 0, nullptr, lpszString, static_cast<UINT>(nCount), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str, str.GetLength());
}

// Draws the pieces between tabs as separate runs and returns the size of the whole text in logical
// units, also when there is no painter.
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin)
{
    DCState* d = OutputState();
    if (d == nullptr)
        return CSize(0, 0);
    const QString s = Text(lpszString, nCount);
    const QFont f = d->DeviceFont();
    const QFontMetrics fm(f);
    const int extra = ExtraDevice(d);
    std::vector<int> stops;
    int tabWidth = 8 * fm.averageCharWidth();
    // A single position is a repeating tab width, not one stop.
    if (nTabPositions == 1 && lpnTabStopPositions != nullptr) {
        tabWidth = static_cast<int>(std::lround(lpnTabStopPositions[0] * std::abs(d->ScaleX())));
    } else {
        for (int i = 0; i < nTabPositions && lpnTabStopPositions != nullptr; ++i) {
            // Stops count from nTabOrigin but TabbedWidth measures from the text start, hence the
            // shift. With x = 50, origin 10 and a stop of 100 the result is 100 - 40 = 60, which
            // is logical 110, or origin + 100. Stops left of the text turn negative and are never
            // chosen.
            stops.push_back(
                static_cast<int>(std::lround((lpnTabStopPositions[i] - (x - nTabOrigin)) * std::abs(d->ScaleX()))));
        }
    }
    RecordText(d, "TabbedTextOut", {POINT{x, y}}, s);
    const QPoint dp(d->ToDevice(POINT{x, y}).x, d->ToDevice(POINT{x, y}).y);
    int total = TabbedWidth(fm, s, tabWidth, stops, extra);
    QPainter* p = d->Painter();
    if (p != nullptr) {
        d->ApplyPainterState(p);
        if (d->a.bkMode == OPAQUE)
            p->fillRect(QRect(dp.x(), dp.y(), total, fm.height()), ToQColor(Rgb24(d->a.bk)));
        const QStringList parts = s.split(u'\t');
        QString sofar;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // sofar ends with a tab, so its width is the stop where this piece begins. Measuring
            // from the start each time keeps the pieces in line with total.
            const int at = i == 0 ? 0 : TabbedWidth(fm, sofar, tabWidth, stops, extra);
            DrawRun(d, p, f, fm, dp.x() + at, dp.y(), parts[i], nullptr, extra);
            sofar += parts[i] + QStringLiteral("\t");
        }
        d->AddDirty(QRect(dp.x(), dp.y(), total, fm.height()));
    }
    return CSize(ToLogicalX(d, total), ToLogicalY(d, fm.height()));
}

// ---- DrawText -----------------------------------------------------------------------------------------------

namespace {

struct Line {
    QString text;
    int underline = -1; // index of the prefixed character
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
Line StripPrefix(const QString& s, bool noPrefix)
{
    Line l;
    if (noPrefix) {
        l.text = s;
        return l;
    }
    // "Save && E&xit" becomes "Save & Exit" with underline 8, the index of the x in the stripped
    // text. Only the first prefix sets the underline, and a lone '&' at the end is dropped.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&' && l.underline < 0)
                l.underline = static_cast<int>(l.text.size());
        } else if (s[i] == u'&') {
            continue;
        }
        l.text += s[i];
    }
    return l;
}

} // namespace

// Lays the text out as lines in stages: split into paragraphs, strip prefixes, wrap, shorten with
// dots, measure. It then either moves the rectangle to fit (DT_CALCRECT) or draws. The result is
// the logical distance from the rectangle's top to the bottom of the text, and 0 without a state
// or rectangle.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    DCState* d = OutputState();
    if (d == nullptr || lpRect == nullptr)
        return 0;
    const QString all = Text(lpszString, nCount);
    const QFont f = d->DeviceFont();
    const QFontMetrics fm(f);
    const int extra = ExtraDevice(d);
    const QRect R = d->DeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    const POINT devTopLeft = d->ToDevice(POINT{lpRect->left, lpRect->top});
    const int lineHeight =
        fm.ascent() + fm.descent() + ((nFormat & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
    const int tabChars = (nFormat & DT_TABSTOP) ? static_cast<int>((nFormat >> 8) & 0xFF) : 8;
    const int tabWidth = std::max(1, tabChars) * fm.averageCharWidth();
    const bool expandTabs = (nFormat & DT_EXPANDTABS) != 0;
    // With DT_TABSTOP bits 8 to 15 hold the tab size and must not be read as flags: a tab size of
    // 4 sets 0x400, which is also DT_CALCRECT. Layout choices below therefore test
    // effectiveFormat.
    const UINT effectiveFormat = (nFormat & DT_TABSTOP) ? (nFormat & 0xFFFF00FF & ~DT_TABSTOP) : nFormat;
    const bool noPrefix = (effectiveFormat & DT_NOPREFIX) != 0;
    // One measure for wrapping, dots, alignment and underline, so that these agree on how tabs
    // count.
    auto width = [&](const QString& s) {
        return expandTabs ? TabbedWidth(fm, s, tabWidth, {}, extra) : Advance(fm, s, extra);
    };

    // A clipped single line outside the visible area draws nothing: skip the layout.
    if ((effectiveFormat & DT_SINGLELINE) && !(effectiveFormat & (DT_CALCRECT | DT_NOCLIP)) &&
        !R.intersects(d->EffectiveClip().boundingRect())) {
        RecordText(d, "DrawText", {POINT{lpRect->left, lpRect->top}, POINT{lpRect->right, lpRect->bottom}}, all,
                   {static_cast<long long>(nFormat)});
        // Repeats the vertical placement used further down, so the caller gets the same height
        // whether or not the line was visible.
        int top = R.top();
        if (effectiveFormat & DT_VCENTER)
            top = R.top() + (R.height() - lineHeight) / 2;
        else if (effectiveFormat & DT_BOTTOM)
            top = R.top() + R.height() - lineHeight;
        return ToLogicalY(d, (top - R.top()) + lineHeight);
    }

    // Paragraphs, then lines.
    std::vector<Line> lines;
    QStringList paragraphs;
    if (effectiveFormat & DT_SINGLELINE) {
        QString one = all;
        // The pair is replaced first; otherwise one line end would leave two spaces, or two line
        // breaks in the branch below.
        one.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        one.replace(u'\n', u' ');
        one.replace(u'\r', u' ');
        paragraphs << one;
    } else {
        QString t = all;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        paragraphs = t.split(u'\n');
    }
    const int maxWidth = R.width();
    for (const QString& para : paragraphs) {
        // Prefixes go before measuring, since a removed '&' takes no width. The underline index
        // then has to be shifted for each wrapped line.
        Line stripped = StripPrefix(para, noPrefix);
        if (!(effectiveFormat & DT_WORDBREAK) || (effectiveFormat & DT_SINGLELINE) ||
            width(stripped.text) <= maxWidth) {
            lines.push_back(stripped);
            continue;
        }
        // Greedy word wrap; a word wider than the rectangle stands alone on its line.
        // Character advances are summed while searching for the break (one measurement per
        // character, not per candidate line).
        const QString& s = stripped.text;
        std::vector<int> advances(static_cast<size_t>(s.size()));
        for (qsizetype i = 0; i < s.size(); ++i) {
            advances[i] = (expandTabs && s[i] == u'\t') ? tabWidth : fm.horizontalAdvance(s[i]) + extra;
        }
        qsizetype start = 0;
        while (start < s.size()) {
            qsizetype end = start, lastBreak = -1;
            int run = 0;
            while (end < s.size()) {
                // The space is noted before the width test, so a word that exactly fills the line
                // can still break at the space that overflows.
                if (s[end] == u' ')
                    lastBreak = end;
                run += advances[end];
                // At least one character is taken per line even if it is too wide, so the loop
                // always moves on.
                if (run > maxWidth && end > start)
                    break;
                ++end;
            }
            if (end >= s.size()) {
                Line l{s.mid(start)};
                if (stripped.underline >= start)
                    l.underline = static_cast<int>(stripped.underline - start);
                lines.push_back(l);
                break;
            }
            // With 10 pixels per character and a width of 45, "aaa bbb" overflows at index 4 and
            // has its last space at 3. The cut falls at 3, giving "aaa", and "bbb" starts the next
            // line.
            qsizetype cut = lastBreak > start ? lastBreak : end;
            if (lastBreak < 0 || lastBreak < start) {
                // no space: extend to the end of the word
                cut = end;
                while (cut < s.size() && s[cut] != u' ')
                    ++cut;
            }
            Line l{s.mid(start, cut - start)};
            if (stripped.underline >= start && stripped.underline < cut)
                l.underline = static_cast<int>(stripped.underline - start);
            lines.push_back(l);
            // Spaces at the break belong to neither line, so the next line begins with a word.
            start = cut;
            while (start < s.size() && s[start] == u' ')
                ++start;
        }
    }
    if (effectiveFormat & DT_END_ELLIPSIS) {
        const QString dots = QStringLiteral("...");
        for (Line& l : lines) {
            if (width(l.text) <= maxWidth)
                continue;
            // The longest start of the line that fits with the dots (binary search).
            qsizetype lo = 0, hi = l.text.size();
            while (lo < hi) {
                // Rounding up is needed because lo is set to mid: with lo = 4 and hi = 5, rounding
                // down would give 4 again and never end. If not even the dots fit, lo stays 0 and
                // the line is just the dots.
                const qsizetype mid = (lo + hi + 1) / 2;
                if (width(l.text.left(mid) + dots) <= maxWidth) {
                    lo = mid;
                } else {
                    hi = mid - 1;
                }
            }
            const QString t = l.text.left(lo);
            l.text = t + dots;
            // The underlined character was cut off, and its index would now point at a dot.
            if (l.underline >= t.size())
                l.underline = -1;
        }
    }

    // Each line measured once: laying a text out is the dear part of drawing it.
    std::vector<int> widths;
    widths.reserve(lines.size());
    int textWidth = 0;
    for (const Line& l : lines) {
        widths.push_back(width(l.text));
        textWidth = std::max(textWidth, widths.back());
    }
    const int textHeight = lineHeight * static_cast<int>(lines.size());

    int top = R.top();
    // Vertical alignment holds for single lines only. A 16-pixel line centred in 40 pixels starts
    // 12 down, and the call returns 28 before conversion to logical units.
    if (effectiveFormat & DT_SINGLELINE) {
        if (effectiveFormat & DT_VCENTER)
            top = R.top() + (R.height() - lineHeight) / 2;
        else if (effectiveFormat & DT_BOTTOM)
            top = R.top() + R.height() - lineHeight;
    }

    if (effectiveFormat & DT_CALCRECT) {
        // The rectangle grows or shrinks to the text: right and bottom are moved.
        const int left = devTopLeft.x, topDev = devTopLeft.y;
        // The corner is converted as a device point, so the mapping's origin and axis directions
        // are respected. Left and top stay as given.
        POINT br = d->ToLogical(POINT{left + textWidth, topDev + textHeight});
        lpRect->right = br.x;
        lpRect->bottom = br.y;
        // Reported after the rectangle was changed, so the observer sees the computed one. The
        // return below leaves the painter untouched.
        RecordText(d, "DrawText", {POINT{lpRect->left, lpRect->top}, POINT{lpRect->right, lpRect->bottom}}, all,
                   {static_cast<long long>(nFormat)});
        return ToLogicalY(d, textHeight);
    }

    RecordText(d, "DrawText", {POINT{lpRect->left, lpRect->top}, POINT{lpRect->right, lpRect->bottom}}, all,
               {static_cast<long long>(nFormat)});
    QPainter* p = d->Painter();
    if (p != nullptr) {
        d->ApplyPainterState(p);
        // Clip only when some line or the block overflows the rectangle.
        bool overflow = (top < R.top()) || (top + textHeight > R.top() + R.height());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (overflow)
                break;
            const int w = widths[i];
            int x = R.left();
            if (effectiveFormat & DT_CENTER)
                x = R.left() + (R.width() - w) / 2;
            else if (effectiveFormat & DT_RIGHT)
                x = R.left() + R.width() - w;
            overflow = x < R.left() || x + w > R.left() + R.width();
        }
        // DT_NOCLIP wins over any overflow; text that fits is drawn without the cost of a clip.
        const bool clip = !(effectiveFormat & DT_NOCLIP) && overflow;
        if (clip) {
            p->save();
            p->setClipRect(R, Qt::IntersectClip);
        }
        int y = top;
        for (size_t n = 0; n < lines.size(); ++n) {
            const Line& l = lines[n];
            const int w = widths[n];
            int x = R.left();
            if (effectiveFormat & DT_CENTER)
                x = R.left() + (R.width() - w) / 2;
            else if (effectiveFormat & DT_RIGHT)
                x = R.left() + R.width() - w;
            // Only the part behind the line's text is painted, not the full width of the
            // rectangle.
            if (d->a.bkMode == OPAQUE && !l.text.isEmpty()) {
                p->setCompositionMode(QPainter::CompositionMode_SourceOver);
                p->fillRect(QRect(x, y, w, lineHeight), ToQColor(Rgb24(d->a.bk)));
            }
            if (expandTabs && l.text.contains(u'\t')) {
                const QStringList parts = l.text.split(u'\t');
                QString sofar;
                for (qsizetype i = 0; i < parts.size(); ++i) {
                    const int at = i == 0 ? 0 : TabbedWidth(fm, sofar, tabWidth, {}, extra);
                    DrawRun(d, p, f, fm, x + at, y, parts[i], nullptr, extra);
                    sofar += parts[i] + QStringLiteral("\t");
                }
            } else {
                DrawRun(d, p, f, fm, x, y, l.text, nullptr, extra);
            }
            if (l.underline >= 0 && l.underline < l.text.size()) {
                // The underline is a one-pixel bar just below the baseline, starting after the
                // width of the text before the character.
                const int ux = x + width(l.text.left(l.underline));
                const int uw = fm.horizontalAdvance(l.text[l.underline]);
                const int uy = y + fm.ascent() + 1;
                p->fillRect(QRect(ux, uy, std::max(1, uw), 1), ToQColor(Rgb24(d->a.text)));
            }
            d->AddDirty(QRect(x, y, w, lineHeight));
            y += lineHeight;
        }
        if (clip)
            p->restore();
    }
    return ToLogicalY(d, (top - R.top()) + textHeight);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

// ---- measurement ---------------------------------------------------------------------------------------------

namespace {

// The measures of a text in a device font, kept per font and text: a drawing measures the same
// names again and again (every box at every paint), and laying a text out is the dear part.
struct MeasuredText {
    QFont font;
    QString text;
    // Text is compared first as the cheaper test. Equality must cover the same two fields as
    // qHash, or lookups would fail.
    bool operator==(const MeasuredText& o) const { return text == o.text && font == o.font; }
};

size_t qHash(const MeasuredText& k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.text, k.font);
}

struct TextMeasure {
    int advance;
    int height;
};

// The measures of the GUI thread: emptied when the application object goes (the fonts go with it).
QHash<MeasuredText, TextMeasure>& MeasuredTexts()
{
    static QHash<MeasuredText, TextMeasure> measured;
    return measured;
}
// True while the clean-up hooks of the present application object are in place. ForgetMeasures
// resets it, so a later application object gets hooks of its own.
bool g_bMeasuresRegistered = false;
void ForgetMeasures()
{
    MeasuredTexts().clear();
    g_bMeasuresRegistered = false;
}

// The device width of the text (without character extra) and the font's cell height.
TextMeasure Measure(const QFont& font, const QString& text)
{
    const QCoreApplication* pApp = QCoreApplication::instance();
    // The cache has no lock, so other threads, and calls without an application object, measure
    // directly and leave it alone.
    if (!pApp || QThread::currentThread() != pApp->thread()) {
        const QFontMetrics fm(font);
        return TextMeasure{fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
    }
    // Emptied when it grows past its bound, so that a stream of new texts never holds more.
    constexpr qsizetype kMaxTexts = 20000;
    QHash<MeasuredText, TextMeasure>& measured = MeasuredTexts();
    MeasuredText key{font, text};
    if (auto it = measured.constFind(key); it != measured.constEnd())
        return *it;
    const QFontMetrics fm(font);
    const TextMeasure m{fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
    // The whole cache is dropped at the bound instead of single entries, which needs no record of
    // use; texts still in use are simply measured again.
    if (measured.size() >= kMaxTexts)
        measured.clear();
    measured.insert(std::move(key), m);
    if (!g_bMeasuresRegistered) {
        // emptied too when fonts come or go (a face added to the program may measure otherwise)
        g_bMeasuresRegistered = true;
        qAddPostRoutine(ForgetMeasures);
        // With pGui as the context the connection ends with the application object, so it cannot
        // pile up across several of them.
        if (auto* pGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(pGui, &QGuiApplication::fontDatabaseChanged, pGui, [] { MeasuredTexts().clear(); });
    }
    return m;
}

} // namespace

static CSize Extent(DCState* d, LPCTSTR s, int n)
{
    if (d == nullptr)
        return CSize(0, 0);
    const QString t = s != nullptr ? (n < 0 ? QString::fromUtf16(s) : QString::fromUtf16(s, n)) : QString();
    const TextMeasure m = Measure(d->DeviceFont(), t);
    // The character extra is added after the lookup because it is not part of the cache key. An
    // advance of 40 with 5 characters and 2 extra pixels gives 50, or 25 logical units at scale 2.
    const int w = m.advance + ExtraDevice(d) * static_cast<int>(t.size());
    return CSize(ToLogicalX(d, w), ToLogicalY(d, m.height));
}

// Measures with the attribute state and takes the output state only when there is none. A negative
// count is measured as empty text, not up to the null.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    return Extent(AttribState() != nullptr ? AttribState() : OutputState(), lpszString, std::max(0, nCount));
}
CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str, str.GetLength());
}
// Asks the output state alone, so the result may differ from GetTextExtent when the two states
// hold different fonts or scales.
CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    return Extent(OutputState(), lpszString, std::max(0, nCount));
}
CSize CDC::GetOutputTextExtent(const CString& str) const
{
    return GetOutputTextExtent(str, str.GetLength());
}

// Uses the tab rules of TabbedTextOut without a tab origin: stops count from the start of the
// text.
CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const
{
    DCState* d = AttribState() != nullptr ? AttribState() : OutputState();
    if (d == nullptr)
        return CSize(0, 0);
    const QFontMetrics fm(d->DeviceFont());
    int tabWidth = 8 * fm.averageCharWidth();
    std::vector<int> stops;
    if (nTabPositions == 1 && lpnTabStopPositions != nullptr) {
        tabWidth = static_cast<int>(std::lround(lpnTabStopPositions[0] * std::abs(d->ScaleX())));
    } else {
        for (int i = 0; i < nTabPositions && lpnTabStopPositions != nullptr; ++i)
            stops.push_back(static_cast<int>(std::lround(lpnTabStopPositions[i] * std::abs(d->ScaleX()))));
    }
    const int w = TabbedWidth(fm, Text(lpszString, std::max(0, nCount)), tabWidth, stops, ExtraDevice(d));
    return CSize(ToLogicalX(d, w), ToLogicalY(d, fm.ascent() + fm.descent()));
}

// Fills the record from two sources: sizes from the device font as Qt measures it, style, weight
// and character set from the LOGFONT that was asked for.
static BOOL Metrics(DCState* d, LPTEXTMETRIC tm)
{
    if (d == nullptr || tm == nullptr)
        return FALSE;
    const QFont f = d->DeviceFont();
    const QFontMetrics fm(f);
    const LOGFONT& lf = d->Font();
    *tm = TEXTMETRIC{};
    const int height = fm.ascent() + fm.descent();
    tm->tmHeight = ToLogicalY(d, height);
    tm->tmAscent = ToLogicalY(d, fm.ascent());
    // Taken as a difference so that ascent and descent add up to the height after rounding. At
    // scale 2, ascent 13 and descent 5 give 9 for the height and 7 for the ascent, so 2 here;
    // rounding 2.5 by itself would give 3.
    tm->tmDescent = tm->tmHeight - tm->tmAscent;
    // The part of the cell height beyond the font's pixel size, held at zero for fonts whose cell
    // is smaller.
    tm->tmInternalLeading = std::max(0, ToLogicalY(d, height - f.pixelSize()));
    tm->tmExternalLeading = std::max(0, ToLogicalY(d, fm.leading()));
    tm->tmAveCharWidth = ToLogicalX(d, fm.averageCharWidth());
    tm->tmMaxCharWidth = ToLogicalX(d, fm.maxWidth());
    tm->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = d->dpiX;
    tm->tmDigitizedAspectY = d->dpiY;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = u'?';
    tm->tmBreakChar = u' ';
    tm->tmItalic = lf.lfItalic ? 0xFF : 0;
    tm->tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    // QFontInfo describes the font really in use, which may differ from the requested one.
    const bool fixed = QFontInfo(f).fixedPitch();
    // The high four bits hold the family. When the request leaves it open, the pitch of the real
    // font decides.
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    if (family == FF_DONTCARE)
        family = fixed ? FF_MODERN : FF_SWISS;
    // The low bit is set for variable-pitch fonts (as the framework reports it).
    tm->tmPitchAndFamily = static_cast<BYTE>(family | (fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE);
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return Metrics(AttribState() != nullptr ? AttribState() : OutputState(), lpMetrics);
}
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return Metrics(OutputState(), lpMetrics);
}

// The two results count differently: without a buffer the size needed including the null, with one
// the characters copied without it. For "Arial" that is 6, then 5; a buffer of 4 receives "Ari"
// and returns 3.
int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const
{
    DCState* d = AttribState() != nullptr ? AttribState() : OutputState();
    if (d == nullptr)
        return 0;
    const QString family = QFontInfo(d->DeviceFont()).family();
    if (lpszFacename == nullptr || nCount <= 0)
        return static_cast<int>(family.size()) + 1;
    const int n = std::min<int>(nCount - 1, static_cast<int>(family.size()));
    for (int i = 0; i < n; ++i)
        lpszFacename[i] = family[i].unicode();
    lpszFacename[n] = 0;
    return n;
}

int CDC::GetTextFace(CString& rString) const
{
    DCState* d = AttribState() != nullptr ? AttribState() : OutputState();
    if (d == nullptr)
        return 0;
    rString = CString::FromQString(QFontInfo(d->DeviceFont()).family());
    return rString.GetLength();
}

// Both ends of the range are included, so lpBuffer needs nLastChar - nFirstChar + 1 entries: 'A'
// to 'C' fills three. Each width is rounded by itself and leaves out the character extra, so a sum
// may differ from GetTextExtent.
BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const
{
    DCState* d = AttribState() != nullptr ? AttribState() : OutputState();
    if (d == nullptr || lpBuffer == nullptr || nLastChar < nFirstChar || nLastChar > 0xFFFF)
        return FALSE;
    const QFontMetrics fm(d->DeviceFont());
    for (UINT c = nFirstChar; c <= nLastChar; ++c) {
        lpBuffer[c - nFirstChar] = ToLogicalX(d, fm.horizontalAdvance(QChar(static_cast<char16_t>(c))));
    }
    return TRUE;
}

// ---- handle-level calls ---------------------------------------------------------------------------------------

int DrawText(HDC hDC, LPCTSTR lpString, int nCount, LPRECT lpRect, UINT uFormat)
{
    CDC* dc = CDC::FromHandle(hDC);
    return dc != nullptr ? dc->DrawText(lpString, nCount, lpRect, uFormat) : 0;
}

BOOL TextOut(HDC hdc, int x, int y, LPCTSTR s, int n)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc != nullptr && dc->TextOut(x, y, s, n);
}

// On failure the size is left unchanged, so callers must check the result before they read it. The
// count follows GetTextExtent, where a negative one means empty text.
BOOL GetTextExtentPoint32(HDC hdc, LPCTSTR s, int c, LPSIZE size)
{
    CDC* dc = CDC::FromHandle(hdc);
    if (dc == nullptr || size == nullptr)
        return FALSE;
    *size = dc->GetTextExtent(s, c);
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm)
{
    CDC* dc = CDC::FromHandle(hdc);
    return dc != nullptr && dc->GetTextMetrics(tm);
}
