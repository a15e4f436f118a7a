// A workbook exported in one step: every game in round and table order, with the players'
// federation numbers and the tournament's year, to each format the window offers.
#include "tournament/export.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "records/reader.h"
#include "tournament/lists.h"
#include "workbook_fixture.h"

namespace velmo::tournament {
namespace {

constexpr std::string_view kWhole =
    "F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5A3B5G4E3F2G2E2E1C1D1H1G1C2F1G7B2"
    "A1A2B1H8H7H6H5H2H3A6A7A8B7B8";

// Reads two bytes, low one first: 2026 is 0x07EA, stored as EA 07. Without the casts to unsigned
// char, a byte such as EA could turn negative and spoil the sum.
unsigned U16At(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// The cells and the move string come from the same moves, so the two always agree. The paper's
// result is stored as given and need not match them.
StoredGame Game(int round, int table, std::string black, std::string white, std::string_view moves,
                std::optional<DiscCount> paper) {
    StoredGame game;
    game.round = round;
    game.table = table;
    game.black = std::move(black);
    game.white = std::move(white);
    game.cells = WorkbookTest::Cells(moves);
    game.moves = std::string(moves);
    game.paperResult = paper;
    return game;
}

// Reads an exported file through the program's own reader. Problems are gathered into one text, so
// a failure prints all of them. The checks here don't stop the test, so callers assert the number
// of games before they index the result.
std::vector<records::GameRecord> ReadBack(const std::string& path) {
    std::vector<records::GameRecord> games;
    std::string problems;
    const records::ReadOutcome read = records::ReadGames(
        path, {[&](records::GameRecord&& game) {
                   games.push_back(std::move(game));
                   return true;
               },
               [&](records::ReadProblem&& problem) { problems += problem.message + "\n"; }});
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(problems, "");
    return games;
}

// Gives each test a fresh workbook with a name, a place and two days in 2026. A failed assertion
// in SetUp keeps the test's body from running, so the tests can use `workbook` without checking
// it.
struct ExportTest : WorkbookTest {
    std::unique_ptr<Workbook> workbook;
    std::string path;

    void SetUp() override {
        WorkbookTest::SetUp();
        path = Path("autumn.velmo");
        OpenOutcome made =
            Workbook::Create(path, {"Autumn Open", "Lyon", "2026-10-03", "2026-10-04"});
        ASSERT_TRUE(made) << made.error;
        workbook = std::move(made.workbook);
    }

    // Stored out of order: the export puts them in round and table order.
    void StoreRound() {
        // The comma in "Cy Diaz, Jr" tests formats that separate fields with commas. The 40-24 on
        // paper can't come from five moves, which leave only 9 discs on the board, so an export
        // that worked out the result itself would be noticed.
        const StoredGame games[] = {
            Game(2, 1, "Cy Diaz", "Ann Lee", "F5F6E6F4", {}),
            Game(1, 2, "Bo Chen", "Cy Diaz, Jr", "F5D6C3D3C4", DiscCount{40, 24}),
            Game(1, 1, "Ann Lee", "Di Eng", kWhole, DiscCount{33, 31}),
        };
        ASSERT_TRUE(workbook->Store(games));
    }
};

// Checks the bytes of the file first, then what the reader makes of them.
TEST_F(ExportTest, WthorKeepsTheFederationsNumbersAndTheTournamentsYear) {
    // The federation's list, as Import players… takes it: each name with its number.
    const std::string jou = Read(VELMO_TEST_DATA_DIR "/wthor/WTHOR.JOU");
    const PlayerList federation = ReadPlayers(jou, "WTHOR.JOU");
    ASSERT_TRUE(federation.problems.empty());
    // Makes sure that the places 117 and 42 used below exist.
    ASSERT_GT(federation.players.size(), 200u);
    ASSERT_TRUE(workbook->AddPlayers(federation.players));
    const Player& black = federation.players[117];
    const Player& white = federation.players[42];
    // Players are numbered from 0 in list order, so a place in the list is also the number
    // expected in the file.
    ASSERT_EQ(black.number, 117);
    const StoredGame games[] = {Game(1, 1, black.name, white.name, kWhole, DiscCount{33, 31}),
                                Game(1, 2, "Someone New", black.name, "F5D6", {})};
    ASSERT_TRUE(workbook->Store(games));

    const std::string out = Path("autumn.wtb");
    const records::WriteReport report = ExportGames(*workbook, records::Format::Wthor, out);
    ASSERT_TRUE(report.ok) << report.reason;
    const std::string wtb = Read(out);
    // A WTHOR file has a 16-byte header and 68 bytes for each game: 16 + 2 × 68 = 152 here.
    ASSERT_EQ(wtb.size(), 16u + 2 * 68);
    // The header keeps the year at byte 10.
    EXPECT_EQ(U16At(wtb, 10), 2026u);
    // In a game's record, black's number is at byte 2, white's at 4 and black's score at 6.
    EXPECT_EQ(U16At(wtb, 16 + 2), 117u);
    EXPECT_EQ(U16At(wtb, 16 + 4), 42u);
    // A name the list lacks comes after the federation's players.
    EXPECT_EQ(U16At(wtb, 16 + 68 + 2), federation.players.size());
    EXPECT_EQ(static_cast<unsigned char>(wtb[16 + 6]), 33u);
    const std::string written = Read(Path("WTHOR.JOU"));
    // The name list is written beside the game file. Its header is skipped because it holds the
    // count, which grows with the new name; the comparison stops at the old list's length, before
    // that name.
    EXPECT_EQ(written.substr(16, jou.size() - 16), jou.substr(16));

    const std::vector<records::GameRecord> back = ReadBack(out);
    ASSERT_EQ(back.size(), 2u);
    // The game records hold only numbers, so the right names show that the two written files fit
    // together.
    EXPECT_EQ(back[0].black, black.name);
    EXPECT_EQ(back[1].black, "Someone New");
    EXPECT_EQ(back[0].year, 2026);
}

TEST_F(ExportTest, WithoutADateTheYearIsTheDayTheGamesWereStored) {
    ASSERT_TRUE(workbook->SetInfo({"Autumn Open", "", "", ""}));
    StoreRound();
    // Lets go of the workbook before its file is changed through SQLite directly, then opened
    // again below.
    workbook.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The rounds are stored eleven minutes apart across New Year, so taking the last day, or a
    // year for each game, would give 2020 somewhere.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE games SET stored_at = '2019-12-31T23:59:00Z' WHERE round = 1;"
                           "UPDATE games SET stored_at = '2020-01-01T00:10:00Z' WHERE round = 2;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    OpenOutcome opened = Workbook::Open(path, Access::Read);
    ASSERT_TRUE(opened) << opened.error;

    // One year for the whole tournament, the first day's: a WTHOR file holds one.
    const std::string out = Path("autumn.wtb");
    const records::WriteReport report = ExportGames(*opened.workbook, records::Format::Wthor, out);
    ASSERT_TRUE(report.ok) << report.reason;
    EXPECT_EQ(U16At(Read(out), 10), 2019u);
    EXPECT_EQ(ExportInfo(*opened.workbook).startDate, "2019-12-31");
}

// Joins the workbook fixture with the format parameter, so the test runs once for each format on a
// workbook of its own.
class ExportFormats : public ExportTest, public ::testing::WithParamInterface<records::Format> {};

TEST_P(ExportFormats, GivesEveryGameInRoundAndTableOrderWithItsResult) {
    StoreRound();
    // The extension names no format and the reader is given only the path, so it has to tell the
    // format from the content.
    const std::string out = Path("autumn.out");
    const records::WriteReport report = ExportGames(*workbook, GetParam(), out);
    ASSERT_TRUE(report.ok) << report.reason;
    const std::vector<records::GameRecord> back = ReadBack(out);
    ASSERT_EQ(back.size(), 3u);
    // Stored as 2-1, 1-2, 1-1, the games must come back as 1-1, 1-2, 2-1.
    EXPECT_EQ(back[0].black, "Ann Lee");
    EXPECT_EQ(back[1].black, "Bo Chen");
    EXPECT_EQ(back[1].white, "Cy Diaz, Jr");
    EXPECT_EQ(back[2].black, "Cy Diaz");
    EXPECT_EQ(back[0].moves.size(), 60u);
    EXPECT_EQ(back[1].moves.size(), 5u);
    // The paper's result, not the one the moves reach.
    EXPECT_EQ(back[1].result, (DiscCount{40, 24}));
    EXPECT_EQ(back[0].event, "Autumn Open");
    EXPECT_EQ(back[0].year, 2026);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportFormats,
                         ::testing::Values(records::Format::Ggf, records::Format::MoveList,
                                           records::Format::Pgn, records::Format::Csv),
                         [](const auto& info) {
                             // The format's name becomes part of the test's name, so it may hold
                             // only letters, digits and underscores and must differ from the
                             // others.
                             return std::string(records::FormatName(info.param));
                         });

TEST_F(ExportTest, AFailedExportNamesTheFileAndLeavesWhatWasThere) {
    StoreRound();
    const std::string out = Path("kept.ggf");
    const std::string before = Write("kept.ggf", "what was there\n");
    // The folder doesn't exist, so the file can't be created.
    const std::string missing = Path("no-such-folder/autumn.ggf");
    const records::WriteReport report = ExportGames(*workbook, records::Format::Ggf, missing);
    EXPECT_FALSE(report.ok);
    // rfind from position 0 can match only at the start, so this checks that the reason begins
    // with the path.
    EXPECT_EQ(report.reason.rfind(missing + ": ", 0), 0u) << report.reason;
    // A WTHOR file over a name list is refused before anything is written.
    const std::string list = Write("WTHOR.JOU", Read(VELMO_TEST_DATA_DIR "/wthor/WTHOR.JOU"));
    // The target here is itself called WTHOR.JOU, the name the list gets beside a WTHOR game file.
    const records::WriteReport wthor = ExportGames(*workbook, records::Format::Wthor, list);
    EXPECT_FALSE(wthor.ok);
    EXPECT_EQ(wthor.reason.rfind(list + ": ", 0), 0u) << wthor.reason;
    // The refused export must leave the list as it was, byte for byte.
    EXPECT_EQ(Read(list), Read(VELMO_TEST_DATA_DIR "/wthor/WTHOR.JOU"));
    EXPECT_EQ(Read(out), "what was there\n");
}

}  // namespace
}  // namespace velmo::tournament
