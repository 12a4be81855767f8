// The file dialog: what it asks, and how the chosen path reads back.
#include "ListFixture.h"

#include <platform/dlg/FileDialog.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using FileDialogTest = platform::test::AppFixture;

TEST_F(FileDialogTest, TheChosenPathReadsBackInItsParts)
{
    // The first three fields are the input and the rest is what must read back. offset and
    // extension count characters from the start of path.
    struct Case {
        BOOL open;
        LPCTSTR defExt;
        LPCTSTR answer;
        LPCTSTR path;
        LPCTSTR name;
        LPCTSTR ext;
        LPCTSTR title;
        LPCTSTR folder;
        WORD offset;
        WORD extension;
    };
    // In /srv/data/report.txt the name starts at 10 and the extension at 17. The default extension
    // is added only to a name without one, so /srv/store.old keeps its own. The last dot counts in
    // a.b.c, and without an extension the offset is the length of the path, 10 for /srv/noext.
    const Case cases[] = {
        {TRUE, nullptr, u"/srv/data/report.txt", u"/srv/data/report.txt", u"report.txt", u"txt", u"report",
         u"/srv/data", 10, 17},
        {FALSE, u"sdk", u"/srv/store", u"/srv/store.sdk", u"store.sdk", u"sdk", u"store", u"/srv", 5, 11},
        {FALSE, u"sdk", u"/srv/store.old", u"/srv/store.old", u"store.old", u"old", u"store", u"/srv", 5, 11},
        {TRUE, nullptr, u"/srv/a.b.c", u"/srv/a.b.c", u"a.b.c", u"c", u"a.b", u"/srv", 5, 9},
        {TRUE, nullptr, u"/srv/noext", u"/srv/noext", u"noext", u"", u"noext", u"/srv", 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CString(c.answer).ToQString().toStdString());
        platform::test::FileDialogScript script;
        script.Answer(c.answer);
        CFileDialog dlg(c.open, c.defExt, u"start.txt", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        u"Stores|*.sdk;*.sdx|All|*.*||");
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), CString(c.path));
        EXPECT_EQ(dlg.GetFileName(), CString(c.name));
        EXPECT_EQ(dlg.GetFileExt(), CString(c.ext));
        EXPECT_EQ(dlg.GetFileTitle(), CString(c.title));
        EXPECT_EQ(dlg.GetFolderPath(), CString(c.folder));
        EXPECT_EQ(dlg.m_ofn.nFileOffset, c.offset);
        EXPECT_EQ(dlg.m_ofn.nFileExtension, c.extension);
        // lpstrFileTitle holds the name with its extension, while GetFileTitle answers it without.
        EXPECT_EQ(CString(dlg.m_ofn.lpstrFileTitle), CString(c.name));

        ASSERT_EQ(script.requests.size(), 1u);
        const platform::FileDialogRequest& r = script.requests[0];
        EXPECT_EQ(r.open, c.open);
        EXPECT_EQ(r.fileName, CString(u"start.txt"));
        // The list passed in ends in two bars; the request carries it with one.
        EXPECT_EQ(r.filter, CString(u"Stores|*.sdk;*.sdx|All|*.*|"));
        EXPECT_TRUE(r.flags & OFN_FILEMUSTEXIST);
    }
}

TEST_F(FileDialogTest, CancelLeavesTheInitialNameAndAnUnscriptedDialogCancels)
{
    platform::test::FileDialogScript script;
    script.Cancel();
    CFileDialog dlg(TRUE, nullptr, u"start.txt");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetPathName(), CString(u"start.txt"));
    // The only scripted answer is used up, so this run cancels by itself. It is counted as
    // unscripted but still recorded, which makes two requests.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(script.unscripted, 1);
    EXPECT_EQ(script.requests.size(), 2u);
}

// ---- the old-style engine ----------------------------------------------------------------

using platform::res::Ctl;
using platform::res::DlgItem;

constexpr UINT IDD_OLD_OPEN = 9401;

// The ids tie the template to the engine and to the test: 1152 takes the typed name, 1120 lists
// the files, 1088 shows the directory and 1136 picks the type. Changing one here means changing it
// in the hook and the test as well.
const DlgItem kOldOpen[] = {
    {Ctl::Edit, 1152, u"", 6, 16, 90, 12, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {Ctl::ListBox, 1120, u"", 6, 32, 90, 68, LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Static, 1088, u"", 110, 18, 92, 9, SS_NOPREFIX},
    {Ctl::ListBox, 1121, u"", 110, 32, 92, 68, LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    {Ctl::ComboBox, 1136, u"", 6, 114, 90, 36, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::ComboBox, 1137, u"", 110, 114, 92, 68, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {Ctl::Button, IDOK, u"OK", 208, 6, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {Ctl::Button, IDCANCEL, u"Cancel", 208, 24, 50, 14, WS_TABSTOP},
    {Ctl::Button, 1038, u"&Help", 208, 46, 50, 14, WS_TABSTOP},
    {Ctl::Button, 1037, u"Net&work...", 208, 114, 50, 14, WS_TABSTOP},
    {Ctl::Button, 1040, u"&Read only", 208, 68, 50, 12, BS_AUTOCHECKBOX | WS_TABSTOP},
};

struct HookLog {
    std::vector<UINT> messages;
    LPARAM initParam = 0;
    // Stays -1 if WM_INITDIALOG never reaches the hook, which tells that apart from an empty list.
    int filesAtInit = -1;
    int swallowOk = 0; // OK commands the hook still swallows
};
// The hook is a plain function without a context argument, so it finds its log here. It must be
// set before DoModal, because OldHook uses it unchecked.
HookLog* g_hook = nullptr;

// Answering 1 marks a message as handled and keeps it from the engine; 0 lets the engine go on
// with it.
UINT_PTR OldHook(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_hook->messages.push_back(message);
    if (message == WM_INITDIALOG) {
        g_hook->initParam = lParam;
        g_hook->filesAtInit = static_cast<int>(::SendMessage(::GetDlgItem(h, 1120), LB_GETCOUNT, 0, 0));
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && g_hook->swallowOk > 0) {
        --g_hook->swallowOk;
        return 1;
    }
    return 0;
}

// Joins the rows in list order with commas, so one string comparison checks both content and
// sorting.
CString Files(CWnd* dlg)
{
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(1120));
    CString all;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetText(i, s);
        all += (i ? u"," : u"") + s;
    }
    return all;
}

TEST_F(FileDialogTest, OldStyleEngineFillsItsControlsAndCallsTheHookFirst)
{
    PLATFORM_DIALOG(IDD_OLD_OPEN, u"Open", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 264, 134,
                    kOldOpen);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Created out of order, so that a.sdk,b.sdk shows the list sorting; notes.txt appears only
    // under the second filter.
    for (const char* name : {"b.sdk", "a.sdk", "notes.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const CString root = CString::FromQString(dir.path());

    HookLog log;
    log.swallowOk = 1;
    g_hook = &log;
    CFileDialog dlg(TRUE, u"sdk", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK,
                    u"Stores|*.sdk|Texts|*.txt||");
    // Without OFN_EXPLORER the dialog runs the old-style engine. This and the fields below must be
    // set before DoModal reads them.
    dlg.m_ofn.Flags &= ~OFN_EXPLORER;
    dlg.m_ofn.lpTemplateName = reinterpret_cast<LPCTSTR>(static_cast<uintptr_t>(IDD_OLD_OPEN));
    dlg.m_ofn.lpfnHook = &OldHook;
    // The structure keeps just a pointer to the text, so root has to outlive the dialog.
    dlg.m_ofn.lpstrInitialDir = root;

    std::vector<std::string> seen;
    // The callback works the dialog from inside DoModal and has to end it with its last OK. It
    // captures locals by reference, so the previous hook is put back before they go.
    auto previous = platform::SetModalHook([&](UINT id, CWnd* d) {
        if (id != IDD_OLD_OPEN)
            return;
        seen.push_back(CString(Files(d)).ToQString().toStdString());
        EXPECT_FALSE(d->GetDlgItem(1037)->IsWindowVisible()) << "no network button";
        EXPECT_FALSE(d->GetDlgItem(1040)->IsWindowVisible()) << "OFN_HIDEREADONLY";
        CString text;
        d->GetDlgItemText(1088, text);
        EXPECT_EQ(text, root);
        // the hook swallows the first OK
        d->SetDlgItemText(1152, u"a");
        // SendMessage returns after the command is handled, so the next check already sees its
        // effect. Without the swallowing hook this OK would accept a as a.sdk and close the
        // dialog.
        d->SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(::IsWindow(d->GetSafeHwnd()));
        // the type combo relists
        auto* types = static_cast<CComboBox*>(d->GetDlgItem(1136));
        types->SetCurSel(1);
        // SetCurSel sends no notification, so the change of type is reported by hand.
        d->SendMessage(WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types->GetSafeHwnd()));
        seen.push_back(Files(d).ToQString().toStdString());
        // a wildcard typed becomes the filter; a missing file keeps the dialog open
        d->SetDlgItemText(1152, u"*.sdk");
        d->SendMessage(WM_COMMAND, IDOK);
        seen.push_back(Files(d).ToQString().toStdString());
        d->SetDlgItemText(1152, u"missing");
        d->SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(::IsWindow(d->GetSafeHwnd()));
        // a directory name changes directory; then a file name (with the default extension) ends
        d->SetDlgItemText(1152, u"sub");
        d->SendMessage(WM_COMMAND, IDOK);
        d->GetDlgItemText(1088, text);
        EXPECT_EQ(text, root + u"/sub");
        // The path is taken from sub, the directory just entered, so it leads back to root; the
        // default extension turns it into root/a.sdk.
        d->SetDlgItemText(1152, u"../a");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    platform::SetModalHook(previous);
    g_hook = nullptr;

    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.front(), static_cast<UINT>(WM_INITDIALOG)) << "the hook's first message";
    EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&dlg.m_ofn));
    EXPECT_EQ(log.filesAtInit, 2) << "the engine fills the lists before the hook sees WM_INITDIALOG";
    EXPECT_EQ(seen, (std::vector<std::string>{"a.sdk,b.sdk", "notes.txt", "a.sdk,b.sdk"}));
    EXPECT_EQ(dlg.GetPathName(), root + u"/a.sdk");
    // The index counts from 1, so combo row 1 is filter 2; the wildcard typed afterwards doesn't
    // change it.
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
}

} // namespace
