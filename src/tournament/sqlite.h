#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::tournament {

// The few pieces of SQLite the workbook uses, owned and closed by RAII. Every call answers with
// SQLite's result code; the words come from Connection::Error.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Connection& operator=(Connection&& other) noexcept;
    ~Connection();

    // SQLITE_OPEN_* flags; a busy database is waited for a short while.
    int Open(const std::string& path, int flags);
    // Runs statements that return no rows.
    int Execute(const char* sql);
    std::string Error() const;
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(const Connection& connection, const char* sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool Prepared() const { return statement_ != nullptr; }
    int PrepareCode() const { return prepareCode_; }

    // Parameters from 1.
    void Bind(int index, std::string_view text);
    void Bind(int index, std::int64_t value);
    void BindNull(int index);
    void Bind(int index, const std::optional<int>& value) {
        if (value) {
            Bind(index, static_cast<std::int64_t>(*value));
        } else {
            BindNull(index);
        }
    }

    // SQLITE_ROW while there are rows, SQLITE_DONE after the last, an error code otherwise.
    int Step();
    void Reset();

    // Columns from 0.
    std::string Text(int column) const;
    std::int64_t Integer(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int prepareCode_ = SQLITE_OK;
};

}  // namespace velmo::tournament
