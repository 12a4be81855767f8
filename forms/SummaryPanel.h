// The summary panel: the entry panel of a compound value, shown as one line in a reference label
// (which opens the object the value designates, where it designates one); on demand the line
// turns into a hex dump of the value's bytes, and a command saves the value to a file. Nothing
// is written into the store.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <entrylists/HexDumpList.h>
#include <forms/EntryPanel.h>
#include <forms/RefLabel.h>

class StoreValueRef;
class CObjectFormDlg;

class CSummaryEntryPanel : public CEntryPanel {
    DECLARE_DYNAMIC(CSummaryEntryPanel)
public:
    enum {
        kLabelId = 101,
        kDumpId = 102,
        kLineHeight = 25,
        kDumpHeight = 65,
        kMaxControlWidth = 350,
        kSmallDumpLimit = 768
    };

    CSummaryEntryPanel(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                       CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    ~CSummaryEntryPanel() override;

    void OnAppFontChanged() override;
    void Reload() override;
    void LoadValue() override;
    void PanelHook() override {}
    int GetControlWidth() override;
    // The width of the value's line for a text of that width: 10 more, 350 at most.
    static int LineWidthFor(int nTextWidth);
    int Layout(int x, int top) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The fallback line: the value's reference (after a value the formatter refuses).
    virtual void ShowValueReference();

    // Flips the byte view and lays the form out again with a reload.
    void ToggleDump();
    // Writes the held value to a path (the save command after its dialog); FALSE when it failed
    // (the failure shown in a message box).
    BOOL SaveValueTo(const CString& strPath);
    // The label's text (kept also while the label has no window).
    const CString& GetShownText() const { return m_strShownText; }

    // ---- fields, in order
    CHexDumpList m_wndDump;
    CRefLabel m_wndLabel;
    StoreValueRef* m_pHeld = nullptr; // released through the connection, or deleted when owned
    BOOL m_bHeldOwned = FALSE;        // read for the panel (not located through the connection)
    int m_nHeldCount = 0;
    int m_nRowHeight = kLineHeight;
    int m_nDumpWidth = -1;
    BOOL m_bDumpShown = FALSE;
    BOOL m_bByteView = FALSE;

protected:
    void CreateChildren() override;
    void SetLabelText(const CString& strText);
    void HoldValue(StoreValueRef* pValue, int nCount);
    CObjectFormDlg* OwnerForm() const;

    CString m_strShownText;
    CObjectFormDlg* m_pOwnerForm = nullptr;

    afx_msg void OnUpdateSaveValue(CCmdUI* pCmdUI);
    afx_msg void OnSaveValue();
    afx_msg void OnUpdateToggleDump(CCmdUI* pCmdUI);
    afx_msg void OnToggleDump();
    afx_msg void OnUpdateToggleDumpIfSmall(CCmdUI* pCmdUI);
    afx_msg void OnToggleDumpIfSmall();
    DECLARE_MESSAGE_MAP()
};
