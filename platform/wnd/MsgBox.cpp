// Message boxes (on QMessageBox, with a hook that answers them instead) and the help
// service (pages in a help directory, with a hook that records requests instead).

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/WinApp.h>
#include <platform/wnd/WndStrings.h>
#include <platform/res/ids.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace {
// The framework's Using Help command: its page is the one contexts.ini gives HID_BASE_COMMAND + it.
constexpr UINT ID_HELP_USING_COMMAND = 0xE144;

// While set, this hook takes over in ShowMessageBox; an empty one lets RunBox show the real box.
platform::MessageBoxHook g_boxHook;
platform::HelpHook g_helpHook;
CString g_helpDir;

// Turns F1 in a message box into a help request. RunBox keeps it on its stack and installs it on
// the box, so it has to live until exec returns.
class F1Filter : public QObject {
public:
    explicit F1Filter(UINT helpId) : m_helpId(helpId) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true swallows F1 so the box doesn't handle it too; other events pass on
        // untouched.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
            ::platform::CallGuarded([this] { ShowHelp(); });
            return true;
        }
        return false;
    }
    void ShowHelp() const
    {
        // Prompt ids are moved into their own id range: help id 100 asks for 0x30000 + 0x64 =
        // 0x30064, the key TopicOf looks for in contexts.ini.
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(HID_BASE_PROMPT + m_helpId, HELP_CONTEXT);
        else
            platform::HelpService::Show(HID_BASE_PROMPT + m_helpId, HELP_CONTEXT);
    }

private:
    UINT m_helpId;
};

// Builds the box from the request's bit fields, runs it and maps the clicked button back to an ID
// number. Type 0x124 gives Yes and No, a question icon and No as default.
int RunBox(const platform::MessageBoxRequest& r)
{
    // Widgets need a QApplication. Without one the text goes to stderr and the answer is IDOK,
    // whatever buttons were asked for.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", r.text.ToQString().toLocal8Bit().constData());
        return IDOK;
    }
    // The box is parented to the owner's top-level window, not to a child control; an owner with
    // no widget falls back to the active window.
    QWidget* owner = nullptr;
    if (QWidget* w = platform::detail::WidgetOf(r.owner))
        owner = w->window();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setText(r.text.ToQString());
    box.setWindowTitle(r.caption.ToQString());
    switch (r.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B {
        QMessageBox::StandardButton qt;
        int id;
    };
    // The order here is the Windows button order, which the default and escape positions count in.
    std::vector<B> buttons;
    // Index into buttons, not an ID; -1 names no escape button, as for Abort/Retry/Ignore.
    int escape = -1;
    switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        escape = 1;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        escape = 2;
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        escape = 1;
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        escape = 1;
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        escape = 0;
        break;
    }
    // Runs parallel to buttons, so made[i] answers buttons[i].id. Qt may arrange the buttons
    // differently on screen.
    std::vector<QAbstractButton*> made;
    for (const B& b : buttons)
        made.push_back(box.addButton(b.qt));
    // MB_DEFBUTTON2 gives 1 and MB_DEFBUTTON3 gives 2. A position past the end, such as 2 for
    // Yes/No, sets no default and leaves the choice to Qt.
    int def = (r.type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : ((r.type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0);
    if (def < int(made.size()))
        box.setDefaultButton(static_cast<QPushButton*>(made[size_t(def)]));
    if (escape >= 0)
        box.setEscapeButton(made[size_t(escape)]);
    F1Filter f1(r.helpId);
    // Help id 0 means no help: neither F1 nor a Help button, even with MB_HELP. The Help button
    // stays out of made, so it can't become the result.
    if (r.helpId != 0) {
        box.installEventFilter(&f1);
        if (r.type & MB_HELP) {
            QPushButton* help = box.addButton(QMessageBox::Help);
            // The help button opens help and leaves the box open.
            QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::connect(help, &QAbstractButton::clicked, &box, [&f1] { f1.ShowHelp(); });
        }
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < made.size(); ++i)
        if (made[i] == clicked)
            return buttons[i].id;
    // Reached when no listed button was clicked. The escape answer stands in, or the first button,
    // which is IDABORT for Abort/Retry/Ignore.
    return escape >= 0 ? buttons[size_t(escape)].id : buttons.front().id;
}

// Tries the framework's application name, then string resource 0xE000, then Qt's application name.
CString DefaultCaption()
{
    if (LPCTSTR n = AfxGetAppName())
        return n;
    CString s;
    if (s.LoadString(0xE000))
        return s;
    return CString::FromQString(QCoreApplication::applicationName());
}

} // namespace

// Hands back the previous hook so that the caller can put it back afterwards.
platform::MessageBoxHook platform::SetMessageBoxHook(MessageBoxHook hook)
{
    MessageBoxHook old = std::move(g_boxHook);
    g_boxHook = std::move(hook);
    return old;
}

// The common end of the message box functions below. The caption is filled in on a copy before the
// hook is asked, so a hook sees the caption a real box would have.
int platform::ShowMessageBox(const MessageBoxRequest& request)
{
    MessageBoxRequest r = request;
    if (r.caption.IsEmpty())
        r.caption = DefaultCaption();
    if (g_boxHook)
        return g_boxHook(r);
    return RunBox(r);
}

// Prefers the active window as owner, then the main window. A null application name leaves the
// caption empty for ShowMessageBox to fill.
int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    platform::MessageBoxRequest r;
    r.owner = ::GetActiveWindow();
    if (!r.owner)
        if (CWnd* main = GetMainWnd())
            r.owner = main->m_hWnd;
    r.text = lpszPrompt ? lpszPrompt : u"";
    r.caption = m_pszAppName ? CString(m_pszAppName) : CString();
    r.type = nType;
    r.helpId = nIDPrompt;
    return platform::ShowMessageBox(r);
}

// With an application object the call goes through its DoMessageBox; otherwise the request is
// built here, with no main window to fall back on.
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    platform::MessageBoxRequest r;
    r.owner = ::GetActiveWindow();
    r.text = lpszText ? lpszText : u"";
    r.type = nType;
    r.helpId = nIDHelp;
    return platform::ShowMessageBox(r);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    // UINT(-1) means the prompt's own id doubles as its help id; an explicit 0 still turns help
    // off.
    if (nIDHelp == UINT(-1))
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

int AfxReportAndDelete(CException* e, UINT nType, UINT nIDHelp)
{
    // The text is taken out before the box opens, so the box doesn't depend on e. An empty text
    // shows nothing and returns 0, which is no button's ID.
    const CString text = AfxTakeErrorText(e);
    return text.IsEmpty() ? 0 : AfxMessageBox(text, nType, nIDHelp);
}

int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    platform::MessageBoxRequest r;
    r.owner = hWnd;
    r.text = lpText ? lpText : u"";
    r.caption = lpCaption ? lpCaption : u"";
    r.type = uType;
    return platform::ShowMessageBox(r);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // The :: is needed: inside the class the plain name finds this three-argument member instead.
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// ---- help ------------------------------------------------------------------------------------

platform::HelpHook platform::SetHelpHook(HelpHook hook)
{
    // Swapped as in SetMessageBoxHook; the old hook is returned for restoring.
    HelpHook old = std::move(g_helpHook);
    g_helpHook = std::move(hook);
    return old;
}

void platform::HelpService::SetHelpDirectory(const CString& dir)
{
    // A non-empty directory overrides the search in HelpDirectory; an empty one brings the search
    // back.
    g_helpDir = dir;
}

namespace {
const QString kResourceHelp = QStringLiteral(":/help");

BOOL HasGeneralPage(const QString& dir)
{
    return QFile::exists(dir + QStringLiteral("/index.html"));
}

// The program's help window: one top-level browser of the help pages, reused by every request.
QPointer<QTextBrowser> g_helpWindow;
// Page last shown, relative to the help directory after a request, or a bare file name after a
// link was followed.
QString g_helpPage;

// QTextBrowser needs a URL: ":/help" and "index.html" become "qrc:/help/index.html", while a disk
// path becomes a file URL.
QUrl PageUrl(const QString& dir, const QString& page)
{
    const QString path = dir + QLatin1Char('/') + page;
    if (path.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

void OpenHelpWindow(const QString& dir, const QString& page, const QString& anchor)
{
    // Closing the window deletes it and clears the QPointer, so the next request builds a new one.
    if (!g_helpWindow) {
        auto* browser = new QTextBrowser;
        browser->setObjectName(QStringLiteral("platform.HelpWindow"));
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setWindowFlags(Qt::Window);
        browser->setOpenExternalLinks(false);
        browser->resize(560, 480);
        // Must come before FormatMessage reads the title string.
        platform::RegisterResources_wnd();
        CString app = AfxGetAppName() ? CString(AfxGetAppName()) : CString();
        if (app.IsEmpty())
            app.LoadString(AFX_IDS_APP_TITLE);
        CString title;
        title.FormatMessage(IDS_PLATFORM_WND_HELP_TITLE, static_cast<LPCTSTR>(app));
        browser->setWindowTitle(title.ToQString());
        QObject::connect(browser, &QTextBrowser::sourceChanged, browser,
                         [](const QUrl& url) { g_helpPage = url.fileName(); });
        g_helpWindow = browser;
    }
    QUrl url = PageUrl(dir, page);
    // Set apart from the path, where fromLocalFile would treat '#' as part of the file name.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    g_helpWindow->setSource(url);
    // Has to follow setSource, whose sourceChanged handler stores just the file name: "sub/a.html"
    // would stay "a.html".
    g_helpPage = page;
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
}
} // namespace

// Search order: the directory set by the program, the application's help path, "help" beside the
// executable, then the built-in pages.
CString platform::HelpService::HelpDirectory()
{
    if (!g_helpDir.IsEmpty())
        return g_helpDir;
    if (CWinApp* app = AfxGetApp(); app && app->m_pszHelpFilePath && *app->m_pszHelpFilePath) {
        // The path may name a directory or a file; for a file such as /opt/app/app.hlp its
        // directory /opt/app is used.
        QFileInfo fi(QString::fromUtf16(app->m_pszHelpFilePath));
        return CString::FromQString(fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath());
    }
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    // Built-in pages serve only if the disk directory has no index.html and they have one.
    if (!HasGeneralPage(beside) && HasGeneralPage(kResourceHelp))
        return CString::FromQString(kResourceHelp);
    return CString::FromQString(beside);
}

// Reads contexts.ini afresh on each call and returns the page of the first line with this id,
// anchor included; empty if there is none.
CString platform::HelpService::TopicOf(DWORD_PTR contextId)
{
    QFile f(HelpDirectory().ToQString() + QStringLiteral("/contexts.ini"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return CString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        // Section headings are skipped like comments, so an id matches in whatever section it
        // stands.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char('[')))
            continue;
        int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        bool ok = false;
        // Base 0 takes the C prefixes: "0x30064" and "196708" are the same id, and "010" is 8.
        qulonglong id = line.left(eq).trimmed().toULongLong(&ok, 0);
        if (!ok || id != qulonglong(contextId))
            continue;
        // A refused page ends the search; later lines with the same id aren't tried.
        QString page = line.mid(eq + 1).trimmed();
        // Pages live inside the help directory.
        if (page.isEmpty() || page.contains(QStringLiteral("..")) || QDir::isAbsolutePath(page))
            return CString();
        return CString::FromQString(page);
    }
    return CString();
}

// Finds the page for a help command and opens it. TRUE means handled; FALSE means not even the
// general page exists.
BOOL platform::HelpService::Show(DWORD_PTR dwData, UINT nCmd)
{
    // The hook comes before everything else, so it receives HELP_QUIT too and no window opens.
    if (g_helpHook) {
        g_helpHook(dwData, nCmd);
        return TRUE;
    }
    if (nCmd == HELP_QUIT) {
        if (g_helpWindow)
            g_helpWindow->close();
        return TRUE;
    }
    QString dir = HelpDirectory().ToQString();
    QString page;
    // Context commands look up dwData, and HELP_HELPONHELP looks up 0x10000 + 0xE144 = 0x1E144.
    // Other commands leave the page empty and so reach index.html.
    if (nCmd == HELP_CONTEXT || nCmd == HELP_CONTEXTPOPUP)
        page = TopicOf(dwData).ToQString();
    else if (nCmd == HELP_HELPONHELP)
        page = TopicOf(HID_BASE_COMMAND + ID_HELP_USING_COMMAND).ToQString();
    QString anchor;
    // Split before the file check, since "print.html#setup" is no file name: the page is
    // "print.html" and the anchor "setup".
    if (int hash = page.indexOf(QLatin1Char('#')); hash >= 0) {
        anchor = page.mid(hash + 1);
        page = page.left(hash);
    }
    // A context without a page of its own opens the general page.
    if (page.isEmpty() || !QFile::exists(dir + QLatin1Char('/') + page)) {
        page = QStringLiteral("index.html");
        // The anchor belonged to the page that wasn't found.
        anchor.clear();
    }
    if (!QFile::exists(dir + QLatin1Char('/') + page)) {
        platform::RegisterResources_wnd();
        CString text;
        text.LoadString(IDS_PLATFORM_WND_NO_HELP);
        // Help id 0 keeps F1 in this box from asking for the missing help again.
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, 0);
        return FALSE;
    }
    OpenHelpWindow(dir, page, anchor);
    return TRUE;
}

QWidget* platform::HelpService::Window()
{
    // A hidden window counts as none.
    return g_helpWindow && g_helpWindow->isVisible() ? g_helpWindow.data() : nullptr;
}

CString platform::HelpService::ShownPage()
{
    // The stored name outlives the window, so it is reported only while the window exists.
    return g_helpWindow ? CString::FromQString(g_helpPage) : CString();
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    platform::HelpService::Show(dwData, nCmd);
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // Goes through the application object when there is one, so window and application requests
    // share a path.
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(dwData, nCmd);
    else
        platform::HelpService::Show(dwData, nCmd);
}

void CWinApp::OnHelp()
{
    // The 0 is a filler: Show reads dwData just for the two context commands.
    WinHelp(0, HELP_INDEX);
}
void CWinApp::OnHelpIndex()
{
    WinHelp(0, HELP_INDEX);
}
void CWinApp::OnHelpFinder()
{
    // Show has no separate finder, so this opens the same general page as HELP_INDEX.
    WinHelp(0, HELP_FINDER);
}
void CWinApp::OnHelpUsing()
{
    WinHelp(0, HELP_HELPONHELP);
}
// Context help mode is not available here: it opens the index.
void CWinApp::OnContextHelp()
{
    WinHelp(0, HELP_INDEX);
}
