// The shapes of the hierarchy diagram and their two owning lists. A node stands for one name
// of the bound item's dictionary and remembers every tree item that shows it; a parent link
// records that one name hangs below another; a relation link records a stored relation
// between two names. None of them has geometry. The lists hold their shapes in the framework's
// shape lists, whose pick counts, current picks, marks and lookups they use as they are.
//
// The tree is shaped by the linked-name relation of the bound item: NextLinkedName("", N)
// enumerates the lower names of N, NextLinkedName(X, "") gives the upper name of X.
#pragma once

#include <diagrams/framework/DiagramContent.h>
#include <platform/dlg/dlg.h>

#include <map>

class CHierarchyDiagram;
class CHierarchyNodeList;
class CHierarchyLinkList;

class CHierarchyNode : public CDiagramShape {
    DECLARE_DYNAMIC(CHierarchyNode)
public:
    // A node for a name of the owner's dictionary: its chosen, registered, flagged and removed
    // marks come from the dictionary.
    CHierarchyNode(CString strOwner, const CString& strName, CHierarchyNodeList* pList);
    // A copy of another model's node for another bound name: name and marks copied, no members
    // and no tree items.
    CHierarchyNode(const CHierarchyNode& source, CString strOwner, CHierarchyNodeList* pList);
    ~CHierarchyNode() override = default;

    CHierarchyNodeList* m_pList;
    BOOL m_bTopLevel = FALSE;
    BOOL m_bMembersLoaded = FALSE;
    CStringList m_memberNames;
    CStringList m_memberLabels;
    CArray<HTREEITEM, HTREEITEM> m_treeItems;

    // The node's part of the kind's layout: its tree state (see CHierarchyDiagram::TreeStateOf)
    // under the kind's layout key, when the node shows in the tree and the state is not (0, 0).
    void SaveGeometry() override;
    void Pick(CDC*, CViewFonts*) override { m_bPicked = TRUE; }
    void MoveTo(POINT) override {}
    virtual void OnRemoved() {}
    // The removed mark, the dictionary told that the node left the drawing, the tree items
    // forgotten, unpicked in the list.
    virtual void RemoveFromDiagram();

    // Loads both kinds of members once.
    void LoadMembers();
    // The members of the second kind (run by LoadMembers and again by Lift).
    void LoadSecondKindMembers();
    // Whether the node has members; asks the dictionary without loading them when not loaded.
    BOOL HasMembers();

    HTREEITEM GetFirstItem() const { return m_treeItems.GetSize() ? m_treeItems[0] : nullptr; }
    void AddTreeItem(HTREEITEM hItem) { m_treeItems.Add(hItem); }
    void RemoveTreeItem(HTREEITEM hItem);
    void ForgetTreeItems() { m_treeItems.RemoveAll(); }

private:
    // The type text of a member (the entry's scope text).
    CString MemberTypeText(const CString& strMember);
};

class CHierarchyLink : public CDiagramShape {
    DECLARE_DYNAMIC(CHierarchyLink)
public:
    ~CHierarchyLink() override = default;

    CHierarchyLinkList* m_pList;
    CString m_strFrom;
    CString m_strTo;

    void SaveGeometry() override {}
    void Pick(CDC*, CViewFonts*) override { m_bPicked = TRUE; }
    virtual void Delete() { m_bRemoved = TRUE; }
    virtual void OnDetached() {}
    virtual void StoreIfPicked() {}

protected:
    CHierarchyLink(CString strOwner, CHierarchyLinkList* pList, const CString& strFrom, const CString& strTo);
};

// A parent link (X, N): the lower name X is shown below the upper name N.
class CHierarchyLinkA : public CHierarchyLink {
    DECLARE_DYNAMIC(CHierarchyLinkA)
public:
    CHierarchyLinkA(CString strOwner, CHierarchyLinkList* pList, const CString& strLower, const CString& strUpper);
    // The kind of the parent pair as the dictionary reports it (1 derivation, 2 instance, 3 local).
    int m_nKind = 2;
};

// A relation link between two names, with its two detail texts.
class CHierarchyLinkB : public CHierarchyLink {
    DECLARE_DYNAMIC(CHierarchyLinkB)
public:
    CHierarchyLinkB(CString strOwner, CHierarchyLinkList* pList, const CString& strName, const CString& strFirst,
                    const CString& strSecond, int nKind);
    int m_nKind;
    CString m_strDetail1;
    CString m_strDetail2;

    // The relation's ends are names (the nodes may not be made yet).
    BOOL IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const override;
    void Delete() override;
    void StoreIfPicked() override;
};

class CHierarchyNodeList : public CObject {
    DECLARE_DYNAMIC(CHierarchyNodeList)
public:
    // bLoad: the top-level names of the bound item are loaded; an exception while a node is
    // made passes out.
    CHierarchyNodeList(CString strBoundName, BOOL bLoad);
    ~CHierarchyNodeList() override;
    CHierarchyNodeList(const CHierarchyNodeList&) = delete;
    CHierarchyNodeList& operator=(const CHierarchyNodeList&) = delete;

    CString m_strBoundName;
    CTypedShapeList<CHierarchyNode> m_nodes; // owned
    CHierarchyDiagram* m_pModel = nullptr;   // the model the nodes are shown by (set by it)

    // The first node of that name, through an index of the names (made again whenever the list
    // changed by other roads than the list's own operations).
    CHierarchyNode* Find(const CString& strName) const;
    CHierarchyNode* Create(const CString& strName);
    // Takes over a node made elsewhere (a copy for this bound name).
    void Append(CHierarchyNode* pNode);
    void MarkTopLevel(CHierarchyNode* pNode) { pNode->m_bTopLevel = TRUE; }
    // A new name stored below the near node, its node and its parent link.
    CHierarchyNode* AddNew(CHierarchyNode* pNear, const CString& strName, CHierarchyLinkList* pLinks);
    // The node taken out of the item and out of the list (deleted).
    void Remove(CHierarchyNode* pNode);
    // The node's lower names hung below its upper name, its relations passed on to them, the
    // node removed from the drawing.
    void Lift(CHierarchyNode* pNode, CHierarchyLinkList* pLinks);

private:
    void Index(CHierarchyNode* pNode);
    mutable std::map<CString, CHierarchyNode*> m_byName; // the first node of each name
    mutable INT_PTR m_nIndexed = 0;                      // the list's count the index was made for
};

class CHierarchyLinkList : public CObject {
    DECLARE_DYNAMIC(CHierarchyLinkList)
public:
    // The parent links of every node of the list, in list order.
    CHierarchyLinkList(CHierarchyDiagram* pModel, CHierarchyNodeList* pNodes, CString strBoundName);
    ~CHierarchyLinkList() override;
    CHierarchyLinkList(const CHierarchyLinkList&) = delete;
    CHierarchyLinkList& operator=(const CHierarchyLinkList&) = delete;

    CString m_strBoundName;
    CTypedShapeList<CHierarchyLink> m_links; // owned
    CHierarchyDiagram* m_pModel;

    // Every link hands itself to the dictionary when it is picked.
    virtual void ReportPickedLinks();

    void AddParentLinks(const CString& strName, CHierarchyNodeList* pNodes);
    CHierarchyLinkA* AddParentLink(const CString& strFirst, const CString& strSecond, CHierarchyNodeList* pNodes);
    CHierarchyLinkB* AddRelation(const CString& strName, const CString& strFirst, const CString& strSecond);
    // The first names of the parent links whose second name is the node's, in list order.
    void LowerNames(CHierarchyNode* pNode, CStringList& out) const;
    BOOL HasLower(const CString& strName) const;
    CHierarchyLinkB* FindRelation(const CString& strName, const CString& strFirst, const CString& strSecond) const;
    BOOL ContainsName(const CString& strName) const { return m_links.ContainsName(strName); }
    void RemoveLinksOf(CHierarchyNode* pNode);
    void Cleanup();
    void MoveRelations(CHierarchyNodeList* pNodes, CHierarchyNode* pNode);
    void DeleteRelation(CHierarchyLinkB* pLink) { pLink->Delete(); }

private:
    // The parent links by their second (upper) name, each name's in list order; made again
    // whenever the list changed by other roads than AddParentLink.
    const std::multimap<CString, CHierarchyLinkA*>& ParentLinksByUpper() const;
    mutable std::multimap<CString, CHierarchyLinkA*> m_byUpper;
    mutable INT_PTR m_nIndexed = -1;
};
