#include "verification/verification.h"

#include "rules/rules.h"
#include "text/number_text.h"
#include "verification/pictures.h"

namespace velmo {

namespace {

// The move list has 64 entries, for the numbers 1 to 64. Numbers 61 to 64 are listed but never
// replayed; numbers above 64 have no entry and are passed over like numbers of 0 or below.
constexpr std::int64_t kListedNumbers = 64;

void ReadSheet(GameState& game, const SheetControls& c) {
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const std::int64_t v = NumberValue(c.Ref.TextMatrix(row, col));
            if (v <= 0 || v > kListedNumbers) continue;
            if (v <= kMaxMove) game.Moves[static_cast<std::size_t>(v)] = SquareCode(row, col);
            const int entry = static_cast<int>(v - 1);
            std::string text = PlainNumberText(v);
            if (!c.Numeri.TextArray(entry).empty()) text += '*';
            c.Numeri.SetTextArray(entry, text);
        }
    }
}

// Returns the number of the move at which the replay stopped, or kMaxMove + 1.
int Replay(GameState& game) {
    int n = 1;
    for (; n <= kMaxMove; ++n) {
        const int square = game.Moves[static_cast<std::size_t>(n)];
        if (square == 0) break;
        if (Muovi(game, square, game.SideToMove)) {
            game.SideToMove = -game.SideToMove;
            continue;
        }
        if (EsisteMossa(game, game.SideToMove)) break;
        // The side to move has no move: it passes, and the other side plays this number.
        game.SideToMove = -game.SideToMove;
        if (!Muovi(game, square, game.SideToMove)) break;
        game.SideToMove = -game.SideToMove;
    }
    return n;
}

bool Paint(GameState& game, const SheetControls& c) {
    // Every cell loads its picture afresh; only the paths are worked out once.
    const std::string directory = c.platform.ProgramDirectory();
    const std::string emptySquare = PicturePath(directory, kEmptySquarePicture);
    const std::string blackDisc = PicturePath(directory, kBlackDiscPicture);
    const std::string whiteDisc = PicturePath(directory, kWhiteDiscPicture);
    for (int row = 0; row < 8; ++row) {
        c.Ref.SetRow(row);
        for (int col = 0; col < 8; ++col) {
            c.Ref.SetCol(col);
            const int value = game.intBoard[static_cast<std::size_t>(SquareCode(row, col))];
            const std::string* picture = &emptySquare;
            if (value == kWhite) {
                c.Ref.SetCellForeColor(kColorBlack);
                ++game.WhiteDiscs;
                picture = &whiteDisc;
            } else if (value == kBlack) {
                c.Ref.SetCellForeColor(kColorWhite);
                ++game.BlackDiscs;
                picture = &blackDisc;
            } else {
                c.Ref.SetCellForeColor(kColorBlack);
            }
            PicturePtr loaded = LoadCellPictureFrom(c.platform, *picture);
            if (!loaded) return false;
            c.Ref.SetCellPicture(std::move(loaded));
        }
    }
    return true;
}

}  // namespace

namespace {

void AppendSquareName(std::string& text, int squareCode) {
    const int r = squareCode / 10;
    text += static_cast<char>(squareCode - 10 * r + 'A' - 1);
    text += static_cast<char>('0' + r);
}

}  // namespace

std::string SquareName(int squareCode) {
    std::string name;
    AppendSquareName(name, squareCode);
    return name;
}

std::string MoveString(const GameState& game) {
    std::string moves;
    moves.reserve(2 * static_cast<std::size_t>(game.LastValidMove));
    for (int n = 1; n <= game.LastValidMove; ++n) {
        AppendSquareName(moves, game.Moves[static_cast<std::size_t>(n)]);
    }
    return moves;
}

void Mos2Seq(const GameState& game, TextBox& strSequenza) { strSequenza.SetText(MoveString(game)); }

bool VerificaReferto(GameState& game, const SheetControls& c) {
    game.Moves.fill(0);
    c.Numeri.Clear();
    ReadSheet(game, c);
    InitVariabili(game);
    game.LastValidMove = Replay(game) - 1;
    if (game.LastValidMove > 0) {
        const int entry = game.LastValidMove - 1;
        c.Numeri.SetTextArray(entry, "+" + c.Numeri.TextArray(entry));
    }
    const int notedRow = c.Ref.Row();
    const int notedCol = c.Ref.Col();
    game.BlackDiscs = 0;
    game.WhiteDiscs = 0;
    if (!Paint(game, c)) return false;
    c.Ref.SetRow(notedRow);
    c.Ref.SetCol(notedCol);
    c.Text1.SetText(PlainNumberText(game.LastValidMove) + ": " + PlainNumberText(game.BlackDiscs) +
                    "-" + PlainNumberText(game.WhiteDiscs));
    Mos2Seq(game, c.strSequenza);
    if (c.Ref.Enabled()) {
        c.Ref.SetFocus();
    } else {
        c.Ref.SetEnabled(true);
    }
    return true;
}

}  // namespace velmo
