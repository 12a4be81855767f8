// The shapes of the member-box diagram (kinds 3 and 4) and their two owning collections.
//
// A box (CMemberBox) shows one class of the bound item: its name in a header row, one line per
// member (member name and type text) and an empty footer row. A routed link (CRoutedLink) is a
// link the dictionary keeps between two classes, drawn as one cubic Bezier curve through a
// four-point route from a member row of its from-box to a member row (two-way link) or the
// header (one-way link) of its to-box. Boxes keep their top left corner and their measured size
// under the kind's layout key, links their four route points.
#pragma once

#include <diagrams/framework/ClassNode.h>
#include <diagrams/framework/DiagramContent.h>
#include <diagrams/framework/RouteLinkShape.h>

#include <engine/dict/StoreDictionary.h>

class CMemberBoxDiagram;
class CMemberBoxList;
class CMemberLinkList;
class CGroupLink;

// Row geometry of a box (logical units).
namespace memberbox {
constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 22;
constexpr int kFooterHeight = 22;
constexpr int kSpacingBelow = 100;                        // a box placed below its upper box, or added near one
constexpr int kAddedHeight = 50;                          // the height of an added box until it is measured
constexpr int kHandleHalf = CRouteLinkShape::kHandleHalf; // route-handle squares around a route point
constexpr int kEndHalf = 4;                               // kind 3 link ends: circles of radius 4, hit in 8 x 8
constexpr int kEndWidth = 14;                             // kind 4 link ends: pictures 14 x 10, hit in 15 x 10
constexpr int kEndHeight = 10;
constexpr int kMarkerWidth = 24; // the group marker below the bus end
constexpr int kMarkerHeight = 17;
// The height of a box with that many members.
constexpr int BoxHeight(int nMembers)
{
    return (nMembers + 2) * kRowHeight + 6;
}
// The end texts of links: the one text both drawings and comparisons use (a link end drawn
// filled shows this text at the opposite end), and the text of an end the dictionary does not
// describe.
extern const CString kEndTextFilled;
extern const CString kEndTextDefault;
} // namespace memberbox

// ---------------------------------------------------------------------------------------------
class CMemberBox : public CDiagramShape {
    DECLARE_DYNAMIC(CMemberBox)
public:
    // A box for a class of the owner item at (x, y) (kNotSet: not placed); its members and
    // flags are read from the dictionary (the chosen and registered marks from pMarks when given).
    CMemberBox(CString strOwner, int nKind, const CString& strClass, CPoint pos, CMemberBoxList* pOwner,
               const CItemMarks* pMarks = nullptr);
    ~CMemberBox() override;
    CMemberBox(const CMemberBox&) = delete;
    CMemberBox& operator=(const CMemberBox&) = delete;

    CRect* m_pDragRect = nullptr; // outline while dragged
    CPoint m_ptDragAnchor;
    CStringList m_members;
    CStringList m_types;
    CMemberBoxList* m_pOwner;
    int m_nKind;
    CPoint m_ptPos;
    CSize m_size; // cx 0: not measured yet

    // Position, and the measured size kept since the last measuring (written here, through the
    // layout unit of the save, never while painting).
    void SaveGeometry() override;
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    void Unpick(CDC* pDC, CViewFonts* pFonts) override;
    CPoint* GetPosition(CPoint* pOut) override;
    CSize* GetSize(CSize* pOut) override;
    void MoveTo(POINT pt) override;
    BOOL ContainsPoint(const POINT& pt) override { return HitTest(pt); }
    virtual BOOL IsVisibleIn(const RECT* pClip);
    virtual void RemoveFromDiagram();
    // The stored position; FALSE (and the box at (10, 10)) when none is stored.
    virtual BOOL RestorePosition();
    virtual void Drop(CMemberBoxList* pBoxes, CMemberLinkList* pLinks);
    virtual void DrawDragOutline(CDC* pDC, CViewFonts* pFonts, const POINT* pPoint);
    // The row band of the first member of that name, else of the header: bottom and top
    // filled, the middle returned.
    virtual int GetMemberRowY(const CString& strMember, int* pBottom, int* pTop);

    void ReadSecondMemberList();
    // Left and top edges inclusive, right and bottom exclusive; FALSE for a removed box.
    BOOL HitTest(POINT pt) const;
    void Measure(CDC* pDC, CViewFonts* pFonts);
    void RedrawLabel(CDC* pDC, CViewFonts* pFonts);
    // TRUE when drawn (or not to be drawn); FALSE when the box was only measured.
    BOOL Draw(CDC* pDC, CViewFonts* pFonts, CBrush* pSelected, CBrush* pMarked, const RECT* pClip);

    CRect BoxRect() const { return CRect(m_ptPos, m_size); }

private:
    void DrawName(CDC* pDC, CViewFonts* pFonts);
};

class CMemberBoxList : public CObject {
    DECLARE_DYNAMIC(CMemberBoxList)
public:
    // Loads the boxes of the bound item's classes (an exception while loading passes out).
    CMemberBoxList(CString strName, int nKind);
    ~CMemberBoxList() override;
    CMemberBoxList(const CMemberBoxList&) = delete;
    CMemberBoxList& operator=(const CMemberBoxList&) = delete;

    CString m_strName;
    int m_nKind;
    CTypedShapeList<CMemberBox> m_list; // owned
    CTypedShapeList<CMemberBox>& Shapes() { return m_list; }
    CSize m_sizeExtent;
    BOOL m_bLayoutPending = FALSE;

    // The one picked box while exactly one is picked (the framework's count of the flags).
    CMemberBox* GetCurrentPick() const { return m_list.GetCurrentPick(); }
    int GetPickCount() const { return m_list.GetPickCount(); }

    CMemberBox* LoadBox(const CString& strName);
    void PlaceUnplacedBoxes();
    CMemberBox* AddBoxNear(CMemberBox* pNear, const CString& strName, CMemberLinkList* pLinks);
    // Every box's RestorePosition; at most one message, for the boxes without a position.
    void RestorePositions();
    void SaveBoxes() { m_list.SaveAll(); }
    void ComputeExtent() { m_sizeExtent = CDiagramContent::NodesExtent(m_list); }
    void QueryMarks(const CString& strSelected) { m_list.QueryMarks(strSelected); }
    void ClearMarks() { m_list.ClearAllMarks(); }
    void SetPicked(CMemberBox*) {}
    void ForgetPick(CMemberBox* pBox);
    void RemoveBox(CMemberBox* pBox);
    CMemberBox* FindByName(const CString& strName) const { return m_list.FindByName(strName); }
    BOOL ContainsName(const CString& strName) const { return m_list.ContainsName(strName); }
    CMemberBox* HitTest(POINT pt) const { return static_cast<CMemberBox*>(m_list.HitTestLast(pt)); }
    void UnpickAll(CDC* pDC, CViewFonts* pFonts) { m_list.UnpickAll(pDC, pFonts); }
    BOOL DrawAll(CDC* pDC, CViewFonts* pFonts);
    void RemoveRelated(CMemberBox* pBox);
    void RemoveWithRelated(CMemberBox* pBox);
    void DissolveBox(CMemberBox* pBox, CMemberLinkList* pLinks);

private:
    const CItemMarks* m_pLoadMarks = nullptr; // while the collection loads: the item's marks, read once
};

// ---------------------------------------------------------------------------------------------
class CMemberBoxLink : public CRouteLinkShape {
    DECLARE_DYNAMIC(CMemberBoxLink)
public:
    ~CMemberBoxLink() override = default;

    CMemberLinkList* m_pList;
    int m_nKind;
    int m_nDragPoint = 0;
    BOOL m_bRouteReady = FALSE;
    CMemberBox* m_pFrom = nullptr;

    void SaveGeometry() override {}
    BOOL ContainsPoint(const POINT& pt) override { return HitTest(pt); }
    virtual void Remove() { m_bRemoved = TRUE; }
    // TRUE when the drawing of the link can meet the clip rectangle (NULL: everything is drawn):
    // the rectangle of the route points, which holds the curve, widened by the end figures,
    // pictures and markers drawn beside them.
    virtual BOOL IsVisibleIn(const RECT* pClip);
    virtual void ComputeRoute() {}
    virtual void ReloadRoute() {}
    // nPalette: the picked pictures where the link is picked.
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                  int nPalette) override = 0;
    // The four route handles.
    virtual BOOL HitTest(POINT pt);
    virtual void MoveWithBox(CMemberBox* pBox, const CSize* pDelta) = 0;
    virtual void EndDrag(CMemberBoxList*, CMemberLinkList*, CDC*, CViewFonts*, const POINT&) { m_nDragPoint = 0; }
    virtual void DragRoutePoint(CMemberBoxList*, CMemberLinkList*, CDC*, CViewFonts*, const POINT&) {}
    virtual void ReportIfPicked() {}

protected:
    CMemberBoxLink(CString strOwner, int nKind, const CString& strName, CMemberLinkList* pList);
    // The curve through the four route points with the selected pen: the device's own Bezier
    // drawing while the diagram has few boxes (or the link no collection), else DrawCubicBezier.
    void DrawRouteCurve(CDC* pDC);
    // The handle squares of p1 and p2 and the dotted polyline of the route (groups and group
    // links), in exclusive-or mode with the selected pen and brush.
    void DrawInnerHandles(CDC* pDC);
    // The route's store exchange under the kind's key for a group or a group link: TRUE and the
    // route filled when stored (with bRead), else the route written.
    BOOL ExchangeGroupRoute(const CString& strName, const CString& strFrom, const CString& strTo, BOOL bRead);
};

class CRoutedLink : public CMemberBoxLink {
    DECLARE_DYNAMIC(CRoutedLink)
public:
    // Throws a CDiagramException when the from-box or the to-box is not among the boxes.
    CRoutedLink(CString strOwner, int nKind, const CString& strName, const CString& strFrom, const CString& strTo,
                CMemberBoxList* pBoxes, BOOL bTwoWay, CMemberLinkList* pList);

    BOOL m_bTwoWay;
    BOOL m_bHideToFigure = FALSE;
    int m_nFromBandBottom = 0, m_nFromBandTop = 0;
    int m_nToBandBottom = 0, m_nToBandTop = 0;
    CString m_strFromEnd;
    CString m_strToEnd;
    CPoint m_ptFromMarker;
    CPoint m_ptToMarker;
    CMemberBox* m_pTo = nullptr;

    // The route under the kind's key; nothing while not routed or removed.
    void SaveGeometry() override;
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    // Out of the drawing; the stored link deleted (while the store may be changed).
    void Remove() override;
    void ComputeRoute() override;
    void ReloadRoute() override;
    CPen* CreateNormalPen() override;
    CPen* CreatePickedPen() override;
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                  int nPalette) override;
    BOOL HitTest(POINT pt) override;
    void MoveWithBox(CMemberBox* pBox, const CSize* pDelta) override;
    void EndDrag(CMemberBoxList*, CMemberLinkList*, CDC*, CViewFonts*, const POINT&) override;
    void DragRoutePoint(CMemberBoxList* pBoxes, CMemberLinkList* pLinks, CDC* pDC, CViewFonts* pFonts,
                        const POINT& pt) override;
    void ReportIfPicked() override;
    virtual void PlaceEndMarkers();

    // The names of the link's two ends.
    const CString& FromName() const { return m_pFrom->m_strName; }
    const CString& ToName() const { return m_pTo->m_strName; }
    BOOL IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const override;
    CDiagramShape* GetFromNode() const override { return m_pFrom; }
    CDiagramShape* GetToNode() const override { return m_pTo; }

private:
    void MemberNames(CString& strFromMember, CString& strToMember);
};

// A link group: the bus that runs down from the bottom middle of a box (the hub) to the group
// marker, and from the marker one group link to the top middle of every box the dictionary
// links below the hub. The group's name is the hub's name; it owns its group links.
class CLinkGroup : public CMemberBoxLink {
    DECLARE_DYNAMIC(CLinkGroup)
public:
    // Throws a CDiagramException when the hub or a lower class has no box.
    CLinkGroup(CString strOwner, int nKind, const CString& strHub, CMemberBoxList* pBoxes, CMemberLinkList* pList);
    ~CLinkGroup() override;

    CGroupLink* m_pDragMember = nullptr;      // the group link whose handle is dragged (state 5)
    BOOL m_bAllType2 = TRUE;                  // at construction every group link was of relation type 2
    CTypedShapeList<CGroupLink> m_groupLinks; // owned

    // The bus route, then every group link's (nothing while not routed or removed).
    void SaveGeometry() override;
    void ComputeRoute() override;
    void ReloadRoute() override;
    CPen* CreateNormalPen() override;
    CPen* CreatePickedPen() override;
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                  int nPalette) override;
    BOOL HitTest(POINT pt) override;
    void MoveWithBox(CMemberBox* pBox, const CSize* pDelta) override;
    void EndDrag(CMemberBoxList*, CMemberLinkList*, CDC*, CViewFonts*, const POINT&) override;
    void DragRoutePoint(CMemberBoxList* pBoxes, CMemberLinkList* pLinks, CDC* pDC, CViewFonts* pFonts,
                        const POINT& pt) override;
    void DrawRouteHandles(CDC* pDC) override;
    CDiagramShape* GetFromNode() const override { return m_pFrom; }

    void AddMember(const CString& strLower, CMemberBoxList* pBoxes);
    void ReanchorToHub();
    // Takes out the group links that start at or lead to the box; TRUE when none is left.
    BOOL RemoveBox(CMemberBox* pBox);
    void RemoveIfOrphaned();
    // The marker's rectangle below the bus end.
    CRect MarkerRect() const;
    // The group links still drawn.
    int LiveMemberCount() const;

private:
    // The route text a group's route is stored under in place of a to-name.
    static CString RouteText();
    void DrawMarker(CDC* pDC, int nPalette);
};

// One branch of a link group: from 17 below the bus end to the top middle of a lower box.
class CGroupLink : public CMemberBoxLink {
    DECLARE_DYNAMIC(CGroupLink)
public:
    CGroupLink(CString strOwner, int nKind, const CString& strLower, CMemberBox* pHub, CMemberBoxList* pBoxes,
               CMemberLinkList* pList);

    BOOL m_bType2 = FALSE;
    CMemberBox* m_pTarget = nullptr;

    void SaveGeometry() override;
    void ReloadRoute() override;
    // The curve only, with the pen its group selected.
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                  int nPalette) override;
    BOOL HitTest(POINT pt) override;
    void MoveWithBox(CMemberBox* pBox, const CSize* pDelta) override;
    void DrawRouteHandles(CDC* pDC) override;
    CDiagramShape* GetFromNode() const override { return m_pFrom; }
    CDiagramShape* GetToNode() const override { return m_pTarget; }
    virtual void AttachToBus(const CPoint* pBusEnd);

    void DefaultRoute(const CPoint* pBusEnd);
    void FollowBus(CPoint busEnd);
    // One drag step of the handle of p1 or p2; FALSE at a first step outside both handles.
    BOOL DragHandle(CDC* pDC, CViewFonts* pFonts, const POINT& pt);
    void RemoveIfTargetRemoved();
    // The group link is hidden by the model's filters.
    BOOL IsHiddenByFilter() const;
};

// The link collection: the two-way routed links, then the one-way routed links, then the link
// groups (one per class that has classes below it).
class CMemberLinkList : public CObject {
    DECLARE_DYNAMIC(CMemberLinkList)
public:
    // Loads the links of the bound item; a link whose box is missing is skipped.
    CMemberLinkList(CString strName, int nKind, CMemberBoxList* pBoxes, CMemberBoxDiagram* pModel);
    ~CMemberLinkList() override;
    CMemberLinkList(const CMemberLinkList&) = delete;
    CMemberLinkList& operator=(const CMemberLinkList&) = delete;

    CString m_strName;
    BOOL m_bFewBoxes = FALSE;
    int m_nKind;
    CMemberBoxDiagram* m_pModel;
    CTypedShapeList<CMemberBoxLink> m_list; // owned
    CTypedShapeList<CMemberBoxLink>& Shapes() { return m_list; }

    // The picked routed link while exactly one routed link is picked (groups take no part).
    CMemberBoxLink* GetCurrentPick() const;
    int GetPickCount() const;
    void SetFewBoxes(BOOL bFew) { m_bFewBoxes = bFew; }
    void AddToGroup(const CString& strLower, const CString& strUpper, CMemberBoxList* pBoxes);
    CLinkGroup* FindGroupOf(const CString& strName) const;
    CRoutedLink* AddRoutedLink(CMemberBoxList* pBoxes, const CString& strName, const CString& strFrom,
                               const CString& strTo);
    CRoutedLink* FindRoutedLink(const CString& strName, const CString& strFrom, const CString& strTo) const;
    BOOL ContainsName(const CString& strName) const { return m_list.ContainsName(strName); }
    // Picked links first, then the others; the first hit wins.
    CMemberBoxLink* HitTest(POINT pt) const;
    void UnpickAll(CDC* pDC, CViewFonts* pFonts) { m_list.UnpickAll(pDC, pFonts); }
    void ClearPicks() { m_list.ClearAllPicks(); }
    void SetPicked(CMemberBoxLink*) {}
    void ForgetPick(CMemberBoxLink* pLink) { pLink->m_bPicked = FALSE; }
    void DrawAll(CDC* pDC, CViewFonts* pFonts);
    void MoveLinksOf(CMemberBox* pBox, const CSize& delta);
    void SaveRoutes() { m_list.SaveAll(); }
    void ReloadRoutes();
    void ComputeRoutes();
    void ReanchorGroups();
    // Raises the marks of the routed links the dictionary reports for the selected name (a
    // reported link that is not among the links is skipped).
    void RaiseMarksFor(const CString& strName);
    void ClearMarks() { m_list.ClearAllMarks(); }
    void DeleteLink(CMemberBoxLink* pLink) { pLink->Remove(); }
    // Every routed link and group link of the box out of the drawing, and every group left
    // without group links (kept in the list, marked removed, until the next rebuild).
    void RemoveLinksOf(CMemberBox* pBox);
    // Every link with a removed end box removed; groups lose the group links of removed boxes.
    void DropOrphanLinks();
    // A dissolved box's links: those starting at it removed, its routed links passed on to
    // every class below it (stored, then created).
    // The classes below are gathered by the dissolve before it moves them below the box's upper
    // class.
    void ReattachLinks(CMemberBoxList* pBoxes, CMemberBox* pBox, const CStringList& lowers);
    virtual void ReportPickedLinks();

    // TRUE when the link's display filter of the model hides it.
    BOOL IsHidden(const CRoutedLink* pLink) const;
    // The model's display filter n (1 to 4) is set.
    BOOL IsFilterSet(int n) const;
};
