// The shapes of the member-box diagram (kinds 3 and 4) and their two owning collections.
//
// A box (CMemberBox) shows one class of the bound item: its name in a header row, one line per
// member (member name and type text) and an empty footer row. A routed link (CRoutedLink) is a
// link the dictionary keeps between two classes, drawn as one cubic Bezier curve through a
// four-point route from a member row of its from-box to a member row (two-way link) or the
// header (one-way link) of its to-box. Boxes keep their top left corner and their measured size
// under the kind's layout key, links their four route points.
#pragma once

#include <diagrams/framework/DiagramContent.h>

class CMemberBoxDiagram;
class CMemberBoxList;
class CMemberLinkList;

// Row geometry of a box (logical units).
namespace memberbox {
constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 22;
constexpr int kFooterHeight = 22;
constexpr int kSpacingBelow = 100; // a box placed below its upper box, or added near one
constexpr int kAddedHeight = 50;   // the height of an added box until it is measured
constexpr int kHandleHalf = 5;     // route-handle squares: 10 x 10 around a route point
constexpr int kEndHalf = 4;        // kind 3 link ends: circles of radius 4, hit in 8 x 8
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
    // flags are read from the dictionary.
    CMemberBox(CString strOwner, int nKind, const CString& strClass, CPoint pos, CMemberBoxList* pOwner);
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
    CString TypeTextOf(const CString& strMember);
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
};

// ---------------------------------------------------------------------------------------------
class CMemberBoxLink : public CDiagramShape {
    DECLARE_DYNAMIC(CMemberBoxLink)
public:
    ~CMemberBoxLink() override = default;

    CMemberLinkList* m_pList;
    int m_nKind;
    int m_nDragPoint = 0;
    BOOL m_bRouteReady = FALSE;
    CMemberBox* m_pFrom = nullptr;
    CPoint m_route[4];

    void SaveGeometry() override {}
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    void Unpick(CDC* pDC, CViewFonts* pFonts) override;
    BOOL ContainsPoint(const POINT& pt) override { return HitTest(pt); }
    virtual void Remove() { m_bRemoved = TRUE; }
    virtual BOOL IsVisibleIn(const RECT*) { return TRUE; }
    virtual void ComputeRoute() {}
    virtual void ReloadRoute() {}
    virtual CPen* CreateNormalPen() { return nullptr; }
    virtual CPen* CreatePickedPen() { return nullptr; }
    virtual void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                          int nPalette) = 0;
    virtual BOOL HitTest(POINT pt);
    virtual void MoveWithBox(CMemberBox* pBox, const CSize* pDelta) = 0;
    virtual void EndDrag(CMemberBoxList*, CMemberLinkList*, CDC*, CViewFonts*, const POINT&) { m_nDragPoint = 0; }
    virtual void DragRoutePoint(CMemberBoxList*, CMemberLinkList*, CDC*, CViewFonts*, const POINT&) {}
    virtual void DrawRouteHandles(CDC* pDC);
    virtual void ReportIfPicked() {}

    // The route-handle square of route point i.
    CRect HandleRect(int i) const;

protected:
    CMemberBoxLink(CString strOwner, int nKind, const CString& strName, CMemberLinkList* pList);

private:
    // Pick and Unpick draw the link and its route handles in the link's pens; picking draws the
    // link first, unpicking the handles first (each undoes the other's XOR drawing).
    void DrawPickChange(CDC* pDC, CViewFonts* pFonts, BOOL bHandlesFirst);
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

// The link collection: the two-way routed links, then the one-way routed links.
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

    CMemberBoxLink* GetCurrentPick() const { return m_list.GetCurrentPick(); }
    void SetFewBoxes(BOOL bFew) { m_bFewBoxes = bFew; }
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
    void ClearMarks() { m_list.ClearAllMarks(); }
    // Every routed link of the box out of the list (deleted).
    void RemoveLinksOf(CMemberBox* pBox);
    // Every link with a removed end box out of the list (deleted).
    void DropOrphanLinks();
    virtual void ReportPickedLinks();

    // TRUE when the link's display filter of the model hides it.
    BOOL IsHidden(const CRoutedLink* pLink) const;
};
