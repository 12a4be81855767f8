// The catalogue's texts, templates and pictures for the hierarchy diagram and its tree of items.
#include <res/IdsHierarchy.h>
#include <res/StringIds.h>

#include <platform/res/Images.h>
#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

// The resource initialiser the resource compiler makes for hierarchy.qrc (naming it keeps the
// artwork linked in from the static library).
extern int qInitResources_hierarchy();

// Splits the work by how often it may run: the pictures are registered on the first call alone,
// while the strings and the menu are registered again on each call. Code added here has to go on
// the side of the guard that suits it.
void RegisterResources_Hierarchy()
{
    static bool s_imagesRegistered = false;
    // The flag is set before the pictures are registered, so a second call skips the whole block.
    // The initialiser comes first inside it because the ":/hierarchy/" paths are found through
    // Qt's resource system, which knows the artwork only after that data has been registered.
    if (!s_imagesRegistered) {
        s_imagesRegistered = true;
        qInitResources_hierarchy();
        PLATFORM_ICON(IDI_HIER_BLANK, u":/hierarchy/284.svg");
        PLATFORM_ICON(IDI_HIER_NODE, u":/hierarchy/267.svg");
        // The picture numbers do not follow the letters: A, B and C here are 274, 272 and 273, and
        // the relation and open sets also have B and C swapped. Keep the pairs written out instead
        // of computing a path from an id.
        PLATFORM_ICON(IDI_HIER_MEMBER_A, u":/hierarchy/274.svg");
        PLATFORM_ICON(IDI_HIER_MEMBER_B, u":/hierarchy/272.svg");
        PLATFORM_ICON(IDI_HIER_MEMBER_C, u":/hierarchy/273.svg");
        PLATFORM_ICON(IDI_HIER_PAIR_A, u":/hierarchy/275.svg");
        PLATFORM_ICON(IDI_HIER_PAIR_B, u":/hierarchy/276.svg");
        PLATFORM_ICON(IDI_HIER_PAIR_C, u":/hierarchy/277.svg");
        PLATFORM_ICON(IDI_HIER_RELATION_A, u":/hierarchy/278.svg");
        PLATFORM_ICON(IDI_HIER_RELATION_B, u":/hierarchy/280.svg");
        PLATFORM_ICON(IDI_HIER_RELATION_C, u":/hierarchy/279.svg");
        PLATFORM_ICON(IDI_HIER_OPEN_A, u":/hierarchy/281.svg");
        PLATFORM_ICON(IDI_HIER_OPEN_B, u":/hierarchy/283.svg");
        PLATFORM_ICON(IDI_HIER_OPEN_C, u":/hierarchy/282.svg");
        PLATFORM_ICON(IDI_HIER_CHOSEN_SELECTED, u":/hierarchy/285.svg");
        PLATFORM_ICON(IDI_HIER_CHOSEN, u":/hierarchy/286.svg");
        PLATFORM_ICON(IDI_HIER_REGISTERED, u":/hierarchy/287.svg");
        // The tree's form of the application's plain object picture.
        PLATFORM_ICON(IDI_HIER_OBJECT_TREE, u":/hierarchy/916.svg");
    }
    // %1 stands for a value put in at run time, so a changed text must keep it. The blanks at the
    // ends of the prefixes and at the start of the suffixes are part of the text, since they keep
    // the joined words apart.
    PLATFORM_STRINGS({
        {IDS_HIER_MEMBER_SEPARATOR, u" "},
        {IDS_HIER_LINK_PREFIX, u"parent:"},
        {IDS_HIER_LINK_SEPARATOR, u"/"},
        {IDS_HIER_RELATION_DETAIL, u"(no details)"},
        {IDS_HIER_SUFFIX_FIRST, u" (label)"},
        {IDS_HIER_SUFFIX_SECOND, u" (label, inherited)"},
        {IDS_HIER_PREFIX_1, u"indexed "},
        {IDS_HIER_PREFIX_2, u"hidden "},
        {IDS_HIER_PREFIX_3, u"required "},
        {IDS_HIER_TOP_LEVEL_NAME, u"top"},
        {IDS_HIER_MARK_REFUSED, u"These two items cannot be marked as related."},
        {IDS_HIER_SAMPLE_TEXT, u"Xg"},
        {IDS_HIER_EXPAND_PROGRESS, u"Opening everything below %1"},
        {IDS_HIER_EXPAND_PROGRESS_2, u"%1 items opened"},
    });
    // MenuItem is written with its full namespace because this source has no using directive for
    // platform::res.
    PLATFORM_MENU(IDR_HIER_MEMBER_MENU,
                  POPUP(u"Member", ::platform::res::MenuItem(u"&Go to the Other End", ID_HIER_JUMP_OTHER_END)));
}
