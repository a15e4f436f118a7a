// A game sink that answers false stops its reader: nothing after that game is read or reported.
#include <gtest/gtest.h>

#include <functional>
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
using records::GameSinks;

struct StopCase {
    std::string name;
    std::function<void(const GameSinks&)> read;
    int games;  // how many games the input holds before its broken end
};

std::function<void(const GameSinks&)> Reader(Format format, std::string bytes,
                                             records::WthorNames names = {}) {
    return [format, bytes = std::move(bytes), names = std::move(names)](const GameSinks& sinks) {
        std::istringstream in(bytes);
        records::ReadFormat(format, in, names, sinks);
    };
}

// A file written into `folder`, read as the command line reads it.
std::function<void(const GameSinks&)> FileReader(const TempFolder& folder, const std::string& name,
                                                 const std::string& bytes) {
    const std::string path = folder / name;
    WriteBytes(path, bytes);
    return [path](const GameSinks& sinks) { records::ReadGames(path, sinks); };
}

std::vector<StopCase> Cases(const TempFolder& folder) {
    const ReadAll all = ReadFile(DataPath("tournament-games-2024.tsv"));
    const std::vector<GameRecord> three(all.games.begin(), all.games.begin() + 3);
    std::ostringstream list;
    std::ostringstream ggf;
    std::ostringstream pgn;
    std::string csv = "Black,White,game_moves\n";
    for (const GameRecord& game : three) {
        records::WriteMoveListGame(game, list);
        records::WriteGgfGame(game, ggf);
        records::WritePgnGame(game, pgn);
        csv += "b,w," + MoveString(game) + "\n";
    }
    const std::string wtb = DataPath("wthor/WTH_2025.wtb");
    const std::string wthor = ReadBytes(wtb).substr(0, 16 + 3 * 68);
    const std::string brokenList = list.str() + "Z9\n";
    const std::string brokenGgf = ggf.str() + "(;GM[Othello]B[Z9];)\n";
    // Each input ends in something its reader reports once it gets there.
    return {
        {"move list", Reader(Format::MoveList, brokenList), 3},
        {"GGF", Reader(Format::Ggf, brokenGgf), 3},
        // The header says how many games follow; 3 of them and a piece of a fourth are there.
        {"WTHOR",
         Reader(Format::Wthor, wthor + std::string(10, '\0'),
                records::ReadWthorNamesBeside(wtb, {})),
         3},
        {"Text", Reader(Format::Text, records::TextBytes(three[0]) + "more\r\n"), 1},
        {"Isaac", Reader(Format::Isaac, records::IsaacBytes(three[0]).bytes + "more\r\n"), 1},
        {"PGN", Reader(Format::Pgn, pgn.str() + "[Event \"last\"]\n1. F5 Z9\n"), 3},
        {"CSV", Reader(Format::Csv, csv + "b,w,F5Z9\n"), 3},
        {"gzip", FileReader(folder, "list.gz", Packed(Packing::Gzip, {{"list", brokenList}})), 3},
        // The stop in the first member leaves the second unread, and so on.
        {"zip",
         FileReader(folder, "two.zip",
                    Packed(Packing::Zip, {{"a.pgn", pgn.str()}, {"b.ggf", brokenGgf}})),
         6},
        {"tar",
         FileReader(folder, "two.tar",
                    Packed(Packing::Tar, {{"a.csv", csv}, {"b.tsv", brokenList}})),
         6},
    };
}

TEST(Readers, StopWhenTheGameSinkSaysSo) {
    TempFolder folder;
    for (const StopCase& c : Cases(folder)) {
        for (int wanted = 1; wanted <= c.games; ++wanted) {
            SCOPED_TRACE(c.name + ", " + std::to_string(wanted) + " wanted");
            int taken = 0;
            std::vector<records::ReadProblem> problems;
            const GameSinks sinks{
                [&](GameRecord&&) { return ++taken < wanted; },
                [&](records::ReadProblem&& problem) { problems.push_back(std::move(problem)); }};
            c.read(sinks);
            EXPECT_EQ(taken, wanted);
            EXPECT_TRUE(problems.empty()) << Describe(problems);
        }
        // Going on, the reader reaches the broken end and says so.
        ReadAll all;
        c.read(Collect(all));
        EXPECT_EQ(all.games.size(), static_cast<std::size_t>(c.games)) << c.name;
        EXPECT_FALSE(all.problems.empty()) << c.name;
    }
}

}  // namespace
}  // namespace velmo::test
