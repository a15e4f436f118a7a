// PGN transcripts and CSV exports: every game they hold, their names, results and dates.
#include <gtest/gtest.h>

#include <sstream>

#include "file_helpers.h"
#include "records/writer.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::Format;

// The first game of 2024 (White passes before move 56), 33-31.
const records::GameRecord& FirstGame() {
    // The static holds a copy of the record, not a reference into the ReadAll, which is gone once
    // this statement ends. The file is read on the first call alone and later calls share the
    // record, so a test that needs other values changes a copy, as WritesWhatItReadsBack does.
    static const records::GameRecord game =
        ReadFile(DataPath("tournament-games-2024.tsv")).games[0];
    return game;
}

// The four games differ in how they end: the first closes with its score, the second with "*", the
// third with nothing but the next Event tag, and the fourth with a score at the end of the input.
// Only the first has a blank line between its tags and its moves.
TEST(Pgn, ReadsEveryGameWithItsTags) {
    const std::string input =
        "[Event \"Club night\"]\n"
        "[Site \"Paris\"]\n"
        "[Date \"1994.06.05\"]\n"
        "[Black \"Ann \\\"the wall\\\"\"]\n"
        "[White \"Bob\"]\n"
        "[Result \"34-30\"]\n"
        "\n"
        "1. F5 D6 2. C3 {a comment\nover two lines} D3 3. c4 $1 f4! (3... F6) 34-30\n"
        "\n"
        "[Event \"Second\"]\n"
        "[Result \"1-0\"]\n"
        "1.f5 d6 2.c3 ; to the end of the line\n"
        "*\n"
        "[Event \"Third, no result\"]\n"
        "1. F5\n"
        "[Event \"Fourth\"]\n"
        "[Result \"0-01\"]\n"
        "1. F5 1-00\n";
    const ReadAll all = ReadAs(Format::Pgn, input);
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 4U);
    const records::GameRecord& first = all.games[0];
    // The brace comment, "$1", the "!" and the variation (3... F6) leave no move behind, while
    // lower-case c4 and f4 count like the others, so six squares remain.
    EXPECT_EQ(MoveString(first), "F5D6C3D3C4F4");
    EXPECT_EQ(first.event, "Club night");
    EXPECT_EQ(first.black, "Ann \"the wall\"");
    EXPECT_EQ(first.white, "Bob");
    EXPECT_EQ(first.result, (DiscCount{34, 30}));
    EXPECT_EQ(first.year, 1994);
    EXPECT_EQ(first.line, 1);
    EXPECT_EQ(MoveString(all.games[1]), "F5D6C3");
    // A winner alone is no count of discs.
    EXPECT_EQ(all.games[1].result, std::nullopt);
    EXPECT_EQ(all.games[1].line, 11);
    EXPECT_EQ(all.games[2].event, "Third, no result");
    EXPECT_EQ(MoveString(all.games[2]), "F5");
    // However written, one disc in all is a winner: "1-00" would be written back as "1-0".
    EXPECT_EQ(all.games[3].result, std::nullopt);
}

// Exports put several tags on one line as well.
TEST(Pgn, ReadsSeveralTagsOnALine) {
    // A bracket inside the quotes closes no tag, an escaped quote ends no value, and tags may
    // follow each other with a space, a tab or nothing between them.
    const ReadAll all =
        ReadAs(Format::Pgn,
               "[Event \"a ] b\"] [Black \"\\\"B\\\"\"][White \"c\"]\n"
               "[Result \"34-30\"]\n1. F5 D6 *\n[Event \"next\"]\t[Date \"1999\"]\n1. F5\n");
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 2U);
    EXPECT_EQ(all.games[0].event, "a ] b");
    EXPECT_EQ(all.games[0].black, "\"B\"");
    EXPECT_EQ(all.games[0].white, "c");
    EXPECT_EQ(all.games[0].result, (DiscCount{34, 30}));
    EXPECT_EQ(all.games[1].event, "next");
    EXPECT_EQ(all.games[1].year, 1999);
}

// Lines and columns count from 1. In the move text the column is that of the offending word: in
// "1. F5 Z9" the Z stands at 7. A fault in the tags is placed at column 1 of its line, even in the
// case with [Site], where the malformed tag itself opens at column 13.
TEST(Pgn, ReportsWhatItCannotReadAndGoesOn) {
    const struct {
        std::string game;
        int line, column;
        std::string message;
    } cases[] = {
        {"[Event \"x\"]\n1. F5 Z9 *\n", 2, 7, "not a move: \"Z9\""},
        {"[Event \"x\"]\n[Result \"33-31\"]\n1. F5 D6 31-33\n", 3, 10,
         "the result 31-33 after the moves differs from the Result tag \"33-31\""},
        {"[Event x]\n1. F5 *\n", 1, 1, "a tag must read [Name \"value\"]"},
        {"[Event \"x\"] [Site]\n1. F5 *\n", 1, 1, "a tag must read [Name \"value\"]"},
        {"[Event \"x\"] F5\n1. F5 *\n", 1, 1, "a tag must read [Name \"value\"]"},
        {"[Variant \"chess\"]\n1. e4 *\n", 1, 1,
         "not supported: the game is \"chess\", not Othello"},
        {"[FEN \"8/8/8\"]\n1. F5 *\n", 1, 1,
         "not supported: the game does not start from the standard position"},
        {"[Event \"x\"]\n1. F5 PA *\n", 2, 7, "a pass is marked but White has a move there"},
    };
    for (const auto& c : cases) {
        // The good game appended here must be the only one delivered. Its index of 2 shows that
        // the refused game keeps its number, and the single problem shows that a refused game is
        // reported once, not once for each word left in it.
        const ReadAll all = ReadAs(Format::Pgn, c.game + "[Event \"next\"]\n1. F5 D6 *\n");
        ASSERT_EQ(all.problems.size(), 1U) << c.game << Describe(all.problems);
        EXPECT_EQ(all.problems[0].message, c.message) << c.game;
        EXPECT_EQ(all.problems[0].line, c.line) << c.game;
        EXPECT_EQ(all.problems[0].column, c.column) << c.game;
        EXPECT_EQ(all.problems[0].game, 1);
        ASSERT_EQ(all.games.size(), 1U) << c.game;
        EXPECT_EQ(all.games[0].event, "next");
        EXPECT_EQ(all.games[0].index, 2);
    }
}

TEST(Pgn, WritesWhatItReadsBack) {
    records::GameRecord game = FirstGame();
    game.date = "2024.05.04";
    std::ostringstream out;
    records::WritePgnGame(game, out);
    records::GameRecord bare;
    // Square::At takes row and column from 0, so (4, 5) is the fifth row and sixth column, F5.
    // With no names, date or result set, this game makes the writer fall back on its placeholders.
    bare.moves = {Square::At(4, 5)};
    records::WritePgnGame(bare, out);
    const std::string text = out.str();
    // The prefix pins down the order of the tags, the blank line before the moves and the capital
    // letters of the squares, none of which reading the text back would prove.
    EXPECT_TRUE(text.starts_with(
        "[Event \"" + game.event + "\"]\n[Date \"2024.05.04\"]\n[Black \"" + game.black +
        "\"]\n[White \"" + game.white + "\"]\n[Result \"33-31\"]\n\n1. F5 D6 2. C3 D3"))
        << text;
    // White's pass before move 56 is written where it stands.
    EXPECT_NE(text.find("28. H3 PA 29. A6"), std::string::npos) << text;
    // A game without a result closes with "*", and a blank line parts it from the game written
    // next.
    EXPECT_NE(text.find("1. F5 *\n\n"), std::string::npos) << text;
    // The list has one element, so this loop runs once and `line` is the whole text; the inner
    // loop does the splitting.
    for (const std::string_view line : {std::string_view(text)}) {
        std::size_t start = 0;
        // `end` is the index of the next line break and `start` that of the line's first
        // character, so their difference is the length without the break, and 0 for a blank line.
        for (std::size_t end; (end = line.find('\n', start)) != line.npos; start = end + 1)
            EXPECT_LE(end - start, 79U);
    }
    TempFolder folder;
    WriteBytes(folder / "games.pgn", text);
    // ReadFile is told no format, so outcome.format shows what the reader settled on by itself.
    // ReadAs could not serve here, as it leaves the outcome at its default.
    const ReadAll all = ReadFile(folder / "games.pgn");
    EXPECT_EQ(all.outcome.format, Format::Pgn);
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 2U);
    EXPECT_EQ(all.games[0].moves, game.moves);
    EXPECT_EQ(all.games[0].result, game.result);
    EXPECT_EQ(all.games[0].black, game.black);
    EXPECT_EQ(all.games[0].year, 2024);
    // The "?" and "????.??.??" written for what the game lacks read back as nothing.
    EXPECT_EQ(all.games[1].event, "");
    EXPECT_EQ(all.games[1].black, "");
    EXPECT_EQ(all.games[1].date, "");
    EXPECT_EQ(all.games[1].year, 0);
}

// A pass spelled out in any case is a pass; a variation that runs over lines holds no move and
// no result of the game, even where it looks like one.
TEST(Pgn, ReadsAPassSpelledOutAndAVariationOverLines) {
    std::ostringstream out;
    records::WritePgnGame(FirstGame(), out);
    const std::string written = out.str();
    // The text found is "28. H3 PA 29. A6". The 27 pairs before it make 54 moves, H3 is the 55th,
    // the pass fills White's place without counting as a move, and A6 is the 56th.
    const std::size_t pass = written.find(" PA ");
    // Without this stop a missing pass would go unnoticed below: npos + 4 wraps round to 3, and
    // the input would be the whole text followed by nearly all of it again.
    ASSERT_NE(pass, std::string::npos) << written;
    // Each spelling brings its own blanks, since the cut below removes all four characters of " PA
    // ". The last one adds a variation whose second line, "A7 34-30", would give a wrong move and
    // a wrong score if it were read as the game's.
    for (const char* spelled :
         {" pass ", " PASS ", " Pass ", " {no move} pass (56. B2\nA7 34-30) "}) {
        const std::string input = written.substr(0, pass) + spelled + written.substr(pass + 4);
        const ReadAll all = ReadAs(Format::Pgn, input);
        ASSERT_TRUE(all.problems.empty()) << input << Describe(all.problems);
        ASSERT_EQ(all.games.size(), 1U) << input;
        EXPECT_EQ(all.games[0].moves, FirstGame().moves) << input;
        EXPECT_EQ(all.games[0].result, (DiscCount{33, 31})) << input;
    }
}

// Comments stand anywhere: before the first game, between games and between tags they start no
// game, and a comment that ends on a line that opens a variation loses none of the moves between.
TEST(Pgn, CommentsStartNoGameAndHideNoMove) {
    const struct {
        std::string input;
        std::vector<std::string> moves;
        std::vector<int> lines;
    } cases[] = {
        {"; made by hand\n{ a note\nover lines }\n[Event \"a\"]\n1. F5 *\n\n; between\n{ x }\n"
         "[Event \"b\"]\n1. F5 D6 *\n",
         {"F5", "F5D6"},
         {4, 9}},
        {"[Event \"a\"]\n{ a note }\n[Black \"b\"]\n1. F5 *\n", {"F5"}, {1}},
        {"[Event \"a\"]\n1. F5 {a comment\nover} D6 (2. C3\nD3) 2. C3 *\n", {"F5D6C3"}, {1}},
        {"[Event \"a\"]\n1. F5 (1... F6 {a comment\nover} F4) D6\n*\n", {"F5D6"}, {1}},
    };
    for (const auto& c : cases) {
        const ReadAll all = ReadAs(Format::Pgn, c.input);
        EXPECT_TRUE(all.problems.empty()) << c.input << Describe(all.problems);
        // The loop below indexes the games by the expected count, so a wrong number of games has
        // to end the test here.
        ASSERT_EQ(all.games.size(), c.moves.size()) << c.input;
        for (std::size_t k = 0; k < c.moves.size(); ++k) {
            EXPECT_EQ(MoveString(all.games[k]), c.moves[k]) << c.input;
            EXPECT_EQ(all.games[k].line, c.lines[k]) << c.input;
        }
    }
    // The comment between Event and Black must not split the tags over two games, so both values
    // are looked for in one record.
    const ReadAll tagged = ReadAs(Format::Pgn, cases[1].input);
    ASSERT_EQ(tagged.games.size(), 1U);
    EXPECT_EQ(tagged.games[0].event, "a");
    EXPECT_EQ(tagged.games[0].black, "b");
}

TEST(Csv, ReadsTheColumnsTheHeaderNamesInAnyOrderAndCase) {
    // The header alone decides what a column means: Id raises no problem though nothing is taken
    // from it, and WHITE matches in spite of its case. Inside quotes a comma is plain text and a
    // doubled quote stands for one.
    const std::string input =
        "Id,WHITE,game_moves,Winner,Black,event\r\n"
        "17,\"Bob, Jr.\",f5d6c3d3c4,1,Ann,\"Cup \"\"A\"\"\"\r\n"
        "\r\n"
        "18,Carl,F5F6,-1,Dora,\r\n";
    const ReadAll all = ReadAs(Format::Csv, input);
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 2U);
    EXPECT_EQ(MoveString(all.games[0]), "F5D6C3D3C4");
    EXPECT_EQ(all.games[0].white, "Bob, Jr.");
    EXPECT_EQ(all.games[0].black, "Ann");
    EXPECT_EQ(all.games[0].event, "Cup \"A\"");
    EXPECT_EQ(all.games[0].winner, 1);
    EXPECT_EQ(all.games[0].line, 2);
    EXPECT_EQ(all.games[1].winner, -1);
    EXPECT_EQ(all.games[1].line, 4);
    // The header is no game, and its columns are no moves.
    TempFolder folder;
    WriteBytes(folder / "export.csv", input);
    const ReadAll file = ReadFile(folder / "export.csv");
    EXPECT_EQ(file.outcome.format, Format::Csv);
    EXPECT_EQ(file.games.size(), 2U);
    // Semicolons and tabs separate as commas do.
    const ReadAll semicolons = ReadAs(Format::Csv, "moves;result\nF5D6;3-1\n");
    ASSERT_EQ(semicolons.games.size(), 1U) << Describe(semicolons.problems);
    // The score is taken as the column gives it, not worked out from the moves: after F5 D6 the
    // board stands at 3-3.
    EXPECT_EQ(semicolons.games[0].result, (DiscCount{3, 1}));
}

// Columns count characters of the line, not cells: in "1,f5z9,1" the z is the fifth character.
// When two cells contradict each other, as a winner of -1 and 40-24 do, neither is singled out and
// the column is 1.
TEST(Csv, ReportsWhatItCannotReadWithItsPlace) {
    const struct {
        std::string line;
        int column;
        std::string message;
    } cases[] = {
        {"1,f5z9,1", 5, "not a move: \"z9\""},
        {"1,\"f5d6,1", 3, "the quote that opens here never closes on its line"},
        {"1,f5d6,2", 8, "the winner \"2\" is not 1 (Black), 0 (a draw) or -1 (White)"},
        {"1,f5d6,1,64-65", 10, "the result \"64-65\" is not black-white discs, such as 33-31"},
        {"1,f5d6,-1,40-24", 1, "the winner column says -1 but the result is 40-24"},
    };
    for (const auto& c : cases) {
        // The good row after the broken one leaves winner and result empty, which is no problem.
        // It is the second game, so its index is 2 even though the first was refused.
        const ReadAll all = ReadAs(Format::Csv, "id,moves,winner,result\n" + c.line + "\n2,f5,,\n");
        ASSERT_EQ(all.problems.size(), 1U) << c.line << Describe(all.problems);
        EXPECT_EQ(all.problems[0].message, c.message) << c.line;
        EXPECT_EQ(all.problems[0].line, 2);
        EXPECT_EQ(all.problems[0].column, c.column) << c.line;
        ASSERT_EQ(all.games.size(), 1U);
        EXPECT_EQ(all.games[0].index, 2);
    }
    // A first line without the named columns is not tried as a game: it gives one problem.
    const ReadAll noHeader = ReadAs(Format::Csv, "f5d6,1\n");
    ASSERT_EQ(noHeader.problems.size(), 1U);
    EXPECT_EQ(noHeader.problems[0].message,
              "the first line must name the columns, one of them moves or game_moves");
}

// A tab does not settle the matter. "moves, result" split by a tab is the head of a move list, yet
// further columns such as event and black, or the name game_moves, make it CSV. A byte order mark
// before the header changes nothing.
TEST(Detect, PgnAndCsvAreNeverReadAsMoveLists) {
    const struct {
        std::string head;
        Format format;
    } cases[] = {
        {"[Event \"x\"]\n1. F5 *\n", Format::Pgn},
        {"\n\n[Black \"x\"]\n", Format::Pgn},
        // What PGN lets a file open with before its first tag.
        {"; made by hand\n%escaped\n\n{ a note\nover lines }\n{one}\n[Event \"x\"]\n", Format::Pgn},
        {"\xEF\xBB\xBFid,game_moves\n1,f5\n", Format::Csv},
        {"moves,winner\nf5,1\n", Format::Csv},
        {"game_moves\twinner\nf5\t1\n", Format::Csv},
        {"moves\tresult\tevent\tblack\twhite\tdate\nf5\n", Format::Csv},
        {"moves\tresult\nf5\n", Format::MoveList},
    };
    for (const auto& c : cases)
        EXPECT_EQ(records::DetectFormat(c.head, c.head.size()), c.format) << c.head;
}

}  // namespace
}  // namespace velmo::test
