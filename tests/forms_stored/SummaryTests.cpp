// The summary panel (its line, the byte view, saving the value) and the hex dump with its paged
// list base: lines compared with the stored bytes, moving through the object, the offset mode,
// the scroll bar beside the list and its thumb tip.
#include "StoredFormFixture.h"

#include <entrylists/ValueTip.h>
#include <forms/SummaryPanel.h>
#include <res/IdsFormPanels.h>
#include <res/IdsHexDump.h>
#include <res/Text.h>

#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>
#include <engine/values/StoreValueRef.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

using platform::test::PumpUntilIdle;

namespace {

struct Probe : CCmdUI {
    BOOL enabled = -1;
    void Enable(BOOL bOn = TRUE) override { enabled = bOn; }
};

// The state of a command as the panel answers it while its label (or dump) has the focus, as
// the menus ask it: 1 enabled, 0 disabled, -1 not handled.
int UpdateOf(CSummaryEntryPanel* pPanel, UINT id)
{
    CWnd& shown = pPanel->m_bDumpShown ? static_cast<CWnd&>(pPanel->m_wndDump) : pPanel->m_wndLabel;
    shown.SetFocus();
    Probe probe;
    probe.m_nID = id;
    if (!pPanel->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr))
        return -1;
    return probe.enabled;
}

// The stored bytes of a value, read through the engine's bounded read.
std::vector<unsigned char> StoredBytes(StoreKey key, unsigned n)
{
    std::vector<unsigned char> out(n);
    StoreAccessScope scope(kAccessReadWrite);
    StoreRuntime::ReadBytes(key, n, out.data());
    scope.Complete();
    return out;
}

CString HexOf(const std::vector<unsigned char>& b, unsigned from, unsigned n)
{
    CString s;
    for (unsigned i = from; i < from + n; ++i) {
        CString x;
        x.Format(CatalogueText(IDS_HEXDUMP_BYTE_FORMAT), static_cast<unsigned>(b[i]));
        s += x;
    }
    return s;
}

// A hex dump in a plain window of the form's size.
class DumpHost {
public:
    explicit DumpHost(CWnd* pParent, int height = 18 * 9 + 4)
    {
        m_host.CreateEx(0, AfxRegisterWndClass(0), u"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), pParent, 1);
        m_list.Create(CRect(10, 10, 410, 10 + height), &m_host, 200);
    }
    ~DumpHost()
    {
        m_list.DestroyWindow();
        m_host.DestroyWindow();
    }
    CWnd m_host;
    CHexDumpList m_list;
};

} // namespace

TEST(SummaryPanelSizes, TheLineIsItsTextAndTenAt350Most)
{
    const std::pair<int, int> cases[] = {{0, 10}, {100, 110}, {339, 349}, {340, 350}, {341, 350}, {5000, 350}};
    for (auto [text, width] : cases)
        EXPECT_EQ(CSummaryEntryPanel::LineWidthFor(text), width) << text;
}

TEST(HexDumpLines, CharactersShownAndOthersAsDots)
{
    const std::pair<unsigned char, TCHAR> rows[] = {{0x1F, u'.'}, {0x20, u' '}, {0x7E, u'~'},
                                                    {0x7F, 0x7F}, {0x80, u'.'}, {0x0A, u'.'}};
    for (auto [b, c] : rows)
        EXPECT_EQ(CHexDumpList::CharOf(b), c) << static_cast<int>(b);
}

TEST(TipScrollBar, TheTipStandsAtTheThumbAndAnEmptyRangeAtTheTop)
{
    struct Row {
        int height, min, max, pos, offset;
    };
    const Row rows[] = {
        {200, 0, 100, 40, 80}, {200, 0, 0, 0, 0}, {200, 0, 0, 5, 0}, {200, 0, 1, 1, 200}, {100, 0, 999, 999, 100}};
    for (const Row& r : rows)
        EXPECT_EQ(CTipScrollBar::TipOffset(r.height, r.min, r.max, r.pos), r.offset) << r.max << "/" << r.pos;
}

TEST_F(StoredFormTest, HexDumpLinesAreTheStoredBytes)
{
    const StoreKey person = ObjectKey(u"Person");
    const StoreKey token = EntryValueKey(person, u"Person", u"token"); // byte[32]
    const StoreKey badge = EntryValueKey(person, u"Person", u"badge"); // char[16]
    ASSERT_NE(token, 0u);
    ASSERT_NE(badge, 0u);
    DumpHost host(m_pMain);
    CHexDumpList& list = host.m_list;
    EXPECT_EQ(list.GetDataObject(), nullptr);
    EXPECT_FALSE(list.m_scrollBar.IsWindowEnabled());

    for (auto [key, size] : {std::pair<StoreKey, unsigned>{token, 32}, {badge, 16}}) {
        StoreValueRef ref(key);
        list.SetData(&ref, IDR_HEXDUMP_PANEL_MENU);
        EXPECT_EQ(list.m_nSize, size);
        EXPECT_TRUE(list.m_scrollBar.IsWindowEnabled());
        int lo = -1, hi = -1;
        list.m_scrollBar.GetScrollRange(&lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, static_cast<int>(size / 8 - 1));
        ASSERT_EQ(list.GetCount(), static_cast<int>(size / 8));
        EXPECT_TRUE(list.m_bAtEnd); // set by the line that holds the last byte
        const std::vector<unsigned char> bytes = StoredBytes(key, size);
        for (unsigned line = 0; line < size / 8; ++line) {
            const CHexDumpLine* p = list.GetLine(static_cast<int>(line));
            ASSERT_NE(p, nullptr);
            CString offset;
            offset.Format(CatalogueText(IDS_HEXDUMP_OFFSET_FORMAT), line * 8);
            EXPECT_EQ(p->strOffset, offset);
            EXPECT_EQ(p->strBytes, HexOf(bytes, line * 8, 8));
            CString chars;
            for (unsigned i = 0; i < 8; ++i)
                chars += CHexDumpList::CharOf(bytes[line * 8 + i]);
            EXPECT_EQ(p->strChars, chars);
        }
    }
    // The badge starts with its text.
    EXPECT_EQ(list.GetLine(0)->strChars.Left(3), CString(u"ID-"));
}

TEST_F(StoredFormTest, HexDumpPagesThroughALargeValueHoldingOnlyAScreenful)
{
    // The readings of a sensor: a list far longer than a page.
    const StoreKey sensor = ObjectKey(u"Sensor");
    const StoreKey readings = EntryValueKey(sensor, u"Sensor", u"calibration"); // float64[4][4]: 128 bytes
    ASSERT_NE(readings, 0u);
    DumpHost host(m_pMain, 18 * 9); // 9 full rows: 10 held
    CHexDumpList& list = host.m_list;
    StoreValueRef ref(readings);
    list.SetData(&ref, IDR_HEXDUMP_PANEL_MENU);
    ASSERT_EQ(list.m_nSize, 128u);
    EXPECT_EQ(list.m_nRowsPerPage, 10);
    EXPECT_EQ(list.GetCount(), 10);
    EXPECT_EQ(list.m_nHeldRows, 10);
    EXPECT_FALSE(list.m_bAtEnd);

    list.LineDown();
    EXPECT_EQ(list.m_nTopOffset, 8u);
    EXPECT_EQ(list.GetLine(0)->strOffset, CString(u"00000008"));
    EXPECT_EQ(list.GetCount(), 10);
    list.PageDown(); // the last held line becomes the first
    EXPECT_EQ(list.m_nTopOffset, 80u);
    EXPECT_EQ(list.GetCount(), 6); // 80..127
    EXPECT_TRUE(list.m_bAtEnd);
    list.PageDown(); // at the end: nothing
    EXPECT_EQ(list.m_nTopOffset, 80u);
    list.PageUp(); // (10 - 1) x 8 = 72 back
    EXPECT_EQ(list.m_nTopOffset, 8u);
    list.PageUp();
    EXPECT_EQ(list.m_nTopOffset, 0u);
    list.LineUp();
    EXPECT_EQ(list.m_nTopOffset, 0u);
    list.ScrollTo(15);
    EXPECT_EQ(list.m_nTopOffset, 120u);
    EXPECT_EQ(list.GetScrollPosition(), 15);
    EXPECT_EQ(list.GetCount(), 1);
    list.ScrollTo(1000); // kept to the last line
    EXPECT_EQ(list.m_nTopOffset, 120u);

    // The offset mode changes the offset column only and keeps the top line.
    list.ScrollTo(2);
    const CString bytes = list.GetLine(0)->strBytes;
    list.SendMessage(WM_COMMAND, ID_HEXDUMP_OFFSET_MODE, 0);
    EXPECT_FALSE(list.m_bByteOffsets);
    EXPECT_EQ(list.m_nTopOffset, 16u);
    EXPECT_EQ(list.GetLine(0)->strBytes, bytes);
    EXPECT_EQ(list.GetLine(0)->strOffset.Left(1), CString(u"@"));
    // The tip names both the byte offset and the address in either mode.
    EXPECT_NE(list.GetPositionText(3).Find(u"24"), -1);
    list.ToggleOffsetMode();
    EXPECT_EQ(list.GetLine(0)->strOffset, CString(u"00000010"));
    EXPECT_NE(list.GetPositionText(3).Find(u"byte 24"), -1);

    // Keys: Page Down keeps the selected row, Home goes to the top, End, Left and Right do nothing.
    list.SetFocus();
    list.ScrollTo(0);
    list.SetCurSel(5);
    platform::test::Key(list.GetSafeHwnd(), VK_NEXT);
    EXPECT_EQ(list.GetCurSel(), 5);
    EXPECT_EQ(list.m_nTopOffset, 72u);
    int pos = list.m_scrollBar.GetScrollPos();
    EXPECT_EQ(pos, 9);
    for (UINT vk : {VK_END, VK_LEFT, VK_RIGHT}) {
        platform::test::Key(list.GetSafeHwnd(), vk);
        EXPECT_EQ(list.m_nTopOffset, 72u);
        EXPECT_EQ(list.GetCurSel(), 5);
    }
    list.SetCurSel(0);
    platform::test::Key(list.GetSafeHwnd(), VK_UP); // on row 0: the data steps back
    EXPECT_EQ(list.m_nTopOffset, 64u);
    EXPECT_EQ(list.GetCurSel(), 0);
    platform::test::Key(list.GetSafeHwnd(), VK_HOME);
    EXPECT_EQ(list.m_nTopOffset, 0u);
    EXPECT_EQ(list.m_scrollBar.GetScrollPos(), 0);
}

TEST_F(StoredFormTest, TheScrollBarStandsBesideTheListInTheStripItGaveUp)
{
    DumpHost host(m_pMain);
    CHexDumpList& list = host.m_list;
    const int sbw = GetVScrollWidth();
    ASSERT_GT(sbw, 0);
    list.MoveWindow(20, 30, 300, 120);
    CRect lr;
    list.GetWindowRect(&lr);
    host.m_host.ScreenToClient(&lr);
    EXPECT_EQ(lr.Width(), 300 - sbw);
    CRect br;
    list.m_scrollBar.GetWindowRect(&br);
    host.m_host.ScreenToClient(&br);
    EXPECT_EQ(br.left, lr.right + 1);
    EXPECT_EQ(br.top, lr.top);
    EXPECT_EQ(br.Height(), lr.Height());
    EXPECT_EQ(br.Width(), sbw);
    list.ShowWindow(SW_HIDE);
    EXPECT_FALSE(list.m_scrollBar.IsWindowVisible());
    list.ShowWindow(SW_SHOW);
    EXPECT_TRUE(list.m_scrollBar.IsWindowVisible());
    // A thumb drag shows the tip; releasing it removes the tip and jumps there.
    StoreValueRef ref(EntryValueKey(ObjectKey(u"Sensor"), u"Sensor", u"calibration"));
    list.SetData(&ref, IDR_HEXDUMP_PANEL_MENU);
    list.m_scrollBar.VScroll(SB_THUMBTRACK, 4);
    ASSERT_NE(list.m_scrollBar.m_pTip, nullptr);
    EXPECT_TRUE(list.m_scrollBar.m_bTipShown);
    EXPECT_NE(list.m_scrollBar.m_pTip->m_strText.Find(u"32"), -1);
    list.m_scrollBar.VScroll(SB_THUMBPOSITION, 4);
    EXPECT_EQ(list.m_scrollBar.m_pTip, nullptr);
    EXPECT_EQ(list.m_nTopOffset, 32u);
    EXPECT_EQ(list.m_scrollBar.GetScrollPos(), 4);
    list.m_scrollBar.VScroll(SB_THUMBTRACK, 2);
    list.m_scrollBar.VScroll(SB_ENDSCROLL, 0);
    EXPECT_EQ(list.m_scrollBar.m_pTip, nullptr);
}

TEST_F(StoredFormTest, SummaryShowsItsLineAndTurnsIntoBytesOnDemand)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    auto* pHome = dynamic_cast<CSummaryEntryPanel*>(PanelOf(pForm, u"home"));
    auto* pBorn = dynamic_cast<CSummaryEntryPanel*>(PanelOf(pForm, u"born"));
    ASSERT_NE(pHome, nullptr);
    ASSERT_NE(pBorn, nullptr);
    EXPECT_NE(pHome->GetShownText().Find(u"Berlin"), -1) << pHome->GetShownText().ToUtf8();
    EXPECT_FALSE(pHome->m_bDumpShown);
    EXPECT_LE(pHome->GetControlWidth(), 350);
    CRect rc;
    pHome->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 30);
    EXPECT_TRUE(pHome->m_wndLabel.IsWindowVisible());
    EXPECT_FALSE(pHome->m_wndDump.IsWindowVisible());
    // A panel without the focus does not answer the commands (another panel may).
    pForm->m_btnOK.SetFocus();
    Probe probe;
    probe.m_nID = ID_SUMMARY_TOGGLE_DUMP;
    EXPECT_FALSE(pHome->OnCmdMsg(ID_SUMMARY_TOGGLE_DUMP, CN_UPDATE_COMMAND_UI, &probe, nullptr));
    // Both toggles are offered (a small value, not raw); Save while a value is held.
    EXPECT_EQ(UpdateOf(pHome, ID_SUMMARY_TOGGLE_DUMP), 1);
    EXPECT_EQ(UpdateOf(pHome, ID_SUMMARY_TOGGLE_DUMP_SMALL), 1);
    EXPECT_EQ(UpdateOf(pHome, ID_SUMMARY_SAVE_VALUE), 1);

    pHome->ToggleDump();
    PumpUntilIdle();
    EXPECT_TRUE(pHome->m_bDumpShown);
    EXPECT_TRUE(pHome->m_wndDump.IsWindowVisible());
    EXPECT_FALSE(pHome->m_wndLabel.IsWindowVisible());
    pHome->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 70);
    ASSERT_NE(pHome->m_wndDump.GetDataObject(), nullptr);
    EXPECT_GT(pHome->m_wndDump.m_nSize, 0u);
    EXPECT_EQ(pHome->m_nControlWidth, pHome->m_wndDump.GetRequiredWidth() - 1);
    // The other summaries keep their lines.
    EXPECT_FALSE(pBorn->m_bDumpShown);

    pHome->ToggleDump();
    PumpUntilIdle();
    EXPECT_FALSE(pHome->m_bDumpShown);
    pHome->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 30);
    EXPECT_TRUE(pHome->m_wndLabel.IsWindowVisible());

    // A raw value (the token's bytes) shows its dump from the start and offers no small toggle.
    auto* pToken = dynamic_cast<CSummaryEntryPanel*>(PanelOf(pForm, u"token"));
    ASSERT_NE(pToken, nullptr);
    if (pToken->m_nRawFlag != 0) {
        EXPECT_TRUE(pToken->m_bDumpShown);
        EXPECT_EQ(UpdateOf(pToken, ID_SUMMARY_TOGGLE_DUMP), 1);
        EXPECT_EQ(UpdateOf(pToken, ID_SUMMARY_TOGGLE_DUMP_SMALL), 0);
    }
}

TEST_F(StoredFormTest, SummarySavesItsValueAndReportsAFailure)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    auto* pBadge = dynamic_cast<CSummaryEntryPanel*>(PanelOf(Form(pFrame), u"badge"));
    ASSERT_NE(pBadge, nullptr);
    ASSERT_NE(pBadge->m_pHeld, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString path = CString::FromQString(dir.filePath("badge.bin"));
    EXPECT_TRUE(pBadge->SaveValueTo(path));
    QFile f(path.ToQString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    ASSERT_EQ(saved.size(), 16);
    const std::vector<unsigned char> bytes = StoredBytes(pBadge->m_pHeld->GetKey(), 16);
    EXPECT_EQ(std::memcmp(saved.constData(), bytes.data(), 16), 0);
    EXPECT_EQ(m_boxes->Count(), 0u);

    // A path that cannot be written: the store's message in a box; nothing else changes.
    m_boxes->Answer("", IDOK);
    EXPECT_FALSE(pBadge->SaveValueTo(u"/nonexistent-folder/badge.bin"));
    ASSERT_EQ(m_boxes->Count(), 1u);
    EXPECT_NE(pBadge->m_pHeld, nullptr);

    // With no value held, Save is not offered and the command does nothing.
    StoreValueRef* pHeld = pBadge->m_pHeld;
    pBadge->m_pHeld = nullptr;
    EXPECT_EQ(UpdateOf(pBadge, ID_SUMMARY_SAVE_VALUE), 0);
    pBadge->SendMessage(WM_COMMAND, ID_SUMMARY_SAVE_VALUE, 0);
    EXPECT_EQ(m_boxes->Count(), 1u);
    pBadge->m_pHeld = pHeld;
}

TEST_F(StoredFormTest, SeveralSummariesDoNotTakeTheFocusFromEachOther)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    auto* pFirst = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"first"));
    ASSERT_NE(pFirst, nullptr);
    pFirst->m_wndLabel.SetFocus();
    pForm->Relayout(TRUE);
    PumpUntilIdle();
    EXPECT_EQ(::GetFocus(), pFirst->m_wndLabel.GetSafeHwnd());
    auto* pHome = dynamic_cast<CSummaryEntryPanel*>(PanelOf(pForm, u"home"));
    ASSERT_NE(pHome, nullptr);
    pHome->m_wndLabel.SetFocus();
    pForm->Relayout(TRUE);
    PumpUntilIdle();
    EXPECT_EQ(::GetFocus(), pHome->m_wndLabel.GetSafeHwnd());
}
