// `convert --to isaac -o DIR`: one file a game, for 1,000 to 8,000 games. The time a game must
// stay flat as the folder fills (it once grew with the square of the games, each file scanning
// the folder again). The floor writes the same files' bytes with plain open/write/close.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/convert_command.h"
#include "records/reader.h"
#include "records/writer.h"

namespace {

std::filesystem::path Scratch(const std::string& tag) {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    return base / ("velmo-bench-" + tag + "-" + std::to_string(getpid()));
}

// The 2024 games as a move list of `count` games, each with names of its own, so every game
// gets a file.
std::string MoveList(int count) {
    std::vector<velmo::records::GameRecord> games;
    velmo::records::ReadGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv",
                              {[&](velmo::records::GameRecord&& game) {
                                   games.push_back(std::move(game));
                                   return true;
                               },
                               [](velmo::records::ReadProblem&&) {}});
    std::ostringstream out;
    velmo::records::WriteMoveListHeader(out);
    for (int i = 0; i < count; ++i) {
        velmo::records::GameRecord game = games[static_cast<std::size_t>(i) % games.size()];
        game.black.push_back(' ');
        game.black.append(std::to_string(i));
        velmo::records::WriteMoveListGame(game, out);
    }
    return out.str();
}

void BM_ConvertToIsaacFolder(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path folder = Scratch("isaac");
    const std::filesystem::path input = folder.string() + ".tsv";
    { std::ofstream(input) << MoveList(count); }
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::ostringstream out;
        std::ostringstream err;
        velmo::cli::CommandContext context{out, err};
        velmo::cli::ConvertOptions options;
        options.to = velmo::records::Format::Isaac;
        options.output = folder.string();
        options.files = {input.string()};
        if (velmo::cli::RunConvert(options, context) != 0) state.SkipWithError("convert failed");
    }
    state.counters["per_game"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(folder);
    std::filesystem::remove(input);
}
BENCHMARK(BM_ConvertToIsaacFolder)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

// The floor: the same number of files of an Isaac file's size, written and flushed plainly.
void BM_FloorPlainFiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path folder = Scratch("floor");
    const std::string bytes(700, 'x');
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const std::string name = (folder / (std::to_string(i) + ".txt")).string();
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || write(fd, bytes.data(), bytes.size()) < 0 || fsync(fd) != 0) {
                state.SkipWithError("cannot write");
            }
            if (fd >= 0) close(fd);
        }
    }
    state.counters["per_game"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FloorPlainFiles)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
