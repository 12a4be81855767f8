// The diagram framework: the abstract content model that every diagram kind derives from, the
// abstract shape (node or link) of a diagram, the framework's exception, the layout keys of the
// kinds and the font set handed to every drawing operation.
//
// A store document owns one content model, bound to one stored item; the model owns a node
// collection and a link collection (kind classes, usually derived from CDiagramShapeList), loads
// them from the item's dictionary, places, draws and hit-tests them, keeps the selection and the
// picks and writes the layout back. The shared parts of that protocol (picks and their counts,
// selection, store marks, layout records, automatic placement) live here and in
// DiagramPlacement.h as non-virtual helpers, so that a kind only overrides what differs.
//
// Kind codes: 1 hierarchy, 2 cloud, 3 and 4 member boxes, 5 nested boxes (also any other code).
#pragma once

#include <platform/framework.h>

#include <diagrams/framework/DiagramPlacement.h>

#include <engine/core/StoreTypes.h>

#include <unordered_map>
#include <vector>

class CDiagramShape;
class CDiagramShapeList;
class StoreDictionary;

// The layout keys of the kinds, indexed by kind code 0 to 5 (entry 0 belongs to no kind).
extern const CString g_strKindKeys[6];

// The kind code a stored or requested code stands for: 1 to 4 as they are, anything else 5.
int NormalizeDiagramKind(int nKind);

// The font set of a drawing: five fonts (normal, italic, small, bold, bold italic), then the
// average character widths of the normal, small and bold fonts. The view that fills it owns the
// fonts; a NULL font means the device context's current font.
struct CViewFonts {
    enum {
        Normal = 0,
        Italic = 1,
        Small = 2,
        Bold = 3,
        BoldItalic = 4,
        Count = 5
    };
    CFont* m_pFont[Count] = {};
    double m_dCharWidth0 = 0;
    double m_dCharWidth2 = 0;
    double m_dCharWidth3 = 0;
    CFont* GetFont(int nIndex) const { return nIndex >= 0 && nIndex < Count ? m_pFont[nIndex] : nullptr; }
};

// ---- the scale of a drawing view's context (shared by the diagram views)

// Maps one logical unit to one device pixel at the context's own resolution (anisotropic mode,
// window and viewport one logical inch each), for the view to scale further.
void PrepareDiagramContext(CDC* pDC);
// The printable part of the context's page: its size less nMargin pixels on each axis, at
// least 1 by 1.
CSize PrintableArea(CDC* pDC, int nMargin);
// The percent at which an extent fills nAcross by nDown pages of nWidth by nHeight pixels: 100
// for an empty extent, otherwise between nMin and nMax.
int SpreadPercent(int nWidth, int nHeight, int nAcross, int nDown, SIZE extent, int nMin, int nMax);

// Selects font nIndex of the set when the set has it; the previous font (NULL when none was changed).
inline CFont* SelectViewFont(CDC* pDC, const CViewFonts* pFonts, int nIndex)
{
    CFont* pFont = pFonts ? pFonts->GetFont(nIndex) : nullptr;
    return pFont ? pDC->SelectObject(pFont) : nullptr;
}

// Puts back the font SelectViewFont answered (nothing when it answered NULL).
inline void RestoreViewFont(CDC* pDC, CFont* pOld)
{
    if (pOld)
        pDC->SelectObject(pOld);
}

// The width of a text in the device context's current font; 0 for an empty text.
inline int TextWidthOf(CDC* pDC, const CString& text)
{
    return text.IsEmpty() ? 0 : pDC->GetTextExtent(text, text.GetLength()).cx;
}

// Created with new and thrown as a pointer (`throw new CDiagramException(msg)`); the handler
// that takes it shows m_strMessage in a message box and deletes it (Delete(), or
// AfxReportAndDelete). The destructor is protected: only Delete() ends one.
class CDiagramException : public CException {
    DECLARE_DYNAMIC(CDiagramException)
public:
    explicit CDiagramException(CString strMessage);
    // The message the handlers show.
    const CString& GetExceptionMessage() const { return m_strMessage; }
    BOOL GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext = nullptr) const override;

    CString m_strMessage;

protected:
    ~CDiagramException() override;
};

// ---------------------------------------------------------------------------------------------
// A node or a link of a diagram. Shapes are owned by their collection; the model never deletes a
// shape itself. m_bIsNode tells nodes (1) from links (0) without knowing the kind.
class CDiagramShape : public CObject {
    DECLARE_DYNAMIC(CDiagramShape)
public:
    explicit CDiagramShape(CString strOwner);
    ~CDiagramShape() override;

    BOOL m_bRemoved;    // deleted: kept in the collection, no longer drawn, hit or counted
    BOOL m_bSelected;   // the model's selected shape
    BOOL m_bChosen;     // set by Select (and at construction when the dictionary says so)
    int m_nMarks;       // > 0: drawn as marked (related to the selected element)
    BOOL m_bRegistered; // registered in the bound item
    BOOL m_bFlagged;    // set at construction when the dictionary says so
    BOOL m_bActive;     // state the application reports for the element; picks the label font
    CString m_strName;  // the element's name: every dictionary call of the shape names it
    CString m_strOwner; // the bound item's name
    BOOL m_bPicked;     // picked (highlighted); several shapes can be picked
    BOOL m_bIsNode;     // 1 in every node, 0 in every link

    // ---- virtual operations, in slot order
    // Writes the position (node) or route (link) under the layout key; nothing while the first
    // coordinate is the not-set value.
    virtual void SaveGeometry() = 0;
    // Sets m_bPicked and redraws the element highlighted, at once, through dc.
    virtual void Pick(CDC* pDC, CViewFonts* pFonts) = 0;
    // Clears m_bPicked without drawing.
    virtual void ClearPick();
    // Clears m_bPicked (the kinds also redraw).
    virtual void Unpick(CDC* pDC, CViewFonts* pFonts);
    // m_nMarks = 1 when the dictionary holds a mark between the selected element and this one.
    virtual void QueryStoreMark(CString strSelected);
    // Sets m_bChosen and m_bSelected, then chooses the element in the bound item
    // (StoreDictionary::SetMemberFilter), the latter only while the store may be changed.
    virtual void Select();
    // Top left corner of a node; (0, 0) for a link.
    virtual CPoint* GetPosition(CPoint* pOut);
    // Width and height of a node; (0, 0) for a link.
    virtual CSize* GetSize(CSize* pOut);
    // Moves a node's top left corner there; nothing for a link.
    virtual void MoveTo(POINT pt);
    // ---- additions of the framework (defaults suit kinds that do not need them)
    // TRUE when the point (logical units) is on the shape.
    virtual BOOL ContainsPoint(const POINT& pt);
    // A link's end nodes (not owned); NULL for a node.
    virtual CDiagramShape* GetFromNode() const;
    virtual CDiagramShape* GetToNode() const;
    // TRUE for a link whose name and end names are these: in the base, a link whose end nodes
    // have those names. A kind whose links keep their ends by name answers from the names.
    virtual BOOL IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const;

    // ---- shared non-virtual members
    void SetSelected() { m_bSelected = TRUE; }
    void ClearSelected() { m_bSelected = FALSE; }
    void SetRegistered() { m_bRegistered = TRUE; }
    void ClearMarks() { m_nMarks = 0; }
    void AddMark() { ++m_nMarks; }
    void LowerMark() { --m_nMarks; }
    // Layout records of a node: its top left corner under a layout key, on the dictionary of
    // the bound item. Reading presets the not-set value and answers TRUE when a position is
    // stored; writing does nothing while x is the not-set value (a node never placed).
    BOOL ReadStoredPosition(const CString& strKey, CPoint* pOut) const;
    void WriteStoredPosition(const CString& strKey, const POINT& pt) const;
};

// A collection of shapes (a kind's node or link collection derives from it or holds one). It
// does not own the shapes unless DeleteAll is called; the kinds' collections delete theirs.
// Keeps the pick count and the current pick: the one picked shape while exactly one is picked,
// else NULL. Both follow the shapes' own m_bPicked and m_bRemoved flags (they are made again
// whenever they are asked for), so a shape picked or unpicked by any road, or removed, never
// leaves a stale current pick behind.
//
// The lookups by name go through an index kept beside the list: every name with its shapes in
// list order. The list's own insert and remove operations below keep it; a shape's name must not
// change while the shape is in a list.
class CDiagramShapeList : public CTypedPtrList<CObList, CDiagramShape*> {
    using Base = CTypedPtrList<CObList, CDiagramShape*>;

public:
    CDiagramShapeList() = default;
    ~CDiagramShapeList() override = default;

    // ---- the list's changes, each keeping the name index
    POSITION AddTail(CDiagramShape* pShape);
    POSITION AddHead(CDiagramShape* pShape);
    POSITION InsertBefore(POSITION pos, CDiagramShape* pShape);
    POSITION InsertAfter(POSITION pos, CDiagramShape* pShape);
    void SetAt(POSITION pos, CDiagramShape* pShape);
    CDiagramShape* RemoveHead();
    CDiagramShape* RemoveTail();
    void RemoveAt(POSITION pos);
    void RemoveAll();
    void AddTail(const CDiagramShapeList*) = delete;
    void AddHead(const CDiagramShapeList*) = delete;

    // Deletes every shape and empties the list.
    void DeleteAll();
    // How many shapes not removed are picked.
    int GetPickCount() const;
    // The one picked shape not removed while exactly one is picked, else NULL.
    CDiagramShape* GetCurrentPick() const;

    // First shape of that name (case-sensitive), removed ones included; NULL when none.
    CDiagramShape* FindByName(const CString& strName) const;
    // First link with that name and those end names.
    CDiagramShape* FindLink(const CString& strName, const CString& strFrom, const CString& strTo) const;
    BOOL ContainsName(const CString& strName) const;
    // First shape (in order) not removed that contains the point; NULL when none.
    CDiagramShape* HitTestFirst(const POINT& pt) const;
    // Last shape (in order) not removed that contains the point: the one drawn last wins.
    CDiagramShape* HitTestLast(const POINT& pt) const;
    // Every picked shape's Unpick through dc.
    void UnpickAll(CDC* pDC, CViewFonts* pFonts);
    // Every shape's ClearPick without drawing.
    void ClearAllPicks();
    void ClearAllMarks();
    // Every shape's QueryStoreMark.
    void QueryMarks(const CString& strSelected);
    // Every shape's SaveGeometry, in order.
    void SaveAll();
    // Appends every shape's name, in order.
    void CollectNames(CStringList* pOut) const;

private:
    // The shapes of one name, in list order (usually one).
    const std::vector<CDiagramShape*>* ShapesNamed(const CString& strName) const;
    void IndexAppend(CDiagramShape* pShape);
    void IndexForget(CDiagramShape* pShape);

    mutable std::unordered_map<CString, std::vector<CDiagramShape*>> m_byName;
    // Set by an insertion before the tail that may change which shape of a name comes first:
    // the index is made again from the list at the next lookup.
    mutable bool m_bIndexStale = false;
};

// A kind's collection of its own shape class: the shared operations of CDiagramShapeList, with
// the walks and lookups typed for the kind. Every shape added must be a TShape.
template <class TShape>
class CTypedShapeList : public CDiagramShapeList {
public:
    TShape* GetHead() const { return static_cast<TShape*>(CDiagramShapeList::GetHead()); }
    TShape* GetTail() const { return static_cast<TShape*>(CDiagramShapeList::GetTail()); }
    TShape* RemoveHead() { return static_cast<TShape*>(CDiagramShapeList::RemoveHead()); }
    TShape* GetNext(POSITION& pos) const { return static_cast<TShape*>(CDiagramShapeList::GetNext(pos)); }
    TShape* GetPrev(POSITION& pos) const { return static_cast<TShape*>(CDiagramShapeList::GetPrev(pos)); }
    TShape* GetAt(POSITION pos) const { return static_cast<TShape*>(CDiagramShapeList::GetAt(pos)); }
    POSITION AddTail(TShape* pShape) { return CDiagramShapeList::AddTail(pShape); }
    TShape* FindByName(const CString& strName) const
    {
        return static_cast<TShape*>(CDiagramShapeList::FindByName(strName));
    }
    TShape* GetCurrentPick() const { return static_cast<TShape*>(CDiagramShapeList::GetCurrentPick()); }
};

// What a click of the view did (CDiagramContent::ClickAt).
struct CDiagramClick {
    CDiagramShape* m_pHit = nullptr; // the shape hit; NULL on empty space
    BOOL m_bUnpickedAll = FALSE;     // UnpickAll ran: the document updates what follows the picks
    BOOL m_bRedraw = FALSE;          // a model operation answered TRUE: the view repaints
};

// The steps of a drawing whose nodes are measured on the first drawing and placed then (the
// cloud and member-box kinds); CDiagramContent::DrawPlaced runs them in order.
class CPlacedDrawing {
public:
    virtual ~CPlacedDrawing() = default;
    // Draws every node; FALSE when some node was only measured, not drawn.
    virtual BOOL DrawNodes(CDC* pDC, CViewFonts* pFonts) = 0;
    // The node collection's pending-layout flag (nodes without stored positions).
    virtual BOOL IsLayoutPending() = 0;
    virtual void ClearLayoutPending() = 0;
    // Every node's outline from its position and size.
    virtual void RecomputeOutlines() = 0;
    // Every node still without a position is placed next to a related node.
    virtual void PlaceUnplacedNodes() = 0;
    virtual void RecomputeRoutes() = 0;
    virtual void DrawLinks(CDC* pDC, CViewFonts* pFonts) = 0;
    // The node collection's extent: computed again and cached, or as last computed.
    virtual CSize ComputeNodesExtent() = 0;
    virtual CSize GetNodesExtent() = 0;
};

// ---------------------------------------------------------------------------------------------
// The roles of a content model. Each is a small face of the model for the code that needs only
// that part of it (the drag tracker takes the gestures only); CDiagramContent is all of them.
// Within each role the operations keep the order of the model's protocol. A pure operation is
// supplied by every kind; the pick and unpick operations draw at once through the given device
// context and font set.

// The link display filters and the item tree beside the drawing.
class CDiagramFilters {
public:
    virtual BOOL HasLinkFilter1(); // the kind offers link filter 1 (TRUE in the base)
    virtual BOOL HasLinkFilter2(); // the kind offers link filter 2 (TRUE in the base)
    virtual BOOL HasLinkFilter3(); // the kind offers link filter 3 (TRUE in the base)
    virtual BOOL HasLinkFilter4(); // the kind offers link filter 4 (TRUE in the base)
    virtual BOOL HasItemTree();    // a tree control stands beside the drawing (FALSE)
    // Appends to pNodeList (the kind's own node collection) a copy, for strName, of each
    // top-level node. Nothing in the base.
    virtual void AddItemByName(CString strName, CObject* pNodeList);
    virtual void SelectInItemTree(CDiagramShape* pShape);
    virtual void SyncItemTree();
    virtual BOOL IsConcreteKind();
    // An object of the store changed or got a new name.
    virtual void OnStoreChanged();

protected:
    ~CDiagramFilters() = default;
};

// The elements of the drawing: their state, lookups and edits.
class CDiagramElements {
public:
    virtual void RegisterShape(CDiagramShape* pNode) = 0;
    virtual void RefreshShapeState(CString strName) = 0;
    virtual BOOL ContainsName(CString strName) = 0;
    virtual CDiagramShape* AddNode(CDiagramShape* pNear, CString strName) = 0;
    virtual void RemoveShape(CDiagramShape* pNode) = 0;
    virtual CDiagramShape* FindCounterpart(CDiagramShape* pOther) = 0;
    virtual CDiagramShape* FindNodeByName(CString strName) = 0;
    virtual BOOL DeleteLinkInStore(CDiagramShape* pShape) = 0;
    // The kind's three remove-related commands on a node (the kind says which related nodes
    // each takes away); each saves the layout first and answers FALSE for anything but a node.
    virtual BOOL RemoveRelatedNodes1(CDiagramShape* pNode) = 0; // the kind's first remove-related command
    virtual BOOL RemoveRelatedNodes2(CDiagramShape* pNode) = 0; // the second
    virtual BOOL RemoveRelatedNodes3(CDiagramShape* pNode) = 0; // the third
    virtual void AddLink(CString strName, CString strFrom, CString strTo) = 0;
    virtual void CollectNodeNames(CStringList* pList) = 0;
    virtual void RefreshAllShapeStates() = 0;

protected:
    ~CDiagramElements() = default;
};

// The picks and the selection.
class CDiagramPicks {
public:
    virtual CDiagramShape* SelectShape(CDiagramShape* pShape) = 0;
    virtual void ClearSelection() = 0;
    virtual CDiagramShape* GetSelectedLink() = 0;
    virtual CDiagramShape* GetSelectedNode() = 0;
    // The shape's Pick; FALSE.
    virtual BOOL PickShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts);
    virtual BOOL SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) = 0;
    // The shape's Unpick; FALSE.
    virtual BOOL UnpickShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts);
    virtual BOOL UnpickAll(CDC* pDC, CViewFonts* pFonts) = 0;
    virtual BOOL UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) = 0;
    virtual void ClearLinkPicks() = 0;

protected:
    ~CDiagramPicks() = default;
};

// The store marks between the selected element and other nodes.
class CDiagramMarks {
public:
    virtual void ApplyStoreMark(CDiagramShape* pNode) = 0;
    virtual void RemoveStoreMark(CDiagramShape* pNode) = 0;
    virtual void RemoveAllStoreMarks(CString strName) = 0;

protected:
    ~CDiagramMarks() = default;
};

// What the mouse meets: the shape under a point and the drag of a shape.
class CDiagramGestures {
public:
    virtual CDiagramShape* HitTest(const POINT& pt) = 0;
    // Draws (or, drawn a second time at the same point, erases) the shape's outline in
    // exclusive-or mode at the point.
    virtual void DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) = 0;
    // Ends a drag: the shape takes its new place, the extent is recomputed and cached.
    virtual void DropShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) = 0;

protected:
    ~CDiagramGestures() = default;
};

// The drawing, its extent and its layout records.
class CDiagramLayout {
public:
    virtual void Draw(CDC* pDC, CViewFonts* pFonts) = 0;
    virtual CSize* ComputeExtent(CSize* pOut) = 0;
    // ComputeExtent in the base.
    virtual CSize* GetExtent(CSize* pOut);
    // Deletes both collections and builds them again from the store.
    virtual void Rebuild() = 0;
    virtual void SaveLayout() = 0;
    virtual void Relayout() = 0;
    // For every name that names a node: the node appended to pOut1 and a parallel entry (a
    // second shape or NULL) to pOut2. Nothing in the base.
    virtual void SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2);

protected:
    ~CDiagramLayout() = default;
};

// ---------------------------------------------------------------------------------------------
// The abstract content model: its roles, the fields and protocol every kind shares.
class CDiagramContent : public CObject,
                        public CDiagramFilters,
                        public CDiagramElements,
                        public CDiagramPicks,
                        public CDiagramMarks,
                        public CDiagramGestures,
                        public CDiagramLayout {
    DECLARE_DYNAMIC(CDiagramContent)
public:
    explicit CDiagramContent(CString strName);
    ~CDiagramContent() override;
    CDiagramContent(const CDiagramContent&) = delete;
    CDiagramContent& operator=(const CDiagramContent&) = delete;

    int m_nKind;                // kind code 1 to 5, set by the kind's constructor
    BOOL m_bFallbackKind;       // shown in place of the item's stored kind: a save keeps that kind
    CString m_strName;          // the bound item's name
    BOOL m_bSelected;           // a shape is selected
    CDiagramShape* m_pSelected; // the selected shape, not owned; NULL when none
    BOOL m_bHideLinks1;         // link display filter 1: TRUE hides the kind's links of class 1
    BOOL m_bHideLinks2;         // filter 2: TRUE hides the links of class 2
    BOOL m_bHideLinks3;         // filter 3: TRUE hides the links of class 3
    BOOL m_bHideLinks4;         // filter 4: TRUE hides the links of class 4
    int m_nPlaceY;              // automatic placement: top of the current row
    int m_nPlaceLimit;          // automatic placement: right limit of a row
    int m_nPlaceX;              // automatic placement: left edge of the next shape
    int m_nPlaceRowHeight;      // automatic placement: height of the current row

    // ---- placement seams (the dictionary queries of the automatic placement; a kind or a test
    // may answer them otherwise)
    virtual BOOL QueryHasKindLayout();
    virtual void QueryFirstGroupNames(CStringList& names);
    // pDict: one dictionary object of the bound item for the whole walk over the bands.
    virtual BOOL QueryRelatedNames(StoreDictionary* pDict, CStringList& previous, CStringList& names);

    // ---- shared non-virtual members
    // The left button went down at pt (logical units). On a shape not picked: UnpickAll first
    // unless bShift, then PickShape. On a picked shape nothing changes (a drag can start). On
    // empty space: UnpickAll. The answer tells the shape hit, whether UnpickAll ran and whether
    // one of the calls answered TRUE.
    CDiagramClick ClickAt(const POINT& pt, BOOL bShift, CDC* pDC, CViewFonts* pFonts);
    // The select gesture of the view: ClearSelection, then SelectAndPick; its result (FALSE
    // without a shape).
    BOOL SelectGesture(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts);
    // When the selected shape was removed: no selection.
    void DropStaleSelection();
    // The right limit of a placement row for these names: 1200 for 30 names or fewer, else
    // names x 10 + 400.
    static int AutoLayoutSize(CStringList* pNames);
    // The automatic placement (DiagramPlacement.cpp). Moves nodes only; writes nothing.
    void AutoPlace();
    // AutoPlace with the wait cursor shown while it runs.
    void AutoPlaceWithWaitCursor();
    void CollectFirstGroup(CStringList& names, CNodeGroupList& groups, CNodeGroupList& extras);
    void CollectNextGroups(const CStringList& firstNames, CNodeGroupList& groups, CNodeGroupList& extras);
    void PlaceGroups(CNodeGroupList& groups);
    void PlaceGroup(CNodeGroup& group);

    // The fixed relation names of the mark and placement queries (one per use).
    enum RelationUse {
        RelQueryMark,
        RelRaiseLinks,
        RelApplyMark,
        RelRemoveMark,
        RelRemoveAll,
        RelFirstBand,
        RelNextBand
    };
    static CString RelationName(int nUse);

    // TRUE while gestures may write to the store's dictionary (the application allows changes).
    static BOOL CanWriteStore();
    // The store-wide gate of CanWriteStore, for programs and tests without an application:
    // NULL (the default) asks the application.
    static BOOL (*s_pfnCanWriteStore)();

protected:
    // ---- shared implementations the kinds call from their overrides
    // Registers the node: SetRegistered and, while the store may be changed, StoreNode.
    void RegisterNodeInStore(CDiagramShape* pNode);
    // SelectShape for a node when nothing is selected: the node's Select and the selection set.
    CDiagramShape* SelectNode(CDiagramShape* pNode);
    // ClearSelection over the two collections.
    void ClearSelectionIn(CDiagramShapeList& nodes, CDiagramShapeList& links);
    // SelectAndPick over the two collections: the shape's Pick; FALSE when a shape is selected already;
    // else select, query the nodes' marks and raise the links' marks; TRUE.
    BOOL SelectAndPickIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDiagramShape* pShape, CDC* pDC,
                         CViewFonts* pFonts);
    // UnpickAll and UnpickAllOfClass over the two collections (FALSE).
    BOOL UnpickAllIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDC* pDC, CViewFonts* pFonts);
    BOOL UnpickAllOfClassIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDiagramShape* pShape, CDC* pDC,
                            CViewFonts* pFonts);
    // HitTest: the first link that contains the point, else the last node that contains it.
    CDiagramShape* HitTestIn(CDiagramShapeList& nodes, CDiagramShapeList& links, const POINT& pt);
    // Raises the marks of the links that the dictionary reports for the selected name.
    void RaiseLinkMarks(CDiagramShapeList& links, const CString& strSelected);
    // The store-mark operations over the two collections. A mark the dictionary refuses shows
    // the catalogue text nRefusedText (0: the framework's own) in a plain message box.
    void ApplyStoreMarkIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDiagramShape* pNode,
                          UINT nRefusedText = 0);
    void RemoveStoreMarkIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDiagramShape* pNode);
    void RemoveAllStoreMarksIn(CDiagramShapeList& nodes, CDiagramShapeList& links, const CString& strName);
    // Hands the picked links to the dictionary before a mark is previewed (nothing in the base;
    // the cloud kind reports its picked relationship links).
    virtual void ReportPickedLinks(CDiagramShapeList& links);
    // The layout save: every link's SaveGeometry, then BeginLayout(node key), every node's
    // SaveGeometry and CommitLayout(m_nKind), the last three one unit in the store.
    void SaveLayoutOf(CDiagramShapeList& nodes, CDiagramShapeList& links, const CString& strNodeKey);
    // The drawing of the kinds that place their nodes on the first drawing: the nodes are
    // drawn; when some node was only measured, the pending layout (if any) is placed under the
    // wait cursor (AutoPlace, flag cleared, outlines recomputed), the nodes still unplaced go
    // next to related nodes, routes and extent are recomputed and the nodes drawn again. Then
    // the links; last, an extent of width 0 is computed again.
    void DrawPlaced(CPlacedDrawing& steps, CDC* pDC, CViewFonts* pFonts);

public:
    // The extent of the nodes not removed: right and bottom of the farthest one (also for a
    // kind's node collection that keeps its own extent).
    static CSize NodesExtent(const CDiagramShapeList& nodes);
};
