// Where each setting lives in the profile: sections, entries and the defaults that are not
// plain numbers.
#pragma once

#include <platform/framework.h>

namespace AppSettings {

inline constexpr TCHAR kSectionConnection[] = u"Connection";
inline constexpr TCHAR kSectionOpen[] = u"Open";
inline constexpr TCHAR kSectionFonts[] = u"Fonts";
inline constexpr TCHAR kSectionEngine[] = u"Store Library";
inline constexpr TCHAR kSectionSettings[] = u"Settings";
inline constexpr TCHAR kSectionLayout[] = u"Layout";
inline constexpr TCHAR kSectionLists[] = u"Object List";
inline constexpr TCHAR kSectionStatistics[] = u"Statistics";
inline constexpr TCHAR kSectionSheet[] = u"Sheet";
// The recent list of the File menu and its entries "File1" .. "File4".
inline constexpr TCHAR kSectionRecentFiles[] = u"Recent File List";
inline constexpr TCHAR kEntryRecentFileFormat[] = u"File%d";

inline constexpr TCHAR kEntrySessionCount[] = u"StringCount";
inline constexpr TCHAR kEntrySessionFormat[] = u"String%d";
inline constexpr TCHAR kEntryRecentCount[] = u"RecentCount";
inline constexpr TCHAR kEntryRecentFormat[] = u"Recent%d";
inline constexpr TCHAR kEntryFontFace[] = u"Face";
inline constexpr TCHAR kEntryFontCharSet[] = u"CharSet";
inline constexpr TCHAR kEntryFontPitch[] = u"PitchAndFamily";
inline constexpr TCHAR kEntryKindBits[] = u"EntryKind";
inline constexpr TCHAR kEntryFormBits[] = u"EntryForm";
inline constexpr TCHAR kEntryEntryText[] = u"EntryText";
inline constexpr TCHAR kEntrySizeSetting[] = u"ValueSize";
inline constexpr TCHAR kEntrySwitchSetting[] = u"RawCut";
inline constexpr TCHAR kEntryOpenMode[] = u"Mode";
inline constexpr TCHAR kEntryDefaultKind[] = u"DiagramKind";
inline constexpr TCHAR kEntryShowPictures[] = u"ShowPictures";
inline constexpr TCHAR kEntryTune[] = u"Tune";
inline constexpr TCHAR kEntryLoadNames[] = u"LoadNamesIncrementally";
inline constexpr TCHAR kEntryTuneValue2[] = u"TuneValue2";
inline constexpr TCHAR kEntryTuneValue1[] = u"TuneValue1";
inline constexpr TCHAR kEntryAccessOption[] = u"AccessOption";
inline constexpr TCHAR kEntryGeneralOption[] = u"CheckOnOpen";
inline constexpr TCHAR kEntryPageCache[] = u"PageCacheKB";
inline constexpr TCHAR kEntryCloseForms[] = u"CloseFormsWithDiagram";
inline constexpr TCHAR kEntryLayoutFlag[] = u"Flag";
inline constexpr TCHAR kEntrySessionMode[] = u"SessionMode";
inline constexpr TCHAR kEntryLayoutGap[] = u"Gap";
inline constexpr TCHAR kEntryLayoutSpacing[] = u"Spacing";
inline constexpr TCHAR kEntryZoom[] = u"Zoom";
inline constexpr TCHAR kEntryUseSheet[] = u"UseSheet";
inline constexpr TCHAR kEntryStorePath[] = u"StorePath";
inline constexpr TCHAR kEntryLabelFormat[] = u"Label%d";
inline constexpr TCHAR kEntryStatsFormat[] = u"Option%d";
inline constexpr TCHAR kEntrySheetFormat[] = u"Option%d";
inline constexpr TCHAR kEntrySheetFontFace[] = u"FontFace";
inline constexpr TCHAR kEntrySheetFontSize[] = u"FontSize";
inline constexpr TCHAR kEntryPreviewPages[] = u"PreviewPages";

// The text given to a new entry definition: the engine's separator of its default format.
inline constexpr TCHAR kDefaultEntryText[] = u"'";
// The store path's default: this variable's value (empty when unset) and the suffix.
inline constexpr TCHAR kStorePathVariable[] = u"STORE_HOME";
inline constexpr TCHAR kStorePathSuffix[] = u"/stores";

inline constexpr int kObjectLabelDefaults[3] = {1, 1, 0};
inline constexpr int kStatsDefaults[5] = {0, 0, 0, 0, 1};
inline constexpr int kSheetDefaults[8] = {80, 30, 1, 1, 1, 1, 0, 1};

// The store path's default, built before it is read.
CString DefaultStorePath();

} // namespace AppSettings
