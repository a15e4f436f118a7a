#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;
class QTableWidget;

namespace velmo {
class RoundSession;
}

namespace velmo::qt {

// The round panel beside the window, not modal: the round's tables (table, Black, White, the
// paper's result, state), the game in hand selected. A click or Return opens a game; the
// session does the work.
class RoundPanel : public QDialog {
    Q_OBJECT

public:
    RoundPanel(RoundSession& session, QWidget* parent);

    // Shows the panel beside the window (left of it) and lists the session's round.
    void ShowBeside();
    // Lists the round again, after a store or an opened game.
    void Refresh();
    // A message under the list, in red: why a store failed; or, not an error, what a command
    // did. Empty clears it.
    void SetMessage(const QString& message, bool error = true);

    QTableWidget& Table() { return *table_; }

signals:
    // After the user opened a game from the list.
    void gameOpened();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenRow(int row);

    RoundSession& session_;
    QLabel* title_ = nullptr;
    QSpinBox* round_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* message_ = nullptr;
    bool placed_ = false;
    bool refreshing_ = false;
};

}  // namespace velmo::qt
