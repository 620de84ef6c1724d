#pragma once

// Every change to the database goes through one writer thread with a connection of its own. The
// jobs that queue up while a commit is flushed to the disk run together in the next transaction,
// each inside a savepoint of its own, so one flush confirms many requests (a group commit) and a
// refused request undoes only its own changes. Run returns once the job's changes are on the
// disk, or rethrows what the job threw.

#include "server/backend/Database.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace server {

class WriteQueue {
public:
    // At most this many jobs share one transaction.
    static constexpr std::size_t MAX_BATCH = 256;

    explicit WriteQueue(const std::filesystem::path& file);
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    template <class Job>
    auto Run(Job&& job) -> std::invoke_result_t<Job&, Database&>
    {
        using Result = std::invoke_result_t<Job&, Database&>;
        std::optional<Result> result;
        Submit([&](Database& db) { result.emplace(job(db)); });
        return std::move(*result);
    }

private:
    struct Pending {
        std::function<void(Database&)> work;
        std::exception_ptr failure;
        bool done = false;
    };

    // Queues the work and waits until its transaction committed; rethrows its failure.
    void Submit(std::function<void(Database&)> work);
    void Write();

    std::unique_ptr<Database> db_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Pending>> queue_;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace server
