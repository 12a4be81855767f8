/*
 * Runs an open dialog in which a store can be named in three ways: as a file, by a plain store
 * name, or by browsing the directories of a store server. The constructors prepare the
 * OPENFILENAME record with a template and a hook; the hook finds its dialog object through
 * g_pCustomOpenDlg and passes server-mode commands on to OnServerCommand. In server mode, typing
 * and selecting mostly just set pending flags, which are worked off when an edit loses the focus,
 * on a double click or in OnOK. Server paths have the form server, "::", directory and name, and
 * are probed before they are accepted. The choice ends in m_strChosen, and the places used are
 * kept in the profile for the next run.
 */
#include <app/OpenStoreDlg.h>

#include <app/StoreApp.h>
#include <res/IdsAppDialogs.h>
#include <res/Text.h>

#include <engine/paths/StoreServerPath.h>

#include <memory>

#ifndef OFN_SHAREAWARE
// The flags are supplied here only for platform headers that do not define them; Init uses both.
#define OFN_SHAREAWARE 0x00004000
#endif
#ifndef OFN_LONGNAMES
#define OFN_LONGNAMES 0x00200000
#endif

// The hook is a static function and finds its object through this pointer. It is set at
// WM_INITDIALOG and cleared at WM_NCDESTROY, after DoModal and in the destructor. There is one
// pointer, so only the dialog started last is served.
CCustomOpenDlg* g_pCustomOpenDlg = nullptr;

namespace {

// The fixed texts of store-server paths.
const TCHAR kServerMarker[] = u"::";
const TCHAR kRoot[] = u"/";
const TCHAR kParent[] = u"..";
const TCHAR kCurrent[] = u".";
const TCHAR kEllipsis[] = u"...";
// The path of an empty component list.
const TCHAR kEmptyPath[] = u"/";
// The server of nothing: never probed, never listed.
const TCHAR kNoServer[] = u"";
// The server when neither the profile, the environment nor the machine names one.
const TCHAR kFallbackServer[] = u"local";
const TCHAR kDefaultExtension[] = u"store";
// The environment: the default server, then the file mode's first directory.
const TCHAR kServerVariable[] = u"STORE_SERVER";
const TCHAR kDirectoryVariable[] = u"STORE_HOME";
// The profile.
const TCHAR kSectionOpen[] = u"Open";
const TCHAR kEntryLastServer[] = u"Last Server";
const TCHAR kEntryFileDirectory[] = u"File Directory";
const TCHAR kSectionLocations[] = u"Server Locations";

// Compared with the length of the server plus the directory; the "::" between them is not counted.
constexpr int kLocationDisplayMax = 35;
constexpr int kRecentMax = 10;
// Characters without the terminator, hence the buffers of one more. GetDefaultServer uses the same
// size for the computer name.
constexpr int kEnvironmentMax = 128;

// A missing entry and a missing application object both read as an empty string, so callers need
// to test for nothing else.
CString ProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(lpszSection, lpszEntry, u"") : CString();
}

void WriteProfile(LPCTSTR lpszSection, LPCTSTR lpszEntry, const CString& strValue)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString(lpszSection, lpszEntry, strValue);
}

CString Environment(LPCTSTR lpszName)
{
    TCHAR buffer[kEnvironmentMax + 1] = {};
    // The call returns the length without the terminator when the value fits, and the size needed
    // with it when it does not. A value of 128 characters gives 128 and is used; one of 129 gives
    // 130 and is treated as not set, so a cut-off value is not used.
    const DWORD n = ::GetEnvironmentVariable(lpszName, buffer, kEnvironmentMax + 1);
    if (n == 0 || n > kEnvironmentMax)
        return CString();
    return CString(buffer);
}

// The directory of a probe: one trailing '/' removed when it is longer than one character.
CString ProbePath(const CString& strServer, const CString& strDir)
{
    CString dir = strDir;
    // With server "local", the directory "/a/b/" becomes "local::/a/b", while the root "/" keeps
    // its slash and gives "local::/".
    if (dir.GetLength() > 1 && dir[dir.GetLength() - 1] == u'/')
        dir = dir.Left(dir.GetLength() - 1);
    return strServer + kServerMarker + dir;
}

// A store-server entry as the library makes it (deleted on leaving).
struct EntryHolder {
    StoreServerEntry* p = nullptr;
    ~EntryHolder() { delete p; }
};
struct EntriesHolder {
    // OpenDirectory returns an array, which needs delete[]; Probe returns a single entry, which
    // needs delete. The two holders must not be exchanged.
    StoreServerEntry* p = nullptr;
    ~EntriesHolder() { delete[] p; }
};

// Turns a library exception into null, so an unreachable server and a missing path look alike to
// the callers. The entry returned belongs to the caller, who puts it into an EntryHolder.
StoreServerEntry* Probe(const CString& strPath)
{
    try {
        return StoreServerPath::Probe(strPath, 1);
    } catch (CException* e) {
        e->Delete();
    }
    return nullptr;
}

// The controls shown per mode (file, store name, server); 'E' is shown and enabled, 'D' shown
// and disabled, 'H' hidden. The drive combo box and the network button have no meaning here,
// the option check has no reader: they stay hidden.
struct ModeRow {
    int nID;
    // Indexed directly by the mode number, so the three columns must stay in the order file, name,
    // server.
    char modes[3];
};
// For example, the type list with 'E', 'H', 'D' can be used in file mode, is hidden in name mode,
// and is visible but greyed in server mode.
const ModeRow kModeRows[] = {
    {IDC_OPEN_FILE_NAME, {'E', 'H', 'E'}},      {IDC_OPEN_FILES, {'E', 'H', 'E'}},
    {IDC_OPEN_DIRECTORIES, {'E', 'H', 'H'}},    {IDC_OPEN_LOCATIONS, {'H', 'H', 'E'}},
    {IDC_OPEN_TYPES, {'E', 'H', 'D'}},          {IDC_OPEN_DRIVES, {'H', 'H', 'H'}},
    {IDC_OPEN_DIRECTORY_TEXT, {'E', 'H', 'E'}}, {IDC_OPEN_DIRECTORY_LABEL, {'E', 'H', 'E'}},
    {IDC_OPEN_TYPES_LABEL, {'E', 'H', 'E'}},    {IDC_OPEN_NETWORK, {'H', 'H', 'H'}},
    {IDC_OPEN_FRAME, {'E', 'H', 'E'}},          {IDC_OPEN_NAME_LABEL, {'H', 'E', 'H'}},
    {IDC_OPEN_SERVER, {'H', 'H', 'E'}},         {IDC_OPEN_SERVER_LABEL, {'H', 'H', 'E'}},
    {IDC_OPEN_NAME_COMBO, {'H', 'E', 'H'}},     {IDC_OPEN_NAME_EDIT_LABEL, {'E', 'H', 'E'}},
    {IDC_OPEN_OPTION, {'H', 'H', 'H'}},
};

} // namespace

// ---- the location list ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CLocationListBox, CListBox)

CLocationListBox::CLocationListBox() = default;
CLocationListBox::~CLocationListBox() = default;

// Path rows step in by 4 pixels each, and the rows below the current one share a single deeper
// indent. With nLevel 2, rows 0, 1 and 2 start at 4, 8 and 12, and each later row at 16.
int CLocationListBox::IndentOf(int nIndex, int nLevel)
{
    return std::min(nIndex, nLevel + 1) * 4 + 4;
}

UINT CLocationListBox::PictureOf(int nIndex, int nLevel)
{
    if (nIndex < nLevel)
        return IDB_LOCATION_ABOVE;
    return nIndex == nLevel ? IDB_LOCATION_CURRENT : IDB_LOCATION_BELOW;
}

// The first image list serves as the mark that loading has been done. Create stands before "&&
// bAll", so one picture that fails does not keep the others from loading. Red is the mask colour
// and stays transparent when drawn.
BOOL CLocationListBox::LoadImages()
{
    if (m_images[0].GetSafeHandle())
        return TRUE;
    const UINT ids[3] = {IDB_LOCATION_ABOVE, IDB_LOCATION_CURRENT, IDB_LOCATION_BELOW};
    BOOL bAll = TRUE;
    for (int i = 0; i < 3; ++i)
        bAll = m_images[i].Create(ids[i], 16, 0, RGB(255, 0, 0)) && bAll;
    return bAll;
}

void CLocationListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = 16;
}

void CLocationListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An empty owner-drawn list can ask for item -1; the range check also covers that case.
    const int nIndex = static_cast<int>(lpDrawItemStruct->itemID);
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int x = rc.left + IndentOf(nIndex, m_nLevel);
    // The result is not needed, because the handle is tested before drawing; without a picture the
    // row still gets its text.
    LoadImages();
    const UINT nPicture = PictureOf(nIndex, m_nLevel);
    CImageList& images = m_images[nPicture == IDB_LOCATION_ABOVE ? 0 : nPicture == IDB_LOCATION_CURRENT ? 1 : 2];
    if (images.GetSafeHandle())
        images.Draw(pDC, 0, CPoint(x, rc.top), ILD_TRANSPARENT);
    CString text;
    GetText(nIndex, text);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The 16-pixel picture and a gap of 4 come before the text. DT_NOPREFIX below keeps an '&' in
    // a directory name from being drawn as an underline.
    CRect rcText(x + 20, rc.top, rc.right, rc.bottom);
    pDC->DrawText(text, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- the dialog ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCustomOpenDlg, CFileDialog)

CCustomOpenDlg::CCustomOpenDlg(CWnd* pParent, BOOL bItemFiles)
    : CFileDialog(TRUE, kDefaultExtension, nullptr, OFN_HIDEREADONLY,
                  CatalogueText(bItemFiles ? IDS_OPEN_FILTER_ITEMS : IDS_OPEN_FILTER_STORES), pParent)
{
    m_strTitle = CatalogueText(bItemFiles ? IDS_OPEN_TITLE_IMPORT : IDS_OPEN_TITLE);
    Init(bItemFiles);
}

CCustomOpenDlg::CCustomOpenDlg(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                               LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
    m_strTitle = CatalogueText(IDS_OPEN_TITLE);
    Init(FALSE);
}

// Clears the pointer so that the hook cannot reach a destroyed object, but only if it still refers
// to this dialog and not to another one.
CCustomOpenDlg::~CCustomOpenDlg()
{
    if (g_pCustomOpenDlg == this)
        g_pCustomOpenDlg = nullptr;
}

// Sets up the part that both constructors share: the dialog record, the first directory and the
// starting mode. The directory comes from the profile, or else from the environment; with neither,
// the system chooses.
void CCustomOpenDlg::Init(BOOL)
{
    // The assignment replaces the flags that the base constructor was given or set itself. Without
    // OFN_EXPLORER the template stands for the whole dialog, and the hook receives the messages of
    // the dialog window itself.
    m_ofn.Flags = OFN_NOCHANGEDIR | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST |
                  OFN_SHAREAWARE | OFN_LONGNAMES | OFN_HIDEREADONLY;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_STORE_OPEN);
    m_ofn.lpfnHook = &CCustomOpenDlg::OpenDlgHookProc;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    CString strDir = ProfileString(kSectionOpen, kEntryFileDirectory);
    if (strDir.IsEmpty())
        strDir = Environment(kDirectoryVariable);
    // The record holds only a pointer, so the text is copied into a member that lives as long as
    // the dialog, not left in the local string. Longer paths are cut to 255 characters plus the
    // terminator.
    const int n = std::min(strDir.GetLength(), 255);
    for (int i = 0; i < n; ++i)
        m_szInitialDir[i] = strDir[i];
    m_szInitialDir[n] = 0;
    m_ofn.lpstrInitialDir = m_szInitialDir[0] ? m_szInitialDir : nullptr;
    if (CStoreApp* pApp = GetStoreApp())
        m_nMode = pApp->GetOpenMode();
    // The mode is used as an index into kModeRows and as an offset from the first radio button, so
    // a value outside the range must not get past this point.
    if (m_nMode < kModeFile || m_nMode > kModeServer)
        m_nMode = kModeFile;
}

// Only the file mode takes its result from the base dialog, after it has closed. The name and
// server modes have already set m_strChosen in OnOK.
INT_PTR CCustomOpenDlg::DoModal()
{
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    const INT_PTR nResult = CFileDialog::DoModal();
    if (g_pCustomOpenDlg == this)
        g_pCustomOpenDlg = nullptr;
    if (nResult == IDOK && m_nMode == kModeFile) {
        m_strChosen = GetPathName();
        // Either kind of slash can end the directory. For "/data/a.store" k is 5 and "/data" is
        // saved; for a file right under the root k is 0 and nothing is saved, as the directory
        // would be empty.
        int k = std::max(m_strChosen.ReverseFind(u'/'), m_strChosen.ReverseFind(u'\\'));
        if (!m_strChosen.IsEmpty() && k >= 1)
            WriteProfile(kSectionOpen, kEntryFileDirectory, m_strChosen.Left(k));
    }
    return nResult;
}

void CCustomOpenDlg::DoDataExchange(CDataExchange* pDX)
{
    CFileDialog::DoDataExchange(pDX);
    // The button's position in the radio group is the mode number. OnInitHook moves these values
    // into the controls, and OnOK reads them back in name mode.
    DDX_Radio(pDX, IDC_OPEN_MODE_FILE, m_nMode);
    DDX_CBString(pDX, IDC_OPEN_NAME_COMBO, m_strStoreName);
    DDX_Check(pDX, IDC_OPEN_OPTION, m_bOption);
}

// ---- path operations

CString CCustomOpenDlg::SplitStorePath(const CString& strPath, CString& strName)
{
    // An empty path counts as the root with no name.
    if (strPath.IsEmpty()) {
        strName.Empty();
        return kRoot;
    }
    // A path that cannot be split comes back unchanged and strName is not touched. Callers that
    // test strName for the end of the path must therefore pass in a fresh, empty string.
    if (strPath.GetLength() <= 1 || strPath[0] != u'/')
        return strPath;
    CString path = strPath;
    if (path[path.GetLength() - 1] == u'/')
        path = path.Left(path.GetLength() - 1);
    // One trailing slash is gone by now, so "/a/b/" and "/a/b" split alike: k is 2, the name is
    // "b" and the result is "/a/", with its slash kept. "/a" gives the name "a" and the parent
    // "/".
    const int k = path.ReverseFind(u'/');
    strName = path.Mid(k + 1);
    return path.Left(k + 1);
}

// Leaves one slash at the seam whichever side brings it: "/a/" and "/b", "/a/" and "b", and "/a"
// and "b" each give "/a/b". If one side is empty, the other comes back unchanged, with no slash
// added.
CString CCustomOpenDlg::JoinStorePath(const CString& strDir, const CString& strName)
{
    if (strDir.IsEmpty())
        return strName;
    if (strName.IsEmpty())
        return strDir;
    const bool bDirSlash = strDir[strDir.GetLength() - 1] == u'/';
    const bool bNameSlash = strName[0] == u'/';
    if (bDirSlash && bNameSlash)
        return strDir + strName.Mid(1);
    if (bDirSlash || bNameSlash)
        return strDir + strName;
    return strDir + u"/" + strName;
}

// "local", "/a/" and "x.store" give "local::/a/x.store". With an empty directory and a name, the
// root slash is put in, so the result is "local::/x.store". An empty server leaves out the marker.
CString CCustomOpenDlg::ComposeStorePath(const CString& strServer, const CString& strDir, const CString& strName)
{
    CString path;
    if (!strServer.IsEmpty())
        path = strServer + kServerMarker;
    if (!strDir.IsEmpty())
        path = JoinStorePath(path, strDir);
    else if (!strName.IsEmpty())
        path += u"/";
    if (!strName.IsEmpty())
        path = JoinStorePath(path, strName);
    return path;
}

// Splits a path into server, directory and name. strServer is also an input: a path without a
// marker keeps the server passed in, and the default is taken only if that is empty. On FALSE,
// strDir and strName are left as they were.
BOOL CCustomOpenDlg::ParseStorePath(const CString& strPath, CString& strServer, CString& strDir, CString& strName)
{
    CString rest;
    const int k = strPath.Find(kServerMarker);
    if (k >= 0) {
        strServer = strPath.Left(k);
        rest = strPath.Mid(k + 2);
    } else {
        if (strServer.IsEmpty())
            strServer = GetDefaultServer();
        rest = strPath;
    }
    // Whatever stands before the first single colon of the remaining path is dropped, the colon
    // included.
    const int c = rest.Find(u':');
    if (c >= 0)
        rest = rest.Mid(c + 1);
    if (rest.IsEmpty() || rest[0] != u'/')
        return FALSE;
    // The text alone cannot tell whether the last component is a directory, so the server is
    // probed. "/a/b" gives the directory "/a/b" and no name if b is a directory, and otherwise the
    // directory "/a/" and the name "b".
    if (IsServerDirectory(strServer, rest)) {
        strDir = rest;
        strName.Empty();
    } else {
        strDir = SplitStorePath(rest, strName);
    }
    return TRUE;
}

std::vector<CString> CCustomOpenDlg::StorePathComponents(const CString& strDir)
{
    std::vector<CString> parts;
    CString dir = strDir;
    for (;;) {
        // Must be fresh in each round: SplitStorePath leaves it untouched at the root, and an
        // empty name is what ends the loop. "/a/b/" yields "b", then "a", then "/", each put in
        // front, so the list reads "/", "a", "b".
        CString name;
        const CString parent = SplitStorePath(dir, name);
        if (name.IsEmpty()) {
            parts.insert(parts.begin(), dir.IsEmpty() ? CString(kRoot) : dir);
            break;
        }
        parts.insert(parts.begin(), name);
        dir = parent;
    }
    return parts;
}

CString CCustomOpenDlg::NormalizeStorePath(const CString& strPath)
{
    CString server, dir, name;
    ParseStorePath(strPath, server, dir, name);
    // The parse may have split off the last component as a name, so the two are joined again
    // before the components are taken.
    dir = JoinStorePath(dir, name);
    std::vector<CString> parts = StorePathComponents(dir);
    for (size_t i = 0; i < parts.size();) {
        // ".." removes itself and the component before it, "." only itself. The index does not
        // advance after a removal, because the next component has moved into its place.
        // "local::/a/../b" has the parts "/", "a", "..", "b"; two of them go and "local::/b" is
        // left.
        if (parts[i] == kParent) {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
            if (i > 0) {
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i - 1));
                --i;
            }
        } else if (parts[i] == kCurrent) {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    CString joined;
    // For "/.." the root goes together with the dots, so no component is left and the path of the
    // empty list is used.
    if (parts.empty())
        joined = kEmptyPath;
    for (const CString& part : parts)
        joined = JoinStorePath(joined, part);
    return server + kServerMarker + joined;
}

BOOL CCustomOpenDlg::HasServerMarker(const CString& strPath)
{
    return strPath.Find(kServerMarker) >= 0;
}

BOOL CCustomOpenDlg::IsAbsoluteStorePath(const CString& strPath)
{
    return HasServerMarker(strPath) || (!strPath.IsEmpty() && strPath[0] == u'/');
}

// Shortens a directory for display only, replacing components before the last with dots. With
// server "local" (5), "/projects/archive/reports/monthly" (33) exceeds 35 and becomes
// "/projects/archive/.../monthly" (29), which fits. If it were still too long, "archive" would go
// next. The result can stay over the limit when there is nothing more to drop.
CString CCustomOpenDlg::ShortenLocation(const CString& strServer, const CString& strDir)
{
    CString dir = strDir;
    while (dir.GetLength() + strServer.GetLength() > kLocationDisplayMax) {
        CString last, middle, above;
        const CString parent = SplitStorePath(dir, last);
        if (last.IsEmpty())
            break;
        const CString grand = SplitStorePath(parent, middle);
        if (middle.IsEmpty())
            break;
        CString shorter;
        if (middle != kEllipsis) {
            shorter = grand + kEllipsis + u"/" + last;
        } else {
            const CString top = SplitStorePath(grand, above);
            if (above.IsEmpty())
                break;
            shorter = top + kEllipsis + u"/" + last;
        }
        // A round that changes nothing would repeat without end.
        if (shorter == dir)
            break;
        dir = shorter;
    }
    return dir;
}

// ---- probes

BOOL CCustomOpenDlg::IsServerDirectory(const CString& strServer, const CString& strPath)
{
    // The root counts as a directory without a probe, so TRUE for it does not mean that the server
    // answers. ServerPathExists is the one to ask for that.
    if (strPath == kRoot)
        return TRUE;
    EntryHolder entry{Probe(strPath.IsEmpty() ? CString() : strServer + kServerMarker + strPath)};
    return entry.p && entry.p->IsDirectory();
}

// TRUE for an entry of either kind, file or directory. Parsing can probe the server once before
// the probe made here.
BOOL CCustomOpenDlg::ServerPathExists(const CString& strPath)
{
    CString server, dir, name;
    ParseStorePath(strPath, server, dir, name);
    if (server == kNoServer)
        return FALSE;
    CWaitCursor wait;
    EntryHolder entry{Probe(server + kServerMarker + JoinStorePath(dir, name))};
    return entry.p != nullptr;
}

BOOL CCustomOpenDlg::IsStoreFile(const CString& strPath)
{
    CWaitCursor wait;
    EntryHolder entry{Probe(strPath)};
    return entry.p && entry.p->IsStore();
}

// ---- profile

CString CCustomOpenDlg::GetDefaultServer()
{
    // The sources are tried in order: the server used last, the environment, the name of this
    // machine and the fixed fallback. A remembered server that starts with a dot is passed over.
    CString server = ProfileString(kSectionOpen, kEntryLastServer);
    if (server.IsEmpty() || server[0] == u'.')
        server = Environment(kServerVariable);
    if (server.IsEmpty()) {
        TCHAR buffer[kEnvironmentMax + 1] = {};
        DWORD n = kEnvironmentMax;
        if (::GetComputerName(buffer, &n) && buffer[0])
            server = buffer;
    }
    if (server.IsEmpty())
        server = kFallbackServer;
    return server;
}

// Makes a profile entry name from a server name. Characters other than plain letters, digits, '.',
// '-' and '_' are written as '%' and four hex digits, so "my server" becomes "my%0020server". The
// '%' itself is encoded too, which keeps different servers from sharing a key.
CString CCustomOpenDlg::ServerKey(const CString& strServer)
{
    CString key;
    for (int i = 0; i < strServer.GetLength(); ++i) {
        const TCHAR c = strServer[i];
        const bool bPlain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'.' || c == u'-' || c == u'_';
        if (bPlain) {
            key += CString(c, 1);
        } else {
            CString code;
            code.Format(u"%%%04X", static_cast<unsigned>(c));
            key += code;
        }
    }
    // an empty server still has a key of its own
    return key.IsEmpty() ? CString(u"%") : key;
}

// Empty when nothing was saved for this server; the callers then fall back to the root.
CString CCustomOpenDlg::ReadLocation(const CString& strServer)
{
    return ProfileString(kSectionLocations, ServerKey(strServer));
}

// Writes two things that belong together: the directory under the server's own key, and the server
// as the last one used, which GetDefaultServer reads first.
void CCustomOpenDlg::SaveLocation(const CString& strServer, const CString& strDir)
{
    WriteProfile(kSectionLocations, ServerKey(strServer), strDir);
    WriteProfile(kSectionOpen, kEntryLastServer, strServer);
}

// ---- listings

BOOL CCustomOpenDlg::FillFileList(const CString& strDir, const CString& strServer)
{
    CListBox* pFiles = static_cast<CListBox*>(GetDlgItem(IDC_OPEN_FILES));
    if (!pFiles)
        return FALSE;
    const CString probe = ProbePath(strServer, strDir);
    // Drawing is off while the list is filled and has to be switched on again below, followed by a
    // repaint.
    pFiles->SetRedraw(FALSE);
    pFiles->ResetContent();
    if (strServer != kNoServer) {
        CWaitCursor wait;
        int nCount = 0;
        EntriesHolder entries;
        try {
            entries.p = StoreServerPath::OpenDirectory(probe, nCount);
        } catch (CException* e) {
            // A failed listing leaves the file list empty without a message; FillLocationList
            // reads the same directory and reports the failure.
            e->Delete();
        }
        for (int i = 0; entries.p && i < nCount; ++i)
            if (!entries.p[i].IsDirectory())
                pFiles->AddString(entries.p[i].GetName());
    }
    pFiles->SetRedraw(TRUE);
    pFiles->Invalidate();
    return TRUE;
}

// Fills the list with the current path on top and its subdirectories beneath, and sets m_nLevel to
// the row of the current directory. For "/a/b/" with subdirectories x and y the rows are "/", "a",
// "b", "x", "y" and the level is 2. DrawItem and ProcessLocationChoice depend on this layout.
BOOL CCustomOpenDlg::FillLocationList(const CString& strDir, const CString& strServer)
{
    const CString probe = ProbePath(strServer, strDir);
    SetDlgItemText(IDC_OPEN_DIRECTORY_TEXT, strServer + kServerMarker + ShortenLocation(strServer, strDir));
    CLocationListBox* pList = m_pLocationList;
    if (!pList || !pList->GetSafeHwnd())
        return FALSE;
    pList->SetRedraw(FALSE);
    pList->ResetContent();
    pList->m_nLevel = 0;
    BOOL bListed = FALSE;
    BOOL bFailed = FALSE;
    if (strServer != kNoServer) {
        CWaitCursor wait;
        int nCount = 0;
        EntriesHolder entries;
        try {
            entries.p = StoreServerPath::OpenDirectory(probe, nCount);
        } catch (CException* e) {
            e->Delete();
        }
        // A null list means failure, whether it came from an exception or from the library's own
        // result.
        bFailed = entries.p == nullptr;
        bListed = !bFailed;
        for (int i = 0; entries.p && i < nCount; ++i)
            if (entries.p[i].IsDirectory())
                pList->AddString(entries.p[i].GetName());
    }
    // The path rows go in after the subdirectories and by InsertString, which, unlike AddString,
    // ignores sorting, so they stay on top in path order.
    const std::vector<CString> parts = StorePathComponents(strDir);
    int nIndex = 0;
    for (const CString& part : parts)
        pList->InsertString(nIndex++, part);
    pList->m_nLevel = nIndex - 1;
    pList->SetCurSel(pList->m_nLevel);
    // Asking for the last row at the top scrolls as far down as the list allows and brings the
    // subdirectories into view.
    pList->SetTopIndex(pList->GetCount() - 1);
    pList->SetRedraw(TRUE);
    pList->Invalidate();
    // The message waits until the list draws again, so it does not appear over a half-filled list.
    if (bFailed)
        AfxMessageBox(CatalogueText(IDS_OPEN_LISTING_FAILED, probe), MB_OK, 0);
    return bListed;
}

// Needs m_strServer and m_strDirectory to be set first. Both lists read the directory separately.
void CCustomOpenDlg::FillBoth()
{
    FillLocationList(m_strDirectory, m_strServer);
    FillFileList(m_strDirectory, m_strServer);
}

// ---- the dialog's run

CString CCustomOpenDlg::ItemText(int nID) const
{
    CString text;
    GetDlgItemText(nID, text);
    return text;
}

void CCustomOpenDlg::FocusNameEdit(const CString& strText)
{
    SetDlgItemText(IDC_OPEN_FILE_NAME, strText);
    // In server mode, setting the text sends EN_CHANGE, which marks the name as pending. The flag
    // is therefore cleared after the text is set, not before.
    m_bNamePending = FALSE;
    if (CWnd* pEdit = GetDlgItem(IDC_OPEN_FILE_NAME)) {
        GotoDlgCtrl(pEdit);
        pEdit->SendMessage(EM_SETSEL, 0, -1);
    }
}

// A result of 0 lets the dialog handle the message itself, and 1 says that it has been dealt with.
// Messages are passed on to an object only if the hook's window is the one that object is attached
// to.
UINT_PTR CALLBACK CCustomOpenDlg::OpenDlgHookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // For this message lParam points to the OPENFILENAME record, whose lCustData holds the
        // object that Init and DoModal put there.
        const auto* pOfn = reinterpret_cast<const OPENFILENAME*>(lParam);
        g_pCustomOpenDlg = pOfn ? reinterpret_cast<CCustomOpenDlg*>(pOfn->lCustData) : nullptr;
        if (g_pCustomOpenDlg && g_pCustomOpenDlg->GetSafeHwnd() == hDlg)
            g_pCustomOpenDlg->OnInitHook();
        return 0;
    }
    CCustomOpenDlg* pDlg = g_pCustomOpenDlg;
    if (!pDlg || pDlg->GetSafeHwnd() != hDlg)
        return 0;
    // The last message a window receives; after it the pointer must not lead to this dialog any
    // more.
    if (message == WM_NCDESTROY) {
        g_pCustomOpenDlg = nullptr;
        return 0;
    }
    // Name and server mode have help topics of their own; in file mode the message goes on to the
    // dialog.
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_OPEN_HELP) {
        if (pDlg->m_nMode == kModeName) {
            AfxGetApp()->WinHelp(HID_OPEN_STORE_NAME, HELP_CONTEXT);
            return 1;
        }
        if (pDlg->m_nMode == kModeServer) {
            AfxGetApp()->WinHelp(HID_OPEN_STORE_SERVER, HELP_CONTEXT);
            return 1;
        }
        return 0;
    }
    if (pDlg->m_nMode == kModeServer && message == WM_COMMAND)
        return pDlg->OnServerCommand(wParam, lParam) ? 1 : 0;
    return 0;
}

// Order matters: the controls get their values first, then the location list is subclassed, and
// the mode is entered last, because that step can already fill the lists.
void CCustomOpenDlg::OnInitHook()
{
    UpdateData(FALSE);
    if (!m_locationList.GetSafeHwnd() && GetDlgItem(IDC_OPEN_LOCATIONS)) {
        m_locationList.SubclassDlgItem(IDC_OPEN_LOCATIONS, this);
        // The list exists before it is subclassed, so a measuring request sent at its creation
        // does not reach MeasureItem. The height is set here and has to agree with the 16 there.
        m_locationList.SetItemHeight(0, 16);
    }
    m_pLocationList = m_locationList.GetSafeHwnd() ? &m_locationList : nullptr;
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    // Keeps the text that the dialog put into the edit, so it can be restored when the user comes
    // to file mode later from another mode.
    m_strFileModeText = ItemText(IDC_OPEN_FILE_NAME);
    // A click on the radio button is simulated, so the first mode is entered through OnCommand and
    // SwitchMode just as a later choice is.
    if (CWnd* pRadio = GetDlgItem(IDC_OPEN_MODE_FILE + m_nMode))
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPEN_MODE_FILE + m_nMode, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pRadio->GetSafeHwnd()));
}

BOOL CCustomOpenDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    // The ids of the three radio buttons must be consecutive and in mode order, since the distance
    // from the first one is the mode.
    if (nID >= IDC_OPEN_MODE_FILE && nID <= IDC_OPEN_MODE_SERVER && HIWORD(wParam) == BN_CLICKED) {
        SwitchMode(nID - IDC_OPEN_MODE_FILE);
        return TRUE;
    }
    return CFileDialog::OnCommand(wParam, lParam);
}

void CCustomOpenDlg::ShowControls(int nMode)
{
    for (const ModeRow& row : kModeRows) {
        CWnd* pWnd = GetDlgItem(row.nID);
        // A control missing from the template is passed over.
        if (!pWnd)
            continue;
        const char c = row.modes[nMode];
        pWnd->ShowWindow(c == 'H' ? SW_HIDE : SW_SHOW);
        if (c != 'H')
            pWnd->EnableWindow(c == 'E');
    }
    static const UINT nameLabels[3] = {IDS_OPEN_LABEL_FILE, IDS_OPEN_LABEL_NAME, IDS_OPEN_LABEL_SERVER};
    SetDlgItemText(IDC_OPEN_NAME_EDIT_LABEL, CatalogueText(nameLabels[nMode]));
    SetDlgItemText(IDC_OPEN_TYPES_LABEL,
                   CatalogueText(nMode == kModeServer ? IDS_OPEN_TYPES_SERVER : IDS_OPEN_TYPES_FILE));
    SetDlgItemText(IDC_OPEN_DIRECTORY_LABEL,
                   CatalogueText(nMode == kModeServer ? IDS_OPEN_LOCATION_LABEL : IDS_OPEN_DIRECTORY_LABEL));
    CheckRadioButton(IDC_OPEN_MODE_FILE, IDC_OPEN_MODE_SERVER, IDC_OPEN_MODE_FILE + nMode);
}

void CCustomOpenDlg::SwitchMode(int nMode)
{
    if (nMode < kModeFile || nMode > kModeServer)
        return;
    // the name edit's text stays with the mode it was typed in
    if (m_nMode == kModeFile)
        m_strFileModeText = ItemText(IDC_OPEN_FILE_NAME);
    else if (m_nMode == kModeServer)
        m_strServerModeText = ItemText(IDC_OPEN_FILE_NAME);
    m_nMode = nMode;
    ShowControls(nMode);
    if (nMode == kModeFile) {
        SetDlgItemText(IDC_OPEN_FILE_NAME, m_strFileModeText);
        m_bNamePending = FALSE;
        // The file list is shared with server mode, which fills it with server entries. A
        // simulated choice in the type list makes the file dialog fill it again with local files.
        if (CWnd* pTypes = GetDlgItem(IDC_OPEN_TYPES))
            SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPEN_TYPES, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(pTypes->GetSafeHwnd()));
        if (CWnd* pEdit = GetDlgItem(IDC_OPEN_FILE_NAME))
            GotoDlgCtrl(pEdit);
    } else if (nMode == kModeName) {
        if (CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_OPEN_NAME_COMBO))) {
            // ResetContent clears the edit part of the combo box too, so the typed text is saved
            // first and put back afterwards.
            const CString text = ItemText(IDC_OPEN_NAME_COMBO);
            pCombo->ResetContent();
            if (CStoreApp* pApp = GetStoreApp())
                for (POSITION pos = pApp->GetRecentNames().GetHeadPosition(); pos;)
                    pCombo->AddString(pApp->GetRecentNames().GetNext(pos));
            pCombo->SetWindowText(text);
            GotoDlgCtrl(pCombo);
        }
    } else {
        // A server from an earlier visit to this mode is kept; the default and its saved directory
        // are read only when there is none.
        if (m_strServer.IsEmpty()) {
            m_strServer = GetDefaultServer();
            m_strDirectory = ReadLocation(m_strServer);
        }
        if (m_strDirectory.IsEmpty() || !ServerPathExists(ComposeStorePath(m_strServer, m_strDirectory, CString()))) {
            // The saved directory no longer exists or was never set. With the server emptied,
            // parsing the root fills in the default server, the directory "/" and no name.
            m_strServer.Empty();
            m_strDirectory.Empty();
            m_strName.Empty();
            ParseStorePath(kRoot, m_strServer, m_strDirectory, m_strName);
        }
        SetDlgItemText(IDC_OPEN_SERVER, m_strServer);
        SetDlgItemText(IDC_OPEN_DIRECTORY_TEXT, m_strServer);
        FocusNameEdit(m_strName);
        FillBoth();
        // The texts set above have sent change notices of their own, so the flags are cleared
        // last. Otherwise OnOK would process edits that the user never made.
        m_bNamePending = m_bServerPending = m_bLocationPending = FALSE;
    }
    Invalidate();
}

// TRUE tells the hook that the command is dealt with and keeps it from the file dialog. Typing
// only sets a flag; the probing, which may be slow, waits until the edit loses the focus.
BOOL CCustomOpenDlg::OnServerCommand(WPARAM wParam, LPARAM)
{
    const int nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    switch (nID) {
    case IDC_OPEN_FILE_NAME:
        if (nCode == EN_CHANGE) {
            m_bNamePending = TRUE;
            return TRUE;
        }
        if (nCode == EN_KILLFOCUS) {
            if (m_bNamePending)
                ProcessNameEdit();
            return TRUE;
        }
        break;
    case IDC_OPEN_SERVER:
        if (nCode == EN_CHANGE) {
            m_bServerPending = TRUE;
            return TRUE;
        }
        if (nCode == EN_KILLFOCUS) {
            if (m_bServerPending)
                ProcessServerEdit();
            return TRUE;
        }
        break;
    case IDC_OPEN_FILES:
        if (nCode == LBN_SELCHANGE || nCode == LBN_DBLCLK) {
            CListBox* pFiles = static_cast<CListBox*>(GetDlgItem(IDC_OPEN_FILES));
            const int k = pFiles ? pFiles->GetCurSel() : LB_ERR;
            if (k >= 0) {
                pFiles->GetText(k, m_strName);
                SetDlgItemText(IDC_OPEN_FILE_NAME, m_strName);
                // A single click counts like a typed name, so OnOK will probe it before closing.
                m_bNamePending = TRUE;
                if (nCode == LBN_DBLCLK) {
                    // A double click means that this file is to be opened now. With the flags
                    // cleared, OnOK goes straight to its final check instead of handling a pending
                    // change first.
                    m_bNamePending = m_bServerPending = m_bLocationPending = FALSE;
                    OnOK();
                }
            }
            return TRUE;
        }
        break;
    case IDC_OPEN_LOCATIONS:
        if (nCode == LBN_SELCHANGE) {
            // A single click only marks the choice; the directory is entered on a double click or
            // by OnOK.
            m_bLocationPending = TRUE;
            return TRUE;
        }
        if (nCode == LBN_DBLCLK) {
            ProcessLocationChoice();
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

// Decides what a path that exists leads to: a store closes the dialog through OnOK, a directory is
// entered and listed, and any other file gets a message. The server and directory are taken over
// before that is known.
void CCustomOpenDlg::EnterOrChoose(const CString& strServer, const CString& strDir, const CString& strName)
{
    m_strServer = strServer;
    m_strDirectory = strDir;
    if (!strName.IsEmpty() && IsStoreFile(ComposeStorePath(strServer, strDir, strName))) {
        m_strName = strName;
        SetDlgItemText(IDC_OPEN_FILE_NAME, m_strName);
        // Setting the text has marked the name as pending again. Left set, the flag would send
        // OnOK back through ProcessNameEdit to this point instead of closing.
        m_bNamePending = FALSE;
        OnOK();
        return;
    }
    const CString joined = JoinStorePath(strDir, strName);
    if (!IsServerDirectory(strServer, joined)) {
        // a file that is not a store: nothing to open and nothing to enter
        AfxMessageBox(CatalogueText(IDS_OPEN_NOT_A_STORE, ComposeStorePath(strServer, strDir, strName)), MB_OK, 0);
        FocusNameEdit(m_strName);
        return;
    }
    m_strDirectory = joined;
    m_strName.Empty();
    SetDlgItemText(IDC_OPEN_FILE_NAME, CString());
    FillBoth();
    FocusNameEdit(CString());
}

// Handles the text of the name edit as an absolute path or as one relative to the current
// directory. An empty text is ignored.
void CCustomOpenDlg::ProcessNameEdit()
{
    // Cleared first, because a message box takes the focus from the edit, and the EN_KILLFOCUS
    // would start this again with the flag still set.
    m_bNamePending = FALSE;
    const CString text = ItemText(IDC_OPEN_FILE_NAME);
    if (text.IsEmpty())
        return;
    if (IsAbsoluteStorePath(text)) {
        if (ServerPathExists(text)) {
            // The current server goes in as the starting value; the parse replaces it only if the
            // text contains a marker.
            CString server = m_strServer, dir, name;
            ParseStorePath(text, server, dir, name);
            if (HasServerMarker(text)) {
                SetDlgItemText(IDC_OPEN_SERVER, server);
                m_bServerPending = FALSE;
            }
            // The place is remembered before it is known whether the path leads to a store.
            SaveLocation(server, dir);
            EnterOrChoose(server, dir, name);
            return;
        }
    } else {
        const CString composed = ComposeStorePath(m_strServer, m_strDirectory, text);
        if (ServerPathExists(composed)) {
            CString server = m_strServer, dir, name;
            // Normalising resolves the dots of a relative name: in "/a/b" on "local", the text
            // "../c" is composed to "local::/a/b/../c" and becomes "local::/a/c".
            ParseStorePath(NormalizeStorePath(composed), server, dir, name);
            EnterOrChoose(server, dir, name);
            return;
        }
    }
    AfxMessageBox(CatalogueText(IDS_OPEN_PATH_MISSING, text), MB_OK, 0);
    FocusNameEdit(m_strName);
}

// Switches to the typed server if its root answers, and goes back to the directory last saved for
// it. An empty text stands for the default server. If there is no answer, the message is followed
// by the old server's name in the edit, and m_strServer is unchanged.
void CCustomOpenDlg::ProcessServerEdit()
{
    m_bServerPending = FALSE;
    CString text = ItemText(IDC_OPEN_SERVER);
    if (text.IsEmpty())
        text = GetDefaultServer();
    // the server's root must answer: a root text alone would let any server pass
    if (text != kNoServer && ServerPathExists(ComposeStorePath(text, kRoot, CString()))) {
        m_strServer = text;
        m_strDirectory = ReadLocation(m_strServer);
        // The saved directory may have been removed since, so it is probed and replaced by the
        // root if it is gone.
        if (m_strDirectory.IsEmpty() || !ServerPathExists(ComposeStorePath(m_strServer, m_strDirectory, CString())))
            m_strDirectory = kRoot;
        m_strName.Empty();
        SetDlgItemText(IDC_OPEN_FILE_NAME, CString());
        m_bNamePending = FALSE;
        SaveLocation(m_strServer, m_strDirectory);
        FillBoth();
        m_bLocationPending = FALSE;
        return;
    }
    AfxMessageBox(CatalogueText(IDS_OPEN_SERVER_UNKNOWN, text), MB_OK, 0);
    SetDlgItemText(IDC_OPEN_SERVER, m_strServer);
    // Putting the old name back has set the flag again through EN_CHANGE.
    m_bServerPending = FALSE;
    if (CWnd* pEdit = GetDlgItem(IDC_OPEN_SERVER)) {
        GotoDlgCtrl(pEdit);
        pEdit->SendMessage(EM_SETSEL, 0, -1);
    }
}

void CCustomOpenDlg::ProcessLocationChoice()
{
    m_bLocationPending = FALSE;
    if (!m_pLocationList)
        return;
    const int k = m_pLocationList->GetCurSel();
    if (k < 0)
        return;
    CString entry;
    // Rows after the level are subdirectories and extend the current path. Rows up to it are parts
    // of the path, so the path is built again from rows 1 to k: in "/", "a", "b", row 1 gives
    // "/a/" and row 0 gives "/". The rows are read before FillBoth replaces them.
    if (k > m_pLocationList->m_nLevel) {
        m_pLocationList->GetText(k, entry);
        m_strDirectory = JoinStorePath(m_strDirectory, entry);
    } else {
        CString dir = kRoot;
        for (int i = 1; i <= k; ++i) {
            m_pLocationList->GetText(i, entry);
            dir += entry + u"/";
        }
        m_strDirectory = dir;
    }
    m_strName.Empty();
    SetDlgItemText(IDC_OPEN_FILE_NAME, CString());
    FillBoth();
    m_bNamePending = FALSE;
}

// Closes the dialog only with a result fit for its mode. File mode leaves the checks to the base
// class, name mode accepts a name that is not empty, and server mode wants an existing store.
void CCustomOpenDlg::OnOK()
{
    if (m_nMode == kModeFile) {
        CFileDialog::OnOK();
        return;
    }
    if (m_nMode == kModeName) {
        if (!UpdateData(TRUE))
            return;
        m_strChosen = m_strStoreName;
        if (m_strChosen.IsEmpty()) {
            AfxMessageBox(CatalogueText(IDS_OPEN_NO_NAME), MB_ICONHAND, 0);
            return;
        }
        if (CStoreApp* pApp = GetStoreApp()) {
            CStringList& names = pApp->m_recentNames;
            // A name already in the list keeps its place. A new one goes to the front, and the
            // oldest are dropped from the end beyond ten.
            if (!names.Find(m_strChosen)) {
                names.AddHead(m_strChosen);
                while (names.GetCount() > kRecentMax)
                    names.RemoveTail();
            }
            pApp->SaveRecentNames();
        }
        EndDialog(IDOK);
        return;
    }
    // the server mode: a pending change first, as on leaving its control
    if (m_bServerPending) {
        ProcessServerEdit();
        return;
    }
    if (m_bNamePending) {
        ProcessNameEdit();
        return;
    }
    if (m_bLocationPending) {
        ProcessLocationChoice();
        return;
    }
    m_strChosen = ComposeStorePath(m_strServer, m_strDirectory, m_strName);
    if (!m_strName.IsEmpty() && IsStoreFile(m_strChosen)) {
        SaveLocation(m_strServer, m_strDirectory);
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(CatalogueText(IDS_OPEN_NOT_A_STORE, m_strChosen), MB_OK, 0);
    // A refused path is cleared so that it cannot be taken for a choice.
    m_strChosen.Empty();
}

void CCustomOpenDlg::OnCancel()
{
    // Closing takes the focus from the edits; with the flags cleared, that starts no probe and
    // shows no message.
    m_bNamePending = m_bServerPending = m_bLocationPending = FALSE;
    CFileDialog::OnCancel();
}
