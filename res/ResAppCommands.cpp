// The catalogue's texts of the application's further commands.
#include <res/IdsAppCommands.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Resources.h>

using namespace platform::res;

namespace {

// The browser's settings: the parts of the object list labels, the statistics choices and the
// browse window's list of every object while no value is chosen.
const DlgItem kOptionsBrowse[] = {
    {Ctl::Button, 1181, u"&List every object while no value is chosen", 7, 7, 240, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, IDC_STATIC, u"Object labels", 7, 22, 247, 40, BS_GROUPBOX},
    {Ctl::Button, 1182, u"&Segment", 14, 34, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1183, u"&Page and offset", 90, 34, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, 1184, u"Si&ze", 176, 34, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Button, IDC_STATIC, u"Statistics", 7, 66, 247, 72, BS_GROUPBOX},
    {Ctl::Button, 1185, u"Count &objects", 14, 78, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1186, u"Count &bytes", 120, 78, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1188, u"By &name", 14, 94, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1189, u"By &count", 120, 94, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1187, u"&Include empty classes", 14, 110, 110, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1190, u"Show &shares", 130, 110, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};

// The user font of the lists: the standard fonts, or a family from the list.
const DlgItem kOptionsFont[] = {
    {Ctl::Button, 1654, u"Use the &standard fonts", 7, 7, 200, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {Ctl::Static, IDC_STATIC, u"&Family of the lists:", 7, 22, 120, 9, SS_LEFT},
    {Ctl::ListBox, 1652, u"", 7, 33, 110, 104,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Static, 1653, u"", 124, 33, 130, 104, SS_LEFT | SS_SUNKEN},
};

// The default format of a member without a format of its own, and two settings of the values.
const DlgItem kOptionsEntryType[] = {
    {Ctl::Button, IDC_STATIC, u"Shown as", 7, 7, 120, 88, BS_GROUPBOX},
    {Ctl::Button, 1644, u"&Number", 14, 19, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1646, u"&Hexadecimal", 14, 31, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1647, u"&Text", 14, 43, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1648, u"&Date", 14, 55, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1626, u"&Bytes", 14, 67, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1665, u"&Reference", 14, 79, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, IDC_STATIC, u"Layout", 134, 7, 120, 64, BS_GROUPBOX},
    {Ctl::Button, 1656, u"&One line", 141, 19, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {Ctl::Button, 1657, u"&Lines", 141, 31, 100, 10, BS_AUTORADIOBUTTON},
    {Ctl::Button, 1658, u"&Separated by:", 141, 43, 70, 10, BS_AUTORADIOBUTTON},
    {Ctl::Edit, 1645, u"", 214, 42, 20, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP},
    {Ctl::Static, IDC_STATIC, u"Bytes of a value &shown:", 7, 104, 100, 9, SS_LEFT},
    {Ctl::Edit, 1661, u"", 110, 102, 60, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {Ctl::Button, 1662, u"&Mark a cut value instead of cutting it", 7, 122, 240, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};

} // namespace

// Registers the texts first and then three option pages built from the control tables above. The
// tables hold fixed labels; controls with an empty text, such as the sample 1653 and the edits
// 1645 and 1661, have to be filled by the page's code.
void RegisterResources_AppCommands()
{
    // %1 and %2 are places filled at run time: "%1 (%2)" with A and B gives "A (B)". A reworded
    // text may move them but must keep their numbers. The text under the command id
    // ID_STORE_CHECK_WHOLE has two parts, the status line before \n and the tooltip after it.
    PLATFORM_STRINGS({
        {IDS_NEWSTORE_TITLE, u"New Store"},
        {IDS_NEWSTORE_REPLACE_ASK, u"\"%1\" already exists. Replace it with a new, empty store?"},
        {IDS_NEWSTORE_FAILED, u"The store \"%1\" could not be made: %2"},
        {IDS_OPTIONS_PAGE_BROWSE, u"Browser"},
        {IDS_OPTIONS_PAGE_FONT, u"Font"},
        {IDS_OPTIONS_PAGE_ENTRY_TYPE, u"Entry Types"},
        {IDS_FONT_SAMPLE, u"AaBbYyZz 0123"},
        {IDS_FONT_SCRIPT_FORMAT, u"%1 (%2)"},
        {ID_STORE_CHECK_WHOLE, u"Checks every part of the store file\nCheck Whole Store"},
        {IDS_CHECK_PROGRESS, u"Checking the store \"%1\"\u2026"},
        {IDS_CHECK_WHOLE, u"The store \"%1\" was checked whole: nothing is wrong with it."},
        {IDS_CHECK_DAMAGED, u"The store \"%1\" is damaged: %2"},
        {IDS_CHECK_STOPPED, u"The check of the store \"%1\" was stopped before its end. Nothing was found so far."},
        {IDS_CHECK_FAILED, u"The store \"%1\" could not be checked: %2"},
        {IDS_STOREAS_CAPTION, u"Store the Shown Entries As"},
        {IDS_OPTIONS_DEFAULT_SEPARATOR, u"'"},
        {IDS_DEFPROPS_CAPTION, u"Properties of \"%1\""},
        {IDS_DEFPROPS_CAPTION_SECOND, u"Properties of \"%1\" in this window"},
    });
    // Pages live inside the options sheet, hence WS_CHILD instead of a popup style. DS_CONTROL
    // lets the Tab key move from the sheet into the page's controls, and the caption supplies the
    // text of the tab.
    const DWORD page = WS_CHILD | WS_CAPTION | DS_CONTROL;
    // Radio buttons are grouped by table order, not by id: WS_GROUP on 1185 and 1188 starts the
    // two pairs, and WS_GROUP on 1187 ends the second. Moving a row can join the pairs, so that
    // choosing "By name" would clear "Count objects".
    PLATFORM_DIALOG(IDD_OPTIONS_BROWSE, u"Browser", page, 0, 0, 368, 144, kOptionsBrowse);
    // The list 1652 is drawn by its owner but keeps its strings, so LBS_SORT can order the
    // families by text. The label stands directly before it because the access key of a static
    // goes to the next control.
    PLATFORM_DIALOG(IDD_OPTIONS_FONT, u"Font", page, 0, 0, 368, 144, kOptionsFont);
    // The ids of the six formats are not a closed range: 1645 is the separator edit, and 1626 and
    // 1665 lie outside 1644 to 1648. A range from 1626 to 1665 would also take in the layout
    // buttons 1656 to 1658, so address the buttons one by one. WS_GROUP on the edit 1645 ends the
    // layout group.
    PLATFORM_DIALOG(IDD_OPTIONS_ENTRY_TYPE, u"Entry Types", page, 0, 0, 368, 144, kOptionsEntryType);
}
