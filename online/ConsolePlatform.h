#pragma once

// The bits of a games-console build that do nothing on this platform: the connection wrapper
// around the console's network-interface service (nothing creates it here) and the parental
// controls (a warning when the component starts).

#include "platform/engine/Engine.h"

#include <memory>

// The console's network-interface service, as the connector asks it.
class ConsoleNetworkInterface {
public:
    virtual ~ConsoleNetworkInterface() = default;
    virtual bool IsNetworkAvailable() const = 0;
    virtual void SubmitNetworkRequest() = 0;
    virtual bool IsNetworkRequestOnHold() const = 0;
    virtual void CancelNetworkRequest() = 0;

protected:
    ConsoleNetworkInterface() = default;
    ConsoleNetworkInterface(const ConsoleNetworkInterface&) = default;
    ConsoleNetworkInterface& operator=(const ConsoleNetworkInterface&) = default;
};

class NifmNetworkConnector {
public:
    // Starts the request routine on the owner; the interface must outlive the connector.
    NifmNetworkConnector(engine::MonoBehaviour& owner, ConsoleNetworkInterface& network);
    ~NifmNetworkConnector() { Dispose(); }
    NifmNetworkConnector(const NifmNetworkConnector&) = delete;
    NifmNetworkConnector& operator=(const NifmNetworkConnector&) = delete;

    // Waits while the connection is being asked for.
    engine::WaitWhile WaitForConnection() const;
    // Cancels the request when one was left pending.
    void Dispose();

    bool IsWaiting() const { return state_->_isWaiting; }

private:
    struct State {
        bool _isWaiting = true;
        bool _needsCancelLater = false;
    };
    static engine::Routine Request(std::shared_ptr<State> state, ConsoleNetworkInterface* network);

    ConsoleNetworkInterface& network_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class PCTLController : public engine::MonoBehaviour {
public:
    void Start() override { engine::Log::Warning("PCTL - Run this on dev-kit"); }
};
