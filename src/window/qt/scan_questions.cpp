/*
 * Asks the user, one cell at a time, about the cells a scanned sheet left in doubt. Update takes
 * the first cell of the form's unsure list and fills the labels with its crop, question and keys;
 * keyPressEvent reads the same list anew and sends the answer to the form. No question is stored
 * here, so the form's scan is the one source for both. Place finds a spot beside the window, when
 * the panel appears and when the event filter sees the other panel come over it.
 */
#include "window/qt/scan_questions.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <optional>

#include "window/form.h"

namespace velmo::qt {

namespace {

// The crop is shown at twice its size: a digit reads at a glance.
constexpr int kCropZoom = 2;

}  // namespace

// A tool window with a frame of its own, owned by the window. The filter on clearOf is what tells
// this panel that the other one has opened, moved or grown; clearOf may be null, and Place then
// has only the window to avoid.
ScanQuestions::ScanQuestions(Form& form, QWidget* window, QWidget* clearOf)
    : QWidget(window, Qt::Tool), form_(form), window_(window), clearOf_(clearOf) {
    setObjectName(QStringLiteral("ScanQuestions"));
    setWindowTitle(QStringLiteral("Questions about the sheet"));
    auto* layout = new QVBoxLayout(this);
    crop_ = new QLabel(this);
    crop_->setObjectName(QStringLiteral("questionCrop"));
    question_ = new QLabel(this);
    question_->setObjectName(QStringLiteral("questionText"));
    QFont big = question_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    question_->setFont(big);
    keys_ = new QLabel(this);
    layout->addWidget(crop_, 0, Qt::AlignHCenter);
    layout->addWidget(question_);
    layout->addWidget(keys_);
    if (clearOf_ != nullptr) clearOf_->installEventFilter(this);
}

QString ScanQuestions::QuestionText() const { return question_->text(); }

void ScanQuestions::Update() {
    const std::vector<int> unsure = form_.Scan().UnsureCells();
    if (unsure.empty()) {
        hide();
        return;
    }
    const Square square = Square::OfCell(unsure.front());
    const cv::Mat crop = form_.Scan().Crop(square);
    if (!crop.empty()) {
        // The QImage borrows the crop's pixels without copying them, and step gives the bytes from
        // one row to the next, which may exceed the width. The crop must live until the enlarged
        // pixmap has been made; the label then keeps the pixmap, not the crop.
        const QImage image(crop.data, crop.cols, crop.rows, static_cast<int>(crop.step),
                           QImage::Format_Grayscale8);
        crop_->setPixmap(
            QPixmap::fromImage(image.scaled(crop.cols * kCropZoom, crop.rows * kCropZoom)));
    }
    question_->setText(QString::fromStdString(form_.Scan().Question(square)));
    const std::vector<int> offered = form_.Scan().Offered(square);
    QString keys;
    // Keys count from 1 in the order offered: readings 23 and 28 give "1: 23, 2: 28".
    // keyPressEvent relies on the same order.
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (!keys.isEmpty()) keys += QStringLiteral(", ");
        keys += QString::number(i + 1) + QStringLiteral(": ") +
                (offered[i] == 0 ? QStringLiteral("empty") : QString::number(offered[i]));
    }
    const QString count = unsure.size() == 1 ? QStringLiteral("1 question")
                                             : QStringLiteral("%1 questions").arg(unsure.size());
    keys_->setText(keys + QStringLiteral(", 0: empty; Escape closes (%1)").arg(count));
    // Placed only on appearing, so a panel the user has dragged stays put from one question to the
    // next.
    if (!isVisible()) {
        Place();
        show();
    }
    raise();
    // The answers are single keys, which reach keyPressEvent only while this window has the
    // keyboard.
    activateWindow();
}

void ScanQuestions::Place() {
    constexpr int kGap = 8;
    const QRect main = window_->frameGeometry();
    // The size the frame will have: the content's, with the frame's margins once it has them.
    const QSize size = sizeHint() + (frameGeometry().size() - this->size());
    const bool clear = clearOf_ != nullptr && clearOf_->isVisible();
    const QRect panel = clear ? clearOf_->frameGeometry() : QRect();
    // Right of the window; else under it, left of it, above it; else beside the check panel,
    // which then stands where these are. The first place on the screen that the panel leaves
    // free is taken, or failing that the first it leaves free.
    const QPoint places[] = {
        main.topRight() + QPoint(1 + kGap, 0),
        main.bottomLeft() + QPoint(0, 1 + kGap),
        QPoint(main.left() - kGap - size.width(), main.top()),
        QPoint(main.left(), main.top() - kGap - size.height()),
        panel.topRight() + QPoint(1 + kGap, 0),
        panel.bottomLeft() + QPoint(0, 1 + kGap),
    };
    const QScreen* screen = window_->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    std::optional<QPoint> free;
    // QRect's right edge is its last pixel, hence the 1 in the places: a window at x = 100, 800
    // wide, has its right edge at 899, and the panel starts at 899 + 1 + 8 = 908, leaving 8 pixels
    // between them. Without a known screen the first place clear of the other panel is taken.
    for (const QPoint& place : places) {
        const QRect rect(place, size);
        if (clear && rect.intersects(panel)) continue;
        if (available.isEmpty() || available.contains(rect)) {
            move(place);
            return;
        }
        if (!free) free = place;
    }
    // No place was both clear and on the screen. If none was even clear, the panel goes to the
    // right of the window.
    move(free.value_or(places[0]));
}

bool ScanQuestions::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == clearOf_ &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && isVisible() &&
        frameGeometry().intersects(clearOf_->frameGeometry()))
        Place();
    // The event is only watched: the base class's answer lets it go on to its own widget.
    return QWidget::eventFilter(watched, event);
}

void ScanQuestions::keyPressEvent(QKeyEvent* event) {
    // The list is read again at each key, so an answer goes to the cell that is first now. If
    // nothing is left to ask, whatever key was pressed closes the panel.
    const std::vector<int> unsure = form_.Scan().UnsureCells();
    if (event->key() == Qt::Key_Escape || unsure.empty()) {
        hide();
        return;
    }
    const Square square = Square::OfCell(unsure.front());
    const std::vector<int> offered = form_.Scan().Offered(square);
    // Digit keys have consecutive codes. With 23 and 28 offered, key 2 gives 2 and answers
    // offered[1], which is 28; key 3 is out of range and goes to QWidget.
    const int key = event->key() - Qt::Key_0;
    if (key == 0) {
        form_.AnswerScan(square, 0);
    } else if (key >= 1 && key <= static_cast<int>(offered.size())) {
        form_.AnswerScan(square, offered[static_cast<std::size_t>(key - 1)]);
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace velmo::qt
