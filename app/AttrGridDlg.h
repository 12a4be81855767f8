// The named-value dialog: before a stored definition with named values is applied, the user
// gives each named value its value in a grid (the label on the left, the value on the right).
// A click on a value opens the editor that fits it: a plain edit (number values and free
// texts), a drop-down choice or a list of several choices; the choices are the named value's
// own or the distinct values of its choice source among the base object's elements. Each cell
// starts with the value the named value was last given. OK hands the values to the caller in the
// three maps the engine binds them with and keeps them beside the definition for the next time
// (the condition text is never touched: it names its values only); Cancel writes nothing.
#pragma once

#include <platform/framework.h>

#include <controls/GridCtrl.h>
#include <engine/Engine.h>

#include <functional>
#include <memory>
#include <vector>

class CAttrGridDlg : public CDialog {
    DECLARE_DYNAMIC(CAttrGridDlg)
public:
    enum {
        IDD = 922,
        IDC_GRID = 1642
    };
    CAttrGridDlg(const CString& strDictName, const StoreDefinitionRecord* pDef, StoreTextMap& texts,
                 StoreListMap& lists, StoreNumberMap& numbers, StoreValueRef* pBase, StoreValueRef* pContext,
                 CWnd* pParent = nullptr);
    ~CAttrGridDlg() override;

    // The row of a named value's key (1 the first), 0 when it has none.
    short RowOf(const CString& strKey) const;
    CGridCtrl m_grid;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // A click in the grid: opens the editor of the value cell clicked.
    void OnGridClick();

    // The number a value cell's text gives: leading blanks, an optional sign and the digits up
    // to the first other character; no digits give 0.
    static double NumberOfText(const CString& strText);

private:
    struct Row {
        CString strKey;
        const StoreNamedValue* pValue = nullptr;
        CStringList choices;
        std::unique_ptr<CStringList> pEdited; // a multi-valued row's chosen values
        BOOL bLoaded = FALSE;
    };
    CString CellText(short nRow, short nCol);
    void SetCellText(short nRow, short nCol, const CString& strText);
    void LoadChoices(Row& row);
    // A write of a row's value beside the definition, on one dictionary object.
    void Remember(const std::function<void(StoreDictionary&)>& write);

    CString m_strDictName;
    const StoreDefinitionRecord* m_pDef;
    StoreTextMap& m_texts;
    StoreListMap& m_lists;
    StoreNumberMap& m_numbers;
    StoreValueRef* m_pBase;
    StoreValueRef* m_pContext;
    std::vector<std::unique_ptr<Row>> m_rows; // row r at index r - 1
    short m_nFirstNumberRow = 1;

    DECLARE_EVENTSINK_MAP()
};
