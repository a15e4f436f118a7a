/*
 * Checks BitmapIsComplete against whole and cut pictures, most of them built byte by byte in
 * memory and some read from the shipped bitmaps. The builders write the headers and append the
 * pixel data they are given, so a test decides exactly how many bytes are there. Each case pairs
 * the bytes with the expected answer, and one loop runs them all. Bytes that do not start with the
 * BMP mark are expected to count as complete, because judging them is left to the decoder.
 */
#include "controls/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace velmo::test {
namespace {

// Appends the lowest `size` bytes of the value, least significant first: 40 in four bytes becomes
// 28 00 00 00 in hex. The shift binds tighter than the mask, so each turn picks one byte.
void PutLittle(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A BMP with the 40-byte header: `data` follows the headers (and `palette` bytes).
std::string Bitmap(std::int32_t width, std::int32_t height, int bitsPerPixel,
                   std::uint32_t compression, const std::string& data, int palette = 0) {
    std::string bytes = "BM";
    // Pixel data starts after the 14-byte file header, the 40-byte picture header and the palette
    // bytes: 54 without a palette, 1078 with one of 1024 bytes.
    const auto offset = static_cast<std::uint32_t>(14 + 40 + palette);
    PutLittle(bytes, offset + static_cast<std::uint32_t>(data.size()), 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, offset, 4);
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, static_cast<std::uint32_t>(width), 4);
    // A negative height means rows stored top to bottom. The cast keeps its bit pattern, so -2 is
    // written as FE FF FF FF.
    PutLittle(bytes, static_cast<std::uint32_t>(height), 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, static_cast<std::uint32_t>(bitsPerPixel), 2);
    PutLittle(bytes, compression, 4);
    PutLittle(bytes, 0, 4);  // no data size: it is worked out
    for (int i = 0; i < 4; ++i) PutLittle(bytes, 0, 4);
    bytes.append(static_cast<std::size_t>(palette), '\0');
    return bytes + data;
}

// The 12-byte header of the oldest BMPs.
std::string CoreBitmap(std::uint16_t width, std::uint16_t height, const std::string& data) {
    std::string bytes = "BM";
    // 26 is the 14-byte file header plus the 12-byte picture header. Width and height take two
    // bytes each here, not four.
    PutLittle(bytes, 26 + static_cast<std::uint32_t>(data.size()), 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 26, 4);
    PutLittle(bytes, 12, 4);
    PutLittle(bytes, width, 2);
    PutLittle(bytes, height, 2);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, 24, 2);
    return bytes + data;
}

std::string Cut(const std::string& bytes, std::size_t keep) { return bytes.substr(0, keep); }

// A file that cannot be opened gives an empty string, which counts as complete; asserting the size
// of verde.bmp keeps a missing file from passing for it.
std::string ShippedPicture(const std::string& name) {
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/bitmaps/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BitmapCase {
    const char* name;
    std::string bytes;
    bool complete;
};

TEST(BitmapIsComplete, TellsACutFileFromAWholeOne) {
    const std::string verde = ShippedPicture("verde.bmp");
    ASSERT_EQ(verde.size(), 3590u);
    // 5000 x 5000 at one bit: rows of 628 bytes (157 words), two palette entries.
    const std::string large = Bitmap(5000, 5000, 1, 0, std::string(628u * 5000u, '\x55'), 8);
    // Eight pixels of one value, then the end-of-picture mark; one row of literal pixels.
    const std::string rle8 = Bitmap(8, 1, 8, 1, std::string("\x08\x01\x00\x01", 4), 1024);
    // 00 03 announces three literal pixels, 01 02 03 are their values, 00 pads them to an even
    // length and 00 01 ends the picture. The explicit length 8 is needed because the text contains
    // zero bytes.
    const std::string rle8Literal =
        Bitmap(4, 1, 8, 1, std::string("\x00\x03\x01\x02\x03\x00\x00\x01", 8), 1024);
    // Five literal pixels at two to a byte take three bytes, 12 34 50, then one byte of padding
    // and the end mark.
    const std::string rle4 =
        Bitmap(5, 1, 4, 2, std::string("\x00\x05\x12\x34\x50\x00\x00\x01", 8), 64);
    // Rows are padded to four bytes: two 24-bit pixels take 6, padded to 8, so two rows need 16
    // bytes and 15 are too few. The old header's 3 x 2 picture needs 2 * 12 = 24. The size no file
    // holds needs 2^64 - 2^34 + 4 bytes, which would wrap to 4 in 32 bits and make its 16 bytes
    // look enough.
    const BitmapCase cases[] = {
        {"the shipped empty square", verde, true},
        {"the shipped black disc", ShippedPicture("nera.bmp"), true},
        {"the shipped white disc", ShippedPicture("bianca.bmp"), true},
        {"the empty square cut to half its length", Cut(verde, verde.size() / 2), false},
        {"the empty square one byte short", Cut(verde, verde.size() - 1), false},
        {"the empty square with bytes to spare", verde + "xx", true},
        {"headers only", Cut(verde, 54), false},
        {"the file header cut", Cut(verde, 10), false},
        {"the picture header cut", Cut(verde, 30), false},
        {"BM alone", "BM", false},
        {"a large one-bit picture", large, true},
        {"a large one-bit picture cut to half", Cut(large, large.size() / 2), false},
        {"top to bottom rows", Bitmap(2, -2, 24, 0, std::string(16, '\0')), true},
        {"top to bottom rows, cut", Bitmap(2, -2, 24, 0, std::string(15, '\0')), false},
        {"bit fields", Bitmap(2, 2, 32, 3, std::string(16, '\0'), 12), true},
        {"bit fields, cut", Bitmap(2, 2, 32, 3, std::string(12, '\0'), 12), false},
        {"the oldest header", CoreBitmap(3, 2, std::string(24, '\0')), true},
        {"the oldest header, cut", CoreBitmap(3, 2, std::string(23, '\0')), false},
        {"a size no file holds", Bitmap(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, std::string(16, '\0')),
         false},
        {"run lengths with their end mark", rle8, true},
        {"run lengths without their end mark", Cut(rle8, rle8.size() - 2), false},
        {"literal run lengths with their end mark", rle8Literal, true},
        {"literal run lengths cut inside the literal", Cut(rle8Literal, rle8Literal.size() - 4),
         false},
        {"four-bit run lengths", rle4, true},
        {"four-bit run lengths, cut", Cut(rle4, rle4.size() - 1), false},
        {"a PNG is left to its decoder", "\x89PNG\r\n\x1a\n", true},
        {"no bytes at all are left to the decoder", "", true},
    };
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BitmapIsComplete(c.bytes), c.complete);
    }
}

}  // namespace
}  // namespace velmo::test
