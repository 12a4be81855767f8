// Roads a user takes through the program's real set-up (the application, its main frame, the
// demo store), driven with mouse input at the controls' positions: menus opened by a click on the
// menu bar and items chosen by a click, the pointer moved over a form's label, a right click on a
// bar. Each test checks what the user then sees.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/StoreListBox.h>
#include <entrylists/ValueTip.h>
#include <forms/EntryPanel.h>
#include <forms/RefLabel.h>
#include <forms/StoredObjectForm.h>
#include <forms/TextPanels.h>
#include <res/IdsMainFrame.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreList.h>
#include <res/Text.h>

#include <platform/wnd/Bridge.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

class RoadTest : public StoreDocFixture {
protected:
    QMainWindow* MainWidget() { return MainFrame()->GetMainWindowWidget(); }

    static POINT ScreenOf(QWidget* w, QPoint local)
    {
        const QPoint g = w->mapToGlobal(local);
        return POINT{g.x(), g.y()};
    }
    static POINT ScreenOf(CWnd* pWnd, POINT client)
    {
        ::ClientToScreen(pWnd->GetSafeHwnd(), &client);
        return client;
    }
    static void ClickAt(POINT screen, bool right = false)
    {
        platform::test::ClickAt(screen, 0, right);
        PumpUntilIdle();
    }

    // The menu opened by a click on its title in the menu bar, or NULL.
    QMenu* OpenMenu(const QString& title) { return menuclicks::Open(MainWidget()->menuBar(), title); }
    static QAction* ItemOf(QMenu* menu, UINT nID) { return menuclicks::ItemOf(menu, nID); }
    static void CloseMenu(QMenu* menu) { menuclicks::Close(menu); }
    // Whether the item shows a check mark when its menu opens.
    bool Checked(const QString& title, UINT nID)
    {
        QMenu* menu = OpenMenu(title);
        if (!menu)
            return false;
        QAction* a = ItemOf(menu, nID);
        EXPECT_NE(a, nullptr) << title.toStdString() << ": no item " << nID;
        const bool on = a && a->isCheckable() && a->isChecked();
        CloseMenu(menu);
        return on;
    }
    // Opens the menu and clicks the item where it is; the item must be there and enabled.
    void Choose(const QString& title, UINT nID)
    {
        QMenu* menu = OpenMenu(title);
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, nID, title);
    }

    CStoreListBox* Names()
    {
        CStoreListView* pView = Primary() ? Primary()->GetStoreListView() : nullptr;
        return pView ? &pView->m_wndNames : nullptr;
    }
    // The screen point of the stored name's row, scrolled into view; (-1,-1) when there is none.
    POINT NameRow(const char* name)
    {
        CStoreListBox* pList = Names();
        for (int i = 0; pList && i < pList->GetCount(); ++i)
            if (pList->GetItem(i)->m_strName == CString::FromUtf8(name)) {
                pList->SetTopIndex(i);
                PumpUntilIdle();
                CRect rc;
                pList->GetItemRect(i, &rc);
                return ScreenOf(pList, POINT{rc.left + 30, rc.top + rc.Height() / 2});
            }
        return POINT{-1, -1};
    }
    std::vector<CStoredFormFrame*> Forms()
    {
        std::vector<CStoredFormFrame*> out;
        App().m_objectForms.Walk([&](CFormChildFrame* pFrame) {
            if (auto* p = dynamic_cast<CStoredFormFrame*>(pFrame))
                out.push_back(p);
        });
        return out;
    }
};

const QString kView = QStringLiteral("&View");
const QString kStore = QStringLiteral("&Store");

TEST_F(RoadTest, ShowPicturesFromTheViewMenuDrawsThePicturesInTheStoreList)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    CStoreListBox* pList = Names();
    ASSERT_NE(pList, nullptr);
    ASSERT_GT(pList->GetCount(), 0);
    const bool bBefore = Checked(kView, ID_VIEW_SHOW_PICTURES);
    const QImage before = platform::test::Grab(pList);

    Choose(kView, ID_VIEW_SHOW_PICTURES);
    PumpUntilIdle();
    EXPECT_NE(Checked(kView, ID_VIEW_SHOW_PICTURES), bBefore) << "the check mark follows the command";
    const QImage toggled = platform::test::Grab(Names());
    EXPECT_GT(platform::test::ImageDiff(before, toggled), 0) << "the list looks the same with and without pictures";

    Choose(kView, ID_VIEW_SHOW_PICTURES);
    PumpUntilIdle();
    EXPECT_EQ(Checked(kView, ID_VIEW_SHOW_PICTURES), bBefore);
    EXPECT_EQ(platform::test::ImageDiff(before, platform::test::Grab(Names())), 0)
        << "the second choice brings the list back as it was";
}

TEST_F(RoadTest, MarkAsChangedMakesClosingTheStoreAskToSaveIt)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    Primary()->SetModifiedFlag(FALSE);
    Choose(kStore, ID_STORE_MARK_MODIFIED);
    // what the user sees of a changed store: closing it asks whether to save the changes
    ASSERT_EQ(MainFrame()->MDIGetActive(), PrimaryFrame());
    m_boxes->Answer(QString(), IDCANCEL);
    const size_t nBoxes = m_boxes->Count();
    CStoreDoc* pDoc = Primary();
    Choose(QStringLiteral("&File"), ID_FILE_CLOSE);
    ASSERT_EQ(m_boxes->Count(), nBoxes + 1) << "closing the changed store asked nothing";
    EXPECT_EQ(m_boxes->Boxes().back().type & MB_YESNOCANCEL, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(Primary(), pDoc) << "Cancel keeps the store open";
    EXPECT_TRUE(pDoc->IsModified());
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(RoadTest, HoveringALabelWiderThanItsFieldShowsTheValueInATip)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    const POINT row = NameRow("alice");
    ASSERT_GE(row.x, 0) << "no row alice";
    platform::test::DoubleClickAt(row);
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 1u);
    auto* pForm = static_cast<CStoredObjectForm*>(Forms()[0]->m_pForm);
    ASSERT_NE(pForm, nullptr);
    if (!pForm->m_bHasNextPage && pForm->m_btnShowAll.IsWindowVisible())
        ClickAt(platform::test::ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
    // a shown label whose value does not fit its field
    CRefLabel* pLabel = nullptr;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos && !pLabel;) {
        auto* p = dynamic_cast<CTextPanelBase*>(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos)));
        if (!p || !p->IsWindowVisible())
            continue;
        CRect rc;
        p->m_wndLabel.GetClientRect(&rc);
        CString text;
        p->m_wndLabel.GetWindowText(text);
        if (!text.IsEmpty() && p->m_wndLabel.GetTextWidth() > rc.Width())
            pLabel = &p->m_wndLabel;
    }
    if (!pLabel)
        GTEST_SKIP() << "no value of alice's form is wider than its field";
    EXPECT_EQ(pLabel->GetTip(), nullptr);
    platform::test::MoveTo(platform::test::ScreenCentre(pLabel->GetSafeHwnd()));
    PumpUntilIdle();
    CValueTip* pTip = pLabel->GetTip();
    ASSERT_NE(pTip, nullptr) << "the pointer over the label shows no tip";
    EXPECT_TRUE(pTip->IsWindowVisible());
    CString value, shown;
    pLabel->GetWindowText(value);
    pTip->GetWindowText(shown);
    EXPECT_EQ(pTip->m_strText, value) << "the tip shows the whole value";
    // the pointer leaves the label: the tip goes
    CRect rcLabel;
    pLabel->GetWindowRect(&rcLabel);
    platform::test::MoveTo(POINT{rcLabel.right + 40, rcLabel.bottom + 40});
    PumpUntilIdle();
    EXPECT_EQ(pLabel->GetTip(), nullptr) << "the tip stays after the pointer left the label";
}

// A panel whose value can be stored as an object of its own (as the object reference panels'
// values can): it answers the question and counts the calls.
class StorablePanel : public CEntryPanel {
public:
    StorablePanel(StoreValueRef* pObject, CWnd* pForm)
        : CEntryPanel(FALSE, u"alice", u"Person", u"first", u"text", u"first", pObject, pForm)
    {}
    BOOL CanStoreValueAsObject() override { return m_bCan; }
    void StoreValueAsObject() override { ++m_nStored; }
    void Reload() override {}
    void LoadValue() override {}
    void PanelHook() override {}
    int GetControlWidth() override { return 10; }
    int Layout(int, int) override { return 0; }
    BOOL OnInitDialog() override
    {
        CEntryPanel::OnInitDialog();
        // the control that holds the focus, as a panel's list or label does
        m_wndValue.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY, CRect(0, 0, 80, 20), this, 101);
        return TRUE;
    }
    CEdit m_wndValue;
    BOOL m_bCan = TRUE;
    int m_nStored = 0;
};

TEST_F(RoadTest, TheObjectMenusStoreAsObjectItemFollowsThePanelThatHasTheFocus)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    const POINT row = NameRow("alice");
    ASSERT_GE(row.x, 0) << "no row alice";
    platform::test::DoubleClickAt(row);
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 1u);
    auto* pForm = static_cast<CStoredObjectForm*>(Forms()[0]->m_pForm);
    ASSERT_NE(pForm, nullptr);
    auto* pPanel = new StorablePanel(pForm->m_pObjectRef, pForm);
    pForm->AddPanel(pPanel); // the form owns it
    ASSERT_TRUE(pPanel->Create(CEntryPanel::IDD, pForm));
    const CPoint at = platform::test::ScreenCentre(pForm->GetSafeHwnd());
    const auto item = [&] { return m_menus->LastItem(ID_OBJECT_STORE_AS_OBJECT); };

    struct Case {
        const char* what;
        bool focusInPanel;
        BOOL can;
        bool enabled;
    } cases[] = {
        {"the focus in a panel that can store its value", true, TRUE, true},
        {"the focus in a panel that cannot", true, FALSE, false},
        {"the focus in another panel (a value label of the form)", false, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pPanel->m_bCan = c.can;
        if (c.focusInPanel) {
            pPanel->m_wndValue.SetFocus();
            PumpUntilIdle();
            ASSERT_EQ(::GetFocus(), pPanel->m_wndValue.GetSafeHwnd()) << "the panel's control does not take the focus";
        } else {
            CTextPanelBase* pText = nullptr;
            for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos && !pText;)
                pText = dynamic_cast<CTextPanelBase*>(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos)));
            ASSERT_NE(pText, nullptr);
            pText->m_wndLabel.SetFocus();
        }
        PumpUntilIdle();
        // the object menu with its extra item, as a list of the panel shows it
        if (c.enabled)
            m_menus->Choose(ID_OBJECT_STORE_AS_OBJECT);
        else
            m_menus->Escape();
        const int before = pPanel->m_nStored;
        App().TrackObjectMenu(u"Person", TRUE, FALSE, nullptr, &at);
        PumpUntilIdle();
        ASSERT_NE(item(), nullptr) << "the menu has no item 157";
        EXPECT_EQ(item()->enabled, c.enabled);
        EXPECT_EQ(item()->text, CatalogueText(IDS_REG_MENU_STORE_AS_OBJECT).ToQString());
        EXPECT_EQ(pPanel->m_nStored, before + (c.enabled ? 1 : 0)) << "choosing the item stores the value once";
    }
}

TEST_F(RoadTest, ARightClickOnABarOffersTheBarsAndChoosingOneTogglesIt)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    CMainFrame* pFrame = MainFrame();
    struct Bar {
        UINT id;
        CWnd* pBar;
    };
    const std::vector<Bar> bars = {{IDW_TOOLBAR_120, &pFrame->m_wndToolBar120},
                                   {IDW_TOOLBAR_119, &pFrame->m_wndToolBar119},
                                   {IDW_TOOLBAR_117, &pFrame->m_wndToolBar117},
                                   {IDW_TOOLBAR_118, &pFrame->m_wndToolBar118},
                                   {IDW_ZOOMBAR, &pFrame->m_wndZoomBar}};
    // a bar's free end, past its buttons, where the main window shows it
    const auto freeEnd = [&](CWnd* pBar) {
        CRect rc, main;
        pBar->GetWindowRect(&rc);
        pFrame->GetWindowRect(&main);
        const QRect screen = QApplication::primaryScreen()->geometry();
        const int right = std::min({int(rc.right), int(main.right), screen.right() + 1});
        return POINT{right - 4, rc.top + rc.Height() / 2};
    };
    CToolBar& standard = pFrame->m_wndToolBar120;
    ASSERT_TRUE(standard.IsWindowVisible());

    // Escape: the menu lists the five bars, each checked as it shows; nothing changes
    std::vector<bool> before;
    for (const Bar& b : bars)
        before.push_back(b.pBar->IsWindowVisible() != FALSE);
    m_menus->Escape();
    ClickAt(freeEnd(&standard), true);
    ASSERT_EQ(m_menus->Count(), 1u) << "a right click on a bar opens no menu";
    for (const Bar& b : bars) {
        const auto* item = m_menus->LastItem(b.id);
        ASSERT_NE(item, nullptr) << "the menu of bars does not list bar " << b.id;
        EXPECT_TRUE(item->enabled) << "bar " << b.id;
        EXPECT_EQ(item->checked, b.pBar->IsWindowVisible() != FALSE) << "bar " << b.id << ": check mark";
    }
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].pBar->IsWindowVisible() != FALSE, before[i]) << "Escape changed bar " << bars[i].id;

    // choosing the shown standard bar hides it; the store bar's menu then offers it unchecked
    m_menus->Choose(IDW_TOOLBAR_120);
    ClickAt(freeEnd(&standard), true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 2u);
    EXPECT_FALSE(standard.IsWindowVisible()) << "choosing the shown bar did not hide it";

    CToolBar& store = pFrame->m_wndToolBar119;
    ASSERT_TRUE(store.IsWindowVisible());
    m_menus->Choose(IDW_TOOLBAR_120);
    ClickAt(freeEnd(&store), true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 3u) << "a right click on the store bar opens no menu";
    const auto* item = m_menus->LastItem(IDW_TOOLBAR_120);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->checked) << "a hidden bar is offered checked";
    EXPECT_TRUE(standard.IsWindowVisible()) << "choosing the hidden bar did not show it again";
}

} // namespace
