// The open and save dialogs over Qt's file dialog, and the hook tests answer them through.
#include <platform/dlg/FileDialog.h>
#include <platform/wnd/Bridge.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// Both sizes count characters, including the closing null.
constexpr DWORD kMaxFile = 4096;
constexpr DWORD kMaxTitle = 1024;

platform::FileDialogHook& Hook()
{
    static platform::FileDialogHook hook;
    return hook;
}

// Cuts the text to what fits and closes it with a null: "abcdef" in a buffer of 4 becomes "abc".
// The buffer must not be empty, since size() - 1 would wrap around.
void CopyInto(std::vector<TCHAR>& buffer, const QString& text)
{
    const size_t n = std::min<size_t>(static_cast<size_t>(text.size()), buffer.size() - 1);
    for (size_t k = 0; k < n; ++k)
        buffer[k] = static_cast<TCHAR>(text.at(static_cast<qsizetype>(k)).unicode());
    buffer[n] = 0;
}

QString FromBuffer(LPCTSTR p)
{
    return p ? QString::fromUtf16(p) : QString();
}
// Declared early because DoModal needs it before its definition further down.
QString PatternOf(const QString& filter, DWORD index);

// "Name|*.x;*.y|Other|*.z||" as Qt name filters ("Name (*.x *.y)").
QStringList QtFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes name and patterns two at a time; a last part without a partner is dropped. "A|*.x||"
    // splits into "A", "*.x", "" and "", so the empty second pair ends the list.
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        const QString name = parts[k];
        const QString patterns = parts[k + 1];
        if (name.isEmpty() && patterns.isEmpty())
            break;
        QStringList globs = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& g : globs)
            g = g.trimmed();
        out << name + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

} // namespace

// While a hook is set, DoModal asks it in place of showing Qt's dialog; an empty hook brings that
// dialog back. The old hook is returned for restoring.
platform::FileDialogHook platform::SetFileDialogHook(FileDialogHook hook)
{
    FileDialogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_file(kMaxFile, 0), m_title(kMaxTitle, 0)
{
    m_pParentWnd = pParentWnd;
    if (lpszDefExt)
        m_defExt = CString(lpszDefExt);
    if (lpszFileName)
        CopyInto(m_file, QString::fromUtf16(lpszFileName));
    if (lpszFilter) {
        // the framework's form: '|' separates, the list ends with "||"
        const QString f = QString::fromUtf16(lpszFilter);
        // The two extra zeros close the list with an empty string even when the filter text does
        // not end in "||".
        m_filter.assign(static_cast<size_t>(f.size()) + 2, 0);
        for (qsizetype k = 0; k < f.size(); ++k)
            m_filter[static_cast<size_t>(k)] =
                f.at(k) == QLatin1Char('|') ? TCHAR(0) : static_cast<TCHAR>(f.at(k).unicode());
    }
    // m_ofn points into m_filter, m_file, m_title and m_defExt. Resizing or reassigning one of
    // them later would leave its pointer dangling unless m_ofn is updated too.
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.data();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = kMaxFile;
    m_ofn.lpstrFileTitle = m_title.data();
    m_ofn.nMaxFileTitle = kMaxTitle;
    // OFN_EXPLORER is set here in every case, so a caller that wants the old-style dialog must
    // clear it in m_ofn.Flags before DoModal.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_defExt);
}

CFileDialog::~CFileDialog() = default;

// Writes a chosen path back to m_ofn: full path, file title and the two offsets. Every accepting
// way out of the dialog passes here, so the caller finds the same fields filled whichever engine
// ran.
void CFileDialog::Store(const CString& chosen)
{
    QString path = chosen.ToQString();
    QFileInfo info(path);
    const QString ext = m_ofn.lpstrDefExt ? QString::fromUtf16(m_ofn.lpstrDefExt) : QString();
    // With the default extension "txt", "report" becomes "report.txt", while "report.old" already
    // has a suffix and stays. A path that ends in a slash has no file name and is left alone.
    if (!ext.isEmpty() && info.suffix().isEmpty() && !info.fileName().isEmpty()) {
        path += QLatin1Char('.') + ext;
        info = QFileInfo(path);
    }
    path = QDir::cleanPath(path);
    // Sizes are read from m_ofn and not from m_file, because the caller may have pointed lpstrFile
    // at a buffer of its own.
    std::vector<TCHAR> file(m_ofn.nMaxFile ? m_ofn.nMaxFile : kMaxFile, 0);
    CopyInto(file, path);
    if (m_ofn.lpstrFile && m_ofn.nMaxFile) {
        std::copy_n(file.begin(), std::min<size_t>(file.size(), m_ofn.nMaxFile), m_ofn.lpstrFile);
        m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = 0;
    }
    const QString name = QFileInfo(path).fileName();
    const qsizetype offset = path.size() - name.size();
    m_ofn.nFileOffset = static_cast<WORD>(std::max<qsizetype>(0, offset));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For "/home/a/x.txt" the name starts at offset 8 and its dot is at 1, so the extension starts
    // at 8 + 1 + 1 = 10. Without a dot, or with only a leading one as in ".profile", the value is
    // the path's length, where the closing null stands.
    m_ofn.nFileExtension = static_cast<WORD>(dot > 0 ? offset + dot + 1 : path.size());
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
        std::vector<TCHAR> title(m_ofn.nMaxFileTitle, 0);
        CopyInto(title, name);
        std::copy(title.begin(), title.end(), m_ofn.lpstrFileTitle);
    }
}

// Reads its settings from m_ofn at the time of the call, so changes made after construction count.
// Three engines follow in order: the old-style template dialog, the hook, then Qt's file dialog.
INT_PTR CFileDialog::DoModal()
{
    platform::FileDialogRequest request{};
    request.open = m_bOpenFileDialog;
    request.title = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString();
    request.fileName = CString::FromQString(FromBuffer(m_ofn.lpstrFile));
    request.initialDir = m_ofn.lpstrInitialDir ? CString(m_ofn.lpstrInitialDir) : CString();
    request.flags = m_ofn.Flags;
    QString filter;
    if (m_ofn.lpstrFilter) {
        // back from NUL-separated pairs to the '|' form
        const TCHAR* p = m_ofn.lpstrFilter;
        // Each string ends with a null and an empty one ends the list, so "A", "*.x", "" becomes
        // "A|*.x|". The step of size() + 1 lands just past the null.
        while (*p) {
            const QString part = QString::fromUtf16(p);
            filter += part + QLatin1Char('|');
            p += part.size() + 1;
        }
    }
    request.filter = CString::FromQString(filter);
    if (OldStyle()) {
        // The template name is read as a number, the form MAKEINTRESOURCE gives it; a pointer to a
        // real name would turn into a meaningless id. This branch runs before the hook is looked
        // at, so the file hook never answers an old-style dialog.
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<uintptr_t>(m_ofn.lpTemplateName));
        m_dir = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? CString(m_ofn.lpstrInitialDir)
                                                                : CString::FromQString(QDir::currentPath());
        m_pattern = CString::FromQString(PatternOf(filter, m_ofn.nFilterIndex));
        return CDialog::DoModal();
    }

    if (Hook()) {
        CString path;
        // An empty path counts as cancelled even if the hook said yes, and m_ofn keeps its values.
        if (!Hook()(request, &path) || path.IsEmpty())
            return IDCANCEL;
        Store(path);
        return IDOK;
    }

    QWidget* parent = nullptr;
    if (HWND owner = m_ofn.hwndOwner)
        if (QWidget* w = platform::detail::WidgetOf(owner))
            parent = w->window();
    if (!parent)
        parent = QApplication::activeWindow();
    QFileDialog dlg(parent, request.title.ToQString());
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told otherwise, so the question is switched off when the
    // caller did not request it.
    if (!m_bOpenFileDialog && !(m_ofn.Flags & OFN_OVERWRITEPROMPT))
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (m_ofn.lpstrDefExt)
        dlg.setDefaultSuffix(QString::fromUtf16(m_ofn.lpstrDefExt));
    const QStringList filters = QtFilters(filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // nFilterIndex counts from 1, and 0 is taken as the first filter. A number past the end
        // selects nothing here and leaves Qt's own choice.
        const int index = static_cast<int>(m_ofn.nFilterIndex ? m_ofn.nFilterIndex - 1 : 0);
        if (index < filters.size())
            dlg.selectNameFilter(filters[index]);
    }
    if (!request.initialDir.IsEmpty())
        dlg.setDirectory(request.initialDir.ToQString());
    const QString initial = request.fileName.ToQString();
    if (!initial.isEmpty())
        dlg.selectFile(initial);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return IDCANCEL;
    const qsizetype chosenFilter = filters.indexOf(dlg.selectedNameFilter());
    // Back to counting from 1. When the dialog had no filters indexOf gives -1 and the caller's
    // number stays.
    if (chosenFilter >= 0)
        m_ofn.nFilterIndex = static_cast<DWORD>(chosenFilter + 1);
    Store(CString::FromQString(dlg.selectedFiles().front()));
    return IDOK;
}

// This and the getters below read lpstrFile on each call, so before DoModal they describe the
// initial name, and afterwards the stored one.
CString CFileDialog::GetPathName() const
{
    return CString::FromQString(FromBuffer(m_ofn.lpstrFile));
}
CString CFileDialog::GetFileName() const
{
    return CString::FromQString(QFileInfo(FromBuffer(m_ofn.lpstrFile)).fileName());
}
// Only the last suffix counts, without its dot: "a.tar.gz" gives "gz", and GetFileTitle gives
// "a.tar".
CString CFileDialog::GetFileExt() const
{
    return CString::FromQString(QFileInfo(FromBuffer(m_ofn.lpstrFile)).suffix());
}
CString CFileDialog::GetFileTitle() const
{
    return CString::FromQString(QFileInfo(FromBuffer(m_ofn.lpstrFile)).completeBaseName());
}
CString CFileDialog::GetFolderPath() const
{
    return CString::FromQString(QFileInfo(FromBuffer(m_ofn.lpstrFile)).path());
}

// ---- the scripted answers of tests ---------------------------------------------------------

platform::test::FileDialogScript::FileDialogScript()
{
    // The lambda holds this object's address, so the object must stay in place while the hook is
    // set. Requests are recorded before the answer is fetched, so cancelled ones appear too.
    m_previous = platform::SetFileDialogHook([this](const FileDialogRequest& request, CString* path) -> BOOL {
        requests.push_back(request);
        return Next(path);
    });
}

platform::test::FileDialogScript::~FileDialogScript()
{
    platform::SetFileDialogHook(std::move(m_previous));
}

// ---- the old-style engine --------------------------------------------------------------------

namespace {

// The standard controls of the old-style template.
constexpr int kNameEdit = 1152;
constexpr int kFileList = 1120;
constexpr int kDirList = 1121;
constexpr int kTypeCombo = 1136;
constexpr int kDriveCombo = 1137;
constexpr int kDirText = 1088;
constexpr int kNetwork = 1037;
constexpr int kHelp = 1038;
constexpr int kReadOnly = 1040;

// The patterns of filter number `index` (1-based) of a "Name|*.x|..." filter.
QString PatternOf(const QString& filter, DWORD index)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Names stand at even places and patterns at odd ones: filter 2 gives 2 * 1 + 1 = 3, the
    // fourth part. A number past the end or an empty pattern falls back to "*", which lists all
    // files.
    const qsizetype k = 2 * static_cast<qsizetype>(index ? index - 1 : 0) + 1;
    return k < parts.size() && !parts[k].isEmpty() ? parts[k] : QStringLiteral("*");
}

// Rebuilds the '|' form from m_ofn on each call, so a filter list changed by the hook procedure
// takes effect at its next use. A null list gives an empty text.
QString FilterText(const OPENFILENAME& ofn)
{
    QString filter;
    for (const TCHAR* p = ofn.lpstrFilter; p && *p;) {
        const QString part = QString::fromUtf16(p);
        filter += part + QLatin1Char('|');
        p += part.size() + 1;
    }
    return filter;
}

CString Q(const QString& s)
{
    return CString::FromQString(s);
}

} // namespace

// Decides which engine is in charge. The overrides below test it first and leave all other cases
// to CDialog.
bool CFileDialog::OldStyle() const
{
    return (m_ofn.Flags & OFN_ENABLETEMPLATE) && !(m_ofn.Flags & OFN_EXPLORER);
}

BOOL CFileDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!OldStyle())
        return TRUE;
    FillControls();
    // Set only after the controls are filled, so the hook procedure sees no message before its
    // WM_INITDIALOG, but does see those that its own initialisation causes.
    m_hookLive = true;
    if ((m_ofn.Flags & OFN_ENABLEHOOK) && m_ofn.lpfnHook) {
        HWND h = m_hWnd;
        const UINT_PTR r = m_ofn.lpfnHook(h, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&m_ofn));
        // The hook procedure may end the dialog by destroying its window, so the copied handle is
        // tested and no member is used after that.
        if (!::IsWindow(h))
            return FALSE;
        return r ? TRUE : FALSE;
    }
    return TRUE;
}

LRESULT CFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The hook procedure sees each message first. A nonzero answer ends the handling and becomes
    // the result; zero passes the message on to CDialog. WM_INITDIALOG is left out because
    // OnInitDialog delivers it with m_ofn as its parameter.
    if (m_hookLive && message != WM_INITDIALOG && (m_ofn.Flags & OFN_ENABLEHOOK) && m_ofn.lpfnHook) {
        HWND h = m_hWnd;
        const UINT_PTR r = m_ofn.lpfnHook(h, message, wParam, lParam);
        if (r || !::IsWindow(h))
            return static_cast<LRESULT>(r);
    }
    // Turned off before the base class handles the window's last message, so that nothing after it
    // reaches the hook procedure.
    if (message == WM_NCDESTROY)
        m_hookLive = false;
    return CDialog::WindowProc(message, wParam, lParam);
}

// Every control is optional: a template may leave one out, and its step is then skipped.
void CFileDialog::FillControls()
{
    const QString filter = FilterText(m_ofn);
    if (CComboBox* types = static_cast<CComboBox*>(GetDlgItem(kTypeCombo))) {
        const QStringList parts = filter.split(QLatin1Char('|'));
        for (qsizetype k = 0; k + 1 < parts.size(); k += 2)
            if (!parts[k].isEmpty())
                types->AddString(Q(parts[k]));
        // Position in the combo plus one is the filter number; OnCommand relies on the same
        // relation when the choice changes.
        types->SetCurSel(static_cast<int>(m_ofn.nFilterIndex ? m_ofn.nFilterIndex - 1 : 0));
    }
    if (CComboBox* drives = static_cast<CComboBox*>(GetDlgItem(kDriveCombo))) {
        // The root and the home directory stand in for drives. Each entry's text is itself a path,
        // which OnCommand hands to ChangeDirectory as it is.
        QStringList roots{QStringLiteral("/"), QDir::homePath()};
        for (const QString& r : roots)
            drives->AddString(Q(r));
    }
    if (CWnd* w = GetDlgItem(kNetwork))
        w->ShowWindow(SW_HIDE); // no network connections here
    if (CWnd* w = GetDlgItem(kHelp))
        w->ShowWindow((m_ofn.Flags & OFN_SHOWHELP) ? SW_SHOW : SW_HIDE);
    if (CWnd* w = GetDlgItem(kReadOnly)) {
        w->ShowWindow((m_ofn.Flags & OFN_HIDEREADONLY) ? SW_HIDE : SW_SHOW);
        CheckDlgButton(kReadOnly, (m_ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    }
    const QString initial = FromBuffer(m_ofn.lpstrFile);
    // Without an initial name the edit shows the pattern, which OnOK reads as a filter and not as
    // a file.
    SetDlgItemText(kNameEdit, initial.isEmpty() ? Q(m_pattern.ToQString()) : Q(initial));
    ListDirectory();
}

void CFileDialog::ListDirectory()
{
    const QString dir = m_dir.ToQString();
    // Row i of the directory list belongs to m_dirPaths[i], so both must grow together and in the
    // same order; a list box that sorts its entries would break the link.
    m_dirPaths.clear();
    if (CListBox* dirs = static_cast<CListBox*>(GetDlgItem(kDirList))) {
        dirs->ResetContent();
        // the path's components, indented by depth, then the subdirectories one step further
        QStringList parts = dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString path = QStringLiteral("/");
        m_dirPaths.push_back(Q(path));
        dirs->AddString(u"/");
        int depth = 1;
        for (const QString& p : parts) {
            path = QDir::cleanPath(path + QLatin1Char('/') + p);
            m_dirPaths.push_back(Q(path));
            // For "/home/a" the rows are "/", "home" indented by 2 and "a" by 4; subdirectories
            // follow with 6. The indent is for display only, as the real path is kept in
            // m_dirPaths.
            dirs->AddString(Q(QString(depth * 2, QLatin1Char(' ')) + p));
            ++depth;
        }
        // Taken before the subdirectories are added, so it is the row of the directory shown: 2
        // for "/home/a".
        const int current = dirs->GetCount() - 1;
        const QStringList subs = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& s : subs) {
            m_dirPaths.push_back(Q(QDir::cleanPath(dir + QLatin1Char('/') + s)));
            dirs->AddString(Q(QString(depth * 2, QLatin1Char(' ')) + s));
        }
        dirs->SetCurSel(current);
    }
    if (CListBox* files = static_cast<CListBox*>(GetDlgItem(kFileList))) {
        files->ResetContent();
        const QStringList globs = m_pattern.ToQString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList trimmed;
        // Without trimming, the second pattern of "*.x; *.y" would begin with a space and match
        // only names that do.
        for (const QString& g : globs)
            trimmed << g.trimmed();
        const QStringList names = QDir(dir).entryList(trimmed, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& n : names)
            files->AddString(Q(n));
    }
    SetDlgItemText(kDirText, m_dir);
}

// cleanPath resolves ".." and doubled slashes. The path is copied to m_dir before ListDirectory
// runs, which matters when dir refers to an element of m_dirPaths, since listing clears that
// vector.
void CFileDialog::ChangeDirectory(const CString& dir)
{
    m_dir = Q(QDir::cleanPath(dir.ToQString()));
    ListDirectory();
}

// Serves the notifications of the old-style lists and combos; other commands, OK and Cancel among
// them, go on to CDialog.
BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!OldStyle() || !m_hWnd)
        return CDialog::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kFileList:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            CListBox* files = static_cast<CListBox*>(GetDlgItem(kFileList));
            const int i = files ? files->GetCurSel() : LB_ERR;
            // LB_ERR is negative, so this covers both a missing control and an empty selection.
            if (i >= 0) {
                CString name;
                files->GetText(i, name);
                SetDlgItemText(kNameEdit, name);
                // The name is already in the edit, so a double click takes the same path as typing
                // it and pressing OK, with the same checks. The dialog may be over afterwards.
                if (code == LBN_DBLCLK)
                    OnOK();
            }
            return TRUE;
        }
        break;
    case kDirList:
        if (code == LBN_DBLCLK) {
            CListBox* dirs = static_cast<CListBox*>(GetDlgItem(kDirList));
            const int i = dirs ? dirs->GetCurSel() : LB_ERR;
            if (i >= 0 && i < static_cast<int>(m_dirPaths.size()))
                ChangeDirectory(m_dirPaths[static_cast<size_t>(i)]);
            return TRUE;
        }
        break;
    case kTypeCombo:
        if (code == CBN_SELCHANGE) {
            CComboBox* types = static_cast<CComboBox*>(GetDlgItem(kTypeCombo));
            const int i = types ? types->GetCurSel() : CB_ERR;
            if (i >= 0) {
                // The number is stored first because the pattern is looked up from it; it also
                // tells the caller which filter was chosen.
                m_ofn.nFilterIndex = static_cast<DWORD>(i + 1);
                m_pattern = Q(PatternOf(FilterText(m_ofn), m_ofn.nFilterIndex));
                ListDirectory();
            }
            return TRUE;
        }
        break;
    case kDriveCombo:
        if (code == CBN_SELCHANGE) {
            CComboBox* drives = static_cast<CComboBox*>(GetDlgItem(kDriveCombo));
            const int i = drives ? drives->GetCurSel() : CB_ERR;
            if (i >= 0) {
                CString root;
                drives->GetLBText(i, root);
                ChangeDirectory(root);
            }
            return TRUE;
        }
        break;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CFileDialog::OnOK()
{
    if (!OldStyle()) {
        CDialog::OnOK();
        return;
    }
    CString typed;
    GetDlgItemText(kNameEdit, typed);
    const QString text = typed.ToQString().trimmed();
    // An empty name neither closes the dialog nor reports anything.
    if (text.isEmpty())
        return;
    if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'))) {
        // a wildcard becomes the filter
        m_pattern = Q(text);
        ListDirectory();
        return;
    }
    // A relative name is taken from the directory shown: "../b" in "/home/a" becomes "/home/b".
    const QString target =
        QDir::cleanPath(QFileInfo(text).isAbsolute() ? text : m_dir.ToQString() + QLatin1Char('/') + text);
    // Naming a directory opens it in the lists, and the edit goes back to the pattern.
    if (QFileInfo(target).isDir()) {
        ChangeDirectory(Q(target));
        SetDlgItemText(kNameEdit, m_pattern);
        return;
    }
    QString path = target;
    const QString ext = m_ofn.lpstrDefExt ? QString::fromUtf16(m_ofn.lpstrDefExt) : QString();
    // The extension is added before the checks, so the name tested is the one that will be stored.
    // Store applies the same rule but finds a suffix by then and adds no second one.
    if (!ext.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ext;
    const bool mustExist = m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST);
    // OFN_FILEMUSTEXIST also demands an existing folder. In a save dialog that is all it demands,
    // since mustExist holds for opening only.
    const bool pathMustExist = (m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;
    if ((mustExist && !QFileInfo::exists(path)) || (pathMustExist && !QFileInfo(QFileInfo(path).path()).isDir())) {
        // the name stays for correcting
        ::MessageBeep(MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(kNameEdit)) {
            GotoDlgCtrl(edit);
            edit->SendMessage(EM_SETSEL, 0, -1);
        }
        return;
    }
    // Without the check box the flag keeps the value the caller gave it.
    if (GetDlgItem(kReadOnly)) {
        if (IsDlgButtonChecked(kReadOnly))
            m_ofn.Flags |= OFN_READONLY;
        else
            m_ofn.Flags &= ~OFN_READONLY;
    }
    // The result is written before the dialog ends, so m_ofn is complete when DoModal returns.
    Store(Q(path));
    EndDialog(IDOK);
}

void CFileDialog::OnCancel()
{
    if (!OldStyle()) {
        CDialog::OnCancel();
        return;
    }
    // The file buffers are left as they were, but a filter number picked in the combo stays in
    // m_ofn.
    EndDialog(IDCANCEL);
}
