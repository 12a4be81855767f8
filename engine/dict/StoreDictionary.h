// StoreDictionary: the dictionary of the store (classes, members, links) and the items drawn
// over it (elements, hierarchy, links, marks, layout, browse state), named entries and name links.
//
// A dictionary object is short-lived and built on one item: StoreDictionary() on the default
// item, StoreDictionary(name) on item name. Schema queries answer the same on every object; item
// queries use the object's item, read from its working copy in the workspace (loaded on first use
// from the stored item, else the implicit default item, else empty).
//
// Relation queries follow the query-by-example rule (StoreQbe.h): empty strings, kNotSet ints
// and output lists are open; the others are given. Every write runs in its own savepoint (or in
// the caller's transaction), so a failed write leaves nothing half-written.
#pragma once

#include <engine/dict/StoreDictText.h>
#include <engine/dict/StoreQbe.h>

#include <cstdint>
#include <string>
#include <vector>

class StoreDictionary {
public:
    using S = const CString&;
    using L = CStringList;
    using H = std::uint64_t;

    // ---- object and status
    StoreDictionary();
    explicit StoreDictionary(S item);
    ~StoreDictionary();
    StoreDictionary(const StoreDictionary&) = delete;
    StoreDictionary& operator=(const StoreDictionary&) = delete;

    void Finish();
    // 1 when the engine can be used (SQLite recent enough, self-check passed).
    static int g_available;
    // The item this object is built on.
    CString GetItemName() const;

    // ---- writing the dictionary (the demo generator, the fixtures, text-form edits)
    // Creates or replaces the classes, compounds, aliases and links of a declaration text (see
    // StoreDeclaration.h). Bad text or unknown names: kErrConstraint with line and column, nothing
    // written. A class with stored objects may change labels and properties only.
    void DeclareTypes(S text);
    // Stores a class's declaration as its text form (the class is then "flagged"): the text must
    // declare exactly that class (or compound, or alias).
    void StoreDeclarationText(S name, S text);
    // The id of a class, compound, alias or collection type; 0 for an unknown name.
    static int GetTypeId(S name);

    // ---- names, classes and the schema
    BOOL IsDefined(CString& name);
    BOOL IsDefined(S name);
    BOOL IsClassA(CString& name);
    BOOL IsClassB(CString& name);
    BOOL ReadDefinitionText(S name, CString& text);
    BOOL FindShellByParts(S type, CString& scratch, S cls);
    BOOL FindCommonClass(S a, S b, CString& out);
    BOOL TestNamePair(CString& a, CString& b);
    BOOL FindDefinitionByParts(S name, CString& member, CString& qualifier, CString& type);
    BOOL FindDefinitionByPartsB(S typeOrDef, CString& format, CString& codec, int& flag, int* = nullptr);
    BOOL GetTypeWidth(S type, int& width);
    BOOL FindListByPair(S type, int& n);
    void FillPanelByParts(S counted, S path, S entryType, int count);
    BOOL SetScope(S key, CString& text);
    BOOL SplitName(S t, CString& prefix, CString& element);
    BOOL GetDimensionCount(S t, int& n);
    BOOL GetDimensionSize(S t, int d, int& size);
    BOOL IsCompoundValue(S t);
    BOOL ResolveAddress(CString& r, S cls, S entry);
    BOOL IsPlainText(S link, S cls, CString& k);
    BOOL IsPlainText(S link, S cls, S k);
    BOOL TestDiagramByNameA(S name);
    BOOL TestBrowseByNameA(S node);
    void GetMemberType(S name, CString& out);
    BOOL IsNestedKindBarred();
    void ListDefinitionNames(L& list);
    BOOL DeleteDefinitionByName(S name);

    // ---- members and entries
    BOOL FindDiagramByPairC(S cls, CString& member);
    BOOL FindDiagramByPairD(S cls, CString& member);
    BOOL FindDiagramByPairE(CString& name, S node);
    BOOL NextMemberOfClass(S cls, CString& member, CString& typeText, CString& label);
    BOOL FirstMember(S name, CString& text);
    BOOL NextMember(S name, CString& text);
    BOOL TestEntryFlagA(S cls, S member);
    BOOL TestEntryFlagB(S cls, S member);
    int GetEntryValueA(S cls, S member);
    int GetEntryValueB(S cls, S member);
    BOOL FindEntryText(CString& a, CString& b, CString& c);
    BOOL FindPanelByParts(S link, S c1, S c2);
    BOOL TestPanelByPair(S entry, S cls);
    void SetPanelByPair(S entry, S cls);
    BOOL FillDiagramByPartsC(S cls, S member, int& kind);
    void GetBoxStyleNumber(S name, int& v);
    void FillBrowseByPair(S element, int& mask);
    BOOL FindDiagramByNameB(S name);

    // ---- links and relations
    BOOL FindLinkBothWays(CString& link, CString& c1, CString& m1, CString& c2, CString& m2);
    BOOL FindRelationship(CString& name, CString& from, CString& to);
    BOOL FindDiagramByPartsF(CString& name, CString& from, CString& to);
    BOOL FindDiagramByPartsC(CString& name, CString& from, CString& to);
    BOOL FindDiagramByPartsE(CString& name, CString& from, CString& label, CString& to, CString& label2);
    BOOL GetLinkDetails(CString& link, CString& from, CString& d1, CString& to, CString& d2);
    BOOL TestDiagramByPair(S link, S cls);
    int FillDiagramByPair(S from, S to);
    BOOL FillDiagramByPartsF(S lower, S upper, int& type);
    BOOL FillDiagramByPartsF(S lower, S upper, int* type);
    void CreateLink(S name, S from, S to);
    void CreateTwoWayLink(S name, S from, S to);
    void FillDiagramByPartsG(S name, S from, S to);
    void ReadLink(S name, S first, S second);
    void SetDiagramByParts(S name, S from, S to);
    void SetDiagramByPartsA(S name, S from, S to, const CString* item = nullptr);

    // ---- elements of the item
    void StoreNode(S name);
    void SetMemberFilter(S name);
    void SetDiagramValueB(S name);
    void SetDiagramValue(S name);
    void SetDiagramValueC(S name);
    BOOL TestDiagramByName(S name);

    // ---- hierarchy (lower/upper)
    BOOL NextLinkedName(CString& lower, CString& upper);
    void SetDiagramByPair(S lower, S upper);
    BOOL GetContainerName(S name, CString& container);
    BOOL GetNestedCount(S name, int& count);
    BOOL NextTopLevelName(CString& name);
    void FillDiagramByPairC(S key, L& list);
    BOOL ListRelatedNames(L& previous, L& list);

    // ---- marks
    void ResetDiagram();
    BOOL PreviewMark(S sel, S node, L& list);
    void ApplyMark(S sel, S node, const L& list);
    BOOL FindLink(S sel, CString& other, L& list);
    void RemoveMark(S sel, S node);
    static void SplitLinkEntry(S entry, CString& name, CString& from, CString& to, CString& fourth);

    // ---- layout, kind, zoom and item files
    void BeginLayout(S key);
    void CommitLayout(int* kind);
    BOOL GetStoredKind(int& kind);
    BOOL HasKindLayout(S key);
    BOOL GetStoredPosition(S key, CString& name, int& x, int& y);
    void SetStoredPosition(S key, S name, int& x, int& y);
    void SetStoredSize(S key, S name, int& cx, int& cy);
    BOOL ExchangeRoute(S key, S name, S from, S to, int& x0, int& y0, int& x1, int& y1, int& x2, int& y2, int& x3,
                       int& y3);
    BOOL ExchangeRouteB(S key, S name, S from, S to, int& x0, int& y0, int& x1, int& y1, int& x2, int& y2, int& x3,
                        int& y3);
    BOOL GetStoredZoom(int& zoom);
    void SetStoredZoom(int zoom);
    BOOL ExportItemFile(S path);
    BOOL ImportItemFile(S path);
    BOOL InitFromItem(S second);
    void ResetBrowse();

    // ---- browse state, import merges and refusal tests
    void FillBrowseByNameB(int& n);
    void FillBrowseByParts(S store, S target, int mode);
    BOOL TestBrowseByNameB(S target);
    void SetBrowseValueB(S target);
    BOOL TestBrowseByNameC(S target);
    void SetBrowseValueA(S target);
    void FillBrowseByName(S name);
    void SetBrowseValue(S node);
    BOOL FindBrowseByPair(S node, S selection);
    BOOL FindBrowseByParts(S node, CString& definition, CString& path);
    BOOL FindBrowseByPairA(S node, CString& definition);
    BOOL FindBrowseByPairB(S node, CString* entry = nullptr);
    BOOL FindBrowseByPairC(S link, CString& definition);
    BOOL FindBrowseByPairD(CString& name, int& n);
    BOOL FindBrowseByPairE(CString& name, CString& text);
    void FillBrowseByPairA(CString& name, CString& entry);
    void FillBrowseByPairB(CString& name, CString& entry);
    void SetBrowseValueC(CString& name);
    BOOL FindBrowseByPairF(S candidate, CString& text);
    void SetBrowseByPairA(S name, S defText);
    void SetBrowseByPairB(S previous, S name);
    void SetBrowseByParts(S defText, const L& members, CString& filter);
    BOOL TestBrowseByPair(S source, CString& type);
    void SetBrowseByPair(S source, S type);
    BOOL ParseObjectName(S name, CString& first, CString& second, CString& type, CString& definition, L& members,
                         int& sheetMode, CString& sheetSetting);
    BOOL ParseObjectNameAlt(S name, CString& objectName, CString& type, CString& definition, L& members, int& sheetMode,
                            CString& sheetSetting);

    // ---- named entries and name links
    BOOL NextNamedEntry(CString& name, H& value, H& type);
    BOOL FindShellByName(CString& name);
    BOOL FindShellByPair(S member, S target);
    void FillShellByPair(S member, S target);
    void SetShellByPair(S member, S value);
    BOOL DeleteObjectByName(S name);
    void FillShellByNameB(S name);
    void SetShellValue(S name);
    static void SetShellValueB(int);
    BOOL GetEntryParts(S name, CString& second, CString& first);

    // ---- path definitions, sheet layouts and settings
    BOOL NextDefinition(S definition, L& path, int& flags);
    BOOL GetDefinitionFlags(S definition, int& flags);
    void FillDefinitionByNameA(S definition);
    void AddDefinitionEntry(S definition, const L& path, int flags);
    void RemoveDefinitionEntry(S definition, const L& path);
    void SetDefinitionEntryFlags(S definition, const L& path, int flags);
    void SetDefinitionFlags(S definition, int flags);
    void SetDefinitionValue(S definition);
    BOOL TestListByName(S layout, const L& prefix, L& path, int& flags);
    void FindEntryColumn(S layout, const L& prefix, const L& path, int& flags, int& column);
    void RegisterSetting(S from, S newKey);
    BOOL RememberSetting(S cls, CString& name);
    void ForgetSetting(S cls);

    // ---- attributes and icons
    void SetTextAttribute(S owner, int node, S name, S text);
    void SetIntAttribute(S owner, int node, S name, int v);
    void SetListAttribute(S owner, int node, S name, const L& list);
    BOOL GetTextAttribute(S owner, int node, S name, CString& text);
    BOOL GetIntAttribute(S owner, int node, S name, int& v);
    BOOL GetListAttribute(S owner, int node, S name, L& list);
    BOOL GetIconSpec(S name, CString& spec);
    void SetIconSpec(S name, S spec);
    BOOL TestDefinitionByPair(S name, CString& spec);

    // ---- query definitions, folders and conditions
    // The folder operations work on the current definition of the object's item: its edit copy
    // (edit prefix + name) when there is one, else the stored definition.
    void SetDefinitionByPairA(S definition, S item);
    void SetDefinitionByPair(S definition, S item);
    void FillDefinitionByPairC(S from, S to);
    // setting: "node" (snapshot the owner's attributes before its first change), "commit",
    // "rollback".
    void FillDefinitionByPartsD(S key, int id, S setting);
    BOOL NextFolderNode(int& id, int& level);
    BOOL GetFolderNode(int id, CString& typeWord, CString& name);
    void GetFolderCaption(CString& text);
    BOOL GetParentNode(int id, int& parent);
    BOOL IsLastChild(int id);
    BOOL TestDefinitionByParts(int id, L& path, CString& field, CString& op, CString& value);
    void CreateConditionItem(S path, S op, S value, S cond, int& id);
    void UpdateConditionItem(int id, S path, S op, S value, S cond);
    // A named value of the current definition: a value node at the end of the root group; its
    // attributes are then written under the owner key (attribute prefix + definition name).
    void CreateValueItem(S name, int& id);
    void AddItemToBatch(int id);
    BOOL GetDefinitionByName(S word);
    BOOL GetDefinitionByNameA(S word);
    BOOL FillDefinitionByPairB(int id, S word);
    BOOL TestDefinitionByName(int id);
    BOOL MoveItemsTo(int target);
    BOOL NextFieldValue(S typeOrField, CString& value, int& id);

    // ---- member formats and labels (pending ones live in the object's item, normally ~scratch)
    BOOL GetMemberLabel(CString& cls, CString& member, CString& label);
    BOOL GetPendingFormat(S key, CString& cls, CString& member, int& mask, CString& text);
    BOOL GetMemberFormat(CString& cls, CString& member, int& mask, CString& text);
    void SetPendingFormat(S key, S cls, S member, int mask, S text);
    void SetPendingLabel(S cls, S member, S label);
    void FillDefinitionByPairE(CString&, CString&); // discards the item's pending formats
    void FillDefinitionByPairD(CString&, CString&); // discards the item's pending labels

    // ---- object-diagram contents
    void RecordDiagramObject(CString& diagram, CString& node, CString& key);
    void WriteDiagramTreeLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2, CString& name2,
                              CString& label2);
    void WriteDiagramCrossLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2,
                               CString& name2, CString& label2);
    BOOL NextDiagramNode(CString& diagram, CString& node, CString& key);
    BOOL NextDiagramTreeLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2, CString& name2,
                             CString& label2);
    BOOL NextDiagramCrossLink(CString& d, CString& key1, CString& name1, CString& label1, CString& key2, CString& name2,
                              CString& label2);
    BOOL GetDiagramZoom(S diagram, int& zoom);
    // The diagram's stored zoom (the demo generator writes it).
    void SetDiagramZoom(S diagram, int zoom);

    // ---- stored range selection and tree entries
    BOOL NextStoredRange(int& seg, int& low, int& high, int& max);
    void AddStoredRange(int& seg, int& low, int& high, int& max);
    void ClearStoredRanges();
    BOOL NextTreeEntry(int& id, int& level);
    BOOL GetTreeEntryText(int& id, CString& text);
    BOOL GetTreeEntryParent(int& id, int& parent);
    BOOL IsLastTreeEntry(int& id);

    // Change stamps (session state): bumped by SetShellValue / SetBrowseValueC, reset by
    // SetShellValueB. 0 for a name never bumped.
    static long long GetChangeStamp(S name);
    // True when FillShellByNameB marked name's objects as swept in this session.
    static bool IsSwept(S name);

    // The cursors of this object (tests look at them).
    const StoreQbeCursors& Cursors() const { return m_cursors; }

private:
    enum Op : int;
    bool RunQbe(Op op, StoreQbeArgs& args, const StoreQbeRelation& relation, const StoreQbeTest& test = nullptr);
    bool RunQbe(int op, StoreQbeArgs& args, const StoreQbeRelation& relation)
    {
        return m_cursors.Run(op, args, relation);
    }
    // Runs a folder command on nodes of the current definition.
    bool FolderCommand(const std::vector<long long>& nodes, const std::string& word, bool perform);
    void EnsureLoaded();

    std::string m_item;
    StoreQbeCursors m_cursors;
    std::vector<std::string> m_relatedSeen; // ListRelatedNames: names listed by earlier bands
};

// Static helpers of the dictionary used by the object forms.
class StoreDictionaryAccess {
public:
    // entryKey = "class.member"; 1 for a primary entry, 0 for a secondary one (inherited, or
    // flagged secondary).
    static int OpenEntryDictionary(const CString& objectName, const CString& cls, const CString& member,
                                   CString& entryKey);
};
