#pragma once

// The byte layout WTHOR files share; not part of the layer's interface.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "rules/square.h"

namespace velmo::records::detail {

inline constexpr std::size_t kWthorHeaderSize = 16;
inline constexpr std::size_t kWthorGameSize = 68;
inline constexpr std::size_t kWthorMoveBytes = 60;

// Header fields by offset; every number is little-endian.
inline constexpr std::size_t kHeaderCentury = 0;
inline constexpr std::size_t kHeaderYear = 1;
inline constexpr std::size_t kHeaderMonth = 2;
inline constexpr std::size_t kHeaderDay = 3;
inline constexpr std::size_t kHeaderGameCount = 4;   // u32
inline constexpr std::size_t kHeaderNameCount = 8;   // u16: the records of a name list
inline constexpr std::size_t kHeaderGamesYear = 10;  // u16
inline constexpr std::size_t kHeaderBoardSize = 12;
inline constexpr std::size_t kHeaderGameType = 13;
inline constexpr std::size_t kHeaderDepth = 14;

// The years a games file can name: the federation's base starts in 1977, and a header of zeros
// or of other bytes names none of them.
inline constexpr unsigned kFirstGamesYear = 1950;
inline constexpr unsigned kLastGamesYear = 2200;
// The game type byte: 0 games, 1 solitaire positions.
inline constexpr unsigned kGameTypeGames = 0;
inline constexpr unsigned kGameTypeSolitaire = 1;

// Game record fields by offset.
inline constexpr std::size_t kGameTournament = 0;  // u16
inline constexpr std::size_t kGameBlack = 2;       // u16
inline constexpr std::size_t kGameWhite = 4;       // u16
inline constexpr std::size_t kGameScore = 6;
inline constexpr std::size_t kGameTheoretical = 7;
inline constexpr std::size_t kGameMoves = 8;

// A move byte is 10 × (row + 1) + (column + 1): 11 (A1) to 88 (H8).
inline unsigned MoveByte(Square square) {
    return static_cast<unsigned>(10 * (square.Row() + 1) + square.Col() + 1);
}
// No square unless the byte names one of the 64.
inline Square SquareOfMoveByte(unsigned code) {
    if (code < 11 || code > 88 || code % 10 == 0 || code % 10 == 9) return {};
    return Square::At(static_cast<int>(code / 10) - 1, static_cast<int>(code % 10) - 1);
}

inline unsigned Byte(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}
inline unsigned U16(const std::string& bytes, std::size_t at) {
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}
inline std::uint32_t U32(const std::string& bytes, std::size_t at) {
    return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}
inline void PutU16(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    PutU16(bytes, at, value & 0xFFFF);
    PutU16(bytes, at + 2, value >> 16);
}

// Why a games file's header cannot be read as 8 × 8 games, in words; nothing when it can. The
// header must hold kWthorHeaderSize bytes.
inline std::optional<std::string> UnsupportedWthorHeader(const std::string& header) {
    const unsigned boardSize = Byte(header, kHeaderBoardSize);
    if (boardSize != 0 && boardSize != 8) {
        return "not supported: a WTHOR file of a " + std::to_string(boardSize) + " × " +
               std::to_string(boardSize) + " board; only 8 × 8 games are read";
    }
    const unsigned type = Byte(header, kHeaderGameType);
    if (type == kGameTypeSolitaire)
        return std::string("not supported: a WTHOR file of solitaire positions, not of games");
    if (type != kGameTypeGames)
        return "not supported: a WTHOR file of game type " + std::to_string(type) +
               ", not of games";
    return std::nullopt;
}

// Reads up to `count` bytes into `bytes` (replacing what it held); fewer only at the end.
inline std::size_t ReadBytes(std::istream& in, std::string& bytes, std::size_t count) {
    bytes.resize(count);
    const std::streamsize got =
        in.rdbuf()->sgetn(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes.size();
}

}  // namespace velmo::records::detail
