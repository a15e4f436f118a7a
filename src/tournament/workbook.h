#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tournament/entries.h"
#include "tournament/sqlite.h"

namespace velmo::tournament {

// The schema this program writes and the newest it reads (PRAGMA user_version).
inline constexpr int kSchemaVersion = 1;
// PRAGMA application_id of a workbook: "VLMO".
inline constexpr int kApplicationId = 0x564C4D4F;

// What a change answers: done, or why not in words that name the file. A change that fails
// changes nothing.
struct Status {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
    static Status Failed(std::string message) { return {false, std::move(message)}; }
};

// How a workbook is opened: to read, or to change (the window, an import), which is one holder
// at a time.
enum class Access { Read, Change };

class Workbook;
struct OpenOutcome {
    std::unique_ptr<Workbook> workbook;
    // Why it could not be opened, naming the file.
    std::string error;
    explicit operator bool() const { return workbook != nullptr; }
};

// Whether the bytes at the start of a file are an SQLite database's.
bool LooksLikeWorkbook(std::string_view head);

// A tournament workbook: one SQLite file holding the tournament, its players, its pairings and
// its games as typed. Each change is one transaction made durable before it answers, so a
// program killed or a machine losing power loses nothing that was stored.
class Workbook {
public:
    // Makes a new workbook; refuses a file that exists.
    static OpenOutcome Create(const std::string& path, const TournamentInfo& info);
    // Opens a workbook after checking what it is: an SQLite file, a Velmo workbook, a schema
    // this program knows, and SQLite's integrity check. Opened to change, a file the user may
    // not write is opened to read (ReadOnly()), and a workbook held to change by another program
    // is refused.
    static OpenOutcome Open(const std::string& path, Access access);

    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook();

    const std::string& Path() const { return path_; }
    bool ReadOnly() const { return readOnly_; }

    TournamentInfo Info() const { return info_; }
    Status SetInfo(const TournamentInfo& info);

    // The players by name; `number` and `country` are kept from the first that gave them.
    std::vector<Player> Players() const;
    // Adds players; a name already listed keeps its entry and takes a number or country it lacked.
    Status AddPlayers(std::span<const Player> players);

    std::vector<Pairing> Pairings() const;
    // Adds pairings; a table already paired in its round is refused, and so is the whole list.
    // Names not yet listed join the players.
    Status AddPairings(std::span<const Pairing> pairings);

    // The rounds that have pairings or games, in order.
    std::vector<int> Rounds() const;
    // A round's tables in order: pairings and stored games together.
    std::vector<RoundEntry> Round(int round) const;

    std::optional<StoredGame> Game(int round, int table) const;
    // Stores the game in hand (replacing what its round and table held), its names joining the
    // players, as one durable transaction; `storedAt` is set to now.
    Status Store(const StoredGame& game);
    // Stores many games as one transaction: all of them or none.
    Status Store(std::span<const StoredGame> games);
    // The next free table of a round (after the highest paired or stored).
    int NextTable(int round) const;

    // Every stored game in round and table order, one at a time; `visit` answers whether to go on.
    Status ForEachGame(const std::function<bool(StoredGame&&)>& visit) const;
    int GameCount() const;
    // When the first game was stored, as `storedAt` holds it; empty while none is.
    std::string FirstStoredAt() const;

    // Lets the file grow by no more than `pages` pages of SQLite, as a disk with that little room
    // would; for the tests of a full disk.
    void LimitPages(int pages);

private:
    Workbook(std::string path, Connection connection, bool readOnly, int lockFd);
    Status Failure(const char* what) const;
    Status CheckWritable() const;
    Status Commit(bool ok, const char* what);
    bool AddPlayerNames(std::span<const std::string> names);

    std::string path_;
    Connection db_;
    bool readOnly_ = false;
    int lockFd_ = -1;
    TournamentInfo info_;
};

}  // namespace velmo::tournament
