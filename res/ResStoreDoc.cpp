// The catalogue's texts, templates and pictures for the store document: opening, connection and content model.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_StoreDoc()
{
}
