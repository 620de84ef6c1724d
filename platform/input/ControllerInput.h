#pragma once

// The controller-input layer's state: the input actions the game defines, the map categories and
// layouts, the default map of each, the connected controllers and the players with their maps
// and input behaviours. A user-data store (UserDataStore.h) persists what players change.

#include "platform/input/ControllerMap.h"
#include "platform/input/UserDataStore.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace input {

struct MapCategory {
    int id = 0;
    std::string name;
    bool userAssignable = true;
};

struct MapLayout {
    int id = 0;
    std::string name;
    ControllerType controllerType = ControllerType::Keyboard;
};

// What a player's settings are saved from: its input behaviours and its maps of every
// controller type, in the layer's order (an entry may be none).
struct PlayerSaveData {
    std::vector<InputBehavior> inputBehaviors;
    std::vector<std::optional<ControllerMap>> controllerMaps;
};

class Player {
public:
    explicit Player(int id) : id_(id) {}

    int Id() const { return id_; }
    std::vector<InputBehavior>& InputBehaviors() { return inputBehaviors_; }
    const std::vector<InputBehavior>& InputBehaviors() const { return inputBehaviors_; }

    // The player's maps of one controller.
    std::vector<ControllerMap> Maps(ControllerIdentifier controller) const;
    // Adds a map for a controller, replacing the one of the same category and layout.
    void AddMap(ControllerIdentifier controller, ControllerMap map);
    PlayerSaveData GetSaveData(bool userAssignableMapsOnly, const std::vector<MapCategory>& categories) const;

    // Re-evaluates which maps are active: for each category the map of the layout the player
    // uses for it (layout 0 unless set).
    void ApplyLayoutManager();
    void SetLayoutForCategory(int categoryId, int layoutId);
    int LayoutManagerApplications() const { return layoutApplications_; }

    // The joysticks this player reads, in the order they connected.
    std::vector<int> joystickIds;

    // What one binding reads this frame, before its range, contribution and inversion.
    using ElementReader = std::function<float(ControllerIdentifier, const ActionElementMap&)>;
    // Takes this frame's value of every action from the player's enabled maps of its keyboard and
    // joysticks: per action the binding of largest magnitude wins.
    void UpdateActions(const std::vector<int>& actionIds, const ElementReader& read);

    float GetAxis(int actionId) const { return Values(actionId).current; }
    bool GetButton(int actionId) const { return Values(actionId).current > kPressed; }
    bool GetButtonDown(int actionId) const;
    bool GetButtonUp(int actionId) const;
    bool GetNegativeButton(int actionId) const { return Values(actionId).current < -kPressed; }
    bool GetNegativeButtonDown(int actionId) const;

private:
    static constexpr float kPressed = 0.5f;
    struct ActionValues {
        float current = 0.0f;
        float previous = 0.0f;
    };
    ActionValues Values(int actionId) const;

    struct OwnedMap {
        ControllerIdentifier controller;
        ControllerMap map;
    };

    int id_;
    std::vector<InputBehavior> inputBehaviors_;
    std::vector<OwnedMap> maps_;
    std::vector<std::pair<int, int>> layoutRules_; // category to layout
    int layoutApplications_ = 0;
    std::map<int, ActionValues> actionValues_;
};

class ControllerInput {
public:
    std::vector<int> actionIds;              // every input action, in definition order
    std::vector<MapCategory> categories;
    std::vector<MapLayout> layouts;
    std::vector<ControllerMap> defaultMaps;  // per controller type, category and layout
    std::vector<ControllerIdentifier> controllers; // connected controllers
    std::vector<Player> players;

    // Set once the layer has its actions, maps and players (the game's control set-up).
    bool isReady = false;
    // The application's store of what players change. The layer loads it once, in the first
    // frame after the layer is ready (so after the scene that set it up has started); the
    // application's own code never calls it.
    engine::Ref<UserDataStore> userDataStore;
    // Called by the input system at the start of every frame.
    void LoadUserDataWhenReady();

    Player* GetPlayer(int playerId);
    // Gives a controller's player the default maps of its controller type.
    void AssignDefaultMaps(Player& player, ControllerIdentifier controller) const;
    bool HasController(ControllerIdentifier controller) const;
    std::vector<MapLayout> LayoutsFor(ControllerType controllerType) const;
    // A copy of the default map of that controller type, category and layout, if one is defined.
    std::optional<ControllerMap> GetControllerMapInstance(ControllerIdentifier controller, int categoryId,
                                                          int layoutId) const;

private:
    bool userDataLoaded_ = false;
};

} // namespace input
