/*
 * Checks the conversions between game values and their text: move strings, summaries, results,
 * lists of squares, and the trimming and lower-casing of text. Results are tested in both
 * directions, and reading one gives no value when the text does not fit.
 */
#include "notation/notation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmo::test {
namespace {

// Dereferences the result unchecked, so the name has to be that of a real square.
Square At(const char* name) { return *Square::FromName(name); }

TEST(Notation, MovesSummaryAndResultAsTheWindowShowsThem) {
    // Moves are stored from index 1, which is why the array has one slot more than kMaxMove.
    std::array<Square, kMaxMove + 1> moves{};
    moves[1] = At("F5");
    moves[2] = At("D6");
    moves[3] = At("C3");
    EXPECT_EQ(MoveString(moves, 3), "F5D6C3");
    EXPECT_EQ(MoveString(moves, 2), "F5D6");
    EXPECT_EQ(MoveString(moves, 0), "");
    EXPECT_EQ(SummaryText(0, {2, 2}), "0: 2-2");
    EXPECT_EQ(SummaryText(60, {33, 31}), "60: 33-31");
    EXPECT_EQ(ResultText({0, 64}), "0-64");
}

TEST(Notation, ReadsAResultBothCountsAroundOneDash) {
    const struct {
        const char* text;
        // The limit holds for each count and includes leading zeros: "0064-0" has four digits and
        // fails at 3, while "999-0" passes.
        std::size_t maxDigits;
        std::optional<DiscCount> read;
    } cases[] = {
        {"33-31", kAnyDigits, DiscCount{33, 31}},
        {" 33 -\t31\n", kAnyDigits, DiscCount{33, 31}},
        {"0064-0", kAnyDigits, DiscCount{64, 0}},
        {"0064-0", 3, std::nullopt},
        {"999-0", 3, DiscCount{999, 0}},
        {"70-0", kAnyDigits, DiscCount{70, 0}},  // judging the counts is the caller's
        {"33:31", kAnyDigits, std::nullopt},
        {"33-", kAnyDigits, std::nullopt},
        {"-31", kAnyDigits, std::nullopt},
        {"-0-5", kAnyDigits, std::nullopt},
        {"33--31", kAnyDigits, std::nullopt},
        {"+33-31", kAnyDigits, std::nullopt},
        {"3 3-31", kAnyDigits, std::nullopt},
        {"33-31x", kAnyDigits, std::nullopt},
        {"", kAnyDigits, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadResultText(c.text, c.maxDigits), c.read) << '"' << c.text << '"';
    }
}

TEST(Notation, ListsSquaresJoiningTheLastTwo) {
    EXPECT_EQ(SquareList({}), "");
    // A single square needs no joining word; with more, "or" is used unless another is given.
    EXPECT_EQ(SquareList({At("C4")}), "C4");
    EXPECT_EQ(SquareList({At("C4"), At("E6")}), "C4 or E6");
    EXPECT_EQ(SquareList({At("A1"), At("C2"), At("E1")}, "and"), "A1, C2 and E1");
}

TEST(Notation, BlanksAndCase) {
    EXPECT_EQ(TrimBlanks(" \t\r\n F5 d6 \v\f"), "F5 d6");
    EXPECT_EQ(TrimBlanks("  "), "");
    EXPECT_FALSE(IsBlank(','));
    // Only ASCII letters change; the byte 0xC9 has to come through as it is.
    EXPECT_EQ(LowerCase("PA Pass F5 \xC9"), "pa pass f5 \xC9");
}

}  // namespace
}  // namespace velmo::test
