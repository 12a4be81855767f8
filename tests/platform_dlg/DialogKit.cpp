/*
 * Lets dialog tests run without a person: message boxes are answered from scripted rules and help
 * requests are recorded, both through hooks. The fixture installs the hooks before each test;
 * afterwards it drains pending events, compares the number of live windows and puts the previous
 * hooks back. The main function settles platform plugin, locale, style, font and palette before
 * the first test runs.
 */
#include "DialogKit.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <platform/wnd/Bridge.h>

namespace dlgtest {

MessageBoxes::MessageBoxes()
{
    m_previous = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& r) {
        m_boxes.push_back(r);
        // Rules are tried in the order they were added and the first match wins; an empty fragment
        // matches every text. A box without a rule fails the test but still gets an answer, so
        // nothing blocks.
        for (const auto& rule : m_rules)
            if (r.text.ToQString().contains(rule.first))
                return rule.second;
        ADD_FAILURE() << "unscripted message box: " << r.text.ToQString().toStdString();
        return int(IDCANCEL);
    });
}

MessageBoxes::~MessageBoxes()
{
    platform::SetMessageBoxHook(std::move(m_previous));
}

MessageBoxes& MessageBoxes::Answer(const QString& fragment, int answer)
{
    m_rules.emplace_back(fragment, answer);
    return *this;
}

HelpCalls::HelpCalls()
{
    m_previous = platform::SetHelpHook([this](DWORD_PTR data, UINT cmd) { m_calls.push_back(Call{data, cmd}); });
}

HelpCalls::~HelpCalls()
{
    platform::SetHelpHook(std::move(m_previous));
}

void PumpUntilIdle()
{
    // Handling one event may post others, hence several rounds; the fixed number keeps events that
    // repost themselves from looping forever.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QImage Grab(CWnd* pWnd)
{
    QWidget* w = pWnd ? platform::detail::WidgetOf(pWnd->GetSafeHwnd()) : nullptr;
    return w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

void Fixture::SetUp()
{
    m_boxes = std::make_unique<MessageBoxes>();
    m_help = std::make_unique<HelpCalls>();
    m_windowsAtStart = platform::LiveWindows();
}

void Fixture::TearDown()
{
    // Queued work runs before the count, while the hooks are still in place to catch a late
    // message box.
    PumpUntilIdle();
    EXPECT_EQ(platform::LiveWindows(), m_windowsAtStart) << "windows left alive by the test";
    m_help.reset();
    m_boxes.reset();
}

} // namespace dlgtest

int main(int argc, char** argv)
{
    // A value already set in the environment wins. This must come before QApplication, which picks
    // its platform plugin when constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QApplication::setPalette(QApplication::style()->standardPalette());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
