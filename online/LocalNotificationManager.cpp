/*
 * Decides when the comeback notifications are scheduled and cancelled, and carries that out on
 * Android. The base class reacts to start-up, pause and the settings switch, and calls the virtual
 * AddNotifications and CancelAllNotifications, which the platform subclass implements. On Android,
 * SetServices has to come before Awake, because Awake registers the channel that every later
 * notification names. Without services the device calls are skipped.
 */
#include "online/LocalNotificationManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "online/OnlineServices.h"
#include "platform/engine/Log.h"
#include "shell/Localisation.h"

namespace {

// Hours convert to seconds without loss: 5 days are 120 hours, or 432000 seconds.
constexpr std::chrono::seconds Days(int days) { return std::chrono::hours(24 * days); }

} // namespace

LocalNotificationManager::LocalNotificationManager()
    : COMEBACK_NOTIFICATION_1_FIRE_TIME_SPAN(Days(5)),
      COMEBACK_NOTIFICATION_2_FIRE_TIME_SPAN(Days(10)),
      COMEBACK_NOTIFICATION_3_FIRE_TIME_SPAN(Days(15)),
      COMEBACK_NOTIFICATION_4_FIRE_TIME_SPAN(Days(20)),
      COMEBACK_NOTIFICATION_5_FIRE_TIME_SPAN(Days(30))
{
}

std::array<LocalNotificationManager::Comeback, 5> LocalNotificationManager::Comebacks() const
{
    return {{{COMEBACK_NOTIFICATION_1_TITLE_KEY, COMEBACK_NOTIFICATION_1_TEXT_KEY, COMEBACK_NOTIFICATION_1_FIRE_TIME_SPAN},
             {COMEBACK_NOTIFICATION_2_TITLE_KEY, COMEBACK_NOTIFICATION_2_TEXT_KEY, COMEBACK_NOTIFICATION_2_FIRE_TIME_SPAN},
             {COMEBACK_NOTIFICATION_3_TITLE_KEY, COMEBACK_NOTIFICATION_3_TEXT_KEY, COMEBACK_NOTIFICATION_3_FIRE_TIME_SPAN},
             {COMEBACK_NOTIFICATION_4_TITLE_KEY, COMEBACK_NOTIFICATION_4_TEXT_KEY, COMEBACK_NOTIFICATION_4_FIRE_TIME_SPAN},
             {COMEBACK_NOTIFICATION_5_TITLE_KEY, COMEBACK_NOTIFICATION_5_TEXT_KEY, COMEBACK_NOTIFICATION_5_FIRE_TIME_SPAN}}};
}

bool LocalNotificationManager::LocalNotificationsEnabled() const
{
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    // Without a preferences manager the answer is the default of a fresh SettingsData.
    return preferences ? preferences->Prefs.Settings.AreNotificationsEnabled : PlayerPreferences::SettingsData{}.AreNotificationsEnabled;
}

void LocalNotificationManager::SetLocalNotificationsEnabled(bool enabled)
{
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        preferences->Prefs.Settings.AreNotificationsEnabled = enabled;
    }
    // Runs even if there was no preferences manager to store the value. Switching on schedules
    // nothing by itself; the next pause does.
    if (!enabled) CancelAllNotifications();
}

void LocalNotificationManager::Awake()
{
    KVDSingleton<LocalNotificationManager>::Awake();
    // Clears what an earlier run left scheduled, since an application closed in the background
    // never gets the return call. The call is virtual, so it belongs here and not in the
    // constructor, where the subclass does not exist yet.
    CancelAllNotifications();
}

void LocalNotificationManager::OnApplicationPause(bool paused)
{
    // Returning cancels whatever the setting says, so notifications scheduled before it was
    // changed go too.
    if (!paused) {
        CancelAllNotifications();
        return;
    }
    if (!LocalNotificationsEnabled()) {
        engine::Log::Message("Notifications are Disabled");
        return;
    }
    AddNotifications();
}

// Only a pointer is kept, so the services must outlive this manager.
void AndroidLocalNotificationManager::SetServices(OnlineServices& services) { notifications_ = &services.notifications; }

void AndroidLocalNotificationManager::Awake()
{
    LocalNotificationManager::Awake();
    CreateNotificationChannel();
}

void AndroidLocalNotificationManager::CreateNotificationChannel()
{
    if (!notifications_) return;
    notifications_->RegisterChannel(std::string(ANDROID_NOTIFCATION_CHANNEL_ID), std::string(ANDROID_NOTIFICATION_CHANNEL_NAME),
                                    std::string(ANDROID_NOTIFICATION_CHANNEL_DESCRIPTION), services::NotificationImportance::High);
}

void AndroidLocalNotificationManager::AddNotifications()
{
    for (const Comeback& comeback : Comebacks()) {
        AddNotification(comeback.titleKey, comeback.textKey, ANDROID_DEFAULT_SMALL_ICON, ANDROID_DEFAULT_LARGE_ICON, comeback.span);
    }
}

void AndroidLocalNotificationManager::AddNotification(std::string_view titleKey, std::string_view textKey, std::string_view smallIconId,
                                                      std::string_view largeIconId, std::chrono::seconds fireDateInSeconds)
{
    if (!notifications_) return;
    services::NotificationRequest request;
    // The texts are translated when scheduled, so a language change reaches them at the next
    // pause, when all five are made anew.
    request.Title = LocalisationManager::Translate(titleKey);
    request.Text = LocalisationManager::Translate(textKey);
    request.SmallIcon = smallIconId;
    request.LargeIcon = largeIconId;
    // An absolute time: a pause at noon on 1 March puts the 5-day notification at noon on 6 March.
    request.FireTime = PlayerStatisticsManager::Now() + fireDateInSeconds;
    // The channel id must be the one CreateNotificationChannel registered.
    const std::int32_t id = notifications_->SendNotification(request, std::string(ANDROID_NOTIFCATION_CHANNEL_ID));
    engine::Log::Message("Scheduled Android Notification - ID: {0} Title: {1} Text: {2} Fire Time: {3}", id, request.Title,
                         request.Text, services::LocalNotifications::LocalTimeText(request.FireTime));
}

void AndroidLocalNotificationManager::CancelAllNotifications()
{
    if (notifications_) notifications_->CancelAllNotifications();
    engine::Log::Message("Cancelling all notifications");
}
