/*
 * Picks the fixed disc of a centre cell and fits cell texts into the diagram's two-character
 * field.
 */
#include "files/isaac_layout.h"

#include "rules/square.h"
#include "text/number_text.h"

namespace velmo::isaac {

char CentreDisc(int cell) {
    const std::optional<Side> disc = StartingDisc(Square::OfCell(cell));
    if (!disc) return 0;
    return *disc == Side::White ? 'O' : 'X';
}

std::string InField(std::string_view text) {
    if (text.size() <= 2) return std::string(text);
    const std::string trimmed = Trim(text);
    if (trimmed.size() > 2) return std::string(text);
    // The trimmed size is at most 2 here, so the subtraction cannot wrap.
    return std::string(2 - trimmed.size(), ' ') + trimmed;
}

}  // namespace velmo::isaac
