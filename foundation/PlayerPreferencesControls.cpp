/*
 * Carries one player's input behaviours and controller maps between the input library and the
 * stored preferences, as text. Load applies the behaviours, then the keyboard maps, then the
 * layout manager; Save takes a snapshot of the player, writes it into the stored lists by position
 * and asks the preferences manager to save. Each stored map also records which actions existed at
 * the time, which lets a later load give default bindings to actions added since without undoing
 * the player's own choices.
 */
#include "foundation/PlayerPreferencesControls.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr int PLAYER_ID = 0;
constexpr input::ControllerIdentifier KEYBOARD{input::ControllerType::Keyboard, 0};
} // namespace

PlayerPreferences::ControlsData& PlayerPreferencesControls::Controls()
{
    // Callers reach here only through Player(), which checks that the manager exists.
    return PlayerPreferencesManager::Instance()->Prefs.Controls;
}

// The gate for the load and save paths: a non-null result means that both library_ and the
// preferences manager exist, so the callers may use library_ and Controls() without further
// checks. They treat null as nothing to do.
input::Player* PlayerPreferencesControls::Player(int playerId)
{
    if (library_ == nullptr || PlayerPreferencesManager::Instance() == nullptr) {
        return nullptr;
    }
    return library_->GetPlayer(playerId);
}

const std::vector<int>& PlayerPreferencesControls::AllActionIds()
{
    // Filled on first use and then reused. Without a library an empty list is cached, so library_
    // has to be set before the first call.
    if (!_allActionIds) {
        _allActionIds = library_ ? library_->actionIds : std::vector<int>();
    }
    return *_allActionIds;
}

const std::string& PlayerPreferencesControls::AllActionIdsString()
{
    // Ids 3, 7 and 12 become "3,7,12", the form GetControllerMapKnownActionIds reads back. Cached
    // like the list it is built from.
    if (!_allActionIdsString) {
        std::string joined;
        for (int id : AllActionIds()) {
            if (!joined.empty()) {
                joined += ',';
            }
            joined += std::to_string(id);
        }
        _allActionIdsString = std::move(joined);
    }
    return *_allActionIdsString;
}

// ---- Loading ----

void PlayerPreferencesControls::Load()
{
    if (input::Player* player = Player(PLAYER_ID)) {
        LoadPlayerData(*player);
    }
}

void PlayerPreferencesControls::LoadPlayerData(input::Player& player)
{
    LoadInputBehaviors(player.Id());
    LoadControllerMaps(player.Id(), KEYBOARD.controllerType, KEYBOARD.controllerId);
    // Comes last so that the layout manager is applied with the loaded maps already in place.
    RefreshLayoutManager(player.Id());
}

void PlayerPreferencesControls::LoadInputBehaviors(int playerId)
{
    input::Player* player = Player(playerId);
    if (player == nullptr) {
        return;
    }
    // Taken by reference, so the import changes the player's own behaviours and not copies.
    auto& behaviours = player->InputBehaviors();
    for (std::size_t i = 0; i < behaviours.size(); ++i) {
        LoadInputBehavior(i, *player, behaviours[i]);
    }
}

void PlayerPreferencesControls::LoadInputBehavior(std::size_t index, input::Player&, input::InputBehavior& inputBehavior)
{
    const auto& stored = Controls().InputBehaviours;
    // A behaviour beyond the end of the stored list, or with an empty text, keeps its defined
    // settings.
    if (index < stored.size() && !stored[index].empty()) {
        inputBehavior.ImportXmlString(stored[index]); // an unreadable text leaves the behaviour as defined
    }
}

void PlayerPreferencesControls::LoadControllerMaps(int playerId, input::ControllerType controllerType, int controllerId)
{
    input::Player* player = Player(playerId);
    const input::ControllerIdentifier controller{controllerType, controllerId};
    // With the controller absent, nothing is loaded and the stored maps stay untouched.
    if (player == nullptr || !library_->HasController(controller)) {
        return;
    }
    const std::vector<input::MapLayout> layouts = library_->LayoutsFor(controllerType);
    for (const input::MapCategory& category : library_->categories) {
        if (!category.userAssignable) {
            continue;
        }
        for (std::size_t j = 0; j < layouts.size(); ++j) {
            // When no stored map can be used, nothing is added and the player keeps the maps it
            // has.
            if (auto map = LoadControllerMap(j, *player, controller, category.id, layouts[j].id)) {
                player->AddMap(controller, std::move(*map));
            }
        }
    }
}

std::optional<input::ControllerMap> PlayerPreferencesControls::LoadControllerMap(
    std::size_t index, input::Player&, input::ControllerIdentifier controllerIdentifier, int categoryId, int layoutId)
{
    const auto& stored = Controls().ControlMaps;
    // Blank entries are the placeholders SaveControllerMap leaves for skipped positions, so they
    // count as no map.
    if (index >= stored.size() || stored[index].ControlMap.empty()) {
        return std::nullopt;
    }
    std::optional<input::ControllerMap> map =
        input::ControllerMap::CreateFromXml(controllerIdentifier.controllerType, stored[index].ControlMap);
    if (!map) {
        return std::nullopt;
    }
    (void)categoryId;
    (void)layoutId;
    // The map is completed before the caller adds it to the player, using the ids stored beside
    // its own text.
    AddDefaultMappingsForNewActions(controllerIdentifier, *map, GetControllerMapKnownActionIds(index));
    return map;
}

std::vector<int> PlayerPreferencesControls::GetControllerMapKnownActionIds(std::size_t index)
{
    std::vector<int> ids;
    // Controls() dereferences the manager, so it has to be checked before that call.
    if (PlayerPreferencesManager::Instance() == nullptr) {
        return ids;
    }
    const auto& stored = Controls().ControlMaps;
    if (index >= stored.size()) {
        return ids;
    }
    std::string_view text = stored[index].ActionIds;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Without a further comma, find returns npos and substr takes the whole rest.
        std::string_view piece = text.substr(0, comma);
        int id = 0;
        auto result = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // A piece counts only if all of it is a number that fits an int: "4,x,9a,12" gives 4 and
        // 12. Bad pieces are dropped without affecting the others.
        if (!piece.empty() && result.ec == std::errc() && result.ptr == piece.data() + piece.size()) {
            ids.push_back(id);
        }
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return ids;
}

void PlayerPreferencesControls::AddDefaultMappingsForNewActions(input::ControllerIdentifier controllerIdentifier,
                                                                input::ControllerMap& controllerMap,
                                                                const std::vector<int>& knownActionIds)
{
    // Without this exit every action would look new, and defaults the player had removed would
    // come back.
    if (knownActionIds.empty()) {
        return; // a map stored without ids
    }
    std::optional<input::ControllerMap> defaults =
        library_->GetControllerMapInstance(controllerIdentifier, controllerMap.CategoryId(), controllerMap.LayoutId());
    if (!defaults) {
        return;
    }
    // New means present in the library now but not when the map was saved. With 1,2,3 stored and
    // 1,2,3,4 defined, only action 4 gets defaults; an action the player left unbound is known and
    // stays unbound.
    std::vector<int> newActions;
    for (int id : AllActionIds()) {
        if (std::find(knownActionIds.begin(), knownActionIds.end(), id) == knownActionIds.end()) {
            newActions.push_back(id);
        }
    }
    for (const input::ActionElementMap& binding : defaults->AllMaps()) {
        const bool isNew = std::find(newActions.begin(), newActions.end(), binding.actionId) != newActions.end();
        // The player's own binding wins: a default that conflicts with the map is left out, even
        // if the new action then has no binding.
        if (isNew && !controllerMap.DoesElementAssignmentConflict(binding)) {
            controllerMap.CreateElementMap(binding);
        }
    }
}

void PlayerPreferencesControls::RefreshLayoutManager(int playerId)
{
    if (input::Player* player = Player(playerId)) {
        player->ApplyLayoutManager();
    }
}

// ---- Saving ----

void PlayerPreferencesControls::Save()
{
    if (input::Player* player = Player(PLAYER_ID)) {
        SavePlayerData(*player);
    }
    // Checked separately from the player, so other preference changes are still saved when there
    // is no input player to read.
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        preferences->SavePlayerPrefChanges();
    }
}

void PlayerPreferencesControls::SavePlayerData(input::Player& player)
{
    // One snapshot feeds both lists. Needs library_, which Save has ensured by getting the player
    // through Player().
    const input::PlayerSaveData data = player.GetSaveData(true, library_->categories);
    SaveInputBehaviors(player, data);
    SaveControllerMaps(player, data);
}

void PlayerPreferencesControls::SaveInputBehaviors(input::Player& player, const input::PlayerSaveData& playerSaveData)
{
    for (std::size_t i = 0; i < playerSaveData.inputBehaviors.size(); ++i) {
        SaveInputBehavior(i, player, playerSaveData.inputBehaviors[i]);
    }
}

void PlayerPreferencesControls::SaveInputBehavior(std::size_t index, input::Player&,
                                                  const input::InputBehavior& inputBehavior)
{
    auto& stored = Controls().InputBehaviours;
    // Indexes arrive in rising order from 0, so the list is never shorter than index and push_back
    // lands exactly there. Entries beyond the current behaviours are kept.
    if (index < stored.size()) {
        stored[index] = inputBehavior.ToXmlString();
    } else {
        stored.push_back(inputBehavior.ToXmlString());
    }
}

void PlayerPreferencesControls::SaveControllerMaps(input::Player& player, const input::PlayerSaveData& playerSaveData)
{
    for (std::size_t i = 0; i < playerSaveData.controllerMaps.size(); ++i) {
        // An empty slot still uses up its index, and whatever is stored at that position is left
        // as it was.
        if (playerSaveData.controllerMaps[i]) {
            SaveControllerMap(i, player, *playerSaveData.controllerMaps[i]);
        }
    }
}

void PlayerPreferencesControls::SaveControllerMap(std::size_t index, input::Player&,
                                                  const input::ControllerMap& controllerMap)
{
    auto& stored = Controls().ControlMaps;
    // Records every action that exists now, not just the bound ones; otherwise an action the
    // player unbound would look new at the next load and regain its default.
    PlayerPreferences::ControlsData::ControlMapData entry{controllerMap.ToXmlString(), AllActionIdsString()};
    if (index < stored.size()) {
        stored[index] = std::move(entry);
    } else {
        // A position skipped by an empty map stays empty rather than shifting later maps forward.
        stored.resize(index);
        // The list now has exactly index entries, so this one lands at index: with 1 stored and
        // index 3, positions 1 and 2 become blank and the map goes to 3.
        stored.push_back(std::move(entry));
    }
}
