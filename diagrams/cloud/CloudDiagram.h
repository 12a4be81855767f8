// The cloud diagram: the content model of kind 2. Every item the bound item lists is a
// cloud-shaped node with its members; the parent relation between items gives parent links
// with arrowheads, the stored relationships between items give relationship links, both drawn
// as cubic Bezier curves.
#pragma once

#include <diagrams/cloud/CloudShapes.h>
#include <diagrams/framework/ListDiagram.h>

class CCloudDiagram : public CListDiagram<CCloudNode, CCloudNodeList, CCloudLink, CCloudLinkList> {
    DECLARE_DYNAMIC(CCloudDiagram)
public:
    static constexpr int kKind = 2;
    // An exception while the nodes or links load passes out; nothing of the model stays.
    explicit CCloudDiagram(CString strName);

    // ---- content-model operations of the kind
    BOOL HasItemTree() override { return FALSE; }
    CDiagramShape* AddNode(CDiagramShape* pNear, CString strName) override;
    // The node's links out, then the node out of the bound item and deleted; a selection or a
    // mark that came from it goes first.
    void RemoveShape(CDiagramShape* pShape) override;
    CDiagramShape* FindCounterpart(CDiagramShape* pShape) override;
    CDiagramShape* FindNodeByName(CString strName) override;
    BOOL DeleteLinkInStore(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes1(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes2(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes3(CDiagramShape* pShape) override;
    void AddLink(CString strName, CString strFrom, CString strTo) override;
    CDiagramShape* GetSelectedLink() override;
    CDiagramShape* GetSelectedNode() override;
    void Rebuild() override;
    void Relayout() override;

protected:
    void ReportPickedLinks(CDiagramShapeList& links) override;
    void RaiseLinkMarksFor(const CString& strSelected) override;
    void DragNode(CCloudNode* pNode, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DragLink(CCloudLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DropNode(CCloudNode* pNode) override;
    void DropLink(CCloudLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    // ---- the placing steps of the placed drawing
    void RecomputeOutlines() override;
    void PlaceUnplacedNodes() override;
    void RecomputeRoutes() override;
};
