/*
 * Hands jobs from the calling threads to one writer thread and holds each caller until its job has
 * an outcome. Submit shares a Pending with Write through queue_; Write takes a batch, runs it in
 * one transaction, then sets done and wakes the callers. mutex_ guards queue_, stopping_ and done,
 * while the batch itself runs unlocked so that new jobs can queue meanwhile.
 */
#include "server/backend/WriteQueue.h"

#include <vector>

namespace server {

// The thread uses the other members as soon as it starts, so writer_ must stay the last member
// declared.
WriteQueue::WriteQueue(const std::filesystem::path& file) : db_(std::make_unique<Database>(file, Database::Open::AsIs)), writer_([this] { Write(); }) {}

WriteQueue::~WriteQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    writer_.join();
}

void WriteQueue::Submit(std::function<void(Database&)> work)
{
    auto pending = std::make_shared<Pending>();
    pending->work = std::move(work);
    std::unique_lock lock(mutex_);
    if (stopping_) throw DatabaseError("the service is stopping");
    queue_.push_back(pending);
    queued_.notify_one();
    // All callers share finished_, so each wakes for any batch and checks its own flag.
    finished_.wait(lock, [&pending] { return pending->done; });
    if (pending->failure) std::rethrow_exception(pending->failure);
}

void WriteQueue::Write()
{
    for (;;) {
        std::vector<std::shared_ptr<Pending>> batch;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and every job answered
            while (!queue_.empty() && batch.size() < MAX_BATCH) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        try {
            db_->Exec("BEGIN IMMEDIATE");
            for (const auto& job : batch) {
                db_->Exec("SAVEPOINT job");
                try {
                    job->work(*db_);
                    db_->Exec("RELEASE job");
                } catch (...) {
                    job->failure = std::current_exception();
                    // ROLLBACK TO undoes the job's changes but leaves the savepoint open, hence
                    // the RELEASE after it.
                    db_->Exec("ROLLBACK TO job");
                    db_->Exec("RELEASE job");
                }
            }
            db_->Exec("COMMIT");
        } catch (...) {
            // The transaction as a whole failed: no job of it was stored.
            db_->TryExec("ROLLBACK");
            const std::exception_ptr failure = std::current_exception();
            for (const auto& job : batch) {
                // A job that failed by itself keeps its own, more exact error.
                if (!job->failure) job->failure = failure;
            }
        }
        {
            std::lock_guard lock(mutex_);
            for (const auto& job : batch) job->done = true;
        }
        finished_.notify_all();
    }
}

} // namespace server
