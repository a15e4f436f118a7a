/*
 * Checks that Decode picks a legal game from uncertain cell readings and says how sure it is. Most
 * tests turn a move string into a numbered sheet, give each cell log probabilities for its number
 * with ReadingsOf, and may then spoil chosen cells with SetShares. Decode returns the digits taken
 * alone in `reading` and the chosen game in `numbers`, along with confidences, the cells to ask
 * about and the slip flag. IsLegalGame runs a sheet through ReplaySheet, so legality is not taken
 * on the decoder's word.
 */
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

SheetNumbers NumbersOfMoves(const std::string& moves) {
    SheetNumbers numbers{};
    const std::vector<Square> squares = test::SquaresOf(moves);
    for (std::size_t i = 0; i < squares.size(); ++i)
        numbers[static_cast<std::size_t>(squares[i].Cell())] = static_cast<std::int64_t>(i) + 1;
    return numbers;
}

// A finished game: numbers 1 to n, all replayed, and the game over at n (or n = 60).
bool IsLegalGame(const SheetNumbers& numbers) {
    int written = 0;
    for (std::int64_t n : numbers) written += n != 0 ? 1 : 0;
    const Replay replay = ReplaySheet(numbers);
    // Equality rules out numbers the replay never reached: 1, 2 and 4 make three written but two
    // played, and a duplicate also counts as written. A shorter run of legal moves passes only
    // when the game is over.
    return replay.movesPlayed == written && (written == kMaxMove || replay.gameOver);
}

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
    const SheetNumbers game = NumbersOfMoves(test::kSampleGame);
    for (const LegalityCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellReadings readings = ReadingsOf(game);
        for (const Misreading& m : c.misreadings) SetShares(readings, At(m.square), m.shares);
        const Decoding decoding = Decode(readings);
        ASSERT_FALSE(IsLegalGame(decoding.reading)) << "the digits alone must not read a game";
        EXPECT_EQ(decoding.numbers, game);
        EXPECT_TRUE(decoding.Sure());
        EXPECT_FALSE(decoding.slip);
        // Confidence has to come from the whole game and not from the cell's digits: B8 gives 60 a
        // share of 0.01 and must still end above 0.99.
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
    const SheetNumbers game = NumbersOfMoves(test::kSampleGame);
    for (const AmbiguousCase& c : kExchanges) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(IsLegalGame(Exchanged(game, c)));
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
        // A number can stand in one cell only, so the two cells change together: as played 0.5 *
        // 0.5 = 0.25, exchanged 0.45 * 0.45 = 0.2025. The first gets 0.25 / 0.4525, about 0.55.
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
    const SheetNumbers game = NumbersOfMoves(test::kSampleGame);
    for (const AmbiguousCase& c : kExchanges) {
        SCOPED_TRACE(c.name);
        CellReadings readings = ReadingsOf(game);
        // The exchanged game weighs 0.9 * 0.9 = 0.81 against 0.08 * 0.08 = 0.0064, about 0.99 of
        // the two, which has to be enough to be sure.
        SetShares(readings, At(c.first), {{c.low + 1, 0.9}, {c.low, 0.08}});
        SetShares(readings, At(c.second), {{c.low, 0.9}, {c.low + 1, 0.08}});
        const Decoding decoding = Decode(readings);
        EXPECT_EQ(decoding.numbers, Exchanged(game, c));
        EXPECT_TRUE(decoding.Sure());
    }
}

TEST(Decoder, AGameThatEndsEarlyLeavesTheRestEmpty) {
    // Black wipes White out at move 9.
    const SheetNumbers game = NumbersOfMoves("D3C3B3D2E1D6D7E3F4");
    ASSERT_TRUE(IsLegalGame(game));
    const Decoding decoding = Decode(ReadingsOf(game, 0.8));
    EXPECT_EQ(decoding.numbers, game);
    EXPECT_EQ(decoding.moves, test::SquaresOf("D3C3B3D2E1D6D7E3F4"));
    EXPECT_TRUE(decoding.Sure());
}

TEST(Decoder, ASheetThatIsNoGameIsASlipForTheRepairSearch) {
    // The writer swapped the first two moves: D6 cannot open the game.
    SheetNumbers slipped = NumbersOfMoves(test::kSampleGame);
    std::swap(slipped[static_cast<std::size_t>(At("F5").Cell())],
              slipped[static_cast<std::size_t>(At("D6").Cell())]);
    // At 0.9999 each cell that has to differ from its written number costs over ln 10000, about
    // 9.2, in log probability, which sets a legal game far below the digits as written.
    const Decoding decoding = Decode(ReadingsOf(slipped, 0.9999));
    EXPECT_TRUE(IsLegalGame(decoding.numbers));
    EXPECT_TRUE(decoding.slip);
    EXPECT_FALSE(decoding.Sure());
    EXPECT_EQ(decoding.reading, slipped);
    EXPECT_GT(decoding.bound - decoding.score, DecodeOptions{}.slipDeficit);
}

TEST(Decoder, ReadingsThatSayNothingStillGiveALegalGameAndAskMuch) {
    const Decoding decoding = Decode(UniformReadings());
    EXPECT_TRUE(IsLegalGame(decoding.numbers));
    EXPECT_FALSE(decoding.Sure());
    EXPECT_FALSE(decoding.ask.empty());
    // The cells to ask about come least confident first; equal confidences may stand in either
    // order.
    for (std::size_t i = 1; i < decoding.ask.size(); ++i) {
        EXPECT_LE(decoding.cells[static_cast<std::size_t>(decoding.ask[i - 1].Cell())].confidence,
                  decoding.cells[static_cast<std::size_t>(decoding.ask[i].Cell())].confidence);
    }
}

TEST(Decoder, TheFloorKeepsRuledOutValuesComparable) {
    CellReadings readings = ReadingsOf(NumbersOfMoves(test::kSampleGame));
    // Three kinds of value that need clamping: minus infinity and NaN both go to the floor, and
    // 4.0 comes down to 0, the logarithm of probability 1. NaN compares false with every bound, so
    // it is tested apart from the infinity.
    readings[0][12] = -std::numeric_limits<double>::infinity();
    readings[1][0] = std::nan("");
    readings[2][3] = 4.0;
    ClampReadings(readings);
    EXPECT_EQ(readings[0][12], kFloorLogProbability);
    EXPECT_EQ(readings[1][0], kFloorLogProbability);
    EXPECT_EQ(readings[2][3], 0.0);
    // After clamping, C1 reads 3 with probability 1, above the 0.95 of its own number; 3 belongs
    // to C3, and the rules have to bring the game back.
    EXPECT_EQ(Decode(readings).numbers, NumbersOfMoves(test::kSampleGame));
}

}  // namespace
}  // namespace velmo::scan
