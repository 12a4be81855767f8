// The catalogue's texts, templates and pictures for open documents and frames, the open operations, application commands.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_Registries()
{
}
