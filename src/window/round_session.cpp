#include "window/round_session.h"

#include <algorithm>

#include "notation/notation.h"
#include "records/sheet.h"
#include "repair/paper_result.h"
#include "rules/replay.h"
#include "text/number_text.h"
#include "tournament/games.h"
#include "window/form.h"
#include "window/sheet_file.h"

namespace velmo {

void RoundSession::Start(std::unique_ptr<tournament::Workbook> workbook) {
    browsed_.clear();
    browsedPath_.clear();
    workbook_ = std::move(workbook);
    const std::vector<int> rounds = workbook_->Rounds();
    round_ = rounds.empty() ? 1 : rounds.front();
    ShowRound(round_);
}

void RoundSession::Reload() {
    if (!Browsing()) entries_ = workbook_->Round(round_);
}

void RoundSession::Browse(std::string path, std::vector<records::GameRecord> games) {
    browsedPath_ = std::move(path);
    browsed_ = std::move(games);
    entries_.clear();
    entries_.reserve(browsed_.size());
    for (std::size_t k = 0; k < browsed_.size(); ++k) {
        const records::GameRecord& game = browsed_[k];
        const int number = static_cast<int>(k) + 1;
        entries_.push_back({0, number, game.black, game.white, game.result,
                            tournament::StateOf(tournament::FromRecord(game, 0, number))});
    }
    current_ = browsed_.empty() ? -1 : 0;
    if (showPaperResult && !browsed_.empty()) {
        showPaperResult(browsed_[0].result ? ResultText(*browsed_[0].result) : std::string());
    }
}

tournament::Status RoundSession::ImportBrowsed(int& count) {
    count = 0;
    if (!workbook_ || !Browsing()) return {};
    if (workbook_->ReadOnly()) {
        return tournament::Status::Failed(workbook_->Path() +
                                          ": the workbook is read-only; no game was imported");
    }
    tournament::GamePlacer placer(*workbook_, std::nullopt);
    std::vector<tournament::StoredGame> games;
    games.reserve(browsed_.size());
    for (const records::GameRecord& game : browsed_) games.push_back(placer.Place(game));
    tournament::Status status = workbook_->Store(games);
    if (!status) return status;
    count = static_cast<int>(games.size());
    const int round = games.empty() ? round_ : games.front().round;
    browsed_.clear();
    browsedPath_.clear();
    ShowRound(round);
    return status;
}

void RoundSession::ShowRound(int round) {
    if (Browsing()) return;
    round_ = round;
    Reload();
    current_ = -1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (entries_[k].state == tournament::GameState::NotTyped) {
            OpenEntry(static_cast<int>(k));
            return;
        }
    }
    if (!entries_.empty()) OpenEntry(0);
}

void RoundSession::OpenEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    current_ = index;
    const tournament::RoundEntry& entry = entries_[static_cast<std::size_t>(index)];
    if (Browsing()) {
        const records::GameRecord& game = browsed_[static_cast<std::size_t>(index)];
        form_.OpenSheet(records::CellTexts(game), game.black, game.white,
                        TournamentText(game.event, game.date));
        if (showPaperResult) {
            showPaperResult(game.result ? ResultText(*game.result) : std::string());
        }
        return;
    }
    const std::string tournament =
        workbook_->Info().name + " - " + tournament::PlaceText(entry.round, entry.table);
    if (const std::optional<tournament::StoredGame> game =
            workbook_->Game(entry.round, entry.table)) {
        form_.OpenSheet(game->cells, game->black, game->white, tournament, game->repairs);
    } else {
        form_.OpenSheet({}, entry.black, entry.white, tournament);
    }
    // The round's list shows the game's result, or the pairing's for a game stored without one.
    if (showPaperResult) {
        showPaperResult(entry.paperResult ? ResultText(*entry.paperResult) : std::string());
    }
}

tournament::Status RoundSession::PaperResultInHand(std::optional<DiscCount>& result) const {
    const tournament::RoundEntry& entry = entries_[static_cast<std::size_t>(current_)];
    result = entry.paperResult;
    if (!paperResultText) return {};
    const std::string text = Trim(paperResultText());
    result.reset();
    if (text.empty()) return {};
    std::string error;
    result = repair::ParsePaperResult(text, &error);
    if (result) return {};
    return tournament::Status::Failed(workbook_->Path() + ": " +
                                      tournament::PlaceText(entry.round, entry.table) +
                                      ": the paper's result \"" + text + "\" cannot be read (" +
                                      error + "); the game was not stored");
}

tournament::Status RoundSession::StoreInHand() {
    if (!Storing() || current_ < 0) return {};
    const tournament::RoundEntry& entry = entries_[static_cast<std::size_t>(current_)];
    tournament::StoredGame game;
    game.round = entry.round;
    game.table = entry.table;
    game.black = form_.txtBlack().Text();
    game.white = form_.txtWhite().Text();
    SheetNumbers numbers{};
    for (int cell = 0; cell < 64; ++cell) {
        std::string text = form_.Ref().TextArray(cell);
        // An empty cell holds two blanks in the grid; it is stored empty.
        if (Trim(text).empty()) text.clear();
        numbers[static_cast<std::size_t>(cell)] = NumberValue(text);
        game.cells[static_cast<std::size_t>(cell)] = std::move(text);
    }
    const bool typed = std::any_of(game.cells.begin(), game.cells.end(),
                                   [](const std::string& cell) { return !cell.empty(); });
    const std::optional<tournament::StoredGame> before = workbook_->Game(entry.round, entry.table);
    // Passing over a table not typed leaves it not typed.
    if (!typed && !before) return {};
    if (tournament::Status read = PaperResultInHand(game.paperResult); !read) return read;
    game.moves = MoveString(ReplaySheet(numbers));
    game.repairs = form_.AppliedRepairs();
    tournament::Status status = workbook_->Store(game);
    if (status) Reload();
    return status;
}

tournament::Status RoundSession::StoreAndNext() {
    // A file's games are all there is to see: the next one.
    if (Browsing()) return StoreAndStep(1);
    tournament::Status status = StoreInHand();
    if (!status) return status;
    const int count = static_cast<int>(entries_.size());
    for (int step = 1; step <= count; ++step) {
        const int index = (current_ + step) % count;
        if (entries_[static_cast<std::size_t>(index)].state == tournament::GameState::NotTyped) {
            OpenEntry(index);
            return status;
        }
    }
    return status;
}

tournament::Status RoundSession::StoreAndOpen(int index) {
    tournament::Status status = StoreInHand();
    if (status) OpenEntry(index);
    return status;
}

tournament::Status RoundSession::StoreAndStep(int step) {
    tournament::Status status = StoreInHand();
    if (!status) return status;
    const int index = current_ + step;
    if (index >= 0 && index < static_cast<int>(entries_.size())) OpenEntry(index);
    return status;
}

tournament::Status RoundSession::StoreAndOpenTable(int round, int table) {
    if (!Storing()) return {};
    const std::vector<tournament::RoundEntry> entries = workbook_->Round(round);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& e) { return e.table == table; });
    if (entry == entries.end()) {
        return tournament::Status::Failed("the sheet is for " +
                                          tournament::PlaceText(round, table) +
                                          ", which the tournament does not have");
    }
    tournament::Status status = StoreInHand();
    if (!status) return status;
    round_ = round;
    entries_ = entries;
    OpenEntry(static_cast<int>(entry - entries.begin()));
    return status;
}

std::vector<std::string> RoundSession::PlayerNames() const {
    std::vector<std::string> names;
    if (!workbook_) return names;
    for (const tournament::Player& player : workbook_->Players()) names.push_back(player.name);
    return names;
}

}  // namespace velmo
