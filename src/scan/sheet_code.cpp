/*
 * Writes a sheet's label as the text and dark-and-light modules of a QR code, and reads such a
 * code back from a grey picture. Both directions share one text format, which SheetCodeText writes
 * and ParseSheetCode takes apart, so a change to one must be matched in the other. FindSheetLabel
 * runs the texts it decodes through ParseSheetCode and so passes over foreign codes. What cannot
 * be encoded or read comes back as an empty matrix or optional.
 */
#include "scan/sheet_code.h"

#include <qrencode.h>
#include <zbar.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <opencv2/imgproc.hpp>

namespace velmo::scan {

namespace {

constexpr std::string_view kTag = "VELMO ";

// A number of one to four digits followed by a space, at `at`; moves past it.
std::optional<int> TakeNumber(const std::string& text, std::size_t& at) {
    const std::size_t space = text.find(' ', at);
    // An empty field, as two spaces in a row give, is refused, and the limit of four characters
    // keeps the value far from overflow.
    if (space == std::string::npos || space == at || space - at > 4) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + space, value);
    // For "3a " the conversion stops at the letter, short of the space, so it is refused; "0" and
    // "-5" convert but are not positive.
    if (error != std::errc() || end != text.data() + space || value <= 0) return std::nullopt;
    at = space + 1;
    return value;
}

// The code is looked for on a picture no larger than this: its modules stay several pixels.
constexpr int kCodeSide = 1600;

}  // namespace

// Round and table must lie in 1 to 9999 for ParseSheetCode to take the text back.
std::string SheetCodeText(const SheetLabel& label) {
    return std::string(kTag) + std::to_string(label.round) + " " + std::to_string(label.table) +
           " " + label.tournament;
}

std::optional<SheetLabel> ParseSheetCode(const std::string& text) {
    if (text.compare(0, kTag.size(), kTag) != 0) return std::nullopt;
    std::size_t at = kTag.size();
    const std::optional<int> round = TakeNumber(text, at);
    if (!round) return std::nullopt;
    const std::optional<int> table = TakeNumber(text, at);
    if (!table) return std::nullopt;
    // In "VELMO 3 12 Paris Open" `at` goes 6, 8, 11, and the name is all that follows, spaces
    // included.
    return SheetLabel{text.substr(at), *round, *table};
}

cv::Mat SheetCodeModules(const std::string& text) {
    // Version 0 lets the library pick the smallest code that fits the text.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return {};
    const int width = code->width;
    cv::Mat modules(width, width, CV_8U);
    for (int y = 0; y < width; ++y) {
        auto* row = modules.ptr<std::uint8_t>(y);
        // Only the lowest bit is the module's colour; the higher bits are the library's flags.
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<std::uint8_t>(code->data[y * width + x] & 1);
    }
    return modules;
}

std::optional<SheetLabel> FindSheetLabel(const cv::Mat& gray) {
    // A QR code is at least 21 modules a side.
    if (gray.empty() || gray.type() != CV_8U || gray.cols < 21 || gray.rows < 21)
        return std::nullopt;
    cv::Mat picture = gray;
    const int longer = std::max(gray.cols, gray.rows);
    if (longer > kCodeSide) {
        const double scale = static_cast<double>(kCodeSide) / longer;
        // `picture` shares its pixels with `gray` until here; the new size makes resize allocate,
        // so the caller's picture is left alone.
        cv::resize(gray, picture, cv::Size(), scale, scale, cv::INTER_AREA);
    }
    // The scanner gets one pointer and no row stride, so rows cut from a wider picture must be
    // packed first.
    if (!picture.isContinuous()) picture = picture.clone();
    // In C++ the library's C interface sits in its namespace.
    using namespace zbar;
    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> image(zbar_image_create(),
                                                                             &zbar_image_destroy);
    if (!scanner || !image) return std::nullopt;
    // Everything goes off before QR goes on; the other way round, QR would be off too.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), static_cast<unsigned>(picture.cols),
                        static_cast<unsigned>(picture.rows));
    // The scanner reads the picture in place and keeps nothing of it.
    zbar_image_set_data(image.get(), picture.data, picture.total(), nullptr);
    if (zbar_scan_image(scanner.get(), image.get()) <= 0) return std::nullopt;
    // The first code that is a sheet's: a picture may show another code beside it.
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get()); symbol != nullptr;
         symbol = zbar_symbol_next(symbol)) {
        const char* data = zbar_symbol_get_data(symbol);
        if (data == nullptr) continue;
        const std::string text(data, zbar_symbol_get_data_length(symbol));
        if (std::optional<SheetLabel> label = ParseSheetCode(text)) return label;
    }
    return std::nullopt;
}
}  // namespace velmo::scan
