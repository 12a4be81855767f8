// COMBOBOX: a QComboBox, editable for CBS_DROPDOWN. The height given at creation is the
// dropped height; the control itself keeps the height of its edit part.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Controls.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace platform::ctl {

namespace {

// Presents a QComboBox as a COMBOBOX window: CreateCombo builds the widget and connects its
// signals, ComboProc turns CB_ and text messages into calls on it, and the widget reports opening
// and closing of its list. Qt emits the same selection signal for user and program changes, so
// message handlers that change rows or selection hold a Quiet object, and the signal handlers send
// nothing while its counter is above zero. The full height given at creation is kept apart from
// the box's own height and limits the list.
class ComboWidget : public Bridged<QComboBox> {
public:
    ComboWidget(HWND h, QWidget* parent) : Bridged<QComboBox>(h, parent) {}
    int programmatic = 0; // > 0 while the program changes the selection
    // Height of box and open list together, as given at creation.
    int droppedHeight = 0;
    bool sorted = false;
    // Set while the list is open, so that hidePopup reports a close only after an opening.
    bool dropped = false;

    void showPopup() override
    {
        if (m_hWnd)
            NotifyParent(m_hWnd, CBN_DROPDOWN, true);
        dropped = true;
        // The drop list fills the dropped height below the edit part (fewer items: their height);
        // it opens below the box, or above it where the screen has no room below.
        setMaxVisibleItems(std::max(1, count()));
        QComboBox::showPopup();
        QWidget* popup = view() ? view()->window() : nullptr;
        // What the box leaves of the dropped height: 120 with a box of 24 gives 96. A list 200
        // high is cut to 96, while one 60 high is left alone.
        const int room = droppedHeight - height();
        if (!popup || popup == window() || room <= 0 || popup->height() <= room)
            return;
        const QRect g = popup->geometry();
        const bool below = g.top() >= mapToGlobal(QPoint(0, height())).y() - 1;
        // A list above the box must keep its bottom edge against it. QRect::bottom() is top +
        // height - 1, so a list at 100 with height 200 has bottom 299; with room 96 the new top is
        // 204, and the bottom is still 299.
        popup->setGeometry(g.left(), below ? g.top() : g.bottom() + 1 - room, g.width(), room);
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        const bool was = dropped;
        // Cleared before the notification, so a further hidePopup during it reports nothing.
        dropped = false;
        if (was && m_hWnd && ::IsWindow(m_hWnd))
            NotifyParent(m_hWnd, CBN_CLOSEUP, true);
    }
};

// Marks changes made by the program for as long as it is in scope. It counts rather than sets a
// flag, so scopes may nest; the widget must outlive it.
struct Quiet {
    explicit Quiet(ComboWidget* w) : m_w(w) { ++m_w->programmatic; }
    ~Quiet() { --m_w->programmatic; }
    ComboWidget* m_w;
};

QWidget* CreateCombo(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* w = new ComboWidget(h, parent);
    w->setFont(DialogFont());
    const DWORD kind = style & 0x3;
    w->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    w->sorted = (style & CBS_SORT) != 0;
    w->droppedHeight = cs.cy;
    w->setInsertPolicy(QComboBox::NoInsert);
    // Caps the box at its natural height, because cs.cy covers the list as well.
    w->setMaximumHeight(w->sizeHint().height());
    // Rows that fit under the box: cy 124, box 24 and font height 18 give 100 / 20 = 5. The outer
    // max keeps at least one row when cy is smaller than the box. showPopup sets the number again.
    w->setMaxVisibleItems(std::max(1, (cs.cy - w->sizeHint().height()) / std::max(1, w->fontMetrics().height() + 2)));
    QObject::connect(w, &QComboBox::currentIndexChanged, w, [w, h](int) {
        if (w->programmatic == 0 && ::IsWindow(h))
            NotifyParent(h, CBN_SELCHANGE, true);
    });
    // Qt emits activated when the user picks a row, even the current one, so CBN_SELENDOK can come
    // without CBN_SELCHANGE.
    QObject::connect(w, &QComboBox::activated, w, [w, h](int) {
        if (w->programmatic == 0 && ::IsWindow(h))
            NotifyParent(h, CBN_SELENDOK, true);
    });
    if (QLineEdit* e = w->lineEdit()) {
        e->setFont(DialogFont());
        // Unlike textChanged, textEdited fires for typing and not for text set by the program.
        QObject::connect(e, &QLineEdit::textEdited, w, [w, h](const QString&) {
            if (w->programmatic == 0 && ::IsWindow(h))
                NotifyParent(h, CBN_EDITCHANGE, true);
        });
    }
    return w;
}

// Expects the rows to be in order already. Equal texts go after those present: "b" into a, B, c
// gives position 2.
int SortedPosition(ComboWidget* w, const QString& text)
{
    int i = 0;
    while (i < w->count() && QString::compare(w->itemText(i), text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// Prefix (exact = false) or whole-text search, case-insensitive, after `start`, wrapping.
int Find(ComboWidget* w, int start, const QString& text, bool exact)
{
    const int n = w->count();
    if (n == 0)
        return CB_ERR;
    // The row at start is tried last: with 4 rows and start 2 the order is 3, 0, 1, 2. A start of
    // -1 or past the end begins at row 0.
    const int from = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const QString item = w->itemText(i);
        if (exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return CB_ERR;
}

BOOL ComboProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_SETFONT) {
        ApplyFont(h, wParam);
        return FALSE;
    }
    auto* w = WidgetAs<ComboWidget>(h);
    if (!w)
        return FALSE;
    // Made signed so that a wParam of -1 arrives as -1 and fails the range checks.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        Quiet q(w);
        const QString text = TextArg(lParam);
        // CB_INSERTSTRING ignores sorting. Its index -1 means the end, and an index equal to the
        // count is allowed; a larger one is refused below.
        int at = message == CB_ADDSTRING ? (w->sorted ? SortedPosition(w, text) : w->count())
                                         : (index < 0 || index > w->count() ? w->count() : index);
        if (message == CB_INSERTSTRING && index > w->count()) {
            *result = CB_ERR;
            return TRUE;
        }
        // a new row never changes the selection: the first row put into a combo box without
        // one is not chosen, and its edit keeps what it shows
        const bool bNoSelection = w->currentIndex() < 0;
        // Read before the insertion, since Qt selects the first row put into an empty box and
        // overwrites the edit text.
        const QString shown = w->isEditable() ? w->currentText() : QString();
        w->insertItem(at, text, QVariant::fromValue<qulonglong>(0));
        if (bNoSelection && w->currentIndex() >= 0) {
            w->setCurrentIndex(-1);
            if (w->isEditable())
                w->setEditText(shown);
        }
        *result = at;
        return TRUE;
    }
    case CB_DELETESTRING: {
        if (index < 0 || index >= w->count()) {
            *result = CB_ERR;
            return TRUE;
        }
        // Removing the current row makes Qt move the selection, which must not be reported as the
        // user's choice.
        Quiet q(w);
        w->removeItem(index);
        *result = w->count();
        return TRUE;
    }
    case CB_RESETCONTENT: {
        Quiet q(w);
        w->clear();
        *result = CB_OKAY;
        return TRUE;
    }
    case CB_GETCOUNT: *result = w->count(); return TRUE;
    case CB_GETCURSEL: *result = w->currentIndex() < 0 ? CB_ERR : w->currentIndex(); return TRUE;
    case CB_SETCURSEL: {
        Quiet q(w);
        // Clearing with -1 also answers CB_ERR, so that result does not mean nothing changed.
        if (index < 0 || index >= w->count()) {
            w->setCurrentIndex(-1);
            if (w->isEditable())
                w->setEditText(QString());
            *result = CB_ERR;
        } else {
            w->setCurrentIndex(index);
            *result = index;
        }
        return TRUE;
    }
    // The message carries no buffer size, so the copy is limited by the item's own length plus
    // terminator: "Rome" needs 5 units. The caller must provide that much, as found by
    // CB_GETLBTEXTLEN plus 1.
    case CB_GETLBTEXT:
        if (index < 0 || index >= w->count()) {
            *result = CB_ERR;
            return TRUE;
        }
        *result = CopyText(w->itemText(index), static_cast<WPARAM>(w->itemText(index).size()) + 1, lParam);
        return TRUE;
    case CB_GETLBTEXTLEN:
        *result = (index < 0 || index >= w->count()) ? CB_ERR : w->itemText(index).size();
        return TRUE;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: *result = Find(w, index, TextArg(lParam), message == CB_FINDSTRINGEXACT); return TRUE;
    case CB_SELECTSTRING: {
        const int at = Find(w, index, TextArg(lParam), false);
        if (at != CB_ERR) {
            Quiet q(w);
            w->setCurrentIndex(at);
        }
        *result = at; // no match leaves the selection
        return TRUE;
    }
    case CB_GETITEMDATA:
        *result = (index < 0 || index >= w->count()) ? CB_ERR : static_cast<LRESULT>(w->itemData(index).toULongLong());
        return TRUE;
    case CB_SETITEMDATA:
        if (index < 0 || index >= w->count()) {
            *result = CB_ERR;
            return TRUE;
        }
        // Stored as 64 bits, so a pointer survives the round trip through CB_GETITEMDATA.
        w->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        *result = CB_OKAY;
        return TRUE;
    case CB_LIMITTEXT:
        // The min keeps a large wParam within int. Without an edit part there is nothing to limit,
        // and the answer is still TRUE.
        if (QLineEdit* e = w->lineEdit())
            e->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
        *result = TRUE;
        return TRUE;
    case CB_GETEDITSEL: {
        QLineEdit* e = w->lineEdit();
        // Without a selection, both ends are the cursor position.
        const int start = e ? (e->hasSelectedText() ? e->selectionStart() : e->cursorPosition()) : 0;
        const int end = e ? (e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition()) : 0;
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        *result = MAKELONG(start, end);
        return TRUE;
    }
    case CB_SETEDITSEL: {
        QLineEdit* e = w->lineEdit();
        if (!e) {
            *result = CB_ERR;
            return TRUE;
        }
        const int len = static_cast<int>(e->text().size());
        const int start = static_cast<SHORT>(LOWORD(lParam));
        int end = static_cast<SHORT>(HIWORD(lParam));
        if (start < 0)
            e->deselect();
        else {
            if (end < 0 || end > len)
                end = len;
            // Qt takes a length, not an end: (2, -1) on five characters becomes setSelection(2,
            // 3). A start past the text is pulled back to its end.
            e->setSelection(std::min(start, len), end - std::min(start, len));
        }
        *result = TRUE;
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            w->showPopup();
        else
            w->hidePopup();
        *result = TRUE;
        return TRUE;
    case CB_GETDROPPEDSTATE: *result = w->view() && w->view()->isVisible(); return TRUE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<LPRECT>(lParam);
        if (r) {
            const QPoint g = w->mapToGlobal(QPoint(0, 0));
            *r = RECT{g.x(), g.y(), g.x() + w->width(), g.y() + std::max(w->height(), w->droppedHeight)};
        }
        *result = TRUE;
        return TRUE;
    }
    case CB_SETITEMHEIGHT: *result = 0; return TRUE;
    // Index -1 asks for the box itself, other values for a row of the list.
    case CB_GETITEMHEIGHT: *result = index == -1 ? w->height() : w->fontMetrics().height() + 2; return TRUE;
    case WM_SETTEXT: {
        Quiet q(w);
        const QString text = TextArg(lParam);
        if (w->isEditable()) {
            w->setEditText(text);
            *result = TRUE;
        } else {
            // A box without an edit part can show only its rows, so the text must match a whole
            // item; with no match the selection stays.
            const int at = Find(w, -1, text, true);
            if (at != CB_ERR)
                w->setCurrentIndex(at);
            *result = at != CB_ERR;
        }
        return TRUE;
    }
    case WM_GETTEXT: *result = CopyText(w->currentText(), wParam, lParam); return TRUE;
    case WM_GETTEXTLENGTH: *result = w->currentText().size(); return TRUE;
    case WM_GETDLGCODE:
        *result = DLGC_WANTARROWS | DLGC_WANTCHARS | (w->isEditable() ? DLGC_HASSETSEL : 0);
        return TRUE;
    case WM_SETFOCUS: NotifyParent(h, CBN_SETFOCUS, false); return FALSE;
    case WM_KILLFOCUS: NotifyParent(h, CBN_KILLFOCUS, false); return FALSE;
    default: return FALSE;
    }
}

} // namespace

void RegisterCombo()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CComboBox); }; // what FromHandle gives for it
    c.name = CString(WC_COMBOBOX);
    c.createWidget = &CreateCombo;
    c.classProc = &ComboProc;
    // ComboWidget has no paintEvent of its own; Qt draws the box and its list.
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl
