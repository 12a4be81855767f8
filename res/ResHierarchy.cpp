// The catalogue's texts, templates and pictures for the hierarchy diagram and its tree of items.
#include <res/IdsHierarchy.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>
#include <platform/res/MenuTable.h>

void RegisterResources_Hierarchy()
{
    PLATFORM_STRINGS({
        {IDS_HIER_MEMBER_SEPARATOR, u" "},
        {IDS_HIER_LINK_PREFIX, u"parent:"},
        {IDS_HIER_LINK_SEPARATOR, u"/"},
        {IDS_HIER_RELATION_DETAIL, u"(no details)"},
        {IDS_HIER_SUFFIX_FIRST, u" (key)"},
        {IDS_HIER_SUFFIX_SECOND, u" (inverse)"},
        {IDS_HIER_PREFIX_1, u"indexed "},
        {IDS_HIER_PREFIX_2, u"marked "},
        {IDS_HIER_PREFIX_3, u"counted "},
        {IDS_HIER_TOP_LEVEL_NAME, u"top"},
        {IDS_HIER_MARK_RELATION, u"mark"},
        {IDS_HIER_MARK_REFUSED, u"These two items cannot be marked as related."},
        {IDS_HIER_SAMPLE_TEXT, u"Xg"},
        {IDS_HIER_JUMP_OTHER_END, u"&Go to the Other End"},
    });
    PLATFORM_MENU(IDR_HIER_MEMBER_MENU,
        POPUP(u"Member",
              ::platform::res::MenuItem(u"&Go to the Other End", ID_HIER_JUMP_OTHER_END)));
}
