// The catalogue's texts, templates and pictures for the diagram framework: shapes, placement, picks and marks.
#include <res/IdsDiagram.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_Diagram()
{
    PLATFORM_STRINGS({
        {IDS_DIAGRAM_MARK_REFUSED, u"These two elements cannot be marked as related."},
    });
}
