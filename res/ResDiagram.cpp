// The catalogue's texts, templates and pictures for the diagram framework: shapes, placement, picks and marks.
#include <res/IdsDiagram.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_Diagram()
{
    PLATFORM_STRINGS({
        {IDS_DIAGRAM_MARK_REFUSED, u"These two elements cannot be marked as related."},
        {IDS_DIAGRAM_NO_END_NODE, u"The link \"%1\" cannot be drawn: its end \"%2\" is not in the diagram."},
        {IDS_DIAGRAM_NOT_PLACED, u"\"%1\" has no stored position; it is placed at the top left."},
        {IDS_DIAGRAM_CANNOT_BUILD, u"The diagram of \"%1\" cannot be shown."},
        {IDS_DIAGRAM_BEZIER_REFUSED, u"A curve cannot be drawn: its points do not fit its degree."},
        {IDS_DIAGRAM_BEZIER_NO_MEMORY, u"A curve cannot be drawn: there is not enough memory."},
    });
}
