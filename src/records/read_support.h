#pragma once

// Pieces the text readers share; not part of the layer's interface.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/board.h"
#include "rules/square.h"

namespace velmo::records::detail {

// A line longer than this is not read into memory: no game line comes near it, and a file
// without line ends must not be held whole.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Reads an input line by line; a line ends at LF, CR LF or a CR alone, which are not kept.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(*in.rdbuf()) {}

    // False at the end of the input. A line longer than kMaxLineBytes comes back cut to that
    // length with `tooLong` set; the rest of it is skipped.
    bool Next(std::string& line, bool& tooLong);
    // The number of the line Next gave last, from 1.
    int LineNumber() const { return number_; }

private:
    bool Fill();

    std::streambuf& in_;
    int number_ = 0;
    // Bytes read ahead of the lines given, in chunks: much faster than a byte at a time.
    std::string buffer_;
    std::size_t next_ = 0;
    bool ended_ = false;
    // The last line ended with a CR at the end of a chunk: an LF first in the next is its own.
    bool skipLf_ = false;
};

// A name or other free text as the readers keep it: UTF-8 as it stands, and any other bytes read
// as Windows-1252, as a user's older files hold them.
std::string TextField(std::string_view bytes);

// The moves of a game and where in them the input marked a pass: passMarks holds, for each mark,
// how many moves came before it.
struct MarkedMoves {
    std::vector<Square> moves;
    std::vector<int> passMarks;
    // The line and column of each mark, for the message.
    std::vector<std::pair<int, int>> passAt;
};

// Checks that each pass mark stands where the side to move has no move, replaying the game with
// the program's rules; once a move cannot be played the marks after it are not judged. Gives the
// index in passMarks of the first mark that is wrong, with the side that could have moved.
struct WrongPass {
    std::size_t mark = 0;
    const char* side = "";
};
std::optional<WrongPass> CheckPassMarks(const MarkedMoves& game);

// A recorded result "33-31" (blanks allowed around the numbers): each 0 to 64, together at most
// 64.
std::optional<DiscCount> ParseScore(std::string_view text);

// A free text field as every reader and writer keeps it: TextField, with control characters
// (tabs and line ends among them) made blanks and the blanks at both ends removed, so that any
// field can be written back on one line.
std::string CleanField(std::string_view bytes);

// A move string as users write and paste it: moves in either case, blanks and commas between
// them, move numbers ("1." or "12") skipped, pass marks PA, PS and "--". Gives the offset of the
// first character that cannot be read and what is wrong there.
struct SyntaxError {
    std::size_t offset = 0;
    std::string message;
};
std::optional<SyntaxError> ParseMoveString(std::string_view text, MarkedMoves& out, int line,
                                           int firstColumn);

// What a message shows of the text at the start of `rest`: up to a blank or comma, printable
// ASCII in quotes, or the byte's value.
std::string Quoted(std::string_view rest);

// The message for a pass mark where the side to move could play.
std::string WrongPassMessage(const WrongPass& wrong);

// The file in `folder` named `name` in any letter case, the exact name first.
std::optional<std::filesystem::path> FindBeside(const std::filesystem::path& folder,
                                                std::string_view name);

// The compression of an input, by its first bytes; a tar archive is known by the mark its first
// header carries at byte 257.
enum class Compression { None, Gzip, Bzip2, Xz, Zip, Tar };
Compression CompressionOf(std::string_view head);

// Reads each file a compressed input holds: a .gz, .bz2 or .xz stream is one file, with an empty
// name; a .zip or .tar archive one for each member, with its name. `member` answers whether to go
// on. `head` is the input's first bytes, which `in` still gives. Gives why the input cannot be
// read on, for the user, when it cannot.
using ArchiveMember = std::function<bool(const std::string& name, std::streambuf& data)>;
std::optional<std::string> ReadArchive(std::string_view head, std::streambuf& in,
                                       const ArchiveMember& member);

// A CSV export's header line: fields split at commas, semicolons or tabs, one of them named
// moves or game_moves.
bool IsCsvHeader(std::string_view line);

}  // namespace velmo::records::detail
