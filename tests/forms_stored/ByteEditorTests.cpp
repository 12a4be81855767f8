// The byte editors on their own: the two panes' layouts and position maps, and editing with the
// keyboard (typing, Backspace and Delete at the edges, the fixed size, hex digits), the buffer's
// growth, the blocked paste, and Return in the enter edit.
#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/testkit.h>

#include <forms/ByteEditors.h>

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

using platform::test::PumpUntilIdle;

namespace {

class CEditorHost : public CWnd {
public:
    int changes = 0;
    std::vector<WPARAM> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        (void)lParam;
        commands.push_back(wParam);
        return TRUE;
    }
    LRESULT OnChanged(WPARAM, LPARAM)
    {
        ++changes;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEditorHost, CWnd)
    ON_MESSAGE(WM_BYTES_CHANGED, OnChanged)
END_MESSAGE_MAP()

class ByteEditorTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), u"Bytes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                    300, nullptr, nullptr));
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_VSCROLL;
        ASSERT_TRUE(m_text.Create(style, CRect(0, 0, 150, 250), &m_host, 1100));
        ASSERT_TRUE(m_hex.Create(style, CRect(160, 0, 460, 250), &m_host, 1099));
        m_text.SetPartner(&m_hex);
        m_hex.SetPartner(&m_text);
        m_text.SetReadOnlyFlag(FALSE);
        m_hex.SetReadOnlyFlag(FALSE);
    }
    void TearDown() override
    {
        m_text.DestroyWindow();
        m_hex.DestroyWindow();
        m_host.DestroyWindow();
        AppFixture::TearDown();
    }
    void Load(const std::vector<unsigned char>& bytes)
    {
        m_hex.AllocBuffer(bytes.size());
        if (!bytes.empty())
            std::memcpy(m_hex.GetData(), bytes.data(), bytes.size());
        m_hex.ShowBytes();
        m_text.ShowBytes();
    }
    std::vector<unsigned char> Bytes() const
    {
        return std::vector<unsigned char>(m_hex.GetData(), m_hex.GetData() + m_hex.GetSize());
    }
    static int Caret(const CEdit& e)
    {
        int s = 0, t = 0;
        e.GetSel(s, t);
        return s;
    }
    void KeyAt(CEdit& e, int pos, UINT vk)
    {
        e.SetFocus();
        e.SetSel(pos, pos);
        platform::test::Key(e.GetSafeHwnd(), vk);
        PumpUntilIdle();
    }
    void TypeAt(CEdit& e, int pos, const QString& text)
    {
        e.SetFocus();
        e.SetSel(pos, pos);
        platform::test::Type(e.GetSafeHwnd(), text);
        PumpUntilIdle();
    }
    CString TextOf(const CEdit& e) const
    {
        CString s;
        e.GetWindowText(s);
        return s;
    }

    CEditorHost m_host;
    CByteTextEdit m_text;
    CByteHexEdit m_hex;
};

} // namespace

TEST(ByteLayouts, TextsLengthsAndPositionMaps)
{
    struct Row {
        std::vector<unsigned char> bytes;
        const char16_t* chars;
        const char16_t* hex;
    };
    const Row rows[] = {
        {{}, u"", u""},
        {{0x0A}, u".", u"0A "},
        {{'A', 'B', 0x1F, 0x20, 0x7E, 0x7F, 0xE9, 0xFF}, u"AB. ~\x7F\xE9\xFF\r\n", u"41 42 1F 20 7E 7F E9 FF\r\n"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, u"........\r\n.", u"01 02 03 04 05 06 07 08\r\n09 "},
    };
    for (const Row& r : rows) {
        const CString chars = ByteLayout::CharText(r.bytes.data(), r.bytes.size());
        const CString hex = ByteLayout::HexText(r.bytes.data(), r.bytes.size());
        EXPECT_EQ(chars, CString(r.chars));
        EXPECT_EQ(hex, CString(r.hex));
        const int n = static_cast<int>(r.bytes.size());
        EXPECT_EQ(chars.GetLength(), n + 2 * (n / 8));
        EXPECT_EQ(hex.GetLength(), 2 * n + 9 * (n / 8) + (n % 8));
    }
    // Positions: line L starts at 10L in the characters and at 25L in the hex text.
    const std::pair<int, int> maps[] = {{0, 0}, {3, 9}, {7, 21}, {10, 25}, {13, 34}};
    for (auto [p, q] : maps) {
        EXPECT_EQ(ByteLayout::CharToHexPos(p), q);
        EXPECT_EQ(ByteLayout::HexToCharPos(q), p);
        EXPECT_EQ(ByteLayout::CharPosToIndex(p), ByteLayout::HexPosToIndex(q));
    }
    EXPECT_EQ(ByteLayout::CharPosToIndex(19), 17); // the gap after a full line
    EXPECT_EQ(CByteHexEdit::ParseHexPair(u'3', u'C'), 0x3C);
    EXPECT_EQ(CByteHexEdit::ParseHexPair(u'G', u'0'), -1);
}

TEST_F(ByteEditorTest, TypingAndDeletingInTheCharacterPane)
{
    // An empty buffer: Backspace and Delete do nothing; typing makes the first byte.
    Load({});
    KeyAt(m_text, 0, VK_BACK);
    KeyAt(m_text, 0, VK_DELETE);
    EXPECT_EQ(m_hex.GetSize(), 0u);
    EXPECT_EQ(m_host.changes, 0);
    TypeAt(m_text, 0, QStringLiteral("A"));
    EXPECT_EQ(Bytes(), std::vector<unsigned char>({'A'}));
    EXPECT_EQ(TextOf(m_hex), CString(u"41 "));
    EXPECT_EQ(m_host.changes, 1);

    // Eight bytes: typing at position 8 appends a ninth, the caret after it on the next line.
    Load({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
    TypeAt(m_text, 8, QStringLiteral("i"));
    EXPECT_EQ(m_hex.GetSize(), 9u);
    EXPECT_EQ(Bytes().back(), 'i');
    EXPECT_EQ(Caret(m_text), 11);
    EXPECT_EQ(Caret(m_hex), ByteLayout::CharToHexPos(11));
    // Backspace at the start of line 1 removes byte 7; the caret goes to 7.
    KeyAt(m_text, 10, VK_BACK);
    EXPECT_EQ(Bytes(), std::vector<unsigned char>({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'i'}));
    EXPECT_EQ(Caret(m_text), 7);
    // Delete removes the byte at the caret and keeps the caret.
    KeyAt(m_text, 2, VK_DELETE);
    EXPECT_EQ(Bytes(), std::vector<unsigned char>({'a', 'b', 'd', 'e', 'f', 'g', 'i'}));
    EXPECT_EQ(Caret(m_text), 2);
}

TEST_F(ByteEditorTest, NothingIsDeletedOrWrittenPastTheData)
{
    // Eight bytes: the text ends with CR LF; between them (position 9) Delete and Backspace
    // would reach bytes 9 and 8, which do not exist. (The edit keeps its caret out of a line
    // break, so the positions are asked of the pane directly.)
    const std::vector<unsigned char> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    Load(eight);
    EXPECT_FALSE(m_text.DeleteByte(CByteTextEdit::PosToIndex(9)));
    EXPECT_FALSE(m_text.DeleteByte(CByteTextEdit::PosToIndex(9) - 1));
    EXPECT_FALSE(m_text.DeleteByte(-1));
    EXPECT_EQ(Bytes(), eight);
    KeyAt(m_text, 8, VK_DELETE); // at the size: nothing
    EXPECT_EQ(Bytes(), eight);
    EXPECT_EQ(m_host.changes, 0);

    // Fixed size: a character replaces the byte at the caret; at the end it is refused.
    m_text.SetFixedSize(TRUE);
    Load({'w', 'x', 'y', 'z'});
    TypeAt(m_text, 0, QStringLiteral("A"));
    EXPECT_EQ(Bytes(), std::vector<unsigned char>({'A', 'x', 'y', 'z'}));
    EXPECT_EQ(Caret(m_text), 1);
    TypeAt(m_text, 4, QStringLiteral("B"));
    EXPECT_EQ(Bytes(), std::vector<unsigned char>({'A', 'x', 'y', 'z'}));
    EXPECT_FALSE(m_text.InsertByte(4, 'C'));
    EXPECT_FALSE(m_text.InsertByte(100, 'C'));
    EXPECT_EQ(m_hex.GetSize(), 4u);
}

TEST_F(ByteEditorTest, HexDigitsChangeTheirByteAndNeverTheCount)
{
    Load({0x3C, 0x3C, 0, 0, 0, 0, 0, 0, 0x11});
    TypeAt(m_hex, 0, QStringLiteral("f")); // the first digit of "3C"
    EXPECT_EQ(Bytes()[0], 0xFC);
    EXPECT_EQ(Caret(m_hex), 1);
    TypeAt(m_hex, 4, QStringLiteral("1")); // the second digit of the second "3C"
    EXPECT_EQ(Bytes()[1], 0x31);
    EXPECT_EQ(TextOf(m_text).Left(2), CString(u"\xFC"
                                              u"1"));
    // On the blank between groups: the next group's first digit.
    TypeAt(m_hex, 5, QStringLiteral("7"));
    EXPECT_EQ(Bytes()[2], 0x70);
    // Across the line end: the first digit of the next line.
    TypeAt(m_hex, 23, QStringLiteral("2"));
    EXPECT_EQ(Bytes()[8], 0x21);
    // Other characters, Backspace and Delete leave the bytes as they are.
    const std::vector<unsigned char> before = Bytes();
    TypeAt(m_hex, 0, QStringLiteral("g"));
    KeyAt(m_hex, 3, VK_BACK);
    KeyAt(m_hex, 3, VK_DELETE);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(m_host.changes, 4);
    // Read-only panes take nothing.
    m_hex.SetReadOnlyFlag(TRUE);
    m_text.SetReadOnlyFlag(TRUE);
    TypeAt(m_hex, 0, QStringLiteral("0"));
    TypeAt(m_text, 0, QStringLiteral("z"));
    KeyAt(m_text, 0, VK_DELETE);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ByteEditorTest, ALentBufferGrowsIntoBlocksOfThePane)
{
    // The owner lends four bytes with no room; typing grows the buffer into a block of the pane
    // (size + 512) and the owner keeps its block unchanged.
    unsigned char lent[4] = {'a', 'b', 'c', 'd'};
    m_hex.SetBufferWithCapacity(lent, 4, 4, FALSE);
    m_hex.ShowBytes();
    m_text.ShowBytes();
    TypeAt(m_text, 4, QStringLiteral("e"));
    ASSERT_EQ(m_hex.GetSize(), 5u);
    EXPECT_NE(m_hex.GetData(), lent);
    EXPECT_TRUE(m_hex.IsOwned());
    EXPECT_EQ(m_hex.GetCapacity(), 4u + CByteHexEdit::kGrowth);
    EXPECT_EQ(std::memcmp(lent, "abcd", 4), 0);
    EXPECT_EQ(std::memcmp(m_hex.GetData(), "abcde", 5), 0);
    // Filling that block grows once more; the block outgrown is the pane's and goes.
    std::vector<unsigned char> more(CByteHexEdit::kGrowth, 'x');
    for (unsigned char c : more)
        m_text.InsertByte(static_cast<int>(m_hex.GetSize()), c);
    EXPECT_EQ(m_hex.GetSize(), 5u + CByteHexEdit::kGrowth);
    EXPECT_GE(m_hex.GetCapacity(), m_hex.GetSize());
    EXPECT_EQ(std::memcmp(m_hex.GetData(), "abcdex", 6), 0);
}

TEST_F(ByteEditorTest, PasteCutAndTheContextMenuAreBlocked)
{
    Load({'a', 'b', 'c'});
    QApplication::clipboard()->setText(QStringLiteral("ZZZZ"));
    for (CEdit* e : {static_cast<CEdit*>(&m_text), static_cast<CEdit*>(&m_hex)}) {
        const CString before = TextOf(*e);
        e->SetFocus();
        e->SetSel(0, 2);
        e->SendMessage(WM_PASTE);
        e->SendMessage(WM_CUT);
        e->SendMessage(WM_CLEAR);
        platform::test::Key(e->GetSafeHwnd(), 'V', MK_CONTROL);
        platform::test::Key(e->GetSafeHwnd(), 'X', MK_CONTROL);
        PumpUntilIdle();
        EXPECT_EQ(TextOf(*e), before);
    }
    EXPECT_EQ(Bytes(), std::vector<unsigned char>({'a', 'b', 'c'}));
    EXPECT_EQ(m_host.changes, 0);
}

TEST_F(ByteEditorTest, ReturnInTheEnterEditEndsTheEdit)
{
    CEnterEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 260, 100, 280), &m_host, 1141));
    edit.SetFocus();
    platform::test::Type(edit.GetSafeHwnd(), QStringLiteral("12"));
    platform::test::Key(edit.GetSafeHwnd(), VK_RETURN);
    PumpUntilIdle();
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"12"));
    bool ended = false;
    for (WPARAM w : m_host.commands)
        ended = ended || (LOWORD(w) == 1141 && HIWORD(w) == EN_KILLFOCUS);
    EXPECT_TRUE(ended);
    edit.DestroyWindow();
}

namespace {

// A file of the given bytes in the test's own folder.
QString WriteFile(const QTemporaryDir& dir, const char* name, const std::vector<unsigned char>& bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace

TEST_F(ByteEditorTest, AFileDroppedOnAPanePutsItsBytesInAtTheCaret)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString xyz = WriteFile(dir, "xyz.bin", {'x', 'y', 'z'});
    const QString big = WriteFile(dir, "big.bin", std::vector<unsigned char>(CByteHexEdit::kMaxDropBytes + 1, 7));
    const QString most = WriteFile(dir, "most.bin", std::vector<unsigned char>(CByteHexEdit::kMaxDropBytes, 7));
    const QString empty = WriteFile(dir, "empty.bin", {});
    struct Case {
        const char* what;
        bool hexPane;
        int caret; // in the pane's text
        BOOL fixed;
        std::vector<QString> files;
        std::vector<unsigned char> after; // empty: the 0..4 of the start kept
        std::size_t size;                 // the size after the drop
        const char16_t* message;          // a fragment of the refusal, or null
    };
    const std::vector<unsigned char> start{'a', 'b', 'c', 'd', 'e'};
    const Case cases[] = {
        {"char pane, caret at byte 2", false, 2, FALSE, {xyz}, {'a', 'b', 'x', 'y', 'z', 'c', 'd', 'e'}, 8, nullptr},
        {"hex pane, caret at byte 1", true, 3, FALSE, {xyz}, {'a', 'x', 'y', 'z', 'b', 'c', 'd', 'e'}, 8, nullptr},
        {"at the end", false, 5, FALSE, {xyz}, {'a', 'b', 'c', 'd', 'e', 'x', 'y', 'z'}, 8, nullptr},
        {"fixed size overwrites", false, 1, TRUE, {xyz}, {'a', 'x', 'y', 'z', 'e'}, 5, nullptr},
        {"fixed size, no room", false, 3, TRUE, {xyz}, {}, 5, u"do not fit"},
        {"an empty file", false, 2, FALSE, {empty}, {}, 5, nullptr},
        {"the most that may be dropped", false, 5, FALSE, {most}, {}, 5 + CByteHexEdit::kMaxDropBytes, nullptr},
        {"one byte more", false, 0, FALSE, {big}, {}, 5, u"at most 65536"},
        {"two files", false, 0, FALSE, {xyz, xyz}, {}, 5, u"one file"},
        {"a folder", false, 0, FALSE, {dir.path()}, {}, 5, u"not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(start);
        m_text.SetFixedSize(c.fixed);
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDOK);
        CEdit& pane = c.hexPane ? static_cast<CEdit&>(m_hex) : static_cast<CEdit&>(m_text);
        pane.SetFocus();
        pane.SetSel(c.caret, c.caret);
        const int before = m_host.changes;
        // dropped where the pane is on the screen
        EXPECT_TRUE(platform::test::DropFilesAt(platform::test::ScreenCentre(pane.GetSafeHwnd()), c.files));
        PumpUntilIdle();
        ASSERT_EQ(m_hex.GetSize(), c.size);
        if (!c.after.empty())
            EXPECT_EQ(Bytes(), c.after);
        else
            EXPECT_EQ(std::vector<unsigned char>(m_hex.GetData(), m_hex.GetData() + 5), start);
        if (c.message != nullptr) {
            ASSERT_EQ(boxes.Count(), 1u);
            const CString& text = boxes.Boxes()[0].text;
            EXPECT_GE(text.Find(c.message), 0) << QString::fromUtf16(static_cast<LPCTSTR>(text)).toStdString();
            EXPECT_EQ(m_host.changes, before);
        } else {
            EXPECT_EQ(boxes.Count(), 0u);
            // both panes show the new bytes
            EXPECT_EQ(TextOf(m_text), ByteLayout::CharText(m_hex.GetData(), m_hex.GetSize()));
            EXPECT_EQ(TextOf(m_hex), ByteLayout::HexText(m_hex.GetData(), m_hex.GetSize()));
            EXPECT_EQ(m_host.changes, before + 1);
        }
    }
    m_text.SetFixedSize(FALSE);

    // Dragged text is refused by both panes; read-only panes take no files.
    Load(start);
    for (CEdit* e : {static_cast<CEdit*>(&m_text), static_cast<CEdit*>(&m_hex)})
        EXPECT_FALSE(platform::test::DropTextAt(platform::test::ScreenCentre(e->GetSafeHwnd()), QStringLiteral("ZZ")));
    m_text.SetReadOnlyFlag(TRUE);
    m_hex.SetReadOnlyFlag(TRUE);
    for (CEdit* e : {static_cast<CEdit*>(&m_text), static_cast<CEdit*>(&m_hex)})
        EXPECT_FALSE(platform::test::DropFilesAt(platform::test::ScreenCentre(e->GetSafeHwnd()), {xyz}));
    PumpUntilIdle();
    EXPECT_EQ(Bytes(), start);
}

TEST_F(ByteEditorTest, EditsShowTheSameTextAsAFullRebuild)
{
    // Each pane replaces only the lines an edit changes; what it shows afterwards is the text
    // made whole from the bytes, line for line, wherever the edit is.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString block = WriteFile(dir, "block.bin", {'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'});
    enum Kind {
        kType,
        kBack,
        kDelete,
        kHexDigit,
        kDrop
    };
    struct Case {
        const char* what;
        Kind kind;
        int pos; // in the pane's text
        BOOL fixed;
        std::size_t size; // the size afterwards
    };
    // 40 bytes: five full lines, the text ending in a line break.
    const Case cases[] = {
        {"typed at the start", kType, 0, FALSE, 41},
        {"typed in the middle", kType, 23, FALSE, 41},
        {"typed at the end", kType, 50, FALSE, 41},
        {"typed over, fixed size", kType, 23, TRUE, 40},
        {"Backspace at a line start", kBack, 30, FALSE, 39},
        {"Delete at the first byte", kDelete, 0, FALSE, 39},
        {"Delete at the last byte", kDelete, 47, FALSE, 39},
        {"a hex digit in the middle", kHexDigit, 53, FALSE, 40},
        {"a hex digit at the end", kHexDigit, 121, FALSE, 40},
        {"a block dropped in the middle", kDrop, 23, FALSE, 51},
        {"a block dropped at the start", kDrop, 0, FALSE, 51},
        {"a block dropped over, fixed size", kDrop, 12, TRUE, 40},
    };
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_VSCROLL;
    CEdit whole;
    ASSERT_TRUE(whole.Create(style, CRect(470, 0, 630, 250), &m_host, 1200));
    auto sameAsWhole = [&](const CEdit& pane, const CString& text) {
        EXPECT_EQ(TextOf(pane), text);
        whole.SetWindowText(text);
        ASSERT_EQ(pane.GetLineCount(), whole.GetLineCount());
        for (int l = 0; l < whole.GetLineCount(); ++l) {
            EXPECT_EQ(pane.LineIndex(l), whole.LineIndex(l)) << "line " << l;
            EXPECT_EQ(pane.LineLength(pane.LineIndex(l)), whole.LineLength(whole.LineIndex(l))) << "line " << l;
        }
    };
    std::vector<unsigned char> start(40);
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = static_cast<unsigned char>('a' + i % 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_text.SetFixedSize(c.fixed);
        Load(start);
        const int before = m_host.changes;
        switch (c.kind) {
        case kType: TypeAt(m_text, c.pos, QStringLiteral("#")); break;
        case kBack: KeyAt(m_text, c.pos, VK_BACK); break;
        case kDelete: KeyAt(m_text, c.pos, VK_DELETE); break;
        case kHexDigit: TypeAt(m_hex, c.pos, QStringLiteral("0")); break;
        case kDrop:
            m_text.SetFocus();
            m_text.SetSel(c.pos, c.pos);
            EXPECT_TRUE(platform::test::DropFilesAt(platform::test::ScreenCentre(m_text.GetSafeHwnd()), {block}));
            PumpUntilIdle();
            break;
        }
        EXPECT_EQ(m_host.changes, before + 1);
        ASSERT_EQ(m_hex.GetSize(), c.size);
        sameAsWhole(m_text, ByteLayout::CharText(m_hex.GetData(), m_hex.GetSize()));
        sameAsWhole(m_hex, ByteLayout::HexText(m_hex.GetData(), m_hex.GetSize()));
    }
    m_text.SetFixedSize(FALSE);

    // A text set from outside is what the pane then edits from.
    Load(start);
    m_text.SetWindowText(u"zz");
    TypeAt(m_text, 0, QStringLiteral("#"));
    sameAsWhole(m_text, ByteLayout::CharText(m_hex.GetData(), m_hex.GetSize()));
    whole.DestroyWindow();
}

TEST_F(ByteEditorTest, TheViewStaysWhereItWasWhileTyping)
{
    // 512 lines: both panes scrolled to line 20, a character typed on a line in view. Neither
    // pane's view moves and the lines in view show the new bytes at once; the lines further
    // down follow while the program waits for input.
    Load(std::vector<unsigned char>(4096, 'a'));
    m_text.LineScroll(20);
    m_hex.LineScroll(20);
    ASSERT_EQ(m_text.GetFirstVisibleLine(), 20);
    ASSERT_EQ(m_hex.GetFirstVisibleLine(), 20);
    const int pos = 10 * 22 + 3;
    m_text.SetFocus();
    m_text.SetSel(pos, pos);
    platform::test::Type(m_text.GetSafeHwnd(), QStringLiteral("Z"));
    EXPECT_EQ(m_text.GetFirstVisibleLine(), 20);
    EXPECT_EQ(m_hex.GetFirstVisibleLine(), 20);
    EXPECT_EQ(Caret(m_text), pos + 1);
    EXPECT_EQ(m_hex.LineFromChar(Caret(m_hex)), 22);
    auto lineOf = [](const CEdit& e, int l) {
        TCHAR buffer[32] = {31};
        const int n = e.GetLine(l, buffer, 31);
        return CString(buffer, n);
    };
    EXPECT_EQ(lineOf(m_text, 22), CString(u"aaaZaaaa"));
    EXPECT_EQ(lineOf(m_text, 23), CString(u"aaaaaaaa"));
    EXPECT_EQ(lineOf(m_hex, 22), CString(u"61 61 61 5A 61 61 61 61"));
    EXPECT_EQ(lineOf(m_hex, 23), CString(u"61 61 61 61 61 61 61 61"));
    EXPECT_TRUE(m_text.HasLinesToShow() || m_hex.HasLinesToShow());
    PumpUntilIdle();
    EXPECT_FALSE(m_text.HasLinesToShow());
    EXPECT_FALSE(m_hex.HasLinesToShow());
    EXPECT_EQ(TextOf(m_text), ByteLayout::CharText(m_hex.GetData(), m_hex.GetSize()));
    EXPECT_EQ(TextOf(m_hex), ByteLayout::HexText(m_hex.GetData(), m_hex.GetSize()));
    EXPECT_EQ(lineOf(m_text, 512), CString(u"a"));
    EXPECT_EQ(m_text.GetFirstVisibleLine(), 20);
    EXPECT_EQ(m_hex.GetFirstVisibleLine(), 20);

    // A second keystroke before the rest is shown: the rest still ends as the bytes are.
    m_text.SetSel(pos, pos);
    platform::test::Type(m_text.GetSafeHwnd(), QStringLiteral("Y"));
    platform::test::Key(m_text.GetSafeHwnd(), VK_DELETE);
    PumpUntilIdle();
    EXPECT_EQ(TextOf(m_text), ByteLayout::CharText(m_hex.GetData(), m_hex.GetSize()));
    EXPECT_EQ(TextOf(m_hex), ByteLayout::HexText(m_hex.GetData(), m_hex.GetSize()));
    EXPECT_EQ(lineOf(m_text, 22), CString(u"aaaYaaaa"));
}
