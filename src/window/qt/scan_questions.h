#pragma once

#include <QWidget>

class QLabel;

namespace velmo {
class Form;
}

namespace velmo::qt {

// The questions of a sheet read from a picture, one at a time, beside the window: the cell's
// crop from the photo, "C4: 23 or 28?", and one key to answer (1 for the first reading, 2 for
// the second…, 0 for an empty cell). Each answer decodes the picture again; the panel then asks
// the next question, and says so when the reading is sure of every cell.
class ScanQuestions : public QWidget {
    Q_OBJECT

public:
    // Beside `window`, kept clear of `clearOf` (the check panel, which opens beside the window
    // on a sheet with a slip, or by hand) where that is open: the questions step aside whenever
    // it opens, moves or grows over them.
    ScanQuestions(Form& form, QWidget* window, QWidget* clearOf = nullptr);

    // Shows the least sure cell's question, or closes when there is none.
    void Update();
    QString QuestionText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    Form& form_;
    QWidget* window_;
    QWidget* clearOf_;
    QLabel* crop_ = nullptr;
    QLabel* question_ = nullptr;
    QLabel* keys_ = nullptr;
};

}  // namespace velmo::qt
