// The notice a reference panel of a form shows the first time it lists objects of one class for
// an entry whose reference the dictionary knows: the reference's name and its two ends, and the
// offer to show the reference in the diagram of every open store document. Modeless; it
// deletes itself when its window is gone and then tells the window that asked for it.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class CTwoPartNameDlg : public CDialog {
    DECLARE_DYNAMIC(CTwoPartNameDlg)
public:
    enum {
        IDD = 150
    };
    // strFirst: the class the reference starts at; strLinkName: its name; strSecond: the class
    // at its end. pNotify gets storedform::kTwoPartNameClosed when the notice is gone.
    CTwoPartNameDlg(const CString& strFirst, const CString& strLinkName, const CString& strSecond, CWnd* pNotify);
    ~CTwoPartNameDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Show: the reference goes into every diagram and the change is announced; the texts
    // shown are not read back.
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // ---- fields, in order
    CString m_strFirst;
    CEdit m_editSecond; // 1013
    CEdit m_editLink;   // 1014
    CString m_strLinkName;
    CString m_strJoined; // 1016: first, a separator, second
    CString m_strSecond;
    HWND m_hNotify = nullptr;
};
