#pragma once

#include "controls/platform.h"

class QWidget;

namespace velmo::qt {

// The desktop as the program sees it, on Qt: the system beep, message boxes with OK alone and
// the title "Velmo", pictures from files, the program's folder, the save dialog, and ending the
// program at once.
class QtPlatform : public Platform {
public:
    explicit QtPlatform(QWidget* parent = nullptr) : parent_(parent) {}

    void Beep() override;
    void MessageBox(const std::string& text) override;
    PicturePtr LoadPicture(const std::string& path) override;
    std::string ProgramDirectory() override;
    SaveDialogAnswer ShowSave(const std::string& filter, const std::string& fileName) override;
    void EndProgram(int status) override;

private:
    QWidget* parent_;
};

}  // namespace velmo::qt
