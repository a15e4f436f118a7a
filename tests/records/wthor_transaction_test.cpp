// A WTHOR database written as one change: refused outputs, writers that queue, full lists, kills
// at every step, one file a year and honest depths.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "file_helpers.h"
#include "files/file_set.h"
#include "records/writer.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::GameRecord;

// Every file of a folder by name, with its bytes.
using FolderBytes = std::map<std::string, std::string>;

// Two snapshots are equal when the folders hold the same names with the same bytes. Permissions,
// times and links as such do not show in the comparison.
FolderBytes Snapshot(const TempFolder& folder) {
    FolderBytes files;
    for (const std::string& name : folder.Names()) files[name] = test::ReadBytes(folder / name);
    return files;
}

// Clears the folder first, so that it ends up with exactly the given files. Without that, a file
// left by an earlier round would survive and make a later snapshot differ.
void CopyInto(const TempFolder& folder, const FolderBytes& files) {
    for (const std::string& name : folder.Names()) std::filesystem::remove(folder / name);
    for (const auto& [name, bytes] : files) WriteBytes(folder / name, bytes);
}

// The min keeps resize from growing the vector with blank games when more are asked for than the
// table holds: a count of 3000 gives 2833 games.
std::vector<GameRecord> Games2024(std::size_t count) {
    std::vector<GameRecord> games = ReadFile(DataPath("tournament-games-2024.tsv")).games;
    games.resize(std::min(count, games.size()));
    return games;
}

// Starts from a real game of the table, so the moves and the result fit together, and replaces the
// players and the date. The event stays that of the table, so games made here share one
// tournament.
GameRecord Game(const std::string& black, const std::string& white, const std::string& date) {
    GameRecord game = Games2024(1).front();
    game.black = black;
    game.white = white;
    game.date = date;
    return game;
}

// Runs the whole sequence of a write: Begin, one Add per game, Commit. A refusal on the way
// returns before Commit, which must leave the folder as it was. Callers then rely on a fresh
// report having ok false and on the reason filled in. A year of 0 means that none is chosen.
records::WriteReport Write(const std::vector<GameRecord>& games, const std::string& output,
                           int year = 0, std::function<bool(std::string_view)> step = {}) {
    records::WthorWriteOptions options;
    options.output = output;
    options.year = year;
    options.step = std::move(step);
    records::WriteReport report;
    // Begin puts its reason straight into the report, so returning the report is enough when no
    // write was opened.
    const auto write = records::WthorWrite::Begin(options, report.reason);
    if (!write) return report;
    for (const GameRecord& game : games) {
        if (!write->Add(game, report.reason)) return report;
    }
    // The report of Commit replaces the local one, which serves for refusals alone.
    return write->Commit();
}

// Low byte first, with each byte made unsigned before it is widened. A count of 510 is stored as
// FE 01: 254 + 1 * 256. The caller keeps at + 1 inside the string.
unsigned U16At(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

TEST(WthorTransaction, RefusesAnOutputThatIsNoGamesFileOfItsListsFolder) {
    TempFolder other;
    WriteBytes(other / "games.wtb", "");
    WriteBytes(other / "WTHOR.JOU", test::ReadBytes(DataPath("wthor/WTHOR.JOU")));
    struct Case {
        const char* what;
        // Prepares the empty folder for the case and returns the path to write to. It may put
        // nothing there: "wthor.trn" does not exist in its case and is refused for its name alone.
        std::function<std::string(const TempFolder&)> make;  // the output
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"the player list",
         [](const TempFolder& f) {
             WriteBytes(f / "WTHOR.JOU", test::ReadBytes(DataPath("wthor/WTHOR.JOU")));
             return f / "WTHOR.JOU";
         },
         "a WTHOR name list, not a games file"},
        {"the tournament list in another case", [](const TempFolder& f) { return f / "wthor.trn"; },
         "a WTHOR name list, not a games file"},
        {"a link into another folder",
         [&](const TempFolder& f) {
             // The target exists and is an ordinary file, so the refusal rests on its lying in
             // another folder than the name lists beside the link.
             symlink((other / "games.wtb").c_str(), (f / "games.wtb").c_str());
             return f / "games.wtb";
         },
         "a link into another folder"},
        {"a link to nothing",
         [](const TempFolder& f) {
             // The target is never created. A writer that simply opened the link would create
             // gone.wtb, which the comparison of names below would show.
             symlink((f / "gone.wtb").c_str(), (f / "games.wtb").c_str());
             return f / "games.wtb";
         },
         "a link to nothing"},
        {"a link to a device",
         [](const TempFolder& f) {
             symlink("/dev/null", (f / "games.wtb").c_str());
             return f / "games.wtb";
         },
         "a link to a device"},
        {"a device", [](const TempFolder&) { return std::string("/dev/null"); },
         "a device, not a file to write games into"},
        {"a FIFO",
         [](const TempFolder& f) {
             mkfifo((f / "games.wtb").c_str(), 0600);
             return f / "games.wtb";
         },
         "a FIFO, not a file to write games into"},
        {"a socket",
         [](const TempFolder& f) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = f / "games.wtb";
             // The address was zeroed and one byte is held back, so the path stays terminated even
             // if it had to be cut.
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             // Binding creates the socket's entry in the folder. The entry stays after the
             // descriptor is closed, so the writer meets a socket that nobody listens on.
             bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             close(fd);
             return path;
         },
         "a socket, not a file to write games into"},
        {"a player list that is a link to a device",
         [](const TempFolder& f) {
             // From here on the output itself is acceptable and a name list beside it is not. The
             // reason must then name the list, spelled as it is in the folder.
             symlink("/dev/null", (f / "WTHOR.JOU").c_str());
             return f / "games.wtb";
         },
         "WTHOR.JOU is a link to a device, which is not written"},
        {"a player list that is a link into another folder",
         [&](const TempFolder& f) {
             symlink((other / "WTHOR.JOU").c_str(), (f / "wthor.jou").c_str());
             return f / "games.wtb";
         },
         "wthor.jou is a link into another folder"},
        {"a tournament list that is a FIFO",
         [](const TempFolder& f) {
             mkfifo((f / "WTHOR.TRN").c_str(), 0600);
             return f / "games.wtb";
         },
         "WTHOR.TRN is a FIFO, not a name list"},
    };
    // The links lead into this folder, so its contents are compared after each case: a write that
    // followed a link would show up here.
    const FolderBytes otherBefore = Snapshot(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string output = c.make(folder);
        // Taken after make has set up the case. Names are enough here: a FIFO or a link to nothing
        // has no bytes that could be compared.
        const std::vector<std::string> before = folder.Names();
        const records::WriteReport report = Write(Games2024(3), output);
        EXPECT_FALSE(report.ok);
        EXPECT_NE(report.reason.find(c.reason), std::string::npos) << report.reason;
        EXPECT_EQ(folder.Names(), before);
        EXPECT_EQ(Snapshot(other), otherBefore);
    }
    // A writer that renames a finished file over its output could replace the device itself by an
    // ordinary file. The type must still be a character device after the cases above.
    struct stat null {};
    ASSERT_EQ(stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

TEST(WthorTransaction, ALinkToAGamesFileOfTheSameFolderWritesThatFile) {
    TempFolder folder;
    WriteBytes(folder / "real.wtb", "");
    // The target is relative, so it is resolved from the folder of the link.
    ASSERT_EQ(symlink("real.wtb", (folder / "link.wtb").c_str()), 0);
    const records::WriteReport report = Write(Games2024(2), folder / "link.wtb");
    ASSERT_TRUE(report.ok) << report.reason;
    // The link must survive the write. Renaming a new file onto the link's own path would replace
    // the link and leave real.wtb empty.
    EXPECT_EQ(std::filesystem::read_symlink(folder / "link.wtb"), "real.wtb");
    EXPECT_EQ(ReadFile(folder / "link.wtb").games.size(), 2U);
}

TEST(WthorTransaction, ParallelWritersOfOneFolderQueueAndEachKeepsItsNames) {
    TempFolder folder;
    constexpr int kWriters = 10;
    std::vector<pid_t> children;
    // The children are all started before the first one is waited for, so their writes can overlap
    // and compete for the same two lists.
    for (int k = 0; k < kWriters; ++k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string tag = std::to_string(k);
            std::vector<GameRecord> games;
            for (int g = 0; g < 50; ++g) {
                games.push_back(
                    Game("Black " + tag + "-" + std::to_string(g), "White " + tag, "2024"));
            }
            const records::WriteReport report = Write(games, folder / ("g" + tag + ".wtb"));
            // _exit skips the destructors and exit handlers the child inherited, so the child
            // neither cleans up the shared folder nor prints test output a second time. The exit
            // code is all the parent learns.
            _exit(report.ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int k = 0; k < kWriters; ++k) {
        const std::string tag = std::to_string(k);
        const ReadAll read = ReadFile(folder / ("g" + tag + ".wtb"));
        EXPECT_TRUE(read.problems.empty()) << Describe(read.problems);
        ASSERT_EQ(read.games.size(), 50U);
        for (int g = 0; g < 50; ++g) {
            // Games store numbers, so the right names come back only if a writer's numbers still
            // point at its own records after the others have extended the list.
            EXPECT_EQ(read.games[g].black, "Black " + tag + "-" + std::to_string(g));
            EXPECT_EQ(read.games[g].white, "White " + tag);
        }
    }
    // Each writer adds 50 Black names and one White name: 10 * 51 = 510. A writer that extended an
    // outdated copy of the list would lose names of another, and the count would be lower.
    EXPECT_EQ(U16At(test::ReadBytes(folder / "WTHOR.JOU"), 8), kWriters * 51U);
}

TEST(WthorTransaction, ANameListIsNeverExtendedPast65535Names) {
    TempFolder folder;
    // The header, zero except for the count set below.
    std::string jou(16, '\0');
    for (unsigned n = 0; n < 65535; ++n) {
        std::string record = "Player " + std::to_string(n);
        // Pads the name with zeros to the 20 bytes of a player record. The longest, "Player
        // 65534", has 12 characters, so nothing is cut.
        record.resize(20, '\0');
        jou += record;
    }
    // The count at bytes 8 and 9, low byte first: FF FF is 65535, the largest a 16-bit field can
    // hold.
    jou[8] = static_cast<char>(0xFF);
    jou[9] = static_cast<char>(0xFF);
    WriteBytes(folder / "WTHOR.JOU", jou);
    const FolderBytes before = Snapshot(folder);

    // One known name and one new one: the new one alone makes the write fail, and then neither a
    // games file nor a tournament list may appear.
    const records::WriteReport full =
        Write({Game("Player 7", "Someone New", "2024")}, folder / "g.wtb");
    EXPECT_FALSE(full.ok);
    EXPECT_NE(full.reason.find("WTHOR.JOU holds 65535 names"), std::string::npos) << full.reason;
    EXPECT_EQ(Snapshot(folder), before);

    // A full list can still be used as long as nothing is added to it. Player 65534 is the last
    // record, so the highest number is written and read back too.
    const records::WriteReport known =
        Write({Game("Player 7", "Player 65534", "2024")}, folder / "g.wtb");
    ASSERT_TRUE(known.ok) << known.reason;
    const ReadAll read = ReadFile(folder / "g.wtb");
    ASSERT_EQ(read.games.size(), 1U);
    EXPECT_EQ(read.games[0].white, "Player 65534");
    EXPECT_EQ(test::ReadBytes(folder / "WTHOR.JOU"), jou);
}

// A run killed by a signal after each step of the change in turn: the next run finds either
// every old file or every new one, byte for byte, and no temporary file.
TEST(WthorTransaction, AKillAtEveryStepLeavesTheOldSetOrTheNewForTheNextRun) {
    TempFolder folder;
    WriteBytes(folder / "WTHOR.JOU", test::ReadBytes(DataPath("wthor/WTHOR.JOU")));
    WriteBytes(folder / "WTHOR.TRN", test::ReadBytes(DataPath("wthor/WTHOR.TRN")));
    WriteBytes(folder / "games.wtb", test::ReadBytes(DataPath("wthor/WTH_2025.wtb")));
    const FolderBytes oldSet = Snapshot(folder);
    // 2,833 games with names the lists lack: several blocks of games and both lists change.
    const std::vector<GameRecord> games = Games2024(3000);
    // An undisturbed run supplies the set of files that the killed runs are compared with.
    ASSERT_TRUE(Write(games, folder / "games.wtb").ok);
    const FolderBytes newSet = Snapshot(folder);
    ASSERT_NE(newSet, oldSet);

    int olds = 0;
    int news = 0;
    // There is no fixed number of steps. The loop ends with the first round whose kill number lies
    // beyond the last step, so that the child finishes by itself.
    for (int kill = 1;; ++kill) {
        SCOPED_TRACE("killed at step " + std::to_string(kill));
        // Each round starts from the old files. Otherwise a round that had reached the new set
        // would hide what the next kill does.
        CopyInto(folder, oldSet);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            const auto step = [&](std::string_view) {
                // SIGKILL cannot be caught, so the child has no chance to tidy up. The counter is
                // the child's own copy and starts at 0 in each round. Returning true lets the
                // change go on.
                if (++steps == kill) raise(SIGKILL);
                return true;
            };
            _exit(Write(games, folder / "games.wtb", 0, step).ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // The next run into the folder.
        std::string reason;
        // Opening the folder has to settle whatever the killed run left, before the snapshot is
        // taken. The returned object is gone at the end of this statement.
        ASSERT_NE(FileSet::Open(folder.path(), reason), nullptr) << reason;
        const FolderBytes after = Snapshot(folder);
        if (after == oldSet) ++olds;
        if (after == newSet) ++news;
        EXPECT_TRUE(after == oldSet || after == newSet);
        if (!killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(after, newSet);
            break;
        }
    }
    // Kills must have landed well on both sides of the point where the new set takes over. The
    // undisturbed last round counts among the news, so more than 3 means at least three kills
    // after that point.
    EXPECT_GT(olds, 3);
    EXPECT_GT(news, 3);
}

TEST(WthorTransaction, AChangeThatFailsChangesNoList) {
    TempFolder folder;
    WriteBytes(folder / "WTHOR.JOU", test::ReadBytes(DataPath("wthor/WTHOR.JOU")));
    WriteBytes(folder / "WTHOR.TRN", test::ReadBytes(DataPath("wthor/WTHOR.TRN")));
    // Giving files to another user takes root, while root itself is not held back by permission
    // bits. The write therefore runs as an ordinary user, who owns the folder.
    ASSERT_EQ(chown(folder.path().c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    ASSERT_EQ(chown((folder / "WTHOR.JOU").c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    // In a folder of one's own, a read-only file can still be replaced by renaming another over
    // it. The system would not stop that, so the writer has to respect the protection itself.
    ASSERT_EQ(chmod((folder / "WTHOR.TRN").c_str(), 0444), 0);
    const FolderBytes before = Snapshot(folder);
    const std::string reason = AsOrdinaryUser([&] {
        const records::WriteReport report = Write(Games2024(5), folder / "games.wtb");
        return report.ok ? std::string("written") : report.reason;
    });
    EXPECT_EQ(reason, "WTHOR.TRN is write-protected");
    EXPECT_EQ(Snapshot(folder), before);

    // A folder that refuses new files: the files are never written in place.
    WriteBytes(folder / "games.wtb", "old");
    ASSERT_EQ(chown((folder / "games.wtb").c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    ASSERT_EQ(chmod((folder / "WTHOR.TRN").c_str(), 0666), 0);
    // Now the files can be written but the folder takes no new ones. Writing in place would
    // succeed here, and a crash halfway could then leave a mixed set, so the write must fail
    // instead.
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    const std::string closed = AsOrdinaryUser([&] {
        const records::WriteReport report = Write(Games2024(5), folder / "games.wtb");
        return report.ok ? std::string("written") : report.reason;
    });
    // Opens the folder again before the results are checked, so that it does not stay closed
    // whatever they are.
    chmod(folder.path().c_str(), 0755);
    EXPECT_NE(closed.find("cannot create a file in the folder"), std::string::npos) << closed;
    EXPECT_EQ(test::ReadBytes(folder / "games.wtb"), "old");
}

TEST(WthorYears, AFolderGetsOneFileAYearAndAFileOneYear) {
    const std::vector<GameRecord> games = {Game("A", "B", "1999.06.01"), Game("C", "D", "2000"),
                                           Game("E", "F", "1999"), Game("G", "H", "")};
    TempFolder folder;
    // The folder does not exist yet. The path ends in a slash and is taken as a folder to create,
    // not as the name of a games file.
    const records::WriteReport report = Write(games, folder.path() + "/db/");
    ASSERT_TRUE(report.ok) << report.reason;
    const std::string thisYear = [] {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        // tm_year counts from 1900: 125 stands for 2025.
        return std::to_string(parts.tm_year + 1900);
    }();
    const std::vector<std::string> expected = {"WTHOR.JOU", "WTHOR.TRN", "WTH_1999.wtb",
                                               "WTH_2000.wtb", "WTH_" + thisYear + ".wtb"};
    std::vector<std::string> names = TempFolder::NamesIn(folder / "db");
    std::sort(names.begin(), names.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    const ReadAll y1999 = ReadFile(folder / "db/WTH_1999.wtb");
    ASSERT_EQ(y1999.games.size(), 2U);
    // The month and day of "1999.06.01" are gone, and the two games of 1999 keep their order: A
    // before E.
    EXPECT_EQ(y1999.games[0].date, "1999");
    EXPECT_EQ(y1999.games[1].black, "E");
    EXPECT_EQ(ReadFile(folder / "db/WTH_2000.wtb").games.at(0).black, "C");
    ASSERT_EQ(report.notes.size(), 1U);
    EXPECT_EQ(report.notes[0], "1 game without a date is written as of " + thisYear);

    // The same games into a single file. The reason counts 2 years, so the game without a date
    // does not add a third.
    const records::WriteReport mixed = Write(games, folder / "all.wtb");
    EXPECT_FALSE(mixed.ok);
    EXPECT_NE(mixed.reason.find("the games are of 2 years (1999 and 2000) and a WTHOR file holds "
                                "one year"),
              std::string::npos)
        << mixed.reason;
    EXPECT_FALSE(Exists(folder / "all.wtb"));

    // With a year chosen, the two games of 1999 and the one without a date are written, which
    // makes 3. The game of 2000 is left out and noted.
    const records::WriteReport chosen = Write(games, folder / "all.wtb", 1999);
    ASSERT_TRUE(chosen.ok) << chosen.reason;
    const ReadAll read = ReadFile(folder / "all.wtb");
    ASSERT_EQ(read.games.size(), 3U);
    for (const GameRecord& game : read.games) EXPECT_EQ(game.date, "1999");
    EXPECT_EQ(chosen.notes, std::vector<std::string>{"1 game of other years than 1999 left out"});
}

TEST(WthorDepth, NoDepthIsClaimedThatNothingComputed) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> theoretical;  // score, depth per game; -1 none
        // The depth expected in byte 14 of the header. It is 1 unless the games share one computed
        // depth.
        int depth;
        // Whether the given theoretical scores reach the file. If not, each record repeats the
        // real score in their place.
        bool kept;
    };
    const std::vector<Case> cases = {
        {"nothing solved", {{-1, -1}, {-1, -1}}, 1, false},
        {"all solved at one depth", {{40, 20}, {12, 20}}, 20, true},
        {"depths that differ", {{40, 20}, {12, 24}}, 1, false},
        {"some solved", {{40, 20}, {-1, -1}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameRecord> games = Games2024(c.theoretical.size());
        for (std::size_t g = 0; g < games.size(); ++g) {
            games[g].theoreticalBlack = c.theoretical[g].first;
            games[g].theoreticalDepth = c.theoretical[g].second;
        }
        TempFolder folder;
        const records::WriteReport report = Write(games, folder / "g.wtb");
        ASSERT_TRUE(report.ok) << report.reason;
        const std::string bytes = test::ReadBytes(folder / "g.wtb");
        EXPECT_EQ(static_cast<int>(bytes[14]), c.depth);
        for (std::size_t g = 0; g < games.size(); ++g) {
            const std::size_t at = 16 + 68 * g;
            const int theoretical = static_cast<unsigned char>(bytes[at + 7]);
            // Byte 6 of a record is the real score and byte 7 the theoretical one. With depths of
            // 20 and 24, one header cannot state both, so 40 and 12 are dropped and byte 7 equals
            // byte 6.
            EXPECT_EQ(theoretical,
                      c.kept ? c.theoretical[g].first : static_cast<unsigned char>(bytes[at + 6]));
        }
        // A note is due when a computed score was dropped, not when there was none to drop.
        // Looking at the first game is enough because the partly solved case has its solved game
        // first.
        EXPECT_EQ(report.notes.empty(), c.kept || c.theoretical[0].first < 0);
    }
}

}  // namespace
}  // namespace velmo::test
