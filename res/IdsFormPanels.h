// Ids of the catalogue's texts, menus and commands for the summary, picture and media panels and
// the byte editors (range 23200-23299).
#pragma once

#include <platform/res/ids.h>

// ---- the summary panel
#define IDS_SUMMARY_HIDDEN 23200      // the line of a hidden entry
#define IDS_SUMMARY_KEY_LINE 23201    // %1 key text, %2 count: the entry stands for several values
#define IDS_SUMMARY_UNREADABLE 23202  // the line when the value cannot be rendered
#define IDS_SUMMARY_PAIR_LINE 23203   // %1 label, %2 type, %3 count, %4 key text
#define IDS_SUMMARY_SINGLE_LINE 23204 // %1 type, %2 label, %3 key text
#define IDS_SUMMARY_SAVE_FAILED 23205 // %1 path: the value could not be saved there
#define IDS_SUMMARY_KIND_VALUES 23206 // the label's kind text of a reference line
#define IDS_SUMMARY_KIND_TARGET 23207 // the label's kind text of an address value
#define IDS_SUMMARY_KIND_OBJECT 23208 // the label's kind text of the fallback line

// ---- the picture and media panels
#define IDS_PICTURE_ENTRY 23220       // the entry name of a picture panel
#define IDS_PICTURE_TYPE 23221        // its type text
#define IDS_PICTURE_FAILED_A 23222    // a photo that cannot be shown
#define IDS_PICTURE_FAILED_B 23223    // a logo that cannot be shown
#define IDS_MEDIA_ENTRY 23224         // the entry name of a media panel
#define IDS_MEDIA_TYPE 23225          // its type text
#define IDS_MEDIA_WAITING 23226       // the text until the player is ready
#define IDS_MEDIA_UNAVAILABLE 23227   // the player cannot be made
#define IDS_MEDIA_ERROR 23228         // %1 code, %2 description, %3 source: the player failed
#define IDS_MEDIA_FAILED 23229        // a media value that cannot be played
#define IDS_MEDIA_NOT_DECODABLE 23230 // a media value the decoder does not know
#define IDS_MEDIA_PLAYER_FAILED 23231 // the player window's text after an error
#define IDS_MEDIA2_ENTRY 23232        // the entry name of a second-kind media panel
#define IDS_MEDIA2_TYPE 23233         // its type text
#define IDS_PICTURE_PATH 23234        // the value path of the special panels

// ---- commands of the summary panel (numbers as given)
#define ID_SUMMARY_SAVE_VALUE 32859
#define ID_SUMMARY_TOGGLE_DUMP 32996
#define ID_SUMMARY_TOGGLE_DUMP_SMALL 32950
// The help id of the save failure box.
#define IDH_SUMMARY_SAVE_FAILED 861

// ---- bitmap files that cannot be read
#define IDS_DIB_NO_FILE 23240         // the file cannot be read
#define IDS_DIB_NO_HEADER 23241       // shorter than a file header, or not a bitmap file
#define IDS_DIB_BAD_HEADER 23242      // an info header this program does not read
#define IDS_DIB_BAD_SIZE 23243        // width or height out of range
#define IDS_DIB_BAD_DEPTH 23244       // bit count or planes out of range
#define IDS_DIB_BAD_COMPRESSION 23245 // a compression this program does not read
#define IDS_DIB_BAD_COLORS 23246      // more colours than the bit count allows
#define IDS_DIB_SHORT 23247           // the pixels do not fit in the file
#define IDS_DIB_TOO_LARGE 23248       // more than 2^28 pixels, or a file too large

// ---- the object reference panels
#define IDS_OBJPANEL_HIDDEN 23260    // the row of a hidden entry
#define IDS_OBJPANEL_KEY_CLASS 23261 // the class text of the key row
#define IDS_OBJPANEL_RELATION 23262  // %1 relation: the second caption line of a known relationship
#define IDS_OBJPANEL_COMMON 23263    // %1 class: the second caption line of a common class
#define IDS_OBJPANEL_NO_LINK 23264   // the row of a link without an object at its other end

// ---- the array panel
#define IDS_ARRAY_HIDDEN 23270     // the row of a hidden entry
#define IDS_ARRAY_NO_SIZE 23271    // the text of the index edit of a dimension without a size
#define IDS_ARRAY_UNREADABLE 23272 // the row of an array whose run cannot be read
#define IDS_ARRAY_PREFIX 23273     // the type prefix of a type text that does not split
#define IDS_ARRAY_KEY_CLASS 23274  // the class text of the key row
#define IDS_ARRAY_OUTSIDE 23275    // the row of a run that would lie outside the stored array
#define IDS_ARRAY_INDEX_ZERO 23276 // the text written into a later index edit after a step

// ---- files dropped on the byte editors
#define IDS_BYTES_DROP_ONE 23280       // more than one file dropped
#define IDS_BYTES_DROP_NOT_FILE 23281  // %1 path: no regular file
#define IDS_BYTES_DROP_TOO_LARGE 23282 // %1 path, %2 its size, %3 the most that can be dropped
#define IDS_BYTES_DROP_UNREAD 23283    // %1 path: the file cannot be read
#define IDS_BYTES_DROP_NO_ROOM 23284   // %1 path, %2 its size: a fixed-size buffer has no room for it
#define IDS_BYTES_DROP_READONLY 23285  // the bytes may not be changed
