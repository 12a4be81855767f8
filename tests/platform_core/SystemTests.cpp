/*
 * Checks the system layer: handle ids, packing macros, rectangles, global memory, system
 * information, modules, paths and private temporary files. Several tests change state that belongs
 * to the whole process, such as the default locale, the reported platform or the module table, and
 * put it back before they end. Failing calls are followed by GetLastError where the error code
 * matters. The last tests use real folders, file locks and, where a helper program is configured,
 * a killed child process.
 */
#include "AssertCapture.h"

#include <platform/core/Core.h>

#include <gtest/gtest.h>

#include <QLocale>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <set>
#include <string>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::HandleKind;
using platform::detail::Handles;

// ---- handles ----
TEST(HandleTable, IdsCountUpAndAreNeverReused)
{
    int payload = 0;
    const uint32_t a = Handles::Add(HandleKind::Pen, &payload);
    const uint32_t b = Handles::Add(HandleKind::Brush, &payload);
    EXPECT_GE(a, 0x100u);
    EXPECT_GT(b, a);
    EXPECT_TRUE(Handles::Remove(a));
    EXPECT_FALSE(Handles::Remove(a));
    EXPECT_FALSE(Handles::IsLive(a));
    // The id is gone for good, so the lookup gives null even though the payload it pointed to
    // still exists.
    EXPECT_EQ(Handles::Lookup(a, HandleKind::Pen), nullptr); // stale
    const uint32_t c = Handles::Add(HandleKind::Pen, &payload);
    EXPECT_GT(c, b);
    EXPECT_EQ(Handles::LookupGdi(b), &payload);
    EXPECT_EQ(Handles::KindOf(c), HandleKind::Pen);
    {
        AssertCapture capture;
        // The id is live but belongs to a brush. Asking for it as a font gives null and asserts,
        // which tells a mixed-up handle from a stale one.
        EXPECT_EQ(Handles::Lookup(b, HandleKind::Font), nullptr); // another kind
        EXPECT_ASSERTS(capture, 1);
    }
    // HandleKind::None accepts a handle of whatever kind.
    EXPECT_EQ(Handles::Lookup(b, HandleKind::None), &payload);
    Handles::Remove(b);
    Handles::Remove(c);
}

TEST(HandleTable, NoIdSharesTheLowWordOfALiveWindow)
{
    int payload = 0;
    const uint32_t window = Handles::Add(HandleKind::Window, &payload);
    std::vector<uint32_t> ids;
    // 0x10010 is 16 more than the 65536 values of a low word, so the counter must pass the
    // window's low word at least once and skip it.
    for (int i = 0; i < 0x10010; ++i) { // past one whole turn of the low word
        const uint32_t id = Handles::Add(HandleKind::Bitmap, &payload);
        ASSERT_NE(id & 0xFFFF, window & 0xFFFF);
        ids.push_back(id);
    }
    Handles::Remove(window);
    for (uint32_t id : ids)
        Handles::Remove(id);
    // Freeing the handles does not bring their numbers back: the next id is still larger than the
    // last one given out.
    const uint32_t next = Handles::Add(HandleKind::Bitmap, &payload);
    EXPECT_GT(next, ids.back());
    Handles::Remove(next);
}

TEST(HandleTable, ConversionsKeepThirtyTwoBits)
{
    const HWND h = UlongToHandle<HWND>(0x12345);
    EXPECT_EQ(HandleToUlong(h), 0x12345u);
    // Keeping only 16 bits would lose the leading 1 and leave 0x2345, which is why the conversions
    // keep 32.
    EXPECT_EQ(LOWORD(HandleToUlong(h)), 0x2345);
}

// ---- scalars and geometry ----
TEST(Scalars, PackingMacros)
{
    // The low word holds -5 as 0xFFFB, so the X macro has to extend the sign or it would return
    // 65531.
    const LPARAM lp = MAKELPARAM(-5, 300);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 300);
    EXPECT_EQ(LOWORD(0x12345678), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678), 0x1234);
    // Red is in the lowest byte, so 1, 2, 3 reads backwards in the hex value.
    EXPECT_EQ(RGB(1, 2, 3), 0x00030201u);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(CPoint(lp).x, -5);
}

TEST(Geometry, RectangleRules)
{
    const CRect r(10, 10, 20, 20);
    struct PointCase {
        int x, y;
        BOOL in;
    };
    // The left and top edges belong to the rectangle, the right and bottom edges do not: 10 and 19
    // are inside, 20 is outside.
    for (const auto& c : {PointCase{10, 10, TRUE}, PointCase{19, 19, TRUE}, PointCase{20, 15, FALSE},
                          PointCase{15, 20, FALSE}, PointCase{9, 15, FALSE}}) {
        EXPECT_EQ(r.PtInRect(CPoint(c.x, c.y)), c.in) << c.x << "," << c.y;
        EXPECT_EQ(PtInRect(&r, POINT{c.x, c.y}), c.in);
    }

    CRect i;
    EXPECT_FALSE(i.IntersectRect(&r, CRect(20, 10, 30, 20))); // touching edges do not overlap
    EXPECT_TRUE(i.IsRectNull());
    // The result takes the larger left and top and the smaller right and bottom: 15, 10, 20, 15.
    EXPECT_TRUE(i.IntersectRect(&r, CRect(15, 5, 25, 15)));
    EXPECT_EQ(i, CRect(15, 10, 20, 15));
    EXPECT_EQ(r & CRect(0, 0, 5, 5), CRect());

    CRect u;
    EXPECT_TRUE(u.UnionRect(&r, CRect(0, 0, 0, 0))); // empty inputs are ignored
    EXPECT_EQ(u, r);
    // The union is the smallest rectangle around both, so it also covers the gap between them.
    EXPECT_EQ(r | CRect(30, 0, 40, 5), CRect(10, 0, 40, 20));
    EXPECT_FALSE(u.UnionRect(CRect(), CRect(5, 5, 5, 9)));

    CRect s;
    // A remainder must itself be one rectangle. Taking away the band from 10 to 15 leaves 15 to
    // 20.
    EXPECT_TRUE(s.SubtractRect(&r, CRect(5, 5, 25, 15))); // covers the top band
    EXPECT_EQ(s, CRect(10, 15, 20, 20));
    EXPECT_TRUE(s.SubtractRect(&r, CRect(12, 12, 14, 14))); // a hole: nothing subtracted
    EXPECT_EQ(s, r);
    // Nothing is left when the second rectangle covers the first, and the call reports that with
    // false.
    EXPECT_FALSE(s.SubtractRect(&r, CRect(0, 0, 30, 30)));

    // With right and bottom smaller than left and top the rectangle counts as empty until
    // NormalizeRect swaps the sides.
    CRect n(20, 20, 10, 10);
    EXPECT_TRUE(n.IsRectEmpty());
    n.NormalizeRect();
    EXPECT_EQ(n, r);
    // Each side moves outward, so the size grows by twice the amount: 10 + 2 = 12 wide and 10 + 4
    // = 14 high. The corner moves to 9, 8, which the offset below brings to 0, 0.
    n.InflateRect(1, 2);
    EXPECT_EQ(n.Size(), CSize(12, 14));
    n.OffsetRect(CPoint(-9, -8));
    EXPECT_EQ(n.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(n.CenterPoint(), CPoint(6, 7));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}

// ---- memory blocks ----
TEST(GlobalMemory, MoveableBlocksAreThirtyTwoBitHandles)
{
    // Other code may hold blocks already, so the test compares with this starting count and not
    // with zero.
    const size_t before = platform::test::LiveGlobalBlocks();
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(h), 0xFFFFFFFFu);
    EXPECT_EQ(GlobalSize(h), 16u);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[15], 0);                              // zero-initialised
    EXPECT_EQ(GlobalLock(h), p);                      // stable address, two locks
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr); // locked: cannot move
    // Two locks are held. The first unlock returns true because one lock remains, the second
    // returns false because the block is now free to move, and the third has nothing left to
    // release.
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)); // not locked any more
    p[0] = 0x5A;
    EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_ZEROINIT), h); // keeps its handle
    // Resizing may move a moveable block, so the address from the earlier lock is replaced by a
    // new one. The old content is kept and the added bytes are zero.
    p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[63], 0);
    GlobalUnlock(h);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), before + 1);
    // GlobalFree returns null on success and hands the handle back on failure, as the second call
    // shows.
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h); // no longer a block
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), before);
}

TEST(GlobalMemory, FixedBlocksAreTheirOwnAddress)
{
    const size_t before = platform::test::LiveGlobalBlocks();
    HGLOBAL h = GlobalAlloc(GPTR, 8);
    ASSERT_NE(h, nullptr);
    // A fixed block needs no lock to be reached: its handle is the pointer itself.
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_EQ(static_cast<BYTE*>(h)[7], 0);
    EXPECT_EQ(GlobalHandle(h), h);
    // Resizing a fixed block may change its address and so its handle. From here on only grown is
    // valid and may be freed.
    HGLOBAL grown = GlobalReAlloc(h, 4096, 0);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(GlobalSize(grown), 4096u);
    EXPECT_EQ(GlobalFree(grown), nullptr);
    EXPECT_EQ(platform::test::LiveGlobalBlocks(), before);
}

// ---- system information ----
TEST(SystemInfo, VersionReportsTheNtPlatform)
{
    OSVERSIONINFO info{};
    EXPECT_FALSE(GetVersionEx(&info)); // the size must be set
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    // This test hook changes the answer for the whole process, so the NT platform is set again
    // afterwards.
    platform::test::SetReportedPlatform(VER_PLATFORM_WIN32_WINDOWS);
    GetVersionEx(&info);
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
    platform::test::SetReportedPlatform(VER_PLATFORM_WIN32_NT);
    const DWORD t1 = GetTickCount(), t2 = GetTickCount();
    EXPECT_LE(t1, t2);
}

TEST(SystemInfo, EnvironmentVariableBufferRules)
{
    setenv("STOREDESK_TEST_VAR", "h\xc3\xa9llo", 1);
    TCHAR buf[16];
    // On success the return value is the length without the terminator: five characters, although
    // the text is six bytes in UTF-8.
    EXPECT_EQ(GetEnvironmentVariable(u"STOREDESK_TEST_VAR", buf, 16), 5u);
    EXPECT_EQ(CString(buf).ToUtf8(), "h\xc3\xa9llo");
    buf[0] = u'#';
    // Five elements cannot hold five characters and a terminator. The call returns 6, the size to
    // allocate, and leaves the buffer alone.
    EXPECT_EQ(GetEnvironmentVariable(u"STOREDESK_TEST_VAR", buf, 5), 6u); // the size needed
    EXPECT_EQ(buf[0], u'#');
    unsetenv("STOREDESK_TEST_VAR");
    EXPECT_EQ(GetEnvironmentVariable(u"STOREDESK_TEST_VAR", buf, 16), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

    // One element is too small for the name, so the call fails and raises n to a larger size. On
    // success n is the length without the terminator.
    DWORD n = 1;
    EXPECT_FALSE(GetComputerName(buf, &n));
    EXPECT_GT(n, 1u);
    TCHAR name[256];
    n = 256;
    EXPECT_TRUE(GetComputerName(name, &n));
    EXPECT_EQ(n, _tcslen(name));
}

TEST(SystemInfo, LocaleSeparatorsFollowTheDefaultLocale)
{
    // A default-constructed QLocale copies the present default, which is set again at the end of
    // the test.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TCHAR buf[4];
    // A null buffer of size 0 asks for the size needed: one character for the comma plus the
    // terminator.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 4), 2);
    EXPECT_EQ(CString(buf).ToUtf8(), ",");
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, 4), 2);
    EXPECT_EQ(CString(buf).ToUtf8(), ".");
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x1234, buf, 4), 0);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 4), 2);
    EXPECT_EQ(CString(buf).ToUtf8(), ".");
    QLocale::setDefault(saved);
}

TEST(SystemInfo, ModuleFileNameAndVersionTable)
{
    TCHAR path[1024];
    const DWORD n = GetModuleFileName(nullptr, path, 1024);
    ASSERT_GT(n, 0u);
    TCHAR cut[4];
    // A path that does not fit is cut to three characters and a terminator, and the return value
    // equals the buffer size. A caller can tell from this that the path was cut.
    EXPECT_EQ(GetModuleFileName(nullptr, cut, 4), 4u);
    EXPECT_EQ(_tcslen(cut), 3u);

    const CString self = CString(path) + u".exe"; // a suffix the caller appends is accepted
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSize(self, &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfo(self, 0, size, block.data()));
    LPVOID value = nullptr;
    UINT len = 0;
    // The usual way: the translation first, then a value under it.
    ASSERT_TRUE(VerQueryValue(block.data(), u"\\VarFileInfo\\Translation", &value, &len));
    // The translation is two 16-bit words, language and code page, so it takes 4 bytes. Written as
    // four hex digits each they form the key of the string block.
    ASSERT_EQ(len, 4u);
    const WORD* lang = static_cast<const WORD*>(value);
    CString query;
    query.Format(u"\\StringFileInfo\\%04x%04x\\ProductName", lang[0], lang[1]);
    EXPECT_EQ(query.ToUtf8(), "\\StringFileInfo\\040904b0\\ProductName");
    ASSERT_TRUE(VerQueryValue(block.data(), query, &value, &len));
    EXPECT_EQ(CString(static_cast<LPCTSTR>(value)).ToUtf8(), "StoreDesk");
    // For text the length counts characters with the terminator: nine letters plus one.
    EXPECT_EQ(len, 10u);
    // This key names a different translation from the one reported above, and the lookup still
    // finds the value.
    ASSERT_TRUE(VerQueryValue(block.data(), u"\\StringFileInfo\\000004E4\\fileversion", &value, &len));
    EXPECT_EQ(CString(static_cast<LPCTSTR>(value)).ToUtf8(), "0.1.0.0");
    EXPECT_FALSE(VerQueryValue(block.data(), u"\\StringFileInfo\\040904b0\\NoSuchName", &value, &len));
    ASSERT_TRUE(VerQueryValue(block.data(), u"\\", &value, &len));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high word holds the major number 0 and the low word the minor number 1.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00000001u); // 0.1
    EXPECT_EQ(GetFileVersionInfoSize(u"some-other-program", nullptr), 0u);
}

// ---- modules ----
int Twice(int v)
{
    return 2 * v;
}

TEST(ModuleTable, LoadLibraryOverRegisteredModules)
{
    platform::RegisterModule(u"MATHS.DLL", {{"Twice", &Twice}});
    HMODULE a = LoadLibrary(u"maths");
    HMODULE b = LoadLibrary(u"lib/Maths.dll"); // folder, case and extension do not matter
    ASSERT_NE(a, nullptr);
    // Loading a module again gives the same handle and adds to its load count, so each LoadLibrary
    // needs its own FreeLibrary. After two of them the third returns false.
    EXPECT_EQ(a, b);
    auto twice = reinterpret_cast<int (*)(int)>(GetProcAddress(a, "Twice"));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    EXPECT_EQ(GetProcAddress(a, "twice"), nullptr); // entry names are exact
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(LoadLibrary(u"NOSUCH.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_NE(GetProcAddress(a, "Twice"), nullptr); // one load left
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_FALSE(FreeLibrary(b));
    HMODULE c = LoadLibrary(u"MATHS.DLL");
    EXPECT_NE(c, a); // a new handle, never the old one
    FreeLibrary(c);
    // The table is shared by the process. Once the entry is gone, a load by this name fails again.
    platform::UnregisterModule(u"MATHS.DLL");
    EXPECT_EQ(LoadLibrary(u"MATHS.DLL"), nullptr);
}

// ---- paths and files ----
TEST(Paths, SplitAndMake)
{
    struct Case {
        LPCTSTR path, dir, fname, ext;
    };
    // Only the last dot after the last slash starts the extension. So "demo.tar.gz" gives ".gz",
    // the dot in "folder.d" is ignored, and ".profile" is all extension with an empty name.
    const Case cases[] = {
        {u"/data/stores/demo.sdk", u"/data/stores/", u"demo", u".sdk"},
        {u"demo.tar.gz", u"", u"demo.tar", u".gz"},
        {u"folder.d/file", u"folder.d/", u"file", u""},
        {u"/", u"/", u"", u""},
        {u"", u"", u"", u""},
        {u".profile", u"", u"", u".profile"},
    };
    for (const auto& c : cases) {
        // The drive starts with a letter in it, so finding it empty later proves that _splitpath
        // wrote to it.
        TCHAR drive[_MAX_DRIVE] = {u'x'}, dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        const std::string what = CString(c.path).ToUtf8();
        EXPECT_EQ(drive[0], 0) << what;
        EXPECT_EQ(CString(dir), CString(c.dir)) << what;
        EXPECT_EQ(CString(fname), CString(c.fname)) << what;
        EXPECT_EQ(CString(ext), CString(c.ext)) << what;
        TCHAR made[_MAX_PATH];
        // Joining the parts must give back the original path exactly, with no slash or dot added
        // where one is already present.
        _makepath(made, drive, dir, fname, ext);
        EXPECT_EQ(CString(made), CString(c.path)) << what;
    }
    TCHAR made[_MAX_PATH];
    // Here the folder lacks its final slash and the extension its dot, so both are added.
    _makepath(made, nullptr, u"a/b", u"c", u"txt");
    EXPECT_EQ(CString(made).ToUtf8(), "a/b/c.txt");
    char narrow[_MAX_FNAME];
    _splitpath("x/y.z", nullptr, nullptr, narrow, nullptr);
    EXPECT_STREQ(narrow, "y");
}

TEST(TempFiles, PrivateUnpredictableAndExclusive)
{
    const CString dir = platform::PrivateTempDirectory();
    ASSERT_FALSE(dir.IsEmpty());
    struct stat st;
    ASSERT_EQ(stat(dir.ToUtf8().c_str(), &st), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        // The suffix may come with or without its dot; "wav" still ends up as ".wav".
        const CString f = platform::CreatePrivateTempFile(i % 2 ? u".bmp" : u"wav");
        ASSERT_FALSE(f.IsEmpty());
        EXPECT_EQ(f.Left(dir.GetLength() + 1), dir + u"/");
        EXPECT_EQ(f.Right(4), CString(i % 2 ? u".bmp" : u".wav"));
        CFileStatus fs;
        ASSERT_TRUE(CFile::GetStatus(f, fs));
        EXPECT_EQ(fs.m_size, 0u);
        names.insert(f.ToUtf8());
        EXPECT_TRUE(DeleteFile(f));
    }
    EXPECT_EQ(names.size(), 20u);
    // A suffix with path parts could lead outside the folder, so no file is made and the result is
    // empty.
    EXPECT_TRUE(platform::CreatePrivateTempFile(u"/../x").IsEmpty());
    EXPECT_FALSE(DeleteFile(dir + u"/no-such-file"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Private folders left by processes that were killed go when the next process starts; those of
// running processes, folders without the owner mark, links and other names stay.
TEST(TempFiles, StaleFoldersOfEndedProcessesAreRemoved)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const std::string base = parent.path().toStdString();
    // Each folder gets a leftover file, so removing one means emptying it first. The owner file is
    // what marks it as a private folder.
    auto makeDir = [&](const std::string& name, bool marked) {
        const std::string dir = base + "/" + name;
        EXPECT_EQ(::mkdir(dir.c_str(), 0700), 0);
        if (marked)
            QFile(QString::fromStdString(dir + "/" + platform::kPrivateTempOwnerFile)).open(QIODevice::WriteOnly);
        QFile(QString::fromStdString(dir + "/left-over.bmp")).open(QIODevice::WriteOnly);
        return dir;
    };
    const std::string dead = makeDir("storedesk-dead01", true);
    const std::string live = makeDir("storedesk-live01", true);
    const std::string unmarked = makeDir("storedesk-old001", false);
    const std::string other = makeDir("other-dead01", true);
    const std::string target = makeDir("elsewhere", true);
    // The link has the right prefix and points to a marked folder, so only a check that does not
    // follow links can keep it.
    ASSERT_EQ(::symlink(target.c_str(), (base + "/storedesk-link01").c_str()), 0);
    QFile(QString::fromStdString(base + "/storedesk-file01")).open(QIODevice::WriteOnly);
    // the live folder's process holds its lock (here: this process, through its own descriptor)
    const int held = ::open((live + "/" + platform::kPrivateTempOwnerFile).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the opened file, not to the process. A second open of the same file
    // in this process therefore meets the lock just as another process would.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // Only the marked folder that nobody has locked is removed, hence 1.
    EXPECT_EQ(platform::RemoveStaleTempDirectories(CString::FromQString(parent.path())), 1);
    struct stat st;
    EXPECT_NE(::lstat(dead.c_str(), &st), 0);
    for (const std::string& kept :
         {live, unmarked, other, target, base + "/storedesk-link01", base + "/storedesk-file01"})
        EXPECT_EQ(::lstat(kept.c_str(), &st), 0) << kept;
    EXPECT_EQ(::lstat((target + "/left-over.bmp").c_str(), &st), 0) << "a link is never followed";
    ::close(held);
    // Closing the descriptor released the lock, so the folder that was kept as live now counts as
    // left over.
    EXPECT_EQ(platform::RemoveStaleTempDirectories(CString::FromQString(parent.path())), 1) << "its process ended";
    EXPECT_NE(::lstat(live.c_str(), &st), 0);
}

#ifdef TEMP_OWNER_TOOL
TEST(TempFiles, TheFolderOfAKilledProcessGoesAndOursStays)
{
    const CString ours = platform::PrivateTempDirectory();
    ASSERT_FALSE(ours.IsEmpty());
    // a process that makes its folder and is killed
    FILE* child = ::popen(TEMP_OWNER_TOOL, "r");
    ASSERT_NE(child, nullptr);
    char buf[4096];
    std::string childDir;
    // The child writes the path of its folder to its output. Reading to the end comes first;
    // pclose then waits for the child and gives its status.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, child)) > 0;)
        childDir.append(buf, n);
    const int status = ::pclose(child);
    // popen runs the command through a shell. The status shows the signal itself if the shell was
    // replaced by the program, or an exit code of 128 + 9 = 137 if the shell reported it.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL)) << status;
    ASSERT_FALSE(childDir.empty());
    ASSERT_NE(childDir, ours.ToUtf8());
    struct stat st;
    ASSERT_EQ(::stat(childDir.c_str(), &st), 0) << "the killed process left its folder";
    // Other ended processes may have left folders in the same place, so the count is at least 1
    // and not exactly 1.
    EXPECT_GE(platform::RemoveStaleTempDirectories(CString()), 1);
    EXPECT_NE(::stat(childDir.c_str(), &st), 0);
    EXPECT_EQ(::stat(ours.ToUtf8().c_str(), &st), 0) << "ours is locked while we run";
    EXPECT_TRUE(
        QFile::exists(ours.ToQString() + QStringLiteral("/") + QString::fromLatin1(platform::kPrivateTempOwnerFile)));
}
#endif

} // namespace
