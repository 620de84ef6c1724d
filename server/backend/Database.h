#pragma once

// The service's SQLite database: one connection per worker, write-ahead logging, every statement
// prepared once per connection with its parameters bound (no text is ever pasted into SQL), and
// a schema version kept in the file (PRAGMA user_version) that is brought up to date at open.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// A prepared statement borrowed from its connection's cache for one use: bind, step, read; it is
// reset and its bindings cleared when the query ends. Parameters count from 1, columns from 0.
class Query {
public:
    Query(Database& db, sqlite3_stmt* statement) : db_(&db), statement_(statement) {}
    Query(Query&& other) noexcept : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& operator=(Query&&) = delete;
    ~Query();

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Query& Bind(int index, std::string_view text);
    Query& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Query& BindBlob(int index, std::string_view bytes);
    Query& BindNull(int index);

    // True while a row is ready; false when done. Throws DatabaseError on failure.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    Database* db_;
    sqlite3_stmt* statement_;
};

class Database {
public:
    static constexpr int SCHEMA_VERSION = 2;

    enum class Open { Migrate, AsIs };
    // Opens (creating) the file and, unless told otherwise, migrates it; throws DatabaseError when
    // the file cannot be opened or holds a newer schema than this build knows. The connections
    // opened after the first take the file as it is: migrating takes the write lock.
    explicit Database(const std::filesystem::path& file, Open open = Open::Migrate);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Query Prepare(std::string_view sql);
    void Exec(const char* sql);
    // The same without failing (a rollback after a failure).
    void TryExec(const char* sql) noexcept;
    std::int64_t Changes() const;
    int SchemaVersion();

    // BEGIN IMMEDIATE (the write lock up front, so two writers never deadlock on an upgrade);
    // rolled back unless committed.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        Database& db_;
        bool done_ = false;
    };

    [[noreturn]] void Fail(std::string_view what) const;

private:
    void Migrate();

    sqlite3* handle_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// The reading connections of the service, one per request being served at a time, all opened at
// start (the first migrates the file).
class DatabasePool {
public:
    DatabasePool(std::filesystem::path file, int size);

    class Lease {
    public:
        Lease(DatabasePool& pool, std::unique_ptr<Database> db) : pool_(&pool), db_(std::move(db)) {}
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_.get(); }

    private:
        DatabasePool* pool_;
        std::unique_ptr<Database> db_;
    };

    Lease Acquire();

private:
    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Database>> idle_;
};

} // namespace server
