// A WTHOR database change killed at any step, and the run after it killed too: once a run goes
// through, the folder holds either every old file or every new one, byte for byte, never a mix.
// The input chooses the folder as it was (name lists that exist or not, valid or any bytes, an
// old games file), the games, whether they go to one file or one a year, and the two kill steps.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_set.h"
#include "invariants.h"
#include "record_invariants.h"
#include "records/writer.h"

using namespace velmo;

namespace {

using fuzz::Folder;
using fuzz::FolderBytes;

const char* const kNames[] = {"Alpha",   "Beta",    "Ōsaka Tarō", "A name longer than a record",
                              "Gamma",   "",        "Delta  ",    "Épée",
                              "Epsilon", "Zeta Z.", "Eta",        "Theta"};

std::string Name(std::uint8_t byte) { return kNames[byte % std::size(kNames)]; }

records::GameRecord Game(fuzz::Input& input, int index) {
    static const Square kOpening[] = {Square::At(4, 5), Square::At(5, 3), Square::At(2, 2),
                                      Square::At(2, 3), Square::At(3, 2), Square::At(3, 5)};
    records::GameRecord game;
    game.index = index;
    game.black = Name(input.Next());
    game.white = Name(input.Next());
    game.event = Name(input.Next());
    const std::uint8_t shape = input.Next();
    game.moves.assign(kOpening, kOpening + shape % std::size(kOpening));
    game.result = DiscCount{shape % 65, 64 - shape % 65};
    const std::uint8_t year = input.Next();
    if (year % 4 != 0) game.date = std::to_string(1990 + year % 3);
    if (year & 0x80) {
        game.theoreticalBlack = input.Next() % 65;
        game.theoreticalDepth = 20 + (year & 0x10 ? 2 : 0);
    }
    return game;
}

// A kill at step `kill` (from 1; 0 never) of whatever runs with the hook.
FileSet::StepHook KillAt(int kill) {
    return [kill, steps = 0](std::string_view) mutable { return ++steps != kill; };
}

records::WriteReport Write(const std::vector<records::GameRecord>& games, const std::string& output,
                           FileSet::StepHook step) {
    records::WthorWriteOptions options;
    options.output = output;
    options.step = std::move(step);
    records::WriteReport report;
    const auto write = records::WthorWrite::Begin(options, report.reason);
    if (!write) return report;
    for (const records::GameRecord& game : games) {
        if (!write->Add(game, report.reason)) return report;
    }
    return write->Commit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input{data, size};
    const std::uint8_t flags = input.Next();
    const int kill = input.Next() % 48;
    const int recoveryKill = input.Next() % 8;
    static const Folder scratch("set-old");
    static const Folder target("set-run");

    // The folder as it was: lists made by a clean write of some games, or any bytes.
    scratch.Restore({});
    std::vector<records::GameRecord> before;
    for (int g = input.Next() % 6; g > 0; --g) before.push_back(Game(input, g));
    const std::string output = flags & 0x08 ? scratch.path().string() + "/" : scratch / "games.wtb";
    Write(before, scratch / "old.wtb", {});
    if (flags & 0x10) {
        std::string bytes;
        for (int n = input.Next() % 40; n > 0; --n) bytes += static_cast<char>(input.Next());
        std::ofstream(scratch / (flags & 0x20 ? "wthor.jou" : "WTHOR.TRN"), std::ios::binary)
            << bytes;
    }
    if (!(flags & 0x01)) std::filesystem::remove(scratch / "WTHOR.JOU");
    if (!(flags & 0x02)) std::filesystem::remove(scratch / "WTHOR.TRN");
    std::error_code error;
    // Old games of several years give no old file: then there is none.
    if (flags & 0x04) std::filesystem::rename(scratch / "old.wtb", scratch / "games.wtb", error);
    const FolderBytes oldSet = scratch.Snapshot();

    std::vector<records::GameRecord> games;
    for (int g = 1; input.size > 0 && g <= 40; ++g) games.push_back(Game(input, g));

    // The new set, from a run that nothing stops.
    const records::WriteReport clean = Write(games, output, {});
    const FolderBytes newSet = clean.ok ? scratch.Snapshot() : oldSet;
    fuzz::Require(clean.ok || scratch.Snapshot() == oldSet, "a refused change changes nothing");

    // The same change killed, the run after it killed too, and then one that goes through.
    target.Restore(oldSet);
    const std::string targetOutput =
        flags & 0x08 ? target.path().string() + "/" : target / "games.wtb";
    const records::WriteReport killed = Write(games, targetOutput, KillAt(kill));
    if (recoveryKill > 0) {
        std::string reason;
        fuzz::Require(
            FileSet::Open(target.path().string(), reason, KillAt(recoveryKill)) != nullptr,
            "the folder opens: " + reason);
    }
    std::string reason;
    fuzz::Require(FileSet::Open(target.path().string(), reason) != nullptr,
                  "the folder opens: " + reason);
    const FolderBytes after = target.Snapshot();
    fuzz::Require(after == oldSet || after == newSet, "old or new, never a mix");
    if (killed.ok) fuzz::Require(after == newSet, "a change that went through is in place");
    return 0;
}
