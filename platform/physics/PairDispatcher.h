#pragma once

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace physics {

// Bullet's collision dispatcher with the pairs' contacts worked out on the worker pool
// (engine::Workers). A pair's algorithms write their own state and their own manifolds' points;
// what the pairs share is the dispatcher's list of manifolds (whose order the solver follows)
// and its memory pools. Those change only in the pairs' order: a pair that is about to create
// or release a manifold, or to give memory back to a pool, first waits until every pair before
// it is done, and the algorithms a pair creates during the pass come from the heap. So the
// contacts and the manifold list come out as one thread makes them, for any number of threads.
class PairDispatcher final : public btCollisionDispatcher {
public:
    explicit PairDispatcher(btCollisionConfiguration* configuration);

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* memory) override;

    // How many pairs the last step worked out on the pool, and how many shared changes they
    // made in their turn (for tests).
    int PairsOnPoolLastStep() const { return onPool_; }
    int ChangesInTurnLastStep() const { return changesInTurn_.load(std::memory_order_relaxed); }

private:
    // Returns once every pair before the calling thread's is done (at once outside a pass).
    void WaitForTurn();
    void Finish(int pair);

    // Set and cleared by the stepping thread around the pass (the pool orders both against
    // the pairs' work).
    bool inPass_ = false;
    int passCount_ = 0;
    int onPool_ = 0;
    std::atomic<int> changesInTurn_{0};
    // Pairs [0, doneBefore_) are finished; finished_[i] marks pair i finished out of order.
    std::atomic<int> doneBefore_{0};
    std::unique_ptr<std::atomic<bool>[]> finished_;
    std::size_t capacity_ = 0;
};

} // namespace physics
