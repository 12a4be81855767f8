// The catalogue's texts for the sheet presenter.
#include <res/IdsEntrySheet.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>

// Registers the wording of the sheet presenter as a single batch of strings: headings, reasons why
// elements cannot be shown, questions about stored settings, and progress texts for finding and
// loading.
void RegisterResources_EntrySheet()
{
    // Several messages are split over two ids, such as IDS_SHEET_TOO_LARGE_1 and
    // IDS_SHEET_TOO_LARGE_2 or the find and load progress pairs, so the halves have to be reworded
    // together to stay one message. Placeholders are filled by number: IDS_SHEET_NAME_FORMAT with
    // Orders, 2 and 5 gives "Orders 2 of 5", and IDS_SHEET_LOAD_PROGRESS_2 with 200 and 950 gives
    // "200 of 950 elements". The leading blank of IDS_SHEET_CUT_SUFFIX sets the dots off from the
    // text they follow.
    PLATFORM_STRINGS({
        {IDS_SHEET_WINDOW_NAME, u"Entries sheet"},
        {IDS_SHEET_READ_FAILED, u"(cannot be read)"},
        {IDS_SHEET_CUT_SUFFIX, u" ..."},
        {IDS_SHEET_VALUE_HEADING, u"Value"},
        {IDS_SHEET_EMPTY_NAME, u"Sheet"},
        {IDS_SHEET_NAME_FORMAT, u"%1 %2 of %3"},
        {IDS_SHEET_TOO_LARGE_1, u"A nested collection holds more elements than a sheet has rows."},
        {IDS_SHEET_TOO_LARGE_2, u"Open it in an entries window of its own to see it."},
        {IDS_SHEET_ELEMENT_TOO_LARGE, u"An element takes more rows than a sheet has; the sheet cannot show it."},
        {IDS_SHEET_NOT_FITTING_1, u"An element takes more rows than a sheet has."},
        {IDS_SHEET_NOT_FITTING_2, u"Show the entries in the list instead."},
        {IDS_SHEET_CANCELLED, u"The loading was cancelled; the nested collection is shown in part."},
        {IDS_SHEET_UNEXPECTED_KIND, u"The entry \"%1\" leads to values the sheet cannot show."},
        {IDS_SHEET_HEADING_PREFIX, u""},
        {IDS_SHEET_OPEN_ENTRY, u"sheet"},
        {IDS_SHEET_SETTING_NOT_STORED, u"The sheet setting \"%1\" could not be stored; nothing was changed."},
        {IDS_SHEET_NOT_FOUND, u"\"%1\" was not found."},
        {IDS_SHEET_SETTING_DAMAGED, u"The stored sheet setting \"%1\" is damaged; the sheet keeps its layout."},
        {IDS_SHEET_DELETE_OBJECTS, u"Delete the selected drawing objects?"},
        {IDS_GRID_LIST_SEPARATOR, u", "},
        {IDS_SHEET_NO_SETTING, u"(no setting)"},
        {IDS_SHEET_OFFER_SAVE, u"The sheet's layout was changed. Save it under its setting?"},
        {IDS_SHEET_DELETE_IN_USE, u"The sheet setting \"%1\" is in use in an open window. Delete it all the same?"},
        {IDS_SHEET_FIND_PROGRESS, u"Looking for \"%1\""},
        {IDS_SHEET_FIND_PROGRESS_2, u"in the rows of the sheet"},
        {IDS_SHEET_LOAD_PROGRESS, u"Loading the elements into the sheet"},
        {IDS_SHEET_LOAD_PROGRESS_2, u"%1 of %2 elements"},
        {IDS_SHEET_LOAD_CANCELLED, u"The loading was stopped; the rows loaded so far are shown."},
    });
}
