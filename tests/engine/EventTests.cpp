/*
 * Checks what an Event does when its listeners change it, or invoke it again, while it is being
 * dispatched. Removals and clearing take effect within the running dispatch, while additions wait
 * for the next one. The listeners write to local vectors or counters in the order they are called,
 * and the tests compare those.
 */
#include "platform/engine/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Event;
using ::testing::ElementsAre;

TEST(Event, ListenersMayRemoveThemselvesAndOthersDuringDispatch)
{
    Event<int> onLap;
    std::vector<std::string> calls;
    // Both ids are captured by reference, since neither is known yet when the first listener is
    // made. They have to be set before the first Invoke.
    Event<int>::ListenerId second = 0;
    Event<int>::ListenerId first = onLap.Add([&](int lap) {
        calls.push_back("first " + std::to_string(lap));
        onLap.Remove(first);  // itself
        onLap.Remove(second); // a later one: not called after its removal
    });
    second = onLap.Add([&](int lap) { calls.push_back("second " + std::to_string(lap)); });
    onLap.Add([&](int lap) { calls.push_back("third " + std::to_string(lap)); });

    onLap.Invoke(1);
    onLap.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("first 1", "third 1", "third 2"));
}

TEST(Event, ListenerAddedDuringDispatchIsCalledFromTheNextOne)
{
    Event<> onStart;
    int late = 0;
    int early = 0;
    onStart.Add([&] {
        ++early;
        // Adds just one listener. Without the condition the second dispatch would add another, and
        // the count at the end would be 3 instead of 2.
        if (early == 1) onStart.Add([&] { ++late; });
    });
    onStart.Invoke();
    EXPECT_EQ(late, 0);
    onStart.Invoke();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(onStart.ListenerCount(), 2u);
}

TEST(Event, ClearingDuringDispatchStopsTheRestAndSubscriptionsRemoveThemselves)
{
    Event<const std::string&> onName;
    std::vector<std::string> seen;
    onName.Add([&](const std::string& n) {
        seen.push_back("a:" + n);
        onName.Clear();
    });
    onName.Add([&](const std::string& n) { seen.push_back("b:" + n); });
    onName.Invoke("x");
    EXPECT_THAT(seen, ElementsAre("a:x"));
    EXPECT_FALSE(onName.HasListeners());

    {
        // The subscription lives until the end of this block and takes its listener with it, so
        // "z" reaches nobody.
        auto subscription = onName.Subscribe([&](const std::string& n) { seen.push_back("s:" + n); });
        onName.Invoke("y");
    }
    onName.Invoke("z");
    EXPECT_THAT(seen, ElementsAre("a:x", "s:y"));

    // A subscription that outlives its event is harmless.
    Event<const std::string&>::Subscription outliving;
    {
        Event<const std::string&> shortLived;
        outliving = shortLived.Subscribe([](const std::string&) {});
    }
    outliving.Unsubscribe();
    onName.Remove(12345); // unknown ids are ignored
}

TEST(Event, NestedDispatchSeesTheSameRules)
{
    Event<int> onDepth;
    std::vector<int> depths;
    onDepth.Add([&](int depth) {
        depths.push_back(depth);
        // Invokes the event from inside its own listener. Depths 0 and 1 go one deeper and depth 2
        // ends the recursion.
        if (depth < 2) onDepth.Invoke(depth + 1);
    });
    onDepth.Invoke(0);
    EXPECT_THAT(depths, ElementsAre(0, 1, 2));
}
