// Helpers shared by the dictionary's operation files. Internal to engine/dict.
#pragma once

#include <engine/dict/StoreDictionary.h>
#include <engine/dict/StoreDictModel.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

// Operation ids: one cursor per operation per object.
enum StoreDictionary::Op : int {
    kOpIsDefined = 1,
    kOpIsClassA,
    kOpIsClassB,
    kOpTestNamePair,
    kOpFindDefinitionByParts,
    kOpFindDiagramByPairC,
    kOpFindDiagramByPairD,
    kOpFindDiagramByPairE,
    kOpNextMemberOfClass,
    kOpNextMember,
    kOpFindEntryText,
    kOpFindLinkBothWays,
    kOpFindRelationship,
    kOpFindDiagramByPartsF,
    kOpFindDiagramByPartsC,
    kOpFindDiagramByPartsE,
    kOpGetLinkDetails,
    kOpFillDiagramByPartsF,
    kOpNextLinkedName,
    kOpNextTopLevelName,
    kOpFindLink,
    kOpGetStoredPosition,
    kOpFindBrowseByPairE,
    kOpNextNamedEntry,
    kOpFindShellByName,
    kOpIsPlainText,
    kOpNextDefinition,
    kOpTestListByName
};

namespace dicto {

inline std::string U(const CString& s)
{
    return StoreU8(s);
}
inline CString F(const std::string& s)
{
    return StoreFromU8(s);
}

inline constexpr char kUnit = '\x1F';   // joins the parts of a link entry, paths and members
inline constexpr char kRecord = '\x1E'; // joins the link entries of a mark

std::vector<std::string> Split(const std::string& s, char sep);
std::string Join(const std::vector<std::string>& parts, char sep);

// The names below `upper` in the item's hierarchy, breadth-first (not upper itself).
std::vector<std::string> Below(const std::string& item, const std::string& upper);
// The uppers of `lower`, nearest first (not lower itself).
std::vector<std::string> Above(const std::string& item, const std::string& lower);
// The member names of the classes above lower in the item's tree, nearest class first, each once.
std::shared_ptr<const std::vector<std::string>> MembersAbove(const std::string& item, const std::string& lower);
// Depth in the item's hierarchy (0 top level).
int Depth(const std::string& item, const std::string& name);
// True when the name is an element of the item or takes part in its hierarchy.
bool KnownInItem(const std::string& item, const std::string& name);

// The side word of a link at a class (the class or one of its bases); "" when the link has no
// end there.
std::string SideAt(const dictm::VisibleLink& l, const std::string& cls);
// The schema or visible link of that name seen from a class.
std::optional<dictm::VisibleLink> FindVisibleLink(const std::string& item, const std::string& name,
                                                  const std::string& cls);

// Session state: pending definition names, change stamps, swept names, offered panels.
struct Session {
    std::set<std::string> pendingNames;
    std::map<std::string, long long> stamps;
    long long stampCounter = 0;
    std::set<std::string> swept;
    std::set<std::string> countedTypes;
};
Session& TheSession();

// The class a definition text names: an alias's target, a type text's base class, a
// definition's class, a named entry's class, a class itself; "" when it names none.
std::string ClassOfText(const std::string& text);
// The stored type-kind word of a type name ("class", "compound", "alias") or "".
std::string KindWord(const std::string& name);

// Key text of a packed key: "#S:OOOOOOOO".
std::string KeyTextOf(long long key);

// A name a write is about to store: false for an empty name or one with control characters (the
// write then stores nothing); a name over 255 bytes is refused with kErrTooLarge.
bool Storable(const std::string& name);
// Refuses a name over 255 bytes with kErrTooLarge.
void CheckLength(const std::string& name);

// After a dictionary write: descriptors and size caches are reloaded on next use.
void SchemaChanged();

} // namespace dicto
