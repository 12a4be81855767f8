// The catalogue's texts, templates and pictures for the store view and the store document's split frame.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_StoreView()
{
}
