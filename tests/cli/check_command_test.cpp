// velmo-cli check on real files and on broken ones: the problem lines, the summary, the JSON
// objects and the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "file_helpers.h"
#include "packed.h"
#include "records/reader.h"
#include "records/writer.h"

namespace velmo::cli {
namespace {

constexpr const char* kHeader = "moves\tresult\tevent\tblack\twhite\n";

// The first game of 2024: 33-31, sixty moves, move 29 A4 played by Black.
std::string FirstGame() {
    const std::vector<std::string> lines = Lines(CliTest::Read(kGames2024));
    return lines.at(1).substr(0, lines.at(1).find('\t'));
}

// A move takes two characters, so move n starts at 2 * (n - 1), which is 56 for move 29. The
// square must have two characters too, or all later moves shift.
std::string WithMove29(const std::string& moves, const std::string& square) {
    std::string changed = moves;
    changed.replace(56, 2, square);
    return changed;
}

TEST_F(CliTest, CheckRealFilesAllSound) {
    const Outcome run = Check({kGames2024});
    EXPECT_EQ(run.out, "2833 games in 1 file: 2833 sound, 0 not sound\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);

    // The summary adds up over the files: 2833 games and 2010 games make 4843.
    const Outcome both = Check({kGames2024, kWthor2025});
    EXPECT_EQ(both.out, "4843 games in 2 files: 4843 sound, 0 not sound\n");
    EXPECT_EQ(both.status, 0);
}

// A games file copied without its name lists: the games are all there, so they stay sound and the
// missing lists are told as notes.
TEST_F(CliTest, CheckAGamesFileWithoutItsNameListsCountsNotesApart) {
    // Only the games file is copied, so WTHOR.JOU and WTHOR.TRN do not stand beside it in the
    // test's folder.
    const std::string copy = Path("WTH_2025.wtb");
    std::filesystem::copy_file(kWthor2025, copy);
    for (const bool json : {false, true}) {
        const Outcome run = Check({copy}, json);
        EXPECT_EQ(run.status, 0) << json;
        const std::vector<std::string> messages = Lines(run.err);
        // At least one message for each of the two missing lists; in the JSON run the summary is
        // among these lines as well.
        ASSERT_GE(messages.size(), 2U) << run.err;
        // With JSON the last message is the summary and not a note, so the loop stops one short.
        // The 1 is added to i rather than taken from the unsigned size, which could wrap.
        for (std::size_t i = 0; i + (json ? 1 : 0) < messages.size(); ++i) {
            EXPECT_EQ(messages[i].rfind("note: ", 0), 0U) << messages[i];
        }
        EXPECT_NE(run.err.find("WTHOR.JOU"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("WTHOR.TRN"), std::string::npos) << run.err;
        const std::string summary = "2010 games in 1 file: 2010 sound, 0 not sound\n";
        if (json) {
            EXPECT_EQ(messages.back() + "\n", summary);
            EXPECT_EQ(Lines(run.out).size(), 2010U);
        } else {
            EXPECT_EQ(run.out, summary);
        }
    }
}

// The broken files of the test data, as the README shows them.
TEST_F(CliTest, CheckTheBrokenFilesOfTheTestData) {
    const std::string games = VELMO_TEST_DATA_DIR "/broken-games.tsv";
    const std::string sheet = VELMO_TEST_DATA_DIR "/broken-sheet.txt";
    const Outcome run = Check({games, sheet});
    EXPECT_EQ(run.out, games + ":3: move 29 H1: Black has no disc to turn there\n" + games +
                           ":4: result 39-25 recorded, 25-39 played\n" + games +
                           ":5:21: not a move: \"Z9C7B5B6C8A5\"\n" + sheet +
                           ":1: 36 written on E1 and G2\n" + sheet + ":1: move 38 missing\n" +
                           sheet + ":1: move 47 missing\n" +
                           "6 games in 2 files: 2 sound, 4 not sound\n");
    EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, CheckPrintsOneLinePerProblemThenTheSummary) {
    const std::string first = FirstGame();
    const std::string file =
        Write("broken.tsv", std::string(kHeader) + first + "\t33-31\tE\tA\tB\n" +
                                WithMove29(first, "H1") + "\t33-31\tE\tA\tB\n" + first +
                                "\t31-33\tE\tA\tB\n" + "F5D6C3\t\tE\tA\tB\n");
    const Outcome run = Check({file});
    EXPECT_EQ(run.out, file + ":3: move 29 H1: Black has no disc to turn there\n" + file +
                           ":4: result 31-33 recorded, 33-31 played\n" +
                           "4 games in 1 file: 2 sound, 2 not sound\n");
    EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, CheckASheetWithAGapAndANumberWrittenTwice) {
    // Moves 1 to 6 of F5D6C3D3C4F4 and then 8 twice: 7 is missing.
    records::GameRecord game;
    // The cells are optional in a record and must exist before the loop below writes into them.
    // Squares that get no number keep their empty text.
    game.cells.emplace();
    const std::pair<const char*, const char*> numbers[] = {{"F5", "01"}, {"D6", "02"}, {"C3", "03"},
                                                           {"D3", "04"}, {"C4", "05"}, {"F4", "06"},
                                                           {"A8", "08"}, {"H8", "08"}};
    // Each name must be a real square, since the result of FromName is dereferenced unchecked.
    for (const auto& [square, text] : numbers) {
        (*game.cells)[static_cast<std::size_t>(Square::FromName(square)->Cell())] = text;
    }
    game.black = "Ann";
    game.white = "Bob";
    game.event = "Club";
    const std::string file = Write("sheet.txt", records::IsaacBytes(game).bytes);
    const Outcome run = Check({file});
    const std::vector<std::string> lines = Lines(run.out);
    // A sheet's problems stand at its first line.
    ASSERT_EQ(lines.size(), 3U) << run.out;
    // The gap at 7 comes before the double 8: problems are listed by move number, not by kind. The
    // missing moves after 8 are not reported, as the sheet may simply end there.
    EXPECT_EQ(lines[0], file + ":1: move 7 missing");
    EXPECT_EQ(lines[1], file + ":1: 8 written on A8 and H8");
    EXPECT_EQ(lines[2], "1 game in 1 file: 0 sound, 1 not sound");
    EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, CheckALineThatCannotBeReadIsAProblemAndTheRestIsChecked) {
    const std::string file = Write("syntax.tsv", std::string(kHeader) + "F5D6Z9\t\tE\tA\tB\n" +
                                                     FirstGame() + "\t33-31\tE\tA\tB\n");
    const Outcome run = Check({file});
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2U) << run.out;
    // FILE:LINE:COLUMN: the reader's words.
    EXPECT_EQ(lines[0], file + ":2:5: not a move: \"Z9\"");
    EXPECT_EQ(lines[1], "2 games in 1 file: 1 sound, 1 not sound");
    EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, CheckAFileThatCannotBeReadIsStatus2AndTheOthersAreStillChecked) {
    const std::string missing = Path("missing.tsv");
    const Outcome run = Check({missing, kGames2024});
    // The missing file is left out of "in 1 file" and counted apart at the end. Its status 2 wins
    // although all games that could be read are sound.
    EXPECT_EQ(run.out, "2833 games in 1 file: 2833 sound, 0 not sound; 1 file not read\n");
    EXPECT_EQ(run.err, "velmo-cli: cannot read " + missing + ": No such file or directory\n");
    EXPECT_EQ(Lines(run.err).size(), 1U);
    EXPECT_EQ(run.status, 2);

    // Bytes no reader takes, and a folder, are no files of games either.
    for (const std::string& path :
         {Write("noise.bin", std::string("\x00\x01\x02\x03", 4)), folder.string()}) {
        // The noise is built with an explicit length because its first byte is zero and would
        // otherwise end the string at once. For both paths only the program's prefix and the path
        // are required of the message, not its wording.
        const Outcome other = Check({path});
        EXPECT_EQ(other.status, 2) << path;
        EXPECT_EQ(other.err.rfind("velmo-cli: ", 0), 0U) << other.err;
        EXPECT_NE(other.err.find(path), std::string::npos) << other.err;
    }
}

TEST_F(CliTest, CheckJsonOneObjectPerGameWithItsKeys) {
    const std::string first = FirstGame();
    const std::string file =
        Write("json.tsv", std::string(kHeader) + first + "\t33-31\tE\tA\tB\n" +
                              WithMove29(first, "H1") + "\t\tE\tA\tB\n" + "F5D6Z9\t\tE\tA\tB\n");
    const Outcome run = Check({file}, true);
    EXPECT_EQ(run.status, 1);
    // The output is JSON alone; the summary goes with the messages.
    EXPECT_EQ(run.err, "3 games in 1 file: 1 sound, 2 not sound\n");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3U);
    const auto sound = nlohmann::json::parse(lines[0]);
    // Both sides are parsed, so spacing and key order do not matter here; the order is tested
    // further down. The path goes into the text unescaped and must therefore hold no quote or
    // backslash.
    EXPECT_EQ(sound, nlohmann::json::parse(
                         R"({"file":")" + file +
                         R"(","game":1,"line":2,"sound":true,"summary":"60: 33-31","moves":")" +
                         first + R"(","result":"33-31","problems":[]})"));
    const auto illegal = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(illegal["game"], 2);
    EXPECT_EQ(illegal["line"], 3);
    EXPECT_EQ(illegal["sound"], false);
    // The summary counts the moves that could be played: 28 before the illegal move 29.
    EXPECT_EQ(illegal["summary"].get<std::string>().rfind("28: ", 0), 0U);
    // The same 28 moves at two characters each; the illegal move appears only in the problem.
    EXPECT_EQ(illegal["moves"], first.substr(0, 56));
    EXPECT_FALSE(illegal.contains("result"));
    EXPECT_EQ(
        illegal["problems"],
        nlohmann::json::parse(R"([{"kind":"illegal","number":29,"square":"H1",)"
                              R"("message":"move 29 H1: Black has no disc to turn there"}])"));
    const auto syntax = nlohmann::json::parse(lines[2]);
    // In JSON the line has a key of its own, while the column stays in the message text.
    EXPECT_EQ(syntax["line"], 4);
    EXPECT_EQ(syntax["sound"], false);
    ASSERT_EQ(syntax["problems"].size(), 1U);
    EXPECT_EQ(syntax["problems"][0]["kind"], "syntax");
    EXPECT_EQ(syntax["problems"][0]["message"], "column 5: not a move: \"Z9\"");

    // The keys in the order a reader looks for them.
    const auto KeysOf = [](const nlohmann::ordered_json& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    };
    // The plain json type sorts its keys by name, so it cannot show the order in which they were
    // written; ordered_json keeps that order.
    const auto soundObject = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(KeysOf(soundObject),
              (std::vector<std::string>{"file", "game", "line", "sound", "summary", "moves",
                                        "result", "problems"}));
    const auto illegalObject = nlohmann::ordered_json::parse(lines[1]);
    EXPECT_EQ(KeysOf(illegalObject["problems"][0]),
              (std::vector<std::string>{"kind", "number", "square", "message"}));
}

// A game of an archive is named by its member, as the archive's read problems are.
TEST_F(CliTest, CheckNamesTheMemberOfAnArchiveAGameIsIn) {
    const std::string first = FirstGame();
    const std::string zip =
        Write("games.zip",
              Packed(test::Packing::Zip,
                     {{"2024/games.tsv", std::string(kHeader) + first + "\t33-31\tE\tA\tB\n" +
                                             first + "\t31-33\tE\tA\tB\n"},
                      {"more.ggf", "(;GM[Othello]B[F5]W[F5];)\n(;GM[Othello]B[Z9];)\n"}}));
    const Outcome run = Check({zip});
    // Lines are counted within each member, so both members start again at 1, while the summary
    // counts the archive as one file. In the last game column 14 is the B that opens the move, two
    // characters before the Z.
    EXPECT_EQ(run.out, zip + "(2024/games.tsv):3: result 31-33 recorded, 33-31 played\n" + zip +
                           "(more.ggf):1: move 2 F5: F5 already holds a disc\n" + zip +
                           "(more.ggf):2:14: not a move: \"Z9\"\n" +
                           "4 games in 1 file: 1 sound, 3 not sound\n");
    EXPECT_EQ(run.status, 1);
    const Outcome json = Check({zip}, true);
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 4U);
    // One entry per game in the order of the output, the sound first game included, which the
    // plain run does not mention.
    const char* const files[] = {"(2024/games.tsv)", "(2024/games.tsv)", "(more.ggf)",
                                 "(more.ggf)"};
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(nlohmann::json::parse(lines[k])["file"], zip + files[k]) << lines[k];
}

// PGN and CSV typed on the command line: each known by its content, every game checked, where a
// CSV's winner column disagrees with the replay said; convert takes the same games.
TEST_F(CliTest, CheckAndConvertPgnAndCsvFilesOnTheCommandLine) {
    const std::string first = FirstGame();
    // Both files are named .txt, so the extension does not tell one format from the other. The
    // first game's fourth move is illegal; the second is short but legal and has no result.
    const std::string pgn = Write("club.txt",
                                  "[Event \"Club\"]\n[Black \"Ann\"]\n[White \"Bob\"]\n"
                                  "[Result \"34-30\"]\n\n1. F5 D6 2. C3 A1 *\n\n"
                                  "[Event \"Club\"]\n[Date \"1999.06.05\"]\n\n1. F5 F6 *\n");
    const std::string csv =
        Write("export.txt", "Id;Winner;Game_Moves;Black;White\n7;-1;" + first + ";Ann;Bob\n8;1;" +
                                first + ";Cy;Di\n9;0;f5zz;x;y\n");
    const Outcome pgnCheck = Run("check '" + pgn + "'");
    EXPECT_EQ(pgnCheck.status, 1);
    EXPECT_EQ(pgnCheck.out, pgn + ":1: move 4 A1: White has no disc to turn there\n" +
                                "2 games in 1 file: 1 sound, 1 not sound\n");
    EXPECT_EQ(pgnCheck.err, "");
    const Outcome csvCheck = Run("check '" + csv + "'");
    EXPECT_EQ(csvCheck.status, 1);
    EXPECT_EQ(csvCheck.out, csv + ":2: winner White won recorded, 33-31 played\n" + csv +
                                ":4:7: not a move: \"zz\"\n" +
                                "3 games in 1 file: 1 sound, 2 not sound\n");

    const Outcome pgnMoves = Run("convert --to moves '" + pgn + "'");
    EXPECT_EQ(pgnMoves.status, 0) << pgnMoves.err;
    // Converting does not judge the moves: the illegal A1 is written like the others and the
    // status stays 0. The second game has no names, so empty fields keep its date in the sixth
    // place.
    EXPECT_EQ(pgnMoves.out, std::string(kHeader) + "F5D6C3A1\t34-30\tClub\tAnn\tBob\n" +
                                "F5F6\t\tClub\t\t\t1999.06.05\n");
    // The line that gives no game is named and left out.
    const Outcome csvMoves = Run("convert --to moves '" + csv + "'");
    EXPECT_EQ(csvMoves.status, 1);
    // A winner alone gives no score, so the result field stays empty. The game whose winner
    // disagrees with the replay is still converted, without a message.
    EXPECT_EQ(csvMoves.out,
              std::string(kHeader) + first + "\t\t\tAnn\tBob\n" + first + "\t\t\tCy\tDi\n");
    EXPECT_EQ(csvMoves.err, csv + ":4:7: not a move: \"zz\"\n");
}

// Written as PGN, the games read back as they were: moves, results, names, dates, and nothing
// for what a game lacks.
TEST_F(CliTest, ConvertToPgnReadsBackAsTheSameGames) {
    const std::string pgn = Path("all.pgn");
    const Outcome written = Run("convert --to pgn -o '" + pgn + "' '" + kGames2024 + "'");
    ASSERT_EQ(written.status, 0) << written.err;
    const Outcome checked = Run("check '" + pgn + "'");
    EXPECT_EQ(checked.out, "2833 games in 1 file: 2833 sound, 0 not sound\n");
    EXPECT_EQ(checked.status, 0);
    const Outcome back = Run("convert --to moves '" + pgn + "'");
    EXPECT_EQ(back.status, 0) << back.err;
    // Compared inside EXPECT_TRUE so that a failure prints the first 400 characters instead of two
    // whole files.
    EXPECT_TRUE(back.out == Read(kGames2024)) << back.out.substr(0, 400);

    // In the move list's own layout, every field written, empty ones too.
    const std::string sparse = std::string(kHeader) + "F5D6\t\t\t\t\n" + FirstGame() +
                               "\t33-31\tOpen\t\tBob\t2003.12.15\nF5F6E6\t\t\tAnn\t\n";
    const std::string list = Write("sparse.tsv", sparse);
    // The PGN goes through a shell pipe into a second run of the program, which reads it from
    // standard input because of the "-". The outcome is that of the whole pipe.
    const Outcome again =
        Run("convert --to pgn '" + list + "' | '" VELMO_CLI_PROGRAM "' convert --to moves -");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, sparse);
}

// WTHOR has no lines: a problem stands at the game's place in the file.
TEST_F(CliTest, CheckAWthorGameThatCannotBePlayed) {
    std::vector<records::GameRecord> games(2);
    // Game 1 is legal as far as it goes; game 2 adds A1, which turns nothing. The loop below takes
    // the text two characters at a time, so its length must be even.
    for (const auto& [i, moves] : {std::pair<int, const char*>{0, "F5D6C3"}, {1, "F5D6C3A1"}}) {
        for (std::size_t k = 0; moves[k] != '\0'; k += 2) {
            games[static_cast<std::size_t>(i)].moves.push_back(
                *Square::FromName(std::string(moves + k, 2)));
        }
    }
    const std::string wtb = Path("ILLEGAL.wtb");
    // Writing succeeds although A1 cannot be played: the writer takes the moves as given, and it
    // is the check that replays them.
    ASSERT_TRUE(records::WriteWthor(games, wtb).ok);
    const Outcome run = Check({wtb});
    EXPECT_EQ(run.out, wtb + ": game 2: move 4 A1: White has no disc to turn there\n" +
                           "2 games in 1 file: 1 sound, 1 not sound\n");
    EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, CheckJsonOfABinaryFileHasNoLine) {
    const Outcome run = Check({kWthor2025}, true);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2010U);
    const auto last = nlohmann::json::parse(lines.back());
    // Games are numbered from 1, so the last number equals the count.
    EXPECT_EQ(last["game"], 2010);
    EXPECT_FALSE(last.contains("line"));
    EXPECT_TRUE(last.contains("result"));
}

// Skips `from` games and returns up to `count` of those that follow, with `count` at least 1. The
// callback's false ends the reading: for 10 and 40 it returns the 11th to the 50th game and stops
// there.
std::vector<records::GameRecord> Games2024(std::size_t from, std::size_t count) {
    std::vector<records::GameRecord> games;
    std::size_t seen = 0;
    records::ReadGames(kGames2024, {[&](records::GameRecord&& game) {
                                        if (seen++ >= from) games.push_back(std::move(game));
                                        return games.size() < count;
                                    },
                                    {}});
    return games;
}

// Runs a WTHOR write by its three stages, Begin, Add for each game and Commit, and tells only
// whether all went through; the reason is dropped. `step` is told the name of each stage of the
// commit and ends it by returning false, which leaves the folder as a killed run would.
bool WriteWthorStopped(const std::vector<records::GameRecord>& games, const std::string& output,
                       std::function<bool(std::string_view)> step = {}) {
    records::WthorWriteOptions options;
    options.output = output;
    options.step = std::move(step);
    std::string reason;
    const auto write = records::WthorWrite::Begin(options, reason);
    if (!write) return false;
    for (const records::GameRecord& game : games) {
        if (!write->Add(game, reason)) return false;
    }
    return write->Commit().ok;
}

// Keyed by file name without the folder, so two folders compare equal when they hold the same
// names with the same bytes. A leftover working file in one of them makes them differ. The folder
// must hold plain files only.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = CliTest::Read(entry.path().string());
    }
    return files;
}

// Two folders with the same games file and lists, then the same games with new names added to
// each: in `left` by a convert killed when the games file was in place and its lists were not,
// in `whole` by one that ran to the end.
void HalfAndWhole(const std::string& left, const std::string& whole) {
    // A failed ASSERT in here leaves only this helper, not the test that called it.
    for (const std::string& folder : {left, whole}) {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WriteWthorStopped(Games2024(0, 10), folder + "/games.wtb"));
    }
    ASSERT_TRUE(WriteWthorStopped(Games2024(10, 40), whole + "/games.wtb"));
    // The write is stopped right after the games file was renamed into place, before the lists
    // follow, so the commit must report failure.
    EXPECT_FALSE(
        WriteWthorStopped(Games2024(10, 40), left + "/games.wtb",
                          [](std::string_view step) { return step != "renamed games.wtb"; }));
    // Were the folders equal already, nothing would be left to complete and the tests built on
    // this would prove nothing.
    ASSERT_NE(FolderBytes(left), FolderBytes(whole));
}

TEST_F(CliTest, CheckCompletesAChangeAKilledConvertLeftFirstAndSaysSo) {
    const std::string left = Path("left");
    const std::string whole = Path("whole");
    HalfAndWhole(left, whole);
    // The finished folder gives the output to expect. It can be compared as it stands because
    // sound games print no line with a path, only the summary.
    const Outcome expected = Check({whole + "/games.wtb"});
    ASSERT_EQ(expected.err, "");

    const Outcome run = Check({left + "/games.wtb"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected.out);
    // The note names the folder by its canonical path, so the expected text must resolve links in
    // the test's folder too. It goes to the messages and leaves the status at 0.
    EXPECT_EQ(run.err, "note: " + std::filesystem::canonical(left).string() +
                           ": a change of the folder that a killed run left unfinished was "
                           "completed\n");
    // Equal bytes under equal names also show that completing the change left no working files
    // behind.
    EXPECT_EQ(FolderBytes(left), FolderBytes(whole));
    // Once only.
    EXPECT_EQ(Check({left + "/games.wtb"}).err, "");
}

TEST_F(CliTest, CheckReadsNoHalfChangedFolderItCannotComplete) {
    // Giving the folder to another user takes superuser rights, so the test is skipped without
    // them.
    if (!test::RunningAsSuperuser()) GTEST_SKIP() << "needs a folder of another user";
    const std::string left = Path("left");
    HalfAndWhole(left, Path("whole"));
    const std::map<std::string, std::string> before = FolderBytes(left);
    ASSERT_EQ(chown(left.c_str(), test::OrdinaryUser(), test::OrdinaryGroup()), 0);
    // Mode 0555 allows listing and reading but no renaming, which needs write permission on the
    // folder. The superuser would pass over that, so the check runs as the ordinary user.
    ASSERT_EQ(chmod(left.c_str(), 0555), 0);

    const std::string seen = test::AsOrdinaryUser([&] {
        const Outcome run = Check({left + "/games.wtb", kGames2024});
        return std::to_string(run.status) + "\n" + run.out + run.err;
    });
    // Write permission is given back before the first ASSERT, which could leave the test early
    // with the folder still locked.
    chmod(left.c_str(), 0755);
    const std::vector<std::string> lines = Lines(seen);
    ASSERT_EQ(lines.size(), 3U) << seen;
    EXPECT_EQ(lines[0], "2");
    // The half-changed folder's file counts as not read, and the other file is still checked.
    EXPECT_EQ(lines[1], "2833 games in 1 file: 2833 sound, 0 not sound; 1 file not read");
    EXPECT_EQ(lines[2], left + "/games.wtb: not checked: a change of the folder \"" + left +
                            "\" that a killed run left unfinished cannot be completed: cannot put "
                            "WTHOR.JOU in place: Permission denied");
    // The failed attempt must leave the folder byte for byte as it was, so that a later run with
    // the needed rights can still complete the change.
    EXPECT_EQ(FolderBytes(left), before);
}

}  // namespace
}  // namespace velmo::cli
