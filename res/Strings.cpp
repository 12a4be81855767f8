// The system's string catalogue and version table. Ids are in StringIds.h.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

// Declared by hand for the call near the end of RegisterResources_storedesk; if the definition
// gets other parameters, the mismatch shows up at link time and not when this file is compiled.
void RegisterHelpPages();

// Registers its own strings first, then calls the other registration functions one by one, and
// ends with the version table. A new set of resources needs its own call in the list.
void RegisterResources_storedesk()
{
    // Texts with %1 or %2 are for CatalogueText: "%1 version %2" with StoreDesk and 0.1 gives
    // "StoreDesk version 0.1". Those with %d, %s or %% need a printf-style formatter, where "%d%%"
    // with 100 gives "100%"; CatalogueText would leave them as they are. The IDR_ document types
    // hold the seven newline-separated fields of an MFC document template; an empty field still
    // needs its newline, or the later ones move up, as StoreDesk.List must stay sixth. The zoom
    // choices take seven consecutive ids from IDS_ZOOM_CHOICE_FIRST, so the ids up to + 6 must
    // stay free for them.
    PLATFORM_STRINGS({
        {AFX_IDS_APP_TITLE, u"StoreDesk"},
        // ---- 1. application shell: start-up and the document templates ----
        {IDP_OLE_INIT_FAILED, u"The object services could not be started. StoreDesk cannot run."},
        {IDR_STORETYPE, u"\nStore\nStore\n\n\n\n"},
        {IDR_BROWSETYPE, u"\nBrowse\nBrowse\n\n\n\n"},
        {IDR_LISTSERVERTYPE, u"\nStore list\nStore list\n\n\nStoreDesk.List\nStoreDesk store list"},
        {IDR_DIAGRAMSERVERTYPE, u"\nStore diagram\nStore diagram\n\n\nStoreDesk.Diagram\nStoreDesk store diagram"},
        {IDS_STARTUP_RELEASE_REFUSED, u"This release of the store engine cannot be used by StoreDesk."},
        {IDS_STARTUP_REPLACE_STORE, u"Another store is open. Close it and open the new one?"},
        {IDS_STARTUP_FAILED, u"StoreDesk stopped: %1"},
        {IDS_STARTUP_UNKNOWN_FAILURE, u"an unexpected failure"},
        // ---- 1. application shell ----
        // ---- 1. application shell: settings, fonts, recent list ----
        {IDS_FONT_LIST_FAILED, u"The chosen face cannot be used for lists. The standard list font is used instead."},
        {IDS_FONT_SMALL_FAILED,
         u"The chosen face cannot be used for small text. The standard list font is used instead."},
        {IDS_FONT_NO_FIT, u"No size of the chosen face fits the lists. The standard list font is used instead."},
        {IDS_RECENT_MENU_ITEM, u"&%d %s"},
        // ---- 1. application shell: progress, splash, About box, layout settings ----
        {IDS_PROGRESS_COUNT, u"%s"},
        {IDS_SPLASH_TITLE, u"StoreDesk"},
        {IDS_SPLASH_TEXT, u"Starting StoreDesk\u2026"},
        {IDS_ABOUT_DEFAULT_VERSION, u"0.1"},
        {IDS_ABOUT_DEFAULT_PRODUCT, u"StoreDesk"},
        {IDS_ABOUT_VERSION_LINE, u"%1 version %2"},
        {IDS_ABOUT_STORE_SUFFIX, u", in use"},
        {IDS_ABOUT_PLATFORM_NT, u"Platform: desktop with the full system interface"},
        {IDS_ABOUT_PLATFORM_95, u"Platform: desktop with the compact system interface"},
        {IDS_ABOUT_PLATFORM_OTHER, u"Platform: other desktop"},
        // ---- 1. application shell: main frame and its bars ----
        {IDS_MAINFRAME_TITLE, u"StoreDesk"},
        {IDS_RESOURCE_MODULE_FAILED,
         u"The resource module of StoreDesk cannot be loaded. StoreDesk cannot start; install it again."},
        {IDS_BAR_CAPTION_ZOOM, u"Zoom"},
        {IDS_BAR_CAPTION_120, u"Standard"},
        {IDS_BAR_CAPTION_119, u"Store"},
        {IDS_BAR_CAPTION_117, u"Diagram"},
        {IDS_BAR_CAPTION_118, u"Windows"},
        {IDS_ZOOM_FORMAT, u"%d%%"},
        {IDS_ZOOM_CHOICE_FIRST + 0, u"25%"},
        {IDS_ZOOM_CHOICE_FIRST + 1, u"50%"},
        {IDS_ZOOM_CHOICE_FIRST + 2, u"75%"},
        {IDS_ZOOM_CHOICE_FIRST + 3, u"100%"},
        {IDS_ZOOM_CHOICE_FIRST + 4, u"150%"},
        {IDS_ZOOM_CHOICE_FIRST + 5, u"200%"},
        {IDS_ZOOM_CHOICE_FIRST + 6, u"400%"},
    });
    // No result is looked at, so a call that fails without throwing does not stop the ones after
    // it.
    RegisterDialogs_shell();
    RegisterResources_mainframe();
    RegisterImages_shell();
    RegisterResources_Diagram();
    RegisterResources_ObjectDiagram();
    RegisterResources_Hierarchy();
    RegisterResources_MemberBox();
    RegisterResources_NestedBox();
    RegisterResources_Cloud();
    RegisterResources_StoreDoc();
    RegisterResources_StoreView();
    RegisterResources_StoreList();
    RegisterResources_Registries();
    RegisterResources_FormBase();
    RegisterResources_StoredForm();
    RegisterResources_HexDump();
    RegisterResources_FormPanels();
    RegisterResources_Controls();
    RegisterResources_AppDialogs();
    RegisterResources_AppCommands();
    RegisterResources_EntryList();
    RegisterResources_EntrySheet();
    RegisterResources_Browse();
    RegisterResources_BrowseLists();
    RegisterResources_Schema();
    RegisterResources_ObjectInfo();
    RegisterResources_EntryDefs();
    RegisterHelpPages();
    PLATFORM_VERSIONINFO({
        {u"CompanyName", u"StoreDesk"},
        {u"FileDescription", u"StoreDesk"},
        {u"FileVersion", u"0.1.0.0"},
        {u"InternalName", u"storedesk"},
        {u"OriginalFilename", u"storedesk"},
        {u"ProductName", u"StoreDesk"},
        {u"ProductVersion", u"0.1.0.0"},
    });
}
