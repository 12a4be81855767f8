// The object list: one screenful of the objects (and unnamed blocks) of chosen page ranges,
// walked forward from where the last row ended.
#include <entrylists/ObjectListBox.h>

#include <entrylists/AppServices.h>
#include <entrylists/SheetServices.h>
#include <res/IdsBrowseLists.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>
#include <map>
#include <memory>

// Walks store segments block by block and turns what it finds into owner-drawn rows, stopping once
// the screen is full. Two positions drive it: the walk's end (m_nRange, m_nNextOffset,
// m_nNextLength, m_bRangeDone), where Refill goes on, and the top (m_nTopRange, m_nTopOffset),
// from which the scroll position is worked out. Load comes first, since it takes over the ranges
// and sets both. A move then changes the walk's end or drops rows, calls Refill and lets
// TopFromFirstRow read the new top. A row is a CObjectListItem held as list item data and freed in
// DeleteItem.
HICON g_hDefaultObjectIcon = nullptr;

IMPLEMENT_DYNAMIC(CObjectListBox, CPagedListBox)

BEGIN_MESSAGE_MAP(CObjectListBox, CPagedListBox)
    ON_WM_SHOWWINDOW()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_ENTRY_OPEN_SELECTED, OnOpenForm)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_SELECTED, OnUpdateOpen)
    ON_COMMAND(ID_ENTRY_OPEN_INSPECTOR, OnOpenInspector)
    ON_UPDATE_COMMAND_UI(ID_ENTRY_OPEN_INSPECTOR, OnUpdateOpen)
    ON_COMMAND(ID_OBJECTLIST_PREV_PAGE, OnPrevPage)
END_MESSAGE_MAP()

namespace {

// LoadIcon gives the same handle for a resource already loaded. GetIcon relies on that when it
// compares handles and when it uses them as keys to the image list.
HICON AppIcon(UINT nId)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->LoadIcon(nId) : nullptr;
}

unsigned FirstPage(const CRangeItem& r)
{
    return r.m_nLow;
}
// A range whose high page lies below its low page counts as the low page alone: low 7 and high 0
// give 7, so PagesOf makes it one page.
unsigned LastPage(const CRangeItem& r)
{
    return std::max(r.m_nLow, r.m_nHigh);
}

} // namespace

// ---------------------------------------------------------------- rows

void CObjectListItem::FormatLabel(StoreKey object)
{
    // Without application services the label shows segment and page but no size.
    int flags[3] = {1, 1, 0};
    if (CAppServices* pApp = CAppServices::Get())
        pApp->GetObjectLabelFlags(flags);
    const BOOL bSegment = flags[0] != 0;
    const BOOL bPage = flags[1] != 0;
    const BOOL bSize = flags[2] != 0;
    CString strDescription;
    // An unnamed block has nothing to describe, so its description stays empty. For an object
    // DescribeObject may throw, and this method opens no access scope of its own: Refill and
    // RebuildLabel call it inside theirs.
    if (!m_bUnnamed && g_session != nullptr) {
        m_strClass.Empty();
        m_strDetail.Empty();
        // A key carries the segment in its high 32 bits and the offset in the low ones: segment 3,
        // offset 0x2010 gives 0x300002010. The cast through unsigned keeps a negative number's
        // sign out of the high bits.
        if (object == 0)
            object = (static_cast<StoreKey>(static_cast<unsigned>(m_nSegment)) << 32) | m_nOffset;
        g_session->GetObjectAccess().DescribeObject(strDescription, object, m_strClass, m_strDetail, m_nDescribeArg);
    }
    const CString strSize = StoreConnection::FormatNumber(static_cast<std::uint64_t>(std::max(0, m_nSize)));
    // The offset within the page: with pages of 4096 bytes, offset 8200 on page 2 becomes 8.
    // Without a page size the whole offset is kept.
    const unsigned nInPage = m_nPageSize != 0 ? m_nOffset - m_nPage * m_nPageSize : m_nOffset;
    // one format per combination: unnamed blocks first, then described objects
    const int nCombination = (bSegment ? 0 : 4) + (bPage ? 0 : 2) + (bSize ? 0 : 1);
    // The eight texts of a group must have consecutive numbers in the order of nCombination.
    // Segment and page without size gives 0 + 0 + 1 = 1, the second text of its group.
    const CString strFormat = CatalogueText((m_bUnnamed ? IDS_OBJLIST_LABEL_UNNAMED : IDS_OBJLIST_LABEL_OBJECT) +
                                            static_cast<UINT>(nCombination));
    const LPCTSTR d = strDescription;
    const LPCTSTR z = strSize;
    // Format takes its arguments unchecked, so the placeholders of a text must match its case in
    // number, type and order. Where the page is left out, the offset shown is the one within the
    // segment, not within the page.
    switch (nCombination) {
    case 0: m_strLabel.Format(strFormat, m_nSegment, m_nPage, nInPage, z, d); break;
    case 1: m_strLabel.Format(strFormat, m_nSegment, m_nPage, nInPage, d); break;
    case 2: m_strLabel.Format(strFormat, m_nSegment, m_nOffset, z, d); break;
    case 3: m_strLabel.Format(strFormat, m_nSegment, m_nOffset, d); break;
    case 4: m_strLabel.Format(strFormat, m_nPage, nInPage, z, d); break;
    case 5: m_strLabel.Format(strFormat, m_nPage, nInPage, d); break;
    case 6: m_strLabel.Format(strFormat, m_nOffset, z, d); break;
    default: m_strLabel.Format(strFormat, m_nOffset, d); break;
    }
    // The old width belongs to the old text. DrawItem measures again, and until then -1 keeps
    // OnMouseMove from showing a tip.
    m_nWidth = -1;
}

// Formats the label again with the current label flags. The row of a failed read keeps its
// message, and an unnamed block needs no store access because FormatLabel describes nothing for
// it.
void CObjectListItem::RebuildLabel()
{
    if (m_bReadFailed)
        return;
    if (m_bUnnamed) {
        FormatLabel();
        return;
    }
    try {
        StoreAccessScope scope(kAccessReadWrite);
        FormatLabel();
    } catch (StoreException* e) {
        // the object can no longer be described: the label stays
        e->Delete();
    }
}

// Makes a new reference that the caller owns. The result is null for an unnamed block, without a
// session, for a segment that is not found, for an invalid address and after a store exception, so
// callers have a single case to test.
StoreValueRef* CObjectListItem::MakeValueRef() const
{
    if (m_bUnnamed || g_session == nullptr)
        return nullptr;
    try {
        StoreAccessScope scope(kAccessReadWrite);
        StoreSegment* h = g_session->GetObjectAccess().GetSegment(m_nSegment);
        if (h == nullptr)
            return nullptr;
        // The address is tested before the reference is allocated, so an offset that is no longer
        // valid ends here.
        StoreAddress address(h, m_nOffset);
        if (!address.IsValid())
            return nullptr;
        return new StoreValueRef(h, m_nOffset);
    } catch (StoreException* e) {
        e->Delete();
        return nullptr;
    }
}

// ---------------------------------------------------------------- construction

CObjectListBox::CObjectListBox()
{
    // GetIcon compares a class's picture with this handle to learn that the class has none of its
    // own.
    g_hDefaultObjectIcon = AppIcon(IDI_DEFAULT_OBJECT);
}

CObjectListBox::~CObjectListBox()
{
    HideTip();
    StopProgress();
    // The window has to go while this is still a CObjectListBox: destroying it deletes the rows,
    // and in the base destructor the override of DeleteItem that frees the items could no longer
    // be reached.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    delete[] m_pRanges;
}

BOOL CObjectListBox::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    if (!CListBox::Create(kListStyle, rect, pParent, nID))
        return FALSE;
    if (CAppServices* pApp = CAppServices::Get())
        SetFont(pApp->GetListFont(), TRUE);
    if (!CreateScrollBar(nID))
        return FALSE;
    // The button is a child of the parent, not of the list, so PositionScrollBar and OnShowWindow
    // have to move, show and hide it along with the list.
    if (!m_button.Create(this, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), pParent, nID + 2))
        return FALSE;
    m_button.LoadBitmaps(CListBitmapButton::IDB_NORMAL, CListBitmapButton::IDB_SELECTED, CListBitmapButton::IDB_FOCUS,
                         CListBitmapButton::IDB_DISABLED);
    m_imageList.Create(16, 16, ILC_MASK, 10, 5);
    // Both stay disabled until Load has ranges to move through.
    m_scrollBar.EnableWindow(FALSE);
    m_button.EnableWindow(FALSE);
    RefreshLayout();
    return TRUE;
}

void CObjectListBox::ApplyDisplaySettings()
{
    if (CAppServices* pApp = CAppServices::Get())
        SetFont(pApp->GetListFont(), TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Forgets which image belongs to which row, so the next drawing asks GetIcon again. The image list
// and its handle map stay, and pictures already added are found there.
void CObjectListBox::ClearItemIcons()
{
    CAppServices* pApp = CAppServices::Get();
    m_bShowPictures = pApp != nullptr ? pApp->GetShowPictures() : FALSE;
    for (int i = 0; i < GetCount(); ++i)
        if (CObjectListItem* pItem = GetItem(i)) {
            pItem->m_bIconCached = FALSE;
            pItem->m_nIcon = -1;
        }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Formats the labels of the held rows anew, without walking the store again. The cached icons stay
// as they are.
void CObjectListBox::RebuildItemLabels()
{
    CAppServices* pApp = CAppServices::Get();
    m_bShowPictures = pApp != nullptr ? pApp->GetShowPictures() : FALSE;
    for (int i = 0; i < GetCount(); ++i)
        if (CObjectListItem* pItem = GetItem(i))
            pItem->RebuildLabel();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Null for an index outside the list and for a row without an item. GetCurSel gives -1 when
// nothing is selected, so its result can be passed in directly.
CObjectListItem* CObjectListBox::GetItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    const DWORD_PTR data = GetItemData(nIndex);
    if (data == 0 || data == static_cast<DWORD_PTR>(LB_ERR))
        return nullptr;
    return reinterpret_cast<CObjectListItem*>(data);
}

// Windows asks for this when a row is deleted and when the list is destroyed, so DeleteString is
// enough to free an item and callers must not delete it themselves.
void CObjectListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    CPagedListBox::DeleteItem(lpDeleteItemStruct);
    delete reinterpret_cast<CObjectListItem*>(lpDeleteItemStruct->itemData);
}

void CObjectListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kRowHeight;
}

// ---------------------------------------------------------------- loading

void CObjectListBox::Load(CRangeItem* pRanges, int nRanges, const CTypeChoice* pTypes, int nTypes,
                          BOOL bShowGapsUnfiltered, int nStartOffset, BOOL bKeepPosition)
{
    // Takes over pRanges, which must come from new[]: it is kept until the next Load or the
    // destructor, or freed at once when the count is not positive. The type choices are only read.
    m_bLoading = FALSE;
    m_bCancelled = FALSE;
    HideTip();
    RemoveRows();
    delete[] m_pRanges;
    m_pRanges = nullptr;
    m_nRanges = 0;

    m_typeFilter.clear();
    // The name for unnamed blocks is not a type: choosing it turns the gaps on. The other names go
    // into the filter, arrays with the prefix in front, which is the form in which Refill builds
    // the names it looks up.
    if (nTypes > 0 && pTypes != nullptr) {
        m_bShowGaps = FALSE;
        m_bFilter = TRUE;
        const CString strUnnamed = CatalogueText(IDS_STATS_UNNAMED_NAME);
        const CString strPrefix = CatalogueText(IDS_OBJLIST_ARRAY_PREFIX);
        for (int i = 0; i < nTypes; ++i) {
            if (pTypes[i].m_strName == strUnnamed)
                m_bShowGaps = TRUE;
            else
                m_typeFilter.insert(pTypes[i].m_bArray ? strPrefix + pTypes[i].m_strName : pTypes[i].m_strName);
        }
    } else {
        m_bFilter = FALSE;
        m_bShowGaps = bShowGapsUnfiltered;
    }

    m_nRowsPerPage = GetRowsPerPage();
    CAppServices* pApp = CAppServices::Get();
    m_bShowPictures = pApp != nullptr ? pApp->GetShowPictures() : FALSE;
    m_scrollBar.EnableWindow(TRUE);

    if (pRanges == nullptr || nRanges <= 0) {
        delete[] pRanges;
        m_scrollBar.SetRange(0, 0, TRUE);
        m_scrollBar.EnableWindow(FALSE);
        m_button.EnableWindow(FALSE);
        return;
    }
    m_pRanges = pRanges;
    m_nRanges = nRanges;
    // The first range's page size is used for all the ranges. A value of 0 makes Refill return
    // before it divides by it.
    m_nPageSize = std::max(0, pRanges[0].m_nQuantity);
    m_nTopRange = m_nRange = 0;
    m_nNextLength = 0;
    m_bRangeDone = FALSE;
    m_nHeldRows = 0;
    // The offset counts from the start of the first range's segment, not from its first page. With
    // 0 the walk still begins at the range, because StartPosition raises an offset that lies
    // before the first page.
    m_nNextOffset = m_nTopOffset = bKeepPosition ? static_cast<unsigned>(nStartOffset) : 0;

    std::int64_t nTotal = 0;
    for (int i = 0; i < nRanges; ++i)
        nTotal += PagesOf(i);
    // Added up in 64 bits and cut to what an int holds, since the scroll bar works with int
    // positions.
    m_nTotalPages = static_cast<int>(std::min<std::int64_t>(nTotal, 0x7FFFFFFF));
    m_bMultiPage = TRUE;
    // The unit of the scroll bar depends on the total. A single page of 4096 bytes scrolls by byte
    // from 0 to 4095, ten pages scroll by page from 0 to 9. ScrollTo, GetScrollPosition and
    // GetPositionText have to follow the same choice through m_bMultiPage.
    if (m_nTotalPages == 1) {
        m_button.EnableWindow(FALSE);
        m_bMultiPage = FALSE;
        m_scrollBar.SetRange(0, std::max(0, m_nPageSize - 1), FALSE);
    } else {
        m_button.EnableWindow(TRUE);
        m_scrollBar.SetRange(0, std::max(0, m_nTotalPages - 1), FALSE);
    }
    m_scrollBar.SetPos(0, TRUE);

    CWaitCursor wait;
    Refill();
    // the top is where the first row stands (the walk may start past the given offset)
    if (GetItem(0) != nullptr)
        TopFromFirstRow();
    // SetPos above put the bar at 0. A kept position needs the place of the first row found, which
    // is known only after Refill.
    if (bKeepPosition) {
        SetCurSel(0);
        m_scrollBar.SetPos(GetScrollPosition(), TRUE);
    }
}

// Both ends count: pages 5 to 9 make 5. An index outside the array gives 0.
int CObjectListBox::PagesOf(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nRanges)
        return 0;
    return static_cast<int>(
        std::min<unsigned>(LastPage(m_pRanges[nIndex]) - FirstPage(m_pRanges[nIndex]) + 1u, 0x7FFFFFFFu));
}

// The pages still to come after a range, from which Refill works out its progress.
int CObjectListBox::PagesAfter(int nIndex) const
{
    std::int64_t n = 0;
    for (int i = nIndex + 1; i < m_nRanges; ++i)
        n += PagesOf(i);
    return static_cast<int>(std::min<std::int64_t>(n, 0x7FFFFFFF));
}

// Finds the start of the range after m_nRange without moving m_nRange. The product is made in 64
// bits and clipped, so a high page number cannot wrap to a low offset. After the last range nIndex
// becomes -1, which ends the loop in Refill, and nStart is left alone.
BOOL CObjectListBox::NextRange(int& nIndex, unsigned& nStart)
{
    if (m_nRange >= m_nRanges - 1) {
        nIndex = -1;
        return FALSE;
    }
    nIndex = m_nRange + 1;
    nStart = static_cast<unsigned>(
        std::min<std::uint64_t>(std::uint64_t(FirstPage(m_pRanges[nIndex])) * std::uint64_t(m_nPageSize), 0xFFFFFFFFu));
    return TRUE;
}

// Turns the walk's end into the place to go on from. For a range starting at 8192, a next offset
// of 0 gives 8192, while a last row at 8200 with 24 bytes gives 8224. A finished range hands over
// to NextRange.
BOOL CObjectListBox::StartPosition(int& nIndex, unsigned& nStart)
{
    if (m_nRange < 0 || m_nRange >= m_nRanges) {
        nIndex = -1;
        return FALSE;
    }
    const CRangeItem& r = m_pRanges[m_nRange];
    const std::uint64_t first = std::uint64_t(FirstPage(r)) * std::uint64_t(m_nPageSize);
    if (m_nNextOffset < first) {
        nIndex = m_nRange;
        nStart = static_cast<unsigned>(std::min<std::uint64_t>(first, 0xFFFFFFFFu));
        return TRUE;
    }
    // After a jump m_nNextLength is 0, so the walk starts at the offset itself. After a row it
    // holds that row's size, which steps over it.
    if (!m_bRangeDone) {
        nIndex = m_nRange;
        nStart =
            static_cast<unsigned>(std::min<std::uint64_t>(std::uint64_t(m_nNextOffset) + m_nNextLength, 0xFFFFFFFFu));
        return TRUE;
    }
    return NextRange(nIndex, nStart);
}

// Without sheet services there is no progress display, and the walk runs on without a way to
// cancel it.
void CObjectListBox::StartProgress()
{
    if (m_pProgress != nullptr)
        return;
    if (CSheetServices* pServices = CSheetServices::Get())
        m_pProgress = pServices->StartProgress(CatalogueText(IDS_OBJLIST_PROGRESS), CString());
}

void CObjectListBox::StopProgress()
{
    delete m_pProgress;
    m_pProgress = nullptr;
}

// FALSE means that the user has stopped the walk. The bar shows the larger of two measures, as the
// walk may end by filling the page or by using up the ranges: at 10 percent of the pages with 15
// of 20 rows held it shows 75.
BOOL CObjectListBox::ReportProgress(int nPercent)
{
    if (m_pProgress == nullptr)
        return TRUE;
    if (!m_pProgress->IsContinuing()) {
        m_bCancelled = TRUE;
        return FALSE;
    }
    const int nHeld = m_nRowsPerPage > 0 ? m_nHeldRows * 100 / m_nRowsPerPage : 0;
    m_pProgress->SetPosition(std::max(nPercent, nHeld));
    return TRUE;
}

// Takes the item over and tells whether the page is now full. If the list box refuses the row, the
// item is deleted and not counted, and FALSE lets the walk go on.
BOOL CObjectListBox::AddItem(CObjectListItem* pItem)
{
    if (AddString(reinterpret_cast<LPCTSTR>(pItem)) < 0) {
        delete pItem;
        return FALSE;
    }
    ++m_nHeldRows;
    return m_nHeldRows >= m_nRowsPerPage;
}

// Adds rows below the held ones until the page is full, the ranges are used up, the user cancels
// or a read fails. The position moves with each row added, so the next call starts right behind
// the last one.
void CObjectListBox::Refill()
{
    // m_bLoading keeps a call from OnSize out while a walk is running, and a page size of 0 would
    // divide by zero below.
    if (m_bRangeDone || m_pRanges == nullptr || m_nRanges <= 0 || m_nHeldRows >= m_nRowsPerPage || m_bLoading ||
        g_session == nullptr || m_nPageSize <= 0)
        return;
    m_bCancelled = FALSE;
    m_bLoading = TRUE;
    // A filter may pass over many pages before it finds a row, so this is the case that gets a
    // progress display and can be cancelled.
    if (m_bFilter && m_bMultiPage)
        StartProgress();
    const std::uint64_t pageSize = static_cast<std::uint64_t>(m_nPageSize);
    const CString strPrefix = CatalogueText(IDS_OBJLIST_ARRAY_PREFIX);
    std::map<std::uint64_t, int> kept; // type number and array flag -> 1 kept, 0 not, -1 no type
    try {
        StoreAccessScope scope(kAccessReadWrite);
        int nIndex = -1;
        unsigned nStart = 0;
        StartPosition(nIndex, nStart);
        BOOL bFull = FALSE;
        while (nIndex >= 0 && !bFull && !m_bCancelled) {
            const CRangeItem& r = m_pRanges[nIndex];
            StoreSegment* h = g_session->GetObjectAccess().GetSegment(r.m_nNumber);
            const StoreKey base = static_cast<StoreKey>(static_cast<unsigned>(r.m_nNumber)) << 32;
            const StoreKey p0 = base | nStart;
            // The first key behind the range, cut at the 4 GB a segment's 32-bit offsets reach, so
            // the walk cannot run into the next segment. Segment 2 with last page 3 and pages of
            // 4096 bytes ends at 0x200004000.
            const StoreKey end =
                base + std::min<std::uint64_t>((std::uint64_t(LastPage(r)) + 1) * pageSize, 0x100000000ull);
            // The end of the last block accounted for, where the search for gaps begins. Starting
            // at p0 lets a gap before the first object show too.
            StoreKey lastEnd = p0;
            // A range whose segment is not found adds no rows and is left as finished below.
            if (h != nullptr) {
                StoreObjectWalker walker(h);
                const int nPagesAfter = PagesAfter(nIndex);
                walker.Seek(p0);
                // The step belongs to the head of the loop, so the continue below moves on as
                // well. The first pass must not step, or the block that Seek found would be lost.
                for (BOOL bFirst = TRUE; !bFull; bFirst = FALSE) {
                    if (!bFirst)
                        walker.Step();
                    StoreKey object = 0;
                    std::uint32_t nTypeId = 0;
                    unsigned nElements = 0;
                    // A block that starts before the end belongs to the range even if it reaches
                    // past it.
                    if (!walker.NextBlock(object, nTypeId, nElements) || object >= end)
                        break;
                    // The share of pages already behind the walk: with 10 pages in total, 4 in
                    // later ranges and 3 left in this one, it is (10 - 7) * 100 / 10 = 30.
                    const int nPercent =
                        m_nTotalPages > 0
                            ? static_cast<int>(
                                  (std::int64_t(m_nTotalPages) -
                                   (std::int64_t(nPagesAfter) + static_cast<std::int64_t>((end - object) / pageSize))) *
                                  100 / m_nTotalPages)
                            : 0;
                    if (!ReportProgress(nPercent))
                        break;
                    // Leaving an earlier range set this flag. A block found here means the walk is
                    // under way again, and with the flag still set the next Refill would do
                    // nothing.
                    m_bRangeDone = FALSE;
                    if (m_bShowGaps) {
                        // Looks at the space between the last block and this object, extent by
                        // extent. An extent of size 0 ends the search, and one that has a type is
                        // stepped over without a row.
                        for (StoreKey x = lastEnd; x < object && !bFull;) {
                            StoreKey blockStart = 0;
                            unsigned nSize = 0;
                            StoreRuntime::GetObjectExtent(x, blockStart, nSize);
                            if (nSize == 0)
                                break;
                            if (StoreTypeInfo::Lookup(blockStart) == nullptr) {
                                if (!ReportProgress(nPercent))
                                    break;
                                lastEnd = blockStart + nSize;
                                auto pItem = std::make_unique<CObjectListItem>();
                                pItem->m_bUnnamed = TRUE;
                                pItem->m_nRange = nIndex;
                                pItem->m_nSegment = r.m_nNumber;
                                pItem->m_nOffset = static_cast<unsigned>(blockStart & 0xFFFFFFFFu);
                                pItem->m_nPageSize = static_cast<unsigned>(pageSize);
                                pItem->m_nPage = pItem->m_nOffset / pItem->m_nPageSize;
                                pItem->m_nSize = static_cast<int>(std::min<unsigned>(nSize, 0x7FFFFFFF));
                                pItem->FormatLabel();
                                // Set before the row is added, so that a full page leaves the
                                // position on this block: at 8192 with 48 bytes the next Refill
                                // starts at 8240.
                                m_nNextOffset = pItem->m_nOffset;
                                m_nRange = nIndex;
                                m_nNextLength = nSize;
                                bFull = AddItem(pItem.release());
                            }
                            // Moves on by at least one byte, even when the extent found ends at or
                            // before x, so the loop comes to an end.
                            x = std::max<StoreKey>(x + 1, blockStart + nSize);
                        }
                        if (bFull || m_bCancelled)
                            break;
                    }
                    // what the filter says of each type, single or array, asked once per walk
                    const std::uint64_t nTypeKey = (std::uint64_t(nTypeId) << 1) | (nElements != 0 ? 1u : 0u);
                    // The key keeps single objects and arrays of one type apart, because the
                    // filter can choose them separately: type 12 gives 24 for the object and 25
                    // for the array.
                    auto it = kept.find(nTypeKey);
                    if (it == kept.end()) {
                        // The descriptor and the name are fetched just for the first block of a
                        // kind. Later blocks take the answer from the map.
                        const StoreTypeInfo* pType = nullptr;
                        walker.Next(object, pType, nElements);
                        int nKept = pType == nullptr ? -1 : 1;
                        if (pType != nullptr && m_bFilter) {
                            // The name is copied into the string before StoreFree releases it. A
                            // missing name becomes an empty one.
                            char* pszName = StoreTypeInfo::GetName(pType);
                            CString strKey = CString::FromUtf8(pszName != nullptr ? pszName : "");
                            StoreFree(pszName);
                            if (nElements != 0)
                                strKey = strPrefix + strKey;
                            nKept = m_typeFilter.count(strKey) != 0 ? 1 : 0;
                        }
                        it = kept.emplace(nTypeKey, nKept).first;
                    }
                    // Left before lastEnd moves, so with gaps shown the search before the next
                    // object covers this block too.
                    if (it->second < 0)
                        continue; // a block of a type without a descriptor
                    const BOOL bKept = it->second > 0 ? TRUE : FALSE;
                    // Moved for objects the filter rejects as well, or they would be searched as
                    // gaps. A size of 0 counts as 1 to keep the end behind the start.
                    lastEnd = object + std::max(1u, walker.CurrentSize());
                    if (bKept) {
                        // The unique_ptr holds the row until AddItem takes it, because FormatLabel
                        // reads the store and may throw.
                        auto pItem = std::make_unique<CObjectListItem>();
                        pItem->m_nRange = nIndex;
                        pItem->m_nSegment = r.m_nNumber;
                        pItem->m_nOffset = static_cast<unsigned>(object & 0xFFFFFFFFu);
                        pItem->m_nPageSize = static_cast<unsigned>(pageSize);
                        pItem->m_nPage = pItem->m_nOffset / pItem->m_nPageSize;
                        pItem->m_nSize = static_cast<int>(std::min<StoreKey>(lastEnd - object, 0x7FFFFFFF));
                        pItem->FormatLabel(object);
                        // Rejected objects leave the position alone. The page can fill up just on
                        // an added row, so the next call still begins right behind the last row
                        // shown.
                        m_nNextOffset = pItem->m_nOffset;
                        m_nRange = nIndex;
                        m_nNextLength = static_cast<unsigned>(lastEnd - object);
                        bFull = AddItem(pItem.release());
                    }
                }
            }
            // A full page or a cancel leaves here, before the range is marked as finished, so the
            // rest of it can still be read.
            if (bFull || m_bCancelled)
                break;
            // the range is left without reaching the limit
            m_nRange = nIndex;
            // The first block of a later range clears this again, so it stays set when the
            // remaining ranges hold no blocks.
            m_bRangeDone = TRUE;
            NextRange(nIndex, nStart);
        }
    } catch (StoreException* e) {
        // a failure ends the walk: the rows found so far stay, and a last row says why
        e->Delete();
        // Puts the walk behind the last range, so Refill, LineDown and PageDown do not run into
        // the same failure again.
        m_bRangeDone = TRUE;
        m_nRange = std::max(m_nRange, m_nRanges - 1);
        auto* pItem = new CObjectListItem;
        // Marked as unnamed so that it cannot be opened, and as having its icon so that GetIcon
        // looks nothing up. Its range of -1 is no valid index, which is why TopFromFirstRow passes
        // over failed rows.
        pItem->m_bUnnamed = TRUE;
        pItem->m_bReadFailed = TRUE;
        pItem->m_nRange = -1;
        pItem->m_bIconCached = TRUE;
        pItem->m_strLabel = CatalogueText(IDS_OBJLIST_READ_FAILED);
        AddItem(pItem);
    }
    StopProgress();
    m_bLoading = FALSE;
}

// ---------------------------------------------------------------- moving

void CObjectListBox::RemoveRows()
{
    while (GetCount() > 0)
        DeleteString(0);
    m_nHeldRows = 0;
}

// Reads the top from the first row, which after a jump may stand later than the place asked for.
// An empty list or a failed read takes the walk's position instead.
void CObjectListBox::TopFromFirstRow()
{
    const CObjectListItem* pFirst = GetItem(0);
    if (pFirst != nullptr && !pFirst->m_bReadFailed) {
        m_nTopRange = pFirst->m_nRange;
        m_nTopOffset = pFirst->m_nOffset;
    } else {
        m_nTopRange = m_nRange;
        m_nTopOffset = m_nNextOffset;
    }
}

// Drops the first row and lets Refill add at the bottom. Once the last range is used up nothing
// moves, so the last screenful stays in view.
void CObjectListBox::LineDown()
{
    if (m_pRanges == nullptr || GetCount() == 0 || (m_bRangeDone && m_nRange >= m_nRanges - 1))
        return;
    DeleteString(0);
    Refill();
    TopFromFirstRow();
}

void CObjectListBox::PageDown()
{
    if (m_pRanges == nullptr || GetCount() == 0 || (m_bRangeDone && m_nRange >= m_nRanges - 1))
        return;
    // The last row stays and becomes the first of the new page, which gives the reader a line to
    // go on from.
    while (GetCount() > 1)
        DeleteString(0);
    CWaitCursor wait;
    Refill();
    TopFromFirstRow();
}

// Goes to the start of the store page after the one the last row begins in, unlike PageDown, which
// goes on by rows. A last row at 8200 with pages of 4096 bytes is on page 2, so the list continues
// at 12288.
void CObjectListBox::NextPage()
{
    if (!m_bMultiPage || m_pRanges == nullptr)
        return;
    CWaitCursor wait;
    const unsigned nPage = m_nPageSize > 0 ? m_nNextOffset / static_cast<unsigned>(m_nPageSize) : 0;
    if (nPage < LastPage(m_pRanges[m_nRange])) {
        m_nNextOffset = (nPage + 1) * static_cast<unsigned>(m_nPageSize);
    } else if (m_nRange < m_nRanges - 1) {
        // Offset 0 stands for the start of the range: StartPosition raises it to the range's first
        // page.
        ++m_nRange;
        m_nNextOffset = 0;
    } else {
        ::MessageBeep(MB_ICONHAND);
        return;
    }
    // A length left over from the last row would shift the start, and m_bRangeDone would stop
    // Refill. The rows go first because Refill adds nothing while the page counts as full.
    m_nNextLength = 0;
    m_bRangeDone = FALSE;
    RemoveRows();
    Refill();
    TopFromFirstRow();
    m_scrollBar.SetPos(GetScrollPosition(), TRUE);
}

// Counts back from the top row, where NextPage counts on from the last one. With the top at 12300
// and pages of 4096 bytes, page 3 gives way to page 2 at 8192, provided the range reaches back
// that far.
void CObjectListBox::PrevPage()
{
    if (!m_bMultiPage || m_pRanges == nullptr) {
        ::MessageBeep(MB_ICONHAND);
        return;
    }
    const unsigned nPage = m_nPageSize > 0 ? m_nTopOffset / static_cast<unsigned>(m_nPageSize) : 0;
    if (nPage == 0 && m_nTopRange == 0)
        return;
    if (nPage > FirstPage(m_pRanges[m_nTopRange])) {
        m_nTopOffset = (nPage - 1) * static_cast<unsigned>(m_nPageSize);
    } else if (m_nTopRange > 0) {
        --m_nTopRange;
        m_nTopOffset = 0;
    } else {
        m_nTopOffset = 0;
    }
    // The walk has to restart from the new top, since Refill reads its own position and not the
    // top's.
    m_nRange = m_nTopRange;
    m_nNextOffset = m_nTopOffset;
    m_nNextLength = 0;
    m_bRangeDone = FALSE;
    RemoveRows();
    Refill();
    if (GetItem(0) != nullptr) {
        TopFromFirstRow();
    } else {
        // Without a row there is no top to read, so it falls back to the very start.
        m_nTopRange = 0;
        m_nTopOffset = 0;
    }
    m_scrollBar.SetPos(GetScrollPosition(), TRUE);
}

// Finds the range a page position falls in and the page's place within it. With ranges of 5 and 3
// pages, position 6 is in the second range, one page in. A position behind the last page gives -1.
int CObjectListBox::RangeOfPage(int nPos, int& nWithin) const
{
    int nBefore = 0;
    for (int i = 0; i < m_nRanges; ++i) {
        const int n = PagesOf(i);
        if (nPos < nBefore + n) {
            nWithin = nPos - nBefore;
            return i;
        }
        nBefore += n;
    }
    return -1;
}

void CObjectListBox::ScrollTo(int nPos)
{
    if (m_pRanges == nullptr || nPos < 0)
        return;
    // The position counts pages or bytes, as Load set up the bar. In a range starting at page 10,
    // position 1 goes to page 11, offset 45056 with pages of 4096 bytes; in single-page mode it is
    // one byte into the page.
    if (m_bMultiPage) {
        int nWithin = 0;
        const int nIndex = RangeOfPage(nPos, nWithin);
        if (nIndex >= 0) {
            m_nRange = nIndex;
            m_nNextOffset =
                (static_cast<unsigned>(nWithin) + FirstPage(m_pRanges[nIndex])) * static_cast<unsigned>(m_nPageSize);
        }
    } else {
        m_nRange = 0;
        m_nNextOffset = FirstPage(m_pRanges[0]) * static_cast<unsigned>(m_nPageSize) + static_cast<unsigned>(nPos);
    }
    m_nNextLength = 0;
    m_bRangeDone = FALSE;
    RemoveRows();
    // a position inside a block starts at the block's end: the walk then begins at the next one
    Refill();
    TopFromFirstRow();
}

// The reverse of ScrollTo, taken from the top row: the pages of the ranges before it plus its page
// within its own range.
int CObjectListBox::GetScrollPosition()
{
    if (m_pRanges == nullptr || m_nPageSize <= 0)
        return 0;
    const unsigned nFirst = FirstPage(m_pRanges[std::clamp(m_nTopRange, 0, m_nRanges - 1)]);
    if (m_bMultiPage) {
        int nBefore = 0;
        for (int i = 0; i < m_nTopRange && i < m_nRanges; ++i)
            nBefore += PagesOf(i);
        const int nPage = static_cast<int>(m_nTopOffset / static_cast<unsigned>(m_nPageSize));
        return nBefore + std::max(0, nPage - static_cast<int>(nFirst));
    }
    // Signed 64-bit, because a top lying before the range's first page makes the difference
    // negative; the clamp then gives 0. A top at 8200 on page 2 with pages of 4096 bytes gives 8.
    const std::int64_t nPos = std::int64_t(m_nTopOffset) - std::int64_t(nFirst) * m_nPageSize;
    return static_cast<int>(std::clamp<std::int64_t>(nPos, 0, m_nPageSize - 1));
}

// Names the place a scroll position stands for without moving there. It must split the position as
// ScrollTo does, or the text would name another place than the one reached.
CString CObjectListBox::GetPositionText(int nPos)
{
    if (m_pRanges == nullptr)
        return CatalogueText(IDS_OBJLIST_POSITION_NONE);
    CString s;
    if (m_bMultiPage) {
        int nWithin = 0;
        const int nIndex = RangeOfPage(nPos, nWithin);
        if (nIndex < 0)
            return CatalogueText(IDS_OBJLIST_POSITION_NONE);
        s.Format(CatalogueText(IDS_OBJLIST_POSITION_PAGE), m_pRanges[nIndex].m_nNumber,
                 FirstPage(m_pRanges[nIndex]) + static_cast<unsigned>(nWithin));
    } else {
        s.Format(CatalogueText(IDS_OBJLIST_POSITION_OFFSET), m_pRanges[0].m_nNumber, FirstPage(m_pRanges[0]),
                 static_cast<unsigned>(nPos));
    }
    return s;
}

// ---------------------------------------------------------------- drawing

int CObjectListBox::GetIcon(CObjectListItem& item)
{
    // An index of -1 is remembered too, so a row without an icon does not ask again with each
    // drawing.
    if (item.m_bIconCached)
        return item.m_nIcon;
    HICON hIcon = nullptr;
    CAppServices* pApp = CAppServices::Get();
    if (item.m_bUnnamed) {
        hIcon = AppIcon(IDI_UNNAMED_BLOCK);
    } else {
        // Whether the dictionary knows the class has to be read from the store. A failure counts
        // as not defined, and the choice goes on with the data formats and then the default icon.
        BOOL bDefined = FALSE;
        if (!item.m_strClass.IsEmpty()) {
            try {
                StoreAccessScope scope(kAccessReadWrite);
                StoreDictionary dict;
                bDefined = dict.IsDefined(item.m_strClass);
            } catch (StoreException* e) {
                e->Delete();
            }
        }
        if (bDefined && pApp != nullptr) {
            hIcon = pApp->GetNamedPicture(item.m_strClass);
            // The default picture for a defined class means it has none of its own, so it gets the
            // icon for defined classes and stays distinct from unknown ones.
            if (hIcon == g_hDefaultObjectIcon)
                hIcon = AppIcon(IDI_DEFINED_CLASS);
        } else if (pApp != nullptr && pApp->IsKnownDataFormat(item.m_strClass)) {
            hIcon = AppIcon(IDI_DATA_FORMAT);
        } else {
            hIcon = AppIcon(IDI_DEFAULT_OBJECT);
        }
    }
    int nIndex = -1;
    if (hIcon != nullptr) {
        void* pIndex = nullptr;
        // The map holds the index plus one, so the first image is stored as 1 and not as a null
        // pointer. A handle is added once, and rows with the same icon share its image.
        if (m_iconIndexes.Lookup(hIcon, pIndex)) {
            nIndex = static_cast<int>(reinterpret_cast<INT_PTR>(pIndex)) - 1;
        } else {
            nIndex = m_imageList.Add(hIcon);
            if (nIndex >= 0)
                m_iconIndexes.SetAt(hIcon, reinterpret_cast<void*>(static_cast<INT_PTR>(nIndex + 1)));
        }
    }
    item.SetIcon(nIndex);
    return nIndex;
}

// With pictures on, the text is indented even when the row has no icon, so the labels stay in
// line.
void CObjectListBox::DrawRow(CDC* pDC, CObjectListItem& item, const CRect& rc, COLORREF crText)
{
    const COLORREF crOld = pDC->SetTextColor(crText);
    if (m_bShowPictures) {
        const int nIcon = GetIcon(item);
        if (nIcon >= 0)
            m_imageList.Draw(pDC, nIcon, CPoint(rc.left + 2, rc.top), ILD_NORMAL);
        pDC->TextOut(rc.left + kPictureIndent, rc.top + 2, item.m_strLabel);
    } else {
        pDC->TextOut(rc.left + 2, rc.top + 2, item.m_strLabel);
    }
    pDC->SetTextColor(crOld);
}

void CObjectListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An empty list box can ask for a drawing with item -1, for its focus, and there is no item
    // behind that.
    if (lpDrawItemStruct->itemID == static_cast<UINT>(-1) ||
        lpDrawItemStruct->itemData == static_cast<DWORD_PTR>(LB_ERR) || lpDrawItemStruct->itemData == 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pDC == nullptr)
        return;
    auto& item = *reinterpret_cast<CObjectListItem*>(lpDrawItemStruct->itemData);
    // Measured here because this device context carries the list's font. OnMouseMove compares the
    // result with the client width to decide on a tip.
    item.m_nWidth = pDC->GetTextExtent(item.m_strLabel).cx + (m_bShowPictures ? 18 : 2);
    if (m_bShowPictures)
        GetIcon(item);

    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const CRect rcItem(lpDrawItemStruct->rcItem);
    CRect r = rcItem;
    r.DeflateRect(1, 0);
    const UINT nAction = lpDrawItemStruct->itemAction;
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF crUnnamed = RGB(0, 128, 0);
    const COLORREF crPlain = ::GetSysColor(COLOR_WINDOWTEXT);

    // The whole row is first filled with the window colour and then highlighted from the text on,
    // which leaves the picture on its normal background. The frame at the end takes the picture
    // into the selection. A change of focus alone draws nothing.
    if (bSelected && (nAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        CBrush window(::GetSysColor(COLOR_WINDOW));
        pDC->FillRect(&rcItem, &window);
        CBrush highlight(::GetSysColor(COLOR_HIGHLIGHT));
        CRect rcFill = rcItem;
        rcFill.left += m_bShowPictures ? kPictureIndent : 1;
        pDC->FillRect(&rcFill, &highlight);
        DrawRow(pDC, item, rcItem,
                item.m_bUnnamed && !item.m_bReadFailed ? RGB(0, 255, 0) : ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        pDC->FrameRect(&r, &highlight);
    } else if ((nAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        CBrush window(::GetSysColor(COLOR_WINDOW));
        pDC->FillRect(&rcItem, &window);
        // The failed row is tested first because it is marked as unnamed too and would otherwise
        // come out green.
        DrawRow(pDC, item, rcItem, item.m_bReadFailed ? RGB(192, 0, 0) : item.m_bUnnamed ? crUnnamed : crPlain);
    }
    pDC->SetBkMode(nOldMode);
    if (pOldPen != nullptr)
        pDC->SelectObject(pOldPen);
}

// ---------------------------------------------------------------- the window

void CObjectListBox::PositionScrollBar()
{
    if (m_scrollBar.GetSafeHwnd() == nullptr || GetParent() == nullptr)
        return;
    // The bar and the button lie beside the list in the parent, so the list's rectangle is needed
    // in the parent's coordinates. The button takes a square below the bar: in a list 300 high
    // with a bar 17 wide, the bar gets 283 and the button starts there.
    CRect rc;
    GetWindowRect(&rc);
    GetParent()->ScreenToClient(&rc);
    const int w = GetVScrollWidth();
    m_scrollBar.MoveWindow(rc.left + rc.Width() + 1, rc.top, w, std::max(0, rc.Height() - w), TRUE);
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.MoveWindow(rc.left + rc.Width() + 1, rc.top + rc.Height() - w, w, w, TRUE);
}

void CObjectListBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CPagedListBox::OnShowWindow(bShow, nStatus);
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CObjectListBox::OnSize(UINT nType, int cx, int cy)
{
    CListBox::OnSize(nType, cx, cy);
    PositionScrollBar();
    // Counted again before Refill, which compares the held rows with it: a taller list gets more
    // rows, a shorter one keeps those it has. After a cancel, a resize does not start the walk the
    // user stopped.
    m_nRowsPerPage = GetRowsPerPage();
    if (!m_bCancelled && !m_bLoading)
        Refill();
}

BOOL CObjectListBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT && message == WM_MOUSEMOVE) {
        CWinApp* pApp = AfxGetApp();
        if (HCURSOR hCursor = pApp != nullptr ? pApp->LoadCursor(IDC_LIST_HAND) : nullptr) {
            ::SetCursor(hCursor);
            return TRUE;
        }
    }
    return CPagedListBox::OnSetCursor(pWnd, nHitTest, message);
}

// Does nothing without a tip, so callers need not ask first. m_nTipRow is reset together with the
// pointer, because OnMouseMove compares the two.
void CObjectListBox::HideTip()
{
    if (m_pTip == nullptr)
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_pTip->GetSafeHwnd() != nullptr)
        m_pTip->SendMessage(WM_SHOWWINDOW, FALSE, 0);
    m_nTipRow = -1;
    delete m_pTip;
    m_pTip = nullptr;
}

void CObjectListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CPagedListBox::OnMouseMove(nFlags, point);
    // No tip appears or changes while a button, Shift or Ctrl is held.
    if ((nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) != 0)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    int nRowTop = 0;
    const int nRow = RowFromPoint(rcClient, point, &nRowTop);
    if (nRow < 0) {
        HideTip();
        return;
    }
    if (m_pTip != nullptr && m_nTipRow != nRow) {
        HideTip(); // a new tip comes with the next move
        return;
    }
    CObjectListItem* pItem = GetItem(nRow);
    if (pItem == nullptr || m_pTip != nullptr)
        return;
    // A tip is for labels wider than the list. A row not yet drawn since its label changed has
    // width -1 and gets none.
    if (pItem->m_nWidth > rcClient.Width()) {
        m_pTip = new CValueTip;
        if (!m_pTip->Create(RGB(255, 255, 224), GetFont(), 0)) {
            delete m_pTip;
            m_pTip = nullptr;
            return;
        }
        m_nTipRow = nRow;
        // Places the tip's text over the row's own, moved right past the picture when there is
        // one. It is shown without being activated, so the list keeps the focus.
        CPoint at(m_bShowPictures ? -4 + 17 : -4, nRowTop - 2);
        ClientToScreen(&at);
        m_pTip->ShowText(pItem->m_strLabel, at.x, at.y);
        m_pTip->ShowWindow(SW_SHOWNA);
    } else {
        HideTip();
    }
}

void CObjectListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    HideTip();
    SetFocus();
    CPagedListBox::OnLButtonDown(nFlags, point);
}

void CObjectListBox::OnRButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    HideTip();
    // The menu sends its commands to the main window, which passes them on through the active
    // child and view. Those must therefore be the ones holding this list before the menu opens.
    if (CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, GetParentFrame())) {
        pChild->MDIActivate();
        if (CView* pView = DYNAMIC_DOWNCAST(CView, GetParent()))
            pChild->SetActiveView(pView);
    }
    SetFocus();
    // List boxes do not select on a right click, so the row is worked out here: with rows 20 high
    // and row 10 at the top, y = 45 is row 12. A height of LB_ERR or a point below the last row
    // leaves the selection as it was.
    const int nHeight = GetItemHeight(0);
    if (nHeight > 0 && point.y >= 0) {
        const int nRow = GetTopIndex() + point.y / nHeight;
        if (nRow < GetCount())
            SetCurSel(nRow);
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_OBJECT_MENU))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(0)) {
        POINT pt{0, 0};
        ::GetCursorPos(&pt);
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, AfxGetMainWnd());
    }
    menu.DestroyMenu();
}

void CObjectListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    HideTip();
    SetFocus();
    OpenSelectedForm();
}

void CObjectListBox::OpenSelectedForm()
{
    const CObjectListItem* pItem = GetItem(GetCurSel());
    if (pItem == nullptr || pItem->m_bUnnamed)
        return;
    // This reference serves just to find the connection's own one and is freed on return. The form
    // is given the located reference, which must not be deleted here.
    std::unique_ptr<StoreValueRef> ref(pItem->MakeValueRef());
    CAppServices* pApp = CAppServices::Get();
    StoreValueRef* pLocated = nullptr;
    if (ref && g_session != nullptr) {
        // the connection keeps the reference a form shows for as long as it is open
        try {
            StoreAccessScope scope(kAccessReadWrite);
            pLocated = g_session->LocateObject(ref.get());
        } catch (StoreException* e) {
            e->Delete();
        }
    }
    if (pLocated == nullptr) {
        ::MessageBeep(MB_ICONHAND);
        return;
    }
    if (pApp == nullptr)
        return;
    // no item name: the store's default dictionary describes the object; no entry: it is no
    // member of another object
    pApp->ShowObjectForm(CString(), g_session->ReportObject(pLocated), nullptr, nullptr, CString());
}

void CObjectListBox::OpenSelectedInspector()
{
    const CObjectListItem* pItem = GetItem(GetCurSel());
    if (pItem == nullptr || pItem->m_bUnnamed)
        return;
    // A plain pointer, because on success the inspector takes it over. The early return below has
    // to delete it.
    StoreValueRef* pRef = pItem->MakeValueRef();
    if (pRef == nullptr) {
        ::MessageBeep(MB_ICONHAND);
        return;
    }
    CAppServices* pApp = CAppServices::Get();
    if (pApp == nullptr || g_session == nullptr) {
        delete pRef;
        return;
    }
    // the inspector takes the reference over
    pApp->OpenInspector(g_session->ReportObject(pRef));
}

void CObjectListBox::OnOpenForm()
{
    OpenSelectedForm();
}

void CObjectListBox::OnOpenInspector()
{
    OpenSelectedInspector();
}

void CObjectListBox::OnUpdateOpen(CCmdUI* pCmdUI)
{
    const CObjectListItem* pItem = GetItem(GetCurSel());
    // The row of a failed read is marked as unnamed too, so the open commands are disabled for it
    // as well.
    pCmdUI->Enable(pItem != nullptr && !pItem->m_bUnnamed);
}

void CObjectListBox::OnPrevPage()
{
    PrevPage();
}
