/*
 * Checks the workbook against real files: creating, storing, listing, reopening and refusing.
 * Tests create workbooks from kInfo, fill them with pairings or with games built from a move
 * string, and read the result back. A workbook is closed by destroying its object, through a scope
 * or reset(), and several tests need that to happen before the file is reopened, reread or altered
 * from outside. The later tests turn to read-only files, a second holder, a file that may not grow
 * and a process killed while storing.
 */
#include "tournament/workbook.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "workbook_fixture.h"

namespace velmo::tournament {
namespace {

using ::testing::HasSubstr;

// Sixty moves, so the board ends full. Move 30 is A5 and move 31 is A3, the two squares the repair
// texts below name.
constexpr std::string_view kGame1 =
    "F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5A3B5G4E3F2G2E2E1C1D1H1G1C2F1G7B2"
    "A1A2B1H8H7H6H5H2H3A6A7A8B7B8";

const TournamentInfo kInfo{"Autumn Open", "Lyon", "2026-10-03", "2026-10-04"};

// Cells and moves come from the same string, so they agree until a test alters one of them.
StoredGame Game(int round, int table, std::string_view moves, std::optional<DiscCount> paper) {
    StoredGame game;
    game.round = round;
    game.table = table;
    game.black = "Urano Kento";
    game.white = "Ohno Tomohiro";
    game.cells = WorkbookTest::Cells(moves);
    game.paperResult = paper;
    game.moves = std::string(moves);
    return game;
}

// Runs SQL on a workbook file from outside, as another tool would.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which is how other.db comes to exist. A failed ASSERT
    // ends this helper alone; the calling test runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(WorkbookTest, KeepsWhatWasStoredAcrossReopening) {
    const std::string path = Path("autumn.velmo");
    {
        // This workbook is gone at the end of the scope, so what is compared below comes from the
        // file and not from memory.
        OpenOutcome made = Workbook::Create(path, kInfo);
        ASSERT_TRUE(made) << made.error;
        const Player players[] = {{"Urano Kento", "JPN", 1234}, {"Ohno Tomohiro", "", {}}};
        ASSERT_TRUE(made.workbook->AddPlayers(players));
        // Ann Lee and Bo Chen were not added as players: AddPairings has to enter them itself, and
        // must leave Urano Kento's "JPN" and 1234 alone.
        const Pairing pairings[] = {{1, 1, "Urano Kento", "Ohno Tomohiro", DiscCount{33, 31}},
                                    {1, 2, "Ann Lee", "Bo Chen", {}}};
        ASSERT_TRUE(made.workbook->AddPairings(pairings));
        StoredGame game = Game(1, 1, kGame1, DiscCount{33, 31});
        game.repairs = {"swap 30 on A3 and 31 on A5"};
        // A1 is move 47 in kGame1, so this cell now disagrees with the moves. Both must come back
        // as given, neither rebuilt from the other.
        game.cells[0] = " 7";  // as typed, blank and all
        ASSERT_TRUE(made.workbook->Store(game));
    }
    OpenOutcome opened = Workbook::Open(path, Access::Read);
    ASSERT_TRUE(opened) << opened.error;
    const Workbook& workbook = *opened.workbook;
    EXPECT_EQ(workbook.Info(), kInfo);
    EXPECT_THAT(workbook.Players(),
                ::testing::ElementsAre(Player{"Ann Lee", "", {}}, Player{"Bo Chen", "", {}},
                                       Player{"Ohno Tomohiro", "", {}},
                                       Player{"Urano Kento", "JPN", 1234}));
    const std::optional<StoredGame> game = workbook.Game(1, 1);
    ASSERT_TRUE(game);
    StoredGame expected = Game(1, 1, kGame1, DiscCount{33, 31});
    expected.repairs = {"swap 30 on A3 and 31 on A5"};
    expected.cells[0] = " 7";
    // The time is set while storing and cannot be foretold, so it is copied for the comparison and
    // then checked by its shape.
    expected.storedAt = game->storedAt;
    EXPECT_EQ(*game, expected);
    EXPECT_THAT(game->storedAt, ::testing::MatchesRegex("20[0-9-]+T[0-9:]+Z"));
    EXPECT_FALSE(workbook.Game(1, 2));
    EXPECT_EQ(workbook.Rounds(), std::vector<int>{1});
    // Table 2 has a pairing but no game and still counts as taken, so the next is 3. A round with
    // nothing in it starts at 1.
    EXPECT_EQ(workbook.NextTable(1), 3);
    EXPECT_EQ(workbook.NextTable(2), 1);
}

TEST_F(WorkbookTest, ListsARoundWithTheStateOfEachTable) {
    OpenOutcome made = Workbook::Create(Path("t.velmo"), kInfo);
    ASSERT_TRUE(made) << made.error;
    Workbook& workbook = *made.workbook;
    const Pairing pairings[] = {{2, 1, "A", "B", {}},
                                {2, 2, "C", "D", DiscCount{40, 24}},
                                {2, 3, "E", "F", {}},
                                {2, 4, "G", "H", {}},
                                {3, 1, "A", "C", {}}};
    ASSERT_TRUE(workbook.AddPairings(pairings));
    // This game has no paper result, so the round list shows the pairing's 40-24. The state is
    // Sound although these moves end in another count: only a result stored with the game is held
    // against the replay.
    StoredGame sound = Game(2, 2, kGame1, {});
    sound.black = "C";
    sound.white = "D";
    ASSERT_TRUE(workbook.Store(sound));
    // Cut after move 20: the numbers stop before the game ends.
    StoredGame cut = Game(2, 3, kGame1.substr(0, 40), {});
    ASSERT_TRUE(workbook.Store(cut));
    StoredGame repaired = Game(2, 4, kGame1, DiscCount{33, 31});
    repaired.repairs = {"swap 30 on A3 and 31 on A5"};
    ASSERT_TRUE(workbook.Store(repaired));
    // A paper result the replay does not reach.
    StoredGame wrongResult = Game(2, 6, kGame1, DiscCount{40, 24});
    ASSERT_TRUE(workbook.Store(wrongResult));

    // Names stored with a game win over paired ones: table 3 was paired as E and F. Table 6 has a
    // game but no pairing and is still listed; table 5 has neither and is left out.
    const std::vector<RoundEntry> expected = {
        {2, 1, "A", "B", {}, GameState::NotTyped},
        {2, 2, "C", "D", DiscCount{40, 24}, GameState::Sound},
        {2, 3, "Urano Kento", "Ohno Tomohiro", {}, GameState::NotSound},
        {2, 4, "Urano Kento", "Ohno Tomohiro", DiscCount{33, 31}, GameState::Repaired},
        {2, 6, "Urano Kento", "Ohno Tomohiro", DiscCount{40, 24}, GameState::NotSound},
    };
    EXPECT_EQ(workbook.Round(2), expected);
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    // Round 3 counts through its pairing alone.
    EXPECT_EQ(workbook.Rounds(), (std::vector<int>{2, 3}));
    EXPECT_EQ(workbook.GameCount(), 4);

    // Storing a table again replaces its game.
    ASSERT_TRUE(workbook.Store(Game(2, 3, kGame1, {})));
    EXPECT_EQ(workbook.Round(2)[2].state, GameState::Sound);
    EXPECT_EQ(workbook.GameCount(), 4);

    std::vector<std::pair<int, int>> order;
    // Table 3 was stored last and still comes second, since the walk goes by round and table.
    // Returning true carries it on to the next game.
    ASSERT_TRUE(workbook.ForEachGame([&](StoredGame&& game) {
        order.emplace_back(game.round, game.table);
        return true;
    }));
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{2, 2}, {2, 3}, {2, 4}, {2, 6}}));
}

TEST_F(WorkbookTest, RefusesAPairedTableAndAddsNothing) {
    OpenOutcome made = Workbook::Create(Path("t.velmo"), kInfo);
    ASSERT_TRUE(made);
    const Pairing first[] = {{1, 1, "A", "B", {}}};
    ASSERT_TRUE(made.workbook->AddPairings(first));
    // The valid pairing stands first, so it could already be written when table 1 clashes. The
    // counts below show that the whole batch is undone, with C and D as players.
    const Pairing again[] = {{1, 2, "C", "D", {}}, {1, 1, "E", "F", {}}};
    const Status status = made.workbook->AddPairings(again);
    EXPECT_FALSE(status);
    EXPECT_THAT(status.message, HasSubstr("round 1 table 1 is paired already"));
    EXPECT_EQ(made.workbook->Pairings().size(), 1U);
    EXPECT_EQ(made.workbook->Players().size(), 2U);
}

TEST_F(WorkbookTest, CreateNeverWritesOverAFile) {
    const std::string path = Write("games.txt", "F5D6\r\n");
    const OpenOutcome made = Workbook::Create(path, kInfo);
    EXPECT_FALSE(made);
    EXPECT_THAT(made.error, HasSubstr(path + ": a file of that name exists"));
    EXPECT_EQ(Read(path), "F5D6\r\n");
}

// Each file a workbook cannot be: the message names the file and the reason, and the file is left
// byte for byte as it was.
TEST_F(WorkbookTest, RefusesWhatIsNoWorkbookItCanRead) {
    const std::string text = Write("text.velmo", "round,table,black,white\n");
    // SQLite itself takes a file of zero bytes for an empty database, so this refusal has to come
    // from the workbook's own code.
    const std::string empty = Write("empty.velmo", "");
    const std::string other = Path("other.db");
    RunSql(other, "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    const std::string newer = Path("newer.velmo");
    // The outcome is a temporary, so the workbook is closed at the end of this statement, before
    // RunSql opens the file.
    ASSERT_TRUE(Workbook::Create(newer, kInfo));
    RunSql(newer, "PRAGMA user_version = 2;");
    const std::string damaged = Path("damaged.velmo");
    {
        OpenOutcome made = Workbook::Create(damaged, kInfo);
        ASSERT_TRUE(made);
        // Forty games make the file long enough for the overwritten range, bytes 8192 to 11191, to
        // lie inside it; the size check below guards that.
        for (int table = 1; table <= 40; ++table) {
            ASSERT_TRUE(made.workbook->Store(Game(1, table, kGame1, {})));
        }
    }
    {
        // Garbage over a page in the middle of the file, as a failing disk leaves it.
        std::string bytes = Read(damaged);
        ASSERT_GT(bytes.size(), 12000U);
        // The start of the file stays whole, so it still looks like an SQLite database and the
        // damage must be found further in.
        for (std::size_t i = 8192; i < 8192 + 3000; ++i) bytes[i] = static_cast<char>(i * 7);
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    const std::string folder = Path("folder.velmo");
    std::filesystem::create_directories(folder);

    const struct {
        std::string path;
        std::string words;
    } cases[] = {
        {text, "not a tournament workbook (not an SQLite database)"},
        {empty, "not a tournament workbook (not an SQLite database)"},
        {other, "an SQLite database, but not a tournament workbook"},
        {newer, "the workbook's schema is version 2, newer than this Velmo reads (1)"},
        {damaged, "the workbook is damaged"},
        {folder, "not a file"},
        {Path("missing.velmo"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string before = std::filesystem::is_regular_file(c.path) ? Read(c.path) : "";
        // Opening for change is the mode that could write to a file before refusing it, so the
        // bytes are compared after both.
        for (const Access access : {Access::Read, Access::Change}) {
            const OpenOutcome opened = Workbook::Open(c.path, access);
            EXPECT_FALSE(opened) << c.path;
            EXPECT_THAT(opened.error, HasSubstr(c.path + ": " + c.words));
        }
        if (std::filesystem::is_regular_file(c.path)) {
            EXPECT_EQ(Read(c.path), before) << c.path;
        }
    }
}

TEST_F(WorkbookTest, AReadOnlyWorkbookIsReadAndNeverChanged) {
    const std::string path = Path("t.velmo");
    {
        OpenOutcome made = Workbook::Create(path, kInfo);
        ASSERT_TRUE(made);
        ASSERT_TRUE(made.workbook->Store(Game(1, 1, kGame1, {})));
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const std::string before = Read(path);
    // Asking for change without write permission is no error: the workbook opens, reports
    // ReadOnly(), and refuses Store and AddPairings when they are called.
    OpenOutcome opened = Workbook::Open(path, Access::Change);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_TRUE(opened.workbook->ReadOnly());
    EXPECT_TRUE(opened.workbook->Game(1, 1));
    const Status stored = opened.workbook->Store(Game(1, 2, kGame1, {}));
    EXPECT_FALSE(stored);
    EXPECT_EQ(stored.message, path + ": the workbook is read-only; the game was not stored");
    const Pairing pairing[] = {{1, 2, "A", "B", {}}};
    EXPECT_FALSE(opened.workbook->AddPairings(pairing));
    // Closed first, so that anything written on closing would show in the bytes.
    opened.workbook.reset();
    EXPECT_EQ(Read(path), before);
}

TEST_F(WorkbookTest, OneHolderAtATimeMayChangeIt) {
    const std::string path = Path("t.velmo");
    OpenOutcome first = Workbook::Create(path, kInfo);
    ASSERT_TRUE(first);
    // Both holders are in one process here, so a lock owned by the process as a whole would not
    // keep the second one out.
    const OpenOutcome second = Workbook::Open(path, Access::Change);
    EXPECT_FALSE(second);
    EXPECT_THAT(second.error, HasSubstr(path + ": the workbook is open in another window"));
    // Readers are never kept out.
    EXPECT_TRUE(Workbook::Open(path, Access::Read));
    first.workbook.reset();
    EXPECT_TRUE(Workbook::Open(path, Access::Change));
}

TEST_F(WorkbookTest, AFullDiskStoresNothingAndKeepsWhatWasThere) {
    const std::string path = Path("t.velmo");
    OpenOutcome made = Workbook::Create(path, kInfo);
    ASSERT_TRUE(made);
    Workbook& workbook = *made.workbook;
    ASSERT_TRUE(workbook.Store(Game(1, 1, kGame1, {})));
    // No page more than the file has now, as on a disk with no room left.
    workbook.LimitPages(0);
    StoredGame big = Game(1, 2, kGame1, {});
    // 200 texts of 100 characters are 20,000 bytes, far more than the present pages can be
    // expected to have free, so storing needs new pages.
    big.repairs.assign(200, std::string(100, 'x'));
    const Status status = workbook.Store(big);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message, path + ": the disk is full; the game was not stored");
    EXPECT_TRUE(workbook.Game(1, 1));
    EXPECT_FALSE(workbook.Game(1, 2));
    made.workbook.reset();
    OpenOutcome reopened = Workbook::Open(path, Access::Read);
    ASSERT_TRUE(reopened) << reopened.error;
    EXPECT_EQ(reopened.workbook->GameCount(), 1);
}

// A process storing game after game is killed at once; every game it had been told was stored is
// there, whole, when the workbook is opened again.
TEST_F(WorkbookTest, AKilledStoreLosesNothingThatWasStored) {
    const std::string path = Path("t.velmo");
    // Closed again before the fork, because an SQLite connection must not be carried into a child
    // process; the child opens its own.
    ASSERT_TRUE(Workbook::Create(path, kInfo));
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit and never returns into the test framework, where TearDown
    // would delete the folder under the parent.
    if (child == 0) {
        ::close(pipe[0]);
        OpenOutcome opened = Workbook::Open(path, Access::Change);
        for (int table = 1; opened && table < 100000; ++table) {
            if (!opened.workbook->Store(Game(1, table, kGame1, DiscCount{33, 31}))) break;
            // The number is sent only after Store has reported success, so each one the parent
            // reads stands for a finished store. An int is small enough for a pipe to pass in one
            // piece.
            if (::write(pipe[1], &table, sizeof table) != sizeof table) break;
        }
        ::_exit(1);
    }
    ::close(pipe[1]);
    // With the parent's writing end closed, read returns 0 once the child is gone instead of
    // waiting for ever. Both reading loops rely on that.
    int stored = 0;
    int table = 0;
    while (stored < 25 && ::read(pipe[0], &table, sizeof table) == sizeof table) stored = table;
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child and its hold on the file are gone. The numbers still in
    // the pipe are then counted too, as those games were reported before the kill.
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(pipe[0], &table, sizeof table) == sizeof table) stored = table;
    ::close(pipe[0]);
    // Fewer than 25 means the child stopped by itself, and the kill tested nothing.
    ASSERT_GE(stored, 25);

    OpenOutcome opened = Workbook::Open(path, Access::Change);
    ASSERT_TRUE(opened) << opened.error;
    for (int t = 1; t <= stored; ++t) {
        const std::optional<StoredGame> game = opened.workbook->Game(1, t);
        ASSERT_TRUE(game) << "table " << t;
        EXPECT_EQ(game->moves, kGame1);
        EXPECT_EQ(game->cells, Cells(kGame1));
        EXPECT_EQ(game->paperResult, (DiscCount{33, 31}));
    }
    EXPECT_GE(opened.workbook->GameCount(), stored);
    // The kill can fall between a finished Store and its message, so one game more than reported
    // is allowed. Two cannot happen, since the next Store comes after the write.
    EXPECT_LE(opened.workbook->GameCount(), stored + 1);
}

}  // namespace
}  // namespace velmo::tournament
