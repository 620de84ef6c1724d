/*
 * Checks how objects and components are found by type, name, path and tag, and that the answers
 * stay right while scenes load, objects become persistent and the hierarchy changes. The tests
 * build a TestWorld and then act through the engine's static functions, so all calls in a test
 * work on the same engine state. Tagged components carry a label, and comparing labels checks both
 * which components were found and in what order. Layers and additive scenes are covered as well.
 */
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Tagged : Behaviour {
    explicit Tagged(std::string label_) : label(std::move(label_)) {}
    std::string label;
};

// Keeps the order of the search result, so comparing the returned list checks the order too.
std::vector<std::string> Labels(const std::vector<Tagged*>& found)
{
    std::vector<std::string> labels;
    for (const Tagged* t : found) labels.push_back(t->label);
    return labels;
}

} // namespace

TEST(FindAndPersistence, FindByTypeGoesInSceneOrderWithThePersistentSceneLast)
{
    TestWorld world;
    // The builder runs again on each load of "Menu" and makes four new Tagged components, one of
    // them on an inactive object.
    SceneManager::RegisterScene("Menu", [](Scene&) {
        GameObject& first = GameObject::Create("First");
        first.AddComponent<Tagged>("first");
        GameObject::Create("Inner", &first.transform()).AddComponent<Tagged>("inner");
        GameObject& off = GameObject::Create("Off");
        off.AddComponent<Tagged>("off");
        off.SetActive(false);
        GameObject::Create("Last").AddComponent<Tagged>("last");
    });
    GameObject& keeper = GameObject::Create("Keeper");
    keeper.AddComponent<Tagged>("keeper");
    // Has to come before the load, which would otherwise destroy the keeper along with the scene
    // it was made in.
    DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("Menu");

    // The keeper was made before the others but comes last, because the persistent scene is
    // searched after the loaded one. A child follows its parent, ahead of the next root.
    EXPECT_EQ(Labels(FindObjectsOfType<Tagged>()), (std::vector<std::string>{"first", "inner", "last", "keeper"}));
    // Passing true takes in inactive objects, and "off" then appears at its own place in the order
    // instead of at the end.
    EXPECT_EQ(Labels(FindObjectsOfType<Tagged>(true)),
              (std::vector<std::string>{"first", "inner", "off", "last", "keeper"}));
    EXPECT_EQ(FindObjectOfType<Tagged>()->label, "first");
    EXPECT_EQ(GameObject::Find("Off"), nullptr);
    ASSERT_NE(GameObject::Find("First/Inner"), nullptr);
    // A plain name finds a child as well as a root, while the path above names the parent too.
    EXPECT_EQ(&GameObject::Find("Inner")->scene(), &SceneManager::GetActiveScene());
    EXPECT_EQ(keeper.scene().name(), "DontDestroyOnLoad");
    // The persistent scene exists by now but is not counted.
    EXPECT_EQ(SceneManager::sceneCount(), 1);

    // A reload replaces the scene's objects and keeps the persistent one.
    Ref<Tagged> oldFirst(FindObjectOfType<Tagged>());
    SceneManager::LoadScene("Menu");
    EXPECT_FALSE(oldFirst);
    // Three active components from the new build and the keeper.
    EXPECT_EQ(FindObjectsOfType<Tagged>().size(), 4u);

    // Moved back into the active scene, the keeper goes with its next unload.
    Ref<GameObject> kept(&keeper);
    MoveGameObjectToScene(keeper, SceneManager::GetActiveScene());
    EXPECT_EQ(keeper.scene().name(), "Menu");
    EXPECT_EQ(FindObjectsOfType<Tagged>().size(), 4u);
    SceneManager::LoadScene("Menu");
    // The plain reference to the keeper dangles from here on, so the question goes to the Ref.
    EXPECT_FALSE(kept);
    EXPECT_EQ(FindObjectsOfType<Tagged>().size(), 3u);
}

TEST(FindAndPersistence, OnlyRootsBecomePersistentAndTagsAndLayersAreFound)
{
    TestWorld world;
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child", &root.transform());
    DontDestroyOnLoad(child); // refused: not a root
    EXPECT_EQ(child.scene().name(), "Untitled");
    DontDestroyOnLoad(root.transform()); // a component of a root counts
    // The whole tree moves with its root, so the child that was refused on its own is now
    // persistent too.
    EXPECT_EQ(child.scene().name(), "DontDestroyOnLoad");

    child.tag = "Player";
    EXPECT_EQ(GameObject::FindWithTag("Player"), &child);
    // The child's tag was changed above, so the root is the one object left with the default tag.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
    EXPECT_TRUE(child.CompareTag("Player"));

    LayerMask::SetLayerName(8, "Cars");
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // A mask has one bit for each layer: "Cars" is layer 8 and gives 256, "UI" is layer 5 and
    // gives 32, together 288.
    EXPECT_EQ(LayerMask::GetMask({"Cars", "UI"}), (1u << 8) | (1u << 5));
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"Cars"})).Contains(8));
    // Layer names belong to the engine as a whole. A reset drops the name given above, and looking
    // it up gives -1 again.
    Engine::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), -1);
}

TEST(FindAndPersistence, AdditiveScenesLoadBesideTheActiveOneAndUnload)
{
    TestWorld world;
    SceneManager::RegisterScene("Track", [](Scene&) { GameObject::Create("Track"); });
    SceneManager::RegisterScene("Overlay", [](Scene&) { GameObject::Create("Overlay"); });
    SceneManager::LoadScene("Track");
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Track");
    ASSERT_NE(GameObject::Find("Overlay"), nullptr);
    EXPECT_EQ(GameObject::Find("Overlay")->scene().name(), "Overlay");

    // Objects made after an additive load go to the active scene.
    EXPECT_EQ(GameObject::Create("Later").scene().name(), "Track");

    SceneManager::UnloadScene("Overlay");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("Overlay"), nullptr);
    SceneManager::UnloadScene("Track"); // the last scene stays
    EXPECT_EQ(SceneManager::activeSceneName(), "Track");
}

namespace {
// A second type without data, for searches that must not disturb the answers for Tagged.
struct Other : Behaviour {};
} // namespace

TEST(FindAndPersistence, FindByTypeFollowsEveryChangeOfTheHierarchy)
{
    TestWorld world;
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    const auto label = [] {
        // The single search goes first, so its answer is taken before the full walk has run in
        // this step.
        Tagged* found = FindObjectOfType<Tagged>();
        // A full walk, which nothing remembers, says what the answer must be.
        const std::vector<Tagged*> all = FindObjectsOfType<Tagged>();
        EXPECT_EQ(found, all.empty() ? nullptr : all.front());
        return found ? found->label : std::string("none");
    };
    // The steps build on each other: each one changes the hierarchy the previous step left behind,
    // so their order can't be changed without working out the expected labels again.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* expected;
    };
    const std::vector<Step> steps{
        {"nothing yet", [] {}, "none"},
        {"a component added", [&] { b.AddComponent<Tagged>("b"); }, "b"},
        {"an earlier one added", [&] { a.AddComponent<Tagged>("a"); }, "a"},
        {"its object deactivated", [&] { a.SetActive(false); }, "b"},
        {"activated again", [&] { a.SetActive(true); }, "a"},
        {"moved behind in the sibling order", [&] { a.transform().SetAsLastSibling(); }, "b"},
        {"moved under an inactive parent",
         [&] {
             GameObject& off = GameObject::Create("Off");
             off.SetActive(false);
             // B stays active itself, but an inactive parent makes it inactive in the hierarchy,
             // which leaves "a" as the one answer.
             b.transform().SetParent(&off.transform());
         },
         "a"},
        {"a child of an earlier root",
         [&] {
             GameObject& c = GameObject::Create("C");
             // C becomes the first root, and its child is reached before the next root, so "inner"
             // comes ahead of "a".
             c.transform().SetAsFirstSibling();
             GameObject::Create("Inner", &c.transform()).AddComponent<Tagged>("inner");
         },
         "inner"},
        {"destroyed at the frame's end",
         [&] {
             Destroy(FindObjectOfType<Tagged>());
             // Destroy just marks the component. The frame has to run to its end before the search
             // can give "a" again.
             Engine::RunFrame();
         },
         "a"},
        {"another type looked for meanwhile",
         [&] {
             // Finding nothing must not be remembered either: the same search has to succeed a few
             // lines below, once the component has been added.
             EXPECT_EQ(FindObjectOfType<Other>(), nullptr);
             b.transform().SetParent(nullptr);
             b.transform().SetAsFirstSibling();
             b.AddComponent<Other>();
             EXPECT_NE(FindObjectOfType<Other>(), nullptr);
         },
         "b"},
        {"the engine reset", [] { Engine::Reset(); }, "none"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(label(), step.expected) << step.what;
    }
}
