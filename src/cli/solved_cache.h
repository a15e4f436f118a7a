#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/position.h"

namespace velmo::cli {

// A position exactly: the discs of each side and the side to move. The number of empty squares
// follows from the discs, so the depth a score was asked for needs no field of its own.
struct SolvedKey {
    std::uint64_t black = 0;
    std::uint64_t white = 0;
    Side toMove = Side::Black;

    static SolvedKey Of(const Position& position) {
        return {position.board.black, position.board.white, position.toMove};
    }
    friend bool operator==(const SolvedKey&, const SolvedKey&) = default;
};

struct SolvedKeyHash {
    std::size_t operator()(const SolvedKey& key) const;
};

// The perfect-play scores of positions solved before, kept in files so that no run solves a
// position another run solved. Each file is a header and fixed records, each record with its own
// checksum: a record that fails it, a cut one or two records that disagree on a position are
// never used, and a note says so. New scores are appended to every file at once, under a lock,
// so a run that is killed keeps what it solved and runs side by side do not mix their bytes.
// Safe to use from several threads.
class SolvedCache {
public:
    // Reads the files; one that does not exist yet is made at the first Add. A file that is no
    // cache of this program, or of a newer one, is neither used nor changed.
    explicit SolvedCache(const std::vector<std::string>& paths);
    SolvedCache(const SolvedCache&) = delete;
    SolvedCache& operator=(const SolvedCache&) = delete;

    // The score for the side to move (final disc difference, empties to the winner).
    std::optional<int> Find(const SolvedKey& key) const;
    // Keeps a score and appends it to the files.
    void Add(const SolvedKey& key, int score);
    std::size_t Size() const;

    // What the user should know: damaged records ignored, files that could not be read or
    // written. Each is told once; the list is emptied.
    std::vector<std::string> TakeNotes();

    // The records' size in the file, and the header's; for the tests that damage a file.
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kRecordSize = 24;

private:
    struct File {
        std::string path;
        bool writable = true;
        bool failed = false;
    };

    void Load(File& file);
    void Append(File& file, const std::string& record);

    mutable std::mutex mutex_;
    std::vector<File> files_;
    std::unordered_map<SolvedKey, int, SolvedKeyHash> scores_;
    std::vector<std::string> notes_;
};

// Where a user's cache of solved positions is: $XDG_CACHE_HOME/velmo, or ~/.cache/velmo; empty
// when neither can be told.
std::string UserCacheFile();

// The cache kept beside a tournament workbook, which travels with it.
std::string WorkbookCacheFile(const std::string& workbook);

}  // namespace velmo::cli
