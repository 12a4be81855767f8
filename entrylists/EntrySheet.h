// The sheet: the entries presenter that shows the elements of a stored collection (or one
// stored value) in the hosted sheet control, one column per entry of the element class in the
// dictionary's layout, one row per element, or a block of rows for an element whose entry
// holds a nested collection. Rows are loaded in passes from one cursor as the user scrolls;
// a full worksheet continues on a new worksheet inserted before sheet 1; a row table maps
// every sheet row back to the element shown there.
#pragma once

#include <platform/framework.h>

#include <controls/SheetCtrl.h>
#include <entrylists/EntryListBase.h>
#include <entrylists/SheetServices.h>

#include <engine/core/StoreTypes.h>

#include <vector>

class CSheetColumn;
using CSheetColumnList = std::vector<CSheetColumn*>;

// One column of the layout: a simple entry written into its column, or a nested entry whose
// own columns are written for the object or collection it leads to.
class CSheetColumn {
public:
    CSheetColumn() = default;
    virtual ~CSheetColumn();
    CSheetColumn(const CSheetColumn&) = delete;
    CSheetColumn& operator=(const CSheetColumn&) = delete;

    // ---- fields, in order
    CString m_strOwnerClass;
    CString m_strEntryName;
    CString m_strValueType;
    CString m_strEntryText;
    CString m_strNestedKind;
    CString m_strLinkName;
    CString m_strTargetClass;
    BOOL m_bNested = FALSE;
    BOOL m_bShown = FALSE;
    BOOL m_bNumeric = FALSE;
    BOOL m_bLinkFound = FALSE;
    int m_nColumn = 0;
    CSheetColumnList* m_pNested = nullptr; // owned
};

// Deletes the columns of the list with every nested list, and the list.
void DeleteColumnList(CSheetColumnList* pList);

// Rows to elements: one row list per filled sheet, oldest first; element r - 1 of a row list
// holds the element number shown in sheet row r.
class CRowTable {
public:
    void AddRow();
    // On the newest row list (an empty table first gets one): rows before row are filled with
    // the list's last value (-1 when empty), then row holds value.
    void SetCell(int nRow, int nValue);
    // The value of row in the list k places before the newest; -1 outside.
    int GetCellFromEnd(int k, int nRow) const;
    void RemoveAll();
    int GetListCount() const { return int(m_lists.size()); }

private:
    std::vector<std::vector<int>> m_lists;
};

// Thrown by pointer inside a pass and caught by the pass.
class CSheetLoadException : public CException {
public:
    enum {
        kSheetFull = 1,      // an element would reach the last row: go on on the next sheet
        kNestedTooLarge = 3, // a nested collection holds more elements than a sheet has rows
        kCancelled = 5       // the user cancelled during a large nested collection
    };
    explicit CSheetLoadException(int nCode) : m_nCode(nCode) {}
    int m_nCode;
};

// What the sheet reads of the application's settings (the application sets them).
struct CEntrySheetOptions {
    int nElementsPerPass = 80;
    int nProgressThreshold = 30;
    BOOL bApplyRemembered = TRUE;
    BOOL bRowFormat1 = TRUE;
    BOOL bRowFormat2 = TRUE;
    BOOL bShowZero = TRUE;
    BOOL bOfferSave = FALSE;
    BOOL bCopyLayout = TRUE;
    CString strFontFace;
    int nFontSize = 0;
    CString strListFontFace;
    static CEntrySheetOptions& Get();
};

class CEntrySheet : public CSheetCtrl, public CEntryListBase {
    DECLARE_DYNAMIC(CEntrySheet)
public:
    enum {
        kRowLimit = 16000,    // rows are below this one
        kLoadAll = 10000000,  // the pass limit while everything is loaded
        kTopRowHorizon = 50,  // the scroll trigger looks no further down
        kTopRowReach = 80,    // a pass runs when fewer rows than this are below the top row
        kCellTextLimit = 256, // texts of this length or more are cut
        kCellTextKeep = 252,
        kProgressDelayMs = 500, // a pass shows its progress once it has run this long
        kProgressPollMs = 50,   // and then lets it take its input this often
        kMaxFontPoints = 1638,  // the largest font size the control takes
        kSettingChoose = 1,     // the modes of the setting dialog
        kSettingSaveAs = 2,
        kSettingDelete = 3
    };

    CEntrySheet();
    ~CEntrySheet() override;

    // ---- CEntryListBase
    using CEntryListBase::Detach;
    using CWnd::Detach;
    using CWnd::MoveWindow;
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID) override;
    int Bind(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult, CString& strTypeName,
             StoreValueRef* pContext) override;
    BOOL OpenWithSetting(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult,
                         CString& strTypeName, StoreValueRef* pContext, CString& strSettingKey,
                         HGLOBAL hBlock) override;
    void ShowValue(StoreValueRef* pValue) override;
    void OnObjectChanged(const CString* pObjectName, const CString* pSettingName) override;
    HGLOBAL Detach(CString& strSettingKey) override;
    void Reset() override;
    UINT GetEntryCount() override;
    StoreValueRef* GetFirstEntryObject() override;
    BOOL HasFocus() override;
    void MoveWindow(const RECT* pRect, BOOL bRepaint) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL CanOpenSelection() override;
    StoreValueRef* GetSelectedObject() override;
    CString GetSettingName() override;
    void SelectSetting(const CString& strSettingKey) override;
    BOOL UsesSetting(const CString& strSettingKey) override;

    // ---- named sheet settings: a stored layout of the class under a name
    // The key of a setting: the class, a separator and the name, each part escaped so that
    // the class and the name come back whole whatever they hold.
    static CString MakeSettingKey(const CString& strClass, const CString& strName);
    static CString SettingNameFromKey(const CString& strKey);
    static CString SettingClassFromKey(const CString& strKey);
    // Stores the sheet's layout under the name (replacing one of the same name) and makes it
    // current; all or nothing: on failure nothing changed and the user was told.
    BOOL StoreSettingAs(const CString& strName);
    // Applies the stored layout and loads the rows again under it; a damaged block leaves the
    // sheet's layout and (bReportDamage) tells the user.
    BOOL SelectSetting(const CString& strKey, BOOL bReportDamage);
    // Removes the stored layout and empties its dictionary record; a sheet that used it
    // drops to the plain layout.
    BOOL DeleteSetting(const CString& strKey);
    // Stores the layout under the key (replacing what the key held) in one transaction and
    // makes it current; strRegisterFrom (not empty) is registered as the key's predecessor.
    // All or nothing: on failure the sheet, its setting and the store stay as they were, the
    // user is told and FALSE comes back.
    BOOL WriteSetting(const CString& strKey, const CString& strName, const CString& strRegisterFrom);
    // The current setting stored again (without one: save as); the others that use it follow.
    BOOL SaveSetting();
    // The setting dialog names a setting and the layout is stored under it.
    BOOL SaveSettingAs();
    // Back to the plain layout of the class; the class forgets its remembered setting.
    void DropSetting();
    // With a changed layout and the application's offer-to-save setting: asks, and saves on Yes.
    void OfferSaveSetting();
    // The class's remembered setting applied (when the application's setting allows): TRUE
    // when it was loaded with the rows.
    BOOL ApplyRememberedSetting();
    // The combo box of the bar above the sheet (not owned), filled with the class's settings.
    void SetSettingCombo(CComboBox* pCombo);
    void FillSettingCombo();
    void ClearSettingCombo();
    // The bar's combo box chose a name (or the no-setting entry).
    void SelectSettingByName(const CString& strName);

    // ---- the broadcasts of the other documents
    void OnSettingStored(const CString& strSettingKey) override;
    void ApplyDisplaySettings() override;
    void OnSettingSaved(const CString& strSettingKey) override;
    void OnSettingListChanged(const CString& strSettingKey) override;

    // ---- find: the next cell right of the selected one (rows after it from column 1) whose
    // text holds the search text, case-insensitive; a not-found box when none.
    BOOL FindNext(const CString& strText);
    // The find dialog, then find next.
    void OnFind();

    // ---- the sheet
    void InitSheetProperties();
    void BuildColumns();
    void SetLetterHeadings();
    // Widens the column (while no setting is current) so that its heading shows whole.
    void FitColumnToHeading(int nCol, const CString& strHeading);
    // widens the entry columns to the texts of rows [nFirstRow, nEndRow) of a first pass, at most
    // kFitRows rows and kMostFitTwips wide, while no setting is current
    void FitEntryColumnsToRows(int nFirstRow, int nEndRow);
    void FitColumnToTexts(int nCol, const CStringArray& texts, long nMostTwips);
    static constexpr int kFitRows = 200;
    static constexpr long kMostFitTwips = 5760;
    // Runs one pass from row r0; the rows it wrote.
    int LoadRows(int r0);
    void ClearSheets(BOOL bKeepLayout);
    void DeleteColumns();
    const CString& GetLayoutName() const;
    void Reload();
    // The element number of the current cell; -1 when it shows none.
    int GetCurrentElementNumber();
    int GetEntryColumnCount() const { return int(m_entryNames.GetSize()); }
    void OnTopRowChanged();
    // The context menu of the cell's element: at the cursor when it lies inside the cell,
    // else at the cell's middle on each axis where it lies outside.
    void OnCellContextMenu(long nRow, long nCol);
    // The Delete key: clears a selection outside the data area, or deletes the selected
    // drawing objects after a Yes.
    void OnDeleteKey();
    void OnOpenObject();
    void NameSheets();

    // ---- fields, in order
    CSheetColumnList* m_pColumns = nullptr; // owned
    CStringArray m_entryNames;
    CString m_strSearch;
    CComboBox* m_pSettingCombo = nullptr;
    BOOL m_bLayoutChanged = FALSE;
    CString m_strSettingKey;
    CString m_strSettingName;
    int m_nPassLimit = 80;
    int m_nFirstDataRow = 1;
    int m_nLastTopRow = 0;
    int m_nLoadSheet = 1;
    int m_nNextRow = 0;
    BOOL m_bAllLoaded = FALSE;
    BOOL m_bValueList = FALSE;
    StoreValueRef* m_pSingleValue = nullptr; // owned
    BOOL m_bIgnoreNextScroll = FALSE;
    BOOL m_bSavingSetting = FALSE;
    int m_nTaken = 0;
    CRowTable m_rows;
    // the workbook as the sheet was created, without a setting: what dropping a setting
    // comes back to
    std::vector<unsigned char> m_plainLayout;
    void ApplyPlainLayout();
    // posted after a pass that met a nested collection too large for a sheet
    BOOL m_bResetPending = FALSE;
    // the progress display of a long pass or search (owned while it runs)
    CSheetProgress* m_pProgress = nullptr;
    // the user stopped the last pass
    BOOL m_bPassCancelled = FALSE;
    // The face of the sheet's font, in that size (points; below 1: the sheet's own size).
    void SetSheetFace(const CString& strFace, int nPoints);
    void StartLoadProgress(int nElements, int nDone = 0);
    // The clock the progress delay reads, in milliseconds (tests put a stand-in in its place).
    static long long (*s_pfnClockMs)();
    static long long SteadyClockMs();
    void StartFindProgress();
    void EndProgress();
    // FALSE once the user pressed Cancel of the running progress display.
    BOOL ProgressContinues();

    // ---- the pass (public for the tests of the layout and the rows)
    void BuildColumnList();
    void AddColumnsForPaths(CSheetColumnList* pList, const CString& strClass, CStringList& prefix);
    int FillFromCursor(CSheetColumnList* pColumns, int r, StoreKey collection, const CString& strClass);
    int WriteElement(CSheetColumnList* pColumns, int r, StoreKey element, const CString& strClass);
    int WriteNestedCollection(CSheetColumnList* pColumns, int r, StoreKey collection, const CString& strClass);
    // The parts of a compound entry, named strPrefix + part, of the same element.
    void WriteCompound(CSheetColumnList* pColumns, int r, StoreKey element, const CString& strClass,
                       const CString& strPrefix);
    void WriteCell(int nRow, int nColumn, const CSheetColumn* pColumn, StoreKey element, const CString& strClass,
                   const CString& strPrefix = CString());
    // The text a cell gets for a value text: whole below the limit, else cut with the suffix.
    static CString CellText(const CString& strValue);
    void AddSheet();
    void ApplyRowFormats();
    static BOOL IsShownType(const CString& strType);

    // ---- the control's events
    BOOL OnCellChangedEvent(long nRow, long nCol);
    BOOL OnRightClickEvent(long nRow, long nCol);
    BOOL OnColumnResizedEvent(long nCol, long nWidth);
    BOOL OnMouseMoveEvent(short nButton, short nShift, long x, long y);
    BOOL OnKeyUpEvent(short* pnKey, short nShift);
    // TRUE when the cell range does not meet the rows and entry columns the sheet filled.
    BOOL IsOutsideDataArea(long r1, long c1, long r2, long c2);
    // Whether an object or a single value is bound to a live control.
    BOOL IsBound();
    // A cell range is selected, and its first range lies outside the data area.
    BOOL IsFirstRangeOutside();
    // The layout counts as changed once the control says a command changed it.
    void NoteControlModified();
    // What each editing command of the sheet asks to be enabled (its update rule).
    BOOL CanRunEditCommand(UINT nID);

protected:
    int ShowPictures() const;
    void ResetSheetState();
    // The pass's cursor over the collection (with the filter when one is set); the query
    // collection goes into m_pQuery.
    StoreCollectionCursor* OpenElementCursor(StoreKey collection);
    void WriteFixedFailure(UINT nFirst, UINT nSecond);

    BOOL OnCellDblClick(long nRow, long nCol);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    BOOL OnTopRowEvent();
    afx_msg void OnLoadAll();
    afx_msg void OnUpdateLoadAll(CCmdUI* pCmdUI);
    afx_msg void OnReloadCommand();
    afx_msg void OnOpenObjectCommand();
    afx_msg void OnUpdateCellCommand(CCmdUI* pCmdUI);
    afx_msg void OnInspect();
    afx_msg void OnObjectDiagram();
    afx_msg void OnEditDefinition();
    afx_msg void OnOpenEntries();
    afx_msg void OnUpdateOpenEntries(CCmdUI* pCmdUI);
    afx_msg void OnFindNext();
    afx_msg void OnUpdateFindNext(CCmdUI* pCmdUI);
    afx_msg LRESULT OnPostedReset(WPARAM, LPARAM);
    afx_msg void OnUpdateBound(CCmdUI* pCmdUI);
    afx_msg void OnFindCommand();
    afx_msg void OnChooseSetting();
    afx_msg void OnSaveSetting();
    afx_msg void OnUpdateSaveSetting(CCmdUI* pCmdUI);
    afx_msg void OnSaveSettingAs();
    afx_msg void OnDeleteSettingCommand();
    afx_msg void OnDropSetting();
    afx_msg void OnUpdateSettingCurrent(CCmdUI* pCmdUI);
    afx_msg void OnSettingProperties();
    afx_msg void OnUpdateSettingProperties(CCmdUI* pCmdUI);
    afx_msg void OnSheetFont();
    // The drawing modes of the control (a mode command pressed again gives mode 0).
    static short ModeOfCommand(UINT nID);
    afx_msg void OnModeCommand(UINT nID);
    afx_msg void OnUpdateModeCommand(CCmdUI* pCmdUI);
    // ---- the editing commands
    afx_msg void OnRecalculate();
    // The format commands: the control's changed flag cleared, its method, the flag noted.
    afx_msg void OnFormatCommand(UINT nID);
    afx_msg void OnUpdateEditCommand(CCmdUI* pCmdUI);
    afx_msg void OnSort();
    afx_msg void OnShowZero();
    afx_msg void OnUpdateShowZero(CCmdUI* pCmdUI);
    afx_msg void OnCopy();
    afx_msg void OnPaste();
    afx_msg void OnDeleteSelection();
    afx_msg void OnFillDown();
    afx_msg void OnFitRows();
    afx_msg void OnObjectCommand(UINT nID);
    afx_msg void OnApplyCommandText();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
