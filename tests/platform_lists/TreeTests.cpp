// The tree control: callback fields asked lazily, the one expansion routine, selection
// notifications and hit tests.
#include "ListFixture.h"

#include <platform/ctl/Tree.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/ImageList.h>

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <map>
#include <set>

using namespace listtest;

namespace {

// The host's handler plays the owner of the tree: it answers callback fields, supplies children
// and may refuse. What it sees goes into asked, events and waiting, which tests clear between
// steps, while setItem, cancelExpand and cancelSelect change its answers.
class TreeTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(host.Make());
        // Host::OnNotify hands the value returned here back to the control: TRUE refuses a
        // TVN_ITEMEXPANDING or TVN_SELCHANGING, 0 lets it go on.
        host.onNotify = [this](NMHDR* hdr) -> LRESULT {
            // Must be dealt with before the cast to NMTREEVIEW below, because this code carries
            // the different structure NMTVDISPINFO.
            if (hdr->code == TVN_GETDISPINFO) {
                auto* di = reinterpret_cast<NMTVDISPINFO*>(hdr);
                asked.push_back(di->item.hItem);
                if (di->item.mask & TVIF_TEXT) {
                    // The text is built from the item data, so data 7 reads "item 7". std::copy
                    // writes no terminator, so one is put behind it, here at index 6.
                    const std::u16string text = u"item " + QString::number(di->item.lParam).toStdU16String();
                    std::copy(text.begin(), text.end(), di->item.pszText);
                    di->item.pszText[text.size()] = 0;
                }
                if (di->item.mask & TVIF_CHILDREN)
                    di->item.cChildren = 1;
                // TVIF_DI_SETITEM tells the control to store the answer, after which it need not
                // ask for that field again.
                di->item.mask |= setItem ? TVIF_DI_SETITEM : 0;
                return 0;
            }
            auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
            // Recorded before any refusal below, so a cancelled request still appears in events.
            // Other codes, such as NM_CLICK, are found only in host.notifies.
            if (hdr->code == TVN_ITEMEXPANDING || hdr->code == TVN_ITEMEXPANDED || hdr->code == TVN_SELCHANGING ||
                hdr->code == TVN_SELCHANGED)
                events.push_back({hdr->code, nm->action, nm->itemNew.hItem, nm->itemNew.state});
            // Also sent for a collapse. By then the item normally has TVIS_EXPANDEDONCE, so the
            // insertion below is skipped.
            if (hdr->code == TVN_ITEMEXPANDING) {
                const QCursor* cursor = QGuiApplication::overrideCursor();
                waiting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
                // Returning before the insertion matters: a refused expansion must leave the item
                // without children.
                if (cancelExpand)
                    return TRUE;
                // children arrive the first time only
                if (!(nm->itemNew.state & TVIS_EXPANDEDONCE))
                    for (int k = 0; k < 3; ++k)
                        tree.InsertItem(u"child", nm->itemNew.hItem);
            }
            if (hdr->code == TVN_SELCHANGING && cancelSelect)
                return TRUE;
            return 0;
        };
    }
    void TearDown() override
    {
        // The tree is a child window of the host and goes with it, so a test need destroy the tree
        // itself only to create another or to end its use of a local object.
        host.DestroyWindow();
        AppFixture::TearDown();
    }
    // A failed ASSERT in this helper returns from the helper only, and the calling test goes on.
    // The default styles give top-level items a button, which the click tests need.
    void Make(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT)
    {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 200, 120), &host, 200));
    }
    // An item that says it has children before it has any.
    HTREEITEM Folder(LPCTSTR text, HTREEITEM parent = TVI_ROOT)
    {
        TVINSERTSTRUCT is{};
        is.hParent = parent;
        is.hInsertAfter = TVI_LAST;
        is.item.mask = TVIF_TEXT | TVIF_CHILDREN;
        is.item.pszText = const_cast<LPTSTR>(text);
        // Only a claim: no child is inserted here. It is what makes the control send
        // TVN_ITEMEXPANDING for an empty item, and the handler then supplies the children.
        is.item.cChildren = 1;
        return tree.InsertItem(&is);
    }
    // The item stores no text of its own, only the data from which the handler builds the text on
    // request.
    HTREEITEM Callback(LPARAM data, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST)
    {
        return tree.InsertItem(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACK, 0, 0, 0, 0, data, parent, after);
    }
    // Counts direct children whether or not the item is open, so it tells what was inserted and
    // not what is shown.
    int Children(HTREEITEM h)
    {
        int n = 0;
        for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c))
            ++n;
        return n;
    }
    // A copy of the fields the tests compare, since the notification structure need not outlive
    // the call.
    struct Event {
        UINT code;
        UINT action;
        HTREEITEM item;
        UINT state;
    };
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> out;
        for (const auto& e : events)
            out.push_back(e.code);
        return out;
    }

    Host host;
    CTreeCtrl tree;
    // One entry for each request, repeats included, so its size counts how often the owner was
    // asked.
    std::vector<HTREEITEM> asked;
    std::vector<Event> events;
    std::vector<bool> waiting; // the wait cursor was up at each TVN_ITEMEXPANDING
    bool setItem = false;
    bool cancelExpand = false;
    bool cancelSelect = false;
};

TEST_F(TreeTest, CallbackTextsAreAskedOnlyForItemsThatAreShown)
{
    Make();
    // Leads from a handle back to its data. The map is ordered by handle value, which need not be
    // the order of insertion.
    std::map<HTREEITEM, LPARAM> roots;
    for (int i = 0; i < 300; ++i)
        roots[Callback(i)] = i;
    // Put at the top, next to the rows that are painted, so its hidden children would soon be
    // asked if the collapsed state were ignored.
    HTREEITEM parent = tree.InsertItem(u"parent", TVI_ROOT, TVI_FIRST);
    std::set<HTREEITEM> children;
    for (int i = 0; i < 50; ++i)
        children.insert(Callback(1000 + i, parent));
    platform::test::PumpUntilIdle();

    ASSERT_FALSE(asked.empty()) << "painting shows the callback texts";
    // A set, because painting may ask for the same item more than once and the limit below is on
    // distinct items.
    std::set<LPARAM> shown;
    for (HTREEITEM h : asked) {
        EXPECT_EQ(children.count(h), 0u) << "a child of a collapsed item was asked";
        ASSERT_EQ(roots.count(h), 1u);
        shown.insert(roots[h]);
    }
    // The limit leaves room for partly shown rows and some reading ahead: with 7 visible rows it
    // is 16 items out of the 300.
    EXPECT_LE(shown.size(), 2u * tree.GetVisibleCount() + 2) << "only rows near the view are asked";

    // a query asks each time, unless the owner let the control keep the answer
    asked.clear();
    // The item with the highest handle value, whichever that is; its expected number is therefore
    // looked up in roots.
    HTREEITEM late = std::prev(roots.end())->first;
    EXPECT_EQ(tree.GetItemText(late), CString::FromQString(QStringLiteral("item %1").arg(roots[late])));
    tree.GetItemText(late);
    EXPECT_EQ(asked.size(), 2u);
    setItem = true;
    asked.clear();
    tree.GetItemText(late);
    tree.GetItemText(late);
    // The first of the two calls asks and lets the control keep the text, and the second is served
    // from the stored copy.
    EXPECT_EQ(asked.size(), 1u);
}

// A redraw of the control repaints its rows: the callback fields are asked again, so that an
// owner whose answer changed (a new picture of a name) is shown at once.
TEST_F(TreeTest, ARedrawOfTheTreeAsksTheShownCallbackFieldsAgain)
{
    Make();
    HTREEITEM item = Callback(7);
    platform::test::PumpUntilIdle();
    ASSERT_NE(std::find(asked.begin(), asked.end(), item), asked.end()) << "the first paint asks";
    asked.clear();
    // Pumping without a change must ask nothing, otherwise the requests found after the redraw
    // could not be put down to the redraw.
    platform::test::PumpUntilIdle();
    ASSERT_TRUE(asked.empty()) << "nothing asks while nothing is drawn";
    tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    platform::test::PumpUntilIdle();
    EXPECT_NE(std::find(asked.begin(), asked.end(), item), asked.end()) << "the rows were drawn again";
    asked.clear();
    tree.Invalidate();
    platform::test::PumpUntilIdle();
    EXPECT_NE(std::find(asked.begin(), asked.end(), item), asked.end()) << "Invalidate draws the rows again too";
}

TEST_F(TreeTest, ExpandingTheFirstTimeInsertsTheChildren)
{
    Make();
    HTREEITEM folder = Folder(u"folder");
    // True because of the announced cChildren, although the count on the next line is still zero.
    EXPECT_TRUE(tree.ItemHasChildren(folder));
    EXPECT_EQ(Children(folder), 0);
    // the children of the root are the top-level items
    EXPECT_EQ(tree.GetChildItem(TVI_ROOT), folder);
    EXPECT_EQ(tree.GetChildItem(TVI_ROOT), tree.GetRootItem());

    // Control passes through the handler in mid-call: TVN_ITEMEXPANDING inserts the three
    // children, then the item opens and TVN_ITEMEXPANDED follows.
    EXPECT_TRUE(tree.Expand(folder, TVE_EXPAND));
    EXPECT_EQ(Children(folder), 3);
    EXPECT_EQ(tree.GetItemState(folder, TVIS_EXPANDED | TVIS_EXPANDEDONCE), UINT(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    CRect rc;
    EXPECT_TRUE(tree.GetItemRect(tree.GetChildItem(folder), &rc, TRUE))
        << "children inserted while expanding show at once";
    EXPECT_EQ(tree.GetNextVisibleItem(folder), tree.GetChildItem(folder));

    EXPECT_TRUE(tree.Expand(folder, TVE_COLLAPSE));
    // TVIS_EXPANDEDONCE outlives the collapse. The handler relies on it to tell a first expansion
    // from a later one.
    EXPECT_EQ(tree.GetItemState(folder, TVIS_EXPANDED | TVIS_EXPANDEDONCE), UINT(TVIS_EXPANDEDONCE));
    // GetItemRect fails for an item under a closed parent, so its result serves as the test for
    // being shown.
    EXPECT_FALSE(tree.GetItemRect(tree.GetChildItem(folder), &rc, TRUE));
    EXPECT_TRUE(tree.Expand(folder, TVE_TOGGLE));
    EXPECT_EQ(Children(folder), 3) << "the second expansion inserts nothing";

    // One pair for each call: events 0 and 1 from the expansion, 2 and 3 from the collapse, 4 and
    // 5 from the toggle.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED,
                                          TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(events[0].action, UINT(TVE_EXPAND));
    EXPECT_EQ(events[0].item, folder);
    EXPECT_EQ(events[2].action, UINT(TVE_COLLAPSE));
    EXPECT_EQ(events[4].state & TVIS_EXPANDEDONCE, UINT(TVIS_EXPANDEDONCE));

    // an item without children does not expand and asks nothing
    events.clear();
    EXPECT_FALSE(tree.Expand(tree.InsertItem(u"leaf"), TVE_EXPAND));
    EXPECT_TRUE(events.empty());
}

// Items put below an item never expanded (inserted in order, sorted, deleted, changed) are
// shown as they stand once it opens, and an item deep below closed items is reached by
// selecting it.
TEST_F(TreeTest, ItemsBelowAClosedItemShowAsTheyStandWhenItOpens)
{
    Make();
    HTREEITEM folder = Folder(u"folder");
    HTREEITEM inner = Folder(u"inner", folder);
    // Each TVI_SORT insertion finds its place among the siblings present, giving alpha, charlie,
    // delta, inner; bravo then goes to the front by TVI_FIRST.
    tree.InsertItem(u"delta", folder, TVI_SORT);
    tree.InsertItem(u"alpha", folder, TVI_SORT);
    HTREEITEM charlie = tree.InsertItem(u"charlie", folder, TVI_SORT);
    HTREEITEM bravo = tree.InsertItem(u"bravo", folder, TVI_FIRST);
    HTREEITEM deep = tree.InsertItem(u"deep", inner);
    EXPECT_TRUE(tree.DeleteItem(charlie));
    // A new text does not sort the item again: as "beta" it stays in front of "alpha", as the list
    // below expects.
    tree.SetItemText(bravo, u"beta");
    CRect rc;
    EXPECT_FALSE(tree.GetItemRect(bravo, &rc, TRUE)) << "not shown while its parent is closed";
    // the handler adds its three children on the first expansion (after what is there)
    ASSERT_TRUE(tree.Expand(folder, TVE_EXPAND));
    std::vector<std::string> shown;
    // The walk goes down the open rows only. inner is still closed, so "deep" must not turn up.
    for (HTREEITEM h = tree.GetNextVisibleItem(folder); h; h = tree.GetNextVisibleItem(h))
        shown.push_back(tree.GetItemText(h).ToQString().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"beta", "alpha", "delta", "inner", "child", "child", "child"}));
    EXPECT_TRUE(tree.GetItemRect(bravo, &rc, TRUE));

    // selecting an item below a closed item opens the way to it
    EXPECT_TRUE(tree.SelectItem(deep));
    EXPECT_EQ(tree.GetSelectedItem(), deep);
    EXPECT_TRUE(tree.GetItemState(inner, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(tree.GetItemRect(deep, &rc, TRUE));
    // deep was the first child of inner, and children the handler adds go to the end, so deep
    // stays the row right below it.
    EXPECT_EQ(tree.GetNextVisibleItem(inner), deep);
}

// '*' opens the item and everything below it under the wait cursor, which is gone afterwards.
TEST_F(TreeTest, StarOpensTheWholeBranchUnderTheWaitCursor)
{
    Make();
    HTREEITEM folder = Folder(u"folder");
    HTREEITEM inner = Folder(u"inner", folder);
    Folder(u"innermost", inner);
    ASSERT_TRUE(tree.SelectItem(folder));
    // SendMessage returns only after the key has been handled, so the whole branch can be checked
    // without pumping messages.
    tree.SendMessage(WM_KEYDOWN, VK_MULTIPLY, 1);
    EXPECT_TRUE(tree.GetItemState(inner, TVIS_EXPANDED) & TVIS_EXPANDED);
    ASSERT_GE(waiting.size(), 3u) << "folder, inner, innermost and the children the handler added";
    for (size_t i = 0; i < waiting.size(); ++i)
        EXPECT_TRUE(waiting[i]) << "expansion " << i;
    // Qt keeps override cursors on a stack; a null pointer shows that each one set was also
    // restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // one item opened with '+' runs under no cursor of the control's own
    waiting.clear();
    HTREEITEM other = Folder(u"other");
    ASSERT_TRUE(tree.SelectItem(other));
    tree.SendMessage(WM_KEYDOWN, VK_ADD, 1);
    // Compares the whole vector, so it also proves that '+' caused exactly one expansion request.
    EXPECT_EQ(waiting, std::vector<bool>{false});
}

TEST_F(TreeTest, EveryWayOfExpandingCanBeCancelled)
{
    struct Way {
        const char* name;
        std::function<void(CTreeCtrl&, HTREEITEM)> act;
    };
    // Returns the whole label rectangle, not a point: the callers need its left edge as well as
    // its vertical centre.
    auto centre = [](CTreeCtrl& t, HTREEITEM h) {
        CRect rc;
        t.GetItemRect(h, &rc, TRUE);
        return rc;
    };
    const Way ways[] = {
        {"Expand", [](CTreeCtrl& t, HTREEITEM h) { t.Expand(h, TVE_EXPAND); }},
        {"button click",
         [&](CTreeCtrl& t, HTREEITEM h) {
             // The button lies left of the label, so the click goes 8 pixels outside the label's
             // left edge.
             CRect rc = centre(t, h);
             platform::test::Click(t, CPoint(rc.left - 8, rc.CenterPoint().y));
         }},
        {"double click",
         [&](CTreeCtrl& t, HTREEITEM h) {
             CRect rc = centre(t, h);
             platform::test::DoubleClick(t, CPoint(rc.left + 4, rc.CenterPoint().y));
         }},
        {"right arrow",
         [](CTreeCtrl& t, HTREEITEM h) {
             // Keys act on the selected item, so the folder must be selected first. The
             // notifications this causes are filtered out below.
             t.SelectItem(h);
             platform::test::Key(t, VK_RIGHT);
         }},
        {"plus typed",
         [](CTreeCtrl& t, HTREEITEM h) {
             t.SelectItem(h);
             platform::test::Type(t, QStringLiteral("+"));
         }},
        {"plus on the keypad",
         [](CTreeCtrl& t, HTREEITEM h) {
             t.SelectItem(h);
             t.SendMessage(WM_KEYDOWN, VK_ADD, 1);
         }},
    };
    // Each way runs twice on a fresh tree, first refused and then allowed, so no expanded state
    // carries over from one run to the next.
    for (const Way& way : ways) {
        for (bool cancel : {true, false}) {
            SCOPED_TRACE(testing::Message() << way.name << (cancel ? " cancelled" : ""));
            Make();
            HTREEITEM folder = Folder(u"folder");
            platform::test::PumpUntilIdle();
            tree.SetFocus();
            cancelExpand = cancel;
            // Drops whatever creation, painting and focus recorded, leaving only the events of the
            // action under test.
            events.clear();
            way.act(tree, folder);
            std::vector<UINT> expands;
            for (const auto& e : events)
                if (e.code == TVN_ITEMEXPANDING || e.code == TVN_ITEMEXPANDED)
                    expands.push_back(e.code);
            EXPECT_EQ(expands, cancel ? std::vector<UINT>{TVN_ITEMEXPANDING}
                                      : (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
            EXPECT_EQ(tree.GetItemState(folder, TVIS_EXPANDED) != 0, !cancel);
            EXPECT_EQ(Children(folder), cancel ? 0 : 3);
            // The next pass calls Make on the same object, which needs the old window gone.
            tree.DestroyWindow();
        }
    }
}

TEST_F(TreeTest, SelectionAsksFirstAndCanBeRefused)
{
    Make();
    HTREEITEM a = tree.InsertItem(u"a");
    HTREEITEM b = tree.InsertItem(u"b");
    EXPECT_TRUE(tree.SelectItem(a));
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}));
    cancelSelect = true;
    // The handler refuses TVN_SELCHANGING, so the call reports failure and both the selection and
    // the selected state stay with a.
    EXPECT_FALSE(tree.SelectItem(b));
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(tree.GetItemState(a, TVIS_SELECTED), UINT(TVIS_SELECTED));
    cancelSelect = false;

    // a click on a label selects by mouse and then reports the click
    events.clear();
    host.notifies.clear();
    CRect rc;
    tree.GetItemRect(b, &rc, TRUE);
    platform::test::Click(tree, rc.CenterPoint());
    EXPECT_EQ(tree.GetSelectedItem(), b);
    // The pair is TVN_SELCHANGING and TVN_SELCHANGED, so index 1 below is the completed change.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].action, UINT(TVC_BYMOUSE));
    // Looking at the last code checks the order too: the click is reported after the selection
    // notifications.
    EXPECT_EQ(host.notifies.back(), UINT(NM_CLICK));
    EXPECT_EQ(tree.GetItemState(a, TVIS_SELECTED), 0u);

    // deleting the selected item leaves no selection and no dangling handle
    EXPECT_TRUE(tree.DeleteItem(b));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_FALSE(tree.DeleteItem(b)) << "a deleted handle is refused";
    EXPECT_EQ(tree.GetCount(), 1u);
}

TEST_F(TreeTest, KeysMoveTheSelectionThroughTheControl)
{
    Make();
    std::vector<HTREEITEM> items;
    for (LPCTSTR t : {u"alpha", u"beta", u"gamma", u"delta"})
        items.push_back(tree.InsertItem(t));
    tree.SelectItem(items[0]);
    tree.SetFocus();
    // The SelectItem call above sent notifications of its own, which would upset both the action
    // check and the count of changes.
    events.clear();
    struct Step {
        UINT vk;
        HTREEITEM selected;
    };
    // From alpha the keys lead to beta, delta, gamma and alpha; the last VK_UP is pressed on the
    // first item and must stay there.
    const Step steps[] = {
        {VK_DOWN, items[1]}, {VK_END, items[3]}, {VK_UP, items[2]}, {VK_HOME, items[0]}, {VK_UP, items[0]}};
    for (const Step& s : steps) {
        platform::test::Key(tree, s.vk);
        EXPECT_EQ(tree.GetSelectedItem(), s.selected) << "key " << s.vk;
    }
    int changes = 0;
    for (const auto& e : events) {
        if (e.code == TVN_SELCHANGED) {
            EXPECT_EQ(e.action, UINT(TVC_BYKEYBOARD));
            ++changes;
        }
    }
    // Five keys but four changes, because the final VK_UP leaves the selection where it was and
    // must not be reported.
    EXPECT_EQ(changes, 4);
    // typed letters do not move the view's own current item behind the control's back
    platform::test::Type(tree, QStringLiteral("g"));
    // "g" would match "gamma" in a search by typed letter, so staying on alpha shows that no such
    // search moved the selection.
    EXPECT_EQ(tree.GetSelectedItem(), items[0]);
}

TEST_F(TreeTest, HitTestFlagsNameThePartUnderThePoint)
{
    Make();
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
    CBitmap bmp;
    std::vector<DWORD> bits(16 * 16, 0x00FF0000);
    ASSERT_TRUE(bmp.CreateBitmap(16, 16, 1, 32, bits.data()));
    images.Add(&bmp, static_cast<COLORREF>(0));
    tree.SetImageList(&images, TVSIL_NORMAL);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);

    HTREEITEM folder = Folder(u"folder");
    tree.Expand(folder, TVE_EXPAND);
    HTREEITEM child = tree.GetChildItem(folder);
    platform::test::PumpUntilIdle();
    CRect rf, rc, full;
    ASSERT_TRUE(tree.GetItemRect(folder, &rf, TRUE));
    ASSERT_TRUE(tree.GetItemRect(child, &rc, TRUE));
    // FALSE asks for the whole row rather than the label part, hence the left edge of 0 expected
    // next.
    ASSERT_TRUE(tree.GetItemRect(folder, &full, FALSE));
    EXPECT_EQ(full.left, 0);
    EXPECT_GT(rc.left, rf.left) << "children are indented";
    const int yf = rf.CenterPoint().y;
    const int yc = rc.CenterPoint().y;
    CRect client;
    tree.GetClientRect(&client);

    struct Case {
        const char* name;
        CPoint pt;
        UINT flags;
        HTREEITEM item;
    };
    // With an image list set, the label rectangle starts at the icon: 4 pixels in is on the
    // 16-pixel picture, 16 + 10 is past it on the text. The offsets must follow the image width if
    // that changes. Four short rows leave space free near the bottom for the TVHT_NOWHERE case.
    const Case cases[] = {
        {"icon", {rf.left + 4, yf}, TVHT_ONITEMICON, folder},
        {"label", {rf.left + 16 + 10, yf}, TVHT_ONITEMLABEL, folder},
        {"button", {rf.left - 8, yf}, TVHT_ONITEMBUTTON, folder},
        {"right of the label", {client.right - 2, yf}, TVHT_ONITEMRIGHT, folder},
        {"indent of a child", {2, yc}, TVHT_ONITEMINDENT, child},
        {"below the last item", {rf.left + 4, client.bottom - 2}, TVHT_NOWHERE, nullptr},
        {"above", {10, -5}, TVHT_ABOVE, nullptr},
        {"below", {10, client.bottom + 5}, TVHT_BELOW, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT flags = 0;
        EXPECT_EQ(tree.HitTest(c.pt, &flags), c.item);
        // Compared for equality, so a point must yield its one flag and no additional ones.
        EXPECT_EQ(flags, c.flags);
    }
    UINT flags = 0;
    tree.HitTest(CPoint(rf.left + 4, yf), &flags);
    // TVHT_ONITEM is a mask joining the icon, label and state icon flags, so it is tested with &
    // and not for equality.
    EXPECT_TRUE(flags & TVHT_ONITEM);
    // The image list is local to this test while the tree belongs to the fixture, so it is
    // detached and the window destroyed before the list goes out of scope.
    tree.SetImageList(nullptr, TVSIL_NORMAL);
    tree.DestroyWindow();
}

} // namespace
