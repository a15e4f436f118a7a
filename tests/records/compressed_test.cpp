// Compressed inputs, known by their content, and inputs that never end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "file_helpers.h"
#include "records/writer.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::Format;

// The uncompressed file, read the same way, is the yardstick: the packed forms must give equal
// games and as many problems. The name "games" has no extension and is the same for the three
// packings, so only the content can tell them apart.
TEST(Compressed, EachCompressionIsReadAsTheFileItHolds) {
    const std::string list = ReadBytes(DataPath("broken-games.tsv"));
    const ReadAll plain = ReadFile(DataPath("broken-games.tsv"));
    TempFolder folder;
    for (const Packing packing : {Packing::Gzip, Packing::Bzip2, Packing::Xz}) {
        // Whatever the file is called.
        WriteBytes(folder / "games", Packed(packing, {{"games.tsv", list}}));
        const ReadAll all = ReadFile(folder / "games");
        ASSERT_TRUE(all.outcome.ok) << all.outcome.error;
        EXPECT_EQ(all.outcome.format, Format::MoveList);
        ASSERT_EQ(all.games.size(), plain.games.size());
        for (std::size_t k = 0; k < all.games.size(); ++k) EXPECT_EQ(all.games[k], plain.games[k]);
        // The count is asserted because problems[0] is read next. This relies on the plain file
        // having at least one problem.
        ASSERT_EQ(all.problems.size(), plain.problems.size());
        EXPECT_EQ(all.problems[0].message, plain.problems[0].message);
        // A stream that is only compressed has no members, so there is no member name to report.
        EXPECT_EQ(all.problems[0].file, "");
    }
}

TEST(Compressed, AZipIsReadMemberByMemberWithItsNameLists) {
    const std::string wtb = ReadBytes(DataPath("wthor/WTH_2025.wtb"));
    TempFolder folder;
    WriteBytes(folder / "base.zip",
               Packed(Packing::Zip, {{"README.txt", "The games of 2025.\nEnjoy them.\n"},
                                     {"db/WTH_2025.wtb", wtb},
                                     {"db/WTHOR.JOU", ReadBytes(DataPath("wthor/WTHOR.JOU"))},
                                     {"db/WTHOR.TRN", ReadBytes(DataPath("wthor/WTHOR.TRN"))},
                                     {"more.ggf", "(;GM[Othello]PB[x]B[F5]W[Z9];)"}}));
    const ReadAll all = ReadFile(folder / "base.zip");
    ASSERT_TRUE(all.outcome.ok) << all.outcome.error;
    const ReadAll plain = ReadFile(DataPath("wthor/WTH_2025.wtb"));
    // The README and more.ggf add no game, so the count is that of the WTHOR file alone.
    ASSERT_EQ(all.games.size(), plain.games.size());
    // Each game names the member it is in, as the member's problems do.
    EXPECT_EQ(all.games.front().file, folder / "base.zip(db/WTH_2025.wtb)");
    // Once the member name is cleared from a copy, the record must equal the one read from the
    // loose file, player names included.
    records::GameRecord first = all.games.front();
    first.file.clear();
    EXPECT_EQ(first, plain.games.front());
    // Equality alone would also hold if both readings had left the names empty.
    EXPECT_FALSE(all.games.front().black.empty());
    // Problems come in the order of the members: the README first, more.ggf last. The games
    // between them are read all the same.
    ASSERT_EQ(all.problems.size(), 2U) << Describe(all.problems);
    EXPECT_EQ(all.problems[0].message,
              folder / "base.zip(README.txt)" +
                  " is not a game file of any format read here (WTHOR, GGF, PGN, CSV, move list, "
                  "Text, Isaac): most of its lines are no games, such as line 1, \"The\"; it is "
                  "left out");
    // Leaving out a whole member that holds no games is reported, but it is not marked as refused.
    EXPECT_FALSE(all.problems[0].refused);
    EXPECT_EQ(all.problems[1].file, folder / "base.zip(more.ggf)");
    EXPECT_EQ(all.problems[1].message, "not a move: \"Z9\"");
}

// A tar, plain or compressed, holding a move list and a WTHOR set of our writer's making, its
// name lists after the games file as a sorted listing may put them.
TEST(Compressed, ATarIsReadMemberByMemberWithItsNameLists) {
    const ReadAll list = ReadFile(DataPath("tournament-games-2024.tsv"));
    std::vector<records::GameRecord> some(list.games.begin(), list.games.begin() + 12);
    // One date for all twelve, in the year of the file name WTH_2024, since a WTHOR file is a set
    // of one year's games.
    for (records::GameRecord& game : some) game.date = "2024.11.02";
    TempFolder folder;
    const std::string wtb = folder / "WTH_2024.wtb";
    const records::WriteReport written = records::WriteWthor(some, wtb);
    ASSERT_TRUE(written.ok) << written.reason;
    // The set read back is the reference below, not the records it was written from, so anything
    // the format does not keep cannot count as a difference.
    const ReadAll set = ReadFile(wtb);
    ASSERT_TRUE(set.problems.empty()) << Describe(set.problems);
    ASSERT_EQ(set.games.size(), some.size());
    // A real name here proves that the name lists beside the file were used. Without this, the
    // comparisons below could pass with empty names on both sides.
    ASSERT_EQ(set.games[0].black, "Urano Kento");

    const std::string moves = "F5D6C3\t\tClub\tAnn\tBob\nF5F6\n";
    // The games file stands before its two lists, so its names can be filled in only if the reader
    // looks further on in the archive.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"base/games.tsv", moves},
        {"base/WTH_2024.wtb", ReadBytes(wtb)},
        {"base/WTHOR.JOU", ReadBytes(folder / "WTHOR.JOU")},
        {"base/WTHOR.TRN", ReadBytes(folder / "WTHOR.TRN")}};
    for (const Packing packing : {Packing::Tar, Packing::TarGzip}) {
        // Away from the lists written beside the games file: only the archive's own can name.
        std::filesystem::create_directories(folder / "away");
        const std::string tar = folder / "away/base.tar";
        WriteBytes(tar, Packed(packing, members));
        const ReadAll all = ReadFile(tar);
        ASSERT_TRUE(all.outcome.ok) << all.outcome.error;
        EXPECT_TRUE(all.problems.empty()) << Describe(all.problems);
        // The move list is the first member, so its two games are at 0 and 1 and the WTHOR games
        // start at 2.
        ASSERT_EQ(all.games.size(), 2 + set.games.size());
        EXPECT_EQ(MoveString(all.games[0]), "F5D6C3");
        EXPECT_EQ(all.games[0].black, "Ann");
        EXPECT_EQ(all.games[0].file, tar + "(base/games.tsv)");
        EXPECT_EQ(MoveString(all.games[1]), "F5F6");
        for (std::size_t k = 0; k < set.games.size(); ++k) {
            records::GameRecord game = all.games[2 + k];
            EXPECT_EQ(game.file, tar + "(base/WTH_2024.wtb)");
            game.file.clear();
            // Names are compared on their own first, so a failure over the lists shows as two
            // readable lines. The whole record follows.
            EXPECT_EQ(game.black + " - " + game.white,
                      set.games[k].black + " - " + set.games[k].white);
            EXPECT_EQ(game, set.games[k]) << k;
        }
    }
}

TEST(Compressed, DamagedDataIsNamedAndWhatCameBeforeIsKept) {
    // Enough that the data cut in half gives some games first.
    std::string list;
    // A small number generator with a fixed start, the same on each run; unsigned overflow wraps
    // and is well defined. The changing event names keep gzip from squeezing the list to almost
    // nothing, which could leave no whole game in the first half.
    unsigned noise = 1;
    for (int k = 0; k < 30000; ++k) {
        noise = noise * 1103515245U + 12345U;
        list += "F5D6C3D3C4F4F6G5E6F7\t\tEvent " + std::to_string(noise) + "\n";
    }
    const std::string packed = Packed(Packing::Gzip, {{"games.tsv", list}});
    TempFolder folder;
    WriteBytes(folder / "cut.gz", packed.substr(0, packed.size() / 2));
    const ReadAll cut = ReadFile(folder / "cut.gz");
    // Damage after some games have been read does not fail the reading: the games stay and the
    // damage becomes the last problem. The count lies strictly between 0 and 30000.
    ASSERT_TRUE(cut.outcome.ok) << cut.outcome.error;
    EXPECT_GT(cut.games.size(), 0U);
    EXPECT_LT(cut.games.size(), 30000U);
    ASSERT_FALSE(cut.problems.empty());
    EXPECT_TRUE(cut.problems.back().message.starts_with("the compressed data cannot be read on ("))
        << Describe(cut.problems);
    // The fixed part of a gzip header takes 10 bytes, so 12 bytes leave at most two of data and no
    // game can come out. With nothing read the outcome itself fails, and the error names the file.
    WriteBytes(folder / "head.gz", packed.substr(0, 12));
    const ReadAll head = ReadFile(folder / "head.gz");
    EXPECT_FALSE(head.outcome.ok);
    EXPECT_TRUE(head.outcome.error.starts_with("cannot read " + folder / "head.gz" +
                                               ": its compressed data cannot be read ("))
        << head.outcome.error;
    // A compressed member of an archive is not unpacked in turn; the others are read.
    WriteBytes(folder / "twice.zip",
               Packed(Packing::Zip, {{"inner.gz", packed}, {"plain.tsv", "F5D6\n"}}));
    const ReadAll twice = ReadFile(folder / "twice.zip");
    ASSERT_TRUE(twice.outcome.ok) << twice.outcome.error;
    // The one game is that of plain.tsv, which comes after the member left out, so the reading
    // went on past it.
    EXPECT_EQ(twice.games.size(), 1U);
    ASSERT_EQ(twice.problems.size(), 1U);
    EXPECT_EQ(twice.problems[0].message,
              folder / "twice.zip(inner.gz)" +
                  " is compressed inside a compressed file, which is not read; it is left out");
}

// A tar that comes through a FIFO is read once: a second reader on the FIFO would wait for a
// writer that is gone (or take the bytes the first waits for), so its names are left empty.
TEST(Streams, ATarThroughAFifoIsReadOnceItsNamesLeftEmpty) {
    TempFolder folder;
    std::vector<records::GameRecord> some = ReadFile(DataPath("tournament-games-2024.tsv")).games;
    // Five games keep the set small. The list must hold at least that many, or resize would add
    // empty records.
    some.resize(5);
    for (records::GameRecord& game : some) game.date = "2024";
    ASSERT_TRUE(records::WriteWthor(some, folder / "WTH_2024.wtb").ok);
    const std::string tar =
        Packed(Packing::Tar, {{"WTH_2024.wtb", ReadBytes(folder / "WTH_2024.wtb")},
                              {"WTHOR.JOU", ReadBytes(folder / "WTHOR.JOU")},
                              {"WTHOR.TRN", ReadBytes(folder / "WTHOR.TRN")},
                              {"more.tsv", "F5D6\nF5F6\n"}});
    // The FIFO gets a folder of its own, away from the name lists on disk, which could otherwise
    // supply the names expected to be empty.
    std::filesystem::create_directories(folder / "away");
    const std::string fifo = folder / "away/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO blocks until the other end is opened too, so writer and reader need separate
    // threads.
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        // write may take fewer bytes than it is offered, so the position advances by what was
        // taken. An error ends the loop, which lets the thread finish and be joined.
        for (std::size_t at = 0; at < tar.size();) {
            const ssize_t wrote = write(fd, tar.data() + at, tar.size() - at);
            if (wrote <= 0) break;
            at += static_cast<std::size_t>(wrote);
        }
        close(fd);
    });
    const ReadAll all = ReadFile(fifo);
    // Joined before the first ASSERT, which returns on failure: destroying a thread that is still
    // joinable ends the whole program.
    writer.join();
    ASSERT_TRUE(all.outcome.ok) << all.outcome.error;
    // Five games from the WTHOR file and two from more.tsv, which shows that the members after the
    // first were still read.
    ASSERT_EQ(all.games.size(), 7U) << Describe(all.problems);
    EXPECT_EQ(all.games[0].black, "");
    EXPECT_EQ(MoveString(all.games[0]), MoveString(some[0]));
    EXPECT_EQ(MoveString(all.games[6]), "F5F6");
    for (const records::ReadProblem& problem : all.problems)
        EXPECT_FALSE(problem.refused) << problem.message;
}

TEST(Streams, AnInputThatNeverEndsIsReadUpToABoundAndNamed) {
    TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer that would go on for ever; it stops when the reader closes its end.
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        const std::string line = "F5D6C3\n";
        // The chunk grows by whole lines to just over 64 KiB: 9363 lines of 7 bytes are 65541
        // bytes. Chunks written one after the other therefore never break a line at the seam.
        std::string chunk;
        while (chunk.size() < 64 * 1024) chunk += line;
        // By default, writing to a FIFO without a reader kills the process with SIGPIPE. Ignored,
        // the signal turns into a failed write, which ends the loop. The setting holds for the
        // whole process, not just this thread.
        std::signal(SIGPIPE, SIG_IGN);
        while (write(fd, chunk.data(), chunk.size()) > 0) {
        }
        close(fd);
    });
    ReadAll all;
    // The third argument is the bound in bytes: 700 * 1024 is 716800, the number in the message
    // below.
    all.outcome = records::ReadGames(fifo, Collect(all), 700 * 1024);
    writer.join();
    ASSERT_TRUE(all.outcome.ok) << all.outcome.error;
    // 716800 / 7 is exactly 102400, so the bound falls on the end of a line and no half line is
    // left to be reported as a second problem.
    EXPECT_EQ(all.games.size(), 700U * 1024 / 7);
    ASSERT_EQ(all.problems.size(), 1U) << Describe(all.problems);
    EXPECT_EQ(all.problems[0].message,
              "it is a FIFO and gave more than 716800 bytes without ending; the rest is not read");
    // Zeros from a device are no WTHOR file, and the read stops at once.
    const ReadAll zeros = ReadFile("/dev/zero");
    // Here the reading fails outright, while the FIFO cut off at its bound counts as read: it had
    // given games.
    EXPECT_FALSE(zeros.outcome.ok);
    EXPECT_NE(zeros.outcome.error.find("a NUL byte at byte 0"), std::string::npos);
}

}  // namespace
}  // namespace velmo::test
