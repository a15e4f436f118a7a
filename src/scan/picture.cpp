/*
 * Turns the bytes of a picture file into a grey image no longer than kMaxPictureSide, or into a
 * sentence saying why that failed. LoadPicture reads the file whole and hands the bytes to
 * DecodePicture, which refuses empty or shortened data, picks a decoding size from the JPEG header
 * and shrinks what is still too large. OpenCV's exceptions while decoding end up as an error text
 * too, with gray left empty.
 */
#include "scan/picture.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

namespace velmo::scan {

namespace {

// A picture file beyond this is no photo of a sheet.
constexpr std::size_t kMaxFileBytes = 200U * 1024U * 1024U;

struct Size {
    int width = 0;
    int height = 0;
};

// Plain char may be signed, so 0xFF could come out as -1; the cast keeps the value in 0 to 255 for
// comparisons and shifts. The caller must keep `at` inside the string.
unsigned Byte(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

bool IsJpeg(const std::string& bytes) {
    return bytes.size() >= 3 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xD8 &&
           Byte(bytes, 2) == 0xFF;
}

bool IsPng(const std::string& bytes) {
    return bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// A JPEG ends with its end-of-image marker, a PNG with its IEND chunk; some writers add bytes
// after them, so the marker is looked for near the end.
bool EndsWhole(const std::string& bytes) {
    const std::size_t tail = std::min<std::size_t>(bytes.size(), 4096);
    const std::string end = bytes.substr(bytes.size() - tail);
    if (IsJpeg(bytes)) return end.find("\xFF\xD9") != std::string::npos;
    if (IsPng(bytes)) return end.find("IEND") != std::string::npos;
    // No end mark is checked for other formats; imdecode decides whether they can be read.
    return true;
}

// The size a JPEG's frame header gives, before anything is decoded.
std::optional<Size> JpegSize(const std::string& bytes) {
    std::size_t at = 2;
    // The furthest byte read below is at + 8, which this bound covers. Each round moves on by at
    // least 2, even for a length of zero, so the loop ends.
    while (at + 9 < bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(bytes, at + 1);
        const std::size_t length = Byte(bytes, at + 2) << 8U | Byte(bytes, at + 3);
        // C4, C8 and CC lie within the range of frame markers but do not start a frame, so their
        // bytes hold no size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            return Size{static_cast<int>(Byte(bytes, at + 7) << 8U | Byte(bytes, at + 8)),
                        static_cast<int>(Byte(bytes, at + 5) << 8U | Byte(bytes, at + 6))};
        }
        // The length counts its own two bytes but not the marker's two, hence the extra 2.
        at += 2 + length;
    }
    return std::nullopt;
}

// The reduced decoding that keeps the longest side at least kMaxPictureSide.
int ReducedFlag(const std::string& bytes) {
    const std::optional<Size> size = JpegSize(bytes);
    // Anything but a JPEG ends here and is decoded in full; DecodePicture shrinks it afterwards.
    if (!size) return cv::IMREAD_GRAYSCALE;
    const int longest = std::max(size->width, size->height);
    if (longest >= 8 * kMaxPictureSide) return cv::IMREAD_REDUCED_GRAYSCALE_8;
    if (longest >= 4 * kMaxPictureSide) return cv::IMREAD_REDUCED_GRAYSCALE_4;
    if (longest >= 2 * kMaxPictureSide) return cv::IMREAD_REDUCED_GRAYSCALE_2;
    return cv::IMREAD_GRAYSCALE;
}

}  // namespace

Picture DecodePicture(const std::string& bytes, const std::string& name) {
    Picture picture;
    const std::string prefix = "cannot read " + name + ": ";
    if (bytes.empty()) {
        picture.error = prefix + "the file is empty";
        return picture;
    }
    if (!EndsWhole(bytes)) {
        picture.error = prefix + "the picture is cut short";
        return picture;
    }
    try {
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        cv::Mat gray = cv::imdecode(data, ReducedFlag(bytes));
        if (gray.empty()) {
            picture.error = prefix + "it is no picture Velmo can read";
            return picture;
        }
        const int longest = std::max(gray.cols, gray.rows);
        // A JPEG of 4000 x 3000 is decoded at a half, 2000 x 1500, then scaled by 0.8 to 1600 x
        // 1200. Smaller pictures are never enlarged.
        if (longest > kMaxPictureSide) {
            const double scale = static_cast<double>(kMaxPictureSide) / longest;
            cv::resize(gray, gray, cv::Size(), scale, scale, cv::INTER_AREA);
        }
        picture.gray = gray;
    } catch (const cv::Exception&) {
        picture.error = prefix + "it is no picture Velmo can read";
    }
    return picture;
}

Picture LoadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Picture{{}, "cannot read " + path + ": no such file or no permission"};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return Picture{{}, "cannot read " + path + ": it is not a file"};
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::size_t>(size) > kMaxFileBytes)
        return Picture{{},
                       "cannot read " + path + ": a file of over 200 MB is no photo of a sheet"};
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    // An empty file passes, since reading zero bytes succeeds; DecodePicture then reports it.
    if (!in) return Picture{{}, "cannot read " + path + ": reading it failed"};
    return DecodePicture(bytes, path);
}

}  // namespace velmo::scan
