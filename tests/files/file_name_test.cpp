#include "files/file_name.h"

#include <gtest/gtest.h>

#include "window/form.h"

namespace velmo::test {
namespace {

GameState Counts(int black, int white) {
    GameState game;
    game.BlackDiscs = black;
    game.WhiteDiscs = static_cast<std::int16_t>(white);
    return game;
}

TEST(ProposedFileName, TheInitialBoxesAndTheStartPosition) {
    EXPECT_EQ(ProposedFileName(kTournamentInitial, kBlackInitial, kWhiteInitial, Counts(2, 2)),
              "Date and_or Tournament and_or Round - Black Player (2) - White Player (2)");
}

TEST(ProposedFileName, CountsAreThePlainDigits) {
    EXPECT_EQ(ProposedFileName("Paris Open 2024", "Anna", "Bruno", Counts(33, 31)),
              "Paris Open 2024 - Anna (33) - Bruno (31)");
    EXPECT_EQ(ProposedFileName("", "", "", Counts(64, 0)), " -  (64) -  (0)");
}

struct NameCase {
    const char* tournament;
    const char* name;
};

TEST(ProposedFileName, IsAlwaysAPlainFileName) {
    const NameCase cases[] = {
        {"2024/05/01 Round 3", "2024_05_01 Round 3 - B (2) - W (2)"},
        {"../../etc/passwd", ".._.._etc_passwd - B (2) - W (2)"},
        {"C:\\Games\\Final", "C__Games_Final - B (2) - W (2)"},
        {"Who? *Me* \"x\" <y> |z|", "Who_ _Me_ _x_ _y_ _z_ - B (2) - W (2)"},
        {"tab\there\nline\x7F", "tab_here_line_ - B (2) - W (2)"},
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

}  // namespace
}  // namespace velmo::test
