// Edits: multi-line edits count a line break as two positions (CR LF); read-only edits look read-only.
#include "DialogFixture.h"

#include <platform/ctl/EditPositions.h>
#include <platform/gdi/SysColors.h>
#include <platform/wnd/Bridge.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

using platform::detail::EditLineMap;

// "ab" CR LF "cd" CR LF "" CR LF "xyz": line starts 0, 4, 8, 10; length 13.
const CString kText(u"ab\r\ncd\r\n\r\nxyz");

TEST(EditPositions, TableOfPositionsLinesAndClamping)
{
    const EditLineMap map = EditLineMap::FromText(kText);
    ASSERT_EQ(map.LineCount(), 4);
    EXPECT_EQ(map.TextLength(), 13);
    struct {
        int line;
        int index;
    } starts[] = {{0, 0}, {1, 4}, {2, 8}, {3, 10}, {4, -1}, {-1, -1}};
    for (auto c : starts)
        EXPECT_EQ(map.LineIndex(c.line), c.index) << "line " << c.line;

    struct {
        int pos;
        int line;
        int column;
        int back;
    } cases[] = {
        {0, 0, 0, 0},   {2, 0, 2, 2},   // at the end of "ab"
        {3, 0, 2, 2},                   // between CR and LF: clamps to the line end
        {4, 1, 0, 4},                   // first of the next line
        {8, 2, 0, 8},                   // the empty line
        {9, 2, 0, 8},                   // inside the empty line's pair
        {12, 3, 2, 12}, {13, 3, 3, 13}, // the end of the text
        {99, 3, 3, 13},                 // past the end
        {-5, 0, 0, 0},
    };
    for (auto c : cases) {
        const auto p = map.FromPosition(c.pos);
        EXPECT_EQ(p.line, c.line) << "pos " << c.pos;
        EXPECT_EQ(p.column, c.column) << "pos " << c.pos;
        EXPECT_EQ(map.ToPosition(p), c.back) << "pos " << c.pos;
        EXPECT_EQ(map.LineFromChar(c.pos), c.line) << "pos " << c.pos;
    }
}

TEST(EditPositions, OnlyCrLfBreaksLines)
{
    const auto parts = EditLineMap::SplitText(CString(u"a\rb\nc\r\n\r\n"));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], CString(u"a\rb\nc")); // lone CR and LF are characters
    EXPECT_TRUE(parts[1].IsEmpty());
    EXPECT_TRUE(parts[2].IsEmpty());
    EXPECT_EQ(EditLineMap::JoinText(parts), CString(u"a\rb\nc\r\n\r\n"));
}

class MultiLineEdit : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(dlg.Create(IDD_FORM));
        dlg.ShowWindow(SW_SHOW); // the text layout exists once the edit is shown
        edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_NOTES));
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        DialogTest::TearDown();
    }
    RecordingDialog dlg{IDD_FORM};
    CEdit* edit = nullptr;
};

TEST_F(MultiLineEdit, MessagesCountCrLfAndTextRoundTrips)
{
    edit->SetWindowText(kText);
    CString back;
    edit->GetWindowText(back);
    EXPECT_EQ(back, kText);
    EXPECT_EQ(edit->GetWindowTextLength(), 13);
    EXPECT_EQ(edit->GetLineCount(), 4);
    const int starts[] = {0, 4, 8, 10};
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(edit->LineIndex(line), starts[line]);
    EXPECT_EQ(edit->LineIndex(4), -1);
    EXPECT_EQ(edit->LineFromChar(5), 1);
    EXPECT_EQ(edit->LineLength(11), 3);

    // a selection set inside a CR LF pair reads back at the line's end
    edit->SetSel(3, 9);
    int s = 0, e = 0;
    edit->GetSel(s, e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 8);
    edit->SetSel(0, -1);
    edit->GetSel(s, e);
    EXPECT_EQ(e, 13);

    // replacing the selection with text that has breaks
    edit->SetSel(4, 6);
    edit->ReplaceSel(u"C\r\nD");
    edit->GetWindowText(back);
    EXPECT_EQ(back, CString(u"ab\r\nC\r\nD\r\n\r\nxyz"));

    TCHAR line[16] = {};
    const int n = edit->GetLine(1, line, 16);
    EXPECT_EQ(CString(line, n), CString(u"C"));

    // a lone LF stays one character of its line
    edit->SetWindowText(u"a\nb");
    EXPECT_EQ(edit->GetLineCount(), 1);
    EXPECT_EQ(edit->GetWindowTextLength(), 3);
    edit->GetWindowText(back);
    EXPECT_EQ(back, CString(u"a\nb"));
}

TEST_F(MultiLineEdit, EveryPositionOfTheControlFollowsTheLineMap)
{
    // Lines of every kind (empty ones, a last line ended by a break, lone CR and LF inside a
    // line): each position set as a selection reads back, and measures, as the map says.
    const CString text(u"\r\nabc\r\n\r\nx\ry\nz\r\nlonger line\r\n");
    edit->SetWindowText(text);
    const EditLineMap map = EditLineMap::FromText(text);
    ASSERT_EQ(edit->GetWindowTextLength(), map.TextLength());
    ASSERT_EQ(edit->GetLineCount(), map.LineCount());
    for (int pos = 0; pos <= map.TextLength() + 2; ++pos) {
        edit->SetSel(pos, pos);
        int s = -1, e = -1;
        edit->GetSel(s, e);
        EXPECT_EQ(s, map.ToPosition(map.FromPosition(pos))) << "pos " << pos;
        EXPECT_EQ(edit->LineFromChar(pos), map.LineFromChar(pos)) << "pos " << pos;
    }
    for (int line = 0; line < map.LineCount(); ++line)
        EXPECT_EQ(edit->LineIndex(line), map.LineIndex(line)) << "line " << line;
}

TEST_F(MultiLineEdit, LineScrollMovesTheFirstVisibleLine)
{
    CString text;
    for (int i = 0; i < 40; ++i)
        text += CString(u"line\r\n");
    edit->SetWindowText(text);
    EXPECT_EQ(edit->GetFirstVisibleLine(), 0);
    edit->LineScroll(5);
    EXPECT_EQ(edit->GetFirstVisibleLine(), 5);
    edit->LineScroll(-2);
    EXPECT_EQ(edit->GetFirstVisibleLine(), 3);
    dlg.SendDlgItemMessage(IDC_NOTES, WM_VSCROLL, SB_TOP);
    EXPECT_EQ(edit->GetFirstVisibleLine(), 0);
}

TEST_F(MultiLineEdit, LimitStopsTypingButNotTheProgram)
{
    auto* single = static_cast<CEdit*>(dlg.GetDlgItem(IDC_NAME));
    single->LimitText(4);
    single->SetWindowText(u"program text"); // the program may set more
    EXPECT_EQ(single->GetWindowTextLength(), 12);
    single->SetWindowText(u"ab");
    single->SetFocus();
    single->SetSel(2, 2);
    QWidget* w = platform::detail::WidgetOf(single->GetSafeHwnd());
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w, QStringLiteral("cdef"));
    CString typed;
    single->GetWindowText(typed);
    EXPECT_EQ(typed, CString(u"abcd"));

    edit->LimitText(6); // multi-line: CR LF counts two
    edit->SetWindowText(u"ab\r\ncd");
    edit->SetFocus();
    edit->SetSel(-1, -1);
    edit->SetSel(6, 6);
    QTest::keyClicks(platform::detail::WidgetOf(edit->GetSafeHwnd()), QStringLiteral("xy"));
    CString multi;
    edit->GetWindowText(multi);
    EXPECT_EQ(multi, CString(u"ab\r\ncd"));
}

// An edit whose owner decides what may be pasted (as the byte editors do).
class GuardedEdit : public CEdit {
public:
    int pastes = 0;
    afx_msg LRESULT OnPaste(WPARAM, LPARAM)
    {
        ++pastes;
        return 0; // swallowed
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GuardedEdit, CEdit)
    ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

TEST_F(MultiLineEdit, ClipboardKeysGoThroughTheClipboardMessages)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
    auto* plain = static_cast<CEdit*>(dlg.GetDlgItem(IDC_COUNT));
    plain->SetWindowText(u"1");
    plain->SetFocus();
    plain->SetSel(1, 1);
    QTest::keyClick(platform::detail::WidgetOf(plain->GetSafeHwnd()), Qt::Key_V, Qt::ControlModifier);
    CString text;
    plain->GetWindowText(text);
    EXPECT_EQ(text, CString(u"1XYZ"));

    GuardedEdit guarded;
    ASSERT_TRUE(guarded.SubclassDlgItem(IDC_NAME, &dlg));
    guarded.SetWindowText(u"keep");
    guarded.SetFocus();
    QWidget* w = platform::detail::WidgetOf(guarded.GetSafeHwnd());
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    guarded.GetWindowText(text);
    EXPECT_EQ(text, CString(u"keep"));
    QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    guarded.GetWindowText(text);
    EXPECT_EQ(text, CString(u"keep"));
    EXPECT_EQ(guarded.pastes, 2);
    guarded.UnsubclassWindow();
}

TEST_F(MultiLineEdit, ChangeNotificationsFollowTheirRules)
{
    struct Sink : RecordingDialog {
        using RecordingDialog::RecordingDialog;
        std::vector<std::pair<int, int>> changes;
        BOOL OnCommand(WPARAM w, LPARAM l) override
        {
            if (HIWORD(w) == EN_CHANGE)
                changes.emplace_back(LOWORD(w), HIWORD(w));
            return RecordingDialog::OnCommand(w, l);
        }
    } sink(IDD_FORM);
    ASSERT_TRUE(sink.Create(IDD_FORM));
    sink.SetDlgItemText(IDC_NOTES, u"multi"); // multi-line: no EN_CHANGE for WM_SETTEXT
    EXPECT_TRUE(sink.changes.empty());
    sink.SetDlgItemText(IDC_NAME, u"single"); // single-line: EN_CHANGE
    ASSERT_EQ(sink.changes.size(), 1u);
    EXPECT_EQ(sink.changes[0].first, IDC_NAME);
    sink.DestroyWindow();
}

} // namespace

namespace {

// A read-only edit, one line or several, is drawn on the dialog's background as the system
// draws one; an edit that takes typing keeps the window colour. The colour follows
// EM_SETREADONLY both ways.
TEST_F(DialogTest, ReadOnlyEditsAreDrawnOnTheDialogBackground)
{
    RecordingDialog dlg(IDD_FORM);
    ASSERT_TRUE(dlg.Create(IDD_FORM));
    dlg.ShowWindow(SW_SHOW);
    dlgtest::PumpUntilIdle();
    const auto colourIn = [&](int id) {
        CWnd* edit = dlg.GetDlgItem(id);
        CRect rc;
        edit->GetWindowRect(&rc);
        dlg.ScreenToClient(&rc);
        const QImage image = dlgtest::Grab(&dlg);
        // inside the frame, clear of the text: right of it in one line, below it in several
        // (left of the vertical scroll bar)
        const bool multi = (edit->GetStyle() & ES_MULTILINE) != 0;
        const QColor c = multi ? image.pixelColor(rc.left + 6, rc.bottom - 5)
                               : image.pixelColor(rc.right - 6, rc.top + rc.Height() / 2);
        return RGB(c.red(), c.green(), c.blue());
    };
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    ASSERT_NE(face, window);
    for (int id : {int(IDC_NAME), int(IDC_NOTES)}) {
        auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(id));
        EXPECT_EQ(colourIn(id), window) << id;
        edit->SetReadOnly(TRUE);
        dlgtest::PumpUntilIdle();
        EXPECT_EQ(colourIn(id), face) << id;
        // it still shows and selects its text (a value to copy), and takes no typing
        edit->SetWindowText(u"value");
        edit->SetFocus();
        edit->SetSel(0, -1);
        QWidget* w = platform::detail::WidgetOf(edit->GetSafeHwnd());
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w, QStringLiteral("typed"));
        dlgtest::PumpUntilIdle();
        CString text;
        edit->GetWindowText(text);
        EXPECT_EQ(text, CString(u"value")) << id;
        edit->SetReadOnly(FALSE);
        dlgtest::PumpUntilIdle();
        EXPECT_EQ(colourIn(id), window) << id;
    }
    dlg.DestroyWindow();
}

} // namespace
