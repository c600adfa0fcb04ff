/*
 * Pools SQLite connections to one file and brings its schema up to date before the first is lent
 * out. Acquire hands out an idle connection or opens one, and the Lease's destructor passes it to
 * Release, which puts it back outside any transaction. Queries run through statements cached per
 * connection, while a Transaction holds the mutex shared by the pool's connections from before
 * BEGIN until commit or rollback.
 */
#include "app/Database.h"

#include "app/Schema.h"

namespace vexaquz::server {

bool Statement::Next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Copied before the reset, since later calls on the handle may replace the message.
    const std::string msg = sqlite3_errmsg(sqlite3_db_handle(stmt_));
    sqlite3_reset(stmt_);
    throw DbError("sqlite step: " + msg);
}

std::string Statement::Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!p) return {};
    // The length is asked for after the text, so it counts the UTF-8 bytes, and embedded NULs
    // survive. SQL NULL also comes back as an empty string; IsNull tells the two apart.
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
}

void Statement::Check(int rc) {
    if (rc != SQLITE_OK) throw DbError(std::string("sqlite bind: ") + sqlite3_errstr(rc));
}
void Statement::BindOne(int i, int64_t v) {
    Check(sqlite3_bind_int64(stmt_, i, v));
}
void Statement::BindOne(int i, double v) {
    Check(sqlite3_bind_double(stmt_, i, v));
}
void Statement::BindOne(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go away before
    // the statement is stepped.
    Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
}
void Statement::BindOne(int i, std::nullptr_t) {
    Check(sqlite3_bind_null(stmt_, i));
}

Connection::Connection(const std::string& path, std::mutex* writeLock) : writeLock_(writeLock) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle that owns the message and must be closed, so the
        // text is copied first.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 10000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
}

Connection::~Connection() {
    cache_.clear();  // statements must be finalised before the handle closes
    sqlite3_close(db_);
}

void Connection::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError("sqlite exec: " + msg);
    }
}

// Running the same literal again on a connection resets the one cached statement, so the rows of
// the earlier use must have been read by then. References stay valid as the cache grows, because
// it holds pointers.
Statement& Connection::Prepare(const char* sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return *it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        throw DbError(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
    auto& slot = cache_[sql];
    slot = std::make_unique<Statement>(stmt);
    return *slot;
}

Database::Database(std::string path) : path_(std::move(path)) {
    auto c = std::make_unique<Connection>(path_, &writeMutex_);
    Migrate(*c);
    idle_.push_back(std::move(c));
}

Database::~Database() = default;

Database::Lease::~Lease() {
    if (conn_) db_->Release(std::move(conn_));
}

Database::Lease Database::Acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    // Opened outside the lock, so a slow open does not hold up other threads. The pool has no
    // upper limit and grows to the peak number of simultaneous leases.
    return Lease(*this, std::make_unique<Connection>(path_, &writeMutex_));
}

void Database::Release(std::unique_ptr<Connection> c) {
    // A connection left inside a transaction (an exception mid-way) must not be reused as is.
    if (!sqlite3_get_autocommit(c->Handle())) {
        try {
            c->Exec("ROLLBACK");
        } catch (const DbError&) {
            return;  // drop it
        }
    }
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
}

int Database::SchemaVersion() {
    auto c = Acquire();
    auto& st = c->Query("PRAGMA user_version");
    return st.Next() ? static_cast<int>(st.Int(0)) : 0;
}

int Database::LatestSchemaVersion() {
    return static_cast<int>(SchemaMigrations().size());
}

void Database::Migrate(Connection& c) {
    const auto& steps = SchemaMigrations();
    int version = 0;
    {
        auto& st = c.Query("PRAGMA user_version");
        if (st.Next()) version = static_cast<int>(st.Int(0));
        st.Bind();  // reset so the read does not hold a lock
    }
    if (version > static_cast<int>(steps.size()))
        throw DbError("database schema " + std::to_string(version) + " is newer than this server");
    // Step v raises the schema from v to v + 1: at version 2 with four steps, steps[2] and
    // steps[3] run. The number is written in the step's own transaction, so a failed step leaves
    // the previous version and the next start resumes there.
    for (int v = version; v < static_cast<int>(steps.size()); ++v) {
        Transaction tx(c);
        const SchemaStep& step = steps[static_cast<size_t>(v)];
        if (*step.sql != '\0') c.Exec(step.sql);
        if (step.repair != nullptr) step.repair(c);
        c.Exec(("PRAGMA user_version=" + std::to_string(v + 1)).c_str());
        tx.Commit();
    }
}

// The mutex is not recursive, so a thread must not open a second Transaction on the same database
// while one is open.
Transaction::Transaction(Connection& c) : conn_(c) {
    // Writers queue on the lock rather than in SQLite's busy handler, whose sleeps grow to whole
    // milliseconds under contention.
    if (conn_.WriteLock() != nullptr) lock_ = std::unique_lock<std::mutex>(*conn_.WriteLock());
    conn_.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            conn_.Exec("ROLLBACK");
        } catch (const DbError&) {
        }
    }
}

// If COMMIT throws, done_ stays false and the destructor rolls back. After a success the mutex is
// freed at once, not at the end of the scope.
void Transaction::Commit() {
    conn_.Exec("COMMIT");
    done_ = true;
    if (lock_.owns_lock()) lock_.unlock();
}

}  // namespace vexaquz::server
