/*
 * Shows the entries of a stored collection or array in an owner-drawn list box that holds only a
 * sliding window of rows. Bind makes the first fill; painting near an edge, the keys and the
 * separate scroll bar then move the window through PageForward, PageBackward or ReloadAround,
 * which load rows by FillRows. Row texts are read from the store when a row is measured or drawn.
 * A filtered list is counted in slices, on a timer after the first ones, while End can read
 * backwards from the far end. m_nWindowBase, m_nCount and m_pTail together decide which entry a
 * row stands for.
 */
#include <entrylists/EntryListBox.h>

#include <entrylists/AppServices.h>
#include <entrylists/SheetServices.h>
#include <entrylists/ValueTip.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

CString Number(UINT n)
{
    CString s;
    s.Format(u"%u", n);
    return s;
}

std::string Utf8(const CString& s)
{
    return engine::ToUtf8(s);
}

} // namespace

// The walk of a filtered list's count, and the collection's size for the progress display.
struct CEntryCount {
    StoreCollectionCursor::CountWalk walk;
    // The size of the whole collection, before the filter. CountWithProgress measures the examined
    // elements against it, and StartTail takes it as the position just past the last element when
    // it sets the anchor and begins to read backwards.
    long long nViewSize = 0;
};

// The end of a list whose count goes on, read backwards from the end of the collection. Element
// k from the end (k = 0 the last) has the window index nAnchor - 1 - k; the rows known from the
// end are the nKnown last ones, and no element lies between the view position nLowest and the
// earliest of them.
struct CEntryTail {
    // For a collection of 1000 elements StartTail picks an anchor of 1025. The last element then
    // has window index 1024, and with 75 elements known from the end the earliest of them has
    // index 950. The indices stay fixed while the forward count goes on, so rows already shown
    // need no renumbering until the two meet.
    UINT nAnchor = 0;
    long long nKnown = 0;
    long long nLowest = 0;
    std::vector<long long> marks; // marks[j]: the view position of element j x kMarkStep from the end
    BOOL bShown = FALSE;          // the rows are addressed from the end
    // the elements of window indices [nBlockFirst, nBlockFirst + block.size()), read for the rows
    std::vector<StoreKey> block;
    UINT nBlockFirst = 0;
};

// ================================================================ CEntryItem

CEntryItem::CEntryItem(CEntryListBox* pList, StoreValueRef* pValue) : m_pValue(pValue), m_pList(pList)
{
    if (pList) {
        m_pContext = pList->m_pContext;
        m_nGeneration = pList->m_nTextGeneration;
    }
    CAppServices* pApp = CAppServices::Get();
    m_bShowPictures = pApp ? pApp->GetShowPictures() : FALSE;
}

// The item owns its value and frees it together with the row. A pointer that does not pass IsSet,
// such as null, is not deleted here.
CEntryItem::~CEntryItem()
{
    if (IsSet(m_pValue))
        delete m_pValue;
}

// Returns the row's text, reading it from the store only when the cached one is missing or stems
// from an earlier generation. The list raises its generation in OnObjectChanged, so a change costs
// nothing for rows that are not drawn again. The returned pointer refers to the item's own string
// and ends with the item. The width outputs are raised only on a call that builds the text anew; a
// cached text reports no widening.
const CString* CEntryItem::GetText(CDC* pDC, int nGeneration, int* pMaxWidth, int* pWidened)
{
    if (m_nGeneration != nGeneration) {
        m_bTextValid = FALSE;
        m_nGeneration = nGeneration;
    }
    if (pWidened)
        *pWidened = FALSE;
    CAppServices* pApp = CAppServices::Get();
    const CString strOwner = m_pList ? m_pList->m_strOwnerName : CString();
    if (!m_bTextValid) {
        m_hIcon = nullptr;
        // Rows with fixed text skip the store and go on to be measured with the text they were
        // given. Without a session nothing is read either, and whatever m_strText holds is kept.
        if (IsSet(m_pValue) && !m_bFixedText && g_session) {
            StoreAccessScope scope(kAccessReadWrite);
            StoreObjectAccess& access = g_session->GetObjectAccess();
            StoreDictionary dict(strOwner);
            CString strName = m_strName;
            const std::string second = Utf8(m_strSecond);
            // A name that the dictionary knows as a class is replaced by its definition text
            // before the object is asked for its name. Any other name goes along as it is, and an
            // empty one as a null pointer.
            if (!strName.IsEmpty() && (dict.IsClassB(strName) || dict.IsClassA(strName))) {
                CString strDefinition;
                dict.ReadDefinitionText(m_strName, strDefinition);
                dict.Finish();
                m_strText = access.GetObjectName(m_pValue, Utf8(strDefinition).c_str(), second.c_str(), nullptr);
            } else {
                dict.Finish();
                const std::string hint = Utf8(m_strName);
                m_strText =
                    access.GetObjectName(m_pValue, hint.empty() ? nullptr : hint.c_str(), second.c_str(), nullptr);
            }
            if (m_bTypePrefix) {
                CString strLabel;
                // The type is looked up only when the row has no usable name yet. ReadEntryTexts
                // writes it into m_strName, so the picture lookup below and later calls use the
                // type that was found.
                if (m_strName.IsEmpty() || m_strName == CatalogueText(IDS_ENTRYLIST_ASK_TYPE))
                    StoreObjectAccess::ReadEntryTexts(m_pValue->GetKey(), strLabel, m_strName, nullptr);
                m_strText = m_strName + strLabel + CatalogueText(IDS_ENTRYLIST_SEPARATOR) + m_strText;
            }
            scope.Complete();
            if (m_bShowPictures && pApp)
                m_hIcon = pApp->GetNamedPicture(m_strName, &strOwner);
        }
        // The marker for a value that is not set is recognised by its address. This test stands
        // after the store access and replaces whatever text came before it.
        if (m_pValue == NotSetValue())
            m_strText = CatalogueText(IDS_ENTRYLIST_NOT_SET);
        m_bTextValid = TRUE;
        if (m_bPairRow) {
            // A count of 0 or 1 adds no suffix; a count of 3 puts the formatted 3 between the
            // separator and the object's text.
            const CString strSuffix =
                unsigned(m_nCount) > 1 ? CatalogueText(IDS_ENTRYLIST_PAIR_COUNT, Number(UINT(m_nCount))) : CString();
            m_strText = m_strName + m_strSecond + CatalogueText(IDS_ENTRYLIST_SEPARATOR) + strSuffix + m_strText;
        }
        // Without a device context the text counts as 0 wide, yet it is still marked valid. The
        // width is then not measured again until the generation changes, so callers that need it
        // must pass a context on the first call. Pictures add 32 pixels: a text of 100 gives 132.
        m_nWidth = pDC ? int(pDC->GetTextExtent(m_strText).cx) : 0;
        if (m_bShowPictures)
            m_nWidth += 32;
        if (pMaxWidth && m_nWidth > *pMaxWidth) {
            *pMaxWidth = m_nWidth;
            if (pWidened)
                *pWidened = TRUE;
        }
    }
    // A cached text can still lack its picture, for instance after pictures were switched on by
    // SetShowPictures. The lookup is therefore repeated on each call until an icon is there.
    if (m_bShowPictures && !m_hIcon && m_pValue && pApp)
        m_hIcon = pApp->GetNamedPicture(m_strName, &strOwner);
    return &m_strText;
}

// ================================================================ CListScrollBar

IMPLEMENT_DYNAMIC(CListScrollBar, CScrollBar)

BEGIN_MESSAGE_MAP(CListScrollBar, CScrollBar)
    ON_WM_VSCROLL_REFLECT()
    ON_WM_PARENTNOTIFY_REFLECT()
END_MESSAGE_MAP()

CListScrollBar::CListScrollBar() : m_nScreenWidth(::GetSystemMetrics(SM_CXSCREEN)) {}

CListScrollBar::~CListScrollBar()
{
    delete m_pPosTip;
}

int CListScrollBar::VScrollWidth()
{
    static const int s_nWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    return s_nWidth;
}

BOOL CListScrollBar::Create(CEntryListBox* pOwner, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    m_pOwnerList = pOwner;
    return CScrollBar::Create(dwStyle, rect, pParent, nID);
}

// The tip is told that it is being hidden before it is deleted, and the pointer is cleared so that
// the next SB_THUMBTRACK creates a new one. Calling this with no tip open does nothing.
void CListScrollBar::CloseTip()
{
    if (m_pPosTip) {
        if (::IsWindow(m_pPosTip->GetSafeHwnd()))
            m_pPosTip->SendMessage(WM_SHOWWINDOW, FALSE, 0);
        delete m_pPosTip;
        m_pPosTip = nullptr;
    }
}

// Closes the position tip because its place and text were worked out for the old range. Code that
// must leave the tip of a running drag open calls SetScrollRange directly, as CountAdvanced and
// ConvertTail do.
void CListScrollBar::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    CloseTip();
    SetScrollRange(nMin, nMax, bRedraw);
}

void CListScrollBar::SetPosition(int nPos, BOOL bRedraw)
{
    CloseTip();
    SetScrollPos(nPos, bRedraw);
}

void CListScrollBar::Hide()
{
    CloseTip();
    if (::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
}

// Scales a position to a height on the screen. A bar of 400 pixels with the range 0 to 200 puts
// position 50 at nTop + 100. The check for an empty range comes first because the division below
// would otherwise be by zero.
int CListScrollBar::TipY(int nTop, int nHeight, int nMin, int nMax, int nPos)
{
    if (nMax <= nMin)
        return nTop;
    return nTop + int(double(nHeight) / double(nMax - nMin) * double(nPos));
}

void CListScrollBar::ShowPositionTip(int nPos)
{
    if (!m_pPosTip)
        return;
    CRect r;
    GetWindowRect(&r);
    int nMin = 0, nMax = 0;
    GetScrollRange(&nMin, &nMax);
    const int y = TipY(r.top, r.Height(), nMin, nMax, nPos);
    CEntryListBox* L = m_pOwnerList;
    // Positions from m_nCount on belong to the rows read from the end. With 200 counted entries
    // and 75 known from the end the range is 0 to 274: position 274 is shown as 1 from the end and
    // position 200 as 75. Their number from the front is not known yet.
    if (L && L->m_pTail && L->m_pTail->bShown && nPos >= int(L->m_nCount)) {
        // a place among the rows read from the end: counted from the end
        const long long nFromEnd = (long long)nMax - nPos + 1;
        m_pPosTip->ShowTextBeside(CatalogueText(IDS_ENTRYLIST_TIP_FROM_END,
                                                StoreConnection::FormatNumber(UINT(std::max<long long>(1, nFromEnd))),
                                                StoreConnection::FormatNumber(L->m_nCount)),
                                  r.right + 2, y, r.Width(), m_nScreenWidth);
    } else if (m_pOwnerList && m_pOwnerList->m_bCounting)
        m_pPosTip->ShowTextBeside(CatalogueText(IDS_ENTRYLIST_TIP_COUNTING, CValueTip::FormatValue(nPos, 0),
                                                StoreConnection::FormatNumber(m_pOwnerList->m_nCount)),
                                  r.right + 2, y, r.Width(), m_nScreenWidth);
    else
        m_pPosTip->SetValue(nPos, r.right + 2, y, r.Width(), m_nScreenWidth);
    if (!m_bPosTipShown) {
        m_pPosTip->ShowWindow(SW_SHOWNOACTIVATE);
        m_bPosTipShown = TRUE;
    }
}

// Line and page codes move the list at once and then the bar. Dragging the thumb only moves the
// tip; the list follows when SB_THUMBPOSITION arrives, so the places passed on the way are not
// loaded. Page and thumb moves set the bar to the place the list reports back, which can differ
// from the one asked for when the move was clamped or cancelled.
void CListScrollBar::VScroll(UINT nSBCode, UINT nPos)
{
    CEntryListBox* L = m_pOwnerList;
    if (!L)
        return;
    // the thumb's position as the bar keeps it (more than 16 bits for long collections)
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_TRACKPOS;
    int nMin = 0, nMax = 0;
    GetScrollRange(&nMin, &nMax);
    // The scroll message carries only 16 bits of position. In a range beyond 65535 a thumb at
    // 70000 would arrive as 4464, so the full value is fetched from the bar; shorter ranges use
    // the message's own value.
    const int nTrack = (nMax > 0xFFFF && GetScrollInfo(&si, SIF_TRACKPOS)) ? si.nTrackPos : int(nPos);
    switch (nSBCode) {
    case SB_LINEUP:
        L->SetTopIndex(std::max(0, L->GetTopIndex() - 1));
        SetScrollPos(std::max(0, GetScrollPos() - 1), TRUE);
        break;
    case SB_LINEDOWN:
        L->SetTopIndex(L->GetTopIndex() + 1);
        SetScrollPos(GetScrollPos() + 1, TRUE);
        break;
    case SB_PAGEUP: SetScrollPos(int(L->PageUp()), TRUE); break;
    case SB_PAGEDOWN: SetScrollPos(int(L->PageDown()), TRUE); break;
    case SB_THUMBPOSITION:
        CloseTip();
        SetScrollPos(int(L->ScrollToPlace(UINT(std::max(0, nTrack)))), TRUE);
        break;
    case SB_THUMBTRACK:
        if (!m_pPosTip) {
            m_bPosTipShown = FALSE;
            m_pPosTip = new CValueTip;
            // A tip whose window cannot be created is dropped again, which leaves the drag working
            // without a tip. The next tracking message tries once more.
            if (!m_pPosTip->Create(RGB(255, 255, 0), CValueTip::GetDefaultFont(), 0)) {
                delete m_pPosTip;
                m_pPosTip = nullptr;
                break;
            }
        }
        ShowPositionTip(nTrack);
        break;
    case SB_ENDSCROLL: CloseTip(); break;
    default: break;
    }
}

void CListScrollBar::ParentNotify(UINT, LPARAM) {}

// ================================================================ CEntryListBox

IMPLEMENT_DYNAMIC(CEntryListBox, CListBox)

BEGIN_MESSAGE_MAP(CEntryListBox, CListBox)
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_CONTROL_REFLECT(LBN_DBLCLK, OnDblclk)
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_COMMAND(ID_ENTRY_OPEN_SELECTED, OnOpenSelected)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_SELECTED, OnUpdateNeedsSelection)
    ON_COMMAND(ID_ENTRY_EDIT_DEFINITION, OnEditDefinition)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_EDIT_DEFINITION, OnUpdateNeedsSelection)
    ON_COMMAND(ID_ENTRY_OPEN_ENTRIES, OnOpenEntries)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_ENTRIES, OnUpdateOpenEntries)
    ON_COMMAND(ID_ENTRY_OPEN_OBJECT_DIAGRAM, OnOpenObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_OBJECT_DIAGRAM, OnUpdateNeedsSelection)
    ON_COMMAND(ID_ENTRY_OPEN_INSPECTOR, OnOpenInspector)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_INSPECTOR, OnUpdateNeedsSelection)
    ON_COMMAND(ID_ENTRY_APPLY_COMMAND_TEXT, OnApplyCommandText)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_APPLY_COMMAND_TEXT, OnUpdateApplyCommandText)
END_MESSAGE_MAP()

CEntryListBox::CEntryListBox()
{
    ResetOwnState();
}

// The window has to be destroyed while this object is still a CEntryListBox, because the rows are
// freed through the virtual DeleteItem, which a base class destructor would no longer reach. The
// count is stopped first, while the window still exists and its timer can be killed.
CEntryListBox::~CEntryListBox()
{
    CloseRowTip();
    StopCount();
    delete m_pRowCursor;
    m_pRowCursor = nullptr;
    // the rows go with the window; the interface part gives an owned object back
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// Puts the list's own state back to that before the first fill; the constructor and Reset share
// it. m_bFirstFill makes the next PageForward load from entry 0 and count the collection anew.
void CEntryListBox::ResetOwnState()
{
    m_bFirstFill = TRUE;
    m_nTextGeneration = 0;
    m_pCursor = nullptr;
    CAppServices* pApp = CAppServices::Get();
    m_bShowPictures = pApp ? pApp->GetShowPictures() : FALSE;
    m_bSingleValue = FALSE;
    m_nMaxWidth = 0;
    m_bExtentSet = FALSE;
    m_nWindowBase = 0;
    m_bPositional = FALSE;
    m_bRefilling = FALSE;
    m_bInsertAtTop = FALSE;
    m_bKeepTop = FALSE;
    if (m_bScrollBarShown) {
        // The flag is cleared before FitToScrollBar, which reads it to decide whether the list
        // gets the bar's width back.
        m_bScrollBarShown = FALSE;
        FitToScrollBar();
        m_scrollBar.Hide();
    }
    CloseRowTip();
    StopCount();
    delete m_pRowCursor;
    m_pRowCursor = nullptr;
}

// ---------------------------------------------------------------- creation

BOOL CEntryListBox::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    return CreateWithStyle(0, rect, pParent, nID);
}

// Creates the list and its scroll bar as siblings under the same parent, the bar with the id nID +
// 1, so that id must be free. The row height is set after the font and before GetRowsThatFit,
// which divides by it. FALSE is also returned when only the bar fails, although the list window
// then exists.
BOOL CEntryListBox::CreateWithStyle(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    if (!CListBox::Create(kStyle | dwStyle, rect, pParent, nID))
        return FALSE;
    if (!m_scrollBar.Create(this, kScrollBarStyle, CRect(0, 0, 0, 0), pParent, nID + 1))
        return FALSE;
    if (CAppServices* pApp = CAppServices::Get())
        SetFont(pApp->GetListFont(), TRUE);
    SetItemHeight(0, GetRowHeight());
    m_nRowsThatFit = GetRowsThatFit();
    return TRUE;
}

// Adds the bar to a list whose window is already there. The parent is taken from that window, so
// the call needs it.
BOOL CEntryListBox::CreateScrollBar()
{
    if (!m_scrollBar.Create(this, kScrollBarStyle, CRect(0, 0, 0, 0), GetParent(), kScrollBarId))
        return FALSE;
    m_nRowsThatFit = GetRowsThatFit();
    return TRUE;
}

UINT CEntryListBox::GetRowsThatFit()
{
    if (!::IsWindow(m_hWnd))
        return 0;
    CRect rc;
    GetClientRect(&rc);
    const int h = GetItemHeight(0) > 0 ? GetItemHeight(0) : GetRowHeight();
    // Only whole rows count: a client height of 200 with rows of 16 gives 12. A height of 0 gives
    // 0, and callers that page by this number raise it to at least 1.
    return rc.Height() > 0 ? UINT(rc.Height() / h) : 0;
}

int CEntryListBox::GetScrollBarWidth() const
{
    return m_bScrollBarShown ? CListScrollBar::VScrollWidth() : 0;
}

// ---------------------------------------------------------------- binding

int CEntryListBox::Bind(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult,
                        CString& strTypeName, StoreValueRef* pContext)
{
    CEntryListBase::Bind(pObject, bOwned, nMode, strName, pResult, strTypeName, pContext);
    // A type name given by the caller, other than the text for no class, fixes both the common
    // class and the element type. Copied into m_strRowType below, it decides which rows leave out
    // their class name: those whose class equals it become plain value rows.
    if (!strTypeName.IsEmpty() && strTypeName != NoClassText()) {
        m_strCommonClass = strTypeName;
        m_strElementType = strTypeName;
    }
    m_strRowType = m_strCommonClass;
    BOOL bFilled = FALSE;
    try {
        // The first fill must not let a store failure out of Bind. Trapped turns the expected
        // category into FALSE, and the two handlers take what escapes it; each MFC exception
        // caught by pointer has to be released with Delete.
        bFilled = Trapped(StoreRuntime::g_readFaultCategory, [&] { PageForward(); });
    } catch (StoreException* e) {
        // whatever else the first fill lets escape gives the same error row
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    if (!bFilled) {
        // A fill that broke off may leave rows behind and the flags as PageForward and FillRows
        // had set them. m_bRefilling in particular would keep DrawItem from painting at all, the
        // error row included. The rows are therefore cleared and the flags put back before the
        // error text goes in.
        m_nCount = 0;
        m_bCountValid = TRUE;
        m_bRefilling = FALSE;
        m_bInsertAtTop = FALSE;
        m_bFindCommonClass = FALSE;
        m_strCommonClass.Empty();
        ResetContent();
        int nWidth = 0;
        AddTextRow(nullptr, CatalogueText(IDS_ENTRYLIST_FILL_FAILED), &nWidth);
    }
    // Reports whether the search for a common class was still going when the fill ended. An empty
    // strTypeName is filled with the class that was found, so the parameter works in both
    // directions.
    if (pResult)
        *pResult = m_bFindCommonClass;
    if (strTypeName.IsEmpty())
        strTypeName = m_strCommonClass;
    return m_nMaxWidth + kWidthMargin;
}

int CEntryListBox::Open(StoreValueRef* pObject, BOOL bOwned, CString strName, StoreValueRef* pContext)
{
    CloseRowTip();
    return CEntryListBase::Open(pObject, bOwned, strName, pContext);
}

int CEntryListBox::OpenTyped(StoreValueRef* pObject, BOOL bOwned, CString strName, CString strTypeName,
                             StoreValueRef* pContext)
{
    CloseRowTip();
    return CEntryListBase::OpenTyped(pObject, bOwned, strName, strTypeName, pContext);
}

void CEntryListBox::Reset()
{
    CWaitCursor wait;
    CEntryListBase::Reset();
    if (::IsWindow(m_hWnd))
        ResetContent();
    m_strTypePrefix.Empty();
    m_strElementType.Empty();
    m_strCommonClass.Empty();
    m_strRowType.Empty();
    ResetOwnState();
    if (::IsWindow(m_hWnd)) {
        SetItemHeight(0, GetRowHeight());
        SetHorizontalExtent(0);
    }
}

// Shows one value without a collection behind it. The row's text is read when it is drawn.
// m_bSingleValue makes GetEntryCount answer with the number of rows, and it keeps PlaceScrollBar
// from bringing up the bar.
void CEntryListBox::ShowValue(StoreValueRef* pValue)
{
    auto* pItem = new CEntryItem(this, pValue);
    pItem->m_strName = m_strRowType;
    pItem->m_bTypePrefix = TRUE;
    InsertRow(pItem);
    m_bSingleValue = TRUE;
}

UINT CEntryListBox::GetEntryCount()
{
    if (m_bSingleValue)
        return ::IsWindow(m_hWnd) ? UINT(GetCount()) : 0;
    return CEntryListBase::GetEntryCount();
}

StoreValueRef* CEntryListBox::GetFirstEntryObject()
{
    CEntryItem* pItem = GetItem(0);
    return pItem && CEntryItem::IsSet(pItem->m_pValue) ? pItem->m_pValue : nullptr;
}

BOOL CEntryListBox::HasFocus()
{
    return ::IsWindow(m_hWnd) && CWnd::GetFocus() == this;
}

BOOL CEntryListBox::CanOpenSelection()
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    CEntryItem* pItem = GetItem(GetCurSel());
    return pItem && CEntryItem::IsSet(pItem->m_pValue);
}

// Returns a new reference made from the row's key, and the caller owns it. It does not depend on
// the row, whose own value is deleted as soon as paging drops it. Null means that nothing usable
// is selected or that the store failed, and in the second case the user has already seen the
// message.
StoreValueRef* CEntryListBox::GetSelectedObject()
{
    if (!::IsWindow(m_hWnd))
        return nullptr;
    CEntryItem* pItem = GetItem(GetCurSel());
    if (!pItem || !CEntryItem::IsSet(pItem->m_pValue))
        return nullptr;
    StoreValueRef* pRef = nullptr;
    const BOOL bRead = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreAccessScope scope(kAccessReadWrite);
        pRef = new StoreValueRef(pItem->m_pValue->GetKey());
        scope.Complete();
    });
    if (!bRead) {
        delete pRef;
        AfxMessageBox(StoreErrorTrap::GetMessage(), MB_ICONHAND, 0);
        return nullptr;
    }
    return pRef;
}

// Marks the row texts as outdated by raising the generation, without touching the items. The
// redraw makes the visible rows read their texts at once and the others when they come into view.
// The widths start again from 0 because the new texts may be shorter, and clearing m_bExtentSet
// makes the next DrawItem set the horizontal extent.
void CEntryListBox::OnObjectChanged(const CString*, const CString*)
{
    ++m_nTextGeneration;
    m_nMaxWidth = 0;
    CAppServices* pApp = CAppServices::Get();
    m_bShowPictures = pApp ? pApp->GetShowPictures() : FALSE;
    if (!::IsWindow(m_hWnd))
        return;
    SetItemHeight(0, GetRowHeight());
    SetHorizontalExtent(0);
    m_bExtentSet = FALSE;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CEntryListBox::ApplyDisplaySettings()
{
    if (!::IsWindow(m_hWnd))
        return;
    if (CAppServices* pApp = CAppServices::Get())
        SetFont(pApp->GetListFont(), TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CEntryListBox::MoveWindow(const RECT* pRect, BOOL bRepaint)
{
    if (pRect && ::IsWindow(m_hWnd))
        CWnd::MoveWindow(pRect, bRepaint);
}

BOOL CEntryListBox::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CListBox::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------- rows

CEntryItem* CEntryListBox::GetItem(int nRow) const
{
    if (!::IsWindow(m_hWnd) || nRow < 0 || nRow >= GetCount())
        return nullptr;
    return reinterpret_cast<CEntryItem*>(GetItemData(nRow));
}

// Takes over the item in any case: on success the row frees it through DeleteItem, on failure it
// is deleted here and -1 comes back. A caller must not use the item after -1. With m_bInsertAtTop
// set the row goes in front of the others, which FillRowsBody relies on when it loads the block
// before.
int CEntryListBox::InsertRow(CEntryItem* pItem)
{
    if (!::IsWindow(m_hWnd)) {
        delete pItem;
        return -1;
    }
    const int nRow = m_bInsertAtTop ? InsertString(0, u"") : AddString(u"");
    if (nRow < 0) {
        delete pItem;
        return -1;
    }
    SetItemDataPtr(nRow, pItem);
    return nRow;
}

// Builds the row's text now, with the list font selected so that the width is the one on the
// screen. The result includes kWidthMargin, while m_nMaxWidth keeps the plain width. The old font
// goes back into the context before it is released.
int CEntryListBox::MeasureRow(CEntryItem* pItem)
{
    int nWidth = 0;
    CClientDC dc(this);
    CAppServices* pApp = CAppServices::Get();
    CFont* pOld = pApp ? dc.SelectObject(pApp->GetListFont()) : nullptr;
    int nWidened = 0;
    pItem->GetText(&dc, m_nTextGeneration, &nWidth, &nWidened);
    if (pOld)
        dc.SelectObject(pOld);
    nWidth = pItem->m_nWidth;
    m_nMaxWidth = std::max(m_nMaxWidth, nWidth);
    return nWidth + kWidthMargin;
}

int CEntryListBox::AddValueRow(StoreValueRef* pValue, int* pWidth)
{
    auto* pItem = new CEntryItem(this, pValue);
    pItem->m_strName = m_strRowType;
    if (pWidth)
        *pWidth = 0;
    // A failed insertion has already deleted the item, so the method leaves before MeasureRow
    // would read it.
    if (InsertRow(pItem) < 0)
        return 0;
    const int w = MeasureRow(pItem);
    if (pWidth)
        *pWidth = w;
    return w;
}

int CEntryListBox::AddPairRow(StoreValueRef* pValue, const CString& strName, const CString& strSecond, int nCount,
                              int* pWidth)
{
    auto* pItem = new CEntryItem(this, pValue);
    pItem->m_bPairRow = TRUE;
    pItem->m_strName = strName;
    pItem->m_strSecond = strSecond;
    pItem->m_nCount = nCount;
    if (pWidth)
        *pWidth = 0;
    if (InsertRow(pItem) < 0)
        return 0;
    const int w = MeasureRow(pItem);
    if (pWidth)
        *pWidth = w;
    return w;
}

int CEntryListBox::AddTextRow(StoreValueRef* pValue, const CString& strText, int* pWidth)
{
    auto* pItem = new CEntryItem(this, pValue);
    pItem->m_bFixedText = TRUE;
    pItem->m_strText = strText;
    if (pWidth)
        *pWidth = 0;
    if (InsertRow(pItem) < 0)
        return 0;
    const int w = MeasureRow(pItem);
    if (pWidth)
        *pWidth = w;
    return w;
}

// The Append methods insert a row without reading its text, which waits until the row is drawn.
// The Add methods measure at once and so cost a store access per row. AddElementRow uses the
// measuring form only for the first indices.
void CEntryListBox::AppendValueRow(StoreValueRef* pValue)
{
    auto* pItem = new CEntryItem(this, pValue);
    pItem->m_strName = m_strRowType;
    InsertRow(pItem);
}

void CEntryListBox::AppendPairRow(StoreValueRef* pValue, const CString& strName, const CString& strSecond, int nCount)
{
    auto* pItem = new CEntryItem(this, pValue);
    pItem->m_bPairRow = TRUE;
    pItem->m_strName = strName;
    pItem->m_strSecond = strSecond;
    pItem->m_nCount = nCount;
    InsertRow(pItem);
}

void CEntryListBox::AppendTextRow(StoreValueRef* pValue, const CString& strText)
{
    auto* pItem = new CEntryItem(this, pValue);
    pItem->m_bFixedText = TRUE;
    pItem->m_strText = strText;
    InsertRow(pItem);
}

// Compares the pictures with those the application would give now. The list counts as outdated
// when the picture setting differs from the one it was filled with, or as soon as one row's icon
// is not the current one for its name. Without application services it answers FALSE.
BOOL CEntryListBox::IsOutOfDate(int)
{
    CAppServices* pApp = CAppServices::Get();
    if (!pApp)
        return FALSE;
    if (pApp->GetShowPictures() != m_bShowPictures)
        return TRUE;
    const int n = ::IsWindow(m_hWnd) ? GetCount() : 0;
    for (int i = 0; i < n; ++i)
        if (CEntryItem* pItem = GetItem(i))
            if (pItem->m_hIcon != pApp->GetNamedPicture(pItem->m_strName, &m_strOwnerName))
                return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------- filling

StoreKey CEntryListBox::GetElementAt(StoreKey key, UINT i)
{
    if (m_bArray) {
        // With an offset of 16 and a stride of 8, element 3 lies at key + 40. The sum is done in
        // StoreKey so that a long array does not overflow the 32 bits of UINT. For an array of
        // references that address holds the reference, which is read in turn.
        const StoreKey address = key + StoreKey(m_nArrayOffset) + StoreKey(i) * StoreKey(m_nArrayStride);
        return m_bArrayOfRefs ? g_session->ReadElementReference(address) : address;
    }
    if (m_pTail && m_pTail->bShown) {
        // the end of a list whose count goes on: read backwards with the rows (FillRowsBody)
        const CEntryTail& t = *m_pTail;
        // FillRowsBody normally loads the whole range beforehand. An index outside it is fetched
        // here as a block of one, which replaces the block held so far. If it still cannot be
        // found, 0 is returned and the row appears as a null element.
        if (i < t.nBlockFirst || i - t.nBlockFirst >= t.block.size())
            ReadTailBlock(i, i + 1);
        return i >= t.nBlockFirst && i - t.nBlockFirst < t.block.size() ? t.block[i - t.nBlockFirst] : 0;
    }
    // Reading by position works only without a filter, since the index among the entries let
    // through is not the position in the collection.
    if (m_bPositional && m_strFilter.IsEmpty())
        return StoreCollection::GetAt(key, i);
    if (!m_pRowCursor) {
        if (!m_strFilter.IsEmpty()) {
            if (!m_pQuery)
                m_pQuery = StoreServerPath::OpenDatabase(m_strCommonClass + CatalogueText(IDS_ENTRYLIST_FILTER_SUFFIX),
                                                         m_strFilter, g_session->GetDatabase(0));
            m_pRowCursor = StoreCollectionCursor::OpenFiltered(key, m_pQuery, 0);
        } else {
            m_pRowCursor = StoreCollectionCursor::Open(key, 0);
        }
        m_nCursorPos = 0;
        // A newly opened cursor is first put on its first entry, and only then can Seek step on to
        // the index. The cursor is kept for later rows; StartCount replaces it and ResetOwnState
        // deletes it.
        const StoreKey first = FirstCursorEntry(m_pRowCursor);
        if (i == 0)
            return first;
    }
    // the cursor steps on from where it stands, or from the nearest place it marked: a jump
    // back, Home or End costs one block, filtered or not
    const StoreKey element = m_pRowCursor->Seek(i);
    m_nCursorPos = i;
    return element;
}

// Loads the window indices from nFrom up to but not including nTo, in one transaction that may run
// its body more than once. The caller must already have set m_nWindowBase and dropped the rows
// that leave the window, because rows are only added here.
void CEntryListBox::FillRows(UINT nFrom, UINT nTo, BOOL bAppend)
{
    if (!g_session || !m_pObject)
        return;
    TransactionScope scope(u"FillEntryList", kAccessReadWrite, "entry list not filled (error %d)");
    const int nRowsBefore = GetCount();
    scope.Run([&](StoreTransaction&) {
        // each attempt starts afresh from the rows that were there
        while (GetCount() > nRowsBefore)
            DeleteString(bAppend ? UINT(GetCount() - 1) : 0);
        FillRowsBody(nFrom, nTo, bAppend);
    });
    // FillRowsBody clears this flag itself on its normal way out. It is repeated here because an
    // attempt that was broken off can leave it set, and the next row would then land at the top.
    m_bInsertAtTop = FALSE;
}

void CEntryListBox::FillRowsBody(UINT nFrom, UINT nTo, BOOL bAppend)
{
    const StoreKey key = m_pObject->GetKey();
    // The count is taken on the first fill only. PageForward clears the flag after FillRows has
    // returned, so a repeated attempt of the transaction counts again.
    if (m_bFirstFill) {
        if (!m_bArray) {
            const BOOL bCounted = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
                if (m_strFilter.IsEmpty()) {
                    m_nCount = StoreCollection::GetCount(key);
                } else {
                    // a filtered list counts what its filter lets through
                    if (!m_pQuery)
                        m_pQuery =
                            StoreServerPath::OpenDatabase(m_strCommonClass + CatalogueText(IDS_ENTRYLIST_FILTER_SUFFIX),
                                                          m_strFilter, g_session->GetDatabase(0));
                    // counted far enough for the first screen; the rest when idle
                    StartCount(key);
                }
                m_bCountValid = TRUE;
                m_bPositional = FALSE;
                // An empty collection ends this read with its own error category. Trapping it here
                // keeps the list from being treated as one that could not be counted, and leaves
                // m_bPositional at FALSE.
                Trapped(StoreCollection::g_emptyCollection,
                        [&] { m_bPositional = (StoreCollection::GetList(key) & 0x10) != 0; });
            });
            if (!bCounted) {
                // The count of 1 matches the single error row, so that row and count agree for the
                // paging code.
                m_nCount = 1;
                m_bCountValid = TRUE;
                m_scrollBar.SetRange(0, 0, TRUE);
                m_scrollBar.SetPosition(0, TRUE);
                m_bFindCommonClass = FALSE;
                int nWidth = 0;
                AddTextRow(nullptr, CatalogueText(IDS_ENTRYLIST_COUNT_FAILED), &nWidth);
                return;
            }
        } else {
            m_nCount = m_nArrayCount;
            m_bCountValid = TRUE;
        }
        if (::IsWindow(m_scrollBar.m_hWnd)) {
            // The last position is the count less one. The test for 0 is needed because m_nCount
            // is unsigned and 0 - 1 would wrap to a huge number.
            m_scrollBar.SetRange(0, m_nCount > 0 ? int(m_nCount - 1) : 0, TRUE);
            m_scrollBar.SetPosition(0, TRUE);
        }
    }
    if (m_nCount == 0) {
        m_bFindCommonClass = FALSE;
        return;
    }
    // The bar is brought up before the rows are loaded. The flag is set ahead of FitToScrollBar,
    // since the list gets narrower only if OnWindowPosChanging finds it set.
    if (!m_bScrollBarShown && m_nCount > m_nRowsThatFit && ::IsWindow(m_scrollBar.m_hWnd)) {
        m_bScrollBarShown = TRUE;
        FitToScrollBar();
        PlaceScrollBar();
        m_scrollBar.ShowWindow(SW_SHOWNA);
    }
    // Callers ask for whole blocks, so the end is cut to what exists. With 120 entries a request
    // for 100 to 150 becomes 100 to 120.
    nTo = std::min(nTo, WindowLimit());
    // The window may begin before the earliest element known from the end. With an anchor of 1025
    // and 75 known elements nothing below 950 is loaded. ReadTailBlock then fetches the whole
    // range in one backward read, where GetElementAt would have to read once for each row.
    if (m_pTail && m_pTail->bShown) {
        // only what has been found from the end is there
        nFrom = UINT(std::max<long long>(nFrom, (long long)m_pTail->nAnchor - m_pTail->nKnown));
        if (nFrom < nTo)
            ReadTailBlock(nFrom, nTo);
    }
    if (nFrom >= nTo)
        return;
    CWaitCursor wait;
    CString strRunningCommon;
    if (!bAppend) {
        m_bInsertAtTop = TRUE;
        // Each row is put at the very top, so the indices run downwards to end up in rising order:
        // for 50 to 99, entry 99 goes in first and 50 ends as row 0. The decrement inside the
        // condition also lets the loop reach index 0 without an unsigned wrap.
        for (UINT i = nTo; i-- > nFrom;)
            AddElementRow(key, i, strRunningCommon);
    } else {
        for (UINT i = nFrom; i < nTo; ++i)
            AddElementRow(key, i, strRunningCommon);
    }
    m_bInsertAtTop = FALSE;
    // The class is taken over only if no row has ended the search. AddElementRow clears
    // m_bFindCommonClass as soon as two classes have nothing in common or an element is not of a
    // defined class.
    if (m_bFindCommonClass && !strRunningCommon.IsEmpty())
        m_strCommonClass = strRunningCommon;
}

// Adds one row for the element at window index i. A class known to the dictionary gives a row with
// a value, whose text is read later or by measuring; anything else gets a finished text. An
// element that cannot be described also yields a row, so the row count and the indices stay in
// step.
void CEntryListBox::AddElementRow(StoreKey key, UINT i, CString& strRunningCommon)
{
    const BOOL bMeasure = i <= kMeasuredRows;
    // what a row's text numbers is its place (its index once counted)
    const UINT nPlace = UINT((long long)i - TailOffset());
    int nWidth = 0;
    auto addText = [&](StoreValueRef* pValue, const CString& strText) {
        if (bMeasure)
            AddTextRow(pValue, strText, &nWidth);
        else
            AppendTextRow(pValue, strText);
    };

    StoreKey element = GetElementAt(key, i);
    // When the type prefix contains the reference marker and no element type is known, the array
    // element is itself a reference, and one more read leads to the object.
    if (m_bArray && m_strTypePrefix.Find(CatalogueText(IDS_ENTRYLIST_REF_MARKER)) >= 0 && m_strElementType.IsEmpty())
        element = g_session->ReadElementReference(element);

    CString strName, strType;
    int nCount = 1;
    StoreKey owner = 0;
    const BOOL bDescribed = Trapped(StoreErrorTrap::g_defaultCategory,
                                    [&] { nCount = m_pAccess->DescribeElement(element, owner, strName, strType); });
    // A description that fails costs only this row its content. Address 0 is reported as a null
    // element, other addresses with their place in the list.
    if (!bDescribed) {
        strName = CatalogueText(IDS_ENTRYLIST_UNDESCRIBED);
        addText(nullptr, element == 0 ? CatalogueText(IDS_ENTRYLIST_NULL_ELEMENT)
                                      : CatalogueText(IDS_ENTRYLIST_FAILED_ELEMENT, strName, Number(nPlace)));
        return;
    }
    {
        StoreDictionary dict;
        if (!m_strElementType.IsEmpty() && m_strElementType != CatalogueText(IDS_ENTRYLIST_ANY_TYPE)) {
            CString strElementType = m_strElementType;
            // Decides whether the declared element type replaces what was found at the address.
            // With g_useAlternateName it does so without a test. Otherwise it takes over for a
            // single element whose name does not match the declared type, or which lies at the
            // owner object's own address: both share that address, so the description found there
            // may belong to the owner.
            if (StoreConnection::g_useAlternateName) {
                strName = m_strElementType;
                strType = m_strTypePrefix;
            } else if (nCount == 1 && (!dict.TestNamePair(strName, strElementType) ||
                                       (m_pOwnerObject && element == m_pOwnerObject->GetKey()))) {
                strName = m_strElementType;
                strType = m_strTypePrefix;
            }
        }
        if (m_pOwnerObject && element == m_pOwnerObject->GetKey() && !m_strElementType.IsEmpty() && strType.IsEmpty())
            nCount = 1;
        dict.Finish();
    }
    StoreDictionary dict(m_strOwnerName);
    if (dict.IsDefined(strName)) {
        dict.Finish();
        // Keeps the narrowest class shared by the rows so far. The first row sets it, and a
        // different class is merged with it through FindCommonClass. If no common class exists the
        // search ends for good, since one unrelated row is enough to rule out a shared type.
        if (m_nMode != 0 && m_bFindCommonClass) {
            if (strRunningCommon.IsEmpty()) {
                strRunningCommon = strName;
            } else if (strRunningCommon != strName) {
                CString strCommon;
                StoreDictionary common;
                const BOOL bFound = common.FindCommonClass(strRunningCommon, strName, strCommon);
                common.Finish();
                if (bFound)
                    strRunningCommon = strCommon;
                else
                    m_bFindCommonClass = FALSE;
            }
        }
        // The new reference goes to the row item, which deletes it.
        auto* pValue = new StoreValueRef(element);
        // Rows of the expected class leave their class name out. When the expected class is empty
        // or another one, a pair row spells out name, type and count.
        if (m_strRowType.IsEmpty() || m_strRowType != strName) {
            if (bMeasure)
                AddPairRow(pValue, strName, strType, nCount, &nWidth);
            else
                AppendPairRow(pValue, strName, strType, nCount);
        } else {
            if (bMeasure)
                AddValueRow(pValue, &nWidth);
            else
                AppendValueRow(pValue);
        }
        return;
    }
    dict.Finish();
    // A plain value has no class, so the list cannot have a common one any more.
    m_bFindCommonClass = FALSE;
    if (element == 0) {
        addText(nullptr, CatalogueText(IDS_ENTRYLIST_NULL_ELEMENT));
        return;
    }
    StoreKey v = 0;
    int nUnused = 0;
    CString strText;
    if (m_pAccess->ReadSimpleValue(strType, element, v, nUnused, strText)) {
        CString strLabel, strTypeText;
        if (v == element) {
            // The value at the element's own address, read at element level: element 0 of an
            // array shares the array's address, where a label would describe the whole array.
            strLabel = strText;
        } else {
            StoreObjectAccess::ReadEntryTexts(v ? v : element, strLabel, strTypeText, nullptr);
        }
        strText = CatalogueText(IDS_ENTRYLIST_PLAIN_ELEMENT, strName, strType, Number(nPlace)) +
                  CatalogueText(IDS_ENTRYLIST_SEPARATOR) + strLabel;
        // A value that holds no address falls back to the element itself, so the row still carries
        // a reference and can be opened.
        if (v == 0)
            v = element;
    }
    addText(v ? new StoreValueRef(v) : nullptr, strText);
}

// ---------------------------------------------------------------- paging

UINT CEntryListBox::IndexOfRow(int nRow) const
{
    return UINT(nRow) + (m_nWindowBase >= kBlock ? m_nWindowBase - kBlock : 0);
}

// Turns a row into its place on the scroll bar. This differs from IndexOfRow only while the tail
// is shown, when the rows from the end are placed directly after the counted ones.
UINT CEntryListBox::EntryOfRow(int nRow) const
{
    return UINT((long long)IndexOfRow(nRow) - TailOffset());
}

// The first index past the end of what can be loaded. While the tail is shown that is the anchor
// and no longer m_nCount, so comparisons with window indices have to use this method.
UINT CEntryListBox::WindowLimit() const
{
    return m_pTail && m_pTail->bShown ? m_pTail->nAnchor : m_nCount;
}

UINT CEntryListBox::GetRowsKnownFromEnd() const
{
    return m_pTail && m_pTail->bShown ? UINT(m_pTail->nKnown) : 0;
}

// What has to be taken off a window index to get a place on the bar. With an anchor of 1025, 200
// entries counted and 75 known from the end it is 1025 - 200 - 75 = 750: index 950 becomes place
// 200, the first after the counted rows, and 1024 becomes 274. It changes with each slice, so a
// value kept across a read is out of date.
long long CEntryListBox::TailOffset() const
{
    if (!m_pTail || !m_pTail->bShown)
        return 0;
    return (long long)m_pTail->nAnchor - (long long)m_nCount - m_pTail->nKnown;
}

// The reverse of IndexOfRow, with -1 for an index outside the loaded window. Callers take -1 as
// the sign to load another window.
int CEntryListBox::RowOfEntry(UINT nEntry) const
{
    const UINT nFirst = m_nWindowBase >= kBlock ? m_nWindowBase - kBlock : 0;
    if (nEntry < nFirst)
        return -1;
    const int nRow = int(nEntry - nFirst);
    return nRow < GetCount() ? nRow : -1;
}

void CEntryListBox::DropRows(int nAt, int nCount)
{
    // The position stays the same because the following rows move up after each deletion. The test
    // against GetCount ends the loop when fewer rows are left than were asked for.
    for (int k = 0; k < nCount && nAt < GetCount(); ++k)
        DeleteString(UINT(nAt));
}

void CEntryListBox::SetSelectionRow(int nRow)
{
    if (nRow < 0 || nRow >= GetCount())
        return;
    // The row is brought to the top before it is selected; selecting it then finds it in view and
    // does not scroll to another place.
    SetTopIndex(nRow);
    SetCurSel(nRow);
}

// Moves the window on by one block and returns the new row number of the top entry. With a kBlock
// of 50 and a base of 100, rows 0 to 49 are dropped, the base becomes 150, and the entry that was
// row 70 is now row 20. The first fill goes the same way, but drops nothing and leaves the base at
// 0.
int CEntryListBox::PageForward()
{
    CloseRowTip();
    int nTop = GetTopIndex();
    const BOOL bTail = m_pTail && m_pTail->bShown;
    // The count has to reach past the next block, or a list still being counted would seem to end
    // here. While the tail is shown the anchor is the limit, and the forward count has no say in
    // it.
    if (!m_bFirstFill && m_bCounting && !bTail)
        CountAtLeast(m_nWindowBase + 2 * kBlock);
    if (!m_bFirstFill && m_nWindowBase + kBlock >= WindowLimit())
        return nTop;
    // DrawItem ignores paint requests while this is set. Without it, changing the rows could start
    // paging again in the middle of this method.
    m_bRefilling = TRUE;
    BOOL bDropped = FALSE;
    if (m_nWindowBase > 0) {
        DropRows(0, kBlock);
        nTop -= kBlock;
        bDropped = TRUE;
    }
    if (!m_bFirstFill)
        m_nWindowBase += kBlock;
    const UINT nFrom = m_bFirstFill ? 0 : m_nWindowBase;
    FillRows(nFrom, nFrom + kBlock, TRUE);
    m_bRefilling = FALSE;
    // The rows have been renumbered, so a selection kept by row number would no longer mean the
    // same entry.
    if (bDropped)
        SetCurSel(-1);
    nTop = std::max(0, nTop);
    if (!m_bKeepTop)
        SetTopIndex(nTop);
    m_bFirstFill = FALSE;
    return nTop;
}

// Moves the window back by one block. With a kBlock of 50 and a base of 100, rows 50 to 99 are
// dropped, entries 0 to 49 go in on top and the old top row moves down by 50. A base of kBlock or
// less already starts at entry 0, and nothing is done.
int CEntryListBox::PageBackward()
{
    CloseRowTip();
    int nTop = GetTopIndex();
    if (m_nWindowBase <= kBlock)
        return nTop;
    if (m_pTail && m_pTail->bShown) {
        // the block before is read backwards first; where the reads meet the count the rows
        // have their element indices, and the block before is the counted one. Page Up (which
        // keeps the top row) may show a progress display; the paint pass does not.
        const long long nNeed = (long long)m_pTail->nAnchor - (long long)(m_nWindowBase - 2 * kBlock);
        const TailRead r = ReadTailTo(nNeed, m_bKeepTop);
        // Any other result has either changed the rows already or left them in place, so the
        // number taken before the read may be wrong. The current top row is asked for anew and no
        // block is moved.
        if (r != kTailReady)
            return GetTopIndex();
    }
    m_bRefilling = TRUE;
    BOOL bDropped = FALSE;
    if (m_nWindowBase < WindowLimit()) {
        // The last block can be shorter than kBlock. At a base of 100 with a limit of 120 only 20
        // rows are dropped.
        DropRows(kBlock, int(std::min<UINT>(WindowLimit() - m_nWindowBase, kBlock)));
        bDropped = TRUE;
    }
    m_nWindowBase -= kBlock;
    FillRows(m_nWindowBase >= kBlock ? m_nWindowBase - kBlock : 0, m_nWindowBase, FALSE);
    m_bRefilling = FALSE;
    if (bDropped)
        SetCurSel(-1);
    nTop += kBlock;
    if (!m_bKeepTop)
        SetTopIndex(nTop);
    return nTop;
}

// Throws the loaded rows away, loads a window around the given index and selects it. Returns the
// index that was reached, or that of the selection the list kept when the move was cancelled, so
// the caller can set the bar to match.
UINT CEntryListBox::ReloadAround(UINT nEntry)
{
    CloseRowTip();
    if (WindowLimit() == 0)
        return 0;
    nEntry = std::min(nEntry, WindowLimit() - 1);
    // Rounds to the nearest block border, so the entry lies away from both edges, where DrawItem
    // would page at once. With a kBlock of 50, entry 230 gives base 250 and is row 30 of 200 to
    // 299, while entry 220 gives base 200 and is row 70 of 150 to 249. The sum is done in 64 bits
    // so that it cannot wrap near UINT_MAX.
    const UINT nBase = UINT((std::uint64_t(nEntry) + 25) / kBlock * kBlock);
    if (m_pTail && m_pTail->bShown) {
        // the rows before the element are read backwards first
        const long long nFirst = nBase > kBlock ? nBase - kBlock : 0;
        // Copied before the read, because a read that joins the count deletes the tail, and the
        // anchor is still needed to convert the index. With an anchor of 1025 and a whole count of
        // 300, index 960 becomes 960 - 725 = 235.
        const long long nAnchor = m_pTail->nAnchor;
        switch (ReadTailTo(nAnchor - nFirst, TRUE)) {
        case kTailReady: break;
        case kTailCancelled: return GetCurSel() >= 0 ? IndexOfRow(GetCurSel()) : nEntry;
        case kTailJoined:
            // the count is whole (m_nCount): the element's index follows from its place from the end
            return ReloadAround(UINT(std::max<long long>(0, (long long)nEntry - (nAnchor - (long long)m_nCount))));
        case kTailFailed:
            // the rows of what was counted are shown
            return GetCurSel() >= 0 ? IndexOfRow(GetCurSel()) : 0;
        }
    } else if (m_bCounting &&
               !CountWithProgress(UINT(std::min<std::uint64_t>(std::uint64_t(nBase) + kBlock, UINT_MAX)))) {
        // cancelled: the list stays where it was
        return GetCurSel() >= 0 ? IndexOfRow(GetCurSel()) : 0;
    }
    if (m_nCount == 0 && !(m_pTail && m_pTail->bShown))
        return 0;
    // The count may have ended sooner than the index asked for, so the index is limited once more
    // and the base below is worked out again from it. The check for an empty list before this
    // keeps the subtraction from wrapping.
    nEntry = std::min(nEntry, WindowLimit() - 1);
    m_bRefilling = TRUE;
    ResetContent();
    m_nWindowBase = UINT((std::uint64_t(nEntry) + 25) / kBlock * kBlock);
    const UINT nFrom = m_nWindowBase > kBlock ? m_nWindowBase - kBlock : 0;
    const UINT nTo = UINT(std::min<std::uint64_t>(std::uint64_t(m_nWindowBase) + kBlock, WindowLimit()));
    FillRows(nFrom, nTo, TRUE);
    m_bRefilling = FALSE;
    SetSelectionRow(RowOfEntry(nEntry));
    return nEntry;
}

// Selects an entry inside the loaded window if it is not too near an edge, and otherwise loads a
// new window around it. With a kBlock of 50 and a base of 100, entries 52 to 148 are reached by
// scrolling. The two at each end are left out because drawing them could start paging.
UINT CEntryListBox::ScrollToEntry(UINT nEntry)
{
    CloseRowTip();
    if (WindowLimit() == 0)
        return 0;
    nEntry = std::min(nEntry, WindowLimit() - 1);
    const std::int64_t b = m_nWindowBase;
    const std::int64_t nLow = b < kBlock ? 0 : b - 48;
    const std::int64_t nHigh = b + 48;
    const int nRow = RowOfEntry(nEntry);
    if (std::int64_t(nEntry) < nLow || std::int64_t(nEntry) > nHigh || nRow < 0)
        return ReloadAround(nEntry);
    SetSelectionRow(nRow);
    return nEntry;
}

// Takes a position of the scroll bar, not a window index. Outside the tail the two are the same.
UINT CEntryListBox::ScrollToPlace(UINT nPlace)
{
    if (m_pTail && m_pTail->bShown) {
        if (nPlace >= m_nCount) {
            // a place among the rows known from the end
            const long long nShift = TailOffset();
            // With 200 counted, 75 known and an anchor of 1025, place 230 is index 230 + 750 =
            // 980. The limits keep the index among the elements known from the end.
            const long long nIndex =
                std::clamp<long long>((long long)nPlace + nShift, (long long)m_pTail->nAnchor - m_pTail->nKnown,
                                      (long long)m_pTail->nAnchor - 1);
            const UINT n = ScrollToEntry(UINT(nIndex));
            // The offset is asked for again because the move may have read more from the end, or
            // joined the tail to the count, in which case it is now 0.
            return UINT((long long)n - TailOffset());
        }
        // among the counted rows: the end is left
        LeaveTail();
    }
    return ScrollToEntry(nPlace);
}

UINT CEntryListBox::PageUp()
{
    CloseRowTip();
    if (GetCount() == 0)
        return 0;
    int nTop = GetTopIndex();
    const int nFit = int(std::max<UINT>(m_nRowsThatFit, 1));
    // Two rows are kept in reserve so that the new top row does not fall on the rows that make
    // DrawItem page. m_bKeepTop leaves the scrolling to this method, which then moves only once.
    // With a top of 5, 20 rows in view and a kBlock of 50, PageBackward returns 55 and the new top
    // is 35.
    if (nTop < nFit + 2) {
        m_bKeepTop = TRUE;
        nTop = PageBackward();
        m_bKeepTop = FALSE;
    }
    const int nNewTop = nTop < nFit ? 0 : nTop - nFit;
    SetSelectionRow(nNewTop);
    return EntryOfRow(nNewTop);
}

UINT CEntryListBox::PageDown()
{
    CloseRowTip();
    if (GetCount() == 0)
        return 0;
    int nTop = GetTopIndex();
    const int nFit = int(std::max<UINT>(m_nRowsThatFit, 1));
    // The next block is loaded when less than two screens and two rows are left below the top.
    // With 100 rows, a top of 70, 20 rows in view and a kBlock of 50, PageForward returns 20 and
    // the new top is 40, the entry that was row 90.
    if (GetCount() - nTop < 2 * nFit + 2) {
        m_bKeepTop = TRUE;
        nTop = PageForward();
        m_bKeepTop = FALSE;
    }
    const int nNewTop = std::min(nTop + nFit, GetCount() - 1);
    SetSelectionRow(nNewTop);
    return EntryOfRow(nNewTop);
}

// ---------------------------------------------------------------- drawing

void CEntryListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = UINT(GetRowHeight());
}

// Used where a text is needed while painting or showing a tip. On failure the error text is stored
// as valid, so the row does not ask the store again at each repaint; the next generation makes it
// try once more.
CString CEntryListBox::SafeText(CEntryItem* pItem, CDC* pDC, int* pWidened)
{
    // no failure of the store leaves a paint or measure handler: the row shows the error text
    try {
        return *pItem->GetText(pDC, m_nTextGeneration, &m_nMaxWidth, pWidened);
    } catch (StoreException* e) {
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    pItem->m_strText = CatalogueText(IDS_ENTRYLIST_FILL_FAILED);
    pItem->m_bTextValid = TRUE;
    return pItem->m_strText;
}

void CEntryListBox::DrawRowContent(CDC* pDC, CEntryItem* pItem, const CString& strText, const CRect& rc)
{
    if (m_bShowPictures) {
        if (pItem->m_hIcon)
            pDC->DrawIcon(rc.left + 1, rc.top, pItem->m_hIcon);
        pDC->TextOut(rc.left + 35, rc.top + 7, strText);
    } else {
        pDC->TextOut(rc.left + 2, rc.top, strText);
    }
}

// Draws a row, or moves the window when the row lies at its edge. Scrolling line by line loads
// further blocks through this path alone. Nothing is drawn after paging, since the row may be gone
// and the list repaints itself.
void CEntryListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_bRefilling || lpDrawItemStruct->itemAction == ODA_FOCUS)
        return;
    const int nRow = int(lpDrawItemStruct->itemID);
    if (nRow < 0)
        return;
    // rows near the edge of the window page instead of drawing
    try {
        // Only a base above kBlock has entries before the loaded ones. Paging has to come before
        // itemData is read: it can delete the very item that pointer refers to.
        if (m_nWindowBase > kBlock && nRow < 2) {
            PageBackward();
            return;
        }
        // True for the last row of the single first block or of a full window. One entry more than
        // the window holds is then counted, which is what the comparison below needs to find that
        // the list goes on.
        const BOOL bNearEnd = (m_nWindowBase == 0 && nRow > kBlock - 2) || (m_nWindowBase > 0 && nRow > kMaxRows - 2);
        if (bNearEnd && m_bCounting && !(m_pTail && m_pTail->bShown))
            CountAtLeast(m_nWindowBase + kBlock + 1);
        if (bNearEnd && m_nWindowBase + kBlock < WindowLimit()) {
            PageForward();
            return;
        }
    } catch (StoreException* e) {
        // The exception skipped the line in the paging method that clears this flag. Left set, it
        // would keep the list from drawing again.
        m_bRefilling = FALSE;
        e->Delete();
        return;
    }
    auto* pItem = reinterpret_cast<CEntryItem*>(lpDrawItemStruct->itemData);
    if (!pItem)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    // The item took over the picture setting when it was created; the list's present one applies,
    // and it has to be set before the text is measured.
    pItem->SetShowPictures(m_bShowPictures);
    int nWidened = 0;
    const CString strText = SafeText(pItem, pDC, &nWidened);
    if (nWidened || !m_bExtentSet) {
        m_bExtentSet = TRUE;
        SetHorizontalExtent(m_nMaxWidth);
    }
    CPen nullPen(PS_NULL, 0, ::GetSysColor(COLOR_WINDOWTEXT));
    CPen* pOldPen = pDC->SelectObject(&nullPen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT action = lpDrawItemStruct->itemAction;
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    if ((action & ODA_DRAWENTIRE) != 0 && !bSelected)
        DrawRowContent(pDC, pItem, strText, rc);
    // With pictures shown the bar begins 34 pixels in, so the icon keeps its own background. The
    // text, drawn 35 pixels in, lies on the bar.
    if (bSelected && (action & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        CRect rcFill = rc;
        if (m_bShowPictures)
            rcFill.left += 34;
        CBrush brush(::GetSysColor(COLOR_HIGHLIGHT));
        pDC->FillRect(&rcFill, &brush);
        const COLORREF crOld = pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        DrawRowContent(pDC, pItem, strText, rc);
        pDC->SetTextColor(crOld);
        pDC->FrameRect(&rc, &brush);
    } else if (!bSelected && (action & ODA_SELECT) != 0) {
        // When only the selection has gone, the old highlight and its frame are still there. They
        // are painted over with the window colour before the content is drawn again.
        CBrush brush(::GetSysColor(COLOR_WINDOW));
        pDC->FillRect(&rc, &brush);
        pDC->FrameRect(&rc, &brush);
        DrawRowContent(pDC, pItem, strText, rc);
    }
    pDC->SelectObject(pOldPen);
    pDC->SetBkMode(nOldMode);
}

// Frees the row's item. The list box calls this for single deletions, for ResetContent and when
// the window is destroyed, so no other code has to free a row that was inserted. The widest width
// is forgotten because it may have come from this row.
void CEntryListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    m_nMaxWidth = 0;
    delete reinterpret_cast<CEntryItem*>(lpDeleteItemStruct->itemData);
    lpDeleteItemStruct->itemData = 0;
}

// ---------------------------------------------------------------- scroll bar and tip

void CEntryListBox::FitToScrollBar()
{
    if (!::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetWindowRect(&rc);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rc);
    if (!m_bScrollBarShown)
        rc.right += CListScrollBar::VScrollWidth();
    // applied again: a shown bar narrows the list while the window position changes
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Brings the bar in line with the count and the size of the list: it hides a bar no longer needed,
// moves a visible one to the right edge, or shows a missing one. In the last case the resize in
// FitToScrollBar leads through OnSize back to here, and that call puts the bar in its place.
void CEntryListBox::PlaceScrollBar()
{
    if (!::IsWindow(m_scrollBar.m_hWnd) || !::IsWindow(m_hWnd))
        return;
    if (m_bScrollBarShown && m_nCount <= m_nRowsThatFit) {
        m_bScrollBarShown = FALSE;
        FitToScrollBar();
        m_scrollBar.Hide();
    } else if (m_bScrollBarShown) {
        CRect rc;
        GetWindowRect(&rc);
        if (CWnd* pParent = GetParent())
            pParent->ScreenToClient(&rc);
        m_scrollBar.MoveWindow(rc.right + 1, rc.top, CListScrollBar::VScrollWidth(), rc.Height(), TRUE);
    } else if (m_nCount > m_nRowsThatFit && m_bCountValid && !m_bSingleValue && m_pObject) {
        m_bScrollBarShown = TRUE;
        FitToScrollBar();
        m_scrollBar.ShowWindow(SW_SHOWNA);
    }
}

int CEntryListBox::RowFromPoint(CPoint pt)
{
    CRect rc;
    GetClientRect(&rc);
    if (pt.x < 0 || pt.y < 0 || pt.x >= rc.Width() || pt.y >= rc.Height())
        return -1;
    const int nTop = GetTopIndex();
    if (nTop < 0 || GetCount() == 0)
        return -1;
    const int h = std::max(1, GetItemHeight(0));
    const int nRow = nTop + pt.y / h;
    return nRow < GetCount() ? nRow : -1;
}

// Paging and scrolling call this first. The tip belongs to a row number, and that number means
// another entry once rows have been dropped or added.
void CEntryListBox::CloseRowTip()
{
    if (m_pRowTip) {
        if (::IsWindow(m_pRowTip->GetSafeHwnd()))
            m_pRowTip->SendMessage(WM_SHOWWINDOW, FALSE, 0);
        delete m_pRowTip;
        m_pRowTip = nullptr;
    }
    m_nTipRow = -1;
}

// ---------------------------------------------------------------- messages

BOOL CEntryListBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return CListBox::OnSetCursor(pWnd, nHitTest, message);
}

// Selects the row under the pointer before the menu is built, since the menu commands work on the
// selection. In an MDI child the frame and its view are made active first, which also directs the
// commands to this list.
void CEntryListBox::OnRButtonDown(UINT, CPoint point)
{
    CloseRowTip();
    if (CFrameWnd* pFrame = GetParentFrame())
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pFrame)) {
            pChild->MDIActivate();
            if (auto* pView = dynamic_cast<CView*>(GetParent()))
                pChild->SetActiveView(pView, FALSE);
        }
    SetFocus();
    const int nTop = GetTopIndex();
    if (nTop >= 0 && GetCount() > 0) {
        const int nRow = nTop + point.y / std::max(1, GetItemHeight(0));
        if (nRow < GetCount() && (m_pTail ? IndexOfRow(nRow) < WindowLimit() : EntryOfRow(nRow) < GetEntryCount()))
            SetCurSel(nRow);
    }
    // the class of the selected value names the menu's definition items
    CString strType;
    if (CEntryItem* pItem = GetItem(GetCurSel());
        pItem && CEntryItem::IsSet(pItem->m_pValue) && g_session && m_pAccess) {
        // A failure to read the class is not reported. The menu then opens with an empty type.
        const BOOL bRead = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
            StoreAccessScope scope(kAccessReadWrite);
            if (!m_pAccess->GetTypeName(pItem->m_pValue, strType))
                strType.Empty();
            scope.Complete();
        });
        if (!bRead)
            strType.Empty();
    }
    // a list inside a form's panel offers the store item; the panel that holds the focus
    // enables it (its value can be stored as an object, and the store may be changed)
    if (CAppServices* pApp = CAppServices::Get())
        pApp->TrackObjectMenu(strType, m_pNotifyPanel != nullptr, HasSeveralEntries(), nullptr, nullptr);
}

void CEntryListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CloseRowTip();
    SetFocus();
    // The base handler makes the selection, so it has to run before the Ctrl click opens the
    // diagram for the selected row.
    CListBox::OnLButtonDown(nFlags, point);
    if (nFlags & MK_CONTROL)
        OnOpenObjectDiagram();
}

void CEntryListBox::OnDblclk()
{
    CloseRowTip();
    SetFocus();
    OnOpenSelected();
}

void CEntryListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CListBox::OnMouseMove(nFlags, point);
    if (nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL))
        return;
    const int nRow = RowFromPoint(point);
    if (nRow < 0) {
        CloseRowTip();
        return;
    }
    // One tip is open at a time. Moving to another row only closes it, and the following mouse
    // message opens the one for the new row.
    if (m_pRowTip) {
        if (nRow != m_nTipRow)
            CloseRowTip();
        return;
    }
    m_nTipRow = nRow;
    CEntryItem* pItem = GetItem(nRow);
    CRect rc;
    GetClientRect(&rc);
    // A tip appears only for a text wider than the list. A row that has not been measured yet has
    // too small a width and gets none.
    if (!pItem || pItem->m_nWidth <= rc.Width())
        return;
    m_pRowTip = new CValueTip;
    if (!m_pRowTip->Create(RGB(255, 255, 224), GetFont(), 0)) {
        delete m_pRowTip;
        m_pRowTip = nullptr;
        return;
    }
    CClientDC dc(this);
    CAppServices* pApp = CAppServices::Get();
    CFont* pOld = pApp ? dc.SelectObject(pApp->GetListFont()) : nullptr;
    int nWidened = 0;
    const CString strText = SafeText(pItem, &dc, &nWidened);
    if (pOld)
        dc.SelectObject(pOld);
    const int h = std::max(1, GetItemHeight(0));
    // Rounds the pointer down to the top of its row: at y = 37 with rows of 16 this is 32. The tip
    // is then placed over the row's own text.
    const int nRowTop = h * (point.y / h);
    CPoint pt = m_bShowPictures ? CPoint(29, nRowTop + 5) : CPoint(-4, nRowTop - 2);
    ClientToScreen(&pt);
    m_pRowTip->ShowText(strText, pt.x, pt.y);
    m_pRowTip->ShowWindow(SW_SHOWNOACTIVATE);
}

void CEntryListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const BOOL bBar = ::IsWindow(m_scrollBar.m_hWnd);
    switch (nChar) {
    case VK_PRIOR: {
        const UINT n = PageUp();
        if (bBar)
            m_scrollBar.SetPosition(int(n), TRUE);
        break;
    }
    case VK_NEXT: {
        const UINT n = PageDown();
        if (bBar)
            m_scrollBar.SetPosition(int(n), TRUE);
        break;
    }
    case VK_END:
        // nothing to go to on an empty list
        if (m_nCount == 0 || GetCount() == 0)
            break;
        // while the count goes on the last entries are read from the end; Cancel of a long read
        // leaves the list as it was
        if (m_bCounting && !m_pTail && !StartTail())
            break;
        SetCurSel(-1);
        if (m_pTail) {
            if (!m_pTail->bShown) {
                m_pTail->bShown = TRUE;
                m_nWindowBase = 0; // the rows of the counted part are left
                ResetContent();
            }
            // The last element has the index one below the anchor. If this read joins the tail to
            // the count, the rows are loaded again with their element indices, which is why the
            // position is taken from the selection afterwards and not from the anchor.
            ReloadAround(m_pTail ? m_pTail->nAnchor - 1 : m_nCount - 1);
            const int nSel = GetCurSel();
            // The range has to grow by the rows known from the end before the position is set, as
            // a scroll bar limits a position to its range.
            CountAdvanced();
            if (bBar && nSel >= 0)
                m_scrollBar.SetPosition(int(EntryOfRow(nSel)), TRUE);
            break;
        }
        ScrollToEntry(m_nCount - 1);
        if (bBar)
            m_scrollBar.SetPosition(int(m_nCount - 1), TRUE);
        break;
    case VK_HOME:
        if (GetCount() == 0)
            break;
        // ScrollToPlace is used because it leaves the tail when place 0 lies among the counted
        // rows. ScrollToEntry would limit the index to the rows at the end.
        ScrollToPlace(0);
        if (bBar)
            m_scrollBar.SetPosition(0, TRUE);
        break;
    case VK_UP: {
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
        // The base handler has moved the selection by now. Drawing the new row may have paged, so
        // the place is worked out from the current row and window.
        const int nSel = GetCurSel();
        if (bBar && nSel >= 0)
            m_scrollBar.SetPosition(int(EntryOfRow(nSel)), TRUE);
        break;
    }
    case VK_DOWN: {
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
        const int nSel = GetCurSel();
        if (bBar && nSel >= 0)
            m_scrollBar.SetPosition(int(EntryOfRow(nSel)), TRUE);
        break;
    }
    default:
        // every other key is swallowed
        break;
    }
}

void CEntryListBox::OnSize(UINT nType, int cx, int cy)
{
    CListBox::OnSize(nType, cx, cy);
    // The number of visible rows decides whether the bar is needed, so it is updated before
    // PlaceScrollBar.
    m_nRowsThatFit = GetRowsThatFit();
    PlaceScrollBar();
}

void CEntryListBox::OnMove(int x, int y)
{
    CListBox::OnMove(x, y);
    PlaceScrollBar();
}

// Takes the bar's width off any new size while the bar is shown. A parent can therefore lay the
// list out at its full width without knowing about the bar. With SWP_NOSIZE the width in the
// structure has no meaning and is left alone.
void CEntryListBox::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    if (m_bScrollBarShown && lpwndpos && !(lpwndpos->flags & SWP_NOSIZE))
        lpwndpos->cx -= CListScrollBar::VScrollWidth();
    CListBox::OnWindowPosChanging(lpwndpos);
}

void CEntryListBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CListBox::OnShowWindow(bShow, nStatus);
    if (!::IsWindow(m_scrollBar.m_hWnd))
        return;
    if (bShow && m_bScrollBarShown)
        m_scrollBar.ShowWindow(SW_SHOWNA);
    else
        m_scrollBar.ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------- commands

void CEntryListBox::OnUpdateNeedsSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanOpenSelection());
}

void CEntryListBox::OnOpenSelected()
{
    StoreValueRef* pRef = GetSelectedObject();
    if (!pRef)
        return;
    CAppServices* pApp = CAppServices::Get();
    if (!pApp) {
        delete pRef;
        return;
    }
    // From here on only the located reference is used; a null result ends the command. Which of
    // the three ways follows depends on the owner window: with an entry class the object opens as
    // that class, without one as a form, and a list without an owner window uses its own class
    // hint.
    StoreValueRef* pLocated = LocateForOpening(pRef);
    if (!pLocated)
        return;
    if (m_pOwnerWnd && !m_strEntryClass.IsEmpty()) {
        CString strClass = m_strEntryClass;
        pApp->OpenObject(m_strOwnerName, pLocated, strClass, nullptr, m_pOwnerObject, m_strEntryName);
    } else if (m_pOwnerWnd) {
        pApp->ShowObjectForm(m_strOwnerName, pLocated, nullptr, m_pOwnerObject, m_strEntryName);
    } else {
        CString strClass = m_strClassHint;
        pApp->OpenObject(m_strOwnerName, pLocated, strClass, nullptr, nullptr, CatalogueText(IDS_ENTRYLIST_OPEN_ENTRY));
    }
}

void CEntryListBox::OnEditDefinition()
{
    EditSelectedDefinition();
}

void CEntryListBox::OnUpdateOpenEntries(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasSeveralEntries());
}

void CEntryListBox::OnOpenEntries()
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

void CEntryListBox::OnOpenObjectDiagram()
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

void CEntryListBox::OnOpenInspector()
{
    StoreValueRef* pRef = GetSelectedObject();
    if (!pRef)
        return;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenInspector(pRef);
    else
        delete pRef;
}

void CEntryListBox::OnApplyCommandText()
{
    ApplyCommandText(nullptr);
}

void CEntryListBox::OnUpdateApplyCommandText(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pObject != nullptr);
}

// ---------------------------------------------------------------- the filtered count

void CEntryListBox::StartCount(StoreKey key)
{
    StopCount();
    delete m_pRowCursor;
    m_pRowCursor = StoreCollectionCursor::OpenFiltered(key, m_pQuery, 0);
    m_nCursorPos = 0;
    m_pCount = new CEntryCount;
    m_pCount->nViewSize = static_cast<long long>(StoreCollection::GetCount(key));
    m_nCount = 0;
    m_bCounting = TRUE;
    // enough for the first rows, and at least one slice: a short list is counted whole here
    while (!CountStep(s_nCountSlice) && m_nCount < UINT(kMaxRows)) {
    }
    if (m_bCounting && ::IsWindow(m_hWnd)) {
        SetTimer(kCountTimer, 1);
        ShowCountStatus(CatalogueText(IDS_ENTRYLIST_COUNTING, StoreConnection::FormatNumber(m_nCount)));
    }
}

// Ends the count and gives up the tail with it; m_nCount and the cursor stay. If the tail was
// shown, the rows still carry indices from the anchor, so the caller has to load or clear them.
void CEntryListBox::StopCount()
{
    if (m_bCounting && ::IsWindow(m_hWnd))
        KillTimer(kCountTimer);
    m_bCounting = FALSE;
    delete m_pCount;
    m_pCount = nullptr;
    delete m_pTail;
    m_pTail = nullptr;
}

// Counts up to nBudget further and returns TRUE when there is nothing more to count. It traps no
// errors. When the count is done, m_pCount no longer exists, and callers must not read the walk
// after TRUE.
BOOL CEntryListBox::CountStep(long long nBudget)
{
    if (!m_bCounting || !m_pCount || !m_pRowCursor)
        return TRUE;
    const bool bDone = m_pRowCursor->CountOn(m_pCount->walk, nBudget);
    // a count that met the reads from the end has those rows after it
    const long long nTail = bDone && m_pTail ? m_pTail->nKnown : 0;
    // When the walk ends at the rows read from the end, both parts make the whole: 225 counted and
    // 75 known give 300. Until then only the counted part is used. The sum is capped because
    // m_nCount is a UINT.
    m_nCount = UINT(std::min<long long>(m_pCount->walk.counted + nTail, UINT_MAX));
    if (bDone) {
        if (::IsWindow(m_hWnd))
            KillTimer(kCountTimer);
        m_bCounting = FALSE;
        delete m_pCount;
        m_pCount = nullptr;
    }
    return bDone ? TRUE : FALSE;
}

// One slice with its own store access and error handling, used by the timer and by the waiting
// loops. It may load the rows anew through ConvertTail or ReloadAround, so row numbers and m_pTail
// must not be carried across a call.
BOOL CEntryListBox::CountSlice()
{
    if (!m_bCounting)
        return TRUE;
    if (!g_session) {
        StopCount();
        return TRUE;
    }
    const UINT nBefore = m_nCount;
    BOOL bDone = FALSE;
    const BOOL bRead = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreAccessScope scope(kAccessReadWrite);
        bDone = CountStep(s_nCountSlice);
        scope.Complete();
    });
    // The tail's state is saved before StopCount deletes it. If it was shown, its rows no longer
    // have an index, and the end of the counted part is loaded in their place.
    if (!bRead) {
        // what was counted stays, and every row of it is there; the rest is not offered
        const BOOL bTailShown = m_pTail && m_pTail->bShown;
        StopCount();
        CountAdvanced();
        ShowCountStatus(CatalogueText(IDS_ENTRYLIST_COUNT_STOPPED, StoreConnection::FormatNumber(m_nCount)));
        NotifyCountChanged();
        if (bTailShown)
            ReloadAround(m_nCount > 0 ? m_nCount - 1 : 0);
        return TRUE;
    }
    // the count met the rows read from the end: they get their element indices
    if (bDone && m_pTail)
        ConvertTail();
    CountAdvanced();
    if (bDone || m_nCount != nBefore)
        NotifyCountChanged();
    return bDone;
}

// Ends also when the list is shorter than asked for: a finished, failed or stopped count clears
// m_bCounting. Callers have to compare with the count afterwards.
void CEntryListBox::CountAtLeast(UINT nAtLeast)
{
    while (m_bCounting && m_nCount < nAtLeast)
        CountSlice();
}

// Returns FALSE only when the user cancels. TRUE can also mean that the count ended below
// nAtLeast, so the caller limits its index again. The first slices run without a display, which
// spares short waits a flicker.
BOOL CEntryListBox::CountWithProgress(UINT nAtLeast)
{
    if (!m_bCounting || m_nCount >= nAtLeast)
        return TRUE;
    CWaitCursor wait;
    for (UINT k = 0; k < kCountSlicesBeforeProgress && m_bCounting && m_nCount < nAtLeast; ++k)
        CountSlice();
    if (!m_bCounting || m_nCount >= nAtLeast)
        return TRUE;
    const CString strLine1 = CatalogueText(IDS_ENTRYLIST_COUNT_WAIT);
    auto soFar = [&] { return CatalogueText(IDS_ENTRYLIST_COUNT_SO_FAR, StoreConnection::FormatNumber(m_nCount)); };
    CSheetServices* pServices = CSheetServices::Get();
    std::unique_ptr<CSheetProgress> progress(pServices ? pServices->StartProgress(strLine1, soFar()) : nullptr);
    int nTenths = 0; // the bar steps by a tenth of the collection examined
    while (m_bCounting && m_nCount < nAtLeast) {
        CountSlice();
        if (!progress)
            continue;
        const long long nSize = std::max<long long>(1, m_pCount ? m_pCount->nViewSize : 1);
        // With 2500 of 10000 elements examined this is 2, and the bar is stepped until it stands
        // there. A finished count has deleted m_pCount and fills the bar.
        const int nNow = m_pCount ? int(std::min<long long>(10, m_pCount->walk.examined * 10 / nSize)) : 10;
        for (; nTenths < nNow; ++nTenths)
            progress->Step();
        progress->SetTexts(strLine1, soFar());
        if (m_bCounting && m_nCount < nAtLeast && !progress->IsContinuing())
            return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- the end while the count goes on

BOOL CEntryListBox::StartTail()
{
    if (!m_bCounting || !m_pCount || !m_pRowCursor || m_pTail || !g_session)
        return TRUE;
    m_pTail = new CEntryTail;
    const long long nSize = m_pCount->nViewSize;
    // an anchor of 25 modulo 50 gives End a window of 75 rows; it only has to lie at or above
    // the collection's size, so that every window index of the whole count is >= 0
    long long nAnchor = nSize + ((25 - nSize % kBlock) + kBlock) % kBlock;
    if (nAnchor > (long long)(UINT_MAX - 2 * kMaxRows))
        nAnchor = nSize;
    m_pTail->nAnchor = UINT(nAnchor);
    m_pTail->nLowest = nSize;
    m_pCount->walk.end = nSize;
    // Works out how many elements ReloadAround will need for the last index: with an anchor of
    // 1025 the base is 1000, the window starts at 950, and 75 elements are read.
    const long long nWindow =
        (long long)nAnchor - (long long)((std::uint64_t(nAnchor - 1) + 25) / kBlock * kBlock - kBlock);
    switch (ReadTailTo(nWindow, TRUE)) {
    case kTailReady:
    case kTailJoined:
    case kTailFailed: return TRUE; // the end is shown from what is there
    case kTailCancelled: break;
    }
    // Cancel: the count goes on to the end of the collection when idle
    LeaveTail();
    return FALSE;
}

// Reads one slice backwards, starting below the earliest element known, until nKnown elements are
// there or the budget is used up. Returns TRUE when the reads have come down to the frontier of
// the forward count, which means that each element has been seen from one side or the other.
BOOL CEntryListBox::TailSlice(long long nKnown)
{
    CEntryTail& t = *m_pTail;
    const long long nFrontier = m_pCount->walk.Frontier();
    std::vector<StoreKey> keys;
    std::vector<long long> places;
    const long long nAt =
        m_pRowCursor->ReadBackward(t.nLowest, nFrontier, nKnown - t.nKnown, s_nCountSlice, keys, places);
    for (long long place : places) {
        // A mark is kept for elements 0, kMarkStep, 2 x kMarkStep and so on from the end.
        // ReadTailBlock starts from the nearest one, so loading a block again does not mean
        // reading from the end of the collection.
        if (t.nKnown % StoreCollectionCursor::kMarkStep == 0)
            t.marks.push_back(place);
        ++t.nKnown;
    }
    // Both bounds move together. If the walk could run past nLowest, elements found from the end
    // would be counted a second time.
    t.nLowest = nAt;
    // the count ends where the reads from the end have been
    m_pCount->walk.end = nAt;
    return nAt <= nFrontier ? TRUE : FALSE;
}

// Reads until nKnown elements are known from the end. After kTailReady the tail and its indices
// still hold. After a join or a failure the tail has been deleted and the rows may have been
// loaded again, so the caller must use neither m_pTail nor row numbers from before. Cancelling
// keeps what was read.
CEntryListBox::TailRead CEntryListBox::ReadTailTo(long long nKnown, BOOL bProgress)
{
    if (!m_pTail)
        return kTailJoined;
    if (m_pTail->nKnown >= nKnown)
        return kTailReady;
    if (!g_session || !m_pCount || !m_pRowCursor)
        return kTailJoined;
    CWaitCursor wait;
    std::unique_ptr<CSheetProgress> progress;
    const CString strLine1 = CatalogueText(IDS_ENTRYLIST_TAIL_WAIT);
    auto soFar = [&] {
        return CatalogueText(IDS_ENTRYLIST_TAIL_SO_FAR, StoreConnection::FormatNumber(UINT(m_pTail->nKnown)));
    };
    const long long nFrom = m_pTail->nLowest;
    int nTenths = 0; // the bar steps by a tenth of what lies between the count and the end
    for (UINT nSlices = 1;; ++nSlices) {
        BOOL bJoined = FALSE;
        const BOOL bRead = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
            StoreAccessScope scope(kAccessReadWrite);
            bJoined = TailSlice(nKnown);
            scope.Complete();
        });
        if (!bRead) {
            // as a failing count: what was counted stays, and the rest is not offered
            const BOOL bShown = m_pTail->bShown;
            StopCount();
            CountAdvanced();
            ShowCountStatus(CatalogueText(IDS_ENTRYLIST_COUNT_STOPPED, StoreConnection::FormatNumber(m_nCount)));
            NotifyCountChanged();
            if (bShown)
                ReloadAround(m_nCount > 0 ? m_nCount - 1 : 0);
            // Left at once, as StopCount has deleted both the tail and the count, which the rest
            // of the loop would read.
            return kTailFailed;
        }
        if (bJoined) {
            JoinTail();
            return kTailJoined;
        }
        if (m_pTail->nKnown >= nKnown)
            break;
        if (!bProgress)
            continue;
        if (!progress && nSlices >= kCountSlicesBeforeProgress)
            if (CSheetServices* pServices = CSheetServices::Get())
                progress.reset(pServices->StartProgress(strLine1, soFar()));
        if (!progress)
            continue;
        const long long nSpan = std::max<long long>(1, nFrom - m_pCount->walk.Frontier());
        // With the start at 100000, the count at 20000 and the reads down to 60000, this is 40000
        // x 10 / 80000 = 5. The count does not advance inside this loop, so the span stays the
        // same.
        const int nNow = int(std::min<long long>(10, (nFrom - m_pTail->nLowest) * 10 / nSpan));
        for (; nTenths < nNow; ++nTenths)
            progress->Step();
        progress->SetTexts(strLine1, soFar());
        if (!progress->IsContinuing())
            return kTailCancelled;
    }
    CountAdvanced();
    return kTailReady;
}

// Fills the block for the window indices from nFrom up to nTo. Indices and distances from the end
// run in opposite directions: with an anchor of 1025, the indices 950 to 1024 are the elements 74
// down to 0 from the end. Places without a found element keep the key 0.
void CEntryListBox::ReadTailBlock(UINT nFrom, UINT nTo)
{
    CEntryTail& t = *m_pTail;
    t.block.clear();
    t.nBlockFirst = nFrom;
    if (nFrom >= nTo || t.marks.empty())
        return;
    // elements kLow .. kHigh from the end, read backwards from the mark at or before kLow
    const long long kLow = (long long)t.nAnchor - nTo;
    const long long kHigh = std::min<long long>((long long)t.nAnchor - 1 - nFrom, t.nKnown - 1);
    if (kLow < 0 || kHigh < kLow)
        return;
    const std::size_t j =
        std::min<std::size_t>(std::size_t(kLow / StoreCollectionCursor::kMarkStep), t.marks.size() - 1);
    const long long kMark = (long long)j * StoreCollectionCursor::kMarkStep;
    std::vector<StoreKey> keys;
    std::vector<long long> places;
    // The read begins one position past the mark, so that the marked element is the first key
    // returned. It may have to pass elements between the mark and kLow, which the subtraction of
    // kMark below skips.
    m_pRowCursor->ReadBackward(t.marks[j] + 1, 0, kHigh - kMark + 1, LLONG_MAX, keys, places);
    // window index i is element nAnchor - 1 - i from the end
    t.block.assign(std::size_t(nTo - nFrom), 0);
    for (UINT i = nFrom; i < nTo; ++i) {
        const long long k = (long long)t.nAnchor - 1 - i - kMark;
        if (k >= 0 && k < (long long)keys.size())
            t.block[i - nFrom] = keys[std::size_t(k)];
    }
}

// Called when the backward reads have reached the count. The order matters: m_nCount must be the
// whole count before ConvertTail works out the shift, and the walk's number has to be read before
// m_pCount is deleted.
void CEntryListBox::JoinTail()
{
    // the count is whole: what it counted and what was found from the end
    const long long nWhole = (m_pCount ? m_pCount->walk.counted : 0) + m_pTail->nKnown;
    m_nCount = UINT(std::min<long long>(nWhole, UINT_MAX));
    if (::IsWindow(m_hWnd))
        KillTimer(kCountTimer);
    m_bCounting = FALSE;
    delete m_pCount;
    m_pCount = nullptr;
    ConvertTail();
    CountAdvanced();
    NotifyCountChanged();
}

void CEntryListBox::ConvertTail()
{
    if (!m_pTail)
        return;
    const BOOL bShown = m_pTail->bShown;
    // window index - element index, now that m_nCount is the whole count
    const long long nShift = (long long)m_pTail->nAnchor - (long long)m_nCount;
    const int nRows = GetCount();
    const int nTop = std::max(0, GetTopIndex());
    const int nSel = GetCurSel();
    const UINT nFit = std::max<UINT>(1, m_nRowsThatFit);
    auto exact = [&](int nRow) {
        return UINT(std::clamp<long long>((long long)IndexOfRow(nRow) - nShift, 0, (long long)m_nCount - 1));
    };
    // The tail is deleted before the reload, so that WindowLimit and GetElementAt take the indices
    // as element indices. The shift was saved above for this reason.
    delete m_pTail;
    m_pTail = nullptr;
    if (m_pCount)
        m_pCount->walk.end = -1;
    if (!bShown || nRows == 0 || m_nCount == 0)
        return;
    // the same rows again, with their element indices, around the middle of the screen
    const UINT nTopEntry = exact(nTop);
    const UINT nSelEntry = nSel >= 0 ? exact(nSel) : 0;
    const UINT nMiddle = exact(std::min(nRows - 1, nTop + int(nFit / 2)));
    // Loading around the middle of the screen keeps the visible rows away from the window's edges.
    // ReloadAround selects and scrolls to that entry, so the old selection and top row are put
    // back afterwards.
    ReloadAround(nMiddle);
    SetCurSel(nSel >= 0 ? RowOfEntry(nSelEntry) : -1);
    if (const int nRow = RowOfEntry(nTopEntry); nRow >= 0)
        SetTopIndex(nRow);
    if (::IsWindow(m_scrollBar.m_hWnd)) {
        m_scrollBar.SetScrollRange(0, int(m_nCount - 1), TRUE);
        m_scrollBar.SetScrollPos(int(nSel >= 0 ? nSelEntry : nTopEntry), TRUE);
    }
}

// Gives up the end and returns to the counted part. If the tail was shown, the list is empty after
// this call and the caller has to load rows, as ScrollToPlace does with ScrollToEntry. If it was
// not shown, as after a cancel in StartTail, the rows stay.
void CEntryListBox::LeaveTail()
{
    const BOOL bShown = m_pTail && m_pTail->bShown;
    delete m_pTail;
    m_pTail = nullptr;
    if (m_pCount)
        m_pCount->walk.end = -1; // the count goes on to the end of the collection
    if (bShown && ::IsWindow(m_hWnd)) {
        // the rows addressed from the end are not rows of the counted part
        ResetContent();
        m_nWindowBase = 0;
    }
    CountAdvanced();
}

// Passes a new count on to the bar and the status line. It leaves the rows alone and can be called
// after each slice.
void CEntryListBox::CountAdvanced()
{
    if (!::IsWindow(m_hWnd))
        return;
    if (::IsWindow(m_scrollBar.m_hWnd)) {
        // the range only: a tip beside a dragged thumb stays. At the end, the range is the
        // counted rows and those known from the end, and the rows keep their places in it.
        const long long nRange = (long long)m_nCount + (m_pTail && m_pTail->bShown ? m_pTail->nKnown : 0);
        // The last position is one below the number of places, here 200 + 75 - 1 = 274 for 200
        // counted and 75 known. The range takes an int, so longer lists are capped.
        m_scrollBar.SetScrollRange(0, nRange > 0 ? int(std::min<long long>(nRange - 1, INT_MAX)) : 0, TRUE);
        if (m_pTail && m_pTail->bShown && GetCount() > 0) {
            const int nSel = GetCurSel();
            // More counted rows push the places of the rows at the end upwards although the rows
            // themselves stand still, so the thumb is set again from the selection or the top row.
            m_scrollBar.SetScrollPos(int(EntryOfRow(nSel >= 0 ? nSel : std::max(0, GetTopIndex()))), TRUE);
        }
        if (!m_bScrollBarShown && m_nCount > m_nRowsThatFit)
            PlaceScrollBar();
    }
    if (m_bCounting)
        ShowCountStatus(CatalogueText(IDS_ENTRYLIST_COUNTING, StoreConnection::FormatNumber(m_nCount)));
    else if (CWnd* pMain = AfxGetMainWnd())
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pMain))
            pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

// Sent, not posted, so the parent has dealt with the new count before the caller goes on. The
// parent receives it as a usual control notification with the code kCountChanged.
void CEntryListBox::NotifyCountChanged()
{
    if (!::IsWindow(m_hWnd))
        return;
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kCountChanged), LPARAM(m_hWnd));
}

void CEntryListBox::ShowCountStatus(const CString& strText)
{
    if (CWnd* pMain = AfxGetMainWnd())
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pMain))
            pFrame->SetMessageText(strText);
}

// One slice for each tick lets input and painting come in between. A tick that arrives when no
// count is running only stops the timer.
void CEntryListBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCountTimer) {
        CListBox::OnTimer(nIDEvent);
        return;
    }
    if (!m_bCounting) {
        KillTimer(kCountTimer);
        return;
    }
    CountSlice();
}
