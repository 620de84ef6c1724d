#pragma once

// The player's play record, saved whole as "PlayerStatistics.json" in the data folder and copied
// to the backend by PlayerStatisticsManager. Entries are found by their keys (track and class,
// driver), not by position.

#include "foundation/GameConstants.h"
#include "foundation/StoredEnums.h"
#include "platform/storage/JsonRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PlayerStatistics {
    struct TrackCarPlayedData {
        struct PlacementChunk {
            std::int32_t FirstPlacements = 0;
            std::int32_t SecondPlacements = 0;
            std::int32_t ThirdPlacements = 0;
            std::int32_t OtherPlacements = 0;

            bool operator==(const PlacementChunk&) const = default;

            template <class Self, class V>
            static void Fields(Self& self, V& v)
            {
                v("FirstPlacements", self.FirstPlacements);
                v("SecondPlacements", self.SecondPlacements);
                v("ThirdPlacements", self.ThirdPlacements);
                v("OtherPlacements", self.OtherPlacements);
            }
        };

        GameConstants::Tracks Track = GameConstants::Tracks::CushinPushin;
        GameConstants::CarTypes CarType = GameConstants::CarTypes::SuperLateModel;
        float BestTime = 0; // best hot-lap time in seconds; 0 = none
        std::int32_t SoloGamesPlayed = 0;
        std::int32_t AIGamesPlayed = 0;
        std::int32_t MpGamesPlayed = 0;
        std::int32_t LapsCompleted = 0;
        PlacementChunk SinglePlayer;
        PlacementChunk MultiPlayer;

        TrackCarPlayedData() = default;
        TrackCarPlayedData(GameConstants::Tracks track, GameConstants::CarTypes carType) : Track(track), CarType(carType) {}

        bool operator==(const TrackCarPlayedData&) const = default;

        template <class Self, class V>
        static void Fields(Self& self, V& v)
        {
            v("Track", self.Track);
            v("CarType", self.CarType);
            v("BestTime", self.BestTime);
            v("SoloGamesPlayed", self.SoloGamesPlayed);
            v("AIGamesPlayed", self.AIGamesPlayed);
            v("MpGamesPlayed", self.MpGamesPlayed);
            v("LapsCompleted", self.LapsCompleted);
            v("SinglePlayer", self.SinglePlayer);
            v("MultiPlayer", self.MultiPlayer);
        }
    };

    struct DriversPlayedCountData {
        GameConstants::Driver Driver = GameConstants::Driver::Zorvex_StreetStock;
        std::int32_t TimesPlayed = 0;

        bool operator==(const DriversPlayedCountData&) const = default;

        template <class Self, class V>
        static void Fields(Self& self, V& v)
        {
            v("Driver", self.Driver);
            v("TimesPlayed", self.TimesPlayed);
        }
    };

    // One zeroed entry per track and class: tracks outer, classes inner, both by value.
    std::vector<TrackCarPlayedData> PlayedGames = DefaultPlayedGames();
    // One entry per driver, in value order.
    std::vector<DriversPlayedCountData> DriversUsed = DefaultDriversUsed();
    std::int32_t MinutesPlayed = 0;
    std::int32_t CurrentPlayerExp = 0;

    static std::vector<TrackCarPlayedData> DefaultPlayedGames();
    static std::vector<DriversPlayedCountData> DefaultDriversUsed();

    bool operator==(const PlayerStatistics&) const = default;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("PlayedGames", self.PlayedGames);
        v("DriversUsed", self.DriversUsed);
        v("MinutesPlayed", self.MinutesPlayed);
        v("CurrentPlayerExp", self.CurrentPlayerExp);
    }
};

namespace PlayerStatisticsExtension {

std::string Serialize(const PlayerStatistics& stats);
// Parses the text into a new tree and copies its four fields into `stats` (the root object stays
// the same). A text that does not parse leaves `stats` as it was; the report says so.
storage::ReadReport Deserialize(PlayerStatistics& stats, std::string_view json);

} // namespace PlayerStatisticsExtension
