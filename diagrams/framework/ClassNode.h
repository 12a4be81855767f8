// What the nodes that show a class with one line per member share (the cloud nodes and the
// member boxes): reading the member lines from the dictionary, measuring them, and the marks the
// bound item keeps for every element, read once for a whole collection.
#pragma once

#include <diagrams/framework/DiagramContent.h>

#include <unordered_set>

// The chosen and registered marks of the elements of one item, each read in one pass over the
// item (the node collections read them once while they load, not once per node).
struct CItemMarks {
    std::unordered_set<CString> chosen;
    std::unordered_set<CString> registered;

    static CItemMarks Read(const CString& strItem);
};

// The catalogue texts a kind puts around a member's entry text.
struct CMemberLineTexts {
    UINT nOwnSuffix;       // after the text of an own member flagged
    UINT nIndexPrefix;     // in front, for a member with its first entry value
    UINT nHiddenPrefix;    // in front, for a member with its first entry flag
    UINT nRequiredPrefix;  // in front, for a member with its second entry value
    UINT nInheritedSuffix; // after the text of an inherited member flagged
};

namespace classnode {
// Appends the class's own members (each name once) and their entry texts.
void ReadOwnMembers(const CString& strOwner, const CString& strClass, const CMemberLineTexts& texts,
                    CStringList& members, CStringList& lines);
// Appends the members of the class and of the classes above it that are not listed yet; TRUE
// when one was appended.
BOOL ReadInheritedMembers(const CString& strOwner, const CString& strClass, const CMemberLineTexts& texts,
                          CStringList& members, CStringList& lines);
// The chosen, registered and flagged marks of the node: from pMarks when given, else asked of
// the dictionary for this node alone.
void ReadMarks(CDiagramShape& node, const CItemMarks* pMarks);
// The width of a class node's label: the widest member line (the member name and the first
// character of strSepMember in the bold font, its entry text and the first two characters of
// strSepLine in the normal font, and nGap) or the name in the bold font and 20, the wider.
int MeasureLines(CDC* pDC, CViewFonts* pFonts, const CString& strName, const CStringList& members,
                 const CStringList& lines, const CString& strSepMember, const CString& strSepLine, int nGap);
} // namespace classnode
