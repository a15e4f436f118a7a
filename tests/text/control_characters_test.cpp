/*
 * Checks that control characters, both the single-byte ones and the two-byte C1 range of UTF-8,
 * are found with their length and that OneLine turns each run of them into one blank.
 */
#include "text/control_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::testing {
namespace {

struct LineCase {
    const char* name;
    std::string text;
    std::string line;
};

TEST(OneLine, EachRunOfControlCharactersIsOneBlank) {
    const LineCase cases[] = {
        {"a line feed", "Round\n1", "Round 1"},
        {"CR LF is one run", "Carl\r\nDe", "Carl De"},
        {"a tab", "Open\t2024", "Open 2024"},
        {"a long run of several kinds",
         "a\r\n\r\n\t\x01\x1F\x7F"
         "b",
         "a b"},
        {"DEL", "x\x7Fy", "x y"},
        {"the first and the last C1 control", "x\u0080y\u009Fz", "x y z"},
        {"NEL, the C1 line break", "Round\u00851", "Round 1"},
        {"a NUL byte", std::string("a\0b", 3), "a b"},
        {"breaks at both ends stay blanks", "\nRound 1\r\n", " Round 1 "},
        {"blanks are no control characters", "a  b", "a  b"},
        {"characters just past C1 stay", "\u00a0\u00e9t\u00e9 \u00ff",
         "\u00a0\u00e9t\u00e9 \u00ff"},
        {"characters outside the code page stay", "Cup \u2603", "Cup \u2603"},
        {"a lone C2 byte at the end stays", "x\xC2", "x\xC2"},
        {"the empty text", "", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OneLine(c.text), c.line);
    }
}

// 0 stands for "no control character here", and also answers an index at the end of the text, as
// in the last line.
TEST(ControlCharacterAt, GivesTheLengthOfTheCharacter) {
    EXPECT_EQ(ControlCharacterAt("\n", 0), 1u);
    EXPECT_EQ(ControlCharacterAt("a\u0085", 1), 2u);
    EXPECT_EQ(ControlCharacterAt("a\u0085", 0), 0u);
    EXPECT_EQ(ControlCharacterAt("\u00a0", 0), 0u);
    EXPECT_EQ(ControlCharacterAt("a", 1), 0u);
}

}  // namespace
}  // namespace velmo::testing
