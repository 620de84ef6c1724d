/*
 * Checks the order in which the engine calls behaviours, routines and systems through frames,
 * scene loads, activation and destruction. Probes and systems append a line to the shared list
 * "recorded", and a test clears it before the part it is about and then compares the whole list,
 * so an extra, absent or misplaced call fails. The fixture runs on a virtual clock at 50 frames
 * per second with one fixed step in each frame, which makes the sequences exact. Most tests first
 * run a frame to get the Start calls out of the way.
 */
#include "platform/engine/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Every callback and routine step of the probes below, in order.
std::vector<std::string> recorded;

void Record(const std::string& what) { recorded.push_back(what); }

// Records waking, starting and teardown at all times, but the three callbacks that come with the
// frames just when recordSteps is set, so that tests of the lifecycle aren't filled with steps.
class Probe : public Behaviour {
public:
    explicit Probe(std::string label) : label_(std::move(label)) {}
    void Awake() override { Record(label_ + ".Awake"); }
    void OnEnable() override { Record(label_ + ".OnEnable"); }
    void Start() override { Record(label_ + ".Start"); }
    void FixedUpdate() override
    {
        if (recordSteps) Record(label_ + ".FixedUpdate");
    }
    void Update() override
    {
        if (recordSteps) Record(label_ + ".Update");
    }
    void LateUpdate() override
    {
        if (recordSteps) Record(label_ + ".LateUpdate");
    }
    void OnDisable() override { Record(label_ + ".OnDisable"); }
    void OnDestroy() override { Record(label_ + ".OnDestroy"); }

    bool recordSteps = false;

private:
    std::string label_;
};

// Watches the frame phases through the frame systems and routines.
class PhaseRoutines : public Behaviour {
public:
    void Start() override
    {
        // Start runs each routine up to its first wait. A frame therefore has to pass before the
        // recorded order shows a full round of all three.
        StartCoroutine(Frames());
        StartCoroutine(EndOfFrames());
        StartCoroutine(FixedSteps());
    }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void FixedUpdate() override { Record("FixedUpdate"); }

private:
    Routine Frames()
    {
        while (true) {
            // The wait stands before the record, here and in the two routines below, so each line
            // marks the moment of resuming and nothing is recorded by the start call.
            co_await NextFrame();
            Record("routine");
        }
    }
    Routine EndOfFrames()
    {
        while (true) {
            co_await WaitForEndOfFrame();
            Record("endOfFrame");
        }
    }
    Routine FixedSteps()
    {
        while (true) {
            co_await WaitForFixedUpdate();
            Record("afterFixed");
        }
    }
};

class Lifecycle : public ::testing::Test {
protected:
    // The list is global and outlives a test, so lines from the test before have to go.
    Lifecycle() { recorded.clear(); }
    TestWorld world{50}; // one fixed step per frame
};

} // namespace

TEST_F(Lifecycle, SceneObjectsAllWakeInSceneOrderBeforeAnyStart)
{
    SceneManager::RegisterScene("Track", [](Scene&) {
        GameObject& a = GameObject::Create("A");
        a.AddComponent<Probe>("A");
        GameObject& child = GameObject::Create("A1", &a.transform());
        child.AddComponent<Probe>("A1");
        GameObject& b = GameObject::Create("B");
        b.AddComponent<Probe>("B");
        // Built inactive: woken only when activated.
        GameObject& hidden = GameObject::Create("Hidden");
        hidden.AddComponent<Probe>("Hidden");
        hidden.SetActive(false);
        // Nothing wakes while the scene is being built.
        EXPECT_TRUE(recorded.empty());
    });
    // The listener runs after the whole scene has woken, which puts its line behind the last
    // OnEnable.
    SceneManager::sceneLoaded().Add([](Scene& scene, LoadSceneMode) { Record("loaded " + scene.name()); });

    SceneManager::LoadScene("Track");
    EXPECT_THAT(recorded, ElementsAre("A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable",
                                      "loaded Track"));
    recorded.clear();
    // Start isn't part of loading: it comes with the next frame. "Hidden" is absent from both
    // lists because it is not activated.
    world.RunFrame();
    EXPECT_THAT(recorded, ElementsAre("A.Start", "A1.Start", "B.Start"));
    EXPECT_EQ(SceneManager::activeSceneName(), "Track");
}

TEST_F(Lifecycle, FrameOrderOfCallbacksRoutinesAndSystems)
{
    // The systems are added in another order than they run in. Their phase decides the place, not
    // the order of adding.
    SystemHandle physics = Engine::AddSystem(FramePhase::FixedStep, [] { Record("physics"); });
    SystemHandle input = Engine::AddSystem(FramePhase::BeginFrame, [] { Record("begin"); });
    SystemHandle render = Engine::AddSystem(FramePhase::Render, [] { Record("render"); });
    GameObject::Create("Phases").AddComponent<PhaseRoutines>();
    world.RunFrame(); // Start, routines started
    recorded.clear();
    world.RunFrame();
    // The fixed step comes first: callbacks, then the system, then routines waiting for it.
    // Routines waiting for the next frame resume between Update and LateUpdate, and those waiting
    // for the end of the frame come after rendering.
    EXPECT_THAT(recorded, ElementsAre("begin", "FixedUpdate", "physics", "afterFixed", "Update", "routine",
                                      "LateUpdate", "render", "endOfFrame"));
    // Removing a system takes it out of the loop.
    physics.Reset();
    recorded.clear();
    world.RunFrame();
    EXPECT_THAT(recorded, ElementsAre("begin", "FixedUpdate", "afterFixed", "Update", "routine", "LateUpdate", "render",
                                      "endOfFrame"));
}

TEST_F(Lifecycle, StallSystemsRunBeforeSceneBuildsClockSleepsAndShutdownOnly)
{
    SceneManager::RegisterScene("Track", [](Scene&) { Record("build"); });
    // Work for the next BeginFrame, by which a case can ask for a scene load from inside a frame.
    std::function<void()> inFrame;
    SystemHandle stall = Engine::AddSystem(FramePhase::BeforeStall, [] { Record("stall"); });
    SystemHandle begin = Engine::AddSystem(FramePhase::BeginFrame, [&] {
        Record("begin");
        // The exchange empties inFrame before the call, so the work is done once and not again in
        // the following frames.
        if (inFrame) std::exchange(inFrame, {})();
    });
    AsyncOperation held;
    // The cases run in this order on one engine: the load held back in one is let go in the next,
    // and the shutdown has to stay last.
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
    } cases[] = {
        {"a frame on the virtual clock", [&] { world.RunFrame(); }, {"begin"}},
        {"a load asked for in a frame",
         [&] {
             inFrame = [] { SceneManager::LoadScene("Track"); };
             world.RunFrame();
         },
         {"begin", "stall", "build"}},
        {"a background load held back",
         [&] {
             inFrame = [&] {
                 held = SceneManager::LoadSceneAsync("Track");
                 held.SetAllowSceneActivation(false);
             };
             // No stall is announced in either frame, since a load that is held back builds
             // nothing yet.
             world.RunFrames(2);
         },
         {"begin", "begin"}},
        {"the held load let go",
         [&] {
             // The build takes place in the frame that follows, after its BeginFrame, and the
             // stall systems run just before it.
             held.SetAllowSceneActivation(true);
             world.RunFrame();
         },
         {"begin", "stall", "build"}},
        // A tenth of a second ahead of the clock: the frame waits for its time.
        {"the real clock ahead of the frame rate",
         [&] {
             Application::SetTargetFrameRate(10);
             Engine::UseRealClock();
             world.RunFrame();
             // Puts the virtual clock and then the frame rate back for the case that follows.
             Engine::UseVirtualClock();
             Application::SetTargetFrameRate(50);
         },
         {"stall", "begin"}},
        {"shutdown", [] { Engine::Shutdown(); }, {"stall"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.clear();
        c.run();
        EXPECT_EQ(recorded, c.expected);
    }
}

TEST_F(Lifecycle, AddComponentWakesAtOnceAndStartPrecedesTheFirstStep)
{
    GameObject& go = GameObject::Create("Car");
    Probe& probe = go.AddComponent<Probe>("P");
    // Awake and OnEnable were already recorded inside AddComponent. This affects just the steps of
    // the coming frames.
    probe.recordSteps = true;
    EXPECT_THAT(recorded, ElementsAre("P.Awake", "P.OnEnable"));
    recorded.clear();
    world.RunFrame();
    // Start comes ahead of FixedUpdate, the first step of a frame, and not merely ahead of Update.
    EXPECT_THAT(recorded, ElementsAre("P.Start", "P.FixedUpdate", "P.Update", "P.LateUpdate"));

    // Added inactive: no Awake until activation, and a disabled behaviour wakes without OnEnable.
    recorded.clear();
    GameObject& idle = GameObject::Create("Idle");
    // Has to be done before the component is added, since adding to an active object wakes it at
    // once.
    idle.SetActive(false);
    idle.AddComponent<Probe>("I");
    EXPECT_TRUE(recorded.empty());
    idle.SetActive(true);
    EXPECT_THAT(recorded, ElementsAre("I.Awake", "I.OnEnable"));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoStepsAndStartsWhenEnabled)
{
    GameObject& go = GameObject::Create("Car");
    Probe& probe = go.AddComponent<Probe>("P");
    probe.recordSteps = true;
    probe.SetEnabled(false);
    world.RunFrames(3);
    // Three frames go by without a Start: it stays due until the behaviour is enabled.
    EXPECT_THAT(recorded, ElementsAre("P.Awake", "P.OnEnable", "P.OnDisable"));
    recorded.clear();
    probe.SetEnabled(true);
    world.RunFrame();
    EXPECT_THAT(recorded, ElementsAre("P.OnEnable", "P.Start", "P.FixedUpdate", "P.Update", "P.LateUpdate"));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoMissing)
{
    GameObject& go = GameObject::Create("Car");
    GameObject& wheel = GameObject::Create("Wheel", &go.transform());
    Probe& probe = go.AddComponent<Probe>("P");
    wheel.AddComponent<Probe>("W");
    // The handles are made while the objects exist. After the frame below the plain references
    // dangle, and the handles alone can tell that the objects are gone.
    Ref<GameObject> goRef(go);
    Ref<Probe> probeRef(probe);
    Ref<GameObject> wheelRef(wheel);
    world.RunFrame();
    recorded.clear();

    probe.recordSteps = true;
    Destroy(go);
    EXPECT_TRUE(goRef); // still there until the frame ends
    world.RunFrame();
    // The object still gets all its steps in the frame in which it goes. Then the parent is torn
    // down before its child, each with OnDisable before OnDestroy.
    EXPECT_THAT(recorded, ElementsAre("P.FixedUpdate", "P.Update", "P.LateUpdate", "P.OnDisable", "P.OnDestroy",
                                      "W.OnDisable", "W.OnDestroy"));
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(wheelRef);
    EXPECT_TRUE(goRef == nullptr);
    // Access through a handle whose object is gone throws instead of touching freed memory.
    EXPECT_THROW(probeRef->recordSteps = false, MissingReferenceException);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
}

TEST_F(Lifecycle, TimedDestroyAndComponentDestroy)
{
    GameObject& go = GameObject::Create("Car");
    Ref<Probe> a(go.AddComponent<Probe>("A"));
    go.AddComponent<Probe>("B");
    // Destroys the component alone: the object and its second probe stay.
    Destroy(*a);
    world.RunFrame();
    EXPECT_FALSE(a);
    EXPECT_EQ(go.GetComponents<Probe>().size(), 1u);

    Ref<GameObject> timed(GameObject::Create("Timed"));
    Destroy(*timed, 0.5f);
    // 0.45 s falls short of the delay of 0.5 s, and the further 0.1 s goes past it. Both checks
    // keep a distance of more than one frame of 0.02 s from the deadline.
    world.RunFor(0.45f);
    EXPECT_TRUE(timed);
    world.RunFor(0.1f);
    EXPECT_FALSE(timed);
}

TEST_F(Lifecycle, RoutineIsKilledWithItsOwner)
{
    struct Counter : Behaviour {
        int steps = 0;
        Coroutine handle;
        void Start() override { handle = StartCoroutine(Count()); }
        Routine Count()
        {
            while (true) {
                // Counts before it waits, so the start call gives 1 in the first frame, and
                // resuming in the second and third gives 3.
                ++steps;
                co_await NextFrame();
            }
        }
    };
    GameObject& go = GameObject::Create("Owner");
    Counter& counter = go.AddComponent<Counter>();
    world.RunFrames(3);
    EXPECT_EQ(counter.steps, 3); // the first step runs inside the start call
    // Copied out because the component that holds it is destroyed with its owner.
    Coroutine handle = counter.handle;
    EXPECT_TRUE(handle.IsRunning());
    Destroy(go);
    world.RunFrames(2);
    EXPECT_FALSE(handle.IsRunning());
    handle.Stop(); // stale: harmless
    // The handle still tests true when its routine is gone, so IsRunning is the one to ask whether
    // it is alive.
    EXPECT_TRUE(handle);
}

TEST_F(Lifecycle, HeldAsyncLoadActivatesOnlyWhenAllowed)
{
    SceneManager::RegisterScene("Menu", [](Scene&) { GameObject::Create("MenuRoot").AddComponent<Probe>("Menu"); });
    SceneManager::RegisterScene("Track", [](Scene&) { GameObject::Create("TrackRoot").AddComponent<Probe>("Track"); });
    SceneManager::LoadScene("Menu");
    GameObject& keeper = GameObject::Create("Keeper");
    keeper.AddComponent<Probe>("Keeper");
    DontDestroyOnLoad(keeper);
    world.RunFrame();
    recorded.clear();

    AsyncOperation op = SceneManager::LoadSceneAsync("Track");
    // Has to be set before a frame runs, or the load could finish in it.
    op.SetAllowSceneActivation(false);
    bool completed = false;
    op.completed().Add([&] { completed = true; });
    EXPECT_EQ(op.progress(), 0.0f);
    world.RunFrames(30);
    // Progress stops at 0.9 however many frames pass. The rest stands for the activation, and 1.0
    // is reached when that is done.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_FALSE(op.isDone());
    EXPECT_FALSE(completed);
    EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
    // While the load is held, the old scene keeps running untouched and nothing of the new one has
    // woken.
    EXPECT_TRUE(recorded.empty());

    op.SetAllowSceneActivation(true);
    world.RunFrame();
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(op.progress(), 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(SceneManager::activeSceneName(), "Track");
    // The old scene is torn down completely before the new one wakes. The keeper has a probe too,
    // and its absence from the list shows that it was left alone.
    EXPECT_THAT(recorded, ElementsAre("Menu.OnDisable", "Menu.OnDestroy", "Track.Awake", "Track.OnEnable"));
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(Lifecycle, InstantiateWakesTheWholeCopyAfterItsBuilderInsideTheCall)
{
    // Keeps what it sees in Awake, so the test can tell that the number and the position were
    // already set by then.
    struct Seat : Behaviour {
        int number = 0;
        Vector3 seenAt;
        void Awake() override
        {
            seenAt = transform().position();
            Record("Seat.Awake " + std::to_string(number));
        }
        void OnEnable() override { Record("Seat.OnEnable"); }
    };
    Templates::Register("Cars/Stock", [](GameObject& root) {
        Seat& seat = root.AddComponent<Seat>();
        seat.number = 7; // set before Awake, as scene data is
        // Switching off and on before waking must leave no trace: OnEnable is expected once, after
        // Awake.
        seat.SetEnabled(false);
        seat.SetEnabled(true);
        GameObject::Create("Wheel", &root.transform()).AddComponent<Probe>("Wheel");
        EXPECT_TRUE(recorded.empty());
    });
    // The builder, the placing and the waking all happen inside this call, so the list is complete
    // when it returns.
    GameObject& car = Instantiate("Cars/Stock", Vector3(1.0f, 2.0f, 3.0f), Quaternion::identity);
    // The name comes from the last part of the template's path, with "(Clone)" added.
    EXPECT_EQ(car.name, "Stock(Clone)");
    EXPECT_THAT(recorded, ElementsAre("Seat.Awake 7", "Seat.OnEnable", "Wheel.Awake", "Wheel.OnEnable"));
    EXPECT_TRUE(car.GetComponent<Seat>()->seenAt == Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_THROW(Instantiate("Cars/Missing"), MissingReferenceException);
}

TEST_F(Lifecycle, ExceptionsInCallbacksAreLoggedAndTheFrameGoesOn)
{
    struct Faulty : Behaviour {
        // A throwing Awake doesn't take the behaviour out of the frame: its Update is still called
        // and logs the second message.
        void Awake() override { throw MissingReferenceException("no body"); }
        void Update() override { throw std::runtime_error("bad update"); }
    };
    std::vector<std::string> logged;
    Log::SetHandler([&](LogType type, const std::string& text) {
        if (type == LogType::Exception) logged.push_back(text);
    });
    GameObject& go = GameObject::Create("Faulty");
    go.AddComponent<Faulty>();
    // Comes after the faulty component on the same object, so its steps show that the engine went
    // on to the next behaviour after the exception.
    Probe& after = go.AddComponent<Probe>("After");
    after.recordSteps = true;
    recorded.clear();
    world.RunFrame();
    // The handler refers to the local list "logged", so it has to be removed before the test ends.
    Log::SetHandler({});
    EXPECT_THAT(logged, ElementsAre("no body", "bad update"));
    EXPECT_THAT(recorded, ElementsAre("After.Start", "After.FixedUpdate", "After.Update", "After.LateUpdate"));
}

TEST_F(Lifecycle, LoadRequestedInsideAFrameHappensAtItsEnd)
{
    struct Loader : Behaviour {
        void Update() override
        {
            // Asks once, in the second of three frames. The scene named in the record is still the
            // old one, and in the third frame the loader no longer exists.
            if (Time::frameCount() == 2) {
                SceneManager::LoadScene("Next");
                Record("requested in " + SceneManager::activeSceneName());
            }
        }
    };
    SceneManager::RegisterScene("First", [](Scene&) { GameObject::Create("Loader").AddComponent<Loader>(); });
    SceneManager::RegisterScene("Next", [](Scene&) { Record("building Next"); });
    SceneManager::LoadScene("First");
    world.RunFrames(3);
    EXPECT_THAT(recorded, ElementsAre("requested in First", "building Next"));
    EXPECT_EQ(SceneManager::activeSceneName(), "Next");
    EXPECT_EQ(FindObjectOfType<Loader>(), nullptr);

    // An unknown scene is an error, not a crash, and the scene stays.
    SceneManager::LoadScene("Nowhere");
    // For an unknown scene the returned operation tests false.
    EXPECT_FALSE(SceneManager::LoadSceneAsync("Nowhere"));
    EXPECT_EQ(SceneManager::activeSceneName(), "Next");
}

namespace {

// Changes the hierarchy from its Update, once.
class Rearranger : public Behaviour {
public:
    std::function<void()> change;
    void Update() override
    {
        if (change) std::exchange(change, nullptr)();
    }
};

} // namespace

TEST_F(Lifecycle, HierarchyChangesInsideAPhaseShowInTheRestOfItAndInLaterFrames)
{
    // This object is the first root, so its Update makes the changes before the other objects have
    // had their turn in that phase.
    GameObject& first = GameObject::Create("First");
    auto& rearranger = first.AddComponent<Rearranger>();
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Probe>("H").recordSteps = true;
    GameObject& shelf = GameObject::Create("Shelf");
    shelf.SetActive(false);
    GameObject& moved = GameObject::Create("Moved");
    moved.AddComponent<Probe>("M").recordSteps = true;
    GameObject& last = GameObject::Create("Last");
    last.AddComponent<Probe>("L").recordSteps = true;
    // Uses up the Start calls of the probes, so that they don't appear in the lists below.
    world.RunFrame();
    recorded.clear();

    // Deactivated and moved under an inactive parent before their turn: skipped at once; a new
    // object waits for the next frame's Start and steps.
    rearranger.change = [&] {
        hidden.SetActive(false);
        moved.transform().SetParent(&shelf.transform());
        GameObject::Create("New").AddComponent<Probe>("N").recordSteps = true;
    };
    world.RunFrame();
    // The fixed steps came before the change and are complete. The OnDisable and waking lines are
    // recorded inside the calls that cause them, and of the probes just "L" is left to be stepped.
    EXPECT_THAT(recorded, ElementsAre("H.FixedUpdate", "M.FixedUpdate", "L.FixedUpdate", "H.OnDisable", "M.OnDisable",
                                      "N.Awake", "N.OnEnable", "L.Update", "L.LateUpdate"));
    recorded.clear();
    world.RunFrame();
    EXPECT_THAT(recorded, ElementsAre("N.Start", "L.FixedUpdate", "N.FixedUpdate", "L.Update", "N.Update",
                                      "L.LateUpdate", "N.LateUpdate"));

    // Sibling order and reactivation are followed from the next phase on.
    recorded.clear();
    rearranger.change = [&] {
        // Moves "L" ahead of the object that is making the change while the Update phase is under
        // way. It must still get its Update in this phase, and get it once.
        last.transform().SetAsFirstSibling();
        shelf.SetActive(true);
    };
    world.RunFrame();
    // "M" was reactivated during Update and joins from LateUpdate on, at its place under the shelf
    // between "L" and "N". It has no Start here, because it was started in the first frame.
    EXPECT_THAT(recorded, ElementsAre("L.FixedUpdate", "N.FixedUpdate", "M.OnEnable", "L.Update", "N.Update",
                                      "L.LateUpdate", "M.LateUpdate", "N.LateUpdate"));
}
