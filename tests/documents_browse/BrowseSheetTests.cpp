// The browse sheet and its pages, the typed texts of the locate-object dialog, and the browse
// document's switch and stored ranges: the clamps of typed bounds, the range page present
// exactly while a numbered range is shown, the range information page's texts (a damaged
// chain cannot run the page away), and the texts an address may take.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <documents/BrowseDoc.h>
#include <documents/BrowseSheet.h>
#include <documents/LocateObjectDlg.h>
#include <res/IdsBrowse.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/Engine.h>

#include <climits>
#include <memory>

namespace {

using platform::test::PumpUntilIdle;

TEST(LocateObjectTexts, AnAddressAnOffsetAndANumberAreReadStrictly)
{
    struct Case {
        const char16_t* text;
        BOOL ok;
        StoreKey key;
    };
    const Case addresses[] = {
        {u"1:00000040", TRUE, engine::MakeKey(1, 0x40)},
        {u"#2:0000a3f0", TRUE, engine::MakeKey(2, 0xa3f0)},
        {u"  3:10  ", TRUE, engine::MakeKey(3, 0x10)},
        {u"", FALSE, 0},
        {u"next door", FALSE, 0},
        {u"1:", FALSE, 0},
        {u":40", FALSE, 0},
        {u"99999999999:0", FALSE, 0},
        {u"1:1000000000", FALSE, 0}, // nine hexadecimal digits do not fit an offset
    };
    for (const Case& c : addresses) {
        StoreKey key = 0;
        EXPECT_EQ(CLocateObjectDlg::ParseAddressText(CString(c.text), key), c.ok)
            << CString(c.text).ToQString().toStdString();
        if (c.ok)
            EXPECT_EQ(key, c.key) << CString(c.text).ToQString().toStdString();
    }
    struct Offset {
        const char16_t* text;
        BOOL ok;
        unsigned value;
    };
    const Offset offsets[] = {
        {u"40", TRUE, 0x40},      {u"0x40", TRUE, 0x40}, {u"FFFFFFFF", TRUE, 0xFFFFFFFFu},
        {u"100000000", FALSE, 0}, {u"", FALSE, 0},       {u"0x", FALSE, 0},
        {u"4g", FALSE, 0},        {u"-1", FALSE, 0},
    };
    for (const Offset& c : offsets) {
        unsigned v = 0;
        EXPECT_EQ(CLocateObjectDlg::ParseOffsetText(CString(c.text), v), c.ok)
            << CString(c.text).ToQString().toStdString();
        if (c.ok)
            EXPECT_EQ(v, c.value);
    }
    struct Number {
        const char16_t* text;
        BOOL ok;
        int value;
    };
    const Number numbers[] = {
        {u"1", TRUE, 1},
        {u" 12 ", TRUE, 12},
        {u"2147483647", TRUE, INT_MAX},
        {u"2147483648", FALSE, 0},
        {u"99999999999", FALSE, 0},
        {u"-1", FALSE, 0},
        {u"1a", FALSE, 0},
        {u"", FALSE, 0},
    };
    for (const Number& c : numbers) {
        int v = 0;
        EXPECT_EQ(CLocateObjectDlg::ParseNumberText(CString(c.text), v), c.ok)
            << CString(c.text).ToQString().toStdString();
        if (c.ok)
            EXPECT_EQ(v, c.value);
    }
}

TEST(RangePageClamps, ATypedBoundIsClampedNeverRefused)
{
    struct Case {
        UINT typed, bound, other, low, high;
    };
    // low: typed, minimum, current high -> the stored low
    const UINT lowCases[][4] = {
        {5, 0, 10, 5},            // inside
        {12, 0, 10, 10},          // above the high: the high
        {0, 2, 10, 2},            // below the minimum: the minimum
        {0xFFFFFFFFu, 0, 10, 10}, // a negative typed value counts as a large one
    };
    for (const auto& c : lowCases)
        EXPECT_EQ(CRangePage::ClampLow(c[0], c[1], c[2]), c[3]) << c[0];
    // high: typed, maximum, current low -> the stored high
    const UINT highCases[][4] = {
        {5, 10, 2, 5},   // inside
        {1, 10, 2, 2},   // below the low: the low
        {20, 10, 2, 10}, // above the maximum: the maximum
        {0xFFFFFFFFu, 10, 2, 10},
    };
    for (const auto& c : highCases)
        EXPECT_EQ(CRangePage::ClampHigh(c[0], c[1], c[2]), c[3]) << c[0];
}

class BrowseSheetTest : public StoreDocFixture {
protected:
    // A window to hold the sheet, as the detail window does.
    struct Host {
        CWnd wnd;
        Host()
        {
            wnd.CreateEx(0, AfxRegisterWndClass(0), u"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr, 0);
        }
        ~Host()
        {
            if (wnd.GetSafeHwnd())
                wnd.DestroyWindow();
        }
    };

    static StoreRangeRecord Numbered(int nNumber, UINT nLow, UINT nHigh, UINT nMax)
    {
        StoreRangeRecord r;
        r.m_nNumber = nNumber;
        r.m_nLow = nLow;
        r.m_nHigh = nHigh;
        r.m_nMax = nMax;
        r.m_nQuantity = 512;
        r.m_strName = u"Readings";
        r.m_nTotal = 8192;
        r.m_nPart = 4096;
        return r;
    }

    static CString Text(CWnd* pPage, UINT nID)
    {
        CString s;
        pPage->GetDlgItemText(nID, s);
        return s;
    }
};

TEST_F(BrowseSheetTest, TheRangePageIsThereExactlyWhileANumberedRangeIsShown)
{
    Host host;
    auto* pSheet = new CBrowseSheet();
    ASSERT_TRUE(pSheet->CreateIn(&host.wnd));
    PumpUntilIdle();
    EXPECT_EQ(pSheet->GetPageCount(), 3);

    StoreRangeRecord range = Numbered(2, 1, 3, 7);
    pSheet->ShowRecord(&range);
    pSheet->SetActivePage(&pSheet->m_pageRange);
    PumpUntilIdle();
    EXPECT_EQ(pSheet->GetActivePage(), &pSheet->m_pageRange);
    EXPECT_EQ(Text(&pSheet->m_pageRange, IDC_RANGEPAGE_LOW), CString(u"1"));
    EXPECT_EQ(Text(&pSheet->m_pageRange, IDC_RANGEPAGE_HIGH), CString(u"3"));

    // the store as a whole while the range page is active: the information page, no range page
    StoreRangeRecord whole;
    whole.m_nKind = 1;
    whole.m_nMax = 15;
    whole.m_nTotal = 100000;
    pSheet->ShowRecord(&whole);
    PumpUntilIdle();
    EXPECT_EQ(pSheet->GetPageCount(), 2);
    EXPECT_EQ(pSheet->GetActivePage(), &pSheet->m_pageInfo);
    EXPECT_FALSE(pSheet->m_bRangePage);
    EXPECT_FALSE(pSheet->m_pageRange.m_bActive);
    EXPECT_EQ(Text(&pSheet->m_pageInfo, IDC_RANGEINFO_HEADING), CatalogueText(IDS_RANGEINFO_WHOLE_STORE));

    // a numbered range again brings the page back with that record
    pSheet->ShowRecord(&range);
    EXPECT_EQ(pSheet->GetPageCount(), 3);
    EXPECT_EQ(pSheet->m_pageRange.m_pRecord, &range);
    host.wnd.DestroyWindow(); // the sheet deletes itself with its window
    PumpUntilIdle();
}

TEST_F(BrowseSheetTest, TypedBoundsReachTheRecordClampedAndTheOwnerListHearsOfThem)
{
    Host host;
    // the browser's range list stands in as a window that counts the change messages
    struct Owner : CWnd {
        int nChanged = 0;
        WPARAM nNumber = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == kMsgRangeChanged) {
                ++nChanged;
                nNumber = wParam;
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), u"owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    auto* pSheet = new CBrowseSheet();
    ASSERT_TRUE(pSheet->CreateIn(&host.wnd));
    pSheet->m_pageRange.m_pOwnerList = &owner;
    StoreRangeRecord range = Numbered(4, 2, 6, 9);
    pSheet->ShowRecord(&range);
    pSheet->SetActivePage(&pSheet->m_pageRange);
    PumpUntilIdle();
    CRangePage& page = pSheet->m_pageRange;

    // a low typed above the high becomes the high (Enter confirms it)
    CWnd* pLow = page.GetDlgItem(IDC_RANGEPAGE_LOW);
    ASSERT_NE(pLow, nullptr);
    pLow->SetWindowText(u"");
    platform::test::Type(pLow->GetSafeHwnd(), QStringLiteral("8"));
    platform::test::Key(pLow->GetSafeHwnd(), VK_RETURN);
    PumpUntilIdle();
    EXPECT_EQ(range.m_nLow, 6u);
    EXPECT_EQ(Text(&page, IDC_RANGEPAGE_LOW), CString(u"6")) << "the edit does not show the clamped low";
    EXPECT_EQ(owner.nChanged, 1);
    EXPECT_EQ(owner.nNumber, WPARAM(4));

    // a high typed below the low becomes the low; one above the maximum the maximum
    CWnd* pHigh = page.GetDlgItem(IDC_RANGEPAGE_HIGH);
    for (const auto& [typed, stored] : {std::pair{u"1", 6u}, std::pair{u"40", 9u}}) {
        pHigh->SetWindowText(u"");
        platform::test::Type(pHigh->GetSafeHwnd(), QString::fromUtf16(typed));
        platform::test::Key(pHigh->GetSafeHwnd(), VK_RETURN);
        PumpUntilIdle();
        EXPECT_EQ(range.m_nHigh, stored) << QString::fromUtf16(typed).toStdString();
    }
    EXPECT_EQ(owner.nChanged, 3);

    // a drag in the browser's list reaches the page
    page.SendMessage(kMsgRangeDragged, 3, MAKELPARAM(5, 0));
    EXPECT_EQ(range.m_nLow, 3u);
    EXPECT_EQ(range.m_nHigh, 5u);
    EXPECT_EQ(Text(&page, IDC_RANGEPAGE_HIGH), CString(u"5"));
    host.wnd.DestroyWindow();
    owner.DestroyWindow();
    PumpUntilIdle();
}

TEST_F(BrowseSheetTest, TheInformationPageTellsTheRangesFactsAndStopsOnALoopedChain)
{
    Host host;
    auto* pSheet = new CBrowseSheet();
    ASSERT_TRUE(pSheet->CreateIn(&host.wnd));
    PumpUntilIdle();
    StoreRangeRecord range = Numbered(3, 0, 15, 15);
    // a damaged chain whose last part points back at the first
    auto* pFirst = new StoreRangePart{1, 10, 640, nullptr};
    auto* pSecond = new StoreRangePart{3, 2, 96, pFirst};
    pFirst->m_pNext = pSecond;
    range.m_pChain = pFirst;
    pSheet->ShowRecord(&range);
    CRangeInfoPage& page = pSheet->m_pageInfo;
    EXPECT_EQ(Text(&page, IDC_RANGEINFO_HEADING), CatalogueText(IDS_RANGEINFO_RANGE_FORMAT, CString(u"3")));
    EXPECT_EQ(Text(&page, IDC_RANGEINFO_NAME), CatalogueText(IDS_RANGEINFO_NAME_FORMAT, CString(u"Readings")));
    EXPECT_EQ(Text(&page, IDC_RANGEINFO_COUNT), CatalogueText(IDS_RANGEINFO_COUNT_FORMAT, CString(u"16")));
    EXPECT_EQ(Text(&page, IDC_RANGEINFO_TOTAL),
              CatalogueText(IDS_RANGEINFO_TOTAL_RANGE) + StoreConnection::AddressToText(8192));
    const int nLines = page.m_wndParts.GetCount();
    EXPECT_GT(nLines, 2);
    EXPECT_LE(nLines, 64) << "the looped chain ran the list away";
    CString strLine;
    page.m_wndParts.GetText(0, strLine);
    EXPECT_EQ(strLine, CatalogueText(IDS_RANGEINFO_PART_LINE, CatalogueText(IDS_RANGEINFO_PART_KIND_FIRST),
                                     StoreConnection::AddressToText(10), StoreConnection::AddressToText(640)));
    pSecond->m_pNext = nullptr; // the record frees a chain that ends
    host.wnd.DestroyWindow();
    PumpUntilIdle();
}

TEST_F(BrowseSheetTest, TheInformationPageShowsTheRangeOfAStoredObject)
{
    ASSERT_NE(OpenTiny(), nullptr);
    std::unique_ptr<StoreValueRef> pObject(g_session->LookupObject(CString(u"first")));
    ASSERT_NE(pObject, nullptr);
    Host host;
    auto* pSheet = new CBrowseSheet();
    // the object given before the page has a window is shown when it gets one
    pSheet->m_pageInfo.ShowObject(pObject.get());
    ASSERT_TRUE(pSheet->CreateIn(&host.wnd));
    PumpUntilIdle();
    const CString strNumber = [&] {
        CString s;
        s.Format(u"%u", engine::KeySegment(pObject->GetKey()));
        return s;
    }();
    EXPECT_EQ(Text(&pSheet->m_pageInfo, IDC_RANGEINFO_HEADING), CatalogueText(IDS_RANGEINFO_RANGE_FORMAT, strNumber));
    EXPECT_FALSE(Text(&pSheet->m_pageInfo, IDC_RANGEINFO_SIZE).IsEmpty());
    host.wnd.DestroyWindow();
    PumpUntilIdle();
}

TEST_F(BrowseSheetTest, TheUnnamedBlocksSwitchFollowsTheSettingAndTheCommand)
{
    App().m_statsFlags[4] = 0;
    CBrowseDoc off;
    EXPECT_FALSE(off.m_bShowUnnamed);
    App().m_statsFlags[4] = 1;
    CBrowseDoc on;
    EXPECT_TRUE(on.m_bShowUnnamed);
    on.OnShowUnnamed();
    EXPECT_FALSE(on.m_bShowUnnamed);
    on.OnShowUnnamed();
    EXPECT_TRUE(on.m_bShowUnnamed);
    EXPECT_EQ(on.GetTitle(), CatalogueText(IDS_BROWSE_TITLE));
}

} // namespace
