// The window's Text and Isaac files read back.
#include <gtest/gtest.h>

#include "file_helpers.h"
#include "files/save_formats.h"
#include "records/sheet.h"
#include "records/writer.h"
#include "records_helpers.h"
#include "sheets.h"

namespace velmo::test {
namespace {

using records::Format;

const std::string kFirstGame2024 = kSampleGame;

TEST(SheetFiles, ReadsTheWindowsIsaacFile) {
    // The file holds a diagram with move numbers in its cells, and the moves in playing order have
    // to be recovered from it. The cell texts are kept beside them, row by row from the top left
    // corner.
    const ReadAll all = ReadAs(Format::Isaac, Fixture("game-isaac.txt"));
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 1U);
    const records::GameRecord& game = all.games[0];
    EXPECT_EQ(game.event, "All Japan Championships - 2024");
    EXPECT_EQ(game.black, "Urano Kento");
    EXPECT_EQ(game.white, "Ohno Tomohiro");
    EXPECT_EQ(MoveString(game), kFirstGame2024);
    ASSERT_TRUE(game.cells.has_value());
    EXPECT_EQ((*game.cells)[0], "47");
    EXPECT_EQ((*game.cells)[1], "49");
    // The centre squares show the starting discs and are read as empty.
    for (int centre : {27, 28, 35, 36})
        EXPECT_EQ((*game.cells)[static_cast<std::size_t>(centre)], "");
    // Writing must give the fixture byte for byte, so the starting discs have to reappear although
    // their cells were read as empty.
    EXPECT_EQ(records::IsaacBytes(game).bytes, Fixture("game-isaac.txt"));
}

TEST(SheetFiles, ReadsCellsAsTheyStandWhateverTheirWidth) {
    // The texts probe the edges of a two-character field: wider ones, a blank in front, a blank
    // behind, and a letter that takes two bytes in UTF-8 but one character in the cell. The other
    // cells stay empty.
    std::array<std::string, 64> cells;
    cells[0] = "100";
    cells[1] = " 5";
    cells[2] = "12 ";
    cells[3] = "é";
    cells[63] = "ab cd";
    const CodePageText bytes = IsaacFileBytes(IsaacHeading{"Open de Paris", "Lévy", "Noël"}, cells);
    const ReadAll all = ReadAs(Format::Isaac, bytes.bytes);
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 1U);
    // A text that fits its two-character field is written, and read, in it.
    cells[2] = "12";
    // This also fails when the game carries no cells at all, since an empty optional differs from
    // every array.
    EXPECT_EQ(all.games[0].cells, cells);
    EXPECT_EQ(all.games[0].black, "Lévy");
    EXPECT_EQ(all.games[0].white, "Noël");
    // Numbers are taken from the texts as they stand: 100 passes although no game has that many
    // moves, and the blank in " 5" is ignored.
    EXPECT_EQ(records::RecordSheetNumbers(all.games[0])[0], 100);
    EXPECT_EQ(records::RecordSheetNumbers(all.games[0])[1], 5);
}

// Older files wrote a renumbered " 54" as it stood, in cells wider than two characters.
TEST(SheetFiles, ReadsTheWiderCellsOfOlderFiles) {
    const std::string current = Fixture("game-isaac.txt");
    std::string older;
    // Builds the wider layout from the current one. A frame character gets a blank on both sides,
    // or only behind it at the start of a line, so a cell grows from two characters to four;
    // doubling the line characters widens the borders to match. Calling back() needs text before
    // the first frame character, which the heading lines provide.
    for (char c : current) {
        if (c == '\xB3') {
            older += older.back() == '\n' ? "\xB3 " : " \xB3 ";
        } else if (c == '\xC4') {
            older += "\xC4\xC4";
        } else {
            older += c;
        }
    }
    const ReadAll now = ReadAs(Format::Isaac, current);
    const ReadAll then = ReadAs(Format::Isaac, older);
    ASSERT_TRUE(then.problems.empty()) << Describe(then.problems);
    ASSERT_EQ(then.games.size(), 1U);
    EXPECT_EQ(then.games[0].cells, now.games.at(0).cells);
    EXPECT_EQ(MoveString(then.games[0]), kFirstGame2024);
}

TEST(SheetFiles, ReportsADiagramItCannotReadWithItsLine) {
    const std::string good = Fixture("game-isaac.txt");
    const auto lineStart = [&](int line) {
        std::size_t at = 0;
        for (int k = 1; k < line; ++k) at = good.find('\n', at) + 1;
        return at;
    };
    const struct {
        std::string bytes;
        int line;
        const char* message;
    } cases[] = {
        {good.substr(0, lineStart(11)), 11, "the diagram ends after line 10 of 20"},
        {good.substr(0, lineStart(4)) + "x" + good.substr(lineStart(4)), 4,
         "the diagram's top border is missing"},
        {good.substr(0, lineStart(7) + 1) + good.substr(lineStart(7) + 6), 7,
         "the row holds 7 cells, not 8"},
        {good.substr(0, lineStart(9) + 2) + "\xB3" + good.substr(lineStart(9) + 2), 9,
         "the row holds more than 8 cells"},
        {good.substr(0, lineStart(8)) + good.substr(lineStart(9)), 8,
         "a line between two rows of the diagram is missing"},
        {good.substr(0, lineStart(7)) + "x" + good.substr(lineStart(7) + 1), 7,
         "a row of the diagram must start with its frame"},
        // A ninth row and its line, after the eighth.
        {good.substr(0, lineStart(21)) + good.substr(lineStart(19), lineStart(21) - lineStart(19)),
         21, "the diagram holds a ninth row here; a sheet has eight"},
    };
    for (const auto& c : cases) {
        const ReadAll all = ReadAs(Format::Isaac, c.bytes);
        ASSERT_EQ(all.problems.size(), 1U) << c.message;
        EXPECT_EQ(all.problems[0].line, c.line) << c.message;
        EXPECT_EQ(all.problems[0].message, c.message);
        // Damage to the diagram costs the file its only game, unlike text that follows a complete
        // diagram.
        EXPECT_TRUE(all.games.empty());
    }
}

TEST(SheetFiles, TextAfterTheDiagramIsANoteThatLosesNoGame) {
    const ReadAll all =
        ReadAs(Format::Isaac, Fixture("game-isaac.txt") + "\r\nSigned: the arbiter\r\n");
    ASSERT_EQ(all.games.size(), 1U);
    ASSERT_EQ(all.problems.size(), 1U);
    EXPECT_EQ(all.problems[0].message, "more after the diagram, which is not read");
    // A problem with refused unset is a remark: the game was handed over as well.
    EXPECT_FALSE(all.problems[0].refused);
}

TEST(SheetFiles, ReadsTheWindowsTextFile) {
    const ReadAll all = ReadAs(Format::Text, Fixture("game-text.txt"));
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 1U);
    EXPECT_EQ(MoveString(all.games[0]), kFirstGame2024);
    ASSERT_TRUE(all.games[0].cells.has_value());
    EXPECT_EQ((*all.games[0].cells)[0], "47");
    EXPECT_EQ(records::TextBytes(all.games[0]), Fixture("game-text.txt"));
    // A sheet without moves is still a game, so the caller gets one record with an empty move
    // list.
    const ReadAll empty = ReadAs(Format::Text, Fixture("empty-text.txt"));
    ASSERT_EQ(empty.games.size(), 1U);
    EXPECT_TRUE(empty.games[0].moves.empty());
}

TEST(SheetFiles, CellTextsOfAMoveListPutEachMoveOnItsSquare) {
    // The record has moves but no cells, so the texts must be made from the moves: the position in
    // the list, from 1, written with two digits.
    records::GameRecord game;
    game.moves = {*Square::FromName("F5"), *Square::FromName("D6"), *Square::FromName("C3")};
    const std::array<std::string, 64> texts = records::CellTexts(game);
    EXPECT_EQ(texts[static_cast<std::size_t>(Square::FromName("F5")->Cell())], "01");
    EXPECT_EQ(texts[static_cast<std::size_t>(Square::FromName("D6")->Cell())], "02");
    EXPECT_EQ(texts[static_cast<std::size_t>(Square::FromName("C3")->Cell())], "03");
    // Counting the filled cells shows that the other 61, the centre among them, stay empty.
    int filled = 0;
    for (const std::string& text : texts) filled += text.empty() ? 0 : 1;
    EXPECT_EQ(filled, 3);
    EXPECT_EQ(
        records::RecordSheetNumbers(game)[static_cast<std::size_t>(Square::FromName("C3")->Cell())],
        3);
}

TEST(SheetFiles, ProposesTheWindowsFileName) {
    const ReadAll all = ReadAs(Format::Isaac, Fixture("game-isaac.txt"));
    ASSERT_EQ(all.games.size(), 1U);
    // An Isaac file carries no result, so the disc counts 33 and 31 in the name have to be worked
    // out from the sheet itself.
    EXPECT_EQ(records::RecordFileName(all.games[0]),
              "All Japan Championships - 2024 - Urano Kento (33) - Ohno Tomohiro (31)");
}

}  // namespace
}  // namespace velmo::test
