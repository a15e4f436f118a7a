#include "fake_platform.h"

namespace velmo::testing {

void FakePlatform::MessageBox(const std::string& text) {
    messages.push_back(text);
    if (onMessage) onMessage(text);
}

PicturePtr FakePlatform::LoadPicture(const std::string& path) {
    ++pictureLoads;
    if (missing.count(path) != 0) return nullptr;
    PicturePtr& picture = pictures_[path];
    if (!picture) picture = std::make_shared<Picture>(path);
    return picture;
}

SaveDialogAnswer FakePlatform::ShowSave(const std::string& filter, const std::string& fileName) {
    saveRequests.push_back({filter, fileName});
    if (saveAnswers.empty()) return {};
    SaveDialogAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

}  // namespace velmo::testing
