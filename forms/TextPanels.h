// The text panels: entry panels that show an entry's value as one line in a reference label,
// with the named picture of a class in front of it while pictures are shown.
//   CTextEntryPanel   an entry whose value is a text value;
//   CTextEntryPanel2  an entry the dictionary resolves to a link to another class, shown as text;
//   CTextEntryPanel0  the last resort: an entry whose type is a defined class or a stored name.
// No text panel writes into the store.
#pragma once

#include <platform/framework.h>

#include <forms/EntryPanel.h>
#include <forms/RefLabel.h>

#include <engine/core/StoreTypes.h>

class StoreValueRef;

// The sizes of a text panel, with pictures off and on.
struct TextPanelSizes {
    int nRowHeight;
    int nIconColumn;
    int nLabelTop;
    int nCaptionTop;
    int nSpace; // the height the panel takes in the form
};
const TextPanelSizes& GetTextPanelSizes(BOOL bPicturesShown);

// The control width of a label text of that width: text + 10, at most 350.
int TextPanelControlWidth(int nTextWidth);

class CTextPanelBase : public CEntryPanel {
    DECLARE_DYNAMIC(CTextPanelBase)
public:
    enum {
        kLabelId = 101,
        kPictureId = 65535,
        kMaxControlWidth = 350,
        kIconColumn = 38
    };

    CTextPanelBase(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                   CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    ~CTextPanelBase() override;

    void OnAppFontChanged() override;
    BOOL NeedsReload(int nHint) override;
    void Reload() override;
    void PanelHook() override;
    int GetControlWidth() override;
    int Layout(int x, int top) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The name whose picture the panel shows and compares.
    virtual CString GetPictureName() const { return m_strTypeText; }
    // The window height of the panel for a row height.
    virtual int GetWindowHeight(int nRowHeight) const
    {
        (void)nRowHeight;
        return 30;
    }

    CRefLabel m_wndLabel;
    CIconStatic m_wndPicture;
    BOOL m_bPicturesShown = FALSE;
    StoreValueRef* m_pLocated = nullptr; // released through the connection
    // The text the label shows (kept also while the label has no window).
    CString m_strShownText;

protected:
    // The hidden-entry test of every load: TRUE when the label shows the hidden text.
    BOOL ShowHiddenText();
    // The form the panel stands in (its owner), as the label's target.
    CObjectFormDlg* GetOwnerForm() const;
    void LocateOnce(StoreKey key);
    void SetLabelText(const CString& strText);
    void CreateChildren() override;

    CObjectFormDlg* m_pOwnerForm = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The text panel of an entry whose value the object library reports as a text value.
class CTextEntryPanel : public CTextPanelBase {
    DECLARE_DYNAMIC(CTextEntryPanel)
public:
    CTextEntryPanel(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                    CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};

// The text panel of an entry the dictionary resolves to a link to another class, reported as plain
// text.
class CTextEntryPanel2 : public CTextPanelBase {
    DECLARE_DYNAMIC(CTextEntryPanel2)
public:
    CTextEntryPanel2(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                     CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
    CString GetPictureName() const override { return m_strLinkedClass; }
    int GetWindowHeight(int nRowHeight) const override { return nRowHeight + 5; }

    // The class at the other end of the entry's link.
    CString m_strLinkedClass;
};

// The last-resort text panel: an entry whose type is a defined class or a stored name.
class CTextEntryPanel0 : public CTextPanelBase {
    DECLARE_DYNAMIC(CTextEntryPanel0)
public:
    CTextEntryPanel0(int bSecondary, CString objectName, CString className, CString entryName, CString typeText,
                     CString valuePath, StoreValueRef* pObject, CWnd* pForm);
    void LoadValue() override;
};
