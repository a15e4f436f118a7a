#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"
#include "rules/square.h"

namespace velmo::records {

// An optional value kept on the heap: a record that holds none costs one pointer, not the value's
// whole size (64 cell texts are 2 KB, and a converter may hold a million move-list records).
template <class T>
class OptionalBox {
public:
    OptionalBox() = default;
    // Implicit, as std::optional converts from its value.
    OptionalBox(const T& value) : value_(std::make_unique<T>(value)) {}
    OptionalBox(T&& value) : value_(std::make_unique<T>(std::move(value))) {}
    OptionalBox(const OptionalBox& other) : value_(other ? std::make_unique<T>(*other) : nullptr) {}
    OptionalBox(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(const OptionalBox& other) {
        if (this != &other) value_ = other ? std::make_unique<T>(*other) : nullptr;
        return *this;
    }
    OptionalBox& operator=(OptionalBox&&) noexcept = default;
    ~OptionalBox() = default;

    T& emplace() {
        value_ = std::make_unique<T>();
        return *value_;
    }
    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }

    friend bool operator==(const OptionalBox& a, const OptionalBox& b) {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const OptionalBox& a, const T& b) { return a && *a == b; }

private:
    std::unique_ptr<T> value_;
};

// One game as a file holds it. Readers check the syntax and the pass marks only: a game whose
// moves break the rules is still handed over, so that a checker can say where it breaks.
struct GameRecord {
    // The moves in order; passes are not stored. May hold more than 60 when the input does.
    std::vector<Square> moves;
    // The score as recorded, black-white; none when the input records none.
    std::optional<DiscCount> result;
    // UTF-8.
    std::string event, black, white, date;
    // Who won as the input says it without the discs (a CSV export's winner column): 1 Black,
    // 0 a draw, -1 White; none elsewhere.
    std::optional<int> winner;
    // The year the game was played, from its date or the file's; 0 when the input gives none.
    int year = 0;
    // A sheet's cell texts (Isaac and Text files), by cell index, as they stand.
    OptionalBox<std::array<std::string, 64>> cells;
    // WTHOR's theoretical score for Black and the number of empty squares from which it was
    // worked out (the file's depth); -1 when the input has none.
    int theoreticalBlack = -1;
    int theoreticalDepth = -1;
    // Where the game starts, from 1, for inputs with lines; 0 for binary inputs.
    int line = 0;
    int column = 0;
    // Its place in the file, from 1.
    int index = 0;
    // Where a tournament workbook keeps it, "round 2, table 5"; empty for other inputs.
    std::string place;
    // The file the game is in when it is not the input itself (an archive's member, shown
    // ARCHIVE(MEMBER) as its problems name it); empty otherwise.
    std::string file;

    friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// A part of the input that could not be read. Every refusal says where: the game (its place in
// the file from 1, 0 when the problem is not in a game, such as a header), and for inputs with
// lines the line and column from 1 (0 for binary inputs).
struct ReadProblem {
    int game = 0;
    int line = 0;
    int column = 0;
    std::string message;
    // The file the problem is in when it is not the input itself (a WTHOR name list); empty
    // otherwise.
    std::string file;
    // True when part of the input was not read because of it: a game, a line, a record. False
    // for a note that loses no game: a missing name list, a name number its list lacks, a
    // header whose count disagrees with the records, something after a sheet file's one game.
    bool refused = true;
};

enum class Format { Wthor, Ggf, MoveList, Text, Isaac, Pgn, Csv };

// The year a date names, in the forms game files write dates: a year alone ("1999"), a date with
// the year first or last ("1999-06-05", "2003.07.14_12:35:01.CET", "05/06/1999"), or seconds
// since 1970 as the game servers write them ("940606712"). Nothing when it names no year from
// 1800 to 2200.
std::optional<int> YearOfDate(std::string_view date);

// The date a count of seconds since 1970 names, "1999-10-22"; nothing when `date` is not one.
std::optional<std::string> DateOfSeconds(std::string_view date);

// "wthor", "ggf", "moves", "text", "isaac": the names the command line uses.
const char* FormatName(Format format);
std::optional<Format> FormatFromName(std::string_view name);

}  // namespace velmo::records
