#pragma once

#include <cstddef>
#include <string>

#include "rules/replay.h"

namespace velmo {

// File systems take names of at most 255 bytes. The dialog shows the proposal with ".txt", the
// extension it saves with, so the proposal leaves room for it.
inline constexpr std::size_t kLongestFileName = 255;
inline constexpr std::size_t kLongestProposedName = kLongestFileName - 4;

// The name Save as proposes: "<tournament> - <black> (<black discs>) - <white> (<white discs>)",
// with the disc counts of the game and no extension. Characters that would make it
// a path, or that file systems refuse, become "_", so it is always a plain file name. A name
// longer than kLongestProposedName bytes is shortened to fit by cutting the end of the longest
// of the three texts (never a disc count, never inside a character); a shorter one stays
// exactly as built.
std::string ProposedFileName(const std::string& tournament, const std::string& black,
                             const std::string& white, DiscCount discs);

// Replaces / \ : * ? " < > | and control characters (C0, DEL and C1) with "_", one for each
// character.
std::string PlainFileName(std::string name);

// The first `bytes` bytes of a UTF-8 text, or fewer so that no character is cut in two.
std::string ShortenedToBytes(std::string text, std::size_t bytes);

}  // namespace velmo
