/*
 * Implements a mutable UTF-16 string class on top of one QString, m_str. Text given as a plain
 * pointer mostly passes through Len and View, which stop at the first zero and treat null as
 * empty, while text held in the object may contain zeros. Out-of-range indexes and counts are
 * mostly clamped instead of raising errors. Editing methods change m_str in place, and extracting
 * ones build a new object with FromQString. CArchive uses the single-byte conversions for its
 * string format, and the last functions fill numbered placeholders in texts from the string table.
 */
#include <platform/core/CString.h>
#include <platform/core/StringTable.h>
#include <platform/core/System.h>

#include <QHashFunctions>

#include <algorithm>

namespace {

inline const QChar* Q(LPCTSTR s)
{
    return reinterpret_cast<const QChar*>(s);
}

inline qsizetype Len(LPCTSTR s)
{
    if (!s)
        return 0;
    qsizetype n = 0;
    while (s[n])
        ++n;
    return n;
}

inline QStringView View(LPCTSTR s)
{
    return QStringView(s ? s : u"", Len(s));
}

bool InSet(QChar c, QStringView set)
{
    return set.contains(c);
}

// Qt promises only the sign of a comparison; callers here get exactly -1, 0 or 1.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

CString::CString(LPCTSTR s) : m_str(Q(s), Len(s)) {}

CString::CString(LPCTSTR s, int n)
{
    if (s && n > 0)
        m_str = QString(Q(s), n);
}

CString::CString(TCHAR ch, int repeat)
{
    if (repeat > 0)
        m_str = QString(repeat, QChar(ch));
}

CString& CString::operator=(LPCTSTR s)
{
    m_str = QString(Q(s), Len(s)); // copies first, so s may point into this string
    return *this;
}

CString& CString::operator=(TCHAR ch)
{
    m_str = QString(QChar(ch));
    return *this;
}

TCHAR CString::GetAt(int i) const
{
    ASSERT(i >= 0 && i < GetLength());
    // Repeats the assertion as a real check, so a bad index gives 0 wherever execution goes on
    // past ASSERT.
    if (i < 0 || i >= GetLength())
        return 0;
    return m_str.at(i).unicode();
}

void CString::SetAt(int i, TCHAR ch)
{
    ASSERT(i >= 0 && i < GetLength());
    if (i < 0 || i >= GetLength())
        return;
    m_str[i] = QChar(ch);
}

LPTSTR CString::GetBuffer(int n)
{
    // The string's length becomes n at once, padded with zeros: "abc" with n = 10 has length 10
    // until ReleaseBuffer cuts it back. Otherwise detach separates it from QString copies sharing
    // the data, which writes through the pointer would change.
    if (n > m_str.size())
        m_str.resize(n, QChar(0));
    else
        m_str.detach();
    return reinterpret_cast<LPTSTR>(m_str.data());
}

LPTSTR CString::GetBufferSetLength(int n)
{
    m_str.resize(std::max(n, 0), QChar(0));
    return reinterpret_cast<LPTSTR>(m_str.data());
}

void CString::ReleaseBuffer(int n)
{
    if (n < 0) {
        // Without a length the text ends at the first zero the caller left; if there is none the
        // full length stays.
        const qsizetype nul = m_str.indexOf(QChar(0));
        if (nul >= 0)
            m_str.truncate(nul);
    } else {
        ASSERT(n <= m_str.size());
        m_str.truncate(std::min<qsizetype>(n, m_str.size()));
    }
}

int CString::Compare(LPCTSTR s) const
{
    return Sign(QStringView(m_str).compare(View(s), Qt::CaseSensitive));
}

int CString::CompareNoCase(LPCTSTR s) const
{
    QStringView a(m_str), b = View(s);
    const qsizetype n = std::min(a.size(), b.size());
    // Folds one unit at a time and orders by unit value, independent of locale. "ab" against "ABC"
    // agrees on two units, then the shorter one comes first: -1.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a[i].toCaseFolded().unicode(), cb = b[i].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CString::Collate(LPCTSTR s) const
{
    return Sign(QString::localeAwareCompare(QStringView(m_str), View(s)));
}

int CString::CollateNoCase(LPCTSTR s) const
{
    return Sign(QString::localeAwareCompare(m_str.toCaseFolded(), View(s).toString().toCaseFolded()));
}

CString CString::Left(int n) const
{
    // QString takes a negative count as the whole string, so it is raised to 0 here.
    return FromQString(m_str.left(std::max(n, 0)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int n) const
{
    // first is clamped before n, whose limit depends on it. On "hello", Mid(3, 10) gives first 3
    // and n 2, so "lo"; Mid(-2, 3) starts at 0 and gives "hel".
    first = std::clamp(first, 0, GetLength());
    n = std::clamp(n, 0, GetLength() - first);
    return FromQString(m_str.mid(first, n));
}

CString CString::Right(int n) const
{
    return FromQString(m_str.right(std::max(n, 0)));
}

int CString::Find(TCHAR ch, int start) const
{
    // QString counts a negative start from the end, so it is refused first.
    if (start < 0 || start >= GetLength())
        return -1;
    return static_cast<int>(m_str.indexOf(QChar(ch), start));
}

int CString::Find(LPCTSTR sub, int start) const
{
    // Unlike in the character search, start may equal the length, where an empty sub is still
    // found.
    if (start < 0 || start > GetLength())
        return -1;
    return static_cast<int>(m_str.indexOf(View(sub), start));
}

int CString::ReverseFind(TCHAR ch) const
{
    return static_cast<int>(m_str.lastIndexOf(QChar(ch)));
}

int CString::FindOneOf(LPCTSTR set) const
{
    const QStringView s = View(set);
    for (qsizetype i = 0; i < m_str.size(); ++i)
        if (InSet(m_str[i], s))
            return static_cast<int>(i);
    return -1;
}

CString CString::SpanIncluding(LPCTSTR set) const
{
    const QStringView s = View(set);
    qsizetype i = 0;
    while (i < m_str.size() && InSet(m_str[i], s))
        ++i;
    return FromQString(m_str.left(i));
}

CString CString::SpanExcluding(LPCTSTR set) const
{
    const QStringView s = View(set);
    qsizetype i = 0;
    // With an empty or null set nothing stops the scan and the whole string comes back;
    // SpanIncluding returns an empty string then.
    while (i < m_str.size() && !InSet(m_str[i], s))
        ++i;
    return FromQString(m_str.left(i));
}

// Call repeatedly with the same start variable, first 0, until it turns -1. Leading separators are
// skipped, so empty tokens are not returned: "a,,b" split at "," gives "a" with start 2, then "b"
// with start 4, then an empty string with start -1.
CString CString::Tokenize(LPCTSTR tokens, int& start) const
{
    if (start < 0) {
        return CString();
    }
    const QStringView s = View(tokens);
    qsizetype i = start;
    while (i < m_str.size() && InSet(m_str[i], s))
        ++i;
    if (i >= m_str.size()) {
        start = -1;
        return CString();
    }
    qsizetype j = i;
    while (j < m_str.size() && !InSet(m_str[j], s))
        ++j;
    start = static_cast<int>(std::min<qsizetype>(j + 1, m_str.size()));
    return FromQString(m_str.mid(i, j - i));
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(LPCTSTR s)
{
    m_str += View(s);
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    m_str += QChar(ch);
    return *this;
}

void CString::Append(LPCTSTR s, int n)
{
    if (s && n > 0)
        m_str.append(Q(s), n);
}

int CString::Insert(int i, TCHAR ch)
{
    i = std::clamp(i, 0, GetLength());
    m_str.insert(i, QChar(ch));
    return GetLength();
}

int CString::Insert(int i, LPCTSTR s)
{
    i = std::clamp(i, 0, GetLength());
    m_str.insert(i, View(s));
    return GetLength();
}

int CString::Delete(int i, int n)
{
    // A negative index becomes 0 without shortening n: Delete(-2, 3) on "hello" leaves "lo".
    if (i < 0)
        i = 0;
    if (n > 0 && i < GetLength())
        m_str.remove(i, std::min(n, GetLength() - i));
    return GetLength();
}

int CString::Replace(TCHAR from, TCHAR to)
{
    const int count = static_cast<int>(m_str.count(QChar(from)));
    if (count)
        m_str.replace(QChar(from), QChar(to));
    return count;
}

int CString::Replace(LPCTSTR from, LPCTSTR to)
{
    const QStringView f = View(from);
    // An empty search text would match at every position, so it replaces nothing.
    if (f.isEmpty())
        return 0;
    const int count = static_cast<int>(m_str.count(f));
    if (count)
        m_str.replace(f.toString(), View(to).toString());
    return count;
}

int CString::Remove(TCHAR ch)
{
    const int count = static_cast<int>(m_str.count(QChar(ch)));
    if (count)
        m_str.remove(QChar(ch));
    return count;
}

// Unit by unit, so the length never changes (no full case mapping such as "\u00DF" -> "SS").
CString& CString::MakeUpper()
{
    for (QChar& c : m_str)
        c = c.toUpper();
    return *this;
}

CString& CString::MakeLower()
{
    for (QChar& c : m_str)
        c = c.toLower();
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

namespace {
bool IsBlank(QChar c)
{
    // Covers Unicode spaces such as the no-break space, not just the ASCII blanks.
    return c.isSpace();
}
} // namespace

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(TCHAR ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(LPCTSTR set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    qsizetype i = 0;
    while (i < m_str.size() && IsBlank(m_str[i]))
        ++i;
    if (i)
        m_str.remove(0, i);
    return *this;
}

CString& CString::TrimLeft(TCHAR ch)
{
    qsizetype i = 0;
    while (i < m_str.size() && m_str[i] == QChar(ch))
        ++i;
    if (i)
        m_str.remove(0, i);
    return *this;
}

CString& CString::TrimLeft(LPCTSTR set)
{
    const QStringView s = View(set);
    qsizetype i = 0;
    while (i < m_str.size() && InSet(m_str[i], s))
        ++i;
    if (i)
        m_str.remove(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    qsizetype n = m_str.size();
    while (n > 0 && IsBlank(m_str[n - 1]))
        --n;
    m_str.truncate(n);
    return *this;
}

CString& CString::TrimRight(TCHAR ch)
{
    qsizetype n = m_str.size();
    while (n > 0 && m_str[n - 1] == QChar(ch))
        --n;
    m_str.truncate(n);
    return *this;
}

CString& CString::TrimRight(LPCTSTR set)
{
    const QStringView s = View(set);
    qsizetype n = m_str.size();
    while (n > 0 && InSet(m_str[n - 1], s))
        --n;
    m_str.truncate(n);
    return *this;
}

BOOL CString::LoadString(UINT id)
{
    const CString* text = platform::detail::FindString(id);
    if (!text) {
        Empty();
        return FALSE;
    }
    *this = *text;
    return TRUE;
}

CString CString::FromQString(const QString& s)
{
    CString r;
    r.m_str = s;
    return r;
}

std::string CString::ToAnsi() const
{
    std::string out;
    out.reserve(static_cast<size_t>(m_str.size()));
    for (QChar c : m_str) {
        // b is reset for each character, so '?' stands wherever UnicodeToAnsi leaves it alone.
        // Each UTF-16 unit gives one byte, which keeps the byte count equal to GetLength().
        BYTE b = '?';
        platform::UnicodeToAnsi(c.unicode(), b);
        out.push_back(static_cast<char>(b));
    }
    return out;
}

CString CString::FromAnsi(const char* s, int n)
{
    CString r;
    if (!s)
        return r;
    // A negative n means zero-terminated; with n given, zeros inside the text are kept.
    if (n < 0)
        n = static_cast<int>(std::char_traits<char>::length(s));
    r.m_str.resize(n);
    QChar* d = r.m_str.data();
    for (int i = 0; i < n; ++i)
        d[i] = QChar(platform::AnsiToUnicode(static_cast<BYTE>(s[i])));
    return r;
}

bool CString::IsAnsiRepresentable() const
{
    BYTE b;
    // One failing character is enough to send CArchive to its wide form; an empty string passes.
    for (QChar c : m_str)
        if (!platform::UnicodeToAnsi(c.unicode(), b))
            return false;
    return true;
}

std::string CString::ToUtf8() const
{
    return m_str.toStdString();
}

CString CString::FromUtf8(std::string_view s)
{
    return FromQString(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
}

CString operator+(const CString& a, const CString& b)
{
    return CString::FromQString(a.ToQString() + b.ToQString());
}

CString operator+(const CString& a, LPCTSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCTSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, TCHAR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(TCHAR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

size_t qHash(const CString& s, size_t seed) noexcept
{
    return qHash(s.ToQString(), seed);
}

namespace {
// %1..%9 replaced by the texts; every other character stays as it is.
void FormatStrings(CString& out, UINT id, const LPCTSTR* texts, int count)
{
    CString fmt;
    fmt.LoadString(id);
    const QString& f = fmt.ToQString();
    QString r;
    r.reserve(f.size());
    for (qsizetype i = 0; i < f.size(); ++i) {
        // Only one digit is read: %10 is %1 followed by 0. A number beyond count or a null text
        // disappears, and a lone % stays. "%2 of %1%" with "9" and "3" gives "3 of 9%".
        if (f[i] == u'%' && i + 1 < f.size() && f[i + 1] >= u'1' && f[i + 1] <= u'9') {
            const int n = f[i + 1].unicode() - u'1';
            if (n < count && texts[n])
                r += View(texts[n]);
            ++i;
        } else {
            r += f[i];
        }
    }
    // out is assigned last, so the texts may point into it.
    out = CString::FromQString(r);
}
} // namespace

void AfxFormatString1(CString& out, UINT id, LPCTSTR s1)
{
    // With one text, %2 to %9 are removed from the result.
    const LPCTSTR texts[] = {s1};
    FormatStrings(out, id, texts, 1);
}

void AfxFormatString2(CString& out, UINT id, LPCTSTR s1, LPCTSTR s2)
{
    const LPCTSTR texts[] = {s1, s2};
    FormatStrings(out, id, texts, 2);
}
