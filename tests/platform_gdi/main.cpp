// Test entry point: an application on the offscreen platform with the pinned palette.

#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/SysColors.h>

#include <QApplication>

#include <gtest/gtest.h>

void RegisterDrawingTestImages();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    platform::ApplyClassicPalette();
    RegisterDrawingTestImages();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CGdiObject::DeleteTempMap(); // what the application's idle time does
    return result;
}
