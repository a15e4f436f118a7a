/*
 * Checks how scoresheet photos are read, from the text of one `--answer` to the printed report and
 * the JSON object. Some tests run the whole command through Read, on pictures from the test data
 * with the real model file. Others need neither picture nor network: AmbiguousReading builds a
 * reading from a table of probabilities, which goes straight to PrintReading and ReadingJson. The
 * photo with a slip is compared with the numbers listed for it in photos.tsv. Throughout, a cell
 * index is row * 8 + column with A1 at 0, and the number 0 stands for an empty square.
 */
#include "cli/read_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "cli/inputs.h"
#include "cli_fixture.h"
#include "sheets.h"

namespace velmo::cli {
namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kPhotos = VELMO_TEST_DATA_DIR "/scan/";
const std::string kModel = VELMO_MODEL_FILE;

TEST(ParseAnswer, ASquareThatTakesANumberAndTheNumber) {
    struct Case {
        const char* text;
        int cell;  // -1: refused
        int value;
    };
    // C4 is row 3, column 2, counted from 0, so cell 3 * 8 + 2 = 26. D4 is refused with a number
    // in range because a disc stands there from the start, so no move is written on it. 60 is the
    // last number accepted and 61 the first refused; 007 is refused for its form, though 7 would
    // be in range.
    const std::vector<Case> cases = {
        {"C4=23", 26, 23}, {"c4=5", 26, 5},  {"H8=0", 63, 0},   {"A1=60", 0, 60}, {"D4=3", -1, 0},
        {"C4=61", -1, 0},  {"C4=", -1, 0},   {"Z9=3", -1, 0},   {"C4", -1, 0},    {"C4=2x", -1, 0},
        {"=12", -1, 0},    {"C4=-1", -1, 0}, {"C4=007", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<scan::Answer> answer = ParseAnswer(c.text, error);
        // A refusal must carry the complete message with the text as it was typed, since that
        // message is all the user sees of what was wrong.
        if (c.cell < 0) {
            EXPECT_FALSE(answer);
            EXPECT_EQ(error, std::string("--answer ") + c.text +
                                 ": give a square that takes a number and the number on it, 0 "
                                 "(empty) to 60, such as C4=23");
            continue;
        }
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->square.Cell(), c.cell);
        EXPECT_EQ(answer->value, c.value);
    }
}

// Runs the command with fresh string streams, so what one call writes cannot show up in the next.
// The tests can therefore change one field of their options and call again.
Outcome Read(ReadOptions options) {
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{out, err};
    Outcome run;
    run.status = RunRead(options, context);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(ReadCommand, PicturesThatHoldNoSheetAreNamed) {
    ReadOptions options;
    options.model = kModel;
    // Three different failures in one run: no grid, a grid without numbers, and no file at all.
    // Each gets its own line in the order given, so one bad picture does not stop those after it.
    options.pictures = {kPhotos + "no-sheet.jpg", kPhotos + "blank-sheet.jpg",
                        kPhotos + "none.jpg"};
    const Outcome text = Read(options);
    EXPECT_EQ(text.status, kUnreadable);
    // The failures of single pictures are part of the report on standard output, unlike a missing
    // model or a bad answer, which go to standard error.
    EXPECT_EQ(text.out,
              kPhotos + "no-sheet.jpg: no scoresheet grid was found on the picture\n" + kPhotos +
                  "blank-sheet.jpg: the sheet is blank: no numbers were read on it\n" + kPhotos +
                  "none.jpg: cannot read " + kPhotos + "none.jpg: no such file or no permission\n");
    options.json = true;
    const Outcome json = Read(options);
    EXPECT_EQ(json.status, kUnreadable);
    const std::vector<std::string> lines = Lines(json.out);
    // One object a line, the picture that could not be opened included, so lines and pictures can
    // be paired by position.
    ASSERT_EQ(lines.size(), 3U);
    const auto noSheet = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(noSheet["grid_found"], false);
    EXPECT_EQ(noSheet["error"], "no scoresheet grid was found on the picture");
    // The blank sheet differs from the first picture here: its grid was found, only its numbers
    // were not.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["grid_found"], true);
}

TEST(ReadCommand, AMissingModelOrABadAnswerReadsNothing) {
    ReadOptions options;
    options.model = "/nonexistent/cells.onnx";
    options.pictures = {kPhotos + "sheet-01.jpg"};
    Outcome run = Read(options);
    EXPECT_EQ(run.status, kUnreadable);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velmo-cli: the cell model /nonexistent/cells.onnx is missing\n");
    options.model = kModel;
    // C4=23 is good and E4=1 is not, as E4 is a centre square. One bad answer refuses the whole
    // run: nothing is read with the good one alone.
    options.answers = {"C4=23", "E4=1"};
    run = Read(options);
    EXPECT_EQ(run.status, kUnreadable);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "velmo-cli: --answer E4=1: give a square that takes a number and the number on it, "
              "0 (empty) to 60, such as C4=23\n");
}

// A reading made from a table of probabilities, as the network would give it: the sample game
// with 50 and 51 hard to tell apart.
scan::SheetReading AmbiguousReading() {
    scan::SheetReading reading;
    reading.grid.found = true;
    scan::CellReadings readings{};
    const std::vector<Square> moves = test::SquaresOf(test::kSampleGame);
    // Spreads 0.05 over the sixty unlikely values of a cell. With 0.95 on the likely one, the
    // values 0 to 60 add up to 0.95 + 60 * 0.05 / 60 = 1. The table holds logarithms, so each
    // entry is the log of its share.
    for (auto& cell : readings) cell.fill(std::log(0.05 / 60));
    for (int cell = 0; cell < 64; ++cell)
        readings[static_cast<std::size_t>(cell)][0] = std::log(0.95);
    // Move i carries the number i + 1, which is also its index in the cell's row of the table. A1
    // holds 47 in the sample game, so i = 46 sets readings[0][47] and takes the 0.95 back from
    // readings[0][0]. The four centre squares are not moves and stay likely empty.
    for (std::size_t i = 0; i < moves.size(); ++i) {
        auto& cell = readings[static_cast<std::size_t>(moves[i].Cell())];
        cell[0] = std::log(0.05 / 60);
        cell[i + 1] = std::log(0.95);
    }
    // Cells 55 and 63 are H7 and H8. Both numbers get the same weight on both squares, so the
    // table has nothing to prefer one order by. This has to come after the loop, which would
    // otherwise overwrite it, and before Decode, which works from the finished table.
    readings[63][50] = readings[63][51] = readings[55][50] = readings[55][51] = std::log(0.47);
    reading.readings = readings;
    reading.decoding = scan::Decode(readings);
    reading.timings = {2.0, 10.0, 20.0, 12.6, 0.3};
    return reading;
}

TEST(ReadCommand, TheReportShowsTheNumbersTheGameAndTheQuestions) {
    std::ostringstream out;
    PrintReading(out, "sheet.jpg", AmbiguousReading());
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GE(lines.size(), 16U);
    EXPECT_EQ(lines[0], "sheet.jpg:");
    EXPECT_EQ(lines[1], "    A  B  C  D  E  F  G  H");
    EXPECT_EQ(lines[2], " 1  47 49 39 40 38 44 42 41");
    EXPECT_EQ(lines[5], " 4  29 18  5  O  X  6 33 23");
    // The first 98 characters are 49 moves, all those before 50 and 51. What follows depends on
    // which of the two orders was picked, so it is taken from the line itself. The 8 is the length
    // of "  game: ".
    EXPECT_EQ(lines[10],
              "  game: " + std::string(test::kSampleGame).substr(0, 98) + lines[10].substr(8 + 98));
    EXPECT_EQ(lines[12], "  questions, least sure first:");
    // The two readings weigh the same: either cell may come first, either way round.
    const std::vector<std::string> questions = {
        "    H7: 51 or 50? (50.0 % sure of 51)", "    H8: 50 or 51? (50.0 % sure of 50)",
        "    H7: 50 or 51? (50.0 % sure of 50)", "    H8: 51 or 50? (50.0 % sure of 51)"};
    EXPECT_NE(std::find(questions.begin(), questions.end(), lines[13]), questions.end())
        << lines[13];
    // The parts add up to 44.9 ms, shown as 45. Each part is rounded by itself: 12.6 becomes 13
    // and 0.3 becomes 0.
    EXPECT_EQ(lines[15],
              "  time: 45 ms (picture 2 ms, grid 10 ms, network 20 ms, decoding 13 ms, code 0 ms)");
}

TEST(ReadCommand, APrintedSheetsCodeIsNamed) {
    scan::SheetReading reading = AmbiguousReading();
    reading.label = scan::SheetLabel{"Paris Open", 3, 12};
    std::ostringstream out;
    PrintReading(out, "sheet.jpg", reading);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GE(lines.size(), 17U);
    // The label takes the place the time had in the report without one, hence at least 17 lines
    // here instead of 16.
    EXPECT_EQ(lines[15], "  sheet: Paris Open, round 3, table 12");
    const nlohmann::ordered_json json = ReadingJson("sheet.jpg", reading);
    EXPECT_EQ(json["sheet"],
              nlohmann::ordered_json({{"tournament", "Paris Open"}, {"round", 3}, {"table", 12}}));
    EXPECT_TRUE(ReadingJson("sheet.jpg", AmbiguousReading())["sheet"].is_null());
}

TEST(ReadCommand, TheJsonObjectOfAPicture) {
    const nlohmann::ordered_json json = ReadingJson("sheet.jpg", AmbiguousReading());
    EXPECT_EQ(json["file"], "sheet.jpg");
    EXPECT_EQ(json["grid_found"], true);
    ASSERT_EQ(json["cells"].size(), 64U);
    EXPECT_EQ(json["cells"][0]["square"], "A1");
    EXPECT_EQ(json["cells"][0]["value"], 47);
    // The table gives A1 only 0.95 for 47. A confidence above 0.99 therefore comes from the
    // decoding, which weighs the cells together, and not from the cell alone.
    EXPECT_GT(json["cells"][0]["confidence"].get<double>(), 0.99);
    // Cell 27 is D4, a centre square: it has an entry like the others, with value 0.
    EXPECT_EQ(json["cells"][27]["value"], 0);
    EXPECT_EQ(json["sure"], false);
    ASSERT_EQ(json["ask"].size(), 2U);
    EXPECT_EQ(json["questions"][0]["readings"].size(), 2U);
    // Sixty moves of two characters each.
    EXPECT_EQ(json["moves"].get<std::string>().size(), 120U);
    EXPECT_EQ(json["slip"], false);
}

// The numbers a committed photo's sheet carries, by cell index (from photos.tsv).
std::vector<int> WrittenNumbers(const std::string& file) {
    std::ifstream in(kPhotos + "photos.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> columns;
        for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
        // The file name is in the first column and the 64 numbers, separated by commas, in the
        // fifth. Shorter lines and other files are passed over. A file that is not listed gives an
        // empty vector, which the caller has to check before it indexes by cell.
        if (columns.size() < 5 || columns[0] != file) continue;
        std::vector<int> numbers;
        std::istringstream grid(columns[4]);
        for (std::string number; std::getline(grid, number, ',');)
            numbers.push_back(std::stoi(number));
        return numbers;
    }
    return {};
}

// sheet-04.jpg: a game left after 40 moves, which no legal whole game fits.
TEST(ReadCommand, ASheetWithASlipShowsTheNumbersAsWrittenAndAsksOnlyAboutItsDigits) {
    const std::vector<int> written = WrittenNumbers("sheet-04.jpg");
    ASSERT_EQ(written.size(), 64U);
    ReadOptions options;
    options.model = kModel;
    options.pictures = {kPhotos + "sheet-04.jpg"};
    const Outcome text = Read(options);
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_GE(lines.size(), 14U);
    for (int row = 0; row < 8; ++row) {
        std::string expected = " " + std::to_string(row + 1) + " ";
        for (int col = 0; col < 8; ++col) {
            const int cell = row * 8 + col;
            const int n = written[static_cast<std::size_t>(cell)];
            const bool centre = (row == 3 || row == 4) && (col == 3 || col == 4);
            // Each cell is three characters wide: 7 gives "  7", 23 gives " 23" and an empty
            // square " ..". In the centre, row equals column on D4 and E5, the white discs; D5 and
            // E4 are black.
            expected += centre   ? (row == col ? "  O" : "  X")
                        : n == 0 ? " .."
                                 : (n < 10 ? "  " : " ") + std::to_string(n);
        }
        // Two lines come before the rows: the file name and the column letters.
        EXPECT_EQ(lines[static_cast<std::size_t>(row) + 2], expected);
    }
    EXPECT_EQ(lines[10],
              "  game: F5D6C3D3C4F4F6F3E6E7F7C5B6B4A5B3B5C6E3A6E8A4D2E2C2F2G4G3G5H4C7D1B1D7G6H5H6"
              "C1E1F1");
    // Only the count of moves is compared, not the discs that follow it.
    EXPECT_EQ(lines[11].substr(0, 15), "  summary: 40: ");
    EXPECT_EQ(lines[12],
              "  no legal game is close to what is written: the sheet seems to hold a slip");

    options.json = true;
    const Outcome json = Read(options);
    EXPECT_EQ(json.status, 1);
    const auto object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["slip"], true);
    EXPECT_EQ(object["sure"], false);
    for (int cell = 0; cell < 64; ++cell)
        EXPECT_EQ(object["cells"][cell]["value"], written[static_cast<std::size_t>(cell)]) << cell;
    ASSERT_EQ(object["questions"].size(), object["ask"].size());
    std::vector<std::string> asked;
    for (const auto& question : object["questions"]) {
        const std::string square = question["square"];
        SCOPED_TRACE(square);
        asked.push_back(square);
        const int cell = Square::FromName(square)->Cell();
        // A question is about a cell whose digits are unsure on their own; it offers first what
        // the sheet shows.
        const auto& readings = question["readings"];
        ASSERT_FALSE(readings.empty());
        // With no legal game to lean on, the share is that of the digits alone. Asked cells lie
        // below 0.8, and the empty squares checked further down lie above it.
        EXPECT_LT(readings[0]["share"].get<double>(), 0.8);
        EXPECT_EQ(readings[0]["value"], written[static_cast<std::size_t>(cell)]);
        EXPECT_EQ(object["cells"][cell]["confidence"], readings[0]["share"]);
    }
    // The cells the photo shows empty are read so: none is asked about as a move of a game.
    for (const char* empty : {"A1", "G1", "H1", "A2", "B2", "G2", "H2"}) {
        EXPECT_EQ(std::find(asked.begin(), asked.end(), empty), asked.end()) << empty;
        EXPECT_GT(object["cells"][Square::FromName(empty)->Cell()]["confidence"].get<double>(), 0.8)
            << empty;
    }
    EXPECT_EQ(object["moves"].get<std::string>().size(), 80U);

    // The game written out is the one the paper shows, up to where it stops.
    options.json = false;
    options.to = "moves";
    const Outcome moves = Read(options);
    const std::vector<std::string> records = Lines(moves.out);
    // The game is on the second of the two lines.
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[1].substr(0, 80),
              "F5D6C3D3C4F4F6F3E6E7F7C5B6B4A5B3B5C6E3A6E8A4D2E2C2F2G4G3G5H4C7D1B1D7G6H5H6C1E1F1");
    EXPECT_EQ(records[1].find("B7D8"), std::string::npos);
    // The same options serve the JSON run below, so the output format set for the moves has to go
    // first.
    options.to.reset();
    options.json = true;

    // An answer is in force: its cell is asked about no more.
    if (!asked.empty()) {
        const std::string square = asked.front();
        // Answers with the number the sheet really carries, so the answer settles the cell without
        // changing the game. An empty square would be answered with 0, which is a valid answer.
        options.answers = {
            square + "=" +
            std::to_string(written[static_cast<std::size_t>(Square::FromName(square)->Cell())])};
        const auto answered = nlohmann::json::parse(Read(options).out);
        for (const auto& ask : answered["ask"]) EXPECT_NE(ask, square);
    }
}

}  // namespace
}  // namespace velmo::cli
