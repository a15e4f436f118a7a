// Move string entry followed by verification, on an arbitrary sheet. The input's first 64 lines
// are the cell texts (missing lines are empty cells); the rest is the typed move string. An
// entry is either refused whole, leaving sheet and box alone, or it writes two-digit numbers
// only; it is accepted exactly when every pair is a square or the pass mark; every verification
// must leave the results its invariants demand.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fake_platform.h"
#include "invariants.h"
#include "rules/square.h"
#include "sheets.h"
#include "text/code_page.h"
#include "window/form.h"

using namespace velmo;

namespace {

bool IsTwoDigitText(const std::string& text) {
    return text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

// Every pair of the text, read one byte per character as the entry reads it, is "PA" or names a
// square.
bool AllPairsAreMoves(const std::string& typed) {
    const std::string bytes = ToWindows1252(typed).bytes;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::string_view pair = std::string_view(bytes).substr(i, 2);
        if (pair != "PA" && !Square::FromName(pair)) return false;
    }
    return true;
}

void CheckForm(Form& form) {
    fuzz::CheckVerified(form.Game(), form.Ref(), form.Numeri(), form.Text1(), form.strSequenza());
    fuzz::CheckUnderline(form.Ref());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    test::FakePlatform platform;
    Form form(platform);
    fuzz::Require(form.Form_Load(), "start-up");
    for (int i = 0; i < 64; ++i) {
        const auto end = input.find('\n');
        form.Ref().SetTextArray(i, std::string(input.substr(0, end)));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    form.Verify_Click();
    CheckForm(form);
    const GameState first = form.Game();
    const std::string painted = test::PaintedPicture(form.Ref());
    form.Verify_Click();
    fuzz::Require(test::PaintedPicture(form.Ref()) == painted && form.Game().Moves == first.Moves,
                  "verifying again gives the same");

    const test::SheetTexts before = test::ReadSheet(form.Ref());
    const std::string typed(input);
    form.strSequenza().SetText(typed);
    form.OkSeq_Click();
    const test::SheetTexts after = test::ReadSheet(form.Ref());
    fuzz::Require(platform.messages.empty() == AllPairsAreMoves(typed),
                  "an entry is refused exactly when some pair names no square");
    if (!platform.messages.empty()) {
        fuzz::Require(after == before, "a refused entry writes no cell");
        fuzz::Require(form.strSequenza().Text() == typed, "a refused entry keeps the typed text");
        fuzz::Require(form.Game().Moves == first.Moves, "a refused entry is not verified");
        return 0;
    }
    for (int i = 0; i < 64; ++i) {
        fuzz::Require(after[i] == before[i] || IsTwoDigitText(after[i]),
                      "an entry writes two-digit numbers only");
    }
    CheckForm(form);
    return 0;
}
