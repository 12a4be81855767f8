// Query definitions as the connection hands them out: the condition text and the named values
// (parameters) of a definition, and the maps the front end binds the named values with.
#pragma once

#include <engine/core/StoreTypes.h>

#include <map>
#include <vector>

// One named value of a query definition (the attributes of one of its value nodes).
struct StoreNamedValue {
    int m_nNode = 0;   // the value node's id
    CString m_strName; // the key, used as :name in the condition
    CString m_strLabel;
    BOOL m_bMulti = FALSE;
    BOOL m_bSorted = FALSE;
    BOOL m_bFree = FALSE;
    BOOL m_bFixed = FALSE;
    BOOL m_bRequired = FALSE;
    int m_nChoiceKind = 0;
    int m_nKind = 1; // 1 text-valued, 2 number-valued
    std::vector<CString> m_choices;
    CString m_strQuery; // the choice query
    // The value the named value was last given, kept beside the definition (never in its
    // condition text, which names the value only): a single text or number as text, or the
    // values of a multi-valued one. Written with the dictionary's attribute operations on
    // m_strOwner and m_nNode under the attribute names below.
    CString m_strOwner;
    CString m_strValue;
    std::vector<CString> m_values;
    static constexpr const char16_t kTextValueAttribute[] = u"value";
    static constexpr const char16_t kListValueAttribute[] = u"values";
    static constexpr const char16_t kNumberValueAttribute[] = u"number";
    bool operator==(const StoreNamedValue& o) const;
};

struct StoreDefinitionRecord {
    CString m_strName;
    CString m_strClass;
    CString m_strCondition;                            // composed from the folder tree, or the stored text
    std::map<CString, StoreNamedValue> m_textValues;   // kind 1, by name
    std::map<CString, StoreNamedValue> m_numberValues; // kind 2, by name
    bool operator==(const StoreDefinitionRecord& o) const;
};

// The maps a definition's named values are bound with: name -> a value the caller allocated
// with new (the connection's release operations delete them).
using StoreTextMap = std::map<CString, CString*>;
using StoreListMap = std::map<CString, CStringList*>;
using StoreNumberMap = std::map<CString, double*>;
