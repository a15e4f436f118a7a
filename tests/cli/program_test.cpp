// The real velmo-cli program: exit statuses, standard input, and no progress on a standard error
// that is not a terminal.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <streambuf>

#include "cli/command_line.h"
#include "cli/progress.h"
#include "cli_fixture.h"

namespace velmo::cli {
namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs velmo-cli with `arguments` (already quoted for the shell), standard output and error each
// to a file, so neither is a terminal.
struct Program : CliTest {
    ProgramRun Start(const std::string& arguments) {
        const std::string out = Path("stdout");
        const std::string err = Path("stderr");
        const std::string command =
            "'" VELMO_CLI_PROGRAM "' " + arguments + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
    }
};

TEST_F(Program, ExitStatusesAndNoProgressWhenStandardErrorIsNoTerminal) {
    // Thirty-five copies of the 2024 games: a long run, yet not a byte of progress.
    std::string many = "'" + kGames2024 + "'";
    for (int i = 0; i < 34; ++i) many += " '" + kGames2024 + "'";
    const ProgramRun sound = Start("check " + many);
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.out, "99155 games in 35 files: 99155 sound, 0 not sound\n");
    EXPECT_EQ(sound.err, "");

    const std::string broken =
        Write("broken.tsv", "moves\tresult\tevent\tblack\twhite\nF5D6C3A1\t\tE\tA\tB\n");
    const ProgramRun unsound = Start("check '" + broken + "'");
    EXPECT_EQ(unsound.status, 1);
    EXPECT_EQ(unsound.out, broken + ":2: move 4 A1: White has no disc to turn there\n" +
                               "1 game in 1 file: 0 sound, 1 not sound\n");

    const ProgramRun missing = Start("check '" + Path("missing.tsv") + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "velmo-cli: cannot read " + Path("missing.tsv") + ": No such file or directory\n");
}

TEST_F(Program, StandardInputIsADash) {
    const ProgramRun run = Start("check - <'" + kGames2024 + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2833 games in 1 file: 2833 sound, 0 not sound\n");
    const ProgramRun converted = Start("convert --to ggf - <'" + kGames2024 + "'");
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(Lines(converted.out).size(), 2833U);
}

TEST_F(Program, ACommandLineThatCannotBeUnderstoodIsStatus2) {
    for (const char* arguments :
         {"", "bogus", "check", "convert --to png x", "check --nothing x"}) {
        const ProgramRun run = Start(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err, "") << arguments;
    }
    const ProgramRun help = Start("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("check"), std::string::npos);
    EXPECT_NE(help.out.find("convert"), std::string::npos);
}

TEST_F(Program, AFileNameThatIsNoUtf8StillGivesJson) {
    const std::string path = Write("broken\xFF.tsv", "F5D6C3A1\n");
    const ProgramRun run = Start("check --json '" + path + "'");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out.rfind("{\"file\":\"" + Path("broken") + "\xEF\xBF\xBD.tsv\",\"game\":1,", 0),
              0U)
        << run.out;
    EXPECT_EQ(run.err, "1 game in 1 file: 0 sound, 1 not sound\n");
}

// An output that fails by throwing, as a stream set to throw does when its device breaks.
struct ThrowingBuffer : std::streambuf {
    int overflow(int) override { throw std::runtime_error("the output broke"); }
};

TEST_F(Program, NothingThrownInACommandEscapesIt) {
    Write("games.tsv", "F5D6C3\n");
    const std::string file = Path("games.tsv");
    ThrowingBuffer buffer;
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit);
    std::ostringstream err;
    CommandContext context{out, err};
    const char* const argv[] = {"velmo-cli", "check", file.c_str()};
    EXPECT_EQ(RunCommandLine(3, argv, context), 2);
    EXPECT_EQ(err.str(), "velmo-cli: the output broke\n");
}

TEST(Progress, DrawnOnATerminalAndClearedAtTheEnd) {
    std::ostringstream shown;
    {
        Progress progress(shown, true);
        for (int i = 0; i < 3000; ++i) progress.Game("games.tsv");
    }
    // Redrawn over itself at most a few times a second, never a new line, and cleared at the end.
    const std::string text = shown.str();
    EXPECT_EQ(text.rfind("\r\x1b[Kgames.tsv: 1024 games", 0), 0U) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(text.ends_with(" games\r\x1b[K")) << text;

    std::ostringstream hidden;
    {
        Progress progress(hidden, false);
        for (int i = 0; i < 3000; ++i) progress.Game("games.tsv");
    }
    EXPECT_EQ(hidden.str(), "");
}

// Standard output that cannot take what is written, or standard streams that are closed, are
// each a message and status 2, never a cut output passed as whole nor an abort.
TEST_F(Program, EveryOutputIsCheckedAndAClosedStreamIsAMessage) {
    struct Case {
        std::string redirections;
        const char* arguments;
        const char* message;
    };
    const std::string err = Path("stderr");
    const std::vector<Case> cases = {
        {">/dev/full", "convert --to ggf",
         "velmo-cli: cannot write standard output: No space left on device\n"},
        {">/dev/full", "check --json",
         "velmo-cli: cannot write standard output: No space left on device\n"},
        {">&-", "convert --to moves",
         "velmo-cli: cannot write standard output: Bad file descriptor\n"},
        {"<&- >/dev/null", "check -", "velmo-cli: cannot read standard input: it is closed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirections + " " + c.arguments);
        const std::string input =
            std::string(c.arguments).ends_with("-") ? "" : " '" + kGames2024 + "'";
        const std::string command = "'" VELMO_CLI_PROGRAM "' " + std::string(c.arguments) + input +
                                    " " + c.redirections + " 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
        EXPECT_NE(Read(err).find(c.message), std::string::npos) << Read(err);
    }
}

// `read` runs in velmo-cli-read beside velmo-cli: the options and pictures reach it whole, a
// picture named like an option too, and a missing reader is named.
TEST_F(Program, ReadHandsOverToTheReaderBesideIt) {
    const std::string photo = VELMO_TEST_DATA_DIR "/scan/sheet-02.jpg";
    std::filesystem::copy_file(photo, Path("-sheet.jpg"));
    const ProgramRun read =
        Start("read --json --answer C4=23 -- '" + photo + "' '" + Path("-sheet.jpg") + "'");
    EXPECT_LE(read.status, 1) << read.err;
    EXPECT_EQ(read.out.find("{\"file\":\"" + photo + "\",\"grid_found\":true"), 0U) << read.out;
    EXPECT_NE(read.out.find("{\"file\":\"" + Path("-sheet.jpg") + "\",\"grid_found\":true"),
              std::string::npos)
        << read.out;

    const std::string alone = Path("alone");
    std::filesystem::create_directory(alone);
    std::filesystem::copy_file(VELMO_CLI_PROGRAM, alone + "/velmo-cli");
    const std::string command =
        "'" + alone + "/velmo-cli' read '" + photo + "' 2>'" + Path("stderr") + "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_EQ(Read(Path("stderr")),
              "velmo-cli: cannot start " + alone + "/velmo-cli-read: No such file or directory\n");
}

}  // namespace
}  // namespace velmo::cli
