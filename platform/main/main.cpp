// The program's entry point. Until the application framework's run loop exists,
// it shows an empty main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("StoreDesk"));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
