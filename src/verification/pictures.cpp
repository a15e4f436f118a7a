#include "verification/pictures.h"

#include "controls/platform.h"
namespace velmo {

std::string PicturePath(const std::string& directory, const char* name) {
    return directory + "/" + name;
}

PicturePtr LoadCellPicture(Platform& platform, const char* name) {
    return LoadCellPictureFrom(platform, PicturePath(platform.ProgramDirectory(), name));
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

}  // namespace velmo
