// The array panel: the entry panel of an array-valued entry. The array has n dimensions; the
// panel lists one run of elements of the last dimension in an embedded entry list and shows
// one index selector (a number edit with a stepper beside it) for each of the n - 1 further
// dimensions. Stepping an index re-opens the run the indices address; a double click on an
// element opens it in a further form. The panel only reads the store.
//
// Elements are laid out in row-major order: the first dimension varies slowest, the listed one
// fastest. A fixed array's run is found by its offset inside the array's block, computed in 64
// bits from checked sizes; a run that a missing size, an overflow or the block's end would put
// outside the stored array is refused with a fixed row, and nothing is read.
#pragma once

#include <platform/framework.h>

#include <entrylists/EntryListBox.h>
#include <forms/EntryPanel.h>
#include <forms/NumEdit.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class StoreValueRef;
class CArrayEntryPanel;

// The embedded list of the array panel: an entry list whose double click (and open command)
// goes to the panel's OpenSelectedElement.
class CArrayElementList : public CEntryListBox {
    DECLARE_DYNAMIC(CArrayElementList)
public:
    CArrayEntryPanel* m_pArrayPanel = nullptr;

protected:
    afx_msg void OnElementDblClk();
    afx_msg void OnOpenElement();
    DECLARE_MESSAGE_MAP()
};

class CArrayEntryPanel : public CEntryPanel {
    DECLARE_DYNAMIC(CArrayEntryPanel)
public:
    enum {
        kListId = 104,
        kEditId = 116,
        kSpinId = 101,
        kMaxControlWidth = 350,
        kMaxListHeight = 80,
        kSelectorWidth = 65, // the room of one index selector in the control width
        kSelectorPitch = 66, // the distance from one selector to the next
        kEditWidth = 40,
        kSpinWidth = 15,
        kSelectorHeight = 25
    };

    CArrayEntryPanel(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                     CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    ~CArrayEntryPanel() override;

    BOOL NeedsReload(int nHint) override;
    void Reload() override;
    void LoadValue() override;
    void PanelHook() override;
    // m_nControlWidth = min(list width, 350); answers it plus 65 per further dimension.
    int GetControlWidth() override;
    int Layout(int x, int top) override;
    void OnAppFontChanged() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Opens the selected element in a further form; nothing without a selected stored value.
    virtual void OpenSelectedElement();

    // The selectors show the dimensions' sizes and indices; a dimension without a size (or a
    // negative one) is disabled with a fixed text.
    void UpdateIndexSelectors();

    // ---- rules the panel follows (tests check them without windows)
    // The list height for a run length and a row height: one row at least, 80 at most.
    static int ListHeight(int nRunLength, int nRowHeight);
    // The element index of a fixed array's run: sum over d of index(d) x size(d+1..n-1) x run
    // length. Empty when a size or the run length is negative, an index lies outside its
    // dimension, or a product leaves 64 bits.
    static std::optional<std::int64_t> RunStart(const std::vector<int>& sizes, const std::vector<int>& indices,
                                                int nRunLength);
    // The byte range [offset, offset + count x width) of the run inside a block of nBlockBytes
    // bytes that begins nKeyOffset bytes before the array's key: empty when it does not fit.
    static std::optional<std::int64_t> RunByteOffset(std::int64_t nStart, int nRunLength, int nElementWidth,
                                                     std::int64_t nKeyOffset, std::int64_t nBlockBytes);

    // ---- fields, in order
    std::vector<std::unique_ptr<CNumEdit>> m_edits;
    std::vector<std::unique_ptr<CIndexSpin>> m_spins;
    std::vector<int> m_sizes;   // of dimensions 1..n-1; kNotSet without a size
    std::vector<int> m_indices; // of dimensions 1..n-1
    int m_nDimensions = kNotSet;
    int m_nRunLength = kNotSet;
    CString m_strElementType;
    CString m_strTypePrefix;
    StoreValueRef* m_pArrayValue = nullptr; // located once, released by the destructor
    StoreValueRef* m_pRunValue = nullptr;   // of a dynamic array's current run
    int m_nListWidth = 0;
    int m_nSelectorWidth = 0;
    CArrayElementList m_wndList;
    int m_nElementWidth = 0;
    BOOL m_bSplit = FALSE;
    BOOL m_bElementsAreObjects = FALSE;
    BOOL m_bDynamic = FALSE;

    // The number of further dimensions (n - 1, 0 for n <= 1).
    int FurtherDimensions() const { return static_cast<int>(m_sizes.size()); }

protected:
    void CreateChildren() override;
    void OpenElements();
    void AddFixedRow(const CString& strText);
    void ReleaseValues();
    CObjectFormDlg* m_pOwnerForm = nullptr;

    afx_msg LRESULT OnIndexStepped(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
