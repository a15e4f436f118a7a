#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <thread>

#include "records/game_record.h"
#include "tournament/workbook.h"
#include "window/sheet_file.h"

class QAction;
class QLineEdit;
class QMainWindow;
class QStringListModel;
class QTimer;

namespace velmo {
class Form;
class Platform;
class RoundSession;
}  // namespace velmo

namespace velmo::qt {

class RoundPanel;
class ShortcutReleaseFilter;

// Whether the file at `path` is a workbook by its first bytes (a regular file only: a FIFO is
// never opened to look).
bool IsWorkbookFile(const QString& path);

// Said when pictures come while others are still being read.
inline constexpr const char* kStillReading =
    "the pictures given before are still being read; nothing more was read";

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
    bool NewTournament(const QString& path, const tournament::TournamentInfo& info);
    // Tournament properties…: the open workbook's name, place and days.
    bool SetProperties(const tournament::TournamentInfo& info);
    bool OpenTournament(const QString& path);
    bool ImportPlayers(const QString& path);
    bool ImportPairings(const QString& path);
    // A file that is no workbook, read whole: its first game goes into the sheet, and a file of
    // many games is shown in the round panel to page through, read-only (the game in hand is
    // stored first). False only when the program was ended.
    bool ShowGamesFile(const QString& path, SheetFileOutcome outcome);
    // Copies the games shown into the workbook open, or else into the one at `path`.
    bool ImportIntoTournament(const QString& path = {});
    // Stores the game in hand first, so the file has every game typed.
    bool Export(const QString& path, records::Format format);
    void StoreAndNext();
    void Step(int step);
    // Read round from pictures… and from folder…: the pictures are read away from the window,
    // which goes on taking input, and then placed into the round's games (RoundSession::
    // PlanPictures); a game already there is replaced only when the director says so in a box.
    // False when no workbook open to change, or pictures are being read already.
    bool ReadRoundPictures(const QStringList& paths);
    // The folder's pictures in name order, read so; a folder that holds none, or pictures still
    // being read, are said in a message.
    void ReadRoundFolder(const QString& folder);
    bool ReadingPictures() const { return pictures_ != nullptr; }

    RoundSession& Session() { return *session_; }
    RoundPanel& Panel() { return *panel_; }

signals:
    // After the pictures read for a round were placed, or found nowhere to go.
    void picturesPlaced();

private:
    void Build(QMainWindow& window, ShortcutReleaseFilter& filter);
    void Message(const std::string& text);
    // Before another workbook takes its place, the game in hand is stored; false when it could
    // not be, the message shown.
    bool StoreBeforeLeaving();
    // A workbook opened or made takes the window's, or the message says why not.
    bool Take(tournament::OpenOutcome outcome);
    void Started();
    void UpdateActions();
    void UpdateNames();
    void ShowStatus(bool ok, const std::string& message);
    void PollPictures();
    void PlacePictures();

    struct PictureJob;

    Form& form_;
    Platform& platform_;
    QMainWindow& window_;
    std::unique_ptr<RoundSession> session_;
    RoundPanel* panel_ = nullptr;
    QStringListModel* names_ = nullptr;
    QAction* players_ = nullptr;
    QAction* properties_ = nullptr;
    QAction* pairings_ = nullptr;
    QAction* export_ = nullptr;
    QAction* importInto_ = nullptr;
    QAction* moves_[3] = {};
    QAction* readPictures_[2] = {};
    // The pictures being read, and the thread reading them; it is told to stop and waited for
    // when the window closes.
    std::shared_ptr<PictureJob> pictures_;
    std::thread reader_;
    QTimer* picturePoll_ = nullptr;
};

}  // namespace velmo::qt
