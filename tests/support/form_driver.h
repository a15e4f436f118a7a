#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"
#include "sheets.h"
#include "text/number_text.h"
#include "window/form.h"

// Drives a loaded form as a user would: keys, cursor moves, sheets written as pictures. For
// GoogleTest programs on the form: it checks that the form loads.
namespace velmo::test {

// One step of a key sequence: a key released in the grid, or the user moving the current cell
// (a click or an arrow key) when row >= 0.
struct Step {
    std::int16_t key = 0;
    int row = -1;
    int col = -1;
};

// Row and column of a square name such as "E3".
inline std::pair<int, int> RowAndCol(const std::string& name) {
    return {name[1] - '1', name[0] - 'A'};
}

inline std::string SquareName(int row, int col) {
    return std::string{static_cast<char>('A' + col), static_cast<char>('1' + row)};
}

// Digits and blanks stand for themselves (as keypad keys when `keypad`), other keys are named
// in brackets, and "[@E3]" moves the current cell to E3.
inline std::vector<Step> Steps(const std::string& keys, bool keypad) {
    static const std::map<std::string, std::int16_t> named = {
        {"Back", 8},  {"Tab", 9},   {"Enter", 13}, {"Shift", 16}, {"Ctrl", 17},    {"Esc", 27},
        {"Left", 37}, {"Down", 40}, {"Del", 46},   {"A", 65},     {"PadDot", 110}, {"F1", 112},
        {"Pad0", 96}, {"Pad1", 97}, {"Pad5", 101}, {"Pad6", 102}, {"Pad9", 105},
    };
    std::vector<Step> steps;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char ch = keys[i];
        if (ch == '[') {
            const std::size_t end = keys.find(']', i);
            const std::string name = keys.substr(i + 1, end - i - 1);
            if (name[0] == '@') {
                const auto [row, col] = RowAndCol(name.substr(1));
                steps.push_back({0, row, col});
            } else {
                steps.push_back({named.at(name)});
            }
            i = end;
        } else if (ch >= '0' && ch <= '9' && keypad) {
            steps.push_back({static_cast<std::int16_t>(96 + (ch - '0'))});
        } else {
            steps.push_back({static_cast<std::int16_t>(ch)});
        }
    }
    return steps;
}

// The sheet as the rows SheetFromRows reads, one line per board row.
inline std::string PictureOfTexts(const SheetTexts& texts) {
    std::string out;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            std::string token = texts[static_cast<std::size_t>(r * 8 + c)];
            if (token == "  ") token = "..";
            for (char& ch : token) {
                if (ch == ' ') ch = '_';
            }
            out += (c == 0 ? "" : " ") + token;
        }
        out += '\n';
    }
    return out;
}

inline std::string Picture(const std::vector<std::string>& rows) {
    return PictureOfTexts(SheetFromRows(rows));
}

// What the grid shows now, in the same form.
inline std::string Shown(const CellGrid& grid) { return PictureOfTexts(ReadSheet(grid)); }

inline std::vector<std::string> UnderlinedCells(const CellGrid& grid) {
    std::vector<std::string> cells;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (grid.CellAt(r, c).underline) cells.push_back(SquareName(r, c));
        }
    }
    return cells;
}

// A loaded window on an empty sheet, with the sheet then written as `before`.
struct LoadedForm {
    FakePlatform platform;
    Form form{platform};
    int focusRequests = 0;

    explicit LoadedForm(const std::vector<std::string>& before = {}) {
        EXPECT_TRUE(form.Form_Load());
        if (!before.empty()) WriteSheet(form.Ref(), SheetFromRows(before));
        form.Ref().onFocusRequested = [this] { ++focusRequests; };
    }
    LoadedForm(const LoadedForm&) = delete;
    LoadedForm& operator=(const LoadedForm&) = delete;

    // A right-button release in the middle of a cell.
    void RightClick(const std::string& square, std::int16_t shift = 0) {
        const auto [row, col] = RowAndCol(square);
        form.Ref_MouseUp(2, shift, 500.0f * static_cast<float>(col) + 250.0f,
                         500.0f * static_cast<float>(row) + 250.0f);
    }

    void MoveTo(const std::string& square) {
        const auto [row, col] = RowAndCol(square);
        form.Ref().SetRow(row);
        form.Ref().SetCol(col);
    }

    void Type(const std::string& keys, bool keypad = false, std::int16_t shift = 0) {
        for (const Step& step : Steps(keys, keypad)) {
            if (step.row >= 0) {
                form.Ref().SetRow(step.row);
                form.Ref().SetCol(step.col);
            } else {
                std::int16_t code = step.key;
                form.Ref_KeyUp(code, shift);
            }
        }
    }

    std::string Current() { return SquareName(form.Ref().Row(), form.Ref().Col()); }
};

}  // namespace velmo::test
