// An arbitrary sequence of key releases, right clicks, move-list clicks, cursor moves, New,
// Verify and Ok on the form. After every event the sheet holds only texts that the handlers can
// write, exactly the current cell is underlined, the key-entry flag is a flag, every lookup box
// names a square, and every verification leaves the results its invariants demand.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "fake_platform.h"
#include "invariants.h"
#include "text/number_text.h"
#include "window/form.h"

using namespace velmo;

namespace {

constexpr std::int16_t kKeys[] = {48, 49,  50, 51,  52,  53,  54,  55,  56,  57, 96,
                                  97, 98,  99, 100, 101, 102, 103, 104, 105, 32, 8,
                                  46, 110, 37, 38,  39,  40,  13,  16,  65,  9};

// Cell texts the handlers write: two characters of digits and blanks (typing, move string
// entry, reset), or a signed number text (renumbering).
bool IsHandlerText(const std::string& text) {
    auto digits = [](const std::string& s, std::size_t from) {
        if (from >= s.size()) return false;
        for (std::size_t i = from; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
        }
        return true;
    };
    if (text.size() == 2) {
        bool ok = true;
        for (char ch : text) ok = ok && (ch == ' ' || (ch >= '0' && ch <= '9'));
        if (ok) return true;
    }
    return (!text.empty() && (text[0] == ' ' || text[0] == '-') && digits(text, 1));
}

bool IsSquareName(const std::string& text) {
    return text.size() == 2 && text[0] >= 'A' && text[0] <= 'H' && text[1] >= '1' && text[1] <= '8';
}

float Coordinate(std::uint8_t high, std::uint8_t low) {
    switch (high) {
        case 255:
            return std::numeric_limits<float>::quiet_NaN();
        case 254:
            return std::numeric_limits<float>::infinity();
        case 253:
            return -std::numeric_limits<float>::infinity();
        case 252:
            return 1e30f;
        default:
            break;
    }
    // -500 to about 4600 twips, in steps of a quarter twip: around and across the cell borders.
    return static_cast<float>((high << 8 | low) % 20480) / 4.0f - 500.0f;
}

using fuzz::Input;

void Check(Form& form, test::FakePlatform& platform, std::size_t& messagesSeen) {
    for (int i = 0; i < 64; ++i) {
        fuzz::Require(IsHandlerText(form.Ref().TextArray(i)),
                      "cell text '" + form.Ref().TextArray(i) + "'");
    }
    fuzz::CheckUnderline(form.Ref());
    for (; messagesSeen < platform.messages.size(); ++messagesSeen) {
        fuzz::Require(IsSquareName(platform.messages[messagesSeen]), "a lookup names a square");
    }
}

void CheckVerifiedForm(Form& form) {
    fuzz::CheckVerified(form.Game(), form.Ref(), form.Numeri(), form.Text1(), form.strSequenza());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FakePlatform platform;
    Form form(platform);
    fuzz::Require(form.Form_Load(), "start-up");
    std::size_t messagesSeen = 0;
    Input in{data, size};
    for (int events = 0; in.size > 0 && events < 400; ++events) {
        const std::uint8_t kind = in.Next();
        switch (kind % 16) {
            case 12: {  // a right, left or middle button release, with any modifiers
                static constexpr std::int16_t kButtons[] = {2, 2, 2, 1, 4, 0};
                const std::int16_t button = kButtons[in.Next() % 6];
                const std::int16_t shift = static_cast<std::int16_t>(in.Next() % 8);
                const std::uint8_t xh = in.Next(), xl = in.Next(), yh = in.Next(), yl = in.Next();
                form.Ref_MouseUp(button, shift, Coordinate(xh, xl), Coordinate(yh, yl));
                break;
            }
            case 13: {  // a click on the move list
                const std::uint8_t cell = in.Next();
                form.Numeri().SetRow(cell / 4 % 16);
                form.Numeri().SetCol(cell % 4);
                form.Numeri_Click();
                break;
            }
            case 14: {  // the user moves the cursor (arrow keys, a click)
                const std::uint8_t cell = in.Next();
                form.Ref().SetRow(cell / 8 % 8);
                form.Ref().SetCol(cell % 8);
                break;
            }
            case 15:
                switch (in.Next() % 3) {
                    case 0:
                        form.Verify_Click();
                        CheckVerifiedForm(form);
                        break;
                    case 1:
                        form.Reset_Click();
                        CheckVerifiedForm(form);
                        break;
                    default:
                        // Ok re-enters the move string the last verification wrote.
                        form.OkSeq_Click();
                        CheckVerifiedForm(form);
                        break;
                }
                break;
            default: {  // a key release
                std::int16_t code = kKeys[in.Next() % (sizeof kKeys / sizeof kKeys[0])];
                const std::int16_t before = code;
                form.Ref_KeyUp(code, static_cast<std::int16_t>(kind >> 4));
                fuzz::Require(before < 96 || before > 105 ? code == before : code == before - 48,
                              "keypad digits count as main digits");
                break;
            }
        }
        Check(form, platform, messagesSeen);
    }
    form.Verify_Click();
    CheckVerifiedForm(form);
    return 0;
}
