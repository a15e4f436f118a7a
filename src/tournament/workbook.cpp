/*
 * Keeps a tournament in one SQLite file: its details, player list, pairings and typed games.
 * Create builds the file in one transaction and then goes through Open, which checks that it is a
 * sound workbook, takes an exclusive lock when it may write, and hands connection and lock to the
 * Workbook it returns. The methods that store changes share one path: CheckWritable, BEGIN
 * IMMEDIATE, prepared statements, then Commit, so that a change is stored whole or not at all.
 * Lists and games are queried afresh on each call, while the tournament's details are also held in
 * info_.
 */
#include "tournament/workbook.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "notation/notation.h"

namespace velmo::tournament {

namespace {

// The length is given because the header ends in a NUL byte; a view made from the bare literal
// would stop before it, at 15 bytes.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// Version 1. Names are kept as text in the pairings and games, so that another tool reading the
// file needs no join to see who played; the players table is the list the names complete from.
constexpr const char* kSchema = R"sql(
CREATE TABLE tournament(
    id INTEGER PRIMARY KEY CHECK (id = 1),
    name TEXT NOT NULL,
    place TEXT NOT NULL DEFAULT '',
    start_date TEXT NOT NULL DEFAULT '',
    end_date TEXT NOT NULL DEFAULT '');
CREATE TABLE players(
    name TEXT PRIMARY KEY,
    country TEXT NOT NULL DEFAULT '',
    number INTEGER);
CREATE TABLE pairings(
    round INTEGER NOT NULL,
    table_number INTEGER NOT NULL,
    black TEXT NOT NULL,
    white TEXT NOT NULL,
    paper_result TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (round, table_number));
CREATE TABLE games(
    round INTEGER NOT NULL,
    table_number INTEGER NOT NULL,
    black TEXT NOT NULL,
    white TEXT NOT NULL,
    cells TEXT NOT NULL,
    paper_result TEXT NOT NULL DEFAULT '',
    moves TEXT NOT NULL DEFAULT '',
    repairs TEXT NOT NULL DEFAULT '[]',
    stored_at TEXT NOT NULL,
    PRIMARY KEY (round, table_number));
)sql";

// UTC in a fixed width, so that text order is time order; FirstStoredAt relies on this when it
// takes the smallest text as the earliest time.
std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A missing result is kept as empty text, since the paper_result columns are NOT NULL; ResultFrom
// turns it back into nullopt.
std::string ResultField(const std::optional<DiscCount>& result) {
    return result ? ResultText(*result) : std::string();
}

std::optional<DiscCount> ResultFrom(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return ReadResultText(text, 2);
}

std::string CellsJson(const std::array<std::string, 64>& cells) {
    nlohmann::json json = nlohmann::json::array();
    for (const std::string& cell : cells) json.push_back(cell);
    // Bytes that are not valid UTF-8 are replaced by U+FFFD. By default dump() throws on them, and
    // one bad cell would keep the whole game from being stored.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RepairsJson(const std::vector<std::string>& repairs) {
    return nlohmann::json(repairs).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Another tool may have written the columns; what cannot be read is read as empty.
std::array<std::string, 64> CellsFrom(const std::string& text) {
    std::array<std::string, 64> cells;
    // With exceptions turned off, text that is no JSON gives a discarded value, which is no array,
    // so all cells come back empty.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_array()) return cells;
    // Positions are kept: a short array leaves the last cells empty, elements past the 64th are
    // ignored, and one that is no string leaves its own cell empty. From ["12", 7, "30"] cells 0
    // and 2 are filled and cell 1 stays empty.
    for (std::size_t cell = 0; cell < cells.size() && cell < json.size(); ++cell) {
        if (json[cell].is_string()) cells[cell] = json[cell].get<std::string>();
    }
    return cells;
}

std::vector<std::string> RepairsFrom(const std::string& text) {
    std::vector<std::string> repairs;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_array()) return repairs;
    // Unlike in CellsFrom, an element that is no string is dropped and the later ones move up.
    for (const nlohmann::json& repair : json) {
        if (repair.is_string()) repairs.push_back(repair.get<std::string>());
    }
    return repairs;
}

// Gives the first column of the first row, or nullopt when the statement fails or has no row. It
// serves plain queries too, such as the count in GameCount.
std::optional<int> PragmaInteger(const Connection& db, const char* sql) {
    Statement statement(db, sql);
    if (statement.Step() != SQLITE_ROW) return std::nullopt;
    return static_cast<int>(statement.Integer(0));
}

OpenOutcome Refused(const std::string& path, const std::string& why) {
    return {nullptr, path + ": " + why};
}

// The order matters: GameFrom reads these columns by position from 0 and Store binds them from 1,
// so paper_result is column 5 in the one and parameter 6 in the other. A column added or moved
// here has to be changed in both.
const char* kGameColumns =
    "round, table_number, black, white, cells, paper_result, moves, repairs, stored_at";

StoredGame GameFrom(const Statement& row) {
    StoredGame game;
    game.round = static_cast<int>(row.Integer(0));
    game.table = static_cast<int>(row.Integer(1));
    game.black = row.Text(2);
    game.white = row.Text(3);
    game.cells = CellsFrom(row.Text(4));
    game.paperResult = ResultFrom(row.Text(5));
    game.moves = row.Text(6);
    game.repairs = RepairsFrom(row.Text(7));
    game.storedAt = row.Text(8);
    return game;
}

}  // namespace

// True of any SQLite database; whether it is a tournament workbook shows only in the application
// id that Open checks.
bool LooksLikeWorkbook(std::string_view head) { return head.starts_with(kSqliteHeader); }

// Takes over the lock's descriptor, which the destructor closes; -1 stands for no lock, as in a
// read-only workbook.
Workbook::Workbook(std::string path, Connection connection, bool readOnly, int lockFd)
    : path_(std::move(path)), db_(std::move(connection)), readOnly_(readOnly), lockFd_(lockFd) {}

Workbook::~Workbook() {
    // Closing the descriptor lets the lock go.
    if (lockFd_ >= 0) ::close(lockFd_);
}

OpenOutcome Workbook::Create(const std::string& path, const TournamentInfo& info) {
    struct stat status {};
    // lstat() does not follow links, so a symbolic link that leads nowhere also counts as an
    // existing file.
    if (::lstat(path.c_str(), &status) == 0) {
        return Refused(path,
                       "a file of that name exists; a new tournament is never written over it");
    }
    Connection db;
    if (db.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
        const std::string why = db.Error();
        ::unlink(path.c_str());
        return Refused(path, "cannot make the workbook: " + why);
    }
    bool ok = db.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN;") == SQLITE_OK &&
              db.Execute(kSchema) == SQLITE_OK;
    if (ok) {
        Statement insert(db,
                         "INSERT INTO tournament(id, name, place, start_date, end_date) "
                         "VALUES (1, ?, ?, ?, ?)");
        insert.Bind(1, info.name);
        insert.Bind(2, info.place);
        insert.Bind(3, info.startDate);
        insert.Bind(4, info.endDate);
        ok = insert.Step() == SQLITE_DONE;
    }
    // Version and application id are set in the same transaction as the tables, so a file that
    // carries kApplicationId from here has its tables and its tournament row as well.
    const std::string version = "PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; COMMIT;";
    // After a failed step COMMIT is not run, and the open transaction is dropped with the
    // connection.
    ok = ok && db.Execute(version.c_str()) == SQLITE_OK;
    if (!ok) {
        // The error text is taken before the connection it comes from is replaced.
        const std::string why = db.Error();
        db = Connection();
        // Nothing of a half-made workbook is left behind.
        ::unlink(path.c_str());
        ::unlink((path + "-journal").c_str());
        return Refused(path, "cannot make the workbook: " + why);
    }
    // The building connection is closed first; the new file then passes the same checks and takes
    // the same lock as any workbook opened for change.
    db = Connection();
    return Open(path, Access::Change);
}

// The order of the checks decides which message the user gets: file type and SQLite header first,
// then the lock, the application id, the schema version, the integrity check and the tournament's
// row. A foreign database is thus called foreign before its version is looked at.
OpenOutcome Workbook::Open(const std::string& path, Access access) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return Refused(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return Refused(path, "not a file, so not a tournament workbook");
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Refused(path, "cannot be read: " + std::string(std::strerror(errno)));
        std::string head(kSqliteHeader.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A file shorter than the header is cut to the bytes read and fails the comparison. An
        // empty file is therefore refused here, where SQLite would take it for a new, empty
        // database.
        head.resize(static_cast<std::size_t>(in.gcount()));
        if (!LooksLikeWorkbook(head)) {
            return Refused(path, "not a tournament workbook (not an SQLite database)");
        }
    }

    // A file without write bits is taken as the user marked it, also by root, whom access() lets
    // write anything.
    const bool readOnly = access == Access::Read || ::access(path.c_str(), W_OK) != 0 ||
                          (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // Stays -1 for a read-only opening, which takes no lock, so that readers shut out neither each
    // other nor a writer.
    int lockFd = -1;
    if (!readOnly) {
        // flock() needs no write access to the descriptor. O_CLOEXEC keeps a program started from
        // this process from inheriting it and holding the lock on after the workbook is closed.
        lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd < 0) return Refused(path, std::strerror(errno));
        // flock() and SQLite's own fcntl() locks do not meet, so this guards the window's session
        // without getting in the way of readers such as velmo-cli show.
        if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            ::close(lockFd);
            return Refused(path,
                           "the workbook is open in another window or import; close it there "
                           "first");
        }
    }
    // Until the Workbook is made nothing owns lockFd, so each refusal from here on has to go
    // through this to let the lock go.
    auto fail = [&](const std::string& why) {
        if (lockFd >= 0) ::close(lockFd);
        return Refused(path, why);
    };

    Connection db;
    // Without SQLITE_OPEN_CREATE a file that vanished since the checks above gives an error and
    // not a new, empty database.
    if (db.Open(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) != SQLITE_OK) {
        return fail("cannot be opened: " + db.Error());
    }
    const std::optional<int> application = PragmaInteger(db, "PRAGMA application_id");
    if (!application) return fail("the workbook is damaged: " + db.Error());
    if (*application != kApplicationId) {
        return fail("an SQLite database, but not a tournament workbook");
    }
    // A database whose version was never set answers 0, and a failed read counts as 0 too; both
    // are refused below as having no schema version.
    const int version = PragmaInteger(db, "PRAGMA user_version").value_or(0);
    if (version > kSchemaVersion) {
        return fail("the workbook's schema is version " + std::to_string(version) +
                    ", newer than this Velmo reads (" + std::to_string(kSchemaVersion) +
                    "); open it with a newer Velmo");
    }
    if (version < 1) return fail("the workbook is damaged: it has no schema version");
    {
        Statement check(db, "PRAGMA quick_check");
        const int code = check.Step();
        if (code != SQLITE_ROW) return fail("the workbook is damaged: " + db.Error());
        const std::string verdict = check.Text(0);
        if (verdict != "ok") {
            return fail("the workbook is damaged (SQLite's integrity check: " + verdict + ")");
        }
    }
    // WAL mode is kept in the file, but synchronous belongs to the connection and has to be set at
    // each opening. With FULL the log is synced at each commit, so a stored game outlasts a power
    // cut. A read-only opening skips this, as changing the journal mode writes to the file.
    if (!readOnly && db.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") != SQLITE_OK) {
        return fail("cannot be opened: " + db.Error());
    }

    TournamentInfo info;
    {
        Statement read(db, "SELECT name, place, start_date, end_date FROM tournament WHERE id = 1");
        if (read.Step() != SQLITE_ROW) {
            return fail("the workbook is damaged: it names no tournament");
        }
        info = {read.Text(0), read.Text(1), read.Text(2), read.Text(3)};
    }
    OpenOutcome outcome;
    // From here the Workbook owns the connection and the lock. fail must not be called after this
    // line, or the descriptor would be closed here and again by the destructor.
    outcome.workbook.reset(new Workbook(path, std::move(db), readOnly, lockFd));
    outcome.workbook->info_ = std::move(info);
    return outcome;
}

// Reads the connection's latest error, so it has to be called before any other statement runs on
// it. The message joins path, cause and outcome, as in "cup: the disk is full; no game was
// stored".
Status Workbook::Failure(const char* what) const {
    const int code = sqlite3_errcode(db_.Handle());
    std::string why;
    if (code == SQLITE_FULL) {
        why = "the disk is full";
    } else if (code == SQLITE_READONLY) {
        why = "the workbook is read-only";
    } else if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        why = "another program is writing the workbook";
    } else {
        why = db_.Error();
    }
    return Status::Failed(path_ + ": " + why + "; " + what);
}

Status Workbook::CheckWritable() const {
    if (readOnly_) return Status::Failed(path_ + ": the workbook is read-only");
    return {};
}

// Ends the transaction BEGIN opened: committed when every step went well, rolled back otherwise.
Status Workbook::Commit(bool ok, const char* what) {
    if (ok && db_.Execute("COMMIT") == SQLITE_OK) return {};
    // The message is made before ROLLBACK, which would replace the error it reports. The result of
    // ROLLBACK is not looked at: after some errors, such as a full disk, SQLite may have rolled
    // back by itself.
    Status failed = Failure(what);
    db_.Execute("ROLLBACK");
    return failed;
}

// Runs inside the transaction of AddPairings or Store and opens none of its own, so the names are
// kept or dropped together with the pairing or game. A name already listed keeps its country and
// number.
bool Workbook::AddPlayerNames(std::span<const std::string> names) {
    Statement insert(db_, "INSERT OR IGNORE INTO players(name) VALUES (?)");
    for (const std::string& name : names) {
        if (name.empty()) continue;
        insert.Bind(1, name);
        if (insert.Step() != SQLITE_DONE) return false;
        // A statement that has been stepped takes new values only after a reset.
        insert.Reset();
    }
    return true;
}

Status Workbook::SetInfo(const TournamentInfo& info) {
    if (Status writable = CheckWritable(); !writable) {
        return Status::Failed(writable.message + "; nothing was changed");
    }
    // IMMEDIATE takes SQLite's write lock at once, so a database that another program is writing
    // fails here, before any change, and not halfway through.
    if (db_.Execute("BEGIN IMMEDIATE") != SQLITE_OK) return Failure("nothing was changed");
    Statement update(db_,
                     "UPDATE tournament SET name = ?, place = ?, start_date = ?, end_date = ? "
                     "WHERE id = 1");
    update.Bind(1, info.name);
    update.Bind(2, info.place);
    update.Bind(3, info.startDate);
    update.Bind(4, info.endDate);
    const bool ok = update.Step() == SQLITE_DONE;
    Status status = Commit(ok, "nothing was changed");
    // The copy in memory follows only after the commit, so that it never shows details the file
    // does not have.
    if (status) info_ = info;
    return status;
}

std::vector<Player> Workbook::Players() const {
    std::vector<Player> players;
    Statement read(db_, "SELECT name, country, number FROM players ORDER BY name");
    while (read.Step() == SQLITE_ROW) {
        Player player{read.Text(0), read.Text(1), std::nullopt};
        // NULL means no number is known, which has to stay apart from a number 0.
        if (!read.IsNull(2)) player.number = static_cast<int>(read.Integer(2));
        players.push_back(std::move(player));
    }
    return players;
}

Status Workbook::AddPlayers(std::span<const Player> players) {
    if (Status writable = CheckWritable(); !writable) {
        return Status::Failed(writable.message + "; no player was added");
    }
    if (db_.Execute("BEGIN IMMEDIATE") != SQLITE_OK) return Failure("no player was added");
    // An existing player only has gaps filled, and what is already known stays. One stored with
    // number 12 and no country, given again with country DK and number 40, ends with DK and 12.
    // The parameters are numbered because ?2 and ?3 are each used twice.
    Statement upsert(db_,
                     "INSERT INTO players(name, country, number) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(name) DO UPDATE SET "
                     "country = CASE WHEN country = '' THEN ?2 ELSE country END, "
                     "number = coalesce(number, ?3)");
    bool ok = upsert.Prepared();
    for (const Player& player : players) {
        if (!ok) break;
        upsert.Bind(1, player.name);
        upsert.Bind(2, player.country);
        upsert.Bind(3, player.number);
        ok = upsert.Step() == SQLITE_DONE;
        upsert.Reset();
    }
    return Commit(ok, "no player was added");
}

std::vector<Pairing> Workbook::Pairings() const {
    std::vector<Pairing> pairings;
    Statement read(db_,
                   "SELECT round, table_number, black, white, paper_result FROM pairings "
                   "ORDER BY round, table_number");
    while (read.Step() == SQLITE_ROW) {
        pairings.push_back({static_cast<int>(read.Integer(0)), static_cast<int>(read.Integer(1)),
                            read.Text(2), read.Text(3), ResultFrom(read.Text(4))});
    }
    return pairings;
}

Status Workbook::AddPairings(std::span<const Pairing> pairings) {
    if (Status writable = CheckWritable(); !writable) {
        return Status::Failed(writable.message + "; no pairing was added");
    }
    if (db_.Execute("BEGIN IMMEDIATE") != SQLITE_OK) return Failure("no pairing was added");
    // Filled inside the transaction, so no other program can add a pairing between this check and
    // the inserts.
    std::set<std::pair<int, int>> taken;
    {
        Statement read(db_, "SELECT round, table_number FROM pairings");
        while (read.Step() == SQLITE_ROW) {
            taken.emplace(static_cast<int>(read.Integer(0)), static_cast<int>(read.Integer(1)));
        }
    }
    for (const Pairing& pairing : pairings) {
        // emplace() also fails on a table met twice within the new pairings themselves, since each
        // one checked joins the set.
        if (!taken.emplace(pairing.round, pairing.table).second) {
            // Rolled back directly and not through Commit, because SQLite has no error to report
            // here; the message names the table instead.
            db_.Execute("ROLLBACK");
            return Status::Failed(path_ + ": round " + std::to_string(pairing.round) + " table " +
                                  std::to_string(pairing.table) +
                                  " is paired already; no pairing was added");
        }
    }
    Statement insert(db_,
                     "INSERT INTO pairings(round, table_number, black, white, paper_result) "
                     "VALUES (?, ?, ?, ?, ?)");
    bool ok = insert.Prepared();
    for (const Pairing& pairing : pairings) {
        if (!ok) break;
        insert.Bind(1, static_cast<std::int64_t>(pairing.round));
        insert.Bind(2, static_cast<std::int64_t>(pairing.table));
        insert.Bind(3, pairing.black);
        insert.Bind(4, pairing.white);
        insert.Bind(5, ResultField(pairing.paperResult));
        ok = insert.Step() == SQLITE_DONE;
        insert.Reset();
        const std::string names[] = {pairing.black, pairing.white};
        // The names are left out after a failed insert, so that the insert's error is still the
        // latest one when Commit reports it.
        ok = ok && AddPlayerNames(names);
    }
    return Commit(ok, "no pairing was added");
}

std::vector<int> Workbook::Rounds() const {
    std::vector<int> rounds;
    // UNION drops duplicates, so a round is listed once even when it has both pairings and games,
    // and a round with games alone is listed too.
    Statement read(db_, "SELECT round FROM pairings UNION SELECT round FROM games ORDER BY 1");
    while (read.Step() == SQLITE_ROW) rounds.push_back(static_cast<int>(read.Integer(0)));
    return rounds;
}

// Lays the round's games over its pairings in a map keyed by table, which joins the two and also
// puts the list in table order.
std::vector<RoundEntry> Workbook::Round(int round) const {
    std::map<int, RoundEntry> entries;
    {
        Statement read(db_,
                       "SELECT table_number, black, white, paper_result FROM pairings "
                       "WHERE round = ?");
        read.Bind(1, static_cast<std::int64_t>(round));
        while (read.Step() == SQLITE_ROW) {
            const int table = static_cast<int>(read.Integer(0));
            entries[table] = {round,
                              table,
                              read.Text(1),
                              read.Text(2),
                              ResultFrom(read.Text(3)),
                              GameState::NotTyped};
        }
    }
    Statement read(db_,
                   (std::string("SELECT ") + kGameColumns + " FROM games WHERE round = ?").c_str());
    read.Bind(1, static_cast<std::int64_t>(round));
    while (read.Step() == SQLITE_ROW) {
        const StoredGame game = GameFrom(read);
        // A game without a pairing gets a new, empty entry here.
        RoundEntry& entry = entries[game.table];
        // The game's names win over the pairing's, and so does its result if it has one. With
        // 33-31 in the pairing and none in the game, 33-31 stays: the right side is built from the
        // old entry before it is overwritten.
        entry = {round,
                 game.table,
                 game.black,
                 game.white,
                 game.paperResult ? game.paperResult : entry.paperResult,
                 StateOf(game)};
    }
    std::vector<RoundEntry> list;
    list.reserve(entries.size());
    for (auto& [table, entry] : entries) list.push_back(std::move(entry));
    return list;
}

std::optional<StoredGame> Workbook::Game(int round, int table) const {
    Statement read(db_, (std::string("SELECT ") + kGameColumns +
                         " FROM games WHERE round = ? AND table_number = ?")
                            .c_str());
    read.Bind(1, static_cast<std::int64_t>(round));
    read.Bind(2, static_cast<std::int64_t>(table));
    // Round and table are the primary key, so there is one row at most.
    if (read.Step() != SQLITE_ROW) return std::nullopt;
    return GameFrom(read);
}

Status Workbook::Store(const StoredGame& game) { return Store(std::span(&game, 1)); }

// Stores all the games or none. An empty span commits an empty transaction and succeeds.
Status Workbook::Store(std::span<const StoredGame> games) {
    const char* what = games.size() == 1 ? "the game was not stored" : "no game was stored";
    if (Status writable = CheckWritable(); !writable) {
        return Status::Failed(writable.message + "; " + what);
    }
    if (db_.Execute("BEGIN IMMEDIATE") != SQLITE_OK) return Failure(what);
    // A game already stored at the same round and table is replaced whole, its time included,
    // where AddPairings refuses a table that is taken.
    Statement insert(db_, (std::string("INSERT OR REPLACE INTO games(") + kGameColumns +
                           ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                              .c_str());
    // Taken once, so the games of one call share the same time; the storedAt a game brings along
    // is not used.
    const std::string now = Now();
    bool ok = insert.Prepared();
    for (const StoredGame& game : games) {
        if (!ok) break;
        insert.Bind(1, static_cast<std::int64_t>(game.round));
        insert.Bind(2, static_cast<std::int64_t>(game.table));
        insert.Bind(3, game.black);
        insert.Bind(4, game.white);
        insert.Bind(5, CellsJson(game.cells));
        insert.Bind(6, ResultField(game.paperResult));
        insert.Bind(7, game.moves);
        insert.Bind(8, RepairsJson(game.repairs));
        insert.Bind(9, now);
        ok = insert.Step() == SQLITE_DONE;
        insert.Reset();
        const std::string names[] = {game.black, game.white};
        ok = ok && AddPlayerNames(names);
    }
    return Commit(ok, what);
}

// One past the highest table used by a pairing or a game; gaps are not filled. With pairings up to
// table 8 and a game at table 10 the answer is 11.
int Workbook::NextTable(int round) const {
    Statement read(
        db_,
        "SELECT max(t) FROM (SELECT max(table_number) AS t FROM pairings WHERE round = ?1 "
        "UNION ALL SELECT max(table_number) FROM games WHERE round = ?1)");
    read.Bind(1, static_cast<std::int64_t>(round));
    // max() over no rows still gives one row, holding NULL, so an unused round starts at table 1.
    if (read.Step() != SQLITE_ROW || read.IsNull(0)) return 1;
    return static_cast<int>(read.Integer(0)) + 1;
}

// Reads one game at a time, so the whole tournament need not fit in memory at once.
Status Workbook::ForEachGame(const std::function<bool(StoredGame&&)>& visit) const {
    Statement read(
        db_, (std::string("SELECT ") + kGameColumns + " FROM games ORDER BY round, table_number")
                 .c_str());
    int code = SQLITE_ROW;
    while ((code = read.Step()) == SQLITE_ROW) {
        // The visitor ends the walk by answering false, which is no failure.
        if (!visit(GameFrom(read))) return {};
    }
    // The loop ends on an error as well as after the last row, and only the code tells the two
    // apart.
    if (code != SQLITE_DONE) return Status::Failed(path_ + ": " + db_.Error());
    return {};
}

int Workbook::GameCount() const {
    // A count that cannot be read is given as 0.
    return PragmaInteger(db_, "SELECT count(*) FROM games").value_or(0);
}

std::string Workbook::FirstStoredAt() const {
    Statement read(db_, "SELECT min(stored_at) FROM games");
    return read.Step() == SQLITE_ROW ? read.Text(0) : std::string();
}

// Lets the file grow by at most `pages` pages from its present size: with 12 pages now and 3
// given, the limit is 15. The limit holds for this connection alone and is not kept in the file. A
// write that needs more fails with SQLITE_FULL, which Failure reports as a full disk.
void Workbook::LimitPages(int pages) {
    const int now = PragmaInteger(db_, "PRAGMA page_count").value_or(0);
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(now + pages);
    Statement limit(db_, sql.c_str());
    limit.Step();
}

}  // namespace velmo::tournament
