#include <forms/PanelFactory.h>

CString CountedEntryType(const CString& strEntryType, unsigned) { return strEntryType; }
EntryPanelChoice ChooseEntryPanelKind(const EntryPanelQuery&) { return {}; }
LPCTSTR EntryPanelKindName(EntryPanelKind) { return u""; }
