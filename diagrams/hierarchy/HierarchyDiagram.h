// The hierarchy diagram (kind 1): the bound item's dictionary shown as a tree of items in a
// tree control that covers the store view's client area. Top-level items come from the item's
// listing for the kind's layout key; below an item are its lower names (node items) and its
// members (member items). Nodes and links are made lazily while the tree is expanded. The
// kind's layout is the tree state: which items are expanded and which one is at the top.
#pragma once

#include <diagrams/hierarchy/HierarchyShapes.h>

class CHierarchyTree;

class CHierarchyDiagram : public CDiagramContent {
    DECLARE_DYNAMIC(CHierarchyDiagram)
public:
    enum {
        kKind = 1,
        kTreeId = 100
    };

    // The model of the bound name shown in the view (the store document's store view, not
    // owned). The view receives the tree's notifications and hands them back to it; without a
    // view the tree is a top-level window of its own that shows the top-level items only.
    CHierarchyDiagram(CString strName, CView* pView);
    ~CHierarchyDiagram() override;
    CHierarchyDiagram(const CHierarchyDiagram&) = delete;
    CHierarchyDiagram& operator=(const CHierarchyDiagram&) = delete;

    BOOL m_bTakeOverNodes = FALSE;
    CHierarchyNodeList* m_pNodes = nullptr;
    CHierarchyLinkList* m_pLinks = nullptr;
    CSize m_sizeClient;
    CSize m_sizeTree;
    CHierarchyTree* m_pTree = nullptr;
    CView* m_pView;
    CStringList m_names;
    // Names removed from the drawing while the store could not be changed (a read-only store, a
    // layout file): the dictionary does not keep them, so the model does until it goes.
    CStringList m_removedUnstored;

    // ---- content-model operations
    BOOL HasLinkFilter1() override { return FALSE; }
    BOOL HasLinkFilter2() override { return FALSE; }
    BOOL HasLinkFilter3() override { return FALSE; }
    BOOL HasLinkFilter4() override { return FALSE; }
    BOOL HasItemTree() override { return TRUE; }
    void AddItemByName(CString strName, CObject* pTarget) override;
    void SelectInItemTree(CDiagramShape* pShape) override;
    void SyncItemTree() override;
    BOOL IsConcreteKind() override { return TRUE; }
    void OnStoreChanged() override;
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
    void DrawDragFeedback(CDiagramShape*, CDC*, CViewFonts*, const POINT&) override {}
    void DropShape(CDiagramShape*, CDC*, CViewFonts*, const POINT&) override {}
    BOOL SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override;
    BOOL UnpickAll(CDC* pDC, CViewFonts* pFonts) override;
    BOOL UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts) override;
    void ClearLinkPicks() override {}
    void Draw(CDC* pDC, CViewFonts* pFonts) override;
    CSize* ComputeExtent(CSize* pOut) override;
    CSize* GetExtent(CSize* pOut) override;
    void Rebuild() override;
    void SaveLayout() override;
    void Relayout() override;

    // ---- served to the tree
    // Inserts, sorted, an item for every lower node of the node under every item of the node
    // (only under hOnly when it is given); the number of lower nodes handled.
    int AddChildItems(CHierarchyNode* pNode, HTREEITEM hOnly = nullptr);
    // The node of the name has members, or a parent link hangs a name below it.
    BOOL HasChildren(CString strName);

    // The node of the name as a hierarchy node (found or made).
    CHierarchyNode* NodeOf(const CString& strName);
    // The document's second name (the item whose top-level nodes a further document takes
    // over); empty without a document.
    CString GetTakeOverName() const;
    void ClearTakeOverName();
    // The whole tree, as last measured (GetExtent), drawn at (0, 0) of the device context.
    void DrawTreeImage(CDC* pDC);
    // The node's tree state, its part of the kind's layout: x = 1 when its first tree item is
    // the first visible item of the tree, y = 1 when that item is expanded; (0, 0) for a node
    // without a tree item.
    CPoint TreeStateOf(const CHierarchyNode* pNode) const;
    // Notes a node taken out of the drawing: when the store cannot be changed, the model keeps
    // the name, so that the nodes made again for it (a refill, a rebuild) stay removed.
    void NoteRemoved(const CString& strName);
    // The node is one removed while the store could not be changed.
    BOOL IsRemovedUnstored(const CString& strName) const;

private:
    void InsertTopLevelItem(CHierarchyNode* pNode);
    // Lower names of the node and of all of theirs, each once (a cycle ends the walk).
    void CollectLowerClosure(CHierarchyNode* pNode, CStringList& out);
    // The removal common to both removals of related nodes: the layout saved (when the store
    // may be changed) and every node below the shape's node taken out; the node, or NULL when
    // the shape is none.
    CHierarchyNode* RemoveLowerNodes(CDiagramShape* pShape);
    void RefreshItemsOf(CHierarchyNode* pNode);
};
