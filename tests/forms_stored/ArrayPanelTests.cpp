// The array panel: the run rules (offsets in 64 bits, refusals), its sizes, and the panel over
// the demo's arrays of one and two dimensions, fixed and jagged, with its index selectors
// stepped by the mouse where they stand; three dimensions and unset sizes over a type text
// that does not match the stored array.
#include "StoredFormFixture.h"

#include <forms/ArrayPanel.h>
#include <forms/NumEdit.h>

#include <engine/core/StoreRuntime.h>
#include <engine/values/StoreValueRef.h>
#include <res/IdsFormPanels.h>
#include <res/Text.h>

#include <limits>
#include <optional>

namespace {

using platform::test::PumpUntilIdle;

struct StartCase {
    std::vector<int> sizes;
    std::vector<int> indices;
    int run;
    std::optional<std::int64_t> start;
};

const StartCase kStarts[] = {
    {{}, {}, 5, 0},                          // one dimension: no selectors, the run from 0
    {{3}, {2}, 3, 6},                        // 3 x 3, row 2
    {{4, 5}, {2, 3}, 6, 78},                 // 4 x 5 x 6 at (2, 3): (2 x 5 + 3) x 6
    {{4, 5}, {3, 4}, 6, 114},                // the last run
    {{4, 5}, {0, 0}, 0, 0},                  // an empty run
    {{4, kNotSet}, {1, 0}, 6, std::nullopt}, // a dimension without a size
    {{4, 5}, {1, 0}, kNotSet, std::nullopt}, // no run length
    {{4, 5}, {4, 0}, 6, std::nullopt},       // an index past its dimension
    {{4, 5}, {-1, 0}, 6, std::nullopt},      // a negative index
    {{0}, {0}, 6, 0},                        // an empty dimension at index 0
    // products that leave 64 bits
    {{2, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
     {1, 0, 0, 0},
     std::numeric_limits<int>::max(),
     std::nullopt},
};

struct OffsetCase {
    std::int64_t start;
    int run;
    int width;
    std::int64_t keyOffset;
    std::int64_t block;
    std::optional<std::int64_t> offset;
};

const OffsetCase kOffsets[] = {
    {0, 9, 8, 0, 72, 0},                                                       // the whole 3 x 3 of float64
    {6, 3, 8, 0, 72, 48},                                                      // its last row
    {7, 3, 8, 0, 72, std::nullopt},                                            // one element past the end
    {6, 3, 8, 8, 72, std::nullopt},                                            // a key inside the block
    {114, 6, 8, 0, 72, std::nullopt},                                          // far outside
    {0, 0, 8, 0, 0, 0},                                                        // an empty run of an empty block
    {std::numeric_limits<std::int64_t>::max() / 2, 1, 8, 0, 72, std::nullopt}, // the product overflows
    {-1, 1, 8, 0, 72, std::nullopt},
};

} // namespace

TEST(ArrayPanelRules, RunStartsAndTheirRefusals)
{
    for (const StartCase& c : kStarts) {
        const auto start = CArrayEntryPanel::RunStart(c.sizes, c.indices, c.run);
        EXPECT_EQ(start, c.start) << c.sizes.size() << " dims, run " << c.run;
    }
}

TEST(ArrayPanelRules, RunsInsideTheBlockOnly)
{
    for (const OffsetCase& c : kOffsets)
        EXPECT_EQ(CArrayEntryPanel::RunByteOffset(c.start, c.run, c.width, c.keyOffset, c.block), c.offset)
            << c.start << " x " << c.width << " in " << c.block;
}

TEST(ArrayPanelRules, ListHeights)
{
    const struct {
        int run, rowHeight, height;
    } cases[] = {{kNotSet, 18, 23}, {0, 18, 23}, {1, 18, 23}, {2, 18, 41}, {4, 18, 77}, {5, 18, 80}, {1000000, 33, 80}};
    for (const auto& c : cases)
        EXPECT_EQ(CArrayEntryPanel::ListHeight(c.run, c.rowHeight), c.height) << c.run;
}

namespace {

class ArrayPanelTest : public StoredFormTest {
protected:
    // The form of the n-th person with all entries shown.
    CStoredObjectForm* PersonForm(unsigned n = 0)
    {
        CStoredFormFrame* pFrame = Open(ObjectKey(u"Person", n), u"Person");
        EXPECT_NE(pFrame, nullptr);
        if (pFrame == nullptr)
            return nullptr;
        CStoredObjectForm* pForm = Form(pFrame);
        if (!pForm->m_bShowAll) {
            pForm->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectFormDlg::IDC_SHOW_ALL, BN_CLICKED), 0);
            PumpUntilIdle();
        }
        return pForm;
    }
    static CArrayEntryPanel* ArrayOf(CObjectFormDlg* pForm, const char16_t* entry)
    {
        return dynamic_cast<CArrayEntryPanel*>(PanelOf(pForm, entry));
    }
    // The stored keys of the listed rows.
    static std::vector<StoreKey> RowKeys(CArrayEntryPanel* p)
    {
        std::vector<StoreKey> keys;
        for (int i = 0; i < p->m_wndList.GetCount(); ++i) {
            CEntryItem* pItem = p->m_wndList.GetItem(i);
            keys.push_back(pItem && CEntryItem::IsSet(pItem->m_pValue) ? pItem->m_pValue->GetKey() : 0);
        }
        return keys;
    }
    // The row texts as the list draws them.
    static std::vector<CString> RowTexts(CArrayEntryPanel* p)
    {
        std::vector<CString> texts;
        CClientDC dc(&p->m_wndList);
        for (int i = 0; i < p->m_wndList.GetCount(); ++i) {
            int w = 0;
            int widened = 0;
            const CString* t = p->m_wndList.GetItem(i)->GetText(&dc, p->m_wndList.m_nTextGeneration, &w, &widened);
            texts.push_back(t ? *t : CString());
        }
        return texts;
    }
    // The value a row shows: its text after the element's name and number, if it has them.
    static CString ShownValue(const CString& row)
    {
        const int at = row.ReverseFind(u':');
        return at < 0 ? row : row.Mid(at + 2);
    }
    // The screen point of the stepper's upper (or lower) arrow.
    static CPoint ArrowPoint(CIndexSpin& spin, BOOL bUp)
    {
        CRect rc;
        spin.GetClientRect(&rc);
        CPoint at(rc.Width() / 2, bUp ? rc.Height() / 4 : rc.Height() * 3 / 4);
        spin.ClientToScreen(&at);
        return at;
    }
};

CString EditText(CNumEdit& edit)
{
    CString s;
    edit.GetWindowText(s);
    return s;
}

} // namespace

TEST_F(ArrayPanelTest, FactoryGivesArrayPanelsAndNoFormNoteRemains)
{
    CStoredObjectForm* pForm = PersonForm();
    ASSERT_NE(pForm, nullptr);
    for (const char16_t* e : {u"scores", u"fitness", u"history", u"grid", u"nicknames"})
        EXPECT_NE(ArrayOf(pForm, e), nullptr) << engine::ToUtf8(CString(e));
    CString note;
    pForm->m_wndNote.GetWindowText(note);
    EXPECT_TRUE(note.IsEmpty());
    EXPECT_FALSE(pForm->m_wndNote.IsWindowVisible());
}

TEST_F(ArrayPanelTest, OneDimensionListsTheWholeArrayWithoutSelectors)
{
    CStoredObjectForm* pForm = PersonForm();
    ASSERT_NE(pForm, nullptr);
    CArrayEntryPanel* p = ArrayOf(pForm, u"scores");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nDimensions, 1);
    EXPECT_TRUE(p->m_edits.empty());
    EXPECT_EQ(p->m_nRunLength, 5);
    EXPECT_EQ(p->m_nElementWidth, 4);
    // Every element in its own row, at its place in the array's slot.
    const StoreKey slot = EntryValueKey(ObjectKey(u"Person"), u"Person", u"scores");
    ASSERT_NE(slot, 0u);
    const std::vector<StoreKey> keys = RowKeys(p);
    ASSERT_EQ(keys.size(), 5u);
    for (unsigned i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], slot + 4 * i) << i;
    // The first person's scores as the demo wrote them: 50 + 7k.
    const std::vector<CString> texts = RowTexts(p);
    for (unsigned k = 0; k < texts.size(); ++k) {
        CString v;
        v.Format(u"%d", 50 + 7 * static_cast<int>(k));
        EXPECT_GE(texts[k].Find(v), 0) << engine::ToUtf8(texts[k]);
        // each row its own element alone: row 0 too, although element 0 starts where the array does
        EXPECT_EQ(engine::ToUtf8(ShownValue(texts[k])), engine::ToUtf8(v));
    }
    // The control column: the list alone; the list starts at the column's left.
    EXPECT_EQ(p->GetControlWidth(), std::min(p->m_nListWidth, 350));
    CRect rcPanel, rcList;
    p->GetWindowRect(&rcPanel);
    p->m_wndList.GetWindowRect(&rcList);
    EXPECT_EQ(rcList.Height(), CArrayEntryPanel::ListHeight(5, p->m_wndList.GetItemHeight(0)));
    EXPECT_EQ(rcPanel.Height(), rcList.Height() + 5);
}

TEST_F(ArrayPanelTest, TwoDimensionsSteppedByTheMouse)
{
    CStoredObjectForm* pForm = PersonForm();
    ASSERT_NE(pForm, nullptr);
    CArrayEntryPanel* p = ArrayOf(pForm, u"fitness");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_edits.size(), 1u);
    CNumEdit& edit = *p->m_edits[0];
    CIndexSpin& spin = *p->m_spins[0];
    EXPECT_EQ(edit.m_nMin, 0);
    EXPECT_EQ(edit.m_nMax, 2);
    EXPECT_EQ(EditText(edit), CString(u"0"));
    EXPECT_EQ(p->GetControlWidth(), std::min(p->m_nListWidth, 350) + 65);
    // The selector stands at the control column, the list 65 pixels right of it.
    CRect rcEdit, rcSpin, rcList;
    edit.GetWindowRect(&rcEdit);
    spin.GetWindowRect(&rcSpin);
    p->m_wndList.GetWindowRect(&rcList);
    EXPECT_EQ(rcEdit.Size(), CSize(40, 25));
    EXPECT_EQ(rcSpin.left, rcEdit.left + 41);
    EXPECT_EQ(rcList.left, rcEdit.left + 65);

    const StoreKey slot = EntryValueKey(ObjectKey(u"Person"), u"Person", u"fitness");
    EXPECT_EQ(RowKeys(p), (std::vector<StoreKey>{slot, slot + 8, slot + 16}));

    // A click on the upper arrow steps the index to 1 and opens the second row of the matrix.
    ASSERT_TRUE(spin.IsWindowVisible());
    platform::test::ClickAt(ArrowPoint(spin, TRUE));
    PumpUntilIdle();
    EXPECT_EQ(EditText(edit), CString(u"1"));
    EXPECT_EQ(p->m_indices[0], 1);
    EXPECT_EQ(RowKeys(p), (std::vector<StoreKey>{slot + 24, slot + 32, slot + 40}));
    // Its diagonal element is the first person's 1.
    EXPECT_GE(RowTexts(p)[1].Find(u"1"), 0);
    // Stepping never passes the last index.
    for (int i = 0; i < 3; ++i)
        platform::test::ClickAt(ArrowPoint(spin, TRUE));
    PumpUntilIdle();
    EXPECT_EQ(EditText(edit), CString(u"2"));
    EXPECT_EQ(RowKeys(p).front(), slot + 48);
    // A typed index past the dimension is clamped when it is next read.
    edit.SetWindowText(u"9");
    p->Reload();
    EXPECT_EQ(EditText(edit), CString(u"2"));
    EXPECT_EQ(RowKeys(p).front(), slot + 48);
    // Down to 0 and not below.
    for (int i = 0; i < 4; ++i)
        platform::test::ClickAt(ArrowPoint(spin, FALSE));
    PumpUntilIdle();
    EXPECT_EQ(EditText(edit), CString(u"0"));
    EXPECT_EQ(RowKeys(p).front(), slot);
}

TEST_F(ArrayPanelTest, JaggedArraysFollowTheirShape)
{
    // The third person's grid has three rows of 2, 3 and 4 elements; the history 5 numbers.
    CStoredObjectForm* pForm = PersonForm(2);
    ASSERT_NE(pForm, nullptr);
    CArrayEntryPanel* pHistory = ArrayOf(pForm, u"history");
    ASSERT_NE(pHistory, nullptr);
    EXPECT_TRUE(pHistory->m_bDynamic);
    EXPECT_EQ(pHistory->m_wndList.GetCount(), 5);
    const std::vector<CString> history = RowTexts(pHistory);
    ASSERT_EQ(history.size(), 5u);
    EXPECT_GE(history[4].Find(u"1024"), 0) << engine::ToUtf8(history[4]);
    // The third person's history: 1020 to 1024, element 0 at the start of the array block.
    for (unsigned k = 0; k < history.size(); ++k) {
        CString v;
        v.Format(u"%d", 1020 + static_cast<int>(k));
        EXPECT_EQ(engine::ToUtf8(ShownValue(history[k])), engine::ToUtf8(v));
    }

    CArrayEntryPanel* p = ArrayOf(pForm, u"grid");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_edits.size(), 1u);
    EXPECT_EQ(p->m_sizes[0], 3);
    EXPECT_EQ(p->m_nRunLength, 2);
    EXPECT_EQ(p->m_nElementWidth, 8);
    EXPECT_EQ(p->m_wndList.GetCount(), 2);
    EXPECT_EQ(RowTexts(p).size(), 2u);
    EXPECT_EQ(engine::ToUtf8(ShownValue(RowTexts(p)[0])), "0");
    EXPECT_EQ(engine::ToUtf8(ShownValue(RowTexts(p)[1])), "0.1");
    EXPECT_EQ(p->m_edits[0]->m_nMax, 2);
    const int before = p->m_wndList.GetItemHeight(0) * 2 + 5;
    CRect rc;
    p->m_wndList.GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), before);
    // Row 2 has four elements: the run and the list grow with it.
    for (int i = 0; i < 2; ++i)
        platform::test::ClickAt(ArrowPoint(*p->m_spins[0], TRUE));
    PumpUntilIdle();
    EXPECT_EQ(p->m_indices[0], 2);
    EXPECT_EQ(p->m_nRunLength, 4);
    ASSERT_EQ(p->m_wndList.GetCount(), 4);
    EXPECT_GE(RowTexts(p)[3].Find(u"2.3"), 0) << engine::ToUtf8(RowTexts(p)[3]);
    p->m_wndList.GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), CArrayEntryPanel::ListHeight(4, p->m_wndList.GetItemHeight(0)));
}

TEST_F(ArrayPanelTest, ThreeDimensionsAndUnsetSizesReadNothingOutsideTheArray)
{
    CStoredObjectForm* pForm = PersonForm();
    ASSERT_NE(pForm, nullptr);
    const StoreKey slot = EntryValueKey(ObjectKey(u"Person"), u"Person", u"fitness");
    struct Case {
        const char16_t* type;
        std::vector<CString> editTexts; // after the load
        std::vector<BOOL> enabled;
        int rows; // listed rows (1: the refusal row)
        BOOL refused;
    };
    const CString noSize = CatalogueText(IDS_ARRAY_NO_SIZE);
    const Case cases[] = {
        // 2 x 2 x 2 over the 72 bytes of the 3 x 3 float64 matrix: the first run fits
        {u"float64[2][2][2]", {u"0", u"0"}, {TRUE, TRUE}, 2, FALSE},
        // the dictionary gives no size for the further dimensions (the type text of a jagged
        // array over a fixed one): the selectors are disabled and nothing is read
        {u"float64[][][]", {noSize, noSize}, {FALSE, FALSE}, 1, TRUE},
        // 4 x 5 x 6 does not fit: the first run of 6 does, its last run would not
        {u"float64[4][5][6]", {u"0", u"0"}, {TRUE, TRUE}, 6, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::ToUtf8(CString(c.type)));
        CArrayEntryPanel panel(0, u"Dictionary", u"Person", u"fitness", c.type, CString(), pForm->m_pObjectRef, pForm);
        ASSERT_TRUE(panel.Create(CEntryPanel::IDD, pForm));
        panel.Reload();
        ASSERT_EQ(panel.m_edits.size(), 2u);
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(EditText(*panel.m_edits[d]), c.editTexts[d]) << d;
            EXPECT_EQ(panel.m_edits[d]->IsWindowEnabled(), c.enabled[d]) << d;
            EXPECT_EQ(panel.m_spins[d]->IsWindowEnabled(), c.enabled[d]) << d;
        }
        // the unset size's edit keeps the empty range
        if (!c.enabled[1]) {
            EXPECT_EQ(panel.m_edits[1]->m_nMin, 0);
            EXPECT_EQ(panel.m_edits[1]->m_nMax, 0);
        }
        ASSERT_EQ(panel.m_wndList.GetCount(), c.rows);
        if (c.refused) {
            EXPECT_EQ(panel.m_wndList.GetItem(0)->m_strText, CatalogueText(IDS_ARRAY_OUTSIDE));
        } else {
            EXPECT_EQ(panel.m_wndList.GetItem(0)->m_pValue->GetKey(), slot);
        }
        panel.DestroyWindow();
    }

    // 4 x 5 x 6 at (3, 4): element 114 lies far past the 9 stored ones; the run is refused.
    CArrayEntryPanel panel(0, u"Dictionary", u"Person", u"fitness", u"float64[4][5][6]", CString(), pForm->m_pObjectRef,
                           pForm);
    ASSERT_TRUE(panel.Create(CEntryPanel::IDD, pForm));
    panel.Reload();
    panel.m_edits[0]->SetWindowText(u"3");
    panel.m_edits[1]->SetWindowText(u"4");
    panel.SendMessage(CIndexSpin::kIndexStepped, 0, 0);
    // the first changed dimension is taken and the later ones are reset to 0
    EXPECT_EQ(panel.m_indices[0], 3);
    EXPECT_EQ(panel.m_indices[1], 0);
    EXPECT_EQ(EditText(*panel.m_edits[1]), CatalogueText(IDS_ARRAY_INDEX_ZERO));
    ASSERT_EQ(panel.m_wndList.GetCount(), 1);
    EXPECT_EQ(panel.m_wndList.GetItem(0)->m_strText, CatalogueText(IDS_ARRAY_OUTSIDE));
    // (0, 1): element 6 + 6 = 12 also lies past the matrix; (0, 0) comes back
    panel.m_edits[0]->SetWindowText(u"0");
    panel.SendMessage(CIndexSpin::kIndexStepped, 0, 0);
    ASSERT_EQ(panel.m_wndList.GetCount(), 6);
    EXPECT_EQ(panel.m_wndList.GetItem(5)->m_pValue->GetKey(), slot + 40);
    panel.DestroyWindow();
}

TEST_F(ArrayPanelTest, ReferenceElementsOpenTheirObjectsAndHiddenArraysAreNotRead)
{
    CStoredFormFrame* pFrame = Open(ObjectKey(u"Department"), u"Department");
    ASSERT_NE(pFrame, nullptr);
    CStoredObjectForm* pForm = Form(pFrame);
    if (!pForm->m_bShowAll) {
        pForm->SendMessage(WM_COMMAND, MAKEWPARAM(CObjectFormDlg::IDC_SHOW_ALL, BN_CLICKED), 0);
        PumpUntilIdle();
    }
    CArrayEntryPanel* p = ArrayOf(pForm, u"team");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strTypePrefix.Find(u'*'), 0);
    EXPECT_EQ(p->m_nElementWidth, 8);
    ASSERT_GT(p->m_wndList.GetCount(), 0);
    // The rows are the reference slots of the array.
    const StoreKey slot = EntryValueKey(ObjectKey(u"Department"), u"Department", u"team");
    EXPECT_EQ(p->m_wndList.GetItem(0)->m_pValue->GetKey(), slot);
    // A double click on the first member opens the form of the person it refers to.
    ASSERT_TRUE(p->IsWindowVisible());
    CRect rcRow;
    p->m_wndList.GetItemRect(0, &rcRow);
    CPoint at = rcRow.CenterPoint();
    p->m_wndList.ClientToScreen(&at);
    Calls().opens.clear();
    platform::test::DoubleClickAt(at);
    PumpUntilIdle();
    ASSERT_EQ(Calls().opens.size(), 1u);
    EXPECT_EQ(Calls().opens[0].entry, CString(u"team"));
    EXPECT_EQ(Calls().opens[0].key, g_session->ReadElementReference(slot));
    EXPECT_EQ(TypeOf(Calls().opens[0].key), CString(u"Employee"));
    EXPECT_EQ(Calls().opens[0].known, FALSE); // the form finds the object's own class

    // A hidden entry: one fixed row, no array located.
    CArrayEntryPanel hidden(0, u"Dictionary", u"Person", u"secret", u"text[2]", CString(), pForm->m_pObjectRef, pForm);
    ASSERT_TRUE(hidden.Create(CEntryPanel::IDD, pForm));
    hidden.Reload();
    ASSERT_EQ(hidden.m_wndList.GetCount(), 1);
    EXPECT_EQ(hidden.m_wndList.GetItem(0)->m_strText, CatalogueText(IDS_ARRAY_HIDDEN));
    EXPECT_EQ(hidden.m_pArrayValue, nullptr);
    hidden.DestroyWindow();
}
