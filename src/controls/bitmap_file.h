#pragma once

#include <string_view>

namespace velmo {

// Whether the bytes of a picture file hold all that a BMP header says follows it. A file cut
// short still decodes, as far as it goes, into a picture that is partly blank, so this is asked
// before decoding. Bytes that are not a BMP are left to the decoder: true.
bool BitmapIsComplete(std::string_view bytes);

}  // namespace velmo
