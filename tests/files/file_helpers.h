#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace velmo::test {

// A fresh folder of its own, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder, sorted, hidden ones included.
    std::vector<std::string> Names() const { return NamesIn(path_); }
    static std::vector<std::string> NamesIn(const std::string& folder);

private:
    std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// A saved-file fixture of tests/files/fixtures.
std::string Fixture(const std::string& name);

// The user the permission tests act as: nobody (65534) when the tests run as the superuser, whom
// permission bits do not stop, else the user running them.
uid_t OrdinaryUser();
gid_t OrdinaryGroup();
inline bool RunningAsSuperuser() { return geteuid() == 0; }

// Runs `work` as the ordinary user: in a child process that gives up the superuser's rights for
// good when the tests run as the superuser, else here. Returns what `work` returned, or a text
// saying why it could not run.
std::string AsOrdinaryUser(const std::function<std::string()>& work);

// The id of a process that has ended (a child that was started and waited for).
pid_t EndedProcess();

// Makes every write past `bytes` fail for this process, as a full disk does, whatever the
// user's rights; the limit and the signal it raises are restored at the end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace velmo::test
