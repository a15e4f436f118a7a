#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <string>

#include "controls/picture.h"

namespace velmo::qt {

// A cell picture loaded by the Qt platform, ready to draw. A cell shows only the part of its
// picture that falls within it, so only that part is ever made ready for the screen: a picture
// much larger than a cell stays in the compact form it was decoded to (a 5000 x 5000 one-bit
// picture takes 3 MB, where 32 bits a pixel would take 100 MB).
class QtPicture : public Picture {
public:
    QtPicture(std::string source, QImage image);
    QtPicture(std::string source, const QPixmap& pixmap)
        : QtPicture(std::move(source), pixmap.toImage()) {}

    QSize Size() const { return image_.size(); }

    // Draws the picture with its top-left corner at `topLeft`, only where it falls within `clip`.
    void Draw(QPainter& painter, const QPoint& topLeft, const QRect& clip) const;

private:
    QImage image_;
};

}  // namespace velmo::qt
