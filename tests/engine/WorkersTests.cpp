#include "platform/engine/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct ThreadsForTest {
    ~ThreadsForTest() { engine::Workers::SetThreads(1); }
};

bool AllDone(const std::vector<int>& items)
{
    return std::all_of(items.begin(), items.end(), [](int done) { return done == 1; });
}

// A batch handed out and waited for later has every item done, once, when it is waited for; a
// new batch, a ForEach or dropping the handle first finishes the open one.
TEST(Workers, AStartedBatchIsFinishedByItsWaitTheNextBatchOrItsEnd)
{
    ThreadsForTest reset;
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        engine::Workers::SetThreads(threads);
        std::vector<int> first(500, 0);
        std::vector<int> second(500, 0);
        std::vector<int> third(500, 0);
        engine::Workers::Batch a = engine::Workers::Start(first.size(), [&first](std::size_t i) { ++first[i]; });
        engine::Workers::Batch b = engine::Workers::Start(second.size(), [&second](std::size_t i) { ++second[i]; });
        EXPECT_TRUE(AllDone(first));
        engine::Workers::ForEach(third.size(), [&third](std::size_t i) { ++third[i]; });
        EXPECT_TRUE(AllDone(second));
        EXPECT_TRUE(AllDone(third));
        a.Wait();
        b.Wait();
        EXPECT_TRUE(AllDone(first) && AllDone(second));

        std::vector<int> dropped(500, 0);
        {
            engine::Workers::Batch c = engine::Workers::Start(dropped.size(), [&dropped](std::size_t i) { ++dropped[i]; });
        }
        EXPECT_TRUE(AllDone(dropped));
    }
}

} // namespace
