#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/command_line.h"
#include "cli/convert_command.h"

namespace velmo::cli {

inline const std::string kGames2024 = VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv";
inline const std::string kWthor2025 = VELMO_TEST_DATA_DIR "/wthor/WTH_2025.wtb";

// A subcommand run in the test's process: what it printed, its messages and its status.
struct Outcome {
    std::string out;
    std::string err;
    // Starts at a value that none of the tests expect, as they look for 0, 1 or 2.
    int status = -1;
};

// A temporary folder per test, and the subcommands run with their output caught.
struct CliTest : ::testing::Test {
    std::filesystem::path folder;

    // The process id and the test's name keep tests that run at the same time apart. Clearing the
    // folder first matters because a process id can come round again after a run that never
    // reached TearDown.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-cli-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = Path(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a command opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // text.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static Outcome Check(const std::vector<std::string>& files, bool json = false) {
        std::ostringstream out;
        std::ostringstream err;
        CommandContext context{out, err};
        Outcome run;
        run.status = RunCheck({json, files}, context);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // velmo-cli's command line run in the test's process, `arguments` after the program name.
    static Outcome RunInProcess(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "velmo-cli");
        std::vector<const char*> argv;
        for (const std::string& a : arguments) argv.push_back(a.c_str());
        std::ostringstream out, err;
        CommandContext context{out, err};
        const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), context);
        return {out.str(), err.str(), status};
    }

    // The real velmo-cli with `arguments` (quoted for the shell), as a user types it; standard
    // output and error each go to a file of the folder.
    Outcome Run(const std::string& arguments) const {
        const std::string out = Path("run-stdout");
        const std::string err = Path("run-stderr");
        const std::string command =
            "'" VELMO_CLI_PROGRAM "' " + arguments + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        Outcome run{Read(out), Read(err), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return run;
    }

    static Outcome Convert(records::Format to, const std::string& output,
                           const std::vector<std::string>& files) {
        std::ostringstream out;
        std::ostringstream err;
        CommandContext context{out, err};
        Outcome run;
        run.status = RunConvert({to, output, files}, context);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
};

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line end at the close of the text adds no empty last line: "a\nb\n" gives two lines, and
    // an empty text gives none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace velmo::cli
