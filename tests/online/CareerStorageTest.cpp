// The career's cups in the per-player data of a real zorvex-backend, across two logins.

#include "foundation/CareerModeManager.h"
#include "tests/online/OnlineGameSupport.h"

namespace {

using namespace onlinetest;
using GameConstants::CarTypes;

// Both helpers work on a game the test owns: one brings it to rest, the other then reads what the
// backend holds for the account.
class CareerStorageTest : public BackendSuite {
protected:
    // Being logged in is not enough, since cups may still be loading or saving. A missing manager
    // counts as not settled, and a failed login returns false without the second wait.
    static bool RunUntilCareerSettled(OnlineGame& game)
    {
        return game.RunUntilLoggedIn() && game.world.RunUntil(
                                              [] {
                                                  CareerModeManager* career = CareerModeManager::Instance();
                                                  return career && career->AllCupsLoaded() && !career->IsSaving();
                                              },
                                              600);
    }
    // The answer arrives through a callback, so frames run before the map is returned. No error
    // handler is given; a failed read leaves the map empty.
    static std::map<std::string, std::string> Stored(OnlineGame& game)
    {
        std::map<std::string, std::string> values;
        game.services->client.GetUserData(
            [&values](const std::map<std::string, backend::UserDataRecord>& records) {
                for (const auto& [key, record] : records) values[key] = record.value;
            },
            {});
        game.RunFrames(5);
        return values;
    }
};

TEST_F(CareerStorageTest, AFirstLoginWritesFiveCupsAndTheNextLoginOfTheAccountReadsThePlayedCupBack)
{
    // The folder outlives the inner block, so the second game starts on the first one's data after
    // that game is destroyed.
    storagetest::TempFolder folder;
    {
        OnlineGame game(server().url(), {}, folder.Path());
        ASSERT_TRUE(RunUntilCareerSettled(game)) << game.log.All();
        const std::map<std::string, std::string> stored = Stored(game);
        for (const char* key : {"SuperLateCupDataKey", "AModCupDataKey", "CrateLateCupDataKey", "BModCupDataKey", "StreetStockCupDataKey"}) {
            // A missing key has to stop the test here, because at() below would throw.
            ASSERT_TRUE(stored.contains(key)) << key;
            EXPECT_EQ(CareerCupDataExtension::DeserializeFromJson(stored.at(key))->CareerCupDriversAndScore.size(), 20u) << key;
        }
        UIManager::Instance()->CareerUIInstance->CurrentCareerCupTypeSelected = CarTypes::BMod;
        CareerModeManager::Instance()->GoToNextRace();
        // The moved race index must be saved before Stored reads it.
        ASSERT_TRUE(RunUntilCareerSettled(game));
        EXPECT_EQ(CareerCupDataExtension::DeserializeFromJson(Stored(game).at("BModCupDataKey"))->RaceIndex, 1);
    }
    OnlineGame again(server().url(), {}, folder.Path());
    ASSERT_TRUE(RunUntilCareerSettled(again)) << again.log.All();
    EXPECT_EQ(CareerModeManager::Instance()->CareerData_BMod->RaceIndex, 1);
    EXPECT_TRUE(again.log.Contains("CareerMerge: Data Loaded. Cup: BModCupDataKey. RaceIndex: 1."));
    EXPECT_FALSE(again.log.Contains("Writing empty key to server"));
}

} // namespace
