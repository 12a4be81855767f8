// A named source whose rows are all of one class, picked in the store window's list of names:
// the entries pane finds the class in common, asks whether to link the source to it, and opens
// the rows typed, in the sheet or in the list. Yes writes the link into the dictionary, No
// leaves the dictionary without it; both open the rows and remember the class for the source.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/BoundView.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <entrylists/StoreListBox.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <filesystem>
#include <string>

namespace {

using platform::test::PumpUntilIdle;

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

class SourceLinkRoadTest : public StoreDocFixture {
protected:
    // The store window over a copy of the demo store of its own (the test writes the dictionary).
    CStoreDoc* OpenCopy(const char* tag)
    {
        const std::string copy = FixtureStores::Get().Dir() + "/demo-" + tag + ".store";
        std::filesystem::copy_file(FixtureStores::Get().Demo(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        CStoreDoc* pDoc = OpenPrimary(copy);
        if (pDoc) {
            PrimaryFrame()->MoveWindow(0, 0, 980, 560);
            PumpUntilIdle();
        }
        return pDoc;
    }
    CBoundView* Pane()
    {
        CSplitChildFrame* pFrame = PrimaryFrame();
        return pFrame ? dynamic_cast<CBoundView*>(pFrame->GetEntriesPane()) : nullptr;
    }
    // The user clicks the name in the store window's list of names.
    void ClickName(const CString& strName)
    {
        CStoreListView* pView = Primary()->GetStoreListView();
        ASSERT_NE(pView, nullptr);
        CStoreListBox& list = pView->m_wndNames;
        int n = -1;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItem(i) && list.GetItem(i)->m_strName == strName)
                n = i;
        ASSERT_GE(n, 0) << "the store lists no " << strName.ToQString().toStdString();
        list.SetTopIndex(n);
        PumpUntilIdle();
        CRect rc;
        list.GetItemRect(n, &rc);
        CPoint at(rc.left + 30, rc.top + rc.Height() / 2);
        list.ClientToScreen(&at);
        platform::test::ClickAt(at);
        PumpUntilIdle();
    }
};

TEST_F(SourceLinkRoadTest, ASourceOfOneClassAsksToLinkItAndOpensTheRowsTyped)
{
    const CString strSource = T("Staff of Acme"), strClass = T("Person");
    const CString strAsk = CatalogueText(IDS_BOUND_COMMON_TYPE_ASK, strSource, strClass);
    // (the pane shows the sheet, the answer)
    const struct {
        bool bSheet;
        int nAnswer;
    } cases[] = {{true, IDYES}, {true, IDNO}, {false, IDYES}, {false, IDNO}};
    int nCopy = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bSheet ? "sheet" : "list") << (c.nAnswer == IDYES ? ", Yes" : ", No"));
        App().m_bUseSheetControl = c.bSheet ? 1 : 0;
        const std::string tag = "source-link-" + std::to_string(nCopy++);
        ASSERT_NE(OpenCopy(tag.c_str()), nullptr);
        CBoundView* pPane = Pane();
        ASSERT_NE(pPane, nullptr);
        ASSERT_EQ(bool(pPane->IsSheet()), c.bSheet);
        {
            StoreDictionary dict;
            EXPECT_FALSE(dict.FindShellByPair(strClass, strSource)) << "linked before the question";
        }

        platform::test::MessageBoxScript boxes;
        boxes.Answer(strAsk.ToQString(), c.nAnswer);
        ClickName(strSource);
        ASSERT_EQ(boxes.Count(), 1u) << "no question";
        const auto& box = boxes.Boxes()[0];
        EXPECT_EQ(box.text, strAsk);
        EXPECT_EQ(box.helpId, 862u);
        EXPECT_EQ(box.type & 0xF, UINT(MB_YESNO));
        EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONQUESTION));

        // Yes links the source to the class; No leaves the dictionary without the link
        {
            StoreDictionary dict;
            EXPECT_EQ(bool(dict.FindShellByPair(strClass, strSource)), c.nAnswer == IDYES);
        }
        // either way the rows open typed, and the class is remembered for the source
        CString strBound;
        EXPECT_TRUE(pPane->GetBoundElementName(strBound));
        EXPECT_EQ(strBound, strClass);
        CString strRemembered;
        {
            StoreDictionary dict;
            ASSERT_TRUE(dict.TestBrowseByPair(strSource, strRemembered));
        }
        EXPECT_EQ(strRemembered, strClass);
        CEntryListBase* pPresenter = pPane->GetPresenter();
        ASSERT_NE(pPresenter, nullptr);
        EXPECT_EQ(dynamic_cast<CEntrySheet*>(pPresenter) != nullptr, c.bSheet) << "the pane changed its presenter";
        if (auto* pSheet = dynamic_cast<CEntrySheet*>(pPresenter)) {
            EXPECT_GT(pSheet->m_nTaken, 0);
            EXPECT_EQ(pSheet->m_strCommonClass, strClass);
            EXPECT_FALSE(pSheet->GetCellText(1, 1).IsEmpty());
        } else {
            auto* pList = dynamic_cast<CEntryListBox*>(pPresenter);
            ASSERT_NE(pList, nullptr);
            EXPECT_GT(pList->GetCount(), 0);
        }

        // picked again: the class is remembered, nothing is asked
        ClickName(T("alice"));
        ClickName(strSource);
        EXPECT_EQ(boxes.Count(), 1u) << "asked again for a source whose class is remembered";
        ClosePrimary();
        PumpUntilIdle();
    }
}

} // namespace
