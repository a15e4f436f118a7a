#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/cell_grid.h"
#include "controls/text_box.h"
#include "fake_platform.h"
#include "sheets.h"
#include "verification/verification.h"

namespace velmo::test {

// The controls a verification works on, with a fake platform.
struct VerificationFixture : ::testing::Test {
    CellGrid ref{8, 8};
    CellGrid numeri{16, 4};
    PlainTextBox text1{"Text1"};
    PlainTextBox sequence{"Moves: (f5d6...)"};
    FakePlatform platform;
    // What the last verification replayed and showed.
    Replay shown;

    SheetControls Controls() { return {ref, numeri, text1, sequence, platform}; }

    bool Verify(const SheetTexts& sheet) {
        WriteSheet(ref, sheet);
        const std::optional<Replay> replay = VerifySheet(Controls());
        if (replay) shown = *replay;
        return replay.has_value();
    }

    std::vector<std::string> ListEntries() const { return test::ListEntries(numeri); }
};

}  // namespace velmo::test
