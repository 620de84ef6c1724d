#pragma once

#include <cstddef>
#include <functional>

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
};

} // namespace engine
