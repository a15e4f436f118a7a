/*
 * Cuts an input stream into lines, parses typed move strings, and cleans or quotes text for
 * records and messages. The line reader works from one buffer that it refills when used up, so
 * memory does not grow with the input. The move parser stores the moves and, for each pass mark,
 * the count of moves before it; the pass check replays those moves from a new position and judges
 * the marks on the way, so it needs both lists as one parse left them.
 */
#include "records/read_support.h"

#include <cstring>
#include <filesystem>

#include "notation/notation.h"
#include "rules/position.h"
#include "text/code_page.h"

namespace velmo::records::detail {

// Replaces the whole buffer, so it may run only once next_ has reached its end. A short read is
// used as it is; the input counts as ended when a read gives nothing, and the stream is not asked
// again.
bool LineReader::Fill() {
    if (ended_) return false;
    constexpr std::size_t kChunk = 64 * 1024;
    buffer_.resize(kChunk);
    const std::streamsize got = in_.sgetn(buffer_.data(), static_cast<std::streamsize>(kChunk));
    buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    next_ = 0;
    ended_ = buffer_.empty();
    return !ended_;
}

bool LineReader::Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    // A line end closing the input starts no further line: "a\n" gives one line, not two.
    if (next_ == buffer_.size() && !Fill()) return false;
    if (skipLf_) {
        // The CR that ended the last line closed a chunk: an LF after it belongs to it.
        skipLf_ = false;
        // When that LF is all the chunk holds, another fill is needed; if it gives nothing, no
        // line follows and number_ stays.
        if (buffer_[next_] == '\n' && ++next_ == buffer_.size() && !Fill()) return false;
    }
    ++number_;
    while (true) {
        const char* start = buffer_.data() + next_;
        const std::size_t left = buffer_.size() - next_;
        // Searches for the line end, not string copies: no terminator is wanted. A line ends at
        // LF, CR LF, or a CR alone, as old Mac files end them.
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        const void* lf = std::memchr(start, '\n', left);
        const std::size_t beforeLf =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : left;
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        const void* cr = std::memchr(start, '\r', beforeLf);
        std::size_t length = beforeLf;
        std::size_t skip = 0;
        if (cr) {
            length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
            skip = 1;
            // The CR is the chunk's last byte, so start[length + 1] would lie past the data; the
            // next call settles whether an LF follows.
            if (length + 1 == left) {
                skipLf_ = true;
            } else if (start[length + 1] == '\n') {
                skip = 2;
            }
        } else if (lf) {
            skip = 1;
        }
        // The line never grows past kMaxLineBytes, so this cannot wrap below zero; with no room
        // left the rest is still stepped over up to the line end.
        const std::size_t room = kMaxLineBytes - line.size();
        if (length > room) tooLong = true;
        line.append(start, length < room ? length : room);
        next_ += length + skip;
        if (skip > 0 || !Fill()) break;
    }
    return true;
}

std::string TextField(std::string_view bytes) {
    // The order matters: the bytes C3 A9 pass as UTF-8 and stay one letter, where Windows-1252
    // would make two of them; a lone E9 fails and is converted.
    if (IsUtf8(bytes)) return std::string(bytes);
    return FromWindows1252(bytes);
}

std::optional<WrongPass> CheckPassMarks(const MarkedMoves& game) {
    if (game.passMarks.empty()) return std::nullopt;
    Position position;
    std::size_t mark = 0;
    // Goes one past the last move, so that marks after the final move are judged too.
    for (std::size_t played = 0; played <= game.moves.size(); ++played) {
        // Relies on passMarks being in ascending order. Of two marks with the same count, the
        // first turns the side to move and the second is judged for the other side.
        for (; mark < game.passMarks.size() &&
               static_cast<std::size_t>(game.passMarks[mark]) == played;
             ++mark) {
            if (position.board.HasLegalMove(position.toMove))
                return WrongPass{mark, SideName(position.toMove)};
            position.toMove = Opponent(position.toMove);
        }
        if (mark == game.passMarks.size() || played == game.moves.size()) break;
        // An unmarked pass is allowed, as the replay allows it.
        if (position.PlayOrPass(game.moves[played]) == PlayOutcome::Illegal) break;
    }
    return std::nullopt;
}

std::optional<DiscCount> ParseScore(std::string_view text) {
    const std::optional<DiscCount> score = ReadResultText(text);
    // 33-31 adds up to 64 and passes; 40-30 makes 70 and is refused.
    if (!score || score->black > 64 || score->white > 64 || score->black + score->white > 64)
        return std::nullopt;
    return score;
}

std::string CleanField(std::string_view bytes) {
    // Printable ASCII with no blank at either end is kept as it stands, without a look at UTF-8.
    bool plain = bytes.empty() || (bytes.front() != ' ' && bytes.back() != ' ');
    for (std::size_t i = 0; plain && i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        plain = byte >= 0x20 && byte < 0x7F;
    }
    if (plain) return std::string(bytes);
    std::string text = TextField(bytes);
    // Going byte by byte splits no character, as UTF-8 uses only bytes from 0x80 up in its longer
    // ones. Trimming comes after, so "\tfinal\n" ends as "final".
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return std::string(TrimBlanks(text));
}

std::string Quoted(std::string_view rest) {
    // The text must not be empty, since its first byte is read unchecked.
    const auto first = static_cast<unsigned char>(rest.front());
    if (first < 0x21 || first > 0x7E) {
        static const char* const kHex = "0123456789ABCDEF";
        return std::string("the byte 0x") + kHex[first >> 4] + kHex[first & 15];
    }
    std::string shown = "\"";
    // The limit counts the opening quote, so at most 12 characters are shown.
    for (std::size_t i = 0; i < rest.size() && shown.size() < 13; ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (c < 0x21 || c > 0x7E || c == ',') break;
        shown += static_cast<char>(c);
    }
    return shown + "\"";
}

std::string WrongPassMessage(const WrongPass& wrong) {
    return std::string("a pass is marked but ") + wrong.side + " has a move there";
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return IsBlank(c) || c == ','; }

}  // namespace

// Adds to `out` without clearing it, and moves read before an error stay there.
std::optional<SyntaxError> ParseMoveString(std::string_view text, MarkedMoves& out, int line,
                                           int firstColumn) {
    std::size_t i = 0;
    // Gives NUL past the end, which is no digit, dot or letter, so looking ahead needs no bounds
    // check.
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    out.moves.reserve(text.size() / 2);
    while (i < text.size()) {
        const char c = text[i];
        // Capital letter and digit, the way lists are written, on the short way.
        if (c >= 'A' && c <= 'H' && i + 1 < text.size() && text[i + 1] >= '1' &&
            text[i + 1] <= '8' && !IsDigit(at(i + 2))) {
            // Row and column count from 0: "F5" is row 4, column 5.
            out.moves.push_back(Square::At(text[i + 1] - '1', c - 'A'));
            i += 2;
            continue;
        }
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        if (IsDigit(c)) {
            const std::size_t start = i;
            while (IsDigit(at(i))) ++i;
            while (at(i) == '.') ++i;
            // "12.F5" and "12 F5" pass; "12F5" is refused, with the offset of the 1.
            if (i < text.size() && !IsSeparator(text[i]) && text[i - 1] != '.') {
                return SyntaxError{start, "a move number must be followed by a dot or a blank: " +
                                              Quoted(text.substr(start))};
            }
            continue;
        }
        const char lower = LowerCase(c);
        const char next = LowerCase(at(i + 1));
        if ((lower == 'p' && (next == 'a' || next == 's')) || (c == '-' && next == '-')) {
            // A mark after three moves is stored as 3, which places it before moves[3].
            out.passMarks.push_back(static_cast<int>(out.moves.size()));
            out.passAt.emplace_back(line, firstColumn + static_cast<int>(i));
            i += 2;
        } else if (const auto square = Square::FromName(text.substr(i, 2))) {
            out.moves.push_back(*square);
            i += 2;
        } else {
            return SyntaxError{i, "not a move: " + Quoted(text.substr(i))};
        }
        // "F59" is a typing slip, not a move followed by a move number.
        if (IsDigit(at(i))) return SyntaxError{i, "not a move: " + Quoted(text.substr(i))};
    }
    return std::nullopt;
}

// The file in `folder` named `name` in any letter case, the exact name first.
std::optional<std::filesystem::path> FindBeside(const std::filesystem::path& folder,
                                                std::string_view name) {
    std::error_code error;
    if (std::filesystem::is_regular_file(folder / name, error)) return folder / name;
    const std::string wanted = LowerCase(name);
    std::optional<std::filesystem::path> found;
    // A folder that cannot be opened gives no entries, and so no file.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string candidate = entry.path().filename().string();
        // Directory order is unspecified, so among several matches the smallest name in byte order
        // wins, capitals before small letters.
        if (LowerCase(candidate) == wanted && entry.is_regular_file(error) &&
            (!found || candidate < found->filename().string())) {
            found = entry.path();
        }
    }
    return found;
}

}  // namespace velmo::records::detail
