// The catalogue's texts, templates and pictures for the hierarchy diagram and its tree of items.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_Hierarchy()
{
}
