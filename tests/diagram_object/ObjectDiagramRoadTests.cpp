// The roads a user takes to object diagrams through the program's real set-up (the application,
// its main frame, the demo store): a stored diagram chosen from the Store menu and brought back
// from the Window menu, a diagram of an object asked for from its form's context menu, nodes
// clicked, grown with Ctrl+click and zoomed. Each test checks what the user then sees.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/DiagramDoc.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/StoreListBox.h>
#include <forms/StoredObjectForm.h>
#include <res/IdsObjectDiagram.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreView.h>
#include <res/IdsStoredForm.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

class ObjectDiagramRoadTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenDemo(), nullptr);
        PumpUntilIdle();
    }
    CString ZoomBoxText()
    {
        CString text;
        MainFrame()->m_wndZoomBar.m_wndZoom.GetWindowText(text);
        return text;
    }
    QMenuBar* MenuBar() { return MainFrame()->GetMainWindowWidget()->menuBar(); }
    void Choose(const QString& title, UINT nID)
    {
        QMenu* menu = menuclicks::Open(MenuBar(), title);
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, nID, title);
        PumpUntilIdle();
    }
    // Clicks the item of the menu whose text holds the fragment.
    void ChooseByText(const QString& title, const QString& fragment)
    {
        QMenu* menu = menuclicks::Open(MenuBar(), title);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->text().contains(fragment)) {
                menuclicks::ClickAt(menuclicks::ScreenOf(menu, menu->actionGeometry(a).center()));
                PumpUntilIdle();
                return;
            }
        menuclicks::Close(menu);
        FAIL() << "no item " << fragment.toStdString() << " in " << title.toStdString();
    }
    // The screen point of the node's centre where the view shows it.
    static POINT ScreenOfNode(CDiagramView* pView, const CDiagramNode* pNode)
    {
        const CPoint centre = pNode->GetRect().CenterPoint();
        CPoint device(centre.x * pView->GetZoom() / 100, centre.y * pView->GetZoom() / 100);
        device -= pView->GetScrollPosition();
        POINT pt{device.x, device.y};
        ::ClientToScreen(pView->GetSafeHwnd(), &pt);
        return pt;
    }
    // Scrolls the node into the view's middle (as ScrollToNode does) so that a click reaches it.
    static void Reveal(CDiagramView* pView, CDiagramNode* pNode)
    {
        pView->ScrollToNode(pNode);
        PumpUntilIdle();
    }
    // How many pixels of the node's area in the view are the selection's red.
    static int RedPixels(CDiagramView* pView, const CDiagramNode* pNode)
    {
        const QImage image = platform::test::Grab(pView);
        CRect rc = pNode->GetRect();
        rc = CRect(rc.left * pView->GetZoom() / 100, rc.top * pView->GetZoom() / 100, rc.right * pView->GetZoom() / 100,
                   rc.bottom * pView->GetZoom() / 100);
        rc.OffsetRect(-pView->GetScrollPosition());
        int n = 0;
        for (int y = std::max<int>(0, rc.top); y <= rc.bottom && y < image.height(); ++y)
            for (int x = std::max<int>(0, rc.left); x <= rc.right && x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    ++n;
            }
        return n;
    }
    CDiagramNode* ObjectNodeShowing(CDiagramModel* pModel, StoreValueRef* pObject)
    {
        for (POSITION pos = pModel->m_pNodes->m_items.GetHeadPosition(); pos;) {
            auto* pNode = dynamic_cast<CObjectNode*>(pModel->m_pNodes->m_items.GetNext(pos));
            if (pNode && pNode->ShowsObject(pObject))
                return pNode;
        }
        return nullptr;
    }
};

TEST_F(ObjectDiagramRoadTest, AStoredDiagramOpensAsAnIconComesBackFromTheWindowMenuAndIsClickedAndZoomed)
{
    // Store > Open Object Diagram...: the stored diagram's name chosen in the dialog
    m_dialogs->OnModal(158, [](CWnd* pDlg) {
        pDlg->SetDlgItemText(1019, u"Acme staff");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    Choose(QStringLiteral("&Store"), ID_DIAGRAM_NEW_OBJECT);
    ASSERT_EQ(App().m_diagramFrames.GetCount(), 1) << "no diagram opened";
    auto* pFrame = dynamic_cast<CChildFrame*>(App().m_diagramFrames.GetHead());
    ASSERT_NE(pFrame, nullptr);
    auto* pDoc = dynamic_cast<CDiagramDoc*>(pFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_TRUE(pFrame->IsIconic()) << "a diagram opens as an icon";
    EXPECT_FALSE(pDoc->m_bShown);
    // the stored contents: Acme at the root, its departments below it, their members below them
    CDiagramModel* pModel = pDoc->m_pModel;
    auto acme = std::unique_ptr<StoreValueRef>(g_session->LookupObject(CString(u"Acme")));
    CDiagramNode* pRoot = pModel->GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_TRUE(pRoot->ShowsObject(acme.get()));
    ASSERT_GE(pRoot->m_children.GetCount(), 2);
    EXPECT_GT(pModel->GetNodeCount(), 1 + int(pRoot->m_children.GetCount())) << "the members are shown too";

    // the Window menu's entry brings it back at its normal size
    ChooseByText(QStringLiteral("&Window"), pDoc->GetTitle().ToQString());
    EXPECT_FALSE(pFrame->IsIconic());
    EXPECT_EQ(MainFrame()->MDIGetActive(), pFrame);
    CDiagramView* pView = pDoc->GetDiagramView();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetZoom(), 80) << "the stored zoom";
    EXPECT_EQ(ZoomBoxText().Find(u"80"), 0) << "the zoom box shows it";

    // a click on a department selects it: it is drawn in red
    CDiagramNode* pDepartment = pRoot->m_children.GetHead();
    Reveal(pView, pDepartment);
    pView->GetDocument()->DeselectAll(nullptr, nullptr);
    pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpUntilIdle();
    EXPECT_EQ(RedPixels(pView, pDepartment), 0);
    EXPECT_TRUE(pDoc->m_bShown) << "seen once at normal size: closing it will ask";
    platform::test::ClickAt(ScreenOfNode(pView, pDepartment));
    PumpUntilIdle();
    EXPECT_TRUE(pDepartment->m_bSelected);
    EXPECT_EQ(pModel->GetSelectedNode(), pDepartment);
    EXPECT_GT(RedPixels(pView, pDepartment), 0) << "the selected node is not drawn in red";

    // Ctrl+click grows nothing in a diagram that is not read-only
    const int nNodes = pModel->GetNodeCount();
    platform::test::ClickAt(ScreenOfNode(pView, pDepartment), MK_CONTROL);
    PumpUntilIdle();
    EXPECT_EQ(pModel->GetNodeCount(), nNodes);
    EXPECT_FALSE(pDepartment->IsExpanded());

    // View > Zoom In: 5 % more, in the view and in the zoom box
    const QImage before = platform::test::Grab(pView);
    const CSize sizeBefore = pView->GetTotalSize();
    Choose(QStringLiteral("&View"), ID_ZOOM_IN);
    EXPECT_EQ(pView->GetZoom(), 85);
    EXPECT_EQ(pFrame->GetFrameZoom(), 85);
    EXPECT_EQ(ZoomBoxText().Find(u"85"), 0);
    EXPECT_GT(pView->GetTotalSize().cx, sizeBefore.cx) << "the scrolled area grows with the zoom";
    EXPECT_GT(platform::test::ImageDiff(before, platform::test::Grab(pView)), 0);

    // closing it asks, because it was shown and changed; No closes it and its contents stay
    pDoc->SetModifiedFlag(TRUE);
    m_boxes->Answer(QString(), IDNO);
    const size_t nBoxes = m_boxes->Count();
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_EQ(m_boxes->Count(), nBoxes + 1);
    EXPECT_TRUE(App().m_diagramFrames.IsEmpty());
}

TEST_F(ObjectDiagramRoadTest, AnObjectsDiagramFromItsFormGrowsWithCtrlClickAndZoomsOut)
{
    // alice's form, opened with a double click on her row in the stored names
    CStoreListView* pListView = Primary()->GetStoreListView();
    ASSERT_NE(pListView, nullptr);
    CStoreListBox* pList = &pListView->m_wndNames;
    POINT row{-1, -1};
    for (int i = 0; i < pList->GetCount(); ++i)
        if (pList->GetItem(i)->m_strName == CString(u"alice")) {
            pList->SetTopIndex(i);
            PumpUntilIdle();
            CRect rc;
            pList->GetItemRect(i, &rc);
            row = POINT{rc.left + 30, rc.top + rc.Height() / 2};
            ::ClientToScreen(pList->GetSafeHwnd(), &row);
        }
    ASSERT_GE(row.x, 0) << "no row alice";
    platform::test::DoubleClickAt(row);
    PumpUntilIdle();
    ASSERT_EQ(App().m_objectForms.GetCount(), 1);
    CFormChildFrame* pForm = App().m_objectForms.GetHead();

    // the form's context menu: Object Diagram
    m_menus->Choose(ID_FORM_OPEN_OBJECT_DIAGRAM);
    CRect rcForm;
    pForm->GetClientRect(&rcForm);
    POINT corner{rcForm.right - 8, rcForm.bottom - 8};
    ::ClientToScreen(pForm->GetSafeHwnd(), &corner);
    platform::test::ClickAt(corner, 0, true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 1u) << "no context menu on the form";
    ASSERT_EQ(App().m_readOnlyDiagramFrames.GetCount(), 1) << "no object diagram opened";
    auto* pFrame = dynamic_cast<CChildFrame*>(App().m_readOnlyDiagramFrames.GetHead());
    ASSERT_NE(pFrame, nullptr);
    EXPECT_FALSE(pFrame->IsIconic()) << "the diagram of an object opens at its normal size";
    EXPECT_EQ(MainFrame()->MDIGetActive(), pFrame);
    auto* pDoc = dynamic_cast<CReadOnlyDiagramDoc*>(pFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    CDiagramView* pView = pDoc->GetDiagramView();
    ASSERT_NE(pView, nullptr);
    CDiagramModel* pModel = pDoc->m_pModel;
    ASSERT_TRUE(pModel->GetRoot() && pModel->GetRoot()->IsExpanded()) << "alice's node grew at once";

    // Ctrl+click on her employer's node grows it along the company's relationships
    auto acme = std::unique_ptr<StoreValueRef>(g_session->LookupObject(CString(u"Acme")));
    CDiagramNode* pEmployer = ObjectNodeShowing(pModel, acme.get());
    ASSERT_NE(pEmployer, nullptr);
    ASSERT_FALSE(pEmployer->IsExpanded());
    Reveal(pView, pEmployer);
    const QImage before = platform::test::Grab(pView);
    const int nNodes = pModel->GetNodeCount();
    platform::test::ClickAt(ScreenOfNode(pView, pEmployer), MK_CONTROL);
    PumpUntilIdle();
    EXPECT_TRUE(pEmployer->IsExpanded());
    EXPECT_GT(pModel->GetNodeCount(), nNodes) << "the company's departments and logo came";
    EXPECT_GT(pEmployer->m_children.GetCount(), 0);
    EXPECT_TRUE(pEmployer->m_bSelected) << "the grown node is selected";
    EXPECT_GT(platform::test::ImageDiff(before, platform::test::Grab(pView)), 0) << "the view shows nothing new";

    // the context menu offers growing only while the node has not grown
    m_menus->Escape();
    platform::test::ClickAt(ScreenOfNode(pView, pEmployer), 0, true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 2u);
    const auto* pExpand = m_menus->LastItem(ID_OBJDIAG_NEW_OR_EXPAND);
    ASSERT_NE(pExpand, nullptr);
    EXPECT_FALSE(pExpand->enabled) << "the node has grown already";

    // a double click opens the node's object in a form, and the node shows the open form; the
    // context menu's Close Forms of Object closes it again
    const INT_PTR nForms = App().m_objectForms.GetCount();
    Reveal(pView, pEmployer);
    platform::test::DoubleClickAt(ScreenOfNode(pView, pEmployer));
    PumpUntilIdle();
    ASSERT_EQ(App().m_objectForms.GetCount(), nForms + 1) << "no form of the company opened";
    EXPECT_TRUE(pEmployer->m_bFormOpen);
    // the form came in front of the diagram: the diagram is brought back, as a click on its title does
    MainFrame()->MDIActivate(pFrame);
    PumpUntilIdle();
    m_menus->Choose(ID_OBJDIAG_CLOSE_FORMS);
    platform::test::ClickAt(ScreenOfNode(pView, pEmployer), 0, true);
    PumpUntilIdle();
    EXPECT_EQ(App().m_objectForms.GetCount(), nForms);
    EXPECT_FALSE(pEmployer->m_bFormOpen) << "the node still shows a form";

    // the zoom commands of the frame: out twice, then in; a click on empty space drops the selection
    Choose(QStringLiteral("&View"), ID_ZOOM_OUT);
    Choose(QStringLiteral("&View"), ID_ZOOM_OUT);
    EXPECT_EQ(pView->GetZoom(), 90);
    Choose(QStringLiteral("&View"), ID_ZOOM_IN);
    EXPECT_EQ(pView->GetZoom(), 95);
    EXPECT_EQ(pFrame->GetFrameZoom(), 95);
    POINT empty{2, 2};
    ::ClientToScreen(pView->GetSafeHwnd(), &empty);
    platform::test::ClickAt(empty);
    PumpUntilIdle();
    EXPECT_EQ(pModel->GetSelectedNode(), nullptr);
    EXPECT_FALSE(pEmployer->m_bSelected);
}

TEST_F(ObjectDiagramRoadTest, CtrlClickOnARowOfAListNodeAddsThatElementToTheSameDiagram)
{
    CString strClass(u"Person");
    App().OpenObjectDiagram(g_session->LookupObject(CString(u"alice")), strClass);
    PumpUntilIdle();
    ASSERT_EQ(App().m_readOnlyDiagramFrames.GetCount(), 1);
    auto* pDoc = dynamic_cast<CDiagramDoc*>(App().m_readOnlyDiagramFrames.GetHead()->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    CDiagramModel* pModel = pDoc->m_pModel;
    CListNode* pFriends = nullptr;
    for (POSITION pos = pModel->m_pNodes->m_items.GetHeadPosition(); pos && !pFriends;)
        pFriends = dynamic_cast<CListNode*>(pModel->m_pNodes->m_items.GetNext(pos));
    ASSERT_NE(pFriends, nullptr) << "alice's friends show in no list node";
    ASSERT_NE(pFriends->m_pList, nullptr);
    ASSERT_GT(pFriends->m_pList->GetCount(), 0);
    pDoc->GetDiagramView()->ScrollToNode(pFriends);
    PumpUntilIdle();
    ASSERT_TRUE(pFriends->m_pList->IsWindowVisible()) << "the list shows at this zoom";

    CRect rcRow;
    pFriends->m_pList->GetItemRect(0, &rcRow);
    POINT row{rcRow.left + 20, rcRow.top + rcRow.Height() / 2};
    ::ClientToScreen(pFriends->m_pList->GetSafeHwnd(), &row);
    const int nNodes = pModel->GetNodeCount();
    platform::test::ClickAt(row, MK_CONTROL);
    PumpUntilIdle();
    EXPECT_EQ(App().m_readOnlyDiagramFrames.GetCount(), 1) << "no second diagram opens";
    ASSERT_GT(pModel->GetNodeCount(), nNodes);
    ASSERT_EQ(pFriends->m_children.GetCount(), 1);
    CDiagramNode* pAdded = pFriends->m_children.GetHead();
    std::unique_ptr<StoreValueRef> pRowObject(pFriends->m_pList->GetSelectedObject());
    EXPECT_TRUE(pAdded->ShowsObject(pRowObject.get()));
    EXPECT_TRUE(pAdded->IsExpanded()) << "the added element grows at once";
    // the second Ctrl+click on the same row adds nothing more
    const int nAfter = pModel->GetNodeCount();
    platform::test::ClickAt(row, MK_CONTROL);
    PumpUntilIdle();
    EXPECT_EQ(pModel->GetNodeCount(), nAfter);
}

TEST_F(ObjectDiagramRoadTest, ClicksOnALinkOrAListNodeGrowNothingAndTheListHidesBelowFortyPercent)
{
    CString strClass(u"Person");
    App().OpenObjectDiagram(g_session->LookupObject(CString(u"alice")), strClass);
    PumpUntilIdle();
    ASSERT_EQ(App().m_readOnlyDiagramFrames.GetCount(), 1);
    auto* pFrame = dynamic_cast<CChildFrame*>(App().m_readOnlyDiagramFrames.GetHead());
    auto* pDoc = dynamic_cast<CDiagramDoc*>(pFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    CDiagramView* pView = pDoc->GetDiagramView();
    CDiagramModel* pModel = pDoc->m_pModel;
    CListNode* pList = nullptr;
    for (POSITION pos = pModel->m_pNodes->m_items.GetHeadPosition(); pos && !pList;)
        pList = dynamic_cast<CListNode*>(pModel->m_pNodes->m_items.GetNext(pos));
    ASSERT_NE(pList, nullptr);
    pView->ScrollToNode(pModel->GetRoot());
    PumpUntilIdle();
    ASSERT_EQ(pModel->GetSelectedNode(), pModel->GetRoot());

    // a click on a link's label drops the selection
    auto* pLink = static_cast<CDiagramLink*>(pModel->m_pLinks->m_items.GetHead());
    const CPoint label = pLink->m_rcLabel1.CenterPoint();
    POINT pt{LONG(label.x * pView->GetZoom() / 100 - pView->GetScrollPosition().x),
             LONG(label.y * pView->GetZoom() / 100 - pView->GetScrollPosition().y)};
    ASSERT_EQ(pModel->HitTest(label), pLink);
    ::ClientToScreen(pView->GetSafeHwnd(), &pt);
    platform::test::ClickAt(pt);
    PumpUntilIdle();
    EXPECT_EQ(pModel->GetSelectedNode(), nullptr);
    EXPECT_FALSE(pModel->GetRoot()->m_bSelected);

    // Ctrl+click on a list node's caption grows nothing
    const int nNodes = pModel->GetNodeCount();
    POINT caption{LONG((pList->m_pos.x + pList->m_size.cx / 2) * pView->GetZoom() / 100 - pView->GetScrollPosition().x),
                  LONG((pList->m_pos.y + 8) * pView->GetZoom() / 100 - pView->GetScrollPosition().y)};
    ::ClientToScreen(pView->GetSafeHwnd(), &caption);
    platform::test::ClickAt(caption, MK_CONTROL);
    PumpUntilIdle();
    EXPECT_EQ(pModel->GetNodeCount(), nNodes);
    EXPECT_FALSE(pList->IsExpanded());

    // the embedded list shows from 40 % on
    const struct {
        int zoom;
        bool shown;
    } zooms[] = {{35, false}, {40, true}, {100, true}};
    for (const auto& z : zooms) {
        pFrame->SetZoom(z.zoom, TRUE);
        PumpUntilIdle();
        EXPECT_EQ(bool(pList->m_pList->IsWindowVisible()), z.shown) << z.zoom << " %";
    }
}

TEST_F(ObjectDiagramRoadTest, TheFramesZoomOutStopsAtTenAndFitsTheWindow)
{
    CString strClass(u"Person");
    App().OpenObjectDiagram(g_session->LookupObject(CString(u"bob")), strClass);
    PumpUntilIdle();
    auto* pFrame = dynamic_cast<CChildFrame*>(App().m_readOnlyDiagramFrames.GetHead());
    ASSERT_NE(pFrame, nullptr);
    auto* pDoc = dynamic_cast<CDiagramDoc*>(pFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    const struct {
        int from;
        int after;
    } cases[] = {{10, 10}, {11, 6}, {100, 95}};
    for (const auto& c : cases) {
        pFrame->SetZoom(c.from, TRUE);
        pFrame->SendMessage(WM_COMMAND, ID_ZOOM_OUT);
        EXPECT_EQ(pFrame->GetFrameZoom(), c.after) << "from " << c.from;
    }
    pFrame->SendMessage(WM_COMMAND, ID_ZOOM_FIT);
    CRect rc;
    pDoc->GetDiagramView()->GetClientRect(&rc);
    const int nFit = std::max(5, CDiagramView::FitZoom(pDoc->GetExtent(), rc.Size()));
    EXPECT_EQ(pFrame->GetFrameZoom(), nFit);
    EXPECT_EQ(pDoc->GetDiagramView()->GetZoom(), nFit);
    pFrame->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    EXPECT_EQ(pFrame->GetFrameZoom(), nFit + 5) << "zoom in goes on from the fitted zoom";
}

} // namespace
