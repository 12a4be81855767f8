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
    });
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
