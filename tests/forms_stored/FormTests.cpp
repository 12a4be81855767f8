// The stored-object form: its three roads, the question about the object's dictionary, forms
// that show nothing, paging with real panels, the frame's title, object test and commands, and
// opening a form writes nothing into the store.
#include "StoredFormFixture.h"

#include <forms/ArrayPanel.h>
#include <forms/ObjectPanels.h>
#include <forms/SummaryPanel.h>

#include <engine/dict/StoreDictionary.h>

#include <res/IdsStoredForm.h>
#include <tests/fixtures/Thrown.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <res/Text.h>

using platform::test::PumpUntilIdle;

namespace {

// Compares by value: the literal is turned into a CString first, so a name matches only in full
// and in the same case, never by address.
bool Has(const std::vector<CString>& v, const char16_t* s)
{
    return std::find(v.begin(), v.end(), CString(s)) != v.end();
}

// Both files go into one SHA-256 in a fixed order, the store file and then the file of the same
// name with "-wal" added. A write that has so far reached only the second file therefore changes
// the result as well.
QByteArray StoreDigest(const std::string& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* suffix : {"", "-wal"}) {
        QFile f(QString::fromStdString(path + suffix));
        // A file that cannot be opened adds nothing, so a store without a "-wal" file still has a
        // digest, and such a file turning up later with content gives a different one.
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    return hash.result();
}

} // namespace

// Walks the form's panel list twice. The first walk collects the names of entries with an empty
// value path, the second looks for a text panel that has a path. In between, the panel class of
// single entries is checked with dynamic_cast on what PanelOf returns.
TEST_F(StoredFormTest, ClassKnownGivesOnePanelPerEntryThatHasAKind)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    const std::vector<CString> entries = Entries(pForm);
    // Member entries (empty value path): texts, single links and arrays have panels.
    std::vector<CString> members;
    // GetNext returns the element at pos and moves pos on in the same call. After the last element
    // pos is null, which ends the loop, so GetNext may be called just once per round.
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
        auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
        if (p->m_strValuePath.IsEmpty())
            members.push_back(p->m_strEntryName);
    }
    for (const char16_t* e : {u"first", u"last", u"employer", u"mentor", u"secret", u"born", u"home", u"badge"})
        EXPECT_TRUE(Has(members, e)) << engine::ToUtf8(CString(e));
    for (const char16_t* e : {u"scores", u"fitness"}) {
        EXPECT_TRUE(Has(members, e)) << engine::ToUtf8(CString(e));
        EXPECT_TRUE(dynamic_cast<CArrayEntryPanel*>(PanelOf(pForm, e)) != nullptr) << engine::ToUtf8(CString(e));
    }
    // References are embedded lists: an identifier, and a link to a set.
    EXPECT_TRUE(dynamic_cast<CObjectEntryPanel*>(PanelOf(pForm, u"favourite")) != nullptr);
    EXPECT_TRUE(dynamic_cast<CObjectEntryPanel2*>(PanelOf(pForm, u"friends")) != nullptr);
    // Numbers, dates, compounds and runs of characters are summaries.
    for (const char16_t* e : {u"born", u"height", u"home", u"badge", u"token"})
        EXPECT_TRUE(dynamic_cast<CSummaryEntryPanel*>(PanelOf(pForm, e)) != nullptr) << engine::ToUtf8(CString(e));
    // Path entries of the class's entry list are text panels too.
    CTextEntryPanel* pPath = nullptr;
    // The name "home" alone does not identify this panel, because the compound value has a summary
    // panel under the same entry name. The cast to CTextEntryPanel yields null for the summary, so
    // the walk passes over it and stops at the first text panel named "home".
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos && pPath == nullptr;) {
        auto* p = dynamic_cast<CTextEntryPanel*>(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos)));
        if (p != nullptr && p->m_strEntryName == CString(u"home"))
            pPath = p;
    }
    ASSERT_NE(pPath, nullptr);
    // A path entry keeps the member's own name as its entry name and holds the full way to the
    // value in its path: "home" against "home.city".
    EXPECT_EQ(pPath->m_strValuePath, CString(u"home.city"));
    EXPECT_TRUE(dynamic_cast<CTextEntryPanel*>(PanelOf(pForm, u"first")) != nullptr);
    EXPECT_TRUE(dynamic_cast<CTextEntryPanel2*>(PanelOf(pForm, u"employer")) != nullptr);
    // Entries keep the store's display order.
    EXPECT_LT(std::find(entries.begin(), entries.end(), CString(u"first")) - entries.begin(),
              std::find(entries.begin(), entries.end(), CString(u"employer")) - entries.begin());
    EXPECT_EQ(pForm->m_strClassName, CString(u"Person"));
}

// Takes the entry "first", which Employee inherits, through both states: secondary and hidden
// after opening, then visible once Show All is pressed. "department" serves as the contrast, being
// visible from the start.
TEST_F(StoredFormTest, InheritedEntriesAreSecondaryAndShowAllBringsThemIn)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Employee"), u"Employee");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    ASSERT_TRUE(pForm->m_bHasSecondary);
    CEntryPanel* pFirst = PanelOf(pForm, u"first");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(pFirst->m_bSecondary);
    EXPECT_FALSE(Has(VisibleEntries(pForm), u"first"));
    EXPECT_TRUE(Has(VisibleEntries(pForm), u"department"));

    // This is the message a click on the button sends to its parent. SendMessage returns when the
    // handler is done, and the pump then lets posted work such as layout finish before the state
    // is read.
    pForm->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectFormDlg::IDC_SHOW_ALL, BN_CLICKED), 0);
    PumpUntilIdle();
    EXPECT_TRUE(pForm->m_bShowAll);
    EXPECT_TRUE(Has(VisibleEntries(pForm), u"first"));
    // The frame's commands then use the type text.
    EXPECT_EQ(pFrame->GetCurrentClassText(), pFrame->m_strShownType);
}

TEST_F(StoredFormTest, SpecialFormatsPutTheirPanelFirstAndTheEntriesBehindShowAll)
{
    // A reading holds only numbers and dates: one summary per entry, all primary. The special
    // classes show their picture or sound first and their entries only with Show All.
    {
        CStoredFormFrame* pFrame = Open(ObjectKey(u"Reading"), u"Reading");
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(Form(pFrame)->m_panels.GetCount(), 6);
        EXPECT_FALSE(Form(pFrame)->m_bHasSecondary);
    }
    struct Row {
        const char16_t* cls;
        const char* kind;
    };
    // Pairs each class with the runtime class name of the panel expected at its head, so the table
    // can hold plain strings and one loop covers all six.
    const Row rows[] = {{u"Photo", "CPicturePanelFmtA"},   {u"Logo", "CPicturePanelFmtB"},
                        {u"Jingle", "CMediaPanelFmtA"},    {u"Voice", "CMediaPanel2FmtA"},
                        {u"Recording", "CMediaPanelFmtB"}, {u"Melody", "CMediaPanel2FmtB"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(engine::ToUtf8(CString(r.cls)));
        CStoredFormFrame* pFrame = Open(ObjectKey(r.cls), r.cls);
        ASSERT_NE(pFrame, nullptr);
        CStoredObjectForm* pForm = Form(pFrame);
        // Two is the least that makes sense here: the picture or sound panel at index 0 and at
        // least one entry panel behind it. The check also guards the access to index 0 below.
        ASSERT_GE(pForm->m_panels.GetCount(), 2);
        CEntryPanel* pFirst = Panel(pForm, 0);
        EXPECT_STREQ(pFirst->GetRuntimeClass()->m_lpszClassName, r.kind);
        EXPECT_FALSE(pFirst->m_bSecondary);
        EXPECT_TRUE(pForm->m_bHasSecondary);
        EXPECT_EQ(VisibleEntries(pForm).size(), 1u);
    }
    // Counts over all the opens above, so a message box raised by any one of these classes fails
    // the test here.
    EXPECT_EQ(m_boxes->Count(), 0u);
}

// Opens the value of the entry "first" by its own key with an empty class text. Nothing names a
// class then, so the form's class and type names come from the catalogue, and the frame shows the
// same class text.
TEST_F(StoredFormTest, NoClassShowsTheWholeValueInOnePanel)
{
    const StoreKey person = ObjectKey(u"Person");
    const StoreKey text = EntryValueKey(person, u"Person", u"first");
    ASSERT_NE(text, 0u);
    CStoredFormFrame* pFrame = Open(text, CString());
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    ASSERT_EQ(pForm->m_panels.GetCount(), 1);
    auto* pPanel = dynamic_cast<CTextEntryPanel*>(Panel(pForm, 0));
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pForm->m_strClassName, CatalogueText(IDS_SFORM_VALUE_CLASS));
    EXPECT_EQ(pForm->m_strTypeName, CatalogueText(IDS_SFORM_VALUE_TYPE));
    EXPECT_EQ(pFrame->m_strShownClass, CatalogueText(IDS_SFORM_VALUE_CLASS));
    // Without an entry to name it, the panel is called after the value's key, in the "#1:0" manner
    // that the rule table of the factory tests also uses.
    EXPECT_EQ(pPanel->m_strEntryName, CString(u"#") + StoreRuntime::GetKeyText(text));
    EXPECT_FALSE(pPanel->m_strShownText.IsEmpty());
}

TEST_F(StoredFormTest, ClassUnknownToTheDictionaryShowsOnePanel)
{
    const StoreKey text = EntryValueKey(ObjectKey(u"Person"), u"Person", u"last");
    CStoredFormFrame* pFrame = Open(text, u"text");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    ASSERT_EQ(pForm->m_panels.GetCount(), 1);
    auto* pPanel = dynamic_cast<CTextEntryPanel*>(Panel(pForm, 0));
    ASSERT_NE(pPanel, nullptr);
    // The path "." stands for the value itself. It differs from the empty path, which the member
    // entries of a known class carry.
    EXPECT_EQ(pPanel->m_strValuePath, CString(u"."));
    EXPECT_FALSE(pPanel->m_strShownText.IsEmpty());
    // The panel reads the value by itself and names it.
    EXPECT_TRUE(pPanel->m_wndLabel.NamesObject());
}

TEST_F(StoredFormTest, FormsThatShowNothingEndInTheirMessageAndLeaveNoFrame)
{
    struct Case {
        const char* what;
        StoreKey key;
        CString cls;
        UINT message;
    };
    const StoreKey person = ObjectKey(u"Person");
    const Case cases[] = {
        // A class the dictionary does not know, on a value no panel fits.
        {"unknown class", person, u"no-such-class", IDS_SFORM_NO_CLASS_PANEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int nFrames = FrameCount(m_pMain);
        // A new script for each case starts its count at zero, so the check for exactly one box
        // below speaks of this case alone.
        m_boxes = std::make_unique<platform::test::MessageBoxScript>();
        CString fragment = CatalogueText(c.message);
        // The catalogue text is a pattern with a placeholder, while the box shows it filled in.
        // Only the part before the first "%" is the same in both, so that part is what the script
        // matches. A case added here needs a message with a placeholder, as Find returns -1
        // without one.
        fragment = fragment.Left(fragment.Find(u"%"));
        m_boxes->Answer(fragment.ToQString(), IDOK);
        EXPECT_EQ(Open(c.key, c.cls), nullptr);
        EXPECT_EQ(m_boxes->Count(), 1u);
        EXPECT_EQ(FrameCount(m_pMain), nFrames);
    }
}

// Opens the same object under different dictionary items, each time with its own script in its own
// block, so that the box counts of the answers Yes and No and of the silent opens do not mix.
TEST_F(StoredFormTest, QuestionAboutTheObjectsDictionaryBothWays)
{
    // The item "Sensors" does not describe Person, the default dictionary does.
    const StoreKey person = ObjectKey(u"Person");
    {
        platform::test::MessageBoxScript script;
        script.Answer(QStringLiteral("not described"), IDYES);
        CStoredFormFrame* pFrame = Open(person, u"Person", u"Sensors");
        ASSERT_EQ(script.Count(), 1u);
        EXPECT_EQ(script.Boxes()[0].helpId, 875u);
        EXPECT_EQ(script.Boxes()[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
        ASSERT_NE(pFrame, nullptr);
        // Yes: the form and its panels use the replacement name.
        EXPECT_EQ(Form(pFrame)->GetObjectName(), CString(u"Dictionary"));
        EXPECT_EQ(Panel(Form(pFrame), 0)->m_strObjectName, CString(u"Dictionary"));
    }
    {
        // Answering No leads to a second box, so two answers are prepared: one for the question
        // and one for the message that the object is not shown. That message has to name the
        // class, and no frame may be left behind.
        platform::test::MessageBoxScript script;
        script.Answer(QStringLiteral("not described"), IDNO);
        script.Answer(QStringLiteral("not shown"), IDOK);
        const int nFrames = FrameCount(m_pMain);
        EXPECT_EQ(Open(person, u"Person", u"Sensors"), nullptr);
        ASSERT_EQ(script.Count(), 2u);
        EXPECT_GE(script.Boxes()[1].text.Find(u"Person"), 0);
        EXPECT_EQ(FrameCount(m_pMain), nFrames);
    }
    {
        // The item that describes the class, and the default item, ask nothing.
        platform::test::MessageBoxScript script;
        EXPECT_NE(Open(person, u"Person", u"People"), nullptr);
        EXPECT_NE(Open(person, u"Person", u"Dictionary"), nullptr);
        EXPECT_EQ(script.Count(), 0u);
    }
}

// Turns the pages by clicking the arrow and gathers the visible entries of each page, then
// compares them with the shown panels of the whole list. With pages {a, b} and {c}, the gathered
// list is a, b, c.
TEST_F(StoredFormTest, PagingWithRealPanels)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    const int nPanels = static_cast<int>(pForm->m_panels.GetCount());
    ASSERT_GE(nPanels, 5);
    // Room for two text panels a page.
    pForm->m_nPageHeight = 70;
    // The height above is written straight into the member, so the test itself has to discard the
    // old page division and ask for a new layout.
    pForm->ResetPaging();
    pForm->Relayout(FALSE);
    PumpUntilIdle();
    std::vector<CString> seen;
    // Each page is required to show at least one entry, so there cannot be more pages than panels.
    // The bound also ends the loop if the next-page flag never clears.
    for (int page = 0; page < nPanels; ++page) {
        const std::vector<CString> shown = VisibleEntries(pForm);
        ASSERT_FALSE(shown.empty()) << "page " << page;
        // (The last page the page table describes keeps every panel that is left.)
        if (page < CObjectFormDlg::kMaxPage) {
            EXPECT_LE(shown.size(), 2u) << "page " << page;
        }
        seen.insert(seen.end(), shown.begin(), shown.end());
        if (!pForm->m_bHasNextPage)
            break;
        // GetWindowRect gives screen coordinates, but a mouse message carries client coordinates
        // of the window that receives it. The click goes to the form and not to the arrow, so the
        // rectangle is converted with the form's ScreenToClient.
        CRect rc;
        pForm->m_wndNextArrow.GetWindowRect(&rc);
        pForm->ScreenToClient(&rc);
        pForm->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
        PumpUntilIdle();
    }
    // Every shown panel appears once, in order.
    std::vector<CString> shown;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
        auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
        if (pForm->IsPanelShown(p))
            shown.push_back(p->m_strEntryName);
    }
    // Comparing whole vectors catches a panel lost between two pages, one repeated on the next
    // page and a changed order, all in one check.
    EXPECT_EQ(seen, shown);
}

TEST_F(StoredFormTest, FrameTitleIconAndObjectTest)
{
    const StoreKey person = ObjectKey(u"Person");
    CStoredFormFrame* pFrame = Open(person, u"Person");
    ASSERT_NE(pFrame, nullptr);
    CString title;
    pFrame->GetWindowText(title);
    // "Person: " is exactly eight characters long, so the next check, a length above eight, proves
    // that some text follows the class name.
    EXPECT_EQ(title.Left(8), CString(u"Person: "));
    EXPECT_GT(title.GetLength(), 8);
    EXPECT_NE(pFrame->m_hIcon, nullptr);

    StoreValueRef same(person);
    StoreValueRef other(ObjectKey(u"Person", 1));
    EXPECT_TRUE(pFrame->ShowsObject(&same, u"Person", u"Dictionary", FALSE));
    EXPECT_TRUE(pFrame->ShowsObject(&same, CString(), u"Dictionary", FALSE));
    EXPECT_FALSE(pFrame->ShowsObject(&other, u"Person", u"Dictionary", FALSE));
    // The same object under another name is another form.
    EXPECT_FALSE(pFrame->ShowsObject(&same, u"Person", u"People", FALSE));
    EXPECT_FALSE(pFrame->ShowsObject(&same, u"Company", u"Dictionary", FALSE));

    // An empty type text matches any class.
    pFrame->m_strShownType.Empty();
    // This is the same call that was refused above while the shown type was still "Person", so the
    // emptied text alone makes the difference.
    EXPECT_TRUE(pFrame->ShowsObject(&same, u"Company", u"Dictionary", FALSE));
}

TEST_F(StoredFormTest, FrameCommandsAndTheirRights)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    struct Probe : CCmdUI {
        // Starts at -1, which is neither TRUE nor FALSE, so a handler that never calls Enable
        // fails both kinds of comparison instead of passing as disabled.
        BOOL enabled = -1;
        void Enable(BOOL bOn = TRUE) override { enabled = bOn; }
    };
    auto update = [&](UINT id) {
        Probe probe;
        probe.m_nID = id;
        // Asks for the command's state through the same routing the framework uses for menus and
        // toolbars, so no menu has to be opened.
        pFrame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.enabled;
    };
    Calls().canModify = TRUE;
    EXPECT_EQ(update(ID_FORM_EDIT_ENTRY_DEFINITION), TRUE);
    Calls().canModify = FALSE;
    EXPECT_EQ(update(ID_FORM_EDIT_ENTRY_DEFINITION), FALSE);
    // Sends the command although its update handler reports it disabled. Withdrawing the right has
    // to stop the action as well, so the list of calls must stay empty.
    pFrame->SendMessage(WM_COMMAND, ID_FORM_EDIT_ENTRY_DEFINITION, 0);
    EXPECT_TRUE(Calls().entryDefinitions.empty());
    Calls().canModify = TRUE;
    pFrame->SendMessage(WM_COMMAND, ID_FORM_EDIT_ENTRY_DEFINITION, 0);
    ASSERT_EQ(Calls().entryDefinitions.size(), 1u);
    EXPECT_EQ(Calls().entryDefinitions[0], CString(u"Person"));

    EXPECT_EQ(update(ID_FORM_OPEN_OBJECT_DIAGRAM), TRUE);
    EXPECT_EQ(update(ID_FORM_OPEN_INSPECTOR), TRUE);

    // The right button in the form shows the form menu for the current class text.
    pFrame->OnFormRButtonDown(0, 5, 5);
    ASSERT_EQ(Calls().formMenus.size(), 1u);
    EXPECT_EQ(Calls().formMenus[0], CString(u"Person"));
}

TEST_F(StoredFormTest, ClosingTheFrameTellsTheApplication)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    pFrame->DestroyWindow();
    PumpUntilIdle();
    ASSERT_EQ(Calls().removedForms.size(), 1u);
    // The pointer is compared as an address only. The frame's window is destroyed by now and the
    // object may be gone with it, so nothing may be read through it here.
    EXPECT_EQ(Calls().removedForms[0], static_cast<CWnd*>(pFrame));
}

// Takes the digest before the first form opens and again while all three are still open, so the
// comparison covers opening and reading, not closing.
TEST_F(StoredFormTest, OpeningFormsWritesNothingToTheStore)
{
    const QByteArray before = StoreDigest(m_storePath);
    ASSERT_NE(Open(ObjectKey(u"Person"), u"Person"), nullptr);
    ASSERT_NE(Open(ObjectKey(u"Employee"), u"Employee"), nullptr);
    ASSERT_NE(Open(EntryValueKey(ObjectKey(u"Person"), u"Person", u"first"), CString()), nullptr);
    // The counted types the factory registers live in the dictionary object's session.
    StoreDictionary d;
    d.FillPanelByParts(u"int32[1000]", u"", u"int32", 1000);
    EXPECT_EQ(StoreDigest(m_storePath), before);
}

TEST_F(StoredFormTest, SameObjectRelationIsOneRelation)
{
    StoreDatabase* db = g_session->GetDatabase();
    ASSERT_NE(db, nullptr);
    StoreValueRef a(ObjectKey(u"Person"));
    StoreValueRef b(ObjectKey(u"Person"));
    StoreValueRef c(ObjectKey(u"Person", 1));
    // The three pairs cover two references to the same object, references to two different
    // objects, and one reference compared with itself. In each, Differs has to be the exact
    // negation of Contains.
    for (auto [x, y] : {std::pair{&a, &b}, std::pair{&a, &c}, std::pair{&c, &c}})
        EXPECT_EQ(db->Differs(x, y), !db->Contains(x, y));
}

TEST_F(StoredFormTest, ListEntriesGivesNamesPathsAndTypesInDisplayOrder)
{
    CStringList names, paths, types;
    StoreObjectAccess::ListEntries(u"Dictionary", u"Employee", names, paths, types);
    // The three lists are parallel: index i in each belongs to the same entry. Equal lengths are
    // therefore required before names and types are compared by position.
    ASSERT_EQ(names.GetCount(), paths.GetCount());
    ASSERT_EQ(names.GetCount(), types.GetCount());
    // Inherited members first, in declaration order, each with its type.
    EXPECT_EQ(names.GetHead(), CString(u"first"));
    EXPECT_EQ(types.GetHead(), CString(u"text"));
    EXPECT_EQ(paths.GetHead(), CString());
    // Index 2 is the third entry. With fewer than three names the index falls back to 0, so a list
    // that is too short ends in a failed comparison and not in a null position passed to GetAt.
    POSITION pn = names.FindIndex(names.GetCount() >= 3 ? 2 : 0);
    POSITION pt = types.FindIndex(names.GetCount() >= 3 ? 2 : 0);
    EXPECT_EQ(names.GetAt(pn), CString(u"born"));
    EXPECT_EQ(types.GetAt(pt), CString(u"date"));
}

// Follows the session's count of located objects through opening, reloading and closing. The
// opener holds one object throughout, which is why the baseline is before + 1 and not before.
TEST_F(StoredFormTest, PanelsGiveBackTheObjectsTheyLocated)
{
    const std::size_t before = g_session->GetLocatedCount();
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Person"), u"Person");
    ASSERT_NE(pFrame, nullptr);
    pFrame->m_pForm->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectFormDlg::IDC_SHOW_ALL, BN_CLICKED), 0);
    PumpUntilIdle();
    const std::size_t open = g_session->GetLocatedCount();
    EXPECT_GT(open, before + 1);
    // Reloading locates anew only where a panel gives back what it located before.
    for (int i = 0; i < 3; ++i)
        pFrame->RefreshForm(0);
    EXPECT_EQ(g_session->GetLocatedCount(), open);
    pFrame->DestroyWindow();
    PumpUntilIdle();
    // What is left is the object the frame was opened with, which its opener keeps.
    EXPECT_EQ(g_session->GetLocatedCount(), before + 1);
}

TEST(FormExceptions, ThrownAsPointersAndDeletedByTheHandler)
{
    // Exceptions here are created with new and thrown as pointers, so the handler that ends one
    // must call Delete. The count of live ones, taken first and compared at the end, shows that
    // both were released.
    const long live = platform::LiveExceptions();
    try {
        throw new CObjectFormException(u"nothing to show");
    } catch (CObjectFormException* e) {
        EXPECT_EQ(e->m_strMessage, CString(u"nothing to show"));
        // Room for seven characters and the terminating zero, so "nothing to show" has to be cut
        // to "nothing".
        TCHAR buffer[8];
        EXPECT_TRUE(e->GetErrorMessage(buffer, 8));
        EXPECT_EQ(CString(buffer), CString(u"nothing"));
        e->Delete();
    }
    try {
        // Thrown as a pointer to CStoreErrorException and caught as a pointer to StoreException;
        // the handler matches because a derived pointer converts to its base.
        throw new CStoreErrorException(u"the value holds stored objects");
    } catch (StoreException* e) {
        EXPECT_EQ(e->GetCode(), 103);
        EXPECT_EQ(e->GetMessage(), CString(u"the value holds stored objects"));
        // It reports the store exception's class information, not one of its own.
        EXPECT_EQ(e->GetRuntimeClass(), RUNTIME_CLASS(StoreException));
        e->Delete();
    }
    EXPECT_EQ(platform::LiveExceptions(), live);
}

TEST_F(StoredFormTest, NoFormWithoutAConnection)
{
    // A store opened as a file has no connection: the form refuses with its message.
    StoreValueRef object(ObjectKey(u"Person"));
    // The object is looked up before the session is taken away, since finding its key needs the
    // store. The saved pointer goes back as soon as the constructor has been tried, so later code
    // has its connection again.
    CStoreConnection* pSession = g_session;
    g_session = nullptr;
    // The frame is built on the stack inside the lambda. Its constructor is expected to throw, in
    // which case no finished frame exists and its destructor does not run.
    const CString message = ThrownText<CObjectFormException>(
        [&] { CStoredFormFrame frame(m_pMain, u"Person", u"Person", &object, u"Dictionary"); });
    g_session = pSession;
    EXPECT_EQ(message, CatalogueText(IDS_SFORM_NO_CONNECTION));
}
