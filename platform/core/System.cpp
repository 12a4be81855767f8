/*
 * Provides Windows-style system calls on top of Qt and POSIX: last error, code page, version,
 * clock, environment, version resources, modules, file paths and private temporary files. Failing
 * calls mostly leave a code in a per-thread variable and return 0, FALSE or NULL. Version
 * resources are built on demand from the version table as one flat block, which VerQueryValue
 * later searches. Modules are tables of functions registered by name, reached through counted
 * handles. The temporary folder is made on first use, marked by a locked file and removed at exit;
 * folders left by ended processes are swept before a new one is made.
 */
#include <platform/core/System.h>
#include <platform/core/StringTable.h>
#include <platform/core/TChar.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- last error ----
namespace {
// Each thread has its own code. The calls here set it on failure and do not clear it on success,
// so it means something only right after a failed call.
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

// ---- code page ----
namespace {

// 0x80-0x9F of code page 1252; the five undefined bytes map to the C1 controls.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

UINT GetACP()
{
    return 1252;
}

char16_t platform::AnsiToUnicode(BYTE b)
{
    // Only 0x80 to 0x9F need the table; other bytes equal their code point. Byte 0x80 gives
    // kHigh[0], which is 0x20AC.
    return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : static_cast<char16_t>(b);
}

bool platform::UnicodeToAnsi(char16_t ch, BYTE& out)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        out = static_cast<BYTE>(ch);
        return true;
    }
    // Reverse search of the same table: 0x2122 is found at index 25 and gives byte 0x99.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch) {
            out = static_cast<BYTE>(0x80 + i);
            return true;
        }
    // A character without a byte still yields a usable '?', and the false result tells the caller
    // that something was lost.
    out = '?';
    return false;
}

// ---- version ----
namespace {
// Read by both GetVersionEx and GetVersion, so the two report the same platform.
DWORD g_reportedPlatform = VER_PLATFORM_WIN32_NT;
const QElapsedTimer& ProcessClock()
{
    // Started by whichever call comes first and never destroyed, so ticks can be read even while
    // static objects are torn down.
    static QElapsedTimer* t = [] {
        auto* timer = new QElapsedTimer;
        timer->start();
        return timer;
    }();
    return *t;
}
// Start the clock with the process.
const bool g_clockStarted = (ProcessClock(), true);
} // namespace

void platform::test::SetReportedPlatform(DWORD platformId)
{
    g_reportedPlatform = platformId;
}

BOOL GetVersionEx(LPOSVERSIONINFO info)
{
    // The caller must fill in the structure's size before the call; any other value is refused and
    // nothing is written.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = 4;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = g_reportedPlatform == VER_PLATFORM_WIN32_NT ? 1381 : 950;
    info->dwPlatformId = g_reportedPlatform;
    // Clearing the whole field and then copying at most one byte less than its size leaves a
    // terminating NUL even when the kernel version is too long.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    const QByteArray release = QSysInfo::kernelVersion().toUtf8();
    std::strncpy(info->szCSDVersion, release.constData(), sizeof info->szCSDVersion - 1);
    return TRUE;
}

DWORD GetVersion()
{
    // The high bit of the result marks a platform other than NT. NT gives 0x05650004 (build 1381,
    // version 4.0); otherwise build 950 becomes 0x83B6 and the result is 0x83B60004.
    const DWORD build = g_reportedPlatform == VER_PLATFORM_WIN32_NT ? 1381 : (0x8000 | 950);
    return 4 | (build << 16);
}

DWORD GetTickCount()
{
    (void)g_clockStarted;
    // The millisecond count is cut to 32 bits, so it wraps to 0 after about 49.7 days; compare
    // ticks by unsigned subtraction.
    return static_cast<DWORD>(static_cast<ULONGLONG>(ProcessClock().elapsed()));
}

// ---- environment and machine ----
namespace {

// Copies text with the conventions of the "returns the size needed" calls.
DWORD CopyOut(const QString& text, LPTSTR buf, DWORD size)
{
    const DWORD n = static_cast<DWORD>(text.size());
    // The two results differ by the NUL: for "abc" a buffer of 3 is left untouched and gives 4,
    // while a buffer of 4 is filled and gives 3.
    if (!buf || size < n + 1)
        return n + 1;
    std::memcpy(buf, text.utf16(), n * sizeof(TCHAR));
    buf[n] = 0;
    return n;
}

} // namespace

DWORD GetEnvironmentVariable(LPCTSTR name, LPTSTR buf, DWORD size)
{
    if (!name || !*name) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const QByteArray key = CString(name).ToQString().toUtf8();
    if (!qEnvironmentVariableIsSet(key.constData())) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // A variable that is set but empty copies as an empty text and returns 0 too; only the last
    // error, left alone here, tells it from a missing one.
    return CopyOut(qEnvironmentVariable(key.constData()), buf, size);
}

BOOL GetComputerName(LPTSTR buf, LPDWORD size)
{
    if (!size)
        return FALSE;
    const QString name = QSysInfo::machineHostName();
    const DWORD n = static_cast<DWORD>(name.size());
    // On entry the size is the buffer's capacity. On failure it becomes the capacity needed with
    // the NUL, on success the length without it.
    if (!buf || *size < n + 1) {
        *size = n + 1;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buf, name.utf16(), n * sizeof(TCHAR));
    buf[n] = 0;
    *size = n;
    return TRUE;
}

int GetLocaleInfo(LCID, LCTYPE type, LPTSTR buf, int size)
{
    QString value;
    const QLocale locale;
    // The language argument is ignored in favour of Qt's default locale, and the mask drops option
    // flags in the upper 16 bits of the type.
    switch (type & 0xFFFF) {
    case LOCALE_SDECIMAL: value = locale.decimalPoint(); break;
    case LOCALE_STHOUSAND: value = locale.groupSeparator(); break;
    default: SetLastError(ERROR_INVALID_FLAGS); return 0;
    }
    // Counts the NUL in the query and in the copying call alike, unlike the environment and module
    // calls, which return the length without it.
    const int needed = static_cast<int>(value.size()) + 1;
    if (size == 0)
        return needed;
    if (!buf || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buf, value.utf16(), value.size() * sizeof(TCHAR));
    buf[value.size()] = 0;
    return needed;
}

namespace {
QString ProgramPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Qt knows the application path only once the application object exists; before that the
    // kernel's link to the running executable gives it.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}
} // namespace

DWORD GetModuleFileName(HMODULE module, LPTSTR buf, DWORD size)
{
    if (module != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buf || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const QString path = ProgramPath();
    const DWORD n = static_cast<DWORD>(path.size());
    // A buffer that is too small gets the first size - 1 characters and a NUL. The return value
    // then equals size, which a complete copy cannot give, since it returns at most size - 1.
    if (n + 1 > size) {
        std::memcpy(buf, path.utf16(), (size - 1) * sizeof(TCHAR));
        buf[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buf, path.utf16(), n * sizeof(TCHAR));
    buf[n] = 0;
    return n;
}

// ---- version resources ----
// The block: "SDVI", the VS_FIXEDFILEINFO, the translation (language and code page words),
// a count, then name and value pairs as NUL-terminated UTF-16 texts.
namespace {

constexpr char kVersionMagic[4] = {'S', 'D', 'V', 'I'};
constexpr WORD kTranslation[2] = {0x0409, 0x04B0}; // English (US), Unicode
// Offset of the pair count; the texts follow right after the count. BuildVersionBlock and
// VerQueryValue both rely on it, so a change of layout must reach both.
constexpr size_t kHeaderSize = sizeof kVersionMagic + sizeof(VS_FIXEDFILEINFO) + sizeof kTranslation;

bool IsProgramFile(LPCTSTR fileName)
{
    if (!fileName || !*fileName)
        return false;
    const QString given = CString(fileName).ToQString();
    const QString program = ProgramPath();
    // Compared by prefix, so the program's path with something after it, such as an added ".exe",
    // still names the program.
    if (!program.isEmpty() && given.startsWith(program))
        return true;
    // Otherwise the folder is ignored: the bare file name is enough, again compared by prefix.
    const QString base = QFileInfo(program).fileName();
    return !base.isEmpty() && QFileInfo(given).fileName().startsWith(base);
}

void ParseVersion(const CString& text, DWORD& ms, DWORD& ls)
{
    DWORD part[4] = {0, 0, 0, 0};
    const QStringList fields = text.ToQString().split(QRegularExpression(QStringLiteral("[.,]")));
    for (int i = 0; i < 4 && i < fields.size(); ++i)
        part[i] = fields[i].trimmed().toUInt() & 0xFFFF;
    ms = (part[0] << 16) | part[1];
    ls = (part[2] << 16) | part[3];
}

std::vector<BYTE> BuildVersionBlock()
{
    const auto values = platform::detail::VersionValues();
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = 0xFEEF04BD;
    fixed.dwStrucVersion = 0x00010000;
    fixed.dwFileFlagsMask = 0x3F;
    fixed.dwFileOS = 0x00040004;
    fixed.dwFileType = 1; // an application
    // Two entries also feed the binary version numbers; all entries, these two included, are
    // stored as texts further down.
    for (const auto& [name, value] : values) {
        if (name == u"FileVersion")
            ParseVersion(value, fixed.dwFileVersionMS, fixed.dwFileVersionLS);
        else if (name == u"ProductVersion")
            ParseVersion(value, fixed.dwProductVersionMS, fixed.dwProductVersionLS);
    }
    std::vector<BYTE> block(kHeaderSize + sizeof(DWORD));
    std::memcpy(block.data(), kVersionMagic, sizeof kVersionMagic);
    std::memcpy(block.data() + sizeof kVersionMagic, &fixed, sizeof fixed);
    std::memcpy(block.data() + sizeof kVersionMagic + sizeof fixed, kTranslation, sizeof kTranslation);
    const DWORD count = static_cast<DWORD>(values.size());
    std::memcpy(block.data() + kHeaderSize, &count, sizeof count);
    // Appends one text with its NUL. The offset is taken before the resize, and data() is read
    // after it, because growing may move the block.
    auto put = [&](const CString& s) {
        const size_t bytes = (static_cast<size_t>(s.GetLength()) + 1) * sizeof(TCHAR);
        const size_t at = block.size();
        block.resize(at + bytes);
        std::memcpy(block.data() + at, static_cast<LPCTSTR>(s), bytes);
    };
    for (const auto& [name, value] : values) {
        put(name);
        put(value);
    }
    return block;
}

} // namespace

DWORD GetFileVersionInfoSize(LPCTSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    // A program without version values reports that it has no version resource, rather than an
    // empty one.
    if (!IsProgramFile(fileName) || platform::detail::VersionValues().empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(BuildVersionBlock().size());
}

BOOL GetFileVersionInfo(LPCTSTR fileName, DWORD, DWORD size, LPVOID data)
{
    if (!data || !IsProgramFile(fileName)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    const std::vector<BYTE> block = BuildVersionBlock();
    // The block is built afresh here, so values set since the size was asked for can make it
    // larger than the caller's buffer.
    if (size < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValue(LPCVOID block, LPCTSTR subBlock, LPVOID* out, PUINT len)
{
    // The magic is the only sign that the block came from GetFileVersionInfo; no length is passed
    // in, so the caller must hand over the whole block.
    if (!block || !subBlock || !out || std::memcmp(block, kVersionMagic, sizeof kVersionMagic) != 0)
        return FALSE;
    const BYTE* base = static_cast<const BYTE*>(block);
    const BYTE* fixed = base + sizeof kVersionMagic;
    const QString query = CString(subBlock).ToQString();
    // A lone backslash or an empty query asks for the fixed part. This and the other results point
    // into the caller's block, so they last only as long as it does.
    if (query == QStringLiteral("\\") || query.isEmpty()) {
        *out = const_cast<BYTE*>(fixed);
        if (len)
            *len = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    // Skipping empty parts drops the leading backslash, so "\VarFileInfo\Translation" splits into
    // exactly two parts.
    const QStringList parts = query.split(QChar(u'\\'), Qt::SkipEmptyParts);
    if (parts.size() == 2 && parts[0].compare(QStringLiteral("VarFileInfo"), Qt::CaseInsensitive) == 0 &&
        parts[1].compare(QStringLiteral("Translation"), Qt::CaseInsensitive) == 0) {
        *out = const_cast<BYTE*>(fixed + sizeof(VS_FIXEDFILEINFO));
        if (len)
            *len = sizeof kTranslation;
        return TRUE;
    }
    // The middle part, the language and code page, is not compared:
    // "\StringFileInfo\040904B0\ProductName" finds ProductName under any such value.
    if (parts.size() != 3 || parts[0].compare(QStringLiteral("StringFileInfo"), Qt::CaseInsensitive) != 0)
        return FALSE;
    DWORD count;
    std::memcpy(&count, base + kHeaderSize, sizeof count);
    auto* p = reinterpret_cast<const char16_t*>(base + kHeaderSize + sizeof count);
    for (DWORD i = 0; i < count; ++i) {
        const char16_t* name = p;
        // Each step passes one text and its NUL; the name must be stepped over before the value
        // can be found.
        p += _tcslen(p) + 1;
        const char16_t* value = p;
        p += _tcslen(p) + 1;
        if (_tcsicmp(name, CString::FromQString(parts[2])) == 0) {
            *out = const_cast<char16_t*>(value);
            if (len)
                *len = static_cast<UINT>(_tcslen(value) + 1);
            // For texts the length counts characters with the NUL, whereas the two structures
            // above report bytes.
            return TRUE;
        }
    }
    return FALSE;
}

// ---- modules ----
namespace {

struct Module {
    std::map<std::string, FARPROC> entries;
    // 0 while the module is not loaded; the id exists from the first LoadLibrary to the last
    // matching FreeLibrary.
    uint32_t handle = 0;
    int loads = 0;
};

struct ModuleTable {
    std::mutex lock;
    // The handle table points at these Module values, which works because map nodes keep their
    // address until erased.
    std::map<QString, Module> byName;
};

ModuleTable& Modules()
{
    static ModuleTable* t = new ModuleTable;
    return *t;
}

// "DIR/Name.DLL" -> "name"
QString ModuleKey(LPCTSTR name)
{
    QString s = CString(name).ToQString();
    const qsizetype slash = std::max(s.lastIndexOf(QChar(u'/')), s.lastIndexOf(QChar(u'\\')));
    if (slash >= 0)
        s = s.mid(slash + 1);
    const qsizetype dot = s.lastIndexOf(QChar(u'.'));
    // Only the last extension goes, and a dot in first place does not count: "a.b.dll" becomes
    // "a.b", while ".dll" stays whole.
    if (dot > 0)
        s.truncate(dot);
    return s.toCaseFolded();
}

} // namespace

void platform::RegisterModule(LPCTSTR name, std::initializer_list<ModuleEntry> entries)
{
    if (!name)
        return;
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    Module& m = t.byName[ModuleKey(name)];
    // Registering a name again replaces its functions but keeps handle and load count, so handles
    // already given out see the new set.
    m.entries.clear();
    for (const ModuleEntry& e : entries)
        if (e.name)
            m.entries[e.name] = e.proc;
}

void platform::UnregisterModule(LPCTSTR name)
{
    if (!name)
        return;
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byName.find(ModuleKey(name));
    if (it == t.byName.end())
        return;
    // The id must go before the erase, or the handle table would be left pointing at a destroyed
    // Module.
    if (it->second.handle)
        detail::Handles::Remove(it->second.handle);
    t.byName.erase(it);
}

HMODULE LoadLibrary(LPCTSTR name)
{
    if (!name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byName.find(ModuleKey(name));
    if (it == t.byName.end()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    Module& m = it->second;
    // Further loads share the first one's handle and only raise the count, so each needs its own
    // FreeLibrary.
    if (!m.handle)
        m.handle = platform::detail::Handles::Add(platform::HandleKind::Module, &m);
    ++m.loads;
    return UlongToHandle<HMODULE>(m.handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    const uint32_t id = HandleToUlong(module);
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    auto* m = static_cast<Module*>(platform::detail::Handles::Lookup(id, platform::HandleKind::Module));
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A NULL name is treated like an unknown one. Names are compared exactly, case included,
    // unlike module names.
    auto it = name ? m->entries.find(name) : m->entries.end();
    if (it == m->entries.end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return it->second;
}

BOOL FreeLibrary(HMODULE module)
{
    const uint32_t id = HandleToUlong(module);
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> g(t.lock);
    auto* m = static_cast<Module*>(platform::detail::Handles::Lookup(id, platform::HandleKind::Module));
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The last release retires the handle but keeps the registration, so a later LoadLibrary works
    // and gets a new id.
    if (--m->loads <= 0) {
        platform::detail::Handles::Remove(m->handle);
        m->handle = 0;
        m->loads = 0;
    }
    return TRUE;
}

// ---- files and paths ----
BOOL DeleteFile(LPCTSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const QString p = CString(path).ToQString();
    QFileInfo info(p);
    // A link whose target is gone does not exist to Qt, but it is still a file that can be
    // deleted.
    if (!info.exists() && !info.isSymLink()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Folders are refused, but a link to a folder passes, because removing it removes only the
    // link.
    if (info.isDir() && !info.isSymLink()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!QFile::remove(p)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

namespace {

// Character count without the NUL, for both char widths; NULL counts as 0.
template <class C>
size_t Length(const C* s)
{
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

template <class C>
void CopyPart(C* out, const C* from, size_t n, size_t max)
{
    if (!out)
        return;
    // The limit includes the NUL, so an overlong part is cut to max - 1 characters without an
    // error.
    n = std::min(n, max - 1);
    std::memcpy(out, from, n * sizeof(C));
    out[n] = 0;
}

// Cuts a path at the last '/' and at the last '.' after it. "/a/b.c/file.tar.gz" has slash 7 and
// dot 15, giving folder "/a/b.c/", name "file.tar" and extension ".gz". The drive is always empty,
// and NULL outputs are skipped.
template <class C>
void Split(const C* path, C* drive, C* dir, C* fname, C* ext)
{
    if (drive)
        drive[0] = 0;
    const size_t n = Length(path);
    size_t slash = n; // one past the last '/'
    bool found = false;
    for (size_t i = n; i-- > 0;)
        if (path[i] == C('/')) {
            slash = i + 1;
            found = true;
            break;
        }
    if (!found)
        slash = 0;
    size_t dot = n;
    // Stopping at the slash keeps a dot in a folder name from being taken for the extension.
    // Without any dot the extension is empty.
    for (size_t i = n; i-- > slash;)
        if (path[i] == C('.')) {
            dot = i;
            break;
        }
    CopyPart(dir, path, slash, _MAX_DIR);
    CopyPart(fname, path + slash, dot - slash, _MAX_FNAME);
    CopyPart(ext, path + dot, n - dot, _MAX_EXT);
}

template <class C>
void Make(C* path, const C* drive, const C* dir, const C* fname, const C* ext)
{
    if (!path)
        return;
    // Joined in a string of its own first, so the output buffer may also be one of the inputs.
    std::basic_string<C> r;
    if (drive)
        r += drive;
    if (dir && *dir) {
        r += dir;
        // Separators are added only where missing: "/tmp", "a" and "txt" give "/tmp/a.txt", and so
        // do "/tmp/", "a" and ".txt".
        if (r.back() != C('/'))
            r += C('/');
    }
    if (fname)
        r += fname;
    if (ext && *ext) {
        if (ext[0] != C('.'))
            r += C('.');
        r += ext;
    }
    CopyPart(path, r.c_str(), r.size(), _MAX_PATH);
}

} // namespace

void _splitpath(LPCTSTR path, LPTSTR drive, LPTSTR dir, LPTSTR fname, LPTSTR ext)
{
    Split(path, drive, dir, fname, ext);
}

void _makepath(LPTSTR path, LPCTSTR drive, LPCTSTR dir, LPCTSTR fname, LPCTSTR ext)
{
    Make(path, drive, dir, fname, ext);
}

void _splitpath(LPCSTR path, LPSTR drive, LPSTR dir, LPSTR fname, LPSTR ext)
{
    Split(path, drive, dir, fname, ext);
}

void _makepath(LPSTR path, LPCSTR drive, LPCSTR dir, LPCSTR fname, LPCSTR ext)
{
    Make(path, drive, dir, fname, ext);
}

// ---- private temporary files ----
namespace {

// Each private folder holds this file, locked by its process for the process's life: a folder
// whose lock can be taken belongs to a process that no longer runs.
constexpr const char* kOwnerLockName = platform::kPrivateTempOwnerFile;
// Must match the start of the folder template in PrivateTempDirectory, or the sweep would miss the
// folders it should find.
constexpr char kTempPrefix[] = "storedesk-";

// The state outlives every static object (it is never destroyed), so code that runs while the
// statics are destroyed (a shutdown hook of an object made before the directory) still finds it.
struct TempDir {
    std::mutex lock;
    std::unique_ptr<QTemporaryDir> dir;
    // Held open as long as the folder exists: the lock lives and dies with this descriptor.
    int ownerFd = -1;
    bool removed = false; // the directory went at exit: no new one is made
};

TempDir& TheTempDir()
{
    static TempDir* t = new TempDir;
    return *t;
}

// True when the folder is one of this user's private folders whose process has ended: a real
// folder (not a link) owned by the user, holding the owner lock file, and nobody holds the lock.
// A folder without the file (being made this moment, or of an older release) is left alone.
bool IsStaleTempDir(const std::string& path)
{
    struct stat st {};
    // lstat looks at the entry itself, so a link to a folder fails the test instead of being
    // followed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    const std::string lockPath = path + "/" + kOwnerLockName;
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat lst {};
    // A lock held elsewhere makes the non-blocking flock fail at once, so the folder counts as in
    // use. This process's own folder is covered too, since flock treats a second open of the file
    // as a separate holder.
    bool stale = ::fstat(fd, &lst) == 0 && S_ISREG(lst.st_mode) && lst.st_uid == ::getuid() &&
                 ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return stale;
}

// Made with the directory, so destroyed at exit before any static made earlier: removes the
// directory with its contents.
struct TempDirRemover {
    ~TempDirRemover()
    {
        TempDir& t = TheTempDir();
        std::lock_guard<std::mutex> g(t.lock);
        // The folder is deleted while its lock is still held, so that no other process takes it
        // for stale halfway through.
        t.dir.reset();
        if (t.ownerFd >= 0)
            ::close(t.ownerFd);
        t.ownerFd = -1;
        // Makes later calls of PrivateTempDirectory return an empty path, since nothing would
        // remove a folder made after this point.
        t.removed = true;
    }
};

} // namespace

int platform::RemoveStaleTempDirectories(const CString& parent)
{
    const std::string base = parent.IsEmpty() ? QDir::tempPath().toStdString() : parent.ToQString().toStdString();
    DIR* d = ::opendir(base.c_str());
    if (!d)
        return 0;
    // Paths are gathered first and removed after the listing is closed, so the folder does not
    // change while it is being read.
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0)
            continue;
        const std::string path = base + "/" + e->d_name;
        if (IsStaleTempDir(path))
            stale.push_back(path);
    }
    ::closedir(d);
    int removed = 0;
    // Counts only folders that went completely; one that could not be emptied is left for a later
    // sweep.
    for (const std::string& path : stale)
        if (QDir(QString::fromStdString(path)).removeRecursively())
            ++removed;
    return removed;
}

// Path of the process's private folder, made on the first call and the same afterwards. On failure
// the path is empty and the half-made folder is removed with its local QTemporaryDir; as t.dir is
// still unset, the next call tries again.
CString platform::PrivateTempDirectory()
{
    TempDir& t = TheTempDir();
    std::lock_guard<std::mutex> g(t.lock);
    if (!t.dir) {
        if (t.removed)
            return CString();
        // The folders of processes that were killed (they never removed theirs) go first.
        RemoveStaleTempDirectories(CString());
        // QTemporaryDir makes the folder with an unpredictable name and mode 0700.
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/storedesk-XXXXXX"));
        if (!dir->isValid())
            return CString();
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The mark is locked under another name first and then renamed: another process never
        // finds it unlocked while this one runs.
        const std::string lockPath = dir->path().toStdString() + "/" + kOwnerLockName;
        const std::string madePath = lockPath + ".new";
        // O_EXCL insists on a new file, and O_CLOEXEC keeps programs started from here from
        // inheriting the descriptor and holding the lock after this process ends.
        const int fd = ::open(madePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(madePath.c_str(), lockPath.c_str()) != 0) {
            if (fd >= 0)
                ::close(fd);
            return CString();
        }
        t.ownerFd = fd;
        // Stored only after the mark is in place, so a folder that other calls can see is already
        // protected from sweeps.
        t.dir = std::move(dir);
        static TempDirRemover remover;
    }
    return CString::FromQString(t.dir->path());
}

// Makes an empty file with a unique name in the private folder and returns its path, or an empty
// path on failure. "pdf" and ".pdf" both give a name ending in ".pdf".
CString platform::CreatePrivateTempFile(LPCTSTR ext)
{
    const CString dir = PrivateTempDirectory();
    if (dir.IsEmpty())
        return CString();
    QString suffix = CString(ext).ToQString();
    if (!suffix.isEmpty() && !suffix.startsWith(QChar(u'.')))
        suffix.prepend(QChar(u'.'));
    // Keep the suffix to a plain file-name part.
    if (suffix.contains(QChar(u'/')))
        return CString();
    QTemporaryFile file(dir.ToQString() + QStringLiteral("/XXXXXXXXXXXX") + suffix);
    // The file must outlive this object, since only its path is returned. If the caller does not
    // delete it, it goes with the folder at exit.
    file.setAutoRemove(false);
    if (!file.open())
        return CString();
    const QString path = file.fileName();
    file.close();
    return CString::FromQString(path);
}
