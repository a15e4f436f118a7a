#pragma once

#include <string>

#include "rules/game_state.h"

namespace velmo {

// The name Save as proposes: "<tournament> - <black> (<black discs>) - <white> (<white discs>)",
// with the disc counts of the last verification and no extension. Characters that would make it
// a path, or that file systems refuse, become "_", so it is always a plain file name.
std::string ProposedFileName(const std::string& tournament, const std::string& black,
                             const std::string& white, const GameState& game);

// Replaces / \ : * ? " < > | and control characters with "_".
std::string PlainFileName(std::string name);

}  // namespace velmo
