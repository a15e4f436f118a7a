/*
 * Moves the window between the games of a workbook's round, or of a browsed file, and stores the
 * game in hand on the way. entries_ is the list on show and current_ the index of the sheet in the
 * form, -1 for none; the StoreAnd methods call StoreInHand first and move on only if it succeeds.
 * Pictures go through PlanPictures, which changes nothing, then KeepStored for games to be left
 * alone, then PlacePictures. Sure readings are stored at once; unsure ones stay in waiting_ until
 * their table is stored.
 */
#include "window/round_session.h"

#include <algorithm>
#include <filesystem>

#include "notation/notation.h"
#include "records/sheet.h"
#include "repair/paper_result.h"
#include "rules/replay.h"
#include "text/number_text.h"
#include "tournament/games.h"
#include "window/form.h"
#include "window/sheet_file.h"

namespace velmo {

// The workbook must not be null. The browsed file is dropped first because ShowRound does nothing
// while browsing.
void RoundSession::Start(std::unique_ptr<tournament::Workbook> workbook) {
    browsed_.clear();
    browsedPath_.clear();
    workbook_ = std::move(workbook);
    const std::vector<int> rounds = workbook_->Rounds();
    // A workbook without rounds starts at round 1, with whatever entries it gives for that round.
    round_ = rounds.empty() ? 1 : rounds.front();
    ShowRound(round_);
}

void RoundSession::Reload() {
    if (!Browsing()) entries_ = workbook_->Round(round_);
}

// entries_[k] and browsed_[k] are the same game, which OpenEntry relies on; the entries have round
// 0 and tables numbered from 1. Only the first game's paper result is shown here; its sheet is not
// opened.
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

// With no workbook or nothing browsed this succeeds with a count of 0. The games are placed first
// and written in one Store; if that fails, the count stays 0 and the file is still browsed.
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
    // Taken before browsing ends, so the window can go to the round of the first game imported.
    const int round = games.empty() ? round_ : games.front().round;
    browsed_.clear();
    browsedPath_.clear();
    ShowRound(round);
    return status;
}

// Opens the first table not typed, or the first table when there is none such. A round without
// entries leaves current_ at -1, which StoreInHand takes as nothing to store. The game in hand is
// not stored here; StoreAndShowRound does that.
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

// An index out of range is ignored and the sheet in hand stays. The sheet comes from the first
// source that has one: the browsed game, a waiting reading, the stored game, and last an empty
// sheet with the pairing's names.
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
    // Looked up before the workbook, since a reading can wait for a table that already holds a
    // game; the other way round its questions would never be shown.
    if (const scan::SheetReading* reading = Waiting(entry.round, entry.table)) {
        // A sheet read from a photo, with its questions: the pairing's names, the numbers read.
        form_.OpenSheet({}, entry.black, entry.white, tournament);
        form_.ScanState().Take(*reading);
        form_.ShowScan();
    } else if (const std::optional<tournament::StoredGame> game =
                   workbook_->Game(entry.round, entry.table)) {
        form_.OpenSheet(game->cells, game->black, game->white, tournament, game->repairs);
    } else {
        form_.OpenSheet({}, entry.black, entry.white, tournament);
    }
    // The round's list shows the game's result, or the pairing's for a game stored without one.
    if (showPaperResult) {
        // Called with empty text too, so that the result of the sheet before does not stay on
        // show.
        showPaperResult(entry.paperResult ? ResultText(*entry.paperResult) : std::string());
    }
}

// Needs a valid current_, which StoreInHand checks. Without a paperResultText callback the entry's
// result is kept; with one, blank text means no result, and text that cannot be parsed fails, so
// that StoreInHand writes nothing.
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

// Having nothing to store counts as success, so the callers move on. On failure waiting_ and
// entries_ stay as they were.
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
    // A game stored before is written again even when its cells were all cleared; only a table
    // with neither numbers nor a stored game is passed over.
    const std::optional<tournament::StoredGame> before = workbook_->Game(entry.round, entry.table);
    // Passing over a table not typed leaves it not typed.
    if (!typed && !before) return {};
    // Read after the untyped case has returned, so an unreadable result does not hold the director
    // at a table without numbers.
    if (tournament::Status read = PaperResultInHand(game.paperResult); !read) return read;
    game.moves = MoveString(ReplaySheet(numbers));
    game.repairs = form_.AppliedRepairs();
    tournament::Status status = workbook_->Store(game);
    if (status) {
        // The reading must go, or OpenEntry would show it instead of the game just stored. It goes
        // before Reload, because `entry` refers into entries_, which Reload replaces.
        waiting_.erase({entry.round, entry.table});
        Reload();
    }
    return status;
}

// Goes to the next table not typed, round the end of the list; when there is none, the sheet in
// hand stays open.
tournament::Status RoundSession::StoreAndNext() {
    // A file's games are all there is to see: the next one.
    if (Browsing()) return StoreAndStep(1);
    tournament::Status status = StoreInHand();
    if (!status) return status;
    const int count = static_cast<int>(entries_.size());
    for (int step = 1; step <= count; ++step) {
        // With 5 entries and current_ at 3 the order is 4, 0, 1, 2, 3, so the table in hand comes
        // last. An empty list never enters the loop, so there is no division by zero.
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

// Asking for the round already shown does nothing, not even store.
tournament::Status RoundSession::StoreAndShowRound(int round) {
    if (Browsing() || round == round_) return {};
    tournament::Status status = StoreInHand();
    if (status) ShowRound(round);
    return status;
}

// Does not wrap, unlike StoreAndNext: a step past either end stores the game and stays on it.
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
    // Checked before StoreInHand, so a table the tournament lacks leaves both the workbook and the
    // sheet in hand alone.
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

// The pointer leads into waiting_, so it must not be kept across a store, which can erase the
// entry.
const scan::SheetReading* RoundSession::Waiting(int round, int table) const {
    const auto found = waiting_.find({round, table});
    return found == waiting_.end() ? nullptr : &found->second;
}

// Gives what a waiting reading still asks, or nothing when none waits for the table.
std::optional<RoundSession::WaitingNeeds> RoundSession::Needs(int round, int table) const {
    const scan::SheetReading* reading = Waiting(round, table);
    if (reading == nullptr) return std::nullopt;
    const bool inHand = current_ >= 0 && !Browsing() &&
                        entries_[static_cast<std::size_t>(current_)].round == round &&
                        entries_[static_cast<std::size_t>(current_)].table == table &&
                        form_.Scan().Active();
    // The sheet in hand is asked through the form, which has the director's answers so far; the
    // reading in waiting_ stays as it was read.
    if (inHand) return WaitingNeeds{form_.Scan().Slip(), form_.Scan().UnsureCells().size()};
    return WaitingNeeds{reading->decoding.slip,
                        scan::ViewOf(reading->decoding, reading->readings).ask.size()};
}

// The plan has one place for each picture, at the same index, as PlacePictures requires. Labelled
// sheets are settled first, whatever their position, because the tables they take must be known
// before sheets without a label fill what is left.
std::vector<PicturePlace> RoundSession::PlanPictures(
    const std::vector<RoundPicture>& pictures) const {
    std::vector<PicturePlace> plan(pictures.size());
    if (!Storing()) return plan;
    const std::string name = workbook_->Info().name;
    const auto hasGame = [&](int round, int table) {
        return Waiting(round, table) != nullptr || workbook_->Game(round, table).has_value();
    };
    // Which picture took each table, so a second sheet for it is named with the first.
    std::map<std::pair<int, int>, std::string> taken;
    std::vector<std::size_t> unlabelled;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const scan::SheetReading& reading = pictures[k].reading;
        PicturePlace& place = plan[k];
        place.path = pictures[k].path;
        if (!reading.Read()) {
            place.message = PictureError(place.path, reading);
            continue;
        }
        // Set before the label is looked at, so it holds for sheets without a label too.
        place.unsure = !reading.decoding.Sure();
        if (!reading.label) {
            unlabelled.push_back(k);
            continue;
        }
        const scan::SheetLabel& label = *reading.label;
        const std::string where = tournament::PlaceText(label.round, label.table);
        if (label.tournament != name) {
            place.message = place.path + ": the sheet is for " + where + " of \"" +
                            label.tournament + "\", not of this tournament";
            continue;
        }
        const std::vector<tournament::RoundEntry> entries = workbook_->Round(label.round);
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const auto& e) { return e.table == label.table; })) {
            place.message =
                place.path + ": the sheet is for " + where + ", which the tournament does not have";
            continue;
        }
        // insert leaves an existing entry alone, so the earlier picture keeps the table and
        // `first` gives its path for the message.
        const auto [first, fresh] = taken.insert({{label.round, label.table}, place.path});
        if (!fresh) {
            place.message = place.path + ": the sheet is for " + where + ", as is " +
                            first->second + ", which takes it";
            continue;
        }
        place.round = label.round;
        place.table = label.table;
        place.replaces = hasGame(label.round, label.table);
    }

    // Only the file name counts, not the folder, so pictures from several folders are sorted
    // together.
    std::sort(unlabelled.begin(), unlabelled.end(), [&](std::size_t a, std::size_t b) {
        return NameOrderLess(std::filesystem::path(pictures[a].path).filename().string(),
                             std::filesystem::path(pictures[b].path).filename().string());
    });
    // Tables of the shown round with no game stored, waiting or planned by label. A sheet without
    // a label therefore never replaces a game, and its `replaces` stays false.
    std::vector<int> free;
    for (const tournament::RoundEntry& entry : workbook_->Round(round_)) {
        if (entry.state == tournament::GameState::NotTyped && !hasGame(round_, entry.table) &&
            !taken.contains({round_, entry.table}))
            free.push_back(entry.table);
    }
    std::sort(free.begin(), free.end());
    std::size_t next = 0;
    // With tables 2 and 5 free, "sheet-2" gets table 2, "sheet-3" gets table 5, and "sheet-10" is
    // told that none is left.
    for (const std::size_t k : unlabelled) {
        PicturePlace& place = plan[k];
        if (next == free.size()) {
            place.message = place.path + ": no table of round " + std::to_string(round_) +
                            " is left without a game";
            continue;
        }
        place.round = round_;
        place.table = free[next++];
    }
    return plan;
}

// Takes the picture out of the plan: table 0 makes Placed() false, so PlacePictures skips it and
// PlacementSummary counts it as placed nowhere. The message is made first because it needs the
// round and table.
void RoundSession::KeepStored(PicturePlace& place) {
    place.message = place.path + ": " + tournament::PlaceText(place.round, place.table) +
                    " keeps the game it has";
    place.round = 0;
    place.table = 0;
}

// `replaces` is not looked at here, so a game that is to stay must have gone through KeepStored
// before. Nor is StoreInHand called, though a sheet is opened at the end, so the game in hand is
// to be stored beforehand. A plan of another length than the pictures does nothing.
tournament::Status RoundSession::PlacePictures(std::vector<RoundPicture> pictures,
                                               const std::vector<PicturePlace>& plan) {
    if (!Storing() || pictures.size() != plan.size()) return {};
    std::vector<tournament::StoredGame> games;
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const PicturePlace& place = plan[k];
        if (!place.Placed() || place.unsure) continue;
        const std::vector<tournament::RoundEntry> entries = workbook_->Round(place.round);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const auto& e) { return e.table == place.table; });
        if (entry == entries.end()) continue;
        tournament::StoredGame game;
        game.round = place.round;
        game.table = place.table;
        // The names and the paper's result come from the pairing; the picture gives only the
        // numbers, from which the moves are replayed.
        game.black = entry->black;
        game.white = entry->white;
        game.paperResult = entry->paperResult;
        const SheetNumbers& numbers = pictures[k].reading.decoding.numbers;
        game.cells = records::NumberTexts(numbers);
        game.moves = MoveString(ReplaySheet(numbers));
        games.push_back(std::move(game));
    }
    // The sure games go in one Store, and waiting_ changes only after it succeeds, so a failure
    // leaves the session as it was.
    tournament::Status status = workbook_->Store(games);
    if (!status) return status;
    for (const tournament::StoredGame& game : games) waiting_.erase({game.round, game.table});
    std::optional<int> firstWaiting;
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const PicturePlace& place = plan[k];
        if (!place.Placed() || !place.unsure) continue;
        // Takes the place of an older reading for the table; a game stored there stays in the
        // workbook until the new reading is stored.
        waiting_[{place.round, place.table}] = std::move(pictures[k].reading);
        if (place.round == round_ && (!firstWaiting || place.table < *firstWaiting))
            firstWaiting = place.table;
    }
    Reload();
    // The lowest table of the shown round with a new reading to check is opened, else the sheet in
    // hand again, so that a game just stored into it shows. In an empty round OpenEntry ignores
    // the 0.
    int open = current_ >= 0 ? current_ : 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (firstWaiting && entries_[k].table == *firstWaiting) open = static_cast<int>(k);
    }
    OpenEntry(open);
    return status;
}

// Empty while there is no workbook, so it can be called before Start.
std::vector<std::string> RoundSession::PlayerNames() const {
    std::vector<std::string> names;
    if (!workbook_) return names;
    for (const tournament::Player& player : workbook_->Players()) names.push_back(player.name);
    return names;
}

}  // namespace velmo
