#pragma once

#include <string>

#include "controls/picture.h"

namespace velmo {

class Platform;

// The three cell pictures, beside the program.
inline constexpr const char* kEmptySquarePicture = "bitmaps/verde.bmp";
inline constexpr const char* kBlackDiscPicture = "bitmaps/nera.bmp";
inline constexpr const char* kWhiteDiscPicture = "bitmaps/bianca.bmp";

std::string PicturePath(const std::string& directory, const char* name);

// Loads a cell picture. The program cannot show a sheet without its pictures, so a picture that
// cannot be loaded is reported and the program ends; the result is then null and the caller
// returns at once.
PicturePtr LoadCellPicture(Platform& platform, const char* name);
PicturePtr LoadCellPictureFrom(Platform& platform, const std::string& path);

}  // namespace velmo
