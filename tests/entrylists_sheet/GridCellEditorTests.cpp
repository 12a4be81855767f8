// The grid's cell editors in the program's real set-up: a grid in the main frame, the editors
// opened over its cells and driven by keys, clicks, focus changes and the quit message while
// their own loop runs.
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <controls/GridCtrl.h>
#include <entrylists/GridCellEditors.h>

#include <QTimer>

#include <functional>

namespace {

using platform::test::PumpUntilIdle;

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

class GridCellEditorTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        AfxEnableControlContainer();
        ASSERT_TRUE(m_grid.Create(nullptr, u"", WS_VISIBLE | WS_CHILD, CRect(10, 10, 330, 190), MainFrame(), 4200));
        m_grid.SetRows(8);
        m_grid.SetCols(3);
        m_grid.SetFixedRows(1);
        m_grid.SetFixedCols(0);
        PumpUntilIdle();
    }
    void TearDown() override
    {
        if (::IsWindow(m_grid.m_hWnd))
            m_grid.DestroyWindow();
        StoreDocFixture::TearDown();
    }
    CString Cell(short row, short col)
    {
        m_grid.SetRow(row);
        m_grid.SetCol(col);
        return m_grid.GetText();
    }
    void SetCell(short row, short col, const CString& text)
    {
        m_grid.SetRow(row);
        m_grid.SetCol(col);
        m_grid.SetText(text);
    }
    CWnd* Editor() { return m_grid.GetDlgItem(CGridCellEditors::kEditorId); }
    // What the user does once the editor's loop runs.
    static void WhileEditing(std::function<void()> fn) { QTimer::singleShot(0, std::move(fn)); }
    static POINT Centre(CWnd* p)
    {
        CRect rc;
        p->GetClientRect(&rc);
        return POINT{rc.Width() / 2, rc.Height() / 2};
    }
    CGridCtrl m_grid;
};

TEST_F(GridCellEditorTest, TheEditCommitsOnReturnOrAClickOutsideAndCancelsOnEscapeOrFocusLoss)
{
    enum End {
        kReturn,
        kEscape,
        kClickOutside,
        kFocusAway
    };
    struct Case {
        End end;
        bool committed;
    } cases[] = {{kReturn, true}, {kEscape, false}, {kClickOutside, true}, {kFocusAway, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.end));
        SetCell(2, 1, u"old");
        CWnd* pOther = MainFrame();
        WhileEditing([&] {
            CWnd* pEdit = Editor();
            ASSERT_NE(pEdit, nullptr);
            platform::test::Key(pEdit->GetSafeHwnd(), VK_END);
            platform::test::Type(pEdit->GetSafeHwnd(), QStringLiteral(" new"));
            switch (c.end) {
            case kReturn: platform::test::Key(pEdit->GetSafeHwnd(), VK_RETURN); break;
            case kEscape: platform::test::Key(pEdit->GetSafeHwnd(), VK_ESCAPE); break;
            case kClickOutside: platform::test::Click(m_grid.GetSafeHwnd(), POINT{40, 150}); break;
            case kFocusAway: pOther->SetFocus(); break;
            }
        });
        CGridCellEditors::OpenCellEdit(m_grid, 1, 2);
        EXPECT_EQ(Editor(), nullptr) << "the editor outlived its call";
        EXPECT_EQ(Cell(2, 1), c.committed ? T("old new") : T("old"));
    }
}

TEST_F(GridCellEditorTest, AReturnBeforeAnyOtherMessageDoesNotCommitTheEdit)
{
    SetCell(3, 1, u"kept");
    // the Return that started the editing is still waiting when the loop begins
    m_grid.PostMessage(WM_CHAR, 13, 0);
    bool bOpenAfterFirst = false;
    WhileEditing([&] {
        CWnd* pEdit = Editor();
        ASSERT_NE(pEdit, nullptr);
        bOpenAfterFirst = true;
        platform::test::Key(pEdit->GetSafeHwnd(), VK_END);
        platform::test::Type(pEdit->GetSafeHwnd(), QStringLiteral("!"));
        platform::test::Key(pEdit->GetSafeHwnd(), VK_RETURN);
    });
    CGridCellEditors::OpenCellEdit(m_grid, 1, 3);
    EXPECT_TRUE(bOpenAfterFirst) << "the first Return ended the editing";
    EXPECT_EQ(Cell(3, 1), T("kept!"));
}

TEST_F(GridCellEditorTest, TheQuitMessageEndsTheEditWithoutCommitAndStillReachesTheProgram)
{
    SetCell(2, 2, u"as it was");
    WhileEditing([&] {
        platform::test::Type(Editor()->GetSafeHwnd(), QStringLiteral("typed"));
        ::PostQuitMessage(7);
    });
    CGridCellEditors::OpenCellEdit(m_grid, 2, 2);
    EXPECT_EQ(Cell(2, 2), T("as it was"));
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message was swallowed";
    EXPECT_EQ(int(msg.wParam), 7);
}

TEST_F(GridCellEditorTest, TheComboPreselectsOnlyTheCellsOwnTextAndCommitsAChosenValue)
{
    CStringList choices;
    for (const char* s : {"abc", "ab", "xyz"})
        choices.AddTail(T(s));
    struct Case {
        const char* cell;
        int preselected;   // index, -1 none
        bool focusAway;    // else a click outside
        const char* after; // the cell after the editing
    } cases[] = {
        {"ab", 1, true, "ab"},    // exact match chosen, committed on focus loss
        {"a", -1, false, "a"},    // a prefix chooses nothing; a click outside writes nothing
        {"", -1, false, ""},      // an empty cell chooses nothing
        {"xyz", 2, false, "xyz"}, // committed by the click
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        SetCell(4, 1, T(c.cell));
        int nSel = -99;
        WhileEditing([&] {
            auto* pCombo = static_cast<CComboBox*>(Editor());
            ASSERT_NE(pCombo, nullptr);
            nSel = pCombo->GetCurSel();
            EXPECT_TRUE(pCombo->GetDroppedState()) << "the list is not dropped down";
            if (c.focusAway) {
                // the list closed, the focus goes to another window
                pCombo->ShowDropDown(FALSE);
                pCombo->SetFocus();
                MainFrame()->SetFocus();
            } else
                platform::test::Click(MainFrame()->GetSafeHwnd(), POINT{700, 420});
        });
        // a loop that would not end fails the case instead of hanging
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (CWnd* p = Editor()) {
                ADD_FAILURE() << "the combo's editing did not end";
                p->PostMessage(WM_CHAR, 27, 0);
            }
        });
        guard.start(3000);
        CGridCellEditors::OpenCellCombo(m_grid, CBS_DROPDOWNLIST, 1, 4, &choices);
        EXPECT_EQ(nSel, c.preselected);
        EXPECT_EQ(Cell(4, 1), T(c.after));
        EXPECT_EQ(Editor(), nullptr);
    }
}

TEST_F(GridCellEditorTest, TheListWritesItsSelectionAndSetsTheRowHeight)
{
    CStringList choices;
    for (const char* s : {"red", "green", "blue", "grey"})
        choices.AddTail(T(s));
    const long h0 = m_grid.GetRowHeight(0);
    struct Case {
        std::vector<const char*> preselected;
        const char* text;
        int rows;
    } cases[] = {
        {{}, "", 1},
        {{"blue", "red", "gre"}, "red, blue", 2}, // "gre" is no exact text of the list
        {{"grey", "green", "red"}, "red, green, grey", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStringList selected;
        for (const char* s : c.preselected)
            selected.AddTail(T(s));
        WhileEditing([&] { MainFrame()->SetFocus(); }); // the focus leaves: the selection is committed
        CGridCellEditors::OpenCellList(m_grid, 0, 2, 2, &choices, &selected);
        EXPECT_EQ(Cell(2, 2), T(c.text));
        EXPECT_EQ(m_grid.GetRowHeight(2), (h0 - 1) * c.rows);
        EXPECT_EQ(int(selected.GetCount()), c.rows == 1 && !*c.text ? 0 : c.rows);
        m_grid.SetRowHeight(2, h0);
    }
    // a cell near the bottom gets a shorter list that ends at the grid's edge
    CRect rcGrid;
    m_grid.GetClientRect(&rcGrid);
    const CRect rcHigh = CGridCellEditors::PlaceEditor(m_grid, 1, 1, 2);
    const CRect rcLow = CGridCellEditors::PlaceEditor(m_grid, 1, 7, 2);
    EXPECT_LT(rcLow.Height(), rcHigh.Height());
    EXPECT_LE(rcLow.bottom, rcGrid.bottom + 2);
}

} // namespace
