// The object reference panels: their sizes, the lists they embed over the demo store, the row
// that opens a further form, and the rows of the roads that bind nothing.
#include "StoredFormFixture.h"

#include <forms/ObjectPanels.h>
#include <forms/StoredFormServices.h>

#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreValueRef.h>
#include <res/IdsFormPanels.h>
#include <res/Text.h>

namespace {

struct HeightCase {
    UINT rows;
    int rowHeight;
    int list;
};

// Two rows at least, 80 pixels at most.
const HeightCase kHeights[] = {
    {0, 18, 41}, {1, 18, 41}, {2, 18, 41}, {3, 18, 59}, {4, 18, 77},
    {5, 18, 80}, {0, 33, 71}, {2, 33, 71}, {3, 33, 80}, {100000, 33, 80},
};

struct WidthCase {
    int list;
    int width1; // CObjectEntryPanel
    int width2; // CObjectEntryPanel2
};

const WidthCase kWidths[] = {
    {0, 0, 35}, {100, 100, 135}, {314, 314, 349}, {315, 315, 350}, {349, 349, 350}, {350, 350, 350}, {2000, 350, 350},
};

} // namespace

TEST(ObjectPanelSizes, ListHeightsAndControlWidths)
{
    for (const HeightCase& c : kHeights)
        EXPECT_EQ(CObjectPanelBase::ListHeight(c.rows, c.rowHeight), c.list) << c.rows << " x " << c.rowHeight;
    for (const WidthCase& c : kWidths) {
        EXPECT_EQ(CObjectEntryPanel::ControlWidthFor(c.list), c.width1) << c.list;
        EXPECT_EQ(CObjectEntryPanel2::ControlWidthFor(c.list), c.width2) << c.list;
    }
}

TEST_F(StoredFormTest, ALinkedSetIsListedAndARowOpensItsForm)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    auto* pFriends = dynamic_cast<CObjectEntryPanel2*>(PanelOf(pForm, u"friends"));
    ASSERT_NE(pFriends, nullptr);
    EXPECT_EQ(pFriends->m_strLinkedClass, CString(u"Person"));
    ASSERT_GT(pFriends->m_wndList.GetCount(), 0);
    EXPECT_EQ(static_cast<UINT>(pFriends->m_wndList.GetCount()), pFriends->m_wndList.GetEntryCount());
    // The panel is as high as its list and five pixels more; the list as its rows allow.
    CRect rcPanel, rcList;
    pFriends->GetWindowRect(&rcPanel);
    pFriends->m_wndList.GetWindowRect(&rcList);
    EXPECT_EQ(rcList.Height(),
              CObjectPanelBase::ListHeight(pFriends->m_wndList.GetEntryCount(), pFriends->m_wndList.GetItemHeight(0)));
    EXPECT_EQ(rcPanel.Height(), rcList.Height() + 5);
    EXPECT_EQ(pFriends->m_nControlWidth, CObjectEntryPanel2::ControlWidthFor(pFriends->m_nListWidth));
    // Command 157 (store the value as an object) is for a value of several objects, and only
    // while the store may be changed.
    EXPECT_EQ(pFriends->m_bCanStore, pFriends->m_wndList.GetEntryCount() > 1 ? TRUE : FALSE);
    Calls().canModify = FALSE;
    EXPECT_FALSE(pFriends->CanStoreValueAsObject());
    Calls().canModify = TRUE;
    EXPECT_EQ(pFriends->CanStoreValueAsObject(), pFriends->m_bCanStore);

    // A double click on its first row opens that person in a further form.
    if (!pFriends->IsWindowVisible()) {
        pForm->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectFormDlg::IDC_SHOW_ALL, BN_CLICKED), 0);
        platform::test::PumpUntilIdle();
    }
    ASSERT_TRUE(pFriends->IsWindowVisible());
    CRect rcRow;
    pFriends->m_wndList.GetItemRect(0, &rcRow);
    CPoint at = rcRow.CenterPoint();
    pFriends->m_wndList.ClientToScreen(&at);
    Calls().opens.clear();
    platform::test::DoubleClickAt(at);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(Calls().opens.size(), 1u);
    EXPECT_EQ(Calls().opens[0].cls, CString(u"Person"));
    EXPECT_NE(Calls().opens[0].key, ObjectKey(u"Person"));

    // A reload lists the same rows again and locates the collection anew.
    const int n = pFriends->m_wndList.GetCount();
    pFriends->Reload();
    EXPECT_EQ(pFriends->m_wndList.GetCount(), n);
    EXPECT_NE(pFriends->m_pLocated, nullptr);
}

TEST_F(StoredFormTest, AnIdentifierPanelBindsItsTargetAndHiddenEntriesAreNotRead)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    auto* pFav = dynamic_cast<CObjectEntryPanel*>(PanelOf(pForm, u"favourite"));
    ASSERT_NE(pFav, nullptr);
    // One row: the object the identifier names, or the row of an unset identifier.
    ASSERT_EQ(pFav->m_wndList.GetCount(), 1);
    EXPECT_GT(pFav->m_nListWidth, 0);
    EXPECT_EQ(pFav->GetControlWidth(), CObjectEntryPanel::ControlWidthFor(pFav->m_nListWidth));

    // A hidden entry lists its fixed row and reads nothing.
    CObjectEntryPanel hidden(0, u"Dictionary", u"Person", u"secret", u"oid", CString(), pForm->m_pObjectRef, pForm);
    ASSERT_TRUE(hidden.Create(CEntryPanel::IDD, pForm));
    hidden.Reload();
    ASSERT_EQ(hidden.m_wndList.GetCount(), 1);
    ASSERT_NE(hidden.m_wndList.GetItem(0), nullptr);
    EXPECT_EQ(hidden.m_wndList.GetItem(0)->m_strText, CatalogueText(IDS_OBJPANEL_HIDDEN));
    EXPECT_EQ(hidden.m_pLocated, nullptr);
    hidden.DestroyWindow();
}

TEST_F(StoredFormTest, TheNoticeOfANewReferenceIsOfferedOncePerSession)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person", 1), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    // The mentor's reference is known to the dictionary: a reference panel over it names the
    // relation and offers the notice once its list holds objects of one class.
    CObjectEntryPanel first(0, u"Dictionary", u"Person", u"mentor", u"Person*", CString(), pForm->m_pObjectRef, pForm);
    ASSERT_TRUE(first.Create(CEntryPanel::IDD, pForm));
    Calls().nameOffers.clear();
    first.Reload();
    ASSERT_TRUE(first.m_bCommonClass);
    ASSERT_EQ(Calls().nameOffers.size(), 1u);
    EXPECT_EQ(Calls().nameOffers[0].cls, CString(u"Person"));
    EXPECT_EQ(Calls().nameOffers[0].entry, CString(u"mentor"));
    EXPECT_EQ(Calls().nameOffers[0].relation, first.m_strRelation);
    EXPECT_EQ(Calls().nameOffers[0].notify, &first);
    EXPECT_NE(first.m_pNameDlg, nullptr);
    // A reload of the same panel and a second panel on the same pair offer nothing more.
    first.Reload();
    CObjectEntryPanel second(0, u"Dictionary", u"Person", u"mentor", u"Person*", CString(), pForm->m_pObjectRef, pForm);
    ASSERT_TRUE(second.Create(CEntryPanel::IDD, pForm));
    second.Reload();
    EXPECT_EQ(Calls().nameOffers.size(), 1u);
    EXPECT_EQ(second.m_pNameDlg, nullptr);
    // The notice gone, the panel forgets it.
    first.SendMessage(storedform::kTwoPartNameClosed, 0, 0);
    EXPECT_EQ(first.m_pNameDlg, nullptr);
    second.DestroyWindow();
    first.DestroyWindow();
}
