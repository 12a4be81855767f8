// the store document's frame names its zoom commands itself: it comes before the main frame's ids
#include <documents/StoreDoc.h>

#include <app/About.h>
#include <app/Fonts.h>
#include <app/MainFrame.h>
#include <app/MainFrameHost.h>
#include <res/IdsAppCommands.h>
#include <res/IdsMainFrame.h>
#include <app/Settings.h>
#include <app/SmallDialogs.h>
#include <app/Splash.h>
#include <app/StoreApp.h>
#include <app/StoreDocTemplate.h>
#include <diagrams/DiagramDoc.h>
#include <documents/BrowseDoc.h>
#include <documents/ObjectDoc.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>
#include <res/StringIds.h>

#include <platform/disp/disp.h>

#include <engine/core/StoreException.h>
#include <engine/vocabulary.h>

#include <cstdlib>
#include <res/Text.h>

// Both flags stay FALSE when the version query fails or reports another platform. InitInstance
// then sets no registry key.
BOOL g_bWinNT = FALSE;
BOOL g_bWin95 = FALSE;

IMPLEMENT_DYNAMIC(CStoreApp, CWinApp)

BEGIN_MESSAGE_MAP(CStoreApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    // open documents and frames
    ON_COMMAND(ID_STORE_OPEN_ITEM, OnOpenStoreItem)
    ON_UPDATE_COMMAND_UI(ID_STORE_OPEN_ITEM, OnUpdateWritableStore)
    ON_COMMAND(ID_STORE_SHOW_PRIMARY, OnShowStoreDoc)
    ON_UPDATE_COMMAND_UI(ID_STORE_SHOW_PRIMARY, OnUpdateHasStoreDoc)
    ON_COMMAND(ID_DIAGRAM_NEW_OBJECT, OnNewObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_DIAGRAM_NEW_OBJECT, OnUpdateWritableStore)
    ON_COMMAND(ID_BROWSER_OPEN, OnBrowserOpen)
    ON_UPDATE_COMMAND_UI(ID_BROWSER_OPEN, OnUpdateHasBrowser)
    ON_COMMAND(ID_BROWSER_SAVE, OnBrowserSave)
    ON_UPDATE_COMMAND_UI(ID_BROWSER_SAVE, OnUpdateHasBrowser)
    ON_COMMAND(ID_STORE_CLOSE, OnCloseStore)
    ON_UPDATE_COMMAND_UI(ID_STORE_CLOSE, OnUpdateHasStoreDoc)
    ON_COMMAND(ID_STORE_SAVE_ALL, OnSaveAll)
    ON_UPDATE_COMMAND_UI(ID_STORE_SAVE_ALL, OnUpdateHasStoreDoc)
    ON_COMMAND(ID_STORE_STOP_LOADING, OnStopLoading)
    ON_UPDATE_COMMAND_UI(ID_STORE_STOP_LOADING, OnUpdateStopLoading)
    ON_COMMAND(ID_OBJECT_OPEN_BY_NAME, OnOpenObjectByName)
    ON_UPDATE_COMMAND_UI(ID_OBJECT_OPEN_BY_NAME, OnUpdateUnlessTemplateOpened)
    ON_COMMAND(ID_OBJECT_DEFINITION_PROPERTIES, OnDefinitionProperties)
    ON_UPDATE_COMMAND_UI(ID_OBJECT_DEFINITION_PROPERTIES, OnUpdateDefinitionProperties)
    ON_COMMAND(ID_FILE_OPEN, OnOpenStore)
    ON_COMMAND(ID_FILE_NEW, OnNewStore)
    ON_COMMAND(ID_STORE_CHECK_WHOLE, OnCheckWholeStore)
    ON_UPDATE_COMMAND_UI(ID_STORE_CHECK_WHOLE, OnUpdateCheckWholeStore)
    ON_COMMAND(ID_VIEW_OPTIONS, OnOptions)
    ON_COMMAND(ID_STORE_IMPORT_FILE, OnImportFile)
    ON_UPDATE_COMMAND_UI(ID_STORE_IMPORT_FILE, OnUpdateImportFile)
    ON_COMMAND(ID_STORE_DELETE_NAME, OnDeleteStoredName)
    ON_UPDATE_COMMAND_UI(ID_STORE_DELETE_NAME, OnUpdateWritableStore)
    ON_COMMAND(ID_STORE_DELETE_DEFINITION, OnDeleteDefinition)
    ON_UPDATE_COMMAND_UI(ID_STORE_DELETE_DEFINITION, OnUpdateWritableStore)
    ON_COMMAND(ID_STORE_DELETE_OBJECT, OnDeleteObjectByName)
    ON_UPDATE_COMMAND_UI(ID_STORE_DELETE_OBJECT, OnUpdateWritableStore)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentStoreMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentStore)
    // change broadcasts and named pictures
    ON_COMMAND(ID_VIEW_SHOW_PICTURES, OnToggleShowPictures)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SHOW_PICTURES, OnUpdateShowPictures)
    ON_COMMAND(ID_VIEW_REFRESH_ALL, OnRefreshAll)
    ON_COMMAND(ID_WINDOW_CLOSE_OBJECTS, OnCloseObjectWindows)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE_OBJECTS, OnUpdateHasStoreDoc)
    ON_COMMAND(ID_STORE_MARK_MODIFIED, OnMarkModified)
    ON_UPDATE_COMMAND_UI(ID_STORE_MARK_MODIFIED, OnUpdateHasStoreDoc)
END_MESSAGE_MAP()

const LPCTSTR CStoreApp::s_lockedControls[3] = {u"StoreDesk.Sheet", u"StoreDesk.Grid", u"StoreDesk.MediaPlayer"};

namespace {

// Gives the index of the first occurrence, or -1 when the marker is missing or the name is null,
// so callers can test for a minimum position without a null check of their own.
int FindMarker(LPCTSTR lpszName, const char* marker)
{
    if (lpszName == nullptr)
        return -1;
    return CString(lpszName).Find(CString::FromUtf8(marker));
}

} // namespace

CStoreApp::CStoreApp() : CWinApp(nullptr)
{
    // Seeded from the tick count so that std::rand does not give the same sequence in every run.
    std::srand(static_cast<unsigned>(::GetTickCount()));
    m_bDiagramServerMode = FALSE;
    m_bListServerMode = FALSE;
    m_bOpenedByTemplate = FALSE;
    g_bWin95 = FALSE;
    g_bWinNT = FALSE;
    OSVERSIONINFO info{};
    // GetVersionEx reads the size to learn which structure it was given, and fails if it is not
    // set first.
    info.dwOSVersionInfoSize = sizeof(info);
    if (::GetVersionEx(&info)) {
        g_bWin95 = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
        g_bWinNT = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
        m_bNewShell = info.dwMajorVersion >= 4;
    }
    m_strDefaultFace = AppFonts::kFace1;
    m_nPagesAcross = 1;
    m_nPagesDown = 1;
    m_bPageGridSet = FALSE;
    m_pCurrentStoreDoc = nullptr;
    m_bClosingAll = FALSE;
    m_bUseSheetControl = 0;
    UseDefinitionEditors();
}

CStoreApp::~CStoreApp()
{
    for (LPCTSTR name : s_lockedControls)
        AfxOleUnlockControl(name);
    // settings that were never read are not written over the user's
    if (m_bSettingsLoaded)
        SaveAppSettings();
    // The host does not belong to this object, so the four hooks InitInstance put there are taken
    // out again before the application is gone.
    CStoreAppFrameHost& host = DefaultFrameHost();
    host.m_pfnCloseSplash = nullptr;
    host.m_pfnPrepareWindowArrange = nullptr;
    host.m_pfnStopIncrementalLoad = nullptr;
    host.m_pfnRunToolbarsDialog = nullptr;
}

// Returning FALSE ends the start. The order matters: settings come before fonts, templates before
// the server connections that index them, and the engine must be running before a store is opened.
BOOL CStoreApp::InitInstance()
{
    CStoreEngineStartup& engine = *m_pEngine;
    // Tested before anything is created; this exit shows no message.
    if (engine.Available() == 0)
        return FALSE;
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        return FALSE;
    }
    Enable3dControls();
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));

    // RunAutomated is asked only when RunEmbedded answers FALSE. The result is needed at once,
    // because a start on behalf of another program shows no splash.
    m_bEmbedded = RunEmbedded() || RunAutomated();
    const CString strStoreName = StoreNameFromCommandLine(m_lpCmdLine);
    if (!m_bEmbedded && strStoreName.IsEmpty())
        CreateSplash();

    AfxEnableControlContainer();
    for (LPCTSTR name : s_lockedControls)
        AfxOleLockControl(name);

    // Has to precede InitSettingsAndFonts: the key decides where the profile is read from. Without
    // it the profile stays an INI file.
    if (g_bWinNT || g_bWin95)
        SetRegistryKey(u"StoreDesk");

    if (!InitSettingsAndFonts())
        return FALSE;
    RegisterTemplates();

    // The hooks are plain function pointers, so these lambdas capture nothing and look the
    // application up on each call. They do nothing when the running application is not a
    // CStoreApp. They are set before the main frame is made, so that it finds them in place.
    DefaultFrameHost().m_pfnCloseSplash = [] {
        if (CStoreApp* pApp = GetStoreApp())
            pApp->CloseSplash();
    };
    DefaultFrameHost().m_pfnPrepareWindowArrange = [] {
        if (CStoreApp* pApp = GetStoreApp())
            pApp->PrepareWindowArrange();
    };
    DefaultFrameHost().m_pfnStopIncrementalLoad = [] {
        if (CStoreApp* pApp = GetStoreApp())
            pApp->OnStopLoading();
    };
    DefaultFrameHost().m_pfnRunToolbarsDialog = &CToolbarsDlg::RunOnBarValues;
    auto* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr)) {
        if (!::IsWindow(pMainFrame->GetSafeHwnd()))
            delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;

    try {
        // Only a StoreException is caught here; an exception of another type leaves InitInstance.
        engine.StartLibrary();
    } catch (StoreException* e) {
        // The report also deletes the exception, so e must not be used after this call.
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return FALSE;
    }
    engine.InitializeRuntime();
    engine.InitializeCollections();
    if (!AcceptStoreRelease(engine)) {
        CString text;
        text = CatalogueText(IDS_STARTUP_RELEASE_REFUSED);
        AfxMessageBox(text, MB_ICONHAND, 0);
        return FALSE;
    }
    // Reached only with an accepted release, so a refused one gets none of these options. Both
    // timeouts are in milliseconds: 5000 is five seconds.
    engine.SetStartupOption(0);
    engine.InitializeSecond();
    engine.InitializeThird();
    engine.EnableStartupOption(1);
    engine.SetFirstTimeout(5000);
    engine.SetSecondTimeout(5000);

    // The indexes 5 and 6 must match the order in RegisterTemplates, where those slots hold the
    // list and diagram server templates.
    m_listServer.ConnectTemplate(u"{5D2C7A40-1B64-4E0F-9A53-7C1D20A1B001}", m_pTemplates[5], TRUE);
    m_diagramServer.ConnectTemplate(u"{5D2C7A40-1B64-4E0F-9A53-7C1D20A1B002}", m_pTemplates[6], TRUE);
    COleTemplateServer::RegisterAll();
    // An embedded or automated start succeeds here without showing the main frame or opening a
    // store.
    if (m_bEmbedded)
        return TRUE;
    m_listServer.UpdateRegistry(OAT_INPLACE_SERVER);
    m_diagramServer.UpdateRegistry(OAT_INPLACE_SERVER);

    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();
    // Comes last, when the engine is set up and the frame is on the screen.
    if (!strStoreName.IsEmpty())
        OpenStoreByName(strStoreName);
    return TRUE;
}

void CStoreApp::CreateSplash()
{
    auto* pSplash = new CSplashDlg;
    // m_pSplash is set only for a window that was really created; otherwise it stays null and
    // CloseSplash has nothing to do.
    if (pSplash->Create(nullptr))
        m_pSplash = pSplash;
    else if (!::IsWindow(pSplash->GetSafeHwnd()))
        delete pSplash;
}

// Fills m_pTemplates by fixed position, then hands the templates to the document manager in the
// same order. Other code picks a template by its index, so a new kind belongs at the end, with
// kTemplateCount raised to match.
void CStoreApp::RegisterTemplates()
{
    m_pTemplates[0] = new CMultiDocTemplate(IDR_STORETYPE, RUNTIME_CLASS(CStoreDoc), RUNTIME_CLASS(CSplitChildFrame),
                                            RUNTIME_CLASS(CStoreView));
    m_pTemplates[1] = new CMultiDocTemplate(IDR_STORETYPE, RUNTIME_CLASS(CDiagramDoc), RUNTIME_CLASS(CChildFrame),
                                            RUNTIME_CLASS(CDiagramView));
    m_pTemplates[2] = new CMultiDocTemplate(IDR_STORETYPE, RUNTIME_CLASS(CReadOnlyDiagramDoc),
                                            RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CDiagramView));
    m_pTemplates[3] = new CMultiDocTemplate(IDR_STORETYPE, RUNTIME_CLASS(CObjectDoc), RUNTIME_CLASS(CEntryChildFrame),
                                            RUNTIME_CLASS(CEntryView));
    m_pTemplates[4] = new CMultiDocTemplate(IDR_BROWSETYPE, RUNTIME_CLASS(CBrowseDoc), RUNTIME_CLASS(CBrowseFrame),
                                            RUNTIME_CLASS(CRangeView));
    m_pTemplates[5] = new CStoreDocTemplate(IDR_LISTSERVERTYPE, RUNTIME_CLASS(CStoreDoc),
                                            RUNTIME_CLASS(CSplitChildFrame), RUNTIME_CLASS(CBoundView2));
    // Only the two server templates, 5 and 6, get server information: the frame and view classes
    // used when a document is edited in place inside another program.
    m_pTemplates[5]->SetServerInfo(794, 795, RUNTIME_CLASS(CInPlaceFrame), RUNTIME_CLASS(CBoundView2));
    m_pTemplates[6] = new CStoreDocTemplate(IDR_DIAGRAMSERVERTYPE, RUNTIME_CLASS(CStoreDoc),
                                            RUNTIME_CLASS(CSplitChildFrame), RUNTIME_CLASS(CZoomDiagramView));
    m_pTemplates[6]->SetServerInfo(796, 797, RUNTIME_CLASS(CInPlaceFrame), RUNTIME_CLASS(CZoomDiagramView));
    for (CDocTemplate* pTemplate : m_pTemplates)
        platform::DocManager::Get().AddDocTemplate(pTemplate);
}

CString CStoreApp::StoreNameFromCommandLine(LPCTSTR lpszCmdLine)
{
    // A null command line is treated like an empty one.
    CString text(lpszCmdLine ? lpszCmdLine : u"");
    text.Trim();
    // The whole trimmed text must equal a switch, in upper or lower case: "-embedding" gives an
    // empty name, while a longer text that merely contains it is kept as a name.
    for (LPCTSTR sw : {u"-Embedding", u"/Embedding", u"-Automation", u"/Automation"})
        if (text.CompareNoCase(sw) == 0)
            return CString();
    // The length test protects the index accesses on an empty text and keeps a lone quote, which
    // is both first and last character, from counting as a pair. For "my store" in quotes the
    // length is 10, so Mid(1, 8) leaves my store. Blanks inside the quotes stay, since trimming
    // came earlier.
    if (text.GetLength() >= 2 && text[0] == u'"' && text[text.GetLength() - 1] == u'"')
        text = text.Mid(1, text.GetLength() - 2);
    return text;
}

void CStoreApp::CloseSplash()
{
    // the splash deletes itself once its closing timer has run
    if (CSplashDlg* pSplash = m_pSplash) {
        // Cleared before closing starts, so a further call finds null and never touches a splash
        // that may already have deleted itself.
        m_pSplash = nullptr;
        pSplash->StartClosing();
    }
}

void CStoreApp::OnAppAbout()
{
    CAboutDlg::Show(g_bWinNT, g_bWin95, m_pMainWnd);
}

int CStoreApp::ZoomFromText(const CString& strText)
{
    return CMainFrame::ZoomFromText(strText);
}

int CStoreApp::GetCurrentZoom()
{
    return CMainFrame::GetCurrentZoom();
}

int CStoreApp::ExitInstance()
{
    // The list does not exist until LoadStdProfileSettings has run, so a start that failed earlier
    // has nothing to write. The other settings are saved by the destructor.
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    return CWinApp::ExitInstance();
}

BOOL CStoreApp::InitSettingsAndFonts()
{
    // Read first because the fonts depend on the stored face, character set and pitch.
    LoadAppSettings();
    // From here on the destructor may save; before this point it would write defaults over the
    // user's values.
    m_bSettingsLoaded = TRUE;
    // The running option starts from the stored one but is a separate field, so SetShowPictures
    // changes the display without changing the start value.
    m_bShowPictures = m_bShowPicturesAtStart;
    CreateAppFonts();
    // The File menu's recent list gets four entries.
    LoadStdProfileSettings(4);
    return TRUE;
}

BOOL CStoreApp::HasStoreMarker(LPCTSTR lpszName)
{
    // The marker counts at any position, index 0 included; a null name gives FALSE.
    return FindMarker(lpszName, kServerMarker) >= 0;
}

BOOL CStoreApp::HasQualifierMarker(LPCTSTR lpszName)
{
    // At least two characters must stand before the marker: index 2 gives TRUE, index 1 FALSE.
    // Only the first occurrence is looked at, so a name with the marker at 0 and again at 5 gives
    // FALSE.
    return FindMarker(lpszName, kQualifierMarker) >= 2;
}
