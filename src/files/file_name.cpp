#include "files/file_name.h"

#include <string_view>

#include "text/number_text.h"

namespace velmo {

namespace {

bool Refused(unsigned char c) {
    constexpr std::string_view kRefused = "/\\:*?\"<>|";
    return c < 0x20 || c == 0x7F || kRefused.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string PlainFileName(std::string name) {
    for (char& c : name) {
        if (Refused(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::string ProposedFileName(const std::string& tournament, const std::string& black,
                             const std::string& white, const GameState& game) {
    return PlainFileName(tournament + " - " + black + " (" + PlainNumberText(game.BlackDiscs) + ") - " +
                         white + " (" + PlainNumberText(game.WhiteDiscs) + ")");
}

}  // namespace velmo
