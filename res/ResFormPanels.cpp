// The catalogue's texts and menus for the summary, picture and media panels and the byte editors.
#include <res/IdsFormPanels.h>
#include <res/IdsHexDump.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

using namespace platform::res;

// Registers the strings first and then the popup menu of the dump. Neither step is guarded, so a
// repeated call hands both over again. The menu's entries carry command ids and no action of their
// own: a changed caption is harmless, but a changed id cuts the entry off from whatever handles
// that command.
void RegisterResources_FormPanels()
{
    // The numbers in a text name arguments, and several texts use them out of order.
    // IDS_SUMMARY_PAIR_LINE with Ref, Order, target and 40 reads "Ref (target of Order) at 40";
    // IDS_SUMMARY_KEY_LINE with 40 and 3 reads "3 values at 40". IDS_SUMMARY_SAVE_FAILED has no
    // placeholder and ends in a blank, so the destination has to be appended to it. Equal wording
    // such as "(hidden)" stands under separate ids for the summary, object and array panels, so
    // one can be reworded without touching the others.
    PLATFORM_STRINGS({
        {IDS_SUMMARY_HIDDEN, u"(hidden)"},
        {IDS_SUMMARY_KEY_LINE, u"%2 values at %1"},
        {IDS_SUMMARY_UNREADABLE, u"(the value cannot be shown)"},
        {IDS_SUMMARY_PAIR_LINE, u"%1 (%3 of %2) at %4"},
        {IDS_SUMMARY_SINGLE_LINE, u"%2 (%1) at %3"},
        {IDS_SUMMARY_SAVE_FAILED, u"The value could not be saved to "},
        {IDS_SUMMARY_KIND_VALUES, u"values"},
        {IDS_SUMMARY_KIND_TARGET, u"target"},
        {IDS_SUMMARY_KIND_OBJECT, u"object"},
        {IDS_PICTURE_ENTRY, u"picture"},
        {IDS_PICTURE_TYPE, u"picture"},
        {IDS_PICTURE_FAILED_A, u"(the photo cannot be shown)"},
        {IDS_PICTURE_FAILED_B, u"(the logo cannot be shown)"},
        {IDS_MEDIA_ENTRY, u"sound"},
        {IDS_MEDIA_TYPE, u"sound"},
        {IDS_MEDIA_WAITING, u"Preparing the sound..."},
        {IDS_MEDIA_UNAVAILABLE, u"No media player is available to play this sound."},
        {IDS_MEDIA_ERROR, u"The media player reports error %1: %2 (%3)"},
        {IDS_MEDIA_FAILED, u"The sound cannot be played."},
        {IDS_MEDIA_NOT_DECODABLE, u"The sound is in a form that cannot be decoded."},
        {IDS_MEDIA_PLAYER_FAILED, u"The media player failed."},
        {IDS_MEDIA2_ENTRY, u"recording"},
        {IDS_MEDIA2_TYPE, u"recording"},
        {IDS_PICTURE_PATH, u""},
        {IDS_DIB_NO_FILE, u"The picture file cannot be read."},
        {IDS_DIB_NO_HEADER, u"The picture is not a bitmap file."},
        {IDS_DIB_BAD_HEADER, u"The picture's header is not one this program reads."},
        {IDS_DIB_BAD_SIZE, u"The picture's width or height is out of range."},
        {IDS_DIB_BAD_DEPTH, u"The picture's colour depth is not one this program reads."},
        {IDS_DIB_BAD_COMPRESSION, u"The picture is compressed in a way this program does not read."},
        {IDS_DIB_BAD_COLORS, u"The picture has more colours than its depth allows."},
        {IDS_DIB_SHORT, u"The picture's pixels do not fit in its file."},
        {IDS_DIB_TOO_LARGE, u"The picture is too large to be shown."},
        {IDS_OBJPANEL_HIDDEN, u"(hidden)"},
        {IDS_OBJPANEL_KEY_CLASS, u"(several values)"},
        {IDS_OBJPANEL_RELATION, u"(%1)"},
        {IDS_OBJPANEL_COMMON, u"(of %1)"},
        {IDS_OBJPANEL_NO_LINK, u"(none)"},
        {IDS_ARRAY_HIDDEN, u"(hidden)"},
        {IDS_ARRAY_NO_SIZE, u"-"},
        {IDS_ARRAY_UNREADABLE, u"(the array cannot be read)"},
        {IDS_ARRAY_PREFIX, u"[]"},
        {IDS_ARRAY_KEY_CLASS, u"(several values)"},
        {IDS_ARRAY_OUTSIDE, u"(these elements lie outside the stored array)"},
        {IDS_ARRAY_INDEX_ZERO, u"0"},
        {IDS_BYTES_DROP_ONE, u"Drop one file at a time."},
        {IDS_BYTES_DROP_NOT_FILE, u"\"%1\" is not a file whose bytes can be taken."},
        {IDS_BYTES_DROP_TOO_LARGE, u"\"%1\" has %2 bytes; at most %3 bytes can be dropped here."},
        {IDS_BYTES_DROP_UNREAD, u"\"%1\" cannot be read."},
        {IDS_BYTES_DROP_NO_ROOM, u"The %2 bytes of \"%1\" do not fit from the caret to the end of the bytes."},
        {IDS_BYTES_DROP_READONLY, u"These bytes cannot be changed."},
    });

    // The summary panel's menu of the dump.
    PLATFORM_MENU(IDR_HEXDUMP_PANEL_MENU, POPUP(u"Dump", MenuItem(u"Show Store &Addresses", ID_HEXDUMP_OFFSET_MODE),
                                                SEPARATOR, MenuItem(u"Show as &Line", ID_SUMMARY_TOGGLE_DUMP),
                                                MenuItem(u"&Save Value...", ID_SUMMARY_SAVE_VALUE)));
}
