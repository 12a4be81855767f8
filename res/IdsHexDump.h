// Ids of the catalogue's texts and menus for the paged lists and the hex dump (range 22600-22699).
#pragma once

#include <platform/res/ids.h>

#define IDS_HEXDUMP_OFFSET_FORMAT 22600  // Format: %08X the byte offset of a line
#define IDS_HEXDUMP_ADDRESS_FORMAT 22601 // Format: %08X the offset part of a line's store address
#define IDS_HEXDUMP_BYTE_FORMAT 22602    // Format: %02X one byte's value
#define IDS_HEXDUMP_TIP_BYTES 22603      // Format: %u byte offset, %08X address offset (byte-offset mode)
#define IDS_HEXDUMP_TIP_ADDRESS 22604    // Format: %08X address offset, %u byte offset (address mode)
#define IDS_HEXDUMP_FAULT_OFFSET 22605   // the marker line after a read fault: offset column
#define IDS_HEXDUMP_FAULT_BYTES 22606    // the marker line: byte column
#define IDS_HEXDUMP_FAULT_CHARS 22607    // the marker line: character column
#define IDS_HEXDUMP_SHOW_ADDRESSES 22608 // menu text of the mode command in byte-offset mode
#define IDS_HEXDUMP_SHOW_OFFSETS 22609   // menu text of the mode command in address mode
#define IDS_HEXDUMP_SAMPLE_LINE 22610    // the line whose width the dump needs
#define IDS_HEXDUMP_SIZE_REPORT 22611    // error-stream line: the size was not read (%d code)
#define IDS_HEXDUMP_FILL_REPORT 22612    // error-stream line: the lines were not read (%d code)
#define IDS_HEXDUMP_TIP_REPORT 22613     // error-stream line: the tip's address was not read (%d code)

// The context menus the holders give with the data (the summary panel's, the inspector's).
#define IDR_HEXDUMP_PANEL_MENU 804
#define IDR_HEXDUMP_INSPECTOR_MENU 805
// The command that switches the offset column between byte offsets and store addresses.
#define ID_HEXDUMP_OFFSET_MODE 32983
