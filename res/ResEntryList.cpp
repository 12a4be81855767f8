// The catalogue's texts for the entries presenters, the virtual entry list and the bound views.
#include <res/IdsEntryList.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Resources.h>

// Supplies what the entries windows show: the frame's button bar, icons, the member chooser's
// template, and the texts of the lists, bound views and documents. RegisterResources_EntryList is
// the way in; it has the pictures registered first, then the dialog, then two batches of strings.
// The command ids tie the parts together, since the same id stands in the button array and keys
// the button's prompt and tip. A flag keeps the pictures to one registration per run, while the
// rest is handed over at each call.
extern int qInitResources_entryframe();

// The entry frame's bar: its buttons, one hand-drawn picture per command.
extern const UINT g_entryFrameButtons[13];
// The extern declaration above gives this constant external linkage; without it a const array at
// namespace scope would be private to its source file. Of the 13 places, 11 are commands and 2 are
// separators. A new button changes the 13 in the declaration, here and in the toolbar
// registration, and needs a prompt and tip under its id among the strings.
const UINT g_entryFrameButtons[13] = {ID_OBJECTDOC_SWITCH_PRESENTER, ID_OBJECTDOC_PICK_MEMBERS,
                                      ID_OBJECTDOC_USE_FILTER,       ID_SEPARATOR,
                                      ID_OBJECTDOC_EDIT_DEFINITION,  ID_OBJECTDOC_EDIT_CONDITION,
                                      ID_OBJECTDOC_SHOW_DEFINITION,  ID_OBJECTDOC_USE_DEFINITION,
                                      ID_OBJECTDOC_REAPPLY,          ID_SEPARATOR,
                                      ID_OBJECTDOC_STORE_SHOWN,      ID_ENTRYVIEW_OBJECT_DIAGRAM,
                                      ID_ENTRYVIEW_INSPECT};

namespace {
// Registers the bar and three icons on the first call and returns at once on later ones. It can
// stay in the unnamed namespace because RegisterResources_EntryList below is its one caller.
void RegisterImages_EntryFrame()
{
    // Function-local and static, so it outlives the call; it covers the pictures and nothing else.
    static bool registered = false;
    if (registered)
        return;
    // Raised before the registrations, so a nested call cannot start them a second time.
    registered = true;
    // Makes the embedded artwork known to Qt before the ":/entryframe/" paths below are handed
    // over; until then such a path leads to nothing.
    qInitResources_entryframe();
    // The vector copies the range from the first id up to, but not including, position 13, so it
    // holds the whole array in bar order with both separators in their places. The path ends in a
    // slash because it names a folder of pictures, not a single one.
    PLATFORM_TOOLBAR(IDB_ENTRYFRAME_TOOLBAR, 16, 15, std::vector<UINT>(g_entryFrameButtons, g_entryFrameButtons + 13),
                     u":/entryframe/buttons/");
    PLATFORM_ICON(IDI_ENTRYFRAME, u":/entryframe/frame.svg");
    // This path and the next lie under ":/hierarchy/", not under the frame's own prefix, so a
    // picture renamed or moved there must be followed here.
    PLATFORM_ICON(IDI_ITEMTREE_MEMBER_D, u":/hierarchy/272.svg");
    PLATFORM_ICON(IDI_ITEMTREE_OBJECT, u":/hierarchy/916.svg");
}
} // namespace

// The order is pictures, dialog, button prompts, then the remaining texts. The block around the
// dialog keeps the two using-declarations from reaching the rest of the function.
void RegisterResources_EntryList()
{
    // Safe to repeat, as the guard inside turns later calls into an immediate return.
    RegisterImages_EntryFrame();
    {
        using platform::res::Ctl;
        using platform::res::DlgItem;
        // Static, so the table is built once and stays valid after the function returns, even if
        // the catalogue keeps just its address. The label stands directly before the tree because
        // its access key, Alt+M, moves the focus to the next control in table order that can take
        // it. TVS_SHOWSELALWAYS keeps the chosen member marked while the focus is on a button.
        static const DlgItem kPickObject[] = {
            {Ctl::Static, IDC_STATIC, u"&Member:", 7, 7, 160, 9, SS_LEFT},
            {Ctl::Tree, IDC_PICK_OBJECT_TREE, u"", 7, 18, 160, 140,
             TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
            {Ctl::Button, IDOK, u"OK", 174, 18, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
            {Ctl::Button, IDCANCEL, u"Cancel", 174, 35, 50, 14, WS_TABSTOP},
        };
        // The size follows from the table with a margin of 7: 174 + 50 + 7 = 231 across, 18 + 140
        // + 7 = 165 down.
        PLATFORM_DIALOG(IDD_PICK_OBJECT, u"Choose a Member", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                        231, 165, kPickObject);
    }
    // the buttons' prompts and tips, "prompt\ntip"
    PLATFORM_STRINGS({
        {ID_OBJECTDOC_SWITCH_PRESENTER, u"Show the entries in the sheet or in the list\nSheet or List"},
        {ID_OBJECTDOC_PICK_MEMBERS, u"Choose the members the entries show\nChoose Members"},
        {ID_OBJECTDOC_USE_FILTER, u"Show only entries with the chosen members\nChosen Members Only"},
        {ID_OBJECTDOC_EDIT_DEFINITION, u"Edit the conditions that narrow the entries, one by one\nEdit Conditions"},
        {ID_OBJECTDOC_EDIT_CONDITION, u"Edit the condition that narrows the entries\nEdit Condition"},
        {ID_OBJECTDOC_SHOW_DEFINITION, u"Show the text of the definition\nShow Definition"},
        {ID_OBJECTDOC_USE_DEFINITION, u"Show the entries the definition narrows to, or all of them\nNarrow"},
        {ID_OBJECTDOC_REAPPLY, u"Apply the definition again\nApply Again"},
        {ID_OBJECTDOC_STORE_SHOWN, u"Store the shown entries under a name\nStore Under a Name"},
        {ID_ENTRYVIEW_OBJECT_DIAGRAM, u"Show the selected entry in an object diagram\nObject Diagram"},
        {ID_ENTRYVIEW_INSPECT, u"Inspect the selected entry\nInspect"},
    });
    // The window titles take 14 consecutive ids from IDS_OBJECTDOC_TITLE_FIRST, in pairs: an even
    // offset mentions the chosen members, the odd one after it does not. Each group has its own
    // argument order. Offset 1 with Orders, 12 and Open gives "Orders: Open, narrowed (12)", but
    // offset 5 takes the count first: 12 and Open give "Open, narrowed (12)". Arguments in another
    // group's order would swap name and count. The ids up to offset 13 must stay free of other
    // texts.
    PLATFORM_STRINGS({
        {IDS_ENTRYLIST_NO_CLASS, u"(any class)"},
        {IDS_ENTRYLIST_NO_SETTING, u"(no setting)"},
        {IDS_ENTRYLIST_FILL_FAILED, u"(the entries cannot be read)"},
        {IDS_ENTRYLIST_COUNT_FAILED, u"(the entries cannot be counted)"},
        {IDS_ENTRYLIST_NULL_ELEMENT, u"(empty)"},
        {IDS_ENTRYLIST_FAILED_ELEMENT, u"%1 (element %2)"},
        {IDS_ENTRYLIST_UNDESCRIBED, u"(unreadable)"},
        {IDS_ENTRYLIST_PLAIN_ELEMENT, u"%1%2 (element %3)"},
        {IDS_ENTRYLIST_OBJECT_FALLBACK, u"%1 %2 x%3 (element %4)"},
        {IDS_ENTRYLIST_SEPARATOR, u": "},
        {IDS_ENTRYLIST_PAIR_COUNT, u"%1 x "},
        {IDS_ENTRYLIST_NOT_SET, u"(not set)"},
        {IDS_ENTRYLIST_ASK_TYPE, u"?"},
        {IDS_ENTRYLIST_REF_MARKER, u"*"},
        {IDS_ENTRYLIST_FILTER_SUFFIX, u".filter"},
        {IDS_ENTRYLIST_OPEN_ENTRY, u"entry"},
        {IDS_ENTRYLIST_FORMAT_CLASS, u""},
        {IDS_ENTRYLIST_FORMAT_ENTRY, u""},
        {IDS_ENTRYLIST_ANY_TYPE, u"?"},
        {IDS_ITEMTREE_OUT_SEPARATOR, u" \u2190 "},
        {IDS_ITEMTREE_IN_SEPARATOR, u" \u21D0 "},
        {IDS_ITEMTREE_REL_SEPARATOR, u" \u25C2 "},
        {IDS_ITEMTREE_LINK_DETAIL, u"one"},
        {IDS_ITEMTREE_LOOKUP_SCOPE, u"member"},
        {IDS_ENTRYLIST_COUNTING, u"Counting the entries: %1 so far\u2026"},
        {IDS_ENTRYLIST_TIP_COUNTING, u"%1 (counting: %2 so far)"},
        {IDS_ENTRYLIST_COUNT_WAIT, u"Counting the entries up to the place asked for"},
        {IDS_ENTRYLIST_COUNT_SO_FAR, u"%1 counted so far"},
        {IDS_ENTRYLIST_COUNT_STOPPED, u"The entries could not all be counted: %1 are shown."},
        {IDS_ENTRYLIST_TAIL_WAIT, u"Looking for the last entries"},
        {IDS_ENTRYLIST_TAIL_SO_FAR, u"%1 found so far"},
        {IDS_ENTRYLIST_TIP_FROM_END, u"%1 from the end (counting: %2 so far)"},
        {IDS_BOUND_HEADER_SOURCE, u"%1: %2 element"},
        {IDS_BOUND_HEADER_ITEM, u"%1: %2 value"},
        {IDS_BOUND_HEADER_LINK, u"%1: %2 link"},
        {IDS_BOUND_HEADER_CLASS, u"%1: %2 object"},
        {IDS_BOUND_HEADER_EMPTY, u"%1: no objects"},
        {IDS_BOUND_PLURAL, u"s"},
        {IDS_BOUND_QUERY_EMPTY, u"Nothing was found for this element. Look in the classes below it as well?"},
        {IDS_BOUND_DEFAULT_ITEM, u""},
        {IDS_BOUND_PLAIN_MARKER, u"(plain)"},
        {IDS_BOUND_SOURCE_FAILED, u"The stored name cannot be shown: %1"},
        {IDS_BOUND_COMMON_TYPE_ASK, u"All entries of \"%1\" are of the class %2. Link \"%1\" to the class %2?"},
        {IDS_BOUND_LINK_TEXT, u"source"},
        {IDS_OBJECTDOC_TITLE_COUNT, u"%1 (%2)"},
        {IDS_OBJECTDOC_DEFAULT_NAME, u"Entries"},
        {IDS_OBJECTDOC_NO_OBJECT, u"The object %1 that the name refers to is no longer stored."},
        {IDS_OBJECTDOC_NO_QUERY, u"No objects of the class %1 can be listed."},
        {IDS_OBJECTDOC_NOT_OPENABLE, u"\"%1\" names neither an object nor a query of objects."},
        // opened by name, definition in use: open name, count, definition text
        {IDS_OBJECTDOC_TITLE_FIRST + 0, u"%1: %3, narrowed (%2), chosen members"},
        {IDS_OBJECTDOC_TITLE_FIRST + 1, u"%1: %3, narrowed (%2)"},
        // opened by name, no definition in use
        {IDS_OBJECTDOC_TITLE_FIRST + 2, u"%1: %3 (%2), chosen members"},
        {IDS_OBJECTDOC_TITLE_FIRST + 3, u"%1: %3 (%2)"},
        // owned, narrowed, no display name: count, definition text
        {IDS_OBJECTDOC_TITLE_FIRST + 4, u"%2, narrowed (%1), chosen members"},
        {IDS_OBJECTDOC_TITLE_FIRST + 5, u"%2, narrowed (%1)"},
        // owned, narrowed, display name: display name, count
        {IDS_OBJECTDOC_TITLE_FIRST + 6, u"%1, narrowed (%2), chosen members"},
        {IDS_OBJECTDOC_TITLE_FIRST + 7, u"%1, narrowed (%2)"},
        // owned, base, no display name: count, definition text
        {IDS_OBJECTDOC_TITLE_FIRST + 8, u"%2 (%1), chosen members"},
        {IDS_OBJECTDOC_TITLE_FIRST + 9, u"%2 (%1)"},
        // owned, base, display name: display name, count
        {IDS_OBJECTDOC_TITLE_FIRST + 10, u"%1 (%2), chosen members"},
        {IDS_OBJECTDOC_TITLE_FIRST + 11, u"%1 (%2)"},
        // not owned: key of the object, count, definition text
        {IDS_OBJECTDOC_TITLE_FIRST + 12, u"%3 of %1 (%2), chosen members"},
        {IDS_OBJECTDOC_TITLE_FIRST + 13, u"%3 of %1 (%2)"},
        {IDS_OBJECTDOC_STORE_INITIAL, u"Shown entries"},
        {IDS_OBJECTDOC_REPLACE_ASK, u"A stored item named \"%1\" exists already. Replace it with the shown entries?"},
        {IDS_OBJECTDOC_STORE_CONFIRM, u"Store the shown entries under the name \"%1\"?"},
        {IDS_OBJECTDOC_STORE_FAILED, u"The entries could not be stored under \"%1\": %2"},
        {IDS_OBJECTDOC_DEFINITION_HEADING, u"Definition %1"},
        {IDS_OBJECTDOC_CONVERT_ASK,
         u"This definition is kept as a tree of conditions. %1 can turn it into one condition text that you edit "
         u"here. Go on?"},
        {IDS_OBJECTDOC_CONDITION_FAILED, u"The condition cannot be used: %1"},
        {IDS_OBJECTDOC_NOT_REPLACEABLE, u"The name belongs to a class; choose another name."},
        {IDS_ENTRYVIEW_DEFINITION_OWNER, u""},
        {IDS_BOUND_SHEET_UNAVAILABLE, u"The sheet cannot be shown here; the entries are listed instead."},
        {IDS_BOUND_LIST_ONLY,
         u"The entries of \"%1\" are not all of one class, so the sheet cannot show them; they are listed "
         u"instead."},
    });
}
