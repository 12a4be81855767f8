/*
 * Shows a definition's named values in a two-column grid and returns the edited values through the
 * caller's three maps. OnInitDialog makes the text rows first and the number rows after them, and
 * m_nFirstNumberRow is the border by which clicks and OK tell the two apart. The grid's own text
 * is the working copy of a single value, while a multi-valued row keeps its values in pEdited.
 * Choices are fetched when a click first needs them and then kept with the row.
 */
#include <app/AttrGridDlg.h>

#include <app/Units.h>
#include <entrylists/GridCellEditors.h>
#include <res/IdsAppDialogs.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <cwctype>

IMPLEMENT_DYNAMIC(CAttrGridDlg, CDialog)

BEGIN_EVENTSINK_MAP(CAttrGridDlg, CDialog)
    ON_EVENT(CAttrGridDlg, CAttrGridDlg::IDC_GRID, -600, OnGridClick, VTS_NONE)
END_EVENTSINK_MAP()

namespace {
constexpr DWORD kListStyle = WS_BORDER;
} // namespace

// The maps are held by reference and the definition, base and context by pointer, so all of them
// must outlive the dialog. A null definition gives a grid with no value rows.
CAttrGridDlg::CAttrGridDlg(const CString& strDictName, const StoreDefinitionRecord* pDef, StoreTextMap& texts,
                           StoreListMap& lists, StoreNumberMap& numbers, StoreValueRef* pBase, StoreValueRef* pContext,
                           CWnd* pParent)
    : CDialog(IDD, pParent), m_strDictName(strDictName), m_pDef(pDef), m_texts(texts), m_lists(lists),
      m_numbers(numbers), m_pBase(pBase), m_pContext(pContext)
{}

CAttrGridDlg::~CAttrGridDlg() = default;

CString CAttrGridDlg::CellText(short nRow, short nCol)
{
    // Text is read and written at the grid's current cell, so row and column are set first. The
    // current cell stays moved afterwards.
    m_grid.SetRow(nRow);
    m_grid.SetCol(nCol);
    return m_grid.GetText();
}

void CAttrGridDlg::SetCellText(short nRow, short nCol, const CString& strText)
{
    m_grid.SetRow(nRow);
    m_grid.SetCol(nCol);
    m_grid.SetText(strText);
}

// Row 0 is the heading, which leaves 0 free to mean not found. If a text value and a number value
// share a key, the text row is found, as it comes first.
short CAttrGridDlg::RowOf(const CString& strKey) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->strKey == strKey)
            return short(i + 1);
    return 0;
}

BOOL CAttrGridDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Control hosting has to be enabled before the grid, an embedded control, is created below.
    AfxEnableControlContainer();
    // the grid fills the dialog above its buttons
    CRect rcOk, rcClient;
    GetClientRect(&rcClient);
    if (CWnd* pOk = GetDlgItem(IDOK)) {
        pOk->GetWindowRect(&rcOk);
        ScreenToClient(&rcOk);
    } else {
        rcOk = CRect(0, rcClient.bottom, 0, rcClient.bottom);
    }
    // The margin is 7 pixels: with a client width of 400 and the OK button's top at 265, the grid
    // spans 7 to 393 across and 7 to 258 down.
    const CRect rcGrid(7, 7, rcClient.right - 7, rcOk.top - 7);
    if (!m_grid.Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rcGrid, this, IDC_GRID)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_grid.ApplyAppFont();
    if (m_pDef) {
        for (const auto& [key, value] : m_pDef->m_textValues) {
            auto row = std::make_unique<Row>();
            row->strKey = key;
            // The row points at the definition's own entry and doesn't copy it, so the definition
            // must not change while the dialog is open.
            row->pValue = &value;
            m_rows.push_back(std::move(row));
        }
        // Three text values take rows 1 to 3, so the number rows start at 4. With no text values
        // they start at 1.
        m_nFirstNumberRow = short(m_rows.size() + 1);
        for (const auto& [key, value] : m_pDef->m_numberValues) {
            auto row = std::make_unique<Row>();
            row->strKey = key;
            row->pValue = &value;
            m_rows.push_back(std::move(row));
        }
    }
    m_grid.SetFixedRows(0);
    // One row more than there are values, for the heading.
    m_grid.SetRows(short(m_rows.size() + 1));
    m_grid.SetFixedRows(1);
    m_grid.SetFixedCols(0);
    m_grid.SetCols(2);
    // two thirds of the width for the labels, one third for the values
    CRect rcInside;
    m_grid.GetClientRect(&rcInside);
    CSize units;
    // Column widths are given in the grid's units, not pixels, so the inner size is converted
    // before it is divided.
    UnitsFromPixels(units, CSize(rcInside.Width(), rcInside.Height()));
    m_grid.SetColWidth(0, units.cx * 2 / 3);
    m_grid.SetColWidth(1, units.cx / 3);
    SetCellText(0, 0, CatalogueText(IDS_DLG_ATTR_NAME_HEADING));
    SetCellText(0, 1, CatalogueText(IDS_DLG_ATTR_VALUE_HEADING));
    // each row shows its label and the value it was last given
    const long nRowHeight = m_grid.GetRowHeight(0);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = *m_rows[i];
        const StoreNamedValue& v = *row.pValue;
        const auto r = short(i + 1);
        SetCellText(r, 0, v.m_strLabel.IsEmpty() ? v.m_strName : v.m_strLabel);
        if (r < m_nFirstNumberRow && v.m_bMulti) {
            CString strShown;
            // Filled with the starting values at once, so that OK returns them even if the list
            // editor is never opened.
            row.pEdited = std::make_unique<CStringList>(10);
            for (const CString& s : v.m_values) {
                // The count is tested as well as the text, so an empty first value still gets a
                // separator after it: "" and "b" show as the separator followed by "b".
                if (!strShown.IsEmpty() || row.pEdited->GetCount() > 0)
                    strShown += CatalogueText(IDS_DLG_ATTR_VALUES_SEPARATOR);
                strShown += s;
                row.pEdited->AddTail(s);
            }
            SetCellText(r, 1, strShown);
            // One line for each value: three values at a line height of 240 give 239 * 3 = 717. An
            // empty list counts as one, or the row would get no height.
            m_grid.SetRowHeight(r, (nRowHeight - 1) * long(std::max<std::size_t>(v.m_values.size(), 1)));
        } else {
            SetCellText(r, 1, v.m_strValue);
        }
    }
    m_grid.SetProperty25Bool(FALSE);
    m_grid.SetBackColor(0xFFFF80);
    if (!m_rows.empty()) {
        m_grid.SetSelStartCol(0);
        m_grid.SetSelEndCol(0);
        m_grid.SetSelStartRow(1);
        m_grid.SetSelEndRow(1);
    }
    return TRUE;
}

void CAttrGridDlg::LoadChoices(Row& row)
{
    if (row.bLoaded)
        return;
    CWaitCursor wait;
    const StoreNamedValue& v = *row.pValue;
    if (v.m_bFixed || v.m_strQuery.IsEmpty()) {
        for (const CString& s : v.m_choices)
            row.choices.AddTail(s);
    } else if (g_session) {
        // the distinct values of the choice source among the base object's elements
        try {
            StoreAccessScope scope(kAccessReadWrite);
            g_session->ListChoices(m_strDictName, m_pBase, m_pContext, CString(), v.m_strQuery, nullptr, row.choices);
            scope.Complete();
        } catch (StoreException* e) {
            AfxMessageBox(CatalogueText(IDS_DLG_ATTR_NO_CHOICES, e->GetMessage()), MB_ICONHAND, 0);
            e->Delete();
        }
    }
    // Set after a failed query too, so the message appears once for a row and later clicks open
    // the editor with whatever choices were collected.
    row.bLoaded = TRUE;
}

void CAttrGridDlg::OnGridClick()
{
    const short nRow = m_grid.GetSelStartRow();
    const short nCol = m_grid.GetSelStartCol();
    // The heading, the label column and anything below the last value have no editor.
    if (nRow < 1 || nCol < 1 || nRow > short(m_rows.size()))
        return;
    Row& row = *m_rows[std::size_t(nRow - 1)];
    const StoreNamedValue& v = *row.pValue;
    if (nRow >= m_nFirstNumberRow) {
        CGridCellEditors::OpenCellEdit(m_grid, nCol, nRow);
        return;
    }
    // Kind 2 is free text and needs no choices, so it is handled before LoadChoices can run a
    // query.
    if (v.m_nChoiceKind == 2 && !v.m_bMulti) {
        CGridCellEditors::OpenCellEdit(m_grid, nCol, nRow);
        return;
    }
    LoadChoices(row);
    if (v.m_bMulti) {
        if (!row.pEdited)
            row.pEdited = std::make_unique<CStringList>(10);
        CGridCellEditors::OpenCellList(m_grid, kListStyle | (v.m_bSorted ? LBS_SORT : 0), nCol, nRow, &row.choices,
                                       row.pEdited.get());
        return;
    }
    DWORD dwStyle = WS_BORDER | (v.m_bSorted ? CBS_SORT : 0);
    // Typing a value that isn't in the list is possible only for kind 1 with m_bFree set;
    // otherwise the user must pick one.
    dwStyle |= (v.m_nChoiceKind == 1 && v.m_bFree) ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    CGridCellEditors::OpenCellCombo(m_grid, dwStyle, nCol, nRow, &row.choices);
}

double CAttrGridDlg::NumberOfText(const CString& strText)
{
    int i = 0;
    const int n = strText.GetLength();
    while (i < n && (strText[i] == u' ' || strText[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (strText[i] == u'-' || strText[i] == u'+'))
        negative = strText[i++] == u'-';
    double value = 0;
    // Stops at the first character that isn't a digit: " -12.5" skips the blank, notes the sign,
    // collects 1 * 10 + 2 = 12 and returns -12. Summing in a double means a very long number loses
    // precision but doesn't wrap round.
    for (; i < n && strText[i] >= u'0' && strText[i] <= u'9'; ++i)
        value = value * 10 + double(strText[i] - u'0');
    return negative ? -value : value;
}

void CAttrGridDlg::Remember(const std::function<void(StoreDictionary&)>& write)
{
    // the values are kept beside the definition where the store may be changed; a store that
    // refuses the write still has the values applied
    if (!g_session || g_session->IsReadOnly())
        return;
    // Each call opens its own dictionary, so a write refused for one row doesn't stop the rows
    // after it. Finish is reached only if the write succeeded, and a store error is dropped
    // without a message.
    try {
        StoreDictionary dict;
        write(dict);
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
}

void CAttrGridDlg::OnOK()
{
    m_grid.SetCol(1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = *m_rows[i];
        const auto r = short(i + 1);
        const StoreNamedValue& v = *row.pValue;
        if (r >= m_nFirstNumberRow) {
            const CString strText = CellText(r, 1);
            // The maps own their values as heap objects. Indexing a missing key adds a null entry,
            // which delete accepts, so first use and replacement take the same path.
            delete m_numbers[row.strKey];
            m_numbers[row.strKey] = new double(NumberOfText(strText));
            Remember([&](StoreDictionary& dict) {
                // The dictionary keeps the text as typed while the map gets the parsed number:
                // "12.5" is stored as "12.5" but bound as 12.
                dict.SetTextAttribute(v.m_strOwner, v.m_nNode, StoreNamedValue::kNumberValueAttribute, strText);
            });
        } else if (v.m_bMulti) {
            // The map gets a list of its own, because pEdited goes away with the dialog's rows.
            // With nothing chosen an empty list is still stored, replacing the earlier one.
            auto* pList = new CStringList(10);
            if (row.pEdited)
                pList->AddTail(row.pEdited.get());
            delete m_lists[row.strKey];
            m_lists[row.strKey] = pList;
            Remember([&](StoreDictionary& dict) {
                dict.SetListAttribute(v.m_strOwner, v.m_nNode, StoreNamedValue::kListValueAttribute, *pList);
            });
        } else {
            const CString strText = CellText(r, 1);
            delete m_texts[row.strKey];
            m_texts[row.strKey] = new CString(strText);
            Remember([&](StoreDictionary& dict) {
                dict.SetTextAttribute(v.m_strOwner, v.m_nNode, StoreNamedValue::kTextValueAttribute, strText);
            });
        }
    }
    // Closes directly, without the base OnOK and its data exchange, since the values have already
    // been taken from the grid.
    EndDialog(IDOK);
}
