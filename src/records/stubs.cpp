// First implementations, so that the layers above can build against the interface.
#include "records/reader.h"
#include "records/sheet.h"
#include "records/writer.h"

namespace velmo::records {

// Gives the record readers and writers linkable bodies that do no work. Streams are neither read
// nor written and no sink is called, so a caller gets no games and no problems from them.
// Functions that return a value give an empty one, apart from ReadGames, which returns false with
// a short text.
std::optional<Format> DetectFormat(std::string_view, std::optional<std::uint64_t>) {
    return std::nullopt;
}
void ReadWthor(std::istream&, const WthorNames&, const GameSinks&) {}
void ReadGgf(std::istream&, const GameSinks&) {}
void ReadMoveList(std::istream&, const GameSinks&) {}
void ReadText(std::istream&, const GameSinks&) {}
void ReadIsaac(std::istream&, const GameSinks&) {}
std::vector<std::string> ReadWthorNameList(std::istream&, int, const std::string&,
                                           const std::function<void(ReadProblem&&)>&) {
    return {};
}
WthorNames ReadWthorNamesBeside(const std::string&, const std::function<void(ReadProblem&&)>&) {
    return {};
}
void ReadFormat(Format, std::istream&, const WthorNames&, const GameSinks&) {}
ReadOutcome ReadGames(const std::string&, const GameSinks&) {
    return {false, "not yet", std::nullopt};
}

void WriteMoveListHeader(std::ostream&) {}
void WriteMoveListGame(const GameRecord&, std::ostream&) {}
void WriteMoveList(std::span<const GameRecord>, std::ostream&) {}
void WriteGgfGame(const GameRecord&, std::ostream&) {}
void WriteGgf(std::span<const GameRecord>, std::ostream&) {}
// A value-initialized WriteReport keeps ok false, so a caller that tests ok does not take the
// games as written.
WriteReport WriteWthor(std::span<const GameRecord>, const std::string&) { return {}; }
std::string TextBytes(const GameRecord&) { return {}; }
CodePageText IsaacBytes(const GameRecord&) { return {}; }
std::string RecordFileName(const GameRecord&) { return {}; }

std::array<std::string, 64> CellTexts(const GameRecord&) { return {}; }
SheetNumbers RecordSheetNumbers(const GameRecord&) { return {}; }

}  // namespace velmo::records
