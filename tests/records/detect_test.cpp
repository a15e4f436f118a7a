/*
 * Checks that the format of an input is told from its bytes, not from its name. Opening bytes go
 * straight to DetectFormat, which answers with a format or with nothing; whole inputs go through
 * ReadFile, from disk or from standard input. The standard input test swaps the buffer behind
 * `std::cin`, so the buffer must be put back before anything can leave the test. Inputs that
 * cannot be read must give an exact error and no games.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "file_helpers.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::DetectFormat;
using records::Format;

TEST(Detect, KnowsEachFormatByItsContentAlone) {
    const struct {
        std::string head;
        // Empty means that no format fits. An input of no bytes is not such a case: it counts as a
        // move list without games.
        std::optional<Format> format;
    } cases[] = {
        {test::ReadBytes(DataPath("wthor/WTH_2025.wtb")).substr(0, 4096), Format::Wthor},
        {"(;GM[Othello]B[F5];)", Format::Ggf},
        {"\n  (;GM[Othello]", Format::Ggf},
        {Fixture("game-isaac.txt"), Format::Isaac},
        {Fixture("empty-isaac.txt"), Format::Isaac},
        {Fixture("game-text.txt"), Format::Text},
        {"\r\n", Format::Text},
        {"F5D6\n", Format::MoveList},
        {"f5d6\r\n", Format::MoveList},
        {"moves\tresult\tevent\tblack\twhite\nF5\n", Format::MoveList},
        {"", Format::MoveList},
        // The name lists are no games file.
        {test::ReadBytes(DataPath("wthor/WTHOR.JOU")).substr(0, 4096), std::nullopt},
        {std::string("PK\x03\x04\0\0\0\0", 8), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectFormat(c.head, c.head.size()), c.format) << c.head.substr(0, 40);
    }
    // Whatever the file is called.
    TempFolder folder;
    WriteBytes(folder / "games.wtb", "(;GM[Othello]B[F5];)");
    EXPECT_EQ(ReadFile(folder / "games.wtb").outcome.format, Format::Ggf);
}

// Standard input cannot be read twice: the bytes taken to know its format are read again as
// the start of the games.
TEST(Detect, ReadsStandardInputByItsContentToo) {
    const struct {
        std::string input;
        std::size_t games;
    } cases[] = {
        {test::ReadBytes(DataPath("tournament-games-2024.tsv")), 2833},
        {test::ReadBytes(DataPath("wthor/WTH_2025.wtb")), 2010},
        {"(;GM[Othello]B[F5];)", 1},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        // Setting the buffer also clears the stream's state, so the end of input reached in one
        // case does not carry over to the next.
        std::streambuf* const saved = std::cin.rdbuf(in.rdbuf());
        const ReadAll all = ReadFile("-");
        // This comes before the assertions because a failed ASSERT returns at once, which would
        // leave `std::cin` pointing into the destroyed `in`.
        std::cin.rdbuf(saved);
        ASSERT_TRUE(all.outcome.ok) << all.outcome.error;
        EXPECT_TRUE(all.problems.empty()) << Describe(all.problems);
        EXPECT_EQ(all.games.size(), c.games);
    }
}

TEST(Detect, AFileThatCannotBeReadIsAClearError) {
    TempFolder folder;
    // The literal is split because E is a hex digit and would be taken into the \x7F escape. The
    // length of 12 keeps the NUL bytes; the first stands at byte 4 counted from 0, which is column
    // 5 counted from 1.
    WriteBytes(folder / "binary", std::string("\x7F"
                                              "ELF\0\0\0\0\0\0\0\0",
                                              12));
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {folder / "missing.tsv",
         "cannot read " + (folder / "missing.tsv") + ": No such file or directory"},
        {folder.path(), "cannot read " + folder.path() + ": it is a folder"},
        {folder / "binary",
         folder / "binary" +
             " is not a game file of any format read here (WTHOR, GGF, PGN, CSV, move list, Text, "
             "Isaac): it holds a NUL byte at byte 4 (line 1, column 5), which no text of games "
             "holds"},
    };
    for (const auto& c : cases) {
        const ReadAll all = ReadFile(c.path);
        EXPECT_FALSE(all.outcome.ok);
        EXPECT_EQ(all.outcome.error, c.error);
        EXPECT_TRUE(all.games.empty());
    }
}

}  // namespace
}  // namespace velmo::test
