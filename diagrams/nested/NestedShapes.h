// The shapes of the nested-box diagram (kind 5) and their two owning collections.
//
// A box (CNestedBox) shows one name of the bound item on its title line; the names the
// dictionary links to it stand inside it as boxes of their own, one line below the other and
// indented, to any depth. Only top-level boxes keep a stored position; a nested box is laid out
// from its container. A link (CNestedLinkA with a label at each end, CNestedLinkB with a start
// label and an arrowhead) is one cubic Bezier curve through a four-point route between the title
// lines of two boxes (or of one box and itself).
//
// The nesting comes from the store: a walk along it keeps the names it has met, so a nesting
// that loops back ends, and it stops at kMaxNestDepth levels, where a box would get too narrow to
// read.
#pragma once

#include <diagrams/framework/ClassNode.h>
#include <diagrams/framework/DiagramContent.h>
#include <diagrams/framework/RouteLinkShape.h>

#include <map>
#include <set>
#include <string>

class CNestedBoxDiagram;
class CNestedBoxList;
class CNestedLinkList;

namespace nested {
constexpr int g_nLineHeight = 20; // one text line of a box
constexpr int g_nBoxWidth = 240;  // width of a top-level box
constexpr int g_nNestInset = 5;   // a nested box is this far right of its container, twice narrower
// The deepest nesting drawn: a box at this depth is still g_nBoxWidth - 2 x inset x depth wide.
constexpr int kMaxNestDepth = 20;
static_assert(g_nBoxWidth > 2 * g_nNestInset * kMaxNestDepth, "the deepest box must keep a width");
constexpr double kInnerPointFactor = 2.0;
constexpr double kLabelDivisor = 2.5;
constexpr double kLabelPadding = 10.0;
constexpr double kArrowLength = 12.0;
constexpr double kArrowHalfWidth = 5.0;
constexpr int kHandleHalf = CRouteLinkShape::kHandleHalf;
constexpr int kEndMarkWidth = 14; // the end picture beside a label
constexpr int kEndMarkHeight = 10;
// The one key text of the kind's layout records: positions, sizes, the box layout unit and routes.
const CString& LayoutKey();
// End qualifiers: a link end the dictionary qualifies with the marker text shows an end figure.
extern const CString kEndMarkerA;
extern const CString kEndDefaultA;
extern const CString kEndMarkerB;
extern const CString kEndDefaultB;
// The continuation mark of a shortened label.
extern const CString kContinuation;

// Where the boxes learn their nesting: the store by default. A test may put another source in
// place (s_pSource) that answers as the store's dictionary does.
class CNestingSource {
public:
    virtual ~CNestingSource() = default;
    virtual void TopLevelNames(const CString& strItem, CStringList& out);
    virtual void NestedNames(const CString& strItem, const CString& strName, CStringList& out);
    // FALSE when the dictionary cannot answer.
    virtual BOOL NestedCount(const CString& strItem, const CString& strName, int& nCount);
    // The top-level box that holds the name; FALSE for a top-level name.
    virtual BOOL ContainerName(const CString& strItem, const CString& strName, CString& out);
    // The name the name is linked to (one level up); FALSE when none.
    virtual BOOL ParentName(const CString& strItem, const CString& strName, CString& out);

    static CNestingSource& Get();
    static CNestingSource* s_pSource; // NULL: the store
};
} // namespace nested

// ---------------------------------------------------------------------------------------------
class CNestedBox : public CDiagramShape {
    DECLARE_DYNAMIC(CNestedBox)
public:
    // The chosen and registered marks come from pMarks when given, else from the dictionary.
    CNestedBox(CString strOwner, CString strName, int x, int y, int w, int h, BOOL bTopLevel, CNestedBoxList* pList,
               const CItemMarks* pMarks = nullptr);
    ~CNestedBox() override;
    CNestedBox(const CNestedBox&) = delete;
    CNestedBox& operator=(const CNestedBox&) = delete;

    CRect* m_pDragRect = nullptr;
    CRect* m_pContainerRect = nullptr;
    CPoint m_ptDragAnchor;
    CNestedBoxList* m_pList;
    // (m_nX, m_nY) is the top left corner of the box's outline.
    int m_nX, m_nY, m_nWidth, m_nHeight;
    BOOL m_bTopLevel;

    // Position and size of a top-level box under the kind's key; nothing for a nested or removed box.
    void SaveGeometry() override;
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    void Unpick(CDC* pDC, CViewFonts* pFonts) override;
    CPoint* GetPosition(CPoint* pOut) override;
    CSize* GetSize(CSize* pOut) override;
    void MoveTo(POINT pt) override;
    BOOL ContainsPoint(const POINT& pt) override { return HitTestTitle(pt); }
    // FALSE (and the box at (10, 10)) when no position is stored.
    virtual BOOL RestorePosition();
    virtual void DropAt(CNestedBoxList* pNodes, CNestedLinkList* pLinks);
    virtual void DrawDragOutline(CNestedBoxList* pNodes, CDC* pDC, const POINT& pt);

    void SetGeometry(int x, int y, int w, int h);
    // Moves the box and every box nested in it; the link ends follow when pLinks is given.
    void MoveBy(CSize delta, CNestedBoxList* pList, CNestedLinkList* pLinks);
    BOOL RestorePositionIn(CNestedBoxList* pList);
    void Hide();
    BOOL HitTestTitle(POINT pt) const;
    void DrawLabel(CDC* pDC, CViewFonts* pFonts);
    void Draw(CDC* pDC, CViewFonts* pFonts, CBrush* pSelected, CBrush* pMarked, const CRect* pClip);
    // The label as drawn in a box of that width (the whole name, or its start and the mark).
    static CString LabelFor(const CString& strName, int nWidth, double dCharWidth);

private:
    void MoveByWalk(CSize delta, CNestedBoxList* pList, CNestedLinkList* pLinks, std::set<std::string>& visited,
                    int nDepth);
};

class CNestedBoxList : public CObject {
    DECLARE_DYNAMIC(CNestedBoxList)
public:
    // Loads every box of the item; *pUnplaced TRUE when a top-level box had no stored position.
    CNestedBoxList(CString strName, BOOL* pUnplaced);
    ~CNestedBoxList() override;
    CNestedBoxList(const CNestedBoxList&) = delete;
    CNestedBoxList& operator=(const CNestedBoxList&) = delete;

    BOOL m_bUnplaced = FALSE;
    CString m_strName;
    CTypedShapeList<CNestedBox> m_boxes; // owned; a container precedes the boxes nested in it
    CTypedShapeList<CNestedBox>& Shapes() { return m_boxes; }
    int m_cxExtent = 0, m_cyExtent = 0;

    void LoadTopLevelBox(const CString& strName);
    int LoadNestedBox(const CString& strName, int cx, int cy, int nLine, int cw, std::set<std::string>& visited,
                      int nDepth);
    CNestedBox* PlaceBox(const CString& strName, int x, int y, int w, int h, BOOL bTopLevel);
    CNestedBox* FindBox(const CString& strName) const;
    BOOL ContainsName(const CString& strName) const { return FindBox(strName) != nullptr; }
    CNestedBox* GetPick() const { return m_boxes.GetCurrentPick(); }
    int GetPickCount() const { return m_boxes.GetPickCount(); }
    void NotePick(CNestedBox*) {}
    void ForgetPick(CNestedBox* pBox)
    {
        if (pBox)
            pBox->m_bPicked = FALSE;
    }
    void UnpickAll(CDC* pDC, CViewFonts* pFonts) { m_boxes.UnpickAll(pDC, pFonts); }
    void ComputeExtent();
    // BeginLayout, then every box's position; removed boxes write nothing.
    void SavePositions();
    // Every box's stored position again; at most one message, for the boxes without one.
    void RestorePositions();
    void QueryMarks(const CString& strName) { m_boxes.QueryMarks(strName); }
    void ClearMarks() { m_boxes.ClearAllMarks(); }
    // The first box in order whose title line holds the point.
    CNestedBox* HitTest(POINT pt) const;
    void Draw(CDC* pDC, CViewFonts* pFonts);
    CNestedBox* InsertBox(CNestedBox* pNear, const CString& strName, CNestedLinkList* pLinks);
    // The box leaves the drawing; it stays in the collection, hidden, until the next rebuild.
    void RemoveBox(CNestedBox* pBox, CNestedLinkList* pLinks);
    void HideRelated(CNestedBox* pBox, CNestedLinkList* pLinks);
    void HideRelatedAndSelf(CNestedBox* pBox, CNestedLinkList* pLinks);
    void DissolveBox(CNestedBox* pBox, CNestedLinkList* pLinks);

private:
    std::map<std::string, CNestedBox*> m_byName;
    const CItemMarks* m_pLoadMarks = nullptr; // while the collection loads: the item's marks, read once
    void RelatedNames(CNestedBox* pBox, CStringList& out);
};

// ---------------------------------------------------------------------------------------------
class CNestedLink : public CRouteLinkShape {
    DECLARE_DYNAMIC(CNestedLink)
public:
    ~CNestedLink() override = default;

    CPoint m_ptLabel;
    CPoint m_ptEndMark;
    CSize m_sizeLabel;
    BOOL m_bLabelLeft = FALSE;
    CNestedLinkList* m_pList;
    CString m_strLabel;
    CString m_strEnd;
    BOOL m_bBracket = FALSE;
    int m_nDragHandle = 0;
    CNestedBox* m_pFrom = nullptr;
    CNestedBox* m_pTo = nullptr;
    // m_route: the four route points (kNotSet when unplaced)

    // The route under the kind's key; nothing while not placed or removed.
    void SaveGeometry() override;
    // Notes the pick in the collection, then picks (and draws) as every routed link does.
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    virtual void UpdateArrow() {}
    // The stored route; the computed one when none is stored.
    virtual void FetchRoute();
    CPen* CreateNormalPen() override = 0;
    CPen* CreatePickedPen() override = 0;
    virtual void UpdateLabels() = 0;
    // The whole link is drawn (the list skips a link MeetsClip rules out); bPickBitmap: the picked pictures where the link is picked.
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPick, CBrush* pBrush, const RECT* pClip,
                  BOOL bPickBitmap) override = 0;
    virtual BOOL HitTestLink(POINT pt) = 0;
    virtual void StorePick();
    BOOL ContainsPoint(const POINT& pt) override { return HitTestLink(pt); }
    CDiagramShape* GetFromNode() const override { return m_pFrom; }
    CDiagramShape* GetToNode() const override { return m_pTo; }

    void ComputeRoute();
    void SeatEnds();
    // which 0: the start box moved; 3: the end box; -1: the whole route.
    void MoveEnd(int nWhich, CSize delta);
    void Delete();
    BOOL HitTestHandles(POINT pt) const;
    void TrackHandle(CDC* pDC, CViewFonts* pFonts, POINT pt);
    void EndHandleDrag();
    CRect LabelRect(CViewFonts* pFonts);
    // Whether any of the link (curve, arrowhead, labels and their end pictures) may fall in
    // pClip; TRUE without one. Measures the labels as drawing does.
    virtual BOOL MeetsClip(const RECT* pClip, CViewFonts* pFonts);
    CRect CachedLabelRect() const;

protected:
    CNestedLink(CString strOwner, const CString& strName, CNestedLinkList* pList);
    // Finds both end boxes; throws a CDiagramException naming the missing one.
    void FindEnds(const CString& strFrom, const CString& strTo, CNestedBoxList* pBoxes);
    void DrawCurve(CDC* pDC);
    // The label in its framed box; when the end text is the marker text, the end picture (14 x 10)
    // at ptMark, combined with the selected brush: the picked picture for a picked link while
    // bPickedPicture is set.
    void DrawLabelBox(CDC* pDC, const CRect& r, const CString& strText, const CString& strEnd, const CString& strMarker,
                      CPoint ptMark, BOOL bPickedPicture);
    BOOL IsHiddenByFilter(BOOL bClassA) const;
    static CPoint LabelAnchor(CPoint from, CPoint toward);
    static CRect LabelBox(CPoint anchor, CSize size, BOOL bLeft);
};

class CNestedLinkA : public CNestedLink {
    DECLARE_DYNAMIC(CNestedLinkA)
public:
    CNestedLinkA(CString strOwner, const CString& strName, const CString& strFrom, const CString& strTo,
                 CNestedBoxList* pBoxes, CNestedLinkList* pList);

    CPoint m_ptLabel2;
    CPoint m_ptEndMark2;
    CSize m_sizeLabel2;
    BOOL m_bLabel2Left = FALSE;
    CString m_strLabel2;
    CString m_strEnd2;

    CPen* CreateNormalPen() override;
    CPen* CreatePickedPen() override;
    void UpdateLabels() override;
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPick, CBrush* pBrush, const RECT* pClip,
                  BOOL bPickBitmap) override;
    BOOL HitTestLink(POINT pt) override;
    CRect LabelRect2(CViewFonts* pFonts);
    BOOL MeetsClip(const RECT* pClip, CViewFonts* pFonts) override;
    CRect CachedLabelRect2() const;
};

class CNestedLinkB : public CNestedLink {
    DECLARE_DYNAMIC(CNestedLinkB)
public:
    CNestedLinkB(CString strOwner, const CString& strName, const CString& strFrom, const CString& strTo,
                 CNestedBoxList* pBoxes, CNestedLinkList* pList);

    CPoint m_ptArrow[3];
    BOOL m_bArrow = FALSE; // FALSE: the route has no direction, no arrowhead is drawn

    void UpdateArrow() override;
    CPen* CreateNormalPen() override;
    CPen* CreatePickedPen() override;
    void UpdateLabels() override;
    void DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPick, CBrush* pBrush, const RECT* pClip,
                  BOOL bPickBitmap) override;
    BOOL HitTestLink(POINT pt) override;
};

// Shared by both link classes: the side of the start label.
BOOL NestedStartLabelLeft(const CPoint* p, BOOL bBracket);

// ---------------------------------------------------------------------------------------------
class CNestedLinkList : public CObject {
    DECLARE_DYNAMIC(CNestedLinkList)
public:
    // Loads the links; a link whose end box is missing is left out and reported on the error stream.
    CNestedLinkList(CString strName, CNestedBoxList* pBoxes, CNestedBoxDiagram* pModel);
    ~CNestedLinkList() override;
    CNestedLinkList(const CNestedLinkList&) = delete;
    CNestedLinkList& operator=(const CNestedLinkList&) = delete;

    CString m_strName;
    BOOL m_bSmallDiagram = FALSE;
    CNestedBoxDiagram* m_pModel;
    CTypedShapeList<CNestedLink> m_links; // owned, in load order
    CTypedShapeList<CNestedLink>& Shapes() { return m_links; }
    int m_nSkipped = 0; // links left out at loading

    CNestedLink* FindLinkByEnds(const CString& strName, const CString& strFrom, const CString& strTo) const;
    BOOL ContainsName(const CString& strName) const { return m_links.ContainsName(strName); }
    // Picked links first, then the others.
    CNestedLink* HitTest(POINT pt) const;
    CNestedLink* GetPick() const { return m_links.GetCurrentPick(); }
    void NotePick(CNestedLink*) {}
    void ForgetPick(CNestedLink* pLink)
    {
        if (pLink)
            pLink->m_bPicked = FALSE;
    }
    void UnpickAll(CDC* pDC, CViewFonts* pFonts) { m_links.UnpickAll(pDC, pFonts); }
    void ClearPicks() { m_links.ClearAllPicks(); }
    void ClearMarks() { m_links.ClearAllMarks(); }
    void SaveRoutes() { m_links.SaveAll(); }
    void FetchRoutes();
    void Draw(CDC* pDC, CViewFonts* pFonts);
    void BoxMoved(CNestedBox* pBox, CSize delta);
    void SeatEndsIn(const CString& strContainer);
    CNestedLink* AddLink(CNestedBoxList* pBoxes, const CString& strName, const CString& strFrom, const CString& strTo);
    void DeleteLink(CNestedLink* pLink) { pLink->Delete(); }
    void DropDangling();
    void RefreshBrackets();
    void RewireDissolved(CNestedBoxList* pBoxes, CNestedBox* pBox);
    void StorePicks();
    BOOL IsHidden(BOOL bClassA) const;
};
