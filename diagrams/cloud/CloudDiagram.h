// The cloud diagram: the content model of kind 2. Every item the bound item lists is a
// cloud-shaped node with its members; the parent relation between items gives parent links
// with arrowheads, the stored relationships between items give relationship links, both drawn
// as cubic Bezier curves.
#pragma once

#include <diagrams/cloud/CloudShapes.h>

class CCloudDiagram : public CDiagramContent, private CPlacedDrawing {
    DECLARE_DYNAMIC(CCloudDiagram)
public:
    static constexpr int kKind = 2;
    // An exception while the nodes or links load passes out; nothing of the model stays.
    explicit CCloudDiagram(CString strName);
    ~CCloudDiagram() override;
    CCloudDiagram(const CCloudDiagram&) = delete;
    CCloudDiagram& operator=(const CCloudDiagram&) = delete;

    CCloudNodeList* m_pNodes = nullptr;
    CCloudLinkList* m_pLinks = nullptr;
    CSize m_sizeExtent;

    // ---- content-model operations
    BOOL IsConcreteKind() override { return TRUE; }
    BOOL HasItemTree() override { return FALSE; }
    void RegisterShape(CDiagramShape* pShape) override;
    void RefreshShapeState(CString strName) override;
    BOOL ContainsName(CString strName) override;
    CDiagramShape* AddNode(CDiagramShape* pNear, CString strName) override;
    CDiagramShape* SelectShape(CDiagramShape* pShape) override;
    void ClearSelection() override;
    // The node's links out, then the node out of the bound item and deleted; a selection or a
    // mark that came from it goes first.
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
    void RecomputeOutlines() override;
    void PlaceUnplacedNodes() override;
    void RecomputeRoutes() override;
    void DrawLinks(CDC* pDC, CViewFonts* pFonts) override;
    CSize ComputeNodesExtent() override;
    CSize GetNodesExtent() override;
};
