#include "files/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/safe_write.h"

namespace velmo {

namespace {

// Every temporary file of a change starts so; the journal has a name of its own, so a change
// that was put in place is never taken for the leftovers of one that was not.
constexpr std::string_view kTemporaryPrefix = ".velmo-set-";
constexpr const char* kJournal = ".velmo-set.journal";
constexpr std::string_view kJournalMagic = "velmo file set 1";

// The whole content of a file of the folder; false, with errno, when it cannot be read.
bool ReadWhole(int folderFd, const char* name, std::string& bytes) {
    bytes.clear();
    const int fd = openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return true;
}

// The pairs (temporary, target) of a journal; empty when it is not one.
std::vector<std::pair<std::string, std::string>> JournalPairs(const std::string& bytes) {
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\0', at);
        // Each field ends in a zero byte, the last one too, so bytes after the final zero mean a
        // malformed journal and the whole of it is rejected.
        if (end == std::string::npos) return {};
        fields.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    // The magic plus two names per file makes the count odd: three files give 1 + 2 × 3 = 7
    // fields. An even count would leave a temporary name without its target.
    if (fields.empty() || fields.front() != kJournalMagic || fields.size() % 2 != 1) return {};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t k = 1; k < fields.size(); k += 2) {
        // The names go to renameat relative to the folder, so a slash or a dot name could lead out
        // of it. One bad name rejects every pair, before any rename is made.
        const auto plain = [](const std::string& name) {
            return !name.empty() && name.find('/') == std::string::npos && name != "." &&
                   name != "..";
        };
        if (!plain(fields[k]) || !plain(fields[k + 1]) ||
            !fields[k].starts_with(kTemporaryPrefix)) {
            return {};
        }
        pairs.emplace_back(fields[k], fields[k + 1]);
    }
    return pairs;
}

}  // namespace

FileSet::FileSet(std::string folder, int folderFd, StepHook hook)
    : folder_(std::move(folder)), folderFd_(folderFd), hook_(std::move(hook)) {}

std::unique_ptr<FileSet> FileSet::Open(const std::string& folder, std::string& reason,
                                       StepHook hook) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open the folder \"" + folder + "\": " + std::strerror(errno);
        return nullptr;
    }
    int locked = 0;
    do {
        locked = flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        reason = "cannot lock the folder \"" + folder + "\": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    std::unique_ptr<FileSet> set(new FileSet(folder, fd, std::move(hook)));
    if (set->Step("locked")) set->Recover();
    if (!set->leftProblem_.empty()) {
        // A change made over a half-finished one would mix the two for good.
        reason = "a change of the folder \"" + folder +
                 "\" that a killed run left unfinished cannot be completed: " + set->leftProblem_;
        return nullptr;
    }
    return set;
}

bool FileSet::ChangeLeft(const std::string& folder) {
    struct stat info {};
    return fstatat(AT_FDCWD, (folder + "/" + kJournal).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Once committed_ is set the temporary files belong to the journal: any not yet renamed must
// survive for the next Open, so they are closed but not removed.
FileSet::~FileSet() {
    for (Staged& file : staged_) {
        if (file.fd >= 0) close(file.fd);
        // A killed run leaves its files for the next one to sort out.
        if (!committed_ && !stopped_) unlinkat(folderFd_, file.temporary.c_str(), 0);
    }
    // Closing the folder gives up the lock.
    close(folderFd_);
}

// After the hook has refused once, stopped_ stays set and later steps fail without asking it
// again. With no hook, steps pass.
bool FileSet::Step(std::string_view step) {
    if (stopped_) return false;
    if (hook_ && !hook_(step)) stopped_ = true;
    return !stopped_;
}

// Takes the error as a number so that callers can save errno before cleaning up, and returns false
// so that they can return the call itself.
bool FileSet::Fail(std::string& reason, const std::string& what, int error) {
    reason = what + ": " + std::strerror(error);
    return false;
}

void FileSet::Recover() {
    std::string journal;
    if (!ReadWhole(folderFd_, kJournal, journal) && errno != ENOENT) {
        // Its new files are the change's; they stay until the journal can be read.
        Fail(leftProblem_, "cannot read the journal of an unfinished change in \"" + folder_ + "\"",
             errno);
        return;
    }
    if (!journal.empty()) {
        // The journal went in place after every new file was on disk: the change is completed.
        // A file whose temporary name is gone was renamed already.
        for (const auto& [temporary, target] : JournalPairs(journal)) {
            if (renameat(folderFd_, temporary.c_str(), folderFd_, target.c_str()) == 0) {
                if (!Step("recovered " + target)) return;
            } else if (errno != ENOENT && leftProblem_.empty()) {
                Fail(leftProblem_, "cannot put " + target + " in place", errno);
            }
        }
        fsync(folderFd_);
        // Kept with the files not yet in place, and so the change stays unfinished.
        if (!leftProblem_.empty()) return;
        if (unlinkat(folderFd_, kJournal, 0) != 0 && errno != ENOENT) {
            Fail(leftProblem_, "cannot remove the journal of a change in \"" + folder_ + "\"",
                 errno);
            return;
        }
        fsync(folderFd_);
        completedLeft_ = true;
        if (!Step("journal removed")) return;
    }
    // With the lock held no other change runs here: every temporary file left is a killed
    // run's. One pass over the folder.
    const int scanFd = dup(folderFd_);
    if (scanFd < 0) return;
    DIR* dir = fdopendir(scanFd);
    if (dir == nullptr) {
        close(scanFd);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        if (std::string_view(entry->d_name).starts_with(kTemporaryPrefix))
            stale.emplace_back(entry->d_name);
    }
    closedir(dir);
    for (const std::string& name : stale) {
        struct stat info {};
        if (fstatat(folderFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            unlinkat(folderFd_, name.c_str(), 0);
        }
    }
    Step("recovered");
}

bool FileSet::Replaceable(const std::string& name, std::string& reason) const {
    struct stat existing {};
    if (fstatat(folderFd_, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return true;
    if (S_ISLNK(existing.st_mode)) {
        reason = name + " is a symbolic link, which is not followed";
        return false;
    }
    if (!S_ISREG(existing.st_mode)) {
        reason = name + " is not a regular file";
        return false;
    }
    if (faccessat(folderFd_, name.c_str(), W_OK, AT_EACCESS) != 0) {
        reason = name + " is write-protected";
        return false;
    }
    return true;
}

int FileSet::Stage(const std::string& name, std::string& reason) {
    if (!Step("stage " + name)) {
        reason = "stopped";
        return -1;
    }
    if (!Replaceable(name, reason)) return -1;
    struct stat existing {};
    const bool exists = fstatat(folderFd_, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    Staged file;
    file.target = name;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        file.temporary = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" +
                         std::to_string(staged_.size()) + "-" + std::to_string(attempt) + ".tmp";
        file.fd = openat(folderFd_, file.temporary.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) {
        Fail(reason, "cannot create a file in the folder \"" + folder_ + "\"", errno);
        return -1;
    }
    if (exists) {
        if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
            // Kept when it can be; a change by another user gives the file to them.
            static_cast<void>(fchown(file.fd, existing.st_uid, existing.st_gid));
        }
        fchmod(file.fd, existing.st_mode & 07777);
    }
    staged_.push_back(std::move(file));
    return static_cast<int>(staged_.size()) - 1;
}

bool FileSet::Append(int file, std::string_view bytes, std::string& reason) {
    // at() throws for a number that was never given out, such as the -1 of a failed Stage.
    Staged& staged = staged_.at(static_cast<std::size_t>(file));
    if (!WriteAt(file, bytes, staged.size, reason)) return false;
    return true;
}

bool FileSet::WriteAt(int file, std::string_view bytes, off_t offset, std::string& reason) {
    if (!Step("write")) {
        reason = "stopped";
        return false;
    }
    Staged& staged = staged_.at(static_cast<std::size_t>(file));
    if (!WriteAllAt(staged.fd, bytes, offset)) {
        return Fail(reason, "cannot write in the folder \"" + folder_ + "\"", errno);
    }
    // In a 12-byte file, 5 bytes at offset 10 give a size of 15, while 4 bytes at offset 0 leave
    // it at 12, so a later Append still starts at the true end.
    staged.size = std::max(staged.size, offset + static_cast<off_t>(bytes.size()));
    return true;
}

// Reading past the end is no failure: 100 bytes asked for at offset 80 of a 120-byte file give 40
// and true, so callers must check the size of `bytes`.
bool FileSet::ReadAt(int file, std::string& bytes, std::size_t count, off_t offset,
                     std::string& reason) {
    Staged& staged = staged_.at(static_cast<std::size_t>(file));
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n =
            pread(staged.fd, bytes.data() + got, count - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(reason, "cannot read back a file written", errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

bool FileSet::Commit(std::string& reason) {
    for (Staged& file : staged_) {
        // Contents are flushed before the journal exists, because Recover renames the files it
        // names without checking what they hold.
        if (fsync(file.fd) != 0) {
            return Fail(reason, "cannot write in the folder \"" + folder_ + "\"", errno);
        }
    }
    if (!Step("flushed")) {
        reason = "stopped";
        return false;
    }
    std::string journal(kJournalMagic);
    // Added as a character: a "\0" literal would count as an empty string and add nothing.
    journal += '\0';
    for (const Staged& file : staged_) {
        journal += file.temporary + '\0' + file.target + '\0';
    }
    // The journal is written under a temporary name and put in place in one step, so a journal
    // that is there is always whole.
    const std::string pending =
        std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-journal.tmp";
    // The pending name has the temporary prefix, so Recover's scan also picks up one left by a
    // killed run.
    const int fd = openat(folderFd_, pending.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Fail(reason, "cannot write the journal in \"" + folder_ + "\"", errno);
    if (!WriteAllAt(fd, journal, 0) || fsync(fd) != 0) {
        // close and unlinkat may overwrite errno, so the cause is saved first.
        const int error = errno;
        close(fd);
        unlinkat(folderFd_, pending.c_str(), 0);
        return Fail(reason, "cannot write the journal in \"" + folder_ + "\"", error);
    }
    close(fd);
    if (!Step("journal staged")) {
        reason = "stopped";
        return false;
    }
    if (renameat(folderFd_, pending.c_str(), folderFd_, kJournal) != 0 || fsync(folderFd_) != 0) {
        const int error = errno;
        unlinkat(folderFd_, pending.c_str(), 0);
        return Fail(reason, "cannot write the journal in \"" + folder_ + "\"", error);
    }
    // From here on the change is made: a failure below is completed by the next run.
    committed_ = true;
    if (!Step("journal written")) {
        reason = "stopped";
        return false;
    }
    for (const Staged& file : staged_) {
        // Returning here keeps the journal and the files not yet renamed, which the next Open
        // needs to finish the change.
        if (renameat(folderFd_, file.temporary.c_str(), folderFd_, file.target.c_str()) != 0) {
            return Fail(reason, "cannot put " + file.target + " in place; the next run will",
                        errno);
        }
        if (!Step("renamed " + file.target)) {
            reason = "stopped";
            return false;
        }
    }
    fsync(folderFd_);
    unlinkat(folderFd_, kJournal, 0);
    fsync(folderFd_);
    // The result is ignored: the files are in place, so a stop here cannot turn success into
    // failure.
    Step("done");
    return true;
}

}  // namespace velmo
