#pragma once

#include <vector>

#include "rules/replay.h"
#include "rules/square.h"
#include "scan/cell_readings.h"

namespace velmo::scan {

struct DecodeOptions {
    // How many partial games each move number keeps.
    int beamWidth = 768;
    // How many finished games, best first, weigh in the confidence of each cell.
    int keptGames = 96;
    // A cell whose chosen value takes less of the probability than this is asked about.
    double askBelow = 0.8;
    // Natural-log units by which the best legal game may fall short of the best reading of
    // each cell on its own, beyond what the readings' own uncertainty explains (a sheet of many
    // unsure cells falls short further, slip or not), before the sheet is taken to hold a slip
    // of the writer. Chosen with the slip odds below, for the committed network.
    double slipDeficit = 14.0;
    // Natural-log odds against the writer having slipped in any one cell. Where the best game
    // overrules a cell's own reading, the sheet as written (the reading, and a slip somewhere)
    // takes a share of the cell too: overruled by these odds, as much as the game. Chosen on
    // tuning photos with simulated slips (a number written twice, two exchanged, the last ones
    // left out) so that a rare overruled cell of a clean sheet is not asked about but a slip
    // that a legal game hides is.
    double slipOdds = 14.0;
    // Where one overruled cell alone carries the shortfall beyond the slip test, that cell is
    // asked about, the game's number and its own reading at even odds, instead of the sheet
    // being taken for a slip. On the tuning photos this turned clean sheets' firm misreads from
    // slips into one question and passed no slip as sure.
    bool askLoneOverrule = true;
};

// A reading of a cell that takes less of the probability is not worth naming.
inline constexpr double kShownShare = 0.001;

// A value of a cell and the share of the probability the games giving it take.
struct ValueShare {
    int value = 0;
    double share = 0.0;
};

struct CellVerdict {
    int value = 0;
    // The share of the chosen value; 1 on the centre cells.
    double confidence = 1.0;
    // The chosen value, then every other value some kept game gives the cell with at least a
    // thousandth of the probability, likeliest first.
    std::vector<ValueShare> readings;
};

struct Decoding {
    // The best legal game: the number each cell holds (0 empty) and its moves in order.
    SheetNumbers numbers{};
    std::vector<Square> moves;
    // Its total log-probability, and the sum of each cell's best log-probability on its own,
    // which no game can beat.
    double score = 0.0;
    double bound = 0.0;
    // The readings' uncertainty: the sum of each cell's entropy, in natural-log units. A clean
    // sheet read with calibrated probabilities falls short of the bound by about this much.
    double uncertainty = 0.0;
    std::array<CellVerdict, 64> cells{};
    // The cells to ask about, least sure first.
    std::vector<Square> ask;
    // No legal game comes near the readings: the sheet itself has a slip, and `reading` (each
    // cell's likeliest value on its own) is what the repair search should start from.
    bool slip = false;
    SheetNumbers reading{};
    // Nothing to ask and no slip.
    bool Sure() const { return ask.empty() && !slip; }
};

// The legal game of highest total log-probability: numbers 1 to n once each, every move
// playable (a side with no move passes), the game over after move n or n = 60, every other cell
// empty. A beam search over the move numbers, each partial game ranked by its log-probability
// so far plus an upper bound of what each free cell can still add.
Decoding Decode(const CellReadings& readings, const DecodeOptions& options = {});

}  // namespace velmo::scan
