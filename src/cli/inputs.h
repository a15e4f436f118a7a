#pragma once

#include <ostream>
#include <string>

#include "records/reader.h"

namespace velmo::cli {

// Reads every game of one input through the records layer, by its content ("-" is standard
// input). An input that cannot be read at all is named on `err` with the reason, and false comes
// back; its status is then 2.
bool ReadInput(const std::string& path, const records::GameSinks& sinks, std::ostream& err);

// Whether the file is a tournament workbook, by its first bytes.
bool IsWorkbookFile(const std::string& path);

// The exit status of a run: 0 all sound, 1 some not, 2 an input that could not be read at all.
inline constexpr int kAllSound = 0;
inline constexpr int kSomeNotSound = 1;
inline constexpr int kUnreadable = 2;

}  // namespace velmo::cli
