#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexaquz::server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A prepared statement owned by its connection's cache. Query() resets and binds it;
// Next() steps to the following row. Values are read by column index.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    template <typename... Args>
    Statement& Bind(const Args&... args) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        int index = 1;
        (BindOne(index++, args), ...);
        return *this;
    }
    bool Next();  // true while a row is available; throws DbError on failure
    void Run() {
        while (Next()) {
        }
    }

    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string Text(int col) const;
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

private:
    void BindOne(int i, int64_t v);
    void BindOne(int i, int v) { BindOne(i, static_cast<int64_t>(v)); }
    void BindOne(int i, double v);
    void BindOne(int i, std::string_view v);
    void BindOne(int i, const std::string& v) { BindOne(i, std::string_view(v)); }
    void BindOne(int i, const char* v) { BindOne(i, std::string_view(v)); }
    void BindOne(int i, std::nullptr_t);
    void Check(int rc);

    sqlite3_stmt* stmt_;
};

// One SQLite connection with its statement cache. Used by one thread at a time (leased from the pool).
class Connection {
public:
    // writeLock: taken by every Transaction on this connection (see Database).
    Connection(const std::string& path, std::mutex* writeLock);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Exec(const char* sql);
    template <typename... Args>
    Statement& Query(const char* sql, const Args&... args) {
        return Prepare(sql).Bind(args...);
    }
    int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    int Changes() const { return sqlite3_changes(db_); }
    sqlite3* Handle() const { return db_; }
    std::mutex* WriteLock() const { return writeLock_; }

private:
    Statement& Prepare(const char* sql);
    sqlite3* db_ = nullptr;
    std::mutex* writeLock_;
    // Keyed by the SQL text's address: every call site passes a string literal.
    std::unordered_map<const char*, std::unique_ptr<Statement>> cache_;
};

// The server's database: a pool of WAL-mode connections to one file. The schema is created and
// migrated by the constructor. Writes go through Transaction (BEGIN IMMEDIATE), so concurrent
// read-modify-write sequences on one account serialise instead of losing updates.
class Database {
public:
    explicit Database(std::string path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    class Lease {
    public:
        Lease(Database& db, std::unique_ptr<Connection> c) : db_(&db), conn_(std::move(c)) {}
        ~Lease();
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        Connection& operator*() const { return *conn_; }
        Connection* operator->() const { return conn_.get(); }

    private:
        Database* db_;
        std::unique_ptr<Connection> conn_;
    };

    Lease Acquire();
    int SchemaVersion();
    static int LatestSchemaVersion();

private:
    void Migrate(Connection& c);
    void Release(std::unique_ptr<Connection> c);

    std::string path_;
    std::mutex mutex_;
    // One writer at a time, queued here instead of in SQLite's busy handler, whose sleeps would
    // add whole milliseconds (or seconds) to contended writes.
    std::mutex writeMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// Scoped write transaction; rolls back unless Commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& conn_;
    std::unique_lock<std::mutex> lock_;
    bool done_ = false;
};

}  // namespace vexaquz::server
