#include "controls/bitmap_file.h"

#include <cstdint>
#include <cstdlib>

namespace velmo {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // the oldest header, with 16-bit sizes
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kAlphaBitfields = 6;

std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Run-length pixel data is complete when its end-of-picture mark is there.
bool RunLengthDataEnds(std::string_view data, bool fourBits) {
    std::size_t i = 0;
    while (i + 2 <= data.size()) {
        const auto count = static_cast<unsigned char>(data[i]);
        const auto code = static_cast<unsigned char>(data[i + 1]);
        i += 2;
        if (count != 0) continue;  // a run: one count, one value
        if (code == 1) return true;
        if (code == 0) continue;  // end of a line
        if (code == 2) {          // a jump: two more bytes
            i += 2;
            continue;
        }
        // Literal pixels, padded to a whole number of 16-bit words.
        std::size_t literal = fourBits ? (code + 1u) / 2u : code;
        literal += literal % 2;
        i += literal;
    }
    return false;
}

}  // namespace

bool BitmapIsComplete(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.substr(0, 2) != "BM") return true;
    if (bytes.size() < kFileHeaderSize + 4) return false;
    const std::uint32_t dataOffset = Little(bytes, 10, 4);
    const std::uint32_t headerSize = Little(bytes, kFileHeaderSize, 4);
    if (headerSize < kCoreHeaderSize || bytes.size() < kFileHeaderSize + headerSize) return false;

    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t dataSize = 0;
    if (headerSize == kCoreHeaderSize) {
        width = Little(bytes, 18, 2);
        height = Little(bytes, 20, 2);
        bitsPerPixel = Little(bytes, 24, 2);
    } else {
        if (headerSize < 40) return false;
        width = static_cast<std::uint64_t>(
            std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(Little(bytes, 18, 4)))));
        height = static_cast<std::uint64_t>(
            std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(Little(bytes, 22, 4)))));
        bitsPerPixel = Little(bytes, 28, 2);
        compression = Little(bytes, 30, 4);
        dataSize = Little(bytes, 34, 4);
    }
    if (dataOffset > bytes.size()) return false;
    const std::string_view data = bytes.substr(dataOffset);

    if (compression == kRle8 || compression == kRle4) {
        if (dataSize != 0 && data.size() < dataSize) return false;
        return RunLengthDataEnds(data, compression == kRle4);
    }
    if (compression != 0 && compression != kBitfields && compression != kAlphaBitfields) {
        // Embedded JPEG or PNG data: their decoders find a cut themselves.
        return true;
    }
    // Rows of whole 32-bit words, bottom to top or top to bottom.
    const std::uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    if (height != 0 && rowBytes > data.size() / height + 1) return false;
    return data.size() >= rowBytes * height;
}

}  // namespace velmo
