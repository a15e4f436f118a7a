#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace velmo {

struct WriteOutcome {
    bool ok = false;
    // Why the file could not be written, for the user; empty when it was.
    std::string reason;
};

// How WriteFileSafely goes about its work; the defaults are what the program uses.
struct SafeWriteOptions {
    // Write into an unnamed file (O_TMPFILE) where the file system has them; off, a named
    // temporary file is used, as on file systems without them.
    bool unnamedTemporary = true;
    // Look for the temporary files that killed saves left in the folder (one pass over it). A
    // program writing many files into one folder does that once itself and turns it off here.
    bool removeStaleTemporaries = true;
    // Write a file of another user in place, so that it stays theirs, where the new file cannot
    // be given to them. Off, it is replaced by a file of this user.
    bool inPlace = true;
    // Runs once the whole content is on disk, just before it is put in place.
    std::function<void()> beforePuttingInPlace;
};

// Writes `bytes` as the whole content of the file at `path`, all or nothing, and reports what
// failed and why:
// - the bytes go to a new temporary file in the same folder, which is flushed to disk and then
//   put in place of the target in one step; on any failure a file already at `path` is left
//   exactly as it was;
// - the temporary file has no name until it is complete where the file system allows it, so a
//   save that is killed leaves nothing behind; named temporary files that a killed save left
//   (".velmo-save-PID-N.tmp" of a process that no longer runs) are removed by the next save in
//   that folder;
// - a file the user may not write is not replaced: it is write-protected;
// - a file in a folder that refuses new files is refused, even when the file itself may be
//   written: written where it lies, a save killed halfway would leave neither the old content
//   nor the new, and the user is told to save it in another folder;
// - a file of another user, whose it must stay, is written in place; its new length is claimed
//   first, so a full disk or a size limit still leaves the old content;
// - saving over a symbolic link writes the file it points to; a link to nothing, a device, a
//   FIFO and a socket are refused.
WriteOutcome WriteFileSafely(const std::string& path, std::string_view bytes,
                             const SafeWriteOptions& options = {});

// What keeps WriteFileSafely from writing `path` that can be known without writing: a link to
// nothing, a folder, a device, FIFO or socket, a write-protected file; empty when nothing does.
// A write of several files checks each so before it writes the first.
std::string WhyNotWritable(const std::string& path);

// Removes the named temporary files that killed saves left in `folder`: files of this user whose
// process no longer runs.
void RemoveStaleTemporaries(const std::string& folder);

// Writes all of `bytes` at `offset` of the open file, through short writes and interruptions;
// false on an error (errno says which).
bool WriteAllAt(int fd, std::string_view bytes, off_t offset);

}  // namespace velmo
