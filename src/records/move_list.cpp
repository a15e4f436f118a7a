#include <array>
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "records/read_support.h"
#include "records/reader.h"
#include "records/writer.h"

namespace velmo::records {

namespace {

using detail::CleanField;

// The header names the five columns every list has had. A game with a date gets it as a sixth
// field: older readers take the first five fields only, and a header naming a sixth column would
// make older files and readers take the list for a CSV export.
constexpr const char* kHeader = "moves\tresult\tevent\tblack\twhite";
constexpr std::size_t kDateField = 5;

// The fields of a line, split at tabs, with the offset of each.
struct Field {
    std::string_view text;
    std::size_t offset = 0;
};

// The first fields of a line, split at tabs; later ones are not the list's.
struct Fields {
    std::array<Field, kDateField + 1> field;
    std::size_t count = 0;
};

// Takes at most five fields and drops whatever follows a fifth tab. An empty line still gives one
// empty field, so field 0 can be read without a check. "F5D6\t33-31" gives offsets 0 and 5. The
// texts are views into `line`, which must outlive them.
Fields SplitFields(std::string_view line) {
    Fields fields;
    std::size_t start = 0;
    while (fields.count < fields.field.size()) {
        const std::size_t tab = line.find('\t', start);
        fields.field[fields.count++] = {
            line.substr(start, tab == std::string_view::npos ? line.npos : tab - start), start};
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Only blanks: a line of tabs is a game with empty fields.
bool IsBlankLine(std::string_view line) {
    for (char c : line) {
        if (c != ' ' && c != '\r') return false;
    }
    return true;
}

// Compares the first column alone, in any case, so a header with other or fewer columns is skipped
// too.
bool IsHeader(std::string_view line) {
    std::string first(line.substr(0, line.find('\t')));
    for (char& c : first) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return detail::CleanField(first) == "moves";
}

// Reads one game line; a problem when it cannot be read.
std::optional<ReadProblem> ReadLine(std::string_view line, int lineNumber, GameRecord& game) {
    const auto problem = [&](std::size_t offset, std::string message) {
        return ReadProblem{
            game.index, lineNumber, static_cast<int>(offset) + 1, std::move(message), {}};
    };
    const Fields split = SplitFields(line);
    const auto& fields = split.field;
    detail::MarkedMoves marked;
    if (auto error = detail::ParseMoveString(fields[0].text, marked, lineNumber, 1)) {
        return problem(error->offset, std::move(error->message));
    }
    if (auto wrong = detail::CheckPassMarks(marked)) {
        return ReadProblem{game.index,
                           lineNumber,
                           marked.passAt[wrong->mark].second,
                           detail::WrongPassMessage(*wrong),
                           {}};
    }
    game.moves = std::move(marked.moves);
    if (split.count > 1 && !IsBlankLine(fields[1].text)) {
        const auto score = detail::ParseScore(fields[1].text);
        if (!score) {
            return problem(fields[1].offset, "the result " + detail::Quoted(fields[1].text) +
                                                 " is not black-white discs, such as 33-31");
        }
        game.result = score;
    }
    std::string* const names[] = {&game.event, &game.black, &game.white};
    for (std::size_t k = 0; k < 3 && k + 2 < split.count; ++k)
        *names[k] = CleanField(fields[k + 2].text);
    if (split.count > kDateField) {
        game.date = CleanField(fields[kDateField].text);
        game.year = YearOfDate(game.date).value_or(0);
    }
    return std::nullopt;
}

}  // namespace

void ReadMoveList(std::istream& in, const GameSinks& sinks) {
    detail::LineReader lines(in);
    std::string line;
    bool tooLong = false;
    int index = 0;
    while (lines.Next(line, tooLong)) {
        const int number = lines.LineNumber();
        // Editors on some systems put a byte order mark before the first line.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        if (number == 1 && IsHeader(line)) continue;
        if (!tooLong && IsBlankLine(line)) continue;
        GameRecord game;
        // Rejected lines use up a number too, while the header and blank lines do not, so problems
        // and games share one numbering.
        game.index = ++index;
        game.line = number;
        game.column = 1;
        std::optional<ReadProblem> problem;
        if (tooLong) {
            problem =
                ReadProblem{game.index,
                            number,
                            static_cast<int>(detail::kMaxLineBytes) + 1,
                            "the line is longer than " + std::to_string(detail::kMaxLineBytes) +
                                " bytes and is not read",
                            {}};
        } else {
            problem = ReadLine(line, number, game);
        }
        if (problem) {
            if (sinks.problem) sinks.problem(std::move(*problem));
        } else if (!sinks.Take(std::move(game))) {
            return;
        }
    }
}

void WriteMoveListHeader(std::ostream& out) { out << kHeader << '\n'; }

void WriteMoveListGame(const GameRecord& game, std::ostream& out) {
    std::string line;
    line.reserve(2 * game.moves.size() + 64);
    for (const Square square : game.moves) square.AppendName(line);
    line += '\t';
    if (game.result) {
        line += ResultText(*game.result);
    }
    for (const std::string* name : {&game.event, &game.black, &game.white}) {
        line += '\t';
        line += CleanField(*name);
    }
    // A game without a date keeps the line it always had.
    const std::string date =
        game.date.empty() && game.year > 0 ? std::to_string(game.year) : CleanField(game.date);
    if (!date.empty()) {
        line += '\t';
        line += date;
    }
    line += '\n';
    out << line;
}

void WriteMoveList(std::span<const GameRecord> games, std::ostream& out) {
    WriteMoveListHeader(out);
    for (const GameRecord& game : games) WriteMoveListGame(game, out);
}

}  // namespace velmo::records
