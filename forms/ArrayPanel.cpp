/*
 * Shows one run of an array-valued entry in a list, with an index selector for every dimension but
 * the last, and opens a selected element in a form of its own. The constructor takes the shape
 * from the dictionary; Reload empties the list and calls LoadValue, which settles run length and
 * element width before OpenElements attaches the list to the run. A fixed array is reached by a
 * checked byte offset into one block, a dynamic one through a key for the run. Stepping a selector
 * goes back through Reload, so m_sizes and m_indices steer what the next load lists.
 */
#include <forms/ArrayPanel.h>
#include <res/Text.h>

#include <forms/ObjectFormDlg.h>
#include <forms/StoredFormServices.h>
#include <res/IdsEntryList.h>
#include <res/IdsFormPanels.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/paths/StoreServerPath.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <limits>

namespace {

StoreObjectAccess& Access()
{
    return g_session->GetObjectAccess();
}

// The mark of a type prefix whose elements are references to objects.
const CString kReferenceMark(u"*");

// The width of a reference element when the dictionary gives none for the pointer type.
constexpr int kReferenceWidth = 8;
// The width of an element whose type the dictionary does not size.
constexpr int kDefaultWidth = 4;

// Multiplies two non-negative numbers and answers false instead of overflowing; out is written on
// success only. The factors are copies, so a caller may pass the same variable as factor and as
// result, as RunStart does with its running term.
bool MulChecked(std::int64_t a, std::int64_t b, std::int64_t& out)
{
    if (a < 0 || b < 0)
        return false;
    // Dividing the limit shows whether a x b would pass 64 bits before the product is formed,
    // since signed overflow is undefined; the test of a keeps the division from dividing by zero.
    if (a != 0 && b > std::numeric_limits<std::int64_t>::max() / a)
        return false;
    out = a * b;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CArrayElementList

IMPLEMENT_DYNAMIC(CArrayElementList, CEntryListBox)

BEGIN_MESSAGE_MAP(CArrayElementList, CEntryListBox)
    ON_CONTROL_REFLECT(LBN_DBLCLK, OnElementDblClk)
    ON_COMMAND(ID_ENTRY_OPEN_SELECTED, OnOpenElement)
END_MESSAGE_MAP()

void CArrayElementList::OnElementDblClk()
{
    CloseRowTip();
    SetFocus();
    OnOpenElement();
}

void CArrayElementList::OnOpenElement()
{
    if (m_pArrayPanel != nullptr)
        m_pArrayPanel->OpenSelectedElement();
}

// ---------------------------------------------------------------------------------------------
// CArrayEntryPanel

IMPLEMENT_DYNAMIC(CArrayEntryPanel, CEntryPanel)

BEGIN_MESSAGE_MAP(CArrayEntryPanel, CEntryPanel)
    ON_MESSAGE(CIndexSpin::kIndexStepped, OnIndexStepped)
END_MESSAGE_MAP()

CArrayEntryPanel::CArrayEntryPanel(int bSecondary, CString objectName, CString className, CString entryName,
                                   CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CEntryPanel(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm),
      m_pOwnerForm(dynamic_cast<CObjectFormDlg*>(pForm))
{
    m_wndList.m_pArrayPanel = this;
    StoreDictionary byName(objectName);
    StoreDictionary d;
    {
        CString entry = entryName;
        CString cls = className;
        CString scratch;
        if (byName.FindEntryText(entry, cls, scratch)) {
            byName.Finish();
            m_bSecondary = TRUE;
        }
    }
    m_nDimensions = kNotSet;
    if (!d.GetDimensionCount(typeText, m_nDimensions))
        m_nDimensions = 1;
    // When the type text does not split, the whole of it becomes the element type under a prefix
    // from the catalogue. m_bSplit remembers this, because LoadValue shows the key row only for a
    // type that did split.
    if (d.SplitName(typeText, m_strTypePrefix, m_strElementType)) {
        m_bSplit = TRUE;
    } else {
        m_strTypePrefix = CatalogueText(IDS_ARRAY_PREFIX);
        m_strElementType = typeText;
        m_bSplit = FALSE;
    }
    m_bDynamic = g_session->IsDynamicArray(className, entryName);
    if (m_bDynamic)
        m_bElementsAreObjects = g_session->IsStoredName(m_strElementType) || d.IsDefined(m_strElementType);
    // Dimensions are numbered from 1 in the dictionary and from 0 in the vectors. For sizes 2, 3
    // and 5, m_sizes becomes {2, 3} and the last size, 5, is read below as the run length. A
    // dimension that gives no size keeps kNotSet.
    if (m_nDimensions > 1) {
        const int further = m_nDimensions - 1;
        m_sizes.assign(further, kNotSet);
        m_indices.assign(further, 0);
        for (int d1 = 1; d1 <= further; ++d1) {
            int size = kNotSet;
            if (d.GetDimensionSize(typeText, d1, size)) {
                d.Finish();
                m_sizes[d1 - 1] = size;
            }
        }
    }
    m_nSelectorWidth = kSelectorWidth * FurtherDimensions();
    int run = kNotSet;
    if (d.GetDimensionSize(typeText, m_nDimensions, run))
        m_nRunLength = run;
}

CArrayEntryPanel::~CArrayEntryPanel()
{
    // The list lets go of the array before it is released.
    m_wndList.Reset();
    ReleaseValues();
}

// Gives back both located values and clears the pointers, so that a second call finds nothing to
// release. With no session left there is nobody to give them to, and the pointers are only
// dropped.
void CArrayEntryPanel::ReleaseValues()
{
    if (g_session != nullptr) {
        if (m_pRunValue != nullptr)
            g_session->ReleaseValue(m_pRunValue);
        if (m_pArrayValue != nullptr)
            g_session->ReleaseValue(m_pArrayValue);
    }
    m_pRunValue = nullptr;
    m_pArrayValue = nullptr;
}

void CArrayEntryPanel::CreateChildren()
{
    if (m_wndList.GetSafeHwnd() == nullptr)
        m_wndList.CreateWithStyle(WS_BORDER, CRect(0, 0, 0, 0), this, kListId);
    const int further = FurtherDimensions();
    // The selectors share their control ids and are told apart by place: element d of m_edits,
    // m_spins, m_sizes and m_indices belongs to the same dimension, which the loops of this class
    // rely on.
    for (int d = 0; d < further; ++d) {
        auto edit = std::make_unique<CNumEdit>();
        edit->Create(WS_VISIBLE | WS_BORDER | CNumEdit::kMaskNumbers, CRect(0, 0, 0, 0), this, kEditId);
        auto spin = std::make_unique<CIndexSpin>();
        spin->Create(WS_VISIBLE | 0x0001, CRect(0, 0, 0, 0), this, kSpinId);
        m_indices[d] = 0;
        spin->SetBuddy(edit.get());
        m_edits.push_back(std::move(edit));
        m_spins.push_back(std::move(spin));
    }
    UpdateIndexSelectors();
}

void CArrayEntryPanel::UpdateIndexSelectors()
{
    for (int d = 0; d < static_cast<int>(m_edits.size()); ++d) {
        CNumEdit& edit = *m_edits[d];
        CIndexSpin& spin = *m_spins[d];
        if (edit.GetSafeHwnd() == nullptr)
            continue;
        if (m_sizes[d] < 0) {
            // No size: the edit keeps its empty range (0..0) and is not opened.
            edit.SetRange(0, 0);
            edit.SetWindowText(CatalogueText(IDS_ARRAY_NO_SIZE));
            edit.EnableWindow(FALSE);
            spin.EnableWindow(FALSE);
        } else {
            edit.EnableWindow(TRUE);
            spin.EnableWindow(TRUE);
            edit.SetRange(0, m_sizes[d] > 0 ? m_sizes[d] - 1 : 0);
            CString text;
            text.Format(u"%d", m_indices[d]);
            edit.SetWindowText(text);
        }
    }
}

BOOL CArrayEntryPanel::NeedsReload(int nHint)
{
    return m_wndList.IsOutOfDate(nHint);
}

// Emptying the list comes first because LoadValue may, through OpenElements, release the run value
// that the list was opened on. Without a session the panel is left with an empty list.
void CArrayEntryPanel::Reload()
{
    m_nListWidth = 0;
    m_wndList.Reset();
    if (g_session == nullptr)
        return;
    try {
        LoadValue();
    } catch (StoreException* e) {
        // A failure that no trap of the load took: the list shows it and the panel stays usable.
        AddFixedRow(e->GetMessage());
        e->Delete();
    }
}

void CArrayEntryPanel::PanelHook() {}

void CArrayEntryPanel::AddFixedRow(const CString& strText)
{
    if (m_wndList.GetSafeHwnd() != nullptr)
        m_wndList.AddTextRow(nullptr, strText, &m_nListWidth);
}

void CArrayEntryPanel::OnAppFontChanged()
{
    m_wndList.ApplyDisplaySettings();
}

// Layout places the list with the m_nControlWidth stored here, so this has to run before it. A
// list 500 wide beside two selectors is cut to 350, and the answer is 350 + 130 = 480.
int CArrayEntryPanel::GetControlWidth()
{
    m_nControlWidth = m_nListWidth < kMaxControlWidth ? m_nListWidth : static_cast<int>(kMaxControlWidth);
    return m_nControlWidth + kSelectorWidth * FurtherDimensions();
}

int CArrayEntryPanel::ListHeight(int nRunLength, int nRowHeight)
{
    // The product is formed in 64 bits because a run can be long. Three rows of 16 give 53; five
    // give 85, cut to 80; a zero or negative length counts as one row.
    const long long rows = nRunLength < 1 ? 1 : nRunLength;
    const long long h = rows * nRowHeight + 5;
    return h > kMaxListHeight ? static_cast<int>(kMaxListHeight) : static_cast<int>(h);
}

int CArrayEntryPanel::Layout(int x, int top)
{
    const int nRowHeight = m_wndList.GetSafeHwnd() != nullptr ? m_wndList.GetItemHeight(0) : m_wndList.GetRowHeight();
    const int h = ListHeight(m_nRunLength, nRowHeight);
    const int further = FurtherDimensions();
    MoveWindow(0, top + 1, x + m_nControlWidth + kSelectorWidth * further + 5, h + 5, TRUE);
    for (int d = 0; d < static_cast<int>(m_edits.size()); ++d) {
        const int left = x + kSelectorPitch * d;
        if (m_edits[d]->GetSafeHwnd() != nullptr)
            m_edits[d]->MoveWindow(left, 0, kEditWidth, kSelectorHeight, TRUE);
        if (m_spins[d]->GetSafeHwnd() != nullptr)
            m_spins[d]->MoveWindow(left + kEditWidth + 1, 0, kSpinWidth, kSelectorHeight, TRUE);
    }
    if (m_wndList.GetSafeHwnd() != nullptr) {
        const CRect rc(x + kSelectorWidth * further, 0, x + kSelectorWidth * further + m_nControlWidth, h);
        m_wndList.MoveWindow(&rc, TRUE);
    }
    return h + 5;
}

BOOL CArrayEntryPanel::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CEntryPanel::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands that the panel does not take itself reach the embedded list only while it has the
    // focus; this is how the open command arrives at OnOpenElement.
    if (m_wndList.GetSafeHwnd() != nullptr && m_wndList.HasFocus())
        return m_wndList.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

// Sizes {3, 4}, indices {2, 1} and a run of 5 give 2 x 4 x 5 = 40 plus 1 x 5 = 5, so the run
// starts at element 45. Without further dimensions the loop does not run and the start is 0.
std::optional<std::int64_t> CArrayEntryPanel::RunStart(const std::vector<int>& sizes, const std::vector<int>& indices,
                                                       int nRunLength)
{
    if (nRunLength < 0 || sizes.size() != indices.size())
        return std::nullopt;
    std::int64_t start = 0;
    const std::size_t n = sizes.size();
    for (std::size_t d = 0; d < n; ++d) {
        // Index 0 is let through for a dimension of size 0, matching the 0..0 range its selector
        // gets; any other index must lie below the size.
        if (sizes[d] < 0 || indices[d] < 0 || (indices[d] >= sizes[d] && !(sizes[d] == 0 && indices[d] == 0)))
            return std::nullopt;
        // index(d) x size(d+1) x ... x size(n-1) x run length
        std::int64_t term = indices[d];
        for (std::size_t k = d + 1; k < n; ++k)
            if (!MulChecked(term, sizes[k], term))
                return std::nullopt;
        if (!MulChecked(term, nRunLength, term))
            return std::nullopt;
        if (term > std::numeric_limits<std::int64_t>::max() - start)
            return std::nullopt;
        start += term;
    }
    return start;
}

// Continuing RunStart's example, start 45 with elements of 4 bytes gives offset 180 and length 20,
// which fits a block of 240. MulChecked also turns away a negative run length or width. The tests
// of the block's end run from left to right, so that each subtraction stays at zero or above.
std::optional<std::int64_t> CArrayEntryPanel::RunByteOffset(std::int64_t nStart, int nRunLength, int nElementWidth,
                                                            std::int64_t nKeyOffset, std::int64_t nBlockBytes)
{
    std::int64_t offset = 0;
    std::int64_t length = 0;
    if (nStart < 0 || nKeyOffset < 0 || nBlockBytes < 0 || !MulChecked(nStart, nElementWidth, offset) ||
        !MulChecked(nRunLength, nElementWidth, length))
        return std::nullopt;
    // key + offset + length must not pass the block's end
    if (offset > nBlockBytes || length > nBlockBytes - offset || nKeyOffset > nBlockBytes - offset - length)
        return std::nullopt;
    return offset;
}

void CArrayEntryPanel::LoadValue()
{
    {
        StoreDictionary d;
        if (d.TestEntryFlagA(m_strClassName, m_strEntryName)) {
            AddFixedRow(CatalogueText(IDS_ARRAY_HIDDEN));
            return;
        }
        d.Finish();
    }
    // Zero means that the width is still to be found: ReadArrayShape may fill it in below, and
    // what remains zero is settled after the array has been located.
    m_nElementWidth = 0;
    // A dynamic array's run is measured at every load (the store may have changed it).
    if (m_bDynamic)
        m_nRunLength = kNotSet;

    StoreValueRef* pValue = nullptr;
    int number = 0;
    CString text;
    if (!ReadPanelValue(pValue, number, text)) {
        AddFixedRow(text);
        return;
    }
    if (m_bClassDefined) {
        if (m_bDynamic && m_nDimensions > 1) {
            // The shape of a jagged array: the length of every dimension along the indices.
            std::vector<int> sizes(m_nDimensions, kNotSet);
            // The added 0 gives indices n entries like sizes: for three dimensions {1, 2} becomes
            // {1, 2, 0}. Both are taken back afterwards, as the call gets them by address and may
            // change them, and the selectors are then refreshed from them.
            std::vector<int> indices(m_indices);
            indices.push_back(0);
            sizes[0] = number;
            int run = kNotSet;
            {
                StoreAccessScope scope(kAccessReadWrite);
                run = g_session->ReadArrayShape(pValue, m_nDimensions, sizes.data(), indices.data(), m_nElementWidth);
                scope.Complete();
            }
            for (int d = 0; d < FurtherDimensions(); ++d) {
                m_sizes[d] = sizes[d];
                m_indices[d] = indices[d];
            }
            m_nRunLength = run;
            UpdateIndexSelectors();
        }
    }
    // Filled from the count when neither the dictionary nor the shape gave a length, as for a
    // dynamic array of one dimension.
    if (m_nRunLength == kNotSet)
        m_nRunLength = number;
    if (m_nRunLength < 0) {
        AddFixedRow(CatalogueText(IDS_ARRAY_UNREADABLE));
        delete pValue;
        return;
    }

    if (m_bClassDefined && static_cast<unsigned>(number) > 1 && m_bSplit && !m_strValuePath.IsEmpty() &&
        pValue != nullptr) {
        // The key row: the entry stands for several arrays.
        StoreAccessScope scope(kAccessReadWrite);
        int nScratch = 0;
        m_nListWidth = m_wndList.AddValueRow(new StoreValueRef(pValue->GetKey()), &nScratch);
        delete pValue;
        scope.Complete();
        m_wndList.SetOwnerName(m_strObjectName);
        return;
    }
    if (pValue == nullptr) {
        AddFixedRow(CatalogueText(IDS_ARRAY_UNREADABLE));
        m_wndList.SetOwnerName(m_strObjectName);
        return;
    }

    CWaitCursor wait;
    StoreAccessScope scope(kAccessReadWrite);
    // The key is copied out first, since the steps after it work by key and pValue is deleted. The
    // array itself is located only once; later loads reuse m_pArrayValue until the destructor
    // gives it back.
    const StoreKey key = pValue->GetKey();
    delete pValue;
    if (m_pArrayValue == nullptr)
        m_pArrayValue = g_session->LocateObject(key);
    if (m_nElementWidth == 0 && m_bDynamic) {
        m_nElementWidth = g_session->GetElementWidth(key);
    } else if (m_nElementWidth == 0) {
        // A fixed array: the dictionary sizes the element (a reference element by its pointer
        // type); a type that it does not size counts 4 bytes.
        int candidate = kDefaultWidth;
        StoreDictionary d;
        int width = 0;
        if (m_strTypePrefix.Find(kReferenceMark) >= 0) {
            candidate = kReferenceWidth;
            if (d.GetTypeWidth(m_strElementType + kReferenceMark, width)) {
                d.Finish();
                candidate = width;
            }
        } else if (d.GetTypeWidth(m_strElementType, width)) {
            d.Finish();
            candidate = width;
        }
        m_nElementWidth = candidate;
        // An array of numbers, dates or flags stored as a block of its own: the store's width
        // of the element type of that block (an array inside its object's record keeps the
        // dictionary's width, the block there being the object's).
        if (storedform::IsObjectTypeName(m_strElementType)) {
            const StoreTypeInfo* t = StoreServerPath::NameOf(key + 1);
            if (t != nullptr && engine::FromUtf8(t->Name()) == m_strElementType)
                m_nElementWidth = static_cast<int>(StoreServerPath::GetEntry(t));
        }
    }
    OpenElements();
    scope.Complete();
    m_wndList.SetOwnerName(m_strObjectName);
}

void CArrayEntryPanel::OpenElements()
{
    m_wndList.SetContext(this, m_pOwnerForm, m_pObjectRef, m_strEntryName,
                         m_strTypePrefix.Find(kReferenceMark) < 0 ? m_strElementType : CString());
    int nResult = 0;
    CString noType;
    if (!m_bDynamic) {
        // The indices as the edits hold them, clamped to their ranges and written back.
        std::vector<int> indices(m_indices.size(), 0);
        for (int d = 0; d < static_cast<int>(m_edits.size()); ++d)
            indices[d] =
                m_edits[d]->GetSafeHwnd() != nullptr && m_sizes[d] >= 0 ? m_edits[d]->GetValue() : m_indices[d];
        const std::optional<std::int64_t> start = RunStart(m_sizes, indices, m_nRunLength);
        StoreKey blockStart = 0;
        unsigned blockSize = 0;
        const StoreKey key = m_pArrayValue != nullptr ? m_pArrayValue->GetKey() : 0;
        std::optional<std::int64_t> offset;
        // The extent the store gives for the array's key is counted from the key itself.
        if (start && key != 0 && StoreRuntime::GetObjectExtent(key, blockStart, blockSize))
            offset = RunByteOffset(*start, m_nRunLength, m_nElementWidth, 0, blockSize);
        // The list takes the offset as an int, so an offset above that range is refused along with
        // one that could not be computed.
        if (!offset || *offset > std::numeric_limits<int>::max()) {
            // A missing size, an overflow or a run past the block: nothing is read.
            AddFixedRow(CatalogueText(IDS_ARRAY_OUTSIDE));
            return;
        }
        m_nListWidth = m_wndList.OpenArrayElements(m_pArrayValue, m_strTypePrefix, m_strElementType, 1, m_strObjectName,
                                                   &nResult, noType, static_cast<int>(*offset),
                                                   static_cast<UINT>(m_nRunLength), m_nElementWidth);
        return;
    }
    // This relies on Reload having emptied the list. Clearing the pointer matters because the way
    // out for an empty dimension below leaves before a new run is located, and the destructor
    // would otherwise release the old one twice.
    if (m_pRunValue != nullptr)
        g_session->ReleaseValue(m_pRunValue);
    m_pRunValue = nullptr;
    const StoreKey arrayKey = m_pArrayValue != nullptr ? m_pArrayValue->GetKey() : 0;
    // With one dimension the array is its own run; with more, the n - 1 indices lead to the key of
    // the innermost array.
    const StoreKey runKey =
        m_nDimensions > 1 ? g_session->GetSubArrayKey(arrayKey, m_nDimensions - 1, m_indices.data()) : arrayKey;
    if (runKey == 0) {
        // An empty dimension along the indices: no run to list.
        AddFixedRow(CatalogueText(IDS_ARRAY_UNREADABLE));
        return;
    }
    m_pRunValue = g_session->LocateObject(runKey);
    if (m_bElementsAreObjects)
        m_nListWidth =
            m_wndList.OpenArrayElementsFrom(m_pRunValue, m_strTypePrefix, m_strElementType, 1, m_strObjectName,
                                            &nResult, noType, static_cast<UINT>(m_nRunLength), m_nElementWidth);
    else
        m_nListWidth =
            m_wndList.OpenArrayElements(m_pRunValue, m_strTypePrefix, m_strElementType, 1, m_strObjectName, &nResult,
                                        noType, 0, static_cast<UINT>(m_nRunLength), m_nElementWidth);
}

LRESULT CArrayEntryPanel::OnIndexStepped(WPARAM, LPARAM)
{
    // The message's arguments are not used; the first enabled selector whose edit differs from
    // m_indices is the one that moved. The selectors after it return to 0, since in a jagged array
    // their lengths depend on it: stepping the first of {1, 4, 2} gives {2, 0, 0}.
    for (int d = 0; d < static_cast<int>(m_edits.size()); ++d) {
        if (m_edits[d]->GetSafeHwnd() == nullptr || !m_edits[d]->IsWindowEnabled())
            continue;
        const int v = m_edits[d]->GetValue();
        if (v == m_indices[d])
            continue;
        m_indices[d] = v;
        for (int k = d + 1; k < static_cast<int>(m_edits.size()); ++k) {
            m_indices[k] = 0;
            if (m_edits[k]->GetSafeHwnd() != nullptr && m_sizes[k] >= 0)
                m_edits[k]->SetWindowText(CatalogueText(IDS_ARRAY_INDEX_ZERO));
        }
        break;
    }
    Reload();
    // The run's length may change (a jagged array): the form lays the panel out again.
    if (m_pOwnerForm != nullptr)
        m_pOwnerForm->Relayout(FALSE);
    return 1;
}

// Locates two values for the selected row: pRow is the row itself and pElement what it leads to,
// if anything. A diagram class found for the entry is tried first, then the form of a referenced
// object, then the row under the element type.
void CArrayEntryPanel::OpenSelectedElement()
{
    StoreValueRef* r = m_wndList.GetSelectedObject();
    if (r == nullptr)
        return;
    // r is this operation's on every road; what is opened is located anew.
    std::unique_ptr<StoreValueRef> selected(r);
    StoreValueRef* pElement = nullptr;
    StoreValueRef* pRow = nullptr;
    {
        StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
        try {
            StoreAccessScope scope(kAccessReadWrite);
            StoreKey key = 0;
            int number = 0;
            CString text;
            // A key of 0 leads nowhere; pElement then stays null and the choice below falls to the
            // row.
            if (Access().ReadSimpleValue(m_strTypePrefix, selected->GetKey(), key, number, text) && key != 0)
                pElement = g_session->LocateObject(key);
            pRow = g_session->LocateObject(selected->GetKey());
            scope.Complete();
        } catch (StoreException* e) {
            // Only an exception that this trap designates is handled here; another travels on. The
            // handled one is acknowledged and deleted, both values go back, and the user gets the
            // trap's message.
            if (!trap.Designates(*e))
                throw;
            trap.Acknowledge();
            e->Delete();
            g_session->ReleaseValue(pElement);
            g_session->ReleaseValue(pRow);
            AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND, 0);
            return;
        }
    }
    CWnd* pParent = m_pOwnerForm != nullptr ? m_pOwnerForm->GetParentWnd() : nullptr;
    StoreDictionary d(m_strObjectName);
    CString entry = m_strEntryName;
    CString cls = m_strClassName;
    CString diagramClass;
    StoreValueRef* pOpened = nullptr;
    BOOL bOpened = FALSE;
    if (pElement != nullptr && d.FindDiagramByPartsC(entry, cls, diagramClass)) {
        d.Finish();
        pOpened = pElement;
        bOpened =
            storedform::OpenObject(m_strObjectName, pElement, diagramClass, pParent, m_pObjectRef, m_strEntryName);
    } else if (m_strTypePrefix.Find(kReferenceMark) >= 0) {
        // A reference element: the form is of the object it refers to (the row when the
        // reference could not be followed).
        pOpened = pElement != nullptr ? pElement : pRow;
        bOpened = storedform::ShowObjectForm(m_strObjectName, pOpened, pParent, m_pObjectRef, m_strEntryName);
    } else {
        pOpened = pRow;
        bOpened =
            storedform::OpenObject(m_strObjectName, pRow, m_strElementType, pParent, m_pObjectRef, m_strEntryName);
    }
    // What was not handed to an open goes back to the connection.
    if (pElement != pOpened || !bOpened)
        g_session->ReleaseValue(pElement);
    if (pRow != pOpened || !bOpened)
        g_session->ReleaseValue(pRow);
}
