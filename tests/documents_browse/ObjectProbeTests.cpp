// The object inspector: opened from the browser's object list with the list's context menu, it
// tells where the object lies and what it is, shows its range and its bytes; an object in no
// segment says so plainly.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <documents/BrowseDoc.h>
#include <documents/BrowseViews.h>
#include <documents/ObjectProbe.h>
#include <res/IdsBrowse.h>
#include <res/IdsEntryList.h>
#include <res/IdsMainFrame.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/Engine.h>

#include <QDir>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>
#include <memory>

namespace {

using platform::test::PumpUntilIdle;

// Adds a reader for the text of a page's controls to what the store fixture gives; the second test
// does without it, since its page has no window.
class InspectorTest : public StoreDocFixture {
protected:
    // Goes through the page's window, so the page must be created first; the test asserts IsWindow
    // before the first call.
    static CString Text(CWnd* pPage, UINT nID)
    {
        CString s;
        pPage->GetDlgItemText(nID, s);
        return s;
    }
};

TEST_F(InspectorTest, TheObjectListsMenuOpensAnInspectorThatTellsWhereTheObjectLies)
{
    ASSERT_NE(OpenDemo(), nullptr);
    QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
    ASSERT_NE(menu, nullptr);
    menuclicks::Choose(menu, ID_STORE_BROWSE, QStringLiteral("Store"));
    PumpUntilIdle();
    ASSERT_NE(App().m_pBrowseFrame, nullptr);
    auto* pDoc = dynamic_cast<CBrowseDoc*>(App().m_pBrowseFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    // The unique_ptr owns the reference for the rest of the test; the key is copied out so the
    // inspector's object can be compared with it later.
    std::unique_ptr<StoreValueRef> pObject(g_session->LookupObject(CString(u"alice")));
    ASSERT_NE(pObject, nullptr);
    const StoreKey key = pObject->GetKey();
    pDoc->ShowObject(pObject.get());
    PumpUntilIdle();
    CObjectListBox& objects = pDoc->GetObjectListView()->GetObjectList();
    const int nRow = objects.GetCurSel();
    ASSERT_GE(nRow, 0) << "the object is not selected in the list";

    // a right click on the row, Inspect from its menu
    CRect rcRow;
    objects.GetItemRect(nRow, &rcRow);
    // The choice is scripted before the click, because the context menu appears while the click is
    // being handled and needs its answer waiting.
    m_menus->Choose(ID_ENTRY_OPEN_INSPECTOR);
    platform::test::Click(objects.GetSafeHwnd(), rcRow.CenterPoint(), 0, true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 1u) << "no context menu";
    ASSERT_EQ(App().m_inspectors.GetCount(), 1) << "no inspector opened";
    CInspectorFrame* pFrame = nullptr;
    // The count of one was asserted just above, so the walk meets a single window; if it is of
    // another class, the cast leaves pFrame null and the next assertion stops the test.
    App().m_inspectors.Walk([&](CWnd* p) {
        pFrame = dynamic_cast<CInspectorFrame*>(p);
        return TRUE;
    });
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    ASSERT_NE(pFrame->m_pSheet, nullptr);
    CInspectorSheet& sheet = *pFrame->m_pSheet;
    EXPECT_EQ(sheet.GetPageCount(), 3);
    CInspectorInfoPage& info = sheet.m_pageInfo;
    ASSERT_TRUE(::IsWindow(info.GetSafeHwnd()));
    // Only the segment is compared with the looked-up key. The address, number, page and offset
    // expected below are worked out from the key the page itself holds.
    const StoreKey inspected = info.m_pObject->GetKey();
    EXPECT_EQ(engine::KeySegment(inspected), engine::KeySegment(key));
    StoreRuntime address;
    CopyLibraryValue(address, inspected);
    EXPECT_EQ(Text(&info, IDC_INSPECT_ADDRESS), CatalogueText(IDS_INSPECT_ADDRESS_FORMAT, address.GetAddressText()));
    CString strNumber;
    strNumber.Format(u"%u", engine::KeySegment(inspected));
    EXPECT_EQ(Text(&info, IDC_INSPECT_NUMBER), strNumber);
    const unsigned nPage = StoreRuntime::GetPageSize();
    ASSERT_GT(nPage, 0u);
    CString strPage, strOffset;
    // Quotient and remainder split the segment offset: with pages of 4096 bytes, offset 8256 would
    // give page 2 and offset 64. The assertion above keeps the divisor from being zero.
    strPage.Format(u"%u", engine::KeyOffset(inspected) / nPage);
    strOffset.Format(u"%u", engine::KeyOffset(inspected) % nPage);
    EXPECT_EQ(Text(&info, IDC_INSPECT_PAGE), strPage);
    EXPECT_EQ(Text(&info, IDC_INSPECT_OFFSET), strOffset);
    EXPECT_NE(Text(&info, IDC_INSPECT_SEGMENT), CatalogueText(IDS_INSPECT_NO_SEGMENT));
    EXPECT_NE(Text(&info, IDC_INSPECT_DESCRIPTION).Find(u"Person"), -1) << "the description does not name the type";

    // the bytes page holds the object's dump
    sheet.SetActivePage(&sheet.m_pageEntries);
    PumpUntilIdle();
    ASSERT_NE(sheet.m_pageEntries.m_pHexList, nullptr);
    EXPECT_GT(sheet.m_pageEntries.m_pHexList->GetCount(), 0) << "no bytes shown";
    QString dir = QDir::temp().filePath(QStringLiteral("browse-shots"));
    QDir().mkpath(dir);
    // The result of save is not checked, so a picture that cannot be written does not fail the
    // test.
    platform::test::Grab(pFrame).save(QDir(dir).filePath(QStringLiteral("inspector.png")));

    // closing the window takes it out of the application's list
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_EQ(App().m_inspectors.GetCount(), 0);
}

TEST_F(InspectorTest, AnObjectInNoSegmentSaysSo)
{
    ASSERT_NE(OpenTiny(), nullptr);
    // The page is never given a window: ReadFacts fills its string members, and these are checked
    // in place of controls. The key is made by hand, with segment 4000 and offset 0x40.
    CInspectorInfoPage page(new StoreValueRef(engine::MakeKey(4000, 0x40)));
    page.ReadFacts();
    EXPECT_EQ(page.m_strSegment, CatalogueText(IDS_INSPECT_NO_SEGMENT));
    // 0x40 is 64, and the remainder by any page size above 64 is still 64, so the offset is known
    // even though no segment is found.
    EXPECT_EQ(page.m_strOffset, CString(u"64")) << "the offset within the page comes from the address";
}

} // namespace
