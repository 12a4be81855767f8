// The store view and the store document's split child frame: the zoom and print rules, the
// pane ratios, picks and drags at a zoom through real mouse input, a drag whose capture is
// lost, the zoom commands, printing over a grid of pages, and pictures of the frame.
#include <platform/framework.h>
#include <platform/testkit.h>
#include <platform/gdi/Printing.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <documents/ZoomDiagramView.h>
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/hierarchy/HierarchyTree.h>
#include <engine/dict/StoreDictionary.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>
#include <tests/documents_store_view/BoxModel.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using platform::test::PumpUntilIdle;

namespace {

// Where the pictures of the tests go: $STOREVIEW_SHOTS, else a folder in the temporary
// directory (printed so that a person can look at them).
QString ShotDir()
{
    // An unset variable and an empty one read the same here, and both lead to the folder in the
    // temporary directory.
    QString dir = qEnvironmentVariable("STOREVIEW_SHOTS");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("storeview-shots"));
    // Creates missing parent folders as well and accepts a folder that is already there, so each
    // caller can ask for the directory afresh.
    QDir().mkpath(dir);
    return dir;
}

void SaveShot(const QImage& image, const char* name)
{
    const QString path = QDir(ShotDir()).filePath(QString::fromLatin1(name));
    image.save(path);
    std::printf("picture: %s\n", path.toLocal8Bit().constData());
}

// Counts page objects by searching the raw bytes, which works as long as the page dictionaries are
// not compressed. Returns -1 when the file cannot be opened, so a job that wrote nothing differs
// from one with no pages.
int CountPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    const QByteArray key("/Type /Page");
    int pages = 0;
    // The page tree node reads "/Type /Pages" and also matches the key, so a match followed by 's'
    // is left out: one tree node and four pages give 4. The size test comes first because a match
    // may end the data.
    for (qsizetype at = data.indexOf(key); at >= 0; at = data.indexOf(key, at + key.size()))
        if (at + key.size() >= data.size() || data[at + key.size()] != 's')
            ++pages;
    return pages;
}

} // namespace

// ---- the rules as pure functions

TEST(StoreViewRules, FitZoom)
{
    // The fit is the smaller of the two side ratios in percent: 600 of 1000 gives 60 and 600 of
    // 500 gives 120, so 60 is expected. The third value matters only where the extent has an empty
    // side, since then it is handed back.
    struct Case {
        SIZE extent;
        SIZE client;
        int current;
        int expected;
    } cases[] = {
        {{1000, 500}, {600, 600}, 100, 60}, // the smaller of 60 and 120
        {{1000, 500}, {30, 600}, 100, 5},   // a fit of 3 reads as 5
        {{0, 0}, {600, 600}, 130, 130},     // an empty extent keeps the zoom
        {{1000, 0}, {600, 600}, 75, 75},    // so does one empty side
        {{200, 100}, {0, 0}, 100, 5},       // no client area: the smallest zoom
        {{10, 10}, {32000, 32000}, 100, CStoreView::kMaxZoom},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStoreView::FitZoom(c.extent, c.client, c.current), c.expected)
            << c.extent.cx << "x" << c.extent.cy << " in " << c.client.cx << "x" << c.client.cy;
}

TEST(StoreViewRules, StoredZoomBelowFiveReadsAsFive)
{
    // Each value below the limit must be raised to it, the negative ones and zero included; 5
    // itself and 250 further down must pass unchanged.
    for (int stored : {-100, -1, 0, 4})
        EXPECT_EQ(CStoreView::ClampZoom(stored), 5) << stored;
    EXPECT_EQ(CStoreView::ClampZoom(5), 5);
    EXPECT_EQ(CStoreView::ClampZoom(250), 250);
}

TEST(StoreViewRules, PrintPercentSpreadsTheExtentOverTheGrid)
{
    // 1000 x 1000 pages, an extent of 1000 x 500: one page at 100 %, two across at 200 %,
    // two down still 200 % (the width decides).
    EXPECT_EQ(CStoreView::PrintPercent(1000, 1000, 1, 1, CSize(1000, 500)), 100);
    // Across, 2 x 1000 pixels over 1000 units give 200 %; down, 1000 pixels over 500 units give
    // 200 % as well. With a second row the height would allow 400 %, but the smaller figure wins.
    EXPECT_EQ(CStoreView::PrintPercent(1000, 1000, 2, 1, CSize(1000, 500)), 200);
    EXPECT_EQ(CStoreView::PrintPercent(1000, 1000, 2, 2, CSize(1000, 500)), 200);
    // The plain result would be 0.1 %, which as a whole number is 0 and would print nothing, so
    // the lower limit applies.
    EXPECT_EQ(CStoreView::PrintPercent(100, 100, 1, 1, CSize(100000, 100000)), CStoreView::kMinPrintPercent);
    // an empty extent divides by nothing: printed at 100 %
    EXPECT_EQ(CStoreView::PrintPercent(1000, 1000, 2, 2, CSize(0, 0)), 100);
    // One empty side is enough for the 100 % answer, although the other side alone would have
    // given 400 %.
    EXPECT_EQ(CStoreView::PrintPercent(1000, 1000, 2, 2, CSize(500, 0)), 100);
}

TEST(SplitFrameRules, RatiosStayFiniteAndPanesAddUp)
{
    // A ratio is the second pane's size over the first's, so closing the first pane divides by
    // zero. Infinity must end at the largest ratio, while NaN, which fails every comparison, needs
    // an answer of its own: 0, the second pane closed.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CSplitChildFrame::ClampRatio(inf), CSplitChildFrame::kMaxRatio);
    EXPECT_EQ(CSplitChildFrame::ClampRatio(nan), 0.0);
    EXPECT_EQ(CSplitChildFrame::ClampRatio(-2.0), 0.0);
    EXPECT_EQ(CSplitChildFrame::ClampRatio(3.0), 3.0);

    // The second pane's size is the first argument: 300 over 100 gives 3.0. Two empty panes give
    // 0.0 rather than the NaN of 0 / 0.
    EXPECT_EQ(CSplitChildFrame::PaneRatio(300, 0), CSplitChildFrame::kMaxRatio); // first pane dragged to zero
    EXPECT_EQ(CSplitChildFrame::PaneRatio(0, 300), 0.0);
    EXPECT_EQ(CSplitChildFrame::PaneRatio(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(CSplitChildFrame::PaneRatio(300, 100), 3.0);

    // For 800 pixels and a ratio of 3 the first pane gets 800 / 4 = 200 and the second 600.
    // Fractions are cut off, so a pair may add up to 799, as 600 and 199 do for a third; code that
    // uses both sizes has to bear that pixel.
    struct Case {
        double ratio;
        int first;
        int second;
    } cases[] = {
        {1.0 / 3.0, 600, 199}, {3.0, 200, 600}, {0.0, 800, 0}, {inf, 0, 799}, {nan, 800, 0}, {1.0e12, 0, 799},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSplitChildFrame::FirstPaneSize(800, c.ratio), c.first) << c.ratio;
        EXPECT_EQ(CSplitChildFrame::SecondPaneSize(800, c.ratio), c.second) << c.ratio;
    }
}

TEST(SplitFrameRules, KindIcons)
{
    // The two arrays are read in step, so a new kind needs an entry in both at the same index.
    // Kinds outside 1 to 5 must answer 0, meaning no icon.
    const int kinds[] = {1, 2, 3, 4, 5, 0, 6, kNotSet};
    const UINT icons[] = {212, 202, 211, 205, 210, 0, 0, 0};
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(CSplitChildFrame::KindIconId(kinds[i]), icons[i]) << kinds[i];
}

// ---- the view and the frame on a store document

class StoreViewTest : public StoreDocFixture {
protected:
    // The factory and the dialog hook are set through free functions and would outlive the test,
    // so they are taken back here, before the base closes the documents. The preview hook is not
    // among them; the test that sets it restores it itself.
    void TearDown() override
    {
        platform::SetPrinterFactory(nullptr);
        platform::SetPrintDialogHook(nullptr);
        StoreDocFixture::TearDown();
    }

    // The tiny store open with the box model in place of its tree: node A at (50, 50) and B
    // at (300, 200), both 100 x 40.
    CBoxModel* OpenWithBoxes()
    {
        // Null is returned when the store, its view or its frame is lacking, so callers assert on
        // the result before they touch m_pView or m_pFrame.
        CStoreDoc* pDoc = OpenTiny();
        if (!pDoc)
            return nullptr;
        m_pDoc = pDoc;
        m_pView = pDoc->GetStoreView();
        m_pFrame = PrimaryFrame();
        if (!m_pView || !m_pFrame)
            return nullptr;
        auto* pModel = new CBoxModel(pDoc->m_strObjectName);
        pModel->AddBox(u"A", CRect(50, 50, 150, 90));
        pModel->AddBox(u"B", CRect(300, 200, 400, 240));
        // The document's own model is deleted before its pointer is replaced. From here on the new
        // model is reached through the document, and tests must not delete it.
        delete pDoc->m_pContent;
        pDoc->m_pContent = pModel;
        // The document's kind has to agree with the kind the model gave itself in its constructor.
        pDoc->m_nKind = 3;
        m_pFrame->MoveWindow(0, 0, 900, 560);
        PumpUntilIdle();
        // With the diagram pane alone the view gets as much of the 900 x 560 frame as possible, so
        // the device points of both boxes can be clicked without scrolling.
        m_pFrame->SetPaneLayout(CSplitChildFrame::kLayoutDiagram);
        // The model was swapped behind the view's back, so the view is told to read it again
        // before any test sends input.
        m_pView->OnUpdate(nullptr, 0, nullptr);
        PumpUntilIdle();
        return pModel;
    }
    CBoxNode* Node(CBoxModel* pModel, const char16_t* name)
    {
        return static_cast<CBoxNode*>(pModel->FindNodeByName(name));
    }
    // A logical point as a client point of the view at its zoom (not scrolled).
    CPoint Device(CPoint logical) const
    {
        // Whole-number arithmetic: at 200 % the point (60, 60) becomes (120, 120). A scrolled view
        // needs its scroll position taken off as well, and this uses the zoom of m_pView, not that
        // of another view.
        return CPoint(logical.x * m_pView->m_nZoom / 100, logical.y * m_pView->m_nZoom / 100);
    }
    // Runs the view's real print command with both outside parts replaced: the printer writes a
    // PDF and the dialog is accepted at once. Both must be set before the command is sent.
    QString PrintToPdf(const char* name)
    {
        // The folder is a member so that the PDF outlives this call; the next call or the end of
        // the test removes it together with the file.
        m_pdfDir = std::make_unique<QTemporaryDir>();
        const QString pdf = m_pdfDir->filePath(QString::fromLatin1(name));
        // The path is captured by value because the factory stays installed after this function
        // has returned.
        platform::SetPrinterFactory([pdf]() {
            auto p = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return p;
        });
        platform::SetPrintDialogHook([](CPrintInfo*) { return TRUE; });
        m_pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        PumpUntilIdle();
        return pdf;
    }
    // Each page of the job drawn as the printer gets it, on a white page of w x h pixels.
    std::vector<QImage> RenderPages(int w, int h)
    {
        // Follows the call order of a print job: OnPreparePrinting once, which settles the page
        // count, then OnPrepareDC and OnPrint for each page. No print dialog is wanted here, hence
        // the direct flag.
        CPrintInfo info;
        info.m_bDirect = TRUE;
        EXPECT_TRUE(m_pView->OnPreparePrinting(&info));
        std::vector<QImage> pages;
        for (UINT n = 1; n <= info.GetMaxPage(); ++n) {
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(Qt::white);
            CDC dc;
            EXPECT_TRUE(dc.CreateImageDC(&image, nullptr, DT_RASPRINTER));
            // The page number must be set before OnPrepareDC, which is handed the same info to
            // place the page.
            info.m_nCurPage = n;
            m_pView->OnPrepareDC(&dc, &info);
            m_pView->OnPrint(&dc, &info);
            // The device context lets go of the image before the image is copied into the result,
            // so nothing is still painting on it.
            dc.DeleteDC();
            pages.push_back(image);
        }
        return pages;
    }

    // These pointers are borrowed from the application. OpenWithBoxes fills all of them; a test
    // that opens a store by itself sets just those it uses, so m_pFrame may be null there.
    CStoreDoc* m_pDoc = nullptr;
    CStoreView* m_pView = nullptr;
    CSplitChildFrame* m_pFrame = nullptr;
    std::unique_ptr<QTemporaryDir> m_pdfDir;
};

TEST_F(StoreViewTest, ZoomCommandsOfTheFrame)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    // Commands go to the frame, which has to pass the zoom on; that is why both the frame's
    // percentage and the view's m_nZoom are checked below.
    auto command = [this](UINT id) {
        m_pFrame->SendMessage(WM_COMMAND, id);
        PumpUntilIdle();
    };
    m_pFrame->SetZoom(100, TRUE);
    command(ID_ZOOM_IN);
    EXPECT_EQ(m_pFrame->GetZoomPercent(), 105);
    command(ID_ZOOM_IN);
    EXPECT_EQ(m_pFrame->GetZoomPercent(), 110);
    EXPECT_EQ(m_pView->m_nZoom, 110);
    // At 110 % the 400 x 240 drawing becomes 440 x 264 device pixels.
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(400 * 110 / 100, 240 * 110 / 100)) << "scroll sizes follow the zoom";
    EXPECT_EQ(m_pFrame->SetFrameZoom(-1), m_pView->m_nZoom) << "the zoom box's fit answers the fitted zoom";

    // Zooming out takes off 5 as long as the zoom is above 10, even if the result falls below 10:
    // 13 gives 8 and 11 gives 6. At 10 the command changes nothing.
    struct Step {
        int from;
        int to;
    } outs[] = {{15, 10}, {10, 10}, {13, 8}, {11, 6}};
    for (const Step& s : outs) {
        m_pFrame->SetZoom(s.from, TRUE);
        command(ID_ZOOM_OUT);
        EXPECT_EQ(m_pFrame->GetZoomPercent(), s.to) << "zoom out from " << s.from;
    }

    // fit: the frame keeps what the view fitted; the view's client decides
    pModel->m_fixedExtent = CSize(1000, 500);
    command(ID_ZOOM_FIT);
    CRect rc;
    m_pView->GetClientRect(&rc);
    // The expected zoom is computed from the client area found at run time, as the window borders
    // differ between systems. The current zoom of 0 has no influence because the extent is not
    // empty.
    const int fitted = CStoreView::FitZoom(CSize(1000, 500), rc.Size(), 0);
    EXPECT_EQ(m_pView->m_nZoom, fitted);
    EXPECT_EQ(m_pFrame->GetZoomPercent(), fitted);

    // fit on an empty drawing keeps the zoom
    m_pFrame->SetZoom(130, TRUE);
    pModel->m_fixedExtent = CSize(0, 0);
    command(ID_ZOOM_FIT);
    EXPECT_EQ(m_pView->m_nZoom, 130);
    EXPECT_EQ(m_pFrame->GetZoomPercent(), 130);
}

TEST_F(StoreViewTest, StoredZoomIsReadAtTheFirstUpdateAndClamped)
{
    ASSERT_NE(OpenWithBoxes(), nullptr);
    struct Case {
        int stored;
        int expected;
    } cases[] = {{150, 150}, {0, 5}, {-20, 5}};
    for (const Case& c : cases) {
        // The zoom is written to the store first and OnInitialUpdate is then called again, so each
        // pass reads a new value. 0 and -20 both have to arrive as 5, in the view and in the
        // frame.
        StoreDictionary(m_pDoc->m_strObjectName).SetStoredZoom(c.stored);
        m_pView->OnInitialUpdate();
        EXPECT_EQ(m_pView->m_nZoom, c.expected) << c.stored;
        EXPECT_EQ(m_pFrame->GetZoomPercent(), c.expected) << c.stored;
    }
    EXPECT_FALSE(m_pView->m_bLoading) << "no tuning: no loading timer";
}

TEST_F(StoreViewTest, PicksAtTwoHundredPercentLandOnTheLogicalShapes)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    // The clicks below build on each other: each expectation relies on the picks the step before
    // left, so the order cannot be changed freely.
    m_pView->SetZoom(200);
    PumpUntilIdle();
    const HWND hView = m_pView->GetSafeHwnd();
    CBoxNode* a = Node(pModel, u"A");
    CBoxNode* b = Node(pModel, u"B");

    // (60, 60) and (310, 210) are inside A and B only at 200 %: at 100 % both would be
    // device points inside neither or the other.
    platform::test::Click(hView, Device(CPoint(60, 60)));
    PumpUntilIdle();
    EXPECT_TRUE(a->m_bPicked);
    EXPECT_FALSE(b->m_bPicked);

    platform::test::Click(hView, Device(CPoint(310, 210)), MK_SHIFT);
    PumpUntilIdle();
    EXPECT_TRUE(a->m_bPicked) << "shift adds";
    EXPECT_TRUE(b->m_bPicked);
    EXPECT_EQ(pModel->GetSelectedNode(), nullptr) << "two picks: no current one";

    // Both shapes stay picked because a press on a picked shape may be the start of dragging it.
    platform::test::Click(hView, Device(CPoint(60, 60)));
    PumpUntilIdle();
    EXPECT_TRUE(a->m_bPicked && b->m_bPicked) << "a click on a picked shape changes no pick";

    platform::test::Click(hView, Device(CPoint(200, 150)));
    PumpUntilIdle();
    EXPECT_FALSE(a->m_bPicked || b->m_bPicked) << "empty space drops every pick";

    platform::test::Click(hView, Device(CPoint(310, 210)));
    PumpUntilIdle();
    EXPECT_TRUE(b->m_bPicked);
    EXPECT_FALSE(a->m_bPicked) << "a plain click replaces the picks";
}

TEST_F(StoreViewTest, DragAtTwoHundredPercentDropsAtTheLastLogicalPoint)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    m_pView->SetZoom(200);
    PumpUntilIdle();
    const HWND hView = m_pView->GetSafeHwnd();
    CBoxNode* a = Node(pModel, u"A");

    // over empty space nothing is dragged
    platform::test::Drag(hView, Device(CPoint(200, 120)), Device(CPoint(240, 160)));
    PumpUntilIdle();
    EXPECT_TRUE(pModel->m_drops.empty()) << "a drag starts only on a picked shape";
    EXPECT_TRUE(pModel->m_feedback.empty());

    // the press picks A, the moves drag it, the drop is at the last move point
    platform::test::Drag(hView, Device(CPoint(60, 60)), Device(CPoint(120, 160)));
    PumpUntilIdle();
    ASSERT_EQ(pModel->m_drops.size(), 1u);
    // The drop point is the pointer's own position in logical units, without the distance from the
    // press to the node's corner. A was gripped 10 units inside, yet its corner lands exactly on
    // (120, 160).
    EXPECT_EQ(pModel->m_drops[0], CPoint(120, 160));
    EXPECT_EQ(a->m_rc.TopLeft(), CPoint(120, 160));
    // every outline drawn was erased again: drawn an even number of times at each point
    ASSERT_FALSE(pModel->m_feedback.empty());
    EXPECT_EQ(pModel->m_feedback.size() % 2, 0u);
    EXPECT_FALSE(m_pView->IsDragging());
    // A drop changes the layout, so the document has to count as modified.
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(StoreViewTest, LostCaptureEndsTheDragAtTheLastPointAndFreesTheCursor)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    m_pView->SetZoom(200);
    PumpUntilIdle();
    CBoxNode* a = Node(pModel, u"A");
    // Messages carry client coordinates, so the logical point is scaled by the zoom before it is
    // packed: (90, 110) is sent as (180, 220).
    auto at = [this](CPoint logical) {
        const CPoint d = Device(logical);
        return MAKELPARAM(d.x, d.y);
    };
    // The first press and release only pick A; the second press, on the picked shape, is the one
    // the moves turn into a drag.
    m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(60, 60)));
    m_pView->SendMessage(WM_LBUTTONUP, 0, at(CPoint(60, 60)));
    ASSERT_TRUE(a->m_bPicked);
    m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(60, 60)));
    m_pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(70, 70)));
    m_pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(90, 110)));
    ASSERT_TRUE(m_pView->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), m_pView);
    // With no confinement the clip rectangle runs from -32768 to 32767, so a larger left edge
    // shows that the drag has narrowed it.
    RECT clip{};
    ::GetClipCursor(&clip);
    EXPECT_GT(clip.left, -32768) << "the cursor is confined while the drag runs";

    // another window takes the mouse (a modal box, a switch to another program)
    CWnd* pOther = m_pFrame->GetNameListPane();
    ASSERT_NE(pOther, nullptr);
    // Taking the capture elsewhere ends the drag without any button-up. The view then knows just
    // the points of its moves, so the drop has to use the last of them, (90, 110).
    pOther->SetCapture();
    PumpUntilIdle();
    EXPECT_FALSE(m_pView->IsDragging());
    ASSERT_EQ(pModel->m_drops.size(), 1u);
    EXPECT_EQ(pModel->m_drops[0], CPoint(90, 110));
    ::GetClipCursor(&clip);
    EXPECT_EQ(clip.left, -32768) << "the cursor clip is released";
    EXPECT_EQ(clip.right, 32767);
    ::ReleaseCapture();

    // a button-up that arrives later changes nothing more
    m_pView->SendMessage(WM_LBUTTONUP, 0, at(CPoint(200, 200)));
    EXPECT_EQ(pModel->m_drops.size(), 1u);
    EXPECT_EQ(a->m_rc.TopLeft(), CPoint(90, 110));
}

TEST_F(StoreViewTest, ADragWhoseModelGoesEndsWithoutADrop)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    m_pView->SetZoom(100);
    PumpUntilIdle();
    // At 100 % and without scrolling, client and logical points are equal, so no scaling is needed
    // here.
    auto at = [](CPoint p) { return MAKELPARAM(p.x, p.y); };
    m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(60, 60)));
    m_pView->SendMessage(WM_LBUTTONUP, 0, at(CPoint(60, 60)));
    m_pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(60, 60)));
    m_pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(80, 80)));
    ASSERT_TRUE(m_pView->IsDragging());
    ASSERT_EQ(CWnd::GetCapture(), m_pView);

    // the kind is switched while the button is still down: the model and its shapes go
    m_pDoc->CreateContentModel(FALSE);
    EXPECT_NE(m_pDoc->m_pContent, pModel);
    EXPECT_FALSE(m_pView->IsDragging()) << "the drag went with its model";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    RECT clip{};
    ::GetClipCursor(&clip);
    EXPECT_EQ(clip.left, -32768) << "the cursor clip is released";

    // the rest of the gesture reaches the new model as plain mouse input
    m_pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(120, 140)));
    m_pView->SendMessage(WM_LBUTTONUP, 0, at(CPoint(120, 140)));
    PumpUntilIdle();
    EXPECT_FALSE(m_pView->IsDragging());
}

TEST_F(StoreViewTest, TheDiagramServerViewIsAStoreViewInTheDiagramPane)
{
    EXPECT_TRUE(RUNTIME_CLASS(CZoomDiagramView)->IsDerivedFrom(RUNTIME_CLASS(CStoreView)));
    // The second view shows the same document and so the same box model: its picks and drops can
    // be read from pModel.
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);

    // a second frame on the document through the diagram server's template
    CDocTemplate* pTemplate = App().m_pTemplates[6];
    CFrameWnd* pSecond = pTemplate->CreateNewFrame(m_pDoc, m_pFrame);
    ASSERT_NE(pSecond, nullptr);
    // Attaches the new frame's views to the document; the pane and the document's m_pZoomView are
    // examined after it.
    pTemplate->InitialUpdateFrame(pSecond, m_pDoc, TRUE);
    auto* pFrame = dynamic_cast<CSplitChildFrame*>(pSecond);
    ASSERT_NE(pFrame, nullptr);
    pFrame->MoveWindow(0, 0, 900, 560);
    pFrame->SetPaneLayout(CSplitChildFrame::kLayoutDiagram);
    PumpUntilIdle();
    auto* pZoom = dynamic_cast<CZoomDiagramView*>(pFrame->GetStoreViewPane());
    ASSERT_NE(pZoom, nullptr) << "the zoom view fills the diagram pane as the store view of its frame";
    EXPECT_EQ(m_pDoc->m_pZoomView, pZoom);

    // it zooms, picks and drags as the store view does
    EXPECT_EQ(pZoom->SetZoom(200), 200);
    EXPECT_EQ(pZoom->GetZoom(), 200);
    PumpUntilIdle();
    CBoxNode* a = Node(pModel, u"A");
    // The points are doubled by hand because Device would use the zoom of the first view, which is
    // not the one changed here.
    platform::test::Click(pZoom->GetSafeHwnd(), CPoint(60 * 2, 60 * 2));
    PumpUntilIdle();
    EXPECT_TRUE(a->m_bPicked);
    platform::test::Drag(pZoom->GetSafeHwnd(), CPoint(60 * 2, 60 * 2), CPoint(100 * 2, 150 * 2));
    PumpUntilIdle();
    ASSERT_EQ(pModel->m_drops.size(), 1u);
    EXPECT_EQ(pModel->m_drops[0], CPoint(100, 150));

    m_pDoc->SetModifiedFlag(FALSE); // closing asks for no save
    // Closes just this frame; the count of 1 at the end shows that the document and the first
    // frame stay open.
    pSecond->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_EQ(m_pDoc->GetFrameCount(), 1);
}

TEST_F(StoreViewTest, PaneDraggedToZeroKeepsFiniteRatios)
{
    ASSERT_NE(OpenWithBoxes(), nullptr);
    // Brings back the default division: a ratio of 3.0 gives the diagram row three times the
    // height of the name row.
    m_pFrame->RecalcPaneSizes(FALSE);
    PumpUntilIdle();
    EXPECT_DOUBLE_EQ(m_pFrame->m_dRowRatio, 3.0);

    // the name row dragged to nothing
    CRect rc;
    m_pFrame->m_wndInnerSplitter.GetClientRect(&rc);
    // Does by code what dragging the bar does. SetRowInfo just records the wanted height,
    // RecalcLayout applies it, and StorePaneRatios reads the applied heights, so the three calls
    // need this order.
    m_pFrame->m_wndInnerSplitter.SetRowInfo(0, 0, 0);
    m_pFrame->m_wndInnerSplitter.RecalcLayout();
    m_pFrame->StorePaneRatios();
    EXPECT_TRUE(std::isfinite(m_pFrame->m_dRowRatio));
    // The resize makes the frame divide its height again from the stored ratio; without a new size
    // a wrong ratio would stay unnoticed.
    m_pFrame->MoveWindow(0, 0, 700, 500);
    PumpUntilIdle();
    // The heights start at -1 so that a value which was never filled in cannot pass for a closed
    // row.
    int cy0 = -1, cy1 = -1, nMin = 0;
    m_pFrame->m_wndInnerSplitter.GetRowInfo(0, cy0, nMin);
    m_pFrame->m_wndInnerSplitter.GetRowInfo(1, cy1, nMin);
    EXPECT_EQ(cy0, 0) << "the name row stays closed after a resize";
    EXPECT_GT(cy1, 300);

    // the diagram row dragged to nothing: the name row takes the height
    m_pFrame->m_wndInnerSplitter.GetClientRect(&rc);
    // Row 0 asks for the whole client height, which leaves nothing for the diagram row; the ratio,
    // second over first, is then exactly 0.
    m_pFrame->m_wndInnerSplitter.SetRowInfo(0, rc.Height(), 0);
    m_pFrame->m_wndInnerSplitter.RecalcLayout();
    m_pFrame->StorePaneRatios();
    EXPECT_EQ(m_pFrame->m_dRowRatio, 0.0);
    m_pFrame->MoveWindow(0, 0, 800, 560);
    PumpUntilIdle();
    m_pFrame->m_wndInnerSplitter.GetRowInfo(0, cy0, nMin);
    m_pFrame->m_wndInnerSplitter.GetRowInfo(1, cy1, nMin);
    EXPECT_GT(cy0, 300);
    EXPECT_EQ(cy1, 0);

    // the single-pane layout of the diagram survives a resize too
    m_pFrame->SetPaneLayout(CSplitChildFrame::kLayoutDiagram);
    m_pFrame->MoveWindow(0, 0, 640, 480);
    PumpUntilIdle();
    m_pFrame->m_wndInnerSplitter.GetRowInfo(0, cy0, nMin);
    EXPECT_EQ(cy0, 0);
}

TEST_F(StoreViewTest, ABarIsLockedUntilTheFirstUpdateAttachesIt)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CSplitChildFrame* pFrame = PrimaryFrame();
    ASSERT_NE(pFrame, nullptr);
    // a splitter made in the frame before any first update attached it: its bars are locked
    CPaneSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(pFrame, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST + 7));
    EXPECT_FALSE(splitter.m_bTrackingEnabled);
    splitter.Attach(pFrame, CPaneSplitterWnd::kNotifySplitFrame);
    // Attaching unlocks the bars only if the store may be changed, so the expected value is asked
    // of the application instead of being written as true.
    EXPECT_EQ(splitter.m_bTrackingEnabled, App().CanModifyStore());
    // The splitter is a local object, so its window has to go before the object does.
    splitter.DestroyWindow();
}

TEST_F(StoreViewTest, ReadOnlyStoreShowsOnlyTheDiagramAndLocksTheBars)
{
    // Must be set before the store is opened. With the tuning setting on, a loading timer that
    // does not start can be put down to the store being read-only.
    App().m_bTuneConnection = 1;
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().ReadOnly());
    ASSERT_NE(pDoc, nullptr);
    ASSERT_FALSE(App().CanModifyStore());
    ASSERT_NE(pDoc->GetStoreView(), nullptr);
    EXPECT_FALSE(pDoc->GetStoreView()->m_bLoading) << "a read-only store starts no loading timer";
    CSplitChildFrame* pFrame = PrimaryFrame();
    ASSERT_NE(pFrame, nullptr);
    pFrame->MoveWindow(0, 0, 700, 500);
    PumpUntilIdle();
    int cy0 = -1, cy1 = -1, nMin = 0;
    // The name row must have no height from the start, without any call to SetPaneLayout, and the
    // locked bars keep it from being dragged open.
    pFrame->m_wndInnerSplitter.GetRowInfo(0, cy0, nMin);
    pFrame->m_wndInnerSplitter.GetRowInfo(1, cy1, nMin);
    EXPECT_EQ(cy0, 0);
    EXPECT_GT(cy1, 0);
    EXPECT_FALSE(pFrame->m_wndInnerSplitter.m_bTrackingEnabled);
    EXPECT_FALSE(pFrame->m_wndOuterSplitter.m_bTrackingEnabled);
}

TEST_F(StoreViewTest, PrintsTheDemoHierarchyOverATwoByTwoGrid)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    m_pDoc = pDoc;
    m_pView = pDoc->GetStoreView();
    ASSERT_NE(m_pView, nullptr);
    // The grid is set on the application before printing; the view takes its columns and rows over
    // from there during the job.
    App().m_nPagesAcross = 2;
    App().m_nPagesDown = 2;
    App().m_bPageGridSet = TRUE;

    const QString pdf = PrintToPdf("demo-2x2.pdf");
    EXPECT_EQ(m_pView->m_nPageCols, 2);
    EXPECT_EQ(m_pView->m_nPageRows, 2);
    EXPECT_EQ(CountPdfPages(pdf), 4);

    // The PDF yields just the page count, so the pages are drawn once more into images of 850 x
    // 1100 pixels to look at what they hold.
    const std::vector<QImage> pages = RenderPages(850, 1100);
    ASSERT_EQ(pages.size(), 4u);
    const char* names[] = {"print-page1.png", "print-page2.png", "print-page3.png", "print-page4.png"};
    for (size_t i = 0; i < pages.size(); ++i)
        SaveShot(pages[i], names[i]);
    // the first page holds the start of the drawing
    QImage blank(850, 1100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Any difference from a white page will do. The other pages are not compared, since a drawing
    // need not reach each part of the grid.
    EXPECT_GT(platform::test::ImageDiff(pages[0], blank), 0);
}

TEST_F(StoreViewTest, CtrlPPrintsTheTreeAsTextAndLinesAndLeavesTheWindowAsItIs)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    m_pView = pDoc->GetStoreView();
    ASSERT_NE(m_pView, nullptr);
    auto* pModel = dynamic_cast<CHierarchyDiagram*>(pDoc->m_pContent);
    ASSERT_NE(pModel, nullptr);
    CHierarchyTree* pTree = pModel->m_pTree;
    // The low frame together with the expanded items makes the tree taller than its pane, so that
    // there is something to scroll.
    PrimaryFrame()->MoveWindow(0, 0, 700, 300);
    PumpUntilIdle();
    for (HTREEITEM h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h))
        if (pTree->GetItemText(h) == CString(u"Person") || pTree->GetItemText(h) == CString(u"Company"))
            pTree->Expand(h, TVE_EXPAND);
    // the user has scrolled the tree a little
    HTREEITEM hLast = pTree->GetRootItem();
    // Walks down to the last item that is not hidden in a collapsed branch; hLast keeps the item
    // before the walk runs out.
    for (HTREEITEM h = hLast; h; h = pTree->GetNextVisibleItem(h))
        hLast = h;
    pTree->EnsureVisible(hLast);
    PumpUntilIdle();
    const HTREEITEM hTop = pTree->GetFirstVisibleItem();
    // A precondition: if the tree still showed its root at the top, the later check that printing
    // does not scroll would prove nothing.
    ASSERT_NE(hTop, pTree->GetRootItem());
    CRect rcTree;
    pTree->GetWindowRect(&rcTree);
    // Taken after the scrolling and before the printing, so that any difference found later comes
    // from the print job.
    const QImage before = platform::test::Grab(PrimaryFrame());

    m_pdfDir = std::make_unique<QTemporaryDir>();
    const QString pdf = m_pdfDir->filePath(QStringLiteral("tree.pdf"));
    // PrintToPdf is not used because the job has to start from the key stroke, and the printer
    // here runs at high instead of screen resolution.
    platform::SetPrinterFactory([pdf]() {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    platform::SetPrintDialogHook([](CPrintInfo*) { return TRUE; });
    PrimaryFrame()->SetActiveView(m_pView); // the drawing is the active view (as after a click in it)
    // The key goes to the main frame, so the shortcut's way to the active view is tested along
    // with the printing.
    platform::test::Key(MainFrame()->GetSafeHwnd(), 'P', MK_CONTROL);
    PumpUntilIdle();

    // the page holds the tree as text in a font: no picture of the window
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "Ctrl+P printed";
    const QByteArray data = file.readAll();
    const QString kept = QDir(ShotDir()).filePath(QStringLiteral("tree.pdf"));
    // QFile::copy does not replace an existing file, so the copy of an earlier run has to be
    // removed first.
    QFile::remove(kept);
    QFile::copy(pdf, kept); // beside the pictures, for a person to open
    EXPECT_EQ(CountPdfPages(pdf), 1);
    EXPECT_TRUE(data.contains("/Font")) << "text drawn as text";
    EXPECT_TRUE(data.contains("/ToUnicode")) << "text that can be selected and copied";
    for (qsizetype at = data.indexOf("/Subtype /Image"); at >= 0; at = data.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype width = data.indexOf("/Width ", at);
        ASSERT_GE(width, 0);
        EXPECT_LE(data.mid(width + 7, 8).split(' ').front().trimmed().toInt(), 16 * 13)
            << "only icons are pictures (at most the printer's scale of 16 pixels)";
    }

    // the window on screen did not move or scroll
    EXPECT_EQ(pTree->GetFirstVisibleItem(), hTop);
    CRect rcAfter;
    pTree->GetWindowRect(&rcAfter);
    EXPECT_EQ(rcAfter, rcTree);
    PumpUntilIdle();
    EXPECT_EQ(platform::test::ImageDiff(platform::test::Grab(PrimaryFrame()), before), 0);

    // the page as the printer draws it: every shown item's text at its own row
    const std::vector<QImage> pages = RenderPages(850, 1100);
    ASSERT_EQ(pages.size(), 1u);
    SaveShot(pages[0], "tree-printed.png");
}

TEST_F(StoreViewTest, ThePreviewOpensAtAReadableSizeWithThePageFitted)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    m_pView = pDoc->GetStoreView();
    ASSERT_NE(m_pView, nullptr);
    QSize shown;
    // The starting values fail the expectations at the end, so the test does not pass when the
    // hook is never called.
    qreal zoom = 0;
    int pageCount = 0;
    // The hook works on the dialog while the preview command is still running: it shows it, lets
    // it lay itself out, reads the figures and hides it again. The results go out through
    // references to the locals above.
    platform::PrintPreviewHook previous = platform::SetPrintPreviewHook([&](QPrintPreviewDialog* preview) {
        preview->show();
        // Size, page count and zoom factor are settled only once the pending events have been
        // handled, so they are read after this.
        PumpUntilIdle();
        shown = preview->size();
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>()) {
            pageCount = pages->pageCount();
            zoom = pages->zoomFactor();
            EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitInView);
        }
        SaveShot(preview->grab().toImage(), "print-preview.png");
        preview->hide();
    });
    // File > Print Preview
    PrimaryFrame()->SetActiveView(m_pView);
    MainFrame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpUntilIdle();
    // Has to happen before the test ends, because the hook refers to local variables and TearDown
    // does not reset it.
    platform::SetPrintPreviewHook(previous);
    EXPECT_EQ(pageCount, 1);
    EXPECT_GE(shown.width(), 600);
    EXPECT_GE(shown.height(), 450);
    EXPECT_GT(zoom, 0.2) << "the page fills the window, not a few percent of it";
}

TEST_F(StoreViewTest, AnEmptyDrawingPrintsOnePage)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    pModel->m_fixedExtent = CSize(0, 0);
    // A grid of four pages is requested on purpose: an empty drawing has nothing to spread, so the
    // view must fall back to a single page.
    App().m_nPagesAcross = 2;
    App().m_nPagesDown = 2;
    App().m_bPageGridSet = TRUE;
    const QString pdf = PrintToPdf("empty.pdf");
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(CountPdfPages(pdf), 1);
    EXPECT_EQ(m_pView->m_nPageCols * m_pView->m_nPageRows, 1);
}

TEST_F(StoreViewTest, PictureOfTheFrameWithTheDemoStore)
{
    CStoreDoc* pDoc = OpenDemo();
    ASSERT_NE(pDoc, nullptr);
    CSplitChildFrame* pFrame = PrimaryFrame();
    ASSERT_NE(pFrame, nullptr);
    pFrame->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    EXPECT_NE(pFrame->GetNameListPane(), nullptr);
    EXPECT_NE(pFrame->GetStoreViewPane(), nullptr);
    // The demo store has a tree as its content, unlike the box model, so the view leaves scrolling
    // to the tree and sets no scroll sizes of its own.
    EXPECT_TRUE(pFrame->GetStoreViewPane()->m_bTreeKind);
    EXPECT_EQ(pFrame->m_hKindIcon, App().LoadIcon(212)) << "the hierarchy kind's icon";
    EXPECT_NE(dynamic_cast<CBoundView*>(pFrame->GetEntriesPane()), nullptr);
    // At 400 % a view with scroll sizes of its own would surely show them. The zoom goes back to
    // 100 before the pictures are taken.
    pFrame->GetStoreViewPane()->SetZoom(400);
    EXPECT_EQ(pFrame->GetStoreViewPane()->GetTotalSize(), CSize(0, 0)) << "the tree kind has no scroll bars";
    pFrame->GetStoreViewPane()->SetZoom(100);
    PumpUntilIdle();
    SaveShot(platform::test::Grab(MainFrame()), "demo-frame.png");
    SaveShot(platform::test::Grab(pFrame), "demo-split-frame.png");
}

TEST_F(StoreViewTest, PictureOfBoxesAtTwoHundredPercent)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    m_pView->SetZoom(200);
    platform::test::Click(m_pView->GetSafeHwnd(), Device(CPoint(60, 60)));
    PumpUntilIdle();
    const QImage shot = platform::test::Grab(m_pView);
    SaveShot(shot, "boxes-200.png");
    // The pixel (20, 20) is the logical point (10, 10), left of and above A, whose corner is drawn
    // at (100, 100), so it shows background. The mask drops the alpha byte.
    EXPECT_EQ(shot.pixel(20, 20) & 0xFFFFFF, 0xC0C0C0u) << "diagram kinds draw on light grey";

    // the five fonts exist; the working description ends as the normal font
    for (CFont* pFont : m_pView->m_fonts.m_pFont)
        EXPECT_NE(pFont, nullptr);
    EXPECT_GT(m_pView->m_dCharWidth0, m_pView->m_dCharWidth2) << "the small font is narrower";
    EXPECT_EQ(m_pView->m_fonts.m_dCharWidth3, m_pView->m_dCharWidth3);
    // m_logFont is reused while the fonts are made, so a bold or italic setting left in it would
    // show here.
    EXPECT_EQ(m_pView->m_logFont.lfHeight, 18);
    EXPECT_EQ(m_pView->m_logFont.lfWeight, FW_NORMAL);
    EXPECT_FALSE(m_pView->m_logFont.lfItalic);
}

TEST_F(StoreViewTest, SelectShapeAtSelectsThenOnlyPicks)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    CBoxNode* a = Node(pModel, u"A");
    CBoxNode* b = Node(pModel, u"B");
    // Selection and pick are separate states: m_pSelected and m_bSelected name the selected shape,
    // m_bPicked the highlighted ones. This call has to set both.
    m_pView->SelectShapeAt(a);
    EXPECT_EQ(pModel->m_pSelected, a);
    EXPECT_TRUE(a->m_bSelected && a->m_bPicked);
    // the select gesture clears the selection first, so B becomes the selection
    m_pView->SelectShapeAt(b);
    EXPECT_EQ(pModel->m_pSelected, b);
    EXPECT_FALSE(a->m_bSelected);
    EXPECT_TRUE(b->m_bPicked);
    // Clears the picks alone; code that needs the selected shape can still rely on m_pSelected
    // afterwards.
    m_pView->UnpickAll();
    EXPECT_FALSE(a->m_bPicked || b->m_bPicked);
    EXPECT_EQ(pModel->m_pSelected, b) << "dropping the picks keeps the selection";
}

TEST_F(StoreViewTest, ClosingAFrameDetachesItUnlessItIsTheDocumentsLast)
{
    CStoreDoc* pDoc = OpenTiny();
    ASSERT_NE(pDoc, nullptr);
    CSplitChildFrame* pFirst = PrimaryFrame();
    ASSERT_NE(pFirst, nullptr);
    CDocTemplate* pTemplate = App().m_pTemplates[0];
    CFrameWnd* pSecond = pTemplate->CreateNewFrame(pDoc, pFirst);
    ASSERT_NE(pSecond, nullptr);
    pTemplate->InitialUpdateFrame(pSecond, pDoc, TRUE);
    PumpUntilIdle();
    ASSERT_EQ(pDoc->GetFrameCount(), 2);

    // The handle is kept because the frame object may be gone once its window is closed, while
    // IsWindow can be asked about an old handle.
    const HWND hFirst = pFirst->GetSafeHwnd();
    pSecond->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_EQ(Primary(), pDoc) << "the document stays while another frame shows it";
    EXPECT_EQ(pDoc->GetFrameCount(), 1);
    EXPECT_TRUE(::IsWindow(hFirst));

    // This is the document's last frame, so the same message now closes the document too, and
    // Primary() has nothing left to return.
    pFirst->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_EQ(Primary(), nullptr) << "closing the last frame closes the document";
    EXPECT_FALSE(::IsWindow(hFirst));
}

TEST_F(StoreViewTest, PreviewShowsTheWholeDrawingOnEachPage)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    pModel->m_fixedExtent = CSize(1000, 500);
    App().m_nPagesAcross = 2;
    App().m_nPagesDown = 1;
    App().m_bPageGridSet = TRUE;
    QImage image(1040, 1040, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.CreateImageDC(&image, nullptr, DT_RASPRINTER));
    CPrintInfo info;
    info.m_bDirect = TRUE;
    // Settles the page count and has to come before OnPrepareDC, as in a real print job.
    ASSERT_TRUE(m_pView->OnPreparePrinting(&info));
    EXPECT_EQ(info.GetMaxPage(), 2u) << "two pages across";
    // printed: the 1000 wide drawing spans two pages of 1000 pixels
    m_pView->OnPrepareDC(&dc, &info);
    CSize extent(1000, 500);
    dc.LPtoDP(&extent);
    // Two pages of 1000 pixels over 1000 units give 200 %, so the width of 1000 maps to 2000
    // device pixels.
    EXPECT_EQ(extent.cx, 2000);
    // previewed: the whole drawing on the page
    info.m_bPreview = TRUE;
    // The same info and device context are prepared again with just the preview flag changed, so
    // the drop from 2000 to 1000 comes from that flag. At 100 % the drawing fits one page.
    m_pView->OnPrepareDC(&dc, &info);
    extent = CSize(1000, 500);
    dc.LPtoDP(&extent);
    EXPECT_EQ(extent.cx, 1000);
    dc.DeleteDC();
}

TEST_F(StoreViewTest, ScrollToItemPicksTheShapeAndScrollsItAQuarterIn)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    CBoxNode* c = pModel->AddBox(u"C", CRect(600, 500, 700, 540));
    // D is never picked. It stretches the drawing to 2000 x 1940, or 4000 x 3880 at 200 %, so that
    // the scroll range does not cut short the move to C. Both boxes are added before SetZoom,
    // which sets the scroll sizes.
    pModel->AddBox(u"D", CRect(1900, 1900, 2000, 1940));
    m_pView->SetZoom(200);
    PumpUntilIdle();
    CBoxNode* a = Node(pModel, u"A");
    m_pView->PickShapeAt(a);
    ASSERT_EQ(pModel->GetSelectedNode(), a);

    m_pView->ScrollToItem(c);
    PumpUntilIdle();
    EXPECT_FALSE(a->m_bPicked) << "the single pick before is dropped";
    EXPECT_TRUE(c->m_bPicked);
    CRect rc;
    m_pView->GetClientRect(&rc);
    // C's corner (600, 500) is at (1200, 1000) in device pixels. Taking off a quarter of the
    // client size leaves the shape a quarter in from the left and the top.
    EXPECT_EQ(m_pView->GetDeviceScrollPosition(), CPoint(1200 - rc.Width() / 4, 1000 - rc.Height() / 4));

    // near the origin the position is clamped at 0
    m_pView->ScrollToItem(a);
    PumpUntilIdle();
    // A's corner is at (100, 100), less than a quarter of the client area on either axis, so the
    // computed position would be negative.
    EXPECT_EQ(m_pView->GetDeviceScrollPosition(), CPoint(0, 0));

    // a click on the scrolled view still lands on the logical shape
    m_pView->ScrollToItem(c);
    PumpUntilIdle();
    const CPoint scroll = m_pView->GetDeviceScrollPosition();
    // The logical point (610, 510) lies 10 units inside C. It is scaled to (1220, 1020) and the
    // scroll position is taken off to get a client point.
    platform::test::Click(m_pView->GetSafeHwnd(), CPoint(610 * 2 - scroll.x, 510 * 2 - scroll.y));
    PumpUntilIdle();
    EXPECT_TRUE(c->m_bPicked);
    EXPECT_FALSE(a->m_bPicked);
    SaveShot(platform::test::Grab(m_pView), "boxes-scrolled-200.png");
}

TEST_F(StoreViewTest, RightClickOnANodeDropsThePicksOfTheNodes)
{
    CBoxModel* pModel = OpenWithBoxes();
    ASSERT_NE(pModel, nullptr);
    m_pView->SetZoom(200);
    PumpUntilIdle();
    const HWND hView = m_pView->GetSafeHwnd();
    CBoxNode* a = Node(pModel, u"A");
    CBoxNode* b = Node(pModel, u"B");
    platform::test::Click(hView, Device(CPoint(60, 60)));
    platform::test::Click(hView, Device(CPoint(310, 210)), MK_SHIFT);
    PumpUntilIdle();
    ASSERT_TRUE(a->m_bPicked && b->m_bPicked);

    // each right click shows the diagram's context menu (closed here with Escape)
    platform::test::PopupMenuScript menus;
    // One Escape for each of the two right clicks below. The script has to be ready before the
    // first click, since an open menu waits for input.
    menus.Escape().Escape();
    platform::test::Click(hView, Device(CPoint(200, 150)), 0, true);
    PumpUntilIdle();
    EXPECT_TRUE(a->m_bPicked && b->m_bPicked) << "a right click on empty space keeps the picks";

    platform::test::Click(hView, Device(CPoint(310, 210)), 0, true);
    PumpUntilIdle();
    EXPECT_FALSE(a->m_bPicked) << "a right click on a node drops the picks of the other nodes";
    EXPECT_TRUE(b->m_bPicked) << "the menu is about the node under the pointer: it is picked";
    // Two menus for two right clicks: the one on empty space opens a menu as well.
    EXPECT_EQ(menus.Count(), 2u);
}
