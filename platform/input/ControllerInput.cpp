/*
 * Turns the bindings of a player's enabled controller maps into one value per action and answers
 * button queries from it. AssignDefaultMaps copies default maps into a player, ApplyLayoutManager
 * then enables those whose layout matches the player's rules, and UpdateActions reads only the
 * enabled ones. Each update moves an action's current value to previous, and the down and up
 * queries compare the two, so a second update within a frame would swallow an edge.
 */
#include "platform/input/ControllerInput.h"

#include <algorithm>
#include <cmath>

namespace input {

// Returns copies, so an edited map takes effect only when handed back through AddMap.
std::vector<ControllerMap> Player::Maps(ControllerIdentifier controller) const
{
    std::vector<ControllerMap> maps;
    for (const OwnedMap& owned : maps_) {
        if (owned.controller == controller) {
            maps.push_back(owned.map);
        }
    }
    return maps;
}

void Player::AddMap(ControllerIdentifier controller, ControllerMap map)
{
    for (OwnedMap& owned : maps_) {
        if (owned.controller == controller && owned.map.CategoryId() == map.CategoryId() &&
            owned.map.LayoutId() == map.LayoutId()) {
            // Replaced in place, enabled flag included; the map keeps its position, which decides
            // ties in UpdateActions.
            owned.map = std::move(map);
            return;
        }
    }
    maps_.push_back({controller, std::move(map)});
}

PlayerSaveData Player::GetSaveData(bool userAssignableMapsOnly, const std::vector<MapCategory>& categories) const
{
    PlayerSaveData data;
    data.inputBehaviors = inputBehaviors_;
    for (const OwnedMap& owned : maps_) {
        auto category = std::find_if(categories.begin(), categories.end(),
                                     [&](const MapCategory& c) { return c.id == owned.map.CategoryId(); });
        // A map whose category is not listed counts as not assignable and is saved only when the
        // filter is off.
        const bool assignable = category != categories.end() && category->userAssignable;
        if (!userAssignableMapsOnly || assignable) {
            data.controllerMaps.emplace_back(owned.map);
        }
    }
    return data;
}

// Only records the choice, one rule per category; enabled maps change at the next
// ApplyLayoutManager.
void Player::SetLayoutForCategory(int categoryId, int layoutId)
{
    for (auto& rule : layoutRules_) {
        if (rule.first == categoryId) {
            rule.second = layoutId;
            return;
        }
    }
    layoutRules_.emplace_back(categoryId, layoutId);
}

void Player::ApplyLayoutManager()
{
    for (OwnedMap& owned : maps_) {
        int layout = 0;
        for (const auto& [category, chosen] : layoutRules_) {
            if (category == owned.map.CategoryId()) {
                layout = chosen;
            }
        }
        // Overwrites any enabled flag set by hand. With the rule 2 to 1, category 2 enables its
        // layout 1 map and disables layout 0, while a category without a rule enables layout 0.
        owned.map.enabled = owned.map.LayoutId() == layout;
    }
    ++layoutApplications_;
}

void Player::UpdateActions(const std::vector<int>& actionIds, const ElementReader& read)
{
    std::vector<ControllerIdentifier> controllers{{ControllerType::Keyboard, 0}};
    for (int id : joystickIds) {
        controllers.push_back({ControllerType::Joystick, id});
    }
    std::map<int, float> values;
    for (int id : actionIds) {
        // Starting from zero lets an action with no active binding fall back to released.
        values[id] = 0.0f;
    }
    for (const OwnedMap& owned : maps_) {
        if (!owned.map.enabled ||
            std::find(controllers.begin(), controllers.end(), owned.controller) == controllers.end()) {
            continue;
        }
        for (const ActionElementMap& binding : owned.map.AllMaps()) {
            auto slot = values.find(binding.actionId);
            if (slot == values.end()) {
                continue;
            }
            float v = read(owned.controller, binding);
            // An infinity would otherwise beat every other binding.
            if (!std::isfinite(v)) {
                v = 0.0f;
            }
            if (binding.elementType == ControllerElementType::Axis) {
                if (binding.axisRange == AxisRange::Positive) {
                    v = std::max(v, 0.0f);
                } else if (binding.axisRange == AxisRange::Negative) {
                    // The negative half becomes a positive amount: -0.8 gives 0.8, and 0.3 gives
                    // zero. A negative contribution then makes the 0.8 into -0.8, and invert would
                    // flip it back.
                    v = -std::min(v, 0.0f);
                }
            }
            if (binding.axisContribution == Pole::Negative) {
                v = -v;
            }
            if (binding.invert) {
                v = -v;
            }
            // Bindings compete and are not summed; on equal magnitude the earlier one stays, so 1
            // followed by -1 gives 1.
            if (std::fabs(v) > std::fabs(slot->second)) {
                slot->second = v;
            }
        }
    }
    // Actions missing from actionIds are not touched and keep both their old values.
    for (const auto& [id, value] : values) {
        ActionValues& entry = actionValues_[id];
        entry.previous = entry.current;
        entry.current = value;
    }
}

Player::ActionValues Player::Values(int actionId) const
{
    auto it = actionValues_.find(actionId);
    // An action never updated reads as zero, hence as not pressed.
    return it == actionValues_.end() ? ActionValues{} : it->second;
}

bool Player::GetButtonDown(int actionId) const
{
    const ActionValues v = Values(actionId);
    // Exactly 0.5 still counts as released: 0.5 to 0.6 is a press, 0.6 to 0.9 is not.
    return v.current > kPressed && v.previous <= kPressed;
}

bool Player::GetButtonUp(int actionId) const
{
    const ActionValues v = Values(actionId);
    return v.current <= kPressed && v.previous > kPressed;
}

bool Player::GetNegativeButtonDown(int actionId) const
{
    const ActionValues v = Values(actionId);
    // Mirrors GetButtonDown below zero: -0.2 to -0.7 is a press.
    return v.current < -kPressed && v.previous >= -kPressed;
}

void ControllerInput::AssignDefaultMaps(Player& player, ControllerIdentifier controller) const
{
    // Adds the maps of every layout, replacing the player's own of the same category and layout;
    // ApplyLayoutManager must run afterwards to choose among them.
    for (const ControllerMap& map : defaultMaps) {
        if (map.GetControllerType() == controller.controllerType) {
            player.AddMap(controller, map);
        }
    }
}

Player* ControllerInput::GetPlayer(int playerId)
{
    for (Player& player : players) {
        if (player.Id() == playerId) {
            // Points into the players vector, so it is invalid once that vector reallocates.
            return &player;
        }
    }
    return nullptr;
}

bool ControllerInput::HasController(ControllerIdentifier controller) const
{
    return std::find(controllers.begin(), controllers.end(), controller) != controllers.end();
}

std::vector<MapLayout> ControllerInput::LayoutsFor(ControllerType controllerType) const
{
    std::vector<MapLayout> result;
    std::copy_if(layouts.begin(), layouts.end(), std::back_inserter(result),
                 [&](const MapLayout& layout) { return layout.controllerType == controllerType; });
    return result;
}

std::optional<ControllerMap> ControllerInput::GetControllerMapInstance(ControllerIdentifier controller, int categoryId,
                                                                       int layoutId) const
{
    for (const ControllerMap& map : defaultMaps) {
        if (map.GetControllerType() == controller.controllerType && map.CategoryId() == categoryId &&
            map.LayoutId() == layoutId) {
            return map;
        }
    }
    return std::nullopt;
}

void ControllerInput::LoadUserDataWhenReady()
{
    if (userDataLoaded_ || !isReady || !userDataStore) {
        return;
    }
    // Set before Load, so a nested call from there cannot start a second load. Until the layer is
    // ready and has a store, later frames try again.
    userDataLoaded_ = true;
    userDataStore->Load();
}

} // namespace input
