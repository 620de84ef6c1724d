#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A typed multicast callback list (the engine's "event"). Listeners may add or remove
// themselves, or each other, while it is being raised: a listener added during a dispatch is
// first called by the next one; a listener removed during a dispatch is not called after its
// removal. Raising an event with no listeners does nothing.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

private:
    // Declared before Subscription, which names State.
    struct Listener {
        ListenerId id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Listener> listeners;
        ListenerId nextId = 0;
    };

public:

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Returns the id that removes this listener again (never 0).
    ListenerId Add(Handler handler)
    {
        ListenerId id = ++state_->nextId;
        state_->listeners.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // Unknown or already removed ids are ignored.
    void Remove(ListenerId id)
    {
        auto& list = state_->listeners;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id == id) {
                list.erase(it);
                return;
            }
        }
    }
    void Clear() { state_->listeners.clear(); }
    bool HasListeners() const { return !state_->listeners.empty(); }
    std::size_t ListenerCount() const { return state_->listeners.size(); }

    void Invoke(Args... args) const
    {
        if (state_->listeners.empty()) return;
        // A snapshot, so that the list may change under the dispatch.
        std::vector<Listener> snapshot = state_->listeners;
        std::shared_ptr<State> keepAlive = state_;
        for (const Listener& listener : snapshot) {
            if (!Contains(*keepAlive, listener.id)) continue;
            (*listener.handler)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    // An RAII listener: removes itself when it goes out of scope (harmless after the event died).
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept
            : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0))
        {
        }
        Subscription& operator=(Subscription&& other) noexcept
        {
            if (this != &other) {
                Unsubscribe();
                state_ = std::move(other.state_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        ~Subscription() { Unsubscribe(); }
        void Unsubscribe()
        {
            if (auto state = state_.lock()) {
                auto& list = state->listeners;
                for (auto it = list.begin(); it != list.end(); ++it) {
                    if (it->id == id_) {
                        list.erase(it);
                        break;
                    }
                }
            }
            state_.reset();
            id_ = 0;
        }
        explicit operator bool() const { return id_ != 0 && !state_.expired(); }

    private:
        friend class Event;
        std::weak_ptr<typename Event::State> state_;
        ListenerId id_ = 0;
    };

    [[nodiscard]] Subscription Subscribe(Handler handler)
    {
        Subscription subscription;
        subscription.id_ = Add(std::move(handler));
        subscription.state_ = state_;
        return subscription;
    }

private:
    static bool Contains(const State& state, ListenerId id)
    {
        for (const Listener& l : state.listeners) {
            if (l.id == id) return true;
        }
        return false;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace engine
