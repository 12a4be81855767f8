// A small program written against the framework as the system's code is: an MDI main frame
// with a toolbar and a status bar, drawings (a document with an owner-drawn list of its shapes
// and a painted view) in child frames, an about box from a dialog template and an options
// property sheet; the recent files and the bar state are kept in the profile.
//
//   sample_app                      runs the program
//   sample_app --quit-after-start   closes again as soon as it has started (CTest)
//   sample_app --grab <directory>   writes main.png, about.png and options.png, then ends

#include "sample_strings.h"

#include <platform/docview/DocView.h>
#include <platform/dlg/dlg.h>
#include <platform/ctl/ListBox.h>
#include <platform/framework.h>
#include <platform/frame/Splitter.h>
#include <platform/wnd/Bridge.h>

#include <QDir>
#include <QImage>
#include <QWidget>

namespace {

// Shape i takes the entry i % 5, so shape 7 (i = 6) is green like shape 2. The list, the drawing
// and the summary index the table this way, which gives a shape the same colour in all three. The
// 5 is written out at those places and has to change together with the number of entries.
const COLORREF kColours[] = {RGB(200, 60, 60), RGB(60, 140, 60), RGB(50, 90, 190), RGB(220, 160, 30),
                             RGB(130, 70, 160)};

// ---- the document: a list of shapes ----
class CDrawDoc : public CDocument {
    DECLARE_DYNCREATE(CDrawDoc)
public:
    // The whole content of a drawing: positions, kinds, colours and labels are worked out from the
    // index while painting. Storing it alone is therefore enough to bring a drawing back.
    int m_nShapes = 0;
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        m_nShapes = 5;
        return TRUE;
    }
    void Serialize(CArchive& ar) override
    {
        // Both branches have to handle the same values in the same order, since the archive holds
        // no field names.
        if (ar.IsStoring())
            ar << m_nShapes;
        else
            ar >> m_nShapes;
    }

protected:
    afx_msg void OnAddShape()
    {
        ++m_nShapes;
        SetModifiedFlag();
        // With nullptr as the sender no view is left out, so the view the command came from is
        // refreshed as well. The count has to be raised before this, because the views read it
        // again.
        UpdateAllViews(nullptr);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDrawDoc, CDocument)
BEGIN_MESSAGE_MAP(CDrawDoc, CDocument)
    ON_COMMAND(ID_SAMPLE_ADD_SHAPE, OnAddShape)
END_MESSAGE_MAP()

// ---- an owner-drawn list of the shapes ----
class CShapeList : public CListBox {
public:
    // 20 pixels hold the 12 pixel colour square with 4 above and 4 below, as DrawItem places it.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override { lpMIS->itemHeight = 20; }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        CDC* dc = CDC::FromHandle(lpDIS->hDC);
        CRect r(lpDIS->rcItem);
        bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
        // The background is filled in both states, so a row that loses the selection is wiped
        // clean. The text is later drawn transparently over it.
        dc->FillSolidRect(&r, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // An empty list box can ask for item -1 to be drawn, which arrives as a huge unsigned
        // number. The cast makes it negative again, and the return keeps it away from the colour
        // table and GetText.
        if (int(lpDIS->itemID) < 0)
            return;
        dc->FillSolidRect(r.left + 4, r.top + 4, 12, 12, kColours[lpDIS->itemID % 5]);
        dc->Draw3dRect(r.left + 4, r.top + 4, 12, 12, RGB(0, 0, 0), RGB(0, 0, 0));
        CString text;
        GetText(int(lpDIS->itemID), text);
        dc->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        CRect t = r;
        // The square ends at 16, so the text starts 6 pixels to the right of it.
        t.left += 22;
        dc->DrawText(text, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
};

// ---- the view: the list on the left, the shapes on the right ----
class CDrawView : public CView {
    DECLARE_DYNCREATE(CDrawView)
public:
    // The cast is unchecked and relies on the document template pairing this view with CDrawDoc.
    // The result is null while no document is attached, which the callers test.
    CDrawDoc* GetDocument() const { return static_cast<CDrawDoc*>(m_pDocument); }
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        // The list window covers the first kListWidth pixels, so painting starts at its right
        // edge.
        rc.left = kListWidth;
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
        CDrawDoc* doc = GetDocument();
        if (!doc)
            return;
        HGDIOBJ oldFont = pDC->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        for (int i = 0; i < doc->m_nShapes; ++i) {
            // Three shapes to a row in cells of 90 by 80. For i = 4 the column is 1 and the row is
            // 1, so x = 130 + 16 + 90 = 236 and y = 16 + 80 = 96.
            int x = rc.left + 16 + (i % 3) * 90, y = 16 + (i / 3) * 80;
            CBrush brush(kColours[i % 5]);
            CBrush* old = pDC->SelectObject(&brush);
            if (i % 2)
                pDC->Ellipse(x, y, x + 70, y + 50);
            else
                pDC->Rectangle(x, y, x + 70, y + 50);
            // The brush is destroyed at the end of this pass and must not be selected in the
            // device context at that moment.
            pDC->SelectObject(old);
            CString label;
            label.Format(IDS_SAMPLE_ITEM, i + 1);
            pDC->SetBkMode(TRANSPARENT);
            pDC->TextOut(x, y + 54, label);
        }
        pDC->SelectObject(oldFont);
    }
    void OnUpdate(CView*, LPARAM, CObject*) override
    {
        // The list is rebuilt from the count on each update; without the reset the labels would be
        // added a second time.
        m_list.ResetContent();
        if (CDrawDoc* doc = GetDocument())
            for (int i = 0; i < doc->m_nShapes; ++i) {
                CString label;
                label.Format(IDS_SAMPLE_ITEM, i + 1);
                m_list.AddString(label);
            }
        m_list.SetCurSel(0);
        Invalidate();
    }

protected:
    // Used for the width of the list and for the left edge of the drawing, which keeps the two
    // from overlapping.
    static constexpr int kListWidth = 130;
    CShapeList m_list;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CView::OnCreate(lpcs) == -1)
            return -1;
        // The view's own window must exist first, as it is the parent. LBS_HASSTRINGS makes the
        // owner-drawn list keep its texts, which DrawItem reads back with GetText. The height of
        // 100 lasts until OnSize sets the real one.
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                      CRect(0, 0, kListWidth, 100), this, IDC_SAMPLE_LIST);
        return 0;
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CView::OnSize(nType, cx, cy);
        // The check lets a size message pass while the list has no window yet.
        if (::IsWindow(m_list.GetSafeHwnd()))
            m_list.MoveWindow(0, 0, kListWidth, cy);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDrawView, CView)
BEGIN_MESSAGE_MAP(CDrawView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

// ---- a second view of the drawing: its summary ----
class CSummaryView : public CView {
    DECLARE_DYNCREATE(CSummaryView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(255, 255, 240));
        auto* doc = static_cast<CDrawDoc*>(GetDocument());
        CString text;
        // A view without a document reports 0 shapes, and the loop below is skipped by the same
        // test.
        text.Format(IDS_SAMPLE_SUMMARY, doc ? doc->m_nShapes : 0);
        HGDIOBJ oldFont = pDC->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(8, 8, text);
        // Squares of 10 pixels at steps of 14: the third one (i = 2) starts at x = 36.
        for (int i = 0; doc && i < doc->m_nShapes; ++i)
            pDC->FillSolidRect(8 + i * 14, 30, 10, 10, kColours[i % 5]);
        pDC->SelectObject(oldFont);
    }
};
IMPLEMENT_DYNCREATE(CSummaryView, CView)

// ---- the child frame: the drawing and its summary side by side ----
class CDrawFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CDrawFrame)
protected:
    CSplitterWnd m_wndSplitter;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        // The panes are created here in place of a single client view, so these two classes decide
        // what is shown. Both receive pContext, which ties them to the same document. The first
        // failure stops the chain and makes the creation of the frame fail. Of the 420 pixels the
        // list takes 130, and the three columns of shapes need 16 + 180 + 70 = 266 of the rest.
        return m_wndSplitter.CreateStatic(this, 1, 2) &&
               m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CDrawView), CSize(420, 0), pContext) &&
               m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CSummaryView), CSize(0, 0), pContext);
    }
};
IMPLEMENT_DYNCREATE(CDrawFrame, CMDIChildWnd)

// ---- the main frame ----
class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The buttons take the pictures of the strip from left to right and separators take none,
        // so the five commands must stay in the order in which DrawToolbar paints them. The count
        // given to SetButtons includes the separators.
        static const UINT buttons[] = {ID_FILE_NEW,         ID_FILE_OPEN, ID_FILE_SAVE,   ID_SEPARATOR,
                                       ID_SAMPLE_ADD_SHAPE, ID_SEPARATOR, ID_SAMPLE_ABOUT};
        // The leading separator is the wide pane for messages; the others show the state of the
        // lock keys.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        // Returning -1 from here makes LoadFrame fail, then InitInstance, and RunApplication ends
        // with 1.
        if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
            !m_wndToolBar.LoadBitmap(IDB_SAMPLE_TOOLBAR) || !m_wndToolBar.SetButtons(buttons, 7))
            return -1;
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
            return -1;
        // The bar and the frame both have to allow docking before the bar can be docked.
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_wndToolBar);
        return 0;
    }
    afx_msg void OnFileNew() { platform::DocManager::Get().OnFileNew(); }
    afx_msg void OnFileOpen() { platform::DocManager::Get().OnFileOpen(); }
    afx_msg void OnAbout()
    {
        CDialog dlg(IDD_SAMPLE_ABOUT, this);
        dlg.DoModal();
    }
    afx_msg void OnOptions()
    {
        CPropertySheet sheet(IDS_SAMPLE_OPTIONS, this);
        CPropertyPage view(IDD_SAMPLE_PAGE_VIEW), files(IDD_SAMPLE_PAGE_FILES);
        // The sheet works with the addresses of these local pages, which is fine because DoModal
        // returns before they go out of scope.
        sheet.AddPage(&view);
        sheet.AddPage(&files);
        sheet.DoModal();
    }
    // Takes the same way out as closing the window by its title bar.
    afx_msg void OnAppExit() { SendMessage(WM_CLOSE); }
    afx_msg void OnDestroy()
    {
        // The bars are saved while their windows still exist, so this comes before the base class
        // handler. The name must match the one InitInstance loads from.
        SaveBarState(u"Bars");
        platform::DocManager::Get().SaveStdProfileSettings();
        CMDIFrameWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_SAMPLE_ABOUT, OnAbout)
    ON_COMMAND(ID_SAMPLE_OPTIONS, OnOptions)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

QImage GrabWindow(CWnd* pWnd)
{
    // The window must have been created, as its widget is used without a test. The widget is
    // rendered into the picture directly, so other windows covering it do not matter.
    return platform::detail::WidgetOf(pWnd->GetSafeHwnd())->grab().toImage();
}

// InitInstance reads the command line into the two members and builds the frame with two drawings;
// RunApplication then looks at the members to choose between the pictures, an immediate close and
// the normal message loop.
class CSampleApp : public CWinApp {
public:
    CSampleApp() : CWinApp(nullptr) {}
    bool m_bQuitAfterStart = false;
    // An empty text means that no pictures were asked for.
    CString m_strGrabDir;

    BOOL InitInstance() override
    {
        // Has to come first, because the frame, the template and the views look up their texts,
        // menus and pictures by identifier.
        RegisterSampleStrings();
        // Set before the first access to the profile, as it decides where the profile is kept.
        SetRegistryKey(u"StoreDesk samples");
        CString cmd(m_lpCmdLine);
        m_bQuitAfterStart = cmd.Find(u"--quit-after-start") >= 0;
        int grab = cmd.Find(u"--grab ");
        if (grab >= 0) {
            // The 7 is the length of the option with its blank. Everything after it is taken as
            // the directory, so the option must be the last one and the directory may contain
            // blanks.
            m_strGrabDir = cmd.Mid(grab + 7);
            m_strGrabDir.Trim();
            // The blanks go first, since a blank outside the quotes would keep them from being
            // trimmed.
            m_strGrabDir.Trim(u'"');
        }
        WriteProfileInt(u"Sample", u"Runs", int(GetProfileInt(u"Sample", u"Runs", 0)) + 1);
        platform::DocManager::Get().LoadStdProfileSettings(4);
        platform::DocManager::Get().AddDocTemplate(new CMultiDocTemplate(
            IDR_SAMPLE_DOC, RUNTIME_CLASS(CDrawDoc), RUNTIME_CLASS(CDrawFrame), RUNTIME_CLASS(CDrawView)));
        auto* frame = new CMainFrame;
        if (!frame->LoadFrame(IDR_SAMPLE_MAIN))
            return FALSE;
        // Must be set before the first OnFileNew, because the child frames are created inside the
        // main window.
        m_pMainWnd = frame;
        // The bars were created by OnCreate during LoadFrame, so their saved state can be applied
        // now.
        frame->LoadBarState(u"Bars");
        frame->MoveWindow(0, 0, 760, 520);
        frame->ShowWindow(SW_SHOW);
        platform::DocManager::Get().OnFileNew();
        platform::DocManager::Get().OnFileNew();
        frame->MDICascade();
        if (CMDIChildWnd* active = frame->MDIGetActive())
            active->MoveWindow(24, 24, 640, 330);
        frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        return TRUE;
    }

    // Writes the pictures of the running program.
    void GrabAll()
    {
        QDir().mkpath(m_strGrabDir.ToQString());
        auto* frame = static_cast<CMainFrame*>(m_pMainWnd);
        // The message loop is not running yet, so one idle pass is made by hand to bring the
        // toolbar and status bar up to date before the picture.
        OnIdle(0);
        // Paints at once, where an ordinary update request would wait for the event loop.
        platform::detail::WidgetOf(frame->GetSafeHwnd())->repaint();
        GrabWindow(frame).save(QDir(m_strGrabDir.ToQString()).filePath(QStringLiteral("main.png")));
        CDialog about;
        // Created modeless, because DoModal would not return until someone closed the box. If the
        // creation fails, the picture is left out.
        if (about.Create(IDD_SAMPLE_ABOUT, frame)) {
            about.ShowWindow(SW_SHOW);
            GrabWindow(&about).save(QDir(m_strGrabDir.ToQString()).filePath(QStringLiteral("about.png")));
            about.DestroyWindow();
        }
        CPropertySheet sheet(IDS_SAMPLE_OPTIONS, frame);
        CPropertyPage view(IDD_SAMPLE_PAGE_VIEW), files(IDD_SAMPLE_PAGE_FILES);
        sheet.AddPage(&view);
        sheet.AddPage(&files);
        if (sheet.Create(frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE)) {
            GrabWindow(&sheet).save(QDir(m_strGrabDir.ToQString()).filePath(QStringLiteral("options.png")));
            sheet.DestroyWindow();
        }
    }
};

} // namespace

// The program's entry: replaces the layer's stand-in.
int RunApplication()
{
    CSampleApp app;
    // The chain stops at the first step that fails, and no later step runs.
    if (!AfxWinInit(nullptr, nullptr, nullptr, SW_SHOWDEFAULT) || !app.InitApplication() || !app.InitInstance())
        return 1;
    // Tested first, so with both options given the pictures are written and the other option has
    // no effect.
    if (!app.m_strGrabDir.IsEmpty()) {
        app.GrabAll();
        platform::DocManager::Get().CloseAllDocuments(TRUE);
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        // Called by hand because this path does not go through Run, which otherwise ends with it.
        app.ExitInstance();
        return 0;
    }
    if (app.m_bQuitAfterStart) {
        platform::DocManager::Get().CloseAllDocuments(TRUE);
        // Posted and not sent: the message waits until Run starts its loop, so the program also
        // goes through a real start and a normal end.
        if (app.m_pMainWnd)
            app.m_pMainWnd->PostMessage(WM_CLOSE);
    }
    int code = app.Run();
    app.m_pMainWnd = nullptr;
    return code;
}
