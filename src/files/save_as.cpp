/*
 * Puts the content built by save_formats on disk. Both savers build the whole content in memory
 * before any file is touched, then pass it to Write, which joins the disk outcome with the
 * conversion's replaced flag.
 */
#include "files/save_as.h"

#include "files/safe_write.h"
#include "files/save_formats.h"

namespace velmo {

namespace {

SaveOutcome Write(const std::string& fileName, const CodePageText& text) {
    const WriteOutcome written = WriteFileSafely(fileName, text.bytes);
    return {written.ok, written.reason, text.replaced};
}

}  // namespace

SaveOutcome SaveTextFile(std::span<const Square> moves, const std::string& fileName) {
    // No code page conversion runs here, so replaced is false.
    return Write(fileName, {TextFileBytes(moves), false});
}

SaveOutcome SaveIsaacFile(const IsaacHeading& heading, const std::array<std::string, 64>& cells,
                          const std::string& fileName) {
    return Write(fileName, IsaacFileBytes(heading, cells));
}

std::string SaveFailureMessage(const std::string& fileName, const std::string& reason) {
    return "The file \"" + fileName + "\" could not be saved: " + reason + ".";
}

}  // namespace velmo
