// The store list box: every named entry of the store's dictionary, one row each, in three
// columns (the name with the address of its value, the entry's two part texts, the name of
// its type), each row with the store list's icon when pictures are shown. It is the list
// window of the store list view, which creates it, fills it, refills it after changes and
// reads the selected name.
#pragma once

#include <platform/framework.h>

#include <cstdint>
#include <vector>

// One row: made by Fill, owned by the list, deleted when its row is deleted.
class CStoreListItem {
public:
    CStoreListItem(const CString& strName, const CString& strAddress, const CString& strFirstPart,
                   const CString& strSecondPart, const CString& strType)
        : m_strName(strName), m_strAddress(strAddress), m_strFirstPart(strFirstPart), m_strSecondPart(strSecondPart),
          m_strType(strType)
    {}

    CString m_strName;
    CString m_strAddress;
    CString m_strFirstPart;
    CString m_strSecondPart;
    CString m_strType;
    // The row's link text, refreshed by the store list view.
    CString m_strLinkText;
    // The key of the entry's value (0: the entry holds no value).
    std::uint64_t m_nValueKey = 0;

    // name + separator + address + closing text
    CString GetColumn1Text() const;
    // first part + separator + second part
    CString GetColumn2Text() const;
    // the type text
    CString GetColumn3Text() const;

    // The fields of a column in the row's left-to-right order. Each is drawn as a run of its
    // own, so a right-to-left name turns only itself around, never the texts beside it.
    std::vector<CString> GetColumn1Fields() const;
    std::vector<CString> GetColumn2Fields() const;
    std::vector<CString> GetColumn3Fields() const;
};

class CStoreListBox : public CListBox {
    DECLARE_DYNAMIC(CStoreListBox)
public:
    CStoreListBox();
    ~CStoreListBox() override;

    enum : DWORD {
        kStyle = 0x50200111
    }; // WS_CHILD|WS_VISIBLE|WS_VSCROLL|LBS_NOINTEGRALHEIGHT|LBS_OWNERDRAWFIXED|LBS_NOTIFY
    enum {
        kRowHeight = 18,
        kColumnPadding = 12,
        kPictureWidth = 19,
        kExtentPadding = 4
    };
    enum {
        kIndentPlain = 2,
        kIndentPictures = 19,
        kTextOffset = 2
    };
    enum {
        kListIcon = 337
    };
    // Sent to the parent after a right click has selected the row under the mouse: the parent
    // shows its context menu for the selection.
    enum : UINT {
        kMsgContextMenu = WM_USER + 101
    };

    int m_nColumn1Width = 0;
    int m_nColumn2Width = 0;
    BOOL m_bShowPictures = FALSE;
    CImageList m_imageList;
    CMapPtrToPtr m_iconIndexes; // HICON -> index in m_imageList + 1

    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Appends one row per named entry of the dictionary (the caller empties the list first).
    void Fill();
    // The selected row's entry name, or the fixed empty text.
    CString GetSelectedName() const;
    // The selected row's record, or null.
    CStoreListItem* GetSelectedItem() const;
    CStoreListItem* GetItem(int nIndex) const;
    void ApplyDisplaySettings();

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

protected:
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    // The icon of a row: the list's own icon, the same for every row.
    HICON GetRowIcon(const CStoreListItem& item);
    // The image-list index of the icon, added on first use.
    int IconIndex(HICON hIcon);
    void DrawTexts(CDC* pDC, const CStoreListItem& item, const CRect& rcItem, int nIndent);
    // Draws the fields one after the other from x, each as a run of its own; answers the width.
    static int DrawFields(CDC* pDC, int x, int y, const std::vector<CString>& fields);
    // The width of the fields drawn so.
    static int FieldsWidth(CDC& dc, const std::vector<CString>& fields);

    DECLARE_MESSAGE_MAP()
};
