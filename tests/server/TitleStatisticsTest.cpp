/*
 * Checks that the server's lists of tracks, car classes and statistic names agree with the game's
 * own enums. The enum names come from reflection, so a member added, renamed or moved on one side
 * only makes the comparison fail.
 */
#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "server/backend/TitleStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class E>
std::vector<std::string> MemberNames()
{
    std::vector<std::string> names;
    for (const auto& member : zorvex::EnumMembers<E>()) names.emplace_back(member.name);
    return names;
}

TEST(TitleStatistics, NameTheGamesTracksAndCarClassesInTheirOrder)
{
    EXPECT_EQ(std::vector<std::string>(server::TitleTracks().begin(), server::TitleTracks().end()),
              MemberNames<GameConstants::Tracks>());
    EXPECT_EQ(std::vector<std::string>(server::TitleCarClasses().begin(), server::TitleCarClasses().end()),
              MemberNames<GameConstants::CarTypes>());
    // The fixed count and both ends pin the list down, so adding a track or class means changing
    // the 66 here as well. Every listed name must also have a rule.
    const std::vector<std::string> names = server::AllStatisticNames();
    ASSERT_EQ(names.size(), 66u);
    EXPECT_EQ(names.front(), "CushinPushin_SuperLateModel_BestLapTime");
    EXPECT_EQ(names.back(), "MPRankLeaderboard2");
    for (const std::string& name : names) EXPECT_TRUE(server::FindStatisticRule(name)) << name;
}

} // namespace
