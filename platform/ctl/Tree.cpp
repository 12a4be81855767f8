// SysTreeView32: a QTreeView over the layer's own item model. The view never expands or
// selects on its own: mouse presses on its viewport and keys become messages, and the
// control's routines do the rest with the notifications to the owner.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Tree.h>
#include <platform/gdi/ImageList.h>
#include <platform/wnd/detail/WndImpl.h>

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeView>

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_set>
#include <vector>

// Holds the items as heap nodes whose addresses serve as HTREEITEM handles, and shows them through
// a Qt item model. Mouse events become window messages; TreeProc receives these with the TVM_
// requests and calls the routines of Tree, which notify the parent and update the nodes and the
// view together. The state bits in the nodes are the reference, and the view's expansion and
// selection follow them. A notification can delete items or the window, so handles are checked
// again before work continues. CTreeCtrl at the end wraps the messages for callers.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace platform::ctl {

namespace {

// The text capacity offered to the owner in TVN_GETDISPINFO; the buffers are one character longer,
// for the terminator.
constexpr int kTextMax = 260;

// One item. A node belongs to its parent's children vector through a plain pointer and is deleted
// by Tree::Free; the root is a member of TreeWidget and is never freed that way.
struct Node {
    Node* parent = nullptr;
    std::vector<Node*> children;
    QString text;
    // While set, text is not used and TextOf asks the owner instead.
    bool textCallback = false;
    // Either image index may be I_IMAGECALLBACK, which makes ImageOf ask the owner.
    int image = 0;
    int selImage = 0;
    int cChildren = 0; // with childrenSet: 1 shows a button before any child exists
    bool childrenSet = false;
    // TVIS_ bits. TVIS_EXPANDED has to agree with the view, and TVIS_SELECTED with
    // TreeWidget::selected.
    UINT state = 0;
    LPARAM lParam = 0;
};

// The way back from a handle is TreeWidget::NodeOf, which first checks that the node still exists.
HTREEITEM HandleOf(Node* n)
{
    return reinterpret_cast<HTREEITEM>(n);
}

class TreeWidget;

// Presents the nodes to the view. The hidden root corresponds to the invalid index, and a valid
// index carries its Node* as internal pointer.
class TreeModel : public QAbstractItemModel {
public:
    explicit TreeModel(TreeWidget* tree) : m_tree(tree) {}

    QModelIndex IndexOf(Node* n) const;
    Node* NodeOf(const QModelIndex& i) const;
    // Tells the view to redraw one item; for the root or a detached node the index is invalid and
    // nothing is sent.
    void Changed(Node* n)
    {
        const QModelIndex i = IndexOf(n);
        if (i.isValid())
            emit dataChanged(i, i);
    }
    // The Begin and End calls give Tree access to protected functions of the base class. The
    // children vector must change between the two, as Qt requires, or the view's indexes no longer
    // match the nodes.
    void BeginInsert(Node* parent, int row) { beginInsertRows(IndexOf(parent), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(Node* parent, int row) { beginRemoveRows(IndexOf(parent), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // No item moves here; the pair of signals makes the view lay itself out again, for instance
    // after the icon size changed.
    void Relayout()
    {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
    // New order of a node's children; the view's persistent indexes follow their nodes.
    void Reorder(Node* n, const std::vector<Node*>& order)
    {
        // This signal has to come before the list is read, since views may create persistent
        // indexes in response to it.
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        n->children = order;
        QModelIndexList after;
        // The old indexes have outdated rows but still point at their nodes, so IndexOf finds the
        // new rows. If B, A becomes A, B, the index of B changes from row 0 to row 1, and
        // selection and expansion stay with it.
        for (const QModelIndex& i : before)
            after.push_back(IndexOf(static_cast<Node*>(i.internalPointer())));
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TreeWidget* m_tree;
};

class TreeWidget : public Bridged<QTreeView> {
public:
    // The model just stores the pointer during construction, so it does not matter that the widget
    // is not complete yet. The root counts as expanded from the start.
    TreeWidget(HWND h, QWidget* parent) : Bridged<QTreeView>(h, parent), model(this) { root.state = TVIS_EXPANDED; }

    Node root;
    // The nodes that exist now, without the root. A handle is looked up here by its address alone,
    // so a deleted item's handle can be tested without reading freed memory.
    std::unordered_set<Node*> live;
    TreeModel model;
    // Null when nothing is selected. SelectNode changes it, and Free clears it when the node goes.
    Node* selected = nullptr;
    HIMAGELIST images = nullptr;
    HIMAGELIST stateImages = nullptr;

    // False for null and for special values such as TVI_ROOT, which are not in the set; callers
    // that accept TVI_ROOT handle it before they come here.
    bool Valid(HTREEITEM h) const { return h && live.count(reinterpret_cast<Node*>(h)) != 0; }
    Node* NodeOf(HTREEITEM h) const { return Valid(h) ? reinterpret_cast<Node*>(h) : nullptr; }

    // Callback fields, asked each time they are needed.
    QString TextOf(Node* n);
    // These may send a message to the parent, so the node can be gone when they return.
    int ImageOf(Node* n, bool selectedImage);
    bool HasChildren(Node* n);

protected:
    // Presses and double-clicks on the items become messages to the window; the view's own
    // handling (which would select and expand by itself) never sees them.
    bool viewportEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            // The event is relative to the viewport, while the message needs coordinates of the
            // control itself.
            const QPoint p = viewport()->mapTo(this, me->position().toPoint());
            const Qt::MouseButton b = me->button();
            // Stays 0 for buttons other than left and right; their events are swallowed below
            // without a message.
            UINT msg = 0;
            if (b == Qt::LeftButton)
                msg = e->type() == QEvent::MouseButtonPress     ? WM_LBUTTONDOWN
                      : e->type() == QEvent::MouseButtonRelease ? WM_LBUTTONUP
                                                                : WM_LBUTTONDBLCLK;
            else if (b == Qt::RightButton)
                msg = e->type() == QEvent::MouseButtonPress     ? WM_RBUTTONDOWN
                      : e->type() == QEvent::MouseButtonRelease ? WM_RBUTTONUP
                                                                : WM_RBUTTONDBLCLK;
            if (msg) {
                // A local copy, because the message may destroy this widget; after it, nothing but
                // the event is used.
                HWND h = m_hWnd;
                const UINT keys = platform::detail::MouseKeyFlags(me->buttons(), me->modifiers());
                platform::CallGuarded([&] {
                    // Activation can run handlers as well, so the window is tested once more
                    // before the button message is sent.
                    if (platform::detail::MouseActivate(h, msg) && ::IsWindow(h))
                        ::SendMessage(h, msg, keys, MAKELPARAM(p.x(), p.y()));
                });
            }
            e->accept();
            return true;
        }
        // Painting, scrolling and mouse moves keep the view's normal behaviour.
        default: return QTreeView::viewportEvent(e);
        }
    }
};

// Finds the row by searching the siblings, so the cost grows with their number. The root, a null
// node and a node not in its parent's vector give the invalid index.
QModelIndex TreeModel::IndexOf(Node* n) const
{
    if (!n || n == &m_tree->root || !n->parent)
        return {};
    const auto& sib = n->parent->children;
    const auto it = std::find(sib.begin(), sib.end(), n);
    if (it == sib.end())
        return {};
    return createIndex(static_cast<int>(it - sib.begin()), 0, n);
}

// The inverse of IndexOf: an invalid index means the root. It trusts the internal pointer, so it
// must not be given an index of a deleted node.
Node* TreeModel::NodeOf(const QModelIndex& i) const
{
    return i.isValid() ? static_cast<Node*>(i.internalPointer()) : &m_tree->root;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    Node* p = NodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[static_cast<size_t>(row)]);
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // For a top-level item the parent is the root, which IndexOf turns into the invalid index that
    // Qt expects.
    return IndexOf(static_cast<Node*>(child.internalPointer())->parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention just column 0 has children.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(NodeOf(parent)->children.size());
}

bool TreeModel::hasChildren(const QModelIndex& parent) const
{
    Node* n = NodeOf(parent);
    if (n == &m_tree->root)
        return !n->children.empty();
    // The answer can be true while rowCount is still 0, so that the view shows a button for an
    // item whose children are added on expansion.
    return m_tree->HasChildren(n);
}

// Called while the view paints and measures. For callback fields this sends TVN_GETDISPINFO to the
// parent, so the owner's handler can run in the middle of a paint.
QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    Node* n = NodeOf(index);
    if (n == &m_tree->root)
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_tree->TextOf(n);
    case Qt::DecorationRole: {
        if (!m_tree->images)
            return {};
        // The TVIS_SELECTED bit chooses between the normal and the selected image.
        const QImage img =
            platform::ImageListImage(m_tree->images, m_tree->ImageOf(n, (n->state & TVIS_SELECTED) != 0));
        return img.isNull() ? QVariant() : QVariant(QPixmap::fromImage(img));
    }
    case Qt::FontRole:
        if (n->state & TVIS_BOLD) {
            QFont f = m_tree->font();
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

// ---- the control's routines -------------------------------------------------------------------

struct Tree {
    // The handle is kept apart from the widget so that IsWindow(h) can still be asked when w may
    // be gone. The methods are const because they change the nodes through w, not this pair.
    HWND h;
    TreeWidget* w;

    DWORD Style() const { return StyleOf(h); }
    UINT Id() const { return static_cast<UINT>(::GetDlgCtrlID(h)); }

    // Fills in the header and returns the parent's answer. Without a parent the answer is 0, which
    // the callers read as permission.
    LRESULT Notify(NMHDR* hdr, UINT code) const
    {
        hdr->hwndFrom = h;
        hdr->idFrom = Id();
        hdr->code = code;
        HWND parent = ::GetParent(h);
        return parent ? ::SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
    }
    // A null node gives a zeroed item, as for the missing side of a selection change. Text is not
    // included, and the mask says so.
    TVITEM ItemOf(Node* n) const
    {
        TVITEM it{};
        if (!n)
            return it;
        it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        it.hItem = HandleOf(n);
        it.state = n->state;
        it.stateMask = 0xFFFF;
        it.lParam = n->lParam;
        return it;
    }
    LRESULT NotifyTree(UINT code, UINT action, Node* oldItem, Node* newItem) const
    {
        NMTREEVIEW nm{};
        nm.action = action;
        nm.itemOld = ItemOf(oldItem);
        nm.itemNew = ItemOf(newItem);
        // The header is the first member of NMTREEVIEW, so the receiver can get from its address
        // back to the whole structure.
        return Notify(&nm.hdr, code);
    }
    void NotifyCode(UINT code) const
    {
        NMHDR hdr{};
        Notify(&hdr, code);
    }

    QModelIndex IndexOf(Node* n) const { return w->model.IndexOf(n); }

    // ---- expansion: the one routine every way of expanding goes through
    BOOL ExpandItem(Node* n, UINT code) const
    {
        if (!n)
            return FALSE;
        const bool expanded = (n->state & TVIS_EXPANDED) != 0;
        // Keeps just the action, collapse, expand or toggle, and drops higher flag bits; a
        // collapse with TVE_COLLAPSERESET therefore keeps the children.
        code &= 0x3;
        if (code == TVE_TOGGLE)
            code = expanded ? TVE_COLLAPSE : TVE_EXPAND;
        // An item already in the wanted state counts as success, with no notification.
        if (code == TVE_EXPAND && expanded)
            return TRUE;
        if (code == TVE_COLLAPSE && !expanded)
            return TRUE;
        // An item with nothing below it cannot be expanded. This may ask the owner, hence the
        // window test that follows.
        if (code == TVE_EXPAND && !w->HasChildren(n))
            return FALSE;
        if (!::IsWindow(h))
            return FALSE;
        // A nonzero answer refuses the change. This is also the moment when an owner can add the
        // children of an item that is filled on demand.
        if (NotifyTree(TVN_ITEMEXPANDING, code, nullptr, n) != 0)
            return FALSE;
        // The handler may have deleted this very item or closed the window.
        if (!::IsWindow(h) || !w->Valid(HandleOf(n)))
            return FALSE;
        if (code == TVE_EXPAND) {
            n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            w->expand(IndexOf(n));
        } else {
            n->state &= ~TVIS_EXPANDED;
            // A selected item about to be hidden passes the selection to the item being collapsed.
            // If the owner refuses that, the collapse goes on all the same.
            if (w->selected && IsAncestor(n, w->selected))
                SelectNode(n, TVC_UNKNOWN);
            // The selection change sent notifications of its own, so the checks are repeated.
            if (!::IsWindow(h) || !w->Valid(HandleOf(n)))
                return FALSE;
            w->collapse(IndexOf(n));
        }
        w->model.Changed(n);
        // Sent after node and view have changed, so the handler sees the final state.
        NotifyTree(TVN_ITEMEXPANDED, code, nullptr, n);
        return TRUE;
    }

    // Strict: a node is not its own ancestor, so collapsing the selected item itself leaves the
    // selection alone.
    static bool IsAncestor(Node* a, Node* n)
    {
        for (Node* p = n ? n->parent : nullptr; p; p = p->parent)
            if (p == a)
                return true;
        return false;
    }

    // ---- selection
    BOOL SelectNode(Node* n, UINT action) const
    {
        // Changes the selection to n, or clears it for null. Selecting the current item again
        // succeeds without notifications.
        Node* old = w->selected;
        if (n == old)
            return TRUE;
        // A nonzero answer refuses the change before anything has been modified.
        if (NotifyTree(TVN_SELCHANGING, action, old, n) != 0)
            return FALSE;
        if (!::IsWindow(h))
            return FALSE;
        if (n && !w->Valid(HandleOf(n)))
            return FALSE;
        // The old item may have been deleted during TVN_SELCHANGING; it is then reported as an
        // empty itemOld.
        if (old && w->Valid(HandleOf(old))) {
            old->state &= ~TVIS_SELECTED;
            w->model.Changed(old);
        } else {
            old = nullptr;
        }
        // Set before ShowNode, which may expand ancestors and send notifications: a handler that
        // asks for the caret then gets the new item.
        w->selected = n;
        if (n) {
            n->state |= TVIS_SELECTED;
            ShowNode(n);
            w->model.Changed(n);
            // Moves the view's current index along with its selection, so the highlight matches
            // the node's bit.
            w->selectionModel()->setCurrentIndex(IndexOf(n), QItemSelectionModel::ClearAndSelect);
        } else {
            w->selectionModel()->clearSelection();
        }
        NotifyTree(TVN_SELCHANGED, action, old, n);
        return TRUE;
    }

    // Expands the ancestors (through the routine) and scrolls the item into view.
    void ShowNode(Node* n) const
    {
        // The chain is gathered from the inside out and expanded in reverse. For A > B > n it
        // holds B, A, and A is expanded before B.
        std::vector<Node*> chain;
        for (Node* p = n->parent; p && p != &w->root; p = p->parent)
            chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (!((*it)->state & TVIS_EXPANDED))
                ExpandItem(*it, TVE_EXPAND);
        // The expansions sent notifications, so the item may no longer exist.
        if (::IsWindow(h) && w->Valid(HandleOf(n)))
            w->scrollTo(IndexOf(n));
    }

    // ---- insertion and deletion
    int SortedRow(Node* parent, const QString& text) const
    {
        // The row before the first child whose text is greater, ignoring case; equal texts stay
        // ahead of the new one. Among "Apple" and "pear", "Orange" gets row 1. This presumes the
        // children are already sorted.
        int row = 0;
        for (Node* c : parent->children) {
            if (QString::compare(w->TextOf(c), text, Qt::CaseInsensitive) > 0)
                break;
            ++row;
        }
        return row;
    }

    HTREEITEM Insert(const TVINSERTSTRUCT* is) const
    {
        if (!is)
            return nullptr;
        // TVI_ROOT and null both mean top level; an unknown handle makes the insertion fail with
        // null.
        Node* parent = (is->hParent == TVI_ROOT || !is->hParent) ? &w->root : w->NodeOf(is->hParent);
        if (!parent)
            return nullptr;
        // Held by unique_ptr until it is linked in, so an early return frees it.
        auto node = std::make_unique<Node>();
        node->parent = parent;
        const TVITEM& it = is->item;
        if (it.mask & TVIF_TEXT) {
            if (it.pszText == LPSTR_TEXTCALLBACK)
                node->textCallback = true;
            else if (it.pszText)
                node->text = QString::fromUtf16(it.pszText);
        }
        if (it.mask & TVIF_IMAGE)
            node->image = it.iImage;
        if (it.mask & TVIF_SELECTEDIMAGE)
            node->selImage = it.iSelectedImage;
        if (it.mask & TVIF_PARAM)
            node->lParam = it.lParam;
        // The selected and expanded bits are not accepted here, because they also need the view to
        // be updated and, for the selection, w->selected.
        if (it.mask & TVIF_STATE)
            node->state = (it.state & it.stateMask) & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
        if (it.mask & TVIF_CHILDREN) {
            node->childrenSet = true;
            node->cChildren = it.cChildren;
        }
        int row = 0;
        const int count = static_cast<int>(parent->children.size());
        if (is->hInsertAfter == TVI_FIRST) {
            row = 0;
        } else if (is->hInsertAfter == TVI_LAST || !is->hInsertAfter) {
            row = count;
        } else if (is->hInsertAfter == TVI_SORT) {
            row = SortedRow(parent, w->TextOf(node.get()));
            if (!::IsWindow(h))
                return nullptr;
        } else {
            Node* after = w->NodeOf(is->hInsertAfter);
            const auto pos =
                after ? std::find(parent->children.begin(), parent->children.end(), after) : parent->children.end();
            // The new item goes right behind the given sibling: behind row 2 means row 3. A handle
            // that is not a child of this parent puts it at the end.
            row = pos == parent->children.end() ? count : static_cast<int>(pos - parent->children.begin()) + 1;
        }
        Node* n = node.release();
        // Registered before the view learns of the row, because the view may at once ask for the
        // item's text, and TextOf drops an owner's answer for a node not in this set.
        w->live.insert(n);
        w->model.BeginInsert(parent, row);
        parent->children.insert(parent->children.begin() + row, n);
        w->model.EndInsert();
        if (parent != &w->root) {
            w->model.Changed(parent); // its button may appear
            // Repeats the expansion in the view, so that a parent whose bit is already set shows
            // the new child as well.
            if (parent->state & TVIS_EXPANDED)
                w->expand(IndexOf(parent));
        }
        return HandleOf(n);
    }

    // TVN_DELETEITEM for the item's children, then for the item; then the subtree goes.
    void NotifyDeletes(Node* n) const
    {
        // Works on a copy, since a handler may delete siblings while the loop runs; the validity
        // test then skips those that are gone.
        const std::vector<Node*> kids = n->children;
        for (Node* c : kids)
            if (w->Valid(HandleOf(c)))
                NotifyDeletes(c);
        if (::IsWindow(h))
            NotifyTree(TVN_DELETEITEM, 0, n, nullptr);
    }
    // Deletes a whole subtree without notifications and clears the selection if it was inside. It
    // does not remove n from its parent's vector; the caller has to do that.
    void Free(Node* n) const
    {
        for (Node* c : n->children)
            Free(c);
        w->live.erase(n);
        if (w->selected == n)
            w->selected = nullptr;
        delete n;
    }
    BOOL Delete(Node* n) const
    {
        // For the root all items go, but the root node itself stays, as it is part of the widget.
        if (n == &w->root) {
            const std::vector<Node*> kids = w->root.children;
            // The owner hears of the items while they still exist, so it can release what their
            // lParam refers to.
            for (Node* c : kids)
                if (w->Valid(HandleOf(c)))
                    NotifyDeletes(c);
            if (!::IsWindow(h))
                return FALSE;
            w->model.BeginReset();
            // The vector is read again here rather than the copy, because handlers may have
            // changed the top level in the meantime.
            for (Node* c : w->root.children)
                Free(c);
            w->root.children.clear();
            w->selected = nullptr;
            w->model.EndReset();
            return TRUE;
        }
        NotifyDeletes(n);
        // A TVN_DELETEITEM handler may itself have deleted this item or the window.
        if (!::IsWindow(h) || !w->Valid(HandleOf(n)))
            return FALSE;
        Node* parent = n->parent;
        auto& sib = parent->children;
        const auto pos = std::find(sib.begin(), sib.end(), n);
        if (pos == sib.end())
            return FALSE;
        // The row is computed after the notifications, as they may have shifted the siblings.
        const int row = static_cast<int>(pos - sib.begin());
        w->model.BeginRemove(parent, row);
        sib.erase(pos);
        Free(n);
        w->model.EndRemove();
        // The parent's button may have to disappear with its last child.
        if (parent != &w->root)
            w->model.Changed(parent);
        return TRUE;
    }

    // ---- items
    BOOL GetItem(TVITEM* it) const
    {
        Node* n = it ? w->NodeOf(it->hItem) : nullptr;
        if (!n)
            return FALSE;
        if (it->mask & TVIF_TEXT) {
            if (it->pszText && it->cchTextMax > 0) {
                const QString t = w->TextOf(n);
                // One place is kept for the terminator: with cchTextMax 5, "Folder" is copied as
                // "Fold".
                const int len = std::min(static_cast<int>(t.size()), it->cchTextMax - 1);
                for (int k = 0; k < len; ++k)
                    it->pszText[k] = static_cast<TCHAR>(t.at(k).unicode());
                it->pszText[len] = 0;
            }
        }
        if (it->mask & TVIF_IMAGE)
            it->iImage = w->ImageOf(n, false);
        if (it->mask & TVIF_SELECTEDIMAGE)
            it->iSelectedImage = w->ImageOf(n, true);
        if (it->mask & TVIF_PARAM)
            it->lParam = n->lParam;
        // A zero stateMask returns all the state bits.
        if (it->mask & TVIF_STATE)
            it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFFFFFFu);
        // An item set to I_CHILDRENCALLBACK reports that value without asking the owner; otherwise
        // the answer is 1 or 0.
        if (it->mask & TVIF_CHILDREN)
            it->cChildren = (n->childrenSet && n->cChildren == I_CHILDRENCALLBACK) ? I_CHILDRENCALLBACK
                                                                                   : (w->HasChildren(n) ? 1 : 0);
        return TRUE;
    }

    // Changes just the fields named in the mask. LPSTR_TEXTCALLBACK switches the text to asking
    // the owner, and a null text with TVIF_TEXT makes it empty.
    BOOL SetItem(const TVITEM* it) const
    {
        Node* n = it ? w->NodeOf(it->hItem) : nullptr;
        if (!n)
            return FALSE;
        if (it->mask & TVIF_TEXT) {
            n->textCallback = it->pszText == LPSTR_TEXTCALLBACK;
            n->text = (!n->textCallback && it->pszText) ? QString::fromUtf16(it->pszText) : QString();
        }
        if (it->mask & TVIF_IMAGE)
            n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE)
            n->selImage = it->iSelectedImage;
        if (it->mask & TVIF_PARAM)
            n->lParam = it->lParam;
        if (it->mask & TVIF_CHILDREN) {
            n->childrenSet = true;
            n->cChildren = it->cChildren;
        }
        if (it->mask & TVIF_STATE) {
            const UINT before = n->state;
            // Bits outside stateMask keep their value.
            n->state = (n->state & ~it->stateMask) | (it->state & it->stateMask);
            // the expanded bit set directly shows or hides the children without notifications
            if ((before ^ n->state) & TVIS_EXPANDED) {
                if (n->state & TVIS_EXPANDED)
                    w->expand(IndexOf(n));
                else
                    w->collapse(IndexOf(n));
            }
        }
        w->model.Changed(n);
        return TRUE;
    }

    // ---- geometry
    QRect LabelRect(Node* n) const
    {
        const QModelIndex i = IndexOf(n);
        if (!i.isValid())
            return {};
        QRect r = w->visualRect(i);
        return r;
    }
    // True when the ancestors are expanded. The item may still be scrolled out of view.
    bool Shown(Node* n) const
    {
        for (Node* p = n->parent; p && p != &w->root; p = p->parent)
            if (!(p->state & TVIS_EXPANDED))
                return false;
        return true;
    }

    HTREEITEM HitTest(POINT pt, UINT* flags) const
    {
        const QSize vs = w->viewport()->size();
        UINT f = 0;
        if (pt.y < 0)
            f |= TVHT_ABOVE;
        if (pt.y >= vs.height())
            f |= TVHT_BELOW;
        if (pt.x < 0)
            f |= TVHT_TOLEFT;
        if (pt.x >= vs.width())
            f |= TVHT_TORIGHT;
        // Outside the view there is no item, but the flags can combine: a point above and to the
        // left gives both.
        if (f) {
            if (flags)
                *flags = f;
            return nullptr;
        }
        // the row under the point (the tree column spans the whole width, indentation included)
        const QModelIndex row = w->indexAt(QPoint(std::clamp(static_cast<int>(pt.x), 0, vs.width() - 1), pt.y));
        Node* n = nullptr;
        if (!row.isValid()) {
            if (flags)
                *flags = TVHT_NOWHERE;
            return nullptr;
        }
        n = w->model.NodeOf(row);
        const QRect r = w->visualRect(row);
        // The margins of 4 beside the icon and 6 beside the text are used again in
        // TVM_GETITEMRECT, so change them in both places.
        const int icon = w->images ? w->iconSize().width() + 4 : 0;
        const int textWidth = QFontMetrics(w->font()).horizontalAdvance(w->TextOf(n)) + 6;
        // With r.left() 38, an indentation of 19, icons 16 wide and text 40 wide, x from 19 to 37
        // is the button, 38 to 57 the icon, 58 to 103 the label, and anything further the space to
        // the right.
        if (pt.x < r.left()) {
            // A button needs TVS_HASBUTTONS and something to expand, and on top-level items
            // TVS_LINESATROOT as well.
            const bool button = (Style() & TVS_HASBUTTONS) && w->HasChildren(n) &&
                                (n->parent != &w->root || (Style() & TVS_LINESATROOT));
            f = (button && pt.x >= r.left() - w->indentation()) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        } else if (pt.x < r.left() + icon) {
            f = TVHT_ONITEMICON;
        } else if (pt.x < r.left() + icon + textWidth) {
            f = TVHT_ONITEMLABEL;
        } else {
            f = TVHT_ONITEMRIGHT;
        }
        if (flags)
            *flags = f;
        return HandleOf(n);
    }

    // ---- input
    void Click(POINT pt, bool doubleClick) const
    {
        // Handles a left press or double-click: the button expands or collapses, the icon and
        // label select, and then the parent is told.
        UINT flags = 0;
        HTREEITEM hit = HitTest(pt, &flags);
        Node* n = w->NodeOf(hit);
        if (n && (flags & TVHT_ONITEMBUTTON)) {
            // The first press has already toggled the item, so a double-click on the button
            // toggles it once, not twice.
            if (!doubleClick)
                ExpandItem(n, TVE_TOGGLE);
            return;
        }
        // TVHT_ONITEM covers icon and label; a click in the indentation or to the right of the
        // text selects nothing.
        if (n && (flags & TVHT_ONITEM))
            SelectNode(n, TVC_BYMOUSE);
        if (!::IsWindow(h))
            return;
        NMHDR hdr{};
        const LRESULT r = Notify(&hdr, doubleClick ? NM_DBLCLK : NM_CLICK);
        // The owner can return nonzero from NM_DBLCLK to prevent the default toggling. The item is
        // checked again, as the handler may have deleted it.
        if (doubleClick && r == 0 && n && (flags & TVHT_ONITEM) && ::IsWindow(h) && w->Valid(hit))
            ExpandItem(n, TVE_TOGGLE);
    }

    // The neighbour in the order shown on screen, across levels; null at either end.
    Node* Visible(Node* n, bool next) const
    {
        const QModelIndex i = IndexOf(n);
        if (!i.isValid())
            return nullptr;
        const QModelIndex k = next ? w->indexBelow(i) : w->indexAbove(i);
        return k.isValid() ? w->model.NodeOf(k) : nullptr;
    }

    void Key(UINT vk) const
    {
        Node* n = w->selected;
        // With nothing selected, Down, Up and Home select the first top-level item and other keys
        // have no effect.
        if (!n) {
            if (!w->root.children.empty() && (vk == VK_DOWN || vk == VK_UP || vk == VK_HOME))
                SelectNode(w->root.children.front(), TVC_BYKEYBOARD);
            return;
        }
        switch (vk) {
        case VK_ADD: ExpandItem(n, TVE_EXPAND); break;
        case VK_SUBTRACT: ExpandItem(n, TVE_COLLAPSE); break;
        case VK_MULTIPLY: ExpandAll(n); break;
        // The first press opens the item and the next one moves to its first child; Left does the
        // reverse, closing first and then going to the parent.
        case VK_RIGHT:
            if (!(n->state & TVIS_EXPANDED))
                ExpandItem(n, TVE_EXPAND);
            else if (!n->children.empty())
                SelectNode(n->children.front(), TVC_BYKEYBOARD);
            break;
        case VK_LEFT:
            if (n->state & TVIS_EXPANDED)
                ExpandItem(n, TVE_COLLAPSE);
            else if (n->parent != &w->root)
                SelectNode(n->parent, TVC_BYKEYBOARD);
            break;
        case VK_UP:
        case VK_DOWN:
            if (Node* k = Visible(n, vk == VK_DOWN))
                SelectNode(k, TVC_BYKEYBOARD);
            break;
        case VK_HOME:
            if (!w->root.children.empty())
                SelectNode(w->root.children.front(), TVC_BYKEYBOARD);
            break;
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT: {
            // End: the last shown item; pages: as many shown items as fit in the view
            const int rows =
                vk == VK_END
                    ? INT_MAX
                    : std::max(1, w->viewport()->height() / std::max(1, w->visualRect(IndexOf(n)).height()) - 1);
            Node* k = n;
            for (int step = 0; step < rows; ++step) {
                Node* next = Visible(k, vk != VK_PRIOR);
                if (!next)
                    break;
                k = next;
            }
            // Just the final item is selected, so the owner gets one selection change and not one
            // for each row passed.
            if (k != n)
                SelectNode(k, TVC_BYKEYBOARD);
            break;
        }
        case VK_RETURN: NotifyCode(NM_RETURN); break;
        default: break;
        }
    }
    void ExpandAll(Node* n) const
    {
        // ExpandItem fails for an item without children or when the owner refuses, and that ends
        // this branch. An item already open counts as success, so its children are still visited.
        if (!ExpandItem(n, TVE_EXPAND) || !::IsWindow(h) || !w->Valid(HandleOf(n)))
            return;
        const std::vector<Node*> kids = n->children;
        for (Node* c : kids)
            if (w->Valid(HandleOf(c)))
                ExpandAll(c);
    }
};

// Asks the owner for callback fields.
void AskDispInfo(TreeWidget* w, Node* n, UINT mask, NMTVDISPINFO* di, TCHAR* buffer)
{
    // Starts from the node's current values, so fields the owner leaves alone keep them. The
    // buffer must hold kTextMax + 1 characters.
    di->item.mask = mask;
    di->item.hItem = HandleOf(n);
    di->item.state = n->state;
    di->item.stateMask = 0xFFFF;
    di->item.lParam = n->lParam;
    di->item.pszText = buffer;
    di->item.cchTextMax = kTextMax;
    di->item.iImage = n->image;
    di->item.iSelectedImage = n->selImage;
    di->item.cChildren = 0;
    // An owner that does not answer leaves an empty string, not uninitialised characters.
    buffer[0] = 0;
    HWND h = w->m_hWnd;
    Tree{h, w}.Notify(&di->hdr, TVN_GETDISPINFO);
}

QString TreeWidget::TextOf(Node* n)
{
    if (!n->textCallback)
        return n->text;
    NMTVDISPINFO di{};
    TCHAR buffer[kTextMax + 1];
    AskDispInfo(this, n, TVIF_TEXT, &di, buffer);
    // The owner may have deleted the item while answering, so n is tested before it is used again.
    if (!Valid(HandleOf(n)))
        return {};
    QString text;
    // The owner may either fill the buffer or point pszText at a string of its own.
    if (di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK) {
        const TCHAR* p = di.item.pszText;
        int len = 0;
        // The limit applies to the local buffer; a string of the owner's is read up to its
        // terminator.
        while (p[len] && (p != buffer || len < kTextMax))
            ++len;
        text = QString::fromUtf16(p, len);
    }
    // With TVIF_DI_SETITEM the owner asks for its answer to be kept, and it is not asked for this
    // text again.
    if (di.item.mask & TVIF_DI_SETITEM) {
        n->text = text;
        n->textCallback = false;
    }
    return text;
}

// Returns the stored index, or the owner's answer for I_IMAGECALLBACK; 0 if the item vanished
// during the question.
int TreeWidget::ImageOf(Node* n, bool selectedImage)
{
    const int v = selectedImage ? n->selImage : n->image;
    if (v != I_IMAGECALLBACK)
        return v;
    NMTVDISPINFO di{};
    TCHAR buffer[kTextMax + 1];
    AskDispInfo(this, n, selectedImage ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, &di, buffer);
    if (!Valid(HandleOf(n)))
        return 0;
    const int answer = selectedImage ? di.item.iSelectedImage : di.item.iImage;
    if (di.item.mask & TVIF_DI_SETITEM)
        (selectedImage ? n->selImage : n->image) = answer;
    return answer;
}

// Real children decide first, then the count the owner declared, and for I_CHILDRENCALLBACK the
// owner is asked.
bool TreeWidget::HasChildren(Node* n)
{
    if (!n->children.empty())
        return true;
    if (!n->childrenSet)
        return false;
    if (n->cChildren != I_CHILDRENCALLBACK)
        return n->cChildren > 0;
    NMTVDISPINFO di{};
    TCHAR buffer[kTextMax + 1];
    AskDispInfo(this, n, TVIF_CHILDREN, &di, buffer);
    if (!Valid(HandleOf(n)))
        return false;
    // Replaces the callback marker, so later calls use the stored count.
    if (di.item.mask & TVIF_DI_SETITEM)
        n->cChildren = di.item.cChildren;
    return di.item.cChildren > 0;
}

QWidget* CreateTree(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* w = new TreeWidget(h, parent);
    const DWORD style = static_cast<DWORD>(cs.style);
    w->setFont(DialogFont());
    // The model must be set before anything uses selectionModel() or expands an item.
    w->setModel(&w->model);
    w->setHeaderHidden(true);
    w->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row for all of them, and matches the page and visible-count
    // arithmetic, which divides by a single row height.
    w->setUniformRowHeights(true);
    // Turns off expansion by the user within the view; expand() and collapse() still work when
    // called from code, which is how ExpandItem uses them.
    w->setItemsExpandable(false);
    w->setExpandsOnDoubleClick(false);
    w->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w->setIndentation(19);
    w->setFocusPolicy(Qt::StrongFocus);
    return w;
}

BOOL TreeProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_SETFONT) {
        ApplyFont(h, wParam);
        return FALSE;
    }
    auto* w = WidgetAs<TreeWidget>(h);
    if (!w)
        return FALSE;
    const Tree t{h, w};
    // Turns a message parameter into a node, or null when the handle is not a living item.
    auto node = [&](LPARAM l) { return w->NodeOf(reinterpret_cast<HTREEITEM>(l)); };
    switch (message) {
    // Empties the tree while the window can still send, so the owner gets TVN_DELETEITEM for the
    // remaining items.
    case WM_DESTROY: t.Delete(&w->root); return FALSE;
    // Asks a dialog to leave arrow keys and characters to the tree.
    case WM_GETDLGCODE: *result = DLGC_WANTARROWS | DLGC_WANTCHARS; return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (::GetFocus() != h)
            ::SetFocus(h);
        // Taking the focus runs other handlers, which may close the window. The casts to short
        // below keep coordinates left of or above the window negative.
        if (::IsWindow(h))
            t.Click(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))},
                    message == WM_LBUTTONDBLCLK);
        *result = 0;
        return TRUE;
    }
    // A right press does not change the selection; the parent gets NM_RCLICK on release.
    case WM_RBUTTONDOWN: *result = 0; return TRUE;
    case WM_RBUTTONUP:
        t.NotifyCode(NM_RCLICK);
        *result = 0;
        return TRUE;
    case WM_LBUTTONUP: *result = 0; return TRUE;
    case WM_KEYDOWN: {
        const UINT vk = static_cast<UINT>(wParam);
        // the view's own keys would move its current item behind the control's back: every
        // key but Tab and Escape (dialog navigation) stops here
        if (vk == VK_TAB || vk == VK_ESCAPE)
            return FALSE;
        t.Key(vk);
        *result = 0;
        return TRUE;
    }
    case WM_CHAR:
        // These characters do the same as the keypad keys in Key. If a key press delivers both,
        // the second call finds the item already in the wanted state.
        if (wParam == '+' || wParam == '-' || wParam == '*') {
            if (Node* n = w->selected)
                wParam == '*' ? t.ExpandAll(n) : (void)t.ExpandItem(n, wParam == '+' ? TVE_EXPAND : TVE_COLLAPSE);
            *result = 0;
            return TRUE;
        }
        *result = 0;
        return wParam != VK_TAB && wParam != VK_ESCAPE; // no search by typed letters in the view

    case TVM_INSERTITEM:
        *result = reinterpret_cast<LRESULT>(t.Insert(reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
        return TRUE;
    case TVM_DELETEITEM: {
        // TVI_ROOT and 0 both mean the whole tree; an unknown handle gives null and so FALSE.
        Node* n = reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT || lParam == 0 ? &w->root : node(lParam);
        *result = n ? t.Delete(n) : FALSE;
        return TRUE;
    }
    case TVM_EXPAND: *result = t.ExpandItem(node(lParam), static_cast<UINT>(wParam)); return TRUE;
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<LPRECT>(lParam);
        // On entry the rectangle's memory holds the item handle; it is read here before the result
        // overwrites it.
        Node* n = r ? w->NodeOf(*reinterpret_cast<HTREEITEM*>(r)) : nullptr;
        if (!n || !t.Shown(n)) {
            *result = FALSE;
            return TRUE;
        }
        QRect q = t.LabelRect(n);
        // A zero wParam asks for the whole row, otherwise for icon and text: text 40 wide with
        // icons of 16 gives 40 + 6 + 20 = 66, limited to the item's width.
        if (!wParam)
            q = QRect(0, q.top(), w->viewport()->width(), q.height());
        else
            q.setWidth(std::min(q.width(), QFontMetrics(w->font()).horizontalAdvance(w->TextOf(n)) + 6 +
                                               (w->images ? w->iconSize().width() + 4 : 0)));
        *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
        *result = TRUE;
        return TRUE;
    }
    // The root is not in the set, so it is not counted.
    case TVM_GETCOUNT: *result = static_cast<LRESULT>(w->live.size()); return TRUE;
    case TVM_GETINDENT: *result = w->indentation(); return TRUE;
    case TVM_SETINDENT:
        w->setIndentation(std::max(0, static_cast<int>(wParam)));
        *result = 0;
        return TRUE;
    case TVM_GETIMAGELIST:
        *result = reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? w->stateImages : w->images);
        return TRUE;
    case TVM_SETIMAGELIST: {
        // A reference, so that the old handle is returned and the new one stored in the same slot.
        // The tree does not destroy either list.
        HIMAGELIST& slot = wParam == TVSIL_STATE ? w->stateImages : w->images;
        *result = reinterpret_cast<LRESULT>(slot);
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        if (wParam != TVSIL_STATE) {
            // The first image sets the icon size for the whole tree; an empty or null list leaves
            // the size as it was.
            const QImage first = slot ? platform::ImageListImage(slot, 0) : QImage();
            if (!first.isNull())
                w->setIconSize(first.size());
        }
        w->model.Relayout();
        return TRUE;
    }
    case TVM_GETNEXTITEM: {
        Node* n = node(lParam);
        Node* out = nullptr;
        switch (wParam) {
        case TVGN_ROOT: out = w->root.children.empty() ? nullptr : w->root.children.front(); break;
        case TVGN_CARET: out = w->selected; break;
        case TVGN_FIRSTVISIBLE: {
            const QModelIndex i = w->indexAt(QPoint(1, 1));
            out = i.isValid() ? w->model.NodeOf(i) : nullptr;
            break;
        }
        default:
            // the children of TVI_ROOT (or of no item) are the top-level items
            if (!n && wParam == TVGN_CHILD && (lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT)) {
                out = w->root.children.empty() ? nullptr : w->root.children.front();
                break;
            }
            if (!n)
                break;
            if (wParam == TVGN_PARENT) {
                // The hidden root is never handed out, so a top-level item reports no parent.
                out = n->parent == &w->root ? nullptr : n->parent;
            } else if (wParam == TVGN_CHILD) {
                out = n->children.empty() ? nullptr : n->children.front();
            } else if (wParam == TVGN_NEXT || wParam == TVGN_PREVIOUS) {
                // Top-level items need no special case, since the root's vector holds them as
                // siblings.
                auto& sib = n->parent->children;
                auto pos = std::find(sib.begin(), sib.end(), n);
                if (wParam == TVGN_NEXT && pos != sib.end() && pos + 1 != sib.end())
                    out = *(pos + 1);
                if (wParam == TVGN_PREVIOUS && pos != sib.begin() && pos != sib.end())
                    out = *(pos - 1);
            } else if (wParam == TVGN_NEXTVISIBLE || wParam == TVGN_PREVIOUSVISIBLE) {
                // An item under a collapsed ancestor has no place in the shown order and so no
                // visible neighbour.
                out = t.Shown(n) ? t.Visible(n, wParam == TVGN_NEXTVISIBLE) : nullptr;
            }
            break;
        }
        *result = reinterpret_cast<LRESULT>(out ? HandleOf(out) : nullptr);
        return TRUE;
    }
    case TVM_SELECTITEM: {
        // Besides the caret, just TVGN_FIRSTVISIBLE is served: it scrolls the item to the top and
        // leaves the selection alone.
        if (wParam != TVGN_CARET) {
            *result = wParam == TVGN_FIRSTVISIBLE && node(lParam)
                          ? (w->scrollTo(w->model.IndexOf(node(lParam)), QAbstractItemView::PositionAtTop), TRUE)
                          : FALSE;
            return TRUE;
        }
        // A zero handle clears the selection, while a handle that is not valid fails without
        // changing it.
        Node* n = lParam ? node(lParam) : nullptr;
        *result = (lParam && !n) ? FALSE : t.SelectNode(n, TVC_UNKNOWN);
        return TRUE;
    }
    case TVM_GETITEM: *result = t.GetItem(reinterpret_cast<TVITEM*>(lParam)); return TRUE;
    case TVM_SETITEM: *result = t.SetItem(reinterpret_cast<const TVITEM*>(lParam)); return TRUE;
    case TVM_GETVISIBLECOUNT: {
        // An empty tree has no row to measure, so the font height stands in. The result counts
        // whole rows: 200 / 18 gives 11.
        const int rowHeight =
            std::max(1, w->root.children.empty() ? QFontMetrics(w->font()).height()
                                                 : w->visualRect(w->model.index(0, 0, QModelIndex())).height());
        *result = w->viewport()->height() / rowHeight;
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info) {
            *result = 0;
            return TRUE;
        }
        info->hItem = t.HitTest(info->pt, &info->flags);
        *result = reinterpret_cast<LRESULT>(info->hItem);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Node* n = node(lParam);
        if (n)
            t.ShowNode(n);
        *result = n ? TRUE : FALSE;
        return TRUE;
    }
    case TVM_SORTCHILDREN: {
        Node* n = lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT ? &w->root : node(lParam);
        if (!n) {
            *result = FALSE;
            return TRUE;
        }
        // The texts are fetched once before sorting. Asking during the comparisons would send many
        // notifications for callback items, and changing answers would break the sort.
        std::vector<std::pair<QString, Node*>> keyed;
        for (Node* c : n->children)
            keyed.emplace_back(w->TextOf(c), c);
        // Stable, so children whose texts differ just in case keep their present order.
        // Grandchildren are not sorted.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
        });
        std::vector<Node*> order;
        for (const auto& k : keyed)
            order.push_back(k.second);
        w->model.Reorder(n, order);
        *result = TRUE;
        return TRUE;
    }
    default: return FALSE;
    }
}

} // namespace

void RegisterTree()
{
    platform::WndClass c;
    c.name = CString(WC_TREEVIEW);
    c.style = CS_DBLCLKS;
    c.createWidget = &CreateTree;
    c.classProc = &TreeProc;
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl

// ---- CTreeCtrl ---------------------------------------------------------------------------------

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The window class has to be registered before CreateEx can refer to it by name.
    platform::RegisterControlClasses();
    return CreateEx(0, WC_TREEVIEW, u"", dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT is)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(is)));
}
// nMask decides which of the arguments count; the others are passed along but ignored.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR text, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                                LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT is{};
    is.hParent = hParent;
    is.hInsertAfter = hInsertAfter;
    is.item.mask = nMask;
    is.item.pszText = const_cast<LPTSTR>(text);
    is.item.iImage = nImage;
    is.item.iSelectedImage = nSelectedImage;
    is.item.state = nState;
    is.item.stateMask = nStateMask;
    is.item.lParam = lParam;
    return InsertItem(&is);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int nImage, int nSelectedImage, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM h)
{
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(h)));
}
// TVI_ROOT makes the control delete all its items.
BOOL CTreeCtrl::DeleteAllItems()
{
    return DeleteItem(TVI_ROOT);
}
BOOL CTreeCtrl::GetItem(TVITEM* p) const
{
    return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(p)));
}
BOOL CTreeCtrl::SetItem(TVITEM* p)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(p)));
}
BOOL CTreeCtrl::SetItem(HTREEITEM h, UINT nMask, LPCTSTR text, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    TVITEM it{};
    it.hItem = h;
    it.mask = nMask;
    it.pszText = const_cast<LPTSTR>(text);
    it.iImage = nImage;
    it.iSelectedImage = nSelectedImage;
    it.state = nState;
    it.stateMask = nStateMask;
    it.lParam = lParam;
    return SetItem(&it);
}
// Returns 0 both when the bits are clear and when the item does not exist.
UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT nStateMask) const
{
    TVITEM it{};
    it.hItem = h;
    it.mask = TVIF_STATE;
    it.stateMask = nStateMask;
    return GetItem(&it) ? (it.state & nStateMask) : 0;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM h, UINT nState, UINT nStateMask)
{
    return SetItem(h, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}
// Returns at most 1023 characters, because the buffer of 1024 includes the terminator; an invalid
// item gives an empty string.
CString CTreeCtrl::GetItemText(HTREEITEM h) const
{
    TCHAR buffer[1024];
    TVITEM it{};
    it.hItem = h;
    it.mask = TVIF_TEXT;
    it.pszText = buffer;
    it.cchTextMax = 1024;
    buffer[0] = 0;
    return GetItem(&it) ? CString(buffer) : CString();
}
// LPSTR_TEXTCALLBACK as text makes the control ask the owner from now on; null empties the text.
BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCTSTR text)
{
    return SetItem(h, TVIF_TEXT, text, 0, 0, 0, 0, 0);
}
// A result of 0 can be stored data or an invalid handle.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const
{
    TVITEM it{};
    it.hItem = h;
    it.mask = TVIF_PARAM;
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR d)
{
    return SetItem(h, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(d));
}
// On failure both output arguments keep their old values.
BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& nImage, int& nSelectedImage) const
{
    TVITEM it{};
    it.hItem = h;
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (!GetItem(&it))
        return FALSE;
    nImage = it.iImage;
    nSelectedImage = it.iSelectedImage;
    return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int nImage, int nSelectedImage)
{
    return SetItem(h, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}
// Also true for an item set to I_CHILDRENCALLBACK, as that value is not 0 and the owner is not
// asked here.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const
{
    TVITEM it{};
    it.hItem = h;
    it.mask = TVIF_CHILDREN;
    return GetItem(&it) && it.cChildren != 0;
}
UINT CTreeCtrl::GetCount() const
{
    return static_cast<UINT>(SendMessage(TVM_GETCOUNT));
}
UINT CTreeCtrl::GetVisibleCount() const
{
    return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT));
}

// The navigation functions below go through here; null means that there is no such item.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM h, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(h)));
}
HTREEITEM CTreeCtrl::GetRootItem() const
{
    return GetNextItem(nullptr, TVGN_ROOT);
}
// Null or TVI_ROOT gives the first top-level item.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const
{
    return GetNextItem(h, TVGN_CHILD);
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const
{
    return GetNextItem(h, TVGN_NEXT);
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const
{
    return GetNextItem(h, TVGN_PREVIOUS);
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const
{
    return GetNextItem(h, TVGN_PARENT);
}
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    return GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
}
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM h) const
{
    return GetNextItem(h, TVGN_NEXTVISIBLE);
}
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM h) const
{
    return GetNextItem(h, TVGN_PREVIOUSVISIBLE);
}
HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return GetNextItem(nullptr, TVGN_CARET);
}

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(h)));
}
BOOL CTreeCtrl::Select(HTREEITEM h, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(h)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM h)
{
    return Select(h, TVGN_CARET);
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM h)
{
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(h)));
}
// Null or TVI_ROOT sorts the top level; in either case just the direct children are reordered.
BOOL CTreeCtrl::SortChildren(HTREEITEM h)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(h)));
}
UINT CTreeCtrl::GetIndent() const
{
    return static_cast<UINT>(SendMessage(TVM_GETINDENT));
}
void CTreeCtrl::SetIndent(UINT n)
{
    SendMessage(TVM_SETINDENT, n);
}
// The message takes the item handle in the rectangle's own memory, so the caller's contents of r
// are overwritten even when the call fails.
BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT r, BOOL bTextOnly) const
{
    if (!r)
        return FALSE;
    *reinterpret_cast<HTREEITEM*>(r) = h;
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(r)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM h = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return h;
}
// The control writes the item and the flags into the structure as well as returning the item.
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* p) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(p)));
}
// Null removes the list. The control keeps just the handle, so the list must exist for as long as
// the tree shows it. Returns the previous list, or null if there was none.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nType)
{
    const auto old = reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nType),
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr)));
    return old ? CImageList::FromHandle(old) : nullptr;
}
CImageList* CTreeCtrl::GetImageList(UINT nType) const
{
    const auto h = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, nType));
    return h ? CImageList::FromHandle(h) : nullptr;
}
