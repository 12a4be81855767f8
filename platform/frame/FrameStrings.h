#pragma once
// Ids of the texts of frames, bars and documents (19600-19999), registered on first use.

#define IDS_FRAME_SAVE_CHANGES 19600
#define IDS_FRAME_WINDOW_ITEM 19601
#define IDS_FRAME_MRU_ITEM 19602
#define IDS_FRAME_TITLE_SEPARATOR 19603
#define IDS_FRAME_OPEN_FAILED 19604
#define IDS_FRAME_SAVE_FAILED 19605

namespace platform {
void RegisterFrameStrings();
}
