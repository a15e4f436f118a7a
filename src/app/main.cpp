#include <QApplication>
#include <QStringList>

#include "window/qt/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    velmo::qt::MainWindow window;
    if (!window.Load()) return 1;
    window.show();
    // `velmo FILE` opens the first game of FILE as it is read, the window already taking input
    // (a missing picture ends the program then); further arguments are left alone.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) window.OpenFileInBackground(arguments.at(1));
    return QApplication::exec();
}
