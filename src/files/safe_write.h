#pragma once

#include <string>
#include <string_view>

namespace velmo {

struct WriteOutcome {
    bool ok = false;
    // Why the file could not be written, for the user; empty when it was.
    std::string reason;
};

// Writes `bytes` as the whole content of the file at `path`, all or nothing: the bytes go to a
// new temporary file in the same folder, which is flushed to disk, closed and then renamed over
// the target. On any failure the temporary file is removed and a file already at `path` is left
// exactly as it was.
WriteOutcome WriteFileSafely(const std::string& path, std::string_view bytes);

}  // namespace velmo
