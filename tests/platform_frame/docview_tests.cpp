// Documents and views: the close chain with its save question, views of one document, files
// written and read through Serialize, and the recent file list.

#include "FrameTestUtil.h"

#include <platform/dlg/dlg.h>
#include <platform/res/DialogTable.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace frametest;

namespace {

// Adds nothing to the fixture but a suite name for these tests.
class DocTest : public MdiFixture {};

TEST_F(DocTest, ClosingTheLastFrameAsksAboutChangesAndCancelKeepsEverything)
{
    CTestDoc* doc = OpenDoc();
    CFrameWnd* frame = FirstView(doc)->GetParentFrame();
    HWND hFrame = frame->GetSafeHwnd();
    doc->SetModifiedFlag();
    // Set before the close, because the question comes up while SendMessage is still running.
    // "Sheet1" is the document name from the template string plus a number.
    m_boxes->Answer(QStringLiteral("Save changes to Sheet1?"), IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_boxes->Count(), 1u);
    // The low four bits of the type hold the set of buttons; the mask drops the icon and other
    // flags.
    EXPECT_EQ(m_boxes->Boxes()[0].type & 0xF, UINT(MB_YESNOCANCEL));
    EXPECT_TRUE(::IsWindow(hFrame));
    EXPECT_EQ(platform::DocManager::Get().GetDocumentCount(), 1);

    // A second frame of the document closes without a question.
    CFrameWnd* second = m_tA->CreateNewFrame(doc, frame);
    // Creating the frame and bringing its view up to date are two separate steps. The document is
    // still modified, so the missing question below is due to the other frame that stays open.
    m_tA->InitialUpdateFrame(second, doc);
    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_boxes->Count(), 1u);
    EXPECT_EQ(doc->GetFrameCount(), 1);
}

TEST_F(DocTest, AnsweringNoClosesTheDocumentWithItsFrame)
{
    CTestDoc* doc = OpenDoc();
    // The handle is taken instead of the frame pointer, since the frame object goes with its
    // window and could not be asked afterwards.
    HWND hFrame = FirstView(doc)->GetParentFrame()->GetSafeHwnd();
    doc->SetModifiedFlag();
    m_boxes->Answer(QStringLiteral("Save changes"), IDNO);
    Calls().clear();
    ::SendMessage(hFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hFrame));
    // No discards the changes and lets the close go on: the last frame goes and takes the document
    // with it.
    EXPECT_EQ(Calls(), std::vector<std::string>{"doc deleted"});
    EXPECT_EQ(platform::DocManager::Get().GetDocumentCount(), 0);
}

TEST_F(DocTest, ClosingTheMainFrameStopsAtTheFirstCancel)
{
    CTestDoc* a = OpenDoc();
    CTestDoc* b = OpenDoc(true);
    a->SetModifiedFlag();
    b->SetModifiedFlag();
    // Each answer is matched by a part of the question's text, so the first document gets No and
    // the second Cancel.
    m_boxes->Answer(QStringLiteral("Sheet1"), IDNO).Answer(QStringLiteral("Note"), IDCANCEL);
    HWND hMain = m_main->GetSafeHwnd();
    m_main->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(hMain));
    // The first document was answered with No and is still open, so all questions are asked before
    // the first document is closed.
    EXPECT_EQ(platform::DocManager::Get().GetDocumentCount(), 2); // nothing closed yet
    // Takes away the second document's reason to ask, so its Cancel cannot stop the next attempt.
    b->SetModifiedFlag(FALSE);
    m_main->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hMain));
    EXPECT_EQ(platform::DocManager::Get().GetDocumentCount(), 0);
}

TEST_F(DocTest, UpdateAllViewsSkipsTheSender)
{
    CTestDoc* doc = OpenDoc();
    auto* v1 = static_cast<CTestView*>(FirstView(doc));
    CFrameWnd* second = m_tA->CreateNewFrame(doc, v1->GetParentFrame());
    m_tA->InitialUpdateFrame(second, doc);
    auto* v2 = static_cast<CTestView*>(second->GetActiveView());
    ASSERT_NE(v2, nullptr);
    ASSERT_NE(v1, v2);
    // Read after both views have had their initial update, which already counts in m_nUpdates.
    // Only the difference made by UpdateAllViews is compared.
    int n1 = v1->m_nUpdates, n2 = v2->m_nUpdates;
    doc->UpdateAllViews(v1);
    EXPECT_EQ(v1->m_nUpdates, n1);
    EXPECT_EQ(v2->m_nUpdates, n2 + 1);
}

TEST_F(DocTest, SavedFilesOpenAgainAndAFailedSaveLeavesTheOldFile)
{
    // Removes the directory and the files in it at the end of the test.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("one.sht"));
    CTestDoc* doc = OpenDoc();
    doc->m_strContent = u"first contents";
    ASSERT_TRUE(doc->DoSave(CString::FromQString(path)));
    // A successful save takes the title from the file name and clears the modified state.
    EXPECT_EQ(doc->GetTitle(), CString(u"one.sht"));
    EXPECT_FALSE(doc->IsModified());

    doc->m_strContent = u"second";
    // Serialize now writes "second" and then throws. If the save wrote straight over the file, the
    // first contents would be lost, and the reopening below would show it.
    doc->m_bFailSave = TRUE;
    m_boxes->Answer(QStringLiteral("could not be saved"), IDOK);
    EXPECT_FALSE(doc->DoSave(CString::FromQString(path)));
    doc->m_bFailSave = FALSE;
    // Closes without asking and deletes the document, so doc must not be used from here on. The
    // next open then has to read the file.
    doc->OnCloseDocument();

    // Opening by path: the file as first saved; asking again gives the open document.
    auto* again = static_cast<CTestDoc*>(platform::DocManager::Get().OpenDocumentFile(CString::FromQString(path)));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_strContent, CString(u"first contents"));
    // The same file spelled with "./" must be recognised, giving back the same document and not a
    // second one.
    EXPECT_EQ(
        platform::DocManager::Get().OpenDocumentFile(CString::FromQString(dir.filePath(QStringLiteral("./one.sht")))),
        again);

    // A foreign file is refused and leaves nothing open.
    QString bad = dir.filePath(QStringLiteral("bad.sht"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three bytes that Serialize cannot read as a string, so the load fails after the document
    // object has been made.
    f.write("\xff\xff\xff", 3);
    f.close();
    m_boxes->Answer(QStringLiteral("could not be opened"), IDOK);
    EXPECT_EQ(platform::DocManager::Get().OpenDocumentFile(CString::FromQString(bad)), nullptr);
    // The one left is the document opened before; the failed one does not count.
    EXPECT_EQ(platform::DocManager::Get().GetDocumentCount(), 1);
}

TEST_F(DocTest, RecentFilesMoveToTheFrontRoundTripAndFillTheMenu)
{
    // Holds three entries, the newest at index 0. The section name and the "File%d" pattern say
    // where WriteList and ReadList keep them.
    CRecentFileList list(0, u"Recent File List", u"File%d", 3);
    list.Add(u"/data/a.sht");
    list.Add(u"/data/b.sht");
    list.Add(u"/data/./a.sht"); // the same file after cleaning: moves to the front
    list.Add(u"/data/c.sht");
    list.Add(u"/data/d.sht"); // the oldest (b) falls off
    // Step by step, newest first: a; b, a; a, b; c, a, b; then d, c, a, with b pushed out.
    EXPECT_EQ(list[0], CString(u"/data/d.sht"));
    EXPECT_EQ(list[1], CString(u"/data/c.sht"));
    EXPECT_EQ(list[2], CString(u"/data/a.sht"));
    list.Add(u"/Data/a.sht"); // case matters
    EXPECT_EQ(list[0], CString(u"/Data/a.sht"));
    // The list was /Data/a, d, c, since the new spelling pushed /data/a out. Removing the first
    // leaves d and c, and the last slot becomes an empty string.
    list.Remove(0);
    EXPECT_EQ(list[2], CString());
    list.WriteList();

    // A second list with the same section and pattern, so what it holds can only come from the
    // stored entries.
    CRecentFileList read(0, u"Recent File List", u"File%d", 3);
    read.ReadList();
    EXPECT_EQ(read[0], CString(u"/data/d.sht"));
    EXPECT_EQ(read[1], CString(u"/data/c.sht"));
    EXPECT_EQ(read[2], CString());
    CString name;
    // With no current directory given, the display name is the bare file name. An empty slot
    // returns FALSE.
    EXPECT_TRUE(read.GetDisplayName(name, 1, nullptr, 0));
    EXPECT_EQ(name, CString(u"c.sht"));
    EXPECT_FALSE(read.GetDisplayName(name, 2, nullptr, 0));

    // In the menu: the entries replace the placeholder; an empty list leaves it disabled.
    CMenu* file = m_main->GetMenu()->GetSubMenu(0);
    // Loads the entries stored by WriteList above, so it has to come after it.
    platform::DocManager::Get().LoadStdProfileSettings(3);
    // Sent by hand in place of opening the menu; the entries are filled in while this message is
    // handled.
    m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
    CString text;
    file->GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"&1 d.sht"));
    file->GetMenuString(ID_FILE_MRU_FILE1 + 1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"&2 c.sht"));
    EXPECT_EQ(file->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Five items before, with the separators. Two entries take the place of the one placeholder,
    // which makes six.
    EXPECT_EQ(file->GetMenuItemCount(), 6);
    m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
    EXPECT_EQ(file->GetMenuItemCount(), 6); // a second pass does not add them again

    // A recent file that cannot be opened leaves the list.
    m_boxes->Answer(QStringLiteral("could not be opened"), IDOK);
    // Picks the first entry, d.sht. The file cannot be opened, so it is dropped and c.sht moves up
    // to index 0.
    m_main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
    EXPECT_EQ((*platform::DocManager::Get().GetRecentFileList())[0], CString(u"/data/c.sht"));
}

} // namespace

namespace {

enum : UINT {
    IDD_T_FORM = 3203,
    IDC_T_NAME = 3110
};

// A form with one text field. On opening, the text goes from the document to m_strName and from
// there to the edit control.
class CTestForm : public CFormView {
    DECLARE_DYNCREATE(CTestForm)
public:
    CTestForm() : CFormView(IDD_T_FORM) {}
    CString m_strName;
    void OnInitialUpdate() override
    {
        // Has to come before the base call, which moves the members into the controls; set later,
        // the text would not reach the edit. The cast is unchecked, so the form must be used with
        // a CTestDoc or a class derived from it.
        if (auto* doc = static_cast<CTestDoc*>(GetDocument()))
            m_strName = doc->m_strContent;
        CFormView::OnInitialUpdate();
    }
    // Serves both directions: pDX says whether the text goes into the control or comes out of it.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_T_NAME, m_strName); }
};
IMPLEMENT_DYNCREATE(CTestForm, CFormView)

class CContentDoc : public CTestDoc {
    DECLARE_DYNCREATE(CContentDoc)
public:
    BOOL OnNewDocument() override
    {
        // Set while the document is being made, before the form's initial update reads it.
        m_strContent = u"from the document";
        return CTestDoc::OnNewDocument();
    }
};
IMPLEMENT_DYNCREATE(CContentDoc, CTestDoc)

const platform::res::DlgItem kForm[] = {
    {platform::res::Ctl::Static, IDC_STATIC, u"Name:", 5, 7, 30, 8, SS_LEFT},
    {platform::res::Ctl::Edit, IDC_T_NAME, u"", 40, 5, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
};

TEST_F(DocTest, FormViewsHoldTheTemplatesControlsAndExchangeData)
{
    // The form looks up its template by id when it is created, so the dialog must be registered
    // before the document is opened.
    PLATFORM_DIALOG(IDD_T_FORM, u"", WS_CHILD, 0, 0, 150, 40, kForm);
    auto* t = new CMultiDocTemplate(IDR_T_DOC_A, RUNTIME_CLASS(CContentDoc), RUNTIME_CLASS(CTestChild),
                                    RUNTIME_CLASS(CTestForm));
    platform::DocManager::Get().AddDocTemplate(t);
    CDocument* doc = t->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    auto* form = dynamic_cast<CTestForm*>(FirstView(doc));
    ASSERT_NE(form, nullptr);
    // The view takes the first pane id, by which a frame finds the window that fills its client
    // area.
    EXPECT_EQ(form->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(form->GetParentFrame()->GetActiveView(), form);
    CWnd* edit = form->GetDlgItem(IDC_T_NAME);
    ASSERT_NE(edit, nullptr);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, CString(u"from the document"));
    edit->SetWindowText(u"typed");
    // TRUE copies from the controls to the members, the opposite of what happened on opening.
    EXPECT_TRUE(form->UpdateData(TRUE));
    EXPECT_EQ(form->m_strName, CString(u"typed"));
    // The total size comes from the dialog template, so it is set without any call from the test.
    EXPECT_GT(form->GetTotalSize().cx, 0);
}

class CMissingForm : public CFormView {
    DECLARE_DYNCREATE(CMissingForm)
public:
    // No dialog is registered under this id here, so creating the view's window fails.
    CMissingForm() : CFormView(4711) {}
};
IMPLEMENT_DYNCREATE(CMissingForm, CFormView)

TEST_F(DocTest, AFormViewWithoutItsTemplateFailsWithoutAFrameOrDocumentLeft)
{
    auto* t = new CMultiDocTemplate(IDR_T_DOC_B, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                    RUNTIME_CLASS(CMissingForm));
    platform::DocManager::Get().AddDocTemplate(t);
    // Empties the log, so the single "doc deleted" below belongs to the failed opening.
    Calls().clear();
    EXPECT_EQ(t->OpenDocumentFile(nullptr), nullptr);
    // The document and frame exist by the time the view fails, so both have to be taken down again
    // before null is returned.
    EXPECT_TRUE(m_main->GetChildFrames().empty());
    EXPECT_EQ(platform::DocManager::Get().GetDocumentCount(), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"doc deleted"});
}

} // namespace

#include <platform/gdi/Printing.h>

#include <QPrintPreviewDialog>

#include <algorithm>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {

// Logs the printing calls in order, so that a test can compare the whole page loop at once.
class CPrintView : public CView {
    DECLARE_DYNCREATE(CPrintView)
public:
    std::vector<std::string> m_log;
    // The last page to be drawn; OnPrepareDC ends the job at the next one.
    UINT m_nStopAfter = 2;
    void OnDraw(CDC*) override { m_log.push_back("draw"); }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // Set before DoPreparePrinting, so the page count is known when the print dialog or the
        // preview starts.
        pInfo->SetMaxPage(4);
        m_log.push_back("prepare printing");
        return DoPreparePrinting(pInfo);
    }
    // The question mark would give away a device context that does not know it is printing.
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { m_log.push_back(pDC->IsPrinting() ? "begin" : "begin?"); }
    void OnPrepareDC(CDC*, CPrintInfo* pInfo) override
    {
        // Painting on the screen comes through here as well, with no print info.
        if (!pInfo)
            return;
        m_log.push_back("page " + std::to_string(pInfo->m_nCurPage));
        // Clearing the flag stops the loop before this page is printed, so the page is logged but
        // not drawn.
        if (pInfo->m_nCurPage > m_nStopAfter)
            pInfo->m_bContinuePrinting = FALSE;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        EXPECT_GT(pInfo->m_rectDraw.Width(), 0);
        // The base class calls OnDraw, which writes the "draw" entry.
        CView::OnPrint(pDC, pInfo);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }
};
IMPLEMENT_DYNCREATE(CPrintView, CView)

TEST_F(DocTest, PrintingRunsThePageLoopUntilAViewEndsItAndCancelPrintsNothing)
{
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // Prints to a PDF file, so no real printer is needed. The path is captured by value, as the
    // factory stays installed beyond this statement.
    platform::SetPrinterFactory([pdf]() {
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    auto* t = new CMultiDocTemplate(IDR_T_DOC_B, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                    RUNTIME_CLASS(CPrintView));
    platform::DocManager::Get().AddDocTemplate(t);
    CDocument* doc = t->OpenDocumentFile(nullptr);
    auto* view = dynamic_cast<CPrintView*>(FirstView(doc));
    ASSERT_NE(view, nullptr);

    // Stands in for the user: picks pages 1 to 3 and accepts. The former hook is kept so it can be
    // put back.
    platform::PrintDialogHook previous = platform::SetPrintDialogHook([](CPrintInfo* info) {
        info->SetPageRange(1, 3);
        return TRUE;
    });
    view->OnFilePrint();
    // Pages 1 and 2 are drawn. Page 3 is within the chosen range but above m_nStopAfter (3 > 2),
    // so it is prepared and not drawn. "end" still comes after an early stop.
    EXPECT_EQ(view->m_log, (std::vector<std::string>{"prepare printing", "begin", "page 1", "draw", "page 2", "draw",
                                                     "page 3", "end"}));
    EXPECT_TRUE(QFile::exists(pdf));

    view->m_log.clear();
    // FALSE is the user's Cancel: printing stops after the preparation, with neither "begin" nor
    // "end".
    platform::SetPrintDialogHook([](CPrintInfo*) { return FALSE; });
    view->OnFilePrint();
    EXPECT_EQ(view->m_log, std::vector<std::string>{"prepare printing"});
    // The hook and the factory outlive this test's objects, so both are put back for the tests
    // that follow.
    platform::SetPrintDialogHook(previous);
    platform::SetPrinterFactory({});
}

TEST_F(DocTest, PrintPreviewRunsThePageLoopInPreviewModeWithoutTheDialog)
{
    auto* t = new CMultiDocTemplate(IDR_T_DOC_B, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                    RUNTIME_CLASS(CPrintView));
    platform::DocManager::Get().AddDocTemplate(t);
    CDocument* doc = t->OpenDocumentFile(nullptr);
    auto* view = dynamic_cast<CPrintView*>(FirstView(doc));
    ASSERT_NE(view, nullptr);
    // Above the four pages of the document, so the view does not end the loop and the page count
    // comes from SetMaxPage.
    view->m_nStopAfter = 99;
    int dialogs = 0;
    platform::PrintDialogHook previousDialog = platform::SetPrintDialogHook([&](CPrintInfo*) {
        ++dialogs;
        return TRUE;
    });
    // Stays at -1 if the hook does not run or finds no preview widget, so the check below fails in
    // both cases.
    int pageCount = -1;
    platform::PrintPreviewHook previous = platform::SetPrintPreviewHook([&](QPrintPreviewDialog* preview) {
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>()) {
            pageCount = pages->pageCount();
            EXPECT_EQ(pages->viewMode(), QPrintPreviewWidget::SinglePageView);
        }
    });
    view->OnFilePrintPreview();
    EXPECT_EQ(dialogs, 0) << "the preview shows no print dialog";
    EXPECT_EQ(pageCount, 4);
    ASSERT_FALSE(view->m_log.empty());
    EXPECT_EQ(view->m_log.front(), "prepare printing");
    // One draw for each of the four pages, so the loop has run through once and not again for the
    // display.
    EXPECT_EQ(std::count(view->m_log.begin(), view->m_log.end(), "draw"), 4);
    // Both hooks hold references to locals of this test and must be replaced before it returns.
    platform::SetPrintPreviewHook(previous);
    platform::SetPrintDialogHook(previousDialog);
}

} // namespace
