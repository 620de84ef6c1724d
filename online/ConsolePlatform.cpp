/*
 * Requests a connection in a routine on the owner and reports progress through a shared State,
 * which the routine and the wait condition each hold, so it stays valid after the connector is
 * destroyed.
 */
#include "online/ConsolePlatform.h"

NifmNetworkConnector::NifmNetworkConnector(engine::MonoBehaviour& owner, ConsoleNetworkInterface& network) : network_(network)
{
    owner.StartCoroutine(Request(state_, &network_));
}

engine::Routine NifmNetworkConnector::Request(std::shared_ptr<State> state, ConsoleNetworkInterface* network)
{
    if (network->IsNetworkAvailable()) {
        state->_isWaiting = false;
        co_return;
    }
    network->SubmitNetworkRequest();
    while (true) {
        co_await engine::WaitForEndOfFrame();
        if (!network->IsNetworkRequestOnHold()) break;
    }
    state->_needsCancelLater = true;
    state->_isWaiting = false;
}

engine::WaitWhile NifmNetworkConnector::WaitForConnection() const
{
    return engine::WaitWhile([state = state_] { return state->_isWaiting; });
}

void NifmNetworkConnector::Dispose()
{
    if (!state_->_needsCancelLater) return;
    // Cleared first, so the destructor's call after an explicit Dispose cancels nothing twice.
    state_->_needsCancelLater = false;
    network_.CancelNetworkRequest();
}
