#include "platform/engine/Workers.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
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
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void Run(std::size_t count, const std::function<void(std::size_t)>& job)
    {
        std::uint64_t batch = 0;
        {
            std::lock_guard lock(mutex_);
            batch = ++batch_;
            job_ = &job;
            count_ = count;
            remaining_.store(count, std::memory_order_relaxed);
            claims_.store(batch << 32, std::memory_order_release);
        }
        wake_.notify_all();
        Drain(batch, &job, count);
        // The items other threads took: a short spin, as they are short, then sleep.
        for (int spin = 0; spin < 1000 && remaining_.load(std::memory_order_acquire) != 0; ++spin) Pause();
        if (remaining_.load(std::memory_order_acquire) != 0) {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [this] { return remaining_.load(std::memory_order_acquire) == 0; });
        }
    }

private:
    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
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
    std::atomic<std::uint64_t> claims_{0}; // batch << 32 | next item
    std::atomic<std::size_t> remaining_{0};
};

struct State {
    int threads = 1;
    std::unique_ptr<Pool> pool;
    bool forkHandler = false;
};

State& Get()
{
    static State state;
    return state;
}

// A forked process has only the thread that forked: the copy's pool has no threads behind it.
void ForgetPoolInChild()
{
    static_cast<void>(Get().pool.release());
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
        for (std::size_t i = 0; i < count; ++i) job(i);
        return;
    }
    if (!state.pool) {
        if (!state.forkHandler) {
            pthread_atfork(nullptr, nullptr, &ForgetPoolInChild);
            state.forkHandler = true;
        }
        state.pool = std::make_unique<Pool>(state.threads);
    }
    state.pool->Run(count, job);
}

} // namespace engine
