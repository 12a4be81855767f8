/*
 * Shows the elements of a stored collection, or one stored value, as rows of a spreadsheet
 * control, and keeps the layout around them as a named setting. Binding picks a layout, builds the
 * headings and the column tree from the dictionary, and loads a first pass of elements; scrolling
 * down loads further passes from the same cursor, which stays open between them. A full sheet gets
 * a successor in front of it, so loading runs from the last sheet towards sheet 1, while a row
 * table remembers which element number each row shows. Cells under the entry headings belong to
 * the store and are rewritten on reload; cells, formats and sheets beyond them belong to the
 * layout. Anything that changes the layout has to clear the sheets first, then set the setting
 * key, then reload, because the columns are looked up under that key.
 */
#include <entrylists/EntrySheet.h>

#include <entrylists/AppServices.h>
#include <res/IdsEntryList.h>
#include <res/IdsEntrySheet.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>

namespace {

// The root of every entry path of a layout (the dictionary skips it).
const TCHAR kPathRoot[] = u"~root";
// The kind words of nested entries: a collection, a single object.
const TCHAR kKindCollection[] = u"set";
// WriteElement compares these words with a column's nested kind. An empty kind is a third case, a
// compound value whose parts are read from the same element; a kind that is none of the three
// brings up a message.
const TCHAR kKindObject[] = u"one";

// The posted reset after a pass that met a nested collection too large for a sheet.
constexpr UINT kMsgPostedReset = WM_APP + 0x171;

} // namespace

// ================================================================ columns and rows

CSheetColumn::~CSheetColumn()
{
    // Deleting a column deletes the tree below it: the nested list deletes its columns, whose
    // destructors come back here. A leaf has a null list, which ends the descent.
    DeleteColumnList(m_pNested);
}

void DeleteColumnList(CSheetColumnList* pList)
{
    if (!pList)
        return;
    for (CSheetColumn* p : *pList)
        delete p;
    delete pList;
}

// Starts the row list of another sheet, not a single row. The newest list is at the back and
// belongs to the sheet being loaded, so this has to run once when the cursor opens and once for
// each sheet that loading moves on to.
void CRowTable::AddRow()
{
    m_lists.emplace_back();
}

// Records that row nRow (counted from 1) of the newest sheet shows element nValue; afterwards the
// list ends with that row. With {1,1} stored, SetCell(5,2) gives {1,1,1,1,2}; a following
// SetCell(3,7) cuts the list to two entries and gives {1,1,7}. Rows of 0 or less are ignored.
void CRowTable::SetCell(int nRow, int nValue)
{
    if (nRow <= 0)
        return;
    if (m_lists.empty())
        m_lists.emplace_back();
    std::vector<int>& list = m_lists.back();
    const int nLast = list.empty() ? -1 : list.back();
    if (int(list.size()) >= nRow) {
        // a row written again (an element moved after a partial write): overwritten
        list.resize(size_t(nRow - 1));
    }
    // Rows skipped between two calls take the element number of the row before them, or -1 when
    // the list is still empty.
    while (int(list.size()) < nRow - 1)
        list.push_back(nLast);
    list.push_back(nValue);
}

// Here k counts sheets back from the one being loaded: 0 is the newest list, 1 the sheet filled
// before it. Whatever lies outside the table, a negative k included, gives -1, which callers read
// as a row without an element.
int CRowTable::GetCellFromEnd(int k, int nRow) const
{
    if (m_lists.empty() || k < 0 || k >= int(m_lists.size()) || nRow <= 0)
        return -1;
    const std::vector<int>& list = m_lists[m_lists.size() - 1 - size_t(k)];
    if (nRow > int(list.size()))
        return -1;
    return list[size_t(nRow - 1)];
}

void CRowTable::RemoveAll()
{
    m_lists.clear();
}

// There is one shared object, filled anew on each call. A reference held across another call
// therefore sees the newer values, and without the services object the last values stay.
CEntrySheetOptions& CEntrySheetOptions::Get()
{
    static CEntrySheetOptions options;
    // the application's settings as they are now (the options dialog may have changed them)
    if (CSheetServices* p = CSheetServices::Get())
        p->ReadSheetOptions(options);
    return options;
}

// ================================================================ CEntrySheet

IMPLEMENT_DYNAMIC(CEntrySheet, CSheetCtrl)

BEGIN_MESSAGE_MAP(CEntrySheet, CSheetCtrl)
    ON_COMMAND(ID_SHEET_LOAD_ALL, OnLoadAll)
    ON_UPDATE_COMMAND_UI(ID_SHEET_LOAD_ALL, OnUpdateLoadAll)
    ON_COMMAND(ID_SHEET_RELOAD, OnReloadCommand)
    ON_COMMAND(ID_ENTRY_OPEN_SELECTED, OnOpenObjectCommand)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_SELECTED, OnUpdateCellCommand)
    ON_COMMAND(ID_ENTRY_OPEN_INSPECTOR, OnInspect)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_INSPECTOR, OnUpdateCellCommand)
    ON_COMMAND(ID_ENTRY_OPEN_OBJECT_DIAGRAM, OnObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_OBJECT_DIAGRAM, OnUpdateCellCommand)
    ON_COMMAND(ID_ENTRY_EDIT_DEFINITION, OnEditDefinition)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_EDIT_DEFINITION, OnUpdateCellCommand)
    ON_COMMAND(ID_ENTRY_OPEN_ENTRIES, OnOpenEntries)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_ENTRIES, OnUpdateOpenEntries)
    ON_COMMAND(ID_SHEET_FIND_NEXT, OnFindNext)
    ON_UPDATE_COMMAND_UI(ID_SHEET_FIND_NEXT, OnUpdateFindNext)
    ON_MESSAGE(kMsgPostedReset, OnPostedReset)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(ID_SHEET_FIND, OnFindCommand)
    ON_UPDATE_COMMAND_UI(ID_SHEET_FIND, OnUpdateBound)
    ON_COMMAND(ID_SHEET_SETTING_CHOOSE, OnChooseSetting)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SETTING_CHOOSE, OnUpdateBound)
    ON_COMMAND(ID_SHEET_SETTING_SAVE, OnSaveSetting)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SETTING_SAVE, OnUpdateSaveSetting)
    ON_COMMAND(ID_SHEET_SETTING_SAVE_AS, OnSaveSettingAs)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SETTING_SAVE_AS, OnUpdateBound)
    ON_COMMAND(ID_SHEET_SETTING_DELETE, OnDeleteSettingCommand)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SETTING_DELETE, OnUpdateBound)
    ON_COMMAND(ID_SHEET_SETTING_NONE, OnDropSetting)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SETTING_NONE, OnUpdateSettingCurrent)
    ON_COMMAND(ID_SHEET_SETTING_PROPERTIES, OnSettingProperties)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SETTING_PROPERTIES, OnUpdateSettingProperties)
    ON_COMMAND(ID_SHEET_FONT, OnSheetFont)
    ON_UPDATE_COMMAND_UI(ID_SHEET_FONT, OnUpdateBound)
    ON_COMMAND_RANGE(ID_SHEET_MODE_NOTE, ID_SHEET_MODE_NOTE, OnModeCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHEET_MODE_NOTE, ID_SHEET_MODE_NOTE, OnUpdateModeCommand)
    ON_COMMAND_RANGE(ID_SHEET_MODE_LINE, ID_SHEET_MODE_OTHER, OnModeCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHEET_MODE_LINE, ID_SHEET_MODE_OTHER, OnUpdateModeCommand)
    ON_COMMAND_RANGE(ID_SHEET_MODE_ARROW, ID_SHEET_MODE_ARROW, OnModeCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHEET_MODE_ARROW, ID_SHEET_MODE_ARROW, OnUpdateModeCommand)
    ON_COMMAND(ID_SHEET_RECALCULATE, OnRecalculate)
    ON_UPDATE_COMMAND_UI(ID_SHEET_RECALCULATE, OnUpdateBound)
    ON_COMMAND_RANGE(ID_SHEET_ALIGN_LEFT, ID_SHEET_ALIGN_LEFT, OnFormatCommand)
    ON_UPDATE_COMMAND_UI(ID_SHEET_ALIGN_LEFT, OnUpdateEditCommand)
    ON_COMMAND_RANGE(ID_SHEET_ITALIC, ID_SHEET_ALIGN_CENTRE, OnFormatCommand) // italic, underline, bold, centre
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHEET_ITALIC, ID_SHEET_BOLD, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_SHEET_ALIGN_CENTRE, OnUpdateEditCommand)
    ON_COMMAND(ID_SHEET_SORT, OnSort)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SORT, OnUpdateEditCommand)
    ON_COMMAND(ID_SHEET_SHOW_ZERO, OnShowZero)
    ON_UPDATE_COMMAND_UI(ID_SHEET_SHOW_ZERO, OnUpdateShowZero)
    ON_COMMAND(ID_SHEET_COPY, OnCopy)
    ON_UPDATE_COMMAND_UI(ID_SHEET_COPY, OnUpdateBound)
    ON_COMMAND(ID_SHEET_PASTE, OnPaste)
    ON_UPDATE_COMMAND_UI(ID_SHEET_PASTE, OnUpdateEditCommand)
    ON_COMMAND(ID_SHEET_DELETE_SELECTION, OnDeleteSelection)
    ON_UPDATE_COMMAND_UI(ID_SHEET_DELETE_SELECTION, OnUpdateEditCommand)
    ON_COMMAND(ID_SHEET_FILL_DOWN, OnFillDown)
    ON_UPDATE_COMMAND_UI(ID_SHEET_FILL_DOWN, OnUpdateEditCommand)
    ON_COMMAND(ID_SHEET_FIT_ROWS, OnFitRows)
    ON_UPDATE_COMMAND_UI(ID_SHEET_FIT_ROWS, OnUpdateEditCommand)
    ON_COMMAND_RANGE(ID_SHEET_TO_FRONT, ID_SHEET_TO_FRONT, OnObjectCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHEET_TO_FRONT, ID_SHEET_TO_FRONT, OnUpdateEditCommand)
    ON_COMMAND_RANGE(ID_SHEET_TO_BACK, ID_SHEET_GROUP, OnObjectCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHEET_TO_BACK, ID_SHEET_GROUP, OnUpdateEditCommand)
    ON_COMMAND(ID_ENTRY_APPLY_COMMAND_TEXT, OnApplyCommandText)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_APPLY_COMMAND_TEXT, OnUpdateBound)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CEntrySheet, CSheetCtrl)
    ON_EVENT_REFLECT(CEntrySheet, 2, OnCellDblClick, VTS_I4 VTS_I4)
    ON_EVENT_REFLECT(CEntrySheet, 5, OnCellChangedEvent, VTS_I4 VTS_I4)
    ON_EVENT_REFLECT(CEntrySheet, 9, OnTopRowEvent, VTS_NONE)
    ON_EVENT_REFLECT(CEntrySheet, 12, OnRightClickEvent, VTS_I4 VTS_I4)
    ON_EVENT_REFLECT(CEntrySheet, 17, OnColumnResizedEvent, VTS_I4 VTS_I4)
    ON_EVENT_REFLECT(CEntrySheet, -606, OnMouseMoveEvent, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
    ON_EVENT_REFLECT(CEntrySheet, -604, OnKeyUpEvent, VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CEntrySheet::CEntrySheet()
{
    m_nPassLimit = CEntrySheetOptions::Get().nElementsPerPass;
    m_nFirstDataRow = ShowPictures() + 1;
    // A next row equal to ShowPictures(), which is 0, means that nothing is loaded yet. Bind loads
    // rows only in this state, and scrolling starts no pass in it.
    m_nNextRow = ShowPictures();
    m_nLoadSheet = 1;
}

CEntrySheet::~CEntrySheet()
{
    EndProgress();
    DeleteColumns();
    // ShowValue took this value over, so the sheet deletes it. The pointer is cleared at once, as
    // the same member is also released when the sheet is reset.
    delete m_pSingleValue;
    m_pSingleValue = nullptr;
    ResetBinding();
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// The origin of the row numbers: the first data row is this value plus 1 and the next row of an
// empty sheet is this value, at present 1 and 0. The constructor, the resets and Reload derive
// both from here, so they have to stay in step.
int CEntrySheet::ShowPictures() const
{
    // the pictures above the headings are not drawn by this sheet: the heading row is the
    // control's own, and the data start in row 1
    return 0;
}

BOOL CEntrySheet::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    if (!CreateControl(GetClsid(), CatalogueText(IDS_SHEET_WINDOW_NAME), WS_CHILD | WS_VISIBLE, rect, pParent, nID))
        return FALSE;
    InitSheetProperties();
    SetProperty110Bool(CEntrySheetOptions::Get().bShowZero);
    // before anything is bound the columns are headed with their letters, as after a reset
    SetLetterHeadings();
    // the plain layout, for a later drop of a setting
    long h = 0;
    try {
        // The control's own layout is saved before anything is bound. If saving fails,
        // m_plainLayout stays empty, and ApplyPlainLayout then does no more than clear the sheets.
        WriteToHandle(&h, 0);
    } catch (CException* e) {
        e->Delete();
        h = 0;
    }
    if (HGLOBAL hBlock = h ? static_cast<HGLOBAL>(UlongToHandle(static_cast<ULONG>(h))) : nullptr) {
        const auto* p = static_cast<const unsigned char*>(::GlobalLock(hBlock));
        if (p)
            m_plainLayout.assign(p, p + ::GlobalSize(hBlock));
        ::GlobalUnlock(hBlock);
        ::GlobalFree(hBlock);
    }
    return TRUE;
}

// Puts the sheet back to the layout kept by Create. It loads no rows, so DropSetting runs Reload
// afterwards. A layout that cannot be read is passed over, which leaves the cleared sheet.
void CEntrySheet::ApplyPlainLayout()
{
    if (!::IsWindow(m_hWnd))
        return;
    ClearSheets(FALSE);
    if (m_plainLayout.empty())
        return;
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, m_plainLayout.size());
    std::memcpy(::GlobalLock(hBlock), m_plainLayout.data(), m_plainLayout.size());
    ::GlobalUnlock(hBlock);
    try {
        ReadFromHandle(static_cast<long>(HandleToUlong(hBlock)), 0);
    } catch (CException* e) {
        e->Delete();
    }
    ::GlobalFree(hBlock);
    SetTopRow(1);
    SetLeftCol(1);
}

// Sets the control's basic properties and the font from the options. The sheet font wins over the
// list font, and the list font is passed with size 0 so that SetSheetFace keeps the size in use.
// AddSheet makes each sheet current in turn to run this for all of them.
void CEntrySheet::InitSheetProperties()
{
    if (!::IsWindow(m_hWnd))
        return;
    const CEntrySheetOptions& o = CEntrySheetOptions::Get();
    SetProperty25Short(1);
    SetProperty6Short(1);
    SetProperty72Bool(FALSE);
    SetProperty21Bool(TRUE);
    SetProperty26Bool(FALSE);
    SetProperty22Bool(TRUE);
    SetProperty73Bool(TRUE);
    SetProperty74Bool(TRUE);
    SetProperty27Bool(FALSE);
    SetProperty81String(AfxGetAppName());
    SetProperty67Bool(FALSE);
    if (!o.strFontFace.IsEmpty())
        SetSheetFace(o.strFontFace, o.nFontSize);
    else if (!o.strListFontFace.IsEmpty())
        SetSheetFace(o.strListFontFace, 0);
    SetProperty1Bool(FALSE);
}

void CEntrySheet::SetSheetFace(const CString& strFace, int nPoints)
{
    // a size not given (or one the control cannot take) keeps the sheet's own size
    if (nPoints < 1 || nPoints > kMaxFontPoints) {
        BSTR bstrFace = nullptr;
        short nTwentieths = 0;
        GetFont(&bstrFace, &nTwentieths);
        ::SysFreeString(bstrFace);
        // GetFont reports twentieths of a point, so 200 becomes 10 points. The clamp keeps the
        // result within 1 and kMaxFontPoints even when the control reports 0.
        nPoints = std::clamp(nTwentieths / 20, 1, int(kMaxFontPoints));
    }
    SetFont(strFace, short(nPoints));
}

void CEntrySheet::SetLetterHeadings()
{
    for (int c = 1; c <= 26; ++c) {
        // Column 1 becomes A and column 26 becomes Z; the array carries its own terminating zero.
        const TCHAR text[2] = {TCHAR(u'A' + c - 1), 0};
        SetColHeading(c, text);
    }
}

// The name under which the dictionary is asked for entry paths, column numbers and headings. It
// changes as soon as m_strSettingKey does, so the key has to be set or emptied before the columns
// are built; otherwise the rows would follow the previous layout.
const CString& CEntrySheet::GetLayoutName() const
{
    return m_strSettingKey.IsEmpty() ? m_strCommonClass : m_strSettingKey;
}

// Decides whether a value is written as text. The three names have to match the whole type, while
// a fragment may stand anywhere in it, so C* and list<C> match through their signs.
// AddColumnsForPaths tries this before it considers a number column.
BOOL CEntrySheet::IsShownType(const CString& strType)
{
    // texts, dates, references and arrays are written as their one-line text
    static const TCHAR* const kNames[] = {u"text", u"char", u"date"};
    static const TCHAR* const kFragments[] = {u"[", u"*", u"<", u"oid", u"byte", u"uint8"};
    for (const TCHAR* p : kNames)
        if (strType == p)
            return TRUE;
    for (const TCHAR* p : kFragments)
        if (strType.Find(p) != -1)
            return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------- the column layout

void CEntrySheet::BuildColumnList()
{
    // The column tree is made anew each time, starting with the root as the whole prefix. LoadRows
    // calls this only while m_pColumns is null, so a change of layout has to go through
    // DeleteColumns to take effect on the rows.
    DeleteColumns();
    m_pColumns = new CSheetColumnList;
    CStringList prefix;
    prefix.AddTail(kPathRoot);
    AddColumnsForPaths(m_pColumns, m_strCommonClass, prefix);
}

// Turns the entry paths below a prefix into one level of the column tree and calls itself for the
// levels beneath. The paths name, address.city and address.street give two columns here, the leaf
// name and the nested address; the call for address then finds city and street.
void CEntrySheet::AddColumnsForPaths(CSheetColumnList* pList, const CString& strClass, CStringList& prefix)
{
    // 1. the entry paths of the layout that continue the prefix
    std::vector<std::vector<CString>> paths;
    {
        StoreDictionary dict;
        CStringList path;
        int nFlags = kNotSet;
        while (dict.TestListByName(GetLayoutName(), prefix, path, nFlags)) {
            std::vector<CString> names;
            for (POSITION pos = path.GetHeadPosition(); pos;)
                names.push_back(path.GetNext(pos));
            if (!names.empty())
                paths.push_back(std::move(names));
            // the path and the flags keep what the dictionary wrote: the next call continues
        }
        // The enumeration is finished and its paths copied before the columns are made, because
        // step 2 asks the dictionary again and the recursion starts enumerations of its own.
        dict.Finish();
    }
    // 2. one column per first name
    std::set<CString> handled;
    for (const std::vector<CString>& names : paths) {
        const CString& strFirst = names.front();
        // Several paths may begin with the same name, but they share one column. The first of them
        // decides whether that column is a leaf or nested.
        if (!handled.insert(strFirst).second)
            continue;
        CString strKind, strValueType;
        StoreConnection::FillDefinitionByParts(kPathRoot, strClass, strFirst, strKind, strValueType);
        auto* pColumn = new CSheetColumn;
        pList->push_back(pColumn);
        pColumn->m_strOwnerClass = strClass;
        pColumn->m_strEntryName = strFirst;
        pColumn->m_strValueType = strValueType;
        if (names.size() == 1) {
            StoreDictionary dict;
            BOOL bCompound = FALSE;
            Trapped(StoreErrorTrap::g_defaultCategory, [&] { bCompound = dict.IsCompoundValue(strValueType); });
            if (IsShownType(strValueType) || bCompound)
                pColumn->m_bShown = TRUE;
            else if (StoreConnection::IsKnownAddress(strValueType, 0)) {
                pColumn->m_bShown = TRUE;
                // A leaf marked numeric is written by WriteCell as a number, the other shown ones
                // as text. A type that passes neither test stays hidden.
                pColumn->m_bNumeric = TRUE;
            }
            CStringList one;
            one.AddTail(strFirst);
            int nFlags = kNotSet, nColumn = kNotSet;
            dict.FindEntryColumn(GetLayoutName(), prefix, one, nFlags, nColumn);
            dict.Finish();
            // Sheet columns count from 1, so 0 stands for an entry without a place in the layout.
            // Such a column is hidden, whatever its type.
            pColumn->m_nColumn = nColumn > 0 ? nColumn : 0;
            if (pColumn->m_nColumn == 0)
                pColumn->m_bShown = FALSE;
        } else {
            pColumn->m_bNested = TRUE;
            pColumn->m_strLinkName = strFirst;
            pColumn->m_strNestedKind = strKind;
            pColumn->m_strTargetClass = strValueType;
            // the target class of a collection type text (set<C>, list<C>) or a reference (C*)
            CString& t = pColumn->m_strTargetClass;
            // For set<C*> the bracket is at 3 and the length is 7, so Mid(4, 2) gives C*, and the
            // trim below leaves C. A plain C* has no bracket and is only trimmed.
            const int lt = t.Find(u'<');
            if (lt != -1 && t.Right(1) == u">")
                t = t.Mid(lt + 1, t.GetLength() - lt - 2);
            t.TrimRight(u'*');
            pColumn->m_pNested = new CSheetColumnList;
            // The prefix list is shared by the whole recursion, so the name added here has to come
            // off again before the next column is handled.
            prefix.AddTail(strFirst);
            AddColumnsForPaths(pColumn->m_pNested, pColumn->m_strTargetClass, prefix);
            prefix.RemoveTail();
        }
    }
}

void CEntrySheet::DeleteColumns()
{
    DeleteColumnList(m_pColumns);
    // Null is the sign for LoadRows to build the tree again.
    m_pColumns = nullptr;
}

// ---------------------------------------------------------------- headings

void CEntrySheet::BuildColumns()
{
    if (!::IsWindow(m_hWnd))
        return;
    Method227(1, 1, 1, 1, 1);
    // The letters go in first, so that columns beyond the entries of the layout are headed with
    // letters and not with headings of an earlier layout.
    SetLetterHeadings();
    m_entryNames.RemoveAll();
    const CString strPrefix = CatalogueText(IDS_SHEET_HEADING_PREFIX);
    StoreDictionary dict;
    CStringList path;
    int nFlags = kNotSet;
    int n = 0;
    // Each definition of the layout heads the next column, its names joined with dots: address and
    // city become address.city after the prefix.
    while (dict.NextDefinition(GetLayoutName(), path, nFlags)) {
        ++n;
        CString strHeading = strPrefix;
        for (POSITION pos = path.GetHeadPosition(); pos;) {
            strHeading += path.GetNext(pos);
            if (pos)
                strHeading += u".";
        }
        SetColHeading(n, strHeading);
        FitColumnToHeading(n, strHeading);
        m_entryNames.Add(strHeading);
        // the path and the flags keep what the dictionary wrote: the next call continues
    }
    dict.Finish();
    // A layout without entries turns the sheet into a value list: one column, in which
    // FillFromCursor writes a description of each element. The flag is only raised here; Reload
    // and ResetSheetState lower it.
    if (n == 0) {
        SetColHeading(1, CatalogueText(IDS_SHEET_VALUE_HEADING));
        m_bValueList = TRUE;
        m_entryNames.Add(CatalogueText(IDS_SHEET_VALUE_HEADING));
    }
}

void CEntrySheet::FitColumnToHeading(int nCol, const CString& strHeading)
{
    CStringArray texts;
    texts.Add(strHeading);
    // 0x7FFF is the largest width that fits the short which FitColumnToTexts passes to the
    // control, so a heading has no narrower limit of its own.
    FitColumnToTexts(nCol, texts, 0x7FFF);
}

// Widens the entry columns to the texts of the rows from nFirstRow up to, but not including,
// nEndRow, looking at kFitRows rows at most. With a setting current it does nothing, since the
// widths are then the user's.
void CEntrySheet::FitEntryColumnsToRows(int nFirstRow, int nEndRow)
{
    if (!::IsWindow(m_hWnd) || !m_strSettingKey.IsEmpty() || nEndRow <= nFirstRow)
        return;
    // the rows of a first pass are few (the elements-per-pass setting), so each text is read once
    const int nLast = std::min(nEndRow, nFirstRow + kFitRows);
    for (int c = 1; c <= GetEntryColumnCount(); ++c) {
        CStringArray texts;
        for (int r = nFirstRow; r < nLast; ++r) {
            const CString strText = GetCellText(r, c);
            if (!strText.IsEmpty())
                texts.Add(strText);
        }
        FitColumnToTexts(c, texts, kMostFitTwips);
    }
}

void CEntrySheet::FitColumnToTexts(int nCol, const CStringArray& texts, long nMostTwips)
{
    // a stored setting keeps the widths its user chose; a column is widened, never narrowed
    if (!m_strSettingKey.IsEmpty() || texts.GetSize() == 0)
        return;
    BSTR bstrFace = nullptr;
    short nTwentieths = 0;
    GetFont(&bstrFace, &nTwentieths);
    CString strFace(bstrFace);
    ::SysFreeString(bstrFace);
    CClientDC dc(this);
    CFont font;
    // CreatePointFont wants tenths of a point where the control gives twentieths: 200 becomes 100,
    // which is 10 points. The lower bound of 10 is one point. The texts are measured in this font
    // because the width depends on it.
    if (!font.CreatePointFont(std::max(10, nTwentieths / 2), strFace, &dc))
        return;
    CFont* pOld = dc.SelectObject(&font);
    long nWidest = 0;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        nWidest = std::max<long>(nWidest, dc.GetTextExtent(texts[i]).cx);
    dc.SelectObject(pOld);
    const int dpi = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
    // the text and a margin on either side
    const long nWanted = std::min<long>((nWidest + 12) * 1440 / dpi, std::min<long>(nMostTwips, 0x7FFF));
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    GetRangeRect(1, nCol, 1, nCol, &left, &top, &width, &height, &zoom);
    // The present width comes back in twips like the wanted one, so the two can be compared
    // directly; a column that is already wide enough is left alone.
    if (nWanted > width)
        Method226(nCol, 1, short(nWanted), 0);
}

// Numbers the sheets from the last to the first, because loading fills them in that order: of
// three sheets, sheet 3 is named 1 of 3 and sheet 1 is named 3 of 3. The total is part of each
// name, so all of them are renamed when a sheet is added.
void CEntrySheet::NameSheets()
{
    if (!::IsWindow(m_hWnd))
        return;
    if (!m_pObject && !m_pSingleValue) {
        SetSheetName(1, CatalogueText(IDS_SHEET_EMPTY_NAME));
        return;
    }
    const long nCount = GetSheetCount();
    for (long s = nCount; s >= 1; --s) {
        CString strPos, strCount;
        strPos.Format(u"%ld", nCount - s + 1);
        strCount.Format(u"%ld", nCount);
        SetSheetName(s, CatalogueText(IDS_SHEET_NAME_FORMAT, m_strCommonClass, strPos, strCount));
    }
}

// Works on the used rows of the current sheet. FillFromCursor therefore calls it for a full sheet
// before it moves on to the next one, and LoadRows calls it for the sheet on which the pass ended.
void CEntrySheet::ApplyRowFormats()
{
    const long nLastRow = GetLastRow();
    const long nLastCol = GetLastCol();
    if (nLastRow <= 0 || nLastCol <= 0)
        return;
    const CEntrySheetOptions& o = CEntrySheetOptions::Get();
    if (o.bRowFormat1)
        Method227(m_nFirstDataRow, 1, nLastRow, nLastCol, 1);
    if (o.bRowFormat2)
        Method215(m_nFirstDataRow, 1, nLastRow, nLastCol, 1);
}

// ---------------------------------------------------------------- binding

int CEntrySheet::Bind(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult,
                      CString& strTypeName, StoreValueRef* pContext)
{
    // The base class binds first and finds the common class. A real class name passed in by the
    // caller then replaces what it found, and an empty one is filled in for the caller further
    // down.
    CEntryListBase::Bind(pObject, bOwned, nMode, strName, pResult, strTypeName, pContext);
    if (!strTypeName.IsEmpty() && strTypeName != NoClassText()) {
        m_strCommonClass = strTypeName;
        m_strElementType = strTypeName;
    }
    m_strRowType = m_strCommonClass;
    if (pResult)
        *pResult = m_bFindCommonClass;
    if (strTypeName.IsEmpty())
        strTypeName = m_strCommonClass;
    // Rows are loaded only into a sheet that has none. A setting key that is already set, as
    // OpenWithSetting leaves it, skips the remembered setting. When ApplyRememberedSetting answers
    // TRUE it has loaded the rows itself, so loading here as well would write them twice.
    if (m_nNextRow == ShowPictures()) {
        // the class's remembered setting loads the rows under its layout
        if (!m_strSettingKey.IsEmpty() || !ApplyRememberedSetting()) {
            BuildColumns();
            LoadRows(m_nFirstDataRow);
        }
    }
    // the combo of the bar of the sheet's frame, when it has one
    if (!m_pSettingCombo)
        if (CSheetServices* pServices = CSheetServices::Get())
            m_pSettingCombo = pServices->SettingComboFor(this);
    FillSettingCombo();
    if (::IsWindow(m_hWnd)) {
        SetTopRow(1);
        SetLeftCol(1);
    }
    return 1;
}

BOOL CEntrySheet::OpenWithSetting(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult,
                                  CString& strTypeName, StoreValueRef* pContext, CString& strSettingKey, HGLOBAL hBlock)
{
    if (hBlock && ::IsWindow(m_hWnd)) {
        // The key is set before Bind, which makes Bind keep this layout instead of looking up the
        // remembered one, and makes the column lookup use the setting's name.
        m_strSettingKey = strSettingKey;
        ReadFromHandle(static_cast<long>(HandleToUlong(hBlock)), 0);
        SetTopRow(1);
        SetLeftCol(1);
        ::GlobalFree(hBlock);
        // The layout may bring several sheets. Loading starts on the last and moves towards sheet
        // 1; AddSheet inserts another only after sheet 1 is full.
        m_nLoadSheet = GetSheetCount();
    } else if (hBlock) {
        ::GlobalFree(hBlock);
    }
    Bind(pObject, bOwned, nMode, strName, pResult, strTypeName, pContext);
    return TRUE;
}

void CEntrySheet::ShowValue(StoreValueRef* pValue)
{
    // Reset comes first: it may ask the user to save the layout of the value shown so far, and it
    // deletes that value. The new value is stored only afterwards and belongs to the sheet from
    // then on.
    Reset();
    m_pObject = nullptr;
    if (!pValue || !g_session)
        return;
    m_pSingleValue = pValue;
    CString strText, strClass;
    const BOOL bRead = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreAccessScope scope(kAccessReadWrite);
        StoreObjectAccess::ReadEntryTexts(pValue->GetKey(), strText, strClass, nullptr);
        scope.Complete();
    });
    // A value whose texts cannot be read is still shown, but without a class.
    // ApplyRememberedSetting then answers FALSE, so the headings are built and the value loaded
    // here.
    if (!bRead)
        strClass.Empty();
    m_pAccess = &g_session->GetObjectAccess();
    m_strCommonClass = strClass;
    m_strRowType = strClass;
    // the class's remembered setting loads the value under its layout
    if (!ApplyRememberedSetting()) {
        BuildColumns();
        LoadRows(m_nFirstDataRow);
    }
    if (!m_pSettingCombo)
        if (CSheetServices* pServices = CSheetServices::Get())
            m_pSettingCombo = pServices->SettingComboFor(this);
    FillSettingCombo();
}

UINT CEntrySheet::GetEntryCount()
{
    if (m_pObject)
        return CEntryListBase::GetEntryCount();
    return m_pSingleValue ? 1 : 0;
}

StoreValueRef* CEntrySheet::GetFirstEntryObject()
{
    return nullptr;
}

// Focus in a child window of the control counts as well as focus on the control itself.
BOOL CEntrySheet::HasFocus()
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    CWnd* pFocus = CWnd::GetFocus();
    return pFocus && (pFocus == this || IsChild(pFocus));
}

void CEntrySheet::MoveWindow(const RECT* pRect, BOOL bRepaint)
{
    if (::IsWindow(m_hWnd))
        CWnd::MoveWindow(pRect, bRepaint);
}

BOOL CEntrySheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CSheetCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CString CEntrySheet::GetSettingName()
{
    return m_strSettingName.IsEmpty() ? CEntryListBase::GetSettingName() : m_strSettingName;
}

// ---------------------------------------------------------------- the pass

StoreCollectionCursor* CEntrySheet::OpenElementCursor(StoreKey collection)
{
    if (m_strFilter.IsEmpty())
        return StoreCollectionCursor::Open(collection, 0);
    // the condition is parsed by the engine's condition language; its values are bound
    delete m_pQuery;
    // The pointer is null while the new query is being made, so a failure there cannot leave the
    // deleted one behind to be deleted a second time.
    m_pQuery = nullptr;
    m_pQuery = StoreServerPath::OpenDatabase(m_strCommonClass + CatalogueText(IDS_ENTRYLIST_FILTER_SUFFIX), m_strFilter,
                                             g_session->GetDatabase(0));
    return StoreCollectionCursor::OpenFiltered(collection, m_pQuery, 0);
}

// Runs one pass in a transaction: at most m_nPassLimit elements, written from row r0 on the sheet
// being loaded. A bound object continues with the cursor of the last pass, while a single value is
// wrapped in a collection of its own and is complete after one pass. Messages, formats and sheet
// names follow once the transaction is over.
int CEntrySheet::LoadRows(int r0)
{
    if (!::IsWindow(m_hWnd) || !g_session || (!m_pObject && !m_pSingleValue))
        return 0;
    CWaitCursor wait;
    int nWritten = 0;
    BOOL bFirstAttempt = TRUE;
    TransactionScope scope(u"SheetPass", kAccessReadWrite, "sheet rows not loaded (error %d)");
    scope.Run([&](StoreTransaction&) {
        // an attempt the bracket runs again goes on below the rows the last one wrote: they
        // stay, and the cursor stands after their elements
        const int r = bFirstAttempt || m_pSingleValue ? r0 : std::max(m_nNextRow, m_nFirstDataRow);
        bFirstAttempt = FALSE;
        const BOOL bDone = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
            if (!m_pColumns)
                BuildColumnList();
            // The user may be looking at another sheet when a pass starts, for instance with the
            // command that loads everything, and cells are written to the current sheet.
            SetCurrentSheet(m_nLoadSheet);
            if (m_pObject) {
                nWritten += FillFromCursor(m_pColumns, r, m_pObject->GetKey(), m_strCommonClass);
            } else {
                // one collection of the single value, the sheet's own for this pass
                std::unique_ptr<StoreCollection> one(
                    StoreCollection::GetListByParts(StoreRuntime::TypeOf(m_pSingleValue->GetKey()), 0, 0, 0, 0));
                one->SetDefinitionValue(m_pSingleValue->GetKey());
                // Cursor, count and row table are cleared, so that an attempt run again writes the
                // one value from the beginning.
                delete m_pCursor;
                m_pCursor = nullptr;
                m_nTaken = 0;
                m_rows.RemoveAll();
                nWritten = FillFromCursor(m_pColumns, r0, one->GetKey(), m_strCommonClass);
                // the cursor belongs to the collection that goes now
                delete m_pCursor;
                m_pCursor = nullptr;
                m_bAllLoaded = TRUE;
            }
        });
        if (!bDone)
            AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND, 0);
    });
    if (::IsWindow(m_hWnd)) {
        // the first rows of a layout no setting holds show their texts whole
        if (r0 == m_nFirstDataRow && m_nLoadSheet == GetSheetCount())
            FitEntryColumnsToRows(r0, m_nNextRow);
        // Remembering the top row here lets OnTopRowChanged tell a later scroll by the user from
        // the position the pass left behind.
        m_nLastTopRow = GetTopRow();
        ApplyRowFormats();
        NameSheets();
    }
    if (m_bResetPending)
        PostMessage(kMsgPostedReset, 0, 0);
    if (m_bPassCancelled) {
        // loading everything ends with the stop; the next pass goes on from the first row left
        m_nPassLimit = CEntrySheetOptions::Get().nElementsPerPass;
        AfxMessageBox(CatalogueText(IDS_SHEET_LOAD_CANCELLED), MB_ICONINFORMATION, 853);
    }
    return nWritten;
}

// Takes elements from the cursor until the limit of the pass, the end of the collection or a stop
// by the user. The cursor is a member and stays where the pass ended, which is how the next pass
// finds its first element. The count i is for this pass, m_nTaken for everything since loading
// began; a sheet that fills up on the way is followed by another within the same pass.
int CEntrySheet::FillFromCursor(CSheetColumnList* pColumns, int r, StoreKey collection, const CString& strClass)
{
    const int r0 = r;
    int i = 1;
    m_bIgnoreNextScroll = FALSE;
    m_bPassCancelled = FALSE;
    // a pass of more elements than the threshold shows its progress, and can be stopped, once
    // it has run for the delay: a pass that ends sooner shows no window at all
    const long long nLeft = (long long)StoreCollection::GetCount(collection) - m_nTaken;
    const long long nPass = std::max<long long>(0, std::min<long long>(nLeft, m_nPassLimit));
    const BOOL bMayShowProgress = !m_pProgress && nPass > CEntrySheetOptions::Get().nProgressThreshold;
    const long long nStartMs = bMayShowProgress ? s_pfnClockMs() : 0;
    // Ends the progress display on each way out of this method, whether by a break, an early
    // return or an exception.
    struct ProgressEnd {
        CEntrySheet* p;
        ~ProgressEnd() { p->EndProgress(); }
    } progressEnd{this};
    // the bar steps about ten times per pass; the display takes its input (and the sheet is
    // painted) only every kProgressPollMs, so that a long pass is not spent painting
    const long long nPerPass = CEntrySheetOptions::Get().nElementsPerPass;
    // An ordinary pass of 50 elements with 800 left steps on every fifth element; loading all 800
    // steps on every eightieth. The lower bound of 1 keeps the remainder by nStep from dividing by
    // zero.
    const long long nStep = m_nPassLimit == nPerPass
                                ? std::max<long long>(1, std::min(std::max<long long>(0, nLeft), nPerPass) / 10)
                                : std::max<long long>(1, nLeft / 10);
    long long nLastPollMs = nStartMs;
    while (i <= m_nPassLimit) {
        if (bMayShowProgress && !m_pProgress && i > 1 && s_pfnClockMs() - nStartMs >= kProgressDelayMs) {
            StartLoadProgress(int(nPass), i - 1);
            // The last poll is dated back by one interval, so a display that has just opened gets
            // its texts and takes input in this same turn of the loop.
            nLastPollMs = s_pfnClockMs() - kProgressPollMs;
        }
        if (m_pProgress && i > 1) {
            if (i % nStep == 0)
                m_pProgress->Step();
            const long long nNowMs = s_pfnClockMs();
            if (nNowMs - nLastPollMs >= kProgressPollMs) {
                nLastPollMs = nNowMs;
                CString strDone, strCount;
                strDone.Format(u"%d", i - 1);
                strCount.Format(u"%lld", nPass);
                m_pProgress->SetTexts(CatalogueText(IDS_SHEET_LOAD_PROGRESS),
                                      CatalogueText(IDS_SHEET_LOAD_PROGRESS_2, strDone, strCount));
                if (!ProgressContinues()) {
                    // stopped between two elements: every row written so far is whole
                    m_bPassCancelled = TRUE;
                    break;
                }
            }
        }
        StoreKey e = 0;
        const int nFirstRow = r;
        int rows = 1;
        try {
            if (!m_pCursor) {
                m_pCursor = OpenElementCursor(collection);
                e = FirstCursorEntry(m_pCursor);
                // The first row list belongs to the sheet on which loading starts. It is added
                // even when the collection turns out to be empty.
                m_rows.AddRow();
                if (!e) {
                    m_bAllLoaded = TRUE;
                    break;
                }
            } else {
                if (!CursorHasElement(m_pCursor)) {
                    m_bAllLoaded = TRUE;
                    break;
                }
                e = NextCursorEntry(m_pCursor);
                if (!e) {
                    m_bAllLoaded = TRUE;
                    break;
                }
            }
            if (m_bValueList) {
                // The last row is kept free, as in WriteElement: running into the limit raises the
                // exception that the handler below answers with a new sheet.
                if (r + 1 >= kRowLimit)
                    throw new CSheetLoadException(CSheetLoadException::kSheetFull);
                CString strDescription, strDetail, strClassOut = strClass;
                m_pAccess->DescribeObject(strDescription, e, strClassOut, strDetail);
                SetCellText(r, 1, strDescription);
            } else {
                rows = WriteElement(pColumns, r, e, strClass);
            }
        } catch (CSheetLoadException* x) {
            const int nCode = x->m_nCode;
            x->Delete();
            if (nCode == CSheetLoadException::kSheetFull) {
                const long nLastCol = std::max<long>(1, GetLastCol());
                // The element may have written some of its rows before the sheet ran out. They are
                // cleared from its first row down, since the element is written again as a whole
                // on the next sheet.
                ClearRange(nFirstRow, 1, kRowLimit, nLastCol, 1);
                // An element that already starts on the first data row had a whole sheet to
                // itself. Without this test it would be moved to one new sheet after another
                // without end.
                if (nFirstRow <= m_nFirstDataRow || m_nTaken == 0) {
                    // the element alone does not fit on a sheet: nothing more can be shown
                    AfxMessageBox(CatalogueText(IDS_SHEET_ELEMENT_TOO_LARGE), MB_ICONHAND, 852);
                    ClearSheets(FALSE);
                    WriteFixedFailure(IDS_SHEET_NOT_FITTING_1, IDS_SHEET_NOT_FITTING_2);
                    m_bAllLoaded = TRUE;
                    return 0;
                }
                // Formats apply to the current sheet, so the full one gets them before AddSheet
                // makes another sheet current.
                ApplyRowFormats();
                InitSheetProperties();
                AddSheet();
                m_rows.AddRow();
                r = m_nFirstDataRow;
                // the same element again, on the new sheet: the cursor steps back before it
                m_bIgnoreNextScroll = TRUE;
                PreviousCursorEntry(m_pCursor);
                // Neither i nor m_nTaken has moved yet, so the element that starts again on the
                // new sheet is counted once.
                continue;
            }
            if (nCode == CSheetLoadException::kNestedTooLarge) {
                // the reset runs after this pass, outside its transaction (posted)
                m_bResetPending = TRUE;
                // Marked as complete so that scrolling starts no further pass before the posted
                // message arrives.
                m_bAllLoaded = TRUE;
                return 0;
            }
            // stopped inside a large nested collection: the element's rows go, and it is
            // the first of the next pass
            const long nLastCol = std::max<long>(1, GetLastCol());
            ClearRange(nFirstRow, 1, kRowLimit, nLastCol, 1);
            PreviousCursorEntry(m_pCursor);
            m_bIgnoreNextScroll = TRUE;
            m_bPassCancelled = TRUE;
            break;
        }
        // Element numbers count from 1. If the third element starts at row 10 and needs four rows,
        // rows 10 to 13 map to 3 and the next element starts at row 14.
        ++m_nTaken;
        m_rows.SetCell(r, m_nTaken);
        // every row of the element's block maps to it
        for (int k = 1; k < rows; ++k)
            m_rows.SetCell(r + k, m_nTaken);
        r += std::max(1, rows);
        // Updated after each element, not at the end of the pass, because a repeated attempt takes
        // its starting row from here.
        m_nNextRow = r;
        ++i;
    }
    return r - r0;
}

// Writes one element from row r on and answers how many rows it takes. Plain entries and compound
// values stay on row r, and each nested collection runs down from row r in its own columns, so the
// height is that of the tallest: collections of 3 and 5 rows make an element of 5. An element
// without nested rows takes 1.
int CEntrySheet::WriteElement(CSheetColumnList* pColumns, int r, StoreKey e, const CString& strClass)
{
    if (r >= kRowLimit)
        throw new CSheetLoadException(CSheetLoadException::kSheetFull);
    int rows = 1;
    if (!pColumns)
        return rows;
    std::set<CString> handled;
    for (CSheetColumn* d : *pColumns) {
        if (!handled.insert(d->m_strEntryName).second)
            continue;
        if (!d->m_bNested) {
            if (d->m_bShown && d->m_nColumn > 0)
                WriteCell(r, d->m_nColumn, d, e, strClass);
            continue;
        }
        if (d->m_strNestedKind == kKindCollection) {
            StoreHandle nested = 0;
            BOOL bOpened = FALSE;
            Trapped(StoreErrorTrap::g_defaultCategory, [&] {
                bOpened = m_pAccess->OpenMemberObject(e, strClass, d->m_strEntryName, d->m_strValueType,
                                                      d->m_strEntryText, d->m_strLinkName, d->m_bLinkFound, nested);
            });
            // A nested collection that cannot be opened leaves its cells blank and does not change
            // the height; the remaining entries of the element are still written.
            if (bOpened && nested)
                rows = std::max(rows, WriteNestedCollection(d->m_pNested, r, StoreKey(nested), d->m_strTargetClass));
        } else if (d->m_strNestedKind == kKindObject) {
            StoreHandle nested = 0;
            BOOL bOpened = FALSE;
            Trapped(StoreErrorTrap::g_defaultCategory, [&] {
                bOpened =
                    m_pAccess->OpenMemberObjectChecked(e, strClass, d->m_strEntryName, d->m_strValueType,
                                                       d->m_strEntryText, d->m_strLinkName, d->m_bLinkFound, nested);
            });
            if (bOpened && nested)
                Trapped(StoreErrorTrap::g_defaultCategory, [&] {
                    // A single nested object is written beside its owner, starting on the same
                    // row. It raises the height only when it holds collections of its own.
                    rows = std::max(rows, WriteElement(d->m_pNested, r, StoreKey(nested), d->m_strTargetClass));
                });
        } else if (d->m_strNestedKind.IsEmpty()) {
            // a compound value: its parts are entries of the same element
            WriteCompound(d->m_pNested, r, e, strClass, d->m_strEntryName + u".");
        } else {
            AfxMessageBox(CatalogueText(IDS_SHEET_UNEXPECTED_KIND, d->m_strEntryName), MB_OK, 0);
        }
    }
    return rows;
}

// Writes the elements of a nested collection one below the other and answers the rows used:
// elements of 1, 4 and 1 rows give 6. An empty collection gives 0, which the caller's maximum
// turns into the one row its element has anyway.
int CEntrySheet::WriteNestedCollection(CSheetColumnList* pColumns, int r, StoreKey collection, const CString& strClass)
{
    const int r0 = r;
    // a failure of the library while the collection is written leaves the rest of it empty;
    // the rows written so far stay the element's
    Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        // Tested before the first cell is written. FillFromCursor answers this code with the
        // posted reset, and the user then sees a fixed text in place of the rows.
        if (StoreCollection::GetCount(collection) > unsigned(kRowLimit))
            throw new CSheetLoadException(CSheetLoadException::kNestedTooLarge);
        std::unique_ptr<StoreCollectionCursor> cursor(StoreCollectionCursor::Open(collection, 0));
        int n = 0;
        for (StoreKey e = FirstCursorEntry(cursor.get()); e; e = NextCursorEntry(cursor.get())) {
            // The user can stop here only while a progress display is open, and is asked on every
            // twentieth element. Without this check one large nested collection would hold up the
            // stop until it was written completely.
            if (m_pProgress && ++n % 20 == 0 && !ProgressContinues())
                throw new CSheetLoadException(CSheetLoadException::kCancelled);
            const int rows = std::max(1, WriteElement(pColumns, r, e, strClass));
            r += rows;
        }
    });
    return r - r0;
}

// The parts of a compound value are read from the element itself under a dotted name: for the
// prefix address. the column city reads address.city, and deeper parts lengthen the prefix.
// Everything stays on row r. Nested collections and objects inside a compound value are not
// written.
void CEntrySheet::WriteCompound(CSheetColumnList* pColumns, int r, StoreKey e, const CString& strClass,
                                const CString& strPrefix)
{
    if (!pColumns)
        return;
    for (CSheetColumn* d : *pColumns) {
        if (!d->m_bNested) {
            if (d->m_bShown && d->m_nColumn > 0)
                WriteCell(r, d->m_nColumn, d, e, strClass, strPrefix);
        } else if (d->m_strNestedKind.IsEmpty()) {
            WriteCompound(d->m_pNested, r, e, strClass, strPrefix + d->m_strEntryName + u".");
        }
    }
}

// A text of exactly kCellTextLimit characters is cut too. What remains is the first kCellTextKeep
// characters followed by a suffix that shows the cut.
CString CEntrySheet::CellText(const CString& strValue)
{
    if (strValue.GetLength() >= kCellTextLimit)
        return strValue.Left(kCellTextKeep) + CatalogueText(IDS_SHEET_CUT_SUFFIX);
    return strValue;
}

// Reads one entry and writes it as a number or as text. A read that answers FALSE and one that
// fails in the store end the same way, with the fixed failure text in the cell, so one unreadable
// entry does not stop the element.
void CEntrySheet::WriteCell(int nRow, int nColumn, const CSheetColumn* d, StoreKey e, const CString& strClass,
                            const CString& strPrefix)
{
    const CString strEntry = strPrefix + d->m_strEntryName;
    if (!d->m_bNumeric) {
        CString strText;
        BOOL bRead = FALSE;
        Trapped(StoreErrorTrap::g_defaultCategory, [&] {
            bRead = m_pAccess->ReadEntryText(e, strClass, strEntry, d->m_strValueType, d->m_strEntryText, strText);
        });
        SetCellText(nRow, nColumn, bRead ? CellText(strText) : CatalogueText(IDS_SHEET_READ_FAILED));
        return;
    }
    double v = 0;
    BOOL bRead = FALSE;
    Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        bRead = m_pAccess->ReadEntryNumber(e, strClass, strEntry, d->m_strValueType, d->m_strEntryText, v);
    });
    if (bRead)
        SetCellNumber(nRow, nColumn, v);
    else
        SetCellText(nRow, nColumn, CatalogueText(IDS_SHEET_READ_FAILED));
}

// Both callers clear the sheets before this. The texts get no entry in the row table.
void CEntrySheet::WriteFixedFailure(UINT nFirst, UINT nSecond)
{
    if (!::IsWindow(m_hWnd))
        return;
    SetCellText(2, 1, CatalogueText(nFirst));
    SetCellText(3, 1, CatalogueText(nSecond));
}

// Moves loading on to the next sheet. While sheets of the layout remain in front, it steps to the
// one before; on sheet 1 it inserts a new sheet there, which pushes the full one to 2. Loading
// thus stays on the lowest number, and the distance of a sheet from m_nLoadSheet tells how many
// sheets ago it was filled, which is what the row table relies on.
void CEntrySheet::AddSheet()
{
    if (m_nLoadSheet == 1) {
        InsertSheets(1, 1);
        m_nLoadSheet = GetCurrentSheet();
        // The row table and the copying below expect the new sheet to be number 1, so it is made
        // current when the control left another one selected.
        if (m_nLoadSheet != 1) {
            SetCurrentSheet(1);
            m_nLoadSheet = 1;
        }
        NameSheets();
        // Copies the sheet just filled onto the new one, so that the user's columns and formats
        // continue there, and then clears the entry columns, whose copied rows belong to other
        // elements.
        if (CEntrySheetOptions::Get().bCopyLayout) {
            SetCurrentSheet(m_nLoadSheet + 1);
            SetSelection(-1, -1, 1, 1);
            EditCopy();
            SetSelection(1, 1, 1, 1);
            SetCurrentSheet(m_nLoadSheet);
            SetSelection(1, 1, 1, 1);
            EditPaste();
            ClearRange(-1, 1, 1, std::max(1, GetEntryColumnCount()), 3);
        }
    } else {
        --m_nLoadSheet;
        SetCurrentSheet(m_nLoadSheet);
    }
    // The headings are set per sheet, so the new one needs its own. The next row goes back to the
    // empty state, as no element is written here yet.
    BuildColumns();
    m_nNextRow = ShowPictures();
    const long nCurrent = GetCurrentSheet();
    for (long s = GetSheetCount(); s >= 1; --s) {
        SetCurrentSheet(s);
        InitSheetProperties();
    }
    SetCurrentSheet(nCurrent);
    SetTopRow(1);
    SetLeftCol(1);
}

// ---------------------------------------------------------------- progress

long long CEntrySheet::SteadyClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The clock is called through a pointer, so another one can be put in its place. A steady clock
// does not follow changes of the system time, so the measured delays cannot turn negative.
long long (*CEntrySheet::s_pfnClockMs)() = &CEntrySheet::SteadyClockMs;

// Without the services object no display appears and the pass runs on; ProgressContinues then
// answers TRUE throughout.
void CEntrySheet::StartLoadProgress(int nElements, int nDone)
{
    EndProgress();
    CSheetServices* pServices = CSheetServices::Get();
    if (!pServices)
        return;
    CString strDone, strCount;
    strDone.Format(u"%d", nDone);
    strCount.Format(u"%d", nElements);
    m_pProgress = pServices->StartProgress(CatalogueText(IDS_SHEET_LOAD_PROGRESS),
                                           CatalogueText(IDS_SHEET_LOAD_PROGRESS_2, strDone, strCount));
}

void CEntrySheet::StartFindProgress()
{
    EndProgress();
    if (CSheetServices* pServices = CSheetServices::Get())
        m_pProgress = pServices->StartProgress(CatalogueText(IDS_SHEET_FIND_PROGRESS, m_strSearch),
                                               CatalogueText(IDS_SHEET_FIND_PROGRESS_2));
}

void CEntrySheet::EndProgress()
{
    delete m_pProgress;
    m_pProgress = nullptr;
}

BOOL CEntrySheet::ProgressContinues()
{
    return !m_pProgress || m_pProgress->IsContinuing();
}

// ---------------------------------------------------------------- scrolling and loading all

void CEntrySheet::OnTopRowChanged()
{
    const long nTop = GetTopRow();
    if (nTop > kTopRowHorizon)
        return;
    // The flag is raised when loading itself changes the sheet or steps the cursor back. It
    // swallows one scroll event and is lowered again, so that this movement does not start another
    // pass.
    if (m_bIgnoreNextScroll || nTop == m_nLastTopRow || nTop < 2) {
        m_bIgnoreNextScroll = FALSE;
        return;
    }
    // Loads ahead while the user scrolls down: with top row 30 a pass starts as soon as the loaded
    // rows end before row 30 + kTopRowReach. This holds only on the sheet being loaded, since the
    // sheets filled earlier are complete.
    if (m_nNextRow < nTop + kTopRowReach && !m_bAllLoaded && m_nNextRow != 0 && GetCurrentSheet() == m_nLoadSheet &&
        nTop > m_nLastTopRow && (m_pObject || m_pSingleValue))
        LoadRows(m_nNextRow);
}

BOOL CEntrySheet::OnTopRowEvent()
{
    OnTopRowChanged();
    return FALSE;
}

void CEntrySheet::OnLoadAll()
{
    // The raised limit stays in force until a stopped pass, Reload or a reset puts the option's
    // value back.
    m_nPassLimit = kLoadAll;
    if (m_pObject)
        LoadRows(m_nNextRow);
}

void CEntrySheet::OnUpdateLoadAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pObject && !m_bAllLoaded);
}

void CEntrySheet::OnReloadCommand()
{
    // Clearing has to come first: it goes by the present number of entry columns, and Reload may
    // build a different number.
    ClearSheets(TRUE);
    Reload();
}

// ---------------------------------------------------------------- clearing

void CEntrySheet::ClearSheets(BOOL bKeepLayout)
{
    if (!::IsWindow(m_hWnd))
        return;
    CWaitCursor wait;
    // With bKeepLayout only the entry columns are emptied, on each sheet, and the user's cells and
    // sheets stay. Otherwise a single cleared sheet remains: of three sheets the first two are
    // deleted and the last one is emptied.
    if (bKeepLayout) {
        for (long s = GetSheetCount(); s >= 1; --s) {
            SetCurrentSheet(s);
            ClearRange(-1, 1, 1, std::max(1, GetEntryColumnCount()), 3);
            SetSelection(1, 1, 1, 1);
            SetTopRow(1);
            SetLeftCol(1);
        }
    } else {
        const long nCount = GetSheetCount();
        if (nCount > 1)
            DeleteSheets(1, nCount - 1);
        ClearRange(-1, -1, -1, -1, 1);
        Method215(1, 1, kRowLimit, 50, 1);
        Method227(1, 1, kRowLimit, 50, 1);
        SetProperty25Short(1);
        SetProperty6Short(1);
        SetTopRow(1);
        SetLeftCol(1);
    }
    NameSheets();
}

// ---------------------------------------------------------------- rows to elements

int CEntrySheet::GetCurrentElementNumber()
{
    if (!::IsWindow(m_hWnd))
        return -1;
    // With loading on sheet 1 and the user on sheet 3, the distance is 2, the third list from the
    // end. A sheet in front of the one being loaded gives a negative distance and so -1, as
    // nothing is loaded there yet.
    return m_rows.GetCellFromEnd(int(GetCurrentSheet()) - m_nLoadSheet, int(GetRow()));
}

BOOL CEntrySheet::CanOpenSelection()
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    return GetCurrentElementNumber() != -1 && GetCol() <= GetEntryColumnCount();
}

// Makes a new reference to the element of the current row, which the caller owns, or null when the
// row has none. Only element numbers are kept per row, so the element is found by counting from
// the first again: number 3 takes two steps. This relies on the collection giving its elements in
// the order they were loaded in.
StoreValueRef* CEntrySheet::GetSelectedObject()
{
    if (!g_session)
        return nullptr;
    StoreValueRef* pRef = nullptr;
    const int n = GetCurrentElementNumber();
    const BOOL bRead = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreAccessScope scope(kAccessReadWrite);
        if (m_pObject && n != -1) {
            std::unique_ptr<StoreCollectionCursor> cursor(OpenElementCursor(m_pObject->GetKey()));
            StoreKey e = FirstCursorEntry(cursor.get());
            for (int pos = 1; e && pos < n; ++pos)
                e = NextCursorEntry(cursor.get());
            if (e)
                pRef = new StoreValueRef(e);
        } else if (!m_pObject && m_pSingleValue) {
            pRef = new StoreValueRef(m_pSingleValue->GetKey());
        }
        scope.Complete();
    });
    if (!bRead) {
        // The reference may exist already when the scope fails to complete, which is why it is
        // declared outside the lambda and deleted here.
        delete pRef;
        AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND, 0);
        return nullptr;
    }
    return pRef;
}

void CEntrySheet::OnOpenObject()
{
    StoreValueRef* pRef = GetSelectedObject();
    if (!pRef)
        return;
    CAppServices* pApp = CAppServices::Get();
    if (!pApp) {
        delete pRef;
        return;
    }
    StoreValueRef* pLocated = LocateForOpening(pRef);
    if (!pLocated)
        return;
    CString strClass = m_strClassHint;
    pApp->OpenObject(m_strOwnerName, pLocated, strClass, nullptr, nullptr, CatalogueText(IDS_SHEET_OPEN_ENTRY));
}

BOOL CEntrySheet::OnCellDblClick(long nRow, long nCol)
{
    // Selected first, because OnOpenObject goes by the current row and not by the row of the
    // event.
    SetSelection(nRow, nCol, nRow, nCol);
    if (nCol <= GetEntryColumnCount())
        OnOpenObject();
    return TRUE;
}

// ---------------------------------------------------------------- control events

BOOL CEntrySheet::IsOutsideDataArea(long r1, long c1, long r2, long c2)
{
    // The data area spans row 1 to the last used row and the entry columns. With 20 rows and 3
    // entry columns, columns 4 to 6 are outside, while a range from column 2 to 6 overlaps and is
    // not. The corners are put in order first, since a selection may be dragged upwards or to the
    // left.
    const long nLastRow = GetLastRow();
    const long nEntryCols = GetEntryColumnCount();
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    return r2 < 1 || r1 > nLastRow || c2 < 1 || c1 > nEntryCols;
}

BOOL CEntrySheet::OnCellChangedEvent(long, long)
{
    // the cells of the elements are the store's: an edit there is taken back; an edit beyond
    // them (a note, a sum) belongs to the layout
    if (!m_pObject && !m_pSingleValue) {
        Method129();
        return TRUE;
    }
    if (GetCol() > GetEntryColumnCount() || GetRow() >= GetLastRow())
        m_bLayoutChanged = TRUE;
    else
        Method129();
    return TRUE;
}

BOOL CEntrySheet::OnRightClickEvent(long nRow, long nCol)
{
    OnCellContextMenu(nRow, nCol);
    return TRUE;
}

BOOL CEntrySheet::OnColumnResizedEvent(long, long)
{
    // Widths are part of a stored setting, so a change of one counts as a change of the layout and
    // makes the sheet offer to save.
    m_bLayoutChanged = TRUE;
    return FALSE;
}

BOOL CEntrySheet::OnMouseMoveEvent(short, short, long, long)
{
    // The pointer moving over the sheet gives it the focus, after its view has been made the
    // active one. Once the sheet has the focus this returns at once, so the work is not repeated
    // for each movement.
    if (HasFocus())
        return FALSE;
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pParent = GetParent();
    auto& link = platform::DocView();
    if (pFrame && pParent && link.asView) {
        CView* pView = link.asView(pParent);
        if (pView && pFrame->GetActiveView() != pView)
            pFrame->SetActiveView(pView, TRUE);
    }
    SetFocus();
    return FALSE;
}

BOOL CEntrySheet::OnKeyUpEvent(short* pnKey, short)
{
    if (pnKey && *pnKey == VK_DELETE)
        OnDeleteKey();
    return FALSE;
}

void CEntrySheet::OnDeleteKey()
{
    const short nRanges = GetSelectionCount();
    if (GetLastRow() > 0 && GetLastCol() > 0 && nRanges > 0) {
        long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        GetSelection(0, &r1, &c1, &r2, &c2);
        // Cells of elements are left alone; a range beyond them is cleared and counts as a change
        // of the layout.
        if (IsOutsideDataArea(r1, c1, r2, c2)) {
            ClearSelection(1);
            m_bLayoutChanged = TRUE;
        }
    }
    // Drawn objects are considered only when no cells are selected, so one key press never removes
    // both.
    if (nRanges > 0)
        return;
    long nObject = 0;
    try {
        // Qualified with the base class, because this class has a method of the same name without
        // parameters that hides it.
        CSheetCtrl::GetSelectedObject(0, &nObject);
    } catch (CException* e) {
        e->Delete();
        nObject = 0;
    }
    if (nObject == 0 || AfxMessageBox(CatalogueText(IDS_SHEET_DELETE_OBJECTS), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return;
    try {
        DeleteSelection();
    } catch (CException* e) {
        e->Delete();
    }
    m_bLayoutChanged = TRUE;
}

void CEntrySheet::OnRButtonDown(UINT, CPoint)
{
    SetFocus();
}

void CEntrySheet::OnCellContextMenu(long nRow, long nCol)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    GetRangeRect(nRow, nCol, nRow, nCol, &left, &top, &width, &height, &zoom);
    // the control's units are twips
    CClientDC dc(this);
    const int dpiX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
    const int dpiY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
    // An inch has 1440 twips, so at 96 dots per inch a cell 720 twips wide measures 48 pixels.
    const int w = int(width * dpiX / 1440), h = int(height * dpiY / 1440);
    CPoint corner(int(left * dpiX / 1440), int(top * dpiY / 1440));
    ClientToScreen(&corner);
    // When the pointer is not over the cell, the menu opens at the middle of the cell instead.
    if (pt.x < corner.x || pt.x > corner.x + w)
        pt.x = corner.x + w / 2;
    if (pt.y < corner.y || pt.y > corner.y + h)
        pt.y = corner.y + h / 2;
    // The menu's commands and their enabling go by the selected cell, so the cell is selected
    // before the menu appears.
    SetSelection(nRow, nCol, nRow, nCol);
    CAppServices* pApp = CAppServices::Get();
    if (!pApp)
        return;
    // the sheet has no panel of a form that could store a value as an object
    const CString strKey = m_strSettingKey;
    pApp->TrackObjectMenu(m_strCommonClass, FALSE, HasSeveralEntries(), strKey.IsEmpty() ? nullptr : &strKey, &pt);
}

void CEntrySheet::OnOpenObjectCommand()
{
    OnOpenObject();
}

void CEntrySheet::OnUpdateCellCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanOpenSelection());
}

void CEntrySheet::OnInspect()
{
    StoreValueRef* pRef = GetSelectedObject();
    if (!pRef)
        return;
    // The inspector takes the reference over; without an application object nobody does, so it is
    // deleted here.
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenInspector(pRef);
    else
        delete pRef;
}

void CEntrySheet::OnObjectDiagram()
{
    StoreValueRef* pRef = GetSelectedObject();
    if (!pRef)
        return;
    CString strClass = m_strCommonClass;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenObjectDiagram(pRef, strClass);
    else
        delete pRef;
}

void CEntrySheet::OnEditDefinition()
{
    EditSelectedDefinition();
}

void CEntrySheet::OnOpenEntries()
{
    BOOL bOwned = FALSE;
    StoreValueRef* pContext = nullptr;
    CString strType, strName;
    StoreValueRef* pTarget = GetOpenTarget(&bOwned, &pContext, strType, strName);
    if (!pTarget)
        return;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenObjectDoc(pTarget, bOwned, pContext == pTarget ? pTarget : nullptr, strType, strName, nullptr);
    else
        delete pTarget;
}

void CEntrySheet::OnUpdateOpenEntries(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasSeveralEntries());
}

// ---------------------------------------------------------------- reset, reload, detach, rebuild

void CEntrySheet::ResetSheetState()
{
    // Puts the loading state back to what the constructor sets. It leaves the window, the columns
    // and the setting alone, which Reset handles around this call.
    m_nLoadSheet = 1;
    m_bLayoutChanged = FALSE;
    delete m_pSingleValue;
    m_pSingleValue = nullptr;
    m_nTaken = 0;
    m_rows.RemoveAll();
    m_bAllLoaded = FALSE;
    m_nPassLimit = CEntrySheetOptions::Get().nElementsPerPass;
    m_bValueList = FALSE;
    m_nLastTopRow = 0;
    m_nFirstDataRow = ShowPictures() + 1;
    m_nNextRow = ShowPictures();
    m_bIgnoreNextScroll = FALSE;
    // A posted reset may still be waiting in the queue. With the flag lowered it does nothing when
    // it arrives, so it cannot wipe what has been bound since.
    m_bResetPending = FALSE;
}

void CEntrySheet::Reset()
{
    ClearSettingCombo();
    // Saving needs the setting's key and name, the class, the binding and the sheet's cells, so
    // the question comes before any of them is dropped.
    OfferSaveSetting();
    m_strSettingKey.Empty();
    m_strSettingName.Empty();
    if (::IsWindow(m_hWnd)) {
        // Leaves any drawing mode and goes back to plain selecting.
        SetProperty90Short(0);
        ClearSheets(FALSE);
    }
    ResetSheetState();
    if (::IsWindow(m_hWnd)) {
        SetLetterHeadings();
        SetSheetName(1, CatalogueText(IDS_SHEET_EMPTY_NAME));
        InitSheetProperties();
        SetSelection(m_nFirstDataRow, 1, m_nFirstDataRow, 1);
        SetTopRow(1);
        SetLeftCol(1);
    }
    DeleteColumns();
    CEntryListBase::Reset();
    m_strTypePrefix.Empty();
    m_strElementType.Empty();
    m_strCommonClass.Empty();
    m_strRowType.Empty();
}

// Loads the bound object or value again from its first element, under the layout that
// GetLayoutName now gives. It does not clear cells; its callers do that before, since the old rows
// would otherwise show through where the new ones are fewer. It also lowers the changed flag, so a
// caller that wants it raised sets it afterwards.
void CEntrySheet::Reload()
{
    m_nTaken = 0;
    if (::IsWindow(m_hWnd)) {
        m_nLoadSheet = GetSheetCount();
        SetCurrentSheet(m_nLoadSheet);
    }
    m_nNextRow = ShowPictures();
    m_rows.RemoveAll();
    DeleteColumns();
    m_bAllLoaded = FALSE;
    m_nPassLimit = CEntrySheetOptions::Get().nElementsPerPass;
    m_bValueList = FALSE;
    // the query goes with the cursor
    delete m_pCursor;
    // A null cursor makes the next pass open one at the first element and begin the row table with
    // a new list.
    m_pCursor = nullptr;
    delete m_pQuery;
    m_pQuery = nullptr;
    m_nFirstDataRow = ShowPictures() + 1;
    InitSheetProperties();
    BuildColumns();
    m_bLayoutChanged = FALSE;
    LoadRows(m_nFirstDataRow);
    if (::IsWindow(m_hWnd)) {
        SetTopRow(1);
        SetLeftCol(1);
    }
}

// Hands over the layout and its key and leaves the sheet unbound. The block belongs to the caller,
// and OpenWithSetting takes such a block and frees it. The key is copied out before Reset empties
// it.
HGLOBAL CEntrySheet::Detach(CString& strSettingKey)
{
    HGLOBAL hBlock = nullptr;
    if (::IsWindow(m_hWnd)) {
        // the block holds the layout only: the next binding loads its own rows into it
        ClearSheets(TRUE);
        long h = 0;
        WriteToHandle(&h, 0);
        hBlock = h ? static_cast<HGLOBAL>(UlongToHandle(static_cast<ULONG>(h))) : nullptr;
    }
    strSettingKey = m_strSettingKey;
    Reset();
    return hBlock;
}

void CEntrySheet::OnObjectChanged(const CString* pObjectName, const CString* pSettingName)
{
    if (!m_pObject && !m_pSingleValue)
        return;
    CSheetServices* pServices = CSheetServices::Get();
    const BOOL bRefresh = pServices && pServices->InDefinitionRefresh();
    if (!bRefresh && (pObjectName || pSettingName)) {
        // only a change of the class (while no setting is current) or of the current setting
        // concerns the sheet
        const BOOL bClass =
            pObjectName && m_strSettingKey.IsEmpty() && *pObjectName == m_strCommonClass && !pSettingName;
        const BOOL bSetting = pSettingName && !m_strSettingKey.IsEmpty() && *pSettingName == m_strSettingKey;
        if (!bClass && !bSetting)
            return;
        // the entry columns fitted to the new definition on every sheet; the rest of the
        // workbook (formats, drawings, further sheets) stays
        if (::IsWindow(m_hWnd)) {
            // Going from 3 entry columns to 5 inserts columns 4 and 5, so a user's column 4 moves
            // to 6; going from 3 to 2 deletes column 3. Without this the user's cells would end up
            // under entry headings or leave a gap.
            const long nOld = GetEntryColumnCount();
            BuildColumns();
            const long nNew = GetEntryColumnCount();
            const long nCurrent = GetCurrentSheet();
            for (long s = GetSheetCount(); s >= 1 && nNew != nOld; --s) {
                SetCurrentSheet(s);
                if (nNew > nOld)
                    InsertRange(-1, nOld + 1, 1, nNew, 4);
                else
                    DeleteRange(-1, nNew + 1, 1, nOld, 4);
            }
            SetCurrentSheet(nCurrent);
        }
    }
    m_nFirstDataRow = ShowPictures() + 1;
    ClearSheets(TRUE);
    Reload();
    // Set after Reload, which lowers it, so that the adapted layout is offered for saving.
    m_bLayoutChanged = TRUE;
}

LRESULT CEntrySheet::OnPostedReset(WPARAM, LPARAM)
{
    if (!m_bResetPending)
        return 0;
    Reset();
    WriteFixedFailure(IDS_SHEET_TOO_LARGE_1, IDS_SHEET_TOO_LARGE_2);
    return 0;
}

// ---------------------------------------------------------------- named sheet settings

namespace {
// The separator between the class and the name of a setting key, and the escape of the
// characters that would make a separator inside either part.
const TCHAR kKeySeparator[] = u"->";
const TCHAR kKeyEscape = u'\\';

// Puts the escape sign before each escape sign and each minus. The greater-than sign needs none,
// as it forms a separator only behind a bare minus. The name a-b becomes a\-b in the key.
CString EscapeKeyPart(const CString& s)
{
    CString out;
    for (int i = 0; i < s.GetLength(); ++i) {
        const TCHAR c = s[i];
        if (c == kKeyEscape || c == u'-')
            out += kKeyEscape;
        out += c;
    }
    return out;
}

// The position of the first separator that is not escaped; -1 when none.
int FindKeySeparator(const CString& key)
{
    // Steps over an escape sign together with the character behind it. In a\-b->x the minus at 2
    // is skipped that way and the answer is 4, so the class is Left(4) and the name starts at 6.
    for (int i = 0; i + 1 < key.GetLength(); ++i) {
        if (key[i] == kKeyEscape) {
            ++i;
            continue;
        }
        if (key[i] == kKeySeparator[0] && key[i + 1] == kKeySeparator[1])
            return i;
    }
    return -1;
}

// Drops each escape sign and keeps the character after it, the reverse of EscapeKeyPart. An escape
// sign at the very end has nothing to protect and is kept.
CString UnescapeKeyPart(const CString& s)
{
    CString out;
    for (int i = 0; i < s.GetLength(); ++i) {
        if (s[i] == kKeyEscape && i + 1 < s.GetLength())
            ++i;
        out += s[i];
    }
    return out;
}
} // namespace

CString CEntrySheet::MakeSettingKey(const CString& strClass, const CString& strName)
{
    return EscapeKeyPart(strClass) + kKeySeparator + EscapeKeyPart(strName);
}

CString CEntrySheet::SettingNameFromKey(const CString& strKey)
{
    const int at = FindKeySeparator(strKey);
    // The name starts two characters on, behind the separator. A key without a separator gives an
    // empty name.
    return at < 0 ? CString() : UnescapeKeyPart(strKey.Mid(at + 2));
}

CString CEntrySheet::SettingClassFromKey(const CString& strKey)
{
    const int at = FindKeySeparator(strKey);
    return at < 0 ? CString() : UnescapeKeyPart(strKey.Left(at));
}

// Stores the present layout under strKey and makes that setting current. A non-empty
// strRegisterFrom names the layout from which a new key is registered in the dictionary; saving
// under the present key passes none. The rows are cleared for writing, so both outcomes end with a
// Reload that brings them back.
BOOL CEntrySheet::WriteSetting(const CString& strKey, const CString& strName, const CString& strRegisterFrom)
{
    if (!::IsWindow(m_hWnd) || !g_session || strKey.IsEmpty() || m_strCommonClass.IsEmpty())
        return FALSE;
    CWaitCursor wait;
    // the layout without the rows: the rows are loaded again afterwards
    ClearSheets(TRUE);
    long h = 0;
    BOOL bWritten = TRUE;
    try {
        WriteToHandle(&h, 0);
    } catch (CException* e) {
        e->Delete();
        bWritten = FALSE;
    }
    HGLOBAL hBlock = h ? static_cast<HGLOBAL>(UlongToHandle(static_cast<ULONG>(h))) : nullptr;
    StoreBlock block;
    if (hBlock) {
        const size_t n = ::GlobalSize(hBlock);
        const auto* p = static_cast<const unsigned char*>(::GlobalLock(hBlock));
        if (p)
            block.assign(p, p + n);
        ::GlobalUnlock(hBlock);
        ::GlobalFree(hBlock);
    }
    BOOL bStored = FALSE;
    if (bWritten && !block.empty()) {
        // the old block and record go and the new come in one transaction: a failure keeps the old
        TransactionScope scope(u"StoreSheetSetting", kAccessReadWrite, "sheet setting not stored (error %d)");
        scope.Run([&](StoreTransaction&) {
            if (g_session->IsDefined(strKey))
                g_session->DeleteNamedBlock(strKey);
            g_session->StoreNamedBlock(block, strKey, m_strCommonClass, strName);
            if (!strRegisterFrom.IsEmpty() && strRegisterFrom != strKey) {
                StoreDictionary dict;
                dict.RegisterSetting(strRegisterFrom, strKey);
                dict.Finish();
            }
        });
        bStored = scope.Succeeded();
    }
    if (!bStored) {
        // nothing changed: the rows come back under the layout the user has, still changed
        const BOOL bChanged = m_bLayoutChanged;
        // Reload lowers the changed flag. It is kept in bChanged and restored, so a failed save
        // still counts as unsaved.
        AfxMessageBox(CatalogueText(IDS_SHEET_SETTING_NOT_STORED, strName), MB_ICONHAND, 856);
        Reload();
        m_bLayoutChanged = bChanged;
        return FALSE;
    }
    // The key is set before Reload so that the columns are looked up under the stored setting. It
    // changes only after the transaction has succeeded.
    m_strSettingKey = strKey;
    m_strSettingName = strName;
    Reload();
    m_bLayoutChanged = FALSE;
    Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreDictionary dict;
        // The dictionary may write into this argument, as ApplyRememberedSetting uses it to fetch
        // a name, so it gets a copy. This step is trapped on its own: if it fails, the setting is
        // still stored and the answer stays TRUE.
        CString strRemembered = m_strSettingName;
        dict.RememberSetting(m_strCommonClass, strRemembered);
        dict.Finish();
    });
    FillSettingCombo();
    return TRUE;
}

BOOL CEntrySheet::StoreSettingAs(const CString& strName)
{
    if (strName.IsEmpty() || m_strCommonClass.IsEmpty())
        return FALSE;
    // with a setting current its key stays; else the name makes a new one
    CString strKey = m_strSettingKey, strSettingName = m_strSettingName, strFrom;
    if (strKey.IsEmpty()) {
        strKey = MakeSettingKey(m_strCommonClass, strName);
        strSettingName = strName;
        strFrom = m_strCommonClass;
    }
    if (!WriteSetting(strKey, strSettingName, strFrom))
        return FALSE;
    if (CSheetServices* p = CSheetServices::Get())
        p->BroadcastSheetSettingListChanged(strKey);
    return TRUE;
}

BOOL CEntrySheet::SaveSetting()
{
    if (m_strSettingKey.IsEmpty())
        return SaveSettingAs();
    const CString strKey = m_strSettingKey;
    if (!WriteSetting(strKey, m_strSettingName, CString()))
        return FALSE;
    if (CSheetServices* p = CSheetServices::Get()) {
        CString strBroadcast = strKey;
        // While the flag is up, OnSettingSaved ignores the message, so this sheet does not load
        // again what it has just written; other sheets with the same setting do.
        m_bSavingSetting = TRUE;
        p->BroadcastSheetSettingSaved(strBroadcast);
        m_bSavingSetting = FALSE;
    }
    return TRUE;
}

BOOL CEntrySheet::SaveSettingAs()
{
    CSheetServices* pServices = CSheetServices::Get();
    if (!pServices || m_strCommonClass.IsEmpty())
        return FALSE;
    const CString strOld = m_strSettingKey;
    CString strName = m_strSettingName;
    if (!pServices->ChooseSheetSetting(m_strCommonClass, strName, kSettingSaveAs) || strName.IsEmpty())
        return FALSE;
    CString strKey = MakeSettingKey(m_strCommonClass, strName);
    // A new setting is registered from the layout it was made of: the setting current until now,
    // or the class itself when there was none.
    const CString strFrom = strOld.IsEmpty() ? m_strCommonClass : strOld;
    if (!WriteSetting(strKey, strName, strFrom))
        return FALSE;
    pServices->BroadcastSheetSettingListChanged(strKey);
    return TRUE;
}

void CEntrySheet::DropSetting()
{
    const CString strClass = m_strCommonClass;
    // Emptied before Reload, so that the columns come from the class again. The remembered name is
    // forgotten as well, or the next binding of this class would bring the setting back.
    m_strSettingKey.Empty();
    m_strSettingName.Empty();
    if (m_pObject || m_pSingleValue) {
        ApplyPlainLayout();
        Reload();
    }
    if (!strClass.IsEmpty() && g_session)
        Trapped(StoreErrorTrap::g_defaultCategory, [&] {
            StoreDictionary dict;
            dict.ForgetSetting(strClass);
            dict.Finish();
        });
    FillSettingCombo();
}

void CEntrySheet::OfferSaveSetting()
{
    if (!m_bLayoutChanged || !CEntrySheetOptions::Get().bOfferSave || (!m_pObject && !m_pSingleValue))
        return;
    if (AfxMessageBox(CatalogueText(IDS_SHEET_OFFER_SAVE), MB_YESNO | MB_ICONEXCLAMATION, 855) == IDYES)
        SaveSetting();
    // Lowered whatever the answer was, so the same changes are asked about once.
    m_bLayoutChanged = FALSE;
}

// TRUE means that SelectSetting has applied the layout and loaded the rows, and the caller must
// not load them again. With FALSE no setting is current, and the caller builds the columns itself.
BOOL CEntrySheet::ApplyRememberedSetting()
{
    if (!CEntrySheetOptions::Get().bApplyRemembered || m_strCommonClass.IsEmpty() || !g_session)
        return FALSE;
    m_strSettingName.Empty();
    CString strName;
    BOOL bRemembered = FALSE;
    Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreDictionary dict;
        bRemembered = dict.RememberSetting(m_strCommonClass, strName);
        dict.Finish();
    });
    if (!bRemembered || strName.IsEmpty())
        return FALSE;
    const CString strKey = MakeSettingKey(m_strCommonClass, strName);
    BOOL bDefined = FALSE;
    Trapped(StoreErrorTrap::g_defaultCategory, [&] { bDefined = g_session->IsDefined(strKey); });
    if (bDefined && SelectSetting(strKey, TRUE))
        return TRUE;
    // no longer stored (or damaged): forgotten
    Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        // Forgetting the name keeps the next binding of this class from trying the missing or
        // unreadable setting again.
        StoreDictionary dict;
        dict.ForgetSetting(m_strCommonClass);
        dict.Finish();
    });
    m_strSettingKey.Empty();
    m_strSettingName.Empty();
    return FALSE;
}

void CEntrySheet::SetSettingCombo(CComboBox* pCombo)
{
    m_pSettingCombo = pCombo;
    FillSettingCombo();
}

void CEntrySheet::ClearSettingCombo()
{
    if (m_pSettingCombo && ::IsWindow(m_pSettingCombo->m_hWnd))
        m_pSettingCombo->ResetContent();
}

void CEntrySheet::FillSettingCombo()
{
    ClearSettingCombo();
    if (!m_pSettingCombo || !::IsWindow(m_pSettingCombo->m_hWnd))
        return;
    if (g_session && !m_strCommonClass.IsEmpty()) {
        CStringList keys, classes, names;
        Trapped(StoreErrorTrap::g_defaultCategory, [&] { g_session->ListObjects(keys, classes, names); });
        // The lists run in parallel, one entry per setting, so classes and names are walked in
        // step and the names of this class are picked out. After a trapped failure the lists may
        // be empty, and the combo then offers just the entry for no setting.
        POSITION c = classes.GetHeadPosition(), n = names.GetHeadPosition();
        while (c && n) {
            const CString& strClass = classes.GetNext(c);
            const CString& strName = names.GetNext(n);
            if (strClass == m_strCommonClass)
                m_pSettingCombo->AddString(strName);
        }
    }
    const CString strNone = CatalogueText(IDS_SHEET_NO_SETTING);
    m_pSettingCombo->AddString(strNone);
    const int i = m_pSettingCombo->FindStringExact(-1, m_strSettingName.IsEmpty() ? strNone : m_strSettingName);
    m_pSettingCombo->SetCurSel(i);
}

void CEntrySheet::SelectSettingByName(const CString& strName)
{
    if (strName == CatalogueText(IDS_SHEET_NO_SETTING)) {
        if (!m_strSettingKey.IsEmpty())
            DropSetting();
        return;
    }
    if (m_strCommonClass.IsEmpty() || strName.IsEmpty())
        return;
    const CString strKey = MakeSettingKey(m_strCommonClass, strName);
    if (strKey == m_strSettingKey)
        return;
    // Asked while the old setting is still current, because saving writes under the current key.
    OfferSaveSetting();
    if (!SelectSetting(strKey, TRUE))
        FillSettingCombo(); // the combo shows the setting the sheet has
}

void CEntrySheet::OnSettingStored(const CString& strSettingKey)
{
    // Treats the key as gone: a sheet that uses it falls back to the plain layout, any other just
    // lists the settings anew.
    if (!m_strSettingKey.IsEmpty() && strSettingKey == m_strSettingKey)
        DropSetting();
    else
        FillSettingCombo();
}

void CEntrySheet::ApplyDisplaySettings()
{
    // A stored setting brings its own look, so changed display options reach only sheets without
    // one.
    if (!m_strSettingKey.IsEmpty() || !::IsWindow(m_hWnd))
        return;
    InitSheetProperties();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CEntrySheet::OnSettingSaved(const CString& strSettingKey)
{
    if (m_bSavingSetting || m_strSettingKey.IsEmpty() || strSettingKey != m_strSettingKey)
        return;
    m_nFirstDataRow = ShowPictures() + 1;
    // The layout has been replaced in the store, so everything the old one left behind goes, the
    // user's cells and extra sheets included, before it is read again.
    ClearSheets(FALSE);
    SelectSetting(strSettingKey, TRUE);
}

void CEntrySheet::OnSettingListChanged(const CString&)
{
    FillSettingCombo();
}

// Reads a stored layout into the control, makes it the current setting and loads the rows under
// it. Key and name are set only after the control has accepted the block, so a missing or damaged
// setting leaves them as they were. On success the setting is also remembered for the class.
BOOL CEntrySheet::SelectSetting(const CString& strKey, BOOL bReportDamage)
{
    if (!::IsWindow(m_hWnd) || !g_session)
        return FALSE;
    StoreBlock block;
    BOOL bRead = FALSE;
    Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreAccessScope scope(kAccessReadWrite);
        bRead = g_session->ReadNamedBlock(strKey, block);
        scope.Complete();
    });
    if (!bRead || block.empty())
        return FALSE;
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(::GlobalLock(hBlock), block.data(), block.size());
    ::GlobalUnlock(hBlock);
    BOOL bApplied = TRUE;
    try {
        ReadFromHandle(static_cast<long>(HandleToUlong(hBlock)), 0);
    } catch (CException* e) {
        // a damaged block: the sheet keeps its default layout
        e->Delete();
        bApplied = FALSE;
    }
    ::GlobalFree(hBlock);
    if (!bApplied) {
        if (bReportDamage)
            AfxMessageBox(CatalogueText(IDS_SHEET_SETTING_DAMAGED, SettingNameFromKey(strKey)), MB_ICONHAND, 0);
        return FALSE;
    }
    m_strSettingKey = strKey;
    m_strSettingName = SettingNameFromKey(strKey);
    ClearSheets(TRUE);
    Reload();
    if (!m_strCommonClass.IsEmpty())
        Trapped(StoreErrorTrap::g_defaultCategory, [&] {
            StoreDictionary dict;
            CString strRemembered = m_strSettingName;
            dict.RememberSetting(m_strCommonClass, strRemembered);
            dict.Finish();
        });
    FillSettingCombo();
    return TRUE;
}

void CEntrySheet::SelectSetting(const CString& strSettingKey)
{
    SelectSetting(strSettingKey, TRUE);
}

BOOL CEntrySheet::DeleteSetting(const CString& strKey)
{
    if (!g_session)
        return FALSE;
    // Both changes run in one transaction, and the sheet gives up the setting only after it has
    // succeeded.
    TransactionScope scope(u"DeleteSheetSetting", kAccessReadWrite, "sheet setting not deleted (error %d)");
    scope.Run([&](StoreTransaction&) {
        g_session->DeleteNamedBlock(strKey);
        StoreDictionary dict;
        dict.FillDefinitionByNameA(strKey);
        dict.Finish();
    });
    if (!scope.Succeeded())
        return FALSE;
    if (m_strSettingKey == strKey)
        DropSetting();
    else
        FillSettingCombo();
    return TRUE;
}

BOOL CEntrySheet::UsesSetting(const CString& strSettingKey)
{
    return !m_strSettingKey.IsEmpty() && m_strSettingKey == strSettingKey;
}

// ---------------------------------------------------------------- find

BOOL CEntrySheet::FindNext(const CString& strText)
{
    if (!::IsWindow(m_hWnd) || strText.IsEmpty())
        return FALSE;
    m_strSearch = strText;
    CString strWanted = strText;
    strWanted.MakeLower();
    const long nLastCol = std::max<long>(1, GetLastCol());
    // from the cell right of the selected one, or from (1, 1) when nothing is selected
    long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    GetSelection(0, &r1, &c1, &r2, &c2);
    long row = r1 >= 1 ? r1 : 1;
    // With cell (4, 2) selected the search begins at (4, 3), so calling it again moves on from the
    // last hit. The loop sets the column back to 1 for each further row. It does not wrap round to
    // the top.
    long col = r1 >= 1 && c1 >= 1 ? c1 + 1 : 1;
    // rows below the loaded ones hold nothing the sheet wrote
    CWaitCursor wait;
    BOOL bCancelled = FALSE;
    int nExamined = 0;
    for (; row < m_nNextRow && !bCancelled; ++row, col = 1) {
        // The display opens on the 102nd row examined; a shorter search shows none. From then on
        // the user can stop it at rows that are multiples of 20.
        if (++nExamined > 101 && !m_pProgress)
            StartFindProgress();
        else if (m_pProgress && row % 20 == 0) {
            m_pProgress->Step();
            if (!ProgressContinues()) {
                bCancelled = TRUE;
                break;
            }
        }
        for (; col <= nLastCol; ++col) {
            if (GetCellType(row, col) == 0)
                continue;
            CString strCell = GetCellText(row, col);
            strCell.MakeLower();
            if (strCell.Find(strWanted) != -1) {
                EndProgress();
                SetSelection(row, col, row, col);
                // The view moves only when the hit is above the top row or more than 20 rows below
                // it: with top row 10, hits in rows 10 to 30 leave the view alone.
                if (row < GetTopRow() || row > GetTopRow() + 20)
                    SetTopRow(row);
                return TRUE;
            }
        }
    }
    EndProgress();
    // a search the user stopped says nothing more
    if (!bCancelled)
        AfxMessageBox(CatalogueText(IDS_SHEET_NOT_FOUND, strText), MB_ICONINFORMATION, 0);
    return FALSE;
}

void CEntrySheet::OnFind()
{
    CSheetServices* pServices = CSheetServices::Get();
    if (!pServices || (!m_pObject && !m_pSingleValue))
        return;
    CString strText = m_strSearch;
    if (!pServices->AskFindText(strText) || strText.IsEmpty())
        return;
    m_strSearch = strText;
    m_strSearch.MakeLower();
    FindNext(m_strSearch);
}

void CEntrySheet::OnFindCommand()
{
    OnFind();
}

void CEntrySheet::OnUpdateBound(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pObject != nullptr || m_pSingleValue != nullptr);
}

// ---------------------------------------------------------------- the setting commands

void CEntrySheet::OnChooseSetting()
{
    CSheetServices* pServices = CSheetServices::Get();
    if (!pServices || m_strCommonClass.IsEmpty())
        return;
    OfferSaveSetting();
    CString strName;
    if (!pServices->ChooseSheetSetting(m_strCommonClass, strName, kSettingChoose) || strName.IsEmpty())
        return;
    SelectSetting(MakeSettingKey(m_strCommonClass, strName), TRUE);
}

void CEntrySheet::OnSaveSetting()
{
    SaveSetting();
}

void CEntrySheet::OnUpdateSaveSetting(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((m_pObject != nullptr || m_pSingleValue != nullptr) && m_bLayoutChanged);
}

void CEntrySheet::OnSaveSettingAs()
{
    SaveSettingAs();
}

void CEntrySheet::OnDeleteSettingCommand()
{
    CSheetServices* pServices = CSheetServices::Get();
    if (!pServices || m_strCommonClass.IsEmpty())
        return;
    CString strName;
    if (!pServices->ChooseSheetSetting(m_strCommonClass, strName, kSettingDelete) || strName.IsEmpty())
        return;
    CString strKey = MakeSettingKey(m_strCommonClass, strName);
    // Other sheets may be showing this setting. They lose their layout when it is deleted, so the
    // user is asked first, and the broadcast after a successful deletion tells them.
    if (pServices->IsSheetSettingInUse(strKey) &&
        AfxMessageBox(CatalogueText(IDS_SHEET_DELETE_IN_USE, strName), MB_YESNO | MB_ICONQUESTION, 857) != IDYES)
        return;
    if (!DeleteSetting(strKey)) {
        AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND, 0);
        return;
    }
    pServices->BroadcastSheetSettingStored(strKey);
}

void CEntrySheet::OnDropSetting()
{
    DropSetting();
}

void CEntrySheet::OnUpdateSettingCurrent(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strSettingKey.IsEmpty());
}

void CEntrySheet::OnSettingProperties()
{
    if (CSheetServices* pServices = CSheetServices::Get())
        if (pServices->CanShowDefinitionProperties() && !m_strSettingKey.IsEmpty())
            pServices->ShowDefinitionProperties(m_strCommonClass, m_strSettingKey);
}

void CEntrySheet::OnUpdateSettingProperties(CCmdUI* pCmdUI)
{
    CSheetServices* pServices = CSheetServices::Get();
    pCmdUI->Enable(!m_strSettingKey.IsEmpty() && pServices && pServices->CanShowDefinitionProperties());
}

void CEntrySheet::OnSheetFont()
{
    if (!::IsWindow(m_hWnd))
        return;
    // the control's dialog applies the font itself; the application keeps it for new sheets
    ShowFontDialog();
    BSTR bstrFace = nullptr;
    short nSize = 0;
    GetFont(&bstrFace, &nSize);
    CString strFace(bstrFace);
    ::SysFreeString(bstrFace);
    if (strFace.GetLength() > 255)
        strFace = strFace.Left(255);
    // The control gives twentieths of a point and the application keeps points: 200 is stored as
    // 10.
    if (CSheetServices* pServices = CSheetServices::Get())
        pServices->StoreSheetFont(strFace, nSize / 20);
}

// Gives the value that the control's property 90 takes for a command. 0 means plain selecting and
// also an unknown command, which is why OnModeCommand does nothing for 0.
short CEntrySheet::ModeOfCommand(UINT nID)
{
    switch (nID) {
    case ID_SHEET_MODE_LINE: return 1;
    case ID_SHEET_MODE_BOX: return 2;
    case ID_SHEET_MODE_ELLIPSE: return 3;
    case ID_SHEET_MODE_ARROW: return 4;
    case ID_SHEET_MODE_NOTE: return 5;
    case ID_SHEET_MODE_OTHER: return 8;
    default: return 0;
    }
}

void CEntrySheet::OnModeCommand(UINT nID)
{
    const short nMode = ModeOfCommand(nID);
    if (!::IsWindow(m_hWnd) || nMode == 0)
        return;
    // the same command again goes back to plain selecting
    SetProperty90Short(GetProperty90Short() == nMode ? 0 : nMode);
    m_bLayoutChanged = TRUE;
}

void CEntrySheet::OnUpdateModeCommand(CCmdUI* pCmdUI)
{
    const short nMode = ModeOfCommand(pCmdUI->m_nID);
    const BOOL bBound = (m_pObject || m_pSingleValue) && ::IsWindow(m_hWnd);
    // notes go over cells: they need a selected range
    pCmdUI->Enable(bBound && (nMode != 5 || GetSelectionCount() > 0));
    pCmdUI->SetCheck(bBound && GetProperty90Short() == nMode ? 1 : 0);
}

void CEntrySheet::OnFindNext()
{
    if (!m_strSearch.IsEmpty())
        FindNext(m_strSearch);
}

void CEntrySheet::OnUpdateFindNext(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strSearch.IsEmpty());
}

// ---------------------------------------------------------------- the editing commands

BOOL CEntrySheet::IsBound()
{
    return (m_pObject != nullptr || m_pSingleValue != nullptr) && ::IsWindow(m_hWnd);
}

BOOL CEntrySheet::IsFirstRangeOutside()
{
    if (GetSelectionCount() <= 0)
        return FALSE;
    long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    GetSelection(0, &r1, &c1, &r2, &c2);
    return IsOutsideDataArea(r1, c1, r2, c2);
}

// Completes what OnFormatCommand starts: it lowers the control's own flag, runs the command and
// asks here whether that changed anything. An earlier change of the layout is never taken back.
void CEntrySheet::NoteControlModified()
{
    if (!m_bLayoutChanged)
        m_bLayoutChanged = GetModified();
}

// The one rule for each editing command, used to enable it and again when it runs. Formatting is
// allowed on the elements' cells, since it leaves their contents alone, while sorting, pasting,
// deleting and filling need a range outside the data area. Commands on drawn objects need a
// selected object.
BOOL CEntrySheet::CanRunEditCommand(UINT nID)
{
    if (!IsBound())
        return FALSE;
    const short nRanges = GetSelectionCount();
    const BOOL bUsedArea = GetLastRow() > 0 && GetLastCol() > 0;
    switch (nID) {
    case ID_SHEET_RECALCULATE:
    case ID_SHEET_SHOW_ZERO:
    case ID_SHEET_COPY:
    case ID_ENTRY_APPLY_COMMAND_TEXT: return TRUE;
    case ID_SHEET_ALIGN_LEFT:
    case ID_SHEET_BOLD:
    case ID_SHEET_ITALIC:
    case ID_SHEET_UNDERLINE:
    case ID_SHEET_FIT_ROWS: return nRanges > 0;
    case ID_SHEET_ALIGN_CENTRE: return nRanges > 0 || HasObjectSelection() != 0;
    // the rows of the elements stay where the row table has them: only cells outside sort
    case ID_SHEET_SORT: return nRanges > 0 && IsFirstRangeOutside();
    case ID_SHEET_PASTE: return nRanges > 0 ? IsFirstRangeOutside() : HasObjectSelection() != 0;
    case ID_SHEET_DELETE_SELECTION:
        if (nRanges > 0)
            return bUsedArea && IsFirstRangeOutside();
        return HasObjectSelection() != 0;
    // Filling down copies the top of the range into the rows below, so it takes a single range of
    // at least two rows whose first cell holds something.
    case ID_SHEET_FILL_DOWN: {
        if (!bUsedArea || nRanges != 1)
            return FALSE;
        long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        GetSelection(0, &r1, &c1, &r2, &c2);
        if (r1 > r2)
            std::swap(r1, r2);
        if (c1 > c2)
            std::swap(c1, c2);
        if (r1 < 1 || c1 < 1) // whole rows or columns meet the data area's first row or column
            return FALSE;
        return r2 > r1 && IsOutsideDataArea(r1, c1, r2, c2) && !GetCellText(r1, c1).IsEmpty();
    }
    case ID_SHEET_TO_FRONT:
    case ID_SHEET_TO_BACK:
    case ID_SHEET_GROUP: return HasObjectSelection() != 0;
    default: return FALSE;
    }
}

void CEntrySheet::OnRecalculate()
{
    if (!IsBound())
        return;
    CWaitCursor wait;
    try {
        Method151(1);
    } catch (CException* e) {
        e->Delete(); // nothing to tell: the cells stay as they are
    }
}

void CEntrySheet::OnFormatCommand(UINT nID)
{
    if (!CanRunEditCommand(nID))
        return;
    SetModified(FALSE);
    switch (nID) {
    case ID_SHEET_ALIGN_LEFT: Method165(); break;
    case ID_SHEET_BOLD: Method153(); break;
    case ID_SHEET_ITALIC: Method154(); break;
    case ID_SHEET_UNDERLINE: Method160(); break;
    case ID_SHEET_ALIGN_CENTRE: Method166(); break;
    default: return;
    }
    NoteControlModified();
}

// every editing command is enabled by its own rule, the one its handler checks again
void CEntrySheet::OnUpdateEditCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanRunEditCommand(pCmdUI->m_nID));
}

void CEntrySheet::OnSort()
{
    if (CanRunEditCommand(ID_SHEET_SORT))
        Method150();
}

void CEntrySheet::OnShowZero()
{
    if (IsBound())
        SetProperty110Bool(!GetProperty110Bool());
}

void CEntrySheet::OnUpdateShowZero(CCmdUI* pCmdUI)
{
    const BOOL bBound = IsBound();
    pCmdUI->Enable(bBound);
    pCmdUI->SetCheck(bBound && GetProperty110Bool() ? 1 : 0);
}

void CEntrySheet::OnCopy()
{
    if (IsBound())
        EditCopy();
}

void CEntrySheet::OnPaste()
{
    if (!CanRunEditCommand(ID_SHEET_PASTE))
        return;
    EditPaste();
    m_bLayoutChanged = TRUE;
}

void CEntrySheet::OnDeleteSelection()
{
    if (!CanRunEditCommand(ID_SHEET_DELETE_SELECTION))
        return;
    DeleteSelection();
    m_bLayoutChanged = TRUE;
}

void CEntrySheet::OnFillDown()
{
    if (CanRunEditCommand(ID_SHEET_FILL_DOWN))
        Method143();
}

void CEntrySheet::OnFitRows()
{
    if (!CanRunEditCommand(ID_SHEET_FIT_ROWS))
        return;
    const long nLastRow = GetLastRow();
    const long nLastCol = GetLastCol();
    if (nLastRow < m_nFirstDataRow || nLastCol < 1)
        return; // no data rows yet
    // The same two calls as in ApplyRowFormats, but made whatever the options say, because the
    // user has asked for them.
    Method215(m_nFirstDataRow, 1, nLastRow, nLastCol, 1);
    Method227(m_nFirstDataRow, 1, nLastRow, nLastCol, 1);
}

void CEntrySheet::OnObjectCommand(UINT nID)
{
    if (!CanRunEditCommand(nID))
        return;
    switch (nID) {
    case ID_SHEET_TO_FRONT: Method179(); break;
    case ID_SHEET_TO_BACK: Method183(); break;
    case ID_SHEET_GROUP: Method194(); break;
    default: break;
    }
}

void CEntrySheet::OnApplyCommandText()
{
    // The converted key is a temporary that lives until this call returns, so the callee has to
    // copy the text if it needs it later. Without a setting the text is empty.
    if (IsBound())
        ApplyCommandText(m_strSettingKey.ToUtf8().c_str());
}
