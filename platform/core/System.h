// The ANSI code page, system information, the built-in module table, last-error codes,
// path helpers and private temporary files.
#pragma once

#include <platform/core/CString.h>
#include <platform/core/Handles.h>

#include <initializer_list>

// ---- last error -------------------------------------------------------------
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_INVALID_FLAGS 1004L

DWORD GetLastError();
void SetLastError(DWORD code);

// ---- code page ----------------------------------------------------------------
// The ANSI code page is 1252, made a bijection of all 256 bytes: the five bytes it leaves
// undefined (0x81 0x8D 0x8F 0x90 0x9D) map to U+0081 U+008D U+008F U+0090 U+009D.
UINT GetACP();
namespace platform {
char16_t AnsiToUnicode(BYTE b);
// The byte of a character; FALSE (and '?') when the code page has none.
bool UnicodeToAnsi(char16_t ch, BYTE& out);
} // namespace platform

// ---- version ----------------------------------------------------------------
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128]; // the kernel release
};
typedef OSVERSIONINFO* LPOSVERSIONINFO;
static_assert(sizeof(OSVERSIONINFO) == 148);

// Platform 2 (NT), version 4.0 unless a test chose otherwise. dwOSVersionInfoSize must be
// sizeof(OSVERSIONINFO) (148), else FALSE with ERROR_INVALID_PARAMETER.
BOOL GetVersionEx(LPOSVERSIONINFO info);
DWORD GetVersion();

// Milliseconds since the process started (wraps at 32 bits).
DWORD GetTickCount();

// Length without the terminator when it fits; the size needed (with the terminator) when
// `size` is too small (the buffer is then left alone); 0 when unset (ERROR_ENVVAR_NOT_FOUND).
DWORD GetEnvironmentVariable(LPCTSTR name, LPTSTR buf, DWORD size);
// *size in: the buffer's units; out: the length (or the size needed, with FALSE).
BOOL GetComputerName(LPTSTR buf, LPDWORD size);

typedef DWORD LCID;
typedef DWORD LCTYPE;
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_SDECIMAL 0x000E
#define LOCALE_STHOUSAND 0x000F
// Units written with the terminator; with size 0 the units needed. 0 on error.
int GetLocaleInfo(LCID locale, LCTYPE type, LPTSTR buf, int size);

// The program's own path for a NULL module. Truncates to size - 1 units (returns size and
// sets ERROR_INSUFFICIENT_BUFFER).
DWORD GetModuleFileName(HMODULE module, LPTSTR buf, DWORD size);

// ---- version resources (answer the program's version table) -----------------
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
// For the program's own file name (any suffix appended is accepted); 0 for other files.
DWORD GetFileVersionInfoSize(LPCTSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfo(LPCTSTR fileName, DWORD handle, DWORD size, LPVOID data);
// u"\\" gives the VS_FIXEDFILEINFO; u"\\VarFileInfo\\Translation" one language and code page
// pair (0x0409, 0x04B0); u"\\StringFileInfo\\<any language>\\<Name>" a value of the version
// table (*len: units with the terminator).
BOOL VerQueryValue(LPCVOID block, LPCTSTR subBlock, LPVOID* out, PUINT len);

// ---- modules ------------------------------------------------------------------
typedef void (*FARPROC)();

namespace platform {
struct ModuleEntry {
    const char* name;
    FARPROC proc;
    template <class R, class... A>
    ModuleEntry(const char* n, R (*f)(A...)) : name(n), proc(reinterpret_cast<FARPROC>(f))
    {}
};
// Registers a named module for LoadLibrary (names compare case-insensitively, without
// folder and extension). Registering a name again replaces its entry points.
void RegisterModule(LPCTSTR name, std::initializer_list<ModuleEntry> entries);
void UnregisterModule(LPCTSTR name);
} // namespace platform

// The same handle for every load of one module (counted); NULL and 126 when unknown.
HMODULE LoadLibrary(LPCTSTR name);
// NULL and 127 when the module has no such entry.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// ---- files and paths ----------------------------------------------------------
BOOL DeleteFile(LPCTSTR path);

#define _MAX_PATH 260
#define MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// Splits at '/'; the drive is always empty; the folder keeps its trailing '/', the
// extension its '.'. Any output may be NULL; outputs are cut to their _MAX_ sizes.
void _splitpath(LPCTSTR path, LPTSTR drive, LPTSTR dir, LPTSTR fname, LPTSTR ext);
void _makepath(LPTSTR path, LPCTSTR drive, LPCTSTR dir, LPCTSTR fname, LPCTSTR ext);
void _splitpath(LPCSTR path, LPSTR drive, LPSTR dir, LPSTR fname, LPSTR ext);
void _makepath(LPSTR path, LPCSTR drive, LPCSTR dir, LPCSTR fname, LPCSTR ext);
#define _tsplitpath _splitpath
#define _tmakepath _makepath

namespace platform {
// The process's private temporary folder (mode 0700, created on first use, removed with
// everything in it when the process exits). Empty when it cannot be made, and once it was
// removed at exit.
CString PrivateTempDirectory();
// The file in the private folder that marks it as in use (locked while the process runs); it
// stays when the folder's temporary files are removed.
inline constexpr char kPrivateTempOwnerFile[] = ".owner";
// Removes this user's private folders (`storedesk-*` in `parent`, default the temporary folder)
// whose owning process no longer runs; answers how many. Called when the process makes its own.
int RemoveStaleTempDirectories(const CString& parent);
// A new empty file with an unpredictable name in that folder, created exclusively; `ext`
// (with or without its dot) ends the name. Empty when it cannot be made.
CString CreatePrivateTempFile(LPCTSTR ext = nullptr);
} // namespace platform

namespace platform::test {
// Makes GetVersionEx report another platform id (1: the 95 family, version 4.0).
void SetReportedPlatform(DWORD platformId);
} // namespace platform::test
