// `read` in velmo-cli: the program velmo-cli-read beside it takes the process's place, so that
// the other commands start without OpenCV and the network (some 56 MB less of memory).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/inputs.h"
#include "cli/read_options.h"

namespace velmo::cli {

int RunReadCommand(const ReadOptions& options, CommandContext& context) {
    std::error_code code;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    const std::string reader =
        ((code ? std::filesystem::path(".") : self.parent_path()) / "velmo-cli-read").string();
    std::vector<std::string> arguments = {reader, "read"};
    if (options.json) arguments.emplace_back("--json");
    for (const std::string& answer : options.answers) {
        arguments.emplace_back("--answer");
        arguments.push_back(answer);
    }
    if (options.to) {
        arguments.emplace_back("--to");
        arguments.push_back(*options.to);
    }
    if (!options.model.empty()) {
        arguments.emplace_back("--model");
        arguments.push_back(options.model);
    }
    // Pictures named like options stay pictures.
    arguments.emplace_back("--");
    for (const std::string& picture : options.pictures) arguments.push_back(picture);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    context.out.flush();
    context.err.flush();
    execv(reader.c_str(), argv.data());
    context.err << "velmo-cli: cannot start " << reader << ": " << std::strerror(errno) << '\n';
    return kUnreadable;
}

}  // namespace velmo::cli
