// velmo-cli solve: one position given as a board, and every game of files at N empties.
#include "cli/solve_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "cli/command_line.h"
#include "cli_fixture.h"
#include "plain_solver.h"
#include "records/wthor_bytes.h"
#include "rules/replay.h"
#include "sheets.h"
#include "solve/game_position.h"

namespace velmo::cli {
namespace {

// Shared endgame position 1, Black to move: +18 by G8.
constexpr const char* kBoard = "--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO--";

// Puts the command's name in front, so the arguments pass through the same command line parsing as
// a user's and the tests list only what follows `solve`.
struct SolveCommand : CliTest {
    static Outcome Run(std::vector<std::string> args) {
        args.insert(args.begin(), "solve");
        return RunInProcess(std::move(args));
    }
};

TEST_F(SolveCommand, ABoardItsScoreBestMoveNodesAndTime) {
    const Outcome text = Run({"--board", kBoard, "X"});
    EXPECT_EQ(text.status, 0) << text.err;
    // Only the two ends of the line are compared: the node count and the time between them depend
    // on the search and the machine.
    EXPECT_TRUE(text.out.starts_with("score +18 for Black to move, best G8, ")) << text.out;
    EXPECT_TRUE(text.out.ends_with(" ms\n")) << text.out;

    const Outcome json = Run({"--json", "--board", kBoard, "X"});
    const auto object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["score"], 18);
    EXPECT_EQ(object["best"], "G8");
    EXPECT_GT(object["nodes"].get<int>(), 0);
    // A quick solve may take less than a millisecond, so 0 is accepted here, while a search has to
    // visit at least one node.
    EXPECT_GE(object["ms"].get<int>(), 0);
}

TEST_F(SolveCommand, ABadBoardIsNamed) {
    const std::string noWhite(64, 'X');
    const std::string noBlack = "O" + std::string(63, '-');
    std::string badCharacter = kBoard;
    // Index 9 is the tenth character, and 9 = 1 * 8 + 1 is row 2, column B, which the message
    // names as B2. A small x is not taken for a black disc.
    badCharacter[9] = 'x';
    const struct {
        std::string board, toMove, message;
    } cases[] = {
        {"XO", "X", "a board is 64 characters (X, O or -), A1 B1 ... H8; this one has 2"},
        {badCharacter, "X", "character 10 of the board, 'x' on B2, is not X, O or -"},
        {kBoard, "B", "the side to move is X or O, not \"B\""},
        {noWhite, "X", "the board has no white (O) disc"},
        {noBlack, "O", "the board has no black (X) disc"},
    };
    for (const auto& c : cases) {
        // The message has to name the first thing wrong, and nothing may reach standard output,
        // where a script would take it for a result.
        const Outcome outcome = Run({"--board", c.board, c.toMove});
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "velmo-cli: --board: " + c.message + "\n");
    }
    // Four discs stand on the board at the start, so 60 empty squares is the most a game can have.
    EXPECT_EQ(Run({"--empties", "61", "x.tsv"}).status, 2);
    EXPECT_EQ(Run({"--empties", "-1", "x.tsv"}).status, 2);
    EXPECT_EQ(Run({}).status, 2);
}

// Each game at N empties, on two threads, in the order of the file; a game that cannot get there
// is said and makes the status 1.
TEST_F(SolveCommand, EveryGameOfAFileAtItsEmpties) {
    // The second game has 11 moves and stops with 60 - 11 = 49 empty squares. The third plays F5
    // twice, so its second move falls on a taken square. Both get their own line, and the first
    // game is still solved.
    const std::string file =
        Write("games.tsv", std::string(test::kSampleGame) + "\nF5D6C3D3C4F4F6G5E6F7D7\nF5F5\n");
    const Outcome outcome = Run({"--empties", "14", "--jobs", "2", file});
    EXPECT_EQ(outcome.status, 1) << outcome.err;

    std::vector<Square> moves;
    for (std::size_t i = 0; i < 120; i += 2)
        moves.push_back(*Square::FromName(std::string(test::kSampleGame).substr(i, 2)));
    const Position at = *solve::PositionAtEmpties(moves, 14).position;
    // A separate plain solver gives the expected score, so the command is not measured against its
    // own search.
    test::PlainSearch plain;
    const int score = plain.Score(at);
    // The solver's score is from the side to move, the printed discs from Black's side, so the
    // sign turns when White is to move. A difference of +18 for Black gives (64 + 18) / 2 = 41
    // discs to (64 - 18) / 2 = 23.
    const int black = at.toMove == Side::Black ? score : -score;
    const std::string discs =
        std::to_string((64 + black) / 2) + "-" + std::to_string((64 - black) / 2);
    std::istringstream lines(outcome.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_TRUE(line.starts_with(file + ":1: 14 empties, " + SideName(at.toMove) +
                                 " to move: perfect play " + discs + ", best "))
        << line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              file + ":2: cannot reach 14 empty squares: the moves stop with 49 empty squares");
    std::getline(lines, line);
    EXPECT_EQ(line, file + ":3: cannot reach 14 empty squares: move 2 F5 cannot be played");

    const Outcome json = Run({"--json", "--empties", "14", file});
    // The output holds one object a line, and the parser takes a single object, so the text is cut
    // at the first line break.
    const auto first = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
    EXPECT_EQ(first["black"], (64 + black) / 2);
    EXPECT_EQ(first["score"], black);
    EXPECT_EQ(first["empties"], 14);
}

// A WTHOR file's theoretical scores at the same empties are checked: the first game's is the
// plain search's, the second's one disc off.
TEST_F(SolveCommand, AWthorFilesTheoreticalScoresAreChecked) {
    std::ifstream in(kWthor2025, std::ios::binary);
    // A WTHOR file is a header of 16 bytes and then records of 68: two games need 16 + 2 * 68 =
    // 152 bytes.
    std::string bytes(16 + 2 * 68, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The number of games is four bytes, lowest first. It has to match the shortened file, so it
    // becomes 2. Byte 14 of the header says at how many empty squares the theoretical scores hold.
    bytes[4] = 2;
    bytes[5] = bytes[6] = bytes[7] = 0;
    bytes[14] = 14;
    for (int g = 0; g < 2; ++g) {
        std::vector<Square> moves;
        for (int i = 0; i < 60; ++i) {
            // Each record has 8 bytes before its 60 moves. The cast keeps a byte above 127 from
            // turning negative where char is signed.
            moves.push_back(records::detail::SquareOfMoveByte(
                static_cast<unsigned char>(bytes[16 + 68 * g + 8 + i])));
        }
        const Position at = *solve::PositionAtEmpties(moves, 14).position;
        test::PlainSearch plain;
        const int score = plain.Score(at);
        const int black = (64 + (at.toMove == Side::Black ? score : -score)) / 2;
        // Byte 7 of a record is the theoretical score in Black's discs. Adding g leaves the first
        // game right and makes the second wrong: 41 would be stored as 42.
        bytes[16 + 68 * g + 7] = static_cast<char>(black + g);
    }
    const std::string file = Write("GAMES.wtb", bytes);
    const Outcome outcome = Run({"--empties", "14", file});
    // A score that disagrees is enough for status 1, although both games were solved.
    EXPECT_EQ(outcome.status, 1);
    std::istringstream lines(outcome.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_TRUE(first.ends_with(" too")) << first;
    EXPECT_NE(second.find("; the file says "), std::string::npos) << second;
    EXPECT_NE(second.find(", not "), std::string::npos) << second;

    // At other empties the file's scores are not compared.
    EXPECT_EQ(Run({"--empties", "12", file}).out.find("the file says"), std::string::npos);
}

}  // namespace
}  // namespace velmo::cli
