// The rules that choose the panel kind of one entry of a stored-object form from the entry's
// type. CStoredObjectForm::CreateEntryPanel applies them and builds the panel of the kind.
#pragma once

#include <platform/framework.h>

class StoreException;

enum class EntryPanelKind {
    None,    // no panel: the entry is left out of the form
    Summary, // a compound value, an object type or a summarised array
    Array,   // an array with index selectors
    Object,  // a reference to another object
    Object2, // a link to another class that is not plain text
    Text,    // a text value
    Text2,   // a link to another class shown as plain text
    Text0,   // the last resort: a defined class or a stored name
};

// What the rules are asked about one entry.
struct EntryPanelQuery {
    CString strEntryName;
    CString strEntryType; // the entry's type text (already the counted form when count > 1)
    CString strFormType;  // the type name of the form (the class of the entries)
    int nValue = 0;       // the kind of the whole-object read, 0 for an entry
};

// The result: the kind and, when a rule threw, the store code that decided it (0 otherwise).
struct EntryPanelChoice {
    EntryPanelKind kind = EntryPanelKind::None;
    int nRule = 0;      // 1..9: the rule that decided; 0 when a store failure did
    int nStoreCode = 0; // the code of a store failure inside the rules
};

// The counted type of an entry with more than one element: "type[count]".
CString CountedEntryType(const CString& strEntryType, unsigned nCount);

// Runs the nine rules in order on the dictionary (the first that applies wins). A store
// failure with code 11 yields Array; any other code yields None and is written to the store's
// error stream with the entry's name. Rule 3 (object types) yields Summary.
EntryPanelChoice ChooseEntryPanelKind(const EntryPanelQuery& query);

// What a store failure inside the rules (or inside a panel's construction) decides: code 11
// gives Array, any other code None, written to the store's error stream.
EntryPanelChoice ResolveFactoryFailure(const StoreException& e, const EntryPanelQuery& query);

// The name of a kind, for the error stream and for tests.
LPCTSTR EntryPanelKindName(EntryPanelKind kind);
