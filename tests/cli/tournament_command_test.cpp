/*
 * Runs the tournament commands in process and checks their status, output and error text, along
 * with the files they leave behind. The fixture makes a workbook from a players list and the
 * pairings of round 1, and feeds it games cut from the 2024 file. The tests then import into that
 * workbook and read it back through show, convert, check or the workbook class itself. The refusal
 * tests expect status 2, a message naming the cause, and no trace on disk of the refused work.
 */
#include "cli/tournament_command.h"

#include <gmock/gmock.h>

#include "cli_fixture.h"
#include "tournament/workbook.h"

namespace velmo::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Options is deduced from the argument, so callers name the options type instead of passing a bare
// brace list. The two streams are read after the command has returned, so the outcome holds all it
// wrote.
template <class Options, class Command>
Outcome RunCommand(Command command, const Options& options) {
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{out, err};
    Outcome run;
    run.status = command(options, context);
    run.out = out.str();
    run.err = err.str();
    return run;
}

struct TournamentCommandTest : CliTest {
    // Round 1 of two tables: the first the 2024 file's first game, the second its second game.
    std::string MakeTournament() {
        // One number, 12, is given in the whole list; the WTHOR part of the import test relies on
        // it.
        const std::string players = Write("players.txt",
                                          "Urano Kento\tJPN\t12\nOhno Tomohiro\tJPN\nKurahashi "
                                          "Satoshi\nAnn Lee\nBo Chen\n");
        // Table 1 has four fields and no result, which show prints as "-". The results at tables 2
        // and 3 are those of the 2024 file's second and first games, so pairing order and file
        // order differ on purpose.
        const std::string pairings = Write("round1.csv",
                                           "round,table,black,white,result\n"
                                           "1,1,Bo Chen,Ann Lee\n"
                                           "1,2,Kurahashi Satoshi,Urano Kento,26-38\n"
                                           "1,3,Urano Kento,Ohno Tomohiro,33-31\n");
        const std::string path = Path("autumn.velmo");
        const Outcome made = RunCommand(
            RunTournamentNew,
            TournamentNewOptions{path, "Autumn Open", "Lyon", "2026-10-03", "", players, pairings});
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string cannot do.
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out, path + ": Autumn Open, 5 players, 3 pairings\n");
        return path;
    }

    std::string FirstGames(int count) {
        const std::vector<std::string> lines = Lines(Read(kGames2024));
        std::string text;
        for (int k = 0; k <= count; ++k) text += lines[static_cast<std::size_t>(k)] + "\n";
        return Write("games.tsv", text);
    }
};

TEST_F(TournamentCommandTest, ImportedGamesTakeTheirPairingsAndShowInTableOrder) {
    const std::string path = MakeTournament();
    const Outcome imported =
        RunCommand(RunTournamentImport, TournamentImportOptions{path, {FirstGames(3)}, {}});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, path + ": 3 games imported\n");

    const Outcome shown = RunCommand(RunTournamentShow, TournamentShowOptions{path, {}});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // The file's first two games are paired at tables 3 and 2; its third has no pairing and
    // takes the next table.
    EXPECT_THAT(Lines(shown.out),
                ElementsAre("1\t1\tBo Chen\tAnn Lee\t-\tnot typed",
                            "1\t2\tKurahashi Satoshi\tUrano Kento\t26-38\tsound",
                            "1\t3\tUrano Kento\tOhno Tomohiro\t33-31\tsound",
                            ::testing::MatchesRegex("1\t4\t.*\t.*\t[0-9]+-[0-9]+\tsound")));

    // The workbook is an input like any other: its games in round and table order.
    const Outcome list = Convert(records::Format::MoveList, "", {path});
    EXPECT_EQ(list.status, 0) << list.err;
    const std::vector<std::string> rows = Lines(list.out);
    // Four rows are the column names and three games; table 1 has no game, so rows[1] is table 2.
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_THAT(rows[1], HasSubstr("\t26-38\tAutumn Open\tKurahashi Satoshi\tUrano Kento"));
    EXPECT_THAT(rows[2], HasSubstr("\t33-31\tAutumn Open\tUrano Kento\tOhno Tomohiro"));

    const Outcome wthor = Convert(records::Format::Wthor, Path("out.wtb"), {path});
    EXPECT_EQ(wthor.status, 0) << wthor.err;
    const std::string bytes = Read(Path("out.wtb"));
    ASSERT_GE(bytes.size(), 16U);
    // The games' year (bytes 10-11, little-endian) is the tournament's; bytes 0-3 are the day
    // the file was written.
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]) + 256 * static_cast<unsigned char>(bytes[11]),
              2026);
    // Urano Kento keeps his number 12 of the players' list; a name without one comes after.
    const auto number = [&](std::size_t at) {
        // The casts keep a byte above 127 from turning negative where char is signed. The year
        // shows it: 2026 is stored as 234 and 7, 234 + 256 * 7, and a signed 234 would count as
        // -22 and give 1770.
        return static_cast<unsigned char>(bytes[at]) +
               256 * static_cast<unsigned char>(bytes[at + 1]);
    };
    // A 16-byte header and one whole 68-byte game must be there before the offsets below are read.
    ASSERT_GE(bytes.size(), 16U + 68);
    EXPECT_EQ(number(16 + 2), 13);  // table 2's Black, Kurahashi Satoshi
    EXPECT_EQ(number(16 + 4), 12);
    EXPECT_EQ(Check({Path("out.wtb")}).status, 0);
}

TEST_F(TournamentCommandTest, CheckNamesAGameByRoundAndTable) {
    const std::string path = MakeTournament();
    const std::string sheet = VELMO_TEST_DATA_DIR "/broken-sheet.txt";
    // The 2 is the round the game goes to; round 2 has no pairings, so it lands on table 1. Import
    // takes an unsound sheet with status 0, and its faults come out in the check.
    ASSERT_EQ(RunCommand(RunTournamentImport, TournamentImportOptions{path, {sheet}, 2}).status, 0);
    const Outcome checked = Check({path});
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(Lines(checked.out),
                ElementsAre(path + ": round 2, table 1: 36 written on E1 and G2",
                            path + ": round 2, table 1: move 38 missing",
                            path + ": round 2, table 1: move 47 missing",
                            "1 game in 1 file: 0 sound, 1 not sound"));
}

TEST_F(TournamentCommandTest, AListWithAProblemMakesNothing) {
    const std::string players = Write("players.txt", "A\nB\nC\n");
    const struct {
        std::string csv;
        std::string message;
    } cases[] = {
        {"1,1,A,B\n1,1,C,A\n", "p.csv:2: round 1 table 1 again (first on line 1)"},
        {"1,1,A,Dee\n", "p.csv:1: \"Dee\" is not in the players list"},
        {"round,table,black\n1,1,A\n",
         "p.csv:2: 4 fields wanted (round, table, black, white), 3 found"},
    };
    for (const auto& c : cases) {
        const std::string csv = Write("p.csv", c.csv);
        const std::string path = Path("t.velmo");
        const Outcome made =
            RunCommand(RunTournamentNew, TournamentNewOptions{path, "T", "", "", "", players, csv});
        EXPECT_EQ(made.status, 2) << c.csv;
        EXPECT_THAT(made.err, HasSubstr(c.message));
        EXPECT_THAT(made.err, HasSubstr(path + ": nothing was made"));
        EXPECT_FALSE(std::filesystem::exists(path)) << c.csv;
    }
}

TEST_F(TournamentCommandTest, RefusesWhatIsNoWorkbookAndChangesNothing) {
    // The same list of moves serves as workbook and as input, so its bytes are compared
    // afterwards.
    const std::string games = FirstGames(1);
    const std::string before = Read(games);
    const Outcome imported =
        RunCommand(RunTournamentImport, TournamentImportOptions{games, {games}, {}});
    EXPECT_EQ(imported.status, 2);
    EXPECT_THAT(imported.err, HasSubstr(games + ": not a tournament workbook"));
    EXPECT_EQ(Read(games), before);

    // An input that cannot be read imports nothing of the others.
    const std::string path = MakeTournament();
    // The readable input comes first: if games were stored input by input, one would already be in
    // the workbook when the missing file is met.
    const Outcome partly = RunCommand(
        RunTournamentImport, TournamentImportOptions{path, {games, Path("missing.tsv")}, {}});
    EXPECT_EQ(partly.status, 2);
    EXPECT_THAT(partly.err, HasSubstr(path + ": no game was imported"));
    const tournament::OpenOutcome opened =
        tournament::Workbook::Open(path, tournament::Access::Read);
    // Fatal, since the next line dereferences the workbook.
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened.workbook->GameCount(), 0);

    const Outcome dated = RunCommand(
        RunTournamentNew, TournamentNewOptions{Path("d.velmo"), "T", "", "3.10.2026", "", "", ""});
    EXPECT_EQ(dated.status, 2);
    EXPECT_THAT(dated.err, HasSubstr("the date \"3.10.2026\" is not a day written YYYY-MM-DD"));
}

}  // namespace
}  // namespace velmo::cli
