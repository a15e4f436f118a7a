// GGF, the game servers' format: (;GM[Othello]PC[..]DT[..]PB[..]PW[..]RE[..]TY[8]BO[..]B[F5]…;)
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "records/read_support.h"
#include "records/reader.h"
#include "records/writer.h"
#include "rules/position.h"
#include "rules/replay.h"

namespace velmo::records {

namespace {

// Bounds that keep a broken or hostile file from filling memory; no real game comes near them.
constexpr std::size_t kMaxValueBytes = 64 * 1024;
constexpr std::size_t kMaxGameMoves = 1024;

char GgfDisc(std::optional<Side> disc) {
    if (!disc) return '-';
    return *disc == Side::Black ? '*' : 'O';
}

// The standard start in GGF's board notation: rows from the top, '*' black, 'O' white, '-'
// empty, then the side to move.
std::string StartBoardText() {
    const Position start;
    std::string text;
    for (int cell = 0; cell < 64; ++cell) text += GgfDisc(start.board[Square::OfCell(cell)]);
    text += GgfDisc(start.toMove);
    return text;
}
const std::string kStartBoard = StartBoardText();

using Traits = std::streambuf::traits_type;

// Walks the input byte by byte, counting lines and columns.
class Cursor {
public:
    explicit Cursor(std::istream& in) : in_(*in.rdbuf()) {}
    int Peek() { return in_.sgetc(); }
    int Get() {
        const int c = in_.sbumpc();
        // A CR alone ends a line too, as old Mac files end them.
        if (c == '\n' || (c == '\r' && in_.sgetc() != '\n')) {
            ++line_;
            column_ = 1;
        } else if (c != Traits::eof()) {
            ++column_;
        }
        return c;
    }
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    std::streambuf& in_;
    int line_ = 1;
    int column_ = 1;
};

// A byte of the input, or the end of it.
bool IsGgfBlank(int c) { return IsBlank(static_cast<char>(c)); }
bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }

// RE: the disc difference from Black's side, "+18", "-2.00", "0". A result with a flag after a
// colon (resigned, lost on time) or a fraction (komi) is not a count of discs on the board, so
// it is kept as no recorded result; so is a difference no game of 64 squares can end with.
std::optional<DiscCount> ParseResult(std::string_view text) {
    text = TrimBlanks(text);
    if (text.find(':') != std::string_view::npos) return std::nullopt;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int difference = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), difference);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (!rest.empty()) {
        if (rest.front() != '.') return std::nullopt;
        rest.remove_prefix(1);
        if (rest.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
    }
    if (difference < -64 || difference > 64 || difference % 2 != 0) return std::nullopt;
    return DiscCount{(64 + difference) / 2, (64 - difference) / 2};
}

// The GGF game being read, with what makes it unreadable or unsupported.
struct GgfGame {
    GameRecord record;
    detail::MarkedMoves marked;
    // The side each move is written for (B or W), and where.
    std::vector<Side> colours;
    std::vector<std::pair<int, int>> moveAt;
    std::optional<ReadProblem> problem;
};

// The first move written for a side other than the one the replay has play it (passes as the
// replay finds them); past a move that cannot be played nothing is judged.
std::optional<std::size_t> FirstWrongColour(const GgfGame& game) {
    Position position;
    const std::vector<int>& marks = game.marked.passMarks;
    std::size_t mark = 0;
    for (std::size_t k = 0; k < game.marked.moves.size(); ++k) {
        for (; mark < marks.size() && static_cast<std::size_t>(marks[mark]) == k; ++mark)
            position.toMove = Opponent(position.toMove);
        const Side side = position.toMove;
        const PlayOutcome outcome = position.PlayOrPass(game.marked.moves[k]);
        if (outcome == PlayOutcome::Illegal) break;
        const Side player = outcome == PlayOutcome::Played ? side : Opponent(side);
        if (player != game.colours[k]) return k;
    }
    return std::nullopt;
}

class GgfReader {
public:
    GgfReader(std::istream& in, const GameSinks& sinks) : in_(in), sinks_(sinks) {}

    void Run() {
        while (!stopped_ && FindGameStart()) ReadGame();
    }

private:
    // Skips to just after the next "(;"; false at the end of the input.
    bool FindGameStart() {
        if (pendingStart_) {
            pendingStart_ = false;
            return true;
        }
        while (true) {
            const int c = in_.Get();
            if (c == Traits::eof()) return false;
            if (c == '(' && in_.Peek() == ';') {
                startLine_ = in_.Line();
                startColumn_ = in_.Column() - 1;
                in_.Get();
                return true;
            }
        }
    }

    void Fail(GgfGame& game, int line, int column, std::string message) {
        if (!game.problem)
            game.problem = ReadProblem{game.record.index, line, column, std::move(message), {}};
    }

    void ReadGame() {
        GgfGame game;
        game.record.index = ++index_;
        game.record.line = startLine_;
        game.record.column = startColumn_;
        while (true) {
            while (IsGgfBlank(in_.Peek())) in_.Get();
            const int line = in_.Line();
            const int column = in_.Column();
            const int c = in_.Get();
            if (c == Traits::eof()) {
                Fail(game, startLine_, startColumn_,
                     "the game starting here never closes with \";)\"");
                break;
            }
            if (c == ';') {
                if (in_.Peek() == ')') {
                    in_.Get();
                    break;
                }
                continue;
            }
            if (c == '(' && in_.Peek() == ';') {
                Fail(game, startLine_, startColumn_,
                     "the game starting here does not close with \";)\" before the next game");
                startLine_ = line;
                startColumn_ = column;
                in_.Get();
                pendingStart_ = true;
                break;
            }
            if (!IsUpper(c)) {
                Fail(game, line, column, "expected a field name such as PB, or \";)\" at the end");
                SkipToEnd();
                break;
            }
            std::string name(1, static_cast<char>(c));
            while (IsUpper(in_.Peek()) && name.size() < 8) name += static_cast<char>(in_.Get());
            while (IsGgfBlank(in_.Peek())) in_.Get();
            if (in_.Peek() != '[') {
                Fail(game, in_.Line(), in_.Column(), "the field " + name + " has no value in [ ]");
                SkipToEnd();
                break;
            }
            const int valueLine = in_.Line();
            const int valueColumn = in_.Column();
            in_.Get();
            std::string value;
            const ValueEnd end = ReadValue(value);
            if (end == ValueEnd::NextGame) {
                // A game cut inside a value: the "(;" that follows is the next game, not text.
                Fail(game, game.record.line, game.record.column,
                     "the game starting here ends inside the value of " + name +
                         ", before the next game");
                break;
            }
            if (end != ValueEnd::Closed) {
                Fail(game, valueLine, valueColumn,
                     end == ValueEnd::TooLong ? "the value of " + name + " is too long"
                                              : "the value of " + name + " never closes with ]");
                if (end == ValueEnd::TooLong) SkipToEnd();
                break;
            }
            Field(game, name, value, line, column);
        }
        Finish(game);
    }

    enum class ValueEnd { Closed, InputEnded, TooLong, NextGame };

    // Reads up to the closing ']', taking "\\x" as x. A "(;" that is not escaped starts the next
    // game: no value of a game holds one, and a game cut short must not swallow the next.
    ValueEnd ReadValue(std::string& value) {
        while (true) {
            int c = in_.Get();
            if (c == Traits::eof()) return ValueEnd::InputEnded;
            if (c == ']') return ValueEnd::Closed;
            if (c == '(' && in_.Peek() == ';') {
                startLine_ = in_.Line();
                startColumn_ = in_.Column() - 1;
                in_.Get();
                pendingStart_ = true;
                return ValueEnd::NextGame;
            }
            if (c == '\\') {
                c = in_.Get();
                if (c == Traits::eof()) return ValueEnd::InputEnded;
            }
            if (value.size() >= kMaxValueBytes) return ValueEnd::TooLong;
            value += static_cast<char>(c);
        }
    }

    // After a game that cannot be read: on to its end, or to the next game.
    void SkipToEnd() {
        while (true) {
            const int c = in_.Get();
            if (c == Traits::eof()) return;
            if (c == ';' && in_.Peek() == ')') {
                in_.Get();
                return;
            }
            if (c == '(' && in_.Peek() == ';') {
                startLine_ = in_.Line();
                startColumn_ = in_.Column() - 1;
                in_.Get();
                pendingStart_ = true;
                return;
            }
        }
    }

    void Field(GgfGame& game, const std::string& name, std::string_view value, int line,
               int column) {
        GameRecord& record = game.record;
        if (name == "B" || name == "W") {
            Move(game, name == "B" ? Side::Black : Side::White, value, line, column);
        } else if (name == "PB") {
            record.black = detail::CleanField(value);
        } else if (name == "PW") {
            record.white = detail::CleanField(value);
        } else if (name == "PC") {
            record.event = detail::CleanField(value);
        } else if (name == "DT") {
            // A count of seconds is shown as the date it names.
            const std::optional<std::string> day = DateOfSeconds(value);
            record.date = day ? *day : detail::CleanField(value);
            record.year = YearOfDate(value).value_or(0);
        } else if (name == "RE") {
            record.result = ParseResult(value);
        } else if (name == "GM") {
            const std::string_view kind = TrimBlanks(value);
            if (!kind.empty() && kind.front() >= '0' && kind.front() <= '9') {
                Fail(game, line, column,
                     "not supported: an SGF game (GM[" + std::string(kind) + "]); SGF is not read");
            } else if (LowerCase(kind) != "othello") {
                Fail(game, line, column, "not supported: the game is not Othello");
            }
        } else if (name == "TY") {
            // The type's first number is the board size; letters around it say how the game is
            // played (komi, synchro, random start), and the board field shows the start.
            std::string size;
            for (char c : value) {
                if (c >= '0' && c <= '9') {
                    size += c;
                } else if (!size.empty()) {
                    break;
                }
            }
            if (!size.empty() && size != "8") {
                Fail(game, line, column, "not supported: a board of " + size + " squares a side");
            }
        } else if (name == "BO") {
            Board(game, value, line, column);
        }
        // Every other field (ratings, komi, times, comments) says nothing about the moves.
    }

    void Move(GgfGame& game, Side colour, std::string_view value, int line, int column) {
        std::string_view move = TrimBlanks(value.substr(0, value.find('/')));
        const std::string lowered = LowerCase(move);
        if (lowered == "pa" || lowered == "pass") {
            game.marked.passMarks.push_back(static_cast<int>(game.marked.moves.size()));
            game.marked.passAt.emplace_back(line, column);
            return;
        }
        const std::optional<Square> square = Square::FromName(move);
        if (!square) {
            Fail(game, line, column,
                 "not a move: " + detail::Quoted(move.empty() ? std::string_view("]") : move));
            return;
        }
        if (game.marked.moves.size() >= kMaxGameMoves) {
            Fail(game, line, column, "more than " + std::to_string(kMaxGameMoves) + " moves");
            return;
        }
        game.marked.moves.push_back(*square);
        game.colours.push_back(colour);
        game.moveAt.emplace_back(line, column);
    }

    void Board(GgfGame& game, std::string_view value, int line, int column) {
        value = TrimBlanks(value);
        if (value.empty() || value.front() != '8') {
            Fail(game, line, column, "not supported: a board that is not 8 × 8");
            return;
        }
        value.remove_prefix(1);
        std::string squares;
        for (char c : value) {
            if (IsGgfBlank(static_cast<unsigned char>(c))) continue;
            if (c != '-' && c != '*' && c != 'O') {
                Fail(game, line, column,
                     "the board holds " + detail::Quoted(std::string_view(&c, 1)) +
                         ", not -, * or O");
                return;
            }
            squares += c;
        }
        if (squares.size() != kStartBoard.size()) {
            Fail(game, line, column,
                 "the board holds " + std::to_string(squares.size()) +
                     " squares and side to move, not 65");
            return;
        }
        if (squares != kStartBoard) {
            Fail(game, line, column,
                 "not supported: the game does not start from the standard position");
        }
    }

    void Finish(GgfGame& game) {
        if (!game.problem) {
            if (auto wrong = detail::CheckPassMarks(game.marked)) {
                const auto [line, column] = game.marked.passAt[wrong->mark];
                Fail(game, line, column, detail::WrongPassMessage(*wrong));
            } else if (auto wrongColour = FirstWrongColour(game)) {
                const auto [line, column] = game.moveAt[*wrongColour];
                const Side written = game.colours[*wrongColour];
                Fail(game, line, column,
                     std::string("move ") + std::to_string(*wrongColour + 1) + " is written for " +
                         SideName(written) + ", but " + SideName(Opponent(written)) + " plays it");
            }
        }
        if (game.problem) {
            if (sinks_.problem) sinks_.problem(std::move(*game.problem));
            return;
        }
        game.record.moves = std::move(game.marked.moves);
        stopped_ = !sinks_.Take(std::move(game.record));
    }

    Cursor in_;
    const GameSinks& sinks_;
    int index_ = 0;
    int startLine_ = 1;
    int startColumn_ = 1;
    // The "(;" of the next game was read while looking for the end of the last one.
    bool pendingStart_ = false;
    // The game sink asked for no more games.
    bool stopped_ = false;
};

void AppendValue(std::string& out, const char* name, std::string_view value) {
    out += name;
    out += '[';
    for (std::size_t k = 0; k < value.size(); ++k) {
        const char c = value[k];
        // "(;" would start a game inside the value.
        if (c == ']' || c == '\\' || (c == '(' && k + 1 < value.size() && value[k + 1] == ';'))
            out += '\\';
        out += c;
    }
    out += ']';
}

}  // namespace

void ReadGgf(std::istream& in, const GameSinks& sinks) { GgfReader(in, sinks).Run(); }

void WriteGgfGame(const GameRecord& game, std::ostream& out) {
    std::string text = "(;GM[Othello]";
    AppendValue(text, "PC", detail::CleanField(game.event));
    AppendValue(text, "DT", detail::CleanField(game.date));
    AppendValue(text, "PB", detail::CleanField(game.black));
    AppendValue(text, "PW", detail::CleanField(game.white));
    if (game.result) {
        const int difference = game.result->black - game.result->white;
        text += "RE[";
        if (difference > 0) text += '+';
        text += std::to_string(difference);
        text += ']';
    }
    text += "TY[8]BO[8 ";
    text += kStartBoard.substr(0, 64);
    text += ' ';
    text += kStartBoard.back();
    text += ']';
    // The replay says who plays each move and where a side has to pass; past a move that cannot
    // be played the sides simply alternate.
    const Replay replay = ReplayMoves(game.moves);
    Side side = Side::Black;
    for (std::size_t k = 0; k < game.moves.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        if (n <= replay.movesPlayed && replay.PassedBefore(n)) {
            text += side == Side::Black ? "B[" : "W[";
            text += kPassMark;
            text += ']';
            side = Opponent(side);
        }
        text += side == Side::Black ? "B[" : "W[";
        game.moves[k].AppendName(text);
        text += ']';
        side = Opponent(side);
    }
    text += ";)\n";
    out << text;
}

}  // namespace velmo::records
