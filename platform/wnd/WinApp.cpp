// The application object: run loop, idle, pre-translation, profile, command line.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/ModalPump.h>
#include <platform/wnd/WinApp.h>
#include <platform/wnd/WndStrings.h>

#include <platform/core/Exceptions.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/ResourceImages.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::detail;

namespace {
// Runs the application on Qt's event loop, with idle work whenever the loop is about to block and
// settings kept in an INI file. A CWinApp registers itself in g_app, which the global Afx
// functions read; AfxWinInit then fills in its instance, command line and names. Run connects the
// idle steps, handles a quit that came early, enters the loop and finishes with ExitInstance. The
// profile methods share one QSettings object, opened on first use and synced on exit. Document
// calls go through the function pointers in AppDocManager and do nothing much until those are set.
CWinApp* g_app = nullptr;
CString g_profileRoot;

// Idle processing: aboutToBlock schedules OnIdle(0), OnIdle(1), ... through zero timers
// while OnIdle asks for more; input and posted messages start the count again.
struct IdleState {
    LONG count = 0;
    // Set when OnIdle wants no more time; idle work then rests until ResetIdle.
    bool done = false;
    // A zero timer is under way, so another aboutToBlock must not add a second one.
    bool scheduled = false;
    bool connected = false;
} g_idle;

void RunIdleStep()
{
    // Cleared before OnIdle runs, so the next aboutToBlock can schedule the following step even if
    // this one returns early.
    g_idle.scheduled = false;
    CWinThread* t = AfxGetThread();
    if (!t || g_idle.done)
        return;
    BOOL more = FALSE;
    try {
        more = t->OnIdle(g_idle.count++);
    } catch (...) {
        // The exception must not travel on into Qt's event loop. `more` is still FALSE here, so a
        // failing OnIdle is not repeated until the next ResetIdle.
        MSG m{};
        HandleBoundaryException(m);
    }
    if (!more)
        g_idle.done = true;
}

void ConnectIdle()
{
    if (g_idle.connected || !QCoreApplication::instance())
        return;
    // Leaves `connected` false when there is no dispatcher yet. AfxWinInit and Run both call this
    // function, so the later call can still succeed, and the flag prevents a double connection.
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d)
        return;
    g_idle.connected = true;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] {
        // No step is scheduled inside a local loop or while a modal pump is active.
        if (g_idle.done || g_idle.scheduled || LocalLoopDepth() > 0 || CModalPump::Active())
            return;
        g_idle.scheduled = true;
        // The step runs from the event loop and not inside the dispatcher's signal. The zero timer
        // also keeps the loop from blocking, so aboutToBlock comes round again for the next count.
        QTimer::singleShot(0, [] { RunIdleStep(); });
    });
}

int ErrorReporterBox(const CString& text, UINT nType)
{
    platform::MessageBoxRequest r;
    r.owner = ::GetActiveWindow();
    r.text = text;
    r.type = nType;
    return platform::ShowMessageBox(r);
}

CString AppTitle()
{
    // The first source that has a name wins: the application object, then the string resource,
    // then Qt's application name.
    if (g_app && g_app->m_pszAppName)
        return g_app->m_pszAppName;
    CString s;
    if (s.LoadString(0xE000))
        return s;
    return CString::FromQString(QCoreApplication::applicationName());
}

} // namespace

// Leaves `scheduled` alone: a zero timer already under way still arrives, clears the flag itself
// and then runs OnIdle(0).
void platform::detail::ResetIdle()
{
    g_idle.count = 0;
    g_idle.done = false;
}

// ---- CWinThread ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::Run()
{
    if (!QCoreApplication::instance())
        return -1;
    platform::SetErrorReporter(&ErrorReporterBox);
    ConnectIdle();
    ResetIdle();
    int pendingCode = 0;
    if (platform::detail::TakePendingQuit(&pendingCode, true)) {
        // the quit message came before the loop started
        m_nExitCode = pendingCode;
        return ExitInstance();
    }
    // Messages posted before the loop started are waiting in the queue; the wake gets them
    // dispatched once exec runs.
    if (!QueueEmpty())
        WakeQueue();
    platform::detail::SetRunLoopActive(true);
    m_nExitCode = QCoreApplication::exec();
    platform::detail::SetRunLoopActive(false);
    return ExitInstance();
}

int CWinThread::ExitInstance()
{
    return m_nExitCode;
}

BOOL CWinThread::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Returns TRUE even without a visible main window, so that step 1 still follows and frees the
    // temporary objects.
    if (lCount <= 0) {
        // Command UI of the main window and everything in it.
        if (CWnd* main = GetMainWnd(); main && ::IsWindow(main->m_hWnd) && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            // The handler of the first message may have destroyed the window, so the handle is
            // checked again before the descendants are visited.
            if (::IsWindow(main->m_hWnd))
                main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    if (lCount == 1) {
        AfxUnlockTempMaps(TRUE);
        return FALSE;
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    MSG msg;
    if (!::GetMessage(&msg, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    e->ReportError(MB_OK | MB_ICONEXCLAMATION);
    // For WM_CREATE, -1 is the answer that refuses the window, so one whose creation threw is not
    // kept half built. pMsg may be null, which gives 0.
    return (pMsg && (pMsg->message == WM_CREATE || pMsg->message == WM_INITDIALOG)) ? -1 : 0;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Timer and paint messages do not count as activity; otherwise a steady timer would start idle
    // work over at each tick.
    return pMsg && pMsg->message != WM_TIMER && pMsg->message != WM_PAINT;
}

// ---- CWinApp ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

// The framework's exit command (the frame layer's ID_APP_EXIT): the main window's close.
#ifndef ID_APP_EXIT
#define ID_APP_EXIT 0xE141
#endif

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // Points into m_strAppName, so that string must not change while the pointer is in use.
        // The same holds for the profile name and the registry key below.
        m_pszAppName = m_strAppName;
    }
    // The application object constructed last is the current one; the destructor clears g_app only
    // if it still points to the object being destroyed.
    g_app = this;
    platform::SetErrorReporter(&ErrorReporterBox);
}

CWinApp::~CWinApp()
{
    SyncProfile();
    delete m_pProfile;
    m_pProfile = nullptr;
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}
BOOL CWinApp::InitInstance()
{
    return TRUE;
}
int CWinApp::Run()
{
    return CWinThread::Run();
}

int CWinApp::ExitInstance()
{
    SyncProfile();
    return m_nExitCode;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

CWinApp* AfxGetApp()
{
    return g_app;
}
CWinThread* AfxGetThread()
{
    // The application object stands in for the thread object, whichever thread asks.
    return g_app;
}
CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->GetMainWnd() : nullptr;
}
LPCTSTR AfxGetAppName()
{
    return g_app ? g_app->m_pszAppName : nullptr;
}
HINSTANCE AfxGetInstanceHandle()
{
    return g_app ? g_app->m_hInstance : nullptr;
}
HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

CString& platform::ProgramCommandLine()
{
    static CString line;
    return line;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    // The pointer taken here leads into the static string of ProgramCommandLine, so that string
    // has to be set before this call and left alone afterwards.
    if (!lpCmdLine) {
        const CString& line = platform::ProgramCommandLine();
        lpCmdLine = const_cast<LPTSTR>(static_cast<LPCTSTR>(line));
    }
    platform::RegisterResources_wnd();
    platform::SetErrorReporter(&ErrorReporterBox);
    if (CWinApp* app = g_app) {
        app->m_hInstance = hInstance;
        app->m_lpCmdLine = lpCmdLine;
        app->m_nCmdShow = nCmdShow;
        if (!app->m_pszAppName) {
            // Static, because the application object keeps only a pointer to the text. AppTitle
            // finds no name in the object at this point and falls back to the string resource or
            // Qt's name.
            static CString name;
            name = AppTitle();
            app->m_pszAppName = name;
        }
        if (!app->m_pszExeName) {
            static CString exe;
            // Only the last suffix is dropped: "tool.v2.bin" gives "tool.v2".
            exe = CString::FromQString(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
            app->m_pszExeName = exe;
        }
    }
    // Does nothing if the QApplication does not exist yet; Run connects again. The return value
    // tells the caller whether it exists.
    ConnectIdle();
    return QCoreApplication::instance() != nullptr;
}

void AfxWinTerm()
{
    // Unowned top-level windows go first, so that children and owned windows can go down with
    // them. Entry is looked up for each handle because an earlier destruction may have removed it.
    for (HWND h : AllWindows()) {
        WndEntry* e = Entry(h);
        if (e && !(e->style & WS_CHILD) && !e->owner)
            ::DestroyWindow(h);
    }
    // Asks for the list again and destroys whatever the first pass left.
    for (HWND h : AllWindows())
        ::DestroyWindow(h);
    AfxUnlockTempMaps(TRUE);
}

// ---- profile ------------------------------------------------------------------------------------

void platform::SetProfileRoot(const CString& dir)
{
    g_profileRoot = dir;
}
CString platform::ProfileRoot()
{
    return g_profileRoot;
}

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_strRegistryKey = key ? key : u"";
    m_pszRegistryKey = m_strRegistryKey;
    // The profile name is settled by the first call; later calls change the key only.
    if (!m_pszProfileName) {
        m_strProfileName = m_pszAppName ? CString(m_pszAppName) : AppTitle();
        m_pszProfileName = m_strProfileName;
    }
    // Deleting the settings object writes its pending changes to the old file. The next profile
    // call then opens the file under the new key.
    delete m_pProfile;
    m_pProfile = nullptr;
}

void CWinApp::SetRegistryKey(UINT nID)
{
    CString s;
    s.LoadString(nID);
    SetRegistryKey(s);
}

CString CWinApp::GetProfileFilePath()
{
    // A root set by SetProfileRoot replaces the user's configuration directory. With root "/cfg",
    // key "A/B" and profile name "Edit" the result is "/cfg/A_B/Edit.ini".
    QString root = g_profileRoot.IsEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                           : g_profileRoot.ToQString();
    QString app = m_pszProfileName ? QString::fromUtf16(m_pszProfileName)
                                   : (m_pszAppName ? QString::fromUtf16(m_pszAppName) : AppTitle().ToQString());
    if (app.isEmpty())
        app = QStringLiteral("application");
    // Names come from the program, but keep them inside the directory all the same.
    app.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString dir = root;
    if (m_pszRegistryKey && *m_pszRegistryKey) {
        QString key = QString::fromUtf16(m_pszRegistryKey);
        // A slash in the key would otherwise add a directory level.
        key.replace(QLatin1Char('/'), QLatin1Char('_'));
        dir += QLatin1Char('/') + key;
    }
    return CString::FromQString(QDir::cleanPath(dir + QLatin1Char('/') + app + QStringLiteral(".ini")));
}

namespace {
// The profile may hold secrets (connection strings): it is made readable and writable by its
// owner alone before anything is written to it. The settings keep the permissions of the file
// they rewrite, so the file never holds its entries with wider ones.
void MakeProfileOwnerOnly(const QString& path)
{
    // The directory has to exist, as open creates only the file itself.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    // A new file starts with mode 0600, and the fchmod below narrows one that already existed.
    // Without O_TRUNC its entries survive, and O_NOFOLLOW makes open fail if the path ends in a
    // symbolic link.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    ::close(fd);
}
} // namespace

QSettings* CWinApp::Profile()
{
    // The path is fixed at first use: a later SetProfileRoot has no effect until SetRegistryKey
    // drops this object.
    if (!m_pProfile) {
        const QString path = GetProfileFilePath().ToQString();
        MakeProfileOwnerOnly(path);
        m_pProfile = new QSettings(path, QSettings::IniFormat);
    }
    return m_pProfile;
}

void CWinApp::SyncProfile()
{
    if (m_pProfile)
        m_pProfile->sync();
}

namespace {
QString KeyOf(LPCTSTR section, LPCTSTR entry)
{
    QString s = section ? QString::fromUtf16(section) : QString();
    QString e = entry ? QString::fromUtf16(entry) : QString();
    // QSettings takes a slash as the group separator, so slashes inside the names become
    // backslashes and exactly one separator remains. Section "A/B" with entry "C" gives "A\B/C".
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    e.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s + QLatin1Char('/') + e;
}
} // namespace

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    QVariant v = Profile()->value(KeyOf(lpszSection, lpszEntry));
    if (!v.isValid())
        return UINT(nDefault);
    bool ok = false;
    // The whole text must be a decimal int, apart from blanks around it: " 42 " gives 42, while
    // "42px" gives the default. A stored -1 comes back as the largest UINT.
    int i = v.toString().trimmed().toInt(&ok);
    return ok ? UINT(i) : UINT(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!lpszSection || !lpszEntry)
        return FALSE;
    Profile()->setValue(KeyOf(lpszSection, lpszEntry), QString::number(nValue));
    return TRUE;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    QVariant v = Profile()->value(KeyOf(lpszSection, lpszEntry));
    if (!v.isValid())
        return lpszDefault ? CString(lpszDefault) : CString();
    return CString::FromQString(v.toString());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    QSettings* s = Profile();
    if (!lpszEntry) {
        s->remove(QString::fromUtf16(lpszSection));
        return TRUE;
    }
    // A null value deletes the entry, so a later read returns the caller's default.
    if (!lpszValue) {
        s->remove(KeyOf(lpszSection, lpszEntry));
        return TRUE;
    }
    s->setValue(KeyOf(lpszSection, lpszEntry), QString::fromUtf16(lpszValue));
    return TRUE;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    // Once this check has passed, the outputs are null and 0 on each failure below, so the caller
    // can delete the pointer in either case.
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    QVariant v = Profile()->value(KeyOf(lpszSection, lpszEntry));
    if (!v.isValid())
        return FALSE;
    QString hex = v.toString();
    if (hex.size() % 2 != 0)
        return FALSE;
    // fromHex skips characters that are not hex digits, so damaged text can come out short: "zz1F"
    // yields one byte where two are expected and is refused.
    QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.size() * 2 != hex.size())
        return FALSE;
    *ppData = new BYTE[size_t(bytes.size()) + 1];
    // The buffer has one spare byte at the end, which is left unset and not counted in *pBytes.
    std::copy(bytes.begin(), bytes.end(), *ppData);
    *pBytes = UINT(bytes.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (!lpszSection || !lpszEntry)
        return FALSE;
    QByteArray bytes(reinterpret_cast<const char*>(pData), int(nBytes));
    // Two hex digits for each byte, the form GetProfileBinary expects: the bytes 0x1F 0xA0 are
    // stored as "1FA0".
    Profile()->setValue(KeyOf(lpszSection, lpszEntry), QString::fromLatin1(bytes.toHex().toUpper()));
    return TRUE;
}

// ---- command line and misc ------------------------------------------------------------------

CString platform::BuildCommandLine(int argc, char** argv)
{
    QStringList parts;
    // Starts at 1 to leave out the program's own name. The arguments `a b` and `c` become `"a b"
    // c`.
    for (int i = 1; i < argc; ++i) {
        QString a = QString::fromLocal8Bit(argv[i]);
        if (a.trimmed().isEmpty())
            continue; // an argument of blanks only adds nothing
        if (a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('\t')))
            a = QLatin1Char('"') + a + QLatin1Char('"');
        parts << a;
    }
    QString line = parts.join(QLatin1Char(' '));
    if (line.trimmed().isEmpty())
        line.clear();
    return CString::FromQString(line);
}

namespace {
bool HasSwitch(LPCTSTR cmdLine, const char* name)
{
    if (!cmdLine)
        return false;
    const QStringList words = QString::fromUtf16(cmdLine).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        // The rest of the word must equal the name, in any case: "/embedding" matches "Embedding",
        // "-EmbeddingX" does not.
        if ((w.startsWith(QLatin1Char('-')) || w.startsWith(QLatin1Char('/'))) &&
            w.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

BOOL CWinApp::RunEmbedded()
{
    return HasSwitch(m_lpCmdLine, "Embedding") ? TRUE : FALSE;
}
BOOL CWinApp::RunAutomated()
{
    return HasSwitch(m_lpCmdLine, "Automation") ? TRUE : FALSE;
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    return ::LoadCursor(m_hInstance, lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    // A null instance selects the system's predefined cursors instead of the program's resources.
    return ::LoadCursor(nullptr, lpszCursorName);
}
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(m_hInstance, lpszResourceName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource));
}
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    return ::LoadIcon(nullptr, lpszIconName);
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText)
{
    if (!qApp)
        return;
    // Starts from the current palette so that the other colours keep their values; the class name
    // below limits the change to QDialog and classes derived from it.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, QColor(GetRValue(clrCtlBk), GetGValue(clrCtlBk), GetBValue(clrCtlBk)));
    p.setColor(QPalette::WindowText, QColor(GetRValue(clrCtlText), GetGValue(clrCtlText), GetBValue(clrCtlText)));
    QApplication::setPalette(p, "QDialog");
}

void CWinApp::OnAppExit()
{
    // Sends a close request instead of ending the loop, so the main window's own WM_CLOSE handling
    // decides what happens. Without a main window the command does nothing.
    if (CWnd* main = GetMainWnd(); main && ::IsWindow(main->m_hWnd))
        main->SendMessage(WM_CLOSE);
}

// ---- documents ----------------------------------------------------------------------------------

platform::DocManagerLink& platform::AppDocManager()
{
    // Created on the first call, so the pointers can be installed even from static initialisers,
    // in whatever order these run.
    static DocManagerLink link;
    return link;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (auto fn = platform::AppDocManager().addDocTemplate)
        fn(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    auto fn = platform::AppDocManager().firstTemplatePosition;
    return fn ? fn() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    auto fn = platform::AppDocManager().nextTemplate;
    if (!fn || !pos) {
        // Clearing the position ends a caller's loop that runs while pos is not null.
        pos = nullptr;
        return nullptr;
    }
    return fn(pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    auto fn = platform::AppDocManager().openDocumentFile;
    // Null may also mean that no document manager is installed; the caller cannot tell the two
    // apart.
    return fn ? fn(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (auto fn = platform::AppDocManager().addToRecentFileList)
        fn(lpszPathName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    platform::DocManagerLink& link = platform::AppDocManager();
    // Without a loader only the latest count is remembered: a second early call overwrites the
    // first.
    if (link.loadStdProfileSettings)
        link.loadStdProfileSettings(nMaxMRU);
    else
        link.pendingMaxMRU = static_cast<int>(nMaxMRU);
}
