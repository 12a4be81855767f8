// Positions of a multi-line edit: the text is kept as paragraphs, while every position the
// control reports or accepts counts each line break as two units (CR LF).
#pragma once

#include <platform/core/CString.h>

#include <vector>

namespace platform::detail {

struct EditPosition {
    int line = 0;   // paragraph index
    int column = 0; // units into the paragraph
};

class EditLineMap {
public:
    EditLineMap() : m_lengths{0} {}
    explicit EditLineMap(std::vector<int> paragraphLengths);

    // Splits only at CR LF; a lone CR or LF stays a character of its paragraph.
    static std::vector<CString> SplitText(const CString& text);
    static CString JoinText(const std::vector<CString>& paragraphs);
    static EditLineMap FromText(const CString& text);

    int LineCount() const { return static_cast<int>(m_lengths.size()); }
    int LineLength(int line) const;
    // Total length in units, CR LF counted.
    int TextLength() const;
    // The position of the first character of a line; -1 for a line past the end.
    int LineIndex(int line) const;
    // The line holding a position (positions past the end give the last line).
    int LineFromChar(int pos) const;
    // A position to (line, column); a position inside a CR LF pair or past the end of a line's
    // text clamps to that line's end, one past the whole text to the end of the last line.
    EditPosition FromPosition(int pos) const;
    int ToPosition(EditPosition p) const;

private:
    std::vector<int> m_lengths; // at least one paragraph
};

} // namespace platform::detail
