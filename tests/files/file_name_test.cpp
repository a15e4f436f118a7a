/*
 * Checks that ProposedFileName joins tournament, players and disc counts into one name that can be
 * used as a file name, and that ShortenedToBytes cuts text at whole characters. Characters unfit
 * for a name become underscores, and texts too long for the room are shortened, the longest first.
 * Lengths are in bytes of UTF-8, so the tests place accented and wider characters right at the
 * limit. The expected names are written out in full, which fixes the separators and the brackets
 * around the counts too.
 */
#include "files/file_name.h"

#include <gtest/gtest.h>

#include "window/form.h"

namespace velmo::test {
namespace {

DiscCount Counts(int black, int white) { return {black, white}; }

TEST(ProposedFileName, TheInitialBoxesAndTheStartPosition) {
    EXPECT_EQ(ProposedFileName(kTournamentInitial, kBlackInitial, kWhiteInitial, Counts(2, 2)),
              "Date and_or Tournament and_or Round - Black Player (2) - White Player (2)");
}

TEST(ProposedFileName, CountsAreThePlainDigits) {
    EXPECT_EQ(ProposedFileName("Paris Open 2024", "Anna", "Bruno", Counts(33, 31)),
              "Paris Open 2024 - Anna (33) - Bruno (31)");
    // Empty texts leave the separators and counts in place, which is where the double spaces come
    // from.
    EXPECT_EQ(ProposedFileName("", "", "", Counts(64, 0)), " -  (64) -  (0)");
}

struct NameCase {
    const char* tournament;
    const char* name;
};

TEST(ProposedFileName, IsAlwaysAPlainFileName) {
    // Each unfit character gives one underscore: "C:\" becomes "C__". Dots stay, since without
    // slashes they cannot lead to another folder. U+0080 to U+009F take two bytes each in UTF-8
    // but still give a single underscore, while U+00A0, the next character after them, is kept.
    const NameCase cases[] = {
        {"2024/05/01 Round 3", "2024_05_01 Round 3 - B (2) - W (2)"},
        {"../../etc/passwd", ".._.._etc_passwd - B (2) - W (2)"},
        {"C:\\Games\\Final", "C__Games_Final - B (2) - W (2)"},
        {"Who? *Me* \"x\" <y> |z|", "Who_ _Me_ _x_ _y_ _z_ - B (2) - W (2)"},
        {"tab\there\nline\x7F", "tab_here_line_ - B (2) - W (2)"},
        // DEL and the C1 controls, one "_" for each.
        {"a\x7F"
         "b\u0080c\u0085\u009Fd",
         "a_b_c__d - B (2) - W (2)"},
        {"\u00a0x", "\u00a0x - B (2) - W (2)"},
        {"Gen\u00e8ve, \u00e9t\u00e9 2024", "Gen\u00e8ve, \u00e9t\u00e9 2024 - B (2) - W (2)"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.tournament);
        const std::string name = ProposedFileName(c.tournament, "B", "W", Counts(2, 2));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
}

TEST(ProposedFileName, ThePlayersNamesAreMadePlainToo) {
    EXPECT_EQ(ProposedFileName("T", "A/B", "C\\D", Counts(40, 24)), "T - A_B (40) - C_D (24)");
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The user's texts as one would type them, the counts as verification leaves them.
struct LengthCase {
    const char* name;
    std::string tournament, black, white;
    std::string proposed;
};

TEST(ProposedFileName, ANameTooLongForAFileIsCutInItsLongestTexts) {
    const std::string t250(250, 'T');
    const LengthCase cases[] = {
        {"10,000 characters of Black: Black alone is cut", "Open", std::string(10000, 'B'), "Kim",
         "Open - " + std::string(228, 'B') + " (33) - Kim (31)"},
        {"three long texts are cut to the same length", std::string(400, 'T'),
         std::string(300, 'B'), std::string(500, 'W'),
         std::string(78, 'T') + " - " + std::string(78, 'B') + " (33) - " + std::string(78, 'W') +
             " (31)"},
        {"a short text keeps all of it while two long ones share the rest", "Cup",
         std::string(300, 'B'), std::string(300, 'W'),
         "Cup - " + std::string(116, 'B') + " (33) - " + std::string(116, 'W') + " (31)"},
        {"never inside a character: 231 bytes of room end inside the sixteenth \u00e9", "Cup", "K",
         std::string(200, 'W') + Repeated("\u00e9", 20),
         "Cup - K (33) - " + std::string(200, 'W') + Repeated("\u00e9", 15) + " (31)"},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = ProposedFileName(c.tournament, c.black, c.white, Counts(33, 31));
        EXPECT_EQ(name, c.proposed);
        EXPECT_LE(name.size(), kLongestProposedName);
        // The room has to include the extension, since the name is saved with ".txt" added.
        EXPECT_LE((name + ".txt").size(), kLongestFileName);
    }
}

TEST(ProposedFileName, UpToTheLongestNameItStaysExactlyAsBuilt) {
    // " - B (2) - W (2)" takes 16 bytes.
    const std::string longest = std::string(kLongestProposedName - 16, 'T');
    EXPECT_EQ(ProposedFileName(longest, "B", "W", Counts(2, 2)), longest + " - B (2) - W (2)");
    // One byte more than fits costs exactly one T, so the result is the same name as before.
    EXPECT_EQ(ProposedFileName(longest + "T", "B", "W", Counts(2, 2)),
              longest + " - B (2) - W (2)");
    // A three-byte character that ends on the last byte of the room stays; one that would
    // end a byte past it goes.
    const std::string snowman = std::string(kLongestProposedName - 16 - 3, 'T') + "\u2603";
    EXPECT_EQ(ProposedFileName(snowman, "B", "W", Counts(2, 2)), snowman + " - B (2) - W (2)");
    // The extra T pushes the last byte of the snowman past the room. All three of its bytes go,
    // leaving the T in front of it: two fewer than the room, not three.
    EXPECT_EQ(ProposedFileName("T" + snowman, "B", "W", Counts(2, 2)),
              std::string(kLongestProposedName - 16 - 2, 'T') + " - B (2) - W (2)");
}

TEST(ProposedFileName, ControlCharactersAreCountedAsTheOneByteTheyBecome) {
    std::string tournament;
    for (int i = 0; i < 240; ++i) tournament += "\u0085";  // 480 bytes, 240 characters
    // Replacing comes before measuring: 240 characters become 240 underscores, cut to 235.
    // Measured as the 480 bytes typed, the text would have been cut to 117 characters.
    EXPECT_EQ(ProposedFileName(tournament, "B", "W", Counts(2, 2)),
              std::string(235, '_') + " - B (2) - W (2)");
}

TEST(ShortenedToBytes, NeverCutsACharacterInTwo) {
    EXPECT_EQ(ShortenedToBytes("ab\u00e9", 3), "ab");
    EXPECT_EQ(ShortenedToBytes("ab\u00e9", 4), "ab\u00e9");
    // The emoji takes four bytes, so with the letter before it 5 bytes are needed; at 4 only the
    // letter is left.
    EXPECT_EQ(ShortenedToBytes("a\U0001F600", 4), "a");
    EXPECT_EQ(ShortenedToBytes("a\U0001F600", 5), "a\U0001F600");
    EXPECT_EQ(ShortenedToBytes("abc", 0), "");
}

}  // namespace
}  // namespace velmo::test
