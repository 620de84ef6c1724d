#include "platform/physics/PairDispatcher.h"

#include "platform/engine/Workers.h"

#include <LinearMath/btPoolAllocator.h>

#include <thread>

namespace physics {

namespace {

// The pair the calling thread is working out, and for which dispatcher.
struct CurrentPair {
    const PairDispatcher* dispatcher = nullptr;
    int pair = -1;
};
thread_local CurrentPair current;

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

PairDispatcher::PairDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration)
{
}

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                               btDispatcher* dispatcher)
{
    onPool_ = 0;
    changesInTurn_.store(0, std::memory_order_relaxed);
    const int count = pairs->getNumOverlappingPairs();
    // Bullet's own walk where it sorts the pairs first or reports times of impact (one shared
    // minimum), and where there is nothing to share out.
    if (engine::Workers::Threads() <= 1 || count < 2 || info.m_deterministicOverlappingPairs ||
        info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
        return;
    }
    const auto size = static_cast<std::size_t>(count);
    if (capacity_ < size) {
        capacity_ = size * 2;
        finished_ = std::make_unique<std::atomic<bool>[]>(capacity_);
    }
    for (std::size_t i = 0; i < size; ++i) finished_[i].store(false, std::memory_order_relaxed);
    doneBefore_.store(0);
    passCount_ = count;
    btBroadphasePair* pairArray = pairs->getOverlappingPairArrayPtr();
    const btNearCallback nearCallback = getNearCallback();
    inPass_ = true;
    engine::Workers::ForEach(size, [&](std::size_t i) {
        const int pair = static_cast<int>(i);
        current = {this, pair};
        nearCallback(pairArray[i], *this, info);
        current = {};
        Finish(pair);
    });
    inPass_ = false;
    onPool_ = count;
}

void PairDispatcher::Finish(int pair)
{
    // Sequentially consistent throughout: a pair finished out of order is either seen by the
    // thread that finishes the pairs before it, or sees them finished itself.
    finished_[static_cast<std::size_t>(pair)].store(true);
    int done = doneBefore_.load();
    while (done < passCount_ && finished_[static_cast<std::size_t>(done)].load()) {
        if (doneBefore_.compare_exchange_weak(done, done + 1)) ++done;
    }
}

void PairDispatcher::WaitForTurn()
{
    if (!inPass_ || current.dispatcher != this) return;
    changesInTurn_.fetch_add(1, std::memory_order_relaxed);
    for (int i = 1; doneBefore_.load() < current.pair; ++i) {
        Pause();
        if (i % 64 == 0) std::this_thread::yield();
    }
}

btPersistentManifold* PairDispatcher::getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1)
{
    WaitForTurn();
    return btCollisionDispatcher::getNewManifold(body0, body1);
}

void PairDispatcher::releaseManifold(btPersistentManifold* manifold)
{
    WaitForTurn();
    btCollisionDispatcher::releaseManifold(manifold);
}

void* PairDispatcher::allocateCollisionAlgorithm(int size)
{
    // The heap serves any thread; the pool, whose free list is shared, only outside a pass.
    if (inPass_) return btAlignedAlloc(static_cast<std::size_t>(size), 16);
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void PairDispatcher::freeCollisionAlgorithm(void* memory)
{
    if (inPass_ && !m_collisionAlgorithmPoolAllocator->validPtr(memory)) {
        btAlignedFree(memory);
        return;
    }
    WaitForTurn();
    btCollisionDispatcher::freeCollisionAlgorithm(memory);
}

} // namespace physics
