// The catalogue's texts, templates and pictures of the store-path open dialog and the small
// dialogs of the application. Geometry is in dialog units.
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Images.h>
#include <platform/res/Resources.h>

using namespace platform::res;

namespace {

// The store-path open dialog: the standard controls of the old-style file dialog (name edit,
// file and directory lists, type and drive combo boxes, directory text and labels, network
// and help buttons) and its own: the three mode buttons, the store-name combo box, the
// location list over the directory list and the server edit.
const DlgItem kStoreOpen[] = {
    {Ctl::Button, IDC_OPEN_MODE_FILE, u"&File", 6, 5, 50, 11, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, IDC_OPEN_MODE_NAME, u"Store &name", 62, 5, 66, 11, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_OPEN_MODE_SERVER, u"Store &server", 134, 5, 70, 11, BS_AUTORADIOBUTTON},
    {Ctl::Static, IDC_OPEN_FRAME, u"", 6, 20, 236, 1, SS_ETCHEDHORZ},
    {Ctl::Static, IDC_OPEN_NAME_EDIT_LABEL, u"File &name:", 6, 26, 120, 9, SS_LEFT | WS_GROUP},
    {Ctl::Edit, IDC_OPEN_FILE_NAME, u"", 6, 36, 120, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ListBox, IDC_OPEN_FILES, u"", 6, 52, 120, 82,
     LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_OPEN_NAME_LABEL, u"Store &name:", 6, 26, 236, 9, SS_LEFT | NOT_VISIBLE},
    {Ctl::ComboBox, IDC_OPEN_NAME_COMBO, u"", 6, 36, 236, 90,
     CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | NOT_VISIBLE},
    {Ctl::Static, IDC_OPEN_DIRECTORY_LABEL, u"&Folders:", 134, 26, 108, 9, SS_LEFT},
    {Ctl::Static, IDC_OPEN_DIRECTORY_TEXT, u"", 134, 37, 108, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::ListBox, IDC_OPEN_DIRECTORIES, u"", 134, 52, 108, 82,
     LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ListBox, IDC_OPEN_LOCATIONS, u"", 134, 52, 108, 82,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | NOT_VISIBLE},
    {Ctl::Static, IDC_OPEN_TYPES_LABEL, u"Files of &type:", 6, 140, 120, 9, SS_LEFT},
    {Ctl::ComboBox, IDC_OPEN_TYPES, u"", 6, 150, 120, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Static, IDC_OPEN_SERVER_LABEL, u"Ser&ver:", 134, 140, 108, 9, SS_LEFT | NOT_VISIBLE},
    {Ctl::Edit, IDC_OPEN_SERVER, u"", 134, 150, 108, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | NOT_VISIBLE},
    {Ctl::ComboBox, IDC_OPEN_DRIVES, u"", 134, 150, 108, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | NOT_VISIBLE},
    {Ctl::Button, IDC_OPEN_OPTION, u"", 6, 168, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP | NOT_VISIBLE},
    {Ctl::Button, IDOK, u"OK", 250, 26, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 250, 44, 50, 14, WS_TABSTOP},
    {Ctl::Button, IDC_OPEN_HELP, u"&Help", 250, 62, 50, 14, WS_TABSTOP},
    {Ctl::Button, IDC_OPEN_NETWORK, u"Net&work...", 250, 150, 50, 14, WS_TABSTOP | NOT_VISIBLE},
};

// The prompt 1029 is empty here and has to be set by the dialog; its height of 18 units leaves
// room for two lines. Ids such as 1013 are unique within one dialog only: the same number is a
// static in kSheetSetting.
const DlgItem kNameInput[] = {
    {Ctl::Static, 1029, u"", 7, 7, 180, 18, SS_LEFT},
    {Ctl::Edit, 1013, u"", 7, 28, 180, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 194, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 194, 24, 50, 14, WS_TABSTOP},
    {Ctl::Button, IDHELP, u"&Help", 194, 41, 50, 14, WS_TABSTOP},
};

// The three name-list dialogs: an edit for the name over the list of names.
const DlgItem kStoreName[] = {
    {Ctl::Static, IDC_STATIC, u"&Name:", 7, 7, 140, 9, SS_LEFT},
    {Ctl::Edit, 1017, u"", 7, 18, 140, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ListBox, 1018, u"", 7, 34, 140, 90,
     LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 154, 18, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 154, 35, 50, 14, WS_TABSTOP},
};
// Laid out like kStoreName, but the list has no LBS_SORT, so added names stay in the order in
// which they are added.
const DlgItem kDefinitionName[] = {
    {Ctl::Static, IDC_STATIC, u"&Definition:", 7, 7, 140, 9, SS_LEFT},
    {Ctl::Edit, 1019, u"", 7, 18, 140, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ListBox, 1020, u"", 7, 34, 140, 90, LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 154, 18, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 154, 35, 50, 14, WS_TABSTOP},
};
// The static 1617 below the list has room for two lines across the whole width, which makes this
// template 20 units taller than the other two name lists (151 against 131).
const DlgItem kOpenObject[] = {
    {Ctl::Static, IDC_STATIC, u"&Object:", 7, 7, 140, 9, SS_LEFT},
    {Ctl::Edit, 1152, u"", 7, 18, 140, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ListBox, 1153, u"", 7, 34, 140, 90,
     LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1617, u"", 7, 128, 197, 18, SS_LEFT},
    {Ctl::Button, IDOK, u"OK", 154, 18, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 154, 35, 50, 14, WS_TABSTOP},
};
const DlgItem kNameRef[] = {
    {Ctl::Static, IDC_STATIC, u"&Class:", 7, 7, 110, 9, SS_LEFT},
    {Ctl::ListBox, 1027, u"", 7, 18, 110, 80, LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Name:", 124, 7, 110, 9, SS_LEFT},
    {Ctl::Edit, 1028, u"", 124, 18, 110, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1033, u"\u25A0", 124, 38, 10, 9, SS_CENTER},
    {Ctl::Static, 1030, u"", 136, 38, 98, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, 1032, u"\u25B2", 124, 50, 10, 9, SS_CENTER},
    {Ctl::Static, 1031, u"", 136, 50, 98, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Button, IDOK, u"OK", 130, 84, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 184, 84, 50, 14, WS_TABSTOP},
};
// For a combo box the height counts the dropped list: 90 units open, while the closed box is one
// line high, so it fits a dialog of 45 units. CBS_DROPDOWN also accepts a typed name that is not
// in the list.
const DlgItem kPickName[] = {
    {Ctl::Static, IDC_STATIC, u"&Name:", 7, 7, 150, 9, SS_LEFT},
    {Ctl::ComboBox, 1177, u"", 7, 18, 150, 90, CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 164, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 164, 24, 50, 14, WS_TABSTOP},
};
// ES_WANTRETURN makes Enter start a new line in the edit; without it Enter would press the default
// button OK and close the dialog in the middle of the text. There is no horizontal scrolling, so
// long lines wrap.
const DlgItem kTextEdit[] = {
    {Ctl::Edit, 1035, u"", 7, 7, 220, 100,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 123, 112, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 177, 112, 50, 14, WS_TABSTOP},
};
// The search text over a read-only line that says how the text is looked for.
const DlgItem kFindText[] = {
    {Ctl::Static, IDC_STATIC, u"Fi&nd what:", 7, 9, 44, 9, SS_LEFT},
    {Ctl::Edit, 1124, u"", 53, 7, 150, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Edit, 1126, u"", 53, 24, 150, 18, ES_MULTILINE | ES_READONLY},
    {Ctl::Button, IDOK, u"OK", 210, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 210, 24, 50, 14, WS_TABSTOP},
};
// The grid is made by the dialog above the buttons.
const DlgItem kAttrGrid[] = {
    {Ctl::Button, IDOK, u"OK", 123, 132, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 177, 132, 50, 14, WS_TABSTOP},
};
// The "Close" button carries IDOK, so Enter and a click end the dialog the same way; with no
// Cancel button there is nothing to discard. The edit is read-only but keeps its tab stop, so the
// text can still be selected from the keyboard. SS_NOPREFIX keeps an ampersand in the heading
// visible.
const DlgItem kTextView[] = {
    {Ctl::Static, 1036, u"", 7, 7, 220, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Edit, 1037, u"", 7, 19, 220, 100,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, 1039, u"&Copy", 7, 124, 50, 14, WS_TABSTOP},
    {Ctl::Button, IDOK, u"Close", 177, 124, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
};
// The boxes switch their own check mark, so the dialog has to set them at the start and read them
// on OK. The ids do not follow the order on screen (1006, 1004, 1009, 1012, 1002), so match each
// box to its bar by id and not by counting.
const DlgItem kToolbars[] = {
    {Ctl::Static, IDC_STATIC, u"Show these bars:", 7, 7, 120, 9, SS_LEFT},
    {Ctl::Button, 1006, u"&Standard bar", 14, 20, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, 1004, u"S&tore bar", 14, 33, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1009, u"&Diagram bar", 14, 46, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1012, u"&Windows bar", 14, 59, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1002, u"&Zoom bar", 14, 72, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 134, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 134, 24, 50, 14, WS_TABSTOP},
};
// Unlike kPickName this combo box has no CBS_SORT: names keep the order in which they are added.
// The prompt invites typing, which needs the edit field that CBS_DROPDOWN provides.
const DlgItem kChooseFromList[] = {
    {Ctl::Static, IDC_STATIC, u"&Choose or type the beginning of a name:", 7, 7, 160, 9, SS_LEFT},
    {Ctl::ComboBox, 1084, u"", 7, 18, 160, 90, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 174, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 174, 24, 50, 14, WS_TABSTOP},
};
// The steppers are made by the dialog, right of the two edits.
const DlgItem kPrintPages[] = {
    {Ctl::Static, IDC_STATIC, u"Pages &across:", 7, 9, 60, 9, SS_LEFT},
    {Ctl::Edit, 1105, u"", 70, 7, 30, 12, ES_RIGHT | ES_READONLY | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"Pages &down:", 7, 27, 60, 9, SS_LEFT},
    {Ctl::Edit, 1106, u"", 70, 25, 30, 12, ES_RIGHT | ES_READONLY | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 124, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 124, 24, 50, 14, WS_TABSTOP},
};
// The notice of a new reference: its name and its two ends, read-only.
const DlgItem kTwoPartName[] = {
    {Ctl::Static, IDC_STATIC, u"The entry refers to objects of one class. Show the reference in the diagrams?", 7, 7,
     200, 18, SS_LEFT},
    {Ctl::Static, IDC_STATIC, u"Reference:", 7, 30, 50, 9, SS_LEFT},
    {Ctl::Edit, 1014, u"", 60, 28, 147, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"To:", 7, 46, 50, 9, SS_LEFT},
    {Ctl::Edit, 1013, u"", 60, 44, 147, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1016, u"", 7, 62, 200, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Button, IDOK, u"Show", 214, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Close", 214, 24, 50, 14, WS_TABSTOP},
};
// The class is shown in a static, so it cannot be changed here, and SS_NOPREFIX shows its name
// unaltered. The edit 1162 takes a typed setting, while the sorted list 1161 offers the names.
const DlgItem kSheetSetting[] = {
    {Ctl::Static, IDC_STATIC, u"Class:", 7, 7, 30, 9, SS_LEFT},
    {Ctl::Static, 1013, u"", 40, 7, 107, 9, SS_LEFT | SS_NOPREFIX},
    {Ctl::Static, IDC_STATIC, u"&Setting:", 7, 20, 140, 9, SS_LEFT},
    {Ctl::Edit, 1162, u"", 7, 31, 140, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::ListBox, 1161, u"", 7, 47, 140, 80,
     LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 154, 31, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, IDCANCEL, u"Cancel", 154, 48, 50, 14, WS_TABSTOP},
};

// The pages of the options sheet (child dialogs inside the sheet).
const DlgItem kOptionsConnection[] = {
    {Ctl::Button, IDC_STATIC, u"Diagram of a new store window", 7, 7, 120, 80, BS_GROUPBOX},
    {Ctl::Button, 1042, u"&Tree", 14, 19, 105, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1043, u"&Cloud", 14, 32, 105, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1044, u"Member boxes (&figures)", 14, 45, 105, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1045, u"Member boxes (&pictures)", 14, 58, 105, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1046, u"&Nested boxes", 14, 71, 105, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_STATIC, u"Where stores are found", 134, 7, 120, 58, BS_GROUPBOX},
    {Ctl::Button, 1052, u"&Default folders", 141, 19, 105, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1053, u"&Working folder", 141, 32, 105, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1054, u"This &store path:", 141, 45, 105, 10, BS_AUTORADIOBUTTON},
    {Ctl::ComboBox, 1056, u"", 7, 94, 354, 60, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
    {Ctl::Button, 1093, u"Open stores for &reading only", 7, 114, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1664, u"&Check every store when it is opened", 7, 127, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};
// The ids 1042, 1044, 1045, 1046 and 1053 also occur on the connection page with other meanings:
// 1044 is a radio button there and a check box here. Look controls up through their own page,
// never across the sheet. The labels of the tuning block have ids of their own instead of
// IDC_STATIC, so code can address them together with their edits, which are indented under the
// check box 1053.
const DlgItem kOptionsGeneral[] = {
    {Ctl::Button, 1044, u"Show &pictures in the store lists", 7, 7, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1045, u"Load the stored &names bit by bit", 7, 20, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1053, u"&Tune the connection", 7, 36, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Static, 1046, u"Objects read at &once:", 21, 52, 90, 9, SS_LEFT},
    {Ctl::Edit, 1042, u"", 114, 50, 50, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1047, u"objects", 168, 52, 40, 9, SS_LEFT},
    {Ctl::Static, 1048, u"&Pages held:", 21, 68, 90, 9, SS_LEFT},
    {Ctl::Edit, 1040, u"", 114, 66, 50, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1049, u"pages", 168, 68, 40, 9, SS_LEFT},
    {Ctl::Static, 1051, u"The tuning applies to connections opened later.", 21, 84, 200, 9, SS_LEFT},
};
// The limits in brackets are plain text. ES_NUMBER keeps letters from being typed but does not
// check a range, so 999 can be entered as a gap; whatever code reads the edits has to apply the
// limits, and a change of them must be made in these texts too. The static 1082 reserves 130 by
// 100 units at the left.
const DlgItem kOptionsLayout[] = {
    {Ctl::Static, 1082, u"Layout of the tree", 7, 7, 130, 100, SS_ETCHEDFRAME},
    {Ctl::Static, IDC_STATIC, u"&Gap between levels:", 144, 9, 100, 9, SS_LEFT},
    {Ctl::Edit, 1010, u"", 144, 20, 44, 13, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"(60 to 300)", 192, 22, 50, 9, SS_LEFT},
    {Ctl::Static, IDC_STATIC, u"&Spacing of siblings:", 144, 41, 100, 9, SS_LEFT},
    {Ctl::Edit, 1008, u"", 144, 52, 44, 13, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"(10 to 200)", 192, 54, 50, 9, SS_LEFT},
    {Ctl::Button, 1039, u"&Lay out new diagrams", 7, 114, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1038, u"&Close the forms with their diagram", 7, 127, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};
// The list is unsorted, so the strings stay in the order in which they are added. "Add" stands
// beside the edit that holds the new string, and "Remove" beside the list, whose single selection
// it can act on.
const DlgItem kOptionsStrings[] = {
    {Ctl::Static, IDC_STATIC, u"Connection &strings given to every new connection:", 7, 7, 240, 9, SS_LEFT},
    {Ctl::ListBox, 1164, u"", 7, 18, 190, 90, LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Edit, 1165, u"", 7, 112, 190, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, 1166, u"&Add", 204, 112, 50, 14, WS_TABSTOP},
    {Ctl::Button, 1167, u"&Remove", 204, 18, 50, 14, WS_TABSTOP},
};
// As on the layout page, the ranges (20 to 1000 and 0 to 150) are only told to the user; the edits
// merely refuse typed characters that are not digits. The check box ids do not follow the order on
// screen.
const DlgItem kOptionsSheet[] = {
    {Ctl::Static, IDC_STATIC, u"Column &width:", 7, 9, 80, 9, SS_LEFT},
    {Ctl::Edit, 1176, u"", 90, 7, 44, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"(20 to 1000)", 138, 9, 60, 9, SS_LEFT},
    {Ctl::Static, IDC_STATIC, u"Row &indent:", 7, 25, 80, 9, SS_LEFT},
    {Ctl::Edit, 1177, u"", 90, 23, 44, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"(0 to 150)", 138, 25, 60, 9, SS_LEFT},
    {Ctl::Button, 1178, u"Show the &headings", 7, 44, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1171, u"Show the &grid lines", 7, 57, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1170, u"Show the row &numbers", 7, 70, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1172, u"Let columns be &moved", 7, 83, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1173, u"Let columns be &sized", 7, 96, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1175, u"&Edit in place", 7, 109, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};

// The pictures of the location list: a folder, open for the current directory; pure red is
// the transparent colour.
void DrawFolder(CDC* pDC, int cx, int cy, COLORREF body, BOOL bOpen)
{
    // The whole area is painted in the transparent colour first, so whatever the later rectangles
    // leave uncovered lets the background through. No visible part may use pure red, or it would
    // vanish. The size is used only here; the folder itself has fixed coordinates.
    pDC->FillSolidRect(0, 0, cx, cy, RGB(255, 0, 0));
    // One dark edge colour serves all three pictures, so they differ in the body colour and the
    // open flap alone.
    const COLORREF edge = RGB(96, 72, 0);
    // The tab covers columns 1 to 6 and rows 3 and 4; row 4 is overlapped by the outline, so a
    // single row stands out above the folder.
    pDC->FillSolidRect(1, 3, 6, 2, edge);
    // The outline is not drawn as lines: a full dark block of 14 by 10 pixels is laid down, and
    // the next call covers its inside.
    pDC->FillSolidRect(1, 4, 14, 10, edge);
    // Starting one pixel further in and being two smaller each way, 12 by 8, the body leaves a
    // border one pixel wide. It must follow the dark block, which would otherwise hide it.
    pDC->FillSolidRect(2, 5, 12, 8, body);
    // The flap is laid over the finished closed folder, so the open picture has to be painted
    // last.
    if (bOpen) {
        // Columns 3 to 14 and rows 8 to 13: the flap ends on the same right and bottom edge as the
        // outline, so the two borders merge there.
        pDC->FillSolidRect(3, 8, 12, 6, edge);
        // The same inset of one pixel (10 by 4 inside 12 by 6) leaves the flap its border; the
        // fixed pale yellow sets it off from the body colour.
        pDC->FillSolidRect(4, 9, 10, 4, RGB(255, 255, 200));
    }
}
// The picture table takes a function of device context, width and height, with no room for a
// colour or a state. This and the next two functions supply those for DrawFolder.
void DrawFolderAbove(CDC* pDC, int cx, int cy)
{
    // The darkest of the three bodies, which tells a folder above the current one from a folder
    // below it, as both are closed.
    DrawFolder(pDC, cx, cy, RGB(200, 170, 80), FALSE);
}
// The one picture with the flap, so the current directory can be told by its shape as well as by
// its colour.
void DrawFolderCurrent(CDC* pDC, int cx, int cy)
{
    // TRUE adds the flap over the lower part of the body, so this body colour shows mainly in the
    // upper rows and along the left side.
    DrawFolder(pDC, cx, cy, RGB(240, 200, 80), TRUE);
}
// Shares the closed shape with DrawFolderAbove; the body colour is the sole difference between the
// two pictures.
void DrawFolderBelow(CDC* pDC, int cx, int cy)
{
    // Green 210 and blue 120 against 170 and 80 in the folder above give a visibly paler body.
    DrawFolder(pDC, cx, cy, RGB(240, 210, 120), FALSE);
}

} // namespace

// Texts and templates are passed to the platform again on each call, while the pictures are
// registered on the first call only. The control tables are constants of this unit, and a template
// is reached from outside by its IDD_ number.
void RegisterResources_AppDialogs()
{
    PLATFORM_STRINGS({
        {IDS_OPEN_FILTER_STORES, u"Stores (*.store)|*.store|All files (*)|*||"},
        {IDS_OPEN_FILTER_ITEMS, u"Item files (*.item)|*.item|All files (*)|*||"},
        {IDS_OPEN_LABEL_FILE, u"File &name:"},
        {IDS_OPEN_LABEL_NAME, u"Store &name:"},
        {IDS_OPEN_LABEL_SERVER, u"Store &name or path:"},
        {IDS_OPEN_TYPES_FILE, u"Files of &type:"},
        {IDS_OPEN_TYPES_SERVER, u"Files of type:"},
        {IDS_OPEN_NO_NAME, u"Type the name of a store, or choose one of the recent names."},
        {IDS_OPEN_PATH_MISSING, u"\"%1\" does not exist on the store server. Check the name and the folder."},
        {IDS_OPEN_SERVER_UNKNOWN, u"The store server \"%1\" is not known. Check the server's name."},
        {IDS_OPEN_NOT_A_STORE, u"\"%1\" is not a store. Choose a store file."},
        {IDS_OPEN_LISTING_FAILED, u"The folder could not be listed: %1"},
        {IDS_OPEN_TITLE, u"Open Store"},
        {IDS_OPEN_TITLE_IMPORT, u"Import File"},
        {IDS_OPEN_DIRECTORY_LABEL, u"&Folders:"},
        {IDS_OPEN_LOCATION_LABEL, u"&Locations:"},
        {IDS_DLG_STORE_NAME_CHOOSE, u"Open Stored Item"},
        {IDS_DLG_STORE_NAME_GIVE, u"Save Stored Item As"},
        {IDS_DLG_STORE_NAME_DELETE, u"Delete Stored Item"},
        {IDS_DLG_DEFINITION_CHOOSE, u"Choose a Definition"},
        {IDS_DLG_DEFINITION_GIVE, u"Name the Definition"},
        {IDS_DLG_DEFINITION_DELETE, u"Delete Definition"},
        {IDS_DLG_OBJECT_CHOOSE, u"Open Object"},
        {IDS_DLG_OBJECT_GIVE, u"Name the Object"},
        {IDS_DLG_OBJECT_DELETE, u"Delete Object"},
        {IDS_DLG_OBJECT_GIVE_NOTE, u"Type a new name, or choose a name to use it again."},
        {IDS_DLG_DELETE_BUTTON, u"&Delete"},
        {IDS_DLG_NO_CONNECTION, u"This store was opened as a file: it has no stored names to list."},
        {IDS_DLG_NAME_IN_USE, u"The store window already uses the name \"%1\". Give the new %2 another name."},
        {IDS_DLG_NO_MATCH, u"No name in the list begins with this text. Choose a name from the list."},
        {IDS_DLG_TEXT_HEADING, u"The text of \"%1\":"},
        {IDS_DLG_ATTR_NAME_HEADING, u"Value"},
        {IDS_DLG_ATTR_VALUE_HEADING, u"Given"},
        {IDS_DLG_ATTR_NO_CHOICES, u"The choices of this value could not be listed:\n%1"},
        {IDS_DLG_ATTR_VALUES_SEPARATOR, u"\n"},
        {IDS_DLG_SETTING_CHOOSE, u"Choose a Sheet Setting"},
        {IDS_DLG_SETTING_SAVE_AS, u"Save the Sheet Setting As"},
        {IDS_DLG_SETTING_DELETE, u"Delete a Sheet Setting"},
        {ID_VIEW_OPTIONS, u"Sets the options of StoreDesk\nOptions"},
        {IDS_OPTIONS_CAPTION, u"Options"},
        {IDS_OPTIONS_LIBRARY_CHANGED, u"The check of stores applies to the stores opened from now on."},
        {IDS_OPTIONS_STRINGS_CHANGED, u"The connection strings apply to the connections opened from now on."},
        {IDS_OPTIONS_PAGE_CONNECTION, u"Connection"},
        {IDS_OPTIONS_PAGE_GENERAL, u"General"},
        {IDS_OPTIONS_PAGE_LAYOUT, u"Diagrams"},
        {IDS_OPTIONS_PAGE_STRINGS, u"Connection Strings"},
        {IDS_OPTIONS_PAGE_SHEET, u"Sheets"},
        {ID_STORE_DELETE_NAME, u"Deletes a stored item of the store\nDelete Stored Item"},
        {ID_STORE_DELETE_DEFINITION, u"Deletes a definition of the store\nDelete Definition"},
        {ID_STORE_DELETE_OBJECT, u"Deletes a stored object by its name\nDelete Object"},
        {IDS_CMD_DELETE_NAME_ASK, u"Delete the stored item \"%1\" from the store?"},
        {IDS_CMD_DELETE_DEFINITION_ASK, u"Delete the definition \"%1\" from the store?"},
        {IDS_CMD_DELETE_OBJECT_ASK, u"Delete the object \"%1\" from the store?"},
        {IDS_CMD_OBJECT_SHOWN, u"The object \"%1\" is shown in a window. Close its windows before deleting it."},
        {IDS_CMD_NO_OBJECTS, u"The store holds no objects with a name."},
        {IDS_CMD_NOT_DELETED, u"\"%1\" could not be deleted."},
        {IDS_DLG_SETTING_NO_NAME, u"Give the sheet setting a name."},
        {IDS_DLG_TWO_PART_JOINED, u"%1 \u2192 %2"},
        {IDS_DLG_FIND_SECOND, u"Letter case is ignored. The search starts after the current cell."},
    });
    // As registered, the dialog stands in file mode. Controls of the other modes share the same
    // places and start hidden: the name combo box lies over the file name edit at (6, 36), and the
    // location list exactly over the directory list at (134, 52). A change of mode therefore has
    // to hide one set before or while showing the other.
    PLATFORM_DIALOG(IDD_STORE_OPEN, u"Open Store", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 306, 170,
                    kStoreOpen);
    // Shared by the dialogs below except the reference notice; WS_SYSMENU gives them the close
    // box. WS_VISIBLE is absent because a modal dialog is shown by the dialog manager once it is
    // initialised.
    const DWORD modal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The size follows from the controls plus a margin of 7: the buttons end at 194 + 50 = 244,
    // giving 251, and Help ends at 41 + 14 = 55, giving 62. Moving a button means working out the
    // size again.
    PLATFORM_DIALOG(IDD_NAME_INPUT, u"Name", modal, 0, 0, 251, 62, kNameInput);
    // The style differs from the modal ones: WS_VISIBLE makes the window appear as soon as it is
    // created, which a dialog run without a modal loop needs, and the modal frame is left out.
    PLATFORM_DIALOG(IDD_TWO_PART_NAME, u"New Reference", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 271, 78,
                    kTwoPartName);
    // The caption is neutral because one template serves several purposes; the texts above hold
    // separate titles for opening, saving and deleting a stored item.
    PLATFORM_DIALOG(IDD_STORE_NAME, u"Stored Item", modal, 0, 0, 211, 131, kStoreName);
    // Uses the same 211 by 131 units as the stored-item dialog, since the list ends at 34 + 90 =
    // 124 in both and 7 units of margin follow.
    PLATFORM_DIALOG(IDD_DEFINITION_NAME, u"Definition", modal, 0, 0, 211, 131, kDefinitionName);
    // The extra height holds the note static, which starts at 128, just below the list's end at
    // 124.
    PLATFORM_DIALOG(IDD_OPEN_OBJECT, u"Object", modal, 0, 0, 211, 151, kOpenObject);
    // The buttons stand at the bottom of the right column instead of in a column of their own, so
    // the width ends at 184 + 50 + 7 = 241.
    PLATFORM_DIALOG(IDD_NAME_REF, u"New Stored Object", modal, 0, 0, 241, 105, kNameRef);
    // The dropped list may reach beyond the dialog's lower edge; the height has to clear just the
    // Cancel button, 24 + 14 + 7 = 45.
    PLATFORM_DIALOG(IDD_PICK_NAME, u"Named Entry", modal, 0, 0, 221, 45, kPickName);
    // WS_THICKFRAME lets the user resize the window, so 234 by 133 is only the starting size.
    // Controls do not move by themselves; the dialog must rearrange them when the size changes.
    PLATFORM_DIALOG(IDD_TEXT_EDIT, u"Text", modal | WS_THICKFRAME, 0, 0, 234, 133, kTextEdit);
    // The second edit is read-only and has no border or tab stop, so it reads as a note; its 18
    // units from 24 end at 42, which sets the height.
    PLATFORM_DIALOG(IDD_FIND_TEXT, u"Find in the Sheet", modal, 0, 0, 267, 48, kFindText);
    // The buttons start at 132, and the space above them is empty in the template. A grid made at
    // run time has to stay above that line, or it covers the buttons.
    PLATFORM_DIALOG(IDD_ATTR_GRID, u"Values of the Definition", modal, 0, 0, 234, 153, kAttrGrid);
    // Resizable like the text edit dialog and of the same width, but 12 units taller for the
    // heading line over the text.
    PLATFORM_DIALOG(IDD_TEXT_VIEW, u"Stored Text", modal | WS_THICKFRAME, 0, 0, 234, 145, kTextView);
    // The last box ends at 72 + 10 = 82, so a further bar needs another 13 units of height, the
    // step between two boxes.
    PLATFORM_DIALOG(IDD_TOOLBARS, u"Toolbars", modal, 0, 0, 191, 89, kToolbars);
    // Ten units wider than the similar dialog for a named entry, because its prompt and combo box
    // are 160 units wide instead of 150.
    PLATFORM_DIALOG(IDD_CHOOSE_FROM_LIST, u"Choose a Name", modal, 0, 0, 231, 45, kChooseFromList);
    // The edits end at 100 and the buttons begin at 124, so the steppers have 24 units to fit in.
    // The edits are read-only, so the numbers are changed through the steppers and not by typing.
    PLATFORM_DIALOG(IDD_PRINT_PAGES, u"Pages of the Print", modal, 0, 0, 181, 45, kPrintPages);
    // The class line on top moves the edit and the list down by 13 units against the other name
    // lists, while the shorter list (80 instead of 90) keeps the height near theirs.
    PLATFORM_DIALOG(IDD_SHEET_SETTING, u"Sheet Setting", modal, 0, 0, 211, 134, kSheetSetting);
    // The same child style as for the pages registered in RegisterResources_AppCommands; a popup
    // style would make a separate window instead of a page inside the sheet.
    const DWORD page = WS_CHILD | WS_CAPTION | DS_CONTROL;
    // The store path combo box, 354 units wide between margins of 7, sets the width of 368 that
    // all the pages share. Its WS_GROUP also ends the radio group 1052 to 1054, which would
    // otherwise run on past the box.
    PLATFORM_DIALOG(IDD_OPTIONS_CONNECTION, u"Connection", page, 0, 0, 368, 144, kOptionsConnection);
    // Equal page sizes matter because a property sheet takes its size from the largest page; a
    // bigger one here would leave empty space on all the others.
    PLATFORM_DIALOG(IDD_OPTIONS_GENERAL, u"General", page, 0, 0, 368, 144, kOptionsGeneral);
    // The lowest check box ends at 127 + 10 = 137, so the 144 units are used up to the margin;
    // another row needs a new arrangement.
    PLATFORM_DIALOG(IDD_OPTIONS_LAYOUT, u"Diagrams", page, 0, 0, 368, 144, kOptionsLayout);
    // The edit and its "Add" button end at 124 and 126, which leaves 18 units free at the bottom.
    PLATFORM_DIALOG(IDD_OPTIONS_STRINGS, u"Connection Strings", page, 0, 0, 368, 144, kOptionsStrings);
    // Six check boxes stand 13 units apart from 44 on, the last ending at 119, so one more row
    // still fits.
    PLATFORM_DIALOG(IDD_OPTIONS_SHEET, u"Sheets", page, 0, 0, 368, 144, kOptionsSheet);
    // Kept between calls and local to this function, so it guards the three pictures alone and not
    // the texts and templates above.
    static bool pictures = false;
    // Returns from the whole function: anything added below this test runs on the first call only,
    // so registrations meant for each call belong above it.
    if (pictures)
        return;
    // Set before the pictures are registered, so a call arriving from within these registrations
    // would return at the test instead of starting them again.
    pictures = true;
    // 16 by 16 suits the fixed coordinates in DrawFolder, whose rectangles reach column 14 and row
    // 13. A larger size would add transparent space, not enlarge the folder, and a smaller one
    // would cut it off.
    PLATFORM_BITMAP_FN(IDB_LOCATION_ABOVE, 16, 16, DrawFolderAbove);
    // All three pictures must keep the same size, so that the rows of the location list line up
    // when the current directory changes.
    PLATFORM_BITMAP_FN(IDB_LOCATION_CURRENT, 16, 16, DrawFolderCurrent);
    // Registered by function, not by file, so a change of the picture is made in DrawFolder or in
    // the colour its caller passes.
    PLATFORM_BITMAP_FN(IDB_LOCATION_BELOW, 16, 16, DrawFolderBelow);
}
