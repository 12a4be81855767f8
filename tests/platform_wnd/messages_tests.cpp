// Messages: the key/char split, Default() re-delivery, local loops, pre-translation order,
// posted and sent order, reflection, command routing and command UI, the exception boundary.

#include "WndTestUtil.h"

#include <platform/wnd/WinApp.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <stdexcept>
#include <thread>

using namespace platform::test;
using wndtest::Log;

namespace {

// Drives real windows with keys, mouse events and sent or posted messages, then compares what the
// handlers recorded with one expected string. Handlers append short tags to the shared Log(), or
// to a member of their own, so a single joined comparison checks which handlers ran and in what
// order. Table-driven tests build fresh windows per case, and those that compare the log also
// empty it per case. The window objects live on the stack, so a test destroys the top window while
// its objects still exist. Input and posted messages need a pump or a message loop before anything
// shows, while SendMessage delivers before it returns.
class WndMessages : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The log outlives a single test, so entries left by an earlier one would turn up in the
        // next comparison.
        Log().clear();
    }
};

// ---- key/char split --------------------------------------------------------------------------

class CKeyEdit : public CWnd {
public:
    // Each flag decides whether its handler hands the message on to CWnd. The tag is recorded
    // either way, so seen tells what arrived and the edit's text and caret tell what got through.
    bool passDown = true;
    bool passChar = true;
    std::vector<std::string> seen;
    afx_msg void OnKeyDown(UINT nChar, UINT nRep, UINT nFlags)
    {
        seen.push_back("down:" + std::to_string(nChar));
        // Leaving out the base call is what swallows the key: the edit control behind the window
        // then gets no key-down.
        if (passDown)
            CWnd::OnKeyDown(nChar, nRep, nFlags);
    }
    afx_msg void OnChar(UINT nChar, UINT nRep, UINT nFlags)
    {
        seen.push_back("char:" + std::to_string(nChar));
        if (passChar)
            CWnd::OnChar(nChar, nRep, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyEdit, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

struct KeyCase {
    const char* name;
    bool passDown;
    bool passChar;
    // A nonzero value is pressed as a virtual key. With 0 the test types a letter, which gives
    // both a key-down and a char message.
    UINT vk;          // 0: type "a"
    const char* text; // the edit's text afterwards ("ab" before, caret at the end)
    int cursor;
    // Expected tags joined by spaces. Typing "a" gives "down:65 char:97": the key-down carries the
    // virtual key of the A key, the char message the code of the lower-case letter.
    const char* seen;
};

// Swallowing one of the two messages must not hold back the other, because the char message comes
// from translating the key, not from the key-down handler. VK_LEFT has no character, so its cases
// see "down:37" alone; backspace has one, so it sees 8 twice and the deletion follows the char
// message.
TEST_F(WndMessages, KeyDownAndCharReachTheEditIndependently)
{
    const KeyCase cases[] = {
        {"swallowed key-down, delivered char inserts", false, true, 0, "aba", 3, "down:65 char:97"},
        {"delivered key-down, swallowed char inserts nothing", true, false, 0, "ab", 2, "down:65 char:97"},
        {"swallowed navigation key does not move the caret", false, true, VK_LEFT, "ab", 2, "down:37"},
        {"delivered navigation key moves the caret", true, true, VK_LEFT, "ab", 1, "down:37"},
        {"backspace is a character: swallowed key-down still deletes", false, true, VK_BACK, "a", 1, "down:8 char:8"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd host;
        wndtest::MakeHost(&host);
        CKeyEdit edit;
        ASSERT_TRUE(edit.Create(wndtest::EditClass(), u"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &host, 7));
        // The start state is set on the Qt widget itself and so adds nothing to seen. From "ab"
        // with the caret at 2, an inserted "a" gives caret 3, a delivered VK_LEFT or a backspace
        // gives 1, and a swallowed message leaves 2.
        wndtest::EditWidget(&edit)->setText(QStringLiteral("ab"));
        edit.SetFocus();
        edit.passDown = c.passDown;
        edit.passChar = c.passChar;
        if (c.vk)
            Key(edit.m_hWnd, c.vk);
        else
            Type(edit.m_hWnd, QStringLiteral("a"));
        EXPECT_EQ(wndtest::EditWidget(&edit)->text().toStdString(), c.text);
        EXPECT_EQ(wndtest::EditWidget(&edit)->cursorPosition(), c.cursor);
        EXPECT_EQ(wndtest::Join(edit.seen), c.seen);
        // Takes the child edit down with the host while both C++ objects are still in scope.
        host.DestroyWindow();
    }
}

// SendMessage goes past the queue and TranslateMessage, so a sent key-down yields no character and
// a sent WM_CHAR needs no key before it. Trace: x and y give "xy" with the caret at 2, VK_HOME
// moves it to 0, VK_RIGHT to 1, and z lands there to give "xzy".
TEST_F(WndMessages, SentKeyAndCharMessagesAreDeliveredToTheQtEdit)
{
    CWnd host;
    wndtest::MakeHost(&host);
    CWnd edit;
    ASSERT_TRUE(edit.Create(wndtest::EditClass(), u"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &host, 7));
    edit.SetFocus();
    edit.SendMessage(WM_CHAR, 'x');
    edit.SendMessage(WM_CHAR, 'y');
    EXPECT_EQ(wndtest::EditWidget(&edit)->text(), QStringLiteral("xy"));
    edit.SendMessage(WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(wndtest::EditWidget(&edit)->cursorPosition(), 0);
    edit.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(wndtest::EditWidget(&edit)->cursorPosition(), 1);
    edit.SendMessage(WM_CHAR, 'z');
    EXPECT_EQ(wndtest::EditWidget(&edit)->text(), QStringLiteral("xzy"));
    host.DestroyWindow();
}

// ---- local loops -----------------------------------------------------------------------------

class CTracker : public CWnd {
public:
    // Counts the moves that reach the window's own handler. The drag loop keeps a separate count
    // of what it took from the queue, and the test compares the two.
    int moves = 0;
    afx_msg void OnMouseMove(UINT, CPoint) { ++moves; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTracker, CWnd)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

// A drag loop as the program writes them: ends on button-up (commit), Escape (cancel) or quit.
enum class LoopEnd {
    Commit,
    Cancel,
    Quit
};
// Takes the capture and pulls messages itself until one of the three ends. Each exit releases the
// capture first, so no later mouse input is tied to the window. *quitCode is written on Quit
// alone, and *moves is added to without being reset, so the caller sets both to a start value.
LoopEnd RunDragLoop(CWnd* w, int* quitCode, int* moves)
{
    w->SetCapture();
    MSG msg;
    for (;;) {
        // GetMessage returns zero for WM_QUIT, whose wParam holds the code given to
        // PostQuitMessage.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            *quitCode = int(msg.wParam);
            ::ReleaseCapture();
            return LoopEnd::Quit;
        }
        // The message that ends the loop is used up here: it returns before DispatchMessage, so
        // the window's own handlers don't see it. The same holds for Escape below.
        if (msg.message == WM_LBUTTONUP) {
            ::ReleaseCapture();
            return LoopEnd::Commit;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            ::ReleaseCapture();
            return LoopEnd::Cancel;
        }
        // Counted before the dispatch, and then passed on like any other message so that the
        // window's handler counts it too.
        if (msg.message == WM_MOUSEMOVE)
            ++*moves;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

TEST_F(WndMessages, LocalLoopQueuesInputAndEndsOnCommitCancelOrQuit)
{
    struct Case {
        const char* name;
        LoopEnd end;
    } cases[] = {{"commit", LoopEnd::Commit}, {"cancel", LoopEnd::Cancel}, {"quit", LoopEnd::Quit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd host;
        wndtest::MakeHost(&host);
        CTracker t;
        ASSERT_TRUE(t.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1));
        HWND h = t.m_hWnd;
        LoopEnd end = c.end;
        // RunDragLoop blocks until it gets an ending message, so the input has to come from inside
        // it. The zero timer fires once the loop's GetMessage processes Qt events, by which time
        // the capture is set. Handle and end kind are captured by value.
        QTimer::singleShot(0, [h, end] {
            QWidget* w = platform::detail::ClientWidgetOf(h);
            for (QPoint p : {QPoint(10, 10), QPoint(20, 20)}) {
                // A move names no button of its own; the left button stands in the set of held
                // buttons, as it does during a drag.
                QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(w, &move);
            }
            // One way out per case: a button release, an Escape key, or a quit message with code
            // 3, which must come back through quitCode.
            if (end == LoopEnd::Commit)
                QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
            else if (end == LoopEnd::Cancel)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                ::PostQuitMessage(3);
        });
        int quitCode = 0, seenInLoop = 0;
        LoopEnd got = RunDragLoop(&t, &quitCode, &seenInLoop);
        EXPECT_EQ(int(got), int(c.end));
        // The moves came through the loop, and reached the window only as it dispatched them.
        EXPECT_EQ(seenInLoop, 2);
        EXPECT_EQ(t.moves, 2);
        // Holds for all three ends, since every return in the loop releases the capture.
        EXPECT_EQ(::GetCapture(), nullptr);
        if (c.end == LoopEnd::Quit) {
            EXPECT_EQ(quitCode, 3);
        }
        host.DestroyWindow();
    }
}

// ---- pre-translation ---------------------------------------------------------------------------

class CPre : public CWnd {
public:
    // Tells the three nested windows apart in the shared log.
    std::string name;
    bool eat = false;
    // Logs and eats key-downs alone. Other messages pass through here without a trace, so they
    // can't disturb the expected string.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            Log().push_back("pre:" + name);
        // TRUE ends the walk and the message is not dispatched. That is why the cases with an
        // eater have no "key:" entry.
        return eat && pMsg->message == WM_KEYDOWN;
    }
    afx_msg void OnKeyDown(UINT, UINT, UINT) { Log().push_back("key:" + name); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPre, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    bool eat = false;
    // Number of exceptions handed to the application. The exception tests use it to tell those
    // that go through this hook from those that are dealt with before it.
    int wndProcExceptions = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            Log().push_back("pre:app");
        return eat && pMsg->message == WM_KEYDOWN;
    }
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override
    {
        ++wndProcExceptions;
        // The base class still does its own reporting, so the message box the tests expect comes
        // up as usual.
        return CWinApp::ProcessWndProcException(e, pMsg);
    }
};

// The walk starts at the window the key is meant for and climbs the parent chain, with the
// application last. With "middle" as eater the log stops at "pre:inner pre:middle": neither outer
// nor the application is asked, and inner's key handler does not run.
TEST_F(WndMessages, PreTranslateRunsFromTheTargetUpToTheApplication)
{
    struct Case {
        const char* eater;
        const char* log;
    } cases[] = {
        {"", "pre:inner pre:middle pre:outer pre:app key:inner"},
        {"middle", "pre:inner pre:middle"},
        {"app", "pre:inner pre:middle pre:outer pre:app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eater);
        Log().clear();
        // Constructing the object is enough to make it the application that the walk ends at;
        // nothing else here registers it.
        CTestApp app;
        app.eat = std::string(c.eater) == "app";
        CPre outer, middle, inner;
        outer.name = "outer";
        middle.name = "middle";
        inner.name = "inner";
        middle.eat = std::string(c.eater) == "middle";
        ASSERT_TRUE(
            outer.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
        // The parent links made here are the path the walk follows: inner's parent is middle,
        // middle's parent is outer.
        ASSERT_TRUE(middle.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 150), &outer, 1));
        ASSERT_TRUE(inner.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &middle, 2));
        inner.SetFocus();
        Key(inner.m_hWnd, VK_F5);
        EXPECT_EQ(wndtest::Join(Log()), c.log);
        outer.DestroyWindow();
    }
}

// ---- posted and sent ---------------------------------------------------------------------------

#define WM_TEST_A (WM_USER + 10)
// These codes lie above WM_USER, so they can't be mistaken for system messages that the layer
// sends during creation or destruction.
#define WM_TEST_B (WM_USER + 11)
#define WM_TEST_C (WM_USER + 12)

// Probe for nesting and queueing: handling A sends B and posts C. B must therefore fall between
// A's two tags, while C must wait behind everything queued before it.
class COrder : public CWnd {
public:
    afx_msg LRESULT OnA(WPARAM w, LPARAM)
    {
        Log().push_back("A" + std::to_string(w) + "-begin");
        // Runs OnB to its end before the next line, which puts "B" before the "-end" tag.
        SendMessage(WM_TEST_B);
        // Merely queues; OnC runs in a later dispatch, after OnA has returned.
        PostMessage(WM_TEST_C);
        Log().push_back("A" + std::to_string(w) + "-end");
        return 0;
    }
    afx_msg LRESULT OnB(WPARAM, LPARAM)
    {
        Log().push_back("B");
        // A value other than 0 shows that SendMessage passes back the handler's own result and not
        // a default.
        return 42;
    }
    afx_msg LRESULT OnC(WPARAM, LPARAM)
    {
        Log().push_back("C");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COrder, CWnd)
    ON_MESSAGE(WM_TEST_A, OnA)
    ON_MESSAGE(WM_TEST_B, OnB)
    ON_MESSAGE(WM_TEST_C, OnC)
END_MESSAGE_MAP()

TEST_F(WndMessages, SentMessagesRunAtOncePostedOnesInOrderLater)
{
    COrder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(w.SendMessage(WM_TEST_B), 42);
    // Drops the "B" logged by the send above, so that the later checks see posted messages alone.
    Log().clear();
    EXPECT_TRUE(w.PostMessage(WM_TEST_A, 1));
    EXPECT_TRUE(w.PostMessage(WM_TEST_A, 2));
    EXPECT_TRUE(Log().empty()); // nothing runs before the queue is dispatched
    PumpUntilIdle();
    // A1 and A2 are queued first. A1 posts its C behind A2, and A2 posts another C behind that
    // one, so both come at the end.
    EXPECT_EQ(wndtest::Join(Log()), "A1-begin B A1-end A2-begin B A2-end C C");
    // Kept because DestroyWindow clears m_hWnd, while the checks below need the old handle value.
    HWND gone = w.m_hWnd;
    w.DestroyWindow();
    // A dead handle makes the post fail, and the send returns 0 where the live window answered 42.
    EXPECT_FALSE(::PostMessage(gone, WM_TEST_A, 0, 0));
    EXPECT_EQ(::SendMessage(gone, WM_TEST_B, 0, 0), 0);
}

TEST_F(WndMessages, PeekMessageTakesOnlyWhatItsFilterAsksFor)
{
    COrder w, other;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    // Queued first and for the other window, so that a peek filtered on w must step over it and
    // the unfiltered peek must find it.
    other.PostMessage(WM_TEST_C, 1);
    w.PostMessage(WM_TEST_C, 2);
    w.PostMessage(WM_TEST_B, 3);
    MSG msg;
    // Window and code both have to match: messages 1 and 2 stay queued and 3 is taken from behind
    // them.
    ASSERT_TRUE(::PeekMessage(&msg, w.m_hWnd, WM_TEST_B, WM_TEST_B, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    // Two zeros mean any message code. PM_NOREMOVE leaves the message queued, so it is still there
    // for the final pump.
    ASSERT_TRUE(::PeekMessage(&msg, w.m_hWnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(::PeekMessage(&msg, w.m_hWnd, WM_TEST_A, WM_TEST_A, PM_REMOVE));
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u); // no filter: the queue's order
    PumpUntilIdle();
    // Message 2 is the one left. Messages 1 and 3 were removed by the peeks and not dispatched, so
    // their handlers did not run.
    EXPECT_EQ(wndtest::Join(Log()), "C");
    w.DestroyWindow();
    other.DestroyWindow();
}

TEST_F(WndMessages, MessagesPostedFromAnotherThreadAreDispatchedOnTheGuiThreadInOrder)
{
    COrder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    // The thread gets a copy of the handle and does not touch the window object, which belongs to
    // the GUI thread.
    std::thread poster([h = w.m_hWnd] {
        for (int i = 1; i <= 3; ++i)
            ::PostMessage(h, WM_TEST_A, WPARAM(i), 0);
    });
    // Joining before the pump makes sure all three messages are queued before the first is
    // handled. Otherwise a C posted by A1 could get in ahead of A3 and the expected order would
    // depend on timing.
    poster.join();
    PumpUntilIdle();
    EXPECT_EQ(wndtest::Join(Log()), "A1-begin B A1-end A2-begin B A2-end A3-begin B A3-end C C C");
    w.DestroyWindow();
}

TEST_F(WndMessages, MessagesPostedToAWindowDestroyedMeanwhileAreDropped)
{
    COrder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    w.PostMessage(WM_TEST_C);
    w.DestroyWindow();
    // Leaves in the log just what the pump delivers. The message was posted while the window was
    // alive, so it is the delivery that has to be dropped.
    Log().clear();
    PumpUntilIdle();
    EXPECT_TRUE(Log().empty());
}

// ---- reflection --------------------------------------------------------------------------------

#define CODE_TEST 0x1234
// Unsigned arithmetic wraps this to 4294967257, the form a negative notification code takes in an
// unsigned field. The control code above has to fit in 16 bits, as it travels in the high word of
// WM_COMMAND's wParam.
#define NM_TEST (0U - 39U)

class CParentOfControl : public CWnd {
public:
    afx_msg void OnControlCode() { Log().push_back("parent:command"); }
    // Answers 2 where the controls' handlers answer 1, so the value returned by SendMessage tells
    // who had the last word.
    afx_msg void OnNotifyTest(NMHDR*, LRESULT* pResult)
    {
        Log().push_back("parent:notify");
        *pResult = 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentOfControl, CWnd)
    ON_CONTROL(CODE_TEST, 5, OnControlCode)
    ON_NOTIFY(NM_TEST, 5, OnNotifyTest)
END_MESSAGE_MAP()

class CPlainReflect : public CWnd {
public:
    // A plain reflect entry has no return value to decline with, so the message ends at the
    // control.
    afx_msg void OnCode() { Log().push_back("control:command"); }
    afx_msg void OnNotify_(NMHDR*, LRESULT* pResult)
    {
        Log().push_back("control:notify");
        *pResult = 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlainReflect, CWnd)
    ON_CONTROL_REFLECT(CODE_TEST, OnCode)
    ON_NOTIFY_REFLECT(NM_TEST, OnNotify_)
END_MESSAGE_MAP()

class CExReflect : public CWnd {
public:
    // Returned by both handlers: TRUE keeps the message at the control, FALSE sends it on to the
    // parent as well.
    BOOL handled = FALSE;
    afx_msg BOOL OnCode()
    {
        Log().push_back("control:command");
        return handled;
    }
    // Writes its answer even when it returns FALSE; the parent's handler then runs later and
    // overwrites the 1 with 2.
    afx_msg BOOL OnNotify_(NMHDR*, LRESULT* pResult)
    {
        Log().push_back("control:notify");
        *pResult = 1;
        return handled;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExReflect, CWnd)
    ON_CONTROL_REFLECT_EX(CODE_TEST, OnCode)
    ON_NOTIFY_REFLECT_EX(NM_TEST, OnNotify_)
END_MESSAGE_MAP()

class CTypedItem : public CWnd {
    // Gives the class its runtime type record, without which RUNTIME_CLASS and IsKindOf could not
    // tell it from a plain CWnd.
    DECLARE_DYNAMIC(CTypedItem)
};
IMPLEMENT_DYNAMIC(CTypedItem, CWnd)

TEST_F(WndMessages, WindowsWithoutAProgramObjectGetAnObjectOfTheirClassKind)
{
    platform::WndClass c;
    c.name = u"TestTypedItem";
    // Called for a window of this class that has no C++ object when one is asked for, so
    // GetDlgItem yields a CTypedItem and not a bare CWnd.
    c.makeObject = [] { return new CTypedItem; };
    platform::RegisterWndClass(c);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    // Creates the bare window by handle, with no CWnd of the program attached to it.
    HWND h = platform::CreateWindowHandle(0, u"TestTypedItem", u"", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, 4);
    ASSERT_NE(h, nullptr);
    CWnd* item = parent.GetDlgItem(4);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsKindOf(RUNTIME_CLASS(CTypedItem)));
    EXPECT_EQ(CWnd::FromHandle(h), item); // the same object every time
    // Attaching an object of the program replaces it.
    CTypedItem mine;
    ASSERT_TRUE(mine.SubclassWindow(h));
    EXPECT_EQ(parent.GetDlgItem(4), &mine);
    parent.DestroyWindow();
    // Destroying the parent destroys the child as well, and that detaches the object on the stack
    // from its handle.
    EXPECT_EQ(mine.m_hWnd, nullptr);
}

// Sends one command and one notification to the parent and watches where each goes. In the FALSE
// case both pass through the control to the parent, giving four tags and the result 2. In the TRUE
// and plain cases the control ends both, giving two tags and the result 1.
TEST_F(WndMessages, ReflectionReachesTheControlFirstAndExEntriesMayPassItOn)
{
    struct Case {
        const char* name;
        int kind; // 0 plain reflect, 1 _EX returning FALSE, 2 _EX returning TRUE, 3 no object
        const char* log;
        LRESULT result;
    } cases[] = {
        {"plain reflect ends it", 0, "control:command control:notify", 1},
        {"_EX FALSE: the parent runs after and its answer stands", 1,
         "control:command parent:command control:notify parent:notify", 2},
        {"_EX TRUE ends it", 2, "control:command control:notify", 1},
        {"control without an object: the parent only", 3, "parent:command parent:notify", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        CParentOfControl parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
        CPlainReflect plain;
        CExReflect ex;
        HWND ctl = nullptr;
        if (c.kind == 0) {
            ASSERT_TRUE(plain.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), &parent, 5));
            ctl = plain.m_hWnd;
        } else if (c.kind == 3) {
            // A handle without an object has no message map to reflect into, so the parent's
            // entries are the first to match.
            ctl = platform::CreateWindowHandle(0, nullptr, u"", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, 5);
        } else {
            ex.handled = c.kind == 2;
            ASSERT_TRUE(ex.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), &parent, 5));
            ctl = ex.m_hWnd;
        }
        ASSERT_NE(ctl, nullptr);
        // The low word of wParam carries the control id 5, the high word the code, and lParam the
        // control's handle, which is what tells the parent where to reflect to.
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(5, CODE_TEST), reinterpret_cast<LPARAM>(ctl));
        NMHDR hdr{ctl, 5, NM_TEST};
        LRESULT r = parent.SendMessage(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&hdr));
        EXPECT_EQ(wndtest::Join(Log()), c.log);
        EXPECT_EQ(r, c.result);
        parent.DestroyWindow();
    }
}

class CScrollParent : public CWnd {
public:
    afx_msg void OnVScroll(UINT, UINT, CScrollBar*) { Log().push_back("parent:vscroll"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScrollParent, CWnd)
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

class CBarReflect : public CWnd {
public:
    // Receives the scroll code and position already split out of wParam.
    void VScroll(UINT code, UINT pos) { Log().push_back("bar:" + std::to_string(code) + "," + std::to_string(pos)); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarReflect, CWnd)
    ON_WM_VSCROLL_REFLECT()
END_MESSAGE_MAP()

TEST_F(WndMessages, ScrollMessagesFromABarGoToTheBarsReflectEntryOnly)
{
    CScrollParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    CBarReflect bar;
    ASSERT_TRUE(bar.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 50), &parent, 9));
    // The handle in lParam marks the message as coming from a bar. SB_THUMBTRACK is 5, so the
    // entry reads "bar:5,17". The next send has no handle and goes to the parent's own handler.
    parent.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 17), reinterpret_cast<LPARAM>(bar.m_hWnd));
    parent.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0); // the window's own bar
    EXPECT_EQ(wndtest::Join(Log()), "bar:5,17 parent:vscroll");
    parent.DestroyWindow();
}

// ---- commands and command UI --------------------------------------------------------------------

class CCommands : public CWnd {
public:
    bool allow102 = false;
    afx_msg void On100() { Log().push_back("100"); }
    afx_msg void On101() { Log().push_back("101"); }
    afx_msg void OnUpdate101(CCmdUI* ui) { ui->Enable(FALSE); }
    afx_msg void OnUpdate103(CCmdUI* ui) { ui->Enable(TRUE); }
    // Returning FALSE says the command is not handled, though the handler has run and logged.
    afx_msg BOOL OnEx(UINT id)
    {
        Log().push_back("ex" + std::to_string(id));
        return FALSE;
    }
    // Serves ids 200 to 210, so it overlaps the _EX entry at 200.
    afx_msg void OnRange(UINT id) { Log().push_back("range" + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommands, CWnd)
    ON_COMMAND(100, On100)
    ON_COMMAND(101, On101)
    ON_UPDATE_COMMAND_UI(101, OnUpdate101)
    ON_UPDATE_COMMAND_UI(103, OnUpdate103)
    ON_COMMAND_EX(200, OnEx)
    ON_COMMAND_RANGE(200, 210, OnRange)
END_MESSAGE_MAP()

TEST_F(WndMessages, UpdateUIDisablesItemsWithoutHandlers)
{
    CCommands w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    struct Case {
        UINT id;
        // 100 and 205 have a command handler and no update handler, so they stay enabled. 101 has
        // both and its update handler disables it. 102 has neither and is disabled. 103 has no
        // command handler, but its update handler enables it.
        BOOL enabled;
    } cases[] = {{100, TRUE}, {101, FALSE}, {102, FALSE}, {103, TRUE}, {205, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        platform::TestCmdUI ui;
        ui.m_nID = c.id;
        // The TRUE asks for items without any handler to be disabled, which is what turns 102 off.
        ui.DoUpdate(&w, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.enabled);
    }
    // A window as the item: enabling follows the command.
    CWnd button;
    ASSERT_TRUE(button.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 5, 5), &w, 102));
    CCmdUI ui;
    ui.m_nID = 102;
    // With a window set as the item, Enable acts on that window, so the result is read from the
    // button and not from the CCmdUI.
    ui.m_pOther = &button;
    ui.DoUpdate(&w, TRUE);
    EXPECT_FALSE(button.IsWindowEnabled());
    w.DestroyWindow();
}

TEST_F(WndMessages, MenuCommandsRouteThroughTheMapAndDisabledOnesDoNotRun)
{
    CCommands w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    w.SendMessage(WM_COMMAND, 100);
    w.SendMessage(WM_COMMAND, 101); // its update handler disables it
    w.SendMessage(WM_COMMAND, 207);
    // An _EX handler that says "not handled" lets routing go on to the next target.
    EXPECT_FALSE(w.OnCmdMsg(200, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(w.OnCmdMsg(100, CN_COMMAND, nullptr, nullptr));
    // No "101", because the command was disabled. No "range200" either: once the _EX entry at 200
    // has declined, the range entry in the same map is not tried.
    EXPECT_EQ(wndtest::Join(Log()), "100 range207 ex200 100");
    w.DestroyWindow();
}

// ---- exception boundary --------------------------------------------------------------------------

class CThrower : public CWnd {
public:
    // Picks what OnThrow raises, by the numbers in its switch.
    int what = 0;
    bool failCreate = false;
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        // Throws before the base handler runs, so the exception leaves in the middle of window
        // creation.
        if (failCreate)
            AfxThrowNotSupportedException();
        return CWnd::OnCreate(cs);
    }
    afx_msg LRESULT OnThrow(WPARAM, LPARAM)
    {
        // The cases need no break, because each one leaves by an exception.
        switch (what) {
        case 0: AfxThrowUserException();
        case 1: AfxThrowNotSupportedException();
        case 2: throw std::runtime_error("disk on fire");
        case 3: throw 7;
        case 4: AfxThrowFileException(CFileException::fileNotFound, ENOENT, u"notes.txt");
        // Differs from the 0 that the test expects after an exception, so a send that did not
        // throw would be noticed.
        default: return 5;
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrower, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_USER + 1, OnThrow)
END_MESSAGE_MAP()

TEST_F(WndMessages, ExceptionsStopAtTheMessageBoundary)
{
    struct Case {
        const char* name;
        int what;
        // Expected calls of the application's hook. The hook takes a CException, so the standard
        // exception and the thrown int can't go through it; the user exception ends before it.
        int appReports;
        size_t boxes;
        const char* boxFragment;
    } cases[] = {
        {"user exception: silent", 0, 0, 0, ""},
        {"framework exception: the application reports it", 1, 1, 1, ""},
        {"framework exception with a message: the box shows it", 4, 1, 1, "notes.txt"},
        {"standard exception: a box with its text", 2, 0, 1, "disk on fire"},
        {"anything else: a box with the fixed text", 3, 0, 1, "unexpected"},
    };
    // the framework's texts, as every program registers them at its start
    RegisterResources_platform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before anything is thrown, so that equality at the end of the case proves the
        // caught exception objects were deleted.
        const long live = platform::LiveExceptions();
        CTestApp app;
        MessageBoxScript boxes;
        // The script answers the boxes with OK and records them, so the test can count them and
        // read their text.
        boxes.Answer(QString(), IDOK);
        CThrower w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
        w.what = c.what;
        // The exception is turned into a result of 0 and does not come out of SendMessage.
        EXPECT_EQ(w.SendMessage(WM_USER + 1), 0);
        EXPECT_EQ(app.wndProcExceptions, c.appReports);
        // An assertion that stops the test, because the first box is read by index below.
        ASSERT_EQ(boxes.Count(), c.boxes);
        if (c.boxes) {
            EXPECT_TRUE(
                boxes.Boxes()[0].text.ToQString().contains(QString::fromUtf8(c.boxFragment), Qt::CaseInsensitive))
                << boxes.Boxes()[0].text.ToQString().toStdString();
        }
        EXPECT_TRUE(::IsWindow(w.m_hWnd)); // the window lives on
        EXPECT_EQ(platform::LiveExceptions(), live) << "the boundary deletes what it takes";
        w.DestroyWindow();
    }
}

TEST_F(WndMessages, AnExceptionInOnCreateFailsTheCreation)
{
    CTestApp app;
    MessageBoxScript boxes;
    boxes.Answer(QString(), IDOK);
    CThrower w;
    w.failCreate = true;
    // Compared again after the failed creation, to show that the half-made window is gone and not
    // just detached from w.
    size_t before = platform::LiveWindows();
    EXPECT_FALSE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(platform::LiveWindows(), before);
    // Creation goes through the same boundary as other messages, so the application is told once
    // here as well.
    EXPECT_EQ(app.wndProcExceptions, 1);
}

} // namespace
