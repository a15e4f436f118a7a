/*
 * Builds the Tournament menu and carries out its commands on a session of games, with the round
 * panel as the visible list. Commands that leave the game in hand for another store it first and
 * stop if that fails; the user is then told in the panel and in a message box. Pictures are read
 * on a second thread into a shared job, which a timer on the window's thread polls; only that
 * thread touches widgets and the session. After a change of session, UpdateActions, UpdateNames
 * and the panel's Refresh bring the window into line.
 */
#include "window/qt/tournament_menu.h"

#include <QAction>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringListModel>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/platform.h"
#include "tournament/export.h"
#include "tournament/games.h"
#include "tournament/lists.h"
#include "window/form.h"
#include "window/qt/round_panel.h"
#include "window/qt/shortcut_release_filter.h"
#include "window/qt/tournament_menu_dialog.h"
#include "window/round_pictures.h"
#include "window/round_session.h"

namespace velmo::qt {

namespace {

// The path in the bytes the file system uses, as the standard streams and the workbook code take
// it. QFile::decodeName is the way back.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Binary mode keeps the bytes as they are, line ends included. The old content of bytes is
// replaced, or left alone when the file cannot be opened.
bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Writes one line for each problem, "players.csv:12: message", or "players.csv: message" where the
// line number is not above 0. The closing sentence holds only if the caller has added nothing yet,
// so call this before any change to the workbook.
std::string Problems(const std::string& file, const std::vector<tournament::ListProblem>& list) {
    std::ostringstream text;
    for (const tournament::ListProblem& problem : list) {
        text << file;
        if (problem.line > 0) text << ':' << problem.line;
        text << ": " << problem.message << '\n';
    }
    text << "Nothing was imported.";
    return text.str();
}

// Ties a filter line of the export dialog to the extension and the format it stands for.
struct ExportChoice {
    const char* filter;
    const char* extension;
    records::Format format;
};

// The dialog lists the filters in this order and the chosen one is found again by its index, so a
// new format needs just an entry here. The first entry is also the one preselected.
constexpr ExportChoice kExportChoices[] = {
    {"WTHOR (*.wtb)", ".wtb", records::Format::Wthor},
    {"GGF (*.ggf)", ".ggf", records::Format::Ggf},
    {"Move list (*.txt)", ".txt", records::Format::MoveList},
    {"PGN (*.pgn)", ".pgn", records::Format::Pgn},
    {"CSV (*.csv)", ".csv", records::Format::Csv},
};

}  // namespace

bool IsWorkbookFile(const QString& path) {
    // Only a regular file can be a workbook; asking first keeps a FIFO from blocking the window.
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    // Sixteen bytes at most are read, so a large file is told apart without loading it; a shorter
    // file simply hands over fewer.
    return file.open(QIODevice::ReadOnly) &&
           tournament::LooksLikeWorkbook(file.read(16).toStdString());
}

// The order matters: the panel takes a reference to the session, and Build, which comes last, uses
// both when it sets the actions up.
TournamentMenu::TournamentMenu(Form& form, Platform& platform, QMainWindow& window,
                               ShortcutReleaseFilter& filter, QLineEdit& black, QLineEdit& white)
    : QObject(&window),
      form_(form),
      platform_(platform),
      window_(window),
      session_(std::make_unique<RoundSession>(form)) {
    panel_ = new RoundPanel(*session_, &window);
    // Called with the label of a sheet. A label that names another tournament is ignored, and so
    // is one that comes with no workbook open; otherwise the game in hand is stored and the
    // label's table opened.
    form_.onSheetLabel = [this](const scan::SheetLabel& label) {
        const tournament::Workbook* workbook = session_->Workbook();
        if (workbook == nullptr || workbook->Info().name != label.tournament) return;
        const tournament::Status status = session_->StoreAndOpenTable(label.round, label.table);
        ShowStatus(status.ok, status.message);
    };
    // Both name boxes complete from this one model, so a single setStringList in UpdateNames
    // serves them both.
    names_ = new QStringListModel(this);
    for (QLineEdit* box : {&black, &white}) {
        auto* completer = new QCompleter(names_, box);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Any part of a name finds it, so a surname can be typed without the first name before it.
        completer->setFilterMode(Qt::MatchContains);
        box->setCompleter(completer);
    }
    // The panel opens games through the session on its own, so the names are brought up to date
    // from its signal.
    connect(panel_, &RoundPanel::gameOpened, this, [this] { UpdateNames(); });
    Build(window, filter);
}

// One batch of pictures, shared by the window and the reader thread. While the thread runs, the
// window touches only the three atomics and the fields fixed before the start, paths and workbook.
// The fields from loaded on belong to the thread until done is set and it has been joined.
struct TournamentMenu::PictureJob {
    std::vector<std::string> paths;
    // The workbook the pictures are for: another opened meanwhile takes none of them.
    std::string workbook;
    // Counted up during the reading, for the progress text.
    std::atomic<int> read{0};
    // Set by the window to ask the reader to end early.
    std::atomic<bool> stop{false};
    // Set as the thread's last step, after the results are written.
    std::atomic<bool> done{false};
    bool loaded = false;
    std::string error;
    std::vector<RoundPicture> pictures;
};

// The panel shows the session: it goes first.
TournamentMenu::~TournamentMenu() {
    // The callback holds this object's address, and the form can outlive it.
    form_.onSheetLabel = nullptr;
    // The request to stop comes before the join, or closing the window could wait for the whole
    // batch. The join itself is needed because destroying a std::thread that is still joinable
    // ends the program.
    if (pictures_) pictures_->stop = true;
    if (reader_.joinable()) reader_.join();
    // The window is the panel's parent and would delete it too, but the session goes with this
    // object and the panel must not be left holding a reference to it.
    delete panel_;
}

// Creates the actions, keeps those whose state changes later, and connects each to its command.
// The handlers only ask for paths and choices; the work is in methods that take these as arguments
// and can be called without a dialog.
void TournamentMenu::Build(QMainWindow& window, ShortcutReleaseFilter& filter) {
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Tournament"));
    menu->setObjectName(QStringLiteral("mnuTournament"));
    auto add = [&](const char* name, const char* caption) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction* create = add("mnuNewTournament", "New tournament…");
    QAction* open = add("mnuOpenTournament", "Open tournament…");
    properties_ = add("mnuTournamentProperties", "Tournament properties…");
    QAction* players = add("mnuImportPlayers", "Import players…");
    QAction* pairings = add("mnuImportPairings", "Import pairings…");
    QAction* exporting = add("mnuExport", "Export…");
    importInto_ = add("mnuImportIntoTournament", "Import into tournament…");
    menu->addSeparator();
    QAction* next = add("mnuStoreNext", "Store and next game");
    // Qt has separate codes for the main Return key and the Enter key of the number pad.
    next->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    QAction* forward = add("mnuNextGame", "Next game");
    forward->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QAction* back = add("mnuPreviousGame", "Previous game");
    back->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QAction* panel = add("mnuRoundPanel", "Round panel");
    menu->addSeparator();
    readPictures_[0] = add("mnuReadRoundPictures", "Read round from pictures…");
    readPictures_[1] = add("mnuReadRoundFolder", "Read round from folder…");
    players_ = players;
    pairings_ = pairings;
    export_ = exporting;
    moves_[0] = next;
    moves_[1] = forward;
    moves_[2] = back;
    // Not before the members above are set: it goes through all of them.
    UpdateActions();
    // These shortcuts are kept from the sheet even while greyed, and adding the actions to the
    // panel makes them work when the panel has the keyboard.
    for (QAction* action : {next, forward, back}) {
        filter.Reserve(action->shortcuts());
        panel_->addAction(action);
    }

    connect(create, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(&window_, QStringLiteral("New tournament"), QString(),
                                         QStringLiteral("Tournament workbooks (*.velmo)"));
        // Cancelling either of the two dialogs leaves everything as it was: the game in hand is
        // stored and the file created only in NewTournament.
        if (path.isEmpty()) return;
        TournamentDialog dialog(QStringLiteral("New tournament"), {}, &window_);
        if (dialog.exec() == QDialog::Accepted) NewTournament(path, dialog.Info());
    });
    connect(properties_, &QAction::triggered, this, [this] {
        if (!session_->Storing()) return;
        TournamentDialog dialog(QStringLiteral("Tournament properties"),
                                session_->Workbook()->Info(), &window_);
        if (dialog.exec() == QDialog::Accepted) SetProperties(dialog.Info());
    });
    connect(open, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            &window_, QStringLiteral("Open tournament"), QString(),
            QStringLiteral("Tournament workbooks (*.velmo);;All files (*)"));
        if (!path.isEmpty()) OpenTournament(path);
    });
    connect(players, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(&window_, QStringLiteral("Import players"));
        if (!path.isEmpty()) ImportPlayers(path);
    });
    connect(pairings, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(&window_, QStringLiteral("Import pairings"), QString(),
                                         QStringLiteral("CSV (*.csv *.txt);;All files (*)"));
        if (!path.isEmpty()) ImportPairings(path);
    });
    connect(exporting, &QAction::triggered, this, [this] {
        QStringList filters;
        for (const ExportChoice& choice : kExportChoices)
            filters << QString::fromUtf8(choice.filter);
        // Goes in as the filter to preselect and comes back as the one the user chose.
        QString filter = filters.front();
        QString path = QFileDialog::getSaveFileName(&window_, QStringLiteral("Export"), QString(),
                                                    filters.join(QStringLiteral(";;")), &filter);
        if (path.isEmpty()) return;
        // With "PGN (*.pgn)" chosen the index is 3, so "round3" is saved as "round3.pgn". A filter
        // that is not in the list gives -1, which max turns into the first entry.
        const ExportChoice& choice = kExportChoices[static_cast<std::size_t>(
            std::max<qsizetype>(0, filters.indexOf(filter)))];
        // A name typed without its extension gets the format's.
        if (QFileInfo(path).suffix().isEmpty()) path += QString::fromLatin1(choice.extension);
        Export(path, choice.format);
    });
    connect(importInto_, &QAction::triggered, this, [this] {
        // While a file is browsed, a workbook that can be written may still be held; it takes the
        // games without a question. Otherwise the user picks one.
        if (session_->Workbook() != nullptr && !session_->Workbook()->ReadOnly()) {
            ImportIntoTournament();
            return;
        }
        const QString path = QFileDialog::getOpenFileName(
            &window_, QStringLiteral("Import into tournament"), QString(),
            QStringLiteral("Tournament workbooks (*.velmo);;All files (*)"));
        if (!path.isEmpty()) ImportIntoTournament(path);
    });
    connect(next, &QAction::triggered, this, [this] { StoreAndNext(); });
    connect(forward, &QAction::triggered, this, [this] { Step(1); });
    connect(back, &QAction::triggered, this, [this] { Step(-1); });
    connect(panel, &QAction::triggered, panel_, &RoundPanel::ShowBeside);
    connect(readPictures_[0], &QAction::triggered, this, [this] {
        const QStringList paths = QFileDialog::getOpenFileNames(
            &window_, QStringLiteral("Read round from pictures"), QString(),
            QStringLiteral(
                "Pictures (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.webp);;All files (*)"));
        if (!paths.isEmpty()) ReadRoundPictures(paths);
    });
    connect(readPictures_[1], &QAction::triggered, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(&window_, QStringLiteral("Read round from folder"));
        if (!folder.isEmpty()) ReadRoundFolder(folder);
    });
    // The timer fires on the window's thread, which lets PollPictures use widgets while the reader
    // works.
    picturePoll_ = new QTimer(this);
    picturePoll_->setInterval(50);
    connect(picturePoll_, &QTimer::timeout, this, &TournamentMenu::PollPictures);
}

// Starts the reading and returns at once; the outcome arrives later through PollPictures and the
// picturesPlaced signal. False means that nothing was started: no tournament to store into, a
// batch still under way, or no paths.
bool TournamentMenu::ReadRoundPictures(const QStringList& paths) {
    if (!session_->Storing() || ReadingPictures() || paths.isEmpty()) return false;
    // Assigning to a std::thread that is still joinable would end the program.
    if (reader_.joinable()) reader_.join();
    auto job = std::make_shared<PictureJob>();
    for (const QString& path : paths) job->paths.push_back(Native(path));
    // Noted now, since the user may open another workbook before the pictures are read.
    job->workbook = session_->Workbook()->Path();
    const std::string model =
        (std::filesystem::path(platform_.ProgramDirectory()) / "models" / "cells.onnx").string();
    pictures_ = job;
    // The thread gets its own share of the job and a copy of the model's path, but not this
    // object, so it has no way to the widgets or the session.
    reader_ = std::thread([job, model] {
        job->loaded = velmo::ReadRoundPictures(job->paths, model, job->pictures, job->error,
                                               &job->read, &job->stop);
        job->done = true;
    });
    UpdateActions();
    panel_->ShowBeside();
    // Shows the progress text at once instead of after the first 50 ms.
    PollPictures();
    picturePoll_->start();
    return true;
}

void TournamentMenu::PollPictures() {
    // A tick that finds no job does nothing.
    if (!pictures_) return;
    if (!pictures_->done) {
        panel_->SetMessage(QStringLiteral("Reading pictures: %1 of %2…")
                               .arg(pictures_->read.load())
                               .arg(pictures_->paths.size()),
                           false);
        return;
    }
    // Stopped before the pictures are placed, as placing may open message boxes, and timers go on
    // firing while these are open.
    picturePoll_->stop();
    // The wait is short, since done is the last thing the thread sets. After it the job's results
    // belong to this thread alone.
    reader_.join();
    PlacePictures();
}

// Puts the pictures read into the session's tables: checks that the workbook is still the right
// one, stores the game in hand, makes a plan, asks before replacing games, then places and
// reports.
void TournamentMenu::PlacePictures() {
    // The member is emptied first, so the commands and any timer tick during the message boxes
    // below see that no batch is under way.
    const std::shared_ptr<PictureJob> job = std::move(pictures_);
    pictures_.reset();
    UpdateActions();
    // Every way out of this method goes through here, so picturesPlaced is emitted after a failure
    // too. An empty text means success and leaves the panel's message alone.
    const auto finish = [this](const std::string& failure) {
        if (!failure.empty()) {
            panel_->SetMessage(QString::fromStdString(failure));
            Message(failure);
        }
        panel_->Refresh();
        UpdateNames();
        emit picturesPlaced();
    };
    if (!job->loaded) return finish(job->error);
    // The path tells the workbooks apart. If another was opened during the reading, its tables
    // with the same numbers must not receive these games.
    if (!session_->Storing() || session_->Workbook()->Path() != job->workbook) {
        return finish("the pictures were read for " + job->workbook +
                      ", which is no longer open; no game was placed");
    }
    // The game in hand first, so the plan sees every game the round has.
    if (const tournament::Status stored = session_->StoreInHand(); !stored)
        return finish(stored.message);
    std::vector<PicturePlace> plan = session_->PlanPictures(job->pictures);
    std::string replaced;
    // Only pictures that found a table and would overwrite a game there are listed; the question
    // is skipped when there are none.
    for (const PicturePlace& place : plan) {
        if (place.Placed() && place.replaces)
            replaced += "\n" + tournament::PlaceText(place.round, place.table) + ": " + place.path;
    }
    if (!replaced.empty() &&
        QMessageBox::question(
            &window_, QString::fromLatin1(kAppTitle),
            QString::fromStdString("These tables have a game already:" + replaced +
                                   "\n\nReplace their games with the ones read?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        // Any answer but Yes keeps the stored games, and No is the default button. The other
        // pictures of the plan are still placed.
        for (PicturePlace& place : plan) {
            if (place.Placed() && place.replaces) RoundSession::KeepStored(place);
        }
    }
    // The pictures are moved into the session, so from here on only the plan may be used for the
    // report.
    if (const tournament::Status placed = session_->PlacePictures(std::move(job->pictures), plan);
        !placed)
        return finish(placed.message);
    std::string nowhere;
    for (const PicturePlace& place : plan) {
        if (!place.message.empty()) nowhere += "\n" + place.message;
    }
    if (!nowhere.empty()) Message(PlacementSummary(plan) + ":" + nowhere);
    // Set after the box and not as an error. The finish({}) that follows does not overwrite it.
    panel_->SetMessage(QString::fromStdString(PlacementSummary(plan)), false);
    finish({});
}

void TournamentMenu::ReadRoundFolder(const QString& folder) {
    QStringList paths;
    for (const std::string& path : PicturesInFolder(Native(folder)))
        paths << QFile::decodeName(path.c_str());
    // An empty folder is tested for first, because ReadRoundPictures returns false for an empty
    // list as well and the user should get the message that fits.
    if (paths.isEmpty())
        Message(Native(folder) + ": the folder holds no pictures");
    else if (!ReadRoundPictures(paths))
        Message(kStillReading);
}

void TournamentMenu::Message(const std::string& text) {
    // Through the window's platform, so the tests' fake sees it.
    platform_.MessageBox(text);
}

// Sets which commands can be chosen from the state of the session and of the picture reading.
// Nothing calls it by itself: code that changes either must call it afterwards.
void TournamentMenu::UpdateActions() {
    const bool storing = session_->Storing();
    players_->setEnabled(storing);
    properties_->setEnabled(storing);
    pairings_->setEnabled(storing);
    // A read-only workbook exports all the same.
    export_->setEnabled(session_->Workbook() != nullptr && !session_->Browsing());
    importInto_->setEnabled(session_->Browsing());
    // Storing and stepping ask for an active session, the same test that StoreAndNext and Step
    // make again for themselves.
    for (QAction* action : moves_) action->setEnabled(session_->Active());
    for (QAction* action : readPictures_) action->setEnabled(storing && !ReadingPictures());
}

// Brings the window into line with a session that has just begun or changed its source. An old
// message is cleared because it spoke of the earlier one; ShowBeside lists the games.
void TournamentMenu::Started() {
    UpdateActions();
    UpdateNames();
    panel_->SetMessage({});
    panel_->ShowBeside();
}

void TournamentMenu::UpdateNames() {
    QStringList list;
    for (const std::string& name : session_->PlayerNames()) list << QString::fromStdString(name);
    names_->setStringList(list);
}

// For a tournament known by its name alone: the other details stay empty and the same checks
// apply.
bool TournamentMenu::NewTournament(const QString& path, const QString& name) {
    return NewTournament(path, tournament::TournamentInfo{name.toStdString(), "", "", ""});
}

bool TournamentMenu::NewTournament(const QString& path, const tournament::TournamentInfo& info) {
    // The details are checked before anything else happens, and the game in hand is stored before
    // the new file is created. So a bad name stores nothing, and a failed store leaves no new
    // workbook behind.
    if (const std::string problem = tournament::InfoProblem(info); !problem.empty()) {
        Message(problem);
        return false;
    }
    if (!StoreBeforeLeaving()) return false;
    return Take(tournament::Workbook::Create(Native(path), info));
}

bool TournamentMenu::SetProperties(const tournament::TournamentInfo& info) {
    if (!session_->Storing()) return false;
    const std::string problem = tournament::InfoProblem(info);
    // The workbook is changed only when the details have no problem; both kinds of failure then
    // share one path to the message.
    const tournament::Status status =
        problem.empty() ? session_->Workbook()->SetInfo(info) : tournament::Status::Failed(problem);
    if (!status) Message(status.message);
    // The panel's title shows the tournament's name, which may just have changed.
    panel_->Refresh();
    return status.ok;
}

// To be called before another workbook or round takes the place of the game in hand. False means
// the caller must stop; the user has been told by then. Success says nothing, as the caller has
// its own news to show.
bool TournamentMenu::StoreBeforeLeaving() {
    const tournament::Status stored = session_->StoreInHand();
    if (!stored) ShowStatus(false, stored.message);
    return stored.ok;
}

// Makes an opened or newly created workbook the session's. On failure the session is not touched,
// so the earlier tournament stays open.
bool TournamentMenu::Take(tournament::OpenOutcome outcome) {
    if (!outcome) {
        Message(outcome.error);
        return false;
    }
    session_->Start(std::move(outcome.workbook));
    Started();
    return true;
}

bool TournamentMenu::ShowGamesFile(const QString& path, SheetFileOutcome outcome) {
    // Worked out now, because the games are moved out of the outcome further down. A file with a
    // single game is shown in the form alone; one with more becomes a list to browse.
    const bool many = outcome.ok && outcome.games.size() > 1;
    if (many && session_->Storing()) {
        const tournament::Status stored = session_->StoreInHand();
        ShowStatus(stored.ok, stored.message);
        // The game in hand stays: the file is not opened over it.
        if (!stored) return true;
    }
    // The form needs the outcome whole, so this comes before Browse takes the games.
    const bool shown = form_.ShowOpenedFile(outcome);
    if (many) {
        session_->Browse(Native(path), std::move(outcome.games));
        Started();
    }
    return shown;
}

// Copies the browsed file's games into a workbook: the one at path, or with an empty path the one
// the session already holds.
bool TournamentMenu::ImportIntoTournament(const QString& path) {
    if (!session_->Browsing()) return false;
    if (!path.isEmpty()) {
        tournament::OpenOutcome opened =
            tournament::Workbook::Open(Native(path), tournament::Access::Change);
        if (!opened) {
            Message(opened.error);
            return false;
        }
        session_->Hold(std::move(opened.workbook));
    }
    if (session_->Workbook() == nullptr) return false;
    int count = 0;
    const tournament::Status status = session_->ImportBrowsed(count);
    if (!status) {
        Message(status.message);
        // The workbook may have been handed to the session just above, so the commands are set
        // again although the import failed.
        UpdateActions();
        return false;
    }
    Started();
    return true;
}

bool TournamentMenu::OpenTournament(const QString& path) {
    // Any file of games opens from here too, read-only.
    if (!IsWorkbookFile(path)) return ShowGamesFile(path, ReadGamesFile(Native(path)));
    // Stored while the session still has the old workbook; once Take has succeeded, the session is
    // on the new one.
    if (!StoreBeforeLeaving()) return false;
    return Take(tournament::Workbook::Open(Native(path), tournament::Access::Change));
}

// All or nothing: one faulty line in the list and no player is added, so the file can be corrected
// and imported again as a whole.
bool TournamentMenu::ImportPlayers(const QString& path) {
    if (!session_->Active()) return false;
    const std::string file = Native(path);
    std::string bytes;
    if (!ReadBytes(file, bytes)) {
        Message(file + ": cannot be read");
        return false;
    }
    const tournament::PlayerList list = tournament::ReadPlayers(bytes, file);
    if (!list.problems.empty()) {
        Message(Problems(file, list.problems));
        return false;
    }
    const tournament::Status status = session_->Workbook()->AddPlayers(list.players);
    if (!status) Message(status.message);
    // Also after a failure, so the name boxes offer what the workbook really holds.
    UpdateNames();
    return status.ok;
}

// Checks the whole list before it stores or adds anything. The pairings may only name players the
// workbook has, so the players are imported first.
bool TournamentMenu::ImportPairings(const QString& path) {
    if (!session_->Active()) return false;
    const std::string file = Native(path);
    std::string bytes;
    if (!ReadBytes(file, bytes)) {
        Message(file + ": cannot be read");
        return false;
    }
    const tournament::PairingList list = tournament::ReadPairings(bytes);
    std::vector<tournament::ListProblem> problems = list.problems;
    const std::vector<tournament::ListProblem> unknown =
        tournament::UnknownPlayers(list, session_->Workbook()->Players());
    // Faults in the file and unknown players go into one message, so the user can put both right
    // in one go.
    problems.insert(problems.end(), unknown.begin(), unknown.end());
    if (!problems.empty()) {
        Message(Problems(file, problems));
        return false;
    }
    // The pairings' round is shown in place of the game in hand, which is stored first.
    if (!StoreBeforeLeaving()) return false;
    const tournament::Status status = session_->Workbook()->AddPairings(list.pairings);
    if (!status) {
        Message(status.message);
        return false;
    }
    // The first pairing decides the round shown: a list that starts with round 3 shows round 3,
    // whatever rounds follow. An empty list leaves the round as it is.
    const int shown = session_->Round();
    session_->ShowRound(list.pairings.empty() ? shown : list.pairings.front().round);
    panel_->Refresh();
    UpdateNames();
    return true;
}

bool TournamentMenu::Export(const QString& path, records::Format format) {
    if (!session_->Active()) return false;
    // The export reads the workbook, so the game in hand has to be stored there first, and a
    // failed store means no export. A read-only workbook takes no store and is exported as it
    // stands.
    if (!session_->Workbook()->ReadOnly()) {
        const tournament::Status stored = session_->StoreInHand();
        ShowStatus(stored.ok, stored.message);
        if (!stored) return false;
    }
    const records::WriteReport report =
        tournament::ExportGames(*session_->Workbook(), format, Native(path));
    if (!report.ok) {
        Message(report.reason);
        return false;
    }
    std::string told;
    // Warnings come before notes, one to a line; the test for an empty text keeps a line break
    // from standing at the start.
    for (const std::vector<std::string>* lines : {&report.warnings, &report.notes}) {
        for (const std::string& line : *lines) told += (told.empty() ? "" : "\n") + line;
    }
    if (!told.empty()) Message(Native(path) + ":\n" + told);
    return true;
}

// Reports the outcome of a store in the panel and, on failure, in a message box as well. Success
// clears an earlier error, and the list is refreshed either way.
void TournamentMenu::ShowStatus(bool ok, const std::string& message) {
    if (ok) {
        panel_->SetMessage({});
    } else {
        // The game in hand stays in the window; the panel says why, and so does a message box.
        panel_->SetMessage(QString::fromStdString(message));
        Message(message);
    }
    panel_->Refresh();
    UpdateNames();
}

void TournamentMenu::StoreAndNext() {
    if (!session_->Active()) return;
    const tournament::Status status = session_->StoreAndNext();
    ShowStatus(status.ok, status.message);
}

// Stores the game in hand and moves by step in the list, 1 forward and -1 back. The outcome goes
// through ShowStatus, as with StoreAndNext.
void TournamentMenu::Step(int step) {
    if (!session_->Active()) return;
    const tournament::Status status = session_->StoreAndStep(step);
    ShowStatus(status.ok, status.message);
}

}  // namespace velmo::qt
