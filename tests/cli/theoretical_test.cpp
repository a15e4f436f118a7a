// Theoretical scores in WTHOR files: convert solves them at a depth, once a position, with a
// cache that survives damage; an input's own scores are kept unless asked again.
#include "cli/theoretical.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/command_line.h"
#include "cli/progress.h"
#include "cli/solved_cache.h"
#include "cli/tournament_command.h"
#include "cli_fixture.h"
#include "plain_solver.h"
#include "records/wthor_bytes.h"
#include "solve/game_position.h"

namespace velmo::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace wthor = records::detail;

// One game of a WTHOR file as its bytes hold it.
struct WthorGame {
    std::vector<Square> moves;
    int black = 0;
    int theoretical = 0;
};

struct WthorFile {
    int depth = 0;
    std::vector<WthorGame> games;
};

WthorFile ParseWthor(const std::string& bytes) {
    WthorFile file;
    if (bytes.size() < wthor::kWthorHeaderSize) return file;
    file.depth = static_cast<unsigned char>(bytes[wthor::kHeaderDepth]);
    for (std::size_t at = wthor::kWthorHeaderSize; at + wthor::kWthorGameSize <= bytes.size();
         at += wthor::kWthorGameSize) {
        WthorGame game;
        game.black = static_cast<unsigned char>(bytes[at + wthor::kGameScore]);
        game.theoretical = static_cast<unsigned char>(bytes[at + wthor::kGameTheoretical]);
        for (std::size_t m = 0; m < 60; ++m) {
            const auto code = static_cast<unsigned char>(bytes[at + wthor::kGameMoves + m]);
            if (code == 0) break;
            game.moves.push_back(wthor::SquareOfMoveByte(code));
        }
        file.games.push_back(std::move(game));
    }
    return file;
}

// Black's discs with perfect play from where `empties` squares are empty, by the plain search
// written apart from the solver; nothing when the game does not get there.
std::optional<int> PlainBlack(const std::vector<Square>& moves, int empties) {
    const solve::PositionAt at = solve::PositionAtEmpties(moves, empties);
    if (!at.position) return std::nullopt;
    test::PlainSearch plain;
    const int score = plain.Score(*at.position);
    return (64 + (at.position->toMove == Side::Black ? score : -score)) / 2;
}

struct Theoretical : CliTest {
    std::optional<std::string> savedCacheHome;

    void SetUp() override {
        CliTest::SetUp();
        if (const char* home = std::getenv("XDG_CACHE_HOME")) savedCacheHome = home;
        // The user's cache of each test is its own, in its folder.
        ::setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    }
    void TearDown() override {
        if (savedCacheHome) {
            ::setenv("XDG_CACHE_HOME", savedCacheHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_CACHE_HOME");
        }
        CliTest::TearDown();
    }

    std::string UserCache() const { return Path("cache") + "/velmo/solved-positions"; }

    static Outcome Run(std::vector<std::string> args) { return RunInProcess(std::move(args)); }

    // The first `count` games of the 2024 file, then `more` lines of moves.
    std::string Games(int count, const std::string& more = "") const {
        const std::vector<std::string> lines = Lines(Read(kGames2024));
        std::string text;
        for (int k = 0; k <= count; ++k) text += lines[static_cast<std::size_t>(k)] + "\n";
        return Write("games.tsv", text + more);
    }
};

// Every game's score is the plain search's at the depth asked, the header says the depth, and a
// game that stops sooner keeps its real score; more threads give the same bytes.
TEST_F(Theoretical, ConvertWritesPerfectPlayAtTheDepthAsked) {
    const std::string games = Games(6, "F5D6C3D3C4F4F6G5E6F7D7\t40-24\tShort\tAnn Lee\tBo Chen\n");
    const Outcome one = Run(
        {"convert", "--to", "wthor", "-o", Path("one.wtb"), "--depth", "12", "--jobs", "1", games});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_THAT(one.err, HasSubstr("note: theoretical scores at 12 empties for 7 games: 6 solved "
                                   "now, 0 found in the cache, 0 repeated positions, 0 kept from "
                                   "the input, 1 game that ends sooner\n"));
    const WthorFile file = ParseWthor(Read(Path("one.wtb")));
    EXPECT_EQ(file.depth, 12);
    ASSERT_EQ(file.games.size(), 7U);
    for (std::size_t g = 0; g < 6; ++g) {
        EXPECT_EQ(file.games[g].theoretical, PlainBlack(file.games[g].moves, 12)) << "game " << g;
    }
    EXPECT_EQ(file.games[6].theoretical, 40);

    std::filesystem::remove_all(Path("cache"));
    const Outcome three = Run({"convert", "--to", "wthor", "-o", Path("three.wtb"), "--depth", "12",
                               "--jobs", "3", games});
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(Read(Path("three.wtb")).substr(4), Read(Path("one.wtb")).substr(4));
}

// A game whose moves cannot be played to the depth is told, and gets its real score.
TEST_F(Theoretical, AGameThatCannotBePlayedToTheDepthKeepsItsRealScore) {
    const std::string games = Write("games.tsv",
                                    "moves\tresult\tevent\tblack\twhite\n"
                                    "F5F5\t20-44\tE\tAnn Lee\tBo Chen\n");
    const Outcome run =
        Run({"convert", "--to", "wthor", "-o", Path("out.wtb"), "--depth", "12", games});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("velmo-cli: warning: " + games +
                                   ":2: move 2 F5 cannot be played; its real score is written as "
                                   "its theoretical one\n"));
    const WthorFile file = ParseWthor(Read(Path("out.wtb")));
    ASSERT_EQ(file.games.size(), 1U);
    EXPECT_EQ(file.games[0].theoretical, 20);
}

// The same position met again in a run is solved once; a second run finds every position in the
// user's cache.
TEST_F(Theoretical, APositionIsSolvedOnceAndTheNextRunFindsItInTheCache) {
    const std::vector<std::string> lines = Lines(Read(kGames2024));
    const std::string game = lines[1].substr(0, lines[1].find('\t'));
    const std::string same = game + "\t30-34\tAgain\tAnn Lee\tBo Chen\n";
    const std::string path = Games(2, same + same);
    const Outcome first =
        Run({"convert", "--to", "wthor", "-o", Path("a.wtb"), "--depth", "12", path});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_THAT(first.err, HasSubstr("for 4 games: 2 solved now, 0 found in the cache, 2 repeated "
                                     "positions"));
    EXPECT_EQ(std::filesystem::file_size(UserCache()),
              SolvedCache::kHeaderSize + 2 * SolvedCache::kRecordSize);

    const Outcome second =
        Run({"convert", "--to", "wthor", "-o", Path("b.wtb"), "--depth", "12", path});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_THAT(second.err, HasSubstr("for 4 games: 0 solved now, 4 found in the cache, 0 repeated "
                                      "positions"));
    EXPECT_EQ(Read(Path("b.wtb")).substr(4), Read(Path("a.wtb")).substr(4));
    const WthorFile file = ParseWthor(Read(Path("b.wtb")));
    ASSERT_EQ(file.games.size(), 4U);
    EXPECT_EQ(file.games[2].theoretical, file.games[0].theoretical);
    EXPECT_EQ(file.games[3].theoretical, file.games[0].theoretical);

    const Outcome none =
        Run({"convert", "--to", "wthor", "-o", Path("c.wtb"), "--depth", "12", "--no-cache", path});
    EXPECT_THAT(none.err, HasSubstr("2 solved now, 0 found in the cache"));
}

// A damaged cache costs searches, never a wrong score: bad records are dropped and the file is
// mended; a file that is no cache is left as it is.
TEST_F(Theoretical, ADamagedCacheIsMendedAndAForeignFileLeftAlone) {
    const std::string path = Games(3);
    const std::vector<std::string> convert = {"convert",     "--to",    "wthor", "-o",
                                              Path("a.wtb"), "--depth", "12",    path};
    ASSERT_EQ(Run(convert).status, 0);
    const std::string good = Read(UserCache());
    ASSERT_EQ(good.size(), SolvedCache::kHeaderSize + 3 * SolvedCache::kRecordSize);
    const std::string expected = Read(Path("a.wtb")).substr(4);

    const struct {
        const char* what;
        std::string bytes;
        std::string note;
    } cases[] = {
        {"a score changed",
         [&] {
             std::string b = good;
             b[SolvedCache::kHeaderSize + SolvedCache::kRecordSize + 17] ^= 2;
             return b;
         }(),
         ": 1 damaged record of solved positions ignored and removed"},
        {"the last record cut", good.substr(0, good.size() - 7),
         ": 1 damaged record of solved positions ignored and removed"},
        {"the header cut", good.substr(0, 9), ": 1 damaged record"},
    };
    for (const auto& c : cases) {
        Write("cache/velmo/solved-positions", c.bytes);
        const Outcome run = Run(convert);
        EXPECT_EQ(run.status, 0) << c.what << run.err;
        EXPECT_THAT(run.err, HasSubstr("note: " + UserCache() + c.note)) << c.what;
        EXPECT_EQ(Read(Path("a.wtb")).substr(4), expected) << c.what;
        // Mended: whole records again, and a run after it finds every position.
        const Outcome after = Run(convert);
        EXPECT_THAT(after.err, HasSubstr("0 solved now, 3 found in the cache")) << c.what;
        EXPECT_EQ(Read(UserCache()).size() % SolvedCache::kRecordSize, SolvedCache::kHeaderSize)
            << c.what;
    }

    const std::string foreign = "my notes, not solved positions\n";
    Write("cache/velmo/solved-positions", foreign);
    const Outcome run = Run(convert);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("note: " + UserCache() +
                                   ": not a cache of solved positions; it is neither used nor "
                                   "changed"));
    EXPECT_EQ(Read(UserCache()), foreign);
    EXPECT_EQ(Read(Path("a.wtb")).substr(4), expected);
}

// Two runs at once append to one cache without mixing their records: a third finds all.
TEST_F(Theoretical, RunsSideBySideShareTheCache) {
    const std::vector<std::string> lines = Lines(Read(kGames2024));
    std::string first = lines[0] + "\n";
    std::string second = lines[0] + "\n";
    for (std::size_t k = 1; k <= 12; ++k) (k % 2 == 1 ? first : second) += lines[k] + "\n";
    const std::string a = Write("a.tsv", first);
    const std::string b = Write("b.tsv", second);
    Outcome runA, runB;
    std::thread other([&] {
        runA = Run({"convert", "--to", "wthor", "-o", Path("a.wtb"), "--depth", "12", a});
    });
    runB = Run({"convert", "--to", "wthor", "-o", Path("b.wtb"), "--depth", "12", b});
    other.join();
    ASSERT_EQ(runA.status, 0) << runA.err;
    ASSERT_EQ(runB.status, 0) << runB.err;
    EXPECT_EQ(std::filesystem::file_size(UserCache()),
              SolvedCache::kHeaderSize + 12 * SolvedCache::kRecordSize);
    const Outcome both =
        Run({"convert", "--to", "wthor", "-o", Path("c.wtb"), "--depth", "12", Games(12)});
    EXPECT_THAT(both.err, HasSubstr("for 12 games: 0 solved now, 12 found in the cache"));
    EXPECT_THAT(both.err, Not(HasSubstr("damaged")));
}

// A WTHOR input keeps its own scores and depth; --resolve solves them again.
TEST_F(Theoretical, AWthorInputKeepsItsScoresUnlessAskedToSolveAgain) {
    ASSERT_EQ(
        Run({"convert", "--to", "wthor", "-o", Path("a.wtb"), "--depth", "10", Games(3)}).status,
        0);
    std::string bytes = Read(Path("a.wtb"));
    const std::size_t second =
        wthor::kWthorHeaderSize + wthor::kWthorGameSize + wthor::kGameTheoretical;
    const int right = static_cast<unsigned char>(bytes[second]);
    bytes[second] = static_cast<char>(right == 64 ? 62 : right + 2);
    const std::string input = Write("wrong.wtb", bytes);

    const Outcome kept = Run({"convert", "--to", "wthor", "-o", Path("kept.wtb"), input});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_THAT(kept.err, HasSubstr("at 10 empties for 3 games: 0 solved now, 0 found in the "
                                    "cache, 0 repeated positions, 3 kept from the input"));
    EXPECT_EQ(Read(Path("kept.wtb")).substr(4), bytes.substr(4));

    const Outcome again =
        Run({"convert", "--to", "wthor", "-o", Path("again.wtb"), "--resolve", input});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Read(Path("again.wtb")).substr(4), Read(Path("a.wtb")).substr(4));

    // Another depth asked is a new file's depth: every game is solved there.
    const Outcome deeper =
        Run({"convert", "--to", "wthor", "-o", Path("deeper.wtb"), "--depth", "12", input});
    ASSERT_EQ(deeper.status, 0) << deeper.err;
    EXPECT_THAT(deeper.err, HasSubstr("note: 3 games of WTHOR input at another depth (10) solved "
                                      "again at 12 empties\n"));
    const WthorFile file = ParseWthor(Read(Path("deeper.wtb")));
    EXPECT_EQ(file.depth, 12);
    ASSERT_EQ(file.games.size(), 3U);
    EXPECT_EQ(file.games[1].theoretical, PlainBlack(file.games[1].moves, 12));
}

// A workbook's games leave their solved positions beside it, so a copy of the workbook takes
// them along.
TEST_F(Theoretical, AWorkbookKeepsACacheBesideIt) {
    const std::string workbook = Path("autumn.velmo");
    std::ostringstream out, err;
    CommandContext context{out, err};
    const std::string players = Write("players.txt", "Ann Lee\nBo Chen\n");
    ASSERT_EQ(
        RunTournamentNew({workbook, "Autumn Open", "Lyon", "2026-10-03", "", players, ""}, context),
        0)
        << err.str();
    ASSERT_EQ(RunTournamentImport({workbook, {Games(2)}, {}}, context), 0) << err.str();
    const Outcome run =
        Run({"convert", "--to", "wthor", "-o", Path("a.wtb"), "--depth", "12", workbook});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read(workbook + ".solved"), Read(UserCache()));
    std::filesystem::remove(UserCache());
    const Outcome again =
        Run({"convert", "--to", "wthor", "-o", Path("b.wtb"), "--depth", "12", workbook});
    EXPECT_THAT(again.err, HasSubstr("0 solved now, 2 found in the cache"));
}

TEST_F(Theoretical, OptionsOutOfPlaceAreRefused) {
    const std::string games = Games(1);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"convert", "--to", "moves", "--depth", "12", games}, "--depth is for --to wthor"},
        {{"convert", "--to", "ggf", "--jobs", "2", games}, "--jobs is for --to wthor"},
        {{"convert", "--to", "wthor", "-o", Path("a.wtb"), "--depth", "61", games}, "--depth"},
        {{"convert", "--to", "wthor", "-o", Path("a.wtb"), "--resolve", "--no-solve", games},
         "--resolve"},
        // Search tables that together pass any machine's memory: refused before one is made.
        {{"convert", "--to", "wthor", "-o", Path("a.wtb"), "--jobs", "1024", "--table-mb", "65536",
          games},
         "velmo-cli: --table-mb 65536 on 1024 threads asks for 67108864 MB, more than the "},
        {{"check", "--theoretical", "--jobs", "1024", "--table-mb", "65536", games},
         "asks for 67108864 MB"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.message << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    EXPECT_FALSE(std::filesystem::exists(Path("a.wtb")));
}

// Without a search the real scores stand in, with the depth that says so.
TEST_F(Theoretical, NoSolveWritesTheRealScores) {
    const Outcome run =
        Run({"convert", "--to", "wthor", "-o", Path("a.wtb"), "--no-solve", Games(3)});
    ASSERT_EQ(run.status, 0) << run.err;
    const WthorFile file = ParseWthor(Read(Path("a.wtb")));
    EXPECT_EQ(file.depth, 1);
    for (const WthorGame& game : file.games) EXPECT_EQ(game.theoretical, game.black);
    EXPECT_FALSE(std::filesystem::exists(UserCache()));
}

// check --theoretical names each game whose stored score perfect play does not give, a short
// game's against its real score, and the status says so.
TEST_F(Theoretical, CheckReportsEveryScoreThatDiffers) {
    // The last a wipe-out in nine moves.
    const std::string games = Games(4, "E6F4E3F6G5D6E7F5C5\t64-0\tShort\tAnn Lee\tBo Chen\n");
    ASSERT_EQ(Run({"convert", "--to", "wthor", "-o", Path("a.wtb"), "--depth", "12", games}).status,
              0);
    const std::string good = Read(Path("a.wtb"));
    const Outcome sound = Run({"check", "--theoretical", Path("a.wtb")});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out,
              "5 games in 1 file: 5 sound, 0 not sound; 5 theoretical scores checked, 0 differ\n");

    std::string bytes = good;
    const auto theoretical = [](std::size_t game) {
        return wthor::kWthorHeaderSize + game * wthor::kWthorGameSize + wthor::kGameTheoretical;
    };
    const int second = static_cast<unsigned char>(bytes[theoretical(1)]);
    bytes[theoretical(1)] = static_cast<char>(64 - second == second ? second + 2 : 64 - second);
    bytes[theoretical(4)] = 63;
    const std::string wrong = Write("wrong.wtb", bytes);
    // No cache: the scores are solved again, not taken from the convert's.
    const Outcome run = Run({"check", "--theoretical", "--no-cache", "--jobs", "2", wrong});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, wrong + ": game 2: the theoretical score is " +
                           std::to_string(static_cast<unsigned char>(bytes[theoretical(1)])) +
                           ", perfect play from 12 empties gives " + std::to_string(second) + "\n" +
                           wrong +
                           ": game 5: the theoretical score is 63, perfect play from 12 empties "
                           "gives 64 (the game ends sooner)\n"
                           "5 games in 1 file: 5 sound, 0 not sound; 5 theoretical scores "
                           "checked, 2 differ\n");

    const Outcome json = Run({"check", "--theoretical", "--json", wrong});
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 5U);
    const auto object = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(object["theoretical"], static_cast<unsigned char>(bytes[theoretical(1)]));
    EXPECT_EQ(object["theoretical_depth"], 12);
    EXPECT_EQ(object["perfect_play"], second);

    // Without --theoretical the scores are not looked at.
    EXPECT_EQ(Run({"check", wrong}).status, 0);
}

// Games with no theoretical score, or that cannot be played to its depth, are counted apart
// and told in their order with the others.
TEST_F(Theoretical, CheckCountsTheGamesItCannotCompare) {
    const Outcome run = Run({"check", "--theoretical", Games(2, "F5F5\t\tE\tA\tB\n")});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("3 games in 1 file: 2 sound, 1 not sound; 0 theoretical "
                                   "scores checked, 0 differ, 3 not checked\n"));
    EXPECT_EQ(Run({"check", "--jobs", "2", Games(1)}).err,
              "velmo-cli: --jobs is for --theoretical\n");
}

// The federation's own scores at 24 empties, on real games: every one is perfect play, also
// where the game's real score is another.
TEST_F(Theoretical, CheckFindsTheFederationsScoresRight) {
    const std::string quick = VELMO_TEST_DATA_DIR "/wthor/quick-24.wtb";
    const Outcome run = Run({"check", "--theoretical", "--no-cache", "--jobs", "4", quick});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out,
              "20 games in 1 file: 20 sound, 0 not sound; 20 theoretical scores checked, "
              "0 differ\n");

    // Game 13 ended 57-7, its theoretical score is 64; claim the real score instead.
    std::string bytes = Read(quick);
    const std::size_t at = wthor::kWthorHeaderSize + 12 * wthor::kWthorGameSize;
    ASSERT_EQ(bytes[at + wthor::kGameScore], 57);
    bytes[at + wthor::kGameTheoretical] = 57;
    std::filesystem::copy(VELMO_TEST_DATA_DIR "/wthor/WTHOR.JOU", Path("WTHOR.JOU"));
    std::filesystem::copy(VELMO_TEST_DATA_DIR "/wthor/WTHOR.TRN", Path("WTHOR.TRN"));
    const std::string wrong = Write("quick.wtb", bytes);
    const Outcome changed = Run({"check", "--theoretical", "--no-cache", "--jobs", "4", wrong});
    EXPECT_EQ(changed.status, 1);
    EXPECT_THAT(changed.out, HasSubstr(wrong + ": game 13: the theoretical score is 57, perfect "
                                               "play from 24 empties gives 64\n"));
    EXPECT_THAT(changed.out, HasSubstr("20 theoretical scores checked, 1 differs\n"));
}

TEST(SolvingProgress, ShowsTheGamesThePositionsAndTheTime) {
    std::ostringstream shown;
    {
        Progress progress(shown, true);
        progress.Solving(3, 1, 2);
    }
    EXPECT_EQ(shown.str(), "\r\x1b[K3 games, 1 of 2 positions solved, 0:00\r\x1b[K");

    std::ostringstream hidden;
    {
        Progress progress(hidden, false);
        progress.Solving(3, 1, 2);
    }
    EXPECT_EQ(hidden.str(), "");
}

}  // namespace
}  // namespace velmo::cli
