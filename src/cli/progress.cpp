#include "cli/progress.h"

#include <unistd.h>

namespace velmo::cli {

bool Progress::StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void Progress::Draw(const std::string& file) {
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    drawn_ = true;
    // Carriage return and erase to the end of the line: the count overwrites itself.
    err_ << "\r\x1b[K" << file << ": " << games_ << " games" << std::flush;
}

void Progress::Done() {
    if (!drawn_) return;
    err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
}

}  // namespace velmo::cli
