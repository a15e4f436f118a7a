/*
 * Drives the form's save command with a scripted dialog and real files in a temporary folder, then
 * checks the proposed name, the bytes written and the messages shown. A test prepares the boxes or
 * the grid, queues the dialog's answer and clicks, in that order, because the click uses the
 * queued answer. Failure tests also check that an existing file keeps its bytes and that no stray
 * file stays behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_helpers.h"
#include "files/file_name.h"
#include "files/save_as.h"
#include "save_fixture.h"

namespace velmo::test {
namespace {

using Names = std::vector<std::string>;

constexpr const char* kInitialName =
    "Date and_or Tournament and_or Round - Black Player (2) - White Player (2)";

struct SaveAs : SaveFixture {
    TempFolder folder;

    // The user accepts the dialog with this name (in the test's folder) and file type.
    void Save(const std::string& name, int filterIndex) {
        // The answer is queued before the click that takes it. The filter index counts from one: 1
        // is the text format, 2 the Isaac format.
        platform.saveAnswers.push_back({true, folder / name, filterIndex});
        form.mnuSalvaCome_Click();
    }

    // The name offered by the latest dialog, not the one the user accepted; empty when no dialog
    // was shown, so a missing request fails the comparison instead of reading from an empty list.
    std::string Proposed() const {
        return platform.saveRequests.empty() ? "" : platform.saveRequests.back().fileName;
    }
};

TEST_F(SaveAs, ProposesTheNameFromTheBoxesAndOffersBothTypes) {
    Save("game.txt", 1);
    ASSERT_EQ(platform.saveRequests.size(), 1u);
    // Both entries use the pattern *.txt, so the extension cannot tell the formats apart: the
    // index of the chosen entry decides.
    EXPECT_EQ(platform.saveRequests[0].filter, "Text (*.txt)|*.txt|Isaac (*.txt)|*.txt");
    EXPECT_EQ(platform.saveRequests[0].fileName, kInitialName);
}

TEST_F(SaveAs, TheEmptySheetInBothFormats) {
    Save("text.txt", 1);
    Save("isaac.txt", 2);
    EXPECT_EQ(ReadBytes(folder / "text.txt"), "\r\n");
    EXPECT_EQ(ReadBytes(folder / "isaac.txt"), Fixture("empty-isaac.txt"));
    EXPECT_EQ(folder.Names(), (Names{"isaac.txt", "text.txt"}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SaveAs, ARealGame) {
    const TournamentGame game = FirstGame();
    SetBoxes(game.event, game.black, game.white);
    form.strSequenza().SetText(game.moves);
    // This click verifies the typed moves, so that the name below carries the final score, 33 + 31
    // = 64 discs.
    form.OkSeq_Click();
    Save("text.txt", 1);
    EXPECT_EQ(Proposed(), "All Japan Championships - 2024 - Urano Kento (33) - Ohno Tomohiro (31)");
    Save("isaac.txt", 2);
    EXPECT_EQ(ReadBytes(folder / "text.txt"), Fixture("game-text.txt"));
    EXPECT_EQ(ReadBytes(folder / "isaac.txt"), Fixture("game-isaac.txt"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SaveAs, TheNameAndTheTextFileFollowTheLastVerificationTheDiagramTheGrid) {
    // F5 turns E5 (4 to 1), D6 turns D5 (3 to 3) and C3 turns D4, which leaves Black 5 and White
    // 2, the counts expected in the name.
    Verify(SheetFromMoves("F5D6C3"));
    // Cells run row by row from zero, so D3 is 2 * 8 + 3 = 19. With no new verification after it,
    // this edit shows only in the Isaac file.
    form.Ref().SetTextArray(19, "04");  // D3 typed after verifying
    Save("text.txt", 1);
    EXPECT_EQ(Proposed(),
              "Date and_or Tournament and_or Round - Black Player (5) - White Player (2)");
    EXPECT_EQ(ReadBytes(folder / "text.txt"), "F5D6C3\r\n");
    Save("isaac.txt", 2);
    EXPECT_NE(ReadBytes(folder / "isaac.txt").find("\xB3 04 \xB3"), std::string::npos);
}

TEST_F(SaveAs, TheNameIsBuiltAfreshEachTime) {
    Save("first.txt", 1);
    SetBoxes("Open 2024", "Anna", "Bruno");
    Save("second.txt", 1);
    ASSERT_EQ(platform.saveRequests.size(), 2u);
    EXPECT_EQ(platform.saveRequests[0].fileName, kInitialName);
    EXPECT_EQ(platform.saveRequests[1].fileName, "Open 2024 - Anna (2) - Bruno (2)");
}

TEST_F(SaveAs, ATournamentLineWithSlashesStillGivesAPlainName) {
    SetBoxes("Round 3/7, 12/05/2024", "A", "B");
    Save("game.txt", 1);
    // A slash would turn the name into a path through folders, so 3/7 becomes 3_7.
    EXPECT_EQ(Proposed(), "Round 3_7, 12_05_2024 - A (2) - B (2)");
}

TEST_F(SaveAs, TenThousandCharactersInTheBlackBoxGiveANameThatCanBeSaved) {
    SetBoxes("Open", std::string(10000, 'B'), "White Player");
    Save("game.txt", 1);
    const std::string proposed = Proposed();
    EXPECT_EQ(proposed.size(), kLongestProposedName);
    // Only the black name is shortened. The rest takes 30 characters, 7 before the Bs and 23 after
    // them, so both counts and the white name survive the cut.
    EXPECT_EQ(proposed,
              "Open - " + std::string(kLongestProposedName - 30, 'B') + " (2) - White Player (2)");
    EXPECT_EQ(form.txtBlack().Text(), std::string(10000, 'B'));
    // The name with its ".txt" can be created.
    platform.saveAnswers.push_back({true, folder / (proposed + ".txt"), 1});
    form.mnuSalvaCome_Click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(ReadBytes(folder / (proposed + ".txt")), "\r\n");
}

TEST_F(SaveAs, ACancelledDialogWritesNothing) {
    form.mnuSalvaCome_Click();  // no answer scripted: the user cancels
    // A dialog may still report a name and a type after a cancel.
    platform.saveAnswers.push_back({false, folder / "game.txt", 1});
    form.mnuSalvaCome_Click();
    EXPECT_EQ(platform.saveRequests.size(), 2u);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SaveAs, AnUnknownFileTypeWritesNothing) {
    // Only 1 and 2 select a format; these values lie outside that range and end the save without a
    // file.
    for (int filterIndex : {0, 3, -1}) Save("game.txt", filterIndex);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SaveAs, AccentedNamesAreSavedAsSingleBytesWithoutAMessage) {
    SetBoxes("Coupe d'\u00e9t\u00e9", "J\u00fcrgen M\u00fcller", "Hans Gro\u00df");
    Save("isaac.txt", 2);
    // The 39 bytes are the three heading lines at one byte per character: 11 + 2, 13 + 2 and 9 +
    // 2. In UTF-8 each accented letter would take two.
    EXPECT_EQ(ReadBytes(folder / "isaac.txt").substr(0, 39),
              "Coupe d'\xE9t\xE9\r\nJ\xFCrgen M\xFCller\r\nHans Gro\xDF\r\n");
    EXPECT_EQ(Proposed(),
              "Coupe d'\u00e9t\u00e9 - J\u00fcrgen M\u00fcller (2) - Hans Gro\u00df (2)");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SaveAs, CharactersOutsideTheCodePageAreQuestionMarksWithOneMessage) {
    SetBoxes("Cup \u2603", "\u014cno", "\u0141ukasz");
    Save("isaac.txt", 2);
    // One character is replaced in each of the three lines, yet a single message follows. The 20
    // bytes are 5 + 2, 3 + 2 and 6 + 2.
    EXPECT_EQ(ReadBytes(folder / "isaac.txt").substr(0, 20), "Cup ?\r\n?no\r\n?ukasz\r\n");
    EXPECT_EQ(platform.messages, Names{kReplacedCharactersMessage});
    // The next save tells again, once.
    Save("again.txt", 2);
    EXPECT_EQ(platform.messages, (Names{kReplacedCharactersMessage, kReplacedCharactersMessage}));
}

TEST_F(SaveAs, AnUnwritableFolderGivesAMessageAndLeavesNoFile) {
    // The kernel refuses new files in /sys even to the superuser, so this save fails whoever runs
    // the test.
    platform.saveAnswers.push_back({true, "/sys/velmo-game.txt", 2});
    form.mnuSalvaCome_Click();
    Save("missing/game.txt", 1);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(
        platform.messages[0].rfind("The file \"/sys/velmo-game.txt\" could not be saved: ", 0), 0u)
        << platform.messages[0];
    EXPECT_EQ(platform.messages[1],
              "The file \"" + folder / "missing/game.txt" +
                  "\" could not be saved: cannot create a file in the folder \"" +
                  folder / "missing" + "\": No such file or directory.");
    EXPECT_FALSE(Exists("/sys/velmo-game.txt"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SaveAs, AFailedSaveOverAnExistingFileLeavesThatFileAsItWas) {
    const std::string old = "F5D6C3\r\n";
    WriteBytes(folder / "game.txt", old);
    SetBoxes(std::string(8192, 'T'), "A", "B");  // a diagram larger than the disk has room for
    {
        // The title alone is 8192 bytes, twice the limit, so the write cannot finish. The block
        // ends the limit's life before the results are read.
        FileSizeLimit full(4096);
        Save("game.txt", 2);
    }
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "The file \"" + folder / "game.txt" +
                                        "\" could not be saved: cannot write the file: File too "
                                        "large.");
    EXPECT_EQ(ReadBytes(folder / "game.txt"), old);
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

TEST_F(SaveAs, AWriteProtectedFileIsNotReplacedAndTheMessageSaysSo) {
    const std::string path = folder / "game.txt";
    WriteBytes(path, "F5D6C3\r\n");
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    // The user owns a folder that allows new files, so a replacement would be possible there; the
    // refusal must come from the file's own mode 0444.
    ASSERT_EQ(chown(folder.path().c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    ASSERT_EQ(chown(path.c_str(), OrdinaryUser(), OrdinaryGroup()), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Permission bits do not stop the superuser, so the click is made as an ordinary user and the
    // message comes back as the result.
    const std::string message = AsOrdinaryUser([&] {
        platform.saveAnswers.push_back({true, path, 2});
        form.mnuSalvaCome_Click();
        return platform.messages.empty() ? std::string() : platform.messages.back();
    });
    EXPECT_EQ(message,
              "The file \"" + path + "\" could not be saved: the file is write-protected.");
    EXPECT_EQ(ReadBytes(path), "F5D6C3\r\n");
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

// The file may be written but not replaced: saved where it lies, a save killed halfway would
// leave neither game, so the user is sent to another folder and the file stays as it was.
TEST_F(SaveAs, AFileInAFolderThatRefusesNewFilesIsKeptAndTheMessageSaysWhereToSave) {
    const std::string path = folder / "game.txt";
    WriteBytes(path, "F5D6C3\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    // Set only once the file exists, because 0555 stops an ordinary owner from creating it.
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    const std::string message = AsOrdinaryUser([&] {
        platform.saveAnswers.push_back({true, path, 2});
        form.mnuSalvaCome_Click();
        return platform.messages.empty() ? std::string() : platform.messages.back();
    });
    // Without write permission on the folder, an ordinary owner could not delete the file inside
    // it.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    EXPECT_EQ(message, "The file \"" + path + "\" could not be saved: the folder \"" +
                           folder.path() +
                           "\" refuses new files, and the file is only ever replaced whole; save "
                           "it in another folder.");
    EXPECT_EQ(ReadBytes(path), "F5D6C3\r\n");
    EXPECT_EQ(folder.Names(), Names{"game.txt"});
}

TEST_F(SaveAs, ANameTooLongToBeAFileSaysTheFileCannotBeCreated) {
    // 300 + 4 = 304 bytes, above the usual limit of 255 for one name.
    const std::string path = folder / (std::string(300, 'x') + ".txt");
    platform.saveAnswers.push_back({true, path, 1});
    form.mnuSalvaCome_Click();
    EXPECT_EQ(platform.messages,
              Names{"The file \"" + path +
                    "\" could not be saved: cannot create the file: File name too long."});
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(SaveAs, AFolderWhereTheFileShouldBeIsLeftAlone) {
    TempFolder inner;
    // The chosen name is an existing folder, which must be neither replaced nor given a leftover
    // temporary file.
    platform.saveAnswers.push_back({true, inner.path(), 1});
    form.mnuSalvaCome_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("Is a directory"), std::string::npos);
    EXPECT_TRUE(inner.Names().empty());
}

}  // namespace
}  // namespace velmo::test
