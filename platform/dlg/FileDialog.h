// CFileDialog: the open and save dialogs. Without OFN_ENABLETEMPLATE the dialog is Qt's own
// (non-native, so it looks and behaves the same everywhere); the chosen name is read back
// through GetPathName and the other members and through m_ofn. The layer never changes the
// working directory.
#pragma once

#include <platform/dlg/ScriptedAnswers.h>

#include <platform/dlg/Dialog.h>

#include <vector>

#ifndef OFN_READONLY
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#endif

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct tagOFNW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCTSTR lpstrFilter;
    LPTSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPTSTR lpstrFile;
    DWORD nMaxFile;
    LPTSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCTSTR lpstrInitialDir;
    LPCTSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCTSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCTSTR lpTemplateName;
};
typedef tagOFNW OPENFILENAME;
typedef OPENFILENAME* LPOPENFILENAME;

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: "Name|*.x;*.y|Other|*.z||"
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    INT_PTR DoModal() override;

    CString GetPathName() const;  // the whole path
    CString GetFileName() const;  // the name with its extension
    CString GetFileExt() const;   // the extension without the dot
    CString GetFileTitle() const; // the name without its extension
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    OPENFILENAME m_ofn;

    // The old-style engine (OFN_ENABLETEMPLATE without OFN_EXPLORER): the dialog is built from
    // m_ofn.lpTemplateName, whose standard controls the engine fills and runs. Every message
    // from WM_INITDIALOG on goes first to m_ofn.lpfnHook (OFN_ENABLEHOOK); non-zero skips the
    // default handling. OnOK and OnCancel are the engine's OK and Cancel.
    void OnOK() override;
    void OnCancel() override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL m_bOpenFileDialog;

private:
    bool OldStyle() const;
    void FillControls();
    void ListDirectory();
    void ChangeDirectory(const CString& dir);
    CString m_dir;
    CString m_pattern;
    std::vector<CString> m_dirPaths;
    bool m_hookLive = false;

    // Fills m_ofn's buffers from the chosen path.
    void Store(const CString& path);
    std::vector<TCHAR> m_file;
    std::vector<TCHAR> m_title;
    std::vector<TCHAR> m_filter; // the filter with '|' turned into NUL
    CString m_defExt;
};

namespace platform {
// What a file dialog asks: the hook (tests) answers in place of the dialog.
struct FileDialogRequest {
    BOOL open;
    CString title;
    CString fileName; // the initial name
    CString initialDir;
    CString filter; // "Name|*.x|...", as given
    DWORD flags;
};
// The answer: TRUE with the chosen path, or FALSE (cancelled).
using FileDialogHook = std::function<BOOL(const FileDialogRequest& request, CString* path)>;
// Installs a hook; returns the previous one (empty: the real dialog runs).
FileDialogHook SetFileDialogHook(FileDialogHook hook);
} // namespace platform

namespace platform::test {
// Scripted answers to file dialogs, in order: a path or a cancel. Every request is recorded;
// a request without an answer left is recorded as unscripted and cancelled.
class FileDialogScript : public ScriptedAnswers<CString> {
public:
    FileDialogScript();
    ~FileDialogScript();
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    std::vector<FileDialogRequest> requests;

private:
    FileDialogHook m_previous;
};
} // namespace platform::test
