// The catalogue's texts and templates of the entry definition dialog and its definition list,
// and of the entry-type dialog with its definition tree. Geometry is in dialog units.
#include <res/IdsEntryDefs.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Images.h>
#include <platform/res/Resources.h>

using namespace platform::res;

// The resource initialiser of entrydefs.qrc (naming it keeps the artwork linked in from the
// static library).
extern int qInitResources_entrydefs();

namespace {

// The entry definition dialog: the definitions on the left, the value of the selected one in
// the middle (the controls of each kind share one place), the buttons, and in edit mode the
// objects of the other class on the right. The two entry lists are made over the two frames
// that mark their places.
const DlgItem kEntryDefinition[] = {
    {Ctl::Static, 1163, u"", 7, 5, 420, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::ListBox, 1068, u"", 7, 18, 130, 140,
     LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1072, u"", 7, 162, 130, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, 1070, u"Value:", 145, 18, 130, 9, SS_LEFT},
    {Ctl::Static, 1071, u"", 376, 18, 120, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Edit, 1069, u"", 145, 30, 130, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ComboBox, 1095, u"", 145, 30, 130, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Edit, 1157, u"", 145, 30, 130, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1158, u"", 145, 30, 130, 90, SS_LEFT},
    {Ctl::Edit, 1099, u"", 145, 30, 80, 90, ES_MULTILINE | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Edit, 1100, u"", 227, 30, 48, 90, ES_MULTILINE | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, 1663, u"Show as &text", 145, 124, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1109, u"&Number", 145, 46, 50, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1110, u"C&haracter", 200, 46, 60, 10, BS_AUTORADIOBUTTON},
    {Ctl::Static, 1083, u"", 145, 137, 130, 9, SS_LEFT},
    {Ctl::Button, 1075, u"Shown in", 145, 147, 130, 24, BS_GROUPBOX},
    {Ctl::Button, 1076, u"&Bytes", 150, 157, 38, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1077, u"&Words", 190, 157, 40, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1078, u"&Longs", 232, 157, 40, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1074, u"&Revert", 145, 174, 50, 14, WS_TABSTOP},
    {Ctl::Button, 1161, u"&Unlink", 145, 124, 50, 14, WS_TABSTOP},
    {Ctl::Button, 1079, u"Re&vert Links", 200, 124, 75, 14, WS_TABSTOP},
    {Ctl::Button, 1080, u"Class &Properties...", 145, 142, 90, 14, WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 312, 18, 56, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Close", 312, 35, 56, 14, WS_TABSTOP},
    {Ctl::Button, 3, u"", 312, 52, 56, 14, WS_TABSTOP},
    {Ctl::Button, 1160, u"<< &Link", 312, 124, 56, 14, WS_TABSTOP},
    {Ctl::Static, 1159, u"", 376, 30, 120, 140, SS_LEFT},
};

// The entry-type dialog: the tree of classes and members, and the format and label of the
// selected member.
const DlgItem kEntryTypes[] = {
    {Ctl::Tree, 1643, u"", 7, 7, 130, 166, WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDC_STATIC, u"Shown as", 144, 7, 120, 88, BS_GROUPBOX},
    {Ctl::Button, 1644, u"&Number", 151, 19, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1646, u"&Hexadecimal", 151, 31, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1647, u"&Text", 151, 43, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1648, u"&Date", 151, 55, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1626, u"&Bytes", 151, 67, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1665, u"&Reference", 151, 79, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1659, u"Layout", 271, 7, 120, 64, BS_GROUPBOX},
    {Ctl::Button, 1656, u"&One line", 278, 19, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1657, u"&Lines", 278, 31, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1658, u"&Separated by:", 278, 43, 70, 10, BS_AUTORADIOBUTTON},
    {Ctl::Edit, 1645, u"", 351, 42, 20, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP},
    {Ctl::Static, 1651, u"L&abel:", 144, 104, 40, 9, SS_LEFT},
    {Ctl::Edit, 1650, u"", 186, 102, 205, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, 1660, u"&Default Format", 144, 122, 80, 14, WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 285, 159, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 341, 159, 50, 14, WS_TABSTOP},
};

// The pick-list of the dictionary's tree entries.
const DlgItem kPickTreeEntry[] = {
    {Ctl::ListBox, 1086, u"", 7, 7, 150, 120,
     LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 164, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 164, 24, 50, 14, WS_TABSTOP},
};

// Does its work at most once per run, however often RegisterResources_EntryDefs calls it. The
// initialiser it uses is declared above at global scope on purpose: a declaration inside the
// unnamed namespace would name a different function, and the generated one would not be found.
void RegisterImages_EntryDefs()
{
    // Keeps its value between calls: the first call finds false and goes on, a later one finds
    // true and returns before it touches the pictures.
    static bool registered = false;
    if (registered)
        return;
    // Set before the work rather than after it, so a call that arrives while the steps below are
    // still running returns at once instead of registering twice.
    registered = true;
    // Qt finds a path that starts with ":/" only in resource data that has been registered, so
    // this comes before the icon path below is named.
    qInitResources_entrydefs();
    // the member icons (267, 274) and the generic class picture (916) are the hierarchy's
    PLATFORM_ICON(IDI_DEFTREE_DIALOG, u":/entrydefs/entry_types.svg");
}

} // namespace

// Runs in three steps: pictures, strings, then the three dialog templates. The strings and
// templates have no guard, so a second call hands them over again. The item tables are constants
// at namespace scope and last for the whole run, so they stay valid after this returns, whether or
// not the catalogue keeps a pointer to them.
void RegisterResources_EntryDefs()
{
    // Goes first so that the icon of the entry-type dialog is known by the time that dialog's
    // template is registered.
    RegisterImages_EntryDefs();
    // Two kinds of placeholder are mixed here, and each text must keep its own. The numbered ones
    // are filled by position: IDS_ENTRYDEF_TITLE with Order and A7 reads: The Order "A7" as its
    // definitions show it. IDS_ENTRYDEF_SIZE and the two report texts use %d, which takes an
    // integer in the printf manner. The blanks at the edges of the separators, marker and prefixes
    // belong to the texts; without them the joined parts would run together.
    PLATFORM_STRINGS({
        {IDS_DEFLIST_FONT_FACE, u"DejaVu Sans"},
        {IDS_DEFLIST_MEMBER_SEP, u" "},
        {IDS_DEFLIST_LINK_SEP, u" "},
        {IDS_DEFLIST_MARKER, u" *"},
        {IDS_DEFLIST_LINK_PREFIX, u"\u2194 "},
        {IDS_DEFLIST_REL_PREFIX, u"\u2192 "},
        {IDS_DEFLIST_LOOKUP_SCOPE, u"member"},
        {IDS_ENTRYDEF_CLASS_CAPTION, u"Definitions of %1:"},
        {IDS_ENTRYDEF_TITLE, u"The %1 \"%2\" as its definitions show it"},
        {IDS_ENTRYDEF_EMPTY, u"The class %1 has no definitions to show."},
        {IDS_ENTRYDEF_TOO_LARGE, u"The value of %1 has %2 bytes: it is too large to be shown here."},
        {IDS_ENTRYDEF_NO_CANDIDATES, u"The store holds no objects of the class %1."},
        {IDS_ENTRYDEF_OTHER_CLASS, u"Objects of %1:"},
        {IDS_ENTRYDEF_SIZE, u"Size: %d"},
        {IDS_ENTRYDEF_EDIT_MODE_ON, u"<< &Edit Mode"},
        {IDS_ENTRYDEF_EDIT_MODE_OFF, u"&Edit Mode >>"},
        {IDS_ENTRYDEF_NOTHING_LINKED, u"(none)"},
        {IDS_ENTRYDEF_ALREADY_LINKED, u"\"%1\" is linked already."},
        {IDS_ENTRYDEF_OK_WRITES_NOTHING,
         u"The values shown here are not written from this dialog. Links of sets are changed as you edit them; "
         u"close the dialog when you are done."},
        {IDS_ENTRYDEF_READ_REPORT, u"entry definition not read (error %d)"},
        {IDS_ENTRYDEF_LINK_REPORT, u"entry link not changed (error %d)"},
        {IDS_ENTRYDEF_SAME_OBJECT, u"\"%1\" is the linked object already."},
        {IDS_ENTRYDEF_LINK_FAILED, u"The link was not changed: %1"},
        {IDS_ENTRYDEF_SET_GONE, u"the object holds no set any more"},
        {IDS_TREELIST_FONT_FACE, u"DejaVu Sans"},
        {IDS_TREELIST_NO_TEXT, u"(unnamed)"},
        {IDS_ENTRYTYPE_FORMAT_KEY, u"format"},
        {IDS_ENTRYTYPE_EMPTY_FORMAT, u""},
        {IDS_ENTRYTYPE_DEFAULT_CHARACTER, u","},
        {IDS_ENTRYTYPE_ROOT_KEY, u""},
        {IDS_ENTRYTYPE_ROOT_TEXT, u""},
    });
    // Shared by the three dialogs below. There is no sizing border among the styles, which suits
    // tables that give each control a fixed place.
    const DWORD modal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The controls reach 496 across (376 + 120) and 188 down (174 + 14), inside the 510 by 192
    // given here. A control placed further out needs a larger size. WS_GROUP on 1109 and on 1076
    // starts a new set of radio buttons, so choosing Number or Character leaves Bytes, Words and
    // Longs as they were; the order of the table's rows therefore matters.
    PLATFORM_DIALOG(IDD_ENTRY_DEFINITION, u"Entry Definition", modal, 0, 0, 510, 192, kEntryDefinition);
    // The size is the outermost control plus a margin of 7: 164 + 50 + 7 = 221 across, 7 + 120 + 7
    // = 134 down.
    PLATFORM_DIALOG(IDD_PICK_TREE_ENTRY, u"Choose an Entry", modal, 0, 0, 221, 134, kPickTreeEntry);
    // The margin of 7 gives 341 + 50 + 7 = 398 across and 7 + 166 + 7 = 180 down. The radio
    // buttons form two sets by table order: WS_GROUP on 1644 opens the formats, on 1656 the
    // layouts, and on the edit field 1645 it ends the second set. A row moved across one of these
    // would join the wrong set.
    PLATFORM_DIALOG(IDD_ENTRY_TYPES, u"Entry Types", modal, 0, 0, 398, 180, kEntryTypes);
}
