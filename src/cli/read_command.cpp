/*
 * Turns photographed or scanned scoresheets into a report, as text or JSON, and optionally into
 * game records. RunRead parses the user's answers, loads the cell model once, then takes the
 * pictures one by one: each is read with the answers, reported by PrintReading or ReadingJson,
 * and, when a format is asked for, passed through GameOfReading to a writer. Both reports build
 * the same view from the decoding and the answered readings, so their cells, moves and questions
 * agree. The exit status ends as the worst outcome over the pictures.
 */
#include "cli/read_command.h"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>

#include "cli/inputs.h"
#include "cli/report.h"
#include "notation/notation.h"
#include "records/writer.h"
#include "repair/suggest.h"
#include "rules/replay.h"
#include "scan/cell_model.h"

namespace velmo::cli {

namespace {

// Questions shown a sheet; the rest wait for the answers to these.
constexpr std::size_t kShownQuestions = 5;
// Readings shown a question.
constexpr std::size_t kShownReadings = 3;
// A reading less likely than this is left out of a question.
constexpr double kAskedShare = 0.01;

// The model is looked for beside the executable, not in the working directory, so the command
// works from anywhere. Only when the /proc link cannot be read does the path become relative:
// ./models/cells.onnx.
std::string DefaultModel() {
    std::error_code code;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return ((code ? std::filesystem::path(".") : self.parent_path()) / "models" / "cells.onnx")
        .string();
}

// Gives two characters for any value from 0 to 60, which keeps the printed board's columns
// aligned: 0 gives "..", 7 gives " 7" and 23 gives "23".
std::string CellText(int value) {
    if (value == 0) return "..";
    std::string text = std::to_string(value);
    return text.size() < 2 ? " " + text : text;
}

// "C4: 23 or 28?"
std::string QuestionText(const scan::CellVerdict& verdict, Square square) {
    std::string text = square.Name() + ": ";
    // Counting starts at 1, so the first reading is shown even when its share is under
    // kAskedShare. The loop stops at the first later reading below that share and looks at none
    // after it: shares 0.60, 0.39 and 0.008 show two.
    std::size_t shown = 1;
    while (shown < std::min(kShownReadings, verdict.readings.size()) &&
           verdict.readings[shown].share >= kAskedShare)
        ++shown;
    // The second bound matters for a verdict with no readings, where shown is still 1; the text is
    // then just the square and "?".
    for (std::size_t i = 0; i < shown && i < verdict.readings.size(); ++i) {
        if (i > 0) text += i + 1 == shown ? " or " : ", ";
        const int value = verdict.readings[i].value;
        text += value == 0 ? "empty" : std::to_string(value);
    }
    return text + "?";
}

std::string Percent(double share) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(share >= 0.995 ? 0 : 1) << 100.0 * share << " %";
    return out.str();
}

std::string Milliseconds(double ms) {
    return std::to_string(static_cast<long>(std::lround(ms))) + " ms";
}

// Empty unless the sheet was read and its decoding is marked as a slip, so callers may loop over
// the result without testing either. Each call runs the repair search again; at most three
// suggestions are asked for.
std::vector<repair::Suggestion> RepairsOf(const scan::SheetReading& reading) {
    if (!reading.Read() || !reading.decoding.slip) return {};
    repair::SearchOptions options;
    options.top = 3;
    return repair::Suggest(reading.decoding.reading, options).suggestions;
}

}  // namespace

std::optional<scan::Answer> ParseAnswer(const std::string& text, std::string& error) {
    const std::size_t equals = text.find('=');
    const std::optional<Square> square =
        equals == std::string::npos ? std::nullopt : Square::FromName(text.substr(0, equals));
    const std::string number = equals == std::string::npos ? "" : text.substr(equals + 1);
    // The two-digit limit and the digits-only test come before std::stoi, which would throw on an
    // empty or non-numeric string or on a number too large for int. A rejected number becomes -1,
    // which the range test below refuses along with values such as 61.
    const bool digits = !number.empty() && number.size() <= 2 &&
                        number.find_first_not_of("0123456789") == std::string::npos;
    const int value = digits ? std::stoi(number) : -1;
    if (!square || IsCentre(*square) || value < 0 || value > kMaxMove) {
        error = "--answer " + text +
                ": give a square that takes a number and the number on it, 0 (empty) to 60, "
                "such as C4=23";
        return std::nullopt;
    }
    return scan::Answer{*square, value};
}

records::GameRecord GameOfReading(const scan::Decoding& decoding) {
    records::GameRecord game;
    // With a slip, the game is the part of the written sheet that can be replayed; otherwise the
    // decoding's own move list is taken whole.
    if (decoding.slip) {
        const Replay replay = ReplaySheet(decoding.reading);
        // Slot 0 of the replay's moves is skipped because move n is stored at index n. With
        // movesPlayed at 28 this copies entries 1 to 28, leaving out whatever could not be played.
        game.moves.assign(replay.moves.begin() + 1, replay.moves.begin() + 1 + replay.movesPlayed);
    } else {
        game.moves = decoding.moves;
    }
    game.index = 1;
    return game;
}

void PrintReading(std::ostream& out, const std::string& file, const scan::SheetReading& reading,
                  const std::vector<scan::Answer>& answers) {
    if (!reading.Read()) {
        out << file << ": " << reading.error << '\n';
        return;
    }
    const scan::Decoding& decoding = reading.decoding;
    // The answers are laid over the raw readings before the view is made, so the board, the moves
    // and the open questions below all take account of them.
    const scan::SheetView view =
        scan::ViewOf(reading.decoding, scan::WithAnswers(reading.readings, answers));
    out << file << ":\n    A  B  C  D  E  F  G  H\n";
    for (int row = 0; row < 8; ++row) {
        out << ' ' << row + 1 << ' ';
        for (int col = 0; col < 8; ++col) {
            const Square square = Square::At(row, col);
            const std::optional<Side> disc = StartingDisc(square);
            // The starting squares carry no move number, so they show their disc instead of a cell
            // value.
            const std::string text =
                disc ? (*disc == Side::Black ? " X" : " O")
                     : CellText(
                           static_cast<int>(view.numbers[static_cast<std::size_t>(square.Cell())]));
            out << ' ' << text;
        }
        out << '\n';
    }
    const Replay replay = ReplaySheet(view.numbers);
    out << "  game: " << MoveString(replay) << '\n';
    out << "  summary: " << SummaryText(replay) << '\n';
    if (decoding.slip) {
        out << "  no legal game is close to what is written: the sheet seems to hold a slip\n";
        for (const repair::Suggestion& s : RepairsOf(reading)) {
            std::string edits;
            for (const repair::Edit& edit : s.edits)
                edits += (edits.empty() ? "" : "; ") + edit.text;
            out << "  repair: " << edits << " gives " << s.summary << '\n';
        }
    }
    if (view.ask.empty()) {
        out << "  sure of every cell\n";
    } else {
        out << "  questions, least sure first:\n";
        // Only the first kShownQuestions are printed and the rest are counted: 8 open questions
        // give five lines and "and 3 more".
        for (std::size_t i = 0; i < view.ask.size() && i < kShownQuestions; ++i) {
            const Square square = view.ask[i];
            const scan::CellVerdict& verdict = view.cells[static_cast<std::size_t>(square.Cell())];
            out << "    " << QuestionText(verdict, square) << " (" << Percent(verdict.confidence)
                << " sure of " << CellText(verdict.value) << ")\n";
        }
        if (view.ask.size() > kShownQuestions)
            out << "    and " << view.ask.size() - kShownQuestions << " more\n";
    }
    if (reading.label) {
        out << "  sheet: " << reading.label->tournament << ", round " << reading.label->round
            << ", table " << reading.label->table << "\n";
    }
    const scan::ReadTimings& t = reading.timings;
    out << "  time: " << Milliseconds(t.Total()) << " (picture " << Milliseconds(t.load)
        << ", grid " << Milliseconds(t.grid) << ", network " << Milliseconds(t.network)
        << ", decoding " << Milliseconds(t.decode) << ", code " << Milliseconds(t.code) << ")\n";
}

// Keys come out in the order they are assigned here, since ordered_json keeps insertion order. A
// sheet that could not be read gets only the file, grid_found, error and time_ms keys.
nlohmann::ordered_json ReadingJson(const std::string& file, const scan::SheetReading& reading,
                                   const std::vector<scan::Answer>& answers) {
    nlohmann::ordered_json json;
    json["file"] = file;
    json["grid_found"] = reading.grid.found;
    if (!reading.Read()) {
        json["error"] = reading.error;
        json["time_ms"] = reading.timings.Total();
        return json;
    }
    const scan::Decoding& decoding = reading.decoding;
    const scan::SheetView view =
        scan::ViewOf(reading.decoding, scan::WithAnswers(reading.readings, answers));
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    // All 64 cells are listed in cell order, the starting squares included, so an entry's position
    // in the array is its cell number.
    for (int cell = 0; cell < 64; ++cell) {
        const scan::CellVerdict& verdict = view.cells[static_cast<std::size_t>(cell)];
        cells.push_back({{"square", Square::OfCell(cell).Name()},
                         {"value", verdict.value},
                         {"confidence", verdict.confidence}});
    }
    json["cells"] = cells;
    const Replay replay = ReplaySheet(view.numbers);
    json["moves"] = MoveString(replay);
    json["summary"] = SummaryText(replay);
    json["sure"] = decoding.Sure();
    nlohmann::ordered_json ask = nlohmann::ordered_json::array();
    nlohmann::ordered_json questions = nlohmann::ordered_json::array();
    // Unlike the printed report, this lists every question with all its readings, with no limit on
    // their number and no cut at kAskedShare.
    for (Square square : view.ask) {
        ask.push_back(square.Name());
        nlohmann::ordered_json readings = nlohmann::ordered_json::array();
        for (const scan::ValueShare& share :
             view.cells[static_cast<std::size_t>(square.Cell())].readings)
            readings.push_back({{"value", share.value}, {"share", share.share}});
        questions.push_back({{"square", square.Name()}, {"readings", readings}});
    }
    json["ask"] = ask;
    json["questions"] = questions;
    json["slip"] = decoding.slip;
    nlohmann::ordered_json repairs = nlohmann::ordered_json::array();
    for (const repair::Suggestion& s : RepairsOf(reading)) {
        nlohmann::ordered_json edits = nlohmann::ordered_json::array();
        for (const repair::Edit& edit : s.edits) edits.push_back(edit.text);
        repairs.push_back({{"edits", edits}, {"moves", s.moves}, {"summary", s.summary}});
    }
    json["repairs"] = repairs;
    // The printed sheet's code: the tournament, round and table it names.
    if (reading.label) {
        json["sheet"] = {{"tournament", reading.label->tournament},
                         {"round", reading.label->round},
                         {"table", reading.label->table}};
    } else {
        // An explicit null keeps the key present for every sheet that was read, whether or not a
        // code was found.
        json["sheet"] = nullptr;
    }
    json["time_ms"] = reading.timings.Total();
    return json;
}

int RunRead(const ReadOptions& options, CommandContext& context) {
    std::vector<scan::Answer> answers;
    // Every answer is checked before the model is loaded or a picture opened, so one bad answer
    // ends the run with nothing written to standard output. The answers are not tied to a picture:
    // the same list is applied to each.
    for (const std::string& text : options.answers) {
        std::string error;
        const std::optional<scan::Answer> answer = ParseAnswer(text, error);
        if (!answer) {
            context.err << "velmo-cli: " << error << '\n';
            return kUnreadable;
        }
        answers.push_back(*answer);
    }
    std::optional<records::Format> to;
    if (options.to) to = records::FormatFromName(*options.to);
    const std::string modelPath = options.model.empty() ? DefaultModel() : options.model;
    std::string error;
    const std::unique_ptr<scan::CellModel> model = scan::CellModel::Load(modelPath, error);
    if (!model) {
        context.err << "velmo-cli: " << error << '\n';
        return kUnreadable;
    }
    // With --to standard output carries the games alone.
    std::ostream& report = to ? context.err : context.out;
    // Written once, ahead of all the games. An empty optional compares unequal to any format, so
    // without a target format nothing is written here.
    if (to == records::Format::MoveList) records::WriteMoveListHeader(context.out);
    int status = 0;
    for (const std::string& picture : options.pictures) {
        const scan::SheetReading reading = scan::ReadSheetFile(picture, *model, answers);
        if (options.json) {
            report << JsonLine(ReadingJson(picture, reading, answers)) << '\n';
        } else {
            PrintReading(report, picture, reading, answers);
        }
        if (!reading.Read()) {
            // An unreadable picture gives no game but does not stop the run; the remaining
            // pictures are still read and reported.
            status = kUnreadable;
            continue;
        }
        // Taking the maximum stops a later unsure sheet from lowering a 2 left by an unreadable
        // one. Being unsure does not hold the game back: it is still written below.
        if (!reading.decoding.Sure()) status = std::max(status, 1);
        if (!to) continue;
        const records::GameRecord game = GameOfReading(reading.decoding);
        switch (*to) {
            case records::Format::MoveList:
                records::WriteMoveListGame(game, context.out);
                break;
            case records::Format::Ggf:
                records::WriteGgfGame(game, context.out);
                break;
            // Every format without a case of its own lands here and is written as Isaac bytes, so
            // a new format needs a case above to come out differently.
            default:
                context.out << records::IsaacBytes(game).bytes;
                break;
        }
    }
    return status;
}

int RunReadCommand(const ReadOptions& options, CommandContext& context) {
    return RunRead(options, context);
}

}  // namespace velmo::cli
