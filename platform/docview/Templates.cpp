/*
 * Decides which document class handles a file and builds the document, its frame and its view. A
 * template holds the runtime classes for one document type; the multi kind keeps a list of
 * documents, the single kind reuses one. DocManager owns the registered templates and the recent
 * file list, asks the templates how well they match a path and hands it to the best one. Templates
 * must be registered before a file can be opened. The recent file list is kept in the
 * application's profile and shown in a menu.
 */
#include <platform/docview/DocView.h>

#include <platform/frame/FrameStrings.h>
#include <platform/wnd/WinApp.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform::detail {
void InstallDocViewLink();
}

// ---- CDocTemplate -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    // A template may be the first of these classes in use, so it also makes sure the callbacks
    // exist before a frame is created.
    platform::detail::InstallDocViewLink();
}

CDocTemplate::~CDocTemplate()
{
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
}

// Loads the string only while it is empty, so the repeated calls from the derived constructors and
// AddDocTemplate do no harm.
void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

// Picks one field from a newline-separated string. In "A\nB\nC" index 1 starts after the first
// newline and yields "B"; index 3 finds no third newline and fails. An empty field also returns
// FALSE, with rString emptied. If the string is not cached it is loaded into a local copy, as this
// method is const.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    CString all = m_strDocStrings;
    if (all.IsEmpty())
        all.LoadString(m_nIDResource);
    rString.Empty();
    int start = 0;
    for (int i = 0; i < int(index); ++i) {
        int nl = all.Find(u'\n', start);
        if (nl < 0)
            return FALSE;
        start = nl + 1;
    }
    int end = all.Find(u'\n', start);
    rString = end < 0 ? all.Mid(start) : all.Mid(start, end - start);
    return !rString.IsEmpty();
}

// Sets the back pointer only. The derived templates add their own record of the document.
void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // Checked so that a document that has since moved to another template keeps its new link.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

// Creates the object from its runtime class and drops it if it is not a CDocument. AddDocument is
// virtual, so the document is already registered with the concrete template on return. Until a
// view is attached, the caller has to delete it on failure.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* obj = m_pDocClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(obj);
    if (!doc) {
        delete obj;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

// The context travels through LoadFrame so that the frame can create a view of the right class and
// attach it to pDoc. A null result means there is no frame left to clean up.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* obj = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(obj);
    if (!frame) {
        delete obj;
        return nullptr;
    }
    // MDI child frames borrow the template's menu and accelerators, so the template has to outlive
    // them.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) {
        child->m_hMenuShared = m_hMenuShared;
        child->m_hAccelTable = m_hAccelTable;
    }
    // Frames delete themselves when their creation fails.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose prompt is cancelled or whose save fails; documents before it
// may already have been saved.
BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

// Does not ask about changes, so SaveAllModified has to come first if they matter.
void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* doc = GetNextDoc(pos); // the walk survives removal of the current document
        doc->OnCloseDocument();
    }
}

// Grades the match: a document already open under this path, a fitting file extension, or neither.
// The weakest answer here is yesAttemptForeign, so a file with an unknown extension can still be
// opened. Both paths are cleaned first, which makes "/a/./b.txt" and "/a/b.txt" equal.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    QString path = QDir::cleanPath(QString::fromUtf16(lpszPathName));
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* doc = GetNextDoc(pos);
        if (!doc->GetPathName().IsEmpty() && QDir::cleanPath(doc->GetPathName().ToQString()) == path) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        for (const QString& e : ext.ToQString().split(u';', Qt::SkipEmptyParts)) {
            // A filter of ".txt;*.md" gives the suffixes ".txt" and ".md", and "NOTES.MD" fits the
            // second since case is ignored.
            QString suffix = e.trimmed();
            if (suffix.startsWith(u'*'))
                suffix = suffix.mid(1);
            if (path.endsWith(suffix, Qt::CaseInsensitive))
                return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

void CDocTemplate::SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceContainer, CRuntimeClass* pOleFrameClass,
                                 CRuntimeClass* pOleViewClass)
{
    m_nIDServerResource = nIDOleEmbedding;
    m_nIDEmbeddingResource = nIDOleInPlaceContainer;
    m_pIPFrameClass = pOleFrameClass;
    m_pIPViewClass = pOleViewClass;
}

// ---- CMultiDocTemplate --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    LoadTemplate();
}

// The documents are not deleted, only unlinked, so that their destructors do not call back into a
// template that is gone.
CMultiDocTemplate::~CMultiDocTemplate()
{
    POSITION pos = m_docList.GetHeadPosition();
    while (pos)
        static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
    m_docList.RemoveAll();
}

// The menu and accelerators are loaded once and shared by the child frames this template creates.
void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    if (!m_hMenuShared)
        m_hMenuShared = ::LoadMenu(nullptr, m_nIDResource);
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAccelerators(nullptr, m_nIDResource);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    // A second registration would leave a stale entry after RemoveDocument, which takes out one.
    if (!m_docList.Find(pDoc))
        m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

// Numbers new documents per template: with the name "Sheet" and the counter at 2 the title becomes
// "Sheet3". Closing a document does not give its number back.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name.LoadString(AFX_IDS_UNTITLED);
    CString title;
    title.Format(u"%s%u", static_cast<LPCTSTR>(name), ++m_nUntitledCount);
    pDocument->SetTitle(title);
}

// Creates a new document and frame for each call, then fills the document, and makes the frame
// visible only at the end, so a failed load does not flash an empty window. A null path means a
// new, untitled document.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // If the frame failed after its view was attached, removing that view would close and delete
    // an auto-deleting document, and the delete below would free it again. The flag is restored
    // before loading, because the failure paths there rely on it.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE; // a failing frame must not take the document with it
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete doc;
        return nullptr;
    }
    if (!lpszPathName) {
        // Set before OnNewDocument, so an override can still choose another title.
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(lpszPathName)) {
            frame->DestroyWindow(); // the last view closes the document
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// ---- CSingleDocTemplate -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    LoadTemplate();
}

// Unlinks the document, which may outlive the template, without deleting it.
CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // Another document may have taken the place already, so the pointer is cleared only for the
    // one being removed.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

// The position is a mere marker for "one document ahead" and must not be dereferenced. GetNextDoc
// sets it to null, so the usual walk ends after one step.
POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(uintptr_t(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* doc = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name.LoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(name);
}

// Reuses the existing document and its frame, creating them on first use. Since the old contents
// are about to be replaced, the user is asked to save first, and a refusal leaves the document as
// it is.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    if (doc) {
        if (!doc->SaveModified())
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        if (pos)
            frame = doc->GetNextView(pos)->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc)
            return nullptr;
        // Held off during frame creation for the same reason as in the multi-document template: a
        // failing frame would otherwise delete the document before the code below does.
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            delete doc;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument())
            return nullptr;
    } else {
        if (!doc->OnOpenDocument(lpszPathName))
            return nullptr;
        doc->SetPathName(lpszPathName);
    }
    // An existing document without a view has no frame to update.
    if (frame)
        InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// ---- CRecentFileList ----------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nMaxDisplayLength(nMaxDispLen), m_arrNames(size_t(std::clamp(nSize, 0, 16)))
{}

CRecentFileList::~CRecentFileList() = default;

// The array has a fixed size of at most 16, with the newest path first and empty strings filling
// the unused end. Paths are cleaned before comparing, so two spellings of one path do not take two
// places.
void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName || m_arrNames.empty())
        return;
    CString path = CString::FromQString(QDir::cleanPath(QString::fromUtf16(lpszPathName)));
    auto it = std::find(m_arrNames.begin(), m_arrNames.end(), path);
    if (it == m_arrNames.end())
        it = m_arrNames.end() - 1; // the oldest falls off
    // Moves one entry to the front and shifts those before it down: adding c to a, b, c, d gives
    // c, a, b, d. For a new path the last slot is moved and then overwritten.
    std::rotate(m_arrNames.begin(), it, it + 1);
    m_arrNames.front() = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || size_t(nIndex) >= m_arrNames.size())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // An empty slot is added at the end to keep the size constant and the used entries together.
    m_arrNames.emplace_back();
}

// Reads the numbered entries in order and replaces the whole list. If the first and third are set
// and the second is missing, they land in slots 0 and 1. Other code relies on there being no gaps,
// since it takes the first empty slot as the end.
void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    size_t k = 0;
    std::vector<CString> names(m_arrNames.size());
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, int(i + 1));
        CString v = app->GetProfileString(m_strSectionName, entry, u"");
        if (!v.IsEmpty())
            names[k++] = v; // gaps close up
    }
    m_arrNames = std::move(names);
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (size_t i = 0; i < m_arrNames.size(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, int(i + 1));
        // Writing null deletes the profile entry, so paths stored by an earlier, longer list do
        // not come back.
        app->WriteProfileString(m_strSectionName, entry,
                                m_arrNames[i].IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_arrNames[i]));
    }
}

// Gives the bare file name, without its folder. A limit of 30 turns a longer name into its first
// 27 characters and three dots; limits of 3 or less do not shorten.
BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR, int, BOOL) const
{
    if (nIndex < 0 || size_t(nIndex) >= m_arrNames.size() || m_arrNames[size_t(nIndex)].IsEmpty())
        return FALSE;
    QString name = QFileInfo(m_arrNames[size_t(nIndex)].ToQString()).fileName();
    if (m_nMaxDisplayLength > 3 && name.size() > m_nMaxDisplayLength)
        name = name.left(m_nMaxDisplayLength - 3) + QStringLiteral("...");
    strName = CString::FromQString(name);
    return TRUE;
}

// Serves two kinds of request: with a menu it rebuilds the file items in place of the placeholder,
// without one it only reports whether there is a file to open.
void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* menu = pCmdUI->m_pMenu;
    if (!menu) {
        // Asked before the command runs (no menu at hand): available when there is a file.
        pCmdUI->Enable(!m_arrNames.empty() && !m_arrNames[0].IsEmpty());
        return;
    }
    if (m_arrNames.empty() || m_arrNames[0].IsEmpty()) {
        pCmdUI->Enable(FALSE); // the placeholder shows, disabled
        return;
    }
    // Items of an earlier pass go first.
    for (UINT i = 0; i < m_arrNames.size(); ++i)
        menu->DeleteMenu(pCmdUI->m_nID + i, MF_BYCOMMAND);
    // The old items started at this position, so after their removal it is where the new ones
    // belong.
    UINT index = pCmdUI->m_nIndex;
    UINT added = 0;
    for (size_t i = 0; i < m_arrNames.size() && !m_arrNames[i].IsEmpty(); ++i) {
        CString name, number, text;
        GetDisplayName(name, int(i), nullptr, 0);
        number.Format(u"%d", int(i + 1));
        AfxFormatString2(text, IDS_FRAME_MRU_ITEM, number, name);
        menu->InsertMenu(index + added, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID + i, text);
        ++added;
    }
    // The caller's walk over the menu goes on after the last inserted item: three files placed
    // from index 5 occupy 5 to 7, and the index becomes 7. The item count is refreshed as well,
    // since the menu may have grown or shrunk.
    pCmdUI->m_nIndex = index + added - 1;
    pCmdUI->m_nIndexMax = UINT(menu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
}

// ---- the document manager -----------------------------------------------------------------------

namespace platform {

BEGIN_MESSAGE_MAP(DocManager, CCmdTarget)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

DocManager& DocManager::Get()
{
    static DocManager* m = new DocManager; // outlives the application object
    return *m;
}

DocManager::DocManager()
{
    detail::InstallDocViewLink();
}

DocManager::~DocManager()
{
    Reset();
}

// Deletes the templates and the recent file list without saving it. Documents still open stay
// alive but lose their template. The manager can be filled again afterwards.
void DocManager::Reset()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos)
        delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
    m_templateList.RemoveAll();
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
}

// Takes ownership, so the template must come from new. A template already in the list is refused,
// as Reset would otherwise delete it twice.
void DocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate && !m_templateList.Find(pTemplate)) {
        pTemplate->LoadTemplate();
        m_templateList.AddTail(pTemplate);
    }
}

POSITION DocManager::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* DocManager::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

// Walks the templates' own positions, so it works for both the list and the single document.
int DocManager::GetDocumentCount() const
{
    int n = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        POSITION d = t->GetFirstDocPosition();
        while (d) {
            t->GetNextDoc(d);
            ++n;
        }
    }
    return n;
}

// An already open document ends the search at once, whatever the other templates would answer.
// Otherwise the highest confidence wins, and among equals the template registered first, because
// the comparison is strict. Null or empty names, and a manager without templates, give null.
CDocument* DocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CDocument* open = nullptr;
        CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, open);
        if (c == CDocTemplate::yesAlreadyOpen && open) {
            // Already open: its first frame comes to the front.
            POSITION v = open->GetFirstViewPosition();
            if (v)
                if (CFrameWnd* f = open->GetNextView(v)->GetParentFrame())
                    f->ActivateFrame();
            return open;
        }
        if (c > bestConfidence) {
            bestConfidence = c;
            best = t;
        }
    }
    return best ? best->OpenDocumentFile(lpszFileName) : nullptr;
}

// Stops at the first refusal, so a caller can abandon closing while the documents are still open.
BOOL DocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    return TRUE;
}

void DocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

DocManager::PromptHook DocManager::SetPromptHook(PromptHook hook)
{
    PromptHook previous = std::move(m_prompt);
    m_prompt = std::move(hook);
    return previous;
}

// The name goes in as the suggestion and comes out as the choice; a cancelled file dialog leaves
// it unchanged. A prompt hook replaces the dialog entirely and sees neither title nor filter.
BOOL DocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate)
{
    if (m_prompt)
        return m_prompt(fileName, bOpenFileDialog);
    CString title;
    title.LoadString(nIDSTitle);
    QString filter;
    if (pTemplate) {
        CString name, ext;
        if (pTemplate->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty())
            filter = name.ToQString();
    }
    QWidget* parent = nullptr;
    QString chosen = bOpenFileDialog
                         ? QFileDialog::getOpenFileName(parent, title.ToQString(), fileName.ToQString(), filter)
                         : QFileDialog::getSaveFileName(parent, title.ToQString(), fileName.ToQString(), filter);
    if (chosen.isEmpty())
        return FALSE;
    fileName = CString::FromQString(chosen);
    return TRUE;
}

// Takes the first registered template without asking, so the order of registration decides what a
// new document is.
void DocManager::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos)
        GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void DocManager::OnFileOpen()
{
    CString name;
    if (DoPromptFileName(name, 0, 0, TRUE, nullptr))
        OpenDocumentFile(name);
}

// Replaces the current list, dropping additions not yet written by SaveStdProfileSettings. Zero
// means no list at all, and sizes above 16 are cut to 16 by the list itself.
void DocManager::LoadStdProfileSettings(UINT nMaxMRU)
{
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0)
        return;
    // The entries are named File1, File2 and so on, and menu names are limited to 30 characters.
    m_pRecentFileList = new CRecentFileList(0, u"Recent File List", u"File%d", int(nMaxMRU), 30);
    m_pRecentFileList->ReadList();
}

void DocManager::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void DocManager::AddToRecentFileList(LPCTSTR lpszPathName)
{
    // Without a list the path is simply dropped.
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void DocManager::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

// One handler serves the whole ID range; the distance from the first ID is the list index, so the
// third item has index 2. An empty slot counts as not handled, while a failed open still counts as
// handled.
BOOL DocManager::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    int index = int(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    // Copied first, because a successful open can add the path again and so reorder the list.
    CString path = (*m_pRecentFileList)[index];
    if (!OpenDocumentFile(path)) {
        // A file that cannot be opened leaves the list.
        m_pRecentFileList->Remove(index);
    }
    return TRUE;
}

} // namespace platform
