// A change of several files that a killed run left half done: found, completed by a run that
// can, and kept whole for later by one that cannot.
#include "files/file_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "file_helpers.h"

namespace velmo::test {
namespace {

using FolderBytes = std::map<std::string, std::string>;

FolderBytes Snapshot(const TempFolder& folder) {
    FolderBytes files;
    for (const std::string& name : folder.Names()) files[name] = ReadBytes(folder / name);
    return files;
}

// A change of "a" and "b" stopped, as by a kill, once "a" is in place and "b" is not.
void LeaveHalfAChange(const TempFolder& folder) {
    WriteBytes(folder / "a", "old a");
    WriteBytes(folder / "b", "old b");
    std::string reason;
    const auto set = FileSet::Open(folder.path(), reason,
                                   [](std::string_view step) { return step != "renamed a"; });
    ASSERT_NE(set, nullptr) << reason;
    const int a = set->Stage("a", reason);
    const int b = set->Stage("b", reason);
    ASSERT_TRUE(a >= 0 && b >= 0) << reason;
    ASSERT_TRUE(set->Append(a, "new a", reason) && set->Append(b, "new b", reason)) << reason;
    EXPECT_FALSE(set->Commit(reason));
}

TEST(FileSet, AChangeLeftHalfDoneIsFoundAndCompletedOnce) {
    TempFolder folder;
    LeaveHalfAChange(folder);
    EXPECT_EQ(ReadBytes(folder / "a"), "new a");
    EXPECT_EQ(ReadBytes(folder / "b"), "old b");
    EXPECT_TRUE(FileSet::ChangeLeft(folder.path()));

    std::string reason;
    auto set = FileSet::Open(folder.path(), reason);
    ASSERT_NE(set, nullptr) << reason;
    EXPECT_TRUE(set->CompletedLeftChange());
    set.reset();
    EXPECT_EQ(Snapshot(folder), (FolderBytes{{"a", "new a"}, {"b", "new b"}}));
    EXPECT_FALSE(FileSet::ChangeLeft(folder.path()));

    set = FileSet::Open(folder.path(), reason);
    ASSERT_NE(set, nullptr) << reason;
    EXPECT_FALSE(set->CompletedLeftChange());
}

// A run that cannot complete the change says why, makes no change of its own over it and leaves
// every file of it, the journal and the new files not yet in place, for a run that can.
TEST(FileSet, AChangeLeftThatCannotBeCompletedIsKeptWhole) {
    if (!RunningAsSuperuser()) GTEST_SKIP() << "needs another user's files";
    struct Case {
        const char* what;
        mode_t folderMode;
        mode_t journalMode;
        const char* problem;
    };
    const Case cases[] = {
        {"a folder that refuses changes", 0555, 0644, "cannot put b in place: Permission denied"},
        {"a journal that cannot be read", 0755, 0600,
         "cannot read the journal of an unfinished change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        LeaveHalfAChange(folder);
        const FolderBytes left = Snapshot(folder);
        ASSERT_EQ(chown(folder.path().c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
        ASSERT_EQ(chmod(folder.path().c_str(), c.folderMode), 0);
        ASSERT_EQ(chmod((folder / ".velmo-set.journal").c_str(), c.journalMode), 0);

        const std::string seen = AsOrdinaryUser([&] {
            std::string reason;
            const auto set = FileSet::Open(folder.path(), reason);
            if (set == nullptr) return "not opened: " + reason;
            return std::string(set->CompletedLeftChange() ? "completed" : "opened");
        });
        // No change can be made over it either: the set is not opened.
        EXPECT_EQ(seen.rfind("not opened: a change of the folder \"" + folder.path() +
                                 "\" that a killed run left unfinished cannot be completed: ",
                             0),
                  0U)
            << seen;
        EXPECT_NE(seen.find(c.problem), std::string::npos) << seen;
        ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
        EXPECT_EQ(Snapshot(folder), left);

        std::string reason;
        const auto set = FileSet::Open(folder.path(), reason);
        ASSERT_NE(set, nullptr) << reason;
        EXPECT_TRUE(set->CompletedLeftChange());
        EXPECT_EQ(Snapshot(folder), (FolderBytes{{"a", "new a"}, {"b", "new b"}}));
    }
}

}  // namespace
}  // namespace velmo::test
