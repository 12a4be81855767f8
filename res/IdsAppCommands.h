// Ids of the application's further commands: a new store, a second window, the check of the
// whole store, and the commands of the name dialogs.
#pragma once

// ---- File > New Store
#define IDS_NEWSTORE_TITLE 20320       // the caption of the file dialog
#define IDS_NEWSTORE_REPLACE_ASK 20321 // %1 the chosen file, which exists
#define IDS_NEWSTORE_FAILED 20322      // %1 the chosen file, %2 the reason
