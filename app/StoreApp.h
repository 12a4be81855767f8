// The application object: the user's settings and the connection library's configuration kept
// in the profile, the screen fonts of every view, the recent list of the File menu and the
// broadcast of changed display settings.
#pragma once

#include <platform/framework.h>

#include <app/RecentList.h>
#include <app/Startup.h>

#include <memory>

// The open windows that hear of changed fonts and display options, in the order they are told.
// The documents and frames that hold them implement it; the application only keeps the order.
class CDisplaySettingsTargets {
public:
    virtual ~CDisplaySettingsTargets() = default;
    // TRUE while a current store document exists; without one nothing is told.
    virtual BOOL HasCurrentStoreDoc() = 0;
    // The current store document, then every further one.
    virtual void ApplyToStoreDocs() = 0;
    // Every registered form frame.
    virtual void ApplyToFormFrames() = 0;
    // Every entry child frame.
    virtual void ApplyToEntryFrames() = 0;
    // The browse frame, when it is open.
    virtual void ApplyToBrowseFrame() = 0;
    // The active document of every object-diagram frame, then of every read-only one.
    virtual void NotifyDiagramDocs() = 0;
};

class CSplashDlg;
class CStoreDoc;

// The platform the program runs on: the full desktop interface (NT), the compact one (95),
// or neither (this platform: the profile is an INI file).
extern BOOL g_bWinNT;
extern BOOL g_bWin95;

class CStoreApp : public CWinApp {
    DECLARE_DYNAMIC(CStoreApp)
public:
    CStoreApp();
    ~CStoreApp() override;

    CStoreApp(const CStoreApp&) = delete;
    CStoreApp& operator=(const CStoreApp&) = delete;

    // ---- start-up and shut-down
    enum { kTemplateCount = 7 };
    BOOL m_bNewShell = FALSE;
    CDocTemplate* m_pTemplates[kTemplateCount] = {};
    COleTemplateServer m_listServer;
    COleTemplateServer m_diagramServer;
    CSplashDlg* m_pSplash = nullptr;
    BOOL m_bEmbedded = FALSE;
    BOOL m_bOpenedByTemplate = FALSE;
    BOOL m_bListServerMode = FALSE;
    BOOL m_bDiagramServerMode = FALSE;
    int m_nPagesAcross = 1;
    int m_nPagesDown = 1;
    BOOL m_bPageGridSet = FALSE;
    CStoreDoc* m_pCurrentStoreDoc = nullptr;
    BOOL m_bClosingAll = FALSE;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The store's name or path in a command line: empty for blanks only and for the embedding
    // and automation switches; one pair of surrounding double quotes is removed.
    static CString StoreNameFromCommandLine(LPCTSTR lpszCmdLine);
    // Opens the store with the given name or path.
    virtual void OpenStoreByName(LPCTSTR lpszName);
    // TRUE when a current store document exists and may be changed.
    virtual BOOL CanModifyStore();
    // The splash starts closing (the main frame calls it after painting its logo).
    void CloseSplash();
    afx_msg void OnAppAbout();
    // The zoom rules of the main frame.
    int ZoomFromText(const CString& strText);
    int GetCurrentZoom();
    // The engine's start-up calls (tests put a recording table in their place).
    CStoreEngineStartup* m_pEngine = &DefaultEngineStartup();
    // Reads the settings, makes the fonts and the recent list of the File menu.
    BOOL InitSettingsAndFonts();
    BOOL m_bSettingsLoaded = FALSE;

    // ---- profile settings
    void LoadAppSettings();
    void SaveAppSettings();
    // Writes the recent store names of the open dialog (count, then the entries in order).
    void SaveRecentNames();
    // Creates the recent list of the File menu with nMaxMRU entries and reads it; then reads
    // the print-preview page count.
    void LoadStdProfileSettings(UINT nMaxMRU);

    // Names with the store marker are kept as given (never made full paths); a name with the
    // qualifier marker at index 2 or later carries a qualifier.
    static BOOL HasStoreMarker(LPCTSTR lpszName);
    static BOOL HasQualifierMarker(LPCTSTR lpszName);

    CStringList m_sessionStrings;       // handed to each new connection
    // Sets pList to the connection strings and answers their count.
    int GetSessionStringList(CStringList*& pList)
    {
        pList = &m_sessionStrings;
        return static_cast<int>(m_sessionStrings.GetCount());
    }
    CStringList m_recentNames;          // recent store names of the open dialog
    CString m_strFontFace;              // face of the user list font; empty: the default fonts
    int m_nFontCharSet = 0;
    int m_nFontPitchAndFamily = 0;
    int m_nOpenMode = 0;
    int m_nDefaultKind = 1;
    int m_bShowPicturesAtStart = 1;
    int m_bShowPictures = 1;
    int m_bTuneConnection = 0;
    int m_bLoadNamesIncrementally = 0;
    int m_nTuneValue2 = 1024;
    int m_nTuneValue1 = 1;
    int m_nSessionOption = 0;
    int m_bCloseFormsWithDiagram = 0;
    int m_bLayoutFlag = 1;
    int m_nSessionMode = 1;
    int m_nLayoutGap = 100;
    int m_nLayoutSpacing = 18;
    int m_nDefaultZoom = 100;
    int m_bUseSheetControl = 0;
    CString m_strStorePath;
    int m_objectLabelFlags[3] = {1, 1, 0};
    int m_statsFlags[5] = {0, 0, 0, 0, 1};
    int m_sheetOptions[8] = {80, 30, 1, 1, 1, 1, 0, 1};
    int m_nPreviewPages = 0;

    // ---- fonts
    enum { kFontCount = 11 };
    CFont m_fonts[kFontCount];
    CFont& m_fontTip = m_fonts[0];
    CFont& m_fontDump = m_fonts[2];

    int m_nListFontHeight = 12;   // height the user list font ended up with
    int m_nSmallFontHeight = 10;  // height the user small font ended up with
    CString m_strAppliedFontFace;
    int m_nFontMargin = 0;        // list font height / 20
    CString m_strDefaultFace;

    void CreateAppFonts();
    BOOL CreateUserFonts(LPCTSTR lpszFace, int nCharSet, int nPitchAndFamily);
    void SetUserFont(LPCTSTR lpszFace, int nCharSet, int nPitchAndFamily);
    CFont* GetListFont();
    CFont* GetSmallFont();
    // The grid control's font: size and face; FALSE when the control keeps its own.
    BOOL GetFontFace(int& nSize, CString& strFace);

    // ---- display settings
    void BroadcastDisplaySettings();
    CDisplaySettingsTargets* m_pDisplayTargets = nullptr;

    // ---- open documents and frames: the registries and the open operations
    // (bodies in app/Registries.cpp)

    // ---- change broadcasts and named pictures (bodies in app/Broadcasts.cpp)

    // ---- recent list
    CAppRecentFileList* GetRecentFileList() { return m_pRecentFileList.get(); }
    std::unique_ptr<CAppRecentFileList> m_pRecentFileList;

protected:
    // The profile as the settings see it (tests record the order of reads and writes).
    virtual UINT ReadSettingInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    virtual CString ReadSettingString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault);
    virtual void WriteSettingInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    virtual void WriteSettingString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // The active code page (932 switches the default list fonts to the system font).
    virtual UINT GetActiveCodePage() const;
    // The height in pixels of the sample text drawn with the font on the screen.
    virtual int MeasureSampleHeight(CDC& dc, CFont& font);
    // Makes the font from the description (deleting what it held).
    virtual BOOL CreateAppFont(CFont& font, const LOGFONT& lf);

private:
    void ReadTextList(CStringList& list, LPCTSTR lpszSection, LPCTSTR lpszCountEntry, LPCTSTR lpszEntryFormat);
    void WriteTextList(const CStringList& list, LPCTSTR lpszSection, LPCTSTR lpszCountEntry, LPCTSTR lpszEntryFormat);
    void DeleteUserFonts();
    void RegisterTemplates();

protected:
    // Creates and shows the splash window.
    virtual void CreateSplash();

private:
    // The hosted controls whose class objects stay loaded for the whole run.
    static const LPCTSTR s_lockedControls[3];

    DECLARE_MESSAGE_MAP()
};

// The program's main routine: the framework's sequence inside the engine's guard. An
// exception that escapes is reported on the standard error stream and the exit code reached
// so far is returned.
int RunApplication(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

inline CStoreApp* GetStoreApp()
{
    return static_cast<CStoreApp*>(AfxGetApp());
}
