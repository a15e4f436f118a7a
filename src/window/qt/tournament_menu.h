#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "records/game_record.h"

class QAction;
class QLineEdit;
class QMainWindow;
class QStringListModel;

namespace velmo {
class Form;
class Platform;
class RoundSession;
}  // namespace velmo

namespace velmo::qt {

class RoundPanel;
class ShortcutReleaseFilter;

// The Tournament menu and what it drives: the workbook in the window, the round panel beside it,
// storing and moving between games (Ctrl+Return, Ctrl+PgDown, Ctrl+PgUp) and the name boxes
// completing from the players.
class TournamentMenu : public QObject {
    Q_OBJECT

public:
    TournamentMenu(Form& form, Platform& platform, QMainWindow& window,
                   ShortcutReleaseFilter& filter, QLineEdit& black, QLineEdit& white);
    ~TournamentMenu() override;

    // The commands without their dialogs, for the menu and the tests. Each names what went
    // wrong in a message box and keeps what the window had.
    bool NewTournament(const QString& path, const QString& name);
    bool OpenTournament(const QString& path);
    bool ImportPlayers(const QString& path);
    bool ImportPairings(const QString& path);
    // Stores the game in hand first, so the file has every game typed.
    bool Export(const QString& path, records::Format format);
    void StoreAndNext();
    void Step(int step);

    RoundSession& Session() { return *session_; }
    RoundPanel& Panel() { return *panel_; }

private:
    void Build(QMainWindow& window, ShortcutReleaseFilter& filter);
    void Message(const std::string& text);
    void Started();
    void UpdateNames();
    void ShowStatus(bool ok, const std::string& message);

    Form& form_;
    Platform& platform_;
    QMainWindow& window_;
    std::unique_ptr<RoundSession> session_;
    RoundPanel* panel_ = nullptr;
    QStringListModel* names_ = nullptr;
    QAction* needsWorkbook_[6] = {};
};

}  // namespace velmo::qt
