#pragma once

// The abstract store through which the controller-input layer persists what players change; the
// application supplies one as a component of its scene. Every operation does nothing unless a
// store overrides it.

#include "platform/engine/Component.h"
#include "platform/input/ControllerMap.h"

#include <string>

namespace input {

struct ControllerStatusChangedEventArgs {
    ControllerIdentifier controller;
    std::string name;
};

class UserDataStore : public engine::MonoBehaviour {
public:

    virtual void Load() {}
    virtual void LoadControllerData(int /*playerId*/, ControllerType, int /*controllerId*/) {}
    virtual void LoadControllerData(ControllerType, int /*controllerId*/) {}
    virtual void LoadPlayerData(int /*playerId*/) {}
    virtual void LoadInputBehavior(int /*playerId*/, int /*behaviorId*/) {}
    virtual void Save() {}
    virtual void SaveControllerData(int /*playerId*/, ControllerType, int /*controllerId*/) {}
    virtual void SaveControllerData(ControllerType, int /*controllerId*/) {}
    virtual void SavePlayerData(int /*playerId*/) {}
    virtual void SaveInputBehavior(int /*playerId*/, int /*behaviorId*/) {}
    virtual void SaveControllerMap(int /*playerId*/, const ControllerMap&) {}
    virtual void LoadControllerMap(int /*playerId*/, ControllerIdentifier, int /*categoryId*/, int /*layoutId*/) {}
    virtual void OnInitialize() {}
    virtual void OnControllerConnected(const ControllerStatusChangedEventArgs&) {}
    virtual void OnControllerPreDisconnect(const ControllerStatusChangedEventArgs&) {}
    virtual void OnControllerDisconnected(const ControllerStatusChangedEventArgs&) {}
};

} // namespace input
