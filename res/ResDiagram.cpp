// The catalogue's texts, templates and pictures for the diagram framework: shapes, placement, picks and marks.
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_Diagram()
{
}
