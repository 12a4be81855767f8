// Standard controls: the scroll-bar rule, combo boxes, progress, spin buttons, radio groups.
#include "DialogFixture.h"

#include <platform/disp/disp.h>
#include <platform/gdi/CDC.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/res/Images.h>
#include <platform/wnd/Bridge.h>

#include <QScrollBar>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Every test gets a fresh gallery dialog that is already visible. The tests act either on the
// window classes or on the Qt widgets beneath them, and read what arrived from dlg.commands and
// dlg.scrolls.
class Controls : public DialogTest {
protected:
    void SetUp() override
    {
        // The base must run first: it registers the templates that Create looks up and notes the
        // number of live windows before the dialog adds its own.
        DialogTest::SetUp();
        ASSERT_TRUE(dlg.Create(IDD_GALLERY));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The dialog has to go before the base teardown, which compares the live windows with the
        // count taken at the start.
        dlg.DestroyWindow();
        DialogTest::TearDown();
    }
    // The cast is unchecked, so T must be the class that the dialog really holds for this id.
    template <class T>
    T* Item(int id)
    {
        return static_cast<T*>(dlg.GetDlgItem(id));
    }
    RecordingDialog dlg{IDD_GALLERY};
};

// Reduces the recorded messages to their codes, so that a whole sequence can be compared in one
// expectation with its order and length.
std::vector<UINT> Codes(const std::vector<RecordingDialog::Scroll>& s)
{
    std::vector<UINT> out;
    for (const auto& x : s)
        out.push_back(x.code);
    return out;
}

TEST_F(Controls, ScrollBarThumbReturnsUnlessTheOwnerSetsThePosition)
{
    auto* bar = Item<CScrollBar>(1021);
    bar->SetScrollRange(0, 100);
    bar->SetScrollPos(10);
    // Driving the Qt widget directly plays the user's part, while calls through bar play the
    // program's part.
    auto* q = dynamic_cast<QScrollBar*>(platform::detail::WidgetOf(bar->GetSafeHwnd()));
    ASSERT_NE(q, nullptr);

    // a page click asks the owner; without SetScrollPos nothing moves
    q->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Codes(dlg.scrolls), (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(bar->GetScrollPos(), 10);
    EXPECT_EQ(q->value(), 10);

    // a drag: the thumb follows, then returns after SB_THUMBPOSITION and SB_ENDSCROLL
    dlg.scrolls.clear();
    q->setSliderDown(true);
    q->setSliderPosition(40);
    q->setSliderPosition(55);
    q->setSliderDown(false);
    // Each of the two moves sends one SB_THUMBTRACK. Releasing sends SB_THUMBPOSITION with the
    // last place, 55, and then SB_ENDSCROLL, so entry 0 carries 40 and entry 2 carries 55.
    ASSERT_EQ(Codes(dlg.scrolls), (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(dlg.scrolls[0].pos, 40u);
    EXPECT_EQ(dlg.scrolls[2].pos, 55u);
    EXPECT_EQ(bar->GetScrollPos(), 10);
    EXPECT_EQ(q->value(), 10);

    // an owner that follows the requests moves the bar
    dlg.scrolls.clear();
    // The recording dialog calls this from its WindowProc, right after storing the message.
    // SB_THUMBTRACK is ignored here, so the bar is set only on release: the drag ends at 70, and
    // the single step then asks for 70 + 1.
    dlg.onScroll = [bar](const RecordingDialog::Scroll& s) {
        if (s.code == SB_THUMBPOSITION)
            bar->SetScrollPos(static_cast<int>(s.pos));
        else if (s.code == SB_LINEDOWN)
            bar->SetScrollPos(bar->GetScrollPos() + 1);
    };
    q->setSliderDown(true);
    q->setSliderPosition(70);
    q->setSliderDown(false);
    EXPECT_EQ(bar->GetScrollPos(), 70);
    EXPECT_EQ(q->value(), 70);
    q->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->GetScrollPos(), 71);
    EXPECT_EQ(dlg.scrolls.back().message, UINT(WM_VSCROLL));
}

TEST_F(Controls, ScrollInfoPageLimitsThePosition)
{
    auto* bar = Item<CScrollBar>(1021);
    // The range is 0 to 99 with a page of 10, and the requested position of 200 lies far beyond
    // it. The last valid position is 99 - 10 + 1 = 90, where a full page still fits.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 200, 0};
    bar->SetScrollInfo(&si);
    EXPECT_EQ(bar->GetScrollPos(), 90); // max - page + 1
    EXPECT_EQ(bar->GetScrollLimit(), 90);
    SCROLLINFO back{};
    bar->GetScrollInfo(&back, SIF_ALL);
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
}

TEST_F(Controls, ComboSortsFindsAndNotifiesOnlyUserChanges)
{
    // A second dialog beside the fixture's own, which counts selection changes of the one combo
    // box and passes each command on, so the base class still records as usual.
    struct Sink : RecordingDialog {
        using RecordingDialog::RecordingDialog;
        int selChanges = 0;
        BOOL OnCommand(WPARAM w, LPARAM l) override
        {
            if (LOWORD(w) == IDC_CHOICE && HIWORD(w) == CBN_SELCHANGE)
                ++selChanges;
            return RecordingDialog::OnCommand(w, l);
        }
    } sink(IDD_GALLERY);
    ASSERT_TRUE(sink.Create(IDD_GALLERY));
    auto* combo = static_cast<CComboBox*>(sink.GetDlgItem(IDC_CHOICE));
    // The insertion order differs from the sorted one. Sorting gives Apple 0, apricot 1, banana 2
    // and pear 3, and the indexes below rely on that.
    for (const char16_t* s : {u"pear", u"Apple", u"banana", u"apricot"})
        combo->AddString(s);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR); // rows put in choose none
    CString first;
    combo->GetLBText(0, first);
    EXPECT_EQ(first, CString(u"Apple")); // CBS_SORT, case-insensitive
    // A search begins at the row after the given index, and -1 begins at the top. From 1, "ap"
    // passes banana and pear, then wraps to Apple at 0. The exact search needs the whole text, so
    // "pea" finds nothing although it is a prefix of pear.
    struct {
        int after;
        const char16_t* text;
        bool exact;
        int found;
    } finds[] = {
        {-1, u"AP", false, 0}, // prefix, any case
        {0, u"ap", false, 1},  // after index 0
        {1, u"ap", false, 0},  // wraps
        {-1, u"Pear", true, 3}, {-1, u"pea", true, CB_ERR}, {-1, u"zzz", false, CB_ERR},
    };
    for (auto f : finds)
        EXPECT_EQ(f.exact ? combo->FindStringExact(f.after, f.text) : combo->FindString(f.after, f.text), f.found);

    // Banana is selected first so that the failed SelectString has a selection it could wrongly
    // clear.
    combo->SetCurSel(2);
    EXPECT_EQ(combo->SelectString(-1, u"zz"), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), 2); // no match leaves the selection
    combo->SetItemData(2, 0xABCDEF);
    EXPECT_EQ(combo->GetItemData(2), DWORD_PTR(0xABCDEF));
    EXPECT_EQ(sink.selChanges, 0); // the program's changes are not notified

    auto* q = dynamic_cast<QComboBox*>(platform::detail::WidgetOf(combo->GetSafeHwnd()));
    ASSERT_NE(q, nullptr);
    // a template's control is named by its id
    EXPECT_EQ(q->objectName(), QString::number(IDC_CHOICE));
    QWidget* dialog = platform::detail::WidgetOf(sink.GetSafeHwnd());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QComboBox*>(QString::number(IDC_CHOICE)), q);
    // One key press moves from banana at 2 to pear at 3. The counter was still 0 after the
    // program's own calls, so the single change counted comes from this key.
    q->setFocus();
    QTest::keyClick(q, Qt::Key_Down); // the user moves the selection
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(sink.selChanges, 1);
    // The fixture destroys only its own dlg; this window would otherwise still be alive when the
    // teardown counts them.
    sink.DestroyWindow();
}

TEST_F(Controls, ProgressRangeStepAndWrap)
{
    auto* p = Item<CProgressCtrl>(1022);
    int lo = -1, hi = -1;
    p->GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    // The step is 10 within 0 to 100. From 85 it reaches 95, but 95 + 10 = 105 passes the upper
    // end and restarts at 0, as does a step from 100.
    struct {
        int pos;
        int expectAfterStep;
    } steps[] = {{0, 10}, {85, 95}, {95, 0}, {100, 0}};
    for (auto s : steps) {
        p->SetPos(s.pos);
        EXPECT_EQ(p->StepIt(), s.pos); // answers the previous position
        EXPECT_EQ(p->GetPos(), s.expectAfterStep);
    }
    p->SetRange32(10, 20);
    // The last step left the position at 0, which the new range raised to 10, so 10 is the
    // previous position returned here. The requested 50 is in turn cut to 20.
    EXPECT_EQ(p->SetPos(50), 10); // the position was clamped into the new range
    EXPECT_EQ(p->GetPos(), 20);
}

TEST_F(Controls, SpinWritesItsBuddyThenNotifies)
{
    auto* spin = Item<CSpinButtonCtrl>(1020);
    EXPECT_EQ(spin->GetBuddy()->GetSafeHwnd(), dlg.GetDlgItem(IDC_COUNT)->GetSafeHwnd()); // UDS_AUTOBUDDY
    spin->SetRange(0, 3);
    spin->SetPos(2);
    CString t;
    dlg.GetDlgItemText(IDC_COUNT, t);
    EXPECT_EQ(t, CString(u"2"));

    QWidget* w = platform::detail::WidgetOf(spin->GetSafeHwnd());
    auto buttons = w->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The order of the child buttons is not assumed; the arrow decides which of the two counts
    // upwards.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    dlg.scrolls.clear();
    CString seen;
    // The handler runs while the notification is being delivered, so seen takes the text the edit
    // holds at that moment and not after the click has finished.
    dlg.onScroll = [&](const RecordingDialog::Scroll& s) {
        if (s.code == SB_THUMBPOSITION)
            dlg.GetDlgItemText(IDC_COUNT, seen); // the buddy is written before the notification
    };
    up->click();
    up->click(); // stops at the upper end
    // The low word carries the position. The high word is masked off because it is an error flag,
    // which the last check of this test reads.
    EXPECT_EQ(spin->GetPos() & 0xFFFF, 3);
    EXPECT_EQ(seen, CString(u"3"));
    // The second click cannot go past 3, yet it still sends its pair of messages, so an owner may
    // be notified without any change of value.
    EXPECT_EQ(Codes(dlg.scrolls), (std::vector<UINT>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_THUMBPOSITION, SB_ENDSCROLL}));

    dlg.SetDlgItemText(IDC_COUNT, u"x");
    EXPECT_NE(HIWORD(spin->GetPos()), 0); // the buddy holds no number
}

TEST_F(Controls, AutoRadiosStayInsideTheirGroupAndExchangeAnIndex)
{
    auto* r1 = Item<CButton>(IDC_RADIO1);
    auto* r3 = Item<CButton>(IDC_RADIO3);
    auto* check = Item<CButton>(IDC_CHECK); // starts the next group
    // Checked beforehand so that a radio click that cleared buttons beyond its own group would be
    // noticed.
    check->SetCheck(1);
    r1->SendMessage(BM_CLICK);
    r3->SendMessage(BM_CLICK);
    EXPECT_EQ(r1->GetCheck(), 0);
    EXPECT_EQ(r3->GetCheck(), 1);
    EXPECT_EQ(check->GetCheck(), 1);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3), int(IDC_RADIO3));

    // TRUE copies from the controls to the variable. The index counts from 0 at the group's first
    // button, so the third radio gives 2; the odd starting value shows that it was really written.
    CDataExchange save(&dlg, TRUE);
    int index = -5;
    DDX_Radio(&save, IDC_RADIO1, index);
    EXPECT_EQ(index, 2);
    // FALSE goes the other way: index 0 checks the first radio and must also clear the third.
    CDataExchange load(&dlg, FALSE);
    index = 0;
    DDX_Radio(&load, IDC_RADIO1, index);
    EXPECT_EQ(r1->GetCheck(), 1);
    EXPECT_EQ(r3->GetCheck(), 0);
    // Two entries and no more: neither SetCheck nor loading the index through DDX_Radio was
    // reported as a click.
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{IDC_RADIO1, IDC_RADIO3})); // BN_CLICKED per click
}

} // namespace

namespace {

enum : UINT {
    IDD_OWNERDRAW = 9106,
    IDC_PAINTED = 1030
};

const DlgItem kOwnerDraw[] = {
    {Ctl::Button, IDC_PAINTED, u"Painted", 7, 7, 60, 20, BS_OWNERDRAW | WS_TABSTOP},
};

// Draws the owner-drawn button red, or blue while it is pressed.
class PaintingOwner : public RecordingDialog {
public:
    PaintingOwner() : RecordingDialog(IDD_OWNERDRAW) {}
    // Copies kept for checks after painting. The hDC inside belongs to the paint that delivered
    // it, so it is used only within OnDrawItem, and the test looks at the other fields.
    std::vector<DRAWITEMSTRUCT> draws;
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT dis)
    {
        draws.push_back(*dis);
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintingOwner, RecordingDialog)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST_F(DialogTest, OwnerDrawnButtonPaintsThroughItsOwnerAndClicks)
{
    // The template has to be registered before Create can find it by its id.
    PLATFORM_DIALOG(IDD_OWNERDRAW, u"Owner", WS_POPUP | WS_CAPTION, 0, 0, 80, 40, kOwnerDraw);
    PaintingOwner dlg;
    ASSERT_TRUE(dlg.Create(IDD_OWNERDRAW));
    dlg.ShowWindow(SW_SHOW);
    CWnd* button = dlg.GetDlgItem(IDC_PAINTED);
    ASSERT_NE(button, nullptr);
    // Grabbing renders the widget, which makes the button ask its owner to draw. That is why draws
    // is checked after the grab and not before it.
    QImage up = dlgtest::Grab(button);
    ASSERT_FALSE(dlg.draws.empty());
    EXPECT_EQ(dlg.draws.back().CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(dlg.draws.back().CtlID, UINT(IDC_PAINTED));
    EXPECT_EQ(dlg.draws.back().itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(up.pixelColor(up.width() / 2, up.height() / 2), QColor(255, 0, 0));

    // Pressing without releasing keeps the button down during the second grab, so the selected
    // state and the blue fill can be seen. The release inside the button then completes the click
    // and yields the one command.
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    QImage down = dlgtest::Grab(button);
    EXPECT_TRUE(dlg.draws.back().itemState & ODS_SELECTED);
    EXPECT_EQ(down.pixelColor(down.width() / 2, down.height() / 2), QColor(0, 0, 255));
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(dlg.commands, std::vector<UINT>{IDC_PAINTED});
    dlg.DestroyWindow();
}

} // namespace

namespace {

TEST_F(Controls, StaticShowsItsIconAndKeepsItsTextWithTheMnemonic)
{
    auto* label = Item<CStatic>(IDC_LABEL);
    CString text;
    label->GetWindowText(text);
    EXPECT_EQ(text, CString(u"&Name:")); // the text as given; only the display underlines N
    auto* q = dynamic_cast<QLabel*>(platform::detail::WidgetOf(label->GetSafeHwnd()));
    ASSERT_NE(q, nullptr);
    // The Qt label holds rich text with the mnemonic underlined, while GetWindowText still answers
    // with the ampersand. Code that reads the label must use the window text.
    EXPECT_TRUE(q->text().contains(QStringLiteral("<u>N</u>")));

    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    HICON icon = platform::CreateIconHandle({red});
    ASSERT_NE(icon, nullptr);
    // SetIcon answers with the icon it replaces, and there is none the first time.
    EXPECT_EQ(label->SetIcon(icon), nullptr);
    EXPECT_EQ(label->GetIcon(), icon);
    ASSERT_FALSE(q->pixmap().isNull());
    EXPECT_EQ(q->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
}

} // namespace

namespace {

// An event-sink map on a dialog of the window layer (the parent of a hosted control).
class MediaPanel : public CDialog {
public:
    MediaPanel() : CDialog(IDD_FORM) {}
    // Shows which handlers ran and in what order: OnReady adds a fixed 50, OnError adds the code
    // it was given.
    std::vector<int> seen;
    void OnReady() { seen.push_back(50); }
    // The cancel pointer leads to the BOOL of whoever fired the event, so writing through it is
    // how the handler answers.
    void OnError(short code, LPCTSTR, LPCTSTR, BOOL* cancel)
    {
        seen.push_back(code);
        *cancel = TRUE;
    }
    DECLARE_EVENTSINK_MAP()
};

// An entry is chosen by control id and event number together. The VTS list must agree with the
// handler's parameters in number, order and type, because the arguments are unpacked by it.
BEGIN_EVENTSINK_MAP(MediaPanel, CDialog)
    ON_EVENT(MediaPanel, 102, 50, OnReady, VTS_NONE)
    ON_EVENT(MediaPanel, 102, 999, OnError, VTS_I2 VTS_BSTR VTS_BSTR VTS_PBOOL)
END_EVENTSINK_MAP()

class PanelSite : public platform::ControlSite {
public:
    explicit PanelSite(MediaPanel* p) : m_panel(p) {}
    // Takes the place of a hosted control's container: what is fired at the site goes to the
    // panel's map as if it came from control 102, the id used in the entries.
    void OnFireEvent(DISPID dispid, DISPPARAMS* params) override
    {
        platform::RouteEvent(nullptr, nullptr, m_panel->GetEventSinkMap(), m_panel, 102, dispid, params);
    }

private:
    // Borrowed, not owned; the panel must outlive the site, which the order of declaration in the
    // test ensures.
    MediaPanel* m_panel;
};

TEST(EventSinkOnWindows, PanelEntriesRunForTheirControl)
{
    // The panel is never created as a window; routing needs only the object and its map.
    MediaPanel panel;
    PanelSite site(&panel);
    platform::FireEvent(&site, 50, VTS_NONE);
    // Starting from FALSE shows that the handler's TRUE travelled back through the by-reference
    // argument. The 7 in seen shows that the short arrived as well.
    BOOL cancel = FALSE;
    platform::FireEvent(&site, 999, VTS_I2 VTS_BSTR VTS_BSTR VTS_PBOOL, short(7), CString(u"player"),
                        CString(u"missing"), &cancel);
    EXPECT_EQ(panel.seen, (std::vector<int>{50, 7}));
    EXPECT_EQ(cancel, TRUE);
}

} // namespace

namespace {

enum : UINT {
    IDB_UP = 9201,
    IDB_DOWN = 9202,
    IDD_BITMAPS = 9107,
    IDC_BITMAP = 1040
};

// Fills the whole area it is given, so any sampled pixel tells which of the two bitmaps was drawn.
void DrawGreen(CDC* dc, int cx, int cy)
{
    dc->FillSolidRect(0, 0, cx, cy, RGB(0, 160, 0));
}
void DrawYellow(CDC* dc, int cx, int cy)
{
    dc->FillSolidRect(0, 0, cx, cy, RGB(255, 255, 0));
}

const DlgItem kBitmaps[] = {
    {Ctl::Button, IDC_BITMAP, u"", 7, 7, 10, 10, BS_OWNERDRAW | WS_TABSTOP},
};

TEST_F(DialogTest, BitmapButtonSizesToItsBitmapAndDrawsByState)
{
    PLATFORM_BITMAP_FN(IDB_UP, 24, 18, DrawGreen);
    PLATFORM_BITMAP_FN(IDB_DOWN, 24, 18, DrawYellow);
    PLATFORM_DIALOG(IDD_BITMAPS, u"Bitmaps", WS_POPUP | WS_CAPTION, 0, 0, 60, 40, kBitmaps);
    RecordingDialog dlg(IDD_BITMAPS);
    ASSERT_TRUE(dlg.Create(IDD_BITMAPS));
    dlg.ShowWindow(SW_SHOW);
    CBitmapButton button;
    // Ties the local button object to the control the template has already made; from here on its
    // messages reach CBitmapButton. The bitmaps are loaded next because SizeToContent takes its
    // size from them.
    ASSERT_TRUE(button.SubclassDlgItem(IDC_BITMAP, &dlg));
    ASSERT_TRUE(button.LoadBitmaps(IDB_UP, IDB_DOWN));
    EXPECT_FALSE(CBitmapButton().LoadBitmaps(4711u)); // the up bitmap is required
    // The template gives 10 by 10 dialog units; afterwards the client area is the bitmap's 24 by
    // 18 pixels, and (12, 9) below is its centre.
    button.SizeToContent();
    RECT r;
    button.GetClientRect(&r);
    EXPECT_EQ(r.right, 24);
    EXPECT_EQ(r.bottom, 18);

    QImage up = dlgtest::Grab(&button);
    EXPECT_EQ(up.pixelColor(12, 9), QColor(0, 160, 0));
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    QImage down = dlgtest::Grab(&button);
    EXPECT_EQ(down.pixelColor(12, 9), QColor(255, 255, 0));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(dlg.commands, std::vector<UINT>{IDC_BITMAP});
    // Detaches the local object while the control still exists, before the dialog destroys its
    // children.
    button.UnsubclassWindow();
    dlg.DestroyWindow();
}

} // namespace
