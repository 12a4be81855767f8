// The number edit: its character classes against masks, the value it reads and clamps, and
// the steps of its stepper, on a real edit window.
#include "StoredFormFixture.h"

#include <forms/NumEdit.h>

#include <QImage>

#include <set>

namespace {

struct CharCase {
    TCHAR c;
    UINT mask;
    bool accepted;
};

const CharCase kChars[] = {
    {u'7', CNumEdit::kMaskNumbers, true},
    {u'.', CNumEdit::kMaskNumbers, true},
    {u'-', CNumEdit::kMaskNumbers, true},
    {u'\b', CNumEdit::kMaskNumbers, true},
    {u'a', CNumEdit::kMaskNumbers, false},
    {u'+', CNumEdit::kMaskNumbers, false},
    {u' ', CNumEdit::kMaskNumbers, false},
    {u'a', CNumEdit::kClassLetter, true},
    {u'7', CNumEdit::kClassLetter, false},
    {u'+', CNumEdit::kClassOther, true},
    // With mask 0 even Backspace is refused.
    {u'\b', 0, false},
    {u'7', 0, false},
};

struct StepCase {
    int value;
    UINT code;
    int min, max;
    int result;
};

const StepCase kSteps[] = {
    {0, SB_LINEUP, 0, 3, 1},
    {3, SB_LINEUP, 0, 3, 3},
    {1, SB_LINEDOWN, 0, 3, 0},
    {0, SB_LINEDOWN, 0, 3, 0},
    {2, SB_PAGEUP, 0, 3, 2},
    {0, SB_LINEDOWN, -5, 3, -1},
    {INT_MAX, SB_LINEUP, 0, INT_MAX, INT_MAX},
};

} // namespace

TEST(NumEditRules, CharacterClassesNumbersAndSteps)
{
    for (const CharCase& c : kChars)
        EXPECT_EQ((CNumEdit::CharClass(c.c) & c.mask) != 0, c.accepted) << int(c.c) << " mask " << c.mask;
    EXPECT_EQ(CNumEdit::LeadingNumber(u"42abc"), 42);
    EXPECT_EQ(CNumEdit::LeadingNumber(u"  -7"), -7);
    EXPECT_EQ(CNumEdit::LeadingNumber(u"x1"), 0);
    EXPECT_EQ(CNumEdit::LeadingNumber(u""), 0);
    EXPECT_EQ(CNumEdit::LeadingNumber(u"99999999999999"), INT_MAX);
    // The maximum first, then the minimum.
    EXPECT_EQ(CNumEdit::Clamp(9, 0, 3), 3);
    EXPECT_EQ(CNumEdit::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(CNumEdit::Clamp(5, 0, -1), 0);
    for (const StepCase& c : kSteps)
        EXPECT_EQ(CNumEdit::Step(c.value, c.code, c.min, c.max), c.result) << c.value << " code " << c.code;
}

TEST_F(StoredFormTest, ANumberEditTakesDigitsClampsAndSteps)
{
    CNumEdit edit;
    // A new edit has the range 0..0: its value reads as 0 whatever it shows.
    ASSERT_TRUE(
        edit.Create((WS_CHILD | WS_VISIBLE | WS_BORDER) | CNumEdit::kMaskNumbers, CRect(0, 0, 40, 25), m_pMain, 1001));
    EXPECT_EQ(edit.m_nMask, CNumEdit::kMaskNumbers);
    edit.SetWindowText(u"12");
    EXPECT_EQ(edit.GetValue(), 0);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"0"));

    // Letters are dropped, digits typed.
    edit.SetRange(0, 9);
    edit.SetWindowText(CString());
    for (TCHAR c : {u'x', u'4', u'y'})
        edit.SendMessage(WM_CHAR, c, 0);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"4"));
    EXPECT_EQ(edit.GetValue(), 4);

    // The stepper's codes step within the range; at its ends the value stays.
    edit.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"5"));
    edit.SetWindowText(u"9");
    edit.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"9"));
    edit.SetWindowText(u"0");
    edit.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"0"));
    // A typed value past the range is clamped when it is read.
    edit.SetWindowText(u"77");
    EXPECT_EQ(edit.GetValue(), 9);
    edit.DestroyWindow();
}

namespace {

// A parent that counts the stepper's notes.
class CSteppedCounter : public CWnd {
public:
    int m_nStepped = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CIndexSpin::kIndexStepped) {
            ++m_nStepped;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST_F(StoredFormTest, TheStepperStepsItsBuddyAndTellsItsParentOnRelease)
{
    CSteppedCounter parent;
    ASSERT_TRUE(parent.Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 40), m_pMain, 1002));
    CNumEdit edit;
    ASSERT_TRUE(
        edit.Create((WS_CHILD | WS_VISIBLE | WS_BORDER) | CNumEdit::kMaskNumbers, CRect(0, 0, 40, 25), &parent, 1003));
    edit.SetRange(0, 2);
    edit.SetWindowText(u"0");
    CIndexSpin spin;
    ASSERT_TRUE(spin.Create(0x0001, CRect(41, 0, 56, 25), &parent, 1004));
    spin.SetBuddy(&edit);
    EXPECT_EQ(spin.m_hBuddy, edit.GetSafeHwnd());
    platform::test::PumpUntilIdle();

    auto clickAt = [&](int y) {
        CPoint at(7, y);
        spin.ClientToScreen(&at);
        platform::test::ClickAt(at);
        platform::test::PumpUntilIdle();
    };
    auto shown = [&] {
        CString text;
        edit.GetWindowText(text);
        return text;
    };
    // The upper arrow steps up, up to the maximum; every release tells the parent.
    clickAt(4);
    EXPECT_EQ(shown(), CString(u"1"));
    clickAt(4);
    clickAt(4);
    EXPECT_EQ(shown(), CString(u"2"));
    EXPECT_EQ(parent.m_nStepped, 3);
    // The lower arrow steps down, never below the minimum.
    clickAt(20);
    clickAt(20);
    clickAt(20);
    EXPECT_EQ(shown(), CString(u"0"));
    EXPECT_EQ(parent.m_nStepped, 6);
    // The stepper is drawn: its arrows are not the background alone.
    const QImage image = platform::test::Grab(&spin);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1u);
    spin.DestroyWindow();
    edit.DestroyWindow();
    parent.DestroyWindow();
}
