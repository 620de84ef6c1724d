/*
 * Puts the online managers into the boot scene and fills the callback slots through which the
 * shell, the foundation and the screens reach them. LinkBootScene is the entry: it adds the
 * managers first, then links multiplayer, then fills the slots of the application, statistics,
 * career, overlay and screens. That order matters, because the multiplayer link looks up the
 * account and social managers while it runs and skips those it does not find. Callbacks generally
 * look their manager up when called and do nothing, or give a neutral answer, if it is gone.
 * Others hold a pointer to the services, which must therefore outlive the scene.
 */
#include "online/OnlineServices.h"

#include "foundation/CareerModeManager.h"
#include "foundation/EnumHelpers.h"
#include "foundation/ImportSpreadSheetDataManager.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "online/AdvertyManager.h"
#include "online/AnalyticsConstants.h"
#include "online/AnalyticsManager.h"
#include "online/AnzuManager.h"
#include "online/BidstackManager.h"
#include "online/FacebookManager.h"
#include "online/LeaderboardManager.h"
#include "online/LocalNotificationManager.h"
#include "online/LoginManager.h"
#include "online/MultiplayerBoot.h"
#include "online/PhotonManager.h"
#include "online/PlayFabManager.h"
#include "online/RateAppManager.h"
#include "shell/ApplicationManager.h"
#include "shell/BootScene.h"
#include "shell/DebugUIManager.h"
#include "shell/KVDDebugManager.h"
#include "shell/UIManager.h"
#include "shell/screens/Popups.h"
#include "shell/screens/RaceScreens.h"

#include <fmt/format.h>

namespace {

// The balance tables' refresh through the backend client and the web client.
class BackendBalanceTables : public BalanceTableBackend {
public:
    // Keeps a reference, not a copy, so an object handed out by BalanceTables() must not be used
    // after the services are destroyed.
    explicit BackendBalanceTables(OnlineServices& services) : services_(services) {}

    bool IsLoggedIn() const override { return services_.client.IsClientLoggedIn(); }
    std::string ApplicationVersion() const override { return std::string(ApplicationManager::APPLICATION_VERSION); }
    void GetContentDownloadUrl(const std::string& key, std::function<void(const std::string& url)> onSuccess,
                               std::function<void(const std::string& error)> onError) override
    {
        // The backend's structured error is turned into plain text here, so the balance tables
        // need not know the backend's types. An empty onError is allowed.
        services_.client.GetContentDownloadUrl(key, std::move(onSuccess), [onError](const backend::Error& error) {
            if (onError) onError(error.Report());
        });
    }
    std::shared_ptr<const ContentDownload> Get(const std::string& url) override
    {
        // The caller and the reply callback share this object. The callback's own copy of the
        // pointer keeps it alive even if the caller drops its copy before the reply comes.
        auto download = std::make_shared<ContentDownload>();
        web::Request request;
        request.url = url;
        services_.web.Send(std::move(request), [download](const web::Response& response) {
            // Headers and body are filled in for failed replies too, so a non-empty error is what
            // marks a failure, not an empty text.
            download->headers = response.headers;
            download->text = response.body;
            if (!response.Ok()) {
                // A reply that fails without an error text still gets one: status 404 with an
                // empty error becomes "HTTP 404".
                download->error = response.error.empty() ? fmt::format("HTTP {0}", response.status) : response.error;
            }
            // Set last, so that code which polls isDone finds the headers, the text and the error
            // already complete.
            download->isDone = true;
        });
        return download;
    }

private:
    OnlineServices& services_;
};

// Called from the OnlineServices constructor with its settings member, which must already be built
// by then.
services::ProviderSocialLogin::Settings SocialSettings(const OnlineSettings& settings)
{
    services::ProviderSocialLogin::Settings social;
    social.providerUrl = settings.backendUrl;
    social.firstName = settings.socialFirstName;
    social.dialogCancels = settings.socialDialogCancels;
    return social;
}

// The advertising, notification and review managers and their services.
void AddDeviceServiceManagers(engine::GameObject& managers, OnlineServices& services)
{
    const auto child = [&managers](const char* name) -> engine::GameObject& {
        return engine::GameObject::Create(name, &managers.transform());
    };
    // The boot scene's own objects of the two switchable advertising managers, when it has them.
    const auto existing = [&child, &managers](const char* name) -> engine::GameObject& {
        // An object the scene already has is reused, so that no second one of the same name
        // appears beside it; otherwise a new child is made.
        engine::Transform* found = managers.transform().Find(name);
        return found ? found->gameObject() : child(name);
    };
    engine::GameObject& periods = child("BidstackManager");
    // The session component joins the object before the manager does, and stays disabled until
    // something enables it.
    periods.AddComponent<services::SessionAdManager>().SetEnabled(false);
    periods.AddComponent<BidstackManager>().SetServices(services);
    child("InitializeAdvertySDK").AddComponent<InitializeAdvertySDK>().SetServices(services);
    existing("AdvertyManager").AddComponent<AdvertyManager>().SetServices(services);
    engine::GameObject& metrics = existing("AnzuManager");
    // Added before AnzuManager, so the component is already on the object when the manager
    // arrives.
    metrics.AddComponent<services::MetricAdComponent>();
    metrics.AddComponent<AnzuManager>().SetServices(services);

    child("LocalNotificationManager").AddComponent<AndroidLocalNotificationManager>().SetServices(services);
    child("RateAppManager").AddComponent<RateAppManager>().SetServices(services);
    // The store's prompt shows as the game's own popup.
    services.review.SetPresenter([](const std::string& title, const std::string& message) {
        // Looked up each time the prompt shows, because this presenter is stored in the services,
        // which live longer than the scene's screens. Without the popup the prompt is dropped.
        UIManager* screens = UIManager::Instance();
        GenericWarningUI* popup = screens ? screens->GenericWarningUIInstance.get() : nullptr;
        if (!popup) return;
        popup->ShowGenericWarning();
        // The texts are written after the popup is shown, so they replace whatever showing it may
        // have put there.
        if (popup->TitleText) popup->TitleText->text = title;
        if (popup->CentreText) popup->CentreText->text = message;
    });
}

} // namespace

// Members are built in the order the class declares them, and later ones lean on earlier ones: the
// client needs settings and web, the social login needs web, credentials and settings, and the
// reachability check calls the client. Keep that order when adding members. The parameter has its
// own name so that "settings" in this list means the finished member and not the moved-from
// argument. Reachability's second argument is true for an offline run and also when no backend
// address is set.
OnlineServices::OnlineServices(OnlineSettings onlineSettings, const std::filesystem::path& dataFolder)
    : settings(std::move(onlineSettings)),
      client(web, {settings.backendUrl, settings.titleId}),
      credentials(dataFolder),
      analytics(dataFolder),
      social(std::make_unique<services::ProviderSocialLogin>(web, credentials, SocialSettings(settings))),
      reachability(
          [this](std::function<void(bool)> onDone) { client.CheckHealth(std::move(onDone)); },
          settings.offline || settings.backendUrl.empty()),
      notifications(dataFolder),
      review(dataFolder)
{
}

// Each call makes a new adapter over these same services.
std::shared_ptr<BalanceTableBackend> OnlineServices::BalanceTables() { return std::make_shared<BackendBalanceTables>(*this); }

// The UI manager and its screens should exist before this runs: the leaderboard slots of the
// end-of-race and leaderboards screens are filled once, here, and are skipped for a screen that is
// not there.
void AddOnlineManagers(engine::GameObject& managers, OnlineServices& services)
{
    const auto child = [&managers](const char* name) -> engine::GameObject& {
        return engine::GameObject::Create(name, &managers.transform());
    };
    child("AnalyticsManager").AddComponent<AnalyticsManager>().SetServices(services);
    auto& backend = child("PlayFabManager").AddComponent<PlayFabManager>();
    backend.SetServices(services);
    // BidstackManager is added only at the end of AddOnlineManagers, so it does not exist yet when
    // this slot is filled; the lookup has to wait until the call.
    backend.EditNeighbours().initAdvertising = [] {
        if (BidstackManager* ads = BidstackManager::Instance()) ads->InitBidstack();
    };
    backend.EditNeighbours().parseCareerPlayerData = [](const std::map<std::string, std::string>& data) {
        if (CareerModeManager* cups = CareerModeManager::Instance()) cups->ParseCareerPlayerData(data);
    };
    child("LoginManager").AddComponent<LoginManager>().SetServices(services);
    auto& social = child("FacebookManager").AddComponent<FacebookManager>();
    social.SetServices(services);
    FacebookManager::Neighbours socialLinks;
    // Goes through the skip button's own handler, so the first-time flow moves on just as if the
    // player had pressed it.
    socialLinks.skipFtueStep = [] {
        UIManager* screens = UIManager::Instance();
        if (screens && screens->FtueUiInstance()) screens->FtueUiInstance()->OnSkipButtonClicked();
    };
    social.SetNeighbours(std::move(socialLinks));
    child("GameCenterManager").AddComponent<GameCenterManager>();
    auto& boards = child("LeaderboardManager").AddComponent<LeaderboardManager>();
    boards.SetServices(services);
    boards.refreshPersonalBestTime = [](float time) {
        UIManager* screens = UIManager::Instance();
        if (screens && screens->EndOfRaceUIInstance) screens->EndOfRaceUIInstance->RefreshPersonalBestTime(time);
    };
    if (UIManager* screens = UIManager::Instance(); screens && screens->EndOfRaceUIInstance) {
        // The screen keeps this callback and may outlast the manager, so it holds an engine
        // reference that is tested before use instead of a raw pointer.
        engine::Ref<LeaderboardManager> reader(&boards);
        screens->EndOfRaceUIInstance->neighbours.bestLapsFromTop =
            [reader](GameConstants::CarTypes car, GameConstants::Tracks track, int rows, std::function<void(std::vector<float>)> answer) {
                // An empty list is still an answer: the screen gets its callback and is not left
                // waiting.
                if (!reader) return answer({});
                reader->GetLeaderboardsData(
                    car, track,
                    [answer](const std::vector<LeaderboardManager::LeaderboardBestLapTimeData>& board) {
                        // Only the times are passed on, in the order of the board. The false below
                        // asks for rows from the top instead of rows around the player.
                        std::vector<float> laps;
                        for (const auto& row : board) laps.push_back(row.BestLapTime);
                        answer(laps);
                    },
                    false, rows);
            };
    }
    if (UIManager* screens = UIManager::Instance()) {
        // The UI manager's slot is cast to the concrete screen; if it holds another kind of
        // screen, the cast gives null and the two slots below stay unfilled.
        if (auto* board = dynamic_cast<LeaderboardsScreen*>(screens->LeaderboardsUInstance.get())) {
            engine::Ref<LeaderboardManager> reader(&boards);
            board->neighbours.bestLaps = [reader](GameConstants::CarTypes car, GameConstants::Tracks track, bool targetAtPlayer, int rows,
                                                  LeaderboardsScreen::Answer answer) {
                if (!reader) return answer({});
                reader->GetLeaderboardsData(
                    car, track,
                    [answer](const std::vector<LeaderboardManager::LeaderboardBestLapTimeData>& data) {
                        // This list hides the outer "rows", which is the number of rows asked for
                        // and is passed on below.
                        std::vector<LeaderboardsScreen::Row> rows;
                        for (const auto& row : data) rows.push_back({row.PlayerName, row.Position, row.BestLapTime});
                        answer(std::move(rows));
                    },
                    targetAtPlayer, rows);
            };
            board->neighbours.rankBoard = [reader](bool targetAtPlayer, int rows, LeaderboardsScreen::Answer answer) {
                if (!reader) return answer({});
                reader->GetRankLeaderboardData(
                    [answer](const std::vector<LeaderboardManager::LeaderboardPlayerRankData>& data) {
                        std::vector<LeaderboardsScreen::Row> rows;
                        // Both boards share one row type, so the rank takes the place that holds
                        // the lap time on the other board: rank 12 goes in as 12.0.
                        for (const auto& row : data) rows.push_back({row.PlayerName, row.Position, static_cast<double>(row.PlayerRank)});
                        answer(std::move(rows));
                    },
                    targetAtPlayer, rows);
            };
        }
    }
    AddDeviceServiceManagers(managers, services);
}

namespace online {

namespace {

// The multiplayer manager on the backend account's logins (each hands it the token it was
// given), analytics and the rank-point leaderboard.
void LinkMultiplayer(BootSceneParts& parts, OnlineServices& services)
{
    PhotonManager& photon = AddMultiplayer(parts, services.settings.relay);
    photon.neighbours.sendCustomEvent = [](std::string_view name, const PhotonManager::EventParameters& parameters) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendCustomEvent(name, parameters);
    };
    photon.neighbours.addLeaderboardRankXP = [](int delta) {
        if (LeaderboardManager* boards = LeaderboardManager::Instance()) boards->AddLeaderboardRankXP(delta);
    };
    // The lookup happens now, not at call time, so AddOnlineManagers must have run. Otherwise the
    // slot stays empty and a login would not lead to a multiplayer connection.
    if (PlayFabManager* backend = PlayFabManager::Instance()) {
        backend->EditNeighbours().connectToMultiplayer = [](const std::string& account, const std::string& token) {
            if (PhotonManager* manager = PhotonManager::Instance()) manager->ConnectToPhoton(account, token);
        };
        backend->EditNeighbours().removeRankPointsCheck = [] {
            if (PhotonManager* manager = PhotonManager::Instance()) manager->RemoveRankPointsCheck();
        };
    }
    if (FacebookManager* social = FacebookManager::Instance()) {
        social->EditNeighbours().isMultiplayerConnected = [] {
            const PhotonManager* manager = PhotonManager::Instance();
            // A missing multiplayer manager counts as not connected.
            return manager && manager->IsConnected();
        };
        social->EditNeighbours().disconnectFromMultiplayer = [] {
            // This also switches off automatic reconnecting, so the connection stays down until
            // ConnectToPhoton is called again.
            if (PhotonManager* manager = PhotonManager::Instance()) manager->DisconnectFromPhoton();
        };
    }
}

} // namespace

// Wires the boot scene to the online layer (passed to RegisterShellScenes by the entry point).
void LinkBootScene(BootSceneParts& parts, OnlineServices& services)
{
    // Must come first: LinkMultiplayer looks for the account and social managers that this call
    // creates.
    AddOnlineManagers(parts.managers, services);
    LinkMultiplayer(parts, services);

    ApplicationManager::Neighbours& app = parts.application.neighbours;
    // The callbacks below copy this pointer, since they run long after this function has returned.
    OnlineServices* online = &services;
    app.hasInternet = [online] { return online->reachability.HasVerifiedInternet(); };
    app.currentAdvertNetwork = [] {
        PlayFabManager* backend = PlayFabManager::Instance();
        return backend ? backend->CurrentAdvertNetwork() : GameConstants::AdNetwork::None;
    };
    app.sendRaceAnalytics = [](bool quitEarly, bool completed) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendRaceAnalytics(quitEarly, completed);
    };
    app.sendCustomEvent = [](const std::string& name) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendCustomEvent(name);
    };
    app.sendStateEvent = [](const std::string& name, const std::string& state) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
            analytics->SendCustomEvent(name, {{AnalyticsConstants::State, state}});
        }
    };
    parts.preferences.EditNeighbours().sendAnalyticsEvent = [](const std::string& name, const nlohmann::json& parameters) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendCustomEvent(name, parameters);
    };

    PlayerStatisticsManager::Neighbours& statistics = parts.statistics.neighbours;
    statistics.isLoggedIn = [online] { return online->client.IsClientLoggedIn(); };
    statistics.updateUserData = [online](const std::map<std::string, std::string>& data, std::function<void()> onSuccess,
                                         std::function<void(const std::string&)> onError) {
        // Success is passed through untouched, while an error is reduced to its report text for a
        // caller that knows no backend types.
        online->client.UpdateUserData(data, "Public", std::move(onSuccess), [onError](const backend::Error& error) {
            if (onError) onError(error.Report());
        });
    };
    parts.tables.backend = services.BalanceTables();

    CareerModeManager::Neighbours& career = parts.career.neighbours;
    // These are copies of the slots filled above, so the statistics and preferences slots must be
    // set before this point; copied earlier, they would be empty here.
    career.isLoggedIn = statistics.isLoggedIn;
    career.updateUserData = statistics.updateUserData;
    career.sendCustomEvent = parts.preferences.EditNeighbours().sendAnalyticsEvent;

    DebugUIManager::Neighbours& overlay = parts.overlay.neighbours;
    overlay.addLeaderboardRankXP = [](int points) {
        if (LeaderboardManager* boards = LeaderboardManager::Instance()) boards->AddLeaderboardRankXP(points);
    };
    overlay.forceNoInternet = [online] { online->reachability.ForceNotReachable(); };

    // The account-link error's two ways out.
    if (UIManager* screens = UIManager::Instance(); screens && screens->LinkErrorUInstance) {
        LinkErrorUI::Neighbours& link = screens->LinkErrorUInstance->neighbours;
        link.forceLinkWithFacebook = [](std::function<void()> onSuccess) {
            if (PlayFabManager* backend = PlayFabManager::Instance()) backend->ForceLinkWithFacebook(std::move(onSuccess));
        };
        link.loginWithOldFacebookAccount = [] {
            FacebookManager* social = FacebookManager::Instance();
            if (!social) return;
            social->LoginToPFbWithFB([](KVDErrorCode code) {
                engine::Log::Message("Error : {0}", KVD::Util::Helpers::EnumHelpers::Description(code));
                // Without internet it ends here. Any other code goes on to the guest login.
                if (code == KVDErrorCode::IRV_NoInternet) return;
                LoginManager* login = LoginManager::Instance();
                PlayFabManager* backend = PlayFabManager::Instance();
                // The cached request is optional and is dereferenced in the call, so it has to be
                // checked first; without one, no guest login is made.
                if (login && backend && login->CachedPlayerCombinedInfoRequest) backend->LoginAsGuest(*login->CachedPlayerCombinedInfoRequest);
            });
        };
        link.sendLinkEvent = [](const std::string& state) {
            if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
                analytics->SendCustomEvent(AnalyticsConstants::OnLinkFacebook, {{AnalyticsConstants::State, state}});
            }
        };
    }

    if (UIManager* screens = UIManager::Instance()) {
        // The statistics screen's and the first-time flow's player name.
        if (screens->StatisticsUIInstance) {
            screens->StatisticsUIInstance->neighbours.setPlayerDisplayName =
                [](const std::string& name, std::function<void(const std::string&)> onResult) {
                    if (PlayFabManager* backend = PlayFabManager::Instance()) backend->SetPlayerDisplayName(name, std::move(onResult));
                };
        }
        if (screens->AppSettingsUIInstance) {
            AppSettingsScreen::Neighbours& settings = screens->AppSettingsUIInstance->neighbours;
            settings.notificationsEnabled = [] {
                const LocalNotificationManager* notifications = LocalNotificationManager::Instance();
                // With no notification manager the settings screen shows notifications as off.
                return notifications && notifications->LocalNotificationsEnabled();
            };
            settings.setNotificationsEnabled = [](bool enabled) {
                if (LocalNotificationManager* notifications = LocalNotificationManager::Instance()) {
                    notifications->SetLocalNotificationsEnabled(enabled);
                }
            };
        }
        // Unlike the screens above, this is a plain member of the UI manager, so it needs no null
        // check.
        FirstTimeFlowSocial& flow = screens->FtueSocial;
        flow.isLoggedIn = [] {
            const FacebookManager* social = FacebookManager::Instance();
            // Holding a social access token is what counts as logged in here; the statistics slot
            // above asks the backend client instead.
            return social && social->AccessToken().has_value();
        };
        flow.logout = [] {
            if (FacebookManager* social = FacebookManager::Instance()) social->Logout();
        };
        flow.linkAccount = [](std::function<void()> onSuccess, std::function<void(int, const std::string&)> onFailed) {
            FacebookManager* social = FacebookManager::Instance();
            if (!social) return;
            social->LinkPFWithFB(std::move(onSuccess), [onFailed](KVDErrorCode code) {
                // The code goes out as a plain number with its description, so the flow does not
                // depend on the error enum.
                if (onFailed) onFailed(static_cast<int>(code), KVD::Util::Helpers::EnumHelpers::Description(code));
            });
        };
        flow.handOverToLinkError = [] {
            if (FacebookManager* social = FacebookManager::Instance()) social->SetStateValue(FacebookManager::FBState::LinkPFWithFB);
        };
    }

    // The log service: the one named in the settings, else the backend's own.
    if (auto* logs = KVD::Log::KVDDebugManager::Instance()) {
        logs->Web = &services.web;
        if (!services.settings.logServiceUrl.empty()) {
            logs->ServiceURL = services.settings.logServiceUrl;
        } else if (!services.settings.backendUrl.empty()) {
            // The path is appended as it stands, with no separator added. If neither address is
            // set, ServiceURL keeps the value it had.
            logs->ServiceURL = services.settings.backendUrl + std::string(backend::logs::SUBMISSION_PATH);
        }
    }
}

} // namespace online
