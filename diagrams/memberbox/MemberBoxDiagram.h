// The member-box diagram: the content model of kinds 3 and 4. The classes the bound item lists
// are boxes with one line per member; the links the dictionary keeps between classes are routed
// curves from a member row of one box to a member row (or the header) of another. Kinds 3 and 4
// are the same model: the kind changes how boxes, member lines and link ends are drawn and the
// layout key the geometry is stored under, so the two kinds keep two layouts of one item.
#pragma once

#include <diagrams/memberbox/MemberBoxShapes.h>

class CMemberBoxDiagram : public CDiagramContent, private CPlacedDrawing {
    DECLARE_DYNAMIC(CMemberBoxDiagram)
public:
    // nKind 3 or 4 (any other code is taken as 3). An exception while the boxes or links load
    // passes out; nothing of the model stays behind.
    CMemberBoxDiagram(CString strName, int nKind);
    ~CMemberBoxDiagram() override;
    CMemberBoxDiagram(const CMemberBoxDiagram&) = delete;
    CMemberBoxDiagram& operator=(const CMemberBoxDiagram&) = delete;

    CMemberBoxList* m_pBoxes = nullptr;
    CMemberLinkList* m_pLinks = nullptr;
    CSize m_sizeExtent;

    // ---- content-model operations
    BOOL IsConcreteKind() override { return TRUE; }
    void RegisterShape(CDiagramShape* pShape) override;
    void RefreshShapeState(CString strName) override;
    BOOL ContainsName(CString strName) override;
    CDiagramShape* AddNode(CDiagramShape* pNear, CString strName) override;
    CDiagramShape* SelectShape(CDiagramShape* pShape) override;
    void ClearSelection() override;
    void RemoveShape(CDiagramShape* pShape) override;
    void ApplyStoreMark(CDiagramShape* pShape) override;
    void RemoveStoreMark(CDiagramShape* pShape) override;
    void RemoveAllStoreMarks(CString strName) override;
    CDiagramShape* FindCounterpart(CDiagramShape* pShape) override;
    CDiagramShape* FindNodeByName(CString strName) override;
    BOOL DeleteLinkInStore(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes1(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes2(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes3(CDiagramShape* pShape) override;
    void AddLink(CString strName, CString strFrom, CString strTo) override;
    CDiagramShape* GetSelectedLink() override;
    CDiagramShape* GetSelectedNode() override;
    void CollectNodeNames(CStringList* pOut) override;
    CDiagramShape* HitTest(const POINT& pt) override;
    void RefreshAllShapeStates() override;
    void DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DropShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    BOOL SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override;
    BOOL UnpickAll(CDC* pDC, CViewFonts* pFonts) override;
    BOOL UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override;
    void ClearLinkPicks() override;
    void Draw(CDC* pDC, CViewFonts* pFonts) override;
    CSize* ComputeExtent(CSize* pOut) override;
    void Rebuild() override;
    void SaveLayout() override;
    void Relayout() override;
    void SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2) override;

protected:
    void ReportPickedLinks(CDiagramShapeList& links) override;

private:
    // ---- the steps of the framework's placed drawing
    BOOL DrawNodes(CDC* pDC, CViewFonts* pFonts) override;
    BOOL IsLayoutPending() override;
    void ClearLayoutPending() override;
    void RecomputeOutlines() override {}
    void PlaceUnplacedNodes() override;
    void RecomputeRoutes() override;
    void DrawLinks(CDC* pDC, CViewFonts* pFonts) override;
    CSize ComputeNodesExtent() override;
    CSize GetNodesExtent() override;

    BOOL m_bRoutesDue = FALSE; // the automatic placement ran: the default routes follow it
};
