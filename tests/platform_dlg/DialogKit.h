// The small kit the dialog tests run on: the application set up as the window tests expect
// (offscreen, Fusion, pinned fonts, C locale), scripted message boxes, recorded help, pumping,
// grabbing. It needs the dialog layer only.
#pragma once

#include <platform/wnd/CWnd.h>
#include <platform/wnd/WinApp.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace dlgtest {

// Answers message boxes by text fragment (first rule wins) and records every box; a box no
// rule answers fails the test and answers IDCANCEL.
class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();
    MessageBoxes& Answer(const QString& fragment, int answer);
    const std::vector<platform::MessageBoxRequest>& Boxes() const { return m_boxes; }
    size_t Count() const { return m_boxes.size(); }

private:
    std::vector<std::pair<QString, int>> m_rules;
    std::vector<platform::MessageBoxRequest> m_boxes;
    platform::MessageBoxHook m_previous;
};

class HelpCalls {
public:
    struct Call {
        DWORD_PTR data;
        UINT command;
    };
    HelpCalls();
    ~HelpCalls();
    const std::vector<Call>& Calls() const { return m_calls; }

private:
    std::vector<Call> m_calls;
    platform::HelpHook m_previous;
};

void PumpUntilIdle();
QImage Grab(CWnd* pWnd);

// Every window a test leaves is a failure (and is destroyed).
class Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<MessageBoxes> m_boxes;
    std::unique_ptr<HelpCalls> m_help;

private:
    size_t m_windowsAtStart = 0;
};

} // namespace dlgtest
