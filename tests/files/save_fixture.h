#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "sheets.h"
#include "window/form.h"

namespace velmo::test {

// A loaded form, as the window shows it at start-up.
struct SaveFixture : ::testing::Test {
    FakePlatform platform;
    Form form{platform};

    void SetUp() override { ASSERT_TRUE(form.Form_Load()); }

    void Verify(const SheetTexts& sheet) {
        WriteSheet(form.Ref(), sheet);
        form.Verify_Click();
    }

    void SetBoxes(const std::string& tournament, const std::string& black,
                  const std::string& white) {
        form.txtTournament().SetText(tournament);
        form.txtBlack().SetText(black);
        form.txtWhite().SetText(white);
    }

    static TournamentGame FirstGame() {
        const std::vector<TournamentGame> games =
            ReadTournamentGames(std::string(VELMO_TEST_DATA_DIR) + "/tournament-games-2024.tsv");
        return games.empty() ? TournamentGame{} : games.front();
    }
};

// A diagram drawn with the box-drawing characters, one string a line, as the bytes a saved
// diagram holds: each box character becomes its single frame byte, every line ends CR LF, and
// everything else stands as written.
inline std::string Diagram(const std::vector<std::string>& lines) {
    static const std::pair<const char*, char> frame[] = {
        {"\u250c", '\xDA'}, {"\u2500", '\xC4'}, {"\u252c", '\xC2'}, {"\u2510", '\xBF'},
        {"\u2502", '\xB3'}, {"\u251c", '\xC3'}, {"\u253c", '\xC5'}, {"\u2524", '\xB4'},
    };
    std::string bytes;
    for (std::string line : lines) {
        for (const auto& [drawn, byte] : frame) {
            for (std::size_t at = line.find(drawn); at != std::string::npos;
                 at = line.find(drawn, at + 1)) {
                line.replace(at, 3, 1, byte);
            }
        }
        bytes += line + "\r\n";
    }
    return bytes;
}

}  // namespace velmo::test
