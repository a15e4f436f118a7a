// A game sink that answers false stops its reader: nothing after that game is read or reported.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "records/writer.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::Format;
using records::GameRecord;

struct StopCase {
    const char* name;
    Format format;
    std::string bytes;
    records::WthorNames names;
    int games;  // how many games the input holds before its broken end
};

std::vector<StopCase> Cases() {
    const ReadAll all = ReadFile(DataPath("tournament-games-2024.tsv"));
    const std::vector<GameRecord> three(all.games.begin(), all.games.begin() + 3);
    std::ostringstream list;
    std::ostringstream ggf;
    for (const GameRecord& game : three) {
        records::WriteMoveListGame(game, list);
        records::WriteGgfGame(game, ggf);
    }
    const std::string wtb = DataPath("wthor/WTH_2025.wtb");
    const std::string wthor = ReadBytes(wtb).substr(0, 16 + 3 * 68);
    // Each input ends in something its reader reports once it gets there.
    return {
        {"move list", Format::MoveList, list.str() + "Z9\n", {}, 3},
        {"GGF", Format::Ggf, ggf.str() + "(;GM[Othello]B[Z9];)\n", {}, 3},
        // The header says how many games follow; 3 of them and a piece of a fourth are there.
        {"WTHOR", Format::Wthor, wthor + std::string(10, '\0'),
         records::ReadWthorNamesBeside(wtb, {}), 3},
        {"Text", Format::Text, records::TextBytes(three[0]) + "more\r\n", {}, 1},
        {"Isaac", Format::Isaac, records::IsaacBytes(three[0]).bytes + "more\r\n", {}, 1},
    };
}

TEST(Readers, StopWhenTheGameSinkSaysSo) {
    for (const StopCase& c : Cases()) {
        for (int wanted = 1; wanted <= c.games; ++wanted) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(wanted) + " wanted");
            int taken = 0;
            std::vector<records::ReadProblem> problems;
            const records::GameSinks sinks{
                [&](GameRecord&& game) {
                    EXPECT_EQ(game.index, ++taken);
                    return taken < wanted;
                },
                [&](records::ReadProblem&& problem) { problems.push_back(std::move(problem)); }};
            std::istringstream in(c.bytes);
            records::ReadFormat(c.format, in, c.names, sinks);
            EXPECT_EQ(taken, wanted);
            EXPECT_TRUE(problems.empty()) << Describe(problems);
        }
        // Going on, the reader reaches the broken end and says so.
        const ReadAll all = ReadAs(c.format, c.bytes, c.names);
        EXPECT_EQ(all.games.size(), static_cast<std::size_t>(c.games)) << c.name;
        EXPECT_FALSE(all.problems.empty()) << c.name;
    }
}

}  // namespace
}  // namespace velmo::test
