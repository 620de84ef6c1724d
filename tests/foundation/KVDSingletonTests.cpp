/*
 * Pins down who holds the per-type instance slot of the singleton bases. A manager enters it
 * either through the base Awake hook or through a lookup made when Instance() is read while the
 * slot is empty; the first one in keeps it until it is destroyed. HookedManager takes the first
 * path and LazyManager blocks it, so the two can be tested apart. The same manager types serve
 * several tests, which therefore rely on nothing surviving from the world of an earlier test.
 */
#include "foundation/KVDSingleton.h"
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Registers itself through the base creation hook, then does its own set-up.
class HookedManager : public KVDSingleton<HookedManager> {
public:
    void Awake() override
    {
        // This call does the registering; without it the class would behave like LazyManager.
        KVDSingleton<HookedManager>::Awake();
        ++awakeCalls;
    }
    // Shows that a manager which lost the slot still ran its Awake to the end.
    int awakeCalls = 0;
};

// Keeps its creation hook to itself: registered only by the first read of Instance().
class LazyManager : public KVDSingleton<LazyManager> {
public:
    // The empty override replaces the base hook, so adding the component leaves the slot alone.
    void Awake() override {}
};

// Reads the hooked manager before any manager's hook has run.
class EarlyReader : public engine::MonoBehaviour {
public:
    void Awake() override { seen = HookedManager::Instance(); }
    // Static because the reader is created inside a scene builder, where the test gets no
    // reference to it. It outlives the world, so a test has to reset it first.
    static inline HookedManager* seen = nullptr;
};

class MultiplayerManager : public KVDPunSingleton<MultiplayerManager> {};

class OtherManager : public KVDSingleton<OtherManager> {};
// A singleton base closed over another type: its object carries no OtherManager.
class Mismatched : public KVDSingleton<OtherManager> {};

class KVDSingletonTest : public ::testing::Test {
protected:
    engine::TestWorld world;
};

// Outside a scene load, Awake runs inside AddComponent, so the order of these calls is the order
// of registration.
HookedManager& AddHooked(const std::string& name)
{
    return engine::GameObject::Create(name).AddComponent<HookedManager>();
}

TEST_F(KVDSingletonTest, FirstRegisteredByHookWinsOverSceneOrder)
{
    // The earlier object in scene order gets its manager second.
    auto& earlier = engine::GameObject::Create("Earlier");
    HookedManager& first = AddHooked("Later");
    HookedManager& second = earlier.AddComponent<HookedManager>();

    EXPECT_EQ(HookedManager::Instance(), &first);
    // The plain lookup goes by scene order and finds the other manager. That the two answers
    // differ proves the hook, and not a lookup, filled the slot.
    EXPECT_EQ(engine::FindObjectOfType<HookedManager>(), &second);
    // The second one is neither destroyed nor disabled; it keeps its own callbacks.
    EXPECT_TRUE(second.enabled());
    EXPECT_EQ(second.awakeCalls, 1);
    // Gives the second manager's later callbacks a chance to run; they must not take the slot
    // over.
    world.RunFrames(2);
    EXPECT_EQ(HookedManager::Instance(), &first);
}

TEST_F(KVDSingletonTest, FirstReadOfInstanceRegistersTheFirstFound)
{
    LazyManager& first = engine::GameObject::Create("A").AddComponent<LazyManager>();
    LazyManager& second = engine::GameObject::Create("B").AddComponent<LazyManager>();
    // No hook has run, so this read does the lookup itself and stores the first manager in scene
    // order.
    EXPECT_EQ(LazyManager::Instance(), &first);

    LazyManager::SetInstance(&second); // ignored while the first is alive
    EXPECT_EQ(LazyManager::Instance(), &first);
}

TEST_F(KVDSingletonTest, InstanceReadBeforeAnyHookInASceneFindsTheFirstObject)
{
    EarlyReader::seen = nullptr;
    engine::SceneManager::RegisterScene("Managers", [](engine::Scene&) {
        // The reader comes first, so its Awake runs while the slot is still empty. The managers
        // already exist by then, since the builder finishes before any Awake, and the lookup can
        // find them.
        engine::GameObject::Create("Reader").AddComponent<EarlyReader>();
        engine::GameObject::Create("First").AddComponent<HookedManager>();
        engine::GameObject::Create("Second").AddComponent<HookedManager>();
    });
    engine::SceneManager::LoadScene("Managers");

    HookedManager* instance = HookedManager::Instance();
    ASSERT_NE(instance, nullptr);
    // Both managers' hooks have run since the early read, and neither displaced what it had
    // stored.
    EXPECT_EQ(EarlyReader::seen, instance);
    EXPECT_EQ(instance->name(), "First");
}

TEST_F(KVDSingletonTest, EmptyWithoutAnObjectThenFindsOneCreatedLater)
{
    EXPECT_EQ(LazyManager::Instance(), nullptr);
    // A repeated miss must stay a miss, and neither read may keep the later object from being
    // found.
    EXPECT_EQ(LazyManager::Instance(), nullptr);

    LazyManager& created = engine::GameObject::Create("Late").AddComponent<LazyManager>();
    EXPECT_EQ(LazyManager::Instance(), &created);
}

TEST_F(KVDSingletonTest, AfterAMissEveryChangeThatBringsAnObjectInIsSeen)
{
    // Each case: what stands before the miss, then the change that brings a manager in.
    struct Case {
        const char* name;
        // Sets the stage and returns the change as a second function, so that the misses can be
        // read between the two.
        std::function<std::function<void()>()> prepare;
    };
    const auto inactiveHolder = [] {
        auto& holder = engine::GameObject::Create("Holder");
        // Deactivated before the manager is added, so the manager is never active and the lookup
        // passes it over.
        holder.SetActive(false);
        holder.AddComponent<LazyManager>();
        return &holder;
    };
    const Case cases[] = {
        {"created", [] { return [] { engine::GameObject::Create("Late").AddComponent<LazyManager>(); }; }},
        {"added to an object", [] {
             auto* object = &engine::GameObject::Create("Plain");
             // The pointer is copied into the returned function because the local variable is gone
             // by the time the change runs.
             return [object] { object->AddComponent<LazyManager>(); };
         }},
        {"activated", [&] {
             engine::GameObject* holder = inactiveHolder();
             return [holder] { holder->SetActive(true); };
         }},
        {"moved out of an inactive parent", [&] {
             engine::GameObject* holder = inactiveHolder();
             auto* child = &engine::GameObject::Create("Child", &holder->transform());
             child->AddComponent<LazyManager>();
             // The holder's own manager stays inactive, so the child's is the one that must be
             // found.
             return [child] { child->transform().SetParent(nullptr); };
         }},
        {"in a loaded scene", [] {
             // Registering a scene creates nothing yet; the builder runs in LoadScene, after the
             // misses.
             engine::SceneManager::RegisterScene("WithManager", [](engine::Scene&) {
                 engine::GameObject::Create("Manager").AddComponent<LazyManager>();
             });
             return [] { engine::SceneManager::LoadScene("WithManager"); };
         }},
    };
    for (const Case& c : cases) {
        engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
        // Clears away the objects of the previous case. Its manager would otherwise still hold the
        // slot, and the reads below would not miss.
        engine::SceneManager::LoadScene("Empty");
        const std::function<void()> change = c.prepare();
        EXPECT_EQ(LazyManager::Instance(), nullptr) << c.name;
        EXPECT_EQ(LazyManager::Instance(), nullptr) << c.name;
        change();
        const LazyManager* found = LazyManager::Instance();
        EXPECT_NE(found, nullptr) << c.name;
        // Comparing with a fresh lookup rules out a stale pointer from an earlier case.
        EXPECT_EQ(found, engine::FindObjectOfType<LazyManager>()) << c.name;
    }
}

TEST_F(KVDSingletonTest, InactiveObjectsAreNotFound)
{
    auto& holder = engine::GameObject::Create("Holder");
    holder.SetActive(false);
    holder.AddComponent<LazyManager>();
    EXPECT_EQ(LazyManager::Instance(), nullptr);
}

TEST_F(KVDSingletonTest, DestroyedInstanceIsReplacedByTheNextObject)
{
    HookedManager& first = AddHooked("First");
    ASSERT_EQ(HookedManager::Instance(), &first);

    engine::Destroy(first.gameObject());
    // Destroy takes effect when the frame runs, so the slot is checked after it.
    world.RunFrame();
    EXPECT_EQ(HookedManager::Instance(), nullptr);

    // The emptied slot is open again, and the new manager's hook takes it.
    HookedManager& next = AddHooked("Next");
    EXPECT_EQ(HookedManager::Instance(), &next);
}

TEST_F(KVDSingletonTest, DestroyedInstanceIsReplacedByLookup)
{
    LazyManager& first = engine::GameObject::Create("A").AddComponent<LazyManager>();
    LazyManager& second = engine::GameObject::Create("B").AddComponent<LazyManager>();
    ASSERT_EQ(LazyManager::Instance(), &first);

    // Destroys the component and leaves its object alive. The second manager never registered, so
    // the next read has to look it up.
    engine::Destroy(first);
    world.RunFrame();
    EXPECT_EQ(LazyManager::Instance(), &second);
}

TEST_F(KVDSingletonTest, SceneUnloadEmptiesTheSlot)
{
    engine::SceneManager::RegisterScene("Track", [](engine::Scene&) {
        engine::GameObject::Create("TrackManager").AddComponent<HookedManager>();
    });
    engine::SceneManager::RegisterScene("Menu", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Track");
    ASSERT_NE(HookedManager::Instance(), nullptr);

    // No frame is run afterwards: loading the other scene must by itself destroy the manager and
    // empty the slot.
    engine::SceneManager::LoadScene("Menu");
    EXPECT_EQ(HookedManager::Instance(), nullptr);
}

TEST_F(KVDSingletonTest, MultiplayerBaseHasTheSameRules)
{
    EXPECT_EQ(MultiplayerManager::Instance(), nullptr);
    auto& first = engine::GameObject::Create("A").AddComponent<MultiplayerManager>();
    engine::GameObject::Create("B").AddComponent<MultiplayerManager>();
    // The second component was added later and does not displace the first.
    EXPECT_EQ(MultiplayerManager::Instance(), &first);
}

TEST_F(KVDSingletonTest, HookOnAnObjectWithoutItsTypeThrowsAndRegistersNothing)
{
    std::vector<std::string> logged;
    engine::Log::SetHandler([&logged](engine::LogType, const std::string& message) {
        logged.push_back(message);
    });
    // The exception from the hook does not reach the test; it arrives as a single logged message,
    // which is why a handler collects the log.
    engine::GameObject::Create("Wrong").AddComponent<Mismatched>();
    engine::Log::SetHandler({});

    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Component of type '(anonymous namespace)::OtherManager' is missing"),
              std::string::npos)
        << logged[0];
    EXPECT_EQ(OtherManager::Instance(), nullptr);
}

} // namespace
