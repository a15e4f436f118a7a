#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A change of several files of one folder that lands whole or not at all, such as a games file
// and the name lists its numbers point into.
//
// - The folder is locked (an advisory lock on the folder itself) from Open to the end, so two
//   changes of the same folder queue instead of overwriting each other's files.
// - Every new file is written beside its target under a temporary name and flushed to disk.
//   Commit then writes a journal naming each temporary file and its target, puts it in place in
//   one step, renames the files over their targets and removes the journal.
// - Open completes the change a killed run left once its journal is in place, and removes the
//   temporary files of one killed before that: whenever a run is killed, the next one leaves the
//   folder with either every old file or every new one.
// - A FileSet dropped without a Commit removes its temporary files.
class FileSet {
public:
    // Called at each step of the change with its name; returning false stops the change dead
    // there, as a kill would (nothing is cleaned up). For tests.
    using StepHook = std::function<bool(std::string_view step)>;

    // Locks `folder`, waiting for a change of it that runs, then completes or rolls back the
    // change a killed run left. Nothing, with `reason`, when the folder cannot be opened, or
    // when a change left cannot be completed (no right to, a journal that cannot be read): that
    // change is then left as it was, journal and new files, for a run that can.
    static std::unique_ptr<FileSet> Open(const std::string& folder, std::string& reason,
                                         StepHook hook = {});

    // Whether a change of `folder` was put in place and is not finished: a killed run's, or one
    // finishing as this looks. Reads the folder only; Open completes it.
    static bool ChangeLeft(const std::string& folder);

    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    ~FileSet();

    // Starts the new file that is to replace `name` (a name in the folder, no slash); its
    // number, or -1 with `reason`. A `name` that is there and not a regular file (a link, a
    // device, a FIFO, a folder) is refused, and so is a write-protected one. The new file gets
    // the mode of the file it replaces.
    int Stage(const std::string& name, std::string& reason);
    // Whether Stage would take `name` (absent, or a regular file that may be written): a change
    // of several files checks each before it reads or writes anything, rather than fail late.
    bool Replaceable(const std::string& name, std::string& reason) const;
    // Adds `bytes` at the end of a staged file, or writes them at `offset`.
    bool Append(int file, std::string_view bytes, std::string& reason);
    bool WriteAt(int file, std::string_view bytes, off_t offset, std::string& reason);
    // Reads back what was written, for a change made after the fact.
    bool ReadAt(int file, std::string& bytes, std::size_t count, off_t offset, std::string& reason);

    // Puts every staged file in place, all or none.
    bool Commit(std::string& reason);

    const std::string& Folder() const { return folder_; }
    // Whether Open completed a change a killed run left.
    bool CompletedLeftChange() const { return completedLeft_; }

private:
    FileSet(std::string folder, int folderFd, StepHook hook);

    struct Staged {
        std::string temporary;
        std::string target;
        int fd = -1;
        off_t size = 0;
    };

    bool Step(std::string_view step);
    void Recover();
    bool Fail(std::string& reason, const std::string& what, int error);

    std::string folder_;
    int folderFd_ = -1;
    StepHook hook_;
    std::vector<Staged> staged_;
    bool stopped_ = false;
    bool committed_ = false;
    bool completedLeft_ = false;
    std::string leftProblem_;
};

}  // namespace velmo
