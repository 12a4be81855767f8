// Ids of the sheet presenter's texts.
#pragma once

#define IDS_SHEET_WINDOW_NAME 22700       // the window name of the sheet control
#define IDS_SHEET_READ_FAILED 22701       // the cell text of a value that cannot be read
#define IDS_SHEET_CUT_SUFFIX 22702        // appended to a value text that was cut
#define IDS_SHEET_VALUE_HEADING 22703     // the heading of the one column of a class without entries
#define IDS_SHEET_EMPTY_NAME 22704        // the name of the sheet while nothing is bound
#define IDS_SHEET_NAME_FORMAT 22705       // Format: %1 the class, %2 the sheet's position, %3 the sheet count
#define IDS_SHEET_TOO_LARGE_1 22706       // cell (2, 1) after a nested collection too large for a sheet
#define IDS_SHEET_TOO_LARGE_2 22707       // cell (3, 1) after it
#define IDS_SHEET_ELEMENT_TOO_LARGE 22708 // an element does not fit on a sheet of its own
#define IDS_SHEET_NOT_FITTING_1 22709     // cell (2, 1) after such an element
#define IDS_SHEET_NOT_FITTING_2 22710     // cell (3, 1) after it
#define IDS_SHEET_CANCELLED 22711         // the user cancelled during a large nested collection
#define IDS_SHEET_UNEXPECTED_KIND 22712   // Format: %1 the entry: a nested entry of a kind the sheet cannot show
#define IDS_SHEET_HEADING_PREFIX 22713    // the prefix of every column heading
#define IDS_SHEET_OPEN_ENTRY 22714        // the entry text an object opened from the sheet carries

#define ID_SHEET_LOAD_ALL 32881            // load every remaining element
#define ID_SHEET_RELOAD 32991              // load the elements again under the same layout
#define IDS_SHEET_SETTING_NOT_STORED 22715 // Format: %1 the setting's name: it could not be stored
#define IDS_SHEET_SETTING_DAMAGED 22716    // Format: %1 the setting's name: its stored layout is damaged
#define IDS_SHEET_NOT_FOUND 22717          // Format: %1 the search text: no further cell holds it
#define ID_SHEET_FIND_NEXT 32967           // find the search text again

#define ID_SHEET_FIND 32882               // find a text in the cells
#define ID_SHEET_SETTING_CHOOSE 32890     // choose a named sheet setting in the setting dialog
#define ID_SHEET_SETTING_SAVE 32885       // store the changed layout under the current setting
#define ID_SHEET_SETTING_SAVE_AS 32941    // store the layout under a name
#define ID_SHEET_SETTING_DELETE 32940     // delete a named sheet setting
#define ID_SHEET_SETTING_NONE 32949       // drop the current setting: the plain layout
#define ID_SHEET_SETTING_PROPERTIES 32953 // the definition properties of the current setting
#define ID_SHEET_FONT 32962               // choose the sheet font
#define ID_SHEET_MODE_NOTE 32893          // the drawing mode of notes over the selected cells
#define ID_SHEET_MODE_LINE 32954          // the drawing modes: lines
#define ID_SHEET_MODE_BOX 32955           // boxes
#define ID_SHEET_MODE_ELLIPSE 32956       // ellipses
#define ID_SHEET_MODE_ARROW 32963         // arrows
#define ID_SHEET_MODE_OTHER 32957         // the control's eighth mode
#define IDS_SHEET_NO_SETTING 22718        // the combo's entry that stands for no setting
#define IDS_SHEET_OFFER_SAVE 22719        // the question before a changed layout is replaced
#define IDS_SHEET_DELETE_IN_USE 22720     // Format: %1 the setting's name: it is in use, delete it?
#define IDS_SHEET_FIND_PROGRESS 22723     // Format: %1 the search text: the first line of the progress
#define IDS_SHEET_FIND_PROGRESS_2 22724   // the second line of the find progress
#define IDS_SHEET_LOAD_PROGRESS 22725     // the first line of the load progress
#define IDS_SHEET_LOAD_PROGRESS_2 22726   // Format: %1 the elements written, %2 the count: the second line
#define IDS_SHEET_LOAD_CANCELLED 22727    // the user stopped a pass: the rows written so far stay
#define IDS_SHEET_DELETE_OBJECTS 22728    // the question before the selected drawing objects are deleted
#define IDS_GRID_LIST_SEPARATOR 22729     // between the texts a grid cell's list editor writes

// The editing commands of the sheet (cells, then drawing objects).
#define ID_SHEET_RECALCULATE 32892      // the control brings its cells up to date
#define ID_SHEET_ALIGN_LEFT 32897       // the selected cells aligned left (again: as before)
#define ID_SHEET_BOLD 32906             // the selected cells bold (again: plain)
#define ID_SHEET_ITALIC 32904           // the selected cells italic (again: plain)
#define ID_SHEET_UNDERLINE 32905        // the selected cells underlined (again: plain)
#define ID_SHEET_ALIGN_CENTRE 32907     // the selected cells centred (again: as before)
#define ID_SHEET_SORT 32901             // the rows of the selected cells sorted by its first column
#define ID_SHEET_SHOW_ZERO 32902        // zero values shown or left blank
#define ID_SHEET_COPY 32891             // the selection copied
#define ID_SHEET_PASTE 32952            // pasted at the selection
#define ID_SHEET_DELETE_SELECTION 32951 // the selected cells or drawing objects deleted
#define ID_SHEET_FILL_DOWN 32921        // the first row of the selected cells copied down it
#define ID_SHEET_FIT_ROWS 32947         // the data rows wrap their texts and fit their heights
#define ID_SHEET_TO_FRONT 32961         // the selected drawing objects over the others
#define ID_SHEET_TO_BACK 32964          // the selected drawing objects under the others
#define ID_SHEET_GROUP 32965            // the selected drawing objects grouped (a group: taken apart)
