// Window > New Window: another window on what the active window shows. A store window gets a
// copy of its diagram in a further store window; an entry window opened on a stored name gets a
// second entry window on that name. Other windows (forms, object diagrams, the browser) keep
// one window each, and the command is disabled for them.
#include <app/MainFrame.h>
#include <app/StoreApp.h>

#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>

namespace {
enum class NewWindowKind {
    None,
    StoreCopy,
    ObjectByName
};

NewWindowKind KindOf(CDocument* pDoc)
{
    if (dynamic_cast<CStoreDoc*>(pDoc))
        return NewWindowKind::StoreCopy;
    if (auto* pObject = dynamic_cast<CObjectDoc*>(pDoc))
        if (!pObject->m_strOpenName.IsEmpty())
            return NewWindowKind::ObjectByName;
    return NewWindowKind::None;
}

CDocument* ActiveDocumentOf(CMDIFrameWnd* pFrame)
{
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    return pChild ? pChild->GetActiveDocument() : nullptr;
}
} // namespace

void CMainFrame::OnNewWindow()
{
    CDocument* pDoc = ActiveDocumentOf(this);
    CStoreApp* pApp = GetStoreApp();
    if (!pApp)
        return;
    CWaitCursor wait;
    try {
        switch (KindOf(pDoc)) {
        case NewWindowKind::StoreCopy: static_cast<CStoreDoc*>(pDoc)->OpenCopy(); break;
        case NewWindowKind::ObjectByName:
            pApp->OpenObjectDoc(nullptr, 0, nullptr, CString(), static_cast<CObjectDoc*>(pDoc)->m_strOpenName);
            break;
        case NewWindowKind::None: break;
        }
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

void CMainFrame::OnUpdateNewWindow(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetStoreApp() != nullptr && KindOf(ActiveDocumentOf(this)) != NewWindowKind::None);
}
