#include "files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velmo {

namespace {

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

// A new file of our own in `folder`; never one that was there before.
int CreateTemporary(const std::string& folder, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.velmo-save-" + std::to_string(getpid()) + "-" +
               std::to_string(++counter) + ".tmp";
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a failure here leaves a complete file, so it is not reported.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

WriteOutcome WriteFileSafely(const std::string& path, std::string_view bytes) {
    if (path.empty()) return {false, "no file name was given"};
    if (path.back() == '/') return {false, "the name is that of a folder, not of a file"};
    const std::string target = ResolvedTarget(path);
    const std::string folder = FolderOf(target);

    std::string temporary;
    const int fd = CreateTemporary(folder, temporary);
    if (fd < 0) return Failure("cannot create a file in the folder \"" + folder + "\"", errno);

    // A file that is replaced keeps its permissions.
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        fchmod(fd, existing.st_mode & 07777);
    }

    const auto abandon = [&](const std::string& what, int error) {
        unlink(temporary.c_str());
        return Failure(what, error);
    };
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        return abandon("cannot write the file", error);
    }
    if (close(fd) != 0) return abandon("cannot write the file", errno);
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        return abandon("cannot replace the file", errno);
    }
    SyncFolder(folder);
    return {true, {}};
}

}  // namespace velmo
