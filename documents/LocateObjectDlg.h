// The dialog that turns what the user types (an address, or a segment number and an offset)
// into a reference to a stored object, checked against the store.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <forms/EntryPanel.h>

#include <engine/values/StoreValueRef.h>

class CLocateObjectDlg : public CDialog {
    DECLARE_DYNAMIC(CLocateObjectDlg)
public:
    enum {
        IDD = 339
    };
    enum Mode {
        kNothing = 0,
        kAddress = 1,
        kPair = 2
    };
    explicit CLocateObjectDlg(CWnd* pParent = nullptr);

    StoreValueRef m_result; // the located object after IDOK
    int m_nMode = kNothing;
    CEdit m_editNumber;
    CIconStatic m_wndNumberLabel;
    CEdit m_editOffset;
    CIconStatic m_wndOffsetLabel;
    CEdit m_editAddress;
    CIconStatic m_wndAddressLabel;
    CString m_strAddress;
    CString m_strOffset;
    CString m_strNumber;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The parsers of the three texts (blanks around the text are allowed): an address
    // "S:OOOOOOOO" or "#S:OOOOOOOO" (offset in hexadecimal), an offset in hexadecimal (an
    // optional 0x), a segment number in decimal. FALSE for anything else or a value too large.
    static BOOL ParseAddressText(const CString& strText, StoreKey& key);
    static BOOL ParseOffsetText(const CString& strText, unsigned& nOffset);
    static BOOL ParseNumberText(const CString& strText, int& nNumber);

    // The locations: TRUE when the store has a live block there (m_result designates it);
    // otherwise a message (help id 859) and FALSE.
    BOOL LocateByAddress(StoreKey address);
    BOOL LocateByPair(int nNumber, unsigned nOffset);

protected:
    afx_msg void OnAddressChanged();
    afx_msg void OnPairChanged();
    DECLARE_MESSAGE_MAP()
};
