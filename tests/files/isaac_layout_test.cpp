/*
 * Tests the two helpers that shape the cells of an Isaac diagram: which squares show a fixed disc,
 * and how a cell's text is fitted to two characters.
 */
#include "files/isaac_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "sheets.h"

namespace velmo::test {
namespace {

TEST(IsaacLayout, TheCentreCellsShowTheStartingDiscs) {
    std::string shown;
    for (int cell = 0; cell < 64; ++cell) {
        const char disc = isaac::CentreDisc(cell);
        shown += disc == 0 ? '.' : disc;
        if (cell % 8 == 7) shown += '\n';
    }
    EXPECT_EQ(shown, kStartPicture);
    EXPECT_EQ(isaac::CentreDisc(-1), 0);
    EXPECT_EQ(isaac::CentreDisc(64), 0);
}

TEST(IsaacLayout, ACellTextInItsTwoCharacterField) {
    // Outer blanks go, the trailing ones first, only where that brings the text down to two
    // characters: " x " gives " x", but " 100" stays whole.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ""},       {"7", "7"},     {" 7", " 7"},   {"54", "54"},
        {" 54", "54"},  {"  7 ", " 7"}, {"100", "100"}, {" 100", " 100"},
        {"a b", "a b"}, {"   ", "  "},  {" x ", " x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isaac::InField(c.text), c.field) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace velmo::test
