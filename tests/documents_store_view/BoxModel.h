// A small content model for the view tests: rectangular nodes at fixed logical positions,
// no links. It records the drag feedback and the drops the view asks for, so the tests can
// tell which logical points the view handed over.
#pragma once

#include <diagrams/framework/DiagramContent.h>

#include <memory>
#include <vector>

// A node's whole geometry is m_rc, in logical units: position, size, hit test and move all read or
// change that one rectangle. SaveGeometry does nothing, so a move lasts only as long as the node.
class CBoxNode : public CDiagramShape {
public:
    CBoxNode(const CString& strOwner, const CString& strName, CRect rc) : CDiagramShape(strOwner), m_rc(rc)
    {
        m_strName = strName;
        m_bActive = FALSE;
        m_bPicked = FALSE;
        m_bIsNode = TRUE;
    }
    CRect m_rc;

    void SaveGeometry() override {}
    void Pick(CDC*, CViewFonts*) override { m_bPicked = TRUE; }
    // The value is written into the caller's object and the same pointer is returned, so pOut must
    // not be null. GetSize keeps the same contract.
    CPoint* GetPosition(CPoint* pOut) override
    {
        *pOut = m_rc.TopLeft();
        return pOut;
    }
    CSize* GetSize(CSize* pOut) override
    {
        *pOut = m_rc.Size();
        return pOut;
    }
    // Shifts by the difference to the present corner, which keeps the size: a 100 x 40 node moved
    // from (50, 50) to (120, 160) ends at (220, 200).
    void MoveTo(POINT pt) override { m_rc.OffsetRect(pt.x - m_rc.left, pt.y - m_rc.top); }
    // PtInRect leaves out the right and bottom edges: for (50, 50, 150, 90) the point (149, 89)
    // hits and (150, 90) does not.
    BOOL ContainsPoint(const POINT& pt) override { return m_rc.PtInRect(pt); }
};

class CBoxModel : public CDiagramContent {
public:
    explicit CBoxModel(const CString& strName) : CDiagramContent(strName) { m_nKind = 3; }
    // The model owns the nodes, so a pointer returned by AddBox is dead once the model is deleted.
    ~CBoxModel() override { m_nodes.DeleteAll(); }

    // DrawDragFeedback and Draw cast shapes to CBoxNode without a check, so nothing but what
    // AddBox creates belongs in this list.
    CDiagramShapeList m_nodes;
    // Stays empty; it is here because the base helpers for picking and hit testing take a node
    // list and a link list together.
    CDiagramShapeList m_links;
    // An extent other than (-1, -1) is answered instead of the nodes' own.
    CSize m_fixedExtent{-1, -1};
    std::vector<CPoint> m_feedback; // every DrawDragFeedback point, in order
    std::vector<CPoint> m_drops;    // every DropShape point
    int m_nDraws = 0;

    CBoxNode* AddBox(const CString& strName, CRect rc)
    {
        auto* pNode = new CBoxNode(m_strName, strName, rc);
        m_nodes.AddTail(pNode);
        return pNode;
    }

    void RegisterShape(CDiagramShape*) override {}
    void RefreshShapeState(CString) override {}
    BOOL ContainsName(CString strName) override { return m_nodes.ContainsName(strName); }
    CDiagramShape* AddNode(CDiagramShape*, CString) override { return nullptr; }
    CDiagramShape* SelectShape(CDiagramShape* pShape) override { return SelectNode(pShape); }
    void ClearSelection() override { ClearSelectionIn(m_nodes, m_links); }
    void RemoveShape(CDiagramShape*) override {}
    void ApplyStoreMark(CDiagramShape*) override {}
    void RemoveStoreMark(CDiagramShape*) override {}
    void RemoveAllStoreMarks(CString) override {}
    CDiagramShape* FindCounterpart(CDiagramShape*) override { return nullptr; }
    CDiagramShape* FindNodeByName(CString strName) override { return m_nodes.FindByName(strName); }
    BOOL DeleteLinkInStore(CDiagramShape*) override { return FALSE; }
    BOOL RemoveRelatedNodes1(CDiagramShape*) override { return FALSE; }
    BOOL RemoveRelatedNodes2(CDiagramShape*) override { return FALSE; }
    BOOL RemoveRelatedNodes3(CDiagramShape*) override { return FALSE; }
    void AddLink(CString, CString, CString) override {}
    CDiagramShape* GetSelectedLink() override { return m_links.GetCurrentPick(); }
    CDiagramShape* GetSelectedNode() override { return m_nodes.GetCurrentPick(); }
    void CollectNodeNames(CStringList* pList) override { m_nodes.CollectNames(pList); }
    CDiagramShape* HitTest(const POINT& pt) override { return HitTestIn(m_nodes, m_links, pt); }
    void RefreshAllShapeStates() override {}
    // The outline has the node's size but starts at pt, so the node itself stays where it is until
    // DropShape moves it.
    void DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts*, const POINT& pt) override
    {
        m_feedback.push_back(pt);
        const CRect rc(pt, static_cast<CBoxNode*>(pShape)->m_rc.Size());
        // With this raster mode a second drawing of the same rectangle restores the pixels, so
        // feedback must come in pairs at each point. The null brush keeps the inside untouched.
        const int old = pDC->SetROP2(R2_NOTXORPEN);
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&rc);
        pDC->SelectObject(pOldBrush);
        pDC->SetROP2(old);
    }
    void DropShape(CDiagramShape* pShape, CDC*, CViewFonts*, const POINT& pt) override
    {
        m_drops.push_back(pt);
        pShape->MoveTo(pt);
    }
    BOOL PickShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        pShape->Pick(pDC, pFonts);
        return TRUE;
    }
    BOOL SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        return SelectAndPickIn(m_nodes, m_links, pShape, pDC, pFonts);
    }
    BOOL UnpickAll(CDC* pDC, CViewFonts* pFonts) override
    {
        UnpickAllIn(m_nodes, m_links, pDC, pFonts);
        return TRUE;
    }
    BOOL UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        return UnpickAllOfClassIn(m_nodes, m_links, pShape, pDC, pFonts);
    }
    void ClearLinkPicks() override {}
    void Draw(CDC* pDC, CViewFonts* pFonts) override
    {
        ++m_nDraws;
        // pFonts may be null or lack font 0; then nothing is selected, pOldFont stays null and the
        // restore at the end is skipped.
        CFont* pOldFont = pFonts && pFonts->GetFont(0) ? pDC->SelectObject(pFonts->GetFont(0)) : nullptr;
        POSITION pos = m_nodes.GetHeadPosition();
        while (pos) {
            auto* pNode = static_cast<CBoxNode*>(m_nodes.GetNext(pos));
            CBrush brush(pNode->m_bPicked ? RGB(255, 220, 120) : RGB(255, 255, 255));
            CBrush* pOld = pDC->SelectObject(&brush);
            pDC->Rectangle(&pNode->m_rc);
            // The brush is destroyed at the end of each pass, so it must be out of the device
            // context before that.
            pDC->SelectObject(pOld);
            pDC->SetBkMode(TRANSPARENT);
            pDC->TextOut(pNode->m_rc.left + 6, pNode->m_rc.top + 6, pNode->m_strName);
        }
        if (pOldFont)
            pDC->SelectObject(pOldFont);
    }
    // Only cx is tested, so a fixed extent of (0, 0) counts as set and reports an empty drawing.
    // With (-1, -1) the nodes decide: boxes ending at (150, 90) and (400, 240) give 400 x 240.
    CSize* ComputeExtent(CSize* pOut) override
    {
        *pOut = m_fixedExtent.cx >= 0 ? m_fixedExtent : NodesExtent(m_nodes);
        return pOut;
    }
    void Rebuild() override {}
    void SaveLayout() override {}
    void Relayout() override {}
};
