#pragma once

// The device's local notifications, as a local stand-in: the channels registered and the
// notifications scheduled live in "Notifications.json" in the data folder, as a phone's
// operating system would keep them between runs; cancelling moves the scheduled ones to the
// file's list of cancelled ones (the last CANCELLED_KEPT). Nothing is shown on the desktop.
//   {"NextId": 6,
//    "Channels": [{"Id": "Zorvex2_id", "Name": "Zorvex 2", "Description": "...", "Importance": "High"}],
//    "Scheduled": [{"Id": 1, "Channel": "Zorvex2_id", "Title": "...", "Text": "...", "SmallIcon": "smallicon",
//                   "LargeIcon": "largeicon", "FireTime": "2020-01-06T00:00:00+00:00"}],
//    "Cancelled": []}

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace services {

enum class NotificationImportance { Low, Default, High };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    std::string Importance = "Default";

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("Id", self.Id);
        v("Name", self.Name);
        v("Description", self.Description);
        v("Importance", self.Importance);
    }
};

struct ScheduledNotification {
    std::int32_t Id = 0;
    std::string Channel;
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    std::string FireTime; // local time with its offset from UTC

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("Id", self.Id);
        v("Channel", self.Channel);
        v("Title", self.Title);
        v("Text", self.Text);
        v("SmallIcon", self.SmallIcon);
        v("LargeIcon", self.LargeIcon);
        v("FireTime", self.FireTime);
    }
};

struct NotificationRequest {
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    std::chrono::system_clock::time_point FireTime;
};

class LocalNotifications {
public:
    static constexpr std::string_view FILE_NAME = "Notifications.json";
    static constexpr std::size_t CANCELLED_KEPT = 20;

    explicit LocalNotifications(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Registering a channel again replaces it.
    void RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                         NotificationImportance importance);
    // Schedules the notification on the channel; answers its id (0 when the file could not be written).
    std::int32_t SendNotification(const NotificationRequest& request, const std::string& channelId);
    void CancelAllNotifications();

    std::vector<NotificationChannel> Channels() const;
    std::vector<ScheduledNotification> Scheduled() const;
    std::vector<ScheduledNotification> Cancelled() const;
    std::filesystem::path FilePath() const { return folder_ / FILE_NAME; }

    // "2020-01-06T00:00:00+00:00": the time in the local time zone, with its offset.
    static std::string LocalTimeText(std::chrono::system_clock::time_point time);

private:
    struct Store;
    Store Read() const;
    bool Write(const Store& store) const;

    std::filesystem::path folder_;
};

} // namespace services
