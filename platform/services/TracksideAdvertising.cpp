/*
 * Answers the game's advertising calls from in-memory state, and the three services differ in when
 * they answer. SessionAdManager decides the result during the call but queues the notification,
 * and its Update delivers it to the listeners. It needs a key and one Update before a fetch or
 * session can succeed. CameraAdvertising invokes its events inside SetMainCamera, so handlers must
 * be attached beforehand. MetricAdComponent sends no answer and just keeps the latest value by
 * name.
 */
#include "platform/services/TracksideAdvertising.h"

#include "platform/render/Camera.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace services {

namespace {

std::string_view IdTypeName(AdIdType type) { return type == AdIdType::Publisher ? "Publisher" : "SocialNetwork"; }

std::string Optional(const std::optional<int>& value) { return value ? std::to_string(*value) : "none"; }

// The map iterates in key order, so the text does not depend on insertion order: b=2 added before
// a=1 still gives "a=1 b=2".
std::string DataText(const SessionAdManager::CustomData& data)
{
    std::vector<std::string> entries;
    for (const auto& [key, value] : data) entries.push_back(key + "=" + value);
    return fmt::format("{}", fmt::join(entries, " "));
}

std::string_view SegmentName(AdAgeSegment segment)
{
    switch (segment) {
    case AdAgeSegment::Teen: return "Teen";
    case AdAgeSegment::Adult: return "Adult";
    case AdAgeSegment::Unspecified: break;
    }
    return "Unspecified";
}

std::string UserText(const CameraAdUserData& user)
{
    return fmt::format("age={0} gender={1}", SegmentName(user.AgeSegment), AdGenderName(user.Gender));
}

} // namespace

std::string_view AdGenderName(AdGender gender)
{
    switch (gender) {
    case AdGender::Male: return "Male";
    case AdGender::Female: return "Female";
    case AdGender::Unspecified: break;
    }
    return "Unspecified";
}

// ---- The first service ----

void SessionAdManager::Update()
{
    // The service answers from its own frame: initialisation once it holds a key, then the
    // notifications of the calls made since the last frame.
    if (!initialised_) {
        // Tested on each Update until it succeeds, so a key assigned late still initialises the
        // service; clearing the key afterwards does not undo it.
        if (!authorisationKey.empty()) {
            initialised_ = true;
        } else if (!toldOfMissingKey_) {
            toldOfMissingKey_ = true;
            engine::Log::Warning("The per-race advertising service has no authorisation key; it stays uninitialised.");
        }
    }
    // Swapping empties the queue before delivery. A listener that calls StartSession from its
    // callback appends to the fresh queue and is answered in the next Update, and the vector being
    // looped over does not change.
    std::vector<Notification> due;
    due.swap(pending_);
    for (const Notification& notification : due) {
        for (const engine::Ref<engine::Component>& listener : listeners_) {
            // The cast gives null for a null pointer as well as for a component that is no
            // SessionAdListener, so both are passed over.
            if (auto* target = dynamic_cast<SessionAdListener*>(listener.get())) notification(*target);
        }
    }
}

void SessionAdManager::Notify(Notification notification) { pending_.push_back(std::move(notification)); }

void SessionAdManager::SetLanguage(const std::string& language) { calls_.push_back("SetLanguage " + language); }

void SessionAdManager::SetUser(const SessionAdUser& user)
{
    std::vector<std::string> ids;
    for (const auto& [type, id] : user.Ids) ids.push_back(fmt::format("{0}:{1}", IdTypeName(type), id));
    // Ids keep their given order and unset fields read "none": "SetUser
    // ids=[Publisher:42,SocialNetwork:7] gender=Male year=1990 month=none day=none location=none".
    calls_.push_back(fmt::format("SetUser ids=[{0}] gender={1} year={2} month={3} day={4} location={5}", fmt::join(ids, ","),
                                 AdGenderName(user.Gender), Optional(user.BirthYear), Optional(user.BirthMonth),
                                 Optional(user.BirthDay), user.Location.value_or("none")));
}

void SessionAdManager::RegisterListener(engine::Ref<engine::Component> listener)
{
    calls_.push_back("RegisterListener");
    for (const auto& known : listeners_) {
        // The same component registered twice is recorded twice but listed once; otherwise it
        // would hear each notification twice.
        if (known.get() == listener.get()) return;
    }
    listeners_.push_back(std::move(listener));
}

void SessionAdManager::FetchCreatives()
{
    calls_.push_back("FetchCreatives");
    // Judged now and not at delivery: a fetch made before the first Update fails even when the key
    // is already set.
    if (!initialised_) {
        Notify([](SessionAdListener& listener) { listener.OnFetchCreativesFailed(); });
        return;
    }
    // The capture copies the catalogue, so changes made to it before the next Update do not reach
    // this answer.
    Notify([creatives = catalogue](SessionAdListener& listener) { listener.OnFetchedCreatives(creatives); });
}

void SessionAdManager::StartSession(const CustomData& data)
{
    calls_.push_back("StartSession " + DataText(data));
    // A start during a running session fails without disturbing that session. An empty catalogue
    // fails too, as there is nothing to place.
    if (!initialised_ || inSession_ || catalogue.empty()) {
        Notify([](SessionAdListener& listener) { listener.OnSessionStartFailed(); });
        return;
    }
    // Set at once, before listeners hear of it, so an EndSession in the same frame works and the
    // queue delivers started, then ended.
    inSession_ = true;
    Notify([creatives = catalogue](SessionAdListener& listener) { listener.OnSessionStarted(creatives); });
}

void SessionAdManager::EndSession(const CustomData& data)
{
    calls_.push_back("EndSession " + DataText(data));
    // Ending without a session leaves a call record but notifies nobody.
    if (!inSession_) return;
    inSession_ = false;
    Notify([](SessionAdListener& listener) { listener.OnSessionEnded(); });
}

// ---- The second service ----

void CameraAdvertising::Init(const std::string& apiKey, Mode, bool restrictUserData, const CameraAdUserData& user)
{
    initialised_ = true;
    // Only the presence of the key is kept, which is what SetMainCamera tests and what the record
    // shows as "set" or "empty".
    hasKey_ = !apiKey.empty();
    calls_.push_back(fmt::format("Init key={0} mode=Mobile restrict={1} {2}", hasKey_ ? "set" : "empty", restrictUserData,
                                 UserText(user)));
}

void CameraAdvertising::Init(const CameraAdUserData& user)
{
    // hasKey_ stays as it was: on a new object a later SetMainCamera fails with "no API key",
    // while a key given to an earlier Init still counts.
    initialised_ = true;
    calls_.push_back("Init " + UserText(user));
}

void CameraAdvertising::SetLogging(bool on) { calls_.push_back(fmt::format("SetLogging {0}", on)); }

void CameraAdvertising::SetMainCamera(const render::Camera& camera)
{
    calls_.push_back("SetMainCamera " + camera.gameObject().name);
    // Evaluated on each call, so handing over the camera again after a failure can succeed once
    // Init has received a key.
    if (initialised_ && hasKey_) {
        activated_.Invoke();
    } else {
        activationFailed_.Invoke(initialised_ ? "no API key" : "not initialised");
    }
}

// ---- The third service ----

void MetricAdComponent::SetNumericMetric(const std::string& name, double value, MetricOperation)
{
    // Numeric and text metrics share one map, so a later value under the same name replaces the
    // earlier one whichever kind it was.
    metrics_[name] = fmt::format("{}", value);
    calls_.push_back(fmt::format("SetNumericMetric {0} {1} Set", name, value));
}

void MetricAdComponent::SetTextMetric(const std::string& name, const std::string& value)
{
    metrics_[name] = value;
    calls_.push_back(fmt::format("SetTextMetric {0} {1}", name, value));
}

} // namespace services
