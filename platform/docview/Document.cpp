/*
 * Implements documents: each keeps a list of its views, loads and saves itself through an archive,
 * and asks about unsaved changes before it goes. The view list drives the lifetime, since losing
 * the last view closes an auto-deleting document, and closing destroys the frames that show it.
 * Save commands run through DoFileSave or DoSave to OnSaveDocument and from there to the
 * overridable Serialize. The rest fills two tables of callbacks through which frame and
 * application code reach documents, views and the document manager. The tables are filled once, by
 * whichever document, template or manager is constructed first.
 */
#include <platform/docview/DocView.h>

#include <platform/core/File.h>
#include <platform/frame/FrameStrings.h>
#include <platform/wnd/WinApp.h>

#include <QFileInfo>
#include <QSaveFile>
#include <platform/res/ids.h>

namespace {

// Declared ahead because the CDocument constructor calls it, while its definition needs the
// manager functions further down.
void InstallLink();

} // namespace

// ---- CDocument ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
{
    InstallLink();
}

// Clears the views' back pointers directly instead of calling RemoveView, which would end in
// OnChangedViewList and could start a close and a second delete from inside the destructor. The
// template is told last, so that it drops its pointer to this document.
CDocument::~CDocument()
{
    // Views left over belong to windows that are gone or going.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos) {
        auto* v = static_cast<CView*>(m_viewList.GetNext(pos));
        v->m_pDocument = nullptr;
    }
    m_viewList.RemoveAll();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

// A null title counts as empty. Views without a parent frame are passed over, and a frame holding
// several views is refreshed once per view.
void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? CString(lpszTitle) : CString();
    // Frames show the new title at the next idle pass, and now.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* v = GetNextView(pos);
        if (CFrameWnd* f = v->GetParentFrame())
            f->OnUpdateFrameTitle(TRUE);
    }
}

// Stores the path and derives the title from its last part, so "/docs/plan.txt" gives the title
// "plan.txt". An empty path also empties the title and is kept out of the recent file list.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = lpszPathName ? CString(lpszPathName) : CString();
    SetTitle(CString::FromQString(QFileInfo(m_strPathName.ToQString()).fileName()));
    if (bAddToMRU && !m_strPathName.IsEmpty())
        platform::DocManager::Get().AddToRecentFileList(m_strPathName);
}

// Links both directions, list entry and back pointer, before the notification runs. Null and a
// view already listed are ignored, so a view stands in the list once.
void CDocument::AddView(CView* pView)
{
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// With the last view gone, OnChangedViewList may delete this document, so nothing here may touch a
// member after that call, and callers must not rely on the document either.
void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // The last view gone closes the document.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        // This can end in "delete this", which is why the function returns at once.
        OnCloseDocument();
        return;
    }
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (CFrameWnd* f = GetNextView(pos)->GetParentFrame())
            f->m_nIdleFlags |= 1;
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

// Passes the hint to the views other than pSender, which is taken to be up to date already. A null
// pSender reaches all of them.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* v = GetNextView(pos);
        if (v != pSender)
            v->OnUpdate(pSender, lHint, pHint);
    }
}

// Empties the path directly rather than through SetPathName, which would also wipe the default
// title that the templates set just before calling this.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Stays silent for a CUserException, which stands for an operation the user has stopped or already
// been told about. A null exception still gives the general message.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT)
{
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    CString prompt;
    AfxFormatString1(prompt, bSaving ? IDS_FRAME_SAVE_FAILED : IDS_FRAME_OPEN_FAILED,
                     lpszPathName ? lpszPathName : u"");
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
}

// Loads the file through Serialize and reports failures itself, so callers only need the result.
// It does not store the path: the templates call SetPathName after success, and a failed load
// leaves the old path in place.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, 0);
        return FALSE;
    }
    // Cleared only once the file is open, so a file that cannot be opened leaves the present
    // contents alone.
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // Abort closes the file without throwing, which matters inside a handler.
        file.Abort();
        DeleteContents(); // nothing half-read stays
        ReportSaveLoadException(lpszPathName, e, FALSE, 0);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    // Written into memory first: a failure while writing leaves the file as it was.
    CMemFile mem;
    try {
        CArchive ar(&mem, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        // Closed explicitly, because with bNoFlushOnDelete the archive's destructor would not
        // flush the last buffered data into the memory file.
        ar.Close();
    } catch (CException* e) {
        ReportSaveLoadException(lpszPathName, e, TRUE, 0);
        e->Delete();
        return FALSE;
    }
    // The length has to be read before Detach, which hands the buffer over and leaves the memory
    // file empty. The buffer is then ours to release with free.
    ULONGLONG size = mem.GetLength();
    BYTE* bytes = mem.Detach();
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed open,
    // write or commit leaves the old file in place. An empty document skips the write, as there
    // may be no buffer, and still commits an empty file.
    QSaveFile out(CString(lpszPathName).ToQString());
    bool ok = out.open(QIODevice::WriteOnly) &&
              (size == 0 || out.write(reinterpret_cast<const char*>(bytes), qint64(size)) == qint64(size)) &&
              out.commit();
    free(bytes);
    if (!ok) {
        CFileException fe(CFileException::genericException, -1, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, 0);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Called for a new document, before a load, after a failed load and on closing. An override must
// therefore cope with contents that are already empty and leave the object reusable.
void CDocument::DeleteContents() {}

// One function serves both directions, and an override asks the archive whether it is storing or
// loading. Without an override a save produces an empty file.
void CDocument::Serialize(CArchive&) {}

// Closes without asking about changes, so callers run SaveModified or CanCloseFrame first. The
// auto-delete flag is down while the frames go, so losing the last view does not start a second
// close. At the end the object may delete itself, and callers must not use it afterwards.
void CDocument::OnCloseDocument()
{
    // Guard against being closed again while the frames go.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // Window handles are kept instead of pointers, since destroying one frame can take others with
    // it. A stale handle can be tested with IsWindow, a stale pointer cannot. A frame with several
    // views is entered once.
    std::vector<HWND> frames;
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* v = GetNextView(pos);
        if (CFrameWnd* f = v->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), f->GetSafeHwnd()) == frames.end())
                frames.push_back(f->GetSafeHwnd());
    }
    for (HWND h : frames) {
        if (!::IsWindow(h))
            continue;
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (auto* f = dynamic_cast<CFrameWnd*>(w))
            PreCloseFrame(f);
        if (w)
            w->DestroyWindow();
    }
    DeleteContents();
    m_bAutoDelete = autoDelete;
    if (m_bAutoDelete)
        delete this;
}

// TRUE means the caller may go on: nothing was changed, the user declined to save, or the save
// succeeded. Cancel gives FALSE, and so does a save that fails or whose file prompt is cancelled,
// so the changes are not lost.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name =
        m_strPathName.IsEmpty() ? m_strTitle : CString::FromQString(QFileInfo(m_strPathName.ToQString()).fileName());
    CString prompt;
    AfxFormatString1(prompt, IDS_FRAME_SAVE_CHANGES, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION, 0)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

// Counts distinct frames, not views: two views in one split frame and a third in another frame
// give 2.
int CDocument::GetFrameCount() const
{
    std::vector<CFrameWnd*> frames;
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* v = GetNextView(pos);
        CFrameWnd* f = v->GetParentFrame();
        if (f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    }
    return int(frames.size());
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Another frame still shows the document: closing this one loses nothing.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* v = GetNextView(pos);
        CFrameWnd* f = v->GetParentFrame();
        if (f && f != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// Without a path the user is asked for one, starting from the current path or, failing that, the
// title. With bReplace the document takes on the new path after a successful save; otherwise it
// keeps its own, as for saving a copy.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString path = lpszPathName ? CString(lpszPathName) : CString();
    if (path.IsEmpty()) {
        path = m_strPathName;
        if (path.IsEmpty())
            path = m_strTitle;
        if (!platform::DocManager::Get().DoPromptFileName(path, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, 0,
                                                          FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(path))
        return FALSE;
    if (bReplace)
        SetPathName(path);
    return TRUE;
}

// A document that has never had a path goes through the file prompt, so Save then behaves like
// Save As.
BOOL CDocument::DoFileSave()
{
    if (m_strPathName.IsEmpty())
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}
void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}

// The document's own handlers come first, then those of its template, so a document can override a
// template command.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- the link the frames use ---------------------------------------------------------------------

namespace {

// The document manager for the application object's calls; a recent-file list asked for
// before the document classes were in use is made now.
platform::DocManager& AppManager()
{
    // Get may construct the manager here, which is how the pending list size comes to be honoured
    // late. The size is reset before loading, so the list is loaded once.
    platform::DocManager& m = platform::DocManager::Get();
    platform::DocManagerLink& link = platform::AppDocManager();
    if (link.pendingMaxMRU >= 0) {
        const UINT n = static_cast<UINT>(link.pendingMaxMRU);
        link.pendingMaxMRU = -1;
        m.LoadStdProfileSettings(n);
    }
    return m;
}

// The callbacks look the manager up when called, not now. The manager's constructor runs this
// code, and calling Get here would re-enter the initialization of its static.
void InstallAppLink()
{
    platform::DocManagerLink& app = platform::AppDocManager();
    app.addDocTemplate = [](CDocTemplate* t) { AppManager().AddDocTemplate(t); };
    app.firstTemplatePosition = []() -> POSITION { return AppManager().GetFirstDocTemplatePosition(); };
    app.nextTemplate = [](POSITION& pos) -> CDocTemplate* { return AppManager().GetNextDocTemplate(pos); };
    app.openDocumentFile = [](LPCTSTR name) -> CDocument* { return AppManager().OpenDocumentFile(name); };
    app.addToRecentFileList = [](LPCTSTR name) { AppManager().AddToRecentFileList(name); };
    app.loadStdProfileSettings = [](UINT n) {
        // A direct request replaces a pending one. Without this reset AppManager would first load
        // a list of the old size, only for it to be thrown away.
        platform::AppDocManager().pendingMaxMRU = -1;
        AppManager().LoadStdProfileSettings(n);
    };
}

// Runs its body once, however many documents and templates are constructed; later calls return at
// the flag.
void InstallLink()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InstallAppLink();
    platform::RegisterFrameStrings();
    auto& link = platform::DocView();
    link.viewDocument = [](CView* v) -> CDocument* { return v ? v->GetDocument() : nullptr; };
    link.activateView = [](CView* v, BOOL bActivate, CView* pActivate, CView* pDeactivate) {
        if (v)
            v->OnActivateView(bActivate, pActivate, pDeactivate);
    };
    // Unlike the two view callbacks above, the document callbacks do not test for null, so the
    // caller must pass a live document.
    link.canCloseFrame = [](CDocument* d, CFrameWnd* f) -> BOOL { return d->CanCloseFrame(f); };
    link.preCloseFrame = [](CDocument* d, CFrameWnd* f) { d->PreCloseFrame(f); };
    link.closeDocument = [](CDocument* d) { d->OnCloseDocument(); };
    link.frameCount = [](CDocument* d) -> int { return d->GetFrameCount(); };
    link.documentTitle = [](CDocument* d) -> CString { return d->GetTitle(); };
    link.saveAllModified = []() -> BOOL { return platform::DocManager::Get().SaveAllModified(); };
    link.closeAllDocuments = [](BOOL bEndSession) { platform::DocManager::Get().CloseAllDocuments(bEndSession); };
    // Gives null for a window that is not a view, so frame code can use it as a test.
    link.asView = [](CWnd* w) -> CView* { return dynamic_cast<CView*>(w); };
    link.viewWnd = [](CView* v) -> CWnd* { return v; };
    link.appCmdMsg = [](UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) -> BOOL {
        return platform::DocManager::Get().OnCmdMsg(nID, nCode, pExtra, pInfo);
    };
}

} // namespace

namespace platform::detail {
// Gives the file-local installer a name that the template and manager constructors can call.
void InstallDocViewLink()
{
    InstallLink();
}
} // namespace platform::detail
