// The catalogue's texts of the application's further commands.
#include <res/IdsAppCommands.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/Resources.h>

void RegisterResources_AppCommands()
{
    PLATFORM_STRINGS({
        {IDS_NEWSTORE_TITLE, u"New Store"},
        {IDS_NEWSTORE_REPLACE_ASK, u"\"%1\" already exists. Replace it with a new, empty store?"},
        {IDS_NEWSTORE_FAILED, u"The store \"%1\" could not be made: %2"},
    });
}
