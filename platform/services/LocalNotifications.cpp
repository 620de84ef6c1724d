/*
 * Keeps channels and notifications in a JSON file and holds no copy in memory. An operation reads
 * the whole file into a Store, and one that changes something edits that Store and writes it back
 * whole. Ids come from a counter saved in the same file, so they go on rising across runs.
 */
#include "platform/services/LocalNotifications.h"

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonRecord.h"

#include <fmt/format.h>

#include <ctime>

namespace services {

// Self is a template parameter so that one field list can serve both the mutable Store filled by
// Read and the const one given to Write.
struct LocalNotifications::Store {
    // Starting at 1 leaves 0 free as SendNotification's answer for a failed write.
    std::int32_t NextId = 1;
    std::vector<NotificationChannel> Channels;
    std::vector<ScheduledNotification> Scheduled;
    std::vector<ScheduledNotification> Cancelled;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("NextId", self.NextId);
        v("Channels", self.Channels);
        v("Scheduled", self.Scheduled);
        v("Cancelled", self.Cancelled);
    }
};

namespace {

std::string_view ImportanceName(NotificationImportance importance)
{
    switch (importance) {
    case NotificationImportance::Low: return "Low";
    case NotificationImportance::High: return "High";
    case NotificationImportance::Default: break;
    }
    return "Default";
}

} // namespace

// The offset belongs to the time being formatted, not to the present: where winter is UTC+1 and
// summer UTC+2, a July time ends in "+02:00" even when it is scheduled in January.
std::string LocalNotifications::LocalTimeText(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char when[24] = {};
    char offset[8] = {};
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(offset, sizeof offset, "%z", &local);
    // "+0100" is written "+01:00".
    const std::string_view zone(offset);
    return fmt::format("{0}{1}:{2}", when, zone.substr(0, 3), zone.substr(3));
}

LocalNotifications::Store LocalNotifications::Read() const
{
    Store store;
    const storage::ReadOutcome read = storage::ReadTextFile(FilePath());
    if (read.status == storage::ReadOutcome::Status::Missing) return store;
    if (read.status == storage::ReadOutcome::Status::Failed) {
        engine::Log::Error("Cannot read {0}: {1}", FilePath().string(), read.error);
        return store;
    }
    if (!storage::JsonReader::Read(read.text, store).parsed) {
        engine::Log::Error("{0} is not a notifications file; starting with none.", FilePath().string());
        storage::KeepAsBackup(FilePath());
        // A new Store, so nothing the failed read may have filled in reaches the caller.
        return Store();
    }
    return store;
}

// Logs the failure itself, because RegisterChannel and CancelAllNotifications ignore the result.
bool LocalNotifications::Write(const Store& store) const
{
    const storage::WriteOutcome written = storage::WriteFileAtomic(FilePath(), storage::JsonWriter::Write(store));
    if (!written) engine::Log::Error("Cannot write {0}: {1}", FilePath().string(), written.error);
    return static_cast<bool>(written);
}

void LocalNotifications::RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                                         NotificationImportance importance)
{
    Store store = Read();
    // Erasing before adding keeps ids unique, and it moves a channel registered again to the end:
    // A, B becomes B, A.
    std::erase_if(store.Channels, [&id](const NotificationChannel& channel) { return channel.Id == id; });
    store.Channels.push_back({id, name, description, std::string(ImportanceName(importance))});
    Write(store);
}

std::int32_t LocalNotifications::SendNotification(const NotificationRequest& request, const std::string& channelId)
{
    Store store = Read();
    // The raised counter and the new entry are saved by the same write. With NextId 6 the
    // notification gets 6 and the file then holds 7; if the write fails, the id is not used up.
    const std::int32_t id = store.NextId++;
    store.Scheduled.push_back(
        {id, channelId, request.Title, request.Text, request.SmallIcon, request.LargeIcon, LocalTimeText(request.FireTime)});
    return Write(store) ? id : 0;
}

void LocalNotifications::CancelAllNotifications()
{
    Store store = Read();
    if (store.Scheduled.empty()) return;
    store.Cancelled.insert(store.Cancelled.end(), store.Scheduled.begin(), store.Scheduled.end());
    store.Scheduled.clear();
    // The oldest entries are at the front and go first: 18 kept plus 5 newly cancelled make 23, so
    // the first 3 are erased. Without the size test, end() - 20 could point before the beginning.
    if (store.Cancelled.size() > CANCELLED_KEPT) {
        store.Cancelled.erase(store.Cancelled.begin(), store.Cancelled.end() - static_cast<std::ptrdiff_t>(CANCELLED_KEPT));
    }
    Write(store);
}

std::vector<NotificationChannel> LocalNotifications::Channels() const { return Read().Channels; }
std::vector<ScheduledNotification> LocalNotifications::Scheduled() const { return Read().Scheduled; }
std::vector<ScheduledNotification> LocalNotifications::Cancelled() const { return Read().Cancelled; }

} // namespace services
