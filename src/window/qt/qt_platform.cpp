#include "window/qt/qt_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "window/qt/qt_picture.h"
#include "window/qt/save_dialog.h"

namespace velmo::qt {

void QtPlatform::Beep() { QApplication::beep(); }

void QtPlatform::MessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), QString::fromStdString(text),
                    QMessageBox::Ok, parent_);
    // Texts come from the sheet and from file names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

PicturePtr QtPlatform::LoadPicture(const std::string& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path)) || image.isNull()) return nullptr;
    return std::make_shared<QtPicture>(path, QPixmap::fromImage(std::move(image)));
}

std::string QtPlatform::ProgramDirectory() {
    return QCoreApplication::applicationDirPath().toStdString();
}

SaveDialogAnswer QtPlatform::ShowSave(const std::string& filter, const std::string& fileName) {
    return RunSaveDialog(parent_, filter, fileName);
}

void QtPlatform::EndProgram(int status) {
    // At once: no event loop, no window closing, no handler runs after this.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace velmo::qt
