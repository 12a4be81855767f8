// The fixture of the form tests: the framework's and the forms' resources, an application
// object with an MDI main frame, a private copy of the demo store open as the connection, a
// fake panel kind of fixed size and a frame that holds a form of such panels.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/testkit.h>

#include <entrylists/ValueTip.h>
#include <forms/EntryPanel.h>
#include <forms/ObjectFormDlg.h>
#include <res/StringIds.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/ScratchDemo.h>

#include <memory>
#include <string>
#include <vector>

// A panel kind of a fixed height and control width. Its control column holds a read-only
// edit with a value text; it records reloads and the commands it is asked for.
class CFakePanel : public CEntryPanel {
public:
    CFakePanel(CWnd* pForm, const CString& className, const CString& entryName, const CString& valuePath, int nHeight,
               int nControlWidth, BOOL bSecondary, const CString& value);
    // A panel of a stored object's entry whose value text is read from the store.
    CFakePanel(CWnd* pForm, const CString& objectName, const CString& className, const CString& entryName,
               const CString& typeText, const CString& valuePath, StoreValueRef* pObject, int nHeight,
               int nControlWidth);

    void Reload() override;
    void LoadValue() override;
    void PanelHook() override {}
    int GetControlWidth() override;
    int Layout(int x, int top) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnInitDialog() override;
    BOOL NeedsReload(int nHint) override;
    BOOL OnQueryNewPalette() override;

    int m_nHeight;
    int m_nWidth;
    CString m_strValue;
    CEdit m_edit;
    int m_nReloads = 0;
    // Answers of the change and palette questions, and the hints and questions received.
    BOOL m_bNeedsReload = FALSE;
    BOOL m_bPaletteAnswer = FALSE;
    std::vector<int> m_hints;
    int m_nPaletteQuestions = 0;
    int m_nLayoutTop = -1;
    // Commands asked for, and the one this panel answers (0: none).
    std::vector<UINT> m_asked;
    UINT m_nHandles = 0;
    // While set, the panel passes a command back up to its form, as an embedded control does.
    BOOL m_bAskParent = FALSE;
    BOOL m_bParentAnswer = -1;
};

struct PanelShape {
    int height = 30;
    int width = 120;
    BOOL secondary = FALSE;
    const char16_t* entry = u"entry";
    const char16_t* path = u"Entry";
    const char16_t* value = u"";
    const char16_t* cls = u"Person";
};

// The frame over a form of fake panels.
class CFakeFormFrame : public CFormChildFrame {
public:
    explicit CFakeFormFrame(const CString& name);
    int m_nRButtons = 0;
    CPoint m_ptRButton{-1, -1};
    int m_nTitleUpdates = 0;
    // Where the form's OK and Cancel requests that reach the frame are written (the frame
    // deletes itself as it closes); none while null.
    std::vector<UINT>* m_pFormRequests = nullptr;
    void OnFormRButtonDown(UINT nFlags, int x, int y) override;
    void UpdateTitle() override;
    void OnFormOK() override;
    void OnFormCancel() override;
};

class FormsBaseTest : public platform::test::AppFixture, protected ScratchDemo {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a frame holding a form of the given panels, creates it and lays it out.
    CFakeFormFrame* OpenForm(const std::vector<PanelShape>& panels, BOOL bHasSecondary = FALSE, int nPageHeight = 0,
                             const CString& strTitle = u"probe");
    static CObjectFormDlg* Form(CFakeFormFrame* pFrame) { return pFrame->m_pForm; }
    static CFakePanel* Panel(CObjectFormDlg* pForm, int index);
    // The indexes of the panels whose windows are visible, in list order.
    static std::vector<int> Visible(CObjectFormDlg* pForm);
    // A click on the centre of an arrow of the form, through the form's mouse message.
    static void ClickArrow(CObjectFormDlg* pForm, bool bNext);
};
