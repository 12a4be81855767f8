// The catalogue's texts for the cloud diagram.
#include <res/IdsCloud.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/Resources.h>

// Hands the cloud diagram's wording to the platform's string table in one batch: name decorations,
// separators, and messages for items and links that cannot be placed or found.
void RegisterResources_Cloud()
{
    // Placeholder numbers follow the order of the arguments, not of the sentence:
    // IDS_CLOUD_NO_PARENT_NODE filled with A7 and B2 reads: The parent "B2" of the item "A7" is
    // not in the diagram.
    PLATFORM_STRINGS({
        {IDS_CLOUD_PREFIX_1, u"key "},
        {IDS_CLOUD_PREFIX_2, u"required "},
        {IDS_CLOUD_PREFIX_3, u"indexed "},
        {IDS_CLOUD_SUFFIX_1, u" *"},
        {IDS_CLOUD_SUFFIX_2, u" (inherited)"},
        {IDS_CLOUD_SEP_NAME, u":"},
        {IDS_CLOUD_SEP_TEXT, u"  "},
        {IDS_CLOUD_SEP_DRAW, u""},
        {IDS_CLOUD_SEP_END, u""},
        {IDS_CLOUD_NOT_PLACED,
         u"%1 items have no stored position, the first of them \"%2\"; they are placed at the top left."},
        {IDS_CLOUD_NO_FROM_NODE, u"The link \"%1\" cannot be drawn: its item \"%2\" is not in the diagram."},
        {IDS_CLOUD_NO_TO_NODE, u"The link \"%1\" cannot be drawn: its target item \"%2\" is not in the diagram."},
        {IDS_CLOUD_NO_CHILD_NODE, u"The item \"%1\" is not in the diagram."},
        {IDS_CLOUD_NO_PARENT_NODE, u"The parent \"%2\" of the item \"%1\" is not in the diagram."},
    });
}
