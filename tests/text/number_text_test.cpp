/*
 * Pins down how cell texts are read as numbers and how numbers are written back, including odd
 * texts a user may type and values too large to hold.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

struct ValueCase {
    const char* text;
    std::int64_t value;
};

TEST(NumberValue, ReadsTextsAsTheReadersDo) {
    // Blanks are passed over even between digits, so " 1 2" is 12 and "- 3" is -3. Any other
    // character ends the number: "7x9" is 7, and a second sign or a leading tab leaves 0.
    const ValueCase cases[] = {
        {" 5", 5},
        {"5 ", 5},
        {"05", 5},
        {"12*", 12},
        {"+45", 45},
        {"+5*", 5},
        {"  ", 0},
        {"", 0},
        {"   ", 0},
        {"+", 0},
        {"-", 0},
        {"12*", 12},
        {" 1 2", 12},
        {"-3", -3},
        {"- 3", -3},
        {" 13", 13},
        {"61", 61},
        {"00", 0},
        {"abc", 0},
        {"7x9", 7},
        {"+-5", 0},
        {"--5", 0},
        {"5-", 5},
        {"1.5", 1},
        {"\t5", 0},
        {"99999999999", 99999999999},
        {"-99999999999", -99999999999},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberValue(c.text), c.value) << '"' << c.text << '"';
}

// The limit is fifteen nines, far inside 64 bits, so the result can still be counted up.
TEST(NumberValue, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(NumberValue("99999999999999999999999999"), kNumberLimit);
    EXPECT_EQ(NumberValue("-99999999999999999999999999"), -kNumberLimit);
    // Renumbering adds one to what it reads; that must stay representable.
    EXPECT_GT(NumberValue("99999999999999999999999999") + 1, kNumberLimit);
}

// The signed form puts a blank where the minus would stand. The two-digit form keeps the last two
// digits, so 123 gives "23", while -5 already fills both places.
TEST(NumberTexts, WriteNumbersInTheirFourForms) {
    EXPECT_EQ(SignedNumberText(5), " 5");
    EXPECT_EQ(SignedNumberText(13), " 13");
    EXPECT_EQ(SignedNumberText(0), " 0");
    EXPECT_EQ(SignedNumberText(-3), "-3");
    EXPECT_EQ(PlainNumberText(5), "5");
    EXPECT_EQ(PlainNumberText(40), "40");
    EXPECT_EQ(PlainNumberText(-3), "-3");
    EXPECT_EQ(TwoDigitText(5), "05");
    EXPECT_EQ(TwoDigitText(12), "12");
    EXPECT_EQ(TwoDigitText(60), "60");
    EXPECT_EQ(TwoDigitText(0), "00");
    EXPECT_EQ(TwoDigitText(123), "23");
    EXPECT_EQ(SignedNumberText(-kNumberLimit), "-999999999999999");
    EXPECT_EQ(TwoDigitText(-5), "-5");
}

TEST(Trim, RemovesBlanksAtBothEndsOnly) {
    // Blanks inside stay, whereas NumberValue reads across them.
    EXPECT_EQ(Trim(" 5"), "5");
    EXPECT_EQ(Trim(" 1 2 "), "1 2");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("F5"), "F5");
}

}  // namespace
}  // namespace velmo
