// velmo-cli convert: every format written from real files and read back to the same games, names
// and results carried over, one warning per file for names changed, and nothing written when an
// input cannot be read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "cli_fixture.h"
#include "file_helpers.h"
#include "records/reader.h"
#include "records/writer.h"

namespace velmo::cli {
namespace {

// One game flattened to strings, so that games read from files of different formats can be
// compared and printed. It leaves the year out: two games that differ only in year are equal here,
// which is why the tests about years also call YearsOf.
struct Game {
    std::string moves;
    // Discs as black-white, such as "33-31"; empty when the record has no result, so an unfinished
    // game differs from a 0-0 one.
    std::string result;
    std::string event;
    std::string black;
    std::string white;
    friend bool operator==(const Game&, const Game&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Game.
// The brackets make an empty name visible in a failure message.
void PrintTo(const Game& g, std::ostream* os) {
    *os << g.moves << " " << g.result << " [" << g.event << "] [" << g.black << "] [" << g.white
        << "]";
}

// Goes through the same reader for each format, which picks it by the file. What ReadGames returns
// is not looked at, so a file that gives no games shows up only as a short or empty vector; tests
// that rely on the number of games check the size first.
std::vector<Game> ReadBack(const std::string& path) {
    std::vector<Game> games;
    records::ReadGames(path,
                       {[&games](records::GameRecord&& r) {
                            std::string moves;
                            // Square names are joined without a separator, so the moves f5 and d6
                            // become "F5D6", the spelling used in the move list files.
                            for (Square s : r.moves) s.AppendName(moves);
                            games.push_back({moves,
                                             r.result ? std::to_string(r.result->black) + "-" +
                                                            std::to_string(r.result->white)
                                                      : "",
                                             r.event, r.black, r.white});
                            // True asks for the next game; the callbacks further down return false
                            // to stop early.
                            return true;
                        },
                        {}});
    return games;
}

// Compares the raw bytes, so the header, the column order and the line ends have to survive as
// well as the games. This holds only while the data file is itself in the exact form the writer
// produces.
TEST_F(CliTest, ConvertMovesToMovesGivesTheFileBack) {
    const std::string out = Path("again.tsv");
    const Outcome run = Convert(records::Format::MoveList, out, {kGames2024});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Read(out), Read(kGames2024));
}

// An empty output name stands for a command line without -o. The text caught from the stream must
// be the same bytes a file would get.
TEST_F(CliTest, ConvertToStandardOutputWithoutOutput) {
    const Outcome run = Convert(records::Format::MoveList, "", {kGames2024});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Read(kGames2024));
}

TEST_F(CliTest, ConvertGgfAndWthorRoundTripsKeepGamesNamesAndResults) {
    const std::vector<Game> original = ReadBack(kGames2024);
    ASSERT_EQ(original.size(), 2833U);

    const std::string ggf = Path("games.ggf");
    ASSERT_EQ(Convert(records::Format::Ggf, ggf, {kGames2024}).status, 0);
    EXPECT_EQ(Lines(Read(ggf)).size(), 2833U);  // one game a line
    EXPECT_EQ(ReadBack(ggf), original);
    // The second leg starts from the GGF file alone, so anything the GGF writer dropped would be
    // missing here. Comparing bytes with the source also covers what Game does not hold.
    const std::string back = Path("back.tsv");
    ASSERT_EQ(Convert(records::Format::MoveList, back, {ggf}).status, 0);
    EXPECT_EQ(Read(back), Read(kGames2024));

    // WTHOR holds the moves and the results; the names as its lists hold them.
    const std::string wtb = Path("db/GAMES.wtb");
    // The folder is made first because the output names a single file in it; the name lists are
    // then expected beside that file.
    std::filesystem::create_directories(folder / "db");
    const Outcome wthor = Convert(records::Format::Wthor, wtb, {kGames2024});
    ASSERT_EQ(wthor.status, 0) << wthor.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "db/WTHOR.JOU"));
    EXPECT_TRUE(std::filesystem::exists(folder / "db/WTHOR.TRN"));
    // A WTHOR games file is a 16-byte header and 68 bytes a game on the 8x8 board: 16 + 68 * 2833
    // = 192660 bytes.
    EXPECT_EQ(std::filesystem::file_size(wtb), 16U + 68U * 2833U);
    const std::vector<Game> fromWthor = ReadBack(wtb);
    ASSERT_EQ(fromWthor.size(), original.size());
    // Compared field by field instead of with ==, because event and player names may come back
    // shortened.
    for (std::size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(fromWthor[i].moves, original[i].moves);
        EXPECT_EQ(fromWthor[i].result, original[i].result);
    }
}

TEST_F(CliTest, ConvertToWthorWarnsOnceForEachNameListWithNamesItCannotHold) {
    // The first game has a tournament name and two player names that do not fit; the second has a
    // tournament name that does, "Club", and two more player names that do not. Four player names
    // changed in two games must still give a single warning for the players' list.
    const std::string file =
        Write("names.tsv",
              "moves\tresult\tevent\tblack\twhite\n"
              "F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5A3B5G4E3F2G2E2E1C1D1"
              "H1G1C2F1G7B2A1A2B1H8H7H6H5H2H3A6A7A8B7B8\t33-31\tA very long tournament name "
              "indeed\t浦野 健人\tA player with a name far too long\n"
              "F5D6\t\tClub\t大野\tSomeone else with a long name\n");
    const std::string wtb = Path("NAMES.wtb");
    const Outcome run = Convert(records::Format::Wthor, wtb, {file});
    // Changed names are only a warning: the status stays 0, and the two-move game without a result
    // is written too.
    EXPECT_EQ(run.status, 0);
    // Players and tournaments each had names cut or converted: one warning for each list.
    const std::vector<std::string> warnings = Lines(run.err);
    ASSERT_EQ(warnings.size(), 2U) << run.err;
    // rfind with position 0 can match only at the start of the string, so a result of 0 means
    // "begins with". The players' list is expected before the tournaments' list.
    EXPECT_EQ(warnings[0].rfind("velmo-cli: warning: WTHOR.JOU: ", 0), 0U) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("velmo-cli: warning: WTHOR.TRN: ", 0), 0U) << warnings[1];
    ASSERT_EQ(ReadBack(wtb).size(), 2U);
}

TEST_F(CliTest, ConvertTextAndIsaacWriteOneFileAGameNamedAsTheWindowProposes) {
    const std::vector<Game> original = ReadBack(kGames2024);
    const std::string some = Write("some.tsv", [] {
        const std::vector<std::string> lines = Lines(Read(kGames2024));
        std::string text;
        for (std::size_t i = 0; i <= 5; ++i) text += lines[i] + "\n";
        return text;
    }());
    for (records::Format format : {records::Format::Text, records::Format::Isaac}) {
        // The folder is named after the format, so the sheets of one pass are not counted in the
        // next. The test does not create it: Convert has to.
        const std::string out = Path(std::string(records::FormatName(format)) + "-out");
        // Giving the same file twice makes each proposed name come up twice, which forces the
        // numbering: 2 * 5 = 10 files, none overwritten.
        const Outcome run = Convert(format, out, {some, some});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        // Five games read twice: the second of each name gets " (2)".
        ASSERT_EQ(names.size(), 10U);
        EXPECT_NE(std::find(names.begin(), names.end(),
                            "All Japan Championships - 2024 - Urano Kento (33) - Ohno Tomohiro "
                            "(31).txt"),
                  names.end());
        EXPECT_NE(std::find(names.begin(), names.end(),
                            "All Japan Championships - 2024 - Urano Kento (33) - Ohno Tomohiro "
                            "(31) (2).txt"),
                  names.end());
        // Each sheet must hold exactly one game, whose moves are among the first five of the
        // source. Only the moves are compared, and the search ends at begin() + 5 since original
        // holds the whole file.
        for (const std::string& name : names) {
            const std::vector<Game> back = ReadBack((std::filesystem::path(out) / name).string());
            ASSERT_EQ(back.size(), 1U) << name;
            EXPECT_NE(std::find_if(original.begin(), original.begin() + 5,
                                   [&](const Game& g) { return g.moves == back[0].moves; }),
                      original.begin() + 5)
                << name;
        }
    }
}

TEST_F(CliTest, ConvertWritesNothingWhenAnInputCannotBeRead) {
    // The output already exists and the first input is readable, so the old text survives only if
    // writing waits until the last input has been read.
    const std::string out = Write("kept.tsv", "what was there\n");
    const Outcome run = Convert(records::Format::MoveList, out, {kGames2024, Path("missing.tsv")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Read(out), "what was there\n");
    EXPECT_NE(run.err.find("missing.tsv"), std::string::npos);
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries. One entry means kept.tsv alone: no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(CliTest, ConvertSaysWhyAnOutputCannotBeWritten) {
    // The parent folder of a single output file is not created on the way; the message has to
    // begin with the path as it was given.
    const std::string inMissingFolder = Path("no folder/games.ggf");
    const Outcome list = Convert(records::Format::Ggf, inMissingFolder, {kGames2024});
    EXPECT_EQ(list.status, 2);
    EXPECT_EQ(list.err.rfind("velmo-cli: " + inMissingFolder + ": ", 0), 0U) << list.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "no folder"));

    // A file where the folder of sheets should be.
    const std::string file = Write("taken", "a file\n");
    // Isaac writes a file a game, so its output is a folder. An ordinary file in that place is
    // refused and keeps its bytes.
    const Outcome sheets = Convert(records::Format::Isaac, file, {kGames2024});
    EXPECT_EQ(sheets.status, 2);
    EXPECT_EQ(sheets.err, "velmo-cli: " + file + ": a file, not a folder to write into\n");
    EXPECT_EQ(Read(file), "a file\n");
}

// These formats give several files or a file a game, so an empty output cannot fall back to
// standard output as it does for a move list.
TEST_F(CliTest, ConvertNeedsAnOutputForWthorTextAndIsaac) {
    for (records::Format format :
         {records::Format::Wthor, records::Format::Text, records::Format::Isaac}) {
        const Outcome run = Convert(format, "", {kGames2024});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("needs -o"), std::string::npos) << run.err;
    }
}

TEST_F(CliTest, ConvertLeavesOutLinesThatCannotBeReadAndSaysSo) {
    const std::string file = Write("part.tsv",
                                   "moves\tresult\tevent\tblack\twhite\n"
                                   "F5D6Z9\t\tE\tA\tB\n"
                                   "F5D6\t\tE\tA\tB\n");
    const std::string out = Path("part-out.tsv");
    const Outcome run = Convert(records::Format::MoveList, out, {file});
    // Status 1 lies between the other two: the output was written but a game was left out, whereas
    // 2 means the conversion was refused.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind(file + ":2:5: ", 0), 0U) << run.err;
    EXPECT_EQ(ReadBack(out), (std::vector<Game>{{"F5D6", "", "E", "A", "B"}}));
}

TEST_F(CliTest, ConvertTellsNotesAsNotesAndTheyLoseNoGame) {
    // A games file without its name lists beside it: the names are left empty, no game is lost.
    const std::string alone = Write("WTH_2025.wtb", Read(kWthor2025));
    const Outcome run = Convert(records::Format::MoveList, "", {alone});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2U) << run.err;
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("note: ", 0), 0U) << line;
    // The header counts as a line, so 2011 lines are 2010 games.
    EXPECT_EQ(Lines(run.out).size(), 2011U);
}

TEST_F(CliTest, ConvertToWthorRefusesANameListAndMixedYearsAndWritesAFolderAYearAFile) {
    // A copy is used so that a failure could not damage the test data. The refusal goes by the
    // output's name, and the list must still hold the same bytes afterwards.
    const std::string list = Write("WTHOR.JOU", Read(VELMO_TEST_DATA_DIR "/wthor/WTHOR.JOU"));
    const Outcome named = Convert(records::Format::Wthor, list, {kGames2024});
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err, "velmo-cli: " + list +
                             ": a WTHOR name list, not a games file; the games go to a .wtb beside "
                             "it\n");
    EXPECT_EQ(Read(list), Read(VELMO_TEST_DATA_DIR "/wthor/WTHOR.JOU"));

    const std::string ggf = Write("years.ggf",
                                  "(;GM[Othello]DT[1999.01.02]PB[a]PW[b]TY[8]B[f5];)\n"
                                  "(;GM[Othello]DT[2003]PB[c]PW[d]TY[8]B[f5];)\n");
    const Outcome mixed = Convert(records::Format::Wthor, Path("one.wtb"), {ggf});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.err.find("the games are of 2 years (1999 and 2003)"), std::string::npos)
        << mixed.err;
    EXPECT_FALSE(std::filesystem::exists(Path("one.wtb")));

    // The trailing slash marks the output as a folder although it does not exist yet. The same
    // input that was refused for one file is now split by year.
    const Outcome yearly = Convert(records::Format::Wthor, Path("db") + "/", {ggf});
    EXPECT_EQ(yearly.status, 0) << yearly.err;
    EXPECT_TRUE(std::filesystem::exists(Path("db/WTH_1999.wtb")));
    EXPECT_TRUE(std::filesystem::exists(Path("db/WTH_2003.wtb")));
    EXPECT_EQ(ReadBack(Path("db/WTH_2003.wtb")).size(), 1U);
}

// WTHOR to a move list and back: each game keeps its year, so the games go back to their years.
TEST_F(CliTest, ConvertWthorToMovesAndBackKeepsEachGamesYear) {
    // The first date is a count of seconds since 1970: 940606712 falls on 22 October 1999, so the
    // game belongs in WTH_1999.wtb. Neither game carries a result.
    const std::string ggf = Write("years.ggf",
                                  "(;GM[Othello]DT[940606712]PB[a]PW[b]TY[8]B[f5];)\n"
                                  "(;GM[Othello]DT[2003]PB[c]PW[d]TY[8]B[f5]W[f6];)\n");
    ASSERT_EQ(Convert(records::Format::Wthor, Path("db") + "/", {ggf}).status, 0);
    const std::string list = Path("games.tsv");
    const Outcome toMoves = Convert(records::Format::MoveList, list,
                                    {Path("db/WTH_1999.wtb"), Path("db/WTH_2003.wtb")});
    ASSERT_EQ(toMoves.status, 0) << toMoves.err;
    // The year follows as a sixth field that the header does not name. The scores fit the final
    // boards with empty squares given to the side ahead, or halved on a tie: after F5 it is 4-1
    // with 59 empty, so 63-1; after F5F6 it is 3-3 with 58 empty, so 32-32.
    EXPECT_EQ(Read(list),
              "moves\tresult\tevent\tblack\twhite\n"
              "F5\t63-1\t\ta\tb\t1999\n"
              "F5F6\t32-32\t\tc\td\t2003\n");
    const Outcome back = Convert(records::Format::Wthor, Path("again") + "/", {list});
    ASSERT_EQ(back.status, 0) << back.err;
    for (const char* year : {"1999", "2003"}) {
        const std::string wtb = Path("again/WTH_" + std::string(year) + ".wtb");
        ASSERT_TRUE(std::filesystem::exists(wtb)) << year;
        // The first four bytes of a WTHOR header are the date the file was created, which may
        // differ between the two writes. Everything after them must be identical, including the
        // year of the games.
        EXPECT_EQ(Read(wtb).substr(4), Read(Path("db/WTH_" + std::string(year) + ".wtb")).substr(4))
            << year;
    }
}

// Makes a path one shell word for Run, spaces included. The path must not contain a single quote,
// which would end the quoting.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The years of the games of a file, as its reader gives them.
std::set<int> YearsOf(const std::string& path) {
    // A set, so a file of one year gives one element however many games it holds, and a stray game
    // of another year shows as a second one.
    std::set<int> years;
    records::ReadGames(path, {[&](records::GameRecord&& game) {
                                  years.insert(game.year);
                                  return true;
                              },
                              {}});
    return years;
}

// Yearly games files with one pair of name lists, as a federation ships them, made by our writer:
// ten games of 2024's for each of 2019, 2020 and 2021. Typed on the command line, the files into
// one .wtb are refused naming the years; --year writes one year; a folder gets a file a year.
TEST_F(CliTest, ConvertYearlyWthorFilesOnTheCommandLine) {
    std::vector<records::GameRecord> games;
    records::ReadGames(kGames2024, {[&](records::GameRecord&& game) {
                                        games.push_back(std::move(game));
                                        // False once the thirtieth game is stored, which ends the
                                        // reading there.
                                        return games.size() < 30;
                                    },
                                    {}});
    ASSERT_EQ(games.size(), 30U);
    std::string reason;
    records::WthorWriteOptions shipped;
    // The trailing slash asks for a folder with one games file a year, the layout the commands
    // below take as input.
    shipped.output = Path("in") + "/";
    const auto write = records::WthorWrite::Begin(shipped, reason);
    ASSERT_TRUE(write) << reason;
    for (std::size_t k = 0; k < games.size(); ++k) {
        // k / 10 gives the year: games 0 to 9 are 2019, 10 to 19 are 2020, 20 to 29 are 2021. k %
        // 9 keeps the day between 01 and 09, so the fixed "0" before it makes a valid two-digit
        // day.
        games[k].date = std::to_string(2019 + k / 10) + ".05.0" + std::to_string(1 + k % 9);
        ASSERT_TRUE(write->Add(games[k], reason)) << reason;
    }
    // The files are read back only after Commit, which finishes the write begun above.
    ASSERT_TRUE(write->Commit().ok);
    const std::vector<Game> original = ReadBack(kGames2024);
    std::string inputs;
    for (const char* year : {"2019", "2020", "2021"}) {
        const std::string file = Path("in/WTH_" + std::string(year) + ".wtb");
        inputs += " " + Quoted(file);
        const std::vector<Game> shippedGames = ReadBack(file);
        ASSERT_EQ(shippedGames.size(), 10U) << year;
        // The first game of each year sits at a multiple of ten in the source, so 2020 starts at
        // original[10]. A match shows that the order was kept and that the names resolve through
        // the shared lists.
        EXPECT_EQ(shippedGames.front().black, original[10 * (std::stoi(year) - 2019)].black);
        EXPECT_EQ(YearsOf(file), std::set<int>{std::stoi(year)});
    }

    std::filesystem::create_directories(folder / "out");
    const std::string all = Path("out/ALL.wtb");
    const Outcome mixed = Run("convert --to wthor -o " + Quoted(all) + inputs);
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(mixed.err, "velmo-cli: " + all +
                             ": the games are of 3 years (2019, 2020 and 2021) and a WTHOR file "
                             "holds one year: write them to a folder (-o DIR), one WTH_YYYY.wtb a "
                             "year, or choose one with --year; nothing written\n");
    // An empty folder rules out stray name lists as well as ALL.wtb, and leaves the path free for
    // the next command.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "out"));

    const Outcome one = Run("convert --to wthor --year 2020 -o " + Quoted(all) + inputs);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.err.find("note: 20 games of other years than 2020 left out\n"), std::string::npos)
        << one.err;
    // The games left out are neither solved nor counted among the theoretical scores.
    EXPECT_NE(one.err.find("note: theoretical scores at 1 empty for 10 games: 0 solved now, "),
              std::string::npos)
        << one.err;
    // Game has no year, so this comparison alone would not notice a wrong one; YearsOf on the next
    // line covers that.
    EXPECT_EQ(ReadBack(all), ReadBack(Path("in/WTH_2020.wtb")));
    EXPECT_EQ(YearsOf(all), std::set<int>{2020});

    const Outcome yearly = Run("convert --to wthor -o " + Quoted(Path("yearly") + "/") + inputs);
    EXPECT_EQ(yearly.status, 0) << yearly.err;
    // Compares the whole listing, so an extra file in the folder fails the test as much as a
    // missing one.
    EXPECT_EQ(test::TempFolder::NamesIn(Path("yearly")),
              (std::vector<std::string>{"WTHOR.JOU", "WTHOR.TRN", "WTH_2019.wtb", "WTH_2020.wtb",
                                        "WTH_2021.wtb"}));
    for (const char* year : {"2019", "2020", "2021"}) {
        const std::string file = "WTH_" + std::string(year) + ".wtb";
        EXPECT_EQ(ReadBack(Path("yearly/" + file)), ReadBack(Path("in/" + file))) << year;
        EXPECT_EQ(YearsOf(Path("yearly/" + file)), std::set<int>{std::stoi(year)});
    }
}

// Each reader's date, in every form it comes in, puts the game into its year's file.
TEST_F(CliTest, ConvertToWthorFilesEachGameUnderTheYearOfItsDate) {
    // Each black player's name tells the date form of its game, so a mismatch below shows which
    // form was misread. All the inputs go into one run, so games of different formats have to meet
    // in the same year's file.
    const std::string inputs =
        Quoted(Write("forms.ggf",
                     "(;GM[Othello]DT[1999]PB[ggf year]TY[8]B[f5];)\n"
                     "(;GM[Othello]DT[2003.12.15_13:24:03.MST]PB[ggf server date]B[f5];)\n"
                     "(;GM[Othello]DT[05/06/1997]PB[ggf day first]B[f5];)\n"
                     "(;GM[Othello]DT[940606712]PB[ggf seconds]B[f5];)\n")) +
        " " +
        Quoted(Write("forms.pgn",
                     "[Date \"1994.06.05\"]\n[Black \"pgn dotted\"]\n\n1. F5 *\n\n"
                     "[Date \"06/05/1997\"]\n[Black \"pgn day first\"]\n\n1. F5 *\n")) +
        " " +
        Quoted(Write("forms.csv",
                     "moves,black,date\nf5,csv iso,2001-02-03\nf5,csv day first,03/02/2001\n")) +
        " " +
        Quoted(Write("forms.tsv", "moves\tresult\tevent\tblack\twhite\nF5\t\t\ttsv\tw\t1995\n"));
    const Outcome run =
        Run("convert --to wthor --no-solve -o " + Quoted(Path("db") + "/") + " " + inputs);
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<int, std::set<std::string>> byFile;
    for (const std::string& name : test::TempFolder::NamesIn(Path("db"))) {
        // Skips the name lists: "WTHOR.JOU" does not begin with "WTH_". For "WTH_1994.wtb",
        // substr(4, 4) below is then "1994".
        if (!name.starts_with("WTH_")) continue;
        for (const Game& game : ReadBack(Path("db/" + name))) {
            byFile[std::stoi(name.substr(4, 4))].insert(game.black);
        }
    }
    const std::map<int, std::set<std::string>> expected = {
        {1994, {"pgn dotted"}},
        {1995, {"tsv"}},
        {1997, {"ggf day first", "pgn day first"}},
        {1999, {"ggf year", "ggf seconds"}},
        {2001, {"csv iso", "csv day first"}},
        {2003, {"ggf server date"}}};
    EXPECT_EQ(byFile, expected);
}

// A file of the output that cannot be replaced is found before anything else: WTHOR refuses
// before it reads an input (the missing one would be named otherwise), and the sheets before the
// first is written.
TEST_F(CliTest, ConvertFindsAWriteProtectedOutputFileFirst) {
    // Only the superuser can give files to another user with chown, so the test is skipped for
    // anyone else.
    if (!test::RunningAsSuperuser()) GTEST_SKIP() << "needs files of another user";
    const std::string db = Path("db");
    std::filesystem::create_directories(db);
    for (const char* list : {"WTHOR.JOU", "WTHOR.TRN"}) {
        std::filesystem::copy_file(std::string(VELMO_TEST_DATA_DIR "/wthor/") + list,
                                   db + "/" + list);
    }
    // The folder and the players' list go to the ordinary user, while WTHOR.TRN keeps its owner
    // and becomes read-only. That leaves the tournaments' list as the one obstacle, and the
    // message must name it.
    ASSERT_EQ(chown(db.c_str(), test::OrdinaryUser(), test::OrdinaryGroup()), 0);
    ASSERT_EQ(chown((db + "/WTHOR.JOU").c_str(), test::OrdinaryUser(), test::OrdinaryGroup()), 0);
    ASSERT_EQ(chmod((db + "/WTHOR.TRN").c_str(), 0444), 0);

    std::vector<records::GameRecord> games;
    records::ReadGames(kGames2024, {[&](records::GameRecord&& game) {
                                        games.push_back(std::move(game));
                                        return games.size() < 5;
                                    },
                                    {}});
    ASSERT_EQ(games.size(), 5U);
    const std::string sheets = Path("sheets");
    std::filesystem::create_directories(sheets);
    ASSERT_EQ(chown(sheets.c_str(), test::OrdinaryUser(), test::OrdinaryGroup()), 0);
    // The sheet's name is worked out from the third game itself, so the protected file is exactly
    // the one the conversion will want. Being third, it would be reached only after two sheets had
    // been written, if it were not looked for beforehand.
    const std::string third = sheets + "/" + records::RecordFileName(games[2]) + ".txt";
    const std::string some = Write("some.tsv", [] {
        const std::vector<std::string> lines = Lines(Read(kGames2024));
        std::string text;
        for (std::size_t i = 0; i <= 5; ++i) text += lines[i] + "\n";
        return text;
    }());
    Write("sheets/" + records::RecordFileName(games[2]) + ".txt", "kept\n");
    ASSERT_EQ(chmod(third.c_str(), 0444), 0);

    // Permission bits do not hold back the superuser, so both conversions run as the ordinary
    // user. Their statuses and messages come back joined in one string, which is compared outside.
    const std::string seen = test::AsOrdinaryUser([&] {
        const Outcome wthor =
            Convert(records::Format::Wthor, db + "/games.wtb", {Path("absent.tsv"), kGames2024});
        const Outcome text = Convert(records::Format::Text, sheets, {some});
        return std::to_string(wthor.status) + "\n" + wthor.err + std::to_string(text.status) +
               "\n" + text.err;
    });
    EXPECT_EQ(seen, "2\nvelmo-cli: " + db + "/games.wtb: WTHOR.TRN is write-protected\n2\n" +
                        "velmo-cli: " + third + ": the file is write-protected; nothing written\n");
    EXPECT_FALSE(std::filesystem::exists(db + "/games.wtb"));
    // The protected sheet is still the only entry, so neither of the two games before it left a
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sheets),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(Read(third), "kept\n");
}

}  // namespace
}  // namespace velmo::cli
