#include "scan/decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "rules/replay.h"
#include "sheets.h"

namespace velmo::scan {
namespace {

// The cell gives the listed values their probabilities and shares what is left evenly.
void SetShares(CellReadings& readings, Square square,
               const std::vector<std::pair<int, double>>& shares) {
    double left = 1.0;
    for (const auto& [value, p] : shares) left -= p;
    // Listed shares that add up to 1, such as 0.7 and 0.3, leave nothing over; the 1e-6 keeps the
    // logarithm finite. With one share of 0.95, the other 0.05 is split among kCellValues - 1
    // values.
    const double rest = std::max(left, 1e-6) / (kCellValues - static_cast<int>(shares.size()));
    auto& cell = readings[static_cast<std::size_t>(square.Cell())];
    // Fills the whole cell before the listed values go in, so a second call for the same cell
    // replaces the first completely.
    cell.fill(std::log(rest));
    for (const auto& [value, p] : shares) cell[static_cast<std::size_t>(value)] = std::log(p);
}

// Each cell reads its number with probability `p`.
CellReadings ReadingsOf(const SheetNumbers& numbers, double p = 0.95) {
    CellReadings readings = UniformReadings();
    for (int cell = 0; cell < 64; ++cell) {
        const Square square = Square::OfCell(cell);
        // No move can land on a centre square, so those cells keep their uniform readings.
        if (IsCentre(square)) continue;
        SetShares(readings, square,
                  {{static_cast<int>(numbers[static_cast<std::size_t>(cell)]), p}});
    }
    return readings;
}

Square At(const char* name) { return *Square::FromName(name); }

struct Misreading {
    const char* square;
    std::vector<std::pair<int, double>> shares;
};

struct LegalityCase {
    const char* name;
    std::vector<Misreading> misreadings;
};

// The network prefers a reading that makes no legal game; the rules put the sample game back,
// sure of every cell.
TEST(Decoder, LegalityChoosesWhereTheDigitsAreWrong) {
    const std::vector<LegalityCase> cases = {
        {"first move read as 7", {{"F5", {{7, 0.7}, {1, 0.3}}}}},
        {"23 read as the 28 of another cell", {{"H4", {{28, 0.8}, {23, 0.2}}}}},
        {"a number read as an empty cell", {{"E6", {{0, 0.9}, {9, 0.1}}}}},
        {"41 and 47 read crossed",
         {{"H1", {{47, 0.6}, {41, 0.4}}}, {"A1", {{41, 0.6}, {47, 0.4}}}}},
        {"three misreadings at once",
         {{"C3", {{8, 0.9}, {3, 0.1}}},
          {"G4", {{38, 0.7}, {33, 0.3}}},
          {"B8", {{0, 0.99}, {60, 0.01}}}}},
    };
    const SheetNumbers game = test::GameSheet(test::kSampleGame);
    for (const LegalityCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellReadings readings = ReadingsOf(game);
        for (const Misreading& m : c.misreadings) SetShares(readings, At(m.square), m.shares);
        const Decoding decoding = Decode(readings);
        ASSERT_FALSE(test::IsLegalGame(decoding.reading))
            << "the digits alone must not read a game";
        EXPECT_EQ(decoding.numbers, game);
        EXPECT_TRUE(decoding.Sure());
        EXPECT_FALSE(decoding.slip);
        for (const Misreading& m : c.misreadings)
            EXPECT_GT(decoding.cells[static_cast<std::size_t>(At(m.square).Cell())].confidence,
                      0.99);
    }
}

struct AmbiguousCase {
    const char* name;
    const char* first;
    const char* second;
    int low;  // the number on `first` in the sample game; `second` holds low + 1
};

// Two consecutive numbers exchanged give a legal game too: only the digits can tell.
const std::vector<AmbiguousCase> kExchanges = {
    {"50 and 51", "H8", "H7", 50},
    {"52 and 53", "H6", "H5", 52},
    {"58 and 59", "A8", "B7", 58},
};

SheetNumbers Exchanged(SheetNumbers numbers, const AmbiguousCase& c) {
    std::swap(numbers[static_cast<std::size_t>(At(c.first).Cell())],
              numbers[static_cast<std::size_t>(At(c.second).Cell())]);
    return numbers;
}

TEST(Decoder, AsksWhereLegalityCannotChoose) {
    const SheetNumbers game = test::GameSheet(test::kSampleGame);
    for (const AmbiguousCase& c : kExchanges) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::IsLegalGame(Exchanged(game, c)));
        CellReadings readings = ReadingsOf(game);
        SetShares(readings, At(c.first), {{c.low, 0.5}, {c.low + 1, 0.45}});
        SetShares(readings, At(c.second), {{c.low + 1, 0.5}, {c.low, 0.45}});
        const Decoding decoding = Decode(readings);
        EXPECT_EQ(decoding.numbers, game);
        EXPECT_FALSE(decoding.Sure());
        // Both cells, and only they, are asked about; each shows both readings.
        ASSERT_EQ(decoding.ask.size(), 2U);
        EXPECT_TRUE((decoding.ask[0] == At(c.first) && decoding.ask[1] == At(c.second)) ||
                    (decoding.ask[0] == At(c.second) && decoding.ask[1] == At(c.first)));
        const CellVerdict& verdict = decoding.cells[static_cast<std::size_t>(At(c.first).Cell())];
        EXPECT_NEAR(verdict.confidence, 0.25 / (0.25 + 0.45 * 0.45), 0.01);
        ASSERT_GE(verdict.readings.size(), 2U);
        EXPECT_EQ(verdict.readings[0].value, c.low);
        EXPECT_EQ(verdict.readings[1].value, c.low + 1);

        // The director's answer settles both cells at once.
        FixCell(readings, At(c.first), c.low + 1);
        const Decoding answered = Decode(readings);
        EXPECT_EQ(answered.numbers, Exchanged(game, c));
        EXPECT_TRUE(answered.Sure());
    }
}

TEST(Decoder, ClearDigitsDecideBetweenTwoLegalGames) {
    const SheetNumbers game = test::GameSheet(test::kSampleGame);
    for (const AmbiguousCase& c : kExchanges) {
        SCOPED_TRACE(c.name);
        CellReadings readings = ReadingsOf(game);
        SetShares(readings, At(c.first), {{c.low + 1, 0.9}, {c.low, 0.08}});
        SetShares(readings, At(c.second), {{c.low, 0.9}, {c.low + 1, 0.08}});
        const Decoding decoding = Decode(readings);
        EXPECT_EQ(decoding.numbers, Exchanged(game, c));
        EXPECT_TRUE(decoding.Sure());
    }
}

TEST(Decoder, AGameThatEndsEarlyLeavesTheRestEmpty) {
    // Black wipes White out at move 9.
    const SheetNumbers game = test::GameSheet("D3C3B3D2E1D6D7E3F4");
    ASSERT_TRUE(test::IsLegalGame(game));
    const Decoding decoding = Decode(ReadingsOf(game, 0.8));
    EXPECT_EQ(decoding.numbers, game);
    EXPECT_EQ(decoding.moves, test::SquaresOf("D3C3B3D2E1D6D7E3F4"));
    EXPECT_TRUE(decoding.Sure());
}

// A game over before its sixtieth move, and a legal game that goes on from the same moves.
struct EarlyEnd {
    const char* name;
    const char* early;
    const char* onward;
    // A share of the differing cells' probability that still picks the right game but leaves
    // it close enough to the other to ask.
    double balance;
};

const std::vector<EarlyEnd> kEarlyEnds = {
    // Black wipes White out at move 9; the other game plays F2 instead and fills the board.
    {"a wipe-out at move 9", "D3C3B3D2E1D6D7E3F4",
     "D3C3B3D2E1D6D7E3F2B2B1A1F3C1B4D1C2F1A2G1E2A3G2H2H1G3H3F4F5A5C6B5C5A4G5C4A6G4H5H4B6E6F6G6"
     "H6A7A8B7C7E7F7G7H7B8C8D8E8F8G8H8",
     0.505},
    // A tournament game of 2025 that leaves H8 to nobody; the other plays A5 before G7 and
    // then H8.
    {"H8 left empty at move 59",
     "F5D6C5F4E3C6D3F6E6B5C4F3D7C7B6E8A6E7C8A4B4E2D8B8F1D2G5C3B3C2E1G4F2H4G3H3A3A2F7D1C1B2B1F8"
     "G6H5H7B7A8A7G8G2H1G1H2A1H6G7A5",
     "F5D6C5F4E3C6D3F6E6B5C4F3D7C7B6E8A6E7C8A4B4E2D8B8F1D2G5C3B3C2E1G4F2H4G3H3A3A2F7D1C1B2B1F8"
     "G6H5H7B7A8A7G8G2H1G1H2A1H6A5G7H8",
     0.6},
};

// Where the two games differ, a cell reads the early game's value with `early` of the
// probability and the other's with the rest of 95 %; where they agree, their value at 95 %.
CellReadings Blend(const SheetNumbers& early, const SheetNumbers& onward, double share) {
    CellReadings readings = UniformReadings();
    for (int cell = 0; cell < 64; ++cell) {
        const Square square = Square::OfCell(cell);
        if (IsCentre(square)) continue;
        const auto a = static_cast<int>(early[static_cast<std::size_t>(cell)]);
        const auto b = static_cast<int>(onward[static_cast<std::size_t>(cell)]);
        if (a == b)
            SetShares(readings, square, {{a, 0.95}});
        else
            SetShares(readings, square, {{a, 0.95 * share}, {b, 0.95 * (1 - share)}});
    }
    return readings;
}

// An early end leaves its empty cells to their empty probabilities and is weighed against the
// games that go on by the whole sheet's probability, both ways.
TEST(Decoder, AGameOverEarlyAndAGameThatGoesOnWeighByTheWholeSheet) {
    for (const EarlyEnd& c : kEarlyEnds) {
        SCOPED_TRACE(c.name);
        const SheetNumbers early = test::GameSheet(c.early);
        const SheetNumbers onward = test::GameSheet(c.onward);
        ASSERT_TRUE(test::IsLegalGame(early));
        ASSERT_TRUE(test::IsLegalGame(onward));
        ASSERT_TRUE(ReplaySheet(early).gameOver);
        for (const double share : {0.9, c.balance}) {
            SCOPED_TRACE(share);
            const Decoding ends = Decode(Blend(early, onward, share));
            EXPECT_EQ(ends.numbers, early);
            EXPECT_EQ(ends.moves, test::SquaresOf(c.early));
            const Decoding goesOn = Decode(Blend(early, onward, 1 - share));
            EXPECT_EQ(goesOn.numbers, onward);
            EXPECT_EQ(goesOn.moves.size(), 60U);
            // Clear digits leave nothing to ask either way; a near balance asks.
            EXPECT_EQ(ends.Sure(), share == 0.9);
            EXPECT_EQ(goesOn.Sure(), share == 0.9);
            EXPECT_FALSE(ends.slip);
            EXPECT_FALSE(goesOn.slip);
        }
    }
}

// The move that ends a game gives it its whole score at once; it must not take the place of a
// game that goes on. Here the digits favour the ending move, but the game that goes on reads
// far better as a whole, and a beam of one follows it.
TEST(Decoder, AGameThatEndsTakesNoPlaceFromTheGamesThatGoOn) {
    const EarlyEnd& c = kEarlyEnds.front();
    const SheetNumbers onward = test::GameSheet(c.onward);
    CellReadings readings = ReadingsOf(onward, 0.9);
    SetShares(readings, At("F4"), {{9, 0.9}, {28, 0.09}});
    SetShares(readings, At("F2"), {{0, 0.6}, {9, 0.3}});
    for (const int width : {1, 4, DecodeOptions{}.beamWidth}) {
        SCOPED_TRACE(width);
        DecodeOptions options;
        options.beamWidth = width;
        const Decoding decoding = Decode(readings, options);
        EXPECT_EQ(decoding.numbers, onward);
        EXPECT_FALSE(decoding.slip);
    }
}

TEST(Decoder, ASheetThatIsNoGameIsASlipForTheRepairSearch) {
    // The writer swapped the first two moves: D6 cannot open the game.
    SheetNumbers slipped = test::GameSheet(test::kSampleGame);
    std::swap(slipped[static_cast<std::size_t>(At("F5").Cell())],
              slipped[static_cast<std::size_t>(At("D6").Cell())]);
    const Decoding decoding = Decode(ReadingsOf(slipped, 0.999999));
    EXPECT_TRUE(test::IsLegalGame(decoding.numbers));
    EXPECT_TRUE(decoding.slip);
    EXPECT_FALSE(decoding.Sure());
    EXPECT_EQ(decoding.reading, slipped);
    EXPECT_GT(decoding.bound - decoding.score - decoding.uncertainty, DecodeOptions{}.slipDeficit);
}

// H4 holds 23, but the writer may have put there the 28 of another cell: the best game overrules
// the cell's own reading. A small overruling is a misread the rules settle; a large one is as
// likely a number written twice, a slip no legal game shows, and the director is asked, offered
// both the game's number and the one the cell reads.
TEST(Decoder, ACellTheGameOverrulesFarIsAskedAbout) {
    struct Case {
        const char* name;
        double read23;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"23 a little likely", 1e-2, false},
        {"23 far less likely (9 nats)", 1e-4, false},
        {"23 all but ruled out (18 nats)", 1e-8, true},
    };
    const SheetNumbers game = test::GameSheet(test::kSampleGame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellReadings readings = ReadingsOf(game);
        SetShares(readings, At("H4"), {{28, 1.0 - c.read23}, {23, c.read23}});
        const Decoding decoding = Decode(readings);
        EXPECT_EQ(decoding.numbers, game);
        EXPECT_FALSE(decoding.slip);
        const CellVerdict& h4 = decoding.cells[static_cast<std::size_t>(At("H4").Cell())];
        EXPECT_EQ(h4.value, 23);
        if (!c.asked) {
            EXPECT_TRUE(decoding.Sure());
            continue;
        }
        ASSERT_FALSE(decoding.ask.empty());
        EXPECT_EQ(decoding.ask.front(), At("H4"));
        ASSERT_EQ(h4.readings.size(), 2U);
        EXPECT_EQ(h4.readings[1].value, 28);
        EXPECT_GT(h4.readings[1].share, 0.5);
    }
}

// Sharp readings, and one cell read firmly as a number another cell holds: the shortfall is
// all in that cell, a firm misread or a number written twice. One question settles which, so
// the sheet is asked about there, not taken for a slip; two such cells are a slip.
TEST(Decoder, AShortfallInOneCellIsAQuestionAndInTwoASlip) {
    const SheetNumbers game = test::GameSheet(test::kSampleGame);
    CellReadings readings = ReadingsOf(game, 0.9999);
    SetShares(readings, At("H4"), {{28, 1.0 - 1e-8}, {23, 1e-8}});
    const Decoding one = Decode(readings);
    EXPECT_EQ(one.numbers, game);
    EXPECT_FALSE(one.slip);
    ASSERT_FALSE(one.ask.empty());
    EXPECT_EQ(one.ask.front(), At("H4"));
    const CellVerdict& h4 = one.cells[static_cast<std::size_t>(At("H4").Cell())];
    ASSERT_EQ(h4.readings.size(), 2U);
    EXPECT_EQ(h4.readings[0].value, 23);
    EXPECT_EQ(h4.readings[1].value, 28);
    // The readings cannot tell the two apart: even odds, under the line for a question.
    EXPECT_NEAR(h4.confidence, 0.5, 1e-3);
    EXPECT_NEAR(h4.readings[1].share, 0.5, 1e-3);

    DecodeOptions off;
    off.askLoneOverrule = false;
    EXPECT_TRUE(Decode(readings, off).slip);

    // The director answers that H4 holds 1, which no game can: the sheet is a slip, not a
    // question about the cell just answered.
    CellReadings answered = readings;
    FixCell(answered, At("H4"), 1);
    EXPECT_TRUE(Decode(answered).slip);

    SetShares(readings, At("C4"), {{50, 1.0 - 1e-8}, {5, 1e-8}});
    EXPECT_EQ(game[static_cast<std::size_t>(At("C4").Cell())], 5);
    const Decoding two = Decode(readings);
    EXPECT_TRUE(two.slip);
}

TEST(Decoder, ReadingsThatSayNothingStillGiveALegalGameAndAskMuch) {
    const Decoding decoding = Decode(UniformReadings());
    EXPECT_TRUE(test::IsLegalGame(decoding.numbers));
    EXPECT_FALSE(decoding.Sure());
    EXPECT_FALSE(decoding.ask.empty());
    for (std::size_t i = 1; i < decoding.ask.size(); ++i) {
        EXPECT_LE(decoding.cells[static_cast<std::size_t>(decoding.ask[i - 1].Cell())].confidence,
                  decoding.cells[static_cast<std::size_t>(decoding.ask[i].Cell())].confidence);
    }
}

TEST(Decoder, TheFloorKeepsRuledOutValuesComparable) {
    CellReadings readings = ReadingsOf(test::GameSheet(test::kSampleGame));
    readings[0][12] = -std::numeric_limits<double>::infinity();
    readings[1][0] = std::nan("");
    readings[2][3] = 4.0;
    ClampReadings(readings);
    EXPECT_EQ(readings[0][12], kFloorLogProbability);
    EXPECT_EQ(readings[1][0], kFloorLogProbability);
    EXPECT_EQ(readings[2][3], 0.0);
    EXPECT_EQ(Decode(readings).numbers, test::GameSheet(test::kSampleGame));
}

}  // namespace
}  // namespace velmo::scan
