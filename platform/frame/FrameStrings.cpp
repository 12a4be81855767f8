// The texts of frames, bars and documents.
#include <platform/frame/FrameStrings.h>

#include <platform/frame/FrameIds.h>
#include <platform/res/Resources.h>

// Registers the English default texts of frames, bars and documents in one table keyed by id, so
// that code elsewhere can refer to a text by number. Command and indicator texts use the id of the
// command or pane itself, while the IDS_FRAME_ entries have their own ids from the header.
void platform::RegisterFrameStrings()
{
    // In a command's text, the newline separates the long description from the short name, so an
    // edit must keep both parts in that order. The & in the numbered items precedes %1, making the
    // digit the mnemonic: number 1 and title Untitled give "&1 Untitled".
    PLATFORM_STRINGS({
        {AFX_IDS_IDLEMESSAGE, u"Ready"},
        {AFX_IDS_UNTITLED, u"Untitled"},
        {ID_INDICATOR_EXT, u"EXT"},
        {ID_INDICATOR_CAPS, u"CAP"},
        {ID_INDICATOR_NUM, u"NUM"},
        {ID_INDICATOR_SCRL, u"SCRL"},
        {ID_INDICATOR_OVR, u"OVR"},
        {ID_INDICATOR_REC, u"REC"},
        {ID_VIEW_TOOLBAR, u"Shows or hides the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, u"Shows or hides the status bar\nToggle StatusBar"},
        {ID_WINDOW_CASCADE, u"Arranges windows so they overlap\nCascade Windows"},
        {ID_WINDOW_TILE_HORZ, u"Arranges windows as non-overlapping tiles\nTile Windows"},
        {ID_WINDOW_ARRANGE, u"Arranges icons at the bottom of the window\nArrange Icons"},
        {ID_WINDOW_NEW, u"Opens another window for the active document\nNew Window"},
        {IDS_FRAME_SAVE_CHANGES, u"Save changes to %1?"}, // %1: document title
        {IDS_FRAME_WINDOW_ITEM, u"&%1 %2"},               // %1: number, %2: window title
        {IDS_FRAME_MRU_ITEM, u"&%1 %2"},                  // %1: number, %2: file name
        {IDS_FRAME_TITLE_SEPARATOR, u" - "},
        {IDS_FRAME_OPEN_FAILED, u"The file %1 could not be opened."}, // %1: path
        {IDS_FRAME_SAVE_FAILED, u"The file %1 could not be saved."},  // %1: path
    });
}
