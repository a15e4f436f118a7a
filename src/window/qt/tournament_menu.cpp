#include "window/qt/tournament_menu.h"

#include <QAction>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringListModel>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "controls/platform.h"
#include "tournament/export.h"
#include "tournament/games.h"
#include "tournament/lists.h"
#include "window/form.h"
#include "window/qt/round_panel.h"
#include "window/qt/shortcut_release_filter.h"
#include "window/round_session.h"

namespace velmo::qt {

namespace {

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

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

struct ExportChoice {
    const char* filter;
    const char* extension;
    records::Format format;
};

constexpr ExportChoice kExportChoices[] = {
    {"WTHOR (*.wtb)", ".wtb", records::Format::Wthor},
    {"GGF (*.ggf)", ".ggf", records::Format::Ggf},
    {"Move list (*.txt)", ".txt", records::Format::MoveList},
    {"PGN (*.pgn)", ".pgn", records::Format::Pgn},
    {"CSV (*.csv)", ".csv", records::Format::Csv},
};

}  // namespace

TournamentMenu::TournamentMenu(Form& form, Platform& platform, QMainWindow& window,
                               ShortcutReleaseFilter& filter, QLineEdit& black, QLineEdit& white)
    : QObject(&window),
      form_(form),
      platform_(platform),
      window_(window),
      session_(std::make_unique<RoundSession>(form)) {
    panel_ = new RoundPanel(*session_, &window);
    names_ = new QStringListModel(this);
    for (QLineEdit* box : {&black, &white}) {
        auto* completer = new QCompleter(names_, box);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        box->setCompleter(completer);
    }
    connect(panel_, &RoundPanel::gameOpened, this, [this] { UpdateNames(); });
    Build(window, filter);
}

// The panel shows the session: it goes first.
TournamentMenu::~TournamentMenu() { delete panel_; }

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
    QAction* players = add("mnuImportPlayers", "Import players…");
    QAction* pairings = add("mnuImportPairings", "Import pairings…");
    QAction* exporting = add("mnuExport", "Export…");
    menu->addSeparator();
    QAction* next = add("mnuStoreNext", "Store and next game");
    next->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    QAction* forward = add("mnuNextGame", "Next game");
    forward->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QAction* back = add("mnuPreviousGame", "Previous game");
    back->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QAction* panel = add("mnuRoundPanel", "Round panel");
    QAction* const needing[] = {players, pairings, exporting, next, forward, back};
    for (std::size_t k = 0; k < std::size(needing); ++k) {
        needsWorkbook_[k] = needing[k];
        needing[k]->setEnabled(false);
    }
    for (QAction* action : {next, forward, back}) {
        filter.Reserve(action->shortcuts());
        panel_->addAction(action);
    }

    connect(create, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(&window_, QStringLiteral("New tournament"), QString(),
                                         QStringLiteral("Tournament workbooks (*.velmo)"));
        if (path.isEmpty()) return;
        bool ok = false;
        const QString name = QInputDialog::getText(&window_, QStringLiteral("New tournament"),
                                                   QStringLiteral("The tournament's name:"),
                                                   QLineEdit::Normal, QString(), &ok);
        if (ok) NewTournament(path, name);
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
        QString filter = filters.front();
        QString path = QFileDialog::getSaveFileName(&window_, QStringLiteral("Export"), QString(),
                                                    filters.join(QStringLiteral(";;")), &filter);
        if (path.isEmpty()) return;
        const ExportChoice& choice = kExportChoices[static_cast<std::size_t>(
            std::max<qsizetype>(0, filters.indexOf(filter)))];
        // A name typed without its extension gets the format's.
        if (QFileInfo(path).suffix().isEmpty()) path += QString::fromLatin1(choice.extension);
        Export(path, choice.format);
    });
    connect(next, &QAction::triggered, this, [this] { StoreAndNext(); });
    connect(forward, &QAction::triggered, this, [this] { Step(1); });
    connect(back, &QAction::triggered, this, [this] { Step(-1); });
    connect(panel, &QAction::triggered, panel_, &RoundPanel::ShowBeside);
}

void TournamentMenu::Message(const std::string& text) {
    // Through the window's platform, so the tests' fake sees it.
    platform_.MessageBox(text);
}

void TournamentMenu::Started() {
    for (QAction* action : needsWorkbook_) action->setEnabled(!session_->Workbook()->ReadOnly());
    needsWorkbook_[2]->setEnabled(true);  // a read-only workbook exports all the same
    UpdateNames();
    panel_->SetMessage({});
    panel_->ShowBeside();
}

void TournamentMenu::UpdateNames() {
    QStringList list;
    for (const std::string& name : session_->PlayerNames()) list << QString::fromStdString(name);
    names_->setStringList(list);
}

bool TournamentMenu::NewTournament(const QString& path, const QString& name) {
    tournament::OpenOutcome made =
        tournament::Workbook::Create(Native(path), {name.toStdString(), "", "", ""});
    if (!made) {
        Message(made.error);
        return false;
    }
    session_->Start(std::move(made.workbook));
    Started();
    return true;
}

bool TournamentMenu::OpenTournament(const QString& path) {
    tournament::OpenOutcome opened =
        tournament::Workbook::Open(Native(path), tournament::Access::Change);
    if (!opened) {
        Message(opened.error);
        return false;
    }
    session_->Start(std::move(opened.workbook));
    Started();
    return true;
}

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
    UpdateNames();
    return status.ok;
}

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
    problems.insert(problems.end(), unknown.begin(), unknown.end());
    if (!problems.empty()) {
        Message(Problems(file, problems));
        return false;
    }
    const tournament::Status status = session_->Workbook()->AddPairings(list.pairings);
    if (!status) {
        Message(status.message);
        return false;
    }
    const int shown = session_->Round();
    session_->ShowRound(list.pairings.empty() ? shown : list.pairings.front().round);
    panel_->Refresh();
    UpdateNames();
    return true;
}

bool TournamentMenu::Export(const QString& path, records::Format format) {
    if (!session_->Active()) return false;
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
    for (const std::vector<std::string>* lines : {&report.warnings, &report.notes}) {
        for (const std::string& line : *lines) told += (told.empty() ? "" : "\n") + line;
    }
    if (!told.empty()) Message(Native(path) + ":\n" + told);
    return true;
}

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

void TournamentMenu::Step(int step) {
    if (!session_->Active()) return;
    const tournament::Status status = session_->StoreAndStep(step);
    ShowStatus(status.ok, status.message);
}

}  // namespace velmo::qt
