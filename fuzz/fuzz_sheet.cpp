// Verification of an arbitrary sheet. The input's lines are the 64 cell texts (missing lines are
// empty cells); every verification must leave the results its invariants demand, and verifying
// twice must give the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fake_platform.h"
#include "fuzz_invariants.h"
#include "verification/verification.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    CellGrid ref(8, 8);
    CellGrid numeri(16, 4);
    PlainTextBox text1;
    PlainTextBox sequence;
    testing::FakePlatform platform;
    GameState game;
    for (int i = 0; i < 64; ++i) {
        const auto end = input.find('\n');
        ref.SetTextArray(i, std::string(input.substr(0, end)));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    const SheetControls controls{ref, numeri, text1, sequence, platform};
    fuzz::Require(VerificaReferto(game, controls), "pictures load");
    fuzz::CheckVerified(game, ref, numeri, text1, sequence);
    const GameState first = game;
    VerificaReferto(game, controls);
    fuzz::Require(game.intBoard == first.intBoard && game.Moves == first.Moves &&
                      game.LastValidMove == first.LastValidMove,
                  "verifying again gives the same");
    return 0;
}
