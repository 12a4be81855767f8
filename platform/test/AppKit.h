#pragma once
// The test kit of the window layer: an application fixture for headless window tests,
// scripted message boxes, help recording, pumping until idle, synthetic input through the
// bridge, and image helpers.

#include <platform/wnd/CWnd.h>
#include <platform/wnd/WinApp.h>
#include <platform/test/DialogDriver.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

#include <QTemporaryDir>

class QMenu;

namespace platform::test {

// Answers message boxes by text fragment; every box is recorded. A box that no rule
// answers fails the test (and answers IDCANCEL) instead of blocking. Scripts may be nested
// and replaced in any order: the newest live script answers.
class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    // A box whose text contains `fragment` is answered with `answer` (first rule wins;
    // rules stay until the script ends).
    MessageBoxScript& Answer(const QString& fragment, int answer);
    const std::vector<MessageBoxRequest>& Boxes() const { return m_boxes; }
    size_t Count() const { return m_boxes.size(); }

    int Handle(const MessageBoxRequest& r);

private:
    struct Rule {
        QString fragment;
        int answer;
    };
    std::vector<Rule> m_rules;
    std::vector<MessageBoxRequest> m_boxes;
};

// Answers the popup menus that TrackPopupMenu runs, from inside their loop, the way a user does:
// a click at the chosen item's position, or Escape. Each menu takes the next answer in order and
// is recorded with its items as they showed. A menu with no answer left (or whose chosen item is
// missing or disabled) fails the test and is closed with Escape instead of blocking. Scripts may
// be nested: the newest live script answers.
class PopupMenuScript {
public:
    struct Item {
        UINT id = 0; // (UINT)-1 for a submenu
        QString text;
        bool enabled = false;
        bool checked = false;
    };
    struct Shown {
        std::vector<Item> items; // separators left out
        QPoint pos;              // where the menu showed, in screen coordinates
    };

    PopupMenuScript();
    ~PopupMenuScript();
    PopupMenuScript(const PopupMenuScript&) = delete;
    PopupMenuScript& operator=(const PopupMenuScript&) = delete;

    // The next menu: click the item whose command is nID.
    PopupMenuScript& Choose(UINT nID);
    // The next menu: close it with Escape.
    PopupMenuScript& Escape();
    const std::vector<Shown>& Menus() const { return m_menus; }
    size_t Count() const { return m_menus.size(); }
    // The item of the last menu shown whose command is nID, or NULL.
    const Item* LastItem(UINT nID) const;

    void Handle(QMenu* menu);

private:
    std::vector<UINT> m_answers; // 0: Escape
    size_t m_next = 0;
    std::vector<Shown> m_menus;
};

// Records help requests; nothing opens. The newest live recorder records.
class HelpRecorder {
public:
    struct Call {
        DWORD_PTR data;
        UINT command;
    };
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;
    const std::vector<Call>& Calls() const { return m_calls; }
    void Record(DWORD_PTR data, UINT command) { m_calls.push_back(Call{data, command}); }

private:
    std::vector<Call> m_calls;
};

// Offscreen, Fusion, pinned fonts and palette, C locale, a temporary profile root, the
// manual timer clock, message boxes and popup menus armed (an unscripted box or menu fails the
// test), help recorded,
// modal dialogs driven by m_dialogs (a modal dialog without a script fails the test at once
// and is cancelled; a DialogDriver the test makes itself takes over while it lives).
// TearDown destroys windows the test left and checks that none leaked.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary directory the profile goes to.
    QString ProfileDir() const;

    std::unique_ptr<MessageBoxScript> m_boxes;
    std::unique_ptr<PopupMenuScript> m_menus;
    std::unique_ptr<HelpRecorder> m_help;
    std::unique_ptr<DialogDriver> m_dialogs;

private:
    platform::ModalHook m_driverHook;
    std::unique_ptr<QTemporaryDir> m_profileDir;
    size_t m_windowsAtStart = 0;
};

// Points the profile files at a directory (empty: the user's configuration directory).
inline void SetProfileRoot(const QString& dir)
{
    platform::SetProfileRoot(CString::FromQString(dir));
}

// Prepares the running QApplication as the fixture expects (called by the test main).
void PrepareApplication();

// Dispatches posted messages, pending paints and Qt events until nothing is left.
void PumpUntilIdle();

// Real Qt input events through the bridge (client coordinates; keys: MK_SHIFT, MK_CONTROL).
void Click(HWND hWnd, POINT pt, UINT keys = 0, bool right = false);
void DoubleClick(HWND hWnd, POINT pt, UINT keys = 0);
void Drag(HWND hWnd, POINT from, POINT to, UINT keys = 0);
// Key: the keypad's operators (VK_MULTIPLY, VK_ADD, ...) come as the keypad sends them.
void Key(HWND hWnd, UINT vk, UINT keys = 0);
void Type(HWND hWnd, const QString& text);
// Real Qt mouse input at a screen position, delivered through the top-level window under it as
// the window system delivers it: Qt finds the window under the point (stacking and windows
// transparent to the mouse included), and two clicks in quick succession make a double click.
// MoveTo also puts the cursor there (GetCursorPos answers the point).
void ClickAt(POINT screen, UINT keys = 0, bool right = false);
void DoubleClickAt(POINT screen, UINT keys = 0);
void MoveTo(POINT screen);
// Files of the file system dragged onto the widget under a screen position and dropped there
// (the drag enters, moves and drops as the window system delivers it). Answers whether the
// widget accepted the drag.
bool DropFilesAt(POINT screen, const std::vector<QString>& paths);
// Text dragged there and dropped (a drag that carries no file).
bool DropTextAt(POINT screen, const QString& text);
// The centre of a window in screen coordinates.
POINT ScreenCentre(HWND hWnd);

// The window as it is composited on the screen, and its raw back buffer.
QImage Grab(CWnd* pWnd);
QImage BackBuffer(CWnd* pWnd);
// The number of pixels whose channels differ by more than `tolerance` (different sizes:
// every pixel of the larger image).
int ImageDiff(const QImage& a, const QImage& b, int tolerance = 0);

} // namespace platform::test
