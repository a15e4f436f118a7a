// WTHOR on the federation's own files of 2025.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_helpers.h"
#include "records/writer.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::GameRecord;

const std::string kWtb = "wthor/WTH_2025.wtb";

// Reads two bytes, low byte first: DA 07 gives 218 + 7 * 256 = 2010. The casts to unsigned char
// matter where char is signed, since DA would otherwise widen to a negative number and fill the
// upper bits. The caller must make sure that `at` + 1 lies inside the string.
unsigned U16At(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// The target names are parameters so that a test can store the lists in another letter case. They
// must lie in the folder that the .wtb is written to before the write begins, for that is where
// the writer finds them.
void CopyLists(const TempFolder& folder, const std::string& players,
               const std::string& tournaments) {
    WriteBytes(folder / players, test::ReadBytes(DataPath("wthor/WTHOR.JOU")));
    WriteBytes(folder / tournaments, test::ReadBytes(DataPath("wthor/WTHOR.TRN")));
}

TEST(Wthor, ReadsEveryGameOf2025AsTheTournamentListHoldsIt) {
    const ReadAll wthor = ReadFile(DataPath(kWtb));
    ASSERT_TRUE(wthor.outcome.ok) << wthor.outcome.error;
    EXPECT_EQ(wthor.outcome.format, records::Format::Wthor);
    EXPECT_TRUE(wthor.problems.empty()) << Describe(wthor.problems);
    const ReadAll list = ReadFile(DataPath("tournament-games-2025.tsv"));
    ASSERT_TRUE(list.problems.empty()) << Describe(list.problems);
    ASSERT_EQ(wthor.games.size(), 2010U);
    // Both files hold the games in the same order, so they are compared by position; equal counts
    // are asserted first because the loop indexes both with one `i`.
    ASSERT_EQ(list.games.size(), wthor.games.size());
    for (std::size_t i = 0; i < wthor.games.size(); ++i) {
        const GameRecord& a = wthor.games[i];
        const GameRecord& b = list.games[i];
        SCOPED_TRACE("game " + std::to_string(i + 1));
        EXPECT_EQ(MoveString(a), MoveString(b));
        EXPECT_EQ(a.black, b.black);
        EXPECT_EQ(a.white, b.white);
        EXPECT_EQ(a.result, b.result);
        // The list names the event with its year after the tournament's name.
        EXPECT_EQ(a.event + " - 2025", b.event);
        // The date is the bare year, with no placeholder for month and day.
        EXPECT_EQ(a.date, "2025");
        EXPECT_EQ(a.index, static_cast<int>(i) + 1);
    }
}

TEST(Wthor, WritesTheGameRecordsBackByteForByte) {
    const ReadAll wthor = ReadFile(DataPath(kWtb));
    TempFolder folder;
    // Games refer to players and tournaments by their number in these lists. Without the copies
    // the writer would start lists of its own, the numbers would differ, and the comparison of
    // bytes would fail.
    CopyLists(folder, "WTHOR.JOU", "WTHOR.TRN");
    const records::WriteReport report = records::WriteWthor(wthor.games, folder / "copy.wtb");
    ASSERT_TRUE(report.ok) << report.reason;
    EXPECT_TRUE(report.warnings.empty());
    const std::string original = test::ReadBytes(DataPath(kWtb));
    const std::string written = test::ReadBytes(folder / "copy.wtb");
    ASSERT_EQ(written.size(), original.size());
    // Everything but the creation date: count, year of the games, board, type, depth, games.
    EXPECT_EQ(written.substr(4), original.substr(4));
    // Every name was found in the lists, so neither of them was touched.
    EXPECT_EQ(test::ReadBytes(folder / "WTHOR.JOU"), test::ReadBytes(DataPath("wthor/WTHOR.JOU")));
    EXPECT_EQ(test::ReadBytes(folder / "WTHOR.TRN"), test::ReadBytes(DataPath("wthor/WTHOR.TRN")));
}

TEST(Wthor, ExtendsListsFoundInAnyLetterCaseKeepingEveryNumber) {
    const std::string jou = test::ReadBytes(DataPath("wthor/WTHOR.JOU"));
    const std::string trn = test::ReadBytes(DataPath("wthor/WTHOR.TRN"));
    const std::string original = test::ReadBytes(DataPath(kWtb));
    const ReadAll list = ReadFile(DataPath("tournament-games-2025.tsv"));
    TempFolder folder;
    CopyLists(folder, "wthor.jou", "Wthor.Trn");
    const records::WriteReport report = records::WriteWthor(list.games, folder / "list.wtb");
    ASSERT_TRUE(report.ok) << report.reason;
    // The two lists keep the spelling they were found under, and no second pair in capitals
    // appears beside them. Names are compared in byte order, where the capital W comes before the
    // small l and w.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Wthor.Trn", "list.wtb", "wthor.jou"}));
    const std::string written = test::ReadBytes(folder / "list.wtb");
    ASSERT_EQ(written.size(), original.size());
    // The players are all in the federation's list: each game names the same numbers.
    for (std::size_t g = 0; g < 2010; ++g) {
        // A header of 16 bytes is followed by 68 bytes a game, so the second game starts at 84.
        // Within a game the numbers of Black and White stand at 2 and 4, the score at 6 and the
        // moves from 8 on, 60 bytes of them.
        const std::size_t at = 16 + 68 * g;
        EXPECT_EQ(U16At(written, at + 2), U16At(original, at + 2)) << "game " << g + 1;
        EXPECT_EQ(U16At(written, at + 4), U16At(original, at + 4)) << "game " << g + 1;
        // The score and the moves; the list has no theoretical scores.
        EXPECT_EQ(written[at + 6], original[at + 6]) << "game " << g + 1;
        // The byte at 7, the theoretical score, is passed over, and so is the tournament's number
        // at 0, which differs because the events are new names.
        EXPECT_EQ(written.substr(at + 8, 60), original.substr(at + 8, 60)) << "game " << g + 1;
    }
    // The events with their year are new tournament names, added after the old ones.
    const std::string newTrn = test::ReadBytes(folder / "Wthor.Trn");
    EXPECT_EQ(test::ReadBytes(folder / "wthor.jou"), jou);
    ASSERT_GT(newTrn.size(), trn.size());
    // Old records must stay where they are, as a record's position is its number and existing .wtb
    // files refer to it. The header is left out because its count grows.
    EXPECT_EQ(newTrn.substr(16, trn.size() - 16), trn.substr(16));
    // The count at offset 8 must agree with the size of the file: each record takes 26 bytes, 25
    // for the name and one to end it.
    EXPECT_EQ(U16At(newTrn, 8), (newTrn.size() - 16) / 26);
    const ReadAll again = ReadFile(folder / "list.wtb");
    ASSERT_TRUE(again.problems.empty()) << Describe(again.problems);
    ASSERT_EQ(again.games.size(), list.games.size());
    // A tournament record holds 25 bytes: "All Japan Championships - 2025" loses its year.
    EXPECT_EQ(again.games[0].event, "All Japan Championships -");
    // at() throws when there is no warning at all, where an index would read past the end of the
    // vector.
    EXPECT_NE(report.warnings.at(0).find(
                  "Wthor.Trn: 16 names were changed to fit its 25 bytes of Latin-1"),
              std::string::npos)
        << report.warnings[0];
}

TEST(Wthor, CutsNamesToTheirRecordsWithOneWarningPerList) {
    GameRecord game;
    game.moves = {Square::At(4, 5)};
    game.result = DiscCount{64, 0};
    game.black = "Ōsaka Name Much Longer Than Nineteen";
    game.white = "Another Name Much Longer Than Nineteen";
    game.event = "A Tournament Name Far Longer Than Twenty-Five";
    TempFolder folder;
    const records::WriteReport report =
        records::WriteWthor(std::vector<GameRecord>{game, game}, folder / "cut.wtb");
    ASSERT_TRUE(report.ok) << report.reason;
    ASSERT_EQ(report.warnings.size(), 2U);
    EXPECT_NE(report.warnings[0].find("WTHOR.JOU: 2 names were changed to fit its 19 bytes"),
              std::string::npos)
        << report.warnings[0];
    EXPECT_NE(report.warnings[1].find("WTHOR.TRN: 1 name was changed to fit its 25 bytes"),
              std::string::npos)
        << report.warnings[1];
    const ReadAll again = ReadFile(folder / "cut.wtb");
    ASSERT_EQ(again.games.size(), 2U);
    // The Ō has no place in Latin-1 and becomes a single "?", although it takes two bytes in
    // UTF-8. The cut comes after that: "?saka Name Much Lon" is exactly 19 characters.
    EXPECT_EQ(again.games[1].black, "?saka Name Much Lon");
    EXPECT_EQ(again.games[1].white, "Another Name Much L");
    EXPECT_EQ(again.games[1].event, "A Tournament Name Far Lon");
    // The same name twice is one record.
    EXPECT_EQ(test::ReadBytes(folder / "WTHOR.JOU").size(), 16U + 2 * 20);
}

// A tournament keeps its players' federation numbers: a new list puts them where they were.
TEST(Wthor, ANewPlayersListStartsFromTheNumbersGiven) {
    GameRecord first;
    first.moves = {Square::At(4, 5)};
    first.black = "Gamma";
    first.white = "Zeta";
    GameRecord second = first;
    second.black = "";
    second.white = "Alpha";
    // Runs one whole write: Begin, an Add for each game, then Commit. The checks are EXPECT
    // because gtest's ASSERT returns without a value and cannot be used in a lambda that returns a
    // report, hence the explicit return when Begin gives nothing.
    const auto write = [&](const TempFolder& folder) {
        records::WthorWriteOptions options;
        options.output = folder / "t.wtb";
        options.players = {"Alpha", "", "Gamma"};
        std::string reason;
        const std::unique_ptr<records::WthorWrite> wthor =
            records::WthorWrite::Begin(options, reason);
        EXPECT_TRUE(wthor) << reason;
        if (!wthor) return records::WriteReport{};
        EXPECT_TRUE(wthor->Add(first, reason)) << reason;
        EXPECT_TRUE(wthor->Add(second, reason)) << reason;
        return wthor->Commit();
    };
    TempFolder fresh;
    const records::WriteReport report = write(fresh);
    ASSERT_TRUE(report.ok) << report.reason;
    const std::string jou = test::ReadBytes(fresh / "WTHOR.JOU");
    // Alpha 0, a number kept free, Gamma 2, then the names met: Zeta 3 and the empty name 4.
    ASSERT_EQ(jou.size(), 16U + 5 * 20);
    EXPECT_EQ(U16At(jou, 8), 5U);
    // The length is spelled out so that the zero byte after the name is compared too; built from
    // the literal alone, the string would end at "Gamma".
    EXPECT_EQ(jou.substr(16 + 2 * 20, 6), std::string("Gamma\0", 6));
    EXPECT_EQ(jou.substr(16 + 20, 20), std::string(20, '\0'));
    const std::string wtb = test::ReadBytes(fresh / "t.wtb");
    EXPECT_EQ(U16At(wtb, 16 + 2), 2U);
    EXPECT_EQ(U16At(wtb, 16 + 4), 3U);
    // The empty name of the second game gets a number of its own, 4, and does not take number 1,
    // which was kept free. Alpha is found again at 0.
    EXPECT_EQ(U16At(wtb, 16 + 68 + 2), 4U);
    EXPECT_EQ(U16At(wtb, 16 + 68 + 4), 0U);

    // A list already in the folder keeps its numbers: the one given is not laid over it.
    TempFolder listed;
    CopyLists(listed, "WTHOR.JOU", "WTHOR.TRN");
    const std::string federation = test::ReadBytes(listed / "WTHOR.JOU");
    ASSERT_TRUE(write(listed).ok);
    const std::string extended = test::ReadBytes(listed / "WTHOR.JOU");
    EXPECT_EQ(extended.substr(16, federation.size() - 16), federation.substr(16));
    // Four records are added, 80 bytes, for the names the two games hold: Gamma, Zeta, the empty
    // name and Alpha. The free place in options.players adds none.
    EXPECT_EQ(extended.size(), federation.size() + 4 * 20);
}

TEST(Wthor, RefusesGamesItCannotHoldAndWritesNothing) {
    GameRecord tooLong;
    tooLong.index = 7;
    // A game record has 60 bytes for moves, so 61 is the smallest number that cannot fit. The
    // message names the game by its own index, 7, not by its place in the vector.
    tooLong.moves.assign(61, Square::At(0, 0));
    TempFolder folder;
    const records::WriteReport report =
        records::WriteWthor(std::vector<GameRecord>{tooLong}, folder / "x.wtb");
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.reason, "game 7 has 61 moves; WTHOR holds 60 at most");
    // No game file is left behind, and no new lists either.
    EXPECT_TRUE(folder.Names().empty());
}

TEST(Wthor, LeavesABrokenListAloneAndSaysWhy) {
    TempFolder folder;
    std::string jou = test::ReadBytes(DataPath("wthor/WTHOR.JOU"));
    // Seven bytes less leave the last 20-byte record with 13, so the list no longer ends on a
    // whole record.
    jou.resize(jou.size() - 7);
    WriteBytes(folder / "WTHOR.JOU", jou);
    GameRecord game;
    // The name is one the list lacks, so the write would have to extend it.
    game.black = "Someone New";
    const records::WriteReport report =
        records::WriteWthor(std::vector<GameRecord>{game}, folder / "x.wtb");
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.reason.find("is not extended"), std::string::npos) << report.reason;
    // The refusal covers both files: the list keeps its bytes, and no .wtb appears whose numbers
    // would point to records that were not added.
    EXPECT_EQ(test::ReadBytes(folder / "WTHOR.JOU"), jou);
    EXPECT_FALSE(Exists(folder / "x.wtb"));
}

}  // namespace
}  // namespace velmo::test
