// The nested-box diagram: the content model of kind 5 (and of every kind code the program does
// not know). Every top-level name of the bound item is a box at its stored position; the names
// linked to a box stand inside it, one line below the other, to any depth; links between boxes
// are curves with labels (and, for one class, an arrowhead).
#pragma once

#include <diagrams/framework/ListDiagram.h>
#include <diagrams/nested/NestedShapes.h>

class CNestedBoxDiagram : public CListDiagram<CNestedBox, CNestedBoxList, CNestedLink, CNestedLinkList> {
    DECLARE_DYNAMIC(CNestedBoxDiagram)
public:
    // An exception while the boxes load (a nesting the dictionary cannot count) passes out.
    explicit CNestedBoxDiagram(CString strName);

    BOOL m_bAutoPlaced = FALSE; // the last rebuild ran the automatic placement

    // ---- content-model operations of the kind
    CDiagramShape* AddNode(CDiagramShape* pNear, CString strName) override;
    void RemoveShape(CDiagramShape* pShape) override;
    // The dictionary's marks are reset first (while the store may be changed).
    void ApplyStoreMark(CDiagramShape* pShape) override;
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
    void DragNode(CNestedBox* pBox, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DragLink(CNestedLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DropNode(CNestedBox* pBox) override;
    void DropLink(CNestedLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    // Top-level boxes only: a nested box keeps its place in its container.
    BOOL TakesPartInSplit(CDiagramShape* pShape) override;

private:
    void TakeExtent();
};
