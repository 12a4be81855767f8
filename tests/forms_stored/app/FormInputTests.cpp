// Object forms driven as a user drives them, in the program's own set-up (its resources, its
// main frame and MDI area, the demo store as the primary store document): the page arrows
// clicked where they are, the fields walked with the keyboard, a value copied, a reference
// label followed by a double click and by its menu, the form closed with Escape.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <forms/StoredObjectForm.h>
#include <forms/ArrayPanel.h>
#include <forms/ObjectPanels.h>
#include <forms/PicturePanels.h>
#include <forms/SummaryPanel.h>
#include <forms/TextPanels.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoredForm.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreValueRef.h>

#include <platform/gdi/SysColors.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/Menu.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>

#include <cstdlib>
#include <set>

using platform::test::PumpUntilIdle;
using platform::test::ScreenCentre;

namespace {

class FormInputTest : public StoreDocFixture {
protected:
    std::vector<CStoredFormFrame*> Forms()
    {
        std::vector<CStoredFormFrame*> out;
        App().m_objectForms.Walk([&](CFormChildFrame* pFrame) {
            if (auto* p = dynamic_cast<CStoredFormFrame*>(pFrame))
                out.push_back(p);
        });
        return out;
    }
    // Opens the named object of the demo store through the application's open operation.
    CStoredFormFrame* OpenPerson(const char16_t* name)
    {
        StoreValueRef* pObject = Kept(g_session->LookupObject(name));
        EXPECT_NE(pObject, nullptr);
        if (!pObject)
            return nullptr;
        CString strClass = u"Person";
        const size_t before = Forms().size();
        App().OpenObject(CStoreDoc::DefaultItemName(), pObject, strClass, nullptr, nullptr, CString());
        PumpUntilIdle();
        EXPECT_EQ(Forms().size(), before + 1);
        if (Forms().size() != before + 1)
            return nullptr;
        // Where a new form opens in the MDI area is the area's business; the user moves it
        // to the top-left corner, so that all of it is in reach.
        CStoredFormFrame* pFrame = Forms().back();
        pFrame->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpUntilIdle();
        return pFrame;
    }
    static CStoredObjectForm* Form(CStoredFormFrame* pFrame)
    {
        return static_cast<CStoredObjectForm*>(pFrame->m_pForm);
    }
    // A shown panel of the current page with a label (a text or a summary panel).
    struct ShownPanel {
        CEntryPanel* pPanel;
        CRefLabel* pLabel;
        CRefLabel& Label() const { return *pLabel; }
    };
    // The panels with a label of the current page, top to bottom.
    static std::vector<ShownPanel> ShownPanels(CObjectFormDlg* pForm)
    {
        std::vector<ShownPanel> out;
        for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
            auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
            if (!p->IsWindowVisible())
                continue;
            // A summary that shows its bytes has its label hidden.
            if (auto* t = dynamic_cast<CTextPanelBase*>(p))
                out.push_back({p, &t->m_wndLabel});
            else if (auto* s = dynamic_cast<CSummaryEntryPanel*>(p); s && s->m_wndLabel.IsWindowVisible())
                out.push_back({p, &s->m_wndLabel});
        }
        return out;
    }
    static std::vector<CString> ShownEntries(CObjectFormDlg* pForm)
    {
        std::vector<CString> out;
        for (const ShownPanel& p : ShownPanels(pForm))
            out.push_back(p.pPanel->m_strEntryName);
        return out;
    }
    static CTextPanelBase* PanelOf(CObjectFormDlg* pForm, const char16_t* entry)
    {
        for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
            auto* p = dynamic_cast<CTextPanelBase*>(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos)));
            if (p && p->m_strEntryName == CString(entry) && p->m_strValuePath.IsEmpty())
                return p;
        }
        return nullptr;
    }
    static HWND Focus() { return ::GetFocus(); }
    // A key on the window that has the focus, as the keyboard gives it.
    static void Press(UINT vk, UINT keys = 0)
    {
        platform::test::Key(::GetFocus(), vk, keys);
        PumpUntilIdle();
    }
    // The state of an item of a main-menu popup as the menu bar shows it (updated first).
    BOOL MenuItemEnabled(int nPopup, UINT nID)
    {
        CMenu* pMenu = MainFrame()->GetMenu();
        CMenu* pPopup = pMenu ? pMenu->GetSubMenu(nPopup) : nullptr;
        EXPECT_NE(pPopup, nullptr);
        if (!pPopup)
            return FALSE;
        MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->GetSafeHmenu()), nPopup);
        return (pPopup->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
    void Save(const char* file)
    {
        PumpUntilIdle();
        const QImage image = platform::test::Grab(MainFrame());
        ASSERT_FALSE(image.isNull());
        if (const char* out = std::getenv("STOREDFORM_RENDER_DIR"))
            image.save(QDir(QString::fromUtf8(out)).filePath(QString::fromUtf8(file)));
    }
};

TEST_F(FormInputTest, ThePageArrowsPageTheFormWhereTheyAreClicked)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // A low main window: the form's page holds only a few of alice's entries.
    MainFrame()->MoveWindow(0, 0, 1000, 330);
    PumpUntilIdle();
    CStoredFormFrame* pFrame = OpenPerson(u"alice");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    ASSERT_TRUE(pForm->m_bHasNextPage) << "page height " << pForm->m_nPageHeight;
    const std::vector<CString> first = ShownEntries(pForm);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(pForm->m_wndNextArrow.IsWindowVisible());
    EXPECT_FALSE(pForm->m_wndPrevArrow.IsWindowVisible());

    // Over the arrow the pointer shows the next-page cursor; the form, not the icon, has it.
    const POINT next = ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd());
    EXPECT_EQ(CWnd::WindowFromPoint(next), pForm);
    platform::test::MoveTo(next);
    EXPECT_EQ(::GetCursor(), App().LoadCursor(CObjectFormDlg::IDC_NEXT_PAGE));

    platform::test::ClickAt(next);
    PumpUntilIdle();
    EXPECT_EQ(pForm->m_nPage, 1);
    const std::vector<CString> second = ShownEntries(pForm);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second.front(), first.front());
    ASSERT_TRUE(pForm->m_wndPrevArrow.IsWindowVisible());
    Save("form-paged.png");

    const POINT prev = ScreenCentre(pForm->m_wndPrevArrow.GetSafeHwnd());
    platform::test::MoveTo(prev);
    EXPECT_EQ(::GetCursor(), App().LoadCursor(CObjectFormDlg::IDC_PREV_PAGE));
    platform::test::ClickAt(prev);
    PumpUntilIdle();
    EXPECT_EQ(pForm->m_nPage, 0);
    EXPECT_EQ(ShownEntries(pForm), first);
}

TEST_F(FormInputTest, TheKeyboardWalksTheFieldsCopiesAValueAndEscapeClosesTheForm)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoredFormFrame* pFrame = OpenPerson(u"alice");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    const std::vector<ShownPanel> panels = ShownPanels(pForm);
    ASSERT_GE(panels.size(), 3u);

    // The tab order: the values top to bottom, then the form's buttons.
    std::vector<HWND> order;
    for (const ShownPanel& p : panels)
        order.push_back(p.Label().GetSafeHwnd());
    order.push_back(pForm->m_btnOK.GetSafeHwnd());
    order.push_back(pForm->m_btnHelp.GetSafeHwnd());
    if (pForm->m_btnShowAll.IsWindowVisible())
        order.push_back(pForm->m_btnShowAll.GetSafeHwnd());

    // The form opens with its first value focused.
    ASSERT_EQ(Focus(), order[0]);
    for (size_t i = 1; i <= order.size(); ++i) {
        Press(VK_TAB);
        ASSERT_EQ(Focus(), order[i % order.size()]) << "Tab " << i;
    }
    Press(VK_TAB, MK_SHIFT);
    EXPECT_EQ(Focus(), order.back());
    Press(VK_TAB, MK_SHIFT);
    EXPECT_EQ(Focus(), order[order.size() - 2]);
    // back to the last value, across the buttons
    for (size_t i = order.size() - 2; i > panels.size() - 1; --i)
        Press(VK_TAB, MK_SHIFT);
    ASSERT_EQ(Focus(), order[panels.size() - 1]);
    Save("form-keyboard.png");

    // The value reached by Tab is selected: Edit > Copy is enabled, and Ctrl+C and
    // Ctrl+Insert copy it.
    CRefLabel& label = panels.back().Label();
    CString value;
    label.GetWindowText(value);
    ASSERT_FALSE(value.IsEmpty());
    EXPECT_TRUE(MenuItemEnabled(1, ID_EDIT_COPY));
    QApplication::clipboard()->clear();
    Press('C', MK_CONTROL);
    EXPECT_EQ(QApplication::clipboard()->text(), value.ToQString());
    QApplication::clipboard()->clear();
    Press(VK_INSERT, MK_CONTROL);
    EXPECT_EQ(QApplication::clipboard()->text(), value.ToQString());
    // With nothing selected there is nothing to copy.
    label.SetSel(0, 0);
    EXPECT_FALSE(MenuItemEnabled(1, ID_EDIT_COPY));

    // Another window comes to the front and the form again: the field has the focus back.
    ASSERT_EQ(Focus(), label.GetSafeHwnd());
    ASSERT_NE(PrimaryFrame(), nullptr);
    MainFrame()->MDIActivate(PrimaryFrame());
    PumpUntilIdle();
    EXPECT_NE(Focus(), label.GetSafeHwnd());
    MainFrame()->MDIActivate(pFrame);
    PumpUntilIdle();
    EXPECT_EQ(Focus(), label.GetSafeHwnd());

    // Typing changes no value; Escape closes the form (its Cancel), whatever field has the focus.
    platform::test::Type(Focus(), QStringLiteral("xyz"));
    PumpUntilIdle();
    CString after;
    label.GetWindowText(after);
    EXPECT_EQ(after, value);
    const HWND hFrame = pFrame->GetSafeHwnd();
    Press(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_TRUE(Forms().empty());
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(FormInputTest, ReturnInAFieldPressesTheFormsDefaultButton)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoredFormFrame* pFrame = OpenPerson(u"alice");
    ASSERT_NE(pFrame, nullptr);
    const std::vector<ShownPanel> panels = ShownPanels(Form(pFrame));
    ASSERT_GE(panels.size(), 2u);
    ::SetFocus(panels[1].Label().GetSafeHwnd());
    PumpUntilIdle();
    const HWND hFrame = pFrame->GetSafeHwnd();
    Press(VK_RETURN);
    EXPECT_FALSE(::IsWindow(hFrame));
}

TEST_F(FormInputTest, AReferenceLabelIsFollowedByADoubleClickAndByItsMenu)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoredFormFrame* pFrame = OpenPerson(u"alice");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    if (!PanelOf(pForm, u"employer")->IsWindowVisible()) {
        platform::test::ClickAt(ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
        PumpUntilIdle();
    }
    CTextPanelBase* pEmployer = PanelOf(pForm, u"employer");
    ASSERT_NE(pEmployer, nullptr);
    ASSERT_TRUE(pEmployer->IsWindowVisible());
    ASSERT_TRUE(pEmployer->m_wndLabel.NamesObject());

    // A double click where the label is opens the company in a form of its own.
    platform::test::DoubleClickAt(ScreenCentre(pEmployer->m_wndLabel.GetSafeHwnd()));
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 2u);
    CStoredFormFrame* pCompany = Forms()[1];
    EXPECT_EQ(pCompany->m_strShownClass, CString(u"Company"));
    EXPECT_EQ(pCompany->m_pObjectRef->GetKey(), pEmployer->m_wndLabel.GetReference()->GetKey());
    EXPECT_EQ(MainFrame()->MDIGetActive(), pCompany);
    Save("form-reference.png");
    pCompany->DestroyWindow();
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 1u);

    // The right button shows the object menu, whose Open (enabled) opens it too. (The store's
    // window came to the front when the company's form closed: alice's form is brought back.)
    MainFrame()->MDIActivate(pFrame);
    PumpUntilIdle();
    ASSERT_EQ(CWnd::WindowFromPoint(ScreenCentre(pEmployer->m_wndLabel.GetSafeHwnd())), &pEmployer->m_wndLabel);
    UINT openState = MF_GRAYED;
    platform::TrackMenuHook previous = platform::SetTrackMenuHook([&](CMenu* pMenu, CWnd*) -> UINT {
        openState = pMenu->GetMenuState(ID_REFLABEL_OPEN, MF_BYCOMMAND);
        return ID_REFLABEL_OPEN;
    });
    platform::test::ClickAt(ScreenCentre(pEmployer->m_wndLabel.GetSafeHwnd()), 0, true);
    PumpUntilIdle();
    platform::SetTrackMenuHook(previous);
    EXPECT_NE(openState, UINT(-1)) << "the menu has no Open";
    EXPECT_EQ(openState & MF_GRAYED, 0u);
    ASSERT_EQ(Forms().size(), 2u);
    EXPECT_EQ(Forms()[1]->m_strShownClass, CString(u"Company"));
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(FormInputTest, AFormShowsItsPictureValuesLookReadOnlyAndItsArraysStepByTheMouse)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoredFormFrame* pFrame = OpenPerson(u"alice");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);

    // The frame keeps the named picture of its class; icon 165 does not cover it.
    ASSERT_NE(pFrame->m_hIcon, nullptr);
    EXPECT_EQ(pFrame->GetIcon(TRUE), pFrame->m_hIcon);
    EXPECT_NE(pFrame->GetIcon(FALSE), App().LoadIcon(CFormChildFrame::IDI_FORM));

    // A value is drawn on the dialog's background, as a field that takes no typing.
    CRefLabel& shownLabel = ShownPanels(pForm).front().Label();
    CRect rc;
    shownLabel.GetClientRect(&rc);
    const QImage label = platform::test::Grab(&shownLabel);
    const QColor c = label.pixelColor(rc.right - 4, rc.Height() / 2);
    EXPECT_EQ(RGB(c.red(), c.green(), c.blue()), ::GetSysColor(COLOR_BTNFACE));

    // Every entry has its panel now: the form has no note on entries left out.
    EXPECT_FALSE(pForm->m_wndNote.IsWindowVisible());
    platform::test::ClickAt(ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
    PumpUntilIdle();
    ASSERT_TRUE(pForm->m_bShowAll);
    EXPECT_FALSE(pForm->m_wndNote.IsWindowVisible());

    // The matrix of fitness values: its row selector steps by a click on its upper arrow, and
    // the list shows the next row of the matrix.
    CArrayEntryPanel* pFitness = nullptr;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos && !pFitness;) {
        auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
        if (p->m_strEntryName == u"fitness")
            pFitness = dynamic_cast<CArrayEntryPanel*>(p);
    }
    ASSERT_NE(pFitness, nullptr);
    if (!pFitness->IsWindowVisible()) {
        // on a later page: the user pages on until the panel shows
        for (int i = 0; i < 5 && !pFitness->IsWindowVisible() && pForm->m_bHasNextPage; ++i) {
            platform::test::ClickAt(ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd()));
            PumpUntilIdle();
        }
    }
    ASSERT_TRUE(pFitness->IsWindowVisible());
    ASSERT_EQ(pFitness->m_spins.size(), 1u);
    CIndexSpin& spin = *pFitness->m_spins[0];
    CRect rcSpin;
    spin.GetWindowRect(&rcSpin);
    const CPoint up(rcSpin.CenterPoint().x, rcSpin.top + rcSpin.Height() / 4);
    ASSERT_EQ(CWnd::WindowFromPoint(up), &spin);
    const StoreKey first = pFitness->m_wndList.GetItem(0)->m_pValue->GetKey();
    platform::test::ClickAt(up);
    PumpUntilIdle();
    CString index;
    pFitness->m_edits[0]->GetWindowText(index);
    EXPECT_EQ(index, CString(u"1"));
    ASSERT_EQ(pFitness->m_wndList.GetCount(), 3);
    EXPECT_EQ(pFitness->m_wndList.GetItem(0)->m_pValue->GetKey(), first + 24);
    Save("form-arrays.png");
}

} // namespace

TEST_F(FormInputTest, AFriendsListIsStoredAsAnObjectOfItsOwnFromItsMenuOnlyWhileTheStoreMayChange)
{
    // Bob has two friends (a value of several objects).
    CStoreDoc* pPrimary = OpenDemo();
    ASSERT_NE(pPrimary, nullptr);
    CStoredFormFrame* pFrame = OpenPerson(u"bob");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    CObjectEntryPanel2* pFriends = nullptr;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos && !pFriends;) {
        auto* p = dynamic_cast<CObjectEntryPanel2*>(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos)));
        if (p && p->m_strEntryName == CString(u"friends"))
            pFriends = p;
    }
    ASSERT_NE(pFriends, nullptr);
    for (int i = 0; i < 20 && !pFriends->IsWindowVisible(); ++i) {
        if (!pForm->m_bShowAll)
            platform::test::ClickAt(ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
        else
            platform::test::ClickAt(ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd()));
        PumpUntilIdle();
    }
    ASSERT_TRUE(pFriends->IsWindowVisible());
    ASSERT_GT(pFriends->m_wndList.GetEntryCount(), 1u);
    CRect rcRow;
    pFriends->m_wndList.GetItemRect(0, &rcRow);
    CPoint at = rcRow.CenterPoint();
    pFriends->m_wndList.ClientToScreen(&at);

    // The right-button menu of the list; what the user sees of its store item, then chosen.
    UINT storeState = UINT(-1);
    auto rightClick = [&] {
        platform::TrackMenuHook previous = platform::SetTrackMenuHook([&](CMenu* pMenu, CWnd*) -> UINT {
            storeState = pMenu->GetMenuState(ID_OBJECT_STORE_AS_OBJECT, MF_BYCOMMAND);
            return (storeState == UINT(-1) || (storeState & MF_GRAYED)) ? 0 : ID_OBJECT_STORE_AS_OBJECT;
        });
        platform::test::ClickAt(at, 0, true);
        PumpUntilIdle();
        platform::SetTrackMenuHook(previous);
    };
    const auto storeDocs = [&] {
        std::vector<CStoreDoc*> docs;
        App().m_storeDocs.Walk([&](CStoreDoc* pDoc) { docs.push_back(pDoc); });
        return docs;
    };
    const std::size_t docsBefore = storeDocs().size();
    platform::test::DialogDriver driver;

    // A store that may not be changed: the item is there, greyed; nothing is asked or written.
    pPrimary->m_bReadOnlyStore = TRUE;
    rightClick();
    ASSERT_NE(storeState, UINT(-1)) << "the menu has no store item";
    EXPECT_NE(storeState & MF_GRAYED, 0u);
    EXPECT_TRUE(driver.Runs().empty());
    pPrimary->m_bReadOnlyStore = FALSE;

    // How the store names the friends before they are stored as an object.
    CString target;
    ASSERT_NE(pFriends->m_pLocated, nullptr);
    g_session->OpenInDatabase(target, pFriends->m_pLocated->GetKey(), g_session->GetDatabase(0));
    ASSERT_FALSE(target.IsEmpty());

    // The user names the value and keeps the proposed class; the primary diagram is not changed
    // in place: a further diagram gets the new object's node beside the class's node.
    CString proposed;
    driver.OnModal(167, [&](CWnd* d) {
        auto* pClasses = static_cast<CListBox*>(d->GetDlgItem(1027));
        if (pClasses->GetCount() > 0)
            pClasses->GetText(0, proposed);
        pClasses->SetCurSel(0);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(1027, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pClasses->GetSafeHwnd()));
        d->SetDlgItemText(1028, u"bobsFriends");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    rightClick();
    EXPECT_EQ(storeState & MF_GRAYED, 0u);
    ASSERT_EQ(driver.Runs(), (std::vector<UINT>{167}));
    EXPECT_EQ(proposed, CString(u"Person"));
    EXPECT_FALSE(pPrimary->IsModified());
    EXPECT_FALSE(pPrimary->ModelHasItem(u"bobsFriends"));
    const std::vector<CStoreDoc*> docs = storeDocs();
    ASSERT_EQ(docs.size(), docsBefore + 1);
    CStoreDoc* pCopy = docs.back();
    ASSERT_NE(pCopy, pPrimary);
    EXPECT_TRUE(pCopy->ModelHasItem(u"bobsFriends"));
    EXPECT_TRUE(pCopy->IsModified());
    // ... the new object's name refers to the friends, and they go by that name now.
    StoreDictionary owner(pCopy->GetBoundItemName());
    EXPECT_TRUE(owner.FindShellByPair(u"bobsFriends", target));
    CString named;
    g_session->OpenInDatabase(named, pFriends->m_pLocated->GetKey(), g_session->GetDatabase(0));
    EXPECT_EQ(named, CString(u"bobsFriends"));
    EXPECT_EQ(m_boxes->Count(), 0u);
    Save("form-stored-as-object.png");
}

TEST_F(FormInputTest, TheNoticeOfANewReferenceShowsItsEndsAndGoesWithItsButton)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoredFormFrame* pFrame = OpenPerson(u"bob");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    // A reference panel over an entry whose reference the dictionary knows.
    CObjectEntryPanel panel(0, u"Dictionary", u"Person", u"mentor", u"Person*", CString(), pForm->m_pObjectRef, pForm);
    ASSERT_TRUE(panel.Create(CEntryPanel::IDD, pForm));
    panel.Reload();
    PumpUntilIdle();
    ASSERT_NE(panel.m_pNameDlg, nullptr);
    CWnd* pNotice = panel.m_pNameDlg;
    ASSERT_TRUE(pNotice->IsWindowVisible());
    CString link, second;
    pNotice->GetDlgItemText(1014, link);
    pNotice->GetDlgItemText(1013, second);
    EXPECT_EQ(link, CString(u"mentor"));
    EXPECT_EQ(second, panel.m_strRelation);
    // What the user types into the read-only texts changes nothing.
    auto* pLinkEdit = static_cast<CEdit*>(pNotice->GetDlgItem(1014));
    EXPECT_NE(pLinkEdit->GetStyle() & ES_READONLY, 0u);
    Save("form-reference-notice.png");
    // Its Show button, clicked where it is: the notice goes and the panel forgets it.
    platform::test::ClickAt(ScreenCentre(pNotice->GetDlgItem(IDOK)->GetSafeHwnd()));
    PumpUntilIdle();
    EXPECT_EQ(panel.m_pNameDlg, nullptr);
    EXPECT_EQ(m_boxes->Count(), 0u);
    // Offered once in the session: a reload offers nothing.
    panel.Reload();
    EXPECT_EQ(panel.m_pNameDlg, nullptr);
    panel.DestroyWindow();
}

TEST_F(FormInputTest, FromAPersonsFormToAFriendsFormAndToThePhotosFormByTheMouse)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoredFormFrame* pFrame = OpenPerson(u"alice");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    CObjectEntryPanel2* pFriends = nullptr;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos && !pFriends;) {
        auto* p = dynamic_cast<CObjectEntryPanel2*>(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos)));
        if (p && p->m_strEntryName == CString(u"friends"))
            pFriends = p;
    }
    // The number of colours in what the user sees.
    auto colours = [](const QImage& image) {
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    ASSERT_NE(pFriends, nullptr);
    // The friends are an embedded list, one row a friend; the page that holds it is shown.
    for (int i = 0; i < 20 && !pFriends->IsWindowVisible(); ++i) {
        if (!pForm->m_bShowAll)
            platform::test::ClickAt(ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
        else
            platform::test::ClickAt(ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd()));
        PumpUntilIdle();
    }
    ASSERT_TRUE(pFriends->IsWindowVisible());
    ASSERT_GT(pFriends->m_wndList.GetCount(), 0);
    EXPECT_GT(colours(platform::test::Grab(&pFriends->m_wndList)), 1u);
    Save("form-friends.png");
    CRect rcRow;
    pFriends->m_wndList.GetItemRect(0, &rcRow);
    CPoint at = rcRow.CenterPoint();
    pFriends->m_wndList.ClientToScreen(&at);
    platform::test::DoubleClickAt(at);
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 2u);
    EXPECT_EQ(Forms()[1]->m_strShownClass, CString(u"Person"));
    EXPECT_EQ(MainFrame()->MDIGetActive(), Forms()[1]);
    Forms()[1]->DestroyWindow();
    PumpUntilIdle();

    // The photo's line opens the photo's form, where the picture is drawn.
    MainFrame()->MDIActivate(pFrame);
    PumpUntilIdle();
    CTextPanelBase* pPhoto = PanelOf(pForm, u"photo");
    ASSERT_NE(pPhoto, nullptr);
    // (The photo is shown with all entries; its page may come before or after the friends'.)
    if (!pForm->m_bShowAll) {
        platform::test::ClickAt(ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
        PumpUntilIdle();
    }
    for (int i = 0; i < 20 && !pPhoto->IsWindowVisible() && pForm->m_wndPrevArrow.IsWindowVisible(); ++i) {
        platform::test::ClickAt(ScreenCentre(pForm->m_wndPrevArrow.GetSafeHwnd()));
        PumpUntilIdle();
    }
    for (int i = 0; i < 20 && !pPhoto->IsWindowVisible() && pForm->m_wndNextArrow.IsWindowVisible(); ++i) {
        platform::test::ClickAt(ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd()));
        PumpUntilIdle();
    }
    ASSERT_TRUE(pPhoto->IsWindowVisible());
    ASSERT_TRUE(pPhoto->m_wndLabel.NamesObject());
    platform::test::DoubleClickAt(ScreenCentre(pPhoto->m_wndLabel.GetSafeHwnd()));
    PumpUntilIdle();
    ASSERT_EQ(Forms().size(), 2u);
    CStoredFormFrame* pPhotoForm = Forms()[1];
    EXPECT_EQ(pPhotoForm->m_strShownClass, CString(u"Photo"));
    ASSERT_FALSE(Form(pPhotoForm)->m_panels.IsEmpty());
    auto* pPicture = dynamic_cast<CPictureEntryPanel*>(static_cast<CEntryPanel*>(Form(pPhotoForm)->m_panels.GetHead()));
    ASSERT_NE(pPicture, nullptr);
    EXPECT_TRUE(pPicture->m_bitmap.IsLoaded());
    EXPECT_GT(colours(platform::test::Grab(pPicture)), 4u);
    Save("form-photo-from-person.png");
    EXPECT_EQ(m_boxes->Count(), 0u);
}
