/*
 * Checks the conversion between UTF-8 and Windows-1252 from both sides. A table fixes the bytes
 * and the replacement flag for sound and malformed UTF-8, a few texts are read back, and a last
 * test sends each byte from 1 to 255 there and back.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

namespace velmo::test {
namespace {

struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string bytes;
    bool replaced;
};

TEST(ToWindows1252, EveryCharacterBecomesOneByte) {
    const ConversionCase cases[] = {
        {"ASCII passes unchanged", "F5 - Black Player (33)", "F5 - Black Player (33)", false},
        {"control characters pass too", std::string("a\tb\0c", 5), std::string("a\tb\0c", 5),
         false},
        {"\u00e9, \u00fc and \u00df", "Coupe d'\u00e9t\u00e9 J\u00fcrgen Gro\u00df",
         "Coupe d'\xE9t\xE9 J\xFCrgen Gro\xDF", false},
        {"the euro sign and typographic quotes of the code page", "\u20ac \u201cx\u201d",
         "\x80 \x93x\x94", false},
        {"a character outside the code page", "\u014cno", "?no", true},
        {"one \"?\" for each such character, whatever its length", "a\u2603b\U0001F600c", "a?b?c",
         true},
        {"a stray continuation byte", "a\x80z", "a?z", true},
        {"a lead byte without its continuation", "a\xC3z", "a?z", true},
        {"an incomplete character at the end", "ab\xE2\x98", "ab??", true},
        {"an overlong form", "\xC0\xAF", "??", true},
        {"an encoded surrogate", "x\xED\xA0\x80", "x???", true},
        {"bytes that never occur in UTF-8", "\xFF\xFE", "??", true},
        {"a code point the code page leaves undefined", "\u0081", "?", true},
        {"nothing", "", "", false},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CodePageText text = ToWindows1252(c.utf8);
        EXPECT_EQ(text.bytes, c.bytes);
        EXPECT_EQ(text.replaced, c.replaced);
    }
}

TEST(FromWindows1252, GivesBackTheCharactersForShowingThem) {
    EXPECT_EQ(FromWindows1252("Gen\xE8ve \x80"), "Gen\u00e8ve \u20ac");
    // Byte 81 has no character in the code page, so it is shown as "?".
    EXPECT_EQ(FromWindows1252("a\x81z"), "a?z");
    EXPECT_EQ(FromWindows1252(""), "");
}

TEST(ToWindows1252, EveryCharacterOfTheCodePageSurvivesTheRoundTrip) {
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = FromWindows1252(byte);
        // The second condition keeps byte 63 in the test, whose proper text is "?".
        if (utf8 == "?" && b != '?') continue;  // undefined in the code page
        SCOPED_TRACE(b);
        EXPECT_EQ(ToWindows1252(utf8).bytes, byte);
    }
}

}  // namespace
}  // namespace velmo::test
