// EDIT: single-line (QLineEdit) and multi-line (QPlainTextEdit) edits. Multi-line positions
// count every line break as two units (CR LF); a lone CR or LF is kept as a character.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Controls.h>
#include <platform/ctl/EditPositions.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace platform::ctl {

namespace {

using platform::detail::EditLineMap;
using platform::detail::EditPosition;

// Lone CR and LF are stored as these private-use characters (shown as boxes) so that the
// paragraph structure holds only the CR LF breaks.
constexpr char16_t kLoneCR = 0xE00D;
// The two marks need different code points: with a single shared mark FromStored could not tell
// which character to give back.
constexpr char16_t kLoneLF = 0xE00A;

// Expects one paragraph, already split at CR LF, so a CR or LF still found in it is a lone one.
// One unit replaces one unit, so lengths and positions are the same in both forms.
QString ToStored(const QString& paragraph)
{
    QString s = paragraph;
    s.replace(QLatin1Char('\r'), QChar(kLoneCR));
    s.replace(QLatin1Char('\n'), QChar(kLoneLF));
    return s;
}

// The inverse of ToStored, applied where text leaves a multi-line edit through WM_GETTEXT and
// EM_GETLINE.
QString FromStored(const QString& paragraph)
{
    QString s = paragraph;
    s.replace(QChar(kLoneCR), QLatin1Char('\r'));
    s.replace(QChar(kLoneLF), QLatin1Char('\n'));
    return s;
}

// State shared by the signal handlers and the message procedures. quiet must go back to false
// right after the programmatic change: in a multi-line edit it silences the limit check as well as
// the notifications.
struct EditState {
    bool quiet = false; // programmatic change: no EN_CHANGE
    bool notifyOnSet = false;
    // Compared with TextLengthOf, so a line break uses up two units of it. Single-line edits keep
    // their limit in InputValidator::limit instead.
    int limit = 0; // 0: none
};

// User input only: the length limit and ES_NUMBER (text set by the program is not checked).
class InputValidator : public QValidator {
public:
    InputValidator(bool digitsOnly, QObject* parent) : QValidator(parent), m_digits(digitsOnly) {}
    int limit = 0;
    // Invalid makes the line edit refuse the change and emit inputRejected, from which CreateEdit
    // derives EN_MAXTEXT. An empty text is Acceptable. With a limit of 5, a sixth character gives
    // a size of 6 > 5 and is refused.
    State validate(QString& input, int&) const override
    {
        if (limit > 0 && input.size() > limit)
            return Invalid;
        // isDigit also accepts the decimal digits of other scripts, not just 0 to 9.
        if (m_digits)
            for (QChar c : input)
                if (!c.isDigit())
                    return Invalid;
        return Acceptable;
    }

private:
    bool m_digits;
};

class LineEditWidget : public Bridged<QLineEdit> {
public:
    using Bridged<QLineEdit>::Bridged;
    EditState st;
    // Owned by the widget as its QObject parent. CreateEdit sets it before it returns the widget,
    // so LineProc uses it without a null test.
    InputValidator* input = nullptr;

protected:
    // An edit control that loses the keyboard (to the menu bar, another window) keeps its
    // selection, so that Copy still copies it when the keyboard comes back; the line edit
    // would drop it.
    void focusOutEvent(QFocusEvent* e) override
    {
        // Read before the base class runs, as its handler may drop the selection.
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().length());
        // A caret at the low end means the selection was made backwards. The restored one must
        // have the same direction, or a later Shift+arrow would move the wrong end.
        const bool backwards = cursorPosition() == start;
        Bridged<QLineEdit>::focusOutEvent(e);
        // selectionStart is -1 without a selection. If the base class kept the selection, there is
        // nothing to restore.
        if (start >= 0 && length > 0 && !hasSelectedText()) {
            // A negative length puts the caret at the lower end: start 2 and length 3 become
            // setSelection(5, -3), which selects 2 to 5 with the caret at 2.
            if (backwards)
                setSelection(start + length, -length);
            else
                setSelection(start, length);
        }
    }
};

// A plain text edit has no validator that could refuse a change beforehand, so this widget
// remembers the last accepted text and the textChanged handler puts it back when an edit goes past
// the limit.
class TextEditWidget : public Bridged<QPlainTextEdit> {
public:
    using Bridged<QPlainTextEdit>::Bridged;
    EditState st;
    QString lastText; // for undoing an edit past the limit
    // firstVisibleBlock is a protected member of QPlainTextEdit, so the message code needs this
    // way in. The result is a paragraph index; extra rows made by wrapping do not count.
    int FirstVisibleLine() const { return firstVisibleBlock().isValid() ? firstVisibleBlock().blockNumber() : 0; }
};

// ---- multi-line text model ------------------------------------------------------------------

EditLineMap MapOf(const QPlainTextEdit* w)
{
    std::vector<int> lengths;
    // A block's length includes its paragraph separator, which the -1 takes off. An empty document
    // still has one block and gives a single length of 0.
    for (QTextBlock b = w->document()->firstBlock(); b.isValid(); b = b.next())
        lengths.push_back(static_cast<int>(b.length() - 1));
    return EditLineMap(std::move(lengths));
}

// The same positions from the document's blocks, without walking them: line L starts at its
// block's position plus L (each earlier break is one unit in the document and two here).
int LineStartOf(const QTextBlock& b)
{
    // Example: with the lines "ab" and "cd" the second block is at document position 3 and has
    // number 1, so its line starts at 4, after a, b, CR and LF.
    return b.position() + b.blockNumber();
}

int TextLengthOf(const QPlainTextEdit* w)
{
    // characterCount includes one separator per block, the last block too. The text plus two units
    // for each break between blocks is therefore characterCount + blockCount - 2; for "ab" and
    // "cd" that is 6 + 2 - 2 = 6.
    const QTextDocument* d = w->document();
    return d->characterCount() + d->blockCount() - 2;
}

// As EditLineMap::FromPosition: a position inside a CR LF pair or past a line's text clamps to
// that line's end, one past the whole text to the end of the last line.
EditPosition PositionOf(const QPlainTextEdit* w, int pos)
{
    const QTextDocument* d = w->document();
    pos = std::max(pos, 0);
    // Binary search for the last block that starts at or before pos. mid is rounded up on purpose:
    // with lo = 3 and hi = 4 a mid of 3 would leave lo unchanged and the loop would not end.
    int lo = 0;
    int hi = d->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (LineStartOf(d->findBlockByNumber(mid)) <= pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = d->findBlockByNumber(lo);
    return EditPosition{lo, std::min(pos - LineStartOf(b), b.length() - 1)};
}

// Built from the blocks rather than from toPlainText, which would give a bare LF between
// paragraphs and leave the private-use marks in the text. The length of the result agrees with
// TextLengthOf.
QString TextOf(const QPlainTextEdit* w)
{
    QStringList parts;
    for (QTextBlock b = w->document()->firstBlock(); b.isValid(); b = b.next())
        parts << FromStored(b.text());
    return parts.join(QLatin1String("\r\n"));
}

// Text from the program into the paragraph model: CR LF breaks paragraphs.
QString ToDocumentText(const QString& text)
{
    // The split has to come before ToStored and the join after it: the LF put in by the join is
    // what the document reads as a break, and lone LFs must be hidden by then. "a\nb\r\nc" becomes
    // two paragraphs, with kLoneLF between a and b in the first.
    QStringList paragraphs;
    for (const CString& p : EditLineMap::SplitText(CString::FromQString(text)))
        paragraphs << ToStored(p.ToQString());
    return paragraphs.join(QLatin1Char('\n'));
}

// Turns a position as the messages count it into a QTextCursor position, where a break is one
// unit. PositionOf clamps, so values out of range still give a position inside the document.
int DocPosition(const QPlainTextEdit* w, int winPos)
{
    const EditPosition p = PositionOf(w, winPos);
    const QTextBlock b = w->document()->findBlockByNumber(p.line);
    return b.position() + p.column;
}

// The reverse of DocPosition. The block number is the number of breaks before docPos, and each is
// one unit longer in message positions: document position 4 in "ab", "cd" becomes 5.
int WinPosition(const QPlainTextEdit* w, int docPos)
{
    const QTextBlock b = w->document()->findBlock(docPos);
    // Past the end findBlock gives an invalid block; the answer is then the end of the text.
    if (!b.isValid())
        return TextLengthOf(w);
    return docPos + b.blockNumber();
}

// ---- creation ----------------------------------------------------------------------------------

// A read-only edit is drawn as read-only: on the dialog's background (the button face), as
// the system draws one, not on the window colour of an edit that takes typing.
void ApplyReadOnlyLook(QWidget* w, bool readOnly)
{
    // Starts from the application's palette and not from the widget's present one, so that turning
    // read-only off brings the normal base colour back.
    QPalette pal = QApplication::palette(w);
    if (readOnly)
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(g, QPalette::Base, pal.color(g, QPalette::Button));
    w->setPalette(pal);
}

// ES_MULTILINE picks the widget type here, and EditProc later tells the two kinds apart by that
// type, not by the style. The initial text is set before the signals are connected, so creation
// itself sends no EN_UPDATE or EN_CHANGE.
QWidget* CreateEdit(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    const QString text = cs.lpszName ? QString::fromUtf16(cs.lpszName) : QString();
    Qt::Alignment align = Qt::AlignLeft;
    if (style & ES_CENTER)
        align = Qt::AlignHCenter;
    else if (style & ES_RIGHT)
        align = Qt::AlignRight;

    if (style & ES_MULTILINE) {
        auto* w = new TextEditWidget(h, parent);
        w->setFont(DialogFont());
        w->setFrameStyle((cs.dwExStyle & WS_EX_CLIENTEDGE) || (style & WS_BORDER) ? QFrame::StyledPanel
                                                                                  : QFrame::NoFrame);
        // Either horizontal style lets long lines run on. Otherwise the text wraps at the widget's
        // width, which leaves the line numbers of the messages alone, as those count paragraphs.
        w->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
        w->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        w->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        w->setReadOnly(style & ES_READONLY);
        ApplyReadOnlyLook(w, style & ES_READONLY);
        w->setAcceptDrops(false);
        w->setContextMenuPolicy(Qt::NoContextMenu); // its Paste would bypass WM_PASTE
        // Tab is a character for the widget itself; leaving the edit with Tab is up to the dialog
        // manager, which asks through WM_GETDLGCODE.
        w->setTabChangesFocus(false);
        w->st.quiet = true;
        w->setPlainText(ToDocumentText(text));
        w->st.quiet = false;
        w->lastText = w->toPlainText();
        w->document()->setModified(false);
        // The signal comes after the change, so the handler measures the new text and goes back to
        // lastText if it is too long. It runs for EM_REPLACESEL too, which does not set quiet.
        QObject::connect(w, &QPlainTextEdit::textChanged, w, [w, h] {
            if (w->st.quiet || !::IsWindow(h))
                return;
            if (w->st.limit > 0 && TextLengthOf(w) > w->st.limit) {
                // past the limit: the edit is refused
                w->st.quiet = true;
                // setPlainText emits textChanged again, and quiet keeps that from running this
                // code a second time. The caret position is read first, because a new text resets
                // the caret.
                QTextCursor c = w->textCursor();
                const int pos = c.position();
                w->setPlainText(w->lastText);
                c = w->textCursor();
                // The restored text can be shorter than the refused one, so the old position may
                // lie past its end; characterCount - 1 is the last valid cursor position.
                c.setPosition(std::min(pos, static_cast<int>(w->document()->characterCount() - 1)));
                w->setTextCursor(c);
                w->st.quiet = false;
                NotifyParent(h, EN_MAXTEXT, true);
                return;
            }
            if (w->st.limit > 0)
                w->lastText = w->toPlainText(); // kept only while there is a limit
            // The parent may destroy the edit while it handles EN_UPDATE, hence the second
            // IsWindow test before EN_CHANGE.
            NotifyParent(h, EN_UPDATE, true);
            if (::IsWindow(h))
                NotifyParent(h, EN_CHANGE, true);
        });
        return w;
    }

    auto* w = new LineEditWidget(h, parent);
    w->setFont(DialogFont());
    w->setFrame((cs.dwExStyle & WS_EX_CLIENTEDGE) || (style & WS_BORDER));
    w->setAlignment(align | Qt::AlignVCenter);
    w->setReadOnly(style & ES_READONLY);
    ApplyReadOnlyLook(w, style & ES_READONLY);
    w->setDragEnabled(false);
    w->setAcceptDrops(false);
    w->setContextMenuPolicy(Qt::NoContextMenu); // its Paste would bypass WM_PASTE
    if (style & ES_PASSWORD)
        w->setEchoMode(QLineEdit::Password);
    // Installed even without ES_NUMBER and without a limit, since EM_LIMITTEXT can set a limit
    // later through w->input.
    w->input = new InputValidator((style & ES_NUMBER) != 0, w);
    w->setValidator(w->input);
    w->st.quiet = true;
    w->setText(text);
    w->st.quiet = false;
    w->setModified(false);
    // textEdited reports the user's edits and not setText, so the conversion does not trigger
    // itself. The caret is put back afterwards because setText moves it to the end.
    QObject::connect(w, &QLineEdit::textEdited, w, [w, style](const QString& t) {
        if (!(style & (ES_UPPERCASE | ES_LOWERCASE)))
            return;
        // With both styles set, upper case wins.
        const QString conv = (style & ES_UPPERCASE) ? t.toUpper() : t.toLower();
        if (conv != t) {
            const int pos = w->cursorPosition();
            w->setText(conv);
            w->setCursorPosition(pos);
        }
    });
    // inputRejected also comes when ES_NUMBER refuses a character, so the length is tested before
    // EN_MAXTEXT is sent.
    QObject::connect(w, &QLineEdit::inputRejected, w, [w, h] {
        if (w->input->limit > 0 && w->text().size() >= w->input->limit && ::IsWindow(h))
            NotifyParent(h, EN_MAXTEXT, true);
    });
    QObject::connect(w, &QLineEdit::textChanged, w, [w, h] {
        if (w->st.quiet || !::IsWindow(h))
            return;
        NotifyParent(h, EN_UPDATE, true);
        if (::IsWindow(h))
            NotifyParent(h, EN_CHANGE, true);
    });
    return w;
}

// ---- messages ----------------------------------------------------------------------------------

BOOL LineProc(HWND h, LineEditWidget* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // TRUE means that the message is answered and *result holds the value. FALSE passes it on; the
    // focus messages do that after telling the parent, because their normal effect is still
    // needed.
    switch (message) {
    case WM_SETTEXT:
        // single-line edits notify EN_CHANGE for WM_SETTEXT as well; the caret goes to the start,
        // so a text longer than the edit shows its beginning
        w->setText(TextArg(lParam));
        w->setCursorPosition(0);
        w->setModified(false);
        *result = TRUE;
        return TRUE;
    case WM_GETTEXT: *result = CopyText(w->text(), wParam, lParam); return TRUE;
    case WM_GETTEXTLENGTH: *result = w->text().size(); return TRUE;
    case EM_GETSEL: {
        const int start = w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
        const int end = w->hasSelectedText() ? w->selectionEnd() : w->cursorPosition();
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        // Either pointer may be null. The packed return value has 16 bits for each end and is
        // capped at 0xFFFF, while the DWORDs get the full positions.
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        *result = MAKELONG(std::min(start, 0xFFFF), std::min(end, 0xFFFF));
        return TRUE;
    }
    case EM_SETSEL: {
        const int len = static_cast<int>(w->text().size());
        int start = static_cast<int>(static_cast<intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        if (start == -1) {
            w->deselect();
        } else {
            // A negative end stands for the end of the text, so 0 and -1 select everything. An end
            // below start gives a negative length, which selects backwards.
            if (end < 0 || end > len)
                end = len;
            start = std::clamp(start, 0, len);
            w->setSelection(start, end - start);
        }
        *result = 0;
        return TRUE;
    }
    case EM_REPLACESEL:
        // insert replaces the selection and validates the result, so unlike WM_SETTEXT this
        // message is subject to the length limit and to ES_NUMBER.
        w->insert(TextArg(lParam));
        *result = 0;
        return TRUE;
    case EM_LIMITTEXT:
        // 0 removes the limit. Large values are capped before the cast, since one that turned
        // negative would count as no limit in the validator.
        w->input->limit = wParam == 0 ? 0 : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
        *result = 0;
        return TRUE;
    // Stored as 0 but reported as a large number, so a caller can compare lengths with the answer
    // without knowing about the 0.
    case EM_GETLIMITTEXT: *result = w->input->limit == 0 ? 0x7FFFFFFE : w->input->limit; return TRUE;
    case EM_SETREADONLY:
        // The widget, its colours and the ES_READONLY bit change together, so code that reads the
        // window style sees the present state.
        w->setReadOnly(wParam != 0);
        ApplyReadOnlyLook(w, wParam != 0);
        ::SetWindowLong(h, GWL_STYLE,
                        static_cast<LONG>(wParam ? (StyleOf(h) | ES_READONLY) : (StyleOf(h) & ~DWORD(ES_READONLY))));
        *result = TRUE;
        return TRUE;
    case EM_GETMODIFY: *result = w->isModified(); return TRUE;
    case EM_SETMODIFY:
        w->setModified(wParam != 0);
        *result = 0;
        return TRUE;
    case EM_CANUNDO: *result = w->isUndoAvailable(); return TRUE;
    case EM_UNDO:
        w->undo();
        *result = TRUE;
        return TRUE;
    case EM_EMPTYUNDOBUFFER: {
        const QString t = w->text();
        w->st.quiet = true;
        w->setText(t); // a new text leaves no undo history
        w->st.quiet = false;
        *result = 0;
        return TRUE;
    }
    // The text is one line, number 0, starting at position 0; the line messages answer from that.
    case EM_GETLINECOUNT: *result = 1; return TRUE;
    case EM_LINEINDEX: *result = (static_cast<int>(wParam) <= 0) ? 0 : -1; return TRUE;
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE: *result = 0; return TRUE;
    case EM_LINELENGTH: *result = w->text().size(); return TRUE;
    case EM_SCROLLCARET: *result = TRUE; return TRUE;
    case WM_CUT:
        w->cut();
        *result = 0;
        return TRUE;
    case WM_COPY:
        w->copy();
        *result = 0;
        return TRUE;
    case WM_PASTE:
        w->paste();
        *result = 0;
        return TRUE;
    case WM_CLEAR:
        w->del();
        *result = 0;
        return TRUE;
    case WM_GETDLGCODE: *result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; return TRUE;
    case WM_SETFOCUS: NotifyParent(h, EN_SETFOCUS, false); return FALSE;
    case WM_KILLFOCUS: NotifyParent(h, EN_KILLFOCUS, false); return FALSE;
    default: return FALSE;
    }
}

BOOL TextProc(HWND h, TextEditWidget* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_SETTEXT:
        // multi-line edits do not notify for WM_SETTEXT
        w->st.quiet = true;
        // quiet also suspends the length limit, so the program may set a longer text than the user
        // could type.
        w->setPlainText(ToDocumentText(TextArg(lParam)));
        w->st.quiet = false;
        // Must follow the new text: otherwise the next refused edit would bring back the one
        // before it.
        w->lastText = w->st.limit > 0 ? w->toPlainText() : QString();
        w->document()->setModified(false);
        *result = TRUE;
        return TRUE;
    case WM_GETTEXT: *result = CopyText(TextOf(w), wParam, lParam); return TRUE;
    case WM_GETTEXTLENGTH: *result = TextLengthOf(w); return TRUE;
    case EM_GETSEL: {
        // The cursor counts a break as one unit, so both ends go through WinPosition.
        const QTextCursor c = w->textCursor();
        const int start = WinPosition(w, c.selectionStart());
        const int end = WinPosition(w, c.selectionEnd());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        *result = MAKELONG(std::min(start, 0xFFFF), std::min(end, 0xFFFF));
        return TRUE;
    }
    case EM_SETSEL: {
        QTextCursor c = w->textCursor();
        const int start = static_cast<int>(static_cast<intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        if (start == -1) {
            // A start of -1 drops the selection and leaves the caret where it is.
            c.clearSelection();
        } else {
            const int len = TextLengthOf(w);
            if (end < 0 || end > len)
                end = len;
            // The first call places the anchor and the second, with KeepAnchor, the caret, so a
            // start after the end selects backwards. DocPosition clamps both.
            c.setPosition(DocPosition(w, start));
            c.setPosition(DocPosition(w, end), QTextCursor::KeepAnchor);
        }
        // textCursor gave a copy; the widget's own selection changes when the copy is handed back.
        w->setTextCursor(c);
        *result = 0;
        return TRUE;
    }
    case EM_REPLACESEL: {
        QTextCursor c = w->textCursor();
        // insertText replaces the selection. The text is converted as for WM_SETTEXT, so CR LF
        // breaks the line and a lone CR or LF stays a character.
        c.insertText(ToDocumentText(TextArg(lParam)));
        w->setTextCursor(c);
        *result = 0;
        return TRUE;
    }
    case EM_LIMITTEXT:
        w->st.limit = wParam == 0 ? 0 : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
        // The present text becomes the one to fall back on, even if it is already longer than the
        // new limit.
        w->lastText = w->st.limit > 0 ? w->toPlainText() : QString();
        *result = 0;
        return TRUE;
    case EM_GETLIMITTEXT: *result = w->st.limit == 0 ? 0x7FFFFFFE : w->st.limit; return TRUE;
    case EM_SETREADONLY:
        w->setReadOnly(wParam != 0);
        ApplyReadOnlyLook(w, wParam != 0);
        ::SetWindowLong(h, GWL_STYLE,
                        static_cast<LONG>(wParam ? (StyleOf(h) | ES_READONLY) : (StyleOf(h) & ~DWORD(ES_READONLY))));
        *result = TRUE;
        return TRUE;
    case EM_GETMODIFY: *result = w->document()->isModified(); return TRUE;
    case EM_SETMODIFY:
        w->document()->setModified(wParam != 0);
        *result = 0;
        return TRUE;
    case EM_CANUNDO: *result = w->document()->isUndoAvailable(); return TRUE;
    case EM_UNDO:
        w->undo();
        *result = TRUE;
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        w->document()->clearUndoRedoStacks();
        *result = 0;
        return TRUE;
    case EM_GETLINECOUNT: *result = w->document()->blockCount(); return TRUE;
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<intptr_t>(wParam));
        if (line < 0)
            line = w->textCursor().blockNumber();
        *result = MapOf(w).LineIndex(line);
        return TRUE;
    }
    case EM_LINEFROMCHAR: {
        // A negative position asks for the line where the selection starts. Others go through the
        // map, which clamps a position past the end to the last line.
        const int pos = static_cast<int>(static_cast<intptr_t>(wParam));
        *result = pos < 0 ? w->document()->findBlock(w->textCursor().selectionStart()).blockNumber()
                          : MapOf(w).LineFromChar(pos);
        return TRUE;
    }
    case EM_LINELENGTH: {
        const int pos = static_cast<int>(static_cast<intptr_t>(wParam));
        // Built once for both lookups, because building it walks the whole document.
        const EditLineMap map = MapOf(w);
        const int line = pos < 0 ? w->textCursor().blockNumber() : map.LineFromChar(pos);
        *result = map.LineLength(line);
        return TRUE;
    }
    case EM_GETLINE: {
        const int line = static_cast<int>(wParam);
        auto* buf = reinterpret_cast<LPTSTR>(lParam);
        // A line number outside the text gives an invalid block, answered with 0 units copied.
        const QTextBlock b = w->document()->findBlockByNumber(line);
        if (!buf || !b.isValid()) {
            *result = 0;
            return TRUE;
        }
        // Has to be read before the loop below, which overwrites buf[0] with text.
        const int room = static_cast<int>(buf[0]); // the first unit holds the buffer size
        const QString t = FromStored(b.text());
        const int n = std::min(room, static_cast<int>(t.size()));
        for (int i = 0; i < n; ++i)
            buf[i] = static_cast<TCHAR>(t.at(i).unicode());
        *result = n; // no terminating NUL, as the message is defined
        return TRUE;
    }
    case EM_GETFIRSTVISIBLELINE: *result = w->FirstVisibleLine(); return TRUE;
    case EM_LINESCROLL: {
        // The vertical bar of a QPlainTextEdit counts lines, so lParam is added as it is. The
        // horizontal bar counts pixels, hence the average character width as a factor for wParam.
        QScrollBar* v = w->verticalScrollBar();
        v->setValue(v->value() + static_cast<int>(lParam));
        QScrollBar* hbar = w->horizontalScrollBar();
        hbar->setValue(hbar->value() +
                       static_cast<int>(static_cast<intptr_t>(wParam)) * QFontMetrics(w->font()).averageCharWidth());
        *result = TRUE;
        return TRUE;
    }
    case EM_SCROLLCARET:
        w->ensureCursorVisible();
        *result = TRUE;
        return TRUE;
    case EM_SETTABSTOPS: {
        // dialog units; none: 32
        int dlu = 32;
        // The widget has a single tab distance, so the first entry of the array sets it. With a
        // base unit of 7 pixels, 32 dialog units make 32 * 7 / 4 = 56 pixels.
        if (wParam >= 1 && lParam)
            dlu = *reinterpret_cast<const int*>(lParam);
        w->setTabStopDistance(std::max(1, dlu * platform::DialogBaseUnits().cx / 4));
        *result = TRUE;
        return TRUE;
    }
    case WM_VSCROLL: {
        QScrollBar* v = w->verticalScrollBar();
        // setValue clamps to the range of the bar, so the steps below need no bounds of their own.
        switch (LOWORD(wParam)) {
        case SB_LINEUP: v->setValue(v->value() - 1); break;
        case SB_LINEDOWN: v->setValue(v->value() + 1); break;
        case SB_PAGEUP: v->setValue(v->value() - v->pageStep()); break;
        case SB_PAGEDOWN: v->setValue(v->value() + v->pageStep()); break;
        case SB_TOP: v->setValue(v->minimum()); break;
        case SB_BOTTOM: v->setValue(v->maximum()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: v->setValue(static_cast<int>(HIWORD(wParam))); break;
        default: break;
        }
        *result = 0;
        return TRUE;
    }
    case WM_CUT:
        w->cut();
        *result = 0;
        return TRUE;
    case WM_COPY:
        w->copy();
        *result = 0;
        return TRUE;
    case WM_PASTE:
        w->paste();
        *result = 0;
        return TRUE;
    case WM_CLEAR:
        w->textCursor().removeSelectedText();
        *result = 0;
        return TRUE;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // ES_WANTRETURN: Return goes into the text. When the dialog manager names the key it
        // asks about, only Return is claimed, so Tab and Escape still navigate and cancel.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if ((StyleOf(h) & ES_WANTRETURN) &&
            (!msg || (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) || msg->message == WM_CHAR))
            code |= DLGC_WANTALLKEYS;
        *result = code;
        return TRUE;
    }
    case WM_SETFOCUS: NotifyParent(h, EN_SETFOCUS, false); return FALSE;
    case WM_KILLFOCUS: NotifyParent(h, EN_KILLFOCUS, false); return FALSE;
    default: return FALSE;
    }
}

// The clipboard keys become WM_CUT, WM_COPY and WM_PASTE sent to the edit, so a window that
// handles those messages sees every clipboard change (the keys never reach Qt directly):
// Ctrl+X, Ctrl+C, Ctrl+V through their characters (WM_CHAR 0x18, 0x03, 0x16), Shift+Delete,
// Ctrl+Insert and Shift+Insert through WM_KEYDOWN.
UINT ClipboardMessageOfKey(WPARAM vk, bool* swallow)
{
    // the key state, or the modifiers of the key event being handled
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0 || (mods & Qt::ControlModifier);
    const bool shift = ::GetKeyState(VK_SHIFT) < 0 || (mods & Qt::ShiftModifier);
    *swallow = false;
    // Alt combinations are left alone: Ctrl with Alt is how AltGr arrives on many keyboards, and
    // it types characters.
    if (::GetKeyState(VK_MENU) < 0 || (mods & Qt::AltModifier))
        return 0;
    // The key is consumed here without a message; the clipboard action follows when WM_CHAR
    // arrives, and so happens once.
    if (ctrl && !shift && (vk == 'V' || vk == 'C' || vk == 'X')) {
        *swallow = true; // handled with its character
        return 0;
    }
    // Shift and Ctrl rule each other out in these three tests, so Ctrl+Shift+Insert stays an
    // ordinary key.
    if (shift && !ctrl && vk == VK_INSERT)
        return WM_PASTE;
    if (ctrl && !shift && vk == VK_INSERT)
        return WM_COPY;
    if (shift && !ctrl && vk == VK_DELETE)
        return WM_CUT;
    return 0;
}

// The control codes are taken without a look at the modifiers, as they already stand for Ctrl with
// a letter. A plain letter counts when Ctrl is held.
UINT ClipboardMessageOfChar(WPARAM ch)
{
    switch (ch) {
    case 0x16: return WM_PASTE;
    case 0x03: return WM_COPY;
    case 0x18: return WM_CUT;
    default: break;
    }
    // some keyboards report Ctrl+V with the letter as its text
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0 || (mods & Qt::ControlModifier);
    // Without Ctrl a v is typed text; Shift or Alt makes it a different key combination.
    if (!ctrl || ::GetKeyState(VK_MENU) < 0 || (mods & (Qt::AltModifier | Qt::ShiftModifier)))
        return 0;
    switch (ch) {
    case 'v':
    case 'V': return WM_PASTE;
    case 'c':
    case 'C': return WM_COPY;
    case 'x':
    case 'X': return WM_CUT;
    default: return 0;
    }
}

// Handles what both kinds of edit share and leaves the rest to LineProc or TextProc. Clipboard
// keys are sent to h as messages instead of calling the widget, so they come back through the
// window procedure as WM_CUT, WM_COPY or WM_PASTE.
BOOL EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_SETFONT) {
        ApplyFont(h, wParam);
        return FALSE;
    }
    if (message == WM_KEYDOWN) {
        bool swallow = false;
        const UINT clip = ClipboardMessageOfKey(wParam, &swallow);
        if (clip)
            ::SendMessage(h, clip, 0, 0);
        // A consumed key must not go on, or the shortcut could act a second time in the widget.
        if (clip || swallow) {
            *result = 0;
            return TRUE;
        }
    }
    if (message == WM_CHAR) {
        if (const UINT clip = ClipboardMessageOfChar(wParam)) {
            ::SendMessage(h, clip, 0, 0);
            *result = 0;
            return TRUE;
        }
    }
    // A handle without a widget, or with one of another type, fails both casts, and the message is
    // passed on.
    QWidget* widget = platform::detail::WidgetOf(h);
    if (auto* line = dynamic_cast<LineEditWidget*>(widget))
        return LineProc(h, line, message, wParam, lParam, result);
    if (auto* text = dynamic_cast<TextEditWidget*>(widget))
        return TextProc(h, text, message, wParam, lParam, result);
    return FALSE;
}

} // namespace

void RegisterEdit()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CEdit); }; // what FromHandle gives for it
    c.name = CString(WC_EDIT);
    c.style = CS_DBLCLKS; // a double click is a message of its own (the default selects a word)
    c.createWidget = &CreateEdit;
    c.classProc = &EditProc;
    // The Qt widget draws itself; the list box class sets this to true and draws on WM_PAINT.
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl
