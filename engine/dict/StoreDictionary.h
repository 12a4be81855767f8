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
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// One member of a class as the entry questions answer it (the answers of TestEntryFlagA/B,
// GetEntryValueA/B and the member's type text), its texts converted once.
struct StoreMemberEntry {
    CString typeText;
    BOOL hidden = FALSE;    // TestEntryFlagA
    BOOL marked = FALSE;    // TestEntryFlagB
    int indexNo = 0;        // GetEntryValueA
    int required = 0;       // GetEntryValueB
    BOOL inherited = FALSE; // declared by a base of the class
};
// A class's members by name (the first of a name, as the entry questions find it).
using StoreMemberEntries = std::unordered_map<CString, StoreMemberEntry>;

class StoreDictionary {
public:
    // ---- object and status
    StoreDictionary();
    explicit StoreDictionary(const CString& item);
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
    void DeclareTypes(const CString& text);
    // Stores a class's declaration as its text form (the class is then "flagged"): the text must
    // declare exactly that class (or compound, or alias).
    void StoreDeclarationText(const CString& name, const CString& text);
    // The id of a class, compound, alias or collection type; 0 for an unknown name.
    static int GetTypeId(const CString& name);

    // ---- names, classes and the schema
    BOOL IsDefined(CString& name);
    BOOL IsDefined(const CString& name);
    // TRUE when the item registers the element name (its registered mark); open name: each in turn.
    BOOL IsClassA(CString& name);
    // TRUE when the item has chosen the element name (its chosen mark); open name: each in turn.
    BOOL IsClassB(CString& name);
    BOOL ReadDefinitionText(const CString& name, CString& text);
    BOOL FindShellByParts(const CString& type, CString& scratch, const CString& cls);
    BOOL FindCommonClass(const CString& a, const CString& b, CString& out);
    BOOL TestNamePair(CString& a, CString& b);
    BOOL FindDefinitionByParts(const CString& name, CString& member, CString& qualifier, CString& type);
    BOOL FindDefinitionByPartsB(const CString& typeOrDef, CString& format, CString& codec, int& flag, int* = nullptr);
    BOOL GetTypeWidth(const CString& type, int& width);
    BOOL FindListByPair(const CString& type, int& n);
    void FillPanelByParts(const CString& counted, const CString& path, const CString& entryType, int count);
    BOOL SetScope(const CString& key, CString& text);
    BOOL SplitName(const CString& t, CString& prefix, CString& element);
    BOOL GetDimensionCount(const CString& t, int& n);
    BOOL GetDimensionSize(const CString& t, int d, int& size);
    BOOL IsCompoundValue(const CString& t);
    BOOL ResolveAddress(CString& r, const CString& cls, const CString& entry);
    BOOL IsPlainText(const CString& link, const CString& cls, CString& k);
    BOOL IsPlainText(const CString& link, const CString& cls, const CString& k);
    BOOL TestDiagramByNameA(const CString& name);
    BOOL TestBrowseByNameA(const CString& node);
    void GetMemberType(const CString& name, CString& out);
    BOOL IsNestedKindBarred();
    void ListDefinitionNames(CStringList& list);
    BOOL DeleteDefinitionByName(const CString& name);

    // ---- members and entries
    // The class's own members, one per call.
    BOOL FindDiagramByPairC(const CString& cls, CString& member);
    // The members of the class and of the classes above it, each name once, one per call.
    BOOL FindDiagramByPairD(const CString& cls, CString& member);
    BOOL FindDiagramByPairE(CString& name, const CString& node);
    BOOL NextMemberOfClass(const CString& cls, CString& member, CString& typeText, CString& label);
    BOOL FirstMember(const CString& name, CString& text);
    BOOL NextMember(const CString& name, CString& text);
    BOOL TestEntryFlagA(const CString& cls, const CString& member);
    BOOL TestEntryFlagB(const CString& cls, const CString& member);
    int GetEntryValueA(const CString& cls, const CString& member);
    int GetEntryValueB(const CString& cls, const CString& member);
    // Every member of cls (its bases' included) with the answers above, from the connection's
    // dictionary cache: made at the first ask after a dictionary write, rollback or outside
    // commit, then shared (never NULL; empty for a class that is not defined).
    std::shared_ptr<const StoreMemberEntries> MemberEntries(const CString& cls);
    BOOL FindEntryText(CString& a, CString& b, CString& c);
    BOOL FindPanelByParts(const CString& link, const CString& c1, const CString& c2);
    BOOL TestPanelByPair(const CString& entry, const CString& cls);
    void SetPanelByPair(const CString& entry, const CString& cls);
    BOOL FillDiagramByPartsC(const CString& cls, const CString& member, int& kind);
    void GetBoxStyleNumber(const CString& name, int& v);
    void FillBrowseByPair(const CString& element, int& mask);
    BOOL FindDiagramByNameB(const CString& name);

    // ---- links and relations
    BOOL FindLinkBothWays(CString& link, CString& c1, CString& m1, CString& c2, CString& m2);
    BOOL FindRelationship(CString& name, CString& from, CString& to);
    BOOL FindDiagramByPartsF(CString& name, CString& from, CString& to);
    BOOL FindDiagramByPartsC(CString& name, CString& from, CString& to);
    BOOL FindDiagramByPartsE(CString& name, CString& from, CString& label, CString& to, CString& label2);
    BOOL GetLinkDetails(CString& link, CString& from, CString& d1, CString& to, CString& d2);
    BOOL TestDiagramByPair(const CString& link, const CString& cls);
    int FillDiagramByPair(const CString& from, const CString& to);
    BOOL FillDiagramByPartsF(const CString& lower, const CString& upper, int& type);
    BOOL FillDiagramByPartsF(const CString& lower, const CString& upper, int* type);
    void CreateLink(const CString& name, const CString& from, const CString& to);
    void CreateTwoWayLink(const CString& name, const CString& from, const CString& to);
    void FillDiagramByPartsG(const CString& name, const CString& from, const CString& to);
    void ReadLink(const CString& name, const CString& first, const CString& second);
    void SetDiagramByParts(const CString& name, const CString& from, const CString& to);
    void SetDiagramByPartsA(const CString& name, const CString& from, const CString& to, const CString* item = nullptr);

    // ---- elements of the item
    void StoreNode(const CString& name);
    void SetMemberFilter(const CString& name);
    void SetDiagramValueB(const CString& name);
    void SetDiagramValue(const CString& name);
    void SetDiagramValueC(const CString& name);
    BOOL TestDiagramByName(const CString& name);

    // ---- hierarchy (lower/upper)
    BOOL NextLinkedName(CString& lower, CString& upper);
    void SetDiagramByPair(const CString& lower, const CString& upper);
    BOOL GetContainerName(const CString& name, CString& container);
    BOOL GetNestedCount(const CString& name, int& count);
    BOOL NextTopLevelName(CString& name);
    void FillDiagramByPairC(const CString& key, CStringList& list);
    BOOL ListRelatedNames(CStringList& previous, CStringList& list);

    // ---- marks
    void ResetDiagram();
    BOOL PreviewMark(const CString& sel, const CString& node, CStringList& list);
    void ApplyMark(const CString& sel, const CString& node, const CStringList& list);
    BOOL FindLink(const CString& sel, CString& other, CStringList& list);
    void RemoveMark(const CString& sel, const CString& node);
    static void SplitLinkEntry(const CString& entry, CString& name, CString& from, CString& to, CString& fourth);

    // ---- layout, kind, zoom and item files
    void BeginLayout(const CString& key);
    void CommitLayout(int* kind);
    BOOL GetStoredKind(int& kind);
    BOOL HasKindLayout(const CString& key);
    BOOL GetStoredPosition(const CString& key, CString& name, int& x, int& y);
    void SetStoredPosition(const CString& key, const CString& name, int& x, int& y);
    void SetStoredSize(const CString& key, const CString& name, int& cx, int& cy);
    BOOL ExchangeRoute(const CString& key, const CString& name, const CString& from, const CString& to, int& x0,
                       int& y0, int& x1, int& y1, int& x2, int& y2, int& x3, int& y3);
    BOOL ExchangeRouteB(const CString& key, const CString& name, const CString& from, const CString& to, int& x0,
                        int& y0, int& x1, int& y1, int& x2, int& y2, int& x3, int& y3);
    BOOL GetStoredZoom(int& zoom);
    void SetStoredZoom(int zoom);
    BOOL ExportItemFile(const CString& path);
    BOOL ImportItemFile(const CString& path);
    BOOL InitFromItem(const CString& second);
    void ResetBrowse();

    // ---- browse state, import merges and refusal tests
    void FillBrowseByNameB(int& n);
    void FillBrowseByParts(const CString& store, const CString& target, int mode);
    BOOL TestBrowseByNameB(const CString& target);
    void SetBrowseValueB(const CString& target);
    BOOL TestBrowseByNameC(const CString& target);
    void SetBrowseValueA(const CString& target);
    void FillBrowseByName(const CString& name);
    void SetBrowseValue(const CString& node);
    BOOL FindBrowseByPair(const CString& node, const CString& selection);
    BOOL FindBrowseByParts(const CString& node, CString& definition, CString& path);
    BOOL FindBrowseByPairA(const CString& node, CString& definition);
    BOOL FindBrowseByPairB(const CString& node, CString* entry = nullptr);
    BOOL FindBrowseByPairC(const CString& link, CString& definition);
    BOOL FindBrowseByPairD(CString& name, int& n);
    BOOL FindBrowseByPairE(CString& name, CString& text);
    void FillBrowseByPairA(CString& name, CString& entry);
    void FillBrowseByPairB(CString& name, CString& entry);
    void SetBrowseValueC(CString& name);
    BOOL FindBrowseByPairF(const CString& candidate, CString& text);
    void SetBrowseByPairA(const CString& name, const CString& defText);
    void SetBrowseByPairB(const CString& previous, const CString& name);
    // Creates working copy name of no stored definition: an empty text-form query definition
    // over the class defText resolves to, in the session only (removed by SetDiagramValueC).
    void CreateWorkingCopy(const CString& name, const CString& defText);
    void SetBrowseByParts(const CString& defText, const CStringList& members, CString& filter);
    BOOL TestBrowseByPair(const CString& source, CString& type);
    void SetBrowseByPair(const CString& source, const CString& type);
    BOOL ParseObjectName(const CString& name, CString& first, CString& second, CString& type, CString& definition,
                         CStringList& members, int& sheetMode, CString& sheetSetting);
    BOOL ParseObjectNameAlt(const CString& name, CString& objectName, CString& type, CString& definition,
                            CStringList& members, int& sheetMode, CString& sheetSetting);

    // ---- named entries and name links
    BOOL NextNamedEntry(CString& name, StoreHandle& value, StoreHandle& type);
    BOOL FindShellByName(CString& name);
    BOOL FindShellByPair(const CString& member, const CString& target);
    void FillShellByPair(const CString& member, const CString& target);
    void SetShellByPair(const CString& member, const CString& value);
    BOOL DeleteObjectByName(const CString& name);
    void FillShellByNameB(const CString& name);
    void SetShellValue(const CString& name);
    static void SetShellValueB(int);
    BOOL GetEntryParts(const CString& name, CString& second, CString& first);

    // ---- path definitions, sheet layouts and settings
    BOOL NextDefinition(const CString& definition, CStringList& path, int& flags);
    BOOL GetDefinitionFlags(const CString& definition, int& flags);
    void FillDefinitionByNameA(const CString& definition);
    void AddDefinitionEntry(const CString& definition, const CStringList& path, int flags);
    void RemoveDefinitionEntry(const CString& definition, const CStringList& path);
    void SetDefinitionEntryFlags(const CString& definition, const CStringList& path, int flags);
    void SetDefinitionFlags(const CString& definition, int flags);
    void SetDefinitionValue(const CString& definition);
    BOOL TestListByName(const CString& layout, const CStringList& prefix, CStringList& path, int& flags);
    void FindEntryColumn(const CString& layout, const CStringList& prefix, const CStringList& path, int& flags,
                         int& column);
    void RegisterSetting(const CString& from, const CString& newKey);
    BOOL RememberSetting(const CString& cls, CString& name);
    void ForgetSetting(const CString& cls);

    // ---- attributes and icons
    void SetTextAttribute(const CString& owner, int node, const CString& name, const CString& text);
    void SetIntAttribute(const CString& owner, int node, const CString& name, int v);
    void SetListAttribute(const CString& owner, int node, const CString& name, const CStringList& list);
    BOOL GetTextAttribute(const CString& owner, int node, const CString& name, CString& text);
    BOOL GetIntAttribute(const CString& owner, int node, const CString& name, int& v);
    BOOL GetListAttribute(const CString& owner, int node, const CString& name, CStringList& list);
    BOOL GetIconSpec(const CString& name, CString& spec);
    void SetIconSpec(const CString& name, const CString& spec);
    BOOL TestDefinitionByPair(const CString& name, CString& spec);

    // ---- query definitions, folders and conditions
    // The folder operations work on the current definition of the object's item: its edit copy
    // (edit prefix + name) when there is one, else the stored definition.
    void SetDefinitionByPairA(const CString& definition, const CString& item);
    void SetDefinitionByPair(const CString& definition, const CString& item);
    void FillDefinitionByPairC(const CString& from, const CString& to);
    // setting: "node" (snapshot the owner's attributes before its first change), "commit",
    // "rollback".
    void FillDefinitionByPartsD(const CString& key, int id, const CString& setting);
    BOOL NextFolderNode(int& id, int& level);
    BOOL GetFolderNode(int id, CString& typeWord, CString& name);
    void GetFolderCaption(CString& text);
    BOOL GetParentNode(int id, int& parent);
    BOOL IsLastChild(int id);
    BOOL TestDefinitionByParts(int id, CStringList& path, CString& field, CString& op, CString& value);
    void CreateConditionItem(const CString& path, const CString& op, const CString& value, const CString& cond,
                             int& id);
    void UpdateConditionItem(int id, const CString& path, const CString& op, const CString& value, const CString& cond);
    // A named value of the current definition: a value node at the end of the root group; its
    // attributes are then written under the owner key (attribute prefix + definition name).
    void CreateValueItem(const CString& name, int& id);
    void AddItemToBatch(int id);
    BOOL GetDefinitionByName(const CString& word);
    BOOL GetDefinitionByNameA(const CString& word);
    BOOL FillDefinitionByPairB(int id, const CString& word);
    BOOL TestDefinitionByName(int id);
    BOOL MoveItemsTo(int target);
    BOOL NextFieldValue(const CString& typeOrField, CString& value, int& id);

    // ---- member formats and labels (pending ones live in the object's item, normally ~scratch)
    BOOL GetMemberLabel(CString& cls, CString& member, CString& label);
    BOOL GetPendingFormat(const CString& key, CString& cls, CString& member, int& mask, CString& text);
    BOOL GetMemberFormat(CString& cls, CString& member, int& mask, CString& text);
    void SetPendingFormat(const CString& key, const CString& cls, const CString& member, int mask, const CString& text);
    void SetPendingLabel(const CString& cls, const CString& member, const CString& label);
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
    BOOL GetDiagramZoom(const CString& diagram, int& zoom);
    // The diagram's stored zoom (the demo generator writes it).
    void SetDiagramZoom(const CString& diagram, int zoom);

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
    static long long GetChangeStamp(const CString& name);
    // True when FillShellByNameB marked name's objects as swept in this session.
    static bool IsSwept(const CString& name);

    // Why the last ImportItemFile refused its file as damaged (the engine's message); empty
    // when it was not refused so (a file that is no layout file gives no reason).
    const CString& GetImportRefusal() const { return m_strImportRefusal; }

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
    // ListRelatedNames: names listed by earlier bands, and the item's elements not listed yet
    // (read at the walk's first band) with their upper names.
    std::unordered_set<std::string> m_relatedSeen;
    std::vector<std::pair<std::string, std::string>> m_relatedLeft;
    bool m_bRelatedRead = false;
    CString m_strImportRefusal; // ImportItemFile: the reason of the last refusal
};

// Static helpers of the dictionary used by the object forms.
class StoreDictionaryAccess {
public:
    // entryKey = "class.member"; 1 for a primary entry, 0 for a secondary one (inherited, or
    // flagged secondary).
    static int OpenEntryDictionary(const CString& objectName, const CString& cls, const CString& member,
                                   CString& entryKey);
};
