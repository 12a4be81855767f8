// The catalogue's texts, templates and caption bars of the browser.
#include <res/IdsBrowse.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/res/Resources.h>

// Registers the browser's caption bars, dialog templates and texts under their ids.
// RegisterResources_Browse is the way in: it runs the bars first, then the templates, then the
// strings. A static flag lets the bars and the Qt resource data through on the first call only,
// while the templates and strings are registered again on each call. What a bar or dialog holds is
// decided by constant tables, so the order of their items matters as much as the items themselves.
extern int qInitResources_browse();

namespace {

// The caption bars: the third button of each is the place of the caption text.
const UINT kRangesBar[5] = {ID_BROWSE_SELECT_ALL_RANGES, ID_BROWSE_RANGE_DETAILS, ID_SEPARATOR,
                            ID_BROWSE_RESTORE_RANGES, ID_BROWSE_STORE_RANGES};
const UINT kStatsBar[4] = {ID_BROWSE_UPDATE_STATS, ID_BROWSE_RESET_VALUES, ID_SEPARATOR, ID_BROWSE_SHOW_UNNAMED};
// The separator ends this strip, so no button follows the caption text; it still has to stay, as
// the third item holding the text's place.
const UINT kObjectsBar[3] = {ID_BROWSE_UPDATE_ALL, ID_BROWSE_LOCATE_OBJECT, ID_SEPARATOR};

// Takes the array by reference so that N is deduced from it: a button added to a table reaches its
// bar with no count to keep in step. The result is a copy of the ids.
template <size_t N>
std::vector<UINT> Strip(const UINT (&ids)[N])
{
    return std::vector<UINT>(ids, ids + N);
}

void RegisterBars()
{
    // Lives across calls and is set before the work starts, so a second call returns at once and
    // registers no bar twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Makes the compiled Qt resource data known to the program. Paths that start with ":/", like
    // the button folder below, are looked up in that data.
    qInitResources_browse();
    const char16_t* const buttons = u":/browse/buttons/";
    PLATFORM_TOOLBAR(IDR_CAPTION_RANGES, 16, 15, Strip(kRangesBar), buttons);
    PLATFORM_TOOLBAR(IDR_CAPTION_STATS, 16, 15, Strip(kStatsBar), buttons);
    PLATFORM_TOOLBAR(IDR_CAPTION_OBJECTS, 16, 15, Strip(kObjectsBar), buttons);
}

void RegisterTemplates()
{
    using platform::res::Ctl;
    using platform::res::DlgItem;
    // The style shared by the pages below: child dialogs that sit inside another window.
    // DS_CONTROL lets the Tab key and the mnemonics run on between a page's controls and those of
    // its parent. The Go to Address dialog does not use it, being a popup.
    const DWORD page = WS_CHILD | WS_CAPTION | DS_CONTROL;
    // Six lines of text at a step of 13 units (7, 20 and so on to 72), then the list from 86 to
    // 134 in a page 140 high. The texts start empty; only the ids tell the lines apart.
    static const DlgItem kRangeInfo[] = {
        {Ctl::Static, IDC_RANGEINFO_HEADING, u"", 7, 7, 220, 9, SS_LEFT},
        {Ctl::Static, IDC_RANGEINFO_NAME, u"", 7, 20, 220, 9, SS_LEFT},
        {Ctl::Static, IDC_RANGEINFO_TOTAL, u"", 7, 33, 220, 9, SS_LEFT},
        {Ctl::Static, IDC_RANGEINFO_PART, u"", 7, 46, 220, 9, SS_LEFT},
        {Ctl::Static, IDC_RANGEINFO_COUNT, u"", 7, 59, 220, 9, SS_LEFT},
        {Ctl::Static, IDC_RANGEINFO_SIZE, u"", 7, 72, 220, 9, SS_LEFT},
        {Ctl::ListBox, IDC_RANGEINFO_PARTS, u"", 7, 86, 220, 48, WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP},
    };
    PLATFORM_DIALOG(IDD_RANGE_INFO, u"Range", page, 0, 0, 234, 140, kRangeInfo);
    // Shares its table and size with IDD_RANGE_INFO, so a change to the layout shows in both
    // dialogs.
    PLATFORM_DIALOG(IDD_RANGE_INFO_INSPECTOR, u"Range", page, 0, 0, 234, 140, kRangeInfo);
    // Each spin must come straight after its edit: UDS_AUTOBUDDY takes the control before it as
    // its buddy, and UDS_SETBUDDYINT writes the number there. UDS_NOTHOUSANDS keeps separators
    // out, so 12000 is not shown as 12,000. The edit ends at 70 + 60 = 130, where the spin begins.
    static const DlgItem kRangePage[] = {
        {Ctl::Static, IDC_STATIC, u"&First page:", 7, 52, 60, 9, SS_LEFT},
        {Ctl::Edit, IDC_RANGEPAGE_LOW, u"", 70, 50, 60, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {Ctl::Spin, IDC_RANGEPAGE_LOW_SPIN, u"", 130, 50, 10, 12,
         UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        {Ctl::Static, IDC_STATIC, u"&Last page:", 7, 70, 60, 9, SS_LEFT},
        {Ctl::Edit, IDC_RANGEPAGE_HIGH, u"", 70, 68, 60, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {Ctl::Spin, IDC_RANGEPAGE_HIGH_SPIN, u"", 130, 68, 10, 12,
         UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        {Ctl::Static, IDC_STATIC, u"Press Enter to apply a typed page.", 7, 90, 220, 9, SS_LEFT},
    };
    PLATFORM_DIALOG(IDD_RANGE_PAGE, u"Pages", page, 0, 0, 234, 140, kRangePage);
    // A label stands directly before its edit, because a static's mnemonic moves the focus to the
    // next control that can take it: Alt+S reaches the segment number only in this order. The
    // offset field belongs to the segment number; the address field is the other way to name a
    // place.
    static const DlgItem kLocate[] = {
        {Ctl::Static, IDC_LOCATE_ADDRESS_LABEL, u"&Address (segment:offset):", 7, 9, 100, 9, SS_LEFT},
        {Ctl::Edit, IDC_LOCATE_ADDRESS, u"", 110, 7, 90, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {Ctl::Static, IDC_STATIC, u"or", 7, 27, 100, 9, SS_LEFT},
        {Ctl::Static, IDC_LOCATE_NUMBER_LABEL, u"&Segment number:", 7, 43, 100, 9, SS_LEFT},
        {Ctl::Edit, IDC_LOCATE_NUMBER, u"", 110, 41, 90, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {Ctl::Static, IDC_LOCATE_OFFSET_LABEL, u"O&ffset (hexadecimal):", 7, 59, 100, 9, SS_LEFT},
        {Ctl::Edit, IDC_LOCATE_OFFSET, u"", 110, 57, 90, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {Ctl::Button, IDOK, u"OK", 207, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {Ctl::Button, IDCANCEL, u"Cancel", 207, 24, 50, 14, WS_TABSTOP},
    };
    // Captions at x 7 share IDC_STATIC, while the values at x 70 have ids of their own, through
    // which they can be set. The description is 18 units high, room for two lines, so the next row
    // starts at 28; from there the rows follow at a step of 12.
    static const DlgItem kInspectInfo[] = {
        {Ctl::Static, IDC_STATIC, u"Object:", 7, 7, 60, 9, SS_LEFT},
        {Ctl::Static, IDC_INSPECT_DESCRIPTION, u"", 70, 7, 157, 18, SS_LEFT},
        {Ctl::Static, IDC_STATIC, u"Address:", 7, 28, 60, 9, SS_LEFT},
        {Ctl::Static, IDC_INSPECT_ADDRESS, u"", 70, 28, 157, 9, SS_LEFT},
        {Ctl::Static, IDC_STATIC, u"Segment number:", 7, 40, 60, 9, SS_LEFT},
        {Ctl::Static, IDC_INSPECT_NUMBER, u"", 70, 40, 157, 9, SS_LEFT},
        {Ctl::Static, IDC_STATIC, u"Page:", 7, 52, 60, 9, SS_LEFT},
        {Ctl::Static, IDC_INSPECT_PAGE, u"", 70, 52, 157, 9, SS_LEFT},
        {Ctl::Static, IDC_STATIC, u"Offset in page:", 7, 64, 60, 9, SS_LEFT},
        {Ctl::Static, IDC_INSPECT_OFFSET, u"", 70, 64, 157, 9, SS_LEFT},
        {Ctl::Static, IDC_STATIC, u"Segment:", 7, 76, 60, 9, SS_LEFT},
        {Ctl::Static, IDC_INSPECT_SEGMENT, u"", 70, 76, 157, 9, SS_LEFT},
        {Ctl::Static, IDC_STATIC, u"Size:", 7, 88, 60, 9, SS_LEFT},
        {Ctl::Static, IDC_INSPECT_SIZE, u"", 70, 88, 157, 9, SS_LEFT},
        {Ctl::Button, IDC_INSPECT_FORM, u"&Form", 7, 118, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {Ctl::Button, IDC_INSPECT_BROWSE, u"&Browse", 73, 118, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
    };
    PLATFORM_DIALOG(IDD_INSPECT_INFO, u"Object", page, 0, 0, 234, 140, kInspectInfo);
    // One empty static of 1 by 1 unit: C++ has no array of zero items, so a page without visible
    // controls still needs an entry in its table.
    static const DlgItem kInspectEntries[] = {
        {Ctl::Static, IDC_STATIC, u"", 0, 0, 1, 1, SS_LEFT},
    };
    PLATFORM_DIALOG(IDD_INSPECT_ENTRIES, u"Bytes", page, 0, 0, 234, 140, kInspectEntries);
    // The width leaves the same margin of 7 on the right as on the left: the buttons end at 207 +
    // 50 = 257 of 264.
    PLATFORM_DIALOG(IDD_LOCATE_OBJECT, u"Go to Address", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 264,
                    78, kLocate);
}

} // namespace

void RegisterResources_Browse()
{
    RegisterBars();
    RegisterTemplates();
    // Placeholders are numbered, so a text may use them in another order than they are passed:
    // IDS_LOCATE_NOT_FOUND_PAIR names the offset, %2, before the segment, %1. The names of the
    // part kinds are reached by adding 0 to 3 to IDS_RANGEINFO_PART_KIND_FIRST, so those four ids
    // must stay consecutive and in this order; 2, for example, gives "Unnamed blocks".
    PLATFORM_STRINGS({
        // the caption bars' buttons: "prompt\ntip"
        {ID_BROWSE_UPDATE_STATS, u"Count what the chosen ranges hold\nUpdate Statistics"},
        {ID_BROWSE_UPDATE_ALL, u"Count the chosen ranges and list their objects\nUpdate All"},
        {ID_BROWSE_SHOW_UNNAMED, u"Count and list the unnamed blocks between the objects\nUnnamed Blocks"},
        {ID_BROWSE_RANGE_DETAILS, u"Show the chosen range in detail\nRange Details"},
        {ID_BROWSE_RESET_VALUES, u"Choose the total again\nReset Type Choice"},
        {ID_BROWSE_SELECT_ALL_RANGES, u"Choose every range but the first, each whole\nChoose All Ranges"},
        {ID_BROWSE_RESTORE_RANGES, u"Choose the ranges stored in the store again\nRestore Stored Ranges"},
        {ID_BROWSE_STORE_RANGES, u"Store the chosen ranges in the store\nStore Ranges"},
        {ID_BROWSE_LOCATE_OBJECT, u"Go to an object by its address\nLocate Object"},
        {IDS_BROWSE_SHEET_CAPTION, u"Range"},
        {IDS_BROWSE_TITLE, u"Browse Areas"},
        {IDS_BROWSE_CAPTION_RANGES, u"Ranges"},
        {IDS_BROWSE_CAPTION_RANGES_DRAG, u"Ranges (changed)"},
        {IDS_BROWSE_CAPTION_STATS, u"Statistics"},
        {IDS_BROWSE_CAPTION_STATS_OLD, u"Statistics (out of date)"},
        {IDS_BROWSE_CAPTION_OBJECTS, u"Objects"},
        {IDS_BROWSE_EMPTY_RANGES, u"The list of the ranges could not be made."},
        {IDS_BROWSE_EMPTY_STATS, u"The list of the statistics could not be made."},
        {IDS_BROWSE_EMPTY_OBJECTS, u"The list of the objects could not be made."},
        {IDS_RANGEINFO_WHOLE_STORE, u"The chosen ranges together"},
        {IDS_RANGEINFO_RANGE_FORMAT, u"Segment %1"},
        {IDS_RANGEINFO_TOTAL_WHOLE, u"Size together: "},
        {IDS_RANGEINFO_TOTAL_RANGE, u"Size: "},
        {IDS_RANGEINFO_PART, u"In typed blocks: "},
        {IDS_RANGEINFO_NAME_FORMAT, u"Name: %1"},
        {IDS_RANGEINFO_COUNT_FORMAT, u"Pages: %1"},
        {IDS_RANGEINFO_SIZE_FORMAT, u"Page size: %1 bytes"},
        {IDS_RANGEINFO_PART_LINE, u"%1: %2 blocks, %3 bytes"},
        {IDS_RANGEINFO_PART_KIND_FIRST + 0, u"Single objects"},
        {IDS_RANGEINFO_PART_KIND_FIRST + 1, u"Arrays"},
        {IDS_RANGEINFO_PART_KIND_FIRST + 2, u"Unnamed blocks"},
        {IDS_RANGEINFO_PART_KIND_FIRST + 3, u"Free blocks"},
        {IDS_RANGEINFO_NO_RECORD, u"The range could not be read."},
        {IDS_BROWSE_CHART_CAPTION, u"Chart"},
        {IDS_INSPECT_CAPTION, u"Inspector"},
        {IDS_INSPECT_NOT_READ, u"-"},
        {IDS_INSPECT_DESCRIPTION_FORMAT, u"%1"},
        {IDS_INSPECT_NUMBER_FORMAT, u"%1"},
        {IDS_INSPECT_ADDRESS_FORMAT, u"%1"},
        {IDS_INSPECT_PAGE_FORMAT, u"%1"},
        {IDS_INSPECT_OFFSET_FORMAT, u"%1"},
        {IDS_INSPECT_SIZE_FORMAT, u"%1 bytes"},
        {IDS_INSPECT_SEGMENT_FORMAT, u"%1 to %2"},
        {IDS_INSPECT_NO_SEGMENT, u"in no segment"},
        {IDS_INSPECT_FORM_NAME, u"Inspected object"},
        {IDS_INSPECT_FORM_ENTRY, u""},
        {IDS_BROWSE_SORTED_BY_OBJECTS, u"&Sorted by objects"},
        {IDS_BROWSE_SORTED_BY_BYTES, u"&Sorted by bytes"},
        {IDS_LOCATE_BAD_ADDRESS, u"Type an address as segment:offset, for example 1:00000040."},
        {IDS_LOCATE_BAD_OFFSET, u"Type the offset as a hexadecimal number of at most eight digits."},
        {IDS_LOCATE_BAD_NUMBER, u"Type the segment number as a decimal number."},
        {IDS_LOCATE_NOTHING, u"Type an address, or a segment number and an offset."},
        {IDS_LOCATE_NOT_FOUND_ADDRESS, u"No stored object lies at %1."},
        {IDS_LOCATE_NOT_FOUND_PAIR, u"No stored object lies at offset %2 of segment %1."},
    });
}
