/*
 * Reads player and pairing lists from text, and player lists from binary WTHOR name data, into
 * accepted rows and problems. For text, ForEachLine numbers the lines and SplitCsv cuts them into
 * fields; a row that fails a check is reported under its line number and left out while reading
 * goes on. Duplicates are checked last, so a row rejected for another reason does not claim its
 * name or table. UnknownPlayers then compares the names in a finished pairing list with a set of
 * players.
 */
#include "tournament/lists.h"

#include <map>
#include <set>
#include <sstream>

#include "notation/notation.h"
#include "records/reader.h"
#include "text/control_characters.h"

namespace velmo::tournament {

namespace {

// The lines of a text, CR LF, LF and CR alike, numbered from 1.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit) {
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // Empty lines are visited and counted too, which keeps the numbers equal to those an
        // editor shows; a line break at the very end adds no further line.
        visit(++number, text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
}

std::string Field(std::string_view text) { return std::string(TrimBlanks(text)); }

// The fields of a CSV line; a field in double quotes may hold the separator, "" stands for ".
// False when a quote is never closed.
bool SplitCsv(std::string_view line, char separator, std::vector<std::string>& fields) {
    // The caller's vector is reused from line to line, so it must be emptied first. On success it
    // holds at least one field, even for an empty line, which lets callers read fields[0]
    // unchecked.
    fields.clear();
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, or "" would close the
            // field. The line "a ""b""",c gives the fields a "b" and c.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && TrimBlanks(field).empty()) {
            // Only blanks came before this quote; they are dropped so that they do not become part
            // of the quoted text. A quote after other characters is kept as an ordinary one.
            field.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            // Blanks inside quotes are kept, while an unquoted field is trimmed.
            fields.push_back(wasQuoted ? field : Field(field));
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    if (quoted) return false;
    fields.push_back(wasQuoted ? field : Field(field));
    return true;
}

// A number from 1 written with digits alone, or nothing.
std::optional<int> Count(std::string_view text) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the loop below cannot
    // overflow. Leading zeros are accepted: "007" gives 7.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1) return std::nullopt;
    return value;
}

bool Skipped(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    return trimmed.empty() || trimmed.front() == '#';
}

char SeparatorOf(std::string_view text) {
    std::string_view first;
    ForEachLine(text, [&](int, std::string_view line) {
        // A line that is not skipped is never empty, so an empty view means that none has been
        // found yet.
        if (first.empty() && !Skipped(line)) first = line;
    });
    if (first.find('\t') != std::string_view::npos) return '\t';
    // A semicolon counts only when the line has no comma: "1;2;Ann;Bob" is split at semicolons,
    // "1,2,Ann;Bob" at commas. A tab anywhere in the line wins over both.
    if (first.find(';') != std::string_view::npos && first.find(',') == std::string_view::npos) {
        return ';';
    }
    return ',';
}

std::string Quote(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

PlayerList ReadPlayerList(std::string_view text) {
    PlayerList list;
    std::set<std::string> seen;
    std::vector<std::string> fields;
    ForEachLine(text, [&](int line, std::string_view content) {
        if (Skipped(content)) return;
        // The separator is chosen anew for each line here, whereas ReadPairings settles it once
        // for the whole text.
        const char separator = content.find('\t') != std::string_view::npos ? '\t' : ',';
        if (!SplitCsv(content, separator, fields)) {
            list.problems.push_back({line, "a quote that is never closed"});
            return;
        }
        // OneLine runs before the trimming because it can turn a control character at either end
        // into a blank, which Field then removes.
        Player player{Field(OneLine(fields[0])), fields.size() > 1 ? Field(OneLine(fields[1])) : "",
                      std::nullopt};
        if (player.name.empty()) {
            list.problems.push_back({line, "no name before the first separator"});
            return;
        }
        if (fields.size() > 2 && !fields[2].empty()) {
            player.number = Count(fields[2]);
            if (!player.number) {
                list.problems.push_back(
                    {line, "the number " + Quote(fields[2]) + " is not a number from 1"});
                return;
            }
        }
        if (fields.size() > 3) {
            list.problems.push_back({line, "more than three fields (name, country, number)"});
            return;
        }
        // The name is entered only once the row has passed the other checks. Names are compared
        // exactly, so a difference in case makes two players.
        if (!seen.insert(player.name).second) {
            list.problems.push_back({line, Quote(player.name) + " is listed twice"});
            return;
        }
        list.players.push_back(std::move(player));
    });
    return list;
}

PlayerList ReadPlayers(std::string_view bytes, const std::string& file) {
    // A NUL byte is what tells binary name data from a text list, so the format does not depend on
    // the file's name.
    if (bytes.find('\0') == std::string_view::npos) return ReadPlayerList(bytes);
    PlayerList list;
    std::istringstream in{std::string(bytes)};
    const std::vector<std::string> names = records::ReadWthorNameList(
        in, records::kPlayerRecordSize, file, [&](records::ReadProblem&& problem) {
            list.problems.push_back({0, problem.message});
        });
    std::set<std::string> seen;
    for (std::size_t number = 0; number < names.size(); ++number) {
        // An unused slot, or a name given twice: the first number is the one kept.
        if (names[number].empty() || !seen.insert(names[number]).second) continue;
        // The player's number is the name's position in the file, counted from 0; skipped slots
        // still count, so later numbers do not shift.
        list.players.push_back({names[number], "", static_cast<int>(number)});
    }
    return list;
}

PairingList ReadPairings(std::string_view text) {
    PairingList list;
    const char separator = SeparatorOf(text);
    std::map<std::pair<int, int>, int> tables;
    std::vector<std::string> fields;
    bool first = true;
    ForEachLine(text, [&](int line, std::string_view content) {
        if (Skipped(content)) return;
        auto problem = [&](std::string message) {
            list.problems.push_back({line, std::move(message)});
        };
        const bool header = first;
        // Cleared before the split, so only the first line that is not skipped can be a heading,
        // even if that line turns out to be malformed.
        first = false;
        if (!SplitCsv(content, separator, fields)) return problem("a quote that is never closed");
        // A heading line names the columns: its first field is no number.
        if (header && !Count(fields[0]) &&
            LowerCase(fields[0]).find("round") != std::string::npos) {
            return;
        }
        if (fields.size() < 4) {
            return problem("4 fields wanted (round, table, black, white), " +
                           std::to_string(fields.size()) + " found");
        }
        if (fields.size() > 5) {
            return problem("more than 5 fields (round, table, black, white, result)");
        }
        Pairing pairing;
        const std::optional<int> round = Count(fields[0]);
        const std::optional<int> table = Count(fields[1]);
        if (!round) return problem("the round " + Quote(fields[0]) + " is not a number from 1");
        if (!table) return problem("the table " + Quote(fields[1]) + " is not a number from 1");
        pairing.round = *round;
        pairing.table = *table;
        // A tab or line end inside a quoted name would break every list it is written into.
        pairing.black = Field(OneLine(fields[2]));
        pairing.white = Field(OneLine(fields[3]));
        if (pairing.black.empty() || pairing.white.empty()) {
            return problem("a player's name is empty");
        }
        if (fields.size() == 5 && !fields[4].empty()) {
            pairing.paperResult = ReadResultText(fields[4], 2);
            // The sum may not pass the 64 squares of the board: 33-31 is accepted, 40-30 is
            // refused. A smaller sum is not refused by this test, since a game can end with empty
            // squares.
            if (!pairing.paperResult ||
                pairing.paperResult->black + pairing.paperResult->white > 64) {
                return problem("the result " + Quote(fields[4]) +
                               " is not black-white discs, such as 33-31");
            }
        }
        // On a repeat, emplace leaves the map as it was and returns the existing entry, so a third
        // listing of a table still names the first line.
        const auto [where, added] = tables.emplace(std::pair{pairing.round, pairing.table}, line);
        if (!added) {
            return problem("round " + std::to_string(pairing.round) + " table " +
                           std::to_string(pairing.table) + " again (first on line " +
                           std::to_string(where->second) + ")");
        }
        list.pairings.push_back(std::move(pairing));
        // This must stay in step with pairings: UnknownPlayers uses lines[k] as the source line of
        // pairings[k].
        list.lines.push_back(line);
    });
    return list;
}

std::vector<ListProblem> UnknownPlayers(const PairingList& list,
                                        const std::vector<Player>& players) {
    std::vector<ListProblem> problems;
    // With no players list there is nothing to compare with; without this return every name would
    // be reported.
    if (players.empty()) return problems;
    std::set<std::string> known;
    for (const Player& player : players) known.insert(player.name);
    for (std::size_t k = 0; k < list.pairings.size(); ++k) {
        const Pairing& pairing = list.pairings[k];
        for (const std::string* name : {&pairing.black, &pairing.white}) {
            if (known.count(*name) == 0) {
                // Names are not remembered once reported, so an unknown player paired in three
                // rounds gives three problems, each with its own line.
                problems.push_back({list.lines[k], Quote(*name) + " is not in the players list"});
            }
        }
    }
    return problems;
}

}  // namespace velmo::tournament
