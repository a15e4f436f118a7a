// The check that a picture file holds all its BMP header promises, on any bytes: it reads
// nothing outside them (the sanitizers watch), and a cut can only make a file less complete:
// whatever is complete stays so with bytes added, and whatever is cut stays cut when cut more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/bitmap_file.h"
#include "invariants.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool complete = BitmapIsComplete(bytes);
    if (size < 2 || bytes.substr(0, 2) != "BM") {
        fuzz::Require(complete, "bytes that are no BMP are left to the decoder");
        return 0;
    }
    if (complete) {
        fuzz::Require(BitmapIsComplete(std::string(bytes) + std::string(64, '\0')),
                      "a complete file stays complete with bytes after it");
    } else {
        for (std::size_t keep = 2; keep < size; keep += 1 + size / 16) {
            fuzz::Require(!BitmapIsComplete(bytes.substr(0, keep)),
                          "a file that is cut stays cut when cut further");
        }
    }
    return 0;
}
