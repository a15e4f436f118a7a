/*
 * Wraps one SQLite handle and its prepared statements and passes result codes back to the caller:
 * a Connection is opened first, a Statement is compiled on it, then bound, stepped and read, and
 * reset before it is bound again.
 */
#include "tournament/sqlite.h"

namespace velmo::tournament {

namespace {
// Long enough for a reader's short transaction to end, short enough that a window never seems
// to hang on a workbook another program holds.
constexpr int kBusyMilliseconds = 2000;
}  // namespace

Connection& Connection::operator=(Connection&& other) noexcept {
    // Without this test, assigning a connection to itself would close the handle it keeps.
    if (this != &other) {
        if (db_ != nullptr) sqlite3_close_v2(db_);
        db_ = other.db_;
        other.db_ = nullptr;
    }
    return *this;
}

Connection::~Connection() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
}

int Connection::Open(const std::string& path, int flags) {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open can still leave a handle, which is kept so that Error() can give its words.
    if (code == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 0);
        sqlite3_busy_timeout(db_, kBusyMilliseconds);
    }
    return code;
}

int Connection::Execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

std::string Connection::Error() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
}

Statement::Statement(const Connection& connection, const char* sql) {
    prepareCode_ = sqlite3_prepare_v2(connection.Handle(), sql, -1, &statement_, nullptr);
    if (prepareCode_ != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(statement_); }

void Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void Statement::BindNull(int index) { sqlite3_bind_null(statement_, index); }

// A statement that failed to prepare answers with that failure here, so callers may check Step()
// alone.
int Statement::Step() { return statement_ == nullptr ? prepareCode_ : sqlite3_step(statement_); }

void Statement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its byte count, as a conversion to UTF-8 may change the length;
    // NULL reads as empty.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace velmo::tournament
