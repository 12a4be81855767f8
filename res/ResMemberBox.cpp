// The catalogue's texts for the member-box diagram.
#include <res/IdsMemberBox.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_MemberBox()
{
    PLATFORM_STRINGS({
        {IDS_MBOX_PREFIX_1, u"key "},
        {IDS_MBOX_PREFIX_2, u"required "},
        {IDS_MBOX_PREFIX_3, u"indexed "},
        {IDS_MBOX_SUFFIX_1, u" *"},
        {IDS_MBOX_SUFFIX_2, u" (inherited)"},
        {IDS_MBOX_SEP_1, u":"},
        {IDS_MBOX_SEP_2, u"  "},
        {IDS_MBOX_SEP_3, u":"},
        {IDS_MBOX_SEP_4, u": "},
        {IDS_MBOX_SEP_5, u""},
        {IDS_MBOX_SEP_6, u"  "},
        {IDS_MBOX_SEP_7, u""},
        {IDS_MBOX_NOT_PLACED,
         u"%1 boxes have no stored position, the first of them \"%2\"; they are placed at the top left."},
        {IDS_MBOX_NO_FROM_BOX, u"The link \"%1\" cannot be drawn: its class \"%2\" is not in the diagram."},
        {IDS_MBOX_NO_TO_BOX, u"The link \"%1\" cannot be drawn: its target class \"%2\" is not in the diagram."},
    });
}
