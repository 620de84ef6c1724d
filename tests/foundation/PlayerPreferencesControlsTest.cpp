/*
 * Tests the store that carries control maps and input behaviours between the input layer and the
 * saved preferences. Saving turns the user-assignable maps into XML and puts the action ids known
 * at that time beside each one. Loading rebuilds the maps and uses those ids to find actions that
 * are new since then, whose default bindings it adds where the key is free. The tests fill an
 * in-memory layer or the saved data directly, call Save or Load, and look at the other side.
 */
#include "foundation/PlayerPreferencesControls.h"
#include "platform/engine/TestWorld.h"
#include "tests/foundation/StoredStateTestSupport.h"

namespace {

using input::ActionElementMap;
using input::ControllerElementType;
using input::ControllerMap;
using input::ControllerType;

// The key code doubles as the element identifier, so two bindings made with the same key and
// action compare equal. Key(10, 1) binds key 10 to action 1.
ActionElementMap Key(int keyCode, int action)
{
    ActionElementMap binding;
    binding.controllerType = ControllerType::Keyboard;
    binding.elementType = ControllerElementType::Button;
    binding.elementIdentifierId = keyCode;
    binding.keyCode = keyCode;
    binding.actionId = action;
    return binding;
}

ControllerMap KeyboardMap(int category, int layout, std::initializer_list<ActionElementMap> bindings)
{
    ControllerMap map(ControllerType::Keyboard, category, layout);
    // The order given is the order created; it matters because the tests compare lists of bindings
    // in sequence.
    for (const auto& b : bindings) {
        map.CreateElementMap(b);
    }
    return map;
}

class PlayerPreferencesControlsTest : public storedstate::DataFolderFixture {
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        library.actionIds = {1, 2, 3};
        // The last value marks whether the user may assign the category: Driving maps are saved,
        // System maps are not.
        library.categories = {{0, "Driving", true}, {1, "System", false}};
        library.layouts = {{0, "Default", ControllerType::Keyboard}, {1, "Alternative", ControllerType::Keyboard}};
        library.controllers = {{ControllerType::Keyboard, 0}};
        library.players.emplace_back(0);
        library.players[0].InputBehaviors() = {{0, "Default"}};
        preferences = &engine::GameObject::Create("PlayerPreferences").AddComponent<PlayerPreferencesManager>();
        // Lets Writes() count how often a file is written.
        preferences->SetFileOps(CountingOps());
    }

    // Dereferences the result, so it must not be called once the player list has been emptied.
    input::Player& Player0() { return *library.GetPlayer(0); }
    PlayerPreferencesControls& Store(input::ControllerInput& layer)
    {
        auto& store = engine::GameObject::Create("ControllerData").AddComponent<PlayerPreferencesControls>();
        // The store receives the address of the layer, which therefore has to stay alive while the
        // store is used.
        store.SetLibrary(&layer);
        return store;
    }
    PlayerPreferences::ControlsData& Controls() { return preferences->Prefs.Controls; }

    engine::TestWorld world;
    input::ControllerInput library;
    PlayerPreferencesManager* preferences = nullptr;
};

TEST_F(PlayerPreferencesControlsTest, WithNoSavedMapsLoadingLeavesTheLayersMaps)
{
    Player0().AddMap({ControllerType::Keyboard, 0}, KeyboardMap(0, 0, {Key(10, 1)}));
    PlayerPreferencesControls& store = Store(library);
    store.Load();
    ASSERT_EQ(Player0().Maps({ControllerType::Keyboard, 0}).size(), 1u);
    EXPECT_EQ(Player0().Maps({ControllerType::Keyboard, 0})[0], KeyboardMap(0, 0, {Key(10, 1)}));
    // Loading applies the layouts once even when there was nothing saved to bring back.
    EXPECT_EQ(Player0().LayoutManagerApplications(), 1);
}

TEST_F(PlayerPreferencesControlsTest, SavingAndLoadingBringsTheMapsAndBehavioursBack)
{
    Player0().AddMap({ControllerType::Keyboard, 0}, KeyboardMap(0, 0, {Key(10, 1), Key(11, 2)}));
    Player0().AddMap({ControllerType::Keyboard, 0}, KeyboardMap(1, 0, {Key(12, 3)})); // not user-assignable
    Player0().InputBehaviors()[0].joystickAxisSensitivity = 0.25f;
    PlayerPreferencesControls& store = Store(library);
    store.Save();

    // Maps and behaviours go out together in a single write.
    EXPECT_EQ(Writes("PlayerPrefs.json"), 1);
    ASSERT_EQ(Controls().ControlMaps.size(), 1u);
    // The list holds the ids the layer knows, not the ones bound in this map: action 3 has no
    // binding here and is still listed. A later load can thus tell an action left unbound from a
    // new one.
    EXPECT_EQ(Controls().ControlMaps[0].ActionIds, "1,2,3");
    EXPECT_TRUE(Controls().HasControlMaps());
    ASSERT_EQ(Controls().InputBehaviours.size(), 1u);

    // A fresh layer (as at the next start) gets the saved maps and behaviour back.
    input::ControllerInput fresh = library;
    // The copy would bring its maps along, so the players are replaced. Whatever appears after
    // loading must come from the saved data.
    fresh.players = {input::Player(0)};
    fresh.players[0].InputBehaviors() = {{0, "Default"}};
    PlayerPreferencesControls& reload = Store(fresh);
    reload.Load();
    // One map and not two, because the System map was never saved.
    ASSERT_EQ(fresh.players[0].Maps({ControllerType::Keyboard, 0}).size(), 1u);
    EXPECT_EQ(fresh.players[0].Maps({ControllerType::Keyboard, 0})[0].AllMaps(),
              KeyboardMap(0, 0, {Key(10, 1), Key(11, 2)}).AllMaps());
    EXPECT_EQ(fresh.players[0].InputBehaviors()[0].joystickAxisSensitivity, 0.25f);
}

TEST_F(PlayerPreferencesControlsTest, AMapFromAnEarlierBuildGainsTheDefaultsOfNewActionsUnlessTheyConflict)
{
    library.actionIds = {1, 2, 3, 4, 5};
    library.defaultMaps = {KeyboardMap(0, 0, {Key(20, 1), Key(21, 4), Key(11, 5)})};
    // The saved ids are 1 to 3 and the layer now knows 1 to 5, so 4 and 5 are the new actions.
    // Default key 20 for action 1 is left out because that action was already known.
    Controls().ControlMaps = {{KeyboardMap(0, 0, {Key(10, 1), Key(11, 2)}).ToXmlString(), "1,2,3"}};

    PlayerPreferencesControls& store = Store(library);
    store.Load();

    const auto maps = Player0().Maps({ControllerType::Keyboard, 0});
    ASSERT_EQ(maps.size(), 1u);
    // Action 1 keeps its saved key only; 4 gains its default; 5's default key 11 is taken by action 2.
    EXPECT_EQ(maps[0].AllMaps(), (std::vector<ActionElementMap>{Key(10, 1), Key(11, 2), Key(21, 4)}));
}

TEST_F(PlayerPreferencesControlsTest, AMapWithoutActionIdsOrWithBadTextGetsNothingAdded)
{
    library.actionIds = {1, 2};
    library.defaultMaps = {KeyboardMap(0, 0, {Key(21, 2)}), KeyboardMap(0, 1, {Key(22, 2)})};
    // With no ids recorded there is no telling which actions are new, so the default key 21 for
    // action 2 is not added.
    Controls().ControlMaps = {{KeyboardMap(0, 0, {Key(10, 1)}).ToXmlString(), ""},
                              {"<ControllerMap controllerType=", "1"}};
    PlayerPreferencesControls& store = Store(library);
    store.Load();
    const auto maps = Player0().Maps({ControllerType::Keyboard, 0});
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].AllMaps(), (std::vector<ActionElementMap>{Key(10, 1)}));
    // The ids of an entry are read apart from its map text, so they are available even where the
    // text is unreadable.
    EXPECT_EQ(store.GetControllerMapKnownActionIds(1), (std::vector<int>{1}));
}

TEST_F(PlayerPreferencesControlsTest, SavingTwoMapsOverThreeReplacesTheFirstTwoAndKeepsTheThird)
{
    // Placeholder texts that are not XML; saving replaces entries by position without needing to
    // read the old ones.
    Controls().ControlMaps = {{"a", "9"}, {"b", "9"}, {"c", "9"}};
    Player0().AddMap({ControllerType::Keyboard, 0}, KeyboardMap(0, 0, {Key(10, 1)}));
    Player0().AddMap({ControllerType::Keyboard, 0}, KeyboardMap(0, 1, {Key(11, 1)}));
    PlayerPreferencesControls& store = Store(library);
    store.Save();
    ASSERT_EQ(Controls().ControlMaps.size(), 3u);
    EXPECT_EQ(Controls().ControlMaps[0].ControlMap, KeyboardMap(0, 0, {Key(10, 1)}).ToXmlString());
    EXPECT_EQ(Controls().ControlMaps[1].ActionIds, "1,2,3");
    // The list is not shortened to the two maps saved, so the entry beyond them stays as it was.
    EXPECT_EQ(Controls().ControlMaps[2].ControlMap, "c");
}

TEST_F(PlayerPreferencesControlsTest, WithoutPlayerZeroSavingStillWritesTheFileAndLoadingDoesNothing)
{
    library.players.clear();
    PlayerPreferencesControls& store = Store(library);
    store.Load();
    store.Save();
    // The single write comes from Save; Load writes nothing.
    EXPECT_EQ(Writes("PlayerPrefs.json"), 1);
    EXPECT_FALSE(Controls().HasControlMaps());
}

TEST_F(PlayerPreferencesControlsTest, WithoutALayerOrAPreferencesManagerNothingHappens)
{
    // SetLibrary is deliberately not called, so the store has no layer to read from or write to.
    auto& unwired = engine::GameObject::Create("ControllerData").AddComponent<PlayerPreferencesControls>();
    unwired.Load();
    unwired.Save();
    EXPECT_EQ(Writes("PlayerPrefs.json"), 1); // the file is still written

    engine::Destroy(preferences->gameObject());
    // The manager leaves its slot when the frame runs; before that, the store could still find it.
    world.RunFrame();
    ASSERT_EQ(PlayerPreferencesManager::Instance(), nullptr);
    Store(library).Save();
    Store(library).Load();
    // Without preferences, Load stops before it touches the player, so not even the layouts are
    // applied.
    EXPECT_EQ(Player0().LayoutManagerApplications(), 0);
}

TEST_F(PlayerPreferencesControlsTest, TheActionIdsAreTakenOnceAndKept)
{
    PlayerPreferencesControls& store = Store(library);
    // The first call fixes the list. An action added to the layer afterwards is not seen by this
    // store, so the layer's actions must be complete before the ids are first asked for.
    EXPECT_EQ(store.AllActionIdsString(), "1,2,3");
    library.actionIds.push_back(4);
    EXPECT_EQ(store.AllActionIdsString(), "1,2,3");
    // The list form answers from the same kept ids as the text form.
    EXPECT_EQ(store.AllActionIds(), (std::vector<int>{1, 2, 3}));
}

} // namespace
