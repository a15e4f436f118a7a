#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_context.h"
#include "cli/read_options.h"
#include "records/game_record.h"
#include "scan/sheet_reader.h"

namespace velmo::cli {

// "C4=23" as an answer; nothing and `error` set when it is no square and number 0 to 60.
std::optional<scan::Answer> ParseAnswer(const std::string& text, std::string& error);

// The game a decoded sheet gives, its moves in order; on a sheet with a slip, the moves its
// numbers as written replay, up to where they stop.
records::GameRecord GameOfReading(const scan::Decoding& decoding);

// The report of one picture: the numbers as a grid, the game, the least sure cells, the
// questions with their likeliest readings, and the time. On a sheet with a slip the numbers are
// those written (each cell's likeliest reading) and the questions are about the cells whose own
// reading is unsure, `answers` in force.
void PrintReading(std::ostream& out, const std::string& file, const scan::SheetReading& reading,
                  const std::vector<scan::Answer>& answers = {});

// One picture as a JSON object: file, grid_found, error (when nothing was read), cells (64
// objects of square, value and confidence), moves, summary, sure, ask (least sure first),
// questions (each square's likeliest readings), slip, repairs, sheet and time_ms; a sheet with a
// slip shows what the report does.
nlohmann::ordered_json ReadingJson(const std::string& file, const scan::SheetReading& reading,
                                   const std::vector<scan::Answer>& answers = {});

// Reads every picture. Returns the exit status: 0 when every sheet was read and is sure, 1 when
// one has a question or a slip, 2 when a picture or the model cannot be read.
int RunRead(const ReadOptions& options, CommandContext& context);

}  // namespace velmo::cli
