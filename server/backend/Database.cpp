#include "server/backend/Database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <utility>

namespace server {

namespace {

// Version 1: accounts with their device and social logins, sessions, title data, per-player
// data, statistics with the request ids already counted, uploaded content and the social
// provider's users and tokens. Secrets (session tickets, device secrets, social identities and
// tokens) are stored only as SHA-256 hashes.
constexpr const char* SCHEMA_V1 = R"sql(
CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    created INTEGER NOT NULL,
    display_name TEXT,
    display_name_key TEXT UNIQUE,
    banned INTEGER NOT NULL DEFAULT 0,
    ban_reason TEXT
);
CREATE TABLE device_logins (
    device_id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    secret_hash BLOB NOT NULL
);
CREATE TABLE social_links (
    social_user_id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL UNIQUE REFERENCES accounts(id)
);
CREATE TABLE sessions (
    ticket_hash BLOB PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    expires INTEGER NOT NULL
);
CREATE INDEX sessions_by_account ON sessions(account_id);
CREATE TABLE title_data (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE user_data (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    permission TEXT NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (account_id, key)
);
CREATE TABLE statistics (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (account_id, name)
);
CREATE INDEX statistics_board ON statistics(name, value DESC, updated, account_id);
CREATE TABLE statistic_requests (
    account_id TEXT NOT NULL,
    request_id TEXT NOT NULL,
    created INTEGER NOT NULL,
    PRIMARY KEY (account_id, request_id)
);
CREATE TABLE content (
    key TEXT PRIMARY KEY,
    data BLOB NOT NULL,
    updated INTEGER NOT NULL
);
CREATE TABLE social_users (
    id TEXT PRIMARY KEY,
    identity_hash BLOB NOT NULL UNIQUE,
    first_name TEXT NOT NULL
);
CREATE TABLE social_tokens (
    token_hash BLOB PRIMARY KEY,
    social_user_id TEXT NOT NULL REFERENCES social_users(id),
    expires INTEGER NOT NULL
);
)sql";

// Version 2: the logs players send with the contact form or the developer overlay, kept as they
// arrived (the log still packed) until an operator reads them.
constexpr const char* SCHEMA_V2 = R"sql(
CREATE TABLE log_submissions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    received INTEGER NOT NULL,
    project_code TEXT NOT NULL,
    player_id TEXT NOT NULL,
    display_name TEXT NOT NULL,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    log_time_stamp TEXT NOT NULL,
    logs BLOB NOT NULL
);
)sql";

} // namespace

// ---- Query ----

Query::~Query()
{
    // Null after a move, so only the last owner resets. The reset matters because the statement
    // stays in the cache: left in mid-read it would hold its read lock, and old bindings would
    // leak into the next use.
    if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

Query& Query::Bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) db_->Fail("bind");
    return *this;
}

Query& Query::Bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may bind temporaries that
    // are gone before Step.
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        db_->Fail("bind");
    }
    return *this;
}

Query& Query::BindBlob(int index, std::string_view bytes)
{
    if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        db_->Fail("bind");
    }
    return *this;
}

Query& Query::BindNull(int index)
{
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) db_->Fail("bind");
    return *this;
}

bool Query::Step()
{
    // After a false result the query should not be stepped again, because SQLite would start the
    // statement over.
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    db_->Fail("step");
}

void Query::Run()
{
    while (Step()) {
    }
}

std::int64_t Query::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Query::Text(int column) const
{
    // Read as a blob so that stored bytes, zeros included, come back unchanged, with the length
    // taken afterwards. NULL and an empty value both give an empty string; IsNull tells them
    // apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool Query::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// ---- Database ----

Database::Database(const std::filesystem::path& file, Open open)
{
    // NOMUTEX leaves out SQLite's own locking of the connection, which is why two threads must not
    // use one at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &handle_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message belongs to it,
        // so it is copied before the close.
        std::string message = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
        sqlite3_close(handle_);
        handle_ = nullptr;
        throw DatabaseError(fmt::format("cannot open {0}: {1}", file.string(), message));
    }
    // Waits up to 10 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(handle_, 10000);
    // A commit is on the disk before the reply confirms it.
    Exec("PRAGMA synchronous=FULL");
    // SQLite keeps this setting per connection and ignores it inside a transaction, so every
    // connection sets it, and before Migrate begins one.
    Exec("PRAGMA foreign_keys=ON");
    if (open == Open::Migrate) {
        Exec("PRAGMA journal_mode=WAL"); // kept in the file for every later connection
        Migrate();
    } else if (SchemaVersion() != SCHEMA_VERSION) {
        throw DatabaseError("the database was not migrated before this connection opened");
    }
}

Database::~Database()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(handle_);
}

void Database::Fail(std::string_view what) const
{
    throw DatabaseError(fmt::format("database {0} failed: {1}", what, sqlite3_errmsg(handle_)));
}

Query Database::Prepare(std::string_view sql)
{
    // The cache is keyed by the exact SQL text, so two live queries with the same text would share
    // one statement and disturb each other. End the first before preparing it again.
    auto found = statements_.find(std::string(sql));
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            Fail("prepare");
        }
        found = statements_.emplace(std::string(sql), statement).first;
    }
    return Query(*this, found->second);
}

void Database::Exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(handle_);
        // SQLite allocated the message, so it is copied and then released with SQLite's own
        // function.
        sqlite3_free(message);
        throw DatabaseError(fmt::format("database statement failed: {0}", text));
    }
}

void Database::TryExec(const char* sql) noexcept { sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr); }

std::int64_t Database::Changes() const { return sqlite3_changes64(handle_); }

int Database::SchemaVersion()
{
    // A new file reports 0, which makes Migrate run every step.
    Query query = Prepare("PRAGMA user_version");
    return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

void Database::Migrate()
{
    // The write lock is taken before the version is read, so of two processes opening a new file
    // the second waits and then finds the work done.
    Exec("BEGIN IMMEDIATE");
    try {
        const int version = SchemaVersion();
        if (version > SCHEMA_VERSION) {
            throw DatabaseError(fmt::format("the database has schema version {0}; this build knows up to {1}", version,
                                            SCHEMA_VERSION));
        }
        // Each step runs when the file is older than it: version 0 gets both scripts, version 1
        // only the second, version 2 neither. The version number is part of the transaction, so a
        // failed step leaves the old schema and the old number together.
        if (version < 1) {
            Exec(SCHEMA_V1);
        }
        if (version < 2) {
            Exec(SCHEMA_V2);
        }
        // Later versions add their steps here, each from the version before it.
        Exec(fmt::format("PRAGMA user_version = {0}", SCHEMA_VERSION).c_str());
        Exec("COMMIT");
    } catch (...) {
        TryExec("ROLLBACK");
        throw;
    }
}

// Transactions do not nest: SQLite refuses a BEGIN inside another one, and Exec then throws.
Database::Transaction::Transaction(Database& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction()
{
    // Must not throw, since it often runs while an exception is already on its way out.
    if (!done_) db_.TryExec("ROLLBACK");
}

void Database::Transaction::Commit()
{
    db_.Exec("COMMIT");
    // Set only once COMMIT has succeeded, so a failed commit is still rolled back by the
    // destructor.
    done_ = true;
}

// ---- DatabasePool ----

DatabasePool::DatabasePool(std::filesystem::path file, int size) : file_(std::move(file))
{
    // The first connection creates and migrates the file, and reports a bad one now.
    idle_.push_back(std::make_unique<Database>(file_));
    // Starts at 1 because the first connection is already open: a size of 4 opens three more, and
    // a size of 0 still leaves one.
    for (int i = 1; i < size; ++i) idle_.push_back(std::make_unique<Database>(file_, Database::Open::AsIs));
}

DatabasePool::Lease DatabasePool::Acquire()
{
    std::unique_lock lock(mutex_);
    // Waits without a time limit. A thread that asks for a second lease while holding one can wait
    // for itself when the pool is used up.
    available_.wait(lock, [this] { return !idle_.empty(); });
    std::unique_ptr<Database> db = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(db));
}

DatabasePool::Lease::~Lease()
{
    // A moved-from lease holds no connection and has nothing to return.
    if (!db_) return;
    {
        // The lease reaches back into the pool here, so the pool must outlive its leases.
        std::lock_guard lock(pool_->mutex_);
        pool_->idle_.push_back(std::move(db_));
    }
    // Notified after the lock is released, so the woken thread can take the mutex at once; one
    // connection came back, so one waiter is enough.
    pool_->available_.notify_one();
}

} // namespace server
