#pragma once

// The window's layout in twips, as it has always been given: the one home of every size and
// place. The form sizes its grids from here, the mouse handler finds cells by it, and the Qt
// side places its widgets by it (window/qt/layout.h turns twips into pixels).
namespace velmo {

// A control's place in twips from the client area's top-left corner.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// The client area below the menu bar, and every control in it.
inline constexpr int kClientWidth = 7905;
inline constexpr int kClientHeight = 6390;

inline constexpr TwipsRect kRefPlace{120, 240, 3980, 3980};
inline constexpr TwipsRect kResetPlace{4320, 240, 1215, 495};
inline constexpr TwipsRect kVerifyPlace{4320, 960, 1215, 495};
inline constexpr TwipsRect kText1Place{4320, 1680, 1215, 345};
inline constexpr TwipsRect kNumeriPlace{5880, 240, 1935, 5100};
inline constexpr TwipsRect kBlackPlace{120, 4560, 2535, 375};
inline constexpr TwipsRect kWhitePlace{3000, 4560, 2535, 375};
inline constexpr TwipsRect kTournamentPlace{120, 5160, 5415, 375};
inline constexpr TwipsRect kSequencePlace{120, 5760, 5415, 375};
inline constexpr TwipsRect kOkPlace{5640, 5760, 615, 375};

// The scoresheet: 8 × 8 cells of 500 twips. Their 4000 twips are more than the grid's 3980, so
// the cells are drawn a little smaller; the mouse handler still counts 500 twips a cell.
inline constexpr int kRefRows = 8;
inline constexpr int kRefCols = 8;
inline constexpr int kRefCellTwips = 500;

// The move list: 16 rows of 322 twips, 4 columns sharing the width less 100 twips.
inline constexpr int kNumeriRows = 16;
inline constexpr int kNumeriCols = 4;
inline constexpr int kNumeriRowTwips = 322;
inline constexpr int kNumeriMarginTwips = 100;

}  // namespace velmo
