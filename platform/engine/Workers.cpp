#include "platform/engine/Workers.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Threads that wait for batches of items. A batch's items are claimed one by one through a
// single counter that also carries the batch's number, so a thread that wakes late never
// claims an item of a newer batch with an older job.
class Pool {
public:
    explicit Pool(int threads)
    {
        for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    }

    ~Pool()
    {
        Finish(open_);
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Hands out a batch numbered batch (numbers only grow); job must stay until it is finished.
    void Start(std::uint64_t batch, std::size_t count, const std::function<void(std::size_t)>* job)
    {
        Finish(open_);
        {
            std::lock_guard lock(mutex_);
            batch_ = batch;
            job_ = job;
            count_ = count;
            remaining_.store(count, std::memory_order_relaxed);
            claims_.store(batch << 32, std::memory_order_release);
        }
        open_ = batch;
        wake_.notify_all();
    }

    // Takes part in the batch, then waits until every item is done; a batch already finished
    // (or never handed out here) returns at once.
    void Finish(std::uint64_t batch)
    {
        if (batch == 0 || batch != open_) return;
        open_ = 0;
        Drain(batch, job_, count_);
        // The items other threads took: a short spin, as they are short, then sleep.
        for (int spin = 0; spin < 1000 && remaining_.load(std::memory_order_acquire) != 0; ++spin) Pause();
        if (remaining_.load(std::memory_order_acquire) != 0) {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [this] { return remaining_.load(std::memory_order_acquire) == 0; });
        }
    }

    std::uint64_t Open() const { return open_; }

private:
    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    // In a race a batch follows the last within a fraction of a millisecond (every physics step
    // the drivers' look ahead, then the vehicle models), and waking from a sleep takes about as
    // long: a thread watches for the next batch for a while before it sleeps, giving the core
    // way to any other thread of the machine that wants it.
    void WatchForBatch(std::uint64_t seen) const
    {
        constexpr auto kWatch = std::chrono::microseconds(1000);
        const auto until = std::chrono::steady_clock::now() + kWatch;
        for (int i = 1; (claims_.load(std::memory_order_acquire) >> 32) == seen; ++i) {
            Pause();
            if (i % 64 != 0) continue;
            if (std::chrono::steady_clock::now() > until) return;
            std::this_thread::yield();
        }
    }

    // Runs the items of batch while there are any left to claim.
    void Drain(std::uint64_t batch, const std::function<void(std::size_t)>* job, std::size_t count)
    {
        std::uint64_t claim = claims_.load(std::memory_order_acquire);
        for (;;) {
            if ((claim >> 32) != batch || (claim & 0xffffffffu) >= count) return;
            if (!claims_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel)) continue;
            (*job)(static_cast<std::size_t>(claim & 0xffffffffu));
            if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::lock_guard lock(mutex_);
                done_.notify_one();
            }
            claim = claims_.load(std::memory_order_acquire);
        }
    }

    void Work()
    {
        std::uint64_t seen = 0;
        for (;;) {
            std::uint64_t batch = 0;
            const std::function<void(std::size_t)>* job = nullptr;
            std::size_t count = 0;
            {
                WatchForBatch(seen);
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || batch_ != seen; });
                if (quit_) return;
                batch = batch_;
                job = job_;
                count = count_;
            }
            seen = batch;
            Drain(batch, job, count);
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The batch being handed out, guarded by mutex_.
    std::uint64_t batch_ = 0;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t count_ = 0;
    bool quit_ = false;
    // The batch handed out and not yet finished (0: none); the calling thread's alone.
    std::uint64_t open_ = 0;
    std::atomic<std::uint64_t> claims_{0}; // batch << 32 | next item
    std::atomic<std::size_t> remaining_{0};
};

struct State {
    int threads = 1;
    std::unique_ptr<Pool> pool;
    bool forkHandlers = false;
    std::uint64_t batches = 0;
};

State& Get()
{
    static State state;
    return state;
}

// A fork copies only the thread that forks: the open batch is finished before, and the copy's
// pool, which has no threads behind it, is forgotten after.
void FinishBeforeFork()
{
    if (Pool* pool = Get().pool.get()) pool->Finish(pool->Open());
}

void ForgetPoolInChild()
{
    static_cast<void>(Get().pool.release());
}

Pool& ThePool()
{
    State& state = Get();
    if (!state.pool) {
        if (!state.forkHandlers) {
            pthread_atfork(&FinishBeforeFork, nullptr, &ForgetPoolInChild);
            state.forkHandlers = true;
        }
        state.pool = std::make_unique<Pool>(state.threads);
    }
    return *state.pool;
}

} // namespace

void Workers::SetThreads(int threads)
{
    State& state = Get();
    threads = std::clamp(threads, 1, 64);
    if (threads == state.threads) return;
    state.pool.reset();
    state.threads = threads;
}

int Workers::Threads()
{
    return Get().threads;
}

void Workers::ForEach(std::size_t count, const std::function<void(std::size_t)>& job)
{
    State& state = Get();
    if (state.threads <= 1 || count <= 1) {
        if (state.pool) state.pool->Finish(state.pool->Open());
        for (std::size_t i = 0; i < count; ++i) job(i);
        return;
    }
    Pool& pool = ThePool();
    const std::uint64_t batch = ++state.batches;
    pool.Start(batch, count, &job);
    pool.Finish(batch);
}

Workers::Batch Workers::Start(std::size_t count, std::function<void(std::size_t)> job)
{
    State& state = Get();
    Batch handle;
    if (state.threads <= 1 || count <= 1) {
        if (state.pool) state.pool->Finish(state.pool->Open());
        for (std::size_t i = 0; i < count; ++i) job(i);
        return handle;
    }
    handle.job_ = std::make_unique<std::function<void(std::size_t)>>(std::move(job));
    handle.number_ = ++state.batches;
    ThePool().Start(handle.number_, count, handle.job_.get());
    return handle;
}

Workers::Batch::Batch(Batch&& other) noexcept
    : number_(std::exchange(other.number_, 0)), job_(std::move(other.job_))
{
}

Workers::Batch& Workers::Batch::operator=(Batch&& other) noexcept
{
    if (this != &other) {
        Wait();
        number_ = std::exchange(other.number_, 0);
        job_ = std::move(other.job_);
    }
    return *this;
}

void Workers::Batch::Wait()
{
    if (number_ == 0) return;
    if (Pool* pool = Get().pool.get()) pool->Finish(number_);
    number_ = 0;
    job_.reset();
}

} // namespace engine
