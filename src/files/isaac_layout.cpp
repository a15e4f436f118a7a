#include "files/isaac_layout.h"

#include "rules/bit_board.h"
#include "text/number_text.h"

namespace velmo::isaac {

char CentreDisc(int cell) {
    if (cell < 0 || cell > 63) return 0;
    static const BitBoard start = BitBoard::Start();
    const std::uint64_t bit = std::uint64_t{1} << cell;
    if ((start.white & bit) != 0) return 'O';
    if ((start.black & bit) != 0) return 'X';
    return 0;
}

std::string InField(std::string_view text) {
    if (text.size() <= 2) return std::string(text);
    const std::string trimmed = Trim(text);
    if (trimmed.size() > 2) return std::string(text);
    return std::string(2 - trimmed.size(), ' ') + trimmed;
}

}  // namespace velmo::isaac
