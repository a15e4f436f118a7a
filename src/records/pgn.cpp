// PGN of Othello: tag pairs ([Event "…"], [Date "…"], [Black "…"], [White "…"], [Result "34-30"])
// and numbered moves "1. F5 D6 2. C3 …", as many games as the file holds.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "notation/notation.h"
#include "records/read_support.h"
#include "records/reader.h"
#include "records/writer.h"
#include "rules/replay.h"

namespace velmo::records {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// What starts a comment, a variation, an annotation or a move mark outside them.
bool StartsAside(char c) {
    return c == '{' || c == ';' || c == '(' || c == '$' || c == '!' || c == '?';
}
// The blanks IsBlank knows, here where every byte of the moves is asked, so it is inlined.
bool IsMoveBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A tag: [Name "value"], the value with \" and \\ escaped.
struct Tag {
    std::string name;
    std::string value;
};

// The tags of a line, one or more, blanks between them (exports put several on a line too).
// Nothing when the line holds anything else.
std::optional<std::vector<Tag>> ReadTags(std::string_view line) {
    std::vector<Tag> tags;
    std::size_t k = 0;
    const auto skipBlanks = [&] {
        while (k < line.size() && IsMoveBlank(line[k])) ++k;
    };
    for (skipBlanks(); k < line.size(); skipBlanks()) {
        if (line[k++] != '[') return std::nullopt;
        Tag tag;
        while (k < line.size() &&
               (IsAsciiLetter(line[k]) || IsAsciiDigit(line[k]) || line[k] == '_'))
            tag.name += line[k++];
        if (tag.name.empty()) return std::nullopt;
        while (k < line.size() && line[k] == ' ') ++k;
        if (k >= line.size() || line[k] != '"') return std::nullopt;
        for (++k; k < line.size() && line[k] != '"'; ++k) {
            if (line[k] == '\\' && k + 1 < line.size()) ++k;
            tag.value += line[k];
        }
        if (k >= line.size()) return std::nullopt;
        ++k;  // the closing quote
        skipBlanks();
        if (k >= line.size() || line[k++] != ']') return std::nullopt;
        tags.push_back(std::move(tag));
    }
    if (tags.empty()) return std::nullopt;
    return tags;
}

// A game's end in the moves: a disc count "34-30", or a winner alone ("1-0", "0-1", "1/2-1/2")
// or "*", which are no count of discs. Every move and move number is asked, so those are told
// apart by their first byte and a missing dash before any closer look.
bool IsResultToken(std::string_view token) {
    if (token == "*") return true;
    if (token.empty() || !IsAsciiDigit(token.front()) || token.find('-') == std::string_view::npos)
        return false;
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" ||
           detail::ParseScore(token).has_value();
}

// What PGN writes for a tag it does not know: "?" for a name, "????.??.??" for a date. It stands
// for nothing, so a game written without a name reads back without one.
std::string Known(std::string value) {
    if (value.find('?') != std::string::npos &&
        value.find_first_not_of("?.-/ ") == std::string::npos)
        value.clear();
    return value;
}

bool IsPass(std::string_view token) { return token.size() == 4 && LowerCase(token) == "pass"; }

std::optional<DiscCount> ResultOf(std::string_view text) {
    text = TrimBlanks(text);
    if (text == "1-0" || text == "0-1" || text == "1/2-1/2" || text == "*") return std::nullopt;
    const std::optional<DiscCount> score = detail::ParseScore(text);
    // One disc in all is PGN's winner however it is written ("1-00"): no game ends so, and the
    // count would be written back as "1-0", which reads as a winner.
    if (score && score->black + score->white == 1) return std::nullopt;
    return score;
}

class PgnReader {
public:
    PgnReader(std::istream& in, const GameSinks& sinks) : lines_(in), sinks_(sinks) {}

    void Run() {
        std::string line;
        bool tooLong = false;
        while (!stopped_ && lines_.Next(line, tooLong)) {
            const int number = lines_.LineNumber();
            if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
            if (tooLong) {
                Start(number);
                Fail(number, static_cast<int>(detail::kMaxLineBytes) + 1,
                     "the line is longer than " + std::to_string(detail::kMaxLineBytes) +
                         " bytes and is not read");
                continue;
            }
            bool blanked = false;
            if (inComment_) {
                line = BlankComment(std::move(line));
                if (inComment_) continue;
                blanked = true;
            }
            const std::string_view trimmed = TrimBlanks(line);
            if (trimmed.empty()) continue;
            if (trimmed.front() == '[') {
                // Tags after moves start the next game.
                if (open_ && inMoves_) Finish();
                Start(number);
                if (auto tags = ReadTags(line)) {
                    for (const Tag& tag : *tags) TakeTag(tag);
                } else {
                    Fail(number, static_cast<int>(line.find('[')) + 1,
                         "a tag must read [Name \"value\"]");
                }
                continue;
            }
            if (trimmed.front() == '%') continue;  // an escaped line, for other programs
            // Once a line only: a comment or variation that runs on keeps its state for the next.
            if (!blanked) line = BlankComment(std::move(line));
            // A line of comments alone, between games or between tags, is no move.
            if (TrimBlanks(line).empty()) continue;
            Start(number);
            inMoves_ = true;
            Moves(std::move(line), number);
        }
        if (open_ && !stopped_) Finish();
    }

private:
    void Start(int line) {
        if (open_) return;
        open_ = true;
        inMoves_ = false;
        game_ = GameRecord{};
        game_.index = ++index_;
        game_.line = line;
        game_.column = 1;
        marked_ = detail::MarkedMoves{};
        problem_.reset();
        tagResult_.reset();
        depth_ = 0;
    }

    void Fail(int line, int column, std::string message) {
        if (!problem_) problem_ = ReadProblem{game_.index, line, column, std::move(message), {}};
    }

    void TakeTag(const Tag& tag) {
        const std::string name = LowerCase(tag.name);
        if (name == "event") {
            game_.event = Known(detail::CleanField(tag.value));
        } else if (name == "date") {
            game_.date = Known(detail::CleanField(tag.value));
            // From the date as kept and written back, so a copy of the game has the same year.
            game_.year = YearOfDate(game_.date).value_or(0);
        } else if (name == "black") {
            game_.black = Known(detail::CleanField(tag.value));
        } else if (name == "white") {
            game_.white = Known(detail::CleanField(tag.value));
        } else if (name == "result") {
            tagResult_ = tag.value;
            game_.result = ResultOf(tag.value);
        } else if (name == "variant" || name == "gametype") {
            const std::string value = LowerCase(TrimBlanks(tag.value));
            if (value.find("othello") == std::string::npos &&
                value.find("reversi") == std::string::npos) {
                Fail(game_.line, 1,
                     "not supported: the game is " + detail::Quoted(value) + ", not Othello");
            }
        } else if (name == "fen" || name == "setup") {
            if (name == "fen" || TrimBlanks(tag.value) != "0")
                Fail(game_.line, 1,
                     "not supported: the game does not start from the standard "
                     "position");
        }
        // Every other tag (Site, Round, times, ratings) says nothing about the moves.
    }

    // The line with comments ({…}, and ; to the end of the line), variations ((…)) and
    // annotations ($n) made blanks, so columns stay where they were.
    std::string BlankComment(std::string line) {
        // Most lines are moves and numbers outside any comment: one look lets them by.
        if (!inComment_ && depth_ == 0 && std::none_of(line.begin(), line.end(), StartsAside))
            return line;
        for (std::size_t k = 0; k < line.size(); ++k) {
            char& c = line[k];
            if (inComment_) {
                if (c == '}') inComment_ = false;
                c = ' ';
            } else if (c == '{') {
                inComment_ = true;
                c = ' ';
            } else if (c == ';' && depth_ == 0) {
                for (std::size_t j = k; j < line.size(); ++j) line[j] = ' ';
                break;
            } else if (c == '(') {
                ++depth_;
                c = ' ';
            } else if (c == ')' && depth_ > 0) {
                --depth_;
                c = ' ';
            } else if (c == '$' && depth_ == 0) {
                c = ' ';
                while (k + 1 < line.size() && IsAsciiDigit(line[k + 1])) line[++k] = ' ';
            } else if (depth_ > 0 || c == '!' || c == '?') {
                // Inside a variation, or a move mark such as F5!?
                c = ' ';
            }
        }
        return line;
    }

    // A line of moves with its comments blanked.
    void Moves(std::string line, int number) {
        // Result tokens end the game; "pass" is written out where a side has no move.
        std::size_t k = 0;
        while (k < line.size()) {
            while (k < line.size() && IsMoveBlank(line[k])) ++k;
            std::size_t end = k;
            while (end < line.size() && !IsMoveBlank(line[end])) ++end;
            const std::string_view token(line.data() + k, end - k);
            if (token.empty()) break;
            if (IsResultToken(token)) {
                if (!problem_) {
                    if (auto error = Parse(line.substr(0, k), number)) {
                        Fail(number, static_cast<int>(error->offset) + 1, error->message);
                    }
                }
                const auto moveResult = ResultOf(token);
                if (moveResult && !game_.result) game_.result = moveResult;
                if (moveResult && game_.result && *moveResult != *game_.result) {
                    Fail(number, static_cast<int>(k) + 1,
                         "the result " + std::string(token) + " after the moves differs from " +
                             "the Result tag " + detail::Quoted(*tagResult_));
                }
                Finish();
                // What follows on the line would start a game of its own.
                std::string rest = line.substr(end);
                if (!TrimBlanks(rest).empty() && !stopped_) {
                    Start(number);
                    inMoves_ = true;
                    Moves(std::string(end, ' ') + rest, number);
                }
                return;
            }
            if (IsPass(token)) line.replace(k, 4, "PA  ");
            k = end;
        }
        if (problem_) return;
        if (auto error = Parse(line, number)) {
            Fail(number, static_cast<int>(error->offset) + 1, error->message);
        }
    }

    std::optional<detail::SyntaxError> Parse(std::string_view text, int number) {
        return detail::ParseMoveString(text, marked_, number, 1);
    }

    void Finish() {
        open_ = false;
        inMoves_ = false;
        if (!problem_) {
            if (auto wrong = detail::CheckPassMarks(marked_)) {
                const auto [line, column] = marked_.passAt[wrong->mark];
                Fail(line, column, detail::WrongPassMessage(*wrong));
            }
        }
        if (problem_) {
            if (sinks_.problem) sinks_.problem(std::move(*problem_));
            problem_.reset();
            return;
        }
        game_.moves = std::move(marked_.moves);
        stopped_ = !sinks_.Take(std::move(game_));
    }

    detail::LineReader lines_;
    const GameSinks& sinks_;
    GameRecord game_;
    detail::MarkedMoves marked_;
    std::optional<ReadProblem> problem_;
    std::optional<std::string> tagResult_;
    int index_ = 0;
    int depth_ = 0;
    bool open_ = false;
    bool inMoves_ = false;
    bool inComment_ = false;
    bool stopped_ = false;
};

void AppendTag(std::string& out, const char* name, std::string_view value) {
    out += '[';
    out += name;
    out += " \"";
    for (char c : detail::CleanField(value)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += "\"]\n";
}

}  // namespace

void ReadPgn(std::istream& in, const GameSinks& sinks) { PgnReader(in, sinks).Run(); }

void WritePgnGame(const GameRecord& game, std::ostream& out) {
    std::string text;
    AppendTag(text, "Event", game.event.empty() ? "?" : game.event);
    AppendTag(text, "Date", game.date.empty() ? "????.??.??" : game.date);
    AppendTag(text, "Black", game.black.empty() ? "?" : game.black);
    AppendTag(text, "White", game.white.empty() ? "?" : game.white);
    const std::string result = game.result ? ResultText(*game.result) : "*";
    AppendTag(text, "Result", result);
    text += '\n';
    // Black's move and White's answer share a number; a pass is written "PA" where the replay
    // has the side pass, and past a move that cannot be played the sides simply alternate.
    const Replay replay = ReplayMoves(game.moves);
    std::string line;
    const auto add = [&](const std::string& token) {
        if (!line.empty() && line.size() + 1 + token.size() > 79) {
            text += line;
            text += '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += token;
    };
    Side side = Side::Black;
    int turn = 1;
    const auto play = [&](const std::string& move) {
        if (side == Side::Black) add(std::to_string(turn) + ".");
        add(move);
        if (side == Side::White) ++turn;
        side = Opponent(side);
    };
    for (std::size_t k = 0; k < game.moves.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        if (n <= replay.movesPlayed && replay.PassedBefore(n)) play(std::string(kPassMark));
        play(game.moves[k].Name());
    }
    add(result);
    text += line;
    text += "\n\n";
    out << text;
}

}  // namespace velmo::records
