// The system's string catalogue and version table. Ids are in StringIds.h.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_storedesk()
{
    PLATFORM_STRINGS({
        {AFX_IDS_APP_TITLE, u"StoreDesk"},
        // ---- 1. application shell ----
        {IDS_APP_SHORT_NAME, u"StoreDesk"},
        {IDS_APP_DESCRIPTION, u"A desktop front end to an object store"},
        // ---- 1. application shell: settings, fonts, recent list ----
        {IDS_FONT_LIST_FAILED, u"The chosen face cannot be used for lists. The standard list font is used instead."},
        {IDS_FONT_SMALL_FAILED, u"The chosen face cannot be used for small text. The standard list font is used instead."},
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
    });
    RegisterDialogs_shell();
    RegisterImages_shell();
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
