// The fixed texts that the front end and the engine share. The front end uses these constants
// wherever it chooses a text that the engine must understand.
#pragma once

// Files and store names.
inline constexpr const char kStoreExtension[] = ".store";
inline constexpr const char kItemFileExtension[] = ".item"; // file marker: a name containing it is an item file
inline constexpr const char kServerMarker[] = "::";         // server::/dir/name (also the store marker)
inline constexpr const char kQualifierMarker[] = "@@";      // name@@ro / name@@rw
inline constexpr const char kQualifierReadOnly[] = "ro";
inline constexpr const char kQualifierReadWrite[] = "rw";

// Items and names.
inline constexpr const char kDefaultItem[] = "Dictionary";
inline constexpr const char kScratchItem[] = "~scratch";
inline constexpr const char kSettingSeparator[] = "->"; // named sheet setting keys Class->Name
inline constexpr const char kEditPrefix[] = "~edit:";   // edit copy of a definition
inline constexpr const char kAttrPrefix[] = "~attr:";   // owner key of a definition's attributes
inline constexpr const char kNoDefinition[] = "-";      // "no definition" in named entries
inline constexpr const char kSelfPath[] = ".";          // a value path designating the whole value

// Side words of links.
inline constexpr const char kSideOne[] = "one";
inline constexpr const char kSideSet[] = "set";

inline constexpr const char kPlainMarker[] = "~plain";           // remembered entry type "no common type"
inline constexpr const char kDefaultFormatMarker[] = "~default"; // member format "use the default format"
inline constexpr const char kIconMarker[] = "res:";              // icon specification res:25000 (else a file path)

// Folder nodes of query definitions (kinds 1, 2, 3) and the group names.
inline constexpr const char kFolderGroup[] = "group";
inline constexpr const char kFolderCondition[] = "condition";
inline constexpr const char kFolderValue[] = "value";
inline constexpr const char kGroupAll[] = "all";
inline constexpr const char kGroupAny[] = "any";
inline constexpr const char kGroupNone[] = "none";

// Folder batch commands A, B, C, D.
inline constexpr const char kBatchAll[] = "all";
inline constexpr const char kBatchAny[] = "any";
inline constexpr const char kBatchDelete[] = "delete";
inline constexpr const char kBatchNone[] = "none";

// Named-value attributes.
inline constexpr const char kAttrName[] = "name";
inline constexpr const char kAttrLabel[] = "label";
inline constexpr const char kAttrMulti[] = "multi";
inline constexpr const char kAttrSorted[] = "sorted";
inline constexpr const char kAttrFree[] = "free";
inline constexpr const char kAttrFixed[] = "fixed";
inline constexpr const char kAttrRequired[] = "required";
inline constexpr const char kAttrChoiceKind[] = "choicekind";
inline constexpr const char kAttrKind[] = "kind";
inline constexpr const char kAttrChoices[] = "choices";
inline constexpr const char kAttrQuery[] = "query";

// Setting texts of folder editing bookkeeping.
inline constexpr const char kSettingNode[] = "node";
inline constexpr const char kSettingCommit[] = "commit";
inline constexpr const char kSettingRollback[] = "rollback";

// Formats.
inline constexpr const char kCountedTypeFormat[] = "%s[%u]";    // counted entry type, count > 1
inline constexpr const char kWholeValueEntryFormat[] = "#%s";   // entry name of a whole value (key text)
inline constexpr const char kPageRecordFormat[] = "%u %255s";   // page record names: id, type name
inline constexpr const char kUnnamedRecordName[] = "(unnamed)"; // page record of unnamed blocks

// Special formats probed by HasFormat.
inline constexpr const char kFormatPictureA[] = "picture-a";
inline constexpr const char kFormatPictureB[] = "picture-b";
inline constexpr const char kFormatMediaA[] = "media-a";
inline constexpr const char kFormatMedia2A[] = "media2-a";
inline constexpr const char kFormatMediaB[] = "media-b";
inline constexpr const char kFormatMedia2B[] = "media2-b";

// Member names of the special classes that codec A reads.
inline constexpr const char kMemberWidth[] = "width";
inline constexpr const char kMemberHeight[] = "height";
inline constexpr const char kMemberData[] = "data";   // picture A
inline constexpr const char kMemberClip[] = "clip";   // media A
inline constexpr const char kMemberSound[] = "sound"; // media2 A

// Separator of joined name lists inside the store (members, paths, link entries).
inline constexpr char kListSeparator = '\x1F';
