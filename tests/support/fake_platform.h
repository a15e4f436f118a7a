#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/platform.h"

namespace velmo::test {

// A Platform for tests: counts beeps, records message boxes and picture loads, serves pictures
// from memory (a path listed in `missing` fails to load), answers the save dialog from a script
// and records that the program was ended instead of ending it.
class FakePlatform : public Platform {
public:
    struct SaveRequest {
        std::string filter;
        std::string fileName;
    };

    void Beep() override { ++beeps; }
    void MessageBox(const std::string& text) override;
    PicturePtr LoadPicture(const std::string& path) override;
    std::string ProgramDirectory() override { return directory; }
    SaveDialogAnswer ShowSave(const std::string& filter, const std::string& fileName) override;
    void EndProgram(int status) override {
        ended = true;
        endStatus = status;
    }

    std::string directory = "/opt/velmo";
    std::set<std::string> missing;
    int beeps = 0;
    std::vector<std::string> messages;
    // Called when a message box is shown, as the user would close it; may be empty.
    std::function<void(const std::string&)> onMessage;
    int pictureLoads = 0;
    // Answers for the save dialog, taken in order; a cancelled dialog when none is left.
    std::deque<SaveDialogAnswer> saveAnswers;
    std::vector<SaveRequest> saveRequests;
    bool ended = false;
    int endStatus = -1;

private:
    // Few distinct paths are ever asked for; a short list is the quickest lookup.
    std::vector<std::pair<std::string, PicturePtr>> pictures_;
};

}  // namespace velmo::test
