#pragma once
// The application object: the run loop with idle processing, message pre-translation,
// the main window, the profile (settings kept in an INI file), the command line, help and
// message boxes, and the reporting of exceptions that reach a message boundary.

#include <platform/wnd/CWnd.h>

class QSettings;
class QWidget;
class CDocTemplate;
class CDocument;

namespace platform {
// How the application object reaches the document manager (installed by the document/view
// classes, which sit above the window layer). Until it is installed the template calls find
// nothing, and a LoadStdProfileSettings request waits for it (pendingMaxMRU).
struct DocManagerLink {
    void (*addDocTemplate)(CDocTemplate* pTemplate) = nullptr;
    POSITION (*firstTemplatePosition)() = nullptr;
    CDocTemplate* (*nextTemplate)(POSITION& pos) = nullptr;
    CDocument* (*openDocumentFile)(LPCTSTR lpszFileName) = nullptr;
    void (*addToRecentFileList)(LPCTSTR lpszPathName) = nullptr;
    void (*loadStdProfileSettings)(UINT nMaxMRU) = nullptr;
    int pendingMaxMRU = -1;
};
DocManagerLink& AppDocManager();
} // namespace platform

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = FALSE;

    virtual BOOL InitInstance();
    // Runs the Qt event loop with posted-message dispatch and idle processing until
    // WM_QUIT; then ExitInstance. Returns the exit code.
    virtual int Run();
    virtual int ExitInstance();
    // Called from input events before they are dispatched: the target window and its
    // parents have already declined it. TRUE eats the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Idle work: 0 updates the command UI of the main window and its descendants
    // (WM_IDLEUPDATECMDUI); 1 frees temporary objects. TRUE asks for more idle time.
    virtual BOOL OnIdle(LONG lCount);
    // Dispatches one queued message (waits for one). FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual CWnd* GetMainWnd();
    // Reports an exception that reached a message boundary (default: its ReportError).
    // The caller deletes it.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual BOOL IsIdleMessage(MSG* pMsg);

    int m_nExitCode = 0;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWDEFAULT;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    // ---- profile
    // Settings go to an INI file "<application>.ini" under "<key>/" in the user's
    // configuration directory; without a key, the file sits in that directory itself.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // *ppData is allocated with new[]; the caller deletes it.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
    // The file the profile is kept in.
    CString GetProfileFilePath();
    // Writes pending settings to the file.
    void SyncProfile();

    // ---- documents (the document manager's)
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // The recent-file list with nMaxMRU entries, read from the profile.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);

    // ---- message boxes and help
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    afx_msg void OnHelp();
    afx_msg void OnHelpIndex();
    afx_msg void OnHelpFinder();
    afx_msg void OnHelpUsing();
    afx_msg void OnContextHelp();
    afx_msg void OnAppExit();

    // ---- command line
    // TRUE when the command line holds -Embedding or /Embedding (-Automation, /Automation).
    BOOL RunEmbedded();
    BOOL RunAutomated();

    // ---- resources
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));

    DECLARE_MESSAGE_MAP()

private:
    QSettings* Profile();
    QSettings* m_pProfile = nullptr;
    CString m_strAppName;
    CString m_strProfileName;
    CString m_strRegistryKey;
    CString m_strCmdLine;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Binds the application object to the running QApplication and records the command line.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// Destroys the windows that remain.
void AfxWinTerm();
// Frees the temporary objects of the window and drawing layers.
void AfxLockTempMaps();
BOOL AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);

// ---- message boxes ---------------------------------------------------------------------------
// All boxes go through CWinApp::DoMessageBox (when there is an application) to a message
// box owned by the active window. helpId 0: no help. With a UINT prompt id and the default
// help id, the help id is the prompt id.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// The end of a handler that shows what it caught: a message box with the exception's text,
// type and help id (no box for an exception without a text); the exception is deleted.
// Returns the button pressed, 0 when no box was shown.
int AfxReportAndDelete(CException* e, UINT nType = MB_OK, UINT nIDHelp = 0);
int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);

namespace platform {

// One message box as the program asked for it.
struct MessageBoxRequest {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;
    UINT helpId = 0; // 0: no help
};

// A hook that answers message boxes instead of showing them (tests). Returns the button
// (IDOK ...). Returns the previous hook.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// Shows the box (or asks the hook): the common end of every message-box call.
int ShowMessageBox(const MessageBoxRequest& request);

// ---- help ------------------------------------------------------------------------------------
// The help directory holds index.html (the general page) and contexts.ini
// ("0x20086=options.html#general"). Pages open in the program's help window.
class HelpService {
public:
    // The help directory (default: "help" beside the program when it holds index.html, else
    // the pages the program carries as resources under ":/help").
    static void SetHelpDirectory(const CString& dir);
    static CString HelpDirectory();
    // Opens the page of a HELP_CONTEXT id (the general page when the context has none), the
    // general page, or ends help (HELP_QUIT closes the window). FALSE when the program has no
    // help pages at all (after a box that says so).
    static BOOL Show(DWORD_PTR dwData, UINT nCmd);
    // The page (relative to the directory) of a context id, empty when unknown.
    static CString TopicOf(DWORD_PTR contextId);
    // The help window while it is open (NULL otherwise), and the page it shows (relative to
    // the help directory, without the anchor; empty without a window).
    static QWidget* Window();
    static CString ShownPage();
};

// A hook that receives help requests instead of opening pages (tests). Returns the
// previous hook.
using HelpHook = std::function<void(DWORD_PTR dwData, UINT nCmd)>;
HelpHook SetHelpHook(HelpHook hook);

// Where the profile files go (tests point this at a temporary directory). Empty: the
// user's configuration directory.
void SetProfileRoot(const CString& dir);
CString ProfileRoot();

// The command line as the program was started (arguments joined by blanks, an argument
// with a blank in double quotes).
CString BuildCommandLine(int argc, char** argv);
// The command line of this run (set by the program's main; AfxWinInit with a NULL command
// line takes it from here).
CString& ProgramCommandLine();

} // namespace platform

// ---- the program's entry ------------------------------------------------------------------------
// Defined by the program: runs it after QApplication exists and returns the exit code.
int RunApplication();
