/*
 * Stores players' statistics and serves ranked boards made from them. An update is checked as a
 * whole before its job goes to the write queue, so a bad entry late in the list stops the earlier
 * ones too. A board is computed on request: higher values first, then the earlier update time,
 * then the account id, with banned accounts left out. The query in Rows and the one that counts
 * who is ahead in LeaderboardAroundPlayer must keep the same order and filter, or a player's
 * position would not match the listed rows.
 */
#include "server/backend/Routes.h"
#include "server/backend/TitleStatistics.h"

#include <fmt/format.h>

#include <algorithm>

namespace server {

namespace {

// Microseconds since the epoch: the order of equal values on a board (who got there first).
std::int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Throws for an unknown name, so the board handlers call it just for the check and drop the
// result.
StatisticRule RuleOf(const std::string& name)
{
    std::optional<StatisticRule> rule = FindStatisticRule(name);
    if (!rule) throw ApiError{ErrorNumber::UnknownStatistic, fmt::format("No statistic {0}.", name), {{"statisticName", {name}}}};
    return *rule;
}

std::int64_t StoredValue(Database& db, const std::string& accountId, const std::string& name, std::int64_t fallback)
{
    Query query = db.Prepare("SELECT value FROM statistics WHERE account_id = ? AND name = ?");
    query.Bind(1, accountId).Bind(2, name);
    return query.Step() ? query.Int(0) : fallback;
}

// Replies with the values stored after the update, which can differ from those sent.
nlohmann::json UpdateStatistics(Call& call)
{
    const std::string accountId = call.Account();
    const auto list = call.body.find("statistics");
    if (list == call.body.end() || !list->is_array() || list->empty() ||
        list->size() > static_cast<std::size_t>(protocol::MAX_STATISTICS_PER_UPDATE)) {
        Refuse(ErrorNumber::InvalidParams,
               fmt::format("Field statistics: a list of 1 to {0} name and value pairs.", protocol::MAX_STATISTICS_PER_UPDATE));
    }
    // Carries the rule along so that the write job need not look it up again.
    struct Change {
        std::string name;
        std::int64_t value;
        StatisticRule rule;
    };
    std::vector<Change> changes;
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) Refuse(ErrorNumber::InvalidParams, "Field statistics: a list of objects.");
        Change change{RequireString(entry, "statisticName", 100), RequireInteger(entry, "value"), {}};
        change.rule = RuleOf(change.name);
        // The range applies to the value sent. For a summed statistic that is the amount added,
        // not the total, which is checked later in the job.
        if (change.value < change.rule.minValue || change.value > change.rule.maxValue) {
            throw ApiError{ErrorNumber::StatisticValueOutOfRange,
                           fmt::format("{0} takes values from {1} to {2}.", change.name, change.rule.minValue, change.rule.maxValue),
                           {{"statisticName", {change.name}}}};
        }
        changes.push_back(std::move(change));
    }
    // Without an id there is no protection against repeats: a summed statistic sent twice is added
    // twice.
    const std::optional<std::string> requestId = OptionalString(call.body, "requestId", 64);
    if (requestId && (requestId->empty() || !IsPlainToken(*requestId, "-_"))) {
        Refuse(ErrorNumber::InvalidParams, "Field requestId: letters, digits, '-' and '_'.");
    }

    return call.Write([&](Database& db) {
        bool duplicate = false;
        if (requestId) {
            // A request id counts once: a retry of a request already applied changes nothing.
            db.Prepare("INSERT INTO statistic_requests(account_id, request_id, created) VALUES(?, ?, ?) "
                       "ON CONFLICT(account_id, request_id) DO NOTHING")
                .Bind(1, accountId)
                .Bind(2, *requestId)
                .Bind(3, NowSeconds())
                .Run();
            // The insert changes no row when the id is already there. The count must be read
            // before another statement replaces it.
            duplicate = db.Changes() == 0;
        }
        nlohmann::json stored = nlohmann::json::array();
        for (const Change& change : changes) {
            // A repeat skips the writes but still reads the values, so its reply shows what is
            // stored now.
            if (!duplicate) {
                std::int64_t value = change.value;
                if (change.rule.aggregation == StatisticRule::Aggregation::Sum) {
                    // With 10 stored, a change of -4 stores 6, and -11 is refused because it would
                    // give -1. A name listed twice adds up, since the second entry reads what the
                    // first one wrote.
                    value = StoredValue(db, accountId, change.name, 0) + change.value;
                    if (value < 0) {
                        throw ApiError{ErrorNumber::StatisticTotalBelowZero, fmt::format("{0} cannot go below 0.", change.name),
                                       {{"statisticName", {change.name}}}};
                    }
                }
                // Parameter 5 lets a sum overwrite in every case; otherwise only a higher value
                // replaces the old one. With 50 stored, sending 40 or 50 changes neither the value
                // nor its time, so the player keeps the earlier place among equals.
                db.Prepare("INSERT INTO statistics(account_id, name, value, updated) VALUES(?1, ?2, ?3, ?4) "
                           "ON CONFLICT(account_id, name) DO UPDATE SET value = excluded.value, updated = excluded.updated "
                           "WHERE ?5 OR excluded.value > statistics.value")
                    .Bind(1, accountId)
                    .Bind(2, change.name)
                    .Bind(3, value)
                    .Bind(4, NowMicroseconds())
                    .Bind(5, change.rule.aggregation == StatisticRule::Aggregation::Sum ? 1 : 0)
                    .Run();
            }
            stored.push_back({{"statisticName", change.name}, {"value", StoredValue(db, accountId, change.name, 0)}});
        }
        return nlohmann::json{{"statistics", stored}, {"duplicate", duplicate}};
    });
}

// The range check comes before the cast, so the value fits an int.
int RowCount(const nlohmann::json& body)
{
    const std::int64_t count = RequireInteger(body, "maxResultsCount");
    if (count < 1 || count > protocol::MAX_LEADERBOARD_ROWS) {
        Refuse(ErrorNumber::InvalidParams, fmt::format("Field maxResultsCount: 1 to {0}.", protocol::MAX_LEADERBOARD_ROWS));
    }
    return static_cast<int>(count);
}

// Leaves checking to its callers. Positions count from 0, so with a start of 20 the first row has
// position 20. A count of 0 gives an empty list.
nlohmann::json Rows(Database& db, const std::string& name, std::int64_t start, int count)
{
    nlohmann::json rows = nlohmann::json::array();
    // The account id settles what value and time leave equal, so the order is complete and
    // successive pages neither repeat nor skip a row while the data stays the same.
    Query query = db.Prepare(
        "SELECT s.account_id, a.display_name, s.value FROM statistics s JOIN accounts a ON a.id = s.account_id "
        "WHERE s.name = ? AND a.banned = 0 ORDER BY s.value DESC, s.updated, s.account_id LIMIT ? OFFSET ?");
    query.Bind(1, name).Bind(2, count).Bind(3, start);
    for (std::int64_t position = start; query.Step(); ++position) {
        // An account without a display name is listed with a JSON null.
        rows.push_back({{"playFabId", query.Text(0)},
                        {"displayName", query.IsNull(1) ? nlohmann::json() : nlohmann::json(query.Text(1))},
                        {"position", position},
                        {"statValue", query.Int(2)}});
    }
    return rows;
}

nlohmann::json Leaderboard(Call& call)
{
    // Called for the session check alone; the board does not depend on who asks.
    call.Account();
    const std::string name = RequireString(call.body, "statisticName", 100);
    RuleOf(name);
    // A missing start means the top of the board. One past the end gives an empty list, not an
    // error.
    const std::int64_t start = OptionalInteger(call.body, "startPosition").value_or(0);
    if (start < 0) Refuse(ErrorNumber::InvalidParams, "Field startPosition: 0 or more.");
    return {{"leaderboard", Rows(*call.db, name, start, RowCount(call.body))}};
}

nlohmann::json LeaderboardAroundPlayer(Call& call)
{
    const std::string accountId = call.Account();
    const std::string name = RequireString(call.body, "statisticName", 100);
    RuleOf(name);
    const int count = RowCount(call.body);
    Database& db = *call.db;

    // Stays empty when the player has no row for this statistic, which is different from position
    // 0, the top.
    std::optional<std::int64_t> position;
    {
        Query own = db.Prepare("SELECT value, updated FROM statistics WHERE account_id = ? AND name = ?");
        own.Bind(1, accountId).Bind(2, name);
        if (own.Step()) {
            // The number of rows ahead is the player's position counted from 0. With values 90,
            // 70, 70 and 50, the later of the two 70s has two rows ahead and so position 2.
            Query ahead = db.Prepare(
                "SELECT COUNT(*) FROM statistics s JOIN accounts a ON a.id = s.account_id WHERE s.name = ?1 AND a.banned = 0 "
                "AND (s.value > ?2 OR (s.value = ?2 AND (s.updated < ?3 OR (s.updated = ?3 AND s.account_id < ?4))))");
            ahead.Bind(1, name).Bind(2, own.Int(0)).Bind(3, own.Int(1)).Bind(4, accountId);
            position = ahead.Step() ? ahead.Int(0) : 0;
        }
    }
    if (position) {
        // Puts the player in the middle: position 10 with 5 rows starts at 8 and runs to 12. An
        // even count shows one row more below than above, and near the top the start is held at 0.
        return {{"leaderboard", Rows(db, name, std::max<std::int64_t>(0, *position - (count - 1) / 2), count)}};
    }
    // Not on the board: the player is listed after everyone with a value of 0.
    Query total = db.Prepare(
        "SELECT COUNT(*) FROM statistics s JOIN accounts a ON a.id = s.account_id WHERE s.name = ? AND a.banned = 0");
    total.Bind(1, name);
    const std::int64_t everyone = total.Step() ? total.Int(0) : 0;
    // One row is kept free for the player. With 25 on the board and 10 rows asked for, the start
    // is 16, the rows run from 16 to 24 and the player follows at 25. With a count of 1 no other
    // row is read and the player stands alone.
    const std::int64_t start = std::max<std::int64_t>(0, everyone - (count - 1));
    nlohmann::json rows = Rows(db, name, start, count - 1);
    Query self = db.Prepare("SELECT display_name FROM accounts WHERE id = ?");
    self.Bind(1, accountId);
    const bool found = self.Step();
    // Positions count from 0, so the number of players on the board is the first position after
    // them. This row exists only in the reply and is not stored.
    rows.push_back({{"playFabId", accountId},
                    {"displayName", !found || self.IsNull(0) ? nlohmann::json() : nlohmann::json(self.Text(0))},
                    {"position", everyone},
                    {"statValue", 0}});
    return {{"leaderboard", rows}};
}

} // namespace

// Checks neither session nor ban, so the caller must already know the account. A player without
// statistics gets an empty array, not null.
nlohmann::json PlayerStatistics(Database& db, const std::string& accountId)
{
    nlohmann::json list = nlohmann::json::array();
    Query query = db.Prepare("SELECT name, value FROM statistics WHERE account_id = ? ORDER BY name");
    query.Bind(1, accountId);
    while (query.Step()) list.push_back({{"statisticName", query.Text(0)}, {"value", query.Int(1)}});
    return list;
}

// The handlers have internal linkage, so other code reaches them through this table.
RouteTable StatisticRoutes()
{
    return {
        {protocol::UPDATE_STATISTICS, UpdateStatistics},
        {protocol::LEADERBOARD, Leaderboard},
        {protocol::LEADERBOARD_AROUND_PLAYER, LeaderboardAroundPlayer},
    };
}

} // namespace server
