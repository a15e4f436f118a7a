#include "verification/pictures.h"

namespace velmo {

std::string PicturePath(Platform& platform, const char* name) {
    return platform.ProgramDirectory() + "/" + name;
}

PicturePtr LoadCellPicture(Platform& platform, const char* name) {
    const std::string path = PicturePath(platform, name);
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
