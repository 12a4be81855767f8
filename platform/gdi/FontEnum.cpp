// Font enumeration from QFontDatabase.

#include <platform/gdi/FontEnum.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

// Answers font enumeration requests from QFontDatabase. Both entry points walk the family list,
// filter it by face name and, for the extended form, by character set, and have Describe build an
// Entry for each match. The callback gets pointers into that Entry, which lives only for the one
// call, so it must copy what it wants to keep. An answer of 0 ends the walk at once, and a null
// callback is refused before any font is looked at.
void CopyText(WCHAR* dst, int size, const QString& s)
{
    const int n = std::min<int>(size - 1, static_cast<int>(s.size()));
    for (int i = 0; i < n; ++i)
        dst[i] = s[i].unicode();
    dst[n] = 0;
}

// One callback's worth of data. The members are zero-initialised, so fields that Describe leaves
// alone, such as lfWidth, read as 0.
struct Entry {
    ENUMLOGFONTEXW elf{};
    NEWTEXTMETRICEXW ntm{};
    DWORD type = 0;
};

// Fills an Entry by measuring the face at a fixed size of 16 pixels, so the heights and widths
// describe that size and not one the caller asked for. An empty style means the family's default
// face.
Entry Describe(const QString& family, const QString& style, BYTE charset, QFontDatabase::WritingSystem ws)
{
    Entry e;
    const bool fixed = QFontDatabase::isFixedPitch(family, style);
    const bool scalable = QFontDatabase::isSmoothlyScalable(family, style);
    QFont f(family);
    if (!style.isEmpty())
        f.setStyleName(style);
    f.setPixelSize(16);
    const QFontMetrics fm(f);
    LOGFONTW& lf = e.elf.elfLogFont;
    // A positive height is a cell height. With an ascent of 15 and a descent of 4 it is 19, and
    // tmInternalLeading below becomes 19 - 16 = 3.
    lf.lfHeight = fm.ascent() + fm.descent();
    // QFontDatabase gives no positive weight for a face it can't find, hence the fallback.
    lf.lfWeight = QFontDatabase::weight(family, style) > 0 ? QFontDatabase::weight(family, style) : FW_NORMAL;
    lf.lfItalic = QFontDatabase::italic(family, style) ? 1 : 0;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = static_cast<BYTE>((fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS));
    CopyText(lf.lfFaceName, LF_FACESIZE, family);
    CopyText(e.elf.elfFullName, LF_FULLFACESIZE, style.isEmpty() ? family : family + u' ' + style);
    CopyText(e.elf.elfStyle, LF_FACESIZE, style.isEmpty() ? QStringLiteral("Regular") : style);
    CopyText(e.elf.elfScript, LF_FACESIZE, QFontDatabase::writingSystemName(ws));
    NEWTEXTMETRICW& tm = e.ntm.ntmTm;
    tm.tmHeight = lf.lfHeight;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmInternalLeading = lf.lfHeight - 16;
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = lf.lfWeight;
    tm.tmItalic = lf.lfItalic ? 0xFF : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = u'?';
    tm.tmBreakChar = u' ';
    // TMPF_FIXED_PITCH has an inverted meaning in Windows: the bit is set for variable pitch, so
    // it goes with FF_SWISS here.
    tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? FF_MODERN : FF_SWISS | TMPF_FIXED_PITCH) |
                                            (scalable ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
    tm.tmCharSet = charset;
    tm.ntmSizeEM = 2048;
    tm.ntmCellHeight = static_cast<UINT>(lf.lfHeight);
    tm.ntmAvgWidth = static_cast<UINT>(tm.tmAveCharWidth);
    e.type = scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    return e;
}

} // namespace

int EnumFontFamiliesEx(HDC, LPLOGFONT lpLogfont, FONTENUMPROC proc, LPARAM lParam, DWORD)
{
    if (proc == nullptr)
        return 0;
    const QString face = lpLogfont != nullptr ? QString::fromUtf16(lpLogfont->lfFaceName) : QString();
    const BYTE wanted = lpLogfont != nullptr ? lpLogfont->lfCharSet : DEFAULT_CHARSET;
    // Stays 1 when no family passes the filters, which tells "nothing matched" apart from a
    // callback that stopped the walk with 0.
    int last = 1;
    for (const QString& family : QFontDatabase::families()) {
        if (!face.isEmpty() && family.compare(face, Qt::CaseInsensitive) != 0)
            continue;
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // A family that lists no writing systems counts as Latin; otherwise it would never be
        // reported.
        const bool latin = systems.contains(QFontDatabase::Latin) || systems.isEmpty();
        const bool symbol = systems.contains(QFontDatabase::Symbol);
        struct Set {
            BYTE charset;
            QFontDatabase::WritingSystem ws;
            bool supported;
        } sets[] = {{ANSI_CHARSET, QFontDatabase::Latin, latin}, {SYMBOL_CHARSET, QFontDatabase::Symbol, symbol}};
        for (const Set& s : sets) {
            if (!s.supported)
                continue;
            // A zeroed LOGFONT (ANSI_CHARSET) enumerates every set, as DEFAULT_CHARSET does.
            if (wanted == SYMBOL_CHARSET && s.charset != SYMBOL_CHARSET)
                continue;
            // A charset other than ANSI, DEFAULT or SYMBOL matches neither set, so such a request
            // makes no callbacks and returns 1.
            if (wanted != ANSI_CHARSET && wanted != DEFAULT_CHARSET && wanted != s.charset)
                continue;
            const Entry e = Describe(family, QString(), s.charset, s.ws);
            // The casts work because each extended structure begins with the plain one, so a
            // callback may cast the pointers back to read the rest.
            last = proc(&e.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&e.ntm), e.type, lParam);
            if (last == 0)
                return 0;
        }
    }
    return last;
}

int EnumFontFamilies(HDC, LPCTSTR lpszFamily, FONTENUMPROC proc, LPARAM lParam)
{
    if (proc == nullptr)
        return 0;
    const QString face = lpszFamily != nullptr ? QString::fromUtf16(lpszFamily) : QString();
    int last = 1;
    for (const QString& family : QFontDatabase::families()) {
        if (face.isEmpty()) {
            const Entry e = Describe(family, QString(), ANSI_CHARSET, QFontDatabase::Latin);
            last = proc(&e.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&e.ntm), e.type, lParam);
            if (last == 0)
                return 0;
            continue;
        }
        if (family.compare(face, Qt::CaseInsensitive) != 0)
            continue;
        QStringList styles = QFontDatabase::styles(family);
        // One empty style keeps a family without listed styles visible; Describe then names its
        // style "Regular".
        if (styles.isEmpty())
            styles << QString();
        for (const QString& style : styles) {
            const Entry e = Describe(family, style, ANSI_CHARSET, QFontDatabase::Latin);
            last = proc(&e.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&e.ntm), e.type, lParam);
            if (last == 0)
                return 0;
        }
    }
    return last;
}
