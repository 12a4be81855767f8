// The catalogue's texts, templates and pictures for the store list box and view; change broadcasts and named pictures.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_StoreList()
{
}
