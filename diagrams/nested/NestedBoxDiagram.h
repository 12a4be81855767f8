// The nested-box diagram: the content model of kind 5 (and of every kind code the program does
// not know). Every top-level name of the bound item is a box at its stored position; the names
// linked to a box stand inside it, one line below the other, to any depth; links between boxes
// are curves with labels (and, for one class, an arrowhead).
#pragma once

#include <diagrams/nested/NestedShapes.h>

class CNestedBoxDiagram : public CDiagramContent {
    DECLARE_DYNAMIC(CNestedBoxDiagram)
public:
    // An exception while the boxes load (a nesting the dictionary cannot count) passes out.
    explicit CNestedBoxDiagram(CString strName);
    ~CNestedBoxDiagram() override;
    CNestedBoxDiagram(const CNestedBoxDiagram&) = delete;
    CNestedBoxDiagram& operator=(const CNestedBoxDiagram&) = delete;

    CSize m_sizeExtent;
    CNestedBoxList* m_pNodes = nullptr;
    CNestedLinkList* m_pLinks = nullptr;
    BOOL m_bAutoPlaced = FALSE; // the last rebuild ran the automatic placement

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
    void TakeExtent();
};
