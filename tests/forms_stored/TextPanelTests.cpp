// Text panels (sizes, layout, reloads, what they show) and the reference label (opening the
// object it names, its commands and menus).
#include "StoredFormFixture.h"

#include <res/IdsStoredForm.h>

#include <engine/values/StoreValueRef.h>
#include <res/Text.h>

using platform::test::PumpUntilIdle;

namespace {

// Stands in for a menu item while a command's state is asked. The starting value -1 survives when
// no handler calls Enable, so "not answered" stays distinct from FALSE (0) and TRUE (1).
struct Probe : CCmdUI {
    BOOL enabled = -1;
    void Enable(BOOL bOn = TRUE) override { enabled = bOn; }
};

// Asks the target directly, so the focus plays no part in the answer. The result of OnCmdMsg is
// ignored: -1 comes back both when the command is not handled and when its handler never calls
// Enable. A test that expects FALSE therefore also proves that the target answered.
BOOL UpdateOf(CCmdTarget* pTarget, UINT id)
{
    Probe probe;
    probe.m_nID = id;
    pTarget->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled;
}

} // namespace

TEST(TextPanelSizes, TableWithPicturesOffAndOn)
{
    struct Row {
        BOOL pictures;
        TextPanelSizes sizes;
    };
    // The initializers fill TextPanelSizes in the order its fields are declared, so a reordering
    // there shifts these values. The layout test below repeats some of them as literals (38, 9 and
    // 5, 40 and 30), and both places have to change together.
    const Row rows[] = {{FALSE, {25, 0, 0, 5, 30}}, {TRUE, {35, 38, 4, 9, 40}}};
    for (const Row& r : rows) {
        const TextPanelSizes& s = GetTextPanelSizes(r.pictures);
        EXPECT_EQ(s.nRowHeight, r.sizes.nRowHeight);
        EXPECT_EQ(s.nIconColumn, r.sizes.nIconColumn);
        EXPECT_EQ(s.nLabelTop, r.sizes.nLabelTop);
        EXPECT_EQ(s.nCaptionTop, r.sizes.nCaptionTop);
        EXPECT_EQ(s.nSpace, r.sizes.nSpace);
    }
    // The control is the text plus 10, capped at 350: 339 gives 349, 340 lands exactly on the cap,
    // and 1000 is cut to it. An empty text still gets a control 10 wide.
    const std::pair<int, int> widths[] = {{0, 10}, {339, 349}, {340, 350}, {1000, 350}};
    for (auto [text, control] : widths)
        EXPECT_EQ(TextPanelControlWidth(text), control) << text;
}

TEST_F(StoredFormTest, TextPanelLayoutFollowsTheShowPicturesOption)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    auto* pText = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"first"));
    auto* pLink = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"employer"));
    ASSERT_NE(pText, nullptr);
    ASSERT_NE(pLink, nullptr);

    // The order matters: the loop has to end with pictures on, because the first check after it
    // expects a panel that already shows its icon and asks for no reload.
    for (BOOL bPictures : {FALSE, TRUE}) {
        SCOPED_TRACE(bPictures ? "pictures on" : "pictures off");
        Calls().showPictures = bPictures;
        // Switching the option makes every text panel ask for a reload.
        EXPECT_TRUE(pText->NeedsReload(0));
        // Changing the option alone leaves the panel as it was; the relayout makes it take the new
        // value over, which m_bPicturesShown confirms.
        pForm->Relayout(TRUE);
        PumpUntilIdle();
        EXPECT_EQ(pText->m_bPicturesShown, bPictures);
        const int w = pText->GetControlWidth();
        // The icon column comes on top of the control's own width. The cap of 350 holds for
        // m_nControlWidth alone, so with pictures on the whole panel may reach 350 + 38 = 388.
        EXPECT_EQ(w, pText->m_nControlWidth + (bPictures ? 38 : 0));
        EXPECT_LE(pText->m_nControlWidth, 350);
        // Layout returns the vertical space the panel uses up, which is not its window height:
        // with pictures on the text panel takes 40 while its window stays 30 high. The link
        // panel's window does grow to 40.
        EXPECT_EQ(pText->Layout(100, 10), bPictures ? 40 : 30);
        CRect rc;
        pText->GetWindowRect(&rc);
        EXPECT_EQ(rc.Height(), 30);
        pLink->GetControlWidth();
        EXPECT_EQ(pLink->Layout(100, 50), bPictures ? 40 : 30);
        pLink->GetWindowRect(&rc);
        EXPECT_EQ(rc.Height(), bPictures ? 40 : 30);
        EXPECT_EQ(pText->m_nCaptionTop, bPictures ? 9 : 5);
    }
    // Pictures on and the icon unchanged: no reload. Off, the static holds no icon.
    EXPECT_FALSE(pText->NeedsReload(0));
    Calls().showPictures = FALSE;
    pForm->Relayout(TRUE);
    // With pictures off the panel asks for a reload even straight after a relayout, which is also
    // why the first pass of the loop can expect TRUE although the option starts as FALSE.
    EXPECT_TRUE(pText->NeedsReload(0));
}

TEST_F(StoredFormTest, TextPanelsShowTheirValues)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    auto* pFirst = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"first"));
    auto* pSecret = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"secret"));
    auto* pEmployer = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"employer"));
    // All three casts are checked together before any of the pointers is used.
    ASSERT_TRUE(pFirst && pSecret && pEmployer);
    CString text;
    pFirst->m_wndLabel.GetWindowText(text);
    EXPECT_FALSE(text.IsEmpty());
    // m_strShownText has to stay in step with the label's window text; the checks below read the
    // member in place of the window.
    EXPECT_EQ(text, pFirst->m_strShownText);
    // A hidden entry is never read.
    EXPECT_EQ(pSecret->m_strShownText, CatalogueText(IDS_TPANEL_HIDDEN));
    EXPECT_FALSE(pSecret->m_wndLabel.NamesObject());
    // A link names the object at its other end, as its class.
    EXPECT_TRUE(pEmployer->m_wndLabel.NamesObject());
    EXPECT_EQ(pEmployer->m_wndLabel.GetClassHint(), CString(u"Company"));
    EXPECT_EQ(dynamic_cast<CTextEntryPanel2*>(pEmployer)->m_strLinkedClass, CString(u"Company"));
    // A one-way link names the class of its entry's type.
    auto* pPhoto = dynamic_cast<CTextEntryPanel2*>(PanelOf(pForm, u"photo"));
    ASSERT_NE(pPhoto, nullptr);
    EXPECT_EQ(pPhoto->m_strLinkedClass, CString(u"Photo"));
    EXPECT_EQ(pPhoto->m_wndLabel.GetClassHint(), CString(u"Photo"));
    EXPECT_TRUE(pPhoto->m_wndLabel.NamesObject());
}

TEST_F(StoredFormTest, ReferenceLabelOpensTheObjectItNames)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    auto* pEmployer = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"employer"));
    ASSERT_NE(pEmployer, nullptr);
    CRefLabel& label = pEmployer->m_wndLabel;
    ASSERT_TRUE(label.NamesObject());
    // Taken before the double-click, so that the recorded request and the new frame are compared
    // with what the label named beforehand.
    const StoreKey company = label.GetReference()->GetKey();

    label.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    PumpUntilIdle();
    // One entry only: the fixture's own Open adds to frames but not to opens. That is why frames
    // holds two further down, the person's and the company's.
    ASSERT_EQ(Calls().opens.size(), 1u);
    const ServiceCalls::Open& open = Calls().opens[0];
    EXPECT_TRUE(open.known);
    EXPECT_EQ(open.key, company);
    EXPECT_EQ(open.cls, CString(u"Company"));
    EXPECT_EQ(open.name, CString(u"Dictionary"));
    EXPECT_EQ(open.frame, static_cast<CWnd*>(pFrame));
    // Compared as pointers: the label passes on the very reference its frame holds, not an equal
    // one.
    EXPECT_EQ(open.context, pFrame->m_pObjectRef);
    EXPECT_EQ(open.entry, CString(u"employer"));
    // The further form shows the company.
    ASSERT_EQ(Calls().frames.size(), 2u);
    EXPECT_EQ(Calls().frames.back()->m_pObjectRef->GetKey(), company);
    EXPECT_NE(PanelOf(Form(Calls().frames.back()), u"name"), nullptr);

    // The open command goes the same way while the label has the focus.
    label.SetFocus();
    EXPECT_EQ(UpdateOf(&label, ID_REFLABEL_OPEN), TRUE);
    // Sent to the form, not to the label: the form hands it to the label that has the focus, so
    // the SetFocus above is needed. A repeated request for the same company is passed on again,
    // which makes two.
    pForm->OnCmdMsg(ID_REFLABEL_OPEN, CN_COMMAND, nullptr, nullptr);
    PumpUntilIdle();
    EXPECT_EQ(Calls().opens.size(), 2u);
}

TEST_F(StoredFormTest, ReferenceLabelCommandsAndMenus)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    CRefLabel& named = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"employer"))->m_wndLabel;
    CRefLabel& none = dynamic_cast<CTextPanelBase*>(PanelOf(pForm, u"secret"))->m_wndLabel;

    // A label that names an object: open and inspect always, edit only with the right to.
    Calls().canModify = TRUE;
    EXPECT_EQ(UpdateOf(&named, ID_REFLABEL_OPEN), TRUE);
    EXPECT_EQ(UpdateOf(&named, ID_FORM_OPEN_INSPECTOR), TRUE);
    EXPECT_EQ(UpdateOf(&named, ID_FORM_EDIT_ENTRY_DEFINITION), TRUE);
    EXPECT_EQ(UpdateOf(&named, ID_FORM_OPEN_OBJECT_DIAGRAM), TRUE);
    named.SetFocus();
    // The command travels through the form to the focused label. What is recorded is the class of
    // the object named (Company), not the entry's name (employer).
    pForm->OnCmdMsg(ID_FORM_EDIT_ENTRY_DEFINITION, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(Calls().entryDefinitions.size(), 1u);
    EXPECT_EQ(Calls().entryDefinitions[0], CString(u"Company"));
    Calls().canModify = FALSE;
    EXPECT_EQ(UpdateOf(&named, ID_FORM_EDIT_ENTRY_DEFINITION), FALSE);
    // The command is sent although its update says disabled. The count stays at 1, so the handler
    // checks the right itself and does not rely on the menu being greyed.
    pForm->OnCmdMsg(ID_FORM_EDIT_ENTRY_DEFINITION, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Calls().entryDefinitions.size(), 1u);

    // A label that names nothing: everything but the diagram is off, a double-click opens nothing.
    for (UINT id : {ID_REFLABEL_OPEN, ID_FORM_OPEN_INSPECTOR, ID_FORM_EDIT_ENTRY_DEFINITION})
        EXPECT_EQ(UpdateOf(&none, id), FALSE) << id;
    // The diagram needs an object as well: its command is answered as disabled, like the other
    // three.
    EXPECT_EQ(UpdateOf(&none, ID_FORM_OPEN_OBJECT_DIAGRAM), FALSE);
    none.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(Calls().opens.empty());

    // The right button shows the object menu for the label's class; none for a label without an object.
    named.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    none.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    // Two right clicks, one menu: the single entry belongs to the label that names an object.
    ASSERT_EQ(Calls().objectMenus.size(), 1u);
    EXPECT_EQ(Calls().objectMenus[0], CString(u"Company"));
    // Suppresses the menu even though the label still names its object, so the count does not
    // move.
    named.SetNoContextMenu(TRUE);
    named.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Calls().objectMenus.size(), 1u);
}

TEST_F(StoredFormTest, ReferenceLabelOutsideAFormOpensWithoutContext)
{
    CRefLabel label;
    ASSERT_TRUE(label.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 35), m_pMain, 101));
    const StoreKey company = ObjectKey(u"Company");
    // The label takes the reference over: the test keeps no pointer to it and does not delete it.
    label.SetReference(new StoreValueRef(company));
    label.SetTarget(u"Dictionary", nullptr, nullptr, nullptr, u"", CString(), nullptr);
    label.OpenTarget();
    PumpUntilIdle();
    ASSERT_EQ(Calls().opens.size(), 1u);
    // No class was given, so the request goes through ShowObjectForm and not OpenObject. The entry
    // name is missing too, and the label fills in a catalogue text for it.
    EXPECT_FALSE(Calls().opens[0].known);
    EXPECT_EQ(Calls().opens[0].key, company);
    EXPECT_EQ(Calls().opens[0].frame, nullptr);
    EXPECT_EQ(Calls().opens[0].context, nullptr);
    EXPECT_EQ(Calls().opens[0].entry, CatalogueText(IDS_REFLABEL_ENTRY));
    label.DestroyWindow();
}

TEST_F(StoredFormTest, ReferenceLabelTipAndCursor)
{
    CRefLabel label;
    ASSERT_TRUE(label.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 110, 35), m_pMain, 101));
    label.SetWindowText(u"a text that is much wider than the label that shows it");
    // Guards the cases below: the label is 100 wide (10 to 110), and the text must not fit into
    // it.
    ASSERT_GT(label.GetTextWidth(), 100);

    struct Case {
        const char* what;
        UINT flags;
        CPoint point;
        bool tip;
    };
    // The cases run in order on one label and build on each other: the third brings the tip up,
    // the fourth finds it still there and the fifth takes it away. Points are relative to the
    // label, so x = 400 lies far beyond its width of 100.
    const Case cases[] = {
        {"a button held down", MK_LBUTTON, CPoint(20, 10), false},
        {"a modifier held down", MK_SHIFT, CPoint(20, 10), false},
        {"inside, nothing held", 0, CPoint(20, 10), true},
        {"still inside", 0, CPoint(40, 12), true},
        {"outside", 0, CPoint(400, 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label.SendMessage(WM_MOUSEMOVE, c.flags, MAKELPARAM(c.point.x, c.point.y));
        EXPECT_EQ(label.GetTip() != nullptr, c.tip);
    }
    // A click hides the tip.
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    // The last case left no tip, so the mouse move has to bring one back first; otherwise the
    // check after the click would pass without proving anything.
    ASSERT_NE(label.GetTip(), nullptr);
    label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    EXPECT_EQ(label.GetTip(), nullptr);

    // The object cursor only over a label that names an object.
    EXPECT_FALSE(label.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label.GetSafeHwnd()),
                                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // A nonzero answer to WM_SETCURSOR means the label has set the cursor itself. The same message
    // gave zero above, so the reference alone makes the difference.
    label.SetReference(new StoreValueRef(ObjectKey(u"Company")));
    EXPECT_TRUE(label.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label.GetSafeHwnd()),
                                  MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    label.DestroyWindow();
}

TEST_F(StoredFormTest, OwnedObjectPanelNamesItsObject)
{
    // The last-resort panel over an owned object (the person's photo), made by hand in a form.
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = pFrame->m_pForm;
    // The form itself shows this entry in a CTextEntryPanel2, so a CTextEntryPanel0 over it has to
    // be built by hand. The test never deletes it: the form gets it through AddPanel.
    auto* pPanel =
        new CTextEntryPanel0(0, u"Dictionary", u"Person", u"photo", u"Photo", CString(), pFrame->m_pObjectRef, pForm);
    pForm->AddPanel(pPanel);
    ASSERT_TRUE(pPanel->Create(CEntryPanel::IDD, pForm));
    pPanel->Reload();
    EXPECT_TRUE(pPanel->m_wndLabel.NamesObject());
    EXPECT_EQ(pPanel->m_wndLabel.GetClassHint(), CString(u"Photo"));
    EXPECT_NE(pPanel->m_pLocated, nullptr);
    // Only the leading class name, five characters, is compared; what follows it is left open.
    EXPECT_EQ(pPanel->m_strShownText.Left(5), CString(u"Photo"));
    // It locates its object once, whatever the number of loads.
    StoreValueRef* pLocated = pPanel->m_pLocated;
    pPanel->Reload();
    // The pointer itself must be unchanged: a second Reload uses the reference already found and
    // does not replace it with a new one to the same object.
    EXPECT_EQ(pPanel->m_pLocated, pLocated);
}
