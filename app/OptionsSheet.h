// The options sheet: the user's settings of the application and of the connection library,
// page by page. A page copies its settings into its controls when it is first shown and writes
// them back only when the sheet is confirmed and the page was shown.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <schema/FontListBox.h>

#include <vector>

class CStoreApp;

class COptionsSheet : public CPropertySheet {
    DECLARE_DYNAMIC(COptionsSheet)
public:
    COptionsSheet();

protected:
    void OnHelpButton() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

// The common part of the pages: the application and the flag of a page that was shown.
class COptionsPage : public CPropertyPage {
    DECLARE_DYNAMIC(COptionsPage)
public:
    COptionsPage(UINT nIDTemplate, UINT nIDCaption, CStoreApp& app);
    BOOL m_bInitialized = FALSE;
    BOOL OnSetActive() override;
    // Writes the page's values back (only for a page that was shown).
    void OnOK() override;

protected:
    virtual void Load() = 0;
    virtual void Store() = 0;
    // The page's controls the first time it is shown.
    virtual void OnFirstShow() {}
    CStoreApp& m_app;
};

// Connection: default diagram kind, connection mode, store path, access mode, the check of
// every store opened.
class COptionsPage3 : public COptionsPage {
    DECLARE_DYNAMIC(COptionsPage3)
public:
    explicit COptionsPage3(CStoreApp& app);
    int m_nKind = 0; // radio 1042: the kind - 1
    int m_nMode = 0; // radio 1052: the connection mode - 1
    CString m_strStorePath;
    BOOL m_bAccessOption = FALSE;
    BOOL m_bCheckStores = FALSE;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void Load() override;
    void Store() override;
    void OnFirstShow() override { UpdatePathControl(); }
    void UpdatePathControl();
};

// General: pictures at start, connection tuning, incremental name loading.
class COptionsPage1 : public COptionsPage {
    DECLARE_DYNAMIC(COptionsPage1)
public:
    explicit COptionsPage1(CStoreApp& app);
    BOOL m_bShowPictures = FALSE;
    BOOL m_bTune = FALSE;
    int m_nTuneValue2 = 0;
    int m_nTuneValue1 = 0;
    BOOL m_bLoadNames = FALSE;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void Load() override;
    void Store() override;
    void OnFirstShow() override { UpdateTuneControls(); }
    void UpdateTuneControls();
};

// The layout of object diagrams.
class COptionsPage2 : public COptionsPage {
    DECLARE_DYNAMIC(COptionsPage2)
public:
    explicit COptionsPage2(CStoreApp& app);
    int m_nGap = 0;
    int m_nSpacing = 0;
    BOOL m_bLayoutFlag = FALSE;
    BOOL m_bCloseForms = FALSE;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

protected:
    void Load() override;
    void Store() override;
    // The explanation picture (bitmap 159) stretched into the frame 1082.
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bitmap;
    CSize m_sizeBitmap{0, 0};
};

// The connection strings handed to each new connection.
class COptionsPage5 : public COptionsPage {
    DECLARE_DYNAMIC(COptionsPage5)
public:
    explicit COptionsPage5(CStoreApp& app);
    BOOL m_bChanged = FALSE;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void Load() override;
    void Store() override;
    void OnFirstShow() override { Load(); }
    void UpdateButtons();
};

// The sheet settings of the entry sheets.
class COptionsPage6 : public COptionsPage {
    DECLARE_DYNAMIC(COptionsPage6)
public:
    explicit COptionsPage6(CStoreApp& app);
    int m_values[8] = {};
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void Load() override;
    void Store() override;
};

// The browser: the parts of the object list labels, the statistics choices and the browse
// window's list of every object while no value is chosen.
class COptionsPage7 : public COptionsPage {
    DECLARE_DYNAMIC(COptionsPage7)
public:
    explicit COptionsPage7(CStoreApp& app);
    BOOL m_bListAllWithoutValues = FALSE;
    BOOL m_bLabelPart2 = FALSE;
    BOOL m_bLabelPart1 = FALSE;
    int m_nCountMode = -1;
    BOOL m_bSecondSwitch = FALSE;
    BOOL m_bFirstSwitch = FALSE;
    int m_nOrder = -1;
    BOOL m_bLabelPart3 = FALSE;
    // Set by the page's OK when a value differs from the application's.
    BOOL m_bChanged = FALSE;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void Load() override;
    void Store() override;
};

// The user font of the lists: the standard fonts (an empty face) or one family of the screen,
// chosen in the owner-drawn family list with a preview of the family.
class CFontPage : public COptionsPage {
    DECLARE_DYNAMIC(CFontPage)
public:
    explicit CFontPage(CStoreApp& app);
    // Set before the sheet runs; after OK the chosen face (empty: the standard fonts).
    CString m_strFaceName;
    // The character set and pitch-and-family of the chosen family.
    int m_nCharSet = 0;
    int m_nPitchAndFamily = 0;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    struct CFamily {
        CString m_strFace;
        CString m_strScript;
        int m_nCharSet = 0;
        int m_nPitchAndFamily = 0;
    };
    // The families of the screen, without those of the Macintosh character set, one per face
    // and script.
    static std::vector<CFamily> ScreenFamilies();

    // The family of the selected entry (null: none chosen).
    const CFontItem* m_pFontItem = nullptr;
    LOGFONT m_logFont{};
    CFontListBox m_fontList;

protected:
    void Load() override {}
    void Store() override {}
    void OnSelectionChanged();
    void OnStandardFonts();
    void UpdatePreview();
    CFont m_fontPreview;
};

// The default format of a member without a format of its own (a type, a layout and the
// separator of the separated layout), and two settings of the values shown.
class CEntryTypePage : public COptionsPage {
    DECLARE_DYNAMIC(CEntryTypePage)
public:
    explicit CEntryTypePage(CStoreApp& app);
    // Given before the sheet runs; read back after OK when m_bModified is set.
    int m_nTypeMask = 0;
    int m_nKindMask = 0;
    CString m_strText;
    BOOL m_bModified = FALSE;
    int m_nKind = -1;
    int m_nType = -1;
    CString m_strChar;
    UINT m_nNumber = 0;
    BOOL m_bOption = FALSE;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The radio indexes of a mask, and the values of the indexes.
    static int TypeIndexOf(int nMask);
    static int KindIndexOf(int nMask);
    static int TypeValueOf(int nIndex);
    static int KindValueOf(int nIndex);

protected:
    void Load() override;
    void Store() override;
    void OnFirstShow() override;
    void UpdateCharEdit();
    void LimitToOneCharacter();

private:
    int m_nSavedKind = -1;
    int m_nSavedType = -1;
    CString m_strSavedChar;
};
