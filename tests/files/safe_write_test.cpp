#include "files/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const std::string bytes("F5D6\r\n\0\xFF", 8);
    const WriteOutcome outcome = WriteFileSafely(folder / "game.txt", bytes);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.reason, "");
    EXPECT_EQ(ReadBytes(folder / "game.txt"), bytes);
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

TEST(WriteFileSafely, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempFolder folder;
    WriteBytes(folder / "game.txt", "an older and longer content\r\n");
    ASSERT_EQ(chmod((folder / "game.txt").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileSafely(folder / "game.txt", "F5\r\n").ok);
    EXPECT_EQ(ReadBytes(folder / "game.txt"), "F5\r\n");
    struct stat info {};
    ASSERT_EQ(stat((folder / "game.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

TEST(WriteFileSafely, SavingOverALinkWritesTheFileItPointsTo) {
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
    WriteBytes(folder / "real/game.txt", "old\r\n");
    fs::create_symlink("real/game.txt", folder / "link.txt");
    ASSERT_TRUE(WriteFileSafely(folder / "link.txt", "new\r\n").ok);
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadBytes(folder / "real/game.txt"), "new\r\n");
}

TEST(WriteFileSafely, ANameWithoutAFolderIsWrittenInTheWorkingFolder) {
    TempFolder folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    const WriteOutcome outcome = WriteFileSafely("plain.txt", "x\r\n");
    fs::current_path(before);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(ReadBytes(folder / "plain.txt"), "x\r\n");
}

struct FailureCase {
    const char* name;
    std::string path;  // "@" stands for the test's folder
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
        if (!path.empty() && path[0] == '@') path.replace(0, 1, folder.path());
        const WriteOutcome outcome = WriteFileSafely(path, "F5\r\n");
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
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
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "locked").c_str(), 0555), 0);
    const WriteOutcome outcome = WriteFileSafely(folder / "locked/game.txt", "F5\r\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.reason.find("Permission denied"), std::string::npos) << outcome.reason;
    EXPECT_TRUE(fs::is_empty(folder / "locked"));
}

TEST(WriteFileSafely, AWriteThatFailsHalfwayLeavesTheOldFileAsItWas) {
    TempFolder folder;
    const std::string old = "the game saved before\r\n";
    WriteBytes(folder / "game.txt", old);
    const std::string bytes(64 * 1024, 'x');
    WriteOutcome outcome;
    {
        FileSizeLimit full(4096);
        outcome = WriteFileSafely(folder / "game.txt", bytes);
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.reason.find("cannot write the file: File too large"), std::string::npos)
        << outcome.reason;
    EXPECT_EQ(ReadBytes(folder / "game.txt"), old);
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

}  // namespace
}  // namespace velmo::test
