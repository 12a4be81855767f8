/*
 * Checks the exact bytes that CArchive writes, what it reads back from sound and damaged input,
 * and how CFile and CMemFile behave with and without an archive on top. The archive tests mostly
 * go through two helpers: Store runs a writer against a memory file and returns the bytes, and
 * Loaded opens a loading archive over such bytes. Comparing the bytes as well as the round trip
 * matters, because a reader and writer that changed together would still agree with each other.
 * Failures surface as exceptions, which CauseOf turns into a plain cause number for comparison.
 * Tests that need a real file take a fresh temporary one from the FileTest fixture.
 */
#include <platform/core/Core.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Runs the writer on a storing archive and returns a copy of what reached the file. The archive is
// closed before the buffer is read, since bytes may still sit in its own buffer until then. The
// result has to be a copy because the memory file is local.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const BYTE* p = file.GetBuffer();
    return Bytes(p, p + file.GetLength());
}

// A memory file over a copy of the bytes, for loading.
struct Loaded {
    explicit Loaded(Bytes b)
        : bytes(std::move(b)), file(bytes.data(), static_cast<UINT>(bytes.size())), ar(&file, CArchive::load)
    {}
    // Declaration order matters here: members are built top down, so bytes exists before file
    // takes its pointer and file before ar takes its address. Destruction runs the other way, so
    // ar goes while both are still alive.
    Bytes bytes;
    CMemFile file;
    CArchive ar;
};

// Returns at most n leading bytes; n is clamped, so output that is too short gives a failed
// comparison rather than a read past the end.
Bytes Prefix(const Bytes& b, size_t n)
{
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
}

// Returns the cause of the archive exception that f throws, or -1 if it throws nothing. The cause
// is copied before Delete, which ends the life of the exception. Exceptions of other types pass
// through.
int CauseOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

struct StringPrefixCase {
    int length;
    Bytes prefix;
};

TEST(ArchiveString, AnsiLengthPrefixesAtTheirBoundaries)
{
    // The rows sit on either side of each change of prefix form. Up to 254 the length is one byte;
    // from 255 a marker FF is followed by a 16-bit length, low byte first, so 300 (0x012C) gives
    // FF 2C 01. 0xFFFE cannot use that form, because FF FE FF is the marker for wide text, so it
    // moves on to FF FF FF and a 32-bit length.
    const StringPrefixCase cases[] = {
        {0, {0x00}},
        {3, {0x03}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        const CString s(u'\u00E9', c.length); // é is the byte E9 in the ANSI code page
        const Bytes b = Store([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(b.size(), c.prefix.size() + static_cast<size_t>(c.length)) << c.length;
        EXPECT_EQ(Prefix(b, c.prefix.size()), c.prefix) << c.length;
        // An empty string stores only its prefix, so its last byte is 00 and not a character.
        if (c.length) {
            EXPECT_EQ(b.back(), 0xE9) << c.length;
        }
        Loaded in(b);
        CString back;
        in.ar >> back;
        EXPECT_EQ(back, s) << c.length;
        EXPECT_EQ(in.ar.GetRemaining(), 0u);
    }
    EXPECT_EQ(Store([](CArchive& ar) { ar << CString(u"abc"); }), (Bytes{0x03, 0x61, 0x62, 0x63}));
}

TEST(ArchiveString, WideFormRoundTrips)
{
    const CString shortText(u"\u65E5\u672C"); // not in the ANSI code page
    EXPECT_EQ(Store([&](CArchive& ar) { ar << shortText; }), (Bytes{0xFF, 0xFE, 0xFF, 0x02, 0xE5, 0x65, 0x2C, 0x67}));

    // The emoji takes two UTF-16 units, so the length is 300 + 2 + 5 = 307, or 0x0133. The second
    // string shows that the reader stops exactly at the end of the first one's 614 text bytes.
    const CString longText = CString(u'\u03A9', 300) + CString(u"\U0001F600") + CString(u"ascii");
    const Bytes b = Store([&](CArchive& ar) { ar << longText << CString(u"after"); });
    EXPECT_EQ(Prefix(b, 6), (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x33, 0x01})); // 307 units
    Loaded in(b);
    CString back, after;
    in.ar >> back >> after;
    EXPECT_EQ(back, longText);
    EXPECT_EQ(after.ToUtf8(), "after");
}

TEST(ArchiveString, DamagedLengthsAreRejected)
{
    // The text ends early: its length is beyond the bytes left.
    Bytes abc = Store([](CArchive& ar) { ar << CString(u"abcdef"); });
    abc.pop_back();
    EXPECT_EQ(CauseOf([&] {
                  Loaded in(abc);
                  CString s;
                  in.ar >> s;
              }),
              CArchiveException::badIndex);

    // A declared length larger than the file, or above the largest string: bad index.
    const Bytes huge{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'};
    const Bytes wideHuge{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x10, 0x00, 'x'};
    const Bytes doubleSwitch{0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00};
    for (const Bytes& b : {huge, wideHuge, doubleSwitch}) {
        EXPECT_EQ(CauseOf([&] {
                      Loaded in(b);
                      CString s(u"unchanged");
                      // A failed load must leave the target string as it was. The bare throw
                      // passes the same exception on to CauseOf, which deletes it, so it must not
                      // be deleted here.
                      try {
                          in.ar >> s;
                      } catch (CArchiveException*) {
                          EXPECT_EQ(s.ToUtf8(), "unchanged");
                          throw;
                      }
                  }),
                  CArchiveException::badIndex);
    }

    // The prefix itself is cut: end of file.
    EXPECT_EQ(CauseOf([&] {
                  // FF announces a two-byte length, but only one byte follows.
                  Loaded in(Bytes{0xFF, 0x2C});
                  CString s;
                  in.ar >> s;
              }),
              CArchiveException::endOfFile);
}

// A file that claims a gigabyte: only the 256 MiB limit stands between a length and its buffer.
class CHugeFile : public CFile {
public:
    explicit CHugeFile(Bytes head) : m_head(std::move(head)) {}
    UINT Read(void* buf, UINT count) override
    {
        // The subtraction is unsigned, so it relies on m_pos not being past GetLength. Bytes
        // beyond m_head read as zero, which lets the file claim its size without holding the data.
        const UINT n = static_cast<UINT>(std::min<ULONGLONG>(count, GetLength() - m_pos));
        for (UINT i = 0; i < n; ++i)
            static_cast<BYTE*>(buf)[i] = m_pos + i < m_head.size() ? m_head[m_pos + i] : 0;
        m_pos += n;
        return n;
    }
    ULONGLONG GetLength() const override { return 1ull << 30; }
    ULONGLONG GetPosition() const override { return m_pos; }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        m_pos = static_cast<ULONGLONG>((from == current ? static_cast<LONGLONG>(m_pos) : 0) + offset);
        return m_pos;
    }

private:
    Bytes m_head;
    ULONGLONG m_pos = 0;
};

TEST(ArchiveString, LengthsAboveTheLimitAreRejectedEvenWhenTheFileIsLarger)
{
    // Both lengths fit well inside the claimed gigabyte, so a check against the bytes left would
    // let them through. 0x08000001 wide units at two bytes each come to 256 MiB + 2 bytes, so the
    // limit has to count bytes, not units.
    const Bytes justAbove{0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x10};                   // 256 MiB + 1
    const Bytes wideAbove{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x08}; // 128 Mi units + 1
    for (const Bytes& b : {justAbove, wideAbove}) {
        CHugeFile file(b);
        CArchive ar(&file, CArchive::load);
        CString s;
        EXPECT_EQ(CauseOf([&] { ar >> s; }), CArchiveException::badIndex);
    }
}

TEST(ArchiveScalars, ByteImages)
{
    struct Case {
        const char* what;
        std::function<void(CArchive&)> write;
        Bytes bytes;
    };
    // Multi-byte values are stored low byte first, so WORD 0x1234 becomes 34 12. The long types
    // take four bytes in the archive, whatever their size in memory.
    const Case cases[] = {
        {"BYTE", [](CArchive& ar) { ar << BYTE(0xAB); }, {0xAB}},
        {"bool", [](CArchive& ar) { ar << true << false; }, {0x01, 0x00}},
        {"char", [](CArchive& ar) { ar << 'A'; }, {0x41}},
        {"WORD", [](CArchive& ar) { ar << WORD(0x1234); }, {0x34, 0x12}},
        {"short", [](CArchive& ar) { ar << short(-2); }, {0xFE, 0xFF}},
        {"int", [](CArchive& ar) { ar << -2; }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"DWORD", [](CArchive& ar) { ar << DWORD(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"long", [](CArchive& ar) { ar << -3L; }, {0xFD, 0xFF, 0xFF, 0xFF}},
        {"unsigned long", [](CArchive& ar) { ar << 0xFFFFFFFFul; }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"LONGLONG",
         [](CArchive& ar) { ar << LONGLONG(0x0102030405060708); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"float", [](CArchive& ar) { ar << 1.0f; }, {0x00, 0x00, 0x80, 0x3F}},
        {"double", [](CArchive& ar) { ar << -2.0; }, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Store(c.write), c.bytes) << c.what;

    // The nine values are read back in the order they were written, as the stream carries no type
    // tags. 1e300 is beyond the range of float, so it survives only if the double keeps its full
    // eight bytes. Once all are read, one more int finds no data and reports endOfFile.
    Loaded in(Store([](CArchive& ar) {
        ar << BYTE(7) << true << WORD(0xBEEF) << -5 << 4000000000u << -6L << LONGLONG(-7) << 0.5f << 1e300;
    }));
    BYTE b;
    bool t;
    WORD w;
    int i;
    unsigned u;
    long l;
    LONGLONG ll;
    float f;
    double d;
    in.ar >> b >> t >> w >> i >> u >> l >> ll >> f >> d;
    EXPECT_EQ(b, 7);
    EXPECT_TRUE(t);
    EXPECT_EQ(w, 0xBEEF);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(l, -6L);
    EXPECT_EQ(ll, -7);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(CauseOf([&] { in.ar >> i; }), CArchiveException::endOfFile);
}

TEST(ArchiveScalars, LongOutsideThirtyTwoBitsIsAnError)
{
    // These values do not fit the four-byte form, so storing must fail rather than silently drop
    // the high bits.
    EXPECT_EQ(CauseOf([] { Store([](CArchive& ar) { ar << (1L << 40); }); }), CArchiveException::generic);
    EXPECT_EQ(CauseOf([] { Store([](CArchive& ar) { ar << (1ul << 32); }); }), CArchiveException::generic);
}

TEST(Archive, DirectionAndRemainingBytes)
{
    Loaded in(Store([](CArchive& ar) { ar << 1 << 2 << 3; }));
    EXPECT_EQ(in.ar.GetRemaining(), 12u);
    int v;
    in.ar >> v;
    EXPECT_EQ(in.ar.GetRemaining(), 8u);
    EXPECT_EQ(CauseOf([&] { in.ar << 5; }), CArchiveException::readOnly);
    in.ar.Close(); // hands the unread bytes back to the file
    EXPECT_EQ(in.file.GetPosition(), 4u);
    BYTE raw[12];
    EXPECT_EQ(in.ar.Read(raw, sizeof raw), 8u);
}

// ---- files ----
class FileTest : public ::testing::Test {
protected:
    // If no path comes back, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        m_path = platform::CreatePrivateTempFile(u".bin");
        ASSERT_FALSE(m_path.IsEmpty());
    }
    void TearDown() override { DeleteFile(m_path); }
    CString m_path;
};

TEST_F(FileTest, ArchiveOnADiskFileAndOpenModes)
{
    {
        CFile f(m_path, CFile::modeCreate | CFile::modeWrite);
        // A record is nine bytes: four for the int, one for the length prefix and four for the
        // text. With a 16-byte buffer the second record already straddles the edge, so split
        // values are covered both here and in the load below.
        CArchive ar(&f, CArchive::store, 16); // a small buffer, so writes pass through it
        for (int i = 0; i < 100; ++i)
            ar << i << CString(u"text");
    } // the archive flushes before the file closes
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(m_path, st));
    EXPECT_EQ(st.m_size, 100u * 9u);
    EXPECT_EQ(st.m_attribute & CFile::readOnly, 0);
    {
        CFile f(m_path, CFile::modeRead);
        CArchive ar(&f, CArchive::load, 16);
        int v = 0;
        CString s;
        for (int i = 0; i < 100; ++i) {
            ar >> v >> s;
            ASSERT_EQ(v, i);
        }
        EXPECT_EQ(ar.GetRemaining(), 0u);
    }
    {
        // modeNoTruncate keeps the existing 900 bytes although modeCreate is given. The length
        // then grows to 901 and is cut to 10.
        CFile f(m_path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(f.GetLength(), 900u);
        f.SeekToEnd();
        f.Write("!", 1);
        f.SetLength(10);
        EXPECT_EQ(f.GetLength(), 10u);
    }
    {
        CFile f(m_path, CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 0u); // modeCreate alone truncates
    }
}

TEST_F(FileTest, FailuresReportTheirCause)
{
    // Built from the fixture's own unique path, so no such file is expected to exist.
    const CString missing = m_path + u".missing";
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(missing, CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, missing);
    EXPECT_FALSE(f.Open(missing, CFile::modeWrite, &e)); // no modeCreate: it must exist
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);

    // Open reports failure through its return value and e, while the constructor and Remove throw.
    // Starting from -1 makes a missing exception fail the comparison below.
    int cause = -1;
    try {
        CFile g(missing, CFile::modeRead);
    } catch (CFileException* x) {
        cause = x->m_cause;
        EXPECT_NE(x->GetErrorText().Find(missing), -1);
        x->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);

    cause = -1;
    try {
        CFile::Remove(missing);
    } catch (CFileException* x) {
        cause = x->m_cause;
        x->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);

    // Mode 0400 takes away the owner's write permission, which GetStatus should report as
    // readOnly.
    chmod(m_path.ToUtf8().c_str(), 0400);
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(m_path, st));
    if (geteuid() != 0) { // root may write anyway
        EXPECT_EQ(st.m_attribute & CFile::readOnly, CFile::readOnly);
    }
    chmod(m_path.ToUtf8().c_str(), 0600);
}

TEST(MemFile, AttachedBuffers)
{
    BYTE fixed[4] = {1, 2, 3, 4};
    CMemFile f(fixed, sizeof fixed); // a fixed buffer is the file's content
    EXPECT_EQ(f.GetLength(), 4u);
    BYTE b[4];
    EXPECT_EQ(f.Read(b, 4), 4u);
    f.SeekToBegin();
    // The write lands in the caller's array, which shows that the buffer is used in place. At the
    // end, a fifth byte has no room, so the write throws.
    f.Write("\x09", 1);
    EXPECT_EQ(fixed[0], 9);
    f.SeekToEnd();
    bool threw = false;
    try {
        f.Write("x", 1);
    } catch (CMemoryException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);

    BYTE start[2] = {7, 7};
    CMemFile g(start, sizeof start, 16); // a growing buffer starts empty and moves when it grows
    EXPECT_EQ(g.GetLength(), 0u);
    // Three bytes do not fit in the two of start, so the data goes to a new block and start keeps
    // its 7s.
    g.Write("abc", 3);
    EXPECT_EQ(start[0], 7);
    // Detach hands the block to the caller, who must release it with std::free.
    BYTE* mine = g.Detach();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine[2], 'c');
    std::free(mine);

    CMemFile h;
    // Seeking past the end is allowed. The write at offset 3 makes the length 4, with offsets 0 to
    // 2 as the gap.
    h.Seek(3, CFile::begin);
    h.Write("z", 1); // the gap reads as zeros
    EXPECT_EQ(h.GetLength(), 4u);
    EXPECT_EQ(h.GetBuffer()[1], 0);
}

} // namespace
