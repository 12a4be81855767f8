/*
 * Converts between positions in a text whose line breaks take two units and pairs of line and
 * column, working from paragraph lengths alone. SplitText cuts a text at CR LF, FromText turns the
 * pieces into a map, and the lookups then add up lengths plus 2 per break. They scan from the
 * first line, so their cost grows with the line number.
 */
#include <platform/ctl/EditPositions.h>

#include <algorithm>

namespace platform::detail {

EditLineMap::EditLineMap(std::vector<int> paragraphLengths) : m_lengths(std::move(paragraphLengths))
{
    // An empty text is one empty line; TextLength and FromPosition rely on at least one entry.
    if (m_lengths.empty())
        m_lengths.push_back(0);
}

std::vector<CString> EditLineMap::SplitText(const CString& text)
{
    std::vector<CString> out;
    const QString& s = text.ToQString();
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = s.indexOf(QLatin1String("\r\n"), start);
        // A text ending in CR LF leaves an empty last paragraph: "a\r\n" gives "a" and "".
        if (at < 0) {
            out.push_back(CString::FromQString(s.mid(start)));
            break;
        }
        out.push_back(CString::FromQString(s.mid(start, at - start)));
        start = at + 2;
    }
    return out;
}

CString EditLineMap::JoinText(const std::vector<CString>& paragraphs)
{
    QString s;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i)
            s += QLatin1String("\r\n");
        s += paragraphs[i].ToQString();
    }
    return CString::FromQString(s);
}

EditLineMap EditLineMap::FromText(const CString& text)
{
    std::vector<int> lengths;
    for (const CString& p : SplitText(text))
        lengths.push_back(p.GetLength());
    return EditLineMap(std::move(lengths));
}

int EditLineMap::LineLength(int line) const
{
    return line >= 0 && line < LineCount() ? m_lengths[size_t(line)] : 0;
}

int EditLineMap::TextLength() const
{
    int total = 0;
    for (int n : m_lengths)
        total += n + 2;
    // Takes off the break counted after the last line: lengths 2 and 2 give 8 - 2 = 6.
    return total - 2;
}

int EditLineMap::LineIndex(int line) const
{
    if (line < 0 || line >= LineCount())
        return -1;
    int pos = 0;
    for (int i = 0; i < line; ++i)
        pos += m_lengths[size_t(i)] + 2;
    return pos;
}

int EditLineMap::LineFromChar(int pos) const
{
    return FromPosition(pos).line;
}

EditPosition EditLineMap::FromPosition(int pos) const
{
    if (pos < 0)
        pos = 0;
    int start = 0;
    for (int i = 0; i < LineCount(); ++i) {
        const int len = m_lengths[size_t(i)];
        // the line's own units, then its CR (len) and LF (len + 1), which clamp to its end
        if (pos <= len + 1 + start || i == LineCount() - 1)
            return EditPosition{i, std::min(pos - start, len)};
        start += len + 2;
    }
    return EditPosition{LineCount() - 1, m_lengths.back()};
}

int EditLineMap::ToPosition(EditPosition p) const
{
    const int line = std::clamp(p.line, 0, LineCount() - 1);
    return LineIndex(line) + std::clamp(p.column, 0, m_lengths[size_t(line)]);
}

} // namespace platform::detail
