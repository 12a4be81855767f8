// The program a user starts, driven the user's way: the application's own set-up (its resources,
// its main frame and MDI area, the demo store as the primary store document), synthetic keys and
// clicks at the controls' positions, and what the user then sees: the active window and the
// titles, the enabled items of the menus as they open, the status bar, the help window.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/ComboBar.h>
#include <app/Fonts.h>
#include <app/MainFrame.h>
#include <app/MainFrameHost.h>
#include <res/IdsMainFrame.h>
#include <app/StoreApp.h>
#include <documents/BoundView.h>
#include <documents/ObjectDoc.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>
#include <entrylists/StoreListBox.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsAppCommands.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsEntryList.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <res/StringIds.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>
#include <platform/wnd/Bridge.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <res/Text.h>

namespace {

// Turns a UTF-8 literal into the program's own string type, so that names written in the tests can
// be compared with a row's m_strName.
CString T(const char* s)
{
    return CString::FromUtf8(s);
}
// The checks on texts go through this, because a failed comparison of two std::string values
// prints both texts readably in the test's output.
std::string U8(const CString& s)
{
    return s.ToUtf8();
}

// Where the pictures of the user's view go (outside the source tree).
QString PictureDir()
{
    // getenv gives null for a variable that is not set, so the pointer is tested before its first
    // character; a variable set to nothing counts as not set. Both cases fall back to the
    // temporary directory.
    const char* dir = std::getenv("STOREDESK_TEST_PICTURES");
    return dir && *dir ? QString::fromUtf8(dir) : QDir::tempPath();
}

// The helpers look up the frame, the store document and its list afresh at each call and keep no
// pointer of their own, so they stay usable while a test closes and opens stores. The clicks and
// menu choices pump the events before they return, so a test can check the outcome on its next
// line.
class ShellTest : public StoreDocFixture {
protected:
    // The quit request goes to the help service before the base class takes the program down, so a
    // help window opened by one test does not stay up for the next.
    void TearDown() override
    {
        platform::HelpService::Show(0, HELP_QUIT);
        StoreDocFixture::TearDown();
    }

    // Gives null when there is no main frame, as after Exit. MainTitle and StatusText make no such
    // check and need a living frame.
    QMainWindow* MainWidget() { return MainFrame() ? MainFrame()->GetMainWindowWidget() : nullptr; }
    QMdiArea* Area() { return MainFrame() ? MainFrame()->GetMdiArea() : nullptr; }
    HWND MainHwnd() { return MainFrame()->GetSafeHwnd(); }

    CString MainTitle()
    {
        CString s;
        MainFrame()->GetWindowText(s);
        return s;
    }

    // Null when no store is open or its document has no list view. The list is a member of the
    // view and goes with it, so call this again after a store was closed instead of keeping the
    // pointer.
    CStoreListBox* List()
    {
        CStoreListView* pView = Primary() ? Primary()->GetStoreListView() : nullptr;
        return pView ? &pView->m_wndNames : nullptr;
    }
    // Finds the first row whose stored name is exactly this text. The result is -1 both for a
    // missing name and for a missing list, so a test that expects a name to be absent should first
    // make sure that a store is open. Rows move when names are added or deleted: do not keep an
    // index over such a change.
    int Row(const char* name)
    {
        CStoreListBox* pList = List();
        for (int i = 0; pList && i < pList->GetCount(); ++i)
            if (pList->GetItem(i)->m_strName == T(name))
                return i;
        return -1;
    }
    // Scrolls the row into view and clicks it (twice for a double click).
    void ClickRow(const char* name, bool twice)
    {
        CStoreListBox* pList = List();
        // A failed ASSERT here leaves this helper but not the test that called it, so the callers
        // check the outcome, such as the count of open forms, themselves.
        ASSERT_NE(pList, nullptr);
        const int nRow = Row(name);
        ASSERT_GE(nRow, 0) << name;
        // Scrolling changes where the row lies. The events are pumped before the rectangle is
        // read, or the click could go to the place the row had before.
        pList->SetTopIndex(nRow);
        platform::test::PumpUntilIdle();
        CRect rc;
        pList->GetItemRect(nRow, &rc);
        // The point is in the list's client coordinates: 30 pixels in from the row's left edge and
        // half way down. A row with left 0, top 40 and height 16 is clicked at (30, 48).
        const CPoint at(rc.left + 30, rc.top + rc.Height() / 2);
        if (twice)
            platform::test::DoubleClick(pList->GetSafeHwnd(), at);
        else
            platform::test::Click(pList->GetSafeHwnd(), at);
        platform::test::PumpUntilIdle();
    }
    CFormChildFrame* FormAt(int nIndex) { return App().m_objectForms.GetAt(nIndex); }
    // Goes from the program's window object to the Qt sub-window that stands for it in the MDI
    // area. The result is null for a null child and for a window whose widget is of another kind.
    static QMdiSubWindow* Sub(CWnd* pChild)
    {
        return pChild ? qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(pChild->GetSafeHwnd())) : nullptr;
    }

    // The main menu's popup with this title, opened as a click on the menu bar opens it (its
    // items updated by the frame), or NULL.
    QMenu* OpenMenu(const QString& title)
    {
        // The title is compared with its ampersand, so callers pass "&File" and not "File".
        for (QAction* a : MainWidget()->menuBar()->actions())
            if (a->menu() && a->text() == title) {
                QMenu* menu = a->menu();
                // popup() returns at once, where exec() would wait until the menu closes and hold
                // up the test. The caller has to hide the menu when it is done with it.
                menu->popup(QPoint(0, 0));
                platform::test::PumpUntilIdle();
                return menu;
            }
        return nullptr;
    }
    QAction* ItemOf(QMenu* menu, UINT nID)
    {
        // The command's number is kept in the action's data. Entries that open a submenu are
        // passed over, and submenus are not searched, so a command inside one is not found here.
        for (QAction* a : menu->actions())
            if (!a->menu() && a->data().toUInt() == nID)
                return a;
        return nullptr;
    }
    // Whether the item shows enabled when its menu opens.
    bool Enabled(const QString& menuTitle, UINT nID)
    {
        QMenu* menu = OpenMenu(menuTitle);
        EXPECT_NE(menu, nullptr) << menuTitle.toStdString();
        if (!menu)
            return false;
        QAction* a = ItemOf(menu, nID);
        // A missing item is reported as a failure in its own right. Without this, a test that
        // expects a greyed item would also pass when the item is not in the menu, since both give
        // false.
        EXPECT_NE(a, nullptr) << menuTitle.toStdString() << " " << nID;
        const bool on = a && a->isEnabled();
        // The menu is closed again before the result is returned, so the next question opens it
        // anew and sees its items updated for the state at that time.
        menu->hide();
        platform::test::PumpUntilIdle();
        return on;
    }
    // Opens the menu and clicks the item (as the user does: the item must be enabled).
    void Choose(const QString& menuTitle, UINT nID)
    {
        QMenu* menu = OpenMenu(menuTitle);
        ASSERT_NE(menu, nullptr) << menuTitle.toStdString();
        QAction* a = ItemOf(menu, nID);
        ASSERT_NE(a, nullptr) << nID;
        // Triggering a disabled action does nothing, so without this check a greyed command would
        // show up later as a puzzling failure in the caller.
        ASSERT_TRUE(a->isEnabled()) << menuTitle.toStdString() << " " << a->text().toStdString();
        a->trigger();
        menu->hide();
        platform::test::PumpUntilIdle();
    }
    // Pane 0 is where the prompts of the commands and the messages such as "Ready" appear.
    CString StatusText() { return MainFrame()->m_wndStatusBar.GetPaneText(0); }
    // The pictures are for a person to look at. The result of save() is dropped, so a directory
    // that cannot be written to does not fail a test.
    void Save(const QImage& image, const char* name)
    {
        image.save(QDir(PictureDir()).filePath(QString::fromLatin1(name)));
    }
};

} // namespace

namespace {

// ---- File menu -----------------------------------------------------------------------------

TEST_F(ShellTest, EveryMenuOfTheMainWindowGivesEachLetterToOneItem)
{
    // a letter shared by two items only moves between them: Alt, the menu's letter, the item's
    // letter must choose the item
    ASSERT_NE(OpenDemo(), nullptr);
    for (QAction* top : MainWidget()->menuBar()->actions()) {
        if (!top->menu())
            continue;
        SCOPED_TRACE(top->text().toStdString());
        QMenu* menu = OpenMenu(top->text());
        ASSERT_NE(menu, nullptr);
        // The map is made anew for each menu, since the same letter may serve in two different
        // menus.
        std::map<QChar, QString> owners;
        for (QAction* a : menu->actions()) {
            const QString text = a->text();
            // The letter is the character after the first ampersand: "Save &As" has it at 5 and
            // gives 'a'. Separators, texts without an ampersand and texts that end in one have no
            // letter to check. Lower case makes "&Open" and "&output" count as the same letter.
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (a->isSeparator() || at < 0 || at + 1 >= text.size())
                continue;
            const QChar letter = text.at(at + 1).toLower();
            // emplace does not replace an entry that is already there. When the letter is taken,
            // added is false and it->second is the text of the first item that had it, so the
            // message can name both.
            const auto [it, added] = owners.emplace(letter, text);
            EXPECT_TRUE(added) << "'" << QString(letter).toStdString() << "' in " << it->second.toStdString() << " and "
                               << text.toStdString();
        }
        menu->hide();
        platform::test::PumpUntilIdle();
    }
}

TEST_F(ShellTest, ExitClosesTheProgramThroughTheMainFrame)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // New Store and Open Store are offered; Open Store runs the open dialog: the menu, the
    // toolbar button and Ctrl+O agree
    EXPECT_TRUE(Enabled(QStringLiteral("&File"), ID_FILE_NEW));
    EXPECT_TRUE(Enabled(QStringLiteral("&File"), ID_FILE_OPEN));
    App().OnIdle(0); // the bars' buttons follow the commands when the program is idle
    CToolBar& bar = MainFrame()->m_wndToolBar120;
    // The index is -1 when the bar has no such button, so it is checked before the style is asked
    // for. The style holds several flags; the mask picks out the disabled one.
    const int nOpen = bar.CommandToIndex(ID_FILE_OPEN);
    ASSERT_GE(nOpen, 0);
    EXPECT_EQ(bar.GetButtonStyle(nOpen) & TBBS_DISABLED, 0u);
    const size_t nBoxes = m_boxes->Count();
    // The reply to dialog 907 has to be registered before the key is sent: the dialog is modal,
    // and the test gets control back only when it has closed.
    m_dialogs->OnModal(907, [](CWnd* pDlg) { pDlg->SendMessage(WM_COMMAND, IDCANCEL); });
    platform::test::Key(MainHwnd(), 'O', MK_CONTROL);
    platform::test::PumpUntilIdle();
    // Runs() holds the numbers of the dialogs in the order they ran, so this also shows that
    // Ctrl+O opened the dialog once and no other one with it.
    EXPECT_EQ(m_dialogs->Runs(), (std::vector<UINT>{907})) << "Ctrl+O runs the open dialog";
    EXPECT_EQ(m_boxes->Count(), nBoxes);
    EXPECT_EQ(Primary() != nullptr, true) << "a cancelled dialog leaves the store open";

    // Exit: the closing of the primary store document comes first, then the main frame goes
    EXPECT_TRUE(Enabled(QStringLiteral("&File"), ID_APP_EXIT));
    // The answer is set before Exit is chosen, so that a question asked while the store closes is
    // answered with No and does not hold up the exit.
    m_boxes->Answer(QString(), IDNO);
    Choose(QStringLiteral("&File"), ID_APP_EXIT);
    // The three checks cover what has to be gone after Exit: the application's main window, the
    // primary document and the store session it worked on.
    EXPECT_EQ(App().m_pMainWnd, nullptr);
    EXPECT_EQ(Primary(), nullptr);
    EXPECT_EQ(g_session, nullptr);
}

TEST_F(ShellTest, CloseClosesTheActiveFormAndSaveSaysSoInTheStatusBar)
{
    // saving writes into the store: a copy of the demo store of this test's own
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string copy = dir.filePath(QStringLiteral("demo.store")).toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy);
    // The store is opened from the copy, because the Save at the end of this test would otherwise
    // write into the demo store that the other tests share.
    ASSERT_NE(OpenPrimary(copy), nullptr);
    ClickRow("alice", true);
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    CFormChildFrame* pForm = FormAt(0);
    // Close acts on the active child. If the store window were in front here, the command below
    // would close the store and not the form.
    EXPECT_EQ(MainFrame()->MDIGetActive(), pForm);
    EXPECT_TRUE(Enabled(QStringLiteral("&File"), ID_FILE_CLOSE));
    Choose(QStringLiteral("&File"), ID_FILE_CLOSE);
    EXPECT_EQ(App().m_objectForms.GetCount(), 0);
    EXPECT_EQ(MainFrame()->MDIGetActive(), PrimaryFrame());

    // Save on the store window: the status bar says it saved
    Choose(QStringLiteral("&File"), ID_FILE_SAVE);
    CString expected;
    // The expected text is put together from the same catalogue entry and the document's title, so
    // a change of the wording in the catalogue does not break the test.
    expected = CatalogueText(IDS_STOREDOC_SAVED, Primary()->GetTitle());
    EXPECT_EQ(U8(StatusText()), U8(expected));
}

TEST_F(ShellTest, CtrlF4ClosesTheActiveChild)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ClickRow("alice", true);
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    // The key goes to the main frame and not to the form, so the frame itself has to find the
    // active child to close.
    platform::test::Key(MainHwnd(), VK_F4, MK_CONTROL);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(App().m_objectForms.GetCount(), 0);
    EXPECT_EQ(MainFrame()->MDIGetActive(), PrimaryFrame());
}

// ---- Window menu ---------------------------------------------------------------------------

TEST_F(ShellTest, FormsOpenAtTheNextCascadePositionInsideTheArea)
{
    ASSERT_NE(OpenDemo(), nullptr);
    for (const char* name : {"alice", "bob", "carol"})
        if (Row(name) >= 0)
            ClickRow(name, true);
    // The check of the cascade compares each form with the one before it, so it takes at least two
    // forms to say anything. Names that the store does not hold are passed over above.
    ASSERT_GE(App().m_objectForms.GetCount(), 2);
    const QSize room = Area()->viewport()->size();
    // No form can have this position, since the left edges are checked to be 0 or more; the first
    // form therefore passes the comparison with its predecessor.
    int nPreviousLeft = -1;
    for (int i = 0; i < App().m_objectForms.GetCount(); ++i) {
        QMdiSubWindow* sub = Sub(FormAt(i));
        ASSERT_NE(sub, nullptr);
        const QRect r = sub->geometry();
        EXPECT_GE(r.left(), 0) << i;
        EXPECT_GE(r.top(), 0) << i;
        // A form wider than the area cannot fit and is not held to this rule. QRect::right() is
        // the last column inside, hence the -1: in an area 800 wide, a form at 100 with width 700
        // ends at 799 and just fits.
        if (r.width() <= room.width()) {
            EXPECT_LE(r.right(), room.width() - 1) << i << ": the form lies inside the area";
        }
        EXPECT_LT(r.left(), room.width() / 2) << i << ": no form far to the right";
        EXPECT_NE(r.left(), nPreviousLeft) << i << ": the next form steps down the cascade";
        nPreviousLeft = r.left();
    }
}

TEST_F(ShellTest, WindowMenuArrangesAndBringsBackAMinimisedForm)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ClickRow("alice", true);
    ClickRow("bob", true);
    ASSERT_EQ(App().m_objectForms.GetCount(), 2);
    CFormChildFrame* pFirst = FormAt(0);
    CFormChildFrame* pSecond = FormAt(1);

    // New Window is not offered for a form; Toolbars runs its dialog
    EXPECT_FALSE(Enabled(QStringLiteral("&Window"), ID_WINDOW_NEW));
    // This only checks that the command is offered; the dialog is not opened here.
    EXPECT_TRUE(Enabled(QStringLiteral("&View"), ID_VIEW_TOOLBARS_DLG));

    // Cascade and Tile minimise the forms first and leave them minimised
    for (UINT nID : {UINT(ID_WINDOW_CASCADE), UINT(ID_WINDOW_TILE_HORZ)}) {
        // Both forms are restored before each command. Otherwise Cascade would leave them
        // minimised and the check after Tile would pass without Tile doing anything.
        pFirst->ShowWindow(SW_RESTORE);
        pSecond->ShowWindow(SW_RESTORE);
        platform::test::PumpUntilIdle();
        Choose(QStringLiteral("&Window"), nID);
        EXPECT_TRUE(pFirst->IsIconic()) << nID;
        EXPECT_TRUE(pSecond->IsIconic()) << nID;
        // The minimising is meant for the forms; the store window has to stay open to be arranged.
        EXPECT_FALSE(PrimaryFrame()->IsIconic()) << nID;
    }
    // Arrange Icons lines the minimised forms up along the bottom
    Sub(pFirst)->move(200, 40);
    Choose(QStringLiteral("&Window"), ID_WINDOW_ARRANGE);
    // QRect::bottom() is the last row inside, so in a viewport 500 high an icon on the bottom edge
    // has its bottom at 499. The first form was moved up on purpose, so the command has to bring
    // it back down.
    const int bottom = Area()->viewport()->height();
    for (CFormChildFrame* pForm : {pFirst, pSecond}) {
        const QRect r = Sub(pForm)->geometry();
        EXPECT_EQ(r.bottom(), bottom - 1) << "the icon lies at the bottom";
        EXPECT_TRUE(pForm->IsIconic());
    }
    // Two icons lying on top of each other would both pass the check of the bottom edge, so their
    // left edges must differ as well.
    EXPECT_NE(Sub(pFirst)->geometry().left(), Sub(pSecond)->geometry().left());

    // Choosing the minimised form in the list of windows brings it back at its size, active
    QMenu* menu = OpenMenu(QStringLiteral("&Window"));
    ASSERT_NE(menu, nullptr);
    CString title;
    pSecond->GetWindowText(title);
    QAction* item = nullptr;
    // The entry is searched by contained text, since it can carry a number before the window's
    // title. The lower bound on the command number leaves out the menu's fixed commands, which
    // could hold the same word.
    for (QAction* a : menu->actions())
        if (a->text().contains(title.ToQString()) && a->data().toUInt() >= AFX_IDM_FIRST_MDICHILD)
            item = a;
    ASSERT_NE(item, nullptr) << title.ToUtf8();
    item->trigger();
    menu->hide();
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(pSecond->IsIconic());
    EXPECT_EQ(MainFrame()->MDIGetActive(), pSecond);
    // Bringing one form back must not restore the other.
    EXPECT_TRUE(pFirst->IsIconic());
    Save(platform::test::Grab(MainFrame()), "shell_two_forms_one_restored.png");
}

TEST_F(ShellTest, TheMaximiseButtonOfAMinimisedChildMaximisesIt)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CSplitChildFrame* pFrame = PrimaryFrame();
    ASSERT_NE(pFrame, nullptr);
    pFrame->ShowWindow(SW_SHOWMINIMIZED);
    platform::test::PumpUntilIdle();
    QMdiSubWindow* sub = Sub(pFrame);
    ASSERT_TRUE(sub->isMinimized());
    QStyleOptionTitleBar opt;
    // The title bar's buttons are not widgets that could be looked up, so the test asks the style
    // where it draws them. The style works from the window's flags and state, which have to be
    // those of the minimised window, because they decide which buttons there are and where they
    // lie.
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.text = sub->windowTitle();
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    // The title bar lies inside the frame on both sides: with a border of 4 and a sub-window 160
    // wide, it starts at 4 and is 152 wide.
    opt.rect = QRect(border, border, sub->width() - 2 * border,
                     sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    const QRect button = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarMaxButton, sub);
    // An empty rectangle means the style shows no maximise button in this state, and its centre
    // would be a meaningless place to click.
    ASSERT_FALSE(button.isEmpty());
    // The sub-window paints its title bar and handles the mouse in it itself, so the click is sent
    // to it in its own coordinates.
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, button.center());
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(pFrame->IsZoomed());
    EXPECT_FALSE(pFrame->IsIconic());
}

TEST_F(ShellTest, AltWOpensTheWindowMenu)
{
    ASSERT_NE(OpenDemo(), nullptr);
    QMainWindow* main = MainWidget();
    // The Alt keys of the menu bar work in the active window, so the main window is activated
    // before the first key.
    main->activateWindow();
    platform::test::PumpUntilIdle();
    for (const char* title : {"&File", "&Edit", "&View", "&Store", "&Window", "&Help"}) {
        const QString text = QString::fromLatin1(title);
        // For "&File" this is 'F'. Qt's key codes for the Latin letters equal the upper-case
        // characters, so the letter can be turned into the key directly.
        const QChar letter = text.at(text.indexOf(QLatin1Char('&')) + 1);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main,
                        Qt::Key(letter.toUpper().unicode()), Qt::AltModifier);
        platform::test::PumpUntilIdle();
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(popup, nullptr) << title;
        // The loop goes on to the next title, so one menu that does not open does not hide the
        // result of the others.
        if (!popup)
            continue;
        EXPECT_EQ(popup->title(), text) << title;
        // An open menu would take the next key for its own items, so it is closed before the next
        // round.
        popup->hide();
        platform::test::PumpUntilIdle();
    }
}

// ---- the store window ----------------------------------------------------------------------

TEST_F(ShellTest, ObjectFormAndReturnOpenTheSelectedName)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // The command depends on a selected name, and a freshly opened store has none. The click below
    // selects a name without opening its form: the form count of 1 after the command would
    // otherwise be 2.
    EXPECT_FALSE(Enabled(QStringLiteral("&Store"), ID_STORE_OBJECT_FORM)) << "nothing is selected yet";
    ClickRow("alice", false);
    EXPECT_TRUE(Enabled(QStringLiteral("&Store"), ID_STORE_OBJECT_FORM));
    Choose(QStringLiteral("&Store"), ID_STORE_OBJECT_FORM);
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    EXPECT_EQ(MainFrame()->MDIGetActive(), FormAt(0));

    ClickRow("bob", false);
    // Return goes to the list itself, since it is the list that acts on its selected row. The form
    // of alice stays open, so the new one is at index 1.
    platform::test::Key(List()->GetSafeHwnd(), VK_RETURN);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(App().m_objectForms.GetCount(), 2);
    EXPECT_EQ(MainFrame()->MDIGetActive(), FormAt(1));
}

// The commands of the menus that are not built yet show greyed even with a store open and a name
// selected: the user meets no item that does nothing and no "not available" box.
TEST_F(ShellTest, CommandsNotBuiltYetShowGreyed)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ClickRow("alice", false);
    // This shows that the store and the selection are in place, so the items below are greyed in
    // their own right and not for want of a selected name.
    ASSERT_TRUE(Enabled(QStringLiteral("&Store"), ID_STORE_OBJECT_FORM)) << "a name is selected";
    const struct {
        const char* menu;
        UINT id;
    } items[] = {
        {"&Store", ID_STORE_BROWSE},
        {"&Store", ID_STORE_STATISTICS},
        {"&Edit", ID_STORE_GOTO_ADDRESS},
    };
    for (const auto& item : items)
        EXPECT_FALSE(Enabled(QString::fromLatin1(item.menu), item.id)) << item.menu << " " << item.id;
}

// ---- the store bar -------------------------------------------------------------------------

// The store bar's buttons that stand for a command of the menus carry it: the picture, the tip
// and the prompt in the status bar the user sees over each, and a click does what the command does.
class StoreBarTest : public ShellTest {
protected:
    CToolBar& Bar() { return MainFrame()->m_wndToolBar119; }
    // The button of the command as the user meets it on the bar, or NULL.
    QToolButton* Button(UINT nID)
    {
        // The button is looked up by place: from the command to its index, from there to its
        // rectangle, and then to the widget at the rectangle's centre. If another widget covers
        // the button there, the cast gives null unless that is a tool button too, so the test
        // meets what a user would hit.
        const int nIndex = Bar().CommandToIndex(nID);
        EXPECT_GE(nIndex, 0) << nID << " is not on the store bar";
        if (nIndex < 0)
            return nullptr;
        CRect rc;
        Bar().GetItemRect(nIndex, &rc);
        return qobject_cast<QToolButton*>(Bar().GetToolBarWidget()->childAt(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    // Updates the bar as the idle time does and clicks the button with the mouse.
    void ClickButton(UINT nID)
    {
        // The buttons take their enabled state from the commands in the idle time. Without this
        // call the check below could see the state from before the test's last step.
        App().OnIdle(0);
        platform::test::PumpUntilIdle();
        QToolButton* button = Button(nID);
        ASSERT_NE(button, nullptr) << nID;
        ASSERT_TRUE(button->isEnabled()) << nID;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        platform::test::PumpUntilIdle();
    }
};

TEST_F(StoreBarTest, TheButtonsShowTheirPictureTipAndPrompt)
{
    ASSERT_NE(OpenDemo(), nullptr);
    const struct {
        UINT nID;
        const char* tip;
        const char* prompt;
    } cases[] = {
        {ID_STORE_SHOW_PRIMARY, "Show Store", "Brings the store's window to the front"},
        {ID_STOREDOC_OPEN_OBJECT_DOC, "Open Entries", "Open the entries in a window of their own"},
        {ID_OBJECTDOC_SWITCH_PRESENTER, "Sheet or List", "Show the entries in the sheet or in the list"},
        {ID_OBJECT_OPEN_BY_NAME, "Open Object", "Opens a stored object by its name"},
        {ID_STOREDOC_NEW_STORED_NAME, "New Stored Name", "Make a new stored name"},
        {ID_STORE_DELETE_OBJECT, "Delete Object", "Deletes a stored object by its name"},
        {ID_VIEW_REFRESH_ALL, "Refresh All", "Reads the lists and views of every open store again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        QToolButton* button = Button(c.nID);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip().toStdString(), c.tip);
        // The icon is drawn at 16 by 15 pixels, and one pixel that is not fully transparent is
        // enough to count as a picture. An icon that is set but blank fails.
        const QImage picture = button->icon().pixmap(16, 15).toImage();
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = qAlpha(picture.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << "the button shows no picture";

        const QPoint at = button->rect().center();
        QTest::mouseMove(button, at);
        // The enter event is sent by hand, so the prompt does not depend on whether the window
        // system reports the pointer's move.
        QEnterEvent enter{QPointF(at), QPointF(at), QPointF(button->mapToGlobal(at))};
        QApplication::sendEvent(button, &enter);
        platform::test::PumpUntilIdle();
        EXPECT_EQ(U8(StatusText()), c.prompt);
        // Leaving the button ends its prompt before the next case, so that a prompt left over from
        // this button cannot be taken for that of the next.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        platform::test::PumpUntilIdle();
    }
    // the menus hold each of these commands once, under its own name
    for (const char* title : {"&Store", "&Edit", "&View"}) {
        // The labels are compared from the start of the text, so an item with more behind the
        // label, such as a shortcut, is found as well.
        QMenu* menu = OpenMenu(QString::fromLatin1(title));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            for (const char* gone : {"&Class Diagram", "&Entry List", "&Sheet", "&Find Object..."})
                EXPECT_FALSE(a->text().startsWith(QString::fromLatin1(gone))) << title << " " << gone;
        menu->hide();
        platform::test::PumpUntilIdle();
    }
}

TEST_F(StoreBarTest, ClassDiagramBringsTheStoreWindowBack)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ClickRow("alice", true);
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    // The form must be in front before the click, or the check after it would pass even if the
    // button did nothing.
    ASSERT_EQ(MainFrame()->MDIGetActive(), FormAt(0)) << "the form is in front";
    ClickButton(ID_STORE_SHOW_PRIMARY);
    EXPECT_EQ(MainFrame()->MDIGetActive(), PrimaryFrame());
    EXPECT_EQ(App().m_objectForms.GetCount(), 1) << "the form stays open";
}

TEST_F(StoreBarTest, FindObjectOpensTheObjectNamedInTheDialog)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // The count is taken before the command, and the checks below are relative to it, so the test
    // does not assume that no entry window is open yet.
    const INT_PTR nBefore = App().m_entryFrames.GetCount();
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) {
        // The name has to be in the field before OK is sent, since OK reads it from there.
        d->SetDlgItemText(1152, T("Catalog"));
        d->SendMessage(WM_COMMAND, IDOK);
    });
    ClickButton(ID_OBJECT_OPEN_BY_NAME);
    EXPECT_EQ(driver.Runs(), (std::vector<UINT>{IDD_OPEN_OBJECT}));
    ASSERT_EQ(App().m_entryFrames.GetCount(), nBefore + 1) << "the name opened no window";
    // A new window is added at the end of the list, so the last index is the one just opened.
    CEntryChildFrame* pFrame = App().m_entryFrames.GetAt(App().m_entryFrames.GetCount() - 1);
    EXPECT_TRUE(pFrame->ShowsObjectNamed(T("Catalog")));
    EXPECT_EQ(MainFrame()->MDIGetActive(), pFrame);

    // cancelled: nothing opens
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
    ClickButton(ID_OBJECT_OPEN_BY_NAME);
    EXPECT_EQ(App().m_entryFrames.GetCount(), nBefore + 1);
    // the key the menu shows for it runs the same command
    platform::test::Key(MainFrame()->GetSafeHwnd(), 'F', MK_CONTROL);
    platform::test::PumpUntilIdle();
    // The list has grown over the whole test: the confirmed run, the cancelled one, and the one
    // from Ctrl+F. The last has no reply of its own; the cancelling reply registered above answers
    // it too, which is why the number of windows stays at nBefore + 1.
    EXPECT_EQ(driver.Runs(), (std::vector<UINT>{IDD_OPEN_OBJECT, IDD_OPEN_OBJECT, IDD_OPEN_OBJECT}));
    EXPECT_EQ(App().m_entryFrames.GetCount(), nBefore + 1);
}

TEST_F(StoreBarTest, EntryListOpensThePanesEntriesInAWindowOfTheirOwn)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    // The bar is brought up to date first, so the button's greyed state below is the answer of the
    // command with the store open and not the state from before.
    App().OnIdle(0);
    platform::test::PumpUntilIdle();
    QToolButton* button = Button(ID_STOREDOC_OPEN_OBJECT_DOC);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled()) << "the entries pane shows nothing yet";

    // the collection picked in the store list fills the entries pane
    m_boxes->Answer(QString(), IDNO);
    ClickRow("Staff of Acme", false);
    ASSERT_NE(pDoc->GetEntriesView(), nullptr);
    // The button stands for showing a collection's entries, so the pane must hold several before
    // the command can be expected to work.
    ASSERT_TRUE(pDoc->GetEntriesView()->HasSeveralEntries());
    const INT_PTR nBefore = App().m_entryFrames.GetCount();
    ClickButton(ID_STOREDOC_OPEN_OBJECT_DOC);
    ASSERT_EQ(App().m_entryFrames.GetCount(), nBefore + 1) << "no window shows the entries";
    // Indexes start at 0, so the window added to nBefore others is at index nBefore: with none
    // open before, the new one is at 0.
    EXPECT_EQ(MainFrame()->MDIGetActive(), App().m_entryFrames.GetAt(nBefore));
}

TEST_F(StoreBarTest, SheetSwitchesTheEntriesPaneOfTheStoreWindow)
{
    // This has to be set before the store is opened, because the entries pane is made then and
    // takes its first presenter from it.
    App().m_bUseSheetControl = 0; // the pane starts with the list
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pDoc->GetEntriesView(), nullptr);
    ASSERT_FALSE(pDoc->GetEntriesView()->IsSheet());
    ClickButton(ID_OBJECTDOC_SWITCH_PRESENTER);
    EXPECT_TRUE(pDoc->GetEntriesView()->IsSheet());
    // The view has switched already, but the button's pressed look follows in the idle time, so it
    // is updated before it is checked.
    App().OnIdle(0);
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(Button(ID_OBJECTDOC_SWITCH_PRESENTER)->isChecked()) << "the button shows the sheet is on";
    ClickButton(ID_OBJECTDOC_SWITCH_PRESENTER);
    EXPECT_FALSE(pDoc->GetEntriesView()->IsSheet());
}

// The store bar's New Object, Delete Object and Refresh buttons on a copy of the demo store
// (they change it).
class StoreBarOnACopyTest : public StoreBarTest {
protected:
    // The copy is made but not opened, so a test can look at the bar without a store first and
    // then open the copy, or another store, itself. A failed ASSERT in SetUp keeps the test's body
    // from running.
    void SetUp() override
    {
        StoreBarTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_copy = m_dir.filePath(QStringLiteral("demo.store")).toStdString();
        std::filesystem::copy_file(FixtureStores::Get().Demo(), m_copy);
    }
    // Asks the button on the bar, not an item in a menu. It hides the two-argument Enabled of
    // ShellTest, which can be called from these tests only with the class name in front. The idle
    // step comes first so that the button shows the present state.
    bool Enabled(UINT nID)
    {
        App().OnIdle(0);
        platform::test::PumpUntilIdle();
        QToolButton* button = Button(nID);
        return button && button->isEnabled();
    }
    // As a member, the directory is removed after TearDown has run. As a local of the test it
    // would go while the store in it is still open.
    QTemporaryDir m_dir;
    std::string m_copy;
};

TEST_F(StoreBarOnACopyTest, TheButtonsThatChangeTheStoreFollowTheirCommandsRules)
{
    // The same two commands are checked in three states: without a store, on a store that may not
    // change, and on one that may. Refresh All has to stay enabled throughout, since it changes
    // nothing.
    const UINT changing[] = {ID_STOREDOC_NEW_STORED_NAME, ID_STORE_DELETE_OBJECT};
    for (UINT nID : changing)
        EXPECT_FALSE(Enabled(nID)) << nID << " without a store";
    EXPECT_TRUE(Enabled(ID_VIEW_REFRESH_ALL)) << "Refresh All needs no store";

    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly()), nullptr);
    // Makes sure the store opened really is one that may not change; otherwise the greyed buttons
    // would say nothing about that rule.
    ASSERT_FALSE(App().CanModifyStore());
    for (UINT nID : changing)
        EXPECT_FALSE(Enabled(nID)) << nID << " on a store that may not change";
    EXPECT_TRUE(Enabled(ID_VIEW_REFRESH_ALL));
    // The primary document is closed before the copy takes its place, and the events are pumped so
    // that the closing is finished.
    ClosePrimary();
    platform::test::PumpUntilIdle();

    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    // The casts give the list one element type, which the loop needs to work out the type of the
    // braces.
    for (UINT nID : {UINT(ID_STOREDOC_NEW_STORED_NAME), UINT(ID_STORE_DELETE_OBJECT), UINT(ID_VIEW_REFRESH_ALL)})
        EXPECT_TRUE(Enabled(nID)) << nID << " on a store that may change";
}

TEST_F(StoreBarOnACopyTest, NewObjectMakesTheStoredNameGivenInTheDialog)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    // The name must be missing beforehand, or finding it afterwards would not show that the button
    // made it.
    ASSERT_LT(Row("later"), 0);
    platform::test::DialogDriver driver;
    driver.OnModal(151, [](CWnd* d) {
        d->SetDlgItemText(1013, u"later");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    ClickButton(ID_STOREDOC_NEW_STORED_NAME);
    EXPECT_EQ(driver.Runs(), (std::vector<UINT>{151}));
    EXPECT_GE(Row("later"), 0) << "the store list shows the new name";

    // cancelled: nothing is made
    const int nRows = List()->GetCount();
    driver.OnModal(151, [](CWnd* d) {
        // A name is typed even though the dialog is then cancelled, so the test shows that Cancel
        // drops what was entered and not merely that an empty dialog does nothing.
        d->SetDlgItemText(1013, u"never");
        d->SendMessage(WM_COMMAND, IDCANCEL);
    });
    ClickButton(ID_STOREDOC_NEW_STORED_NAME);
    EXPECT_EQ(driver.Runs().size(), 2u);
    // The count is compared as well as the name, so an entry made under another name would also be
    // noticed.
    EXPECT_EQ(List()->GetCount(), nRows);
    EXPECT_LT(Row("never"), 0);
}

TEST_F(StoreBarOnACopyTest, DeleteObjectAsksForTheObjectAndDeletesItOnYes)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    ASSERT_GE(Row("bob"), 0);
    platform::test::DialogDriver driver;
    CString caption;
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) {
        // The caption is read while the dialog is up, since its window is gone when the click
        // returns. The dialog is the same one that opens an object by name, and the caption tells
        // the user which of the two is being asked.
        d->GetWindowText(caption);
        auto* pList = static_cast<CListBox*>(d->GetDlgItem(1153));
        // Starting at -1 searches the whole list from the top. The exact search does not take a
        // longer name that merely begins with "bob".
        const int i = pList->FindStringExact(-1, T("bob"));
        ASSERT_GE(i, 0);
        pList->SetCurSel(i);
        // Selecting a row from code does not send the notice that a user's click sends, so it is
        // sent by hand; the dialog learns of the choice from it.
        d->SendMessage(WM_COMMAND, MAKEWPARAM(1153, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        d->SendMessage(WM_COMMAND, IDOK);
    });
    // The answer is tied to the text of the question, so Yes is given to the box that names "bob"
    // as the object to delete.
    m_boxes->Answer(QStringLiteral("Delete the object \"bob\""), IDYES);
    ClickButton(ID_STORE_DELETE_OBJECT);
    EXPECT_EQ(driver.Runs(), (std::vector<UINT>{IDD_OPEN_OBJECT}));
    EXPECT_EQ(U8(caption), "Delete Object");
    EXPECT_LT(Row("bob"), 0) << "the store list still shows the deleted object";
    // A neighbouring name must still be there, which shows that the deletion took one object and
    // did not empty the list.
    EXPECT_GE(Row("alice"), 0);
}

TEST_F(StoreBarOnACopyTest, RefreshAndTheRefreshItemsReadTheStoreAgain)
{
    ASSERT_NE(OpenPrimary(m_copy), nullptr);
    // a name made behind the list's back shows only once the store is read again
    ASSERT_TRUE(g_session->ReplaceObject(T("behind")));
    // If the list followed changes in the session by itself, the check after the click would pass
    // without the button, so this must hold first.
    ASSERT_LT(Row("behind"), 0) << "the list followed the change by itself";
    ClickButton(ID_VIEW_REFRESH_ALL);
    EXPECT_GE(Row("behind"), 0) << "the button did not read the store again";

    // the Refresh items of the object and form context menus do the same
    UINT nOffered = 0;
    // The hook stands in for the user at a context menu: it gets the menu, looks for the item by
    // its text and returns its command as the one chosen, or 0 for none. It resets nOffered first,
    // so an item found in one menu is not credited to the next.
    auto previous = platform::SetTrackMenuHook([&](CMenu* pMenu, CWnd*) -> UINT {
        nOffered = 0;
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
            CString text;
            pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            if (text == T("&Refresh"))
                nOffered = pMenu->GetMenuItemID(i);
        }
        return nOffered;
    });
    // Each case stores a name of its own first, so its row can only come from the reading that
    // this menu's item starts and not from an earlier case.
    const struct {
        const char* name;
        std::function<void()> show;
    } menus[] = {
        {"after-object", [&] { App().TrackObjectMenu(T("Person"), FALSE, FALSE); }},
        {"after-alternative", [&] { App().TrackObjectMenu(T("Person"), FALSE, TRUE); }},
        {"after-form", [&] { App().TrackFormMenu(T("Person")); }},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(g_session->ReplaceObject(T(m.name)));
        m.show();
        platform::test::PumpUntilIdle();
        EXPECT_EQ(nOffered, static_cast<UINT>(ID_VIEW_REFRESH_ALL));
        EXPECT_GE(Row(m.name), 0) << "the Refresh item did not read the store again";
    }
    // The hook refers to a local variable of this test, so the earlier hook is put back before the
    // test ends and that variable goes.
    platform::SetTrackMenuHook(previous);
}

TEST_F(ShellTest, TheMainTitleNamesTheActiveDocument)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CSplitChildFrame* pFrame = PrimaryFrame();
    ASSERT_FALSE(pFrame->IsZoomed());
    // While the child is not maximised, the title shows the document's name plainly. Once it is
    // maximised, the child's own caption takes that place in square brackets, so the two checks
    // use different texts as their source.
    EXPECT_EQ(U8(MainTitle()), "StoreDesk - " + U8(Primary()->GetTitle()));
    pFrame->MDIMaximize();
    platform::test::PumpUntilIdle();
    CString child;
    pFrame->GetWindowText(child);
    EXPECT_EQ(U8(MainTitle()), "StoreDesk - [" + U8(child) + "]");
}

TEST_F(ShellTest, ZoomCommandsAreOffForTheTreeAndTheZoomBoxTakesClicks)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // Kind 1 is the tree. The zoom commands are greyed for this kind, so the check depends on the
    // demo store opening with it.
    ASSERT_EQ(Primary()->GetKind(), 1);
    for (UINT nID : {UINT(ID_ZOOM_IN), UINT(ID_ZOOM_OUT), UINT(ID_ZOOM_FIT)})
        EXPECT_FALSE(Enabled(QStringLiteral("&View"), nID)) << nID;

    CBarComboBox& box = MainFrame()->m_wndZoomBar.m_wndZoom;
    QWidget* combo = platform::detail::WidgetOf(box.GetSafeHwnd());
    ASSERT_NE(combo, nullptr);
    // a click in its text lands in the box, a click on its arrow drops its list
    QWidget* bar = platform::detail::WidgetOf(MainFrame()->m_wndZoomBar.GetSafeHwnd());
    // The point is taken 10 pixels into the box and turned into the bar's coordinates, since the
    // bar is asked which child lies there. childAt gives the innermost widget, which may be a part
    // of the box, so both the box and its descendants count.
    const QPoint text = combo->mapTo(bar, QPoint(10, combo->height() / 2));
    EXPECT_TRUE(combo->isAncestorOf(bar->childAt(text)) || bar->childAt(text) == combo)
        << "the box is not covered at its text";
    const QPoint arrow = combo->mapTo(bar, QPoint(combo->width() - 6, combo->height() / 2));
    ASSERT_TRUE(combo->isAncestorOf(bar->childAt(arrow)) || bar->childAt(arrow) == combo)
        << "the box is not covered at its arrow";
    // The click goes to whatever widget lies at the arrow, with the point turned into that
    // widget's coordinates, as a real click would.
    QTest::mouseClick(bar->childAt(arrow), Qt::LeftButton, Qt::NoModifier, bar->childAt(arrow)->mapFrom(bar, arrow));
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(box.GetDroppedState());
    CRect dropped;
    box.GetDroppedControlRect(&dropped);
    EXPECT_EQ(dropped.Height(), 110);
    // on the screen: the list lies below the box, the two are 110 pixels tall together, and the
    // list shows its items (not a sliver of one)
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "no drop list on the screen";
    const QRect list = popup->geometry();
    const QPoint top = combo->mapToGlobal(QPoint(0, 0));
    // One pixel of overlap is allowed, so the borders may share a line: for a box at 100 with
    // height 22, the list may start at 121.
    EXPECT_GE(list.top(), top.y() + combo->height() - 1) << "the list covers the box";
    // bottom() is the last row inside, so 1 is added to get a height: a box whose top is at 100
    // and a list that ends at 209 are 110 tall together. The check below leaves 2 pixels of play.
    const int together = list.bottom() + 1 - top.y();
    EXPECT_LE(together, 110 + 2) << "box and list together";
    EXPECT_TRUE(popup->screen() && popup->screen()->geometry().contains(list)) << "the list runs off the screen";
    auto* view = popup->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    // The hint is -1 when there is no such row, and the height is used as a divisor below, so it
    // must be more than 0.
    const int row = view->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    ASSERT_GT(box.GetCount(), 0);
    // the list takes the whole 110 or, shorter, shows every item
    if (together < 110 - 2) {
        EXPECT_GE(view->viewport()->height(), box.GetCount() * row) << "a short list hides items";
    }
    // The division counts whole rows: a viewport of 88 pixels with rows of 17 shows 5. At least
    // four must be visible, or as many as there are when the box holds fewer.
    EXPECT_GE(view->viewport()->height() / row, std::min(4, box.GetCount()))
        << "the list shows " << view->viewport()->height() << " pixels of " << box.GetCount() << " items";
    // The list is closed again so that its popup does not stay on the screen and take the input
    // that follows.
    box.ShowDropDown(FALSE);
    platform::test::PumpUntilIdle();
}

TEST_F(ShellTest, TheSplitterKeepsABarToDragAPaneBack)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // the names over the diagram: the bar between them
    CPaneSplitterWnd& splitter = PrimaryFrame()->m_wndInnerSplitter;
    ASSERT_TRUE(splitter.m_bTrackingEnabled);
    CRect rc;
    splitter.GetClientRect(&rc);
    const int x = rc.Width() / 2;
    // Works out where the bar begins from the layout at that moment: a first pane at 0 with size
    // 150 gives 150. It is called again after each drag or resize, since the old value no longer
    // holds. The 2 added by the callers puts the pointer inside the bar.
    auto bar = [&]() {
        std::vector<CSplitterWnd::Span> rows = splitter.Layout(1);
        return rows[0].pos + rows[0].size;
    };
    // dragged to either edge, both panes keep some room and the bar stays where it can be taken,
    // also after the window is resized
    for (int target : {0, int(rc.bottom)}) {
        const int from = bar();
        platform::test::Drag(splitter.GetSafeHwnd(), CPoint(x, from + 2), CPoint(x, target));
        platform::test::PumpUntilIdle();
        // The first pass checks the panes right after the drag and the second after the window has
        // grown by 40 by 30 pixels. The resize at the end of the second pass is the starting point
        // for the next drag.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<CSplitterWnd::Span> rows = splitter.Layout(1);
            EXPECT_GT(rows[0].size, 0) << target << " pass " << pass;
            EXPECT_GT(rows[1].size, 0) << target << " pass " << pass;
            // Axis 1 is the bar between the rows. A hit here means the bar can still be taken with
            // the mouse after it was pushed to the edge.
            EXPECT_EQ(splitter.HitTest(CPoint(x, bar() + 2)).axis, 1) << target << " pass " << pass;
            CRect frame;
            PrimaryFrame()->GetWindowRect(&frame);
            PrimaryFrame()->SetWindowPos(nullptr, 0, 0, frame.Width() + 40, frame.Height() + 30,
                                         SWP_NOMOVE | SWP_NOZORDER);
            platform::test::PumpUntilIdle();
            // The height is used for the last drag, so it is read again after the resize. The x
            // position may stay, as the window only grows here.
            splitter.GetClientRect(&rc);
        }
    }
    // and it drags back
    platform::test::Drag(splitter.GetSafeHwnd(), CPoint(x, bar() + 2), CPoint(x, rc.Height() / 2));
    platform::test::PumpUntilIdle();
    // The pointer takes the bar a little inside its edge, so the bar does not come to rest exactly
    // on the target; one bar's width of difference is allowed.
    EXPECT_NEAR(bar(), rc.Height() / 2, CSplitterWnd::kBarSize);
}

TEST_F(ShellTest, StoreCommandsWithoutAStoreAreDisabled)
{
    // Opening a menu updates its items, so the same questions asked again after the store is
    // opened get their answers from the new state.
    EXPECT_FALSE(Enabled(QStringLiteral("&Store"), ID_STORE_MARK_MODIFIED));
    EXPECT_FALSE(Enabled(QStringLiteral("&Window"), ID_WINDOW_CLOSE_OBJECTS));
    EXPECT_TRUE(Enabled(QStringLiteral("&File"), ID_APP_EXIT));
    ASSERT_NE(OpenDemo(), nullptr);
    EXPECT_TRUE(Enabled(QStringLiteral("&Store"), ID_STORE_MARK_MODIFIED));
    EXPECT_TRUE(Enabled(QStringLiteral("&Window"), ID_WINDOW_CLOSE_OBJECTS));
}

TEST_F(ShellTest, TheStatusBarSaysReadyWhenThePointerLeavesAButton)
{
    QToolBar* bar = MainFrame()->m_wndToolBar120.GetToolBarWidget();
    ASSERT_NE(bar, nullptr);
    QWidget* button = nullptr;
    // A bar also holds separators and may hold other controls; the cast picks the first entry that
    // is a real button.
    for (QAction* a : bar->actions())
        if (QWidget* w = bar->widgetForAction(a); w && qobject_cast<QToolButton*>(w)) {
            button = w;
            break;
        }
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    QEnterEvent enter(QPointF(button->rect().center()), QPointF(button->rect().center()),
                      QPointF(button->mapToGlobal(button->rect().center())));
    QApplication::sendEvent(button, &enter);
    platform::test::PumpUntilIdle();
    // The prompt must have replaced "Ready" first. Otherwise the last check would pass even if the
    // pointer changed nothing.
    EXPECT_NE(U8(StatusText()), "Ready");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(U8(StatusText()), "Ready");
}

// ---- large store, names without objects, folders -------------------------------------------

TEST_F(ShellTest, TheLargeStoreQuestionOffersTheTreeInPlaceOfTheClouds)
{
    // the demo store's default item asked for as clouds: the question offers the tree; No keeps
    // the clouds
    m_boxes->Answer(QString(), IDNO);
    // The answer is set before this call because the question comes up while the store is being
    // opened. The argument asks for kind 2, the clouds.
    CStoreDoc* pDoc = OpenDemo(2);
    ASSERT_NE(pDoc, nullptr);
    int nAsked = 0;
    // Each comparison adds 1 or 0, so this counts the boxes with the help number of the question.
    // Together with the total of 1 below, it shows that the question came once and that nothing
    // else was asked.
    for (const auto& box : m_boxes->Boxes())
        nAsked += box.helpId == UINT(HID_REG_KIND_LARGE);
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(pDoc->GetKind(), 2);
}

TEST_F(ShellTest, AFolderGivenAsAStoreIsNamedAsAFolder)
{
    // The folder that holds the demo store is used, since it is sure to exist; the message can
    // then be about the kind of path and not about a missing one.
    const std::filesystem::path folder = std::filesystem::path(FixtureStores::Get().Demo()).parent_path();
    m_boxes->Answer(QString(), IDOK);
    App().OpenStoreByName(CString::FromUtf8(folder.string().c_str()));
    ASSERT_GE(m_boxes->Count(), 1u);
    const std::string text = U8(m_boxes->Boxes().back().text);
    // Both sides are checked: the message has to speak of a folder, and it must not claim that the
    // path was not found.
    EXPECT_NE(text.find("folder"), std::string::npos) << text;
    EXPECT_EQ(text.find("not found"), std::string::npos) << text;
    EXPECT_EQ(Primary(), nullptr);
}

TEST_F(ShellTest, TheRecentListHoldsAStoreOnceHoweverItWasNamed)
{
    const std::string path = FixtureStores::Get().Demo();
    m_boxes->Answer(QString(), IDYES);
    App().OpenStoreByName(CString::FromUtf8(path.c_str()));
    ASSERT_NE(Primary(), nullptr);
    // the same store by another spelling of its path
    const std::string other =
        (std::filesystem::path(path).parent_path() / "." / std::filesystem::path(path).filename()).string();
    App().OpenStoreByName(CString::FromUtf8(other.c_str()));
    ASSERT_NE(Primary(), nullptr);
    auto* pList = App().GetRecentFileList();
    ASSERT_NE(pList, nullptr);
    int n = 0;
    // The list has a fixed number of places and the unused ones are empty, so the filled places
    // are counted and the size is not used.
    for (int i = 0; i < pList->GetSize(); ++i)
        if (!(*pList)[i].IsEmpty())
            ++n;
    EXPECT_EQ(n, 1);
}

// ---- display settings ----------------------------------------------------------------------

TEST_F(ShellTest, DisplaySettingsReachTheStoreListAndTheForms)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ClickRow("alice", true);
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    // With separate display targets set, the change would go to them and not to the real windows,
    // so the test would show nothing about the list.
    ASSERT_EQ(App().m_pDisplayTargets, nullptr) << "the program's own targets";
    m_boxes->Answer(QString(), IDOK);
    App().SetUserFont(u"DejaVu Sans Mono", 0, 0x31);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(App().GetListFont(), &App().m_fonts[AppFonts::kFontUserList]);
    // The handles are compared, not the face names: the list must use the very font the
    // application holds, not one that merely looks like it.
    EXPECT_EQ(List()->GetFont()->GetSafeHandle(), App().GetListFont()->GetSafeHandle())
        << "the store list took the new list font";
    App().SetUserFont(u"", 0, 0);
    platform::test::PumpUntilIdle();
    // After the second call the list must be back on the built-in list font, which is a different
    // entry in the application's fonts.
    EXPECT_EQ(List()->GetFont()->GetSafeHandle(), App().m_fonts[AppFonts::kFontList].GetSafeHandle());
}

// ---- the main window's background ----------------------------------------------------------

TEST_F(ShellTest, TheBackgroundIsRedrawnWholeOnEveryResize)
{
    CMainFrame* pMain = MainFrame();
    // The sizes go up and down in turn. Growing after a smaller size is where an old logo could be
    // left standing, because its place is then no longer the centre.
    for (CSize size : {CSize(800, 560), CSize(1100, 760), CSize(640, 480), CSize(900, 620)}) {
        pMain->MoveWindow(0, 0, size.cx, size.cy);
        platform::test::PumpUntilIdle();
        // one logo, centred; everywhere else the plain background (no copy of an earlier logo)
        const QImage image = platform::test::Grab(&pMain->m_wndLogo);
        ASSERT_FALSE(image.isNull());
        // The logo is 460 by 159 pixels in the middle: in an image 800 wide it starts at (800 -
        // 460) / 2 = 170 and covers the columns up to 629.
        const QRect logo((image.width() - 460) / 2, (image.height() - 159) / 2, 460, 159);
        // The colour near the corner is taken as the background, which needs an image large enough
        // for the logo not to reach there. Differences inside the logo's rectangle are not
        // counted.
        const QRgb background = image.pixel(1, 1);
        int stale = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!logo.contains(x, y) && image.pixel(x, y) != background)
                    ++stale;
        EXPECT_EQ(stale, 0) << size.cx << " x " << size.cy;
    }
    Save(platform::test::Grab(pMain), "shell_main_window_after_resize.png");
}

} // namespace

namespace {

// ---- help ----------------------------------------------------------------------------------

// Every help context the program gives (windows, dialogs, the zoom box, the messages with help)
// opens a page of its own or the general page; no context reaches the user as a number.
TEST_F(ShellTest, EveryHelpContextOfTheProgramHasAPage)
{
    const QString dir = platform::HelpService::HelpDirectory().ToQString();
    ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/index.html"))) << dir.toStdString();
    const struct {
        // The number is the base of its range plus the resource's or message's own number. The
        // separate bases keep a window and a message with the same number apart.
        DWORD_PTR context;
        const char* page;
    } cases[] = {
        {HID_BASE_RESOURCE + IDR_MAINFRAME, "mainframe.html"},
        {HID_BASE_RESOURCE + IDR_STORETYPE, "store.html"},
        {HID_BASE_RESOURCE + IDR_BROWSETYPE, "browse.html"},
        {CObjectFormDlg::kHelpContext, "form.html"},
        {HID_BASE_RESOURCE + 100, "about.html"},    // the About box
        {HID_BASE_RESOURCE + 193, "layout.html"},   // the layout settings dialog
        {HID_BASE_RESOURCE + 308, "progress.html"}, // the progress window
        {IDH_ZOOM_BOX, "mainframe.html#zoom"},
        {HID_DEFINITION_PROPERTIES, "properties.html"}, // the properties sheet of a stored item
        {HID_BASE_PROMPT + HID_REG_KIND_LARGE, "store.html#kinds"},
    };
    for (const auto& c : cases) {
        const CString page = platform::HelpService::TopicOf(c.context);
        EXPECT_EQ(U8(page), c.page) << std::hex << c.context;
        // A page may name a place within it after '#'. For "mainframe.html#zoom" the sign is at
        // 14, and the first 14 characters are the file. The file is checked to exist; the place
        // inside it is not.
        const CString file = page.Find(u'#') >= 0 ? page.Left(page.Find(u'#')) : page;
        EXPECT_TRUE(QFile::exists(dir + QLatin1Char('/') + file.ToQString())) << U8(file);
    }
}

TEST_F(ShellTest, F1OpensTheHelpWindowAtThePageOfTheActiveWindow)
{
    ASSERT_NE(OpenDemo(), nullptr);
    // F1 on the store window: the request names the store window's context
    platform::test::Key(MainHwnd(), VK_F1);
    platform::test::PumpUntilIdle();
    // The recording hook is still in place here, so the key leads to a recorded request and the
    // request itself can be checked.
    ASSERT_EQ(m_help->Calls().size(), 1u);
    EXPECT_EQ(m_help->Calls()[0].data, DWORD_PTR(HID_BASE_RESOURCE + IDR_STORETYPE));
    EXPECT_EQ(m_help->Calls()[0].command, UINT(HELP_CONTEXT));

    // and the help window shows the store window's page
    platform::HelpHook recorder = platform::SetHelpHook(nullptr);
    // With the recorder taken out, the same key now reaches the real help service and opens its
    // window.
    platform::test::Key(MainHwnd(), VK_F1);
    platform::test::PumpUntilIdle();
    QWidget* help = platform::HelpService::Window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("StoreDesk Help"));
    EXPECT_EQ(U8(platform::HelpService::ShownPage()), "store.html");

    // on a form, Shift+F1 as F1: the form's page
    ClickRow("alice", true);
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    platform::test::Key(MainHwnd(), VK_F1, MK_SHIFT);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(U8(platform::HelpService::ShownPage()), "form.html");

    // Help Topics: the general page; never a box about a topic
    Choose(QStringLiteral("&Help"), ID_HELP_INDEX);
    EXPECT_EQ(U8(platform::HelpService::ShownPage()), "index.html");
    Choose(QStringLiteral("&Help"), ID_HELP_USING);
    EXPECT_EQ(U8(platform::HelpService::ShownPage()), "using.html");
    // No page belongs to this number. The service has to show the general page for it, and the
    // loop below makes sure no message box gave the user a number in hexadecimal.
    platform::HelpService::Show(0x2FFFF, HELP_CONTEXT);
    EXPECT_EQ(U8(platform::HelpService::ShownPage()), "index.html");
    for (const auto& box : m_boxes->Boxes())
        EXPECT_EQ(box.text.Find(u"0x"), -1) << box.text.ToUtf8();
    Save(help->grab().toImage(), "shell_help.png");
    // The recorder is put back so that the fixture finds its hook in place again when the test
    // ends.
    platform::SetHelpHook(std::move(recorder));
}

TEST_F(ShellTest, StartedForAutomationTheSavedPlacementIsNotApplied)
{
    WINDOWPLACEMENT saved;
    saved.rcNormalPosition = RECT{33, 44, 633, 444};
    // The placement is stored in the same text form the frame itself uses, and before a frame is
    // made, since loading the frame is when it would be applied.
    App().WriteProfileString(u"Settings", u"Window Placement", CMainFrame::FormatPlacement(saved));
    for (BOOL bEmbedded : {TRUE, FALSE}) {
        // what the start-up sets for "-Automation" and "-Embedding" (and for neither)
        App().m_bEmbedded = bEmbedded;
        EXPECT_EQ(DefaultFrameHost().IsEmbedded(), bEmbedded);
        // The frame is not deleted here: in the manner of MFC, a frame window deletes itself when
        // its window is destroyed. DestroyWindow therefore ends it, and the pointer must not be
        // used afterwards.
        auto* pFrame = new CMainFrame;
        ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        WINDOWPLACEMENT wp;
        ASSERT_TRUE(pFrame->GetWindowPlacement(&wp));
        // The left side says whether the saved position was taken. When embedded, it must be
        // false, so a frame at (33, 44) fails; in an ordinary start it must be true, so both
        // coordinates have to match.
        EXPECT_EQ(wp.rcNormalPosition.left == 33 && wp.rcNormalPosition.top == 44, !bEmbedded) << bEmbedded;
        pFrame->DestroyWindow();
        platform::test::PumpUntilIdle();
    }
    // The flag belongs to the application and not to the frames made here, so it is set back
    // before the fixture takes the program down.
    App().m_bEmbedded = FALSE;
}

} // namespace

namespace {

TEST_F(ShellTest, DoubleClickingANameWithoutAnObjectSaysSo)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ASSERT_GE(Row("Empty slot"), 0);
    // The answer is tied to the wording of the message and is set before the double click, because
    // the box comes up during the click.
    m_boxes->Answer(QStringLiteral("refers to no object"), IDOK);
    const size_t nBefore = m_boxes->Count();
    ClickRow("Empty slot", true);
    ASSERT_EQ(m_boxes->Count(), nBefore + 1);
    EXPECT_NE(m_boxes->Boxes().back().text.Find(u"Empty slot"), -1);
    // The icon is a number that takes up several bits of the type, next to the choice of buttons.
    // The mask cuts it out so that it can be compared as a whole.
    EXPECT_EQ(m_boxes->Boxes().back().type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(App().m_objectForms.GetCount(), 0);
}

} // namespace

namespace {

TEST_F(ShellTest, TheAreaShowsScrollBarsWhileAFormLiesPartlyOutside)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ClickRow("alice", true);
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    QMdiSubWindow* sub = Sub(FormAt(0));
    ASSERT_NE(sub, nullptr);
    // There must be no scroll bar while the form lies inside, or finding one at the end would not
    // show that the move brought it.
    EXPECT_FALSE(Area()->horizontalScrollBar()->isVisible());
    // the form moved past the right edge of the area (as a drag of its title bar leaves it)
    FormAt(0)->SetWindowPos(nullptr, Area()->viewport()->width() - 60, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    platform::test::PumpUntilIdle();
    // The form's left edge was put 60 pixels before the area's right edge: in an area 800 wide a
    // form of width 300 then runs from 740 to 1039. A form narrower than that strip would still
    // fit, and this check would stop the test.
    ASSERT_GT(sub->geometry().right(), Area()->viewport()->width()) << "the form lies partly outside";
    EXPECT_TRUE(Area()->horizontalScrollBar()->isVisible());
}

} // namespace
