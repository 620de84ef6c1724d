/*
 * Logs the player in to the backend and runs the chain behind the login: the account and session
 * are stored, title data is fetched and cached, and the application version is checked against it.
 * Only a version that passes leads on to the player data, the multiplayer token and the login's
 * statistics. The guest, game-centre and social logins share one success and one failure handler.
 * Replies arrive later, so callbacks that use the manager hold a Ref and test it first. Renaming
 * and social linking keep their callers' callbacks in members, where a newer request replaces
 * them.
 */
#include "online/PlayFabManager.h"

#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/VersioningHelpers.h"
#include "online/AnalyticsConstants.h"
#include "online/AnalyticsManager.h"
#include "online/FacebookManager.h"
#include "online/LeaderboardManager.h"
#include "online/OnlineServices.h"
#include "platform/backend/BackendProtocol.h"
#include "platform/engine/Log.h"
#include "platform/services/ServiceSettings.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"
#include "shell/screens/MenuBars.h"

#include <fmt/format.h>

#include <array>

using backend::protocol::ErrorNumber;

namespace {

PlayerPreferencesManager* Prefs() { return PlayerPreferencesManager::Instance(); }

void ShowScreen(UIManager::UIScreen screen)
{
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(screen);
}

// The top bar's player-avatar button follows the login: usable once the chain ended.
void ShowTopBarButtons(bool showPlayerAvatarButton)
{
    UIManager* screens = UIManager::Instance();
    if (!screens || !screens->TopBarUIInstance) return;
    // The first argument is false on the home screen and true on the others; the second comes from
    // the caller.
    screens->TopBarUIInstance->ShowNavigationAndStatisticsButtons(screens->CurrentUIScreen() != UIManager::UIScreen::HomeScreen,
                                                                 showPlayerAvatarButton);
}

// Cuts white space from both ends: " ab " becomes "ab " and then "ab". A text of nothing but
// spaces is already empty after the first cut, and the second then removes nothing.
std::string Trimmed(std::string text)
{
    // The parameter is an unsigned char because isspace is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

} // namespace

// ---- Properties ----

const std::string& PlayFabManager::ApplicationVersionSuffixed()
{
    // Built on the first call and kept, with an empty string meaning not built yet. The platform
    // suffix gives each platform its own version entry in the title data.
    if (_cachedAppVersionSuffixed.empty()) {
        _cachedAppVersionSuffixed = fmt::format("{0}_{1}", "ApplicationVersion", GameConstants::APPLICATION_VERSION_PLATFORM_SUFFIX);
    }
    return _cachedAppVersionSuffixed;
}

const std::string& PlayFabManager::AdNetworkSuffixed()
{
    if (_cachedAdNetworkSuffixed.empty()) {
        _cachedAdNetworkSuffixed = fmt::format("{0}_{1}", "AdvertsNetwork", GameConstants::APPLICATION_VERSION_PLATFORM_SUFFIX);
    }
    return _cachedAdNetworkSuffixed;
}

// The list serves twice: GetTitleData requests these keys and then refuses a reply that lacks one
// of them. A key added here therefore becomes a condition for getting past the login.
std::vector<std::string> PlayFabManager::TitleDataKeys() { return {ApplicationVersionSuffixed(), "LEDNews", AdNetworkSuffixed()}; }

// The default is shown until title data with this key has been cached.
std::string PlayFabManager::LEDNews() const
{
    const auto found = _cachedTitleData.find("LEDNews");
    return found == _cachedTitleData.end() ? std::string(DEFAULT_LED_NEWS) : found->second;
}

// None covers both a key that is not cached and a value that names no known network; only the
// second is logged.
GameConstants::AdNetwork PlayFabManager::CurrentAdvertNetwork() const
{
    // The key is put together again here because AdNetworkSuffixed fills its cache and so cannot
    // be called from a const method.
    const auto found = _cachedTitleData.find(fmt::format("{0}_{1}", "AdvertsNetwork", GameConstants::APPLICATION_VERSION_PLATFORM_SUFFIX));
    if (found == _cachedTitleData.end()) return GameConstants::AdNetwork::None;
    if (const auto network = zorvex::EnumFromName<GameConstants::AdNetwork>(found->second)) return *network;
    engine::Log::Message("Failed parsing Ad Network: {0}", found->second);
    return GameConstants::AdNetwork::None;
}

// Also false when the services have not been set, so callers need no check of their own.
bool PlayFabManager::IsLoggedIn() const { return services_ && services_->client.IsClientLoggedIn(); }

// ---- Logins ----

std::string PlayFabManager::DeviceSecret()
{
    // The login's credential is a random secret of the credential store, never the identifier.
    // Without it the identifier is bound to a secret this install no longer has: start afresh.
    PlayerPreferencesManager* prefs = Prefs();
    // The services and the preferences must both exist by now; LoginAsGuest checks them before it
    // calls.
    std::optional<std::string> secret = services_->credentials.Get(DEVICE_SECRET_KEY);
    std::optional<std::string>& deviceId = prefs->Prefs.Settings.HardwareDeviceId;
    if (!secret || secret->empty()) {
        secret = services::NewDeviceIdentifier();
        if (!services_->credentials.Set(DEVICE_SECRET_KEY, *secret)) {
            engine::Log::Error("The device login's secret could not be stored; the next start makes a new account.");
        }
        // Dropping the identifier makes the block below create one to go with the new secret. If
        // the secret was found and only the identifier is missing, the secret is kept and just the
        // identifier is new.
        if (deviceId && !deviceId->empty()) deviceId.reset();
    }
    if (!deviceId || deviceId->empty()) {
        // This changes the setting in memory; the save comes with SetPreferredLoginMode in
        // LoginAsGuest.
        deviceId = services::NewDeviceIdentifier();
        engine::Log::Message("Storing Device ID: {0}", *deviceId);
    }
    return *secret;
}

void PlayFabManager::LoginAsGuest(const LoginInfoRequest& loginParams)
{
    if (!services_ || !Prefs()) return;
    // Must come before the request: it fills HardwareDeviceId, which is dereferenced without a
    // test just below.
    const std::string secret = DeviceSecret();
    engine::Ref<PlayFabManager> self(this);
    services_->client.LoginWithDevice(
        *Prefs()->Prefs.Settings.HardwareDeviceId, secret, loginParams.GetPlayerStatistics,
        [self](const backend::LoginResult& result) {
            if (self) self->OnSuccessPlayFabLogin(result);
        },
        [self](const backend::Error& error) {
            if (self) self->OnFailedPlayfabLogin(error);
        });
    Prefs()->SetPreferredLoginMode(GameConstants::LogInMode::Guest); // also saves the device identifier
    engine::Log::Message("Sending the device-id login.");
}

void PlayFabManager::LoginWithGameCenter(const LoginInfoRequest& loginParams)
{
    if (!services_ || !Prefs()) return;
    engine::Ref<PlayFabManager> self(this);
    services_->client.LoginWithGameCenter(
        Prefs()->Prefs.Settings.GameCenterId.value_or(""), loginParams.GetPlayerStatistics,
        [self](const backend::LoginResult& result) {
            if (self) self->OnSuccessPlayFabLogin(result);
        },
        [self](const backend::Error& error) {
            if (self) self->OnFailedPlayfabLogin(error);
        });
    engine::Log::Message("Sending the game-centre login.");
}

void PlayFabManager::ConnectUsingFacebook(const std::string& accessToken)
{
    if (!services_ || !Prefs()) return;
    engine::Log::Message("Sending the social-token login.");
    // Set before the reply, so the preference holds even if this login fails, and the success
    // event can report it.
    Prefs()->SetPreferredLoginMode(GameConstants::LogInMode::Facebook);
    engine::Ref<PlayFabManager> self(this);
    // No login info request: the reply holds no statistics.
    services_->client.LoginWithSocial(
        accessToken, false,
        [self](const backend::LoginResult& result) {
            if (self) self->OnSuccessPlayFabLogin(result);
        },
        [self](const backend::Error& error) {
            if (self) self->OnFailedPlayfabLogin(error);
        });
}

// The shared end of all three logins. It saves the identity, then starts the title data request
// whose success continues the chain. Advertising and the analytics event do not wait for that
// request.
void PlayFabManager::OnSuccessPlayFabLogin(const backend::LoginResult& result)
{
    if (PlayerPreferencesManager* prefs = Prefs()) {
        prefs->SetPlayFabId(result.playFabId);
        prefs->SetSessionToken(result.sessionTicket);
    }
    engine::Log::Warning("Success logging in. New account: {0} {1}.", result.newlyCreated ? "True" : "False", result.playFabId);
    if (result.newlyCreated) engine::Log::Warning("This is a new account!");

    engine::Ref<PlayFabManager> self(this);
    // Copied into the callback, since the result is only borrowed for this call and the title data
    // may arrive after it has ended.
    const std::optional<std::vector<backend::StatisticValue>> statistics = result.playerStatistics;
    GetTitleData(
        [self, statistics] {
            if (self) self->ContinueAfterVersionCheck(statistics);
        },
        [](KVDErrorCode code) {
            // An outdated application is the one failure that gets a screen. The other codes were
            // logged where they arose, and the chain simply ends there.
            if (code == KVDErrorCode::Versioning_WrongApplicationVersion) ShowScreen(UIManager::UIScreen::VersionError);
        });
    if (neighbours_.initAdvertising) neighbours_.initAdvertising();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
        // Read from the preferences, where a guest or social login has already put its mode; None
        // stands in when there are no preferences.
        const auto preference = Prefs() ? Prefs()->Prefs.Settings.LoginPreference : GameConstants::LogInMode::None;
        analytics->SendCustomEvent(AnalyticsConstants::LoginSuccess,
                                   {{std::string(AnalyticsConstants::LoginPreference), static_cast<int>(preference)}});
    }
}

// A banned account gets its own screen and all other failures share the generic one. The error's
// name, not its message, goes to analytics.
void PlayFabManager::OnFailedPlayfabLogin(const backend::Error& error)
{
    ShowScreen(error.number == static_cast<int>(ErrorNumber::AccountBanned) ? UIManager::UIScreen::BannedWarningScreen
                                                                             : UIManager::UIScreen::GenericWarning);
    engine::Log::Warning("Failed logging in. Error {0}. Message: {1}. HttpCode: {2}. HttpStatus: {3}.", error.name, error.message,
                         error.httpCode, error.httpStatus);
    // The details map a request field to a list of complaints, so each field is logged as one
    // line.
    for (const auto& [field, entries] : error.details) {
        engine::Log::Error("{0}: {1}", field, fmt::join(entries, ", "));
    }
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
        analytics->SendCustomEvent(AnalyticsConstants::LoginFailed, {{std::string(AnalyticsConstants::LoginFailErrorCode), error.name}});
    }
}

// ---- Title data and version ----

void PlayFabManager::GetTitleData(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed)
{
    // Without services neither callback is called.
    if (!services_) return;
    engine::Ref<PlayFabManager> self(this);
    services_->client.GetTitleData(
        TitleDataKeys(),
        [self, onSuccess, onFailed](const std::map<std::string, std::string>& data) {
            if (!self) return;
            // The reply is taken whole or not at all: a single missing key ends here, and the
            // cache keeps what it held before.
            for (const std::string& key : self->TitleDataKeys()) {
                if (!data.contains(key)) {
                    engine::Log::Error("Error obtaining title data. Key {0} is missing", key);
                    if (onFailed) onFailed(KVDErrorCode::PF_MissingTitleDataKey);
                    return;
                }
            }
            // Has to precede the calls below: the version check reads the remote version from this
            // cache, and LEDNews reads the tips from it.
            self->_cachedTitleData = data;
            // Calls one of the two callbacks before it returns, so the login chain is already
            // under way when the tips and the advert network are updated. Those updates happen
            // whatever the check decides.
            self->CheckApplicationVersion(onSuccess, onFailed);
            if (UIManager* screens = UIManager::Instance(); screens && screens->BottomBarUIInstance) {
                screens->BottomBarUIInstance->UpdateHomeTips(self->LEDNews());
            }
            if (ApplicationManager* application = ApplicationManager::Instance()) application->SetAdvertNetwork();
        },
        [onFailed](const backend::Error& error) {
            engine::Log::Error("Error obtaining title data. Error is: {0}", error.message);
            if (onFailed) onFailed(KVDErrorCode::PF_GetTitleDataRequestFailed);
        });
}

// Compares the cached remote version with the local one as three numbers each. Each way to fail
// has its own code, and only a remote version that is newer counts as wrong: local 1.4.2 fails
// against remote 1.5.0, but passes against 1.4.2 or 1.4.0.
void PlayFabManager::CheckApplicationVersion(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed)
{
    // Captures onFailed by reference, which holds because the lambda is used only inside this
    // call. It also spares each exit the test for an empty callback.
    auto fail = [&onFailed](KVDErrorCode code) {
        if (onFailed) onFailed(code);
    };
    if (_cachedTitleData.empty()) {
        engine::Log::Error("Required title data was not cached");
        return fail(KVDErrorCode::Versioning_MissingCachedTitleData);
    }
    const std::string& key = ApplicationVersionSuffixed();
    const std::string& local = applicationVersion;
    const auto found = _cachedTitleData.find(key);
    const std::string remote = found == _cachedTitleData.end() ? std::string() : found->second;
    engine::Log::Message("Key: {0}, Local:{1}, Remote:{2}", key, local, remote);
    std::array<int, 3> remoteNumbers{};
    std::array<int, 3> localNumbers{};
    if (!KVD::Util::Helpers::VersioningHelpers::GetVersionNumbers(remote, remoteNumbers)) {
        engine::Log::Error("Error obtaining application version. Key '{0}' is invalidly formatted '{1}'", key, remote);
        return fail(KVDErrorCode::Versioning_InvalidRemoteApplicationVersion);
    }
    if (!KVD::Util::Helpers::VersioningHelpers::GetVersionNumbers(local, localNumbers)) {
        engine::Log::Error("Error parsing saved application version. Key '{0}' is invalidly formatted '{1}'", key, local);
        return fail(KVDErrorCode::Versioning_InvalidLocalApplicationVersion);
    }
    if (KVD::Util::Helpers::VersioningHelpers::IsANewerVersionNumber(remoteNumbers, localNumbers)) {
        engine::Log::Warning("New version available for {0} - newer version {1}.", key, remote);
        return fail(KVDErrorCode::Versioning_WrongApplicationVersion);
    }
    engine::Log::Message("Application version is up-to-date");
    if (onSuccess) onSuccess();
}

// ---- After the version check ----

void PlayFabManager::ContinueAfterVersionCheck(const std::optional<std::vector<backend::StatisticValue>>& statistics)
{
    // This sends its requests and does not wait for them, so the player data, the multiplayer
    // token and the statistics below proceed independently and may finish in any order.
    GetPlayerData();
    engine::Log::Warning("Requesting the multiplayer token.");
    engine::Ref<PlayFabManager> self(this);
    services_->client.GetMultiplayerToken(
        Trimmed(services_->settings.multiplayerAppId),
        [self](const std::string& token) {
            if (!self) return;
            engine::Log::Message("Received the multiplayer token.");
            // Kept before the hook runs, so code reached from the connection already finds the
            // token.
            self->multiplayerToken_ = token;
            if (self->neighbours_.connectToMultiplayer) self->neighbours_.connectToMultiplayer(self->PFID(), token);
        },
        [](const backend::Error& error) { engine::Log::Error("Failed getting the multiplayer token: {0}", error.Report()); });
    // Works on data that came with the login, so neither this nor the top bar waits for the token;
    // a failed token request leaves the buttons usable.
    ApplyLoginStatistics(statistics);
    ShowTopBarButtons(true);
}

void PlayFabManager::ApplyLoginStatistics(const std::optional<std::vector<backend::StatisticValue>>& statistics)
{
    // Absent and empty statistics are treated alike: one leaderboard row is requested to find the
    // rank.
    if (!statistics || statistics->empty()) {
        engine::Log::Message("PlayerStats: No leaderboards data.");
        if (LeaderboardManager* boards = LeaderboardManager::Instance()) {
            boards->GetRankLeaderboardData(
                [](const std::vector<LeaderboardManager::LeaderboardPlayerRankData>& rows) {
                    ApplicationManager* application = ApplicationManager::Instance();
                    // Only a reply of exactly one row is taken as the player's; otherwise
                    // MultiPlayerXp keeps its value.
                    if (rows.size() == 1 && application) application->MultiPlayerXp = rows[0].PlayerRank;
                },
                true, 1);
        }
        return;
    }
    engine::Log::Message("PlayerStats: Got leaderboards data for {0}.", statistics->size());
    // Lap times are gathered first and handed over in one call after the loop.
    std::map<std::string, std::int32_t> bestTimes;
    for (const backend::StatisticValue& statistic : *statistics) {
        engine::Log::Message("Leaderboard: {0} - Value {1}.", statistic.name, statistic.value);
        if (statistic.name == "MPRankLeaderboard2") {
            if (ApplicationManager* application = ApplicationManager::Instance()) {
                application->MultiPlayerXp = static_cast<int>(statistic.value);
            }
            // Runs after MultiPlayerXp was set, so a change the hook makes to it is not
            // overwritten by the value from the login.
            if (neighbours_.removeRankPointsCheck) neighbours_.removeRankPointsCheck();
            engine::Log::Message("MP Rank XP: {0}", statistic.value);
            continue;
        }
        // This name has no underscore, so without the skip it would reach the parser below and be
        // logged as an unknown track.
        if (statistic.name == "MPRankLeaderboard") continue;
        // "{Track}_{CarClass}_BestLapTime"; a name of a track or class this build does not know
        // (pushed by a later version) is passed over.
        const std::size_t first = statistic.name.find('_');
        // For "A_B_BestLapTime", first is 1 and second is 3, so the track is "A" and the class is
        // "B", the one character from position 2. What follows the second underscore is not
        // checked. With no second underscore there is no class, and the entry is passed over.
        const std::size_t second = first == std::string::npos ? std::string::npos : statistic.name.find('_', first + 1);
        const auto track = zorvex::EnumFromName<GameConstants::Tracks>(statistic.name.substr(0, first));
        const auto car = second == std::string::npos
                             ? std::nullopt
                             : zorvex::EnumFromName<GameConstants::CarTypes>(statistic.name.substr(first + 1, second - first - 1));
        if (!track || !car) {
            engine::Log::Warning("Leaderboard {0} names no known track and car class; passed over.", statistic.name);
            continue;
        }
        // The key is rebuilt from the parsed enumerators without the suffix. If two entries name
        // the same track and class, the later one wins.
        bestTimes[fmt::format("{0}_{1}", zorvex::EnumName(*track), zorvex::EnumName(*car))] = static_cast<std::int32_t>(statistic.value);
    }
    // Called even when no lap time was found, with an empty map in that case.
    if (PlayerStatisticsManager* stats = PlayerStatisticsManager::Instance()) stats->UpdateAllLocalBestTimes(bestTimes);
    if (neighbours_.refreshStatisticsScreen) neighbours_.refreshStatisticsScreen();
}

// Requests the account info and, without waiting for it, the career data.
void PlayFabManager::GetPlayerData()
{
    engine::Ref<PlayFabManager> self(this);
    services_->client.GetAccountInfo(
        [self](const backend::AccountInfo& info) {
            if (!self) return;
            self->_accountInfo = info;
            PlayerPreferencesManager* prefs = Prefs();
            if (!prefs) return;
            if (info.titleDisplayName.empty()) {
                // An account without a name takes the local one, and a default is generated only
                // if that is empty too.
                if (prefs->Prefs.Settings.PlayerName.empty()) prefs->SetDefaultName(false);
                const std::string name = prefs->Prefs.Settings.PlayerName;
                self->SetPlayerDisplayName(name, {});
                // Entered here at once because the rename is answered later, while SetPlayerName
                // below already needs the name.
                self->_accountInfo->titleDisplayName = name;
                engine::Log::Warning("Player has no name. Setting name to {0}", name);
            }
            prefs->SetPlayerName(self->_accountInfo->titleDisplayName);
        },
        [](const backend::Error& error) { engine::Log::Error("Something broke in Getting Account info with error {0}", error.message); });
    GetCareerData();
}

// Reduces each record to its plain value and gives the same map to the statistics manager and to
// the career hook. If the request fails, both keep what they have.
void PlayFabManager::GetCareerData()
{
    engine::Ref<PlayFabManager> self(this);
    services_->client.GetUserData(
        [self](const std::map<std::string, backend::UserDataRecord>& records) {
            if (!self) return;
            std::map<std::string, std::string> values;
            for (const auto& [key, record] : records) values[key] = record.value;
            if (PlayerStatisticsManager* stats = PlayerStatisticsManager::Instance()) stats->MergeDataWithJson(values);
            if (self->neighbours_.parseCareerPlayerData) self->neighbours_.parseCareerPlayerData(values);
        },
        [](const backend::Error& error) { engine::Log::Warning("Something broke in User Data with error {0}", error.message); });
}

// ---- Display name ----

void PlayFabManager::SetPlayerDisplayName(const std::string& playerName, std::function<void(const std::string&)> actionOnNameChange)
{
    // While logged out the name is stored locally, nothing is sent, and the callback is not
    // called.
    if (!IsLoggedIn()) {
        if (PlayerPreferencesManager* prefs = Prefs()) prefs->SetPlayerName(playerName);
        return;
    }
    // Held in a member so that it outlasts the retries, which are separate requests. A second
    // rename started before the first is answered takes its place.
    _actionOnNameChange = std::move(actionOnNameChange);
    SendDisplayName(playerName, 0);
}

// Sends the name and, if it is taken, derives another and calls itself with the count raised by
// one. With a limit of 3 that would be at most four requests. The callback is left alone between
// attempts and is told only the final outcome.
void PlayFabManager::SendDisplayName(const std::string& playerName, int retries)
{
    engine::Ref<PlayFabManager> self(this);
    services_->client.UpdateDisplayName(
        playerName,
        [self](const std::string& stored) {
            if (!self) return;
            engine::Log::Message("Success changing name to {0}", stored);
            // Saves the name the backend returned, not the one that was asked for.
            if (PlayerPreferencesManager* prefs = Prefs()) prefs->SetPlayerName(stored);
            if (self->_actionOnNameChange) self->_actionOnNameChange("Success");
        },
        [self, retries, playerName](const backend::Error& error) {
            if (!self) return;
            engine::Log::Error("Failed changing name. Error: {0}", error.message);
            PlayerPreferencesManager* prefs = Prefs();
            if (error.number == static_cast<int>(ErrorNumber::NameNotAvailable) && prefs && retries < MAX_NAME_RETRIES) {
                // The number goes after the name that was refused (not after an older stored one).
                prefs->Prefs.Settings.PlayerName = playerName;
                prefs->SetDefaultName(true);
                // SetDefaultName leaves its result in the preferences, so the next name to try is
                // read back from there.
                const std::string name = prefs->Prefs.Settings.PlayerName;
                engine::Log::Error("Name not available. Trying again with {0}", name);
                if (self->neighbours_.showNameRetry) self->neighbours_.showNameRetry(name);
                self->SendDisplayName(name, retries + 1);
                return;
            }
            // Reached when the error is another one, when there are no preferences to derive a
            // name from, or when the retries are used up.
            if (self->_actionOnNameChange) self->_actionOnNameChange(error.message);
        });
}

// ---- Social link ----

void PlayFabManager::LinkExsistingUserWithFacebook(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed)
{
    engine::Log::Message("Sending the social-account link.");
    // Both are stored before the request because the reply handlers take them from the members. A
    // link started while another is pending replaces that one's callbacks.
    _onLinkSuccessCallback = std::move(onSuccess);
    _onLinkFailCallback = std::move(onFailed);
    SendLink(false);
}

void PlayFabManager::ForceLinkWithFacebook(std::function<void()> onSuccess)
{
    engine::Log::Message("Sending a forced social-account link.");
    // The failure callback of the last plain link stays.
    _onLinkSuccessCallback = std::move(onSuccess);
    SendLink(true);
}

// Shared by the plain and the forced link, which differ only in the flag. Without a social manager
// or an access token the request still goes out, with an empty token.
void PlayFabManager::SendLink(bool force)
{
    if (!services_) return;
    FacebookManager* social = FacebookManager::Instance();
    const std::string token = social && social->AccessToken() ? social->AccessToken()->TokenString : std::string();
    engine::Ref<PlayFabManager> self(this);
    services_->client.LinkSocial(
        token, force,
        [self] {
            if (self) self->OnSuccessFacebookLink();
        },
        [self](const backend::Error& error) {
            if (self) self->OnFailedFacebookLink(error);
        });
}

void PlayFabManager::OnSuccessFacebookLink()
{
    if (_onLinkSuccessCallback) _onLinkSuccessCallback();
}

// Turns the backend's error into a code the caller can act on. A player account that already has a
// link and a social account claimed by another player are told apart, and anything else is the
// general PF_FailedLinking.
void PlayFabManager::OnFailedFacebookLink(const backend::Error& error)
{
    engine::Log::Warning("Failed linking in {0}- {1} {2} {3} {4}.", error.DetailsText(), error.name, error.message, error.httpCode,
                         error.httpStatus);
    KVDErrorCode code = KVDErrorCode::PF_FailedLinking;
    if (error.number == static_cast<int>(ErrorNumber::AccountAlreadyLinked)) code = KVDErrorCode::PF_PFAccountAlreadyLinked;
    if (error.number == static_cast<int>(ErrorNumber::LinkedAccountAlreadyClaimed)) code = KVDErrorCode::PF_FBAccountAlreadyClaimed;
    if (_onLinkFailCallback) _onLinkFailCallback(code);
}
