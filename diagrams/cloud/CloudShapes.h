// The shapes of the cloud diagram (kind 2) and their two owning collections.
//
// A cloud node (CCloudNode) shows one item of the bound item as a cloud-shaped outline of 45
// points with the item's name on top and one line per member below it. Its position m_ptPos
// is the top left corner of the outline's design box: the label area (name and member lines)
// lies at m_ptPos + m_sizeLabelOffset and is m_size wide and high. The outline is the design
// table scaled by the label size over the reference size 70 x 50.
//
// A cloud link is a cubic Bezier curve through four control points between two nodes: a
// relationship link (CCloudLinkA) joins member lines of two items, a parent link (CCloudLinkB)
// runs from an item to its parent and ends in an arrowhead. Nodes keep their position and
// size, links their four control points, under the cloud kind's layout key.
#pragma once

#include <diagrams/framework/ClassNode.h>
#include <diagrams/framework/DiagramContent.h>
#include <diagrams/framework/RouteLinkShape.h>

#include <engine/dict/StoreDictionary.h>

class CCloudDiagram;
class CCloudNodeList;
class CCloudLinkList;

namespace cloud {
constexpr int kOutlinePoints = 45;
constexpr int kRefWidth = 70; // the reference label size: the outline is the table itself
constexpr int kRefHeight = 50;
constexpr int kLabelOffsetX = 30; // the label offset at the reference size
constexpr int kLabelOffsetY = 14;
constexpr int kLineHeight = 20;
constexpr int kBelowParent = 100;                         // a node placed or added below its parent
constexpr int kHandleHalf = CRouteLinkShape::kHandleHalf; // control-point handle squares
constexpr int kIconWidth = 14;                            // member icons at the ends of relationship links
constexpr int kIconHeight = 10;
// The farthest a link's figures (end circle and square, member icons, arrowhead) reach beyond
// the rectangle of its route points: a link farther than this from the painted rectangle is
// not drawn.
constexpr int kFigureReach = 20;
// The outline's design table (design box 113 x 80).
extern const POINT kOutline[kOutlinePoints];
// The height of a node's label area with that many members.
constexpr int LabelHeight(int nMembers)
{
    return kLineHeight * (nMembers + 1) + 6;
}
// The member text of a link end that names no member (compared, never shown).
extern const CString kNoMember;
} // namespace cloud

// ---------------------------------------------------------------------------------------------
class CCloudNode : public CDiagramShape {
    DECLARE_DYNAMIC(CCloudNode)
public:
    // A node for the item of the owner at (x, y) (kNotSet: not placed); its member lines and
    // flags are read from the dictionary.
    // The chosen and registered marks come from pMarks when given.
    CCloudNode(CString strOwner, CString strName, int x, int y, CCloudNodeList* pNodes,
               const CItemMarks* pMarks = nullptr);
    ~CCloudNode() override;
    CCloudNode(const CCloudNode&) = delete;
    CCloudNode& operator=(const CCloudNode&) = delete;

    POINT* m_pDragOutline = nullptr; // the outline moved with the mouse while dragged (45 points)
    CPoint m_ptDragLast;
    CStringList m_members;
    CStringList m_memberTexts;
    CCloudNodeList* m_pNodes;
    // The hit area: the outline as a region (alternate fill), made when a hit test first needs it
    // after the outline was placed (placing and measuring move outlines many times per drawing).
    mutable CRgn* m_pRegion = nullptr;
    BOOL m_bOutlinePlaced = FALSE; // the outline stands at the node's position and size
    POINT m_outline[cloud::kOutlinePoints] = {};
    CSize m_sizeLabelOffset;
    CPoint m_ptPos; // top left of the outline's design box; (kNotSet, kNotSet): not placed
    CSize m_size;   // the label area; cx 0: not measured yet

    // Position and measured size under the cloud key (nothing while removed or not placed):
    // the size is written here, through the layout save, never while painting.
    void SaveGeometry() override;
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    void Unpick(CDC* pDC, CViewFonts* pFonts) override;
    CPoint* GetPosition(CPoint* pOut) override;
    CSize* GetSize(CSize* pOut) override;
    void MoveTo(POINT pt) override;
    BOOL ContainsPoint(const POINT& pt) override { return HitTest(pt); }
    // Removed from the drawing and taken out of the bound item (while the store may be changed).
    virtual void DeleteNode();
    // The stored position; FALSE (and the node at (10, 10)) when none is stored. Shows no
    // message: the collection reports the unplaced nodes once per reload.
    virtual BOOL ReloadPosition();
    virtual void DropNode(CCloudNodeList* pNodes, CCloudLinkList* pLinks);
    virtual void DrawDragOutline(CDC* pDC, CViewFonts* pFonts, const POINT& pt);
    // The row band of the first member of that name, else of the name's row: bottom and top
    // filled, the middle returned.
    virtual int GetMemberRow(const CString& strMember, int* pBottom, int* pTop);

    BOOL Draw(CDC* pDC, CViewFonts* pFonts, CBrush* pSelected, CBrush* pMarked, const RECT* pClip);
    void Measure(CDC* pDC, CViewFonts* pFonts);
    // The outline and label offset from the position and size, then the hit area.
    void PlaceOutline();
    // The hit area follows the outline: the region is made again at the next hit test.
    void BuildHitArea();
    // The region of the outline; NULL while the outline is not placed.
    CRgn* HitArea() const;
    BOOL HitTest(const POINT& pt) const;
    BOOL IsVisible(const RECT* pClip) const;
    void DrawLabel(CDC* pDC, CViewFonts* pFonts);
    void AddInheritedMembers();
    void SetGeometry(int x, int y, int cx, int cy);
    // The outline's bounding box (the label rectangle at the position while not measured).
    CRect OutlineBox() const;
    BOOL IsPlaced() const { return m_ptPos.x != kNotSet; }

private:
    void DrawName(CDC* pDC, CViewFonts* pFonts);
};

class CCloudNodeList : public CObject {
    DECLARE_DYNAMIC(CCloudNodeList)
public:
    // Loads the nodes of the bound item's items (an exception while loading passes out).
    explicit CCloudNodeList(CString strName);
    ~CCloudNodeList() override;
    CCloudNodeList(const CCloudNodeList&) = delete;
    CCloudNodeList& operator=(const CCloudNodeList&) = delete;

    CString m_strName;
    CTypedShapeList<CCloudNode> m_nodes; // owned
    CTypedShapeList<CCloudNode>& Shapes() { return m_nodes; }
    CSize m_sizeExtent;
    BOOL m_bLayoutPending = FALSE;

    // The one picked node while exactly one is picked, and their count (from the flags).
    CCloudNode* GetPicked() const { return m_nodes.GetCurrentPick(); }
    int GetPickCount() const { return m_nodes.GetPickCount(); }
    CCloudNode* AddStoredNode(const CString& strItem);
    CCloudNode* AddNewNode(CCloudNode* pNear, const CString& strName, CCloudLinkList* pLinks);
    // Every chosen or registered node still unplaced goes 100 below its parent; a node whose
    // parent is none, unknown, not among the nodes or not placed either (and every other node
    // still unplaced) goes into a row of its own below the drawing.
    void PlaceUnplacedNodes();
    void RecomputeOutlines();
    void AddPick(CCloudNode*) {}
    void ReleasePick(CCloudNode* pNode);
    void SaveAll() { m_nodes.SaveAll(); }
    // Every node's stored position again; at most one message, naming how many have none.
    void ReloadAll();
    void ComputeExtent();
    void QueryMarks(const CString& strName) { m_nodes.QueryMarks(strName); }
    void ClearAllMarks() { m_nodes.ClearAllMarks(); }
    // Out of the bound item (while the store may be changed), out of the collection, deleted.
    void RemoveNode(CCloudNode* pNode);
    CCloudNode* FindByName(const CString& strName) const { return m_nodes.FindByName(strName); }
    CCloudNode* HitTest(const POINT& pt) const { return static_cast<CCloudNode*>(m_nodes.HitTestLast(pt)); }
    void UnpickAll(CDC* pDC, CViewFonts* pFonts) { m_nodes.UnpickAll(pDC, pFonts); }
    BOOL Draw(CDC* pDC, CViewFonts* pFonts);
    void RemoveRelated1(CCloudNode* pNode);
    void RemoveRelated2(CCloudNode* pNode);
    void RemoveRelated3(CCloudNode* pNode, CCloudLinkList* pLinks);
    BOOL ContainsName(const CString& strName) const { return m_nodes.ContainsName(strName); }

private:
    const CItemMarks* m_pLoadMarks = nullptr; // while the collection loads: the item's marks, read once
};

// ---------------------------------------------------------------------------------------------
class CCloudLink : public CRouteLinkShape {
    DECLARE_DYNAMIC(CCloudLink)
public:
    ~CCloudLink() override = default;

    CCloudLinkList* m_pLinks;
    int m_nDragHandle = 0; // 0: no drag; 1 to 4: the control point dragged
    BOOL m_bRouted = FALSE;
    CCloudNode* m_pFrom = nullptr;
    CCloudNode* m_pTo = nullptr;
    // m_route: the control points P0 .. P3 (P0.x kNotSet: no route)

    void SaveGeometry() override {}
    BOOL ContainsPoint(const POINT& pt) override { return HitTest(pt); }
    CDiagramShape* GetFromNode() const override { return m_pFrom; }
    CDiagramShape* GetToNode() const override { return m_pTo; }

    virtual BOOL IsVisible(const RECT*) { return TRUE; }
    virtual void DeleteInStore() { m_bRemoved = TRUE; }
    virtual void RecomputeRoute() {}
    virtual void ReloadRoute() {}
    // bPickedIcons: the picked icons where the link is picked.
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pPen, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                  BOOL bPickedIcons) override = 0;
    // The four handle squares.
    virtual BOOL HitTest(const POINT& pt);
    virtual void MoveEndsWith(CCloudNode* pNode, const CSize& offset);
    virtual void MoveEndRow(const CSize& offset, int nEnd) = 0;
    virtual BOOL CanMoveHandle(const POINT& pt, int nHandle) = 0;
    virtual void PlaceEndIcons() {}
    virtual void DropLink(CCloudNodeList*, CCloudLinkList*, CDC*, CViewFonts*, const POINT&) { m_nDragHandle = 0; }
    virtual void DrawDragFeedback(CCloudNodeList* pNodes, CCloudLinkList* pLinks, CDC* pDC, CViewFonts* pFonts,
                                  const POINT& pt);
    virtual void ReportIfPicked() {}

    const CString& FromName() const { return m_pFrom->m_strName; }
    const CString& ToName() const { return m_pTo->m_strName; }

protected:
    CCloudLink(CString strOwner, CString strName, CCloudLinkList* pLinks);
    // The curve through the four control points with the selected pen: the device's own
    // Bezier drawing while the diagram has few nodes (or the link no collection), else
    // DrawCubicBezier.
    void DrawCurve(CDC* pDC);
    // The stored route under the cloud key: bRead fills the points (TRUE when one is stored),
    // else the points are written.
    BOOL ExchangeStoredRoute(BOOL bRead);
    virtual BOOL ExchangeWith(StoreDictionary& dict, int* v) = 0;
};

// A relationship link between member lines of two items.
class CCloudLinkA : public CCloudLink {
    DECLARE_DYNAMIC(CCloudLinkA)
public:
    // Throws a CDiagramException when the from-node or the to-node is not among the nodes.
    CCloudLinkA(CString strOwner, CString strName, const CString& strFrom, const CString& strTo, CCloudNodeList* pNodes,
                int nRouteKind, CCloudLinkList* pLinks);

    int m_nRouteKind; // 0, 1: one-way (black or white end square); 2: two-way
    int m_nFromRowBottom = 0, m_nFromRowTop = 0;
    int m_nToRowBottom = 0, m_nToRowTop = 0;
    CString m_strFromMember;
    CString m_strToMember;
    CPoint m_ptFromIcon;
    CPoint m_ptToIcon;

    void SaveGeometry() override;
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    void DeleteInStore() override;
    void RecomputeRoute() override;
    void ReloadRoute() override;
    CPen* CreateNormalPen() override;
    CPen* CreatePickedPen() override;
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pPen, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                  BOOL bPickedIcons) override;
    BOOL HitTest(const POINT& pt) override;
    void MoveEndRow(const CSize& offset, int nEnd) override;
    BOOL CanMoveHandle(const POINT& pt, int nHandle) override;
    void PlaceEndIcons() override;
    void DropLink(CCloudNodeList*, CCloudLinkList*, CDC*, CViewFonts*, const POINT&) override;
    void ReportIfPicked() override;
    BOOL IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const override;
    BOOL IsTwoWay() const { return m_nRouteKind == 2; }

protected:
    BOOL ExchangeWith(StoreDictionary& dict, int* v) override;

private:
    void MemberNames(CString& strFromMember, CString& strToMember);
};

// A parent link from a child item to its parent, with an arrowhead at the parent.
class CCloudLinkB : public CCloudLink {
    DECLARE_DYNAMIC(CCloudLinkB)
public:
    // Throws a CDiagramException when the child or the parent is not among the nodes.
    CCloudLinkB(CString strOwner, const CString& strChild, const CString& strParent, CCloudNodeList* pNodes,
                CCloudLinkList* pLinks);
    ~CCloudLinkB() override;

    POINT m_arrow[3] = {}; // tip, then the two barbs
    BOOL m_bArrow = FALSE; // the arrowhead has a direction (drawn and hit)
    // The arrowhead as a region, made when a hit test first needs it (NULL until then).
    mutable CRgn* m_pArrowRegion = nullptr;
    BOOL m_bSpecial = FALSE;

    // The region of the arrowhead; NULL while it has no direction.
    CRgn* ArrowArea() const;

    void SaveGeometry() override;
    void RecomputeRoute() override;
    void ReloadRoute() override;
    CPen* CreateNormalPen() override;
    CPen* CreatePickedPen() override;
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pPen, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                  BOOL bPickedIcons) override;
    BOOL HitTest(const POINT& pt) override;
    void MoveEndsWith(CCloudNode* pNode, const CSize& offset) override;
    void MoveEndRow(const CSize&, int) override {}
    BOOL CanMoveHandle(const POINT&, int nHandle) override { return nHandle == 2 || nHandle == 3; }
    void DropLink(CCloudNodeList*, CCloudLinkList*, CDC*, CViewFonts*, const POINT&) override;

    // P0 and P3 to the nearest outline points of the two nodes (towards P1 and P2 once they
    // are set, else towards the other node's outline centre).
    void SnapEnds();
    // The arrowhead along P2 -> P3 (along P0 -> P3 when P2 is P3; none when P0 is P3 too).
    void MakeArrow();
    // The name of the parent link between the two items.
    static CString NameOf(const CString& strChild, const CString& strParent);

protected:
    BOOL ExchangeWith(StoreDictionary& dict, int* v) override;
};

class CCloudLinkList : public CObject {
    DECLARE_DYNAMIC(CCloudLinkList)
public:
    // Loads the links of the bound item: a relationship link whose node is missing is skipped,
    // a parent link whose parent is not a node aborts the build (its exception passes out).
    CCloudLinkList(CString strName, CCloudNodeList* pNodes, CCloudDiagram* pContent);
    ~CCloudLinkList() override;
    CCloudLinkList(const CCloudLinkList&) = delete;
    CCloudLinkList& operator=(const CCloudLinkList&) = delete;

    CString m_strName;
    BOOL m_bFewNodes = FALSE;
    CTypedShapeList<CCloudLink> m_links; // owned
    CTypedShapeList<CCloudLink>& Shapes() { return m_links; }
    CCloudDiagram* m_pContent;

    CCloudLinkB* AddParentLink(const CString& strChild, const CString& strParent, CCloudNodeList* pNodes);
    CCloudLinkA* AddLink(CCloudNodeList* pNodes, const CString& strName, const CString& strFrom, const CString& strTo);
    CCloudLinkA* FindLinkByEnds(const CString& strName, const CString& strFrom, const CString& strTo) const;
    // The first link hit.
    CCloudLink* HitTest(const POINT& pt) const;
    // The one picked relationship link while exactly one is picked.
    CCloudLink* GetPicked() const;
    void AddPick(CCloudLink*) {}
    void ReleasePick(CCloudLink* pLink) { pLink->m_bPicked = FALSE; }
    void UnpickAll(CDC* pDC, CViewFonts* pFonts) { m_links.UnpickAll(pDC, pFonts); }
    void ClearPicks() { m_links.ClearAllPicks(); }
    void SaveAll() { m_links.SaveAll(); }
    void ReloadAll();
    void RecomputeRoutes();
    void Draw(CDC* pDC, CViewFonts* pFonts);
    void MoveEndsOf(CCloudNode* pNode, const CSize& offset);
    void MarkLinksOf(const CString& strName);
    void ClearAllMarks() { m_links.ClearAllMarks(); }
    // Every link of the node taken out of the collection and deleted.
    void RemoveLinksOf(CCloudNode* pNode);
    void DropLinksOfRemovedNodes();
    void MoveLinksToChild(CCloudNodeList* pNodes, CCloudNode* pNode);
    BOOL ContainsName(const CString& strName) const { return m_links.ContainsName(strName); }
    virtual void ReportPickedLinks();
    // The model's display filter n (1 to 4) is set.
    BOOL IsFilterSet(int n) const;
};
