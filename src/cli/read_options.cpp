/*
 * Declares the `read` subcommand and ties its flags and pictures to one ReadOptions, which the
 * callback passes to RunReadCommand once parsing is done, leaving the exit status in the context.
 */
#include "cli/read_options.h"

#include <CLI/CLI.hpp>
#include <memory>

namespace velmo::cli {

void AddReadCommand(CLI::App& app, CommandContext& context) {
    // Shared with the callback, because the parser writes into these fields after this function
    // has returned.
    auto options = std::make_shared<ReadOptions>();
    CLI::App* read = app.add_subcommand(
        "read", "Read scoresheets from photos: the numbers, the game, how sure, what to ask");
    read->add_flag("--json", options->json, "One JSON object per picture");
    read->add_option("--answer", options->answers,
                     "A director's answer, SQUARE=N (0 for empty): C4=23; may be repeated");
    read->add_option("--to", options->to,
                     "Write each game as isaac, moves or ggf to standard output")
        ->check(CLI::IsMember({"isaac", "moves", "ggf"}));
    read->add_option("--model", options->model,
                     "The cell network (models/cells.onnx beside the "
                     "program)");
    read->add_option("PICTURE", options->pictures, "Photos or scans of sheets")->required();
    // The context is held by reference, so it must outlive the parse.
    read->callback([options, &context] { context.status = RunReadCommand(*options, context); });
}

}  // namespace velmo::cli
