#include "window/qt/qt_picture.h"

namespace velmo::qt {

namespace {

// Pictures up to this many pixels are made ready for the screen once, at 4 bytes a pixel.
constexpr qsizetype kConvertedPixels = 1024 * 1024;

bool DrawnAsItIs(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

QtPicture::QtPicture(std::string source, QImage image)
    : Picture(std::move(source)), image_(std::move(image)) {
    image_.setDevicePixelRatio(1.0);
    if (!DrawnAsItIs(image_.format()) &&
        static_cast<qsizetype>(image_.width()) * image_.height() <= kConvertedPixels) {
        image_.convertTo(image_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
    }
}

void QtPicture::Draw(QPainter& painter, const QPoint& topLeft, const QRect& clip) const {
    const QRect shown = QRect(topLeft, image_.size()) & clip;
    if (shown.isEmpty()) return;
    const QRect part = shown.translated(-topLeft);
    if (DrawnAsItIs(image_.format())) {
        painter.drawImage(shown.topLeft(), image_, part);
    } else {
        // Only the part shown is converted for the screen, never the whole picture.
        painter.drawImage(shown.topLeft(), image_.copy(part));
    }
}

}  // namespace velmo::qt
