#pragma once

#include <QRect>

namespace velmo::qt {

// The window is laid out in twips, as it has always been; this is the one place they become
// Qt's logical pixels. Qt's high-DPI scaling takes logical pixels on to the screen.
inline constexpr int kTwipsPerPixel = 15;

// A control's place in twips from the client area's top-left corner.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int ToPixels(int twips) {
    // Round to the nearest pixel; none of the sizes below falls on a half.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

inline QRect ToPixels(const TwipsRect& r) {
    return {ToPixels(r.left), ToPixels(r.top), ToPixels(r.width), ToPixels(r.height)};
}

inline constexpr double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }
inline constexpr double TwipsToPixels(double twips) { return twips / kTwipsPerPixel; }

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

// Verdana 9.75 point, regular for the window and the grids, bold for the rest.
inline constexpr double kFontPointSize = 9.75;

}  // namespace velmo::qt
