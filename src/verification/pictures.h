#pragma once

#include <string>
#include <utility>
#include <vector>

#include "controls/picture.h"
#include "controls/platform.h"

namespace velmo {

// The three cell pictures, beside the program.
inline constexpr const char* kEmptySquarePicture = "bitmaps/verde.bmp";
inline constexpr const char* kBlackDiscPicture = "bitmaps/nera.bmp";
inline constexpr const char* kWhiteDiscPicture = "bitmaps/bianca.bmp";

std::string PicturePath(const std::string& directory, const char* name);

// Loads a cell picture. The program cannot show a sheet without its pictures, so a picture that
// cannot be loaded is reported and the program ends; the result is then null and the caller
// returns at once.
PicturePtr LoadCellPictureFrom(Platform& platform, const std::string& path);

// The cell pictures of one painting of the sheet (a verification, a reset): each file is loaded
// when the first cell needs it and shared by every cell after it, so it is read and decoded
// once however many cells show it. A new set for each painting sees the files as they are then,
// so a picture that went missing is found missing at the next one.
class CellPictures {
public:
    explicit CellPictures(Platform& platform)
        : platform_(platform), directory_(platform.ProgramDirectory()) {}

    // Null when the picture could not be loaded: the user was told and the program ended.
    PicturePtr Get(const char* name);

private:
    Platform& platform_;
    std::string directory_;
    std::vector<std::pair<const char*, PicturePtr>> loaded_;
};

}  // namespace velmo
