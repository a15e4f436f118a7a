#include "files/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace velmo {

namespace {

constexpr std::string_view kTemporaryPrefix = ".velmo-save-";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string ErrorText(int error) { return std::strerror(error); }

WriteOutcome Failure(const std::string& what, int error) {
    return {false, what + ": " + ErrorText(error)};
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Saving over a link writes the file it points to, so the link survives.
std::string ResolvedTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string TemporaryName(const std::string& folder) {
    static unsigned counter = 0;
    return folder + "/" + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" +
           std::to_string(++counter) + std::string(kTemporarySuffix);
}

// The process id in a name ".velmo-save-PID-N.tmp", or nothing for any other name.
std::optional<pid_t> TemporaryOwner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return {};
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return {};
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pid = name.substr(0, dash);
    if (pid.size() > 9 || !digits(pid) || !digits(name.substr(dash + 1))) return {};
    return static_cast<pid_t>(std::atoi(std::string(pid).c_str()));
}

}  // namespace

// A process that runs, whoever it belongs to, may still be saving, and a file of another user is
// not ours to remove.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::optional<pid_t> owner = TemporaryOwner(entry->d_name);
        if (!owner || *owner == getpid() || *owner <= 0) continue;
        struct stat info {};
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
        if (kill(*owner, 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(dir);
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

namespace {

// Makes a new name in the folder durable; a failure here leaves a complete file, so it is not
// reported.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A temporary file being written: unnamed (only an open file until it is linked in) or named.
struct Temporary {
    int fd = -1;
    std::string name;  // empty while unnamed

    // Closes it and removes its name, if it has one.
    void Discard() {
        if (fd >= 0) close(fd);
        fd = -1;
        if (!name.empty()) unlink(name.c_str());
        name.clear();
    }
};

// A new file of our own in `folder`, never one that was there before. Sets errno on failure.
bool CreateTemporary(const std::string& folder, bool unnamed, Temporary& temporary) {
#ifdef O_TMPFILE
    if (unnamed) {
        temporary.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (temporary.fd >= 0) return true;
        // File systems without unnamed files say so in several ways; the named file below
        // reports whatever else refuses a new file.
    }
#else
    (void)unnamed;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(folder);
        temporary.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.fd >= 0) {
            temporary.name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// Gives the unnamed file the name `name`. Sets errno on failure.
bool LinkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != ENOENT) return false;
    // Without /proc only the empty path names the open file; it needs a privilege.
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Puts the complete temporary file at `target` in one step. Sets errno on failure.
bool PutInPlace(Temporary& temporary, const std::string& folder, const std::string& target,
                bool targetExists) {
    if (temporary.name.empty()) {
        // A name that is free can be linked to directly; one that is taken is replaced by
        // renaming, which needs a name of its own for a moment.
        if (!targetExists && LinkUnnamed(temporary.fd, target)) return true;
        if (!targetExists && errno != EEXIST) return false;
        for (int attempt = 0;; ++attempt) {
            const std::string name = TemporaryName(folder);
            if (LinkUnnamed(temporary.fd, name)) {
                temporary.name = name;
                break;
            }
            if (errno != EEXIST || attempt == 100) return false;
        }
    }
    if (rename(temporary.name.c_str(), target.c_str()) != 0) return false;
    temporary.name.clear();
    return true;
}

// Writes the target itself. Its new length is claimed before any old byte is touched: where
// the disk is full or a size limit stops the file, it is cut back and keeps its old content.
// The old bytes are then overwritten on blocks the file already holds.
WriteOutcome WriteInPlace(const std::string& target, std::string_view bytes) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Failure("cannot write the file", errno);
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return Failure("cannot write the file", error);
    }
    const auto oldSize = static_cast<std::size_t>(info.st_size);
    if (bytes.size() > oldSize &&
        !WriteAllAt(fd, bytes.substr(oldSize), static_cast<off_t>(oldSize))) {
        const int error = errno;
        // Back to the old length; the old bytes were never touched.
        const int cutBack = ftruncate(fd, static_cast<off_t>(oldSize));
        static_cast<void>(cutBack);
        close(fd);
        return Failure("cannot write the file", error);
    }
    if (!WriteAllAt(fd, bytes.substr(0, std::min(oldSize, bytes.size())), 0) ||
        (bytes.size() < oldSize && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) ||
        fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        return Failure("cannot write the file", error);
    }
    if (close(fd) != 0) return Failure("cannot write the file", errno);
    return {true, {}};
}

// The file a write of `path` replaces or creates, and what is there now.
struct Target {
    std::string path;
    bool exists = false;
    bool regular = false;
    struct stat info {};
};

// Everything that refuses a write of `path` before a byte is written.
WriteOutcome CheckTarget(const std::string& path, Target& target) {
    if (path.empty()) return {false, "no file name was given"};
    if (path.back() == '/') return {false, "the name is that of a folder, not of a file"};
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        // Replacing the link would lose it; making the file it names could land anywhere.
        return {false, "the name is a link to a file that does not exist"};
    }
    target.path = ResolvedTarget(path);
    target.exists = stat(target.path.c_str(), &target.info) == 0;
    if (!target.exists && errno == ENAMETOOLONG) return Failure("cannot create the file", errno);
    if (!target.exists && errno != ENOENT) return Failure("cannot look the file up", errno);
    if (target.exists && S_ISDIR(target.info.st_mode)) {
        return Failure("the name is that of a folder", EISDIR);
    }
    target.regular = target.exists && S_ISREG(target.info.st_mode);
    if (target.exists && !target.regular) {
        // A device, a FIFO or a socket is never replaced by a file.
        const mode_t mode = target.info.st_mode;
        return {false, S_ISFIFO(mode)   ? "the name is that of a FIFO, not of a file"
                       : S_ISSOCK(mode) ? "the name is that of a socket, not of a file"
                                        : "the name is that of a device, not of a file"};
    }
    if (target.regular && faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM) return {false, "the file is write-protected"};
        return Failure("cannot write the file", errno);
    }
    return {true, {}};
}

}  // namespace

std::string WhyNotWritable(const std::string& path) {
    Target target;
    return CheckTarget(path, target).reason;
}

WriteOutcome WriteFileSafely(const std::string& path, std::string_view bytes,
                             const SafeWriteOptions& options) {
    Target checked;
    if (WriteOutcome refused = CheckTarget(path, checked); !refused.ok) return refused;
    const std::string& target = checked.path;
    const std::string folder = FolderOf(target);
    const bool exists = checked.exists;
    const bool regular = checked.regular;
    const struct stat& existing = checked.info;

    if (options.removeStaleTemporaries) RemoveStaleTemporaries(folder);
    Temporary temporary;
    if (!CreateTemporary(folder, options.unnamedTemporary, temporary)) {
        const int error = errno;
        if (regular && (error == EACCES || error == EPERM)) {
            // Written where it lies, a save killed halfway would leave a mix of the old and the
            // new bytes that reads as neither.
            return {false, "the folder \"" + folder +
                               "\" refuses new files, and the file is only ever replaced whole; "
                               "save it in another folder"};
        }
        return Failure("cannot create a file in the folder \"" + folder + "\"", error);
    }

    if (regular) {
        // A file that is replaced keeps its owner and permissions; where its owner cannot be
        // given to the new file, the file is written in place instead, so that it stays its
        // owner's.
        struct stat created {};
        const bool sameOwner = fstat(temporary.fd, &created) == 0 &&
                               created.st_uid == existing.st_uid &&
                               created.st_gid == existing.st_gid;
        if (!sameOwner && fchown(temporary.fd, existing.st_uid, existing.st_gid) != 0 &&
            options.inPlace) {
            temporary.Discard();
            return WriteInPlace(target, bytes);
        }
        fchmod(temporary.fd, existing.st_mode & 07777);
    }

    if (!WriteAllAt(temporary.fd, bytes, 0) || fsync(temporary.fd) != 0) {
        const int error = errno;
        temporary.Discard();
        return Failure("cannot write the file", error);
    }
    if (options.beforePuttingInPlace) options.beforePuttingInPlace();
    if (!PutInPlace(temporary, folder, target, exists)) {
        const int error = errno;
        temporary.Discard();
        return Failure(exists ? "cannot replace the file" : "cannot create the file", error);
    }
    // The content was flushed to disk before it was put in place, so closing cannot lose it.
    close(temporary.fd);
    SyncFolder(folder);
    return {true, {}};
}

}  // namespace velmo
