// The content model of the kinds that keep one node collection and one link collection (the
// cloud, member-box and nested-box kinds). The content operations that only pass a gesture, a
// pick, a mark or the drawing on to the two collections live here once; a kind supplies its
// collections, the steps that differ (loading, removing, the drag of its own shapes) and, where
// its collections answer otherwise, the hooks below.
//
// TNodeList and TLinkList are the kind's collections. Both answer HitTest(pt), UnpickAll(dc,
// fonts) and ContainsName(name) and hand out their shapes through Shapes(); the node collection
// also answers QueryMarks(name), the link collection ClearPicks(). The node collection's extent
// is m_sizeExtent (or m_cxExtent and m_cyExtent) after ComputeExtent(); a node collection whose
// nodes are placed at the first drawing keeps m_bLayoutPending.
#pragma once

#include <diagrams/DiagramServices.h>
#include <diagrams/framework/DiagramContent.h>

#include <engine/db/StoreTransaction.h>

template <class TNode, class TNodeList, class TLink, class TLinkList>
class CListDiagram : public CDiagramContent, protected CPlacedDrawing {
public:
    ~CListDiagram() override
    {
        delete m_pLinks;
        m_pLinks = nullptr;
        delete m_pNodes;
        m_pNodes = nullptr;
    }
    CListDiagram(const CListDiagram&) = delete;
    CListDiagram& operator=(const CListDiagram&) = delete;

    TNodeList* m_pNodes = nullptr; // owned
    TLinkList* m_pLinks = nullptr; // owned
    CSize m_sizeExtent{0, 0};

    // ---- the shapes of the kind
    static TNode* AsNode(CDiagramShape* pShape)
    {
        return pShape && pShape->IsKindOf(s_pNodeClass) ? static_cast<TNode*>(pShape) : nullptr;
    }
    static TLink* AsLink(CDiagramShape* pShape)
    {
        return pShape && pShape->IsKindOf(s_pLinkClass) ? static_cast<TLink*>(pShape) : nullptr;
    }

    // ---- content-model operations passed on to the two collections
    BOOL IsConcreteKind() override { return TRUE; }
    void RegisterShape(CDiagramShape* pShape) override
    {
        if (AsNode(pShape))
            RegisterNodeInStore(pShape);
    }
    void RefreshShapeState(CString strName) override
    {
        if (CDiagramShape* pNode = FindNodeByName(strName))
            pNode->m_bActive = QueryNodeStateOf(strName) != 0;
    }
    void RefreshAllShapeStates() override
    {
        auto& nodes = m_pNodes->Shapes();
        for (POSITION pos = nodes.GetHeadPosition(); pos;) {
            TNode* pNode = nodes.GetNext(pos);
            pNode->m_bActive = QueryNodeStateOf(pNode->m_strName) != 0;
        }
    }
    BOOL ContainsName(CString strName) override
    {
        return m_pNodes->ContainsName(strName) || m_pLinks->ContainsName(strName);
    }
    CDiagramShape* SelectShape(CDiagramShape* pShape) override { return AsNode(pShape) ? SelectNode(pShape) : nullptr; }
    void ClearSelection() override { ClearSelectionIn(m_pNodes->Shapes(), m_pLinks->Shapes()); }
    void ApplyStoreMark(CDiagramShape* pShape) override
    {
        if (AsNode(pShape))
            ApplyStoreMarkIn(m_pNodes->Shapes(), m_pLinks->Shapes(), pShape);
    }
    void RemoveStoreMark(CDiagramShape* pShape) override
    {
        if (AsNode(pShape))
            RemoveStoreMarkIn(m_pNodes->Shapes(), m_pLinks->Shapes(), pShape);
    }
    void RemoveAllStoreMarks(CString strName) override
    {
        RemoveAllStoreMarksIn(m_pNodes->Shapes(), m_pLinks->Shapes(), strName);
    }
    void CollectNodeNames(CStringList* pOut) override { m_pNodes->Shapes().CollectNames(pOut); }

    // The links first (each collection's own order), then the nodes.
    CDiagramShape* HitTest(const POINT& pt) override
    {
        if (CDiagramShape* pLink = m_pLinks->HitTest(pt))
            return pLink;
        return m_pNodes->HitTest(pt);
    }
    void DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override
    {
        if (TLink* pLink = AsLink(pShape))
            DragLink(pLink, pDC, pFonts, pt);
        else if (TNode* pNode = AsNode(pShape))
            DragNode(pNode, pDC, pFonts, pt);
    }
    void DropShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override
    {
        if (TLink* pLink = AsLink(pShape))
            DropLink(pLink, pDC, pFonts, pt);
        else if (TNode* pNode = AsNode(pShape))
            DropNode(pNode);
        m_sizeExtent = ComputeNodesExtent();
    }
    BOOL SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        if (!pShape)
            return FALSE;
        pShape->Pick(pDC, pFonts);
        if (m_bSelected)
            return FALSE;
        pShape->SetSelected();
        m_bSelected = TRUE;
        m_pSelected = pShape;
        m_pNodes->QueryMarks(pShape->m_strName);
        RaiseLinkMarksFor(pShape->m_strName);
        return TRUE;
    }
    BOOL UnpickAll(CDC* pDC, CViewFonts* pFonts) override
    {
        m_pNodes->UnpickAll(pDC, pFonts);
        m_pLinks->UnpickAll(pDC, pFonts);
        return FALSE;
    }
    BOOL UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override
    {
        if (AsLink(pShape))
            m_pLinks->UnpickAll(pDC, pFonts);
        else
            m_pNodes->UnpickAll(pDC, pFonts);
        return FALSE;
    }
    void ClearLinkPicks() override { m_pLinks->ClearPicks(); }

    // The drawing in one read snapshot: the first one measures and places the nodes.
    void Draw(CDC* pDC, CViewFonts* pFonts) override
    {
        StoreAccessScope scope(kAccessReadWrite);
        DrawPlaced(*this, pDC, pFonts);
        scope.Complete();
        m_sizeExtent = GetNodesExtent();
    }
    CSize* ComputeExtent(CSize* pOut) override
    {
        m_sizeExtent = GetNodesExtent();
        *pOut = m_sizeExtent;
        return pOut;
    }
    // Every route and position in one transaction (each write keeps its own savepoint, and the
    // layout unit its own all-or-nothing commit).
    void SaveLayout() override
    {
        StoreAccessScope scope(kAccessReadWrite);
        SaveLayoutOf(m_pNodes->Shapes(), m_pLinks->Shapes(), g_strKindKeys[m_nKind]);
        scope.Complete();
    }
    void SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2) override
    {
        if (!pNames)
            return;
        for (POSITION pos = pNames->GetHeadPosition(); pos;)
            if (CDiagramShape* pNode = FindNodeByName(pNames->GetNext(pos)); pNode && TakesPartInSplit(pNode)) {
                pOut1->AddTail(pNode);
                pOut2->AddTail(static_cast<CDiagramShape*>(nullptr));
            }
    }

protected:
    CListDiagram(CString strName, CRuntimeClass* pNodeClass, CRuntimeClass* pLinkClass)
        : CDiagramContent(std::move(strName))
    {
        s_pNodeClass = pNodeClass;
        s_pLinkClass = pLinkClass;
    }

    // ---- what the kind supplies
    // One drag step and the drop of the kind's own shapes.
    virtual void DragNode(TNode* pNode, CDC* pDC, CViewFonts* pFonts, const POINT& pt) = 0;
    virtual void DragLink(TLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) = 0;
    virtual void DropNode(TNode* pNode) = 0;
    virtual void DropLink(TLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) = 0;
    // Raises the marks of the links the dictionary reports for the selected name.
    virtual void RaiseLinkMarksFor(const CString& strSelected) { RaiseLinkMarks(m_pLinks->Shapes(), strSelected); }
    // TRUE for a node that SplitByNames hands out.
    virtual BOOL TakesPartInSplit(CDiagramShape*) { return TRUE; }

    // ---- the steps of the placed drawing; a kind overrides the placing steps it has
    BOOL DrawNodes(CDC* pDC, CViewFonts* pFonts) override
    {
        if constexpr (requires { m_pNodes->DrawAll(pDC, pFonts); })
            return m_pNodes->DrawAll(pDC, pFonts);
        else if constexpr (std::is_same_v<decltype(m_pNodes->Draw(pDC, pFonts)), void>) {
            m_pNodes->Draw(pDC, pFonts);
            return TRUE; // nothing is measured at drawing: every node is drawn
        } else
            return m_pNodes->Draw(pDC, pFonts);
    }
    void DrawLinks(CDC* pDC, CViewFonts* pFonts) override
    {
        if constexpr (requires { m_pLinks->DrawAll(pDC, pFonts); })
            m_pLinks->DrawAll(pDC, pFonts);
        else
            m_pLinks->Draw(pDC, pFonts);
    }
    BOOL IsLayoutPending() override
    {
        if constexpr (requires { m_pNodes->m_bLayoutPending; })
            return m_pNodes->m_bLayoutPending;
        else
            return FALSE; // the nodes are placed while they load
    }
    void ClearLayoutPending() override
    {
        if constexpr (requires { m_pNodes->m_bLayoutPending; })
            m_pNodes->m_bLayoutPending = FALSE;
    }
    void RecomputeOutlines() override {}
    void PlaceUnplacedNodes() override {}
    void RecomputeRoutes() override {}
    CSize ComputeNodesExtent() override
    {
        m_pNodes->ComputeExtent();
        return GetNodesExtent();
    }
    CSize GetNodesExtent() override
    {
        if constexpr (requires { m_pNodes->m_sizeExtent; })
            return m_pNodes->m_sizeExtent;
        else
            return CSize(m_pNodes->m_cxExtent, m_pNodes->m_cyExtent);
    }

    int QueryNodeStateOf(const CString& strNode) const
    {
        CDiagramServices* pApp = CDiagramServices::Get();
        return pApp ? pApp->QueryNodeState(m_strName, strNode) : 0;
    }

private:
    static inline CRuntimeClass* s_pNodeClass = nullptr;
    static inline CRuntimeClass* s_pLinkClass = nullptr;
};
