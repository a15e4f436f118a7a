#include "cli/progress.h"

#include <unistd.h>

namespace velmo::cli {

bool Progress::StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void Progress::Draw(const std::string& file) {
    DrawLine(file + ": " + std::to_string(games_) + " games");
}

void Progress::Solving(std::uint64_t games, std::uint64_t solved, std::uint64_t toSolve) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!solving_) {
        solving_ = true;
        start_ = now;
    }
    // The time since the first search, so a long one shows the run is alive.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
    const std::string clock = std::to_string(seconds / 60) + (seconds % 60 < 10 ? ":0" : ":") +
                              std::to_string(seconds % 60);
    DrawLine(std::to_string(games) + (games == 1 ? " game, " : " games, ") +
             std::to_string(solved) + " of " + std::to_string(toSolve) + " positions solved, " +
             clock);
}

void Progress::DrawLine(const std::string& text) {
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    drawn_ = true;
    // Carriage return and erase to the end of the line: the count overwrites itself.
    err_ << "\r\x1b[K" << text << std::flush;
}

void Progress::Done() {
    if (!drawn_) return;
    err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
}

}  // namespace velmo::cli
