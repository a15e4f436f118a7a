// Compressed inputs: the bytes after the first packed with gzip, bzip2, xz, zip or tar (the first
// byte says which) read the same as the bytes themselves; or, when the first byte says so, the
// bytes read as a compressed file as they stand, which must give a clear outcome.
#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "invariants.h"
#include "record_invariants.h"
#include "records/reader.h"

using namespace velmo;

namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A first byte from 0xE0 to 0xEF packs the bytes as a plain tar's one member.
bool IsTar(unsigned mode) { return mode >= 0xE0 && mode < 0xF0; }
// Packings whose one file is a named member.
bool HasMembers(unsigned mode) { return IsTar(mode) || mode % 4 == 3; }

std::string Packed(unsigned mode, const std::string& bytes) {
    archive* writer = archive_write_new();
    switch (IsTar(mode) ? 4 : mode % 4) {
        case 0:
            archive_write_add_filter_gzip(writer);
            break;
        case 1:
            archive_write_add_filter_bzip2(writer);
            break;
        case 2:
            archive_write_add_filter_xz(writer);
            break;
        default:
            break;
    }
    if (IsTar(mode)) {
        archive_write_set_format_ustar(writer);
    } else if (mode % 4 == 3) {
        archive_write_set_format_zip(writer);
    } else {
        archive_write_set_format_raw(writer);
    }
    std::vector<char> buffer(2 * bytes.size() + 64 * 1024);
    std::size_t used = 0;
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "games");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_write_header(writer, entry);
    if (!bytes.empty()) archive_write_data(writer, bytes.data(), bytes.size());
    archive_entry_free(entry);
    archive_write_close(writer);
    archive_write_free(writer);
    return std::string(buffer.data(), used);
}

fuzz::ReadResult ReadPath(const std::string& path, records::ReadOutcome& outcome) {
    return fuzz::ReadWith(
        [&](const records::GameSinks& sinks) { outcome = records::ReadGames(path, sinks); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const fuzz::Folder folder("compressed");
    const auto mode = static_cast<unsigned>(data[0]);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Bytes that are compressed themselves are read as they stand: packed again they are a
    // compressed file inside a compressed one.
    const bool compressedAlready = bytes.starts_with("\x1F\x8B") || bytes.starts_with("BZh") ||
                                   bytes.starts_with(std::string_view("\xFD"
                                                                      "7zXZ\0",
                                                                      6)) ||
                                   bytes.starts_with("PK\x03\x04") ||
                                   bytes.starts_with("PK\x05\x06") ||
                                   (bytes.size() >= 262 && bytes.compare(257, 5, "ustar") == 0);
    if (mode >= 0xF0 || compressedAlready) {
        // Damaged or hostile compressed data: a clear outcome, every problem with its words.
        Write(folder / "raw", bytes);
        records::ReadOutcome outcome;
        const fuzz::ReadResult read = ReadPath(folder / "raw", outcome);
        fuzz::Require(outcome.ok || !outcome.error.empty(), "an input not read says why");
        for (const records::ReadProblem& problem : read.problems)
            fuzz::Require(!problem.message.empty(), "a problem says what is wrong");
        fuzz::CheckAccepted(read);
        return 0;
    }
    // The same bytes plain and packed; WTHOR has no lists beside it in either folder.
    Write(folder / "plain", bytes);
    Write(folder / "packed", Packed(mode, bytes));
    records::ReadOutcome plainOutcome;
    records::ReadOutcome packedOutcome;
    const fuzz::ReadResult plain = ReadPath(folder / "plain", plainOutcome);
    const fuzz::ReadResult packed = ReadPath(folder / "packed", packedOutcome);
    if (!plainOutcome.ok) {
        // An archive's member that holds no games is left out with a note instead.
        fuzz::Require(!packedOutcome.ok || HasMembers(mode),
                      "what is not read plain is not packed");
        fuzz::Require(packed.games.empty(), "no games come from what holds none");
        return 0;
    }
    fuzz::Require(packedOutcome.ok && packedOutcome.format == plainOutcome.format,
                  "packed, an input is read in the format it has plain");
    // An archive's games name the member they are in; a compressed stream holds only the file.
    const std::string member = HasMembers(mode) ? (folder / "packed") + "(games)" : std::string();
    std::vector<records::GameRecord> unnamed = packed.games;
    for (records::GameRecord& game : unnamed) {
        fuzz::Require(game.file == member, "a game names the member it is in");
        game.file.clear();
    }
    fuzz::Require(unnamed == plain.games, "packed, an input gives the games it gives plain");
    fuzz::Require(packed.problems.size() == plain.problems.size(),
                  "packed, an input gives the problems it gives plain");
    for (std::size_t k = 0; k < plain.problems.size(); ++k) {
        fuzz::Require(packed.problems[k].message == plain.problems[k].message,
                      "packed, a problem has the words it has plain");
    }
    return 0;
}
