// The Open dialog of stores: an ordinary file (the file dialog's own lists of files and
// directories), a store name typed or picked from the recent names, or a store on a store
// server, browsed through a list of locations and a list of store files. The dialog produces
// one name or path (GetChosenName); it never runs, builds or interprets anything else of the
// text the user typed.
//
// Store-server paths are texts "server::/dir/.../name"; a path without the server marker
// belongs to the default server. The string operations on them are the static members below.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <vector>

// The list of locations: entries 0 to the level are the path from the root down to the
// current directory, the entries after it are the current directory's sub-directories.
class CLocationListBox : public CListBox {
    DECLARE_DYNAMIC(CLocationListBox)
public:
    CLocationListBox();
    ~CLocationListBox() override;
    int m_nLevel = 0;
    // The indentation in pixels of entry nIndex at the given level.
    static int IndentOf(int nIndex, int nLevel);
    // The picture of entry nIndex: above the current directory, the current one, below.
    static UINT PictureOf(int nIndex, int nLevel);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    CImageList m_images[3]; // above, current, below
    BOOL LoadImages();
};

class CCustomOpenDlg : public CFileDialog {
    DECLARE_DYNAMIC(CCustomOpenDlg)
public:
    enum {
        kModeFile = 0,
        kModeName = 1,
        kModeServer = 2
    };
    // bItemFiles chooses the filter: item files (the import) instead of stores.
    CCustomOpenDlg(CWnd* pParent, BOOL bItemFiles);
    CCustomOpenDlg(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter,
                   CWnd* pParentWnd);
    ~CCustomOpenDlg() override;

    INT_PTR DoModal() override;
    CString GetChosenName() const { return m_strChosen; }

    // ---- the store path operations (pure string functions)
    // The parent of a path (with its trailing '/'), the last component into strName: the
    // empty path gives the root and an empty name; "/" and relative texts come back unchanged
    // and the name is not touched; one trailing '/' is removed first.
    static CString SplitStorePath(const CString& strPath, CString& strName);
    // Exactly one '/' between a directory and a name; an empty part gives the other.
    static CString JoinStorePath(const CString& strDir, const CString& strName);
    static CString ComposeStorePath(const CString& strServer, const CString& strDir, const CString& strName);
    // Server (kept when given and the path has no marker, else the default server), directory
    // and name of a path; FALSE when the rest does not begin with '/'.
    static BOOL ParseStorePath(const CString& strPath, CString& strServer, CString& strDir, CString& strName);
    // "." and ".." removed; always with the server and its marker.
    static CString NormalizeStorePath(const CString& strPath);
    static BOOL HasServerMarker(const CString& strPath);
    static BOOL IsAbsoluteStorePath(const CString& strPath);
    // The components of a directory, root first ("/", "a", "b" for "/a/b").
    static std::vector<CString> StorePathComponents(const CString& strDir);
    // The directory as the location text shows it beside the server: middle components
    // replaced by the ellipsis while directory and server are longer than 35 characters.
    static CString ShortenLocation(const CString& strServer, const CString& strDir);

    // ---- the probes (the store-server library; a failure answers FALSE)
    static BOOL IsServerDirectory(const CString& strServer, const CString& strPath);
    static BOOL ServerPathExists(const CString& strPath);
    static BOOL IsStoreFile(const CString& strPath);

    // ---- the profile
    static CString GetDefaultServer();
    static CString ReadLocation(const CString& strServer);
    static void SaveLocation(const CString& strServer, const CString& strDir);
    // The profile key of a server: every character that could make a group or break the
    // file ('/', '\', '=', '[', ']', line breaks, '%' itself and the rest outside letters,
    // digits, '.', '-' and '_') written as '%' and four hex digits.
    static CString ServerKey(const CString& strServer);

    // ---- the listings of the server mode
    BOOL FillFileList(const CString& strDir, const CString& strServer);
    BOOL FillLocationList(const CString& strDir, const CString& strServer);

    // The state (the Part's data model).
    CString m_strServer;
    CString m_strDirectory;
    CString m_strName;
    CString m_strChosen;
    CString m_strFileModeText;
    CString m_strServerModeText;
    CLocationListBox* m_pLocationList = nullptr;
    int m_nMode = 0;
    CString m_strStoreName;
    BOOL m_bOption = FALSE;
    BOOL m_bNamePending = FALSE;
    BOOL m_bServerPending = FALSE;
    BOOL m_bLocationPending = FALSE;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // The hook of the old-style dialog: reaches the dialog through g_pCustomOpenDlg.
    static UINT_PTR CALLBACK OpenDlgHookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    // The commands of the server mode; TRUE when handled.
    BOOL OnServerCommand(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Init(BOOL bItemFiles);
    void OnInitHook();
    void SwitchMode(int nMode);
    void ShowControls(int nMode);
    // The pending changes of the server mode, as on leaving their controls.
    void ProcessNameEdit();
    void ProcessServerEdit();
    void ProcessLocationChoice();
    // A composed path that exists: OK when it is a store, else into the directory.
    void EnterOrChoose(const CString& strServer, const CString& strDir, const CString& strName);
    void FillBoth();
    void FocusNameEdit(const CString& strText);
    CString ItemText(int nID) const;

    TCHAR m_szInitialDir[256] = {};
    CLocationListBox m_locationList;
    CString m_strFilter;
    CString m_strDefExt;
    CString m_strTitle;
};

// The dialog the hook reaches: the last one initialised, cleared when it ends.
extern CCustomOpenDlg* g_pCustomOpenDlg;
