#include "verification/pictures.h"

#include <string_view>

namespace velmo {

std::string PicturePath(const std::string& directory, const char* name) {
    return directory + "/" + name;
}

PicturePtr LoadCellPictureFrom(Platform& platform, const std::string& path) {
    PicturePtr picture = platform.LoadPicture(path);
    if (!picture) {
        platform.MessageBox("The picture " + path +
                            " is missing or cannot be read.\nVelmo cannot show the scoresheet "
                            "without it and will close.");
        platform.EndProgram(1);
    }
    return picture;
}

PicturePtr CellPictures::Get(const char* name) {
    // The names are the three constants, so the same pointer is the usual match; comparing the
    // texts only when it differs keeps 64 lookups a painting from costing 64 string compares.
    for (const auto& [known, picture] : loaded_) {
        if (known == name || std::string_view(known) == name) return picture;
    }
    PicturePtr picture = LoadCellPictureFrom(platform_, PicturePath(directory_, name));
    if (picture) loaded_.emplace_back(name, picture);
    return picture;
}

}  // namespace velmo
