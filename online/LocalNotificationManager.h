#pragma once

// The comeback notifications: five local notifications inviting the player back 5, 10, 15, 20
// and 30 days ahead, scheduled whenever the application goes to the background and all
// cancelled when it returns, so that a player who keeps playing never sees them. One subclass
// per platform; this platform's is AndroidLocalNotificationManager.

#include "foundation/KVDSingleton.h"

#include <array>
#include <chrono>
#include <string_view>

class OnlineServices;
namespace services {
class LocalNotifications;
}

class LocalNotificationManager : public KVDSingleton<LocalNotificationManager> {
public:
    using Span = std::chrono::seconds;
    const Span COMEBACK_NOTIFICATION_1_FIRE_TIME_SPAN;
    const Span COMEBACK_NOTIFICATION_2_FIRE_TIME_SPAN;
    const Span COMEBACK_NOTIFICATION_3_FIRE_TIME_SPAN;
    const Span COMEBACK_NOTIFICATION_4_FIRE_TIME_SPAN;
    const Span COMEBACK_NOTIFICATION_5_FIRE_TIME_SPAN;

    static constexpr std::string_view COMEBACK_NOTIFICATION_1_TITLE_KEY = "ComebackNotification1TitleKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_1_TEXT_KEY = "ComebackNotification1TextKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_2_TITLE_KEY = "ComebackNotification2TitleKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_2_TEXT_KEY = "ComebackNotification2TextKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_3_TITLE_KEY = "ComebackNotification3TitleKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_3_TEXT_KEY = "ComebackNotification3TextKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_4_TITLE_KEY = "ComebackNotification4TitleKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_4_TEXT_KEY = "ComebackNotification4TextKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_5_TITLE_KEY = "ComebackNotification5TitleKey";
    static constexpr std::string_view COMEBACK_NOTIFICATION_5_TEXT_KEY = "ComebackNotification5TextKey";

    // The settings' notifications switch (Settings.AreNotificationsEnabled, not saved here);
    // switching it off cancels every scheduled notification at once.
    bool LocalNotificationsEnabled() const;
    void SetLocalNotificationsEnabled(bool enabled);

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    virtual void AddNotifications() = 0;
    virtual void CancelAllNotifications() = 0;

    // Notification n (1 to 5): its title and text terms and its span.
    struct Comeback {
        std::string_view titleKey;
        std::string_view textKey;
        Span span;
    };
    std::array<Comeback, 5> Comebacks() const;

protected:
    LocalNotificationManager();
};

class AndroidLocalNotificationManager : public LocalNotificationManager {
public:
    static constexpr std::string_view ANDROID_NOTIFCATION_CHANNEL_ID = "Zorvex2_id";
    static constexpr std::string_view ANDROID_NOTIFICATION_CHANNEL_NAME = "Zorvex 2";
    static constexpr std::string_view ANDROID_NOTIFICATION_CHANNEL_DESCRIPTION = "Zorvex 2 Notifications";
    static constexpr std::string_view ANDROID_DEFAULT_SMALL_ICON = "smallicon";
    static constexpr std::string_view ANDROID_DEFAULT_LARGE_ICON = "largeicon";

    // Before the manager is created: the device's notifications.
    void SetServices(OnlineServices& services);

    void Awake() override;
    void AddNotifications() override;
    void CancelAllNotifications() override;

    void CreateNotificationChannel();
    void AddNotification(std::string_view titleKey, std::string_view textKey, std::string_view smallIconId,
                         std::string_view largeIconId, std::chrono::seconds fireDateInSeconds);

private:
    services::LocalNotifications* notifications_ = nullptr;
};

// Another platform's notifications: nothing to do here.
class IOSLocalNotificationManager : public LocalNotificationManager {
public:
    void AddNotifications() override {}
    void CancelAllNotifications() override {}
    void AddNotification(std::string_view, std::string_view, std::chrono::seconds) {}
};
