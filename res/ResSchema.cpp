// The catalogue's texts, templates and pictures of the definition editors: the stored-item
// property page (309), its two value dialogs (920, 921) and the folder tree list's pictures.
// Geometry is in dialog units.
#include <res/IdsSchema.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Images.h>
#include <platform/res/Resources.h>

// The resource initialiser the resource compiler makes for schema.qrc (naming it keeps the
// artwork linked in from the static library).
extern int qInitResources_schema();

using namespace platform::res;

namespace {

// The three dialogs below share this style: a captioned popup with a modal frame and a system
// menu. The conditions dialog uses it as well, which is why its table has OK and Cancel buttons of
// its own.
const DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// A row gives the control's kind, id, text, left, top, width, height and style. The order of the
// rows is also the tab order, and it lets a label's Alt key reach the control after it: Alt+C goes
// to the conditions list. That list is owner-drawn without LBS_HASSTRINGS, so it keeps item data
// instead of text and its parent has to paint the rows. The value edit and the stored-value combo
// box lie on the same spot (210, 116); the combo box starts hidden, so code that shows one must
// hide the other. WS_GROUP on the Add button ends the group of the three mode radio buttons.
const DlgItem kItemProperty[] = {
    {Ctl::Static, IDC_ITEMPROP_NODES_LABEL, u"&Conditions:", 7, 7, 150, 9, SS_LEFT},
    {Ctl::ListBox, IDC_ITEMPROP_NODES, u"", 7, 18, 150, 122,
     LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER |
         WS_TABSTOP},
    {Ctl::Button, IDC_ITEMPROP_ALL, u"A&ll", 7, 144, 36, 14, WS_TABSTOP},
    {Ctl::Button, IDC_ITEMPROP_ANY, u"An&y", 45, 144, 36, 14, WS_TABSTOP},
    {Ctl::Button, IDC_ITEMPROP_NOT, u"&Not", 83, 144, 36, 14, WS_TABSTOP},
    {Ctl::Button, IDC_ITEMPROP_DELETE, u"&Delete", 121, 144, 36, 14, WS_TABSTOP},
    {Ctl::Static, IDC_ITEMPROP_FIELDS_LABEL, u"&Fields:", 165, 7, 158, 9, SS_LEFT},
    {Ctl::Tree, IDC_ITEMPROP_FIELDS, u"", 165, 18, 158, 84,
     TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_ITEMPROP_OPERATOR_LABEL, u"&Operator:", 165, 106, 40, 9, SS_LEFT},
    {Ctl::Static, IDC_ITEMPROP_VALUE_LABEL, u"&Value:", 210, 106, 113, 9, SS_LEFT},
    {Ctl::ComboBox, IDC_ITEMPROP_OPERATOR, u"", 165, 116, 40, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Edit, IDC_ITEMPROP_VALUE, u"", 210, 116, 113, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ComboBox, IDC_ITEMPROP_STORED, u"", 210, 116, 113, 80,
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | NOT_VISIBLE},
    {Ctl::Button, IDC_ITEMPROP_MODE_TEXT, u"As &text", 165, 132, 50, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMPROP_MODE_PATTERN, u"As &pattern", 217, 132, 52, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_ITEMPROP_MODE_NUMBER, u"As n&umber", 271, 132, 52, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_ITEMPROP_ADD, u"&Add", 165, 144, 50, 14, WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDC_ITEMPROP_CHANGE, u"C&hange", 219, 144, 50, 14, WS_TABSTOP},
    {Ctl::Button, IDC_ITEMPROP_NAMES, u"", 273, 144, 50, 14, WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"", 7, 164, 316, 1, SS_ETCHEDHORZ},
    {Ctl::Button, IDOK, u"OK", 219, 170, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 273, 170, 50, 14, WS_TABSTOP},
};

// Automatic radio buttons clear the others of their group, and a group runs from one WS_GROUP to
// the next. The four comparisons therefore end at the first check box, and the pair "From a list"
// and "Any value" ends at "Others allowed"; without those styles the groups would run on into the
// controls that follow. SS_NOPREFIX on the field and owner texts shows an ampersand in a name as
// it is. The values list has LBS_HASSTRINGS and no owner drawing, so it holds and paints its own
// text.
const DlgItem kItemValue[] = {
    {Ctl::Static, IDC_STATIC, u"Field:", 7, 7, 40, 9, SS_LEFT},
    {Ctl::Static, IDC_ITEMVAL_FIELD, u"", 50, 7, 100, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, IDC_STATIC, u"Of:", 155, 7, 20, 9, SS_LEFT},
    {Ctl::Static, IDC_ITEMVAL_OWNER, u"", 178, 7, 75, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, IDC_STATIC, u"&Name:", 7, 22, 40, 9, SS_LEFT},
    {Ctl::Edit, IDC_ITEMVAL_NAME, u"", 50, 20, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Kind:", 155, 22, 23, 9, SS_LEFT},
    {Ctl::ComboBox, IDC_ITEMVAL_KIND, u"", 180, 20, 73, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Label:", 7, 38, 40, 9, SS_LEFT},
    {Ctl::Edit, IDC_ITEMVAL_LABEL, u"", 50, 36, 203, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_COMPARE, u"&Equal", 7, 54, 55, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_COMPARE_2, u"At &least", 64, 54, 60, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_ITEMVAL_COMPARE_3, u"At &most", 126, 54, 60, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_ITEMVAL_COMPARE_4, u"Li&ke", 188, 54, 60, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_ITEMVAL_CHECK_A, u"", 7, 70, 120, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_REQUIRED, u"A value is &required", 130, 70, 123, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_FROM_LIST, u"&From a list", 7, 86, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_ANY_VALUE, u"An&y value", 90, 86, 80, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_ITEMVAL_FREE, u"&Others allowed", 175, 86, 78, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {Ctl::Static, IDC_ITEMVAL_LIST_LABEL, u"", 7, 100, 246, 9, SS_LEFT},
    {Ctl::Static, IDC_ITEMVAL_VALUE_LABEL, u"New &value:", 7, 113, 45, 9, SS_LEFT},
    {Ctl::Edit, IDC_ITEMVAL_NEW_VALUE, u"", 55, 111, 130, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_ADD, u"A&dd", 190, 110, 30, 14, WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_REMOVE, u"Re&move", 223, 110, 30, 14, WS_TABSTOP},
    {Ctl::Static, IDC_ITEMVAL_VALUES_LABEL, u"Values:", 7, 128, 45, 9, SS_LEFT},
    {Ctl::ListBox, IDC_ITEMVAL_VALUES, u"", 55, 128, 130, 52,
     LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 203, 148, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 203, 166, 50, 14, WS_TABSTOP},
};

// A smaller form that reuses control ids of the first value dialog, so code for the name, label
// and value list can serve both. The comparison radio buttons, the check boxes and the choice
// between list and any value do not exist here; a combo box with its own id takes the comparison.
// The id IDC_ITEMVAL_KIND is labelled "Mode" here and "Kind" there, so its contents depend on the
// dialog. From the list label down, the rows sit 30 units higher (the list at 98 instead of 128),
// which matches the height of 156 against 186.
const DlgItem kItemValue2[] = {
    {Ctl::Static, IDC_STATIC, u"Field:", 7, 7, 40, 9, SS_LEFT},
    {Ctl::Static, IDC_ITEMVAL_FIELD, u"", 50, 7, 100, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, IDC_STATIC, u"Of:", 155, 7, 20, 9, SS_LEFT},
    {Ctl::Static, IDC_ITEMVAL_OWNER, u"", 178, 7, 75, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, IDC_STATIC, u"&Name:", 7, 22, 40, 9, SS_LEFT},
    {Ctl::Edit, IDC_ITEMVAL_NAME, u"", 50, 20, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Compare:", 155, 22, 35, 9, SS_LEFT},
    {Ctl::ComboBox, IDC_ITEMVAL_OPERATOR, u"", 193, 20, 60, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Label:", 7, 38, 40, 9, SS_LEFT},
    {Ctl::Edit, IDC_ITEMVAL_LABEL, u"", 50, 36, 203, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Mode:", 7, 54, 40, 9, SS_LEFT},
    {Ctl::ComboBox, IDC_ITEMVAL_KIND, u"", 50, 52, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Static, IDC_ITEMVAL_LIST_LABEL, u"", 7, 70, 246, 9, SS_LEFT},
    {Ctl::Static, IDC_ITEMVAL_VALUE_LABEL, u"New &value:", 7, 83, 45, 9, SS_LEFT},
    {Ctl::Edit, IDC_ITEMVAL_NEW_VALUE, u"", 55, 81, 130, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_ADD, u"A&dd", 190, 80, 30, 14, WS_TABSTOP},
    {Ctl::Button, IDC_ITEMVAL_REMOVE, u"Re&move", 223, 80, 30, 14, WS_TABSTOP},
    {Ctl::Static, IDC_ITEMVAL_VALUES_LABEL, u"Values:", 7, 98, 45, 9, SS_LEFT},
    {Ctl::ListBox, IDC_ITEMVAL_VALUES, u"", 55, 98, 130, 52,
     LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 203, 118, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 203, 136, 50, 14, WS_TABSTOP},
};

} // namespace

// Registers the pictures once, then the strings and the three dialogs on each call. The tables
// above take effect only through the dialog registrations at the end.
void RegisterResources_Schema()
{
    static bool s_imagesRegistered = false;
    if (!s_imagesRegistered) {
        s_imagesRegistered = true;
        // Comes before the pictures because the ":/schema/" paths are looked up in Qt's resource
        // system, which has to be given the data first.
        qInitResources_schema();
        PLATFORM_BITMAP(IDB_FOLDER_ALL, u":/schema/all.svg");
        PLATFORM_BITMAP(IDB_FOLDER_ANY, u":/schema/any.svg");
        PLATFORM_BITMAP(IDB_FOLDER_NONE, u":/schema/none.svg");
        PLATFORM_BITMAP(IDB_FOLDER_CONDITION, u":/schema/condition.svg");
        PLATFORM_BITMAP(IDB_FOLDER_VALUE, u":/schema/value.svg");
        PLATFORM_CURSOR(IDC_FOLDER_DRAG, u":/schema/drag.svg", {2, 2});
    }
    // The several and sorted texts fit the check box that the first value table leaves blank, and
    // the three list texts fit the blank line above the values in both tables. The last message
    // states the rule for names: "a_1" keeps it and "1a" does not. The rule is only worded here,
    // so a change to the check needs a change to this text.
    PLATFORM_STRINGS({
        {IDS_ITEMPROP_NAMES_CAPTION, u"Named &Value..."},
        {IDS_ITEMPROP_NAMES_EDIT_CAPTION, u"Edit &Value..."},
        {IDS_ITEMPROP_INCOMPLETE, u"Choose an operator and give a value for the condition."},
        {IDS_ITEMPROP_REFUSED, u"The condition was not stored:\n%1"},
        {IDS_ITEMPROP_CAPTION, u"Conditions of %1"},
        {IDS_ITEMVAL_CHECK_SEVERAL, u"&Several values"},
        {IDS_ITEMVAL_CHECK_SORTED, u"Choices &sorted"},
        {IDS_ITEMVAL_LIST_FROM, u"The value is chosen from these values:"},
        {IDS_ITEMVAL_LIST_ANY, u"Any value may be given."},
        {IDS_ITEMVAL_LIST_NONE, u"Values of this kind are not listed."},
        {IDS_ITEMVAL_KIND_TEXT, u"Text"},
        {IDS_ITEMVAL_KIND_NUMBER, u"Number"},
        {IDS_ITEMVAL_KIND_YESNO, u"Yes or no"},
        {IDS_ITEMVAL_MODE_LIST, u"From the list"},
        {IDS_ITEMVAL_MODE_TYPED, u"Typed"},
        {IDS_ITEMVAL_MODE_ANY, u"Any stored value"},
        {IDS_ITEMVAL_DEFAULT_NAME, u"%1"},
        {IDS_ITEMVAL_NAME_INVALID,
         u"The name of a value is made of letters, digits and _ and does not begin with a digit."},
    });
    // The sizes have to enclose the tables' controls. In the conditions dialog the Cancel button
    // ends at x 323 and y 184, inside 330 by 190. A control added below it needs a larger height
    // here.
    PLATFORM_DIALOG(IDD_ITEM_PROPERTY, u"Conditions", kModal, 0, 0, 330, 190, kItemProperty);
    // Both value dialogs carry the same title, so only the id and the table tell them apart.
    PLATFORM_DIALOG(IDD_ITEM_VALUE, u"Named Value", kModal, 0, 0, 260, 186, kItemValue);
    PLATFORM_DIALOG(IDD_ITEM_VALUE2, u"Named Value", kModal, 0, 0, 260, 156, kItemValue2);
}
