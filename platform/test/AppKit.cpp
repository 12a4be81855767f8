// The window layer's test kit.

#include <platform/test/AppKit.h>

#include <platform/core/Handles.h>
#include <platform/wnd/Menu.h>
#include <platform/wnd/TimerClock.h>
#include <platform/wnd/detail/WndImpl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace platform::test {

// ---- message boxes and help ---------------------------------------------------------------

namespace {
// The live scripts, oldest first; the last one answers. The list is allocated once and never
// freed, so it still exists for a script destroyed while the program exits.
std::vector<MessageBoxScript*>& Scripts()
{
    static auto* v = new std::vector<MessageBoxScript*>;
    return *v;
}
MessageBoxHook& HookBeforeScripts()
{
    static auto* h = new MessageBoxHook;
    return *h;
}
std::vector<HelpRecorder*>& Recorders()
{
    static auto* v = new std::vector<HelpRecorder*>;
    return *v;
}
HelpHook& HookBeforeRecorders()
{
    static auto* h = new HelpHook;
    return *h;
}
} // namespace

// Only the first live script swaps the hook; a nested one that did so would save the kit's own
// hook over the earlier one. The hook looks up the last entry at each call, so a nested script
// takes over without a new hook.
MessageBoxScript::MessageBoxScript()
{
    if (Scripts().empty())
        HookBeforeScripts() = SetMessageBoxHook([](const MessageBoxRequest& r) { return Scripts().back()->Handle(r); });
    Scripts().push_back(this);
}

// Removes this script wherever it stands in the list, so scripts may end in any order. With A then
// B live, ending A leaves B answering; ending B empties the list and puts back the hook from
// before A.
MessageBoxScript::~MessageBoxScript()
{
    std::erase(Scripts(), this);
    if (Scripts().empty())
        SetMessageBoxHook(std::move(HookBeforeScripts()));
}

// Records the box before it looks for a rule, so an unscripted box counts too. Rules are tried in
// the order they were added, and the match is case-sensitive. An empty fragment matches every
// text, so a catch-all rule must come last.
int MessageBoxScript::Handle(const MessageBoxRequest& r)
{
    m_boxes.push_back(r);
    for (const Rule& rule : m_rules)
        if (r.text.ToQString().contains(rule.fragment))
            return rule.answer;
    ADD_FAILURE() << "unscripted message box: " << r.text.ToQString().toStdString();
    return int(IDCANCEL);
}

MessageBoxScript& MessageBoxScript::Answer(const QString& fragment, int answer)
{
    m_rules.push_back(Rule{fragment, answer});
    return *this;
}

namespace {
std::vector<PopupMenuScript*>& MenuScripts()
{
    static auto* v = new std::vector<PopupMenuScript*>;
    return *v;
}
PopupMenuHook& HookBeforeMenuScripts()
{
    static auto* h = new PopupMenuHook;
    return *h;
}
} // namespace

// Works as MessageBoxScript does: the first live script swaps the hook in, and the last one to end
// swaps it back.
PopupMenuScript::PopupMenuScript()
{
    if (MenuScripts().empty())
        HookBeforeMenuScripts() = SetPopupMenuHook([](QMenu* menu) { MenuScripts().back()->Handle(menu); });
    MenuScripts().push_back(this);
}

PopupMenuScript::~PopupMenuScript()
{
    std::erase(MenuScripts(), this);
    if (MenuScripts().empty())
        SetPopupMenuHook(std::move(HookBeforeMenuScripts()));
}

// An answer of 0 stands for Escape, so Choose(0) closes the menu without choosing.
PopupMenuScript& PopupMenuScript::Choose(UINT nID)
{
    m_answers.push_back(nID);
    return *this;
}

PopupMenuScript& PopupMenuScript::Escape()
{
    m_answers.push_back(0);
    return *this;
}

// Finds the first item with the id in the menu recorded last; NULL also when no menu was recorded
// yet. The pointer refers to the script's own record, so it must not outlive the script.
const PopupMenuScript::Item* PopupMenuScript::LastItem(UINT nID) const
{
    if (m_menus.empty())
        return nullptr;
    for (const Item& it : m_menus.back().items)
        if (it.id == nID)
            return &it;
    return nullptr;
}

// Takes the answer at once but acts on it in a queued call. That call uses this script, so the
// script must live until the menu's loop has run. The menu is the call's context, so Qt drops the
// call if the menu is destroyed first.
void PopupMenuScript::Handle(QMenu* menu)
{
    // The answer comes once the menu's own loop runs: a queued call is the loop's first work.
    const bool scripted = m_next < m_answers.size();
    // With no answer left, 0 sends the menu down the Escape path below, so its loop can still end
    // after the failure is reported.
    const UINT answer = scripted ? m_answers[m_next++] : 0;
    if (!scripted)
        ADD_FAILURE() << "unscripted popup menu";
    QMetaObject::invokeMethod(
        menu,
        [this, menu, answer]() {
            Shown shown;
            shown.pos = menu->pos();
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                const UINT id = a->menu() ? UINT(-1) : a->data().toUInt();
                shown.items.push_back(Item{id, a->text(), a->isEnabled(), a->isCheckable() && a->isChecked()});
                // The loop goes on after a match so that the remaining items are recorded too; if
                // two items share the id, the last one is clicked.
                if (answer && id == answer)
                    chosen = a;
            }
            m_menus.push_back(std::move(shown));
            if (answer && (!chosen || !chosen->isEnabled()))
                ADD_FAILURE() << "the popup menu's item " << answer << (chosen ? " is disabled" : " is not there");
            if (!menu->isVisible())
                ADD_FAILURE() << "the popup menu is not shown";
            // A missing or disabled item, or a hidden menu, has already failed the test; it falls
            // to Escape here so that the run does not wait in the menu.
            if (chosen && chosen->isEnabled() && menu->isVisible()) {
                const QPoint g = menu->mapToGlobal(menu->actionGeometry(chosen).center());
                ClickAt(POINT{g.x(), g.y()});
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        },
        Qt::QueuedConnection);
}

HelpRecorder::HelpRecorder()
{
    if (Recorders().empty())
        HookBeforeRecorders() = SetHelpHook([](DWORD_PTR data, UINT cmd) { Recorders().back()->Record(data, cmd); });
    Recorders().push_back(this);
}

HelpRecorder::~HelpRecorder()
{
    std::erase(Recorders(), this);
    if (Recorders().empty())
        SetHelpHook(std::move(HookBeforeRecorders()));
}

// ---- the fixture --------------------------------------------------------------------------

void PrepareApplication()
{
    QLocale::setDefault(QLocale::c());
    if (!qApp)
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont f(QStringLiteral("DejaVu Sans"), 8);
    QApplication::setFont(f);
    // Taken from the style just set, so this must come after setStyle.
    QApplication::setPalette(QApplication::style()->standardPalette());
}

// The settings and helpers made here, from the profile root on, are undone by TearDown in reverse
// order, so a new one needs its counterpart there.
void AppFixture::SetUp()
{
    PrepareApplication();
    m_profileDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_profileDir->isValid());
    platform::SetProfileRoot(CString::FromQString(m_profileDir->path()));
    TimerClock::SetManual(true);
    m_boxes = std::make_unique<MessageBoxScript>();
    m_menus = std::make_unique<PopupMenuScript>();
    m_help = std::make_unique<HelpRecorder>();
    m_dialogs = std::make_unique<DialogDriver>();
    // The fixture's driver cancels a modal dialog that has no script; the test fails there.
    m_driverHook = platform::SetModalHook([this](UINT id, CWnd* dlg) {
        // Compared with the count after the driver's hook has run: a list that grew, say from 0 to
        // 1, means this dialog had no script.
        const size_t before = m_dialogs->Unscripted().size();
        m_driverHook(id, dlg);
        if (m_dialogs->Unscripted().size() > before)
            ADD_FAILURE() << "unscripted modal dialog (template " << id << ")";
    });
    // Windows that already live here are not counted as leaks: with 2 now and 3 at the end,
    // TearDown reports 1.
    m_windowsAtStart = LiveWindows();
}

void AppFixture::TearDown()
{
    PumpUntilIdle();
    size_t left = LiveWindows();
    if (left > m_windowsAtStart) {
        ADD_FAILURE() << (left - m_windowsAtStart) << " window(s) left alive by the test";
        for (HWND h : platform::detail::AllWindows())
            ::DestroyWindow(h);
    }
    PumpUntilIdle();
    AfxUnlockTempMaps(TRUE);
    // The lambda from SetUp reads m_dialogs, so it is taken out before the driver is destroyed.
    platform::SetModalHook(std::move(m_driverHook));
    m_dialogs.reset();
    m_help.reset();
    m_menus.reset();
    m_boxes.reset();
    TimerClock::SetManual(false);
    platform::SetProfileRoot(CString());
    m_profileDir.reset();
}

QString AppFixture::ProfileDir() const
{
    return m_profileDir ? m_profileDir->path() : QString();
}

// ---- pumping ----------------------------------------------------------------------------------

void PumpUntilIdle()
{
    if (!qApp)
        return;
    // Events that produce further events are followed; a repaint loop cannot hold it up forever.
    int quiet = 0;
    // Three quiet rounds in a row end the loop, since Qt events handled in one round may post
    // messages for the next. If rounds 1 and 2 have work and nothing follows, rounds 3 to 5 are
    // quiet and it stops after five.
    for (int round = 0; round < 200 && quiet < 3; ++round) {
        // Only the message queue counts as work, looked at before and after the round's events; Qt
        // events alone do not reset the quiet count.
        bool work = !platform::detail::QueueEmpty();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Widgets of destroyed windows go now (they are deleted later than their windows).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!platform::detail::QueueEmpty() && platform::detail::LocalLoopDepth() == 0)
            platform::detail::DispatchPosted();
        work = work || !platform::detail::QueueEmpty();
        quiet = work ? 0 : quiet + 1;
    }
}

// ---- input --------------------------------------------------------------------------------------

namespace {

// Fails the test and returns null when the window has no widget, so callers must check the result
// before sending events.
QWidget* TargetOf(HWND h)
{
    QWidget* w = platform::detail::ClientWidgetOf(h);
    EXPECT_NE(w, nullptr) << "no widget for the window";
    return w;
}

// Shifts client coordinates by the client area's origin: with an origin of (3, 20), the point (5,
// 5) becomes (8, 25). Without an entry the point stays as it is.
QPoint ToWidget(HWND h, POINT pt)
{
    platform::detail::WndEntry* e = platform::detail::Entry(h);
    return QPoint(pt.x, pt.y) + (e ? platform::detail::ClientOrigin(e) : QPoint());
}

Qt::KeyboardModifiers Mods(UINT keys)
{
    Qt::KeyboardModifiers m;
    if (keys & MK_SHIFT)
        m |= Qt::ShiftModifier;
    if (keys & MK_CONTROL)
        m |= Qt::ControlModifier;
    return m;
}

} // namespace

void Click(HWND hWnd, POINT pt, UINT keys, bool right)
{
    if (QWidget* w = TargetOf(hWnd))
        QTest::mouseClick(w, right ? Qt::RightButton : Qt::LeftButton, Mods(keys), ToWidget(hWnd, pt));
}

void DoubleClick(HWND hWnd, POINT pt, UINT keys)
{
    QWidget* w = TargetOf(hWnd);
    if (!w)
        return;
    QPoint p = ToWidget(hWnd, pt);
    QTest::mouseClick(w, Qt::LeftButton, Mods(keys), p);
    // The first click may have destroyed the window, and its widget may go with it, so the handle
    // is checked before the second.
    if (::IsWindow(hWnd))
        QTest::mouseDClick(w, Qt::LeftButton, Mods(keys), p);
}

void Drag(HWND hWnd, POINT from, POINT to, UINT keys)
{
    QWidget* w = TargetOf(hWnd);
    if (!w)
        return;
    QPoint a = ToWidget(hWnd, from), b = ToWidget(hWnd, to);
    QTest::mousePress(w, Qt::LeftButton, Mods(keys), a);
    // Four moves, the last one on the end point: from (0, 0) to (40, 20) they are (10, 5), (20,
    // 10), (30, 15) and (40, 20).
    const int steps = 4;
    for (int i = 1; i <= steps && ::IsWindow(hWnd); ++i) {
        QPoint p = a + (b - a) * i / steps;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                         Mods(keys));
        QSpontaneKeyEvent::setSpontaneous(&move);
        QApplication::sendEvent(w, &move);
    }
    if (::IsWindow(hWnd))
        QTest::mouseRelease(w, Qt::LeftButton, Mods(keys), b);
}

void Key(HWND hWnd, UINT vk, UINT keys)
{
    QWidget* w = TargetOf(hWnd);
    if (!w)
        return;
    int key = platform::detail::QtKeyFromVk(vk);
    QString text;
    // VK 'A' is 65, so without Shift it gives 97, 'a', and with Shift 'A'. With Control a letter
    // carries no text. Keys found neither here nor in the keypad table, such as the arrows, send
    // none either.
    if (vk >= 'A' && vk <= 'Z' && !(keys & MK_CONTROL))
        text = QChar(char16_t((keys & MK_SHIFT) ? vk : vk + 32));
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
        text = QChar(char16_t(vk));
    else if (vk == VK_RETURN)
        text = QStringLiteral("\r");
    else if (vk == VK_ESCAPE)
        text = QString(QChar(27));
    else if (vk == VK_BACK)
        text = QString(QChar(8));
    else if (vk == VK_TAB)
        text = QStringLiteral("\t");
    Qt::KeyboardModifiers mods = Mods(keys);
    // the keypad's operators come with the keypad's mark and their character, as the keypad sends them
    const struct {
        UINT vk;
        char16_t ch;
    } keypad[] = {{VK_MULTIPLY, u'*'}, {VK_ADD, u'+'}, {VK_SUBTRACT, u'-'}, {VK_DECIMAL, u'.'}, {VK_DIVIDE, u'/'}};
    for (const auto& k : keypad)
        if (vk == k.vk) {
            mods |= Qt::KeypadModifier;
            text = QChar(k.ch);
        }
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QSpontaneKeyEvent::setSpontaneous(&press);
    QApplication::sendEvent(w, &press);
    if (!::IsWindow(hWnd))
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QSpontaneKeyEvent::setSpontaneous(&release);
    QApplication::sendEvent(w, &release);
}

void Type(HWND hWnd, const QString& text)
{
    QWidget* w = TargetOf(hWnd);
    if (!w)
        return;
    for (QChar c : text) {
        if (!::IsWindow(hWnd))
            return;
        // The key code is the upper-case letter's either way: 'a' sends key 65 with the text "a",
        // and 'A' sends key 65 with Shift and the text "A".
        int key = c.toUpper().unicode();
        Qt::KeyboardModifiers m = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, m, QString(c));
        QSpontaneKeyEvent::setSpontaneous(&press);
        QApplication::sendEvent(w, &press);
        if (!::IsWindow(hWnd))
            return;
        QKeyEvent release(QEvent::KeyRelease, key, m, QString(c));
        QSpontaneKeyEvent::setSpontaneous(&release);
        QApplication::sendEvent(w, &release);
    }
}

namespace {

// The top-level window under a screen point and the point in its coordinates.
QWindow* WindowAt(POINT screen, QPoint* local)
{
    const QPoint g(screen.x, screen.y);
    QWidget* top = QApplication::topLevelAt(g);
    EXPECT_NE(top, nullptr) << "no window at " << screen.x << ", " << screen.y;
    QWindow* w = top ? top->windowHandle() : nullptr;
    if (w)
        *local = w->mapFromGlobal(g);
    return w;
}

} // namespace

void ClickAt(POINT screen, UINT keys, bool right)
{
    QPoint local;
    if (QWindow* w = WindowAt(screen, &local))
        QTest::mouseClick(w, right ? Qt::RightButton : Qt::LeftButton, Mods(keys), local);
}

void DoubleClickAt(POINT screen, UINT keys)
{
    QPoint local;
    if (QWindow* w = WindowAt(screen, &local))
        QTest::mouseDClick(w, Qt::LeftButton, Mods(keys), local);
}

namespace {

// Plays a whole drag: enter, move, then drop, stopping at the first stage that is not accepted.
// True means all three were accepted. No widget under the point gives false without failing the
// test.
bool DropAt(POINT screen, QMimeData* mime)
{
    // Owns the data from here, so it is freed on each return, including the early ones; callers
    // must not delete it.
    std::unique_ptr<QMimeData> owned(mime);
    const QPoint g(screen.x, screen.y);
    QWidget* w = QApplication::widgetAt(g);
    if (w == nullptr)
        return false;
    const QPointF local(w->mapFromGlobal(g));
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(local.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(local, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return drop.isAccepted();
}

} // namespace

bool DropFilesAt(POINT screen, const std::vector<QString>& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.push_back(QUrl::fromLocalFile(p));
    mime->setUrls(urls);
    return DropAt(screen, mime);
}

bool DropTextAt(POINT screen, const QString& text)
{
    auto* mime = new QMimeData;
    mime->setText(text);
    return DropAt(screen, mime);
}

void MoveTo(POINT screen)
{
    QCursor::setPos(QPoint(screen.x, screen.y));
    // A window that has the mouse captured gets the move wherever the pointer is, as the window
    // system's pointer grab delivers it (the offscreen platform has no grab).
    if (HWND cap = ::GetCapture())
        if (QWidget* w = platform::detail::ClientWidgetOf(cap)) {
            // The point may lie outside the widget: with the widget's corner at (100, 100), the
            // screen point (90, 120) becomes (-10, 20).
            const QPoint g(screen.x, screen.y);
            QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(g)), QPointF(g), Qt::NoButton,
                             QApplication::mouseButtons(), QApplication::keyboardModifiers());
            QSpontaneKeyEvent::setSpontaneous(&move);
            QApplication::sendEvent(w, &move);
            return;
        }
    QPoint local;
    if (QWindow* w = WindowAt(screen, &local))
        QTest::mouseMove(w, local);
}

POINT ScreenCentre(HWND hWnd)
{
    RECT rc{};
    ::GetWindowRect(hWnd, &rc);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// ---- images -------------------------------------------------------------------------------------

QImage Grab(CWnd* pWnd)
{
    QWidget* w = pWnd ? platform::detail::WidgetOf(pWnd->m_hWnd) : nullptr;
    return w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage BackBuffer(CWnd* pWnd)
{
    platform::detail::WndEntry* e = pWnd ? platform::detail::Entry(pWnd->m_hWnd) : nullptr;
    if (!e)
        return QImage();
    // A deep copy, so later painting does not change the image the caller holds.
    return platform::detail::SurfaceOf(e)->back.copy();
}

// A pixel counts once, however many of its channels differ. With a tolerance of 2, a difference of
// 2 passes and one of 3 counts. Two null images have equal sizes and no pixels, so they give 0.
int ImageDiff(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    return n;
}

} // namespace platform::test
