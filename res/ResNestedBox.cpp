// The catalogue's texts for the nested-box diagram.
#include <res/IdsNestedBox.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>

// Enters the nested-box diagram's messages in the string table; they have no once-only guard, and
// a reworded message must keep its %1 and %2 marks with the same meaning.
void RegisterResources_NestedBox()
{
    PLATFORM_STRINGS({
        {IDS_NEST_NO_COUNT, u"The boxes nested in \"%1\" cannot be read from the store."},
        {IDS_NEST_NOT_PLACED,
         u"%1 boxes have no stored position, the first of them \"%2\"; they are placed at the top left."},
        {IDS_NEST_NO_FROM_BOX, u"The link \"%1\" cannot be drawn: its start \"%2\" is not in the diagram."},
        {IDS_NEST_NO_TO_BOX, u"The link \"%1\" cannot be drawn: its end \"%2\" is not in the diagram."},
    });
}
