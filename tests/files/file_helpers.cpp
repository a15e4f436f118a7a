/*
 * Gives the file tests temporary folders, raw file access, a way to act without superuser rights
 * and a way to make writes fail. TempFolder and FileSizeLimit undo their effect in their
 * destructors, so a test limits it by scope. AsOrdinaryUser runs work in a child process when
 * needed and brings back only its text, through a pipe.
 */
#include "file_helpers.h"

#include <grp.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace velmo::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "velmo-files-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder. On failure path_ stays empty,
    // which tells the destructor to remove nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code error;
    // Folders made read-only by a test must be writable again to be emptied.
    for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
        // A folder is visited before the iterator goes into it, so the rights given here already
        // apply when its contents are read.
        if (entry.is_directory(error)) fs::permissions(entry.path(), fs::perms::owner_all, error);
    }
    fs::remove_all(path_, error);
}

std::vector<std::string> TempFolder::NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting lets tests compare against a written list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // existing.
    return fs::exists(fs::symlink_status(path, error));
}

std::string Fixture(const std::string& name) {
    return ReadBytes(std::string(VELMO_FILES_FIXTURES_DIR) + "/" + name);
}

uid_t OrdinaryUser() { return RunningAsSuperuser() ? 65534 : getuid(); }
gid_t OrdinaryGroup() { return RunningAsSuperuser() ? 65534 : getgid(); }

std::string AsOrdinaryUser(const std::function<std::string()>& work) {
    if (!RunningAsSuperuser()) return work();
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        close(channel[0]);
        std::string answer = "could not become the ordinary user";
        // The order matters: once the user id is given up, the process may no longer change its
        // groups. Setting the real, effective and saved ids together leaves no way back.
        if (setgroups(0, nullptr) == 0 &&
            setresgid(OrdinaryGroup(), OrdinaryGroup(), OrdinaryGroup()) == 0 &&
            setresuid(OrdinaryUser(), OrdinaryUser(), OrdinaryUser()) == 0) {
            answer = work();
        }
        // A write may take only part of the text, so the loop goes on from what is done.
        for (std::size_t done = 0; done < answer.size();) {
            const ssize_t n = write(channel[1], answer.data() + done, answer.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // _exit skips destructors and exit handlers; the child holds copies of the test's objects,
        // and a copied TempFolder would delete the folder still in use.
        _exit(0);
    }
    // The parent must close its own write end, or the read below would not see the end of the
    // data. Reading comes before waitpid, because a child filling the pipe would wait for a
    // reader.
    close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the child process did not end normally";
    return answer;
}

pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default SIGXFSZ ends the process. When it is ignored, the write fails with EFBIG, which
    // the code under test can report.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit is lowered, so the destructor can raise it again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace velmo::test
