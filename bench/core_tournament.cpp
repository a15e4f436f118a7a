// The tournament workbook on real files: storing one game durably (the transaction synced to
// disk), opening a workbook of 10,000 games and listing one round, and exporting all 10,000
// games through velmo-cli's convert and the window's Export…. Each has its floor beside it in the
// same run: a bare fsync of a small file, opening the file and reading its first page, and writing
// the same games' move list from memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "records/reader.h"
#include "records/writer.h"
#include "text/number_text.h"
#include "tournament/export.h"
#include "tournament/games.h"
#include "tournament/workbook.h"

namespace {

using namespace velmo;

constexpr int kGames = 10'000;
constexpr int kTables = 30;

// A folder of this run's files, removed when the program ends.
struct BenchFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("velmo-bench-tournament-" + std::to_string(::getpid()));
    BenchFolder() { std::filesystem::create_directories(path); }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path Folder() {
    static const BenchFolder folder;
    return folder.path;
}

const std::vector<records::GameRecord>& RealGames() {
    static const std::vector<records::GameRecord> games = [] {
        std::vector<records::GameRecord> read;
        records::ReadGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv",
                           {[&](records::GameRecord&& game) {
                                read.push_back(std::move(game));
                                return true;
                            },
                            {}});
        return read;
    }();
    return games;
}

// 10,000 real games in rounds of 30 tables.
const std::string& BigWorkbook() {
    static const std::string path = [] {
        const std::string file = (Folder() / "big.velmo").string();
        std::filesystem::remove(file);
        tournament::OpenOutcome made =
            tournament::Workbook::Create(file, {"Bench Open", "", "2026-10-03", ""});
        std::vector<tournament::StoredGame> games;
        const std::vector<records::GameRecord>& real = RealGames();
        for (int k = 0; k < kGames; ++k) {
            games.push_back(tournament::FromRecord(real[static_cast<std::size_t>(k) % real.size()],
                                                   k / kTables + 1, k % kTables + 1));
        }
        made.workbook->Store(games);
        return file;
    }();
    return path;
}

void BM_StoreGameDurably(benchmark::State& state) {
    const std::string file = (Folder() / "store.velmo").string();
    std::filesystem::remove(file);
    tournament::OpenOutcome made = tournament::Workbook::Create(file, {"Bench Open", "", "", ""});
    tournament::StoredGame game = tournament::FromRecord(RealGames().front(), 1, 1);
    int table = 0;
    for (auto _ : state) {
        game.table = ++table;
        if (!made.workbook->Store(game)) state.SkipWithError("store failed");
    }
}
BENCHMARK(BM_StoreGameDurably)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one write and fsync of a small file in the same folder.
void BM_FloorFsync(benchmark::State& state) {
    const std::string file = (Folder() / "fsync.bin").string();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string bytes(1024, 'x');
    for (auto _ : state) {
        if (::pwrite(fd, bytes.data(), bytes.size(), 0) < 0 || ::fsync(fd) != 0) {
            state.SkipWithError("fsync failed");
        }
    }
    ::close(fd);
}
BENCHMARK(BM_FloorFsync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAndListRound(benchmark::State& state) {
    const std::string& file = BigWorkbook();
    for (auto _ : state) {
        tournament::OpenOutcome opened =
            tournament::Workbook::Open(file, tournament::Access::Change);
        if (!opened) state.SkipWithError(opened.error.c_str());
        const std::vector<tournament::RoundEntry> round = opened.workbook->Round(200);
        benchmark::DoNotOptimize(round.data());
        if (round.size() != kTables) state.SkipWithError("the round is not whole");
    }
}
BENCHMARK(BM_OpenAndListRound)->Unit(benchmark::kMillisecond);

// The floor: opening the file and reading its first 4 KiB.
void BM_FloorOpenFile(benchmark::State& state) {
    const std::string& file = BigWorkbook();
    std::string head(4096, '\0');
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        benchmark::DoNotOptimize(head.data());
    }
}
BENCHMARK(BM_FloorOpenFile)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state, records::Format to, const std::string& name) {
    const std::string& file = BigWorkbook();
    const std::string output = (Folder() / name).string();
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        cli::CommandContext context{out, err};
        if (cli::RunConvert({to, output, {file}}, context) != 0) {
            state.SkipWithError(err.str().c_str());
        }
    }
}

void BM_ExportWthor(benchmark::State& state) {
    Export(state, records::Format::Wthor, "export.wtb");
}
BENCHMARK(BM_ExportWthor)->Unit(benchmark::kMillisecond);

void BM_ExportGgf(benchmark::State& state) { Export(state, records::Format::Ggf, "export.ggf"); }
BENCHMARK(BM_ExportGgf)->Unit(benchmark::kMillisecond);

// The window's Export…: the workbook it holds open written by the tournament layer.
void WindowExport(benchmark::State& state, records::Format to, const std::string& name) {
    tournament::OpenOutcome opened =
        tournament::Workbook::Open(BigWorkbook(), tournament::Access::Read);
    const std::string output = (Folder() / name).string();
    for (auto _ : state) {
        const records::WriteReport report = tournament::ExportGames(*opened.workbook, to, output);
        if (!report.ok) state.SkipWithError(report.reason.c_str());
    }
}

void BM_WindowExportWthor(benchmark::State& state) {
    WindowExport(state, records::Format::Wthor, "window.wtb");
}
BENCHMARK(BM_WindowExportWthor)->Unit(benchmark::kMillisecond);

void BM_WindowExportCsv(benchmark::State& state) {
    WindowExport(state, records::Format::Csv, "window.csv");
}
BENCHMARK(BM_WindowExportCsv)->Unit(benchmark::kMillisecond);

// The floor: the same 10,000 games, already in memory, written as a move list.
void BM_FloorWriteMoveList(benchmark::State& state) {
    std::vector<records::GameRecord> games;
    const std::vector<records::GameRecord>& real = RealGames();
    for (int k = 0; k < kGames; ++k)
        games.push_back(real[static_cast<std::size_t>(k) % real.size()]);
    for (auto _ : state) {
        std::ostringstream out;
        records::WriteMoveList(games, out);
        benchmark::DoNotOptimize(out.str().data());
    }
}
BENCHMARK(BM_FloorWriteMoveList)->Unit(benchmark::kMillisecond);

}  // namespace
