#pragma once

#include <QDialog>

#include "tournament/entries.h"

class QLabel;
class QLineEdit;

namespace velmo::qt {

// The tournament's name, place and days, for New tournament… and Tournament properties…. OK
// closes it only when they make a tournament; otherwise it says why and stays.
class TournamentDialog : public QDialog {
    Q_OBJECT

public:
    TournamentDialog(const QString& title, const tournament::TournamentInfo& info, QWidget* parent);

    tournament::TournamentInfo Info() const;

    void accept() override;

private:
    QLineEdit* name_ = nullptr;
    QLineEdit* place_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace velmo::qt
