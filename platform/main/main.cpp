// The program's entry point: builds the QApplication with the pinned style, fonts and
// palette, records the command line and runs the program's RunApplication().

#include <platform/wnd/WinApp.h>
#include <platform/wnd/WndStrings.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    // Layout is measured at 96 dpi everywhere.
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "96");
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    platform::RegisterResources_wnd();
    platform::ProgramCommandLine() = platform::BuildCommandLine(argc, argv);
    return RunApplication();
}
