/*
 * Checks on a real file system that WriteFileSafely either puts the whole new content in place or
 * reports a reason and keeps what was there. The tests make a save fail through bad paths,
 * permissions, a size limit or a kill, then compare bytes, owner, mode and the folder's list of
 * names, where a forgotten temporary file would show. Permission cases run the save as an ordinary
 * user, since the superuser passes permission bits, and those that need another user's files are
 * left out unless the superuser runs them. The later tests cover the removal of temporaries left
 * by ended processes and the options that change how a file is replaced.
 */
#include "files/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "file_helpers.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

TEST(WriteFileSafely, WritesTheBytesAndLeavesNothingElse) {
    TempFolder folder;
    // The explicit length, 4 + 2 + 1 + 1 = 8, keeps the zero byte and the one after it; without it
    // the string would end at the zero.
    const std::string bytes("F5D6\r\n\0\xFF", 8);
    const WriteOutcome outcome = WriteFileSafely(folder / "game.txt", bytes);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(ReadBytes(folder / "game.txt"), bytes);
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

TEST(WriteFileSafely, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempFolder folder;
    // Longer than the new content, so that old bytes left at the end would show in the comparison.
    WriteBytes(folder / "game.txt", "an older and longer content\r\n");
    ASSERT_EQ(chmod((folder / "game.txt").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileSafely(folder / "game.txt", "F5\r\n").ok);
    EXPECT_EQ(ReadBytes(folder / "game.txt"), "F5\r\n");
    struct stat info {};
    ASSERT_EQ(stat((folder / "game.txt").c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

TEST(WriteFileSafely, SavingOverALinkWritesTheFileItPointsTo) {
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
    WriteBytes(folder / "real/game.txt", "old\r\n");
    // A relative target is resolved from the link's own folder, not from the working folder, so
    // the save must follow it the same way.
    fs::create_symlink("real/game.txt", folder / "link.txt");
    ASSERT_TRUE(WriteFileSafely(folder / "link.txt", "new\r\n").ok);
    // Putting a new file in place under the link's name would turn the link into a plain file and
    // leave the real one old.
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadBytes(folder / "real/game.txt"), "new\r\n");
}

TEST(WriteFileSafely, ANameWithoutAFolderIsWrittenInTheWorkingFolder) {
    TempFolder folder;
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back right after the save,
    // before a check can fail and before the temporary folder goes.
    fs::current_path(folder.path());
    const WriteOutcome outcome = WriteFileSafely("plain.txt", "x\r\n");
    fs::current_path(before);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(ReadBytes(folder / "plain.txt"), "x\r\n");
}

struct FailureCase {
    const char* name;
    std::string path;  // "@" stands for the test's folder
    // A part of the expected reason, searched for inside the full text.
    const char* reason;
};

// Failures that stop the superuser as well as anyone else.
TEST(WriteFileSafely, AFileThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    TempFolder folder;
    WriteBytes(folder / "plain", "a file, not a folder\r\n");
    ASSERT_EQ(mkdir((folder / "taken.txt").c_str(), 0755), 0);
    WriteBytes(folder / "taken.txt/inside", "kept\r\n");
    const FailureCase cases[] = {
        {"a folder that does not exist", "@/missing/game.txt", "No such file or directory"},
        {"a file where the folder should be", "@/plain/game.txt", "Not a directory"},
        {"a folder where the file should be", "@/taken.txt", "Is a directory"},
        {"a name ending in a separator", "@/game/", "the name is that of a folder"},
        {"no name at all", "", "no file name"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        // The folder's path is known only at run time, so it is filled in here. The empty path has
        // no first character to look at and is passed on as it is.
        if (!path.empty() && path[0] == '@') path.replace(0, 1, folder.path());
        const WriteOutcome outcome = WriteFileSafely(path, "F5\r\n");
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        // The same two names after every case show that neither a temporary file nor a missing
        // folder was created.
        EXPECT_EQ(folder.Names(), (Names{"plain", "taken.txt"}));
        EXPECT_EQ(ReadBytes(folder / "plain"), "a file, not a folder\r\n");
        EXPECT_EQ(ReadBytes(folder / "taken.txt/inside"), "kept\r\n");
    }
}

TEST(WriteFileSafely, AFolderNobodyMayCreateFilesIn) {
    // The kernel's own folders refuse new files to everyone, the superuser included.
    const WriteOutcome outcome = WriteFileSafely("/sys/velmo-game.txt", "F5\r\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.reason.find("cannot create a file in the folder \"/sys\""), std::string::npos)
        << outcome.reason;
    EXPECT_FALSE(Exists("/sys/velmo-game.txt"));
}

TEST(WriteFileSafely, AReadOnlyFolder) {
    // Permission bits do not stop the superuser: the save is made as an ordinary user.
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "locked").c_str(), 0555), 0);
    // The user owns the folder but has no write bit on it; ownership alone does not allow new
    // files.
    ASSERT_EQ(chown((folder / "locked").c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    const std::string reason = AsOrdinaryUser(
        [&] { return WriteFileSafely(folder / "locked/game.txt", "F5\r\n").reason; });
    EXPECT_NE(reason.find("Permission denied"), std::string::npos) << reason;
    EXPECT_TRUE(fs::is_empty(folder / "locked"));
}

TEST(WriteFileSafely, AWriteThatFailsHalfwayLeavesTheOldFileAsItWas) {
    TempFolder folder;
    const std::string old = "the game saved before\r\n";
    WriteBytes(folder / "game.txt", old);
    const std::string bytes(64 * 1024, 'x');
    // Declared outside the block so that it outlives the limit, which must not be in force for the
    // checks.
    WriteOutcome outcome;
    {
        // The 65536 bytes are sixteen times the limit, so the failure comes after some of them
        // could already be written.
        FileSizeLimit full(4096);
        outcome = WriteFileSafely(folder / "game.txt", bytes);
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.reason.find("cannot write the file: File too large"), std::string::npos)
        << outcome.reason;
    EXPECT_EQ(ReadBytes(folder / "game.txt"), old);
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

// What a file is, as the permission tests compare it before and after a save.
struct FileState {
    std::string bytes;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    // Compares every member, so one check covers content, owner, group and mode together.
    bool operator==(const FileState&) const = default;
};

// Follows a link to its target, and takes the mode without the file type bits, so that it can be
// compared with a plain value such as 0640.
FileState StateOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return {ReadBytes(path), info.st_uid, info.st_gid, info.st_mode & 07777};
}

// Gives the file away first and sets the mode last, since a change of owner may clear set-id bits.
// A failed ASSERT here leaves only this helper; the calling test goes on.
void Own(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(chown(path.c_str(), owner, group), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// The outcome of a save made by the ordinary user, as one text: "ok" or the reason.
std::string SaveAsOrdinaryUser(const std::string& path, const std::string& bytes) {
    return AsOrdinaryUser([&] {
        const WriteOutcome outcome = WriteFileSafely(path, bytes);
        return outcome.ok ? std::string("ok") : outcome.reason;
    });
}

// A folder the ordinary user can reach, holding "mine" (the user's own folder) and "theirs" (a
// folder of the superuser's that refuses the user new files).
struct PermissionFolders {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    TempFolder folder;
    std::string mine = folder / "mine";
    std::string theirs = folder / "theirs";

    // The outer folder is opened to 0755 so that the ordinary user can pass through it. Only
    // "mine" changes hands; "theirs" stays with the user running the test, so it refuses the
    // ordinary user only when that is the superuser.
    PermissionFolders() {
        chmod(folder.path().c_str(), 0755);
        mkdir(mine.c_str(), 0755);
        mkdir(theirs.c_str(), 0755);
        chown(mine.c_str(), OrdinaryUser(), OrdinaryGroup());
    }
};

struct ProtectedCase {
    const char* name;
    const char* folder;  // "mine" or "theirs"
    bool usersOwn;       // else the superuser's
    mode_t mode;
};

TEST(WriteFileSafely, AFileTheUserMayNotWriteIsNotReplaced) {
    const ProtectedCase cases[] = {
        {"the user's own file of mode 0444 in the user's folder", "mine", true, 0444},
        {"another user's file of mode 0644 in the user's folder", "mine", false, 0644},
        {"another user's file of mode 0640 in the user's folder", "mine", false, 0640},
        {"the user's own file of mode 0444 in a folder that refuses new files", "theirs", true,
         0444},
    };
    for (const ProtectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips just this case, where GTEST_SKIP would end the whole test and lose the cases that
        // can still run.
        if (!c.usersOwn && !RunningAsSuperuser()) continue;  // only the superuser gives files away
        PermissionFolders folders;
        const std::string& inside = c.folder[0] == 'm' ? folders.mine : folders.theirs;
        const std::string path = inside + "/game.txt";
        WriteBytes(path, "F5D6C3\r\n");
        // Runs after the file is written, because the owner and mode set here may stop a later
        // write. User and group 0 are the superuser's.
        Own(path, c.usersOwn ? OrdinaryUser() : 0, c.usersOwn ? OrdinaryGroup() : 0, c.mode);
        const FileState before = StateOf(path);

        // In "mine" the folder would allow a replacement, so the reason must come from the file's
        // own mode. In "theirs" both refuse, and the file's protection is the one reported.
        EXPECT_EQ(SaveAsOrdinaryUser(path, "E6F4\r\n"), "the file is write-protected");
        EXPECT_EQ(StateOf(path), before);
        EXPECT_EQ(TempFolder::NamesIn(inside), Names{"game.txt"});
    }
}

// Written where it lies, a save killed halfway would leave a mix of old and new bytes.
TEST(WriteFileSafely, AWritableFileInAFolderThatRefusesNewFilesIsRefused) {
    if (!RunningAsSuperuser()) GTEST_SKIP() << "needs a folder of another user";
    PermissionFolders folders;
    const std::string path = folders.theirs + "/game.txt";
    WriteBytes(path, "F5D6C3\r\n");
    // Mode 0666 lets everyone write the file, so only the folder stands in the way of the save.
    Own(path, 0, 0, 0666);
    // Without a file there, the folder's refusal is what the user hears.
    EXPECT_EQ(SaveAsOrdinaryUser(folders.theirs + "/new.txt", "F5\r\n"),
              "cannot create a file in the folder \"" + folders.theirs + "\": Permission denied");

    // Longer, shorter and empty content against the 8 bytes there: 16, 4 and 0. None of them may
    // be written in place, whatever its length.
    for (const std::string bytes : {"F5D6C3D3C4F4F6\r\n", "F5\r\n", ""}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(SaveAsOrdinaryUser(path, bytes),
                  "the folder \"" + folders.theirs +
                      "\" refuses new files, and the file is only ever replaced whole; save it in "
                      "another folder");
        EXPECT_EQ(StateOf(path), (FileState{"F5D6C3\r\n", 0, 0, 0666}));
        EXPECT_EQ(TempFolder::NamesIn(folders.theirs), Names{"game.txt"});
    }
}

// Another user's file, written in place to stay theirs: a write that fails once its new length
// is claimed leaves it as it was.
TEST(WriteFileSafely, AFailedWriteInPlaceLeavesTheOldFile) {
    if (!RunningAsSuperuser()) GTEST_SKIP() << "only the superuser gives files away";
    PermissionFolders folders;
    const std::string path = folders.mine + "/game.txt";
    const std::string old = "the game saved before\r\n";
    WriteBytes(path, old);
    Own(path, 0, 0, 0666);
    const std::string reason = AsOrdinaryUser([&] {
        // Made inside the lambda so that it applies where the save runs and ends with it. The
        // 65536 bytes cannot fit, while the 23 old ones do.
        FileSizeLimit full(4096);
        return WriteFileSafely(path, std::string(64 * 1024, 'x')).reason;
    });
    EXPECT_EQ(reason, "cannot write the file: File too large");
    EXPECT_EQ(StateOf(path), (FileState{old, 0, 0, 0666}));
    EXPECT_EQ(TempFolder::NamesIn(folders.mine), Names{"game.txt"});
}

TEST(WriteFileSafely, AWritableFileOfAnotherUserStaysTheirs) {
    if (!RunningAsSuperuser()) GTEST_SKIP() << "only the superuser gives files away";
    PermissionFolders folders;
    const std::string path = folders.mine + "/game.txt";
    WriteBytes(path, "F5D6C3\r\n");
    Own(path, 0, 0, 0666);
    EXPECT_EQ(SaveAsOrdinaryUser(path, "E6\r\n"), "ok");
    // A new file made by the ordinary user would belong to that user; owner 0 shows that the
    // existing file was written instead.
    EXPECT_EQ(StateOf(path), (FileState{"E6\r\n", 0, 0, 0666}));
    EXPECT_EQ(TempFolder::NamesIn(folders.mine), Names{"game.txt"});
}

TEST(WriteFileSafely, TheSuperuserSavingOverAUsersFileLeavesItTheUsers) {
    if (!RunningAsSuperuser()) GTEST_SKIP() << "saves as the superuser";
    PermissionFolders folders;
    const std::string path = folders.mine + "/game.txt";
    WriteBytes(path, "F5D6C3\r\n");
    Own(path, OrdinaryUser(), OrdinaryGroup(), 0640);
    ASSERT_TRUE(WriteFileSafely(path, "E6\r\n").ok);
    // A file newly made by the superuser would be the superuser's, so the save has to carry over
    // the owner and group as well as the mode.
    EXPECT_EQ(StateOf(path), (FileState{"E6\r\n", OrdinaryUser(), OrdinaryGroup(), 0640}));
}

// Tries to open a file without a name, which not every file system supports. Such a file vanishes
// when it is closed, so the probe leaves nothing in the folder.
bool HasUnnamedFiles(const std::string& folder) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// A save in a child process killed just before its complete temporary file is put in place,
// where it would sit if it were waiting in fsync.
void KillASaveMidway(const std::string& path, bool unnamed) {
    // The pipe tells the parent when the child has reached the hook, so the kill needs no guess at
    // timing.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SafeWriteOptions options;
        options.unnamedTemporary = unnamed;
        options.beforePuttingInPlace = [&] {
            const ssize_t sent = write(ready[1], "!", 1);
            static_cast<void>(sent);
            // A handled signal makes pause return, hence the loop: the child stays at this point
            // until it is killed.
            for (;;) pause();
        };
        WriteFileSafely(path, std::string(100000, 'n'), options);
        // Reached only if the save returns without stopping in the hook. It ends the child at
        // once, so that the child does not carry on with the parent's tests.
        _exit(1);
    }
    // While the parent holds a write end, its read would wait for ever if the child ended early;
    // once this is closed, read returns 0 and the check fails instead.
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Collects the child, since a killed process keeps its process number until then and would
    // still pass for a running one in the next save.
    waitpid(child, &status, 0);
    // Confirms that the signal ended the child, not its own _exit.
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(WriteFileSafely, AKilledSaveLeavesNoLastingTrace) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        TempFolder folder;
        if (unnamed && !HasUnnamedFiles(folder.path())) continue;
        const std::string old = "the game saved before\r\n";
        WriteBytes(folder / "game.txt", old);
        KillASaveMidway(folder / "game.txt", unnamed);
        EXPECT_EQ(ReadBytes(folder / "game.txt"), old);
        // An unnamed file goes with the process; a named one goes with the next save here.
        EXPECT_EQ(folder.Names().size(), unnamed ? 1u : 2u);
        SafeWriteOptions options;
        // The second save uses the same kind of temporary file, and its default options include
        // the removal of stale ones.
        options.unnamedTemporary = unnamed;
        ASSERT_TRUE(WriteFileSafely(folder / "other.txt", "F5\r\n", options).ok);
        EXPECT_EQ(folder.Names(), (Names{"game.txt", "other.txt"}));
    }
}

TEST(WriteFileSafely, OnlyTheTemporariesOfSavesThatNoLongerRunAreRemoved) {
    TempFolder folder;
    const std::string ended = std::to_string(EndedProcess());
    // The parent process serves as one that surely runs and is not this one.
    const std::string running = std::to_string(getppid());
    // Names that differ from the pattern in one respect each, or match it with the number of a
    // running process. A temporary must have an ended process's number, a dash, a second number
    // and then ".tmp" at the very end.
    const Names kept = {
        ".velmo-save-" + ended + "-1.tmp.txt",  // not a name of ours
        ".velmo-save-" + ended + ".tmp",
        ".velmo-save-" + ended + "-x.tmp",
        ".velmo-save-" + running + "-1.tmp",  // a process that runs may still be saving
        ".velmo-save-" + std::to_string(getpid()) + "-999.tmp",
        ".velmo-save-0-1.tmp",
        "velmo-save-" + ended + "-1.tmp",
    };
    for (const std::string& name : kept) WriteBytes(folder / name, "kept");
    // The name fits the pattern, but it is a folder, so it must stay.
    ASSERT_EQ(mkdir((folder / (".velmo-save-" + ended + "-2.tmp")).c_str(), 0755), 0);
    WriteBytes(folder / (".velmo-save-" + ended + "-3.tmp"), "left by a killed save");
    WriteBytes(folder / (".velmo-save-" + ended + "-4.tmp"), "left by a killed save");
    if (RunningAsSuperuser()) {
        // Another user's file is not ours to remove, whatever its name.
        WriteBytes(folder / (".velmo-save-" + ended + "-5.tmp"), "another user's");
        Own(folder / (".velmo-save-" + ended + "-5.tmp"), OrdinaryUser(), OrdinaryGroup(), 0644);
    }
    ASSERT_TRUE(WriteFileSafely(folder / "game.txt", "F5\r\n").ok);

    // Files 3 and 4 are left out because they alone should be gone. The list is sorted to match
    // the order in which the folder's names are returned.
    Names expected = kept;
    expected.push_back(".velmo-save-" + ended + "-2.tmp");
    if (RunningAsSuperuser()) expected.push_back(".velmo-save-" + ended + "-5.tmp");
    expected.push_back("game.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
}

TEST(WriteFileSafely, ADeviceAFifoAndALinkToNothingAreNeverReplaced) {
    TempFolder folder;
    // Opening a FIFO for writing normally waits for a reader, and this one has none, so the kind
    // of file has to be found out before such an open.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", (folder / "null").c_str()), 0);
    ASSERT_EQ(symlink((folder / "gone.txt").c_str(), (folder / "dangling").c_str()), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {folder / "fifo", "the name is that of a FIFO, not of a file"},
        {folder / "null", "the name is that of a device, not of a file"},
        {"/dev/null", "the name is that of a device, not of a file"},
        {folder / "dangling", "the name is a link to a file that does not exist"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        const WriteOutcome outcome = WriteFileSafely(path, "F5\r\n");
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.reason, reason);
    }
    // The missing "gone.txt" shows that the save did not create the file the dangling link points
    // to.
    EXPECT_EQ(folder.Names(), (Names{"dangling", "fifo", "null"}));
    struct stat null {};
    ASSERT_EQ(stat("/dev/null", &null), 0);
    // The superuser could replace the device with an ordinary file, which would harm the whole
    // system, so its type is checked as well.
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

TEST(WriteFileSafely, AWriterOfManyFilesScansTheFolderOnceAndMayReplaceAnotherUsersFile) {
    TempFolder folder;
    const std::string stale = ".velmo-save-" + std::to_string(EndedProcess()) + "-1.tmp";
    WriteBytes(folder / stale, "left by a killed save");
    SafeWriteOptions noScan;
    // With the scan off the save leaves the stale file alone; the caller then removes it with one
    // call of RemoveStaleTemporaries for the whole folder.
    noScan.removeStaleTemporaries = false;
    ASSERT_TRUE(WriteFileSafely(folder / "a.txt", "F5\r\n", noScan).ok);
    EXPECT_EQ(folder.Names(), (Names{stale, "a.txt"}));
    RemoveStaleTemporaries(folder.path());
    EXPECT_EQ(folder.Names(), Names{"a.txt"});

    // Nor need it keep another user's file theirs by writing it in place.
    if (!RunningAsSuperuser()) return;
    PermissionFolders folders;
    const std::string path = folders.mine + "/game.txt";
    WriteBytes(path, "F5D6C3\r\n");
    Own(path, 0, 0, 0666);
    const std::string reason = AsOrdinaryUser([&] {
        SafeWriteOptions whole;
        // With writing in place ruled out, the user's new file takes the old one's place. It
        // therefore changes owner from 0 to the ordinary user, while the mode 0666 is carried
        // over.
        whole.inPlace = false;
        const WriteOutcome outcome = WriteFileSafely(path, "F5\r\n", whole);
        return outcome.ok ? std::string("ok") : outcome.reason;
    });
    EXPECT_EQ(reason, "ok");
    EXPECT_EQ(StateOf(path), (FileState{"F5\r\n", OrdinaryUser(), OrdinaryGroup(), 0666}));
}

TEST(WriteFileSafely, ANameTooLongForTheFileSystemSaysTheFileCannotBeCreated) {
    TempFolder folder;
    // 300 bytes exceed the usual limit of 255 for one name, so the reason must speak of the file
    // and not blame the folder.
    const WriteOutcome outcome = WriteFileSafely(folder / std::string(300, 'a'), "F5\r\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.reason, "cannot create the file: File name too long");
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace velmo::test
