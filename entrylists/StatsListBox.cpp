// The type statistics: the count over the chosen ranges, the three layouts, the drawing of the
// lines and the option panel.
#include <entrylists/StatsListBox.h>

#include <entrylists/AppServices.h>
#include <entrylists/SheetServices.h>
#include <res/IdsBrowseLists.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// Counts stored objects and their bytes by type over chosen ranges and shows the result in an
// owner-drawn list. CountValues fills m_rows inside a transaction, taking a full range from page
// records and a partial one from a walk over its objects. BuildRows then turns those rows into
// lines, which the list box owns and DrawItem paints. Changing the layout or collapsing a group
// needs only BuildRows, since the rows outlive the lines. The option panel posts a message on a
// click, and ReadOptions copies its buttons into the list, which shows them at the next BuildRows.
IMPLEMENT_DYNAMIC(CStatsListBox, CListBox)
IMPLEMENT_DYNAMIC(CStatsDlg, CDialog)

BEGIN_MESSAGE_MAP(CStatsListBox, CListBox)
    ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, OnSelChange)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CStatsDlg, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(CStatsDlg::IDC_SHOW_OBJECTS, OnOptionClicked)
    ON_BN_CLICKED(CStatsDlg::IDC_SHOW_BYTES, OnOptionClicked)
    ON_BN_CLICKED(CStatsDlg::IDC_GROUPED, OnOptionClicked)
    ON_BN_CLICKED(CStatsDlg::IDC_SORTED, OnOptionClicked)
    ON_BN_CLICKED(CStatsDlg::IDC_PERCENT, OnOptionClicked)
    ON_BN_CLICKED(CStatsDlg::IDC_ASCENDING, OnOptionClicked)
END_MESSAGE_MAP()

namespace {

// The characters that end the name part of a line's text, and the seven-character marker that
// a remembered array line carries; both the marker and the array suffix of the sorted layout
// begin with the separator.
const TCHAR kNameSeparators[] = u"\u00A0";
// BuildRows compares the last seven characters of a key with this text, so its length and the 7
// used there must change together.
const TCHAR kArrayMarker[] = u"\u00A0[array";
// A page-record name is its type's number, a space and the name; the name is read up to this
// many characters.
constexpr std::size_t kMaxRecordWord = 255;

// A quarter leaves headroom: two values at this limit add up to half of the largest value, so one
// addition of capped numbers stays in range before it is capped again.
constexpr std::int64_t kSumLimit = std::numeric_limits<std::int64_t>::max() / 4;

// a * b, held below a quarter of the largest 64-bit value so that sums of them cannot overflow
// (damaged page records hold any numbers).
std::int64_t Product(std::uint64_t a, std::uint64_t b)
{
    // Zero is answered first because the overflow test below divides by b.
    if (a == 0 || b == 0)
        return 0;
    // Dividing the limit avoids forming a product that could wrap. With a limit of 100 and b = 30
    // the quotient is 3, so a = 3 gives 90, while a = 4 would give 120 and returns the limit.
    if (a > static_cast<std::uint64_t>(kSumLimit) / b)
        return kSumLimit;
    return static_cast<std::int64_t>(a * b);
}

// Adds with saturation. Both operands are at most kSumLimit when they are summed, provided the
// running sum was built here from zero, so a huge count stops at the limit instead of turning
// negative.
void Add(std::int64_t& sum, std::int64_t v)
{
    sum = std::min(kSumLimit, sum + std::min(kSumLimit, v));
}

// Takes just the first character of a locale setting. The fallback serves when the call fails or
// the user has set an empty text.
TCHAR LocaleChar(LCTYPE type, TCHAR fallback)
{
    TCHAR buf[8] = {};
    if (::GetLocaleInfo(LOCALE_USER_DEFAULT, type, buf, 8) > 0 && buf[0] != 0)
        return buf[0];
    return fallback;
}

} // namespace

// ---------------------------------------------------------------- construction

CStatsListBox::CStatsListBox()
{
    m_imageList.Create(16, 16, ILC_MASK, 10, 5);
}

// The window has to be destroyed while this class is still alive: once the base destructor runs, a
// virtual call no longer reaches this DeleteItem and the items would leak.
CStatsListBox::~CStatsListBox()
{
    StopProgress();
    // the lines' records go with the window, through this class's DeleteItem
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    ClearRows();
}

// Returns FALSE only when the window itself cannot be created; a missing font service or picture
// does not stop it.
BOOL CStatsListBox::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CListBox::Create(kListStyle, rect, pParentWnd, nID))
        return FALSE;
    if (CAppServices* pApp = CAppServices::Get())
        SetFont(pApp->GetAppFont(AppFonts::kFontTip), FALSE);
    CWinApp* pApp = AfxGetApp();
    // The order matters: a line uses its type kind directly as its image index, with 0 for the
    // total. Pictures of single classes are appended later by ImageForClass and so come after
    // these.
    for (UINT nIcon : {IDI_TOTAL, IDI_CLASS, IDI_ACCESS, IDI_FORMAT, IDI_UNNAMED}) {
        HICON hIcon = pApp != nullptr ? pApp->LoadIcon(nIcon) : nullptr;
        // a missing picture keeps the indexes of the others in their places
        if (hIcon == nullptr || m_imageList.Add(hIcon) < 0) {
            CBitmap blank;
            blank.CreateBitmap(16, 16, 1, 32, nullptr);
            m_imageList.Add(&blank, RGB(0, 0, 0));
        }
    }
    return TRUE;
}

void CStatsListBox::ClearRows()
{
    m_rows.clear();
}

// Returns the item still owned by the list box, or null for an index out of range or a line
// without data. The pointer dies with the line, so it must not be kept across BuildRows.
CStatsItem* CStatsListBox::GetItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    const DWORD_PTR data = GetItemData(nIndex);
    if (data == 0 || data == static_cast<DWORD_PTR>(LB_ERR))
        return nullptr;
    return reinterpret_cast<CStatsItem*>(data);
}

// The list box calls this for the lines it drops, on ResetContent as well as on destruction. It is
// the counterpart of the new in BuildRows and AddRow.
void CStatsListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    delete reinterpret_cast<CStatsItem*>(lpDeleteItemStruct->itemData);
}

// One fixed height for the lines lets RowFromPoint find a line by a plain division.
void CStatsListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kLineHeight;
}

// ---------------------------------------------------------------- the count

int CStatsListBox::KindOf(const CString& strName) const
{
    // The order decides when a name passes both tests: access types come before data formats, and
    // a name that passes neither is a class. Without the application services the format test is
    // skipped.
    if (StoreObjectAccess::TestTypeName(strName))
        return kKindAccess;
    if (CAppServices* pApp = CAppServices::Get(); pApp != nullptr && pApp->IsKnownDataFormat(strName))
        return kKindFormat;
    return kKindClass;
}

// Finds or creates the row of a name. The kind counts only on creation; a later call with another
// kind leaves the row as it was. The row lives behind its own pointer, so the reference stays
// valid while further rows are added, until ClearRows.
CStatsRow& CStatsListBox::RowFor(const CString& strKey, int nKind)
{
    auto it = m_rows.find(strKey);
    if (it == m_rows.end()) {
        auto pRow = std::make_unique<CStatsRow>(strKey);
        pRow->m_nTypeKind = nKind;
        it = m_rows.emplace(strKey, std::move(pRow)).first;
    }
    return *it->second;
}

// Does nothing when a display is already open. Without the sheet services m_pProgress stays null,
// and the count runs on with no display and no way to cancel.
void CStatsListBox::StartProgress()
{
    if (m_pProgress != nullptr)
        return;
    if (CSheetServices* pServices = CSheetServices::Get())
        m_pProgress = pServices->StartProgress(CatalogueText(IDS_STATS_PROGRESS), CString());
}

// Resetting the pointer makes a second call harmless, which matters because both CountValues and
// the destructor call this.
void CStatsListBox::StopProgress()
{
    delete m_pProgress;
    m_pProgress = nullptr;
}

BOOL CStatsListBox::ProgressCancelled()
{
    return m_pProgress != nullptr && !m_pProgress->IsContinuing();
}

// Counts a complete range from the page records of its segment, without visiting single objects.
// The range text goes into the summary even when the segment is not found.
void CStatsListBox::CountWhole(CStoreConnection* pConnection, const CRangeItem& range)
{
    CString strPart;
    strPart.Format(CatalogueText(IDS_STATS_WHOLE_RANGE), range.m_nNumber);
    m_strSummary += strPart;
    StoreSegment* h = pConnection->GetObjectAccess().GetSegment(range.m_nNumber);
    StoreDatabase* pDatabase = pConnection->GetDatabase(0);
    if (h == nullptr || pDatabase == nullptr)
        return;
    int n = 0;
    // The array is owned here and freed on return; the loop condition also covers a null result
    // with a nonzero count.
    std::unique_ptr<StorePageRecord[]> records(pDatabase->GetPageRange(h, n));
    const CString strUnnamed = CatalogueText(IDS_STATS_UNNAMED_NAME);
    for (int i = 0; i < n && records; ++i) {
        const StorePageRecord& rec = records[static_cast<std::size_t>(i)];
        if (rec.m_nSlots == 0)
            continue;
        // the key: the name after the type's number, the unnamed blocks, or the name itself
        const std::string name = rec.m_pszName != nullptr ? rec.m_pszName : "";
        // Splits off a leading type number. For "12 Node" digits is 2 and the name starts at index
        // 3; "12 " has nothing after the space and is kept whole, as is a name without leading
        // digits.
        std::size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
            ++digits;
        CString strKey;
        int nKind = 0;
        if (digits > 0 && digits + 1 < name.size() && name[digits] == ' ') {
            strKey = CString::FromUtf8(name.substr(digits + 1, kMaxRecordWord).c_str());
        } else if (name == kUnnamedRecordName) {
            strKey = strUnnamed;
            nKind = kKindUnnamed;
        } else {
            strKey = CString::FromUtf8(name.c_str());
        }
        // A name that equals the catalogue's text for unnamed blocks shares their row, so it must
        // get their kind too; otherwise the first record met would decide the kind of the shared
        // row.
        if (nKind == 0)
            nKind = strKey == strUnnamed ? kKindUnnamed : KindOf(strKey);
        CStatsRow& row = RowFor(strKey, nKind);
        const std::uint64_t nSlots = rec.m_nSlots;
        // Slots not used by single objects belong to arrays. The comparison keeps a record with
        // more singles than slots from wrapping to a huge unsigned number.
        const std::uint64_t arraySlots = nSlots > rec.m_nSingles ? nSlots - rec.m_nSingles : 0;
        // Array slots times slot size, plus an extra amount per array. With 10 slots of 32 bytes,
        // 6 singles and 4 arrays with 8 extra bytes each, this is 4 * 32 + 8 * 4 = 160.
        const std::int64_t arrayBytes =
            std::min(kSumLimit, Product(arraySlots, rec.m_nSlotSize) + Product(rec.m_nArrayExtra, rec.m_nArrays));
        // Unnamed blocks use only index 0, the one BuildRows reads for their line. In other rows
        // index 0 holds single objects and index 1 holds arrays.
        if (row.m_nTypeKind == kKindUnnamed) {
            if (rec.m_nArrays != 0) {
                Add(row.m_nObjects[0], rec.m_nArrays);
                Add(row.m_nBytes[0], arrayBytes);
            }
        } else {
            if (rec.m_nSingles != 0) {
                Add(row.m_nObjects[0], rec.m_nSingles);
                Add(row.m_nBytes[0], Product(rec.m_nSingles, rec.m_nSlotSize));
            }
            if (rec.m_nArrays != 0) {
                Add(row.m_nObjects[1], rec.m_nArrays);
                Add(row.m_nBytes[1], arrayBytes);
            }
        }
        // One operand is widened first so that the addition itself is done in 64 bits.
        Add(m_nTotalObjects, static_cast<std::int64_t>(rec.m_nSingles) + rec.m_nArrays);
        Add(m_nTotalBytes,
            std::min(kSumLimit, Product(nSlots, rec.m_nSlotSize) + Product(rec.m_nArrayExtra, rec.m_nArrays)));
    }
}

// Walks the objects of a partial range and adds them to the rows and totals. FALSE means that the
// user cancelled; a range with nothing to walk returns TRUE so that CountValues goes on with the
// next one.
BOOL CStatsListBox::CountPart(CStoreConnection* pConnection, const CRangeItem& range, int nRange, int nCount)
{
    CString strPart;
    strPart.Format(CatalogueText(IDS_STATS_PART_RANGE), range.m_nNumber, range.m_nLow, range.m_nHigh);
    m_strSummary += strPart;
    StoreSegment* h = pConnection->GetObjectAccess().GetSegment(range.m_nNumber);
    if (h == nullptr || range.m_nQuantity <= 0 || range.m_nHigh < range.m_nLow)
        return TRUE; // nothing to walk (a unit of no bytes chooses no byte)
    const std::uint64_t quantity = static_cast<std::uint64_t>(range.m_nQuantity);
    // The bounds are in units of m_nQuantity bytes, so the product is formed in 64 bits before it
    // is tested against the 32-bit offset of a segment.
    const std::uint64_t startOffset = static_cast<std::uint64_t>(range.m_nLow) * quantity;
    if (startOffset > 0xFFFFFFFFu)
        return TRUE; // past every byte a segment can hold
    StoreAddress start;
    InitSegmentOffset(&start, h, static_cast<int>(static_cast<std::uint32_t>(startOffset)));
    const StoreKey p0 = start.ToPointer();
    // A key holds the segment number in its upper 32 bits and the offset below. For segment 3 the
    // end is 0x400000000, the first key of segment 4.
    const StoreKey segmentEnd = (static_cast<StoreKey>(h->GetNumber()) << 32) + 0x100000000ull;
    // Both bounds are included, hence the 1. Units 2 to 4 of 0x1000 bytes start at offset 0x2000
    // and are 0x3000 long, so p1 is at offset 0x5000 unless the segment ends earlier.
    const std::uint64_t length = (static_cast<std::uint64_t>(range.m_nHigh) - range.m_nLow + 1) * quantity;
    const StoreKey p1 = std::min<StoreKey>(segmentEnd, p0 + length);
    const CString strUnnamed = CatalogueText(IDS_STATS_UNNAMED_NAME);
    // End of the last block accounted for; the search for unnamed blocks resumes here.
    StoreKey lastEnd = p0;

    // the row and size of each type met, by its number: one name lookup per type, not per object
    struct TypeSeen {
        // Null marks a type without a descriptor. The entry is stored all the same, so its
        // descriptor is not looked up again for the next block.
        CStatsRow* pRow;
        unsigned nSize;
    };
    std::map<std::uint32_t, TypeSeen> seen;
    StoreObjectWalker walker(h);
    walker.Seek(p0);
    // The walker already stands at the start after Seek, so the first pass must not step, or the
    // first block would be missed. Stepping at the top also lets the continue below move on.
    for (BOOL bFirst = TRUE;; bFirst = FALSE) {
        if (!bFirst)
            walker.Step();
        StoreKey object = 0;
        std::uint32_t nTypeId = 0;
        unsigned nElements = 0;
        // The start of an object decides whether it belongs to the range: one that begins before
        // p1 is counted with its full size even if it reaches beyond.
        if (!walker.NextBlock(object, nTypeId, nElements) || object >= p1)
            break;
        if (m_pProgress != nullptr) {
            if (ProgressCancelled())
                return FALSE;
            // The percentage within this range; the divisor is kept above zero.
            const std::uint64_t within = (object - p0) * 100 / std::max<std::uint64_t>(1, p1 - p0);
            // Each range gets an equal share of the bar. Half way through range index 1 of 4 this
            // gives 100 / 4 + 50 / 4 = 25 + 12 = 37.
            m_pProgress->SetPosition(nRange * 100 / nCount + static_cast<int>(within) / nCount);
        }
        // For partial ranges the unnamed blocks are gathered only while this option is on, so
        // switching it on later needs a new count, not just BuildRows.
        if (m_bShowUnnamed) {
            // the unnamed blocks between the last object and this one
            for (StoreKey x = lastEnd; x < object;) {
                StoreKey blockStart = 0;
                unsigned nBlockSize = 0;
                StoreRuntime::GetObjectExtent(x, blockStart, nBlockSize);
                if (nBlockSize == 0)
                    break;
                if (StoreTypeInfo::Lookup(blockStart) == nullptr) {
                    // This must move here as well: if the current object has no descriptor, the
                    // loop continues before its own update of lastEnd, and the next pass would
                    // count these blocks again.
                    lastEnd = blockStart + nBlockSize;
                    CStatsRow& row = RowFor(strUnnamed, kKindUnnamed);
                    Add(row.m_nObjects[0], 1);
                    Add(row.m_nBytes[0], nBlockSize);
                }
                // Goes to the end of the block but by at least one byte, so the loop ends even if
                // a reported extent lies behind x.
                x = std::max<StoreKey>(x + 1, blockStart + nBlockSize);
            }
        }
        auto it = seen.find(nTypeId);
        if (it == seen.end()) {
            const StoreTypeInfo* pType = nullptr;
            walker.Next(object, pType, nElements);
            TypeSeen type{nullptr, 0};
            if (pType != nullptr) {
                char* pszName = StoreTypeInfo::GetName(pType);
                const CString strName = CString::FromUtf8(pszName != nullptr ? pszName : "");
                // The name is allocated by the store and released with its own function, after the
                // text has been copied into strName.
                StoreFree(pszName);
                type.pRow = &RowFor(strName, KindOf(strName));
                type.nSize = StoreTypeInfo::GetSize(pType);
            }
            it = seen.emplace(nTypeId, type).first;
        }
        if (it->second.pRow == nullptr)
            continue; // a block of a type without a descriptor
        CStatsRow& row = *it->second.pRow;
        // A nonzero element count means an array. For a type of 24 bytes, an array of 10 adds one
        // object and 240 bytes at index 1, and a single object adds one and 24 bytes at index 0.
        const int k = nElements != 0 ? 1 : 0;
        const std::int64_t nBytes = Product(it->second.nSize, nElements != 0 ? nElements : 1);
        Add(row.m_nObjects[k], 1);
        Add(row.m_nBytes[k], nBytes);
        Add(m_nTotalObjects, 1);
        Add(m_nTotalBytes, nBytes);
        // Stays at least one byte past the object, even for a reported size of zero.
        lastEnd = object + std::max(1u, walker.CurrentSize());
    }
    return TRUE;
}

// Replaces the previous count and rebuilds the lines. It returns FALSE only after a cancel; a
// failed count returns TRUE, keeps what it has and says so in the summary. Null arguments or no
// ranges leave empty rows with a summary.
BOOL CStatsListBox::CountValues(CStoreConnection* pConnection, const CRangeItem* pRanges, int nCount)
{
    const CString strCancelled = CatalogueText(IDS_STATS_CANCELLED);
    const CString strHeading = CatalogueText(IDS_STATS_HEADING);
    m_nTotalObjects = m_nTotalBytes = 0;
    ClearRows();
    m_strSummary = strHeading;
    BOOL bCancelled = FALSE;
    BOOL bFailed = FALSE;
    if (pConnection != nullptr && pRanges != nullptr && nCount > 0) {
        BOOL bPartly = FALSE;
        // One range that is not complete is enough to open the progress display. Complete ranges
        // are read from page records and do not ask for it by themselves.
        for (int i = 0; i < nCount; ++i)
            if (pRanges[i].m_nLow != pRanges[i].m_nMin || pRanges[i].m_nHigh != pRanges[i].m_nMax)
                bPartly = TRUE;
        if (bPartly)
            StartProgress();
        CWaitCursor wait;
        const std::string report = CatalogueText(IDS_STATS_COUNT_REPORT).ToUtf8();
        TransactionScope scope(u"CountTypes", kAccessReadWrite, report.c_str());
        try {
            // The body can run more than once, so whatever it gathers must be reset at its start,
            // the summary text included. Returning early ends only the body; bCancelled carries
            // the reason out.
            const TransactionScope::Status status = scope.Run([&](StoreTransaction&) {
                // every attempt counts from nothing
                m_nTotalObjects = m_nTotalBytes = 0;
                ClearRows();
                m_strSummary = strHeading;
                for (int i = 0; i < nCount; ++i) {
                    const CRangeItem& range = pRanges[i];
                    if (range.m_nLow == range.m_nMin && range.m_nHigh == range.m_nMax) {
                        CountWhole(pConnection, range);
                    } else if (!CountPart(pConnection, range, i, nCount)) {
                        bCancelled = TRUE;
                        return;
                    }
                    // CountWhole does not look for a cancel itself, so it is checked here between
                    // ranges.
                    if (m_pProgress != nullptr) {
                        if (ProgressCancelled()) {
                            bCancelled = TRUE;
                            return;
                        }
                        m_pProgress->SetPosition((i + 1) * 100 / nCount);
                    }
                }
            });
            // Any status other than these two counts as a failure, even though no exception
            // arrived.
            bFailed = status != TransactionScope::Committed && status != TransactionScope::Ended;
        } catch (StoreException* e) {
            // a damaged store: what was counted before the failure stays
            e->Delete();
            bFailed = TRUE;
        }
        // Reached after success, cancel and store exception alike, so the display is gone before
        // the lines are rebuilt.
        StopProgress();
    }
    if (bCancelled) {
        ClearRows();
        // A negative total is shown by FormatNumber as the text for no number, which sets a
        // cancelled count apart from a count of zero.
        m_nTotalObjects = m_nTotalBytes = -1;
        m_strSummary = strCancelled;
    } else {
        // A summary that still ends with the closing mark of the heading got no range text. The
        // mark is compared with one character, so the catalogue text must be exactly one character
        // long.
        if (!m_strSummary.IsEmpty() && m_strSummary.Right(1) == CatalogueText(IDS_STATS_HEADING_END))
            m_strSummary = CatalogueText(IDS_STATS_NOTHING_COUNTED);
        if (bFailed)
            m_strSummary += CatalogueText(IDS_STATS_COUNT_FAILED);
    }
    BuildRows();
    m_bUpdatePending = TRUE;
    return bCancelled ? FALSE : TRUE;
}

// ---------------------------------------------------------------- the lines

void CStatsListBox::NumberAndPercent(CStatsItem& item, std::int64_t nObjects, std::int64_t nBytes) const
{
    item.m_nNumber = -1;
    item.m_fPercent = -1.0f;
    if (m_nShowValue == kShowObjects) {
        item.m_nNumber = nObjects;
        if (m_bShowPercent)
            item.m_fPercent =
                m_nTotalObjects > 0
                    ? static_cast<float>(static_cast<double>(nObjects) / static_cast<double>(m_nTotalObjects) * 100.0)
                    : 0.0f;
    } else if (m_nShowValue == kShowBytes) {
        item.m_nNumber = nBytes;
        if (m_bShowPercent)
            item.m_fPercent =
                m_nTotalBytes > 0
                    ? static_cast<float>(static_cast<double>(nBytes) / static_cast<double>(m_nTotalBytes) * 100.0)
                    : 0.0f;
    }
}

// Returns the image index for a class, adding its picture to the list on first use. Any failure,
// and the default picture, falls back to the general class image.
int CStatsListBox::ImageForClass(const CString& strName)
{
    CAppServices* pApp = CAppServices::Get();
    CWinApp* pWinApp = AfxGetApp();
    if (pApp == nullptr || pWinApp == nullptr)
        return kKindClass;
    HICON hIcon = pApp->GetNamedPicture(strName);
    // The handles can be compared because LoadIcon returns the same shared handle for repeated
    // loads of one resource.
    if (hIcon == nullptr || hIcon == pWinApp->LoadIcon(IDI_DEFAULT_PICTURE))
        return kKindClass;
    void* pIndex = nullptr;
    if (m_iconIndexes.Lookup(hIcon, pIndex))
        return static_cast<int>(reinterpret_cast<INT_PTR>(pIndex)) - 1;
    const int nIndex = m_imageList.Add(hIcon);
    if (nIndex < 0)
        return kKindClass;
    // The index is stored plus one, so index 5 is kept as 6 and the lookup above subtracts it
    // again; a stored value is thus never a null pointer.
    m_iconIndexes.SetAt(hIcon, reinterpret_cast<void*>(static_cast<INT_PTR>(nIndex + 1)));
    return nIndex;
}

// Hands the item over to the list box, which frees it through DeleteItem. If the line cannot be
// added, nobody else owns the item and it is deleted here, so callers must not touch it
// afterwards.
void CStatsListBox::AddLine(CStatsItem* pItem)
{
    if (AddString(reinterpret_cast<LPCTSTR>(pItem)) < 0)
        delete pItem;
}

// Adds the line for the single objects (k = 0) or the arrays (k = 1) of a row; a count of zero
// gives no line.
void CStatsListBox::AddRow(const CStatsRow& row, int k, int nLevel)
{
    if (row.m_nObjects[k] == 0)
        return;
    auto* pItem = new CStatsItem;
    pItem->m_bHeading = FALSE;
    pItem->m_nImage = row.m_nTypeKind;
    pItem->m_bArray = k == 1 ? TRUE : FALSE;
    if (row.m_nTypeKind == kKindClass)
        pItem->m_nImage = ImageForClass(row.m_strTypeName);
    pItem->m_nLevel = nLevel;
    pItem->m_strText = row.m_strTypeName;
    // The sorted layout mixes both sorts of line, so arrays need the suffix. In the grouped layout
    // the heading above already tells them apart.
    if (m_nListMode == kModeSorted && k == 1)
        pItem->m_strText += CatalogueText(IDS_STATS_ARRAY_SUFFIX);
    NumberAndPercent(*pItem, row.m_nObjects[k], row.m_nBytes[k]);
    AddLine(pItem);
}

// Cuts the text at the no-break space, so a type name with and without the array suffix compares
// equal. Text without a separator is returned whole.
CString CStatsListBox::NamePart(const CString& strText)
{
    const int n = strText.FindOneOf(kNameSeparators);
    return n < 0 ? strText : strText.Left(n);
}

// Rebuilds the lines from m_rows in the chosen layout, keeping selection and scroll position as
// far as the lines still exist. In the layout that is neither grouped nor sorted only the total
// line appears.
void CStatsListBox::BuildRows()
{
    // the selection, as keys that survive the rebuilding
    SetSel(0, FALSE);
    // The keys are copies of the texts, because ResetContent below deletes the items they come
    // from.
    std::vector<CString> keys;
    for (int i = 0; i < GetCount(); ++i) {
        const CStatsItem* pItem = GetItem(i);
        if (pItem == nullptr || GetSel(i) <= 0)
            continue;
        if (pItem->m_bArray && !pItem->m_bHeading)
            keys.push_back(NamePart(pItem->m_strText) + kArrayMarker);
        else
            keys.push_back(pItem->m_strText);
    }

    CWaitCursor wait;
    const int nTop = GetTopIndex();
    SetRedraw(FALSE);
    ResetContent();

    auto* pTotal = new CStatsItem;
    pTotal->m_strText = m_strSummary;
    pTotal->m_nLevel = 1;
    pTotal->m_nImage = 0;
    pTotal->m_bHeading = TRUE;
    pTotal->m_fPercent = m_bShowPercent ? 100.0f : -1.0f;
    pTotal->m_nNumber = m_nShowValue == kShowObjects ? m_nTotalObjects
                        : m_nShowValue == kShowBytes ? m_nTotalBytes
                                                     : -1;
    AddLine(pTotal);

    const CStatsRow* pUnnamed = nullptr;
    for (const auto& [name, pRow] : m_rows)
        if (pRow->m_nTypeKind == kKindUnnamed)
            pUnnamed = pRow.get();

    if (m_nListMode == kModeGrouped) {
        // Indexed by single or array first and by kind second; the first column is a filler, since
        // kinds start at 1 here.
        static const UINT groupTexts[2][4] = {
            {0, IDS_STATS_GROUP_CLASSES, IDS_STATS_GROUP_ACCESS, IDS_STATS_GROUP_FORMATS},
            {0, IDS_STATS_ARRAYS_CLASSES, IDS_STATS_ARRAYS_ACCESS, IDS_STATS_ARRAYS_FORMATS},
        };
        for (int s = kKindClass; s <= kKindFormat; ++s) {
            std::int64_t objects[2] = {0, 0};
            std::int64_t bytes[2] = {0, 0};
            for (const auto& [name, pRow] : m_rows)
                if (pRow->m_nTypeKind == s)
                    for (int k = 0; k < 2; ++k) {
                        Add(objects[k], pRow->m_nObjects[k]);
                        Add(bytes[k], pRow->m_nBytes[k]);
                    }
            // The heading is added before its members and carries their sum. A collapsed group
            // keeps its heading with the same numbers and leaves out only the members.
            for (int k = 0; k < 2; ++k) {
                if (objects[k] == 0)
                    continue;
                auto* pHeading = new CStatsItem;
                pHeading->m_strText = CatalogueText(groupTexts[k][s]);
                pHeading->m_nLevel = 2;
                pHeading->m_nImage = s;
                pHeading->m_bArray = k == 1 ? TRUE : FALSE;
                pHeading->m_bHeading = TRUE;
                NumberAndPercent(*pHeading, objects[k], bytes[k]);
                AddLine(pHeading);
                if (!m_collapsed[k][s])
                    for (const auto& [name, pRow] : m_rows)
                        if (pRow->m_nTypeKind == s)
                            AddRow(*pRow, k, 3);
            }
        }
        if (m_bShowUnnamed && pUnnamed != nullptr) {
            auto* pLine = new CStatsItem;
            pLine->m_strText = CatalogueText(IDS_STATS_UNNAMED_LINE);
            pLine->m_nLevel = 2;
            pLine->m_nImage = kKindUnnamed;
            NumberAndPercent(*pLine, pUnnamed->m_nObjects[0], pUnnamed->m_nBytes[0]);
            AddLine(pLine);
        }
    } else if (m_nListMode == kModeSorted) {
        // When no value is to be shown, the order falls back to bytes.
        auto valueOf = [this](const CStatsRow& row, int k) {
            return m_nShowValue == kShowObjects ? row.m_nObjects[k] : row.m_nBytes[k];
        };
        // Sorts the distinct values first, then lists the rows that have each value. Rows with
        // equal values therefore follow one another in the order of m_rows.
        std::vector<std::int64_t> values;
        for (const auto& [name, pRow] : m_rows)
            for (int k = 0; k < 2; ++k)
                values.push_back(valueOf(*pRow, k));
        if (m_bAscending)
            std::sort(values.begin(), values.end());
        else
            std::sort(values.begin(), values.end(), std::greater<std::int64_t>());
        // each value once, at its last place
        for (std::size_t i = 1; i < values.size(); ++i)
            if (values[i] == values[i - 1])
                values[i - 1] = 0;
        for (const std::int64_t v : values) {
            // Zero marks a removed duplicate: 9, 5, 5, 2 has become 9, 0, 5, 2. Without this each
            // pass over a repeated value would list its rows again. Real zeros are skipped too.
            if (v == 0)
                continue;
            for (const auto& [name, pRow] : m_rows) {
                if (pRow->m_nTypeKind == kKindUnnamed && !m_bShowUnnamed)
                    continue;
                if (valueOf(*pRow, 0) == v)
                    AddRow(*pRow, 0, 2);
                if (valueOf(*pRow, 1) == v)
                    AddRow(*pRow, 1, 2);
            }
        }
    }

    // the remembered selection, by name part and array marker
    for (const CString& key : keys) {
        // Separates remembered array lines from the rest. The marker is cut off again by NamePart,
        // so a key finds its line even when the layout has changed and the suffix with it.
        const BOOL bArrayKey = key.GetLength() >= 7 && key.Right(7) == CString(kArrayMarker);
        const CString strName = NamePart(key);
        for (int i = 0; i < GetCount(); ++i) {
            const CStatsItem* pItem = GetItem(i);
            if (pItem == nullptr || NamePart(pItem->m_strText) != strName)
                continue;
            // A heading of an array group also has m_bArray set, but its key is stored without the
            // marker, so plain keys must accept headings as well.
            const BOOL bFits = bArrayKey ? pItem->m_bArray : (!pItem->m_bArray || pItem->m_bHeading);
            if (bFits) {
                SetSel(i, TRUE);
                break;
            }
        }
    }
    // With nothing left to restore, the total line is selected.
    if (GetSelCount() <= 0)
        SetSel(0, TRUE);
    // A group that was just expanded has new member lines; this selects them when their heading is
    // selected.
    SelectGroupRows();
    if (nTop >= 0 && nTop < GetCount())
        SetTopIndex(nTop);
    SetRedraw(TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Extends the selection of a level 2 line to the deeper lines below it, up to the next level 2
// line. It only adds to the selection. In the sorted layout the type lines are themselves at level
// 2, so nothing changes.
void CStatsListBox::SelectGroupRows()
{
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        const CStatsItem* pItem = GetItem(i);
        if (pItem == nullptr || pItem->m_nLevel != 2 || GetSel(i) <= 0)
            continue;
        for (int j = i + 1; j < n; ++j) {
            const CStatsItem* pNext = GetItem(j);
            if (pNext == nullptr || pNext->m_nLevel == 2)
                break;
            SetSel(j, TRUE);
        }
    }
}

BOOL CStatsListBox::GetTypeSetting(const CStatsItem* pItem) const
{
    // Class lines can carry image indexes above 4 from ImageForClass, which must not be used as an
    // index into m_collapsed. Headings carry their kind as image.
    if (pItem == nullptr || pItem->m_nImage < 0 || pItem->m_nImage > 4)
        return FALSE;
    const CString strArrays = CatalogueText(IDS_STATS_ARRAYS_PREFIX);
    // The group is recognised by its text, so the catalogue's headings for arrays must start with
    // this prefix and those for single objects must not. ToggleGroup uses the same test, and the
    // two have to agree.
    const int g = pItem->m_strText.Left(strArrays.GetLength()) == strArrays ? 1 : 0;
    return m_collapsed[g][pItem->m_nImage] ? TRUE : FALSE;
}

// ---------------------------------------------------------------- the mouse

int CStatsListBox::RowFromPoint(CPoint point) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (point.x < 0 || point.y < 0 || point.x > rcClient.Width() || point.y > rcClient.Height())
        return -1;
    const int nTop = GetTopIndex();
    const int nHeight = GetItemHeight(0);
    if (nTop < 0 || nHeight <= 0)
        return -1;
    const int nLine = nTop + point.y / nHeight;
    return nLine < GetCount() ? nLine : -1;
}

void CStatsListBox::ToggleGroup(int nLine)
{
    const CStatsItem* pItem = GetItem(nLine);
    if (pItem == nullptr || pItem->m_nImage < 0 || pItem->m_nImage > 4)
        return;
    const CString strArrays = CatalogueText(IDS_STATS_ARRAYS_PREFIX);
    const int g = pItem->m_strText.Left(strArrays.GetLength()) == strArrays ? 1 : 0;
    // Refers to a member of the list, not of the item, so the change is kept when the items are
    // replaced.
    int& flag = m_collapsed[g][pItem->m_nImage];
    flag = flag ? 0 : 1;
    CWaitCursor wait;
    const int nTop = GetTopIndex();
    // This deletes the item behind pItem, which must not be used from here on.
    BuildRows();
    OnSelChange();
    if (nTop >= 0 && nTop < GetCount())
        SetTopIndex(nTop);
}

void CStatsListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nLine = RowFromPoint(point);
    if (nLine < 0)
        return; // a click on no line is dropped
    const CStatsItem* pItem = GetItem(nLine);
    if (pItem != nullptr && pItem->m_bHeading && nLine != 0) {
        // These edges repeat the box drawn in DrawItem; a change to one must be made to the other.
        // With an indent of 16, a level 2 box would run from 20 to 29.
        const int nBoxLeft = (pItem->m_nLevel - 1) * kIndent + 4;
        const int nBoxRight = pItem->m_nLevel * kIndent - 3;
        if (point.x > nBoxLeft && point.x < nBoxRight) {
            ToggleGroup(nLine);
            // Leaves without the base class, so a click on the box does not change the selection
            // as a normal click would.
            return;
        }
    }
    CListBox::OnLButtonDown(nFlags, point);
}

void CStatsListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int nLine = RowFromPoint(point);
    if (nLine < 0)
        return;
    const CStatsItem* pItem = GetItem(nLine);
    // Here the whole heading line reacts, not only its box. The total line is also a heading, but
    // it has no group to collapse and is left out by its index.
    if (pItem != nullptr && pItem->m_bHeading && nLine != 0)
        ToggleGroup(nLine);
    CListBox::OnLButtonDblClk(nFlags, point);
}

BOOL CStatsListBox::OnSelChange()
{
    // In the grouped layout, selecting a heading takes its members along. The SetSel calls made
    // for this send no LBN_SELCHANGE, so the handler does not call itself.
    if (m_nListMode == kModeGrouped && GetSelCount() > 0) {
        const int nTop = GetTopIndex();
        SetRedraw(FALSE);
        SelectGroupRows();
        if (nTop >= 0 && nTop < GetCount())
            SetTopIndex(nTop);
        SetRedraw(TRUE);
        Invalidate();
    }
    m_bUpdatePending = TRUE;
    return FALSE; // the owner hears of it too
}

// ---------------------------------------------------------------- drawing

CString CStatsListBox::FormatNumber(std::int64_t n)
{
    if (n < 0)
        return CatalogueText(IDS_STATS_NO_NUMBER);
    std::string digits = std::to_string(n);
    std::u16string grouped;
    const TCHAR sep = LocaleChar(LOCALE_STHOUSAND, u',');
    const std::size_t len = digits.size();
    for (std::size_t i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0)
            grouped.push_back(sep);
        grouped.push_back(static_cast<char16_t>(digits[i]));
    }
    return CString(grouped.c_str());
}

// An empty result for a negative share is also the sign by which DrawItem drops the percent
// column.
CString CStatsListBox::FormatPercent(float f)
{
    if (f < 0.0f)
        return CString();
    CString s;
    s.Format(CatalogueText(IDS_STATS_PERCENT_FORMAT), static_cast<double>(f));
    const TCHAR dec = LocaleChar(LOCALE_SDECIMAL, u'.');
    // The number is formatted with a point first and then gets the user's decimal sign.
    s.Replace(u'.', dec);
    return s;
}

void CStatsListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Windows sends an item ID of -1 for an empty list that has the focus; there is no item data
    // to read then.
    const CStatsItem* pItem = lpDrawItemStruct->itemID == static_cast<UINT>(-1)
                                  ? nullptr
                                  : reinterpret_cast<const CStatsItem*>(lpDrawItemStruct->itemData);
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (pItem == nullptr || pDC == nullptr)
        return;
    const CString strNumber = FormatNumber(pItem->m_nNumber);
    const CString strPercent = FormatPercent(pItem->m_fPercent);
    CString strName = pItem->m_strText;

    CPen nullPen(PS_NULL, 0, ::GetSysColor(COLOR_WINDOWTEXT));
    CPen* pOldPen = pDC->SelectObject(&nullPen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CRect rc(lpDrawItemStruct->rcItem);
    const UINT nAction = lpDrawItemStruct->itemAction;
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;

    // Records whether the background was repainted. Text is drawn transparently, so drawing it
    // again on a mere focus change would lay it over the old text.
    BOOL bFilled = FALSE;
    if (bSelected && (nAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        CBrush brush(::GetSysColor(COLOR_HIGHLIGHT));
        pDC->FillRect(&rc, &brush);
        bFilled = TRUE;
    } else if ((nAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        CBrush brush(::GetSysColor(COLOR_WINDOW));
        pDC->FillRect(&rc, &brush);
        bFilled = TRUE;
    }

    if (pItem->m_bHeading) {
        // the box of a heading: a minus, and a plus when its group is collapsed
        const CRect box(rc.left + (pItem->m_nLevel - 1) * kIndent + 4, rc.top + 3,
                        rc.left + pItem->m_nLevel * kIndent - 3, rc.bottom - 5);
        CPen black(PS_SOLID, 1, bSelected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
        pDC->SelectObject(&black);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&box);
        const int yMid = (box.top + box.bottom) / 2;
        const int xMid = (box.left + box.right) / 2;
        pDC->MoveTo(box.left + 2, yMid);
        pDC->LineTo(box.right - 2, yMid);
        if (GetTypeSetting(pItem)) {
            pDC->MoveTo(xMid, box.top + 2);
            pDC->LineTo(xMid, box.bottom - 2);
        }
        // The pen declared in this block is about to be destroyed and must not still be selected
        // in the device context.
        pDC->SelectObject(&nullPen);
    }
    rc.left += pItem->m_nLevel * kIndent;
    m_imageList.Draw(pDC, pItem->m_nImage, CPoint(rc.left, rc.top), ILD_NORMAL);
    rc.left += kImageWidth;

    // The percent column is measured with a fixed template, not with the actual text, so the
    // numbers of different lines end at the same place.
    const int nNumberRight = strPercent.IsEmpty()
                                 ? rc.right - 2
                                 : rc.right - 2 - pDC->GetTextExtent(CatalogueText(IDS_STATS_PERCENT_TEMPLATE)).cx - 2;
    const int nNumberWidth = pDC->GetTextExtent(strNumber).cx;
    const CRect rcName(rc.left + 2, rc.top, nNumberRight - nNumberWidth - 10, rc.bottom);

    const COLORREF crOld = pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (bFilled || (nAction & ODA_DRAWENTIRE) != 0) {
        // a name wider than its column ends with the ellipsis; its first character stays
        BOOL bCut = FALSE;
        while (strName.GetLength() > 1 && pDC->GetTextExtent(strName).cx > rcName.Width()) {
            strName = strName.Left(strName.GetLength() - 1);
            bCut = TRUE;
        }
        if (!bCut && strName.GetLength() == 1 && pDC->GetTextExtent(strName).cx > rcName.Width())
            bCut = TRUE;
        if (bCut) {
            // Gives up as many as three more characters to make room for the ellipsis, but keeps
            // the first: eight characters become five, two become one, and one stays.
            strName = strName.Left(strName.GetLength() - std::min(3, strName.GetLength() - 1));
            strName += CatalogueText(IDS_STATS_ELLIPSIS);
        }
        CRect rcText = rcName;
        pDC->DrawText(strName, &rcText, 0);
        // With right alignment the x given to TextOut is the right edge of the text. The old
        // alignment is put back, because the device context belongs to the caller.
        const UINT nOldAlign = pDC->SetTextAlign(TA_RIGHT);
        pDC->TextOut(rc.right - 2, rc.top, strPercent);
        pDC->TextOut(nNumberRight, rc.top, strNumber);
        pDC->SetTextAlign(nOldAlign);
    }
    pDC->SetTextColor(crOld);
    pDC->SelectObject(pOldPen);
    pDC->SetBkMode(nOldMode);
}

// ---------------------------------------------------------------- the option panel

CStatsDlg::CStatsDlg() : CDialog(IDD) {}

void CStatsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

// The message is posted, not sent, so this click handler is finished before the parent reacts to
// it.
void CStatsDlg::OnOptionClicked()
{
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(kMsgOptionChanged, 0, 0);
}

// Copies the buttons into the list without rebuilding it; the caller has to do that. If both
// buttons of a pair were checked, objects would win over bytes and grouped over sorted.
void CStatsDlg::ReadOptions(CStatsListBox& list)
{
    list.m_nShowValue = IsDlgButtonChecked(IDC_SHOW_OBJECTS) ? CStatsListBox::kShowObjects
                        : IsDlgButtonChecked(IDC_SHOW_BYTES) ? CStatsListBox::kShowBytes
                                                             : CStatsListBox::kShowNone;
    list.m_bShowPercent = IsDlgButtonChecked(IDC_PERCENT) ? TRUE : FALSE;
    list.m_nListMode = IsDlgButtonChecked(IDC_GROUPED)  ? CStatsListBox::kModeGrouped
                       : IsDlgButtonChecked(IDC_SORTED) ? CStatsListBox::kModeSorted
                                                        : CStatsListBox::kModeTotal;
    list.m_bAscending = IsDlgButtonChecked(IDC_ASCENDING) ? TRUE : FALSE;
    // The direction matters only for the sorted layout, so the button is disabled in the others;
    // its check mark is still read.
    if (CWnd* pAscending = GetDlgItem(IDC_ASCENDING))
        pAscending->EnableWindow(list.m_nListMode == CStatsListBox::kModeSorted);
}

void CStatsDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    CWnd* pLeft = GetDlgItem(IDC_LEFT_PANE);
    CWnd* pRight = GetDlgItem(IDC_RIGHT_PANE);
    CWnd* pSample = GetDlgItem(IDC_ASCENDING);
    // WM_SIZE can arrive while the dialog is being created, before its controls exist.
    if (pLeft == nullptr || pRight == nullptr || pSample == nullptr)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcPane;
    pLeft->GetWindowRect(&rcPane);
    const int w = rcClient.Width();
    const int h = rcPane.Height();
    // The panes share the width with a small gap and keep the left pane's height. A width of 200
    // gives 0 to 99 and 101 to 200.
    const CRect rcLeft(0, 0, w / 2 - 1, h);
    const CRect rcRight(w / 2 + 1, 0, rcClient.right, h);
    pLeft->MoveWindow(&rcLeft);
    pRight->MoveWindow(&rcRight);
    CRect rcButton;
    // This rectangle is in screen coordinates, but only its width and height are used, so no
    // conversion is needed. The six buttons take the size of this one.
    pSample->GetWindowRect(&rcButton);
    const int bw = rcButton.Width();
    const int bh = rcButton.Height();
    const UINT panes[2][3] = {{IDC_SHOW_OBJECTS, IDC_SHOW_BYTES, IDC_PERCENT},
                              {IDC_GROUPED, IDC_SORTED, IDC_ASCENDING}};
    const CRect* rects[2] = {&rcLeft, &rcRight};
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 3; ++i)
            if (CWnd* pButton = GetDlgItem(static_cast<int>(panes[p][i]))) {
                const int x = rects[p]->left + (rects[p]->Width() - bw) / 2;
                // Places the buttons at one, two and three quarters of the pane height: 25, 50 and
                // 75 for a height of 100.
                const int y = rects[p]->top + (rects[p]->Height() / 4) * (i + 1);
                pButton->MoveWindow(x, y, bw, bh, TRUE);
            }
}
