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

constexpr DWORD kMaxFile = 4096;
constexpr DWORD kMaxTitle = 1024;

platform::FileDialogHook& Hook()
{
    static platform::FileDialogHook hook;
    return hook;
}

void CopyInto(std::vector<TCHAR>& buffer, const QString& text)
{
    const size_t n = std::min<size_t>(static_cast<size_t>(text.size()), buffer.size() - 1);
    for (size_t k = 0; k < n; ++k)
        buffer[k] = static_cast<TCHAR>(text.at(static_cast<qsizetype>(k)).unicode());
    buffer[n] = 0;
}

QString FromBuffer(LPCTSTR p) { return p ? QString::fromUtf16(p) : QString(); }

// "Name|*.x;*.y|Other|*.z||" as Qt name filters ("Name (*.x *.y)").
QStringList QtFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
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
        m_filter.assign(static_cast<size_t>(f.size()) + 2, 0);
        for (qsizetype k = 0; k < f.size(); ++k)
            m_filter[static_cast<size_t>(k)] = f.at(k) == QLatin1Char('|') ? TCHAR(0) : static_cast<TCHAR>(f.at(k).unicode());
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.data();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = kMaxFile;
    m_ofn.lpstrFileTitle = m_title.data();
    m_ofn.nMaxFileTitle = kMaxTitle;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_defExt);
}

CFileDialog::~CFileDialog() = default;

void CFileDialog::Store(const CString& chosen)
{
    QString path = chosen.ToQString();
    QFileInfo info(path);
    const QString ext = m_ofn.lpstrDefExt ? QString::fromUtf16(m_ofn.lpstrDefExt) : QString();
    if (!ext.isEmpty() && info.suffix().isEmpty() && !info.fileName().isEmpty()) {
        path += QLatin1Char('.') + ext;
        info = QFileInfo(path);
    }
    path = QDir::cleanPath(path);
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
    m_ofn.nFileExtension = static_cast<WORD>(dot > 0 ? offset + dot + 1 : path.size());
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
        std::vector<TCHAR> title(m_ofn.nMaxFileTitle, 0);
        CopyInto(title, name);
        std::copy(title.begin(), title.end(), m_ofn.lpstrFileTitle);
    }
}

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
        while (*p) {
            const QString part = QString::fromUtf16(p);
            filter += part + QLatin1Char('|');
            p += part.size() + 1;
        }
    }
    request.filter = CString::FromQString(filter);
    if (m_ofn.Flags & OFN_ENABLETEMPLATE)
        TRACE(u"CFileDialog: custom templates are shown with the standard dialog\n");

    if (Hook()) {
        CString path;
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
    if (!m_bOpenFileDialog && !(m_ofn.Flags & OFN_OVERWRITEPROMPT))
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (m_ofn.lpstrDefExt)
        dlg.setDefaultSuffix(QString::fromUtf16(m_ofn.lpstrDefExt));
    const QStringList filters = QtFilters(filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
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
    if (chosenFilter >= 0)
        m_ofn.nFilterIndex = static_cast<DWORD>(chosenFilter + 1);
    Store(CString::FromQString(dlg.selectedFiles().front()));
    return IDOK;
}

CString CFileDialog::GetPathName() const { return CString::FromQString(FromBuffer(m_ofn.lpstrFile)); }
CString CFileDialog::GetFileName() const { return CString::FromQString(QFileInfo(FromBuffer(m_ofn.lpstrFile)).fileName()); }
CString CFileDialog::GetFileExt() const { return CString::FromQString(QFileInfo(FromBuffer(m_ofn.lpstrFile)).suffix()); }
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
    m_previous = platform::SetFileDialogHook([this](const FileDialogRequest& request, CString* path) -> BOOL {
        requests.push_back(request);
        if (m_next >= m_steps.size()) {
            ++unscripted;
            return FALSE;
        }
        const Step& s = m_steps[m_next++];
        if (s.ok)
            *path = s.path;
        return s.ok ? TRUE : FALSE;
    });
}

platform::test::FileDialogScript::~FileDialogScript() { platform::SetFileDialogHook(std::move(m_previous)); }

void platform::test::FileDialogScript::Answer(const CString& path) { m_steps.push_back({true, path}); }
void platform::test::FileDialogScript::Cancel() { m_steps.push_back({false, CString()}); }
