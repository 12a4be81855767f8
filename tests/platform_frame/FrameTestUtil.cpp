/*
 * Builds a small MDI program before each test and takes it down afterwards. Command handlers and
 * the document's destructor write to one shared list, from which a test reads who got a command
 * and when a document was deleted. SetUp registers the resources first, because the main frame and
 * the templates look them up by id, then makes the application, the main frame and the templates.
 * Tests open documents through OpenDoc and reach their views through FirstView. TearDown also
 * copes with a main frame that the test itself has closed.
 */
#include "FrameTestUtil.h"

namespace frametest {

std::vector<std::string>& Calls()
{
    // Made on the first call, so it can be used whatever the order in which static objects are set
    // up. The reference lets tests clear it in place.
    static std::vector<std::string> calls;
    return calls;
}

void RegisterTestResources()
{
    // The grayed "Recent File" entry is the placeholder that the recent files replace. The File
    // menu has five items with its separators, and the recent file test counts on that.
    PLATFORM_MENU(IDR_T_MAIN,
                  POPUP(u"&File", ITEM(u"&New", ID_FILE_NEW), SEPARATOR,
                        ITEM(u"Recent File", ID_FILE_MRU_FILE1, MF_GRAYED), SEPARATOR, ITEM(u"E&xit", ID_APP_EXIT)),
                  POPUP(u"&Window", ITEM(u"&Cascade", ID_WINDOW_CASCADE), ITEM(u"&App", ID_T_APP)));
    PLATFORM_MENU(IDR_T_DOC_A, POPUP(u"&File", ITEM(u"&Close", ID_FILE_CLOSE)),
                  POPUP(u"Doc &A", ITEM(u"View", ID_T_VIEW), ITEM(u"Doc", ID_T_DOC), ITEM(u"Child", ID_T_CHILD),
                        ITEM(u"Main", ID_T_MAIN), ITEM(u"App", ID_T_APP), ITEM(u"Nobody", ID_T_NONE),
                        ITEM(u"Off", ID_T_OFF), SEPARATOR, POPUP(u"More", ITEM(u"Both", ID_T_BOTH))),
                  POPUP(u"&Window", ITEM(u"&Cascade", ID_WINDOW_CASCADE), ITEM(u"&Tile", ID_WINDOW_TILE_HORZ)));
    PLATFORM_MENU(IDR_T_DOC_B, POPUP(u"Doc &B", ITEM(u"View", ID_T_VIEW)),
                  POPUP(u"&Window", ITEM(u"&Cascade", ID_WINDOW_CASCADE)));
    // F2 leads to the command that the main frame's update handler disables, F3 to the
    // application, Ctrl+K to the main frame.
    PLATFORM_ACCEL(IDR_T_MAIN,
                   {{VK_F2, FVIRTKEY, ID_T_OFF}, {VK_F3, FVIRTKEY, ID_T_APP}, {'K', FVIRTKEY | FCONTROL, ID_T_MAIN}});
    // Fields are separated by line feeds. The second one names new documents, as in "Sheet1", and
    // ".sht" and ".nte" are the file extensions.
    PLATFORM_STRINGS({
        {IDR_T_MAIN, u"Frame Test"},
        {IDR_T_DOC_A, u"\nSheet\nSheet\nSheet files (*.sht)\n.sht\n\n"},
        {IDR_T_DOC_B, u"\nNote\nNote\n\n.nte\n\n"},
        {ID_T_APP, u"Runs the application command\nApplication"},
    });
}

// Lets a document template create the class from its RUNTIME_CLASS. ID_T_BOTH is handled here and
// in CTestView with different log entries, so the log shows which of them took it.
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_T_DOC, OnDoc)
    ON_COMMAND(ID_T_BOTH, OnBoth)
END_MESSAGE_MAP()

CTestDoc::~CTestDoc()
{
    // Documents closed during TearDown write here too, so SetUp has to empty the list for the next
    // test.
    Calls().push_back("doc deleted");
}

void CTestDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strContent;
        // Thrown after the content has gone into the archive, so the save fails halfway and not
        // before it has begun.
        if (m_bFailSave)
            AfxThrowFileException(CFileException::diskFull);
    } else {
        ar >> m_strContent;
    }
}

IMPLEMENT_DYNCREATE(CTestDocB, CTestDoc)

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_T_VIEW, OnView)
    ON_COMMAND(ID_T_BOTH, OnBoth)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWnd)
    ON_COMMAND(ID_T_CHILD, OnChild)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestMain, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMain, CMDIFrameWnd)
    ON_COMMAND(ID_T_MAIN, OnMain)
    ON_UPDATE_COMMAND_UI(ID_T_OFF, OnUpdateOff)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_T_APP, OnApp)
    ON_COMMAND(ID_T_OFF, OnApp)
END_MESSAGE_MAP()

void MdiFixture::SetUp()
{
    AppFixture::SetUp();
    RegisterTestResources();
    Calls().clear();
    m_app = std::make_unique<CTestApp>();
    m_main = new CTestMain;
    // On failure SetUp ends here with m_hMain still null, and TearDown then finds no window to
    // destroy.
    ASSERT_TRUE(m_main->LoadFrame(IDR_T_MAIN));
    // Kept apart from m_main, because that pointer is no longer valid once the frame's window has
    // been destroyed.
    m_hMain = m_main->GetSafeHwnd();
    m_app->m_pMainWnd = m_main;
    m_main->MoveWindow(0, 0, 640, 480);
    m_main->ShowWindow(SW_SHOW);
    m_tA = new CMultiDocTemplate(IDR_T_DOC_A, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                 RUNTIME_CLASS(CTestView));
    m_tB = new CMultiDocTemplate(IDR_T_DOC_B, RUNTIME_CLASS(CTestDocB), RUNTIME_CLASS(CTestChild),
                                 RUNTIME_CLASS(CTestView));
    platform::DocManager::Get().AddDocTemplate(m_tA);
    platform::DocManager::Get().AddDocTemplate(m_tB);
}

void MdiFixture::TearDown()
{
    if (m_app)
        m_app->m_pMainWnd = nullptr; // no quit message into the next test
    // a test that closed the main frame also deleted it: only its handle is asked
    if (CWnd* pMain = ::IsWindow(m_hMain) ? CWnd::FromHandlePermanent(m_hMain) : nullptr)
        pMain->DestroyWindow();
    platform::DocManager::Get().Reset();
    // Work still queued by the closing windows runs while the application object exists.
    platform::test::PumpUntilIdle();
    m_app.reset();
    AppFixture::TearDown();
}

CTestDoc* MdiFixture::OpenDoc(bool b)
{
    // A null path asks for a new, empty document. The cast fits both templates, as CTestDocB
    // derives from CTestDoc.
    return static_cast<CTestDoc*>((b ? m_tB : m_tA)->OpenDocumentFile(nullptr));
}

CView* MdiFixture::FirstView(CDocument* pDoc)
{
    // The position is null for a document without views, and the result is then null as well.
    POSITION pos = pDoc->GetFirstViewPosition();
    return pos ? pDoc->GetNextView(pos) : nullptr;
}

} // namespace frametest
