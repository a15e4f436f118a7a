// The window's own two files read back, and written by the window's writers.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "files/file_name.h"
#include "files/isaac_layout.h"
#include "files/save_formats.h"
#include "records/read_support.h"
#include "records/reader.h"
#include "records/sheet.h"
#include "records/writer.h"
#include "rules/replay.h"

namespace velmo::records {

namespace {

using isaac::kHeadingLines;
using isaac::kVertical;

void Report(const GameSinks& sinks, int line, int column, std::string message,
            bool refused = true) {
    if (sinks.problem) sinks.problem(ReadProblem{1, line, column, std::move(message), {}, refused});
}

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Reports the lines after the game that hold anything, once.
void ReportTrailing(detail::LineReader& lines, std::string& line, const GameSinks& sinks,
                    const char* what) {
    bool tooLong = false;
    while (lines.Next(line, tooLong)) {
        if (tooLong || !IsBlankLine(line)) {
            Report(sinks, lines.LineNumber(), 1,
                   std::string("more after the ") + what + ", which is not read", false);
            return;
        }
    }
}

// The moves of a sheet: the square of each number from 1 while the sheet has it.
std::vector<Square> SheetMoves(const std::array<std::string, 64>& cells) {
    GameRecord sheet;
    sheet.cells = cells;
    const Replay replay = ReplaySheet(RecordSheetNumbers(sheet));
    std::vector<Square> moves;
    for (int n = 1; n <= kMaxMove && replay.moves[static_cast<std::size_t>(n)].IsSquare(); ++n) {
        moves.push_back(replay.moves[static_cast<std::size_t>(n)]);
    }
    return moves;
}

// The cell texts of one row line: "³ t ³ t ³ … t ³ ", each text between one blank on either
// side, as wide as it is (older files hold cells wider than two characters).
std::optional<std::string> ReadRow(std::string_view line, int row,
                                   std::array<std::string, 64>& cells) {
    if (line.empty() || line[0] != kVertical)
        return std::string("a row of the diagram must start with its frame");
    std::size_t start = 1;
    for (int col = 0; col < 8; ++col) {
        const std::size_t bar = line.find(kVertical, start);
        if (bar == std::string_view::npos) {
            return "the row holds " + std::to_string(col) + " cells, not 8";
        }
        std::string_view text = line.substr(start, bar - start);
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        const int cell = 8 * row + col;
        // The centre squares always show the starting discs, whatever the sheet held. A cell is
        // read as the window writes it in its field, so the file written from what was read
        // reads back the same.
        cells[static_cast<std::size_t>(cell)] =
            isaac::CentreDisc(cell) ? std::string() : FromWindows1252(isaac::InField(text));
        start = bar + 1;
    }
    if (line.substr(start).find_first_not_of(' ') != std::string_view::npos) {
        return std::string("the row holds more than 8 cells");
    }
    return std::nullopt;
}

}  // namespace

void ReadText(std::istream& in, const GameSinks& sinks) {
    detail::LineReader lines(in);
    std::string line;
    bool tooLong = false;
    if (!lines.Next(line, tooLong)) return;
    if (tooLong) {
        Report(sinks, 1, 1, "the line is too long for a Text file");
        return;
    }
    detail::MarkedMoves marked;
    if (auto error = detail::ParseMoveString(line, marked, 1, 1)) {
        Report(sinks, 1, static_cast<int>(error->offset) + 1, std::move(error->message));
        return;
    }
    if (auto wrong = detail::CheckPassMarks(marked)) {
        Report(sinks, 1, marked.passAt[wrong->mark].second, detail::WrongPassMessage(*wrong));
        return;
    }
    GameRecord game;
    game.moves = std::move(marked.moves);
    game.cells = CellTexts(game);
    game.index = 1;
    game.line = 1;
    game.column = 1;
    if (!sinks.Take(std::move(game))) return;
    ReportTrailing(lines, line, sinks, "move string");
}

void ReadIsaac(std::istream& in, const GameSinks& sinks) {
    detail::LineReader lines(in);
    std::string line;
    bool tooLong = false;
    GameRecord game;
    game.index = 1;
    game.line = 1;
    game.column = 1;
    std::array<std::string, 64> cells;
    std::string* const headings[kHeadingLines] = {&game.event, &game.black, &game.white};
    for (int number = 1; number <= isaac::kLines; ++number) {
        if (!lines.Next(line, tooLong)) {
            Report(sinks, number, 1,
                   "the diagram ends after line " + std::to_string(number - 1) + " of " +
                       std::to_string(isaac::kLines));
            return;
        }
        if (tooLong) {
            Report(sinks, number, 1, "the line is too long for an Isaac file");
            return;
        }
        if (number <= kHeadingLines) {
            *headings[number - 1] = detail::CleanField(FromWindows1252(line));
        } else if (number == kHeadingLines + 1) {
            if (line.empty() || line[0] != isaac::kTopLeft) {
                Report(sinks, number, 1, "the diagram's top border is missing");
                return;
            }
        } else if ((number - kHeadingLines) % 2 == 0) {
            if (auto error = ReadRow(line, (number - kHeadingLines - 2) / 2, cells)) {
                Report(sinks, number, 1, std::move(*error));
                return;
            }
        } else if (line.empty() || line[0] != isaac::kLeftJunction) {
            Report(sinks, number, 1, "a line between two rows of the diagram is missing");
            return;
        }
    }
    game.moves = SheetMoves(cells);
    game.cells = std::move(cells);
    // What follows the eighth row's line: a ninth row makes the diagram no sheet of this board,
    // anything else is more text, which loses nothing.
    while (lines.Next(line, tooLong)) {
        if (!tooLong && IsBlankLine(line)) continue;
        if (!tooLong && !line.empty() && line[0] == kVertical) {
            Report(sinks, lines.LineNumber(), 1,
                   "the diagram holds a ninth row here; a sheet has eight");
            return;
        }
        if (!sinks.Take(std::move(game))) return;
        Report(sinks, lines.LineNumber(), 1, "more after the diagram, which is not read", false);
        return;
    }
    sinks.Take(std::move(game));
}

std::string TextBytes(const GameRecord& game) {
    const std::span<const Square> moves(game.moves);
    return TextFileBytes(moves.first(std::min(moves.size(), std::size_t{kMaxMove})));
}

CodePageText IsaacBytes(const GameRecord& game) {
    return IsaacFileBytes(IsaacHeading{game.event, game.black, game.white}, CellTexts(game));
}

std::string RecordFileName(const GameRecord& game) {
    const Replay replay =
        game.cells ? ReplaySheet(RecordSheetNumbers(game)) : ReplayMoves(game.moves);
    return ProposedFileName(game.event, game.black, game.white, replay.discs);
}

}  // namespace velmo::records
