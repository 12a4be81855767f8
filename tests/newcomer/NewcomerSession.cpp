// A newcomer's whole session with the program, as one script of steps. The program runs as it
// runs for a user: its own main routine (resources, application object, engine start-up, main
// frame and MDI area, message loop), started without a store, over a profile whose recent list
// names the demo store that the demo writer wrote into a temporary folder. The script plays on
// the program's message loop with synthetic keys and clicks at the controls' positions on the
// screen, and checks after each step what the user sees: the active window and its title, the
// enabled items of a menu as it opens, the visible panels of a form, the clipboard, the status
// bar, the help window.
//
// A failing step names itself and leaves a picture of the screen (its path is printed). Later
// work adds its roads as further steps of the same session.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <app/Settings.h>
#include <app/Splash.h>
#include <app/StoreApp.h>
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/hierarchy/HierarchyTree.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>
#include <entrylists/StoreListBox.h>
#include <forms/StoredObjectForm.h>
#include <forms/SummaryPanel.h>
#include <forms/TextPanels.h>
#include <res/IdsMainFrame.h>
#include <tests/fixtures/MenuClicks.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/StringIds.h>

#include <platform/gdi/Printing.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/TimerClock.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

using platform::test::PumpUntilIdle;

namespace {

std::string U8(const CString& s)
{
    return s.ToUtf8();
}

QString TextOf(CWnd* pWnd)
{
    CString s;
    if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()))
        pWnd->GetWindowText(s);
    return s.ToQString();
}

// Failed parts of the running test so far.
int FailureCount()
{
    const ::testing::TestResult* r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); ++i)
        if (r->GetTestPartResult(i).failed())
            ++n;
    return n;
}

// Runs `check` on every modal Qt dialog of type D that comes up while `action` runs (the
// dialog's own event loop keeps the script waiting, so the look and the answer are given from
// that loop, as a user gives them); the check closes the dialog. Returns how many came up.
template <class D>
int WhileModal(const std::function<void()>& action, const std::function<void(D*)>& check)
{
    int seen = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++seen;
        check(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open; it is cancelled";
            dialog->reject();
        }
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

class NewcomerSession : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_dir.setAutoRemove(false); // removed in TearDown unless a step failed
        // the demo store, written by the program's demo writer
        QDir(m_dir.path()).mkpath(QStringLiteral("stores"));
        m_storePath = m_dir.filePath(QStringLiteral("stores/demo.store"));
        QProcess writer;
        writer.start(QStringLiteral(STOREDESK_DEMO_WRITER),
                     {QStringLiteral("--out"), m_storePath, QStringLiteral("--readings"), QStringLiteral("1000")});
        ASSERT_TRUE(writer.waitForFinished(120000)) << "the demo writer did not finish";
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        ASSERT_TRUE(QFile::exists(m_storePath));
        // the user's profile from an earlier session: the demo store in the recent list
        QSettings profile(ProfileFile(), QSettings::IniFormat);
        profile.setValue(QString::fromUtf16(AppSettings::kSectionRecentFiles) + QStringLiteral("/File1"), m_storePath);
        profile.sync();
        ASSERT_EQ(profile.status(), QSettings::NoError);
        // printing goes to a PDF file (the printer is outside the program)
        m_pdfPath = m_dir.filePath(QStringLiteral("printed.pdf"));
        platform::SetPrinterFactory([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_pdfPath);
            return printer;
        });
        // the help window itself, not the fixture's recorder
        m_helpHook = platform::SetHelpHook(nullptr);
    }

    void TearDown() override
    {
        platform::HelpService::Show(0, HELP_QUIT);
        platform::SetHelpHook(std::move(m_helpHook));
        platform::SetPrinterFactory(nullptr);
        if (HasFailure())
            std::printf("the session's folder is kept: %s\n", m_dir.path().toUtf8().constData());
        else
            m_dir.remove();
        AppFixture::TearDown();
    }

    // Where the program keeps its profile (its registry key and its title).
    QString ProfileFile() const { return ProfileDir() + QStringLiteral("/StoreDesk/StoreDesk.ini"); }

    // ---- the session: the program's main routine with the script on its message loop ------

    void Play(const std::function<void()>& script)
    {
        CStoreApp theApp;
        m_pApp = &theApp;
        QTimer::singleShot(0, [&] { RunScript(script); });
        m_exitCode = RunApplication(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
        m_pApp = nullptr;
    }

    void RunScript(const std::function<void()>& script)
    {
        // the script starts on the program's own loop, not in a loop of its start-up
        if (QThread::currentThread()->loopLevel() == 0) {
            QTimer::singleShot(0, [&] { RunScript(script); });
            return;
        }
        script();
        if (Main()) {
            // a failed step left the program running: end it without questions
            ADD_FAILURE() << "the session did not end the program";
            m_boxes->Answer(QString(), IDNO);
            Main()->SendMessage(WM_COMMAND, ID_APP_EXIT);
            PumpUntilIdle();
            if (Main()) {
                Main()->DestroyWindow();
                ::PostQuitMessage(1);
            }
        }
    }

    // A step of the script: skipped after a fatal failure; a failure in it names the step and
    // leaves a picture of the screen.
    void Step(const char* name, const std::function<void()>& body)
    {
        if (!Main())
            return; // the program has ended
        const int before = FailureCount();
        {
            SCOPED_TRACE(std::string("step: ") + name);
            body();
            PumpUntilIdle();
        }
        if (FailureCount() > before) {
            const QString file = m_dir.filePath(QStringLiteral("step-%1.png").arg(++m_nPicture));
            ScreenPicture().save(file);
            std::printf("step \"%s\" failed; the screen: %s\n", name, file.toUtf8().constData());
        }
    }

    // The screen as the user sees it: every visible top-level window at its place, the main
    // window first.
    QImage ScreenPicture()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QImage image(screen ? screen->size() : QSize(1280, 1024), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QWidget* main = Main() ? Main()->GetMainWindowWidget() : nullptr;
        if (main && main->isVisible())
            painter.drawPixmap(main->geometry().topLeft(), main->grab());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible())
                painter.drawPixmap(w->geometry().topLeft(), w->grab());
        return image;
    }

    // ---- what the user sees ---------------------------------------------------------------

    CMainFrame* Main()
    {
        return m_pApp && m_pApp->m_pMainWnd && ::IsWindow(m_pApp->m_pMainWnd->GetSafeHwnd())
                   ? dynamic_cast<CMainFrame*>(m_pApp->m_pMainWnd)
                   : nullptr;
    }
    CStoreDoc* Store() { return m_pApp ? m_pApp->m_pCurrentStoreDoc : nullptr; }
    CMDIChildWnd* Active() { return Main() ? Main()->MDIGetActive() : nullptr; }
    QString MainTitle() { return TextOf(Main()); }
    QString StatusText() { return Main() ? Main()->m_wndStatusBar.GetPaneText(0).ToQString() : QString(); }
    QMdiArea* Area() { return Main() ? Main()->GetMdiArea() : nullptr; }
    static QMdiSubWindow* Sub(CWnd* pChild)
    {
        return pChild ? qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(pChild->GetSafeHwnd())) : nullptr;
    }
    std::vector<CStoredFormFrame*> Forms()
    {
        std::vector<CStoredFormFrame*> out;
        if (m_pApp)
            m_pApp->m_objectForms.Walk([&](CFormChildFrame* pFrame) {
                if (auto* p = dynamic_cast<CStoredFormFrame*>(pFrame))
                    out.push_back(p);
            });
        return out;
    }
    static CStoredObjectForm* FormOf(CStoredFormFrame* pFrame)
    {
        return pFrame ? static_cast<CStoredObjectForm*>(pFrame->m_pForm) : nullptr;
    }
    static std::vector<CTextPanelBase*> ShownPanels(CObjectFormDlg* pForm)
    {
        std::vector<CTextPanelBase*> out;
        for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
            auto* p = dynamic_cast<CTextPanelBase*>(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos)));
            if (p && p->IsWindowVisible())
                out.push_back(p);
        }
        return out;
    }
    // Every panel shown on the current page, of any kind.
    static std::vector<CEntryPanel*> ShownEntryPanels(CObjectFormDlg* pForm)
    {
        std::vector<CEntryPanel*> out;
        for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
            auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
            if (p->IsWindowVisible())
                out.push_back(p);
        }
        return out;
    }
    // The value labels the keyboard walks on the current page, top to bottom: those of the text
    // panels and of the summaries that show their line.
    static std::vector<CRefLabel*> ShownLabels(CObjectFormDlg* pForm)
    {
        std::vector<CRefLabel*> out;
        for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
            auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
            if (!p->IsWindowVisible())
                continue;
            if (auto* t = dynamic_cast<CTextPanelBase*>(p))
                out.push_back(&t->m_wndLabel);
            else if (auto* s = dynamic_cast<CSummaryEntryPanel*>(p); s && s->m_wndLabel.IsWindowVisible())
                out.push_back(&s->m_wndLabel);
        }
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
    CStoreListBox* Names()
    {
        CStoreListView* pView = Store() ? Store()->GetStoreListView() : nullptr;
        return pView ? &pView->m_wndNames : nullptr;
    }
    CHierarchyTree* Tree()
    {
        auto* pModel = Store() ? dynamic_cast<CHierarchyDiagram*>(Store()->GetContent()) : nullptr;
        return pModel ? pModel->m_pTree : nullptr;
    }

    // Expects the active child window and that the main title names it.
    void ExpectActive(CWnd* pExpected, const QString& titlePart)
    {
        EXPECT_EQ(Active(), pExpected) << "active: " << TextOf(Active()).toStdString();
        EXPECT_TRUE(TextOf(Active()).contains(titlePart)) << TextOf(Active()).toStdString();
        if (Active() && Active()->IsZoomed()) {
            EXPECT_TRUE(MainTitle().contains(TextOf(Active()))) << MainTitle().toStdString();
        }
    }
    // Expects the child window wholly inside the main window's MDI area.
    void ExpectInsideArea(CWnd* pChild)
    {
        QMdiSubWindow* sub = Sub(pChild);
        ASSERT_NE(sub, nullptr);
        const QRect room(QPoint(0, 0), Area()->viewport()->size());
        EXPECT_TRUE(room.contains(sub->geometry()))
            << "the window at " << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->geometry().width()
            << "x" << sub->geometry().height() << " in an area of " << room.width() << "x" << room.height();
    }

    // ---- input at the controls' positions -------------------------------------------------

    static POINT ScreenOf(CWnd* pWnd, POINT client)
    {
        ::ClientToScreen(pWnd->GetSafeHwnd(), &client);
        return client;
    }
    static POINT ScreenOf(QWidget* w, QPoint local)
    {
        const QPoint g = w->mapToGlobal(local);
        return POINT{g.x(), g.y()};
    }
    static void ClickAt(POINT screen)
    {
        platform::test::ClickAt(screen);
        PumpUntilIdle();
    }
    static void DoubleClickAt(POINT screen)
    {
        platform::test::DoubleClickAt(screen);
        PumpUntilIdle();
    }
    // A key where the keyboard focus is (the main window when no window has it).
    void Press(UINT vk, UINT keys = 0)
    {
        HWND h = ::GetFocus();
        platform::test::Key(h ? h : Main()->GetSafeHwnd(), vk, keys);
        PumpUntilIdle();
    }
    void TypeText(const QString& text)
    {
        HWND h = ::GetFocus();
        platform::test::Type(h ? h : Main()->GetSafeHwnd(), text);
        PumpUntilIdle();
    }
    // The row of the store's name list, scrolled into view; its screen point (-1,-1: no such row).
    POINT NameRow(const char* name)
    {
        CStoreListBox* pList = Names();
        if (!pList)
            return POINT{-1, -1};
        for (int i = 0; i < pList->GetCount(); ++i)
            if (pList->GetItem(i)->m_strName == CString::FromUtf8(name)) {
                pList->SetTopIndex(i);
                PumpUntilIdle();
                CRect rc;
                pList->GetItemRect(i, &rc);
                return ScreenOf(pList, POINT{rc.left + 30, rc.top + rc.Height() / 2});
            }
        return POINT{-1, -1};
    }

    // Brings a child window to the front as the user does: a click on its title bar, right of
    // the middle (where no other window lies in this session's arrangement).
    void ClickTitleBar(CWnd* pChild)
    {
        QMdiSubWindow* sub = Sub(pChild);
        ASSERT_NE(sub, nullptr);
        // the first point of the title bar that no other window covers, past its icon
        for (int x = 30; x < sub->width() - 80; x += 10) {
            const QPoint g = sub->mapToGlobal(QPoint(x, 10));
            QWidget* under = QApplication::widgetAt(g);
            if (under == sub || (under && sub->isAncestorOf(under) && !qobject_cast<QMdiSubWindow*>(under))) {
                ClickAt(POINT{g.x(), g.y()});
                return;
            }
        }
        FAIL() << "the title bar of " << TextOf(pChild).toStdString() << " is covered";
    }

    // Chooses a window from the Window menu's list of windows by its title.
    void ChooseWindow(const QString& title)
    {
        QMenu* menu = OpenMenu(QStringLiteral("&Window"));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (!a->menu() && a->data().toUInt() >= AFX_IDM_FIRST_MDICHILD && a->text().contains(title)) {
                ClickAt(ScreenOf(menu, menu->actionGeometry(a).center()));
                return;
            }
        CloseMenu(menu);
        FAIL() << "no window " << title.toStdString() << " in the Window menu";
    }

    // ---- menus: opened by a click on the menu bar, items chosen by a click ----------------

    QMenu* OpenMenu(const QString& title)
    {
        return menuclicks::Open(Main() ? Main()->GetMainWindowWidget()->menuBar() : nullptr, title);
    }
    static QAction* ItemOf(QMenu* menu, UINT nID) { return menuclicks::ItemOf(menu, nID); }
    // Escape closes the menu; the menu bar keeps the keyboard until a second Escape.
    static void CloseMenu(QMenu* menu) { menuclicks::Close(menu); }
    // The items of a menu as it shows them when it opens: command id -> enabled.
    // The keyboard goes back where it was.
    std::map<UINT, bool> MenuState(const QString& title)
    {
        std::map<UINT, bool> state;
        const HWND hFocus = ::GetFocus();
        if (QMenu* menu = OpenMenu(title)) {
            for (QAction* a : menu->actions())
                if (!a->menu() && !a->isSeparator())
                    state[a->data().toUInt()] = a->isEnabled();
            CloseMenu(menu);
        }
        EXPECT_EQ(::GetFocus(), hFocus) << "the keyboard did not come back from the " << title.toStdString() << " menu";
        return state;
    }
    // Whether the menu showed the item enabled (a missing item fails).
    static bool On(const std::map<UINT, bool>& state, UINT nID)
    {
        const auto it = state.find(nID);
        EXPECT_NE(it, state.end()) << "the menu has no item " << nID;
        return it != state.end() && it->second;
    }
    // Opens the menu and clicks the item where it is; the item must be there and enabled.
    void Choose(const QString& title, UINT nID)
    {
        QMenu* menu = OpenMenu(title);
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, nID, title);
    }

    CStoreApp* m_pApp = nullptr;
    int m_exitCode = -1;
    QTemporaryDir m_dir;
    QString m_storePath;
    QString m_pdfPath;
    platform::HelpHook m_helpHook;
    int m_nPicture = 0;
};

const QString kFile = QStringLiteral("&File");
const QString kEdit = QStringLiteral("&Edit");
const QString kStore = QStringLiteral("&Store");

TEST_F(NewcomerSession, AWholeSessionTheUsersWay)
{
    CSplitChildFrame* pStoreFrame = nullptr;
    CStoredFormFrame* pBob = nullptr;
    CStoredFormFrame* pAlice = nullptr;

    Play([&] {
        Step("the program starts without a store", [&] {
            ASSERT_NE(Main(), nullptr);
            EXPECT_TRUE(Main()->IsWindowVisible());
            EXPECT_EQ(MainTitle(), QStringLiteral("StoreDesk"));
            EXPECT_EQ(Store(), nullptr);
            EXPECT_EQ(Active(), nullptr);
            // the window manager's placement (no frame of its own on this screen): a wide, low
            // main window, so that a person's form needs more than one page
            Main()->MoveWindow(0, 0, 1000, 520);
            PumpUntilIdle();
            EXPECT_EQ(m_pApp->GetProfileFilePath().ToQString(), ProfileFile()) << "the profile is read elsewhere";
            // the splash starts closing once the main window has been drawn, and goes a moment later
            PumpUntilIdle();
            EXPECT_EQ(m_pApp->m_pSplash, nullptr) << "the splash is not closing";
            platform::TimerClock::Advance(CSplashDlg::CLOSE_DELAY);
            PumpUntilIdle();
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(w->isVisible() && w != Main()->GetMainWindowWidget())
                    << "a window besides the main window: " << w->metaObject()->className() << " "
                    << w->windowTitle().toStdString();
            EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
            const std::map<UINT, bool> store = MenuState(kStore);
            EXPECT_FALSE(On(store, ID_STORE_OBJECT_FORM));
            EXPECT_FALSE(On(store, ID_STORE_MARK_MODIFIED));
            const std::map<UINT, bool> file = MenuState(kFile);
            EXPECT_TRUE(On(file, ID_APP_EXIT));
            EXPECT_TRUE(On(file, ID_FILE_MRU_FILE1)) << "the recent list in the File menu";
        });

        Step("open the demo store through File > Open Store", [&] {
            // the open dialog in its file mode: a click into the name, the path typed, a click on OK
            m_boxes->Answer(QStringLiteral("cannot show yet"), IDOK);
            m_boxes->Answer(QStringLiteral("may take long"), IDYES);
            bool typed = false;
            m_dialogs->OnModal(907, [&](CWnd* pDlg) {
                CWnd* pName = pDlg->GetDlgItem(1152);
                CWnd* pOk = pDlg->GetDlgItem(IDOK);
                ASSERT_TRUE(pName && pOk && pName->IsWindowVisible()) << "the dialog opens in its file mode";
                ClickAt(platform::test::ScreenCentre(pName->GetSafeHwnd()));
                pName->SendMessage(EM_SETSEL, 0, -1);
                platform::test::Type(pName->GetSafeHwnd(), m_storePath);
                PumpUntilIdle();
                CString text;
                pName->GetWindowText(text);
                typed = text.ToQString() == m_storePath;
                ClickAt(platform::test::ScreenCentre(pOk->GetSafeHwnd()));
            });
            const size_t before = m_boxes->Count();
            Choose(kFile, ID_FILE_OPEN);
            EXPECT_TRUE(typed) << "the path typed into the dialog";
            ASSERT_NE(Store(), nullptr);
            // one box: the large-store question, or the word that the stored kind is shown as the tree
            EXPECT_EQ(m_boxes->Count(), before + 1);
            EXPECT_EQ(Store()->GetKind(), 1) << "the store is shown as the tree";
            pStoreFrame = Store()->GetDiagramFrame();
            ASSERT_NE(pStoreFrame, nullptr);
            ExpectActive(pStoreFrame, QStringLiteral("demo"));
            EXPECT_TRUE(MainTitle().startsWith(QStringLiteral("StoreDesk - "))) << MainTitle().toStdString();
            ASSERT_NE(Names(), nullptr);
            EXPECT_GT(Names()->GetCount(), 3);
            EXPECT_TRUE(On(MenuState(kStore), ID_STORE_MARK_MODIFIED));
        });

        Step("expand the tree with the mouse and with *", [&] {
            CHierarchyTree* pTree = Tree();
            ASSERT_NE(pTree, nullptr);
            auto topItem = [&](const char16_t* text) {
                HTREEITEM h = pTree->GetRootItem();
                while (h && pTree->GetItemText(h) != CString(text))
                    h = pTree->GetNextSiblingItem(h);
                return h;
            };
            auto expanded = [&](HTREEITEM h) { return (pTree->GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
            // a click on the button before "Person" expands it
            HTREEITEM hPerson = topItem(u"Person");
            ASSERT_NE(hPerson, nullptr);
            ASSERT_TRUE(pTree->ItemHasChildren(hPerson));
            ASSERT_FALSE(expanded(hPerson));
            CRect rc;
            pTree->GetItemRect(hPerson, &rc, TRUE);
            POINT button{-1, rc.CenterPoint().y};
            for (int x = 0; x < rc.left && button.x < 0; ++x) {
                UINT flags = 0;
                if (pTree->HitTest(CPoint(x, button.y), &flags) == hPerson && (flags & TVHT_ONITEMBUTTON))
                    button.x = x + 3;
            }
            ASSERT_GE(button.x, 0) << "no button before Person";
            ClickAt(ScreenOf(pTree, button));
            EXPECT_TRUE(expanded(hPerson)) << "a click on the button expands";
            // "Address" (above it) selected by a click on its text, then *: it and everything below it
            HTREEITEM hCompany = topItem(u"Address");
            ASSERT_NE(hCompany, nullptr);
            pTree->GetItemRect(hCompany, &rc, TRUE);
            ClickAt(ScreenOf(pTree, rc.CenterPoint()));
            EXPECT_EQ(pTree->GetSelectedItem(), hCompany);
            EXPECT_EQ(::GetFocus(), pTree->GetSafeHwnd());
            EXPECT_FALSE(expanded(hCompany));
            TypeText(QStringLiteral("*"));
            EXPECT_TRUE(expanded(hCompany)) << "* expands the item";
            for (HTREEITEM h = pTree->GetChildItem(hCompany); h; h = pTree->GetNextSiblingItem(h))
                if (pTree->ItemHasChildren(h)) {
                    EXPECT_TRUE(expanded(h)) << "* expands all below";
                }
        });

        Step("open a stored name by double click", [&] {
            const POINT at = NameRow("alice");
            ASSERT_GE(at.x, 0) << "no row alice";
            DoubleClickAt(at);
            ASSERT_EQ(Forms().size(), 1u);
            pAlice = Forms()[0];
            ExpectActive(pAlice, QStringLiteral("Alice"));
            ExpectInsideArea(pAlice);
            EXPECT_FALSE(ShownPanels(FormOf(pAlice)).empty());
        });

        Step("open a stored name by Return", [&] {
            ClickTitleBar(pStoreFrame);
            ExpectActive(pStoreFrame, QStringLiteral("demo"));
            const POINT at = NameRow("bob");
            ASSERT_GE(at.x, 0) << "no row bob";
            ClickAt(at);
            EXPECT_EQ(::GetFocus(), Names()->GetSafeHwnd()) << "the click gives the list the keyboard";
            EXPECT_TRUE(On(MenuState(kStore), ID_STORE_OBJECT_FORM)) << "a name is selected";
            Press(VK_RETURN);
            ASSERT_EQ(Forms().size(), 2u);
            pBob = Forms()[1];
            ExpectActive(pBob, QStringLiteral("Bob"));
            ExpectInsideArea(pBob);
        });

        Step("page the form with its arrows", [&] {
            ASSERT_NE(pAlice, nullptr);
            ChooseWindow(TextOf(pAlice));
            ExpectActive(pAlice, QStringLiteral("Alice"));
            CStoredObjectForm* pForm = FormOf(pAlice);
            if (!pForm->m_bHasNextPage) {
                // all of alice's entries: more than one page
                ClickAt(platform::test::ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
            }
            ASSERT_TRUE(pForm->m_bHasNextPage) << "alice's form has one page only";
            ASSERT_TRUE(pForm->m_wndNextArrow.IsWindowVisible());
            EXPECT_FALSE(pForm->m_wndPrevArrow.IsWindowVisible());
            const POINT next = platform::test::ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd());
            const QRect area(Area()->viewport()->mapToGlobal(QPoint(0, 0)), Area()->viewport()->size());
            // the form that grew stays inside the area: its arrows are where the user can click them
            ExpectInsideArea(pAlice);
            ASSERT_TRUE(area.contains(QPoint(next.x, next.y)))
                << "the form runs past the bottom of the main window (its next-page arrow at " << next.x << ","
                << next.y << ")";
            // (a page may hold panels of any kind: texts, summaries, lists, arrays)
            const std::vector<CEntryPanel*> first = ShownEntryPanels(pForm);
            ASSERT_FALSE(first.empty());
            ClickAt(platform::test::ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd()));
            EXPECT_EQ(pForm->m_nPage, 1);
            const std::vector<CEntryPanel*> second = ShownEntryPanels(pForm);
            ASSERT_FALSE(second.empty());
            EXPECT_NE(second.front(), first.front()) << "the next page shows other entries";
            ASSERT_TRUE(pForm->m_wndPrevArrow.IsWindowVisible());
            ClickAt(platform::test::ScreenCentre(pForm->m_wndPrevArrow.GetSafeHwnd()));
            EXPECT_EQ(pForm->m_nPage, 0);
            EXPECT_EQ(ShownEntryPanels(pForm), first);
        });

        Step("walk the fields with Tab and Shift+Tab and copy a value with Ctrl+C", [&] {
            ASSERT_NE(pAlice, nullptr);
            CStoredObjectForm* pForm = FormOf(pAlice);
            const std::vector<CRefLabel*> labels = ShownLabels(pForm);
            ASSERT_GE(labels.size(), 3u);
            // a click into the first value, then the keyboard
            ClickAt(platform::test::ScreenCentre(labels[0]->GetSafeHwnd()));
            ASSERT_EQ(::GetFocus(), labels[0]->GetSafeHwnd());
            Press(VK_TAB);
            EXPECT_EQ(::GetFocus(), labels[1]->GetSafeHwnd());
            Press(VK_TAB);
            EXPECT_EQ(::GetFocus(), labels[2]->GetSafeHwnd());
            Press(VK_TAB, MK_SHIFT);
            ASSERT_EQ(::GetFocus(), labels[1]->GetSafeHwnd());
            CString value;
            labels[1]->GetWindowText(value);
            ASSERT_FALSE(value.IsEmpty());
            QApplication::clipboard()->clear();
            Press('C', MK_CONTROL);
            EXPECT_EQ(QApplication::clipboard()->text(), value.ToQString()) << "Ctrl+C before the menu";
            EXPECT_TRUE(On(MenuState(kEdit), ID_EDIT_COPY)) << "the value reached by Tab is selected";
            // the keyboard came back from the menu: the value is still selected
            QApplication::clipboard()->clear();
            Press('C', MK_CONTROL);
            EXPECT_EQ(QApplication::clipboard()->text(), value.ToQString()) << "Ctrl+C after the menu";
        });

        Step("follow a reference label", [&] {
            ASSERT_NE(pAlice, nullptr);
            CStoredObjectForm* pForm = FormOf(pAlice);
            CTextPanelBase* pEmployer = PanelOf(pForm, u"employer");
            ASSERT_NE(pEmployer, nullptr);
            if (!pEmployer->IsWindowVisible() && !pForm->m_bShowAll)
                ClickAt(platform::test::ScreenCentre(pForm->m_btnShowAll.GetSafeHwnd()));
            for (int page = 0; !pEmployer->IsWindowVisible() && pForm->m_bHasNextPage && page < 10; ++page)
                ClickAt(platform::test::ScreenCentre(pForm->m_wndNextArrow.GetSafeHwnd()));
            ASSERT_TRUE(pEmployer->IsWindowVisible()) << "the employer is on no page";
            DoubleClickAt(platform::test::ScreenCentre(pEmployer->m_wndLabel.GetSafeHwnd()));
            ASSERT_EQ(Forms().size(), 3u);
            CStoredFormFrame* pCompany = Forms()[2];
            EXPECT_EQ(pCompany->m_strShownClass, CString(u"Company"));
            ExpectActive(pCompany, TextOf(pCompany));
            ExpectInsideArea(pCompany);
        });

        Step("close the forms with Escape", [&] {
            ASSERT_EQ(Forms().size(), 3u);
            const HWND hCompany = Forms()[2]->GetSafeHwnd();
            Press(VK_ESCAPE);
            EXPECT_FALSE(::IsWindow(hCompany));
            ASSERT_EQ(Forms().size(), 2u);
            // the window that was active before it comes back to the front
            ExpectActive(pAlice, QStringLiteral("Alice"));
            // the store window comes to the front; the user brings alice's form back from the
            // Window menu's list and closes it too
            ChooseWindow(TextOf(pAlice));
            ExpectActive(pAlice, QStringLiteral("Alice"));
            const HWND hAlice = pAlice->GetSafeHwnd();
            Press(VK_ESCAPE);
            EXPECT_FALSE(::IsWindow(hAlice));
            pAlice = nullptr;
            EXPECT_EQ(Forms().size(), 1u);
        });

        Step("print preview at a readable size", [&] {
            ASSERT_NE(pStoreFrame, nullptr);
            // the store window to the front, and a click into its tree
            ClickTitleBar(pStoreFrame);
            CHierarchyTree* pTree = Tree();
            ASSERT_NE(pTree, nullptr);
            CRect rc;
            pTree->GetItemRect(pTree->GetRootItem(), &rc, TRUE);
            ClickAt(ScreenOf(pTree, rc.CenterPoint()));
            ExpectActive(pStoreFrame, QStringLiteral("demo"));
            CView* pView = pStoreFrame->GetActiveView();
            // the click made the tree's view the active one: printing follows it
            ASSERT_NE(pView, nullptr);
            EXPECT_STREQ(pView->GetRuntimeClass()->m_lpszClassName, "CStoreView");
            ASSERT_TRUE(On(MenuState(kFile), ID_FILE_PRINT_PREVIEW))
                << "File > Print Preview is disabled in the store window after a click into its tree (the active "
                   "view is the "
                << pView->GetRuntimeClass()->m_lpszClassName << ")";
            int pages = 0, pageWidth = 0, viewWidth = 0;
            const int seen = WhileModal<QPrintPreviewDialog>(
                [&] { Choose(kFile, ID_FILE_PRINT_PREVIEW); },
                [&](QPrintPreviewDialog* preview) {
                    PumpUntilIdle();
                    if (auto* view = preview->findChild<QPrintPreviewWidget*>()) {
                        pages = view->pageCount();
                        viewWidth = view->width();
                        const QPageLayout layout = preview->printer()->pageLayout();
                        pageWidth = int(layout.fullRectPixels(view->logicalDpiX()).width() * view->zoomFactor());
                    }
                    ScreenPicture().save(m_dir.filePath(QStringLiteral("preview.png")));
                    QTest::keyClick(preview, Qt::Key_Escape);
                });
            ASSERT_EQ(seen, 1) << "no preview window";
            EXPECT_GE(pages, 1);
            // a readable size: the page takes at least half of the preview's width
            EXPECT_GE(pageWidth * 2, viewWidth)
                << "the print preview shows its page at " << pageWidth << " of " << viewWidth << " pixels";
        });

        Step("print to a PDF file whose text can be extracted", [&] {
            ASSERT_TRUE(On(MenuState(kFile), ID_FILE_PRINT)) << "File > Print is disabled in the store window";
            const int seen = WhileModal<QPrintDialog>([&] { Choose(kFile, ID_FILE_PRINT); },
                                                      [&](QPrintDialog* dialog) { dialog->accept(); });
            EXPECT_LE(seen, 1);
            ASSERT_TRUE(QFile::exists(m_pdfPath)) << "nothing was printed";
            const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
            if (tool.isEmpty())
                GTEST_SKIP() << "pdftotext is not installed: the printed text is not checked";
            QProcess extract;
            extract.start(tool, {m_pdfPath, QStringLiteral("-")});
            ASSERT_TRUE(extract.waitForFinished(30000));
            const QString text = QString::fromUtf8(extract.readAllStandardOutput());
            EXPECT_TRUE(text.contains(QStringLiteral("Person")))
                << "the printed page holds no extractable text of the tree (\"" << text.left(80).toStdString() << "\")";
        });

        Step("F1 on the main window and on a form shows the help window", [&] {
            ExpectActive(pStoreFrame, QStringLiteral("demo"));
            Press(VK_F1);
            QWidget* help = platform::HelpService::Window();
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible());
            EXPECT_EQ(help->windowTitle(), QStringLiteral("StoreDesk Help"));
            EXPECT_EQ(U8(platform::HelpService::ShownPage()), "store.html");
            help->close(); // it lies over the main window's menu bar
            PumpUntilIdle();
            // bob's form to the front by a click on its title bar, then F1
            ASSERT_NE(pBob, nullptr);
            ChooseWindow(TextOf(pBob));
            ExpectActive(pBob, QStringLiteral("Bob"));
            Press(VK_F1);
            help = platform::HelpService::Window();
            ASSERT_NE(help, nullptr) << "F1 on the form shows no help window";
            EXPECT_EQ(U8(platform::HelpService::ShownPage()), "form.html");
            help->close();
            PumpUntilIdle();
        });

        Step("the View menu hides and shows the status bar and refreshes all windows", [&] {
            const QString view = QStringLiteral("&View");
            ASSERT_TRUE(Main()->m_wndStatusBar.IsWindowVisible());
            Choose(view, ID_VIEW_STATUS_BAR);
            EXPECT_FALSE(Main()->m_wndStatusBar.IsWindowVisible());
            Choose(view, ID_VIEW_STATUS_BAR);
            EXPECT_TRUE(Main()->m_wndStatusBar.IsWindowVisible());
            // Refresh All reaches the open windows; they stay as they were
            const int names = Names() ? Names()->GetCount() : -1;
            Choose(view, ID_VIEW_REFRESH_ALL);
            EXPECT_EQ(Names() ? Names()->GetCount() : -1, names);
            EXPECT_EQ(Forms().size(), 1u);
        });

        Step("Window > Close Object Windows closes the forms", [&] {
            ASSERT_EQ(Forms().size(), 1u);
            Choose(QStringLiteral("&Window"), ID_WINDOW_CLOSE_OBJECTS);
            EXPECT_TRUE(Forms().empty());
            pBob = nullptr;
            ExpectActive(pStoreFrame, QStringLiteral("demo"));
        });

        Step("File > Exit ends the program", [&] {
            // the closing question, if one comes, is answered No (nothing is saved)
            m_boxes->Answer(QString(), IDNO);
            EXPECT_TRUE(On(MenuState(kFile), ID_APP_EXIT));
            Choose(kFile, ID_APP_EXIT);
            EXPECT_EQ(Main(), nullptr) << "the main window is still there";
            EXPECT_EQ(Store(), nullptr);
        });
    });
    EXPECT_EQ(m_exitCode, 0) << "the program's exit code";
}

} // namespace
