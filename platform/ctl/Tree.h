// CTreeCtrl: the tree control, a QTreeView over the layer's own item model. Callback fields
// (texts, images, children) are asked from the owner with TVN_GETDISPINFO each time they are
// needed; every expansion (mouse, keys, Expand) goes through one routine with
// TVN_ITEMEXPANDING (cancellable) and TVN_ITEMEXPANDED.
#pragma once

#include <platform/ctl/CtlTypes.h>

// A forward declaration is enough, because this header only passes pointers to the class; code
// that calls its members needs the full definition.
class CImageList;

#define WC_TREEVIEW u"SysTreeView32"

// Left incomplete here, so users of this header can store, pass and compare handles but cannot
// look inside an item.
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

// These four are marker values near the top of the address space, not items. With 64-bit pointers
// TVI_ROOT is 0xFFFFFFFFFFFF0000 and TVI_SORT ends in 0003. Compare a handle with them before
// dereferencing it.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIF_DI_SETITEM 0x1000

#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040

// All bits set, so this is a marker and not a string. Code given a pszText must compare it with
// this value before reading characters.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPTSTR>(static_cast<LONG_PTR>(-1)))
// Same value as I_CHILDRENCALLBACK, so -1 gets its meaning from the field that holds it: iImage
// and iSelectedImage here, cChildren there.
#define I_IMAGECALLBACK (-1)
#define I_CHILDRENCALLBACK (-1)

// TVE_TOGGLE equals TVE_COLLAPSE | TVE_EXPAND (1 | 2 = 3). Compare the action for equality, since
// a bit test for TVE_EXPAND also matches a toggle.
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

// These are consecutive codes, not flags: TVGN_PARENT (3) has the bits of both TVGN_NEXT and
// TVGN_PREVIOUS. Use them in a switch, not in a mask.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
// Works out to 0x0046. Test it with &, as one matching bit means a hit on the item; the indent,
// the button and the space to the right do not count.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

// The two kinds are 0 and 2, so they cannot directly index an array of two lists.
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

// mask tells which of the other fields count. State bits change only where stateMask has them:
// stateMask 0x0014 with state 0x0010 sets TVIS_BOLD and clears TVIS_CUT. When text is read,
// pszText is the caller's buffer and cchTextMax its size in characters.
struct tagTVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
typedef tagTVITEMW TVITEM;
typedef TVITEM* LPTVITEM;
typedef TVITEM TV_ITEM;

struct tagTVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
typedef tagTVINSERTSTRUCTW TVINSERTSTRUCT;
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;
typedef TVINSERTSTRUCT TV_INSERTSTRUCT;

// hdr must stay first, because handlers receive an NMHDR pointer and cast it to this type.
struct tagNMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef tagNMTREEVIEWW NMTREEVIEW;
typedef NMTREEVIEW* LPNMTREEVIEW;
typedef NMTREEVIEW NM_TREEVIEW;

struct tagTVDISPINFOW {
    NMHDR hdr;
    TVITEM item;
};
typedef tagTVDISPINFOW NMTVDISPINFO;
typedef NMTVDISPINFO* LPNMTVDISPINFO;
typedef NMTVDISPINFO TV_DISPINFO;

// The caller fills pt; the hit test writes flags and hItem back.
struct tagTVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
typedef tagTVHITTESTINFO TVHITTESTINFO;
typedef TVHITTESTINFO* LPTVHITTESTINFO;

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    // Builds only the C++ object; the window comes from Create.
    CTreeCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- items
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    // Three arguments choose by type: InsertItem(text, 0, 0) means images 0 and 0, not null
    // handles, because a literal 0 is an exact match for int.
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    // Carries the same pointer-sized value as lParam, only unsigned, so a pointer survives the
    // cast both ways.
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    UINT GetCount() const;
    UINT GetVisibleCount() const;

    // ---- navigation
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;

    // ---- operations
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    // nCode is a TVGN_ code such as TVGN_CARET or TVGN_DROPHILITE, whereas Expand takes a TVE_
    // action.
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL SelectItem(HTREEITEM hItem);
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL SortChildren(HTREEITEM hItem);
    UINT GetIndent() const;
    void SetIndent(UINT nIndent);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(UINT nImageListType) const;
};
