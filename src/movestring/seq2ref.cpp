/*
 * Enters a typed move string into a grid as move numbers. Each pair of bytes is turned into a cell
 * index, and the numbered writes are collected first and applied only after the last pair has
 * passed, so a refusal leaves the grid untouched.
 */
#include "movestring/seq2ref.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "text/code_page.h"
#include "text/number_text.h"

namespace velmo {

namespace {

constexpr std::string_view kPass = "PA";

int ColumnValue(char c) {
    // The unsigned cast keeps bytes above 127 from turning negative. 'C' gives 2; 'c' gives 34,
    // and taking off 32 makes it 2 as well.
    auto value = static_cast<std::int16_t>(static_cast<unsigned char>(c) - 'A');
    if (value > 8) value = static_cast<std::int16_t>(value - 32);
    return value;
}

int RowValue(char c) { return static_cast<int>(NumberValue(std::string_view(&c, 1))) - 1; }

}  // namespace

std::optional<RefusedPair> Seq2Ref(const std::string& text, CellGrid& Ref) {
    const std::string bytes = ToWindows1252(text).bytes;
    // Every pair is checked before any cell is written.
    std::vector<std::pair<int, std::string>> writes;
    int moveCounter = 0;
    for (std::size_t i = 1; i <= bytes.size() / 2; ++i) {
        const std::string_view pair = std::string_view(bytes).substr(2 * i - 2, 2);
        if (pair == kPass) continue;
        ++moveCounter;
        // Row by row from zero: "F5" is 8 * 4 + 5 = 37.
        const int index = 8 * RowValue(pair[1]) + ColumnValue(pair[0]);
        if (index < 0 || index > 63) {
            // The pair number counts passes, unlike moveCounter: in "F5PAD6", D6 is pair 3 at
            // character 5 but move 2.
            return RefusedPair{static_cast<int>(i), static_cast<int>(2 * i - 1),
                               FromWindows1252(pair)};
        }
        writes.emplace_back(index, TwoDigitText(moveCounter));
    }
    for (const auto& [index, number] : writes) Ref.SetTextArray(index, number);
    return std::nullopt;
}

std::string RefusalMessage(const RefusedPair& pair) {
    return "The move string was not entered: pair " + std::to_string(pair.pairNumber) + ", \"" +
           pair.text + "\" at character " + std::to_string(pair.position) +
           ", has no cell on the scoresheet.";
}

}  // namespace velmo
