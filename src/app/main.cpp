#include <QApplication>

#include "window/qt/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    velmo::qt::MainWindow window;
    if (!window.Load()) return 1;
    window.show();
    return QApplication::exec();
}
