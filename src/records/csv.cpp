// CSV exports of online sites: a header line names the columns (moves or game_moves, winner,
// result, black, white, event, date, id, in any order and case), then one game a line.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "notation/notation.h"
#include "records/read_support.h"
#include "records/reader.h"

namespace velmo::records {

namespace {

// Other stands for a header name that is not known. Such a column keeps its place in the list, so
// that columns[k] still belongs to fields[k], and its cells are skipped.
enum class Column { Moves, Winner, Result, Black, White, Event, Date, Other };

// Trims and lower-cases the name first, so " Black_Name " gives Black. Two names may give the same
// kind: with both black and black_name in the header, the text of the later column ends up in the
// record.
Column ColumnOf(std::string_view name) {
    const std::string lower = LowerCase(TrimBlanks(name));
    if (lower == "moves" || lower == "game_moves") return Column::Moves;
    if (lower == "winner") return Column::Winner;
    if (lower == "result" || lower == "score") return Column::Result;
    if (lower == "black" || lower == "black_name" || lower == "black_player") return Column::Black;
    if (lower == "white" || lower == "white_name" || lower == "white_player") return Column::White;
    if (lower == "event" || lower == "tournament") return Column::Event;
    if (lower == "date") return Column::Date;
    return Column::Other;
}

struct CsvField {
    std::string text;
    // Byte index in the line where the field begins, before any blanks and the opening quote;
    // messages take their column from it.
    std::size_t offset = 0;
};

// Splits a line at `separator`, a field in double quotes holding separators and "" for a quote.
// Gives the offset of a quote that never closes.
std::optional<std::size_t> SplitCsv(std::string_view line, char separator,
                                    std::vector<CsvField>& fields) {
    // The caller's vector is emptied first, so one vector can serve line after line. When a quote
    // never closes, it holds just the fields before that one.
    fields.clear();
    std::size_t k = 0;
    while (true) {
        CsvField field;
        field.offset = k;
        while (k < line.size() && line[k] == ' ') ++k;
        if (k < line.size() && line[k] == '"') {
            // Kept for the return value: the scan may run to the end of the line before it is
            // clear that this quote has no partner.
            const std::size_t quote = k++;
            while (true) {
                if (k >= line.size()) return quote;
                if (line[k] == '"') {
                    // A doubled quote has to be looked for before a closing one, or the field
                    // would end at its first inner quote. "a ""b""" gives a "b".
                    if (k + 1 < line.size() && line[k + 1] == '"') {
                        field.text += '"';
                        k += 2;
                        continue;
                    }
                    ++k;
                    break;
                }
                field.text += line[k++];
            }
            while (k < line.size() && line[k] != separator) field.text += line[k++];
        } else {
            const std::size_t end = line.find(separator, k);
            // Cut from field.offset, not from k, so an unquoted field keeps its leading blanks and
            // an index into its text plus offset is an index into the line.
            field.text = std::string(
                line.substr(field.offset, end == line.npos ? line.npos : end - field.offset));
            k = end == line.npos ? line.size() : end;
        }
        fields.push_back(std::move(field));
        // A separator at the very end does not stop the loop here: "a," leaves k at 1 of 2, so
        // another round adds an empty second field. An empty line gives one empty field.
        if (k >= line.size()) return std::nullopt;
        ++k;  // the separator
    }
}

// The separator of a header line: the first of , ; and tab that it holds.
char SeparatorOf(std::string_view header) {
    // For "moves;black,white" this is ';'. With no separator at all the comma makes the whole line
    // one field, which IsCsvHeader turns down.
    const std::size_t at = header.find_first_of(",;\t");
    return at == std::string_view::npos ? ',' : header[at];
}

}  // namespace

// Works on its own view and vector, so the caller's line stays as it was. A byte order mark is
// dropped because the first name would not match with it in front.
bool detail::IsCsvHeader(std::string_view line) {
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    std::vector<CsvField> fields;
    // SplitCsv gives a value when it fails, so a true result here means an unclosed quote. A lone
    // "moves" is not enough: a header needs two fields or more.
    if (SplitCsv(line, SeparatorOf(line), fields) || fields.size() < 2) return false;
    bool moves = false;
    for (const CsvField& field : fields) moves = moves || ColumnOf(field.text) == Column::Moves;
    return moves;
}

// Reads the header, then hands over one game a line. A bad header ends the reading, while a bad
// game line is reported and the next line is read.
void ReadCsv(std::istream& in, const GameSinks& sinks) {
    detail::LineReader lines(in);
    std::string line;
    bool tooLong = false;
    // Empty until the header is accepted, which is how the loop knows what it is looking at. It
    // cannot stay empty afterwards, since a header has at least two fields.
    std::vector<Column> columns;
    char separator = ',';
    std::vector<CsvField> fields;
    // Counts refused lines too, so a game's number is its place among the lines that are not
    // blank.
    int index = 0;
    // For problems that end a line before there is a record. Offsets count from 0 and columns from
    // 1, hence the added 1.
    const auto report = [&](int game, int number, std::size_t offset, std::string message) {
        if (sinks.problem)
            sinks.problem(
                ReadProblem{game, number, static_cast<int>(offset) + 1, std::move(message), {}});
    };
    while (lines.Next(line, tooLong)) {
        const int number = lines.LineNumber();
        if (columns.empty()) {
            if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
            if (TrimBlanks(line).empty() && !tooLong) continue;
            separator = SeparatorOf(line);
            // The split comes before IsCsvHeader, which splits again into a vector of its own;
            // `fields` keeps the names for the loop below.
            if (tooLong || SplitCsv(line, separator, fields) || !detail::IsCsvHeader(line)) {
                report(0, number, 0,
                       "the first line must name the columns, one of them moves or game_moves");
                return;
            }
            for (const CsvField& field : fields) columns.push_back(ColumnOf(field.text));
            continue;
        }
        // A blank line takes no game number, but one that was too long does, whatever `line`
        // holds.
        if (!tooLong && TrimBlanks(line).empty()) continue;
        const int game = ++index;
        if (tooLong) {
            // Points at the first byte past the limit: an offset of kMaxLineBytes becomes column
            // kMaxLineBytes + 1.
            report(game, number, detail::kMaxLineBytes,
                   "the line is longer than " + std::to_string(detail::kMaxLineBytes) +
                       " bytes and is not read");
            continue;
        }
        if (const auto quote = SplitCsv(line, separator, fields)) {
            report(game, number, *quote, "the quote that opens here never closes on its line");
            continue;
        }
        GameRecord record;
        record.index = game;
        record.line = number;
        record.column = 1;
        detail::MarkedMoves marked;
        std::optional<ReadProblem> problem;
        // Keeps the first problem of the line. The columns after it are still read, but cannot
        // replace it.
        const auto fail = [&](std::size_t offset, std::string message) {
            if (!problem)
                problem =
                    ReadProblem{game, number, static_cast<int>(offset) + 1, std::move(message), {}};
        };
        // Stops at the shorter of the two: fields beyond the header are ignored, and columns the
        // line does not reach leave the record's defaults.
        for (std::size_t k = 0; k < fields.size() && k < columns.size(); ++k) {
            const CsvField& field = fields[k];
            // Where the text of a quoted field starts, for the column of a message.
            const std::size_t first =
                line.compare(field.offset, 1, "\"") == 0 ? field.offset + 1 : field.offset;
            switch (columns[k]) {
                case Column::Moves:
                    // The parser is told where the text starts, counted from 1, and its error
                    // offset counts within the text. A text at offset 10 with an error at 4 gives
                    // offset 14, reported as column 15.
                    if (auto error = detail::ParseMoveString(field.text, marked, number,
                                                             static_cast<int>(first) + 1)) {
                        fail(first + error->offset, std::move(error->message));
                    }
                    break;
                case Column::Winner: {
                    const std::string_view text = TrimBlanks(field.text);
                    // An empty cell is no problem: the record then has no winner, and the
                    // comparison with the result is left out.
                    if (text.empty()) break;
                    if (text == "1" || text == "0" || text == "-1") {
                        record.winner = text == "1" ? 1 : text == "0" ? 0 : -1;
                    } else {
                        fail(first, "the winner " + detail::Quoted(text) +
                                        " is not 1 (Black), 0 (a draw) or -1 (White)");
                    }
                    break;
                }
                case Column::Result: {
                    const std::string_view text = TrimBlanks(field.text);
                    if (text.empty()) break;
                    record.result = detail::ParseScore(text);
                    if (!record.result) {
                        fail(first, "the result " + detail::Quoted(text) +
                                        " is not black-white discs, such as 33-31");
                    }
                    break;
                }
                case Column::Black:
                    record.black = detail::CleanField(field.text);
                    break;
                case Column::White:
                    record.white = detail::CleanField(field.text);
                    break;
                case Column::Event:
                    record.event = detail::CleanField(field.text);
                    break;
                case Column::Date:
                    record.date = detail::CleanField(field.text);
                    // The year comes from the cell as it stands, and 0 marks a date that names
                    // none; the date text is kept either way.
                    record.year = YearOfDate(field.text).value_or(0);
                    break;
                case Column::Other:
                    break;
            }
        }
        if (!problem && record.winner && record.result) {
            const int difference = record.result->black - record.result->white;
            // Brings the disc difference down to the winner column's 1, 0 and -1: 33-31 differs by
            // 2 and gives 1, 31-33 gives -1.
            const int byResult = difference > 0 ? 1 : difference < 0 ? -1 : 0;
            if (byResult != *record.winner) {
                // Two columns disagree, so offset 0 points at the start of the line and not at
                // either of them.
                fail(0, "the winner column says " + std::to_string(*record.winner) +
                            " but the result is " + ResultText(*record.result));
            }
        }
        if (!problem) {
            // Judged after the loop, when the moves are complete, and skipped after a problem,
            // since the moves may then be cut short.
            if (auto wrong = detail::CheckPassMarks(marked)) {
                const auto [at, column] = marked.passAt[wrong->mark];
                // passAt holds a column counted from 1 and fail adds 1 again, so 1 is taken off
                // first.
                fail(static_cast<std::size_t>(column - 1), detail::WrongPassMessage(*wrong));
            }
        }
        // One problem drops the whole game, even when its moves were read well, and reading goes
        // on with the next line.
        if (problem) {
            if (sinks.problem) sinks.problem(std::move(*problem));
            continue;
        }
        record.moves = std::move(marked.moves);
        // A false from Take means no more games are wanted, so the remaining lines stay unread.
        if (!sinks.Take(std::move(record))) return;
    }
}

}  // namespace velmo::records
