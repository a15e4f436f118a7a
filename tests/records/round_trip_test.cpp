// Each format writes the real games of 2024 and reads them back to the same games.
#include <gtest/gtest.h>

#include <sstream>

#include "file_helpers.h"
#include "records/writer.h"
#include "records_helpers.h"
#include "text/code_page.h"

namespace velmo::test {
namespace {

using records::Format;
using records::GameRecord;

// The file is read and checked once, on the first call, and later calls share the list. The checks
// are of the non-fatal kind, so a shortfall is reported in the test that happens to call first,
// and the list is returned all the same.
const std::vector<GameRecord>& Games2024() {
    static const std::vector<GameRecord> games = [] {
        ReadAll all = ReadFile(DataPath("tournament-games-2024.tsv"));
        EXPECT_TRUE(all.problems.empty()) << Describe(all.problems);
        EXPECT_EQ(all.games.size(), 2833U);
        return all.games;
    }();
    return games;
}

// What a WTHOR list keeps of a name: its first bytes in Latin-1, without blanks at the end.
std::string Cut(const std::string& name, std::size_t bytes) {
    // The cut counts Latin-1 bytes, where an accented letter is one byte: "Noël" takes four,
    // against five in UTF-8. Cutting the UTF-8 text would keep too little and could split a
    // letter.
    std::string kept = FromLatin1(ToLatin1(name).bytes.substr(0, bytes));
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return kept;
}

// With names false only moves and indexes are compared, not results or names. A width of 0 means
// that the format keeps the whole text. The size check comes first because the loop indexes both
// lists; when it fails, it leaves this function only and the calling test goes on.
void ExpectSameGames(const std::vector<GameRecord>& read, bool names = true,
                     std::size_t nameBytes = 0, std::size_t eventBytes = 0) {
    const std::vector<GameRecord>& games = Games2024();
    ASSERT_EQ(read.size(), games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        EXPECT_EQ(read[i].moves, games[i].moves);
        EXPECT_EQ(read[i].index, static_cast<int>(i) + 1);
        if (!names) continue;
        EXPECT_EQ(read[i].result, games[i].result);
        const auto name = [](const std::string& text, std::size_t bytes) {
            return bytes ? Cut(text, bytes) : text;
        };
        EXPECT_EQ(read[i].event, name(games[i].event, eventBytes));
        EXPECT_EQ(read[i].black, name(games[i].black, nameBytes));
        EXPECT_EQ(read[i].white, name(games[i].white, nameBytes));
    }
}

TEST(RoundTrip, MoveList) {
    std::ostringstream out;
    records::WriteMoveList(Games2024(), out);
    const ReadAll again = ReadAs(Format::MoveList, out.str());
    EXPECT_TRUE(again.problems.empty()) << Describe(again.problems);
    ExpectSameGames(again.games);
    // The list is the layout of the test data itself.
    EXPECT_EQ(out.str(), test::ReadBytes(DataPath("tournament-games-2024.tsv")));
}

TEST(RoundTrip, Ggf) {
    std::ostringstream out;
    for (const records::GameRecord& game : Games2024()) records::WriteGgfGame(game, out);
    const ReadAll again = ReadAs(Format::Ggf, out.str());
    EXPECT_TRUE(again.problems.empty()) << Describe(again.problems);
    ExpectSameGames(again.games);
    // Writing the read games again must give the same bytes, which also covers what
    // ExpectSameGames does not compare.
    std::ostringstream twice;
    for (const records::GameRecord& game : again.games) records::WriteGgfGame(game, twice);
    EXPECT_EQ(twice.str(), out.str());
}

TEST(RoundTrip, Wthor) {
    TempFolder folder;
    const records::WriteReport report = records::WriteWthor(Games2024(), folder / "WTH_2024.wtb");
    ASSERT_TRUE(report.ok) << report.reason;
    const ReadAll again = ReadFile(folder / "WTH_2024.wtb");
    EXPECT_TRUE(again.problems.empty()) << Describe(again.problems);
    // Players' names come back cut to 19 bytes and events to 25.
    ExpectSameGames(again.games, true, 19, 25);
    // Writing what was read gives the same games file, the date aside, and leaves the lists alone.
    const std::string jou = test::ReadBytes(folder / "WTHOR.JOU");
    ASSERT_TRUE(records::WriteWthor(again.games, folder / "again.wtb").ok);
    EXPECT_EQ(test::ReadBytes(folder / "again.wtb").substr(4),
              test::ReadBytes(folder / "WTH_2024.wtb").substr(4));
    EXPECT_EQ(test::ReadBytes(folder / "WTHOR.JOU"), jou);
}

TEST(RoundTrip, TextAndIsaacFileByFile) {
    std::vector<GameRecord> text;
    std::vector<GameRecord> isaac;
    for (const GameRecord& game : Games2024()) {
        ReadAll fromText = ReadAs(Format::Text, records::TextBytes(game));
        ReadAll fromIsaac = ReadAs(Format::Isaac, records::IsaacBytes(game).bytes);
        ASSERT_EQ(fromText.games.size(), 1U) << Describe(fromText.problems);
        ASSERT_EQ(fromIsaac.games.size(), 1U) << Describe(fromIsaac.problems);
        text.push_back(std::move(fromText.games[0]));
        isaac.push_back(std::move(fromIsaac.games[0]));
        // Each game was read alone, so its index says nothing about its place among all. It is set
        // to the size after the push, 1 for the first game, as ExpectSameGames wants.
        text.back().index = isaac.back().index = static_cast<int>(text.size());
        // Isaac holds no result; everything else comes back.
        isaac.back().result = game.result;
    }
    // The Text games are compared by moves and indexes alone, the Isaac games by names too.
    ExpectSameGames(text, false);
    ExpectSameGames(isaac);
}

}  // namespace
}  // namespace velmo::test
