#include "repair/suggest.h"

namespace velmo::repair {

SearchResult Suggest(const SheetNumbers& /*numbers*/, const SearchOptions& /*options*/) {
    return {};
}

SheetNumbers ApplyEdits(SheetNumbers numbers, const std::vector<Edit>& edits) {
    for (const Edit& edit : edits) {
        for (const auto& [cell, value] : edit.cells) {
            if (cell >= 0 && cell < 64) numbers[static_cast<std::size_t>(cell)] = value;
        }
    }
    return numbers;
}

}  // namespace velmo::repair
