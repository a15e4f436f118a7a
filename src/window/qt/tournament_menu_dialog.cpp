/*
 * Asks for a tournament's name, place, first and last day, and closes on OK only when
 * tournament::InfoProblem has nothing to say about them. The constructor fills the fields from the
 * info given, Info() reads them back trimmed, and accept() checks that same result, so a caller
 * reading Info() after OK gets the values that were checked. Nothing is saved here.
 */
#include "window/qt/tournament_menu_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmo::qt {

namespace {

// The object name is what findChild looks up, so renaming a field breaks code that finds it that
// way.
QLineEdit* Field(QWidget* parent, const char* name, const std::string& text,
                 const QString& placeholder = {}) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    return edit;
}

std::string Trimmed(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

TournamentDialog::TournamentDialog(const QString& title, const tournament::TournamentInfo& info,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("tournamentDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    name_ = Field(this, "tournamentName", info.name);
    place_ = Field(this, "tournamentPlace", info.place);
    start_ = Field(this, "tournamentStart", info.startDate, QStringLiteral("YYYY-MM-DD"));
    end_ = Field(this, "tournamentEnd", info.endDate, QStringLiteral("YYYY-MM-DD"));
    form->addRow(QStringLiteral("Name:"), name_);
    form->addRow(QStringLiteral("Place:"), place_);
    form->addRow(QStringLiteral("First day:"), start_);
    form->addRow(QStringLiteral("Last day:"), end_);
    layout->addLayout(form);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("tournamentProblem"));
    // Under Qt's automatic format a message that looks like HTML would be rendered as markup;
    // plain text shows it as written.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->hide();
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("tournamentButtons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TournamentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TournamentDialog::reject);
}

tournament::TournamentInfo TournamentDialog::Info() const {
    // Filled by position, so the order must follow the members of TournamentInfo.
    return {Trimmed(name_), Trimmed(place_), Trimmed(start_), Trimmed(end_)};
}

// A problem leaves the dialog open with the typed text untouched; the next OK checks again and
// replaces the message.
void TournamentDialog::accept() {
    const std::string problem = tournament::InfoProblem(Info());
    if (!problem.empty()) {
        problem_->setText(QString::fromStdString(problem));
        problem_->show();
        return;
    }
    QDialog::accept();
}

}  // namespace velmo::qt
