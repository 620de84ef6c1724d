/*
 * Covers two kinds of helper: checks that find a component or test a reference and throw a
 * runtime_error naming the missing type, and walks over a whole object tree. They treat inactive
 * objects differently: the child checks skip them, while the walks include them. The tests build
 * small trees under a shared root and tell the parts apart by their labels.
 */
#include "foundation/GameConstants.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/TavroUtility.h"
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace Checks = KVD::Util::Helpers::MonobehaviourHelpers;

// Stands for the component that asks; the checks search from the object it sits on.
class Asker : public engine::MonoBehaviour {};
class Part : public engine::MonoBehaviour {
public:
    explicit Part(std::string label_ = "") : label(std::move(label_)) {}
    std::string label;
};

class MonobehaviourHelpersTest : public ::testing::Test {
protected:
    engine::TestWorld world;
    // Members are initialised in the order they are declared, so world must stay above root and
    // asker, whose initialisers create objects in it.
    engine::GameObject& root = engine::GameObject::Create("Root");
    Asker& asker = root.AddComponent<Asker>();

    engine::GameObject& Child(engine::GameObject& parent, const std::string& name)
    {
        return engine::GameObject::Create(name, &parent.transform());
    }
};

std::string MessageOf(const std::function<void()>& check)
{
    try {
        check();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Returned when nothing was thrown, so a missing exception shows up as a readable mismatch.
    // Exceptions of other types are not caught here.
    return "no exception";
}

TEST_F(MonobehaviourHelpersTest, ComponentOnOwnObject)
{
    EXPECT_EQ(MessageOf([&] { Checks::CheckComponentExists<Part>(asker); }),
              "Component of type '(anonymous namespace)::Part' is missing");
    Part& part = root.AddComponent<Part>();
    // The addresses are compared to show that the component itself comes back, not a copy.
    EXPECT_EQ(&Checks::CheckComponentExists<Part>(asker), &part);
}

TEST_F(MonobehaviourHelpersTest, VariableFormKeepsALiveObjectAndStoresTheLookup)
{
    auto& elsewhere = engine::GameObject::Create("Elsewhere").AddComponent<Part>("elsewhere");
    engine::Ref<Part> variable(elsewhere);
    // The root has no Part at this point, so a lookup would throw; passing quietly proves that the
    // live reference was enough.
    Checks::CheckComponentExists(asker, variable); // live: nothing looked up
    EXPECT_EQ(variable.get(), &elsewhere);

    engine::Destroy(elsewhere);
    world.RunFrame();
    // After the frame the destroyed part reads as unset, so the check falls back to the lookup,
    // which fails and leaves the variable empty.
    EXPECT_THROW(Checks::CheckComponentExists(asker, variable), std::runtime_error);
    EXPECT_FALSE(variable);

    Part& own = root.AddComponent<Part>("own");
    Checks::CheckComponentExists(asker, variable);
    EXPECT_EQ(variable.get(), &own);
}

TEST_F(MonobehaviourHelpersTest, ChildChecksSkipInactiveDescendants)
{
    auto& hidden = Child(root, "Hidden");
    hidden.AddComponent<Part>("hidden");
    hidden.SetActive(false);
    EXPECT_EQ(MessageOf([&] { Checks::CheckChildComponentExists<Part>(asker); }),
              "Child component of type '(anonymous namespace)::Part' is missing");
    EXPECT_EQ(MessageOf([&] { Checks::CheckChildComponentsExist<Part>(asker); }),
              "Child components of type '(anonymous namespace)::Part' are missing");
    engine::Ref<Part> variable;
    EXPECT_THROW(Checks::CheckChildComponentExists(asker, variable), std::runtime_error);

    auto& a = Child(root, "A");
    Child(a, "A1").AddComponent<Part>("a1");
    Child(root, "B").AddComponent<Part>("b");
    // A carries no Part itself, so the search has to go on to the grandchild A1, and it reaches
    // that before B.
    EXPECT_EQ(Checks::CheckChildComponentExists<Part>(asker).label, "a1");
    Checks::CheckChildComponentExists(asker, variable);
    EXPECT_EQ(variable->label, "a1");

    std::vector<std::string> labels;
    for (Part* part : Checks::CheckChildComponentsExist<Part>(asker)) {
        labels.push_back(part->label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"a1", "b"}));
}

TEST_F(MonobehaviourHelpersTest, ReferenceAndArrayChecks)
{
    const Part* none = nullptr;
    // The pointer is to a const Part, yet the message names the plain type.
    EXPECT_EQ(MessageOf([&] { Checks::CheckReferenceSet(asker, none); }),
              "Reference of type '(anonymous namespace)::Part' is missing");
    Part& part = root.AddComponent<Part>();
    EXPECT_NO_THROW(Checks::CheckReferenceSet<Part>(asker, &part));

    const std::vector<int> empty;
    // An array that exists but is empty counts as missing; one element, as below, is enough.
    EXPECT_EQ(MessageOf([&] { Checks::CheckArrayReferenceSet<int>(asker, empty); }),
              "Array reference of type 'int' is missing or requires at least one reference");
    const std::vector<int> one{1};
    EXPECT_NO_THROW(Checks::CheckArrayReferenceSet<int>(asker, one));
}

TEST_F(MonobehaviourHelpersTest, GetAllChildsIsDepthFirstAndIncludesInactive)
{
    root.AddComponent<Part>("root");
    root.AddComponent<Part>("root-second"); // only the first of an object counts
    auto& a = Child(root, "A");
    a.AddComponent<Part>("a");
    auto& a1 = Child(a, "A1");
    a1.AddComponent<Part>("a1");
    a1.SetActive(false);
    Child(a, "A2"); // no Part
    Child(root, "B").AddComponent<Part>("b");

    std::vector<std::string> labels;
    for (Part* part : TavroUtility::GetAllChilds<Part>(root)) {
        labels.push_back(part->label);
    }
    // The starting object comes first, then each branch is followed down before the next sibling.
    // A2 has no Part and adds no entry, not even a null one.
    EXPECT_EQ(labels, (std::vector<std::string>{"root", "a", "a1", "b"}));
    // Starting from a transform gives the same walk: A and its inactive child A1 count, A2 does
    // not.
    EXPECT_EQ(TavroUtility::GetAllChilds<Part>(a.transform()).size(), 2u);
}

TEST_F(MonobehaviourHelpersTest, SetLayerRecursivelyReachesInactiveDescendants)
{
    auto& a = Child(root, "A");
    auto& a1 = Child(a, "A1");
    // Makes A1 inactive as well through its parent, so two levels of inactive objects must be
    // reached.
    a.SetActive(false);
    auto& other = engine::GameObject::Create("Other");

    GameConstants::SetLayerRecursively(root, GameConstants::LENS_FLARE_IGNORE_LAYER_NUMBER);
    EXPECT_EQ(root.layer, 10);
    EXPECT_EQ(a.layer, 10);
    EXPECT_EQ(a1.layer, 10);
    // Outside the tree, so it keeps the layer it was created with.
    EXPECT_EQ(other.layer, 0);
}

} // namespace
