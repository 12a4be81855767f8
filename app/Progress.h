// The progress display of long store work. The work runs on the GUI thread; while it runs,
// a modeless progress dialog stays usable behind the framework's restricted pump (other
// windows get no input, timers or posted messages meanwhile). The work updates the dialog
// through five operations and polls the continue flag, which the dialog's Cancel clears.
//
//   CProgressThread* pProgress = CProgressThread::StartProgress(strLine1, strLine2);
//   for (...) {
//       pProgress->SetProgress(nPercent);
//       if (!pProgress->IsContinuing())
//           break;
//   }
//   pProgress->Stop(); // the object is gone after this
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class CProgressDlg : public CDialog {
    DECLARE_DYNAMIC(CProgressDlg)
public:
    enum {
        IDD = 308
    };
    // pbContinue: cleared by Cancel.
    explicit CProgressDlg(BOOL* pbContinue);

    BOOL* m_pbContinue;
    BOOL m_bInitialised = FALSE;
    CStatic m_line1;     // 1128
    CStatic m_line2;     // 1129
    CStatic m_single;    // 1194
    CStatic m_count;     // 1131
    CStatic m_count1;    // 1130
    CProgressCtrl m_bar; // 1127

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;     // Return does not end the dialog
    void OnCancel() override; // clears the continue flag and destroys the window
};

class CProgressThread : public CObject {
    DECLARE_DYNCREATE(CProgressThread)
public:
    CProgressThread();
    ~CProgressThread() override;
    CProgressThread(const CProgressThread&) = delete;
    CProgressThread& operator=(const CProgressThread&) = delete;

    // Starts the display with its first texts (a single text when line 2 is NULL): the
    // dialog, owned by pOwner (the main window when NULL), is shown and painted at once.
    static CProgressThread* StartProgress(LPCTSTR lpszLine1, LPCTSTR lpszLine2 = nullptr, CWnd* pOwner = nullptr);
    // Creates and shows the dialog, shows the texts handed over so far (two lines, then the
    // single text) and enters the restricted pump. FALSE when the dialog cannot be made.
    BOOL Start(CWnd* pOwner = nullptr);
    // Ends the display: leaves the pump, destroys the dialog when it is still a window and
    // deletes it, then deletes this object. Ends cleanly after Cancel as well.
    void Stop();

    // The five update operations: each does nothing to a dialog that no longer exists,
    // apart from keeping the texts. Each lets the dialog paint and answer its Cancel button.
    void SetCountText(int nSelector, int n); // 1: control 1130, else 1131
    void StepIt();
    void SetProgress(int nPos); // only when nPos rose by more than 10
    void SetSingleText(LPCTSTR lpszText);
    void SetTwoLineText(LPCTSTR lpszLine1, LPCTSTR lpszLine2);

    // Lets the dialog take its input, then answers the continue flag (FALSE after Cancel).
    BOOL IsContinuing();

    int m_nLastPos = 0;
    CProgressDlg* m_pDlg = nullptr;
    BOOL m_bRun = TRUE;
    BOOL m_bContinue = TRUE;
    CString m_strLine1;
    CString m_strLine2;
    CString m_strSingle;

private:
    BOOL DialogAlive() const;
    void ShowSingle();
    void ShowTwoLines();
    void Pump();
    CModalPump* m_pPump = nullptr;
};
