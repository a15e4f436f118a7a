#pragma once

#include <opencv2/core.hpp>
#include <string>

namespace velmo::scan {

// The longest side a picture is read at: enough for a sheet's digits, and a 50-megapixel photo
// never sits in memory whole.
inline constexpr int kMaxPictureSide = 1600;

struct Picture {
    // Grey levels, the longest side at most kMaxPictureSide; empty when the file gave none.
    cv::Mat gray;
    // Why there is no picture, in words: "cannot read sheet.jpg: it is cut short".
    std::string error;
};

// Reads a picture file (JPEG, PNG, and what else OpenCV decodes) in grey. A JPEG or PNG that
// ends early is refused rather than read with a grey band where its end should be; a large JPEG
// is decoded at a half, a quarter or an eighth of its size.
Picture LoadPicture(const std::string& path);

// The same from the file's bytes; `name` only names it in the error.
Picture DecodePicture(const std::string& bytes, const std::string& name);

}  // namespace velmo::scan
