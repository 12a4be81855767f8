#pragma once
// Shared pieces of the frame and document tests: a small MDI program (main frame, two
// document templates, a document, view and child frame that log the commands they get).

#include <platform/docview/DocView.h>
#include <platform/framework.h>
#include <platform/testkit.h>

#include <memory>
#include <string>
#include <vector>

namespace frametest {

// Command ids of the routing table.
enum : UINT {
    ID_T_VIEW = 34001,  // the view only
    ID_T_DOC = 34002,   // the document only
    ID_T_CHILD = 34003, // the child frame only
    ID_T_MAIN = 34004,  // the main frame only
    ID_T_APP = 34005,   // the application only
    ID_T_BOTH = 34006,  // view and document
    ID_T_NONE = 34007,  // nobody
    ID_T_OFF = 34008,   // the application, disabled by the main frame's update handler
    ID_T_TEMPLATE_MENU_A = 34010,
    ID_T_TEMPLATE_MENU_B = 34011,
};

enum : UINT {
    IDR_T_MAIN = 3200,
    IDR_T_DOC_A = 3201,
    IDR_T_DOC_B = 3202
};

std::vector<std::string>& Calls();
void RegisterTestResources();

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CString m_strContent;
    BOOL m_bFailSave = FALSE;
    void Serialize(CArchive& ar) override;
    ~CTestDoc() override;

protected:
    afx_msg void OnDoc() { Calls().push_back("doc"); }
    afx_msg void OnBoth() { Calls().push_back("doc"); }
    DECLARE_MESSAGE_MAP()
};

class CTestDocB : public CTestDoc {
    DECLARE_DYNCREATE(CTestDocB)
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    int m_nUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM, CObject*) override { ++m_nUpdates; }

protected:
    afx_msg void OnView() { Calls().push_back("view"); }
    afx_msg void OnBoth() { Calls().push_back("view"); }
    DECLARE_MESSAGE_MAP()
};

class CTestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChild)
protected:
    afx_msg void OnChild() { Calls().push_back("child"); }
    DECLARE_MESSAGE_MAP()
};

class CTestMain : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CTestMain)
protected:
    afx_msg void OnMain() { Calls().push_back("main"); }
    afx_msg void OnUpdateOff(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(u"FrameTest") {}

protected:
    afx_msg void OnApp() { Calls().push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

// The program: application, main frame (shown) and the two templates.
class MdiFixture : public platform::test::AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new document of template A or B with its child frame.
    CTestDoc* OpenDoc(bool b = false);
    static CView* FirstView(CDocument* pDoc);

    std::unique_ptr<CTestApp> m_app;
    CTestMain* m_main = nullptr;
    HWND m_hMain = nullptr;
    CMultiDocTemplate* m_tA = nullptr;
    CMultiDocTemplate* m_tB = nullptr;
};

} // namespace frametest
