#include "platform/input/ControllerInput.h"

#include <algorithm>

namespace input {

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
        const bool assignable = category != categories.end() && category->userAssignable;
        if (!userAssignableMapsOnly || assignable) {
            data.controllerMaps.emplace_back(owned.map);
        }
    }
    return data;
}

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
        owned.map.enabled = owned.map.LayoutId() == layout;
    }
    ++layoutApplications_;
}

Player* ControllerInput::GetPlayer(int playerId)
{
    for (Player& player : players) {
        if (player.Id() == playerId) {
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

} // namespace input
