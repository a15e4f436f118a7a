/*
 * Gives each test its own directory on disk, and helpers that turn names, bytes and move strings
 * into paths, files and typed sheets.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "text/number_text.h"
#include "tournament/workbook.h"

namespace velmo::tournament {

// A temporary folder per test, for real workbook files.
struct WorkbookTest : ::testing::Test {
    std::filesystem::path folder;

    void SetUp() override {
        // Process id and test name together keep parallel runs apart.
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-tournament-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = Path(name);
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A sheet typed from a move string: move k's two-digit number on its square.
    static std::array<std::string, 64> Cells(std::string_view moves) {
        std::array<std::string, 64> cells;
        for (std::size_t k = 0; 2 * k + 1 < moves.size(); ++k) {
            const int col = moves[2 * k] - 'A';
            const int row = moves[2 * k + 1] - '1';
            // "F5" as the first move gives col 5 and row 4, so cell 8 * 4 + 5 = 37. Letters must
            // be capitals; a square named twice keeps the later number.
            cells[static_cast<std::size_t>(8 * row + col)] =
                TwoDigitText(static_cast<std::int64_t>(k + 1));
        }
        return cells;
    }
};

}  // namespace velmo::tournament
