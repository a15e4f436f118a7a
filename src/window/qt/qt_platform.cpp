#include "window/qt/qt_platform.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "controls/bitmap_file.h"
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
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return nullptr;
    // A file cut short decodes, as far as it goes, into a picture with a blank part.
    if (!BitmapIsComplete(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        return nullptr;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return nullptr;
    return std::make_shared<QtPicture>(path, std::move(image));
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
