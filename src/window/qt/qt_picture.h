#pragma once

#include <QPixmap>
#include <string>

#include "controls/picture.h"

namespace velmo::qt {

// A cell picture loaded by the Qt platform, ready to draw.
class QtPicture : public Picture {
public:
    QtPicture(std::string source, QPixmap pixmap)
        : Picture(std::move(source)), pixmap_(std::move(pixmap)) {}
    const QPixmap& Pixmap() const { return pixmap_; }

private:
    QPixmap pixmap_;
};

}  // namespace velmo::qt
