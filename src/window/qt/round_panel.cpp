/*
 * Lists the session's games in a small window beside the main one and lets the user open one by
 * click or Return, or pick another round by number. The session holds the games; only widget text
 * is kept here, and Refresh rebuilds it from scratch. OpenRow and the round box take the same
 * path: store and switch through the session, show its message, Refresh, then emit gameOpened,
 * also when the store failed. While Refresh fills the widgets, refreshing_ keeps their signals
 * from starting another store. The session is held by reference and must outlive the panel.
 */
#include "window/qt/round_panel.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

#include "notation/notation.h"
#include "window/round_session.h"

namespace velmo::qt {

namespace {

// Picks the State text of a game that waits for answers. A slip outranks the questions: with a
// slip and 2 questions open the text is "read, a slip", and without the slip it is "read, 2
// questions".
QString WaitingState(const RoundSession::WaitingNeeds& needs) {
    if (needs.slip) return QStringLiteral("read, a slip");
    // Every question answered: the game waits only to be stored.
    if (needs.questions == 0) return QStringLiteral("read, nothing to ask");
    return needs.questions == 1 ? QStringLiteral("read, 1 question")
                                : QStringLiteral("read, %1 questions").arg(needs.questions);
}

}  // namespace

RoundPanel::RoundPanel(RoundSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("roundPanel"));
    setWindowTitle(QStringLiteral("Round"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("roundTitle"));
    top->addWidget(title_, 1);
    top->addWidget(new QLabel(QStringLiteral("Round"), this));
    round_ = new QSpinBox(this);
    round_->setObjectName(QStringLiteral("roundNumber"));
    round_->setRange(1, 999);
    top->addWidget(round_);
    layout->addLayout(top);

    table_ = new QTableWidget(0, 5, this);
    table_->setObjectName(QStringLiteral("roundTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Table"), QStringLiteral("Black"),
                                       QStringLiteral("White"), QStringLiteral("Result"),
                                       QStringLiteral("State")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("roundMessage"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(message_);
    resize(440, 420);

    // cellClicked comes from the mouse alone, so neither the arrow keys nor the selectRow in
    // Refresh opens a game; Return has its own way in through keyPressEvent.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { OpenRow(row); });
    // A round typed digit by digit changes once, when the number is done.
    round_->setKeyboardTracking(false);
    connect(round_, &QSpinBox::valueChanged, this, [this](int round) {
        // Refresh sets this box too, and Qt reports that change like a typed one. Without the
        // first test, showing a round would store the game in hand again.
        if (refreshing_ || round == session_.Round()) return;
        // As a click on another table does: the game in hand is stored first, and a store that
        // fails keeps it and its round, the panel saying why.
        const tournament::Status status = session_.StoreAndShowRound(round);
        SetMessage(QString::fromStdString(status.message));
        // After a failed store the session still has its old round, so this also puts the old
        // number back in the box.
        Refresh();
        emit gameOpened();
    });
}

void RoundPanel::ShowBeside() {
    // The place is worked out once. Later calls leave the panel where the user has moved it.
    if (!placed_ && parentWidget() != nullptr) {
        placed_ = true;
        const QRect main = parentWidget()->window()->frameGeometry();
        // Left of the window, or right of it where the screen has no room on the left.
        const int left = main.left() - width() - 8;
        // With the panel 440 wide and the window's frame at x = 500, left is 500 - 440 - 8 = 52
        // and the panel goes there. With the frame at 300 it would be -148, so the panel goes to
        // the right.
        move(left >= 0 ? left : main.right() + 8, main.top());
    }
    Refresh();
    show();
    raise();
}

void RoundPanel::Refresh() {
    // Stays set until the list and the selection are done, because setValue below emits
    // valueChanged before it returns.
    refreshing_ = true;
    const tournament::Workbook* workbook = session_.Workbook();
    if (session_.Browsing()) {
        // A file's games in its order: numbered, one list, nothing stored.
        title_->setText(QFileInfo(QFile::decodeName(session_.BrowsedPath().c_str())).fileName() +
                        QStringLiteral(" (read-only)"));
    } else {
        title_->setText(workbook ? QString::fromStdString(workbook->Info().name) : QString());
    }
    table_->horizontalHeaderItem(0)->setText(session_.Browsing() ? QStringLiteral("Game")
                                                                 : QStringLiteral("Table"));
    round_->setEnabled(!session_.Browsing());
    round_->setValue(session_.Round());
    const auto& entries = session_.Entries();
    table_->setRowCount(static_cast<int>(entries.size()));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const tournament::RoundEntry& entry = entries[k];
        // Needs is asked by round and table number, which mean something only for a tournament's
        // games; a browsed file's games show their plain state.
        const std::optional<RoundSession::WaitingNeeds> waiting =
            session_.Browsing() ? std::nullopt : session_.Needs(entry.round, entry.table);
        const QString cells[] = {
            QString::number(entry.table), QString::fromStdString(entry.black),
            QString::fromStdString(entry.white),
            entry.paperResult ? QString::fromStdString(ResultText(*entry.paperResult)) : QString(),
            waiting ? WaitingState(*waiting)
                    : QString::fromLatin1(tournament::StateName(entry.state))};
        // Each cell gets a new item on every refresh. The table owns its items and deletes the old
        // one when setItem replaces it, so no pointer to an item may be kept across a Refresh.
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // A game read from a photo that needs the director's answers, as its cells are.
            if (waiting) item->setBackground(QColor(0xFF, 0xB0, 0x00, 0x60));
            table_->setItem(static_cast<int>(k), column, item);
        }
    }
    // This makes the row current as well as selected, so Return acts on the game in hand until the
    // user moves to another row.
    if (session_.Current() >= 0) table_->selectRow(session_.Current());
    refreshing_ = false;
}

void RoundPanel::SetMessage(const QString& message, bool error) {
    message_->setStyleSheet(error ? QStringLiteral("color: #b00000") : QString());
    message_->setText(message);
}

void RoundPanel::OpenRow(int row) {
    // The row is -1 when Return is pressed with no current row, as in an empty list.
    if (refreshing_ || row < 0) return;
    const tournament::Status status = session_.StoreAndOpen(row);
    // A store that fails keeps the game in hand; the panel says why.
    SetMessage(QString::fromStdString(status.message));
    Refresh();
    emit gameOpened();
}

void RoundPanel::keyPressEvent(QKeyEvent* event) {
    // Return with a modifier falls through to QDialog, as do the other keys, so Escape still
    // closes the panel.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        OpenRow(table_->currentRow());
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace velmo::qt
