#pragma once

#include <array>
#include <span>
#include <string>

#include "rules/square.h"

namespace velmo {

struct IsaacHeading;

struct SaveOutcome {
    bool ok = false;
    std::string reason;     // why the file could not be written
    bool replaced = false;  // some character was written as "?"
};

// The two writers of Save as, each writing its whole file safely to `fileName`.
SaveOutcome SaveTextFile(std::span<const Square> moves, const std::string& fileName);
SaveOutcome SaveIsaacFile(const IsaacHeading& heading, const std::array<std::string, 64>& cells,
                          const std::string& fileName);

// What the user is told when a file could not be written.
std::string SaveFailureMessage(const std::string& fileName, const std::string& reason);

// What the user is told once when some character had to be written as "?".
inline constexpr const char* kReplacedCharactersMessage =
    "Some characters cannot be written in the file's code page (Windows-1252) and were saved "
    "as \"?\".";

}  // namespace velmo
