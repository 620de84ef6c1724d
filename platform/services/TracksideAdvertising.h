#pragma once

// The three in-game advertising services that place material on trackside boards, as local
// stand-ins: no network, no material of their own beyond a small house catalogue. Each records
// what it was asked (Calls(), one line per call) so that the game's side can be checked; keys
// are taken and kept, never written into a call record or the log.
//
// - SessionAdManager (the first service): a component; initialises once it is enabled with an
//   authorisation key, fetches the catalogue, and runs one advertising session (a "period")
//   at a time with the session's custom data. Its notifications reach the registered listener
//   in the frame after the call, as a real service's would.
// - CameraAdvertising (the second service): a plain object; initialised with a key and user
//   data (or user data only), it is handed the camera the boards are seen through and answers
//   with an activated or a failed activation of its period.
// - MetricAdComponent (the third service): a component with an application key that takes
//   numeric and text metrics about the player.

#include "platform/engine/Engine.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace render {
class Camera;
}

namespace services {

enum class AdGender { Unspecified, Male, Female };
std::string_view AdGenderName(AdGender gender);

struct AdCreative {
    std::string Id;
    std::string Name;
};

// ---- The first service ----

class SessionAdListener {
public:
    virtual ~SessionAdListener() = default;
    virtual void OnFetchedCreatives(const std::vector<AdCreative>& creatives) = 0;
    virtual void OnFetchCreativesFailed() = 0;
    virtual void OnSessionStarted(const std::vector<AdCreative>& creatives) = 0;
    virtual void OnSessionStartFailed() = 0;
    virtual void OnSessionEnded() = 0;

protected:
    SessionAdListener() = default;
    SessionAdListener(const SessionAdListener&) = default;
    SessionAdListener& operator=(const SessionAdListener&) = default;
};

enum class AdIdType { Publisher, SocialNetwork };
enum class AdEnvironment { Live, Staging };

struct SessionAdUser {
    std::vector<std::pair<AdIdType, std::string>> Ids;
    AdGender Gender = AdGender::Unspecified;
    std::optional<int> BirthYear;
    std::optional<int> BirthMonth;
    std::optional<int> BirthDay;
    std::optional<std::string> Location;
};

class SessionAdManager : public engine::Behaviour {
public:
    using CustomData = std::map<std::string, std::string>;

    std::string authorisationKey; // never logged or recorded
    bool debugLogging = false;
    bool testUser = false;
    AdEnvironment environment = AdEnvironment::Live;
    // What a fetch brings and a session places on the boards.
    std::vector<AdCreative> catalogue{{"house-1", "Zorvex 2"}};

    bool IsInitialised() const { return initialised_; }
    bool IsInSession() const { return inSession_; }
    void SetLanguage(const std::string& language);
    void SetUser(const SessionAdUser& user);
    // The listener is a component; it hears nothing once its object is gone.
    void RegisterListener(engine::Ref<engine::Component> listener);
    void FetchCreatives();
    void StartSession(const CustomData& data);
    void EndSession(const CustomData& data);

    const std::vector<std::string>& Calls() const { return calls_; }

    void Update() override;

private:
    using Notification = std::function<void(SessionAdListener&)>;
    void Notify(Notification notification);

    bool initialised_ = false;
    bool inSession_ = false;
    bool toldOfMissingKey_ = false;
    std::vector<engine::Ref<engine::Component>> listeners_;
    std::vector<Notification> pending_;
    std::vector<std::string> calls_;
};

// ---- The second service ----

enum class AdAgeSegment { Unspecified, Teen, Adult };

struct CameraAdUserData {
    AdAgeSegment AgeSegment = AdAgeSegment::Unspecified;
    AdGender Gender = AdGender::Unspecified;
};

class CameraAdvertising {
public:
    enum class Mode { Mobile };

    void Init(const std::string& apiKey, Mode mode, bool restrictUserData, const CameraAdUserData& user);
    void Init(const CameraAdUserData& user);
    void SetLogging(bool on);
    // Raises Activated when the service was initialised with a key, else ActivationFailed.
    void SetMainCamera(const render::Camera& camera);

    bool IsInitialised() const { return initialised_; }
    engine::Event<>& Activated() { return activated_; }
    engine::Event<const std::string&>& ActivationFailed() { return activationFailed_; }
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    bool initialised_ = false;
    bool hasKey_ = false;
    engine::Event<> activated_;
    engine::Event<const std::string&> activationFailed_;
    std::vector<std::string> calls_;
};

// ---- The third service ----

enum class MetricOperation { Set };

class MetricAdComponent : public engine::Behaviour {
public:
    std::string applicationKey; // never logged or recorded

    void SetNumericMetric(const std::string& name, double value, MetricOperation operation);
    void SetTextMetric(const std::string& name, const std::string& value);

    // The metrics as they stand, numbers in their shortest decimal form.
    const std::map<std::string, std::string>& Metrics() const { return metrics_; }
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    std::map<std::string, std::string> metrics_;
    std::vector<std::string> calls_;
};

} // namespace services
