#pragma once

// What the menus' screens share: listeners kept with how to take them off, and the social
// account and internet as the online layer reports them.

#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <functional>
#include <vector>

namespace frontend {

// The social link's failure code for an account another player has claimed
// (KVDErrorCode.PF_FBAccountAlreadyClaimed).
inline constexpr int ACCOUNT_ALREADY_CLAIMED = 205;

// Adds a listener and keeps how to take it off again (in OnDisable).
template <typename Event, typename Callback>
void Listen(std::vector<std::function<void()>>& removers, Event& event, Callback callback)
{
    const auto id = event.Add(std::move(callback));
    removers.push_back([&event, id] { event.Remove(id); });
}

inline const FirstTimeFlowSocial* Social()
{
    const UIManager* screens = UIManager::Instance();
    return screens ? &screens->FtueSocial : nullptr;
}

inline bool SocialLoggedIn()
{
    const FirstTimeFlowSocial* social = Social();
    return social && social->isLoggedIn && social->isLoggedIn();
}

inline bool HasInternet()
{
    const ApplicationManager* app = ApplicationManager::Instance();
    return app && app->HasInternet();
}

} // namespace frontend
