// The tree control of the hierarchy diagram: node items and member items, asked of the model
// lazily (texts at insertion, images and child markers through display callbacks, children on
// the first expansion). Mouse clicks are forwarded to the view so that its selection handling
// still works; relation members have a context menu that jumps to the other end.
#pragma once

#include <diagrams/hierarchy/HierarchyShapes.h>
#include <platform/framework.h>

#include <functional>

class CHierarchyDiagram;

class CHierarchyTree : public CTreeCtrl {
    DECLARE_DYNAMIC(CHierarchyTree)
public:
    // Item data of the two item kinds.
    enum {
        kNodeItem = 1,
        kMemberItem = 2
    };
    // Image indexes.
    enum {
        kImageNode = 1,
        kBasePlain = 2,
        kBasePairConfirmed = 5,
        kBaseRelation = 8,
        kBasePairOpen = 11,
        kImageChosenSelected = 14,
        kImageChosen = 15,
        kImageRegistered = 16,
        kFirstPictureImage = 17
    };

    CHierarchyTree(CString strBoundName, CHierarchyDiagram* pModel);
    ~CHierarchyTree() override;

    CMap<HICON, HICON, int, int> m_pictureImages;
    CString m_strBoundName;
    CWnd* m_pNotifyWnd = nullptr;
    CImageList m_imageList;
    CHierarchyDiagram* m_pModel;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertNodeItem(LPCTSTR lpszText, HTREEITEM hAfter, HTREEITEM hParent);
    void SetItemBold(HTREEITEM hItem, BOOL bBold);
    // The size of the tree as printed: every item whose ancestors are expanded, one row each
    // (DrawShownItems), independent of the window's size and scroll position.
    CSize MeasureExtent();
    // The items whose ancestors are expanded, drawn at (0, 0) of the device context as text and
    // lines in the tree's font (the icons from the image list): for printing, without touching
    // the window on screen.
    void DrawShownItems(CDC* pDC);
    // Every item whose ancestors are expanded, top to bottom, with its depth (0: top level).
    void ForEachShownItem(const std::function<void(HTREEITEM hItem, int nDepth)>& fn) const;
    // The image the item shows (its display callback answered).
    int ShownImage(HTREEITEM hItem);
    int AddMemberItems(HTREEITEM hItem);
    void RefreshChildren(HTREEITEM hItem);
    void RefreshParentOf(HTREEITEM hItem);
    void DetachSubtree(HTREEITEM hItem);

    // The text of a member item: label, separator, member name.
    static CString MemberItemText(const CString& strLabel, const CString& strMember);

    // '*' on an item: the item and everything below it opened, top to bottom, under the wait
    // cursor. Each first opening fills the item from the dictionary, which over a large
    // dictionary takes a while: once the opening has run for kProgressDelayMs a progress display
    // shows how many items are open, and its Cancel stops the opening between two items (those
    // opened so far stay open). FALSE when it was stopped.
    BOOL ExpandAllBelow(HTREEITEM hItem);
    enum {
        kProgressDelayMs = 500
    };
    // The clock the progress delay reads (milliseconds; a test puts its own in place).
    static long long (*s_pfnClockMs)();
    static long long SteadyClockMs();

protected:
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnJumpToOtherEnd();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    // The '*' of the keypad comes as its key and then as its character: one opening for both.
    BOOL m_bStarKeyDown = FALSE;
    void ActivateHostFrame();
    int PictureImage(const CString& strName);
    // The base image of a member and whether it is shown.
    // Which kinds of links the node is an end of in the item (asked once per node): a question
    // about a member through a kind of link the node has none of cannot match.
    struct NodeLinks {
        BOOL bTwoWayFrom = TRUE;
        BOOL bTwoWayTo = TRUE;
        BOOL bOneWayFrom = TRUE;
    };
    BOOL ClassifyMember(const CString& strNode, const CString& strMember, int& nBase, const NodeLinks& links);
};
