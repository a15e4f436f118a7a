/*
 * Turns games between the workbook's stored form and the record form that games files are read and
 * written in, and picks the round and table an imported game gets. A GamePlacer reads the pairings
 * still without a game once, when it is made, and then gives each record a place; storing the
 * result is left to the caller. In the other direction the workbook is opened for reading only and
 * its games are passed to the sinks one by one.
 */
#include "tournament/games.h"

#include "notation/notation.h"
#include "records/sheet.h"
#include "tournament/export.h"

namespace velmo::tournament {

std::string PlaceText(int round, int table) {
    return "round " + std::to_string(round) + ", table " + std::to_string(table);
}

records::GameRecord ToRecord(const StoredGame& game, const TournamentInfo& info) {
    records::GameRecord record;
    const std::string_view moves = game.moves;
    // A move is two characters: a pair that names no square is skipped and an odd last character
    // is dropped, so "f5d6c" gives f5 and d6.
    for (std::size_t k = 0; k + 1 < moves.size(); k += 2) {
        if (const std::optional<Square> square = Square::FromName(moves.substr(k, 2))) {
            record.moves.push_back(*square);
        }
    }
    record.result = game.paperResult;
    record.event = info.name;
    record.black = game.black;
    record.white = game.white;
    record.date = info.startDate;
    record.year = records::YearOfDate(info.startDate).value_or(0);
    record.cells = game.cells;
    record.place = PlaceText(game.round, game.table);
    return record;
}

StoredGame FromRecord(const records::GameRecord& game, int round, int table) {
    StoredGame stored;
    stored.round = round;
    stored.table = table;
    stored.black = game.black;
    stored.white = game.white;
    stored.cells = records::CellTexts(game);
    stored.paperResult = game.result;
    for (const Square square : game.moves) {
        stored.moves += square.ColumnLetter();
        stored.moves += square.RowDigit();
    }
    return stored;
}

GamePlacer::GamePlacer(const Workbook& workbook, std::optional<int> round) {
    const std::vector<int> rounds = workbook.Rounds();
    round_ = round.value_or(rounds.empty() ? 1 : rounds.back());
    for (const int r : rounds) {
        if (round && r != *round) continue;
        for (const RoundEntry& entry : workbook.Round(r)) {
            if (entry.state == GameState::NotTyped) {
                // Rounds and tables come in ascending order, so two players who meet twice get the
                // earlier table first. The key keeps the colours: a game with black and white
                // swapped does not match.
                waiting_[{entry.black, entry.white}].emplace_back(r, entry.table);
            }
        }
    }
    nextTable_ = workbook.NextTable(round_);
}

StoredGame GamePlacer::Place(const records::GameRecord& game) {
    const auto found = waiting_.find({game.black, game.white});
    if (found != waiting_.end() && !found->second.empty()) {
        const auto [round, table] = found->second.front();
        found->second.pop_front();
        return FromRecord(game, round, table);
    }
    // The workbook is not asked again, so the counter alone keeps games placed but not yet stored
    // off the same table.
    return FromRecord(game, round_, nextTable_++);
}

bool ReadWorkbookGames(const std::string& path, const records::GameSinks& sinks,
                       std::string& error) {
    OpenOutcome opened = Workbook::Open(path, Access::Read);
    if (!opened) {
        error = opened.error;
        return false;
    }
    const TournamentInfo info = ExportInfo(*opened.workbook);
    int index = 0;
    const Status status = opened.workbook->ForEachGame([&](StoredGame&& game) {
        records::GameRecord record = ToRecord(game, info);
        record.index = ++index;
        // A false from the sinks ends the walk early, which still counts as success.
        return sinks.Take(std::move(record));
    });
    if (!status) {
        error = status.message;
        return false;
    }
    return true;
}

}  // namespace velmo::tournament
