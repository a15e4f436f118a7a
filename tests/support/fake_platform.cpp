/*
 * Records what is asked of the platform and answers from prepared lists or from memory.
 */
#include "fake_platform.h"

namespace velmo::test {

void FakePlatform::MessageBox(const std::string& text) {
    messages.push_back(text);
    if (onMessage) onMessage(text);
}

PicturePtr FakePlatform::LoadPicture(const std::string& path) {
    ++pictureLoads;
    // Checked before the stored pictures, so a path added to `missing` fails even after it has
    // loaded once; the attempt is still counted.
    if (!missing.empty() && missing.count(path) != 0) return nullptr;
    for (const auto& [known, picture] : pictures_) {
        if (known == path) return picture;
    }
    pictures_.emplace_back(path, std::make_shared<Picture>(path));
    return pictures_.back().second;
}

SaveDialogAnswer FakePlatform::ShowSave(const std::string& filter, const std::string& fileName) {
    saveRequests.push_back({filter, fileName});
    if (saveAnswers.empty()) return {};
    SaveDialogAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

}  // namespace velmo::test
