#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace velmo::cli {

// A one-line count of the games read so far, on standard error when that is a terminal, so a long
// run shows it is alive; nothing at all otherwise, so logs and pipes stay clean.
class Progress {
public:
    Progress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { Done(); }

    // One more game of `file`; the line is redrawn a few times a second at most.
    void Game(const std::string& file) {
        ++games_;
        if (shown_ && (games_ & 1023U) == 0) Draw(file);
    }
    // The games queued for their theoretical scores so far, and the positions solved of those
    // that need a search; redrawn a few times a second at most.
    void Solving(std::uint64_t games, std::uint64_t solved, std::uint64_t toSolve);
    // Clears the line, so what follows starts on a clean one.
    void Done();

    // Whether standard error is a terminal.
    static bool StandardErrorIsTerminal();

private:
    void Draw(const std::string& file);
    void DrawLine(const std::string& text);

    std::ostream& err_;
    bool shown_;
    std::uint64_t games_ = 0;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
    bool solving_ = false;
    std::chrono::steady_clock::time_point start_{};
};

}  // namespace velmo::cli
