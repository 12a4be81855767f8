// The type statistics of the browser: for every type name in the chosen ranges of the store,
// the stored objects and the bytes they take, separately for single objects and for arrays,
// and the unnamed blocks between objects. A range chosen whole is counted from its segment's
// page records without visiting an object; a range chosen in part is walked object by object
// with a progress display that can be cancelled.
//
// CStatsListBox holds the counted rows and shows them in one of three layouts: the total row
// alone, grouped by kind under collapsible headings, or sorted by count or size. CStatsDlg is
// the option panel above it: six buttons, each of which tells the parent that an option changed.
#pragma once

#include <controls/RangeItem.h>
#include <platform/framework.h>

#include <cstdint>
#include <map>
#include <memory>

class CStoreConnection;
class CSheetProgress;

// The counts of one type name.
class CStatsRow {
public:
    explicit CStatsRow(const CString& strName) : m_strTypeName(strName) {}

    // 1 a class type, 2 a name the object access accepts, 3 a known data format, 4 the unnamed
    // blocks.
    int m_nTypeKind = 1;
    CString m_strTypeName;
    // [0] single objects, [1] arrays. The sums are 64-bit: a store of more than 2 GB counts
    // right.
    std::int64_t m_nObjects[2] = {0, 0};
    std::int64_t m_nBytes[2] = {0, 0};
};

// The record behind one line of the list (owned by the list, deleted with its line).
class CStatsItem {
public:
    CString m_strText;
    std::int64_t m_nNumber = -1; // negative: no number
    float m_fPercent = -1.0f;    // negative: no percentage
    int m_nLevel = 1;            // 1 the total row, 2 a heading (or a sorted line), 3 under a heading
    int m_nImage = 0;
    BOOL m_bArray = FALSE;
    BOOL m_bHeading = FALSE;
};

class CStatsListBox : public CListBox {
    DECLARE_DYNAMIC(CStatsListBox)
public:
    enum : DWORD {
        kListStyle = 0x50200911
    };
    enum {
        kLineHeight = 17,
        kIndent = 16,
        kImageWidth = 18,
        kListId = 101
    };
    // The layouts and the values shown.
    enum {
        kModeTotal = 0,
        kModeGrouped = 1,
        kModeSorted = 2
    };
    enum {
        kShowNone = 0,
        kShowObjects = 1,
        kShowBytes = 2
    };
    // The kinds of rows (and the images of their lines).
    enum {
        kKindClass = 1,
        kKindAccess = 2,
        kKindFormat = 3,
        kKindUnnamed = 4
    };
    // The icons of the image list, in its order: the total row, then kinds 1 to 4.
    enum : UINT {
        IDI_TOTAL = 799,
        IDI_CLASS = 267,
        IDI_ACCESS = 916,
        IDI_FORMAT = 329,
        IDI_UNNAMED = 331,
        IDI_DEFAULT_PICTURE = 165
    };

    CStatsListBox();
    ~CStatsListBox() override;

    CStatsListBox(const CStatsListBox&) = delete;
    CStatsListBox& operator=(const CStatsListBox&) = delete;

    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Counts the ranges and rebuilds the lines. FALSE when the user cancelled the count.
    BOOL CountValues(CStoreConnection* pConnection, const CRangeItem* pRanges, int nCount);
    // Rebuilds the lines from the counted rows with the current display fields, keeping the
    // selection and the top line.
    void BuildRows();
    // TRUE when the group of the heading is collapsed.
    BOOL GetTypeSetting(const CStatsItem* pItem) const;
    void SetUpdatePending(BOOL bFlag) { m_bUpdatePending = bFlag; }

    CStatsItem* GetItem(int nIndex) const;
    // The line under a client point, -1 when none.
    int RowFromPoint(CPoint point) const;
    // The text of a number: groups of three with the user's thousands separator; a negative
    // number is the fixed no-number text.
    static CString FormatNumber(std::int64_t n);
    static CString FormatPercent(float f);
    // The name part of a line's text: up to the first separator character.
    static CString NamePart(const CString& strText);

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // ---- fields
    std::map<CString, std::unique_ptr<CStatsRow>> m_rows; // by type name
    std::int64_t m_nTotalBytes = 0;                       // -1 after a cancelled count
    std::int64_t m_nTotalObjects = 0;                     // -1 after a cancelled count
    CImageList m_imageList;
    CMapPtrToPtr m_iconIndexes; // HICON -> image-list index + 1
    int m_collapsed[2][5] = {};
    CString m_strSummary;
    CSheetProgress* m_pProgress = nullptr;
    BOOL m_bUpdatePending = FALSE;
    int m_nShowValue = kShowObjects;
    BOOL m_bShowPercent = FALSE;
    BOOL m_bAscending = FALSE;
    int m_nListMode = kModeGrouped;
    // The browse document's unnamed-blocks option, copied by the owner before a count.
    BOOL m_bShowUnnamed = TRUE;

protected:
    void ClearRows();
    CStatsRow& RowFor(const CString& strKey, int nKind);
    int KindOf(const CString& strName) const;
    void CountWhole(CStoreConnection* pConnection, const CRangeItem& range);
    // FALSE when the user cancelled.
    BOOL CountPart(CStoreConnection* pConnection, const CRangeItem& range, int nRange, int nCount);
    void AddRow(const CStatsRow& row, int k, int nLevel);
    void AddLine(CStatsItem* pItem);
    void NumberAndPercent(CStatsItem& item, std::int64_t nObjects, std::int64_t nBytes) const;
    void SelectGroupRows();
    void StartProgress();
    void StopProgress();
    BOOL ProgressCancelled();
    void ToggleGroup(int nLine);
    int ImageForClass(const CString& strName);

    afx_msg BOOL OnSelChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The option panel: two panes with three buttons each. Every button click posts
// kMsgOptionChanged to the parent, which reads the buttons into the list's display fields.
class CStatsDlg : public CDialog {
    DECLARE_DYNAMIC(CStatsDlg)
public:
    enum : UINT {
        IDD = 506,
        kMsgOptionChanged = WM_USER + 23
    };
    enum : UINT {
        IDC_LEFT_PANE = 1144,
        IDC_SHOW_OBJECTS = 1145,
        IDC_SHOW_BYTES = 1146,
        IDC_RIGHT_PANE = 1151,
        IDC_GROUPED = 1148,
        IDC_SORTED = 1149,
        IDC_PERCENT = 1156,
        IDC_ASCENDING = 1157
    };

    CStatsDlg();
    // Reads the buttons into the list's display fields (the owner's mapping) and enables the
    // ascending box only in the sorted layout.
    void ReadOptions(CStatsListBox& list);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnOptionClicked();
    DECLARE_MESSAGE_MAP()
};
