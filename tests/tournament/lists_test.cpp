/*
 * Checks the readers for pairings and players on small lists written into the tests. Each reader
 * returns the rows it could take together with a problem for each line it could not, so one bad
 * line does not cost the rest. The tests compare both parts in full, message texts included, which
 * means that rewording a message breaks them. UnknownPlayers then sets the pairings against a
 * players list.
 */
#include "tournament/lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmo::tournament {
namespace {

TEST(PairingsTest, ReadsRowsInAnySeparatorWithOrWithoutHeading) {
    // The three texts write the same two pairings with commas, semicolons and tabs. In a quoted
    // field a doubled quote stands for one, while quotes inside an unquoted field are kept as they
    // are. A missing result and an empty one both leave the result unset.
    const std::vector<Pairing> expected = {
        {1, 1, "Urano Kento", "Ohno Tomohiro", DiscCount{33, 31}},
        {1, 2, "Lee, Ann", "Bo \"Big\" Chen", {}},
    };
    const char* texts[] = {
        "round,table,black,white,result\r\n1,1,Urano Kento,Ohno Tomohiro,33-31\r\n"
        "1, 2 ,\"Lee, Ann\",\"Bo \"\"Big\"\" Chen\"\r\n",
        "1;1;Urano Kento;Ohno Tomohiro;33-31\n1;2;\"Lee, Ann\";Bo \"Big\" Chen;\n",
        "# round 1\n\n1\t1\tUrano Kento\tOhno Tomohiro\t33 - 31\n1\t2\tLee, Ann\tBo \"Big\" Chen\n",
    };
    for (const char* text : texts) {
        const PairingList list = ReadPairings(text);
        EXPECT_EQ(list.pairings, expected) << text;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(list.problems.empty()) << text << list.problems.front().message;
    }
}

TEST(PairingsTest, NamesEveryLineItCannotTake) {
    const std::string text =
        "round,table,black,white\n"  // 1
        "1,1,A,B\n"                  // 2
        "1,2,C\n"                    // 3
        "x,3,C,D\n"                  // 4
        "1,0,C,D\n"                  // 5
        "1,1,E,F\n"                  // 6
        "1,4,G,H,33:31\n"            // 7
        "1,5,G,,\n"                  // 8
        "1,6,\"G,H\n"                // 9
        "1,7,G,H,33-31,extra\n"      // 10
        "2,1,A,B,70-0\n";            // 11
    const PairingList list = ReadPairings(text);
    EXPECT_EQ(list.pairings, (std::vector<Pairing>{{1, 1, "A", "B", {}}}));
    // Runs parallel to the pairings and gives the line each came from, which UnknownPlayers needs
    // for its messages.
    EXPECT_EQ(list.lines, std::vector<int>{2});
    const std::vector<ListProblem> expected = {
        {3, "4 fields wanted (round, table, black, white), 3 found"},
        {4, "the round \"x\" is not a number from 1"},
        {5, "the table \"0\" is not a number from 1"},
        {6, "round 1 table 1 again (first on line 2)"},
        {7, "the result \"33:31\" is not black-white discs, such as 33-31"},
        {8, "a player's name is empty"},
        {9, "a quote that is never closed"},
        {10, "more than 5 fields (round, table, black, white, result)"},
        {11, "the result \"70-0\" is not black-white discs, such as 33-31"},
    };
    EXPECT_EQ(list.problems, expected);
}

TEST(PairingsTest, NamesPlayersTheListLacksWithTheirLines) {
    const PairingList list = ReadPairings("1,1,A,B\n1,2,C,Dee\n");
    const std::vector<Player> players = {{"A", "", {}}, {"B", "", {}}, {"C", "", {}}};
    EXPECT_EQ(UnknownPlayers(list, players),
              (std::vector<ListProblem>{{2, "\"Dee\" is not in the players list"}}));
    // With no list yet the pairings make it.
    EXPECT_TRUE(UnknownPlayers(list, {}).empty());
}

TEST(PlayersTest, ReadsNamesWithOptionalCountryAndNumber) {
    const PlayerList list = ReadPlayerList(
        "Urano Kento\tJPN\t1234\n"
        "Ohno Tomohiro\n"
        "# a comment\n"
        "Lee Ann, FRA\n"
        "Bo Chen,,77\r\n"
        "Bad Number,FRA,12a\n"
        "Ohno Tomohiro,JPN\n"
        ",FRA\n");
    EXPECT_EQ(list.players, (std::vector<Player>{{"Urano Kento", "JPN", 1234},
                                                 {"Ohno Tomohiro", "", {}},
                                                 {"Lee Ann", "FRA", {}},
                                                 {"Bo Chen", "", 77}}));
    EXPECT_EQ(list.problems, (std::vector<ListProblem>{
                                 {6, "the number \"12a\" is not a number from 1"},
                                 {7, "\"Ohno Tomohiro\" is listed twice"},
                                 {8, "no name before the first separator"},
                             }));
}

TEST(PlayersTest, ReadsAWthorListKeepingItsNumbers) {
    // A 16-byte header, then 20-byte records padded with NUL bytes.
    std::string bytes(16, '\0');
    bytes[8] = 3;  // the count of records
    for (const char* name : {"Nobody", "Urano Kento", "M\xe9lanie"}) {
        std::string record(name);
        record.resize(20, '\0');
        bytes += record;
    }
    const PlayerList list = ReadPlayers(bytes, "WTHOR.JOU");
    EXPECT_EQ(
        list.players,
        (std::vector<Player>{{"Nobody", "", 0}, {"Urano Kento", "", 1}, {"M\u00e9lanie", "", 2}}));
    EXPECT_TRUE(list.problems.empty());
}

}  // namespace
}  // namespace velmo::tournament
