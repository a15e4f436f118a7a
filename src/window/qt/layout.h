#pragma once

#include <QRect>

#include "window/layout.h"

namespace velmo::qt {

// The window is laid out in twips (window/layout.h); this is the one place they become Qt's
// logical pixels. Qt's high-DPI scaling takes logical pixels on to the screen.
inline constexpr int kTwipsPerPixel = 15;

inline constexpr int ToPixels(int twips) {
    // Round to the nearest pixel; none of the window's sizes falls on a half.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

inline QRect ToPixels(const TwipsRect& r) {
    return {ToPixels(r.left), ToPixels(r.top), ToPixels(r.width), ToPixels(r.height)};
}

inline constexpr double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }
inline constexpr double TwipsToPixels(double twips) { return twips / kTwipsPerPixel; }

// Verdana 9.75 point, regular for the window and the grids, bold for the rest.
inline constexpr double kFontPointSize = 9.75;

}  // namespace velmo::qt
