// A small diagram kind for the framework's tests: rectangular nodes of a given size, straight
// links between them, the shared protocol of the bases for everything else. Its placement
// queries can be scripted (no store needed) or left to the dictionary.
#pragma once

#include <diagrams/framework/DiagramContent.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class CFakeNode : public CDiagramShape {
public:
    CFakeNode(const CString& owner, const CString& name, int cx = 100, int cy = 40);
    CPoint m_pt{kNotSet, kNotSet};
    CSize m_size;
    CString m_strKey; // layout key the node writes its position under
    int m_nDrawn = 0; // how often Pick or Unpick drew

    void SaveGeometry() override;
    void Pick(CDC* pDC, CViewFonts* pFonts) override;
    void Unpick(CDC* pDC, CViewFonts* pFonts) override;
    CPoint* GetPosition(CPoint* pOut) override;
    CSize* GetSize(CSize* pOut) override;
    void MoveTo(POINT pt) override;
    // Reads the stored position under m_strKey; FALSE when none is stored.
    BOOL LoadPosition();
};

class CFakeLink : public CDiagramShape {
public:
    CFakeLink(const CString& owner, const CString& name, CFakeNode* from, CFakeNode* to);
    CFakeNode* m_pFrom;
    CFakeNode* m_pTo;
    void SaveGeometry() override {}
    void Pick(CDC*, CViewFonts*) override { m_bPicked = TRUE; }
    // A small square around the middle of the two nodes' centres.
    BOOL ContainsPoint(const POINT& pt) override;
    CDiagramShape* GetFromNode() const override { return m_pFrom; }
    CDiagramShape* GetToNode() const override { return m_pTo; }
};

class CFakeDiagram : public CDiagramContent {
public:
    CFakeDiagram(const CString& name, int kind);
    ~CFakeDiagram() override;
    using CDiagramContent::DrawPlaced;

    CDiagramShapeList m_nodes;
    CDiagramShapeList m_links;
    CSize m_sizeExtent{0, 0};
    std::vector<CPoint> m_drops; // points DropShape was given

    CFakeNode* Node(const char* name, int cx = 100, int cy = 40);
    CFakeLink* Link(const char* name, const char* from, const char* to);
    CFakeNode* NodeAt(int i) const;
    // Reads every node's stored position again.
    void LoadPositions();

    // Scripted placement: when set, the dictionary is not asked.
    std::optional<bool> m_scriptHasLayout;
    std::optional<std::vector<std::string>> m_scriptFirst;
    std::vector<std::vector<std::string>> m_scriptBands; // answered in turn; then FALSE
    size_t m_nBandCalls = 0;
    BOOL QueryHasKindLayout() override;
    void QueryFirstGroupNames(CStringList& names) override;
    BOOL QueryRelatedNames(StoreDictionary* pDict, CStringList& previous, CStringList& names) override;

    // ---- the kind's operations
    void RegisterShape(CDiagramShape* pNode) override { RegisterNodeInStore(pNode); }
    void RefreshShapeState(CString) override {}
    BOOL ContainsName(CString strName) override
    {
        return m_nodes.ContainsName(strName) || m_links.ContainsName(strName);
    }
    CDiagramShape* AddNode(CDiagramShape* pNear, CString strName) override;
    CDiagramShape* SelectShape(CDiagramShape* pShape) override { return SelectNode(pShape); }
    void ClearSelection() override { ClearSelectionIn(m_nodes, m_links); }
    void RemoveShape(CDiagramShape* pNode) override;
    void ApplyStoreMark(CDiagramShape* pNode) override { ApplyStoreMarkIn(m_nodes, m_links, pNode); }
    void RemoveStoreMark(CDiagramShape* pNode) override { RemoveStoreMarkIn(m_nodes, m_links, pNode); }
    void RemoveAllStoreMarks(CString strName) override { RemoveAllStoreMarksIn(m_nodes, m_links, strName); }
    CDiagramShape* FindCounterpart(CDiagramShape* pOther) override;
    CDiagramShape* FindNodeByName(CString strName) override { return m_nodes.FindByName(strName); }
    BOOL DeleteLinkInStore(CDiagramShape*) override { return FALSE; }
    BOOL RemoveRelatedNodes1(CDiagramShape* pNode) override;
    BOOL RemoveRelatedNodes2(CDiagramShape*) override { return FALSE; }
    BOOL RemoveRelatedNodes3(CDiagramShape*) override { return FALSE; }
    void AddLink(CString, CString, CString) override {}
    CDiagramShape* GetSelectedLink() override { return m_links.GetCurrentPick(); }
    CDiagramShape* GetSelectedNode() override { return m_nodes.GetCurrentPick(); }
    void CollectNodeNames(CStringList* pList) override { m_nodes.CollectNames(pList); }
    CDiagramShape* HitTest(const POINT& pt) override { return HitTestIn(m_nodes, m_links, pt); }
    void RefreshAllShapeStates() override {}
    void DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DropShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    BOOL SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        return SelectAndPickIn(m_nodes, m_links, pShape, pDC, pFonts);
    }
    // What PickShape and UnpickAll answer after their work (the kinds answer FALSE; TRUE asks the
    // view for a repaint).
    BOOL m_bRepaintAnswer = FALSE;
    BOOL PickShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        return CDiagramContent::PickShape(pShape, pDC, pFonts) || m_bRepaintAnswer;
    }
    BOOL UnpickAll(CDC* pDC, CViewFonts* pFonts) override
    {
        return UnpickAllIn(m_nodes, m_links, pDC, pFonts) || m_bRepaintAnswer;
    }
    BOOL UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        return UnpickAllOfClassIn(m_nodes, m_links, pShape, pDC, pFonts);
    }
    void ClearLinkPicks() override { m_links.ClearAllPicks(); }
    void Draw(CDC*, CViewFonts*) override {}
    CSize* ComputeExtent(CSize* pOut) override;
    void Rebuild() override {}
    void SaveLayout() override { SaveLayoutOf(m_nodes, m_links, g_strKindKeys[NormalizeDiagramKind(m_nKind)]); }
    void Relayout() override { LoadPositions(); }
    void SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2) override;
};
