/*
 * Turns games and boards between the forms the tests write by hand and the ones the rules and the
 * grids use. Move strings and rows of tokens become sheets of 64 cells, which can be written to a
 * grid and read back. A board and a painted grid both come out as the same kind of text picture,
 * so a test can compare the two directly.
 */
#include "sheets.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

#include "text/number_text.h"
#include "verification/pictures.h"

namespace velmo::test {

SheetTexts SheetFromRows(const std::vector<std::string>& rows) {
    SheetTexts texts;
    // Cells the rows don't reach stay two blanks, so short or missing rows are fine.
    texts.fill("  ");
    for (std::size_t r = 0; r < rows.size() && r < 8; ++r) {
        std::istringstream in(rows[r]);
        std::string token;
        for (std::size_t c = 0; c < 8 && in >> token; ++c) {
            if (token == "..") token = "  ";
            // Blanks separate the tokens, so a blank inside a cell has to be written '_': "_3"
            // becomes " 3".
            for (char& ch : token) {
                if (ch == '_') ch = ' ';
            }
            texts[r * 8 + c] = token;
        }
    }
    return texts;
}

std::vector<Square> SquaresOf(const std::string& moves) {
    std::vector<Square> squares;
    // A last character without a partner is dropped. The pairs themselves aren't checked: "f5"
    // gives column 5 and row 4, and the caller must pass real squares.
    for (std::size_t i = 0; i + 1 < moves.size(); i += 2) {
        const int col = std::toupper(static_cast<unsigned char>(moves[i])) - 'A';
        const int row = moves[i + 1] - '1';
        squares.push_back(Square::At(row, col));
    }
    return squares;
}

SheetNumbers GameSheet(const std::string& moves) {
    SheetNumbers sheet{};
    // The number comes from the pair's place in the string, so a pair that names no square is left
    // out and the later moves keep their numbers.
    for (std::size_t i = 0; i + 1 < moves.size() && i / 2 < kMaxMove; i += 2) {
        const auto square = Square::FromName(moves.substr(i, 2));
        if (square)
            sheet[static_cast<std::size_t>(square->Cell())] = static_cast<std::int64_t>(i / 2 + 1);
    }
    return sheet;
}

bool IsLegalGame(const SheetNumbers& numbers) {
    int written = 0;
    for (const std::int64_t n : numbers) written += n > 0 ? 1 : 0;
    const Replay replay = ReplaySheet(numbers);
    // A number the replay can't reach makes the two counts differ. Playing them all is not enough:
    // a game broken off at move 20 replays in full but is not over.
    return replay.movesPlayed == written && (written == kMaxMove || replay.gameOver);
}

SheetTexts SheetFromMoves(const std::string& moves) {
    SheetTexts texts;
    texts.fill("  ");
    int number = 0;
    for (Square square : SquaresOf(moves)) {
        texts[static_cast<std::size_t>(square.Cell())] = TwoDigitText(++number);
    }
    return texts;
}

void WriteSheet(CellGrid& grid, const SheetTexts& texts) {
    for (int i = 0; i < 64; ++i) grid.SetTextArray(i, texts[static_cast<std::size_t>(i)]);
}

SheetTexts ReadSheet(const CellGrid& grid) {
    SheetTexts texts;
    for (int i = 0; i < 64; ++i) texts[static_cast<std::size_t>(i)] = grid.TextArray(i);
    return texts;
}

std::vector<std::string> ListEntries(const CellGrid& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < 64; ++i) {
        if (!list.TextArray(i).empty())
            entries.push_back(std::to_string(i) + ":" + list.TextArray(i));
    }
    return entries;
}

char BoardChar(const Board& board, Square square) {
    return board.Holds(square, Side::Black) ? 'X' : board.Holds(square, Side::White) ? 'O' : '.';
}

std::string BoardPicture(const Board& board) {
    std::string picture;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            picture += BoardChar(board, Square::At(r, c));
        }
        picture += '\n';
    }
    return picture;
}

std::string PaintedPicture(const CellGrid& sheet) {
    // Compares only the end of the source, so whatever path stands before the picture's name
    // doesn't matter. A cell without a picture matches neither disc and shows '.'.
    const auto shows = [](const Cell& cell, std::string_view name) {
        return cell.picture && std::string_view(cell.picture->Source()).ends_with(name);
    };
    std::string picture;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const Cell& cell = sheet.CellAt(r, c);
            picture += shows(cell, kBlackDiscPicture)   ? 'X'
                       : shows(cell, kWhiteDiscPicture) ? 'O'
                                                        : '.';
        }
        picture += '\n';
    }
    return picture;
}

std::vector<TournamentGame> ReadTournamentGames(const std::string& path) {
    std::vector<TournamentGame> games;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        // With Windows line ends the '\r' would otherwise stay in the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream row(line);
        std::string field;
        while (std::getline(row, field, '\t')) fields.push_back(field);
        // Blank and short lines are passed over before any field is used.
        if (fields.size() < 5) continue;
        TournamentGame game;
        game.moves = fields[0];
        // In "33-31" the dash is at 2, so the first two characters give 33 and those from 3 on
        // give 31.
        const auto dash = fields[1].find('-');
        game.blackScore = std::stoi(fields[1].substr(0, dash));
        game.whiteScore = std::stoi(fields[1].substr(dash + 1));
        game.event = fields[2];
        game.black = fields[3];
        game.white = fields[4];
        games.push_back(std::move(game));
    }
    return games;
}

}  // namespace velmo::test
