/*
 * Buffers typed values on their way to or from a CFile and fixes their byte form. The integer
 * operators turn a value into little-endian bytes and back with PutLE and GetLE, and move them
 * with Write and ReadExact; bool, long, float, double and CString are built on those. One buffer
 * serves either direction, chosen by the mode: when storing, m_nBufPos counts bytes waiting to be
 * written, and when loading, m_nBufPos to m_nBufLen is the unread part. The archive raises its own
 * errors through Fail. Close a storing archive while its file is still open, since Close writes
 * what is left.
 */
#include <platform/core/Archive.h>
#include <platform/core/System.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

template <class T>
void PutLE(BYTE* out, T v)
{
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(v);
    // Shifting instead of copying memory makes the bytes independent of the machine's byte order:
    // 0x1234 as a WORD gives 34 12.
    for (size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<BYTE>(u & 0xFF);
        u = static_cast<U>(u >> 8);
    }
}

template <class T>
T GetLE(const BYTE* in)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = sizeof(T); i-- > 0;)
        u = static_cast<U>((u << 8) | in[i]);
    return static_cast<T>(u);
}

} // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufSize, void*) : m_pFile(file), m_nMode(mode)
{
    ASSERT(file != nullptr);
    // At least 128 bytes, even for a zero or negative size, so every fixed-size value fits in the
    // buffer.
    m_buffer.resize(static_cast<size_t>(std::max(bufSize, 128)));
}

CArchive::~CArchive()
{
    // Only a storing archive is flushed here; a loading one must be closed for its unread bytes to
    // go back to the file. An exception leaving a destructor would end the program, so it is
    // deleted here.
    if (!m_bClosed && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::Fail(int cause) const
{
    AfxThrowArchiveException(cause, m_pFile ? static_cast<LPCTSTR>(m_pFile->GetFilePath()) : nullptr);
}

void CArchive::Flush()
{
    if (IsStoring()) {
        if (m_nBufPos) {
            const size_t n = m_nBufPos;
            // Cleared before the write: if Write throws, the destructor's Flush finds nothing and
            // does not write the same bytes again.
            m_nBufPos = 0;
            m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
        }
    } else if (m_nBufPos < m_nBufLen) {
        // Give unread bytes back to the file, so its position is where reading stopped.
        const LONGLONG back = static_cast<LONGLONG>(m_nBufLen - m_nBufPos);
        // With 4096 bytes buffered and 100 consumed, the file moves back by 3996.
        m_nBufPos = m_nBufLen = 0;
        m_pFile->Seek(-back, CFile::current);
    } else {
        m_nBufPos = m_nBufLen = 0;
    }
}

void CArchive::Close()
{
    if (m_bClosed)
        return;
    Flush();
    m_bClosed = true;
}

void CArchive::Abort()
{
    // Drops the buffered bytes without writing them or moving the file; the destructor then does
    // nothing.
    m_nBufPos = m_nBufLen = 0;
    m_bClosed = true;
}

ULONGLONG CArchive::GetRemaining() const
{
    if (IsStoring())
        return 0;
    const ULONGLONG length = m_pFile->GetLength(), position = m_pFile->GetPosition();
    return (length > position ? length - position : 0) + (m_nBufLen - m_nBufPos);
}

void CArchive::FillBuffer()
{
    m_nBufPos = 0;
    m_nBufLen = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

UINT CArchive::Read(void* buf, UINT count)
{
    if (!IsLoading())
        Fail(CArchiveException::writeOnly);
    BYTE* out = static_cast<BYTE*>(buf);
    UINT done = 0;
    while (done < count) {
        if (m_nBufPos == m_nBufLen) {
            const UINT left = count - done;
            // The buffer is empty at this point, so going round it keeps the order of the bytes.
            // One file read decides the result: a short count is returned as it is.
            if (left >= m_buffer.size()) { // large reads go straight to the file
                const UINT n = m_pFile->Read(out + done, left);
                done += n;
                break;
            }
            FillBuffer();
            if (m_nBufLen == 0)
                break;
        }
        const size_t n = std::min<size_t>(count - done, m_nBufLen - m_nBufPos);
        std::memcpy(out + done, m_buffer.data() + m_nBufPos, n);
        m_nBufPos += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* buf, UINT count)
{
    if (Read(buf, count) != count)
        Fail(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buf, UINT count)
{
    if (!IsStoring())
        Fail(CArchiveException::readOnly);
    const BYTE* in = static_cast<const BYTE*>(buf);
    if (count >= m_buffer.size()) {
        // Earlier bytes must reach the file first, or this block would come before them.
        Flush();
        m_pFile->Write(in, count);
        return;
    }
    if (m_nBufPos + count > m_buffer.size())
        Flush();
    std::memcpy(m_buffer.data() + m_nBufPos, in, count);
    m_nBufPos += count;
}

// STORED fixes the width and signedness in the file, apart from those of T. Reading fetches the
// full width before it assigns, so v is unchanged if the data ends early.
#define PLATFORM_ARCHIVE_INT(T, STORED)                                                                                \
    CArchive& CArchive::operator<<(T v)                                                                                \
    {                                                                                                                  \
        BYTE b[sizeof(STORED)];                                                                                        \
        PutLE<STORED>(b, static_cast<STORED>(v));                                                                      \
        Write(b, sizeof b);                                                                                            \
        return *this;                                                                                                  \
    }                                                                                                                  \
    CArchive& CArchive::operator>>(T& v)                                                                               \
    {                                                                                                                  \
        BYTE b[sizeof(STORED)];                                                                                        \
        ReadExact(b, sizeof b);                                                                                        \
        v = static_cast<T>(GetLE<STORED>(b));                                                                          \
        return *this;                                                                                                  \
    }

PLATFORM_ARCHIVE_INT(BYTE, uint8_t)
PLATFORM_ARCHIVE_INT(char, uint8_t)
PLATFORM_ARCHIVE_INT(signed char, int8_t)
PLATFORM_ARCHIVE_INT(WORD, uint16_t)
PLATFORM_ARCHIVE_INT(short, int16_t)
PLATFORM_ARCHIVE_INT(char16_t, uint16_t)
PLATFORM_ARCHIVE_INT(int, int32_t)
PLATFORM_ARCHIVE_INT(unsigned int, uint32_t)
PLATFORM_ARCHIVE_INT(long long, int64_t)
PLATFORM_ARCHIVE_INT(unsigned long long, uint64_t)
#undef PLATFORM_ARCHIVE_INT

CArchive& CArchive::operator<<(bool v)
{
    return *this << static_cast<BYTE>(v ? 1 : 0);
}

CArchive& CArchive::operator>>(bool& v)
{
    BYTE b;
    *this >> b;
    v = b != 0;
    return *this;
}

CArchive& CArchive::operator<<(long v)
{
    // long is 32 or 64 bits wide depending on the platform, while the file holds 32; a value that
    // does not fit throws before a byte is written.
    if (v < INT32_MIN || v > INT32_MAX)
        Fail(CArchiveException::generic);
    return *this << static_cast<int>(v);
}

CArchive& CArchive::operator>>(long& v)
{
    int i;
    *this >> i;
    v = i;
    return *this;
}

CArchive& CArchive::operator<<(unsigned long v)
{
    if (v > UINT32_MAX)
        Fail(CArchiveException::generic);
    return *this << static_cast<unsigned int>(v);
}

CArchive& CArchive::operator>>(unsigned long& v)
{
    unsigned int i;
    *this >> i;
    v = i;
    return *this;
}

CArchive& CArchive::operator<<(float v)
{
    uint32_t bits;
    // memcpy carries the bit pattern over without a numeric conversion: 1.0f is stored as 00 00 80
    // 3F.
    std::memcpy(&bits, &v, sizeof bits);
    return *this << static_cast<unsigned int>(bits);
}

CArchive& CArchive::operator>>(float& v)
{
    unsigned int bits;
    *this >> bits;
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

CArchive& CArchive::operator<<(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return *this << static_cast<unsigned long long>(bits);
}

CArchive& CArchive::operator>>(double& v)
{
    unsigned long long bits;
    *this >> bits;
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// ---- strings ----
void CArchive::WriteLengthPrefix(ULONGLONG n)
{
    // 0xFFFE is kept for the wide switch and 0xFFFF for the 32-bit form, so a length of 65534
    // already takes the long one. 300 becomes FF 2C 01.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        if (n > 0xFFFFFFFFull)
            Fail(CArchiveException::generic);
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<unsigned int>(n);
    }
}

// The length after a first byte; 0xFFFFFFFFFFFFFFFF marks the wide form's switch.
ULONGLONG CArchive::ReadLengthPrefix(BYTE first)
{
    if (first < 0xFF)
        return first;
    WORD w;
    *this >> w;
    // All ones in 64 bits cannot be mistaken for a length, as the longest one read is a 32-bit
    // number.
    if (w == 0xFFFE)
        return ~0ull;
    if (w < 0xFFFF)
        return w;
    unsigned int n;
    *this >> n;
    return n;
}

CArchive& CArchive::operator<<(const CString& s)
{
    const QString& q = s.ToQString();
    const ULONGLONG n = static_cast<ULONGLONG>(q.size());
    // An empty string is representable and becomes a single zero byte. ToAnsi gives one byte per
    // UTF-16 unit, so n is also the byte count.
    if (s.IsAnsiRepresentable()) {
        WriteLengthPrefix(n);
        const std::string bytes = s.ToAnsi();
        Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
        WriteLengthPrefix(n);
        std::vector<BYTE> bytes(static_cast<size_t>(n) * 2);
        for (qsizetype i = 0; i < q.size(); ++i)
            PutLE<uint16_t>(bytes.data() + 2 * i, q[i].unicode());
        Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    BYTE first;
    *this >> first;
    ULONGLONG n = ReadLengthPrefix(first);
    bool wide = false;
    if (n == ~0ull) {
        wide = true;
        *this >> first;
        n = ReadLengthPrefix(first);
        if (n == ~0ull) // the switch twice: not a string this archive wrote
            Fail(CArchiveException::badIndex);
    }
    // n has at most 32 bits, so doubling cannot overflow. The size is checked before the vector is
    // allocated, so a damaged length fails early instead of asking for gigabytes.
    const ULONGLONG bytes = wide ? n * 2 : n;
    if (bytes > kMaxStringBytes || bytes > GetRemaining())
        Fail(CArchiveException::badIndex);
    std::vector<BYTE> raw(static_cast<size_t>(bytes));
    ReadExact(raw.data(), static_cast<UINT>(bytes));
    if (wide) {
        QString q(static_cast<qsizetype>(n), Qt::Uninitialized);
        for (qsizetype i = 0; i < q.size(); ++i)
            q[i] = QChar(GetLE<uint16_t>(raw.data() + 2 * i));
        s = CString::FromQString(q);
    } else {
        // An empty vector may hand over a null pointer; FromAnsi answers that with an empty
        // string.
        s = CString::FromAnsi(reinterpret_cast<const char*>(raw.data()), static_cast<int>(n));
    }
    return *this;
}
