#pragma once

#include "foundation/PlayerPreferencesManager.h"
#include "platform/input/ControllerInput.h"
#include "platform/input/UserDataStore.h"

#include <optional>
#include <string>
#include <vector>

// The controller-input layer's user-data store: keeps player 0's input behaviours and
// controller maps in the preferences (Prefs.Controls) and writes the preferences file. When it
// reads a map saved by an earlier build it adds the default bindings of the input actions that
// did not exist then. Only the keyboard's maps are restored. The preferences are those of
// PlayerPreferencesManager::Instance(); without a manager or a layer nothing is loaded or saved.
class PlayerPreferencesControls : public input::UserDataStore {
public:
    // The controller-input layer whose user data this store keeps; its owner sets it.
    void SetLibrary(input::ControllerInput* library) { library_ = library; }

    void Load() override;
    void Save() override;
    using input::UserDataStore::LoadPlayerData;
    using input::UserDataStore::SavePlayerData;
    using input::UserDataStore::LoadInputBehavior;
    using input::UserDataStore::SaveInputBehavior;
    using input::UserDataStore::SaveControllerMap;
    using input::UserDataStore::LoadControllerMap;

    // The ids of every input action the layer defines, in its order, and the same joined by ",";
    // both are taken once and kept.
    const std::vector<int>& AllActionIds();
    const std::string& AllActionIdsString();

    void LoadPlayerData(input::Player& player);
    void LoadInputBehaviors(int playerId);
    void LoadInputBehavior(std::size_t index, input::Player& player, input::InputBehavior& inputBehavior);
    void LoadControllerMaps(int playerId, input::ControllerType controllerType, int controllerId);
    std::optional<input::ControllerMap> LoadControllerMap(std::size_t index, input::Player& player,
                                                          input::ControllerIdentifier controllerIdentifier,
                                                          int categoryId, int layoutId);
    std::vector<int> GetControllerMapKnownActionIds(std::size_t index);
    void AddDefaultMappingsForNewActions(input::ControllerIdentifier controllerIdentifier,
                                         input::ControllerMap& controllerMap, const std::vector<int>& knownActionIds);
    void RefreshLayoutManager(int playerId);
    void SavePlayerData(input::Player& player);
    void SaveInputBehaviors(input::Player& player, const input::PlayerSaveData& playerSaveData);
    void SaveInputBehavior(std::size_t index, input::Player& player, const input::InputBehavior& inputBehavior);
    void SaveControllerMaps(input::Player& player, const input::PlayerSaveData& playerSaveData);
    void SaveControllerMap(std::size_t index, input::Player& player, const input::ControllerMap& controllerMap);

private:
    PlayerPreferences::ControlsData& Controls();
    input::Player* Player(int playerId);

    input::ControllerInput* library_ = nullptr;
    std::optional<std::vector<int>> _allActionIds;
    std::optional<std::string> _allActionIdsString;
};
