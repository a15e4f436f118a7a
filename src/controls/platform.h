#pragma once

#include <string>

#include "controls/picture.h"

namespace velmo {

// The application's title, carried by every message box.
inline constexpr const char* kAppTitle = "Velmo";

// What the save dialog reports when it closes. A cancelled dialog reports accepted = false.
struct SaveDialogAnswer {
    bool accepted = false;
    std::string fileName;
    int filterIndex = 0;  // 1-based, as the filter text lists the types
};

// What the program needs from the desktop. The window supplies the real one; tests supply fakes.
class Platform {
public:
    virtual ~Platform() = default;

    virtual void Beep() = 0;

    // A modal box with the OK button alone and the application's title; returns when closed.
    virtual void MessageBox(const std::string& text) = 0;

    // Null when the file is missing or cannot be read as a picture.
    virtual PicturePtr LoadPicture(const std::string& path) = 0;

    // The folder of the running program, without a trailing separator.
    virtual std::string ProgramDirectory() = 0;

    // The save dialog. `filter` is "Name (*.ext)|*.ext|…"; `fileName` the proposed name.
    virtual SaveDialogAnswer ShowSave(const std::string& filter, const std::string& fileName) = 0;

    // Ends the program at once with the given exit status. The real one does not return; fakes
    // do, so callers return straight after calling it.
    virtual void EndProgram(int status) = 0;
};

}  // namespace velmo
