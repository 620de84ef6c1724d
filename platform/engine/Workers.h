#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// Worker threads for per-item work that the frame loop hands out inside one phase, such as the
// cars' vehicle models of a fixed step. A job must touch only its own item's state (and read
// what no job writes), so that results are the same for any number of threads; the calling
// thread takes part and the call returns when every item is done. The threads are started on
// first use, and a forked process starts its own.
class Workers {
public:
    // 1 runs every job on the calling thread. Clamped to 1..64.
    static void SetThreads(int threads);
    static int Threads();

    // job(i) for every i in [0, count), spread over the threads.
    static void ForEach(std::size_t count, const std::function<void(std::size_t)>& job);

    // A batch handed out now and finished later: the calling thread goes on with other work
    // while the threads take the items, and takes part in what is left when it waits. One batch
    // is open at a time (a new one, or a ForEach, first finishes the open one), and a fork
    // finishes it first. With one thread the items run inside Start.
    class Batch {
    public:
        Batch() = default;
        Batch(Batch&& other) noexcept;
        Batch& operator=(Batch&& other) noexcept;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch() { Wait(); }
        // Every item is done when this returns.
        void Wait();

    private:
        friend class Workers;
        std::uint64_t number_ = 0;
        std::unique_ptr<std::function<void(std::size_t)>> job_;
    };
    static Batch Start(std::size_t count, std::function<void(std::size_t)> job);
};

} // namespace engine
