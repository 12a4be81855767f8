// Test entry point: an application on the offscreen platform with the pinned palette.

#include <platform/gdi/SysColors.h>

#include <QApplication>

#include <gtest/gtest.h>

void RegisterDrawingTestImages();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  platform::ApplyClassicPalette();
  RegisterDrawingTestImages();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
