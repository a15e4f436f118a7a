// The whole read, end to end, on the committed synthetic photos: picture, grid, network and
// decoder give each sheet's true numbers, at once when the reader is sure, and after the
// director answers its questions truly when it is not. The photos were made by the photo
// generator from tournament games the network never trained on.
#include "scan/sheet_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "notation/notation.h"
#include "rules/replay.h"

namespace velmo::scan {
namespace {

const std::string kPhotos = VELMO_TEST_DATA_DIR "/scan/";

struct Truth {
    std::string file;
    std::string writers;
    std::string moves;
    SheetNumbers grid{};
};

// photos.tsv: file, fiducials, writers, moves, grid (64 numbers, A1 to H8), corners.
std::vector<Truth> Truths() {
    std::vector<Truth> truths;
    std::ifstream in(kPhotos + "photos.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Truth truth;
        std::string fiducials, grid;
        std::getline(fields, truth.file, '\t');
        std::getline(fields, fiducials, '\t');
        std::getline(fields, truth.writers, '\t');
        std::getline(fields, truth.moves, '\t');
        std::getline(fields, grid, '\t');
        std::istringstream numbers(grid);
        std::string number;
        for (std::size_t cell = 0; cell < 64 && std::getline(numbers, number, ','); ++cell)
            truth.grid[cell] = std::stoll(number == "-" ? "0" : number);
        truths.push_back(truth);
    }
    return truths;
}

class SheetReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        model_ = CellModel::Load(VELMO_MODEL_FILE, error).release();
        ASSERT_NE(model_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete model_;
        model_ = nullptr;
    }
    static CellModel* model_;
};

CellModel* SheetReader::model_ = nullptr;

TEST_F(SheetReader, PhotosReadToTheirTrueGames) {
    int sheets = 0;
    for (const Truth& truth : Truths()) {
        if (truth.writers == "-") continue;
        SCOPED_TRACE(truth.file);
        ++sheets;
        const SheetReading reading = ReadSheetFile(kPhotos + truth.file, *model_, {});
        ASSERT_TRUE(reading.Read()) << reading.error;
        std::vector<Answer> answers;
        Decoding decoding = reading.decoding;
        // The director answers the first question not yet answered, truly, until none is left.
        const auto unanswered = [&] {
            for (const Square asked : decoding.ask) {
                if (std::none_of(answers.begin(), answers.end(),
                                 [&](const Answer& a) { return a.square == asked; }))
                    return asked;
            }
            return Square();
        };
        for (Square asked = unanswered(); !decoding.Sure() && asked.IsSquare();
             asked = unanswered()) {
            answers.push_back(
                {asked, static_cast<int>(truth.grid[static_cast<std::size_t>(asked.Cell())])});
            decoding = DecodeWithAnswers(reading.readings, answers);
        }
        const Replay game = ReplaySheet(truth.grid);
        if (!game.gameOver) {
            // A game left unfinished (lost on time) is no legal whole game: the sheet is said
            // to hold a slip and never passes as sure, and the repair search starts from the
            // numbers as written.
            EXPECT_TRUE(decoding.slip);
            EXPECT_FALSE(reading.decoding.Sure());
            EXPECT_EQ(reading.decoding.reading, truth.grid);
            continue;
        }
        EXPECT_TRUE(decoding.Sure()) << answers.size() << " answers";
        EXPECT_EQ(decoding.numbers, truth.grid);
        EXPECT_EQ(MoveString(ReplaySheet(decoding.numbers)), truth.moves);
    }
    EXPECT_EQ(sheets, 8);
}

// The second looks at the cells the network is unsure of must leave every cell a distribution of
// its own: the decoder weighs whole games by these numbers. A cell the first look is sure of keeps
// that look.
TEST_F(SheetReader, EachCellsReadingsAreProbabilitiesOfThatCell) {
    const SheetReading reading = ReadSheetFile(kPhotos + "sheet-06.jpg", *model_, {});
    ASSERT_TRUE(reading.Read()) << reading.error;
    const CellReadings first = model_->Read(CellBlob(reading.warped));
    int looked = 0;
    for (int cell = 0; cell < 64; ++cell) {
        if (IsCentre(Square::OfCell(cell))) continue;
        const auto& logp = reading.readings[static_cast<std::size_t>(cell)];
        double total = 0.0;
        for (const double value : logp) total += std::exp(value);
        EXPECT_NEAR(total, 1.0, 1e-4) << Square::OfCell(cell).Name();
        const auto& once = first[static_cast<std::size_t>(cell)];
        if (std::exp(*std::max_element(once.begin(), once.end())) >= 0.9999) {
            EXPECT_EQ(logp, once) << Square::OfCell(cell).Name();
        } else {
            ++looked;
        }
    }
    // The photo of an unseen writer leaves some cells unsure: the second looks were taken.
    EXPECT_GT(looked, 0);
}

TEST_F(SheetReader, ABlankSheetAndNoSheetAreNamed) {
    const SheetReading blank = ReadSheetFile(kPhotos + "blank-sheet.jpg", *model_, {});
    EXPECT_TRUE(blank.grid.found);
    EXPECT_EQ(blank.error, "the sheet is blank: no numbers were read on it");
    const SheetReading none = ReadSheetFile(kPhotos + "no-sheet.jpg", *model_, {});
    EXPECT_FALSE(none.grid.found);
    EXPECT_EQ(none.error, "no scoresheet grid was found on the picture");
}

}  // namespace
}  // namespace velmo::scan
