// Two players' cars on one relay: the game spawns its car and streams it, another player's car
// reaches the game as a remote copy set up from that player's properties and moved by its
// stream; each side gets about 20 blocks a second; the game's finish publishes its times.

#include "tests/multiplayer/TrackSceneFixture.h"

#include "foundation/SkinNetworkForm.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/CarSmoothing.h"
#include "racescene/CarStateBlock.h"
#include "racescene/MPAPI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TavroManagerKVDAssistant.h"

#include <thread>

using namespace testing_support;
using GameConstants::CarTypes;

namespace {

// The other player's side of one car: it streams a car driving along x at 5 m/s from where it
// was created, and counts the blocks of the game's car.
class OtherPlayersCar : public net::ViewEndpoint {
public:
    engine::Vector3 start;
    int received = 0;
    std::optional<CarStateBlock> last;

    engine::Vector3 PositionAt(float time) const { return start + engine::Vector3(5.0f * time, 0, 0); }

    void OnRpc(const std::string&, const net::RpcInfo&, std::span<const std::uint8_t>) override {}
    void OnState(std::span<const std::uint8_t> data) override
    {
        ++received;
        last = CarStateBlock::Parse(data);
    }
    bool WriteState(net::Bytes& data) override
    {
        CarStateBlock block;
        block.position = PositionAt(engine::Time::unscaledTime());
        block.velocity = {5, 0, 0};
        block.averagePing = 0.02f;
        data = block.Pack();
        return true;
    }
};

class NetworkedCarTest : public TrackSceneTest {
protected:
    // Frames at about the game's own pace, so the relay's batches keep up with the virtual clock.
    void RunPaced(float seconds)
    {
        const int frames = static_cast<int>(seconds * 30.0f);
        for (int i = 0; i < frames; ++i) {
            world.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
};

TEST_F(NetworkedCarTest, EachPlayerSeesTheOthersCarMoveFromItsStream)
{
    SignIn();
    Peer& other = HostWithGuest();
    std::vector<net::ObjectRecord> created;
    other->onRemoteInstantiate = [&created](const net::ObjectRecord& record) { created.push_back(record); };

    // The other player's properties as a peer might send them: a custom skin with a number that
    // is none, a driver outside the roster.
    PlayerPreferences::CarData::SkinData skin(GameConstants::Driver{}, CarTypes::StreetStock);
    skin.HasCustomSkin = true;
    skin.BodyColor = "#C8102E";
    skin.CarNumberStr = "<b>";
    other->SetLocalPlayerProperties({{"GP", 1}, {"SK", SkinNetworkForm::ToJson(skin)}, {"D", 99999}});

    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    StartFlowAndLoadTrack({me, other->LocalActorNumber()});
    photon().SendSpawnCarRPC();
    ASSERT_TRUE(PumpUntil([&] { return photon().LocalCar() && !created.empty(); }));

    // The other player creates its car at its slot and listens to the game's.
    OtherPlayersCar theirs;
    OtherPlayersCar listener;
    theirs.start = TavroPlaceCars::Instance()->GridPositions[2]->position();
    const std::int32_t theirView = other->AllocateViewId();
    other->RegisterView(theirView, theirs);
    other->RegisterView(created[0].viewId, listener);
    net::ObjectRecord record{theirView, other->LocalActorNumber(), "Cars/StreetStock", {theirs.start.x, theirs.start.y, theirs.start.z},
                             {0, 0, 0, 1}, 0};
    ASSERT_TRUE(other->Instantiate(record));

    photon().SendTavroStartRaceRPC();
    CarSmoothing* copy = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (CarSmoothing* car : engine::FindObjectsOfType<CarSmoothing>()) {
            if (car->ShouldHandlePosition()) copy = car;
        }
        // Each car's set-up ends on its own timer (the own car's after 0.25 s).
        return copy != nullptr && photon().LocalCar()->activeSelf() && copy->GetComponent<MPAPI>() == nullptr &&
               photon().LocalCar()->GetComponent<MPAPI>() == nullptr;
    }));
    engine::Ref<CarSmoothing> remote(copy);
    // Set up from the owner: kinematic, a network car in the race, named after the player, the
    // sent skin with its broken number put back, the house driver for the unknown one.
    const TavroCarControllerAI& race = *remote->GetComponent<TavroCarControllerAI>();
    EXPECT_TRUE(remote->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(race.isNetworkCar);
    EXPECT_EQ(race.myGridPosition, 1);
    EXPECT_EQ(remote->gameObject().name, "Driver 2");
    EXPECT_EQ(race.driverName, "Driver 2");
    EXPECT_TRUE(race.SkinData.HasCustomSkin);
    EXPECT_EQ(race.SkinData.BodyColor, "#C8102E");
    EXPECT_EQ(race.SkinData.CarNumberStr, PlayerPreferences::CarData::SkinData{}.CarNumberStr);
    EXPECT_FALSE(remote->GetComponent<vehiclephysics::VehicleController>()->enabled());
    // Both cars belong to the track now, on the online cars' layer, set up for good.
    for (engine::GameObject* car : {&remote->gameObject(), photon().LocalCar()}) {
        EXPECT_EQ(car->scene().name(), engine::SceneManager::activeSceneName());
        EXPECT_EQ(car->GetComponent<MPAPI>(), nullptr);
        EXPECT_EQ(car->transform().Find("Body")->gameObject().layer, MPAPI::MultiplayerCarLayer());
    }
    ASSERT_EQ(TavroManagerKVDAssistant::Instance()->OtherPlayers.size(), 1u);

    // About 20 blocks a second each way (a band: blocks in flight at either end of the interval
    // count on one side only), and the copy follows the stream.
    const int copyBefore = remote->BlocksReceived();
    const int listenerBefore = listener.received;
    const float from = engine::Time::unscaledTime();
    RunPaced(2.0f);
    const float seconds = engine::Time::unscaledTime() - from;
    const float toGame = static_cast<float>(remote->BlocksReceived() - copyBefore) / seconds;
    const float toOther = static_cast<float>(listener.received - listenerBefore) / seconds;
    EXPECT_GE(toGame, 15.0f);
    EXPECT_LE(toGame, 25.0f);
    EXPECT_GE(toOther, 15.0f);
    EXPECT_LE(toOther, 25.0f);
    ASSERT_TRUE(remote);
    const engine::Vector3 at = remote->transform().position();
    const engine::Vector3 streamed = theirs.PositionAt(engine::Time::unscaledTime());
    EXPECT_LT(std::abs(at.x - streamed.x), 2.0f);
    EXPECT_LT(std::abs(at.z - streamed.z), 0.5f);
    EXPECT_GT(at.x - theirs.start.x, 5.0f);
    // The game's own car streams where it is.
    ASSERT_TRUE(listener.last);
    EXPECT_LT((listener.last->position - photon().LocalCar()->transform().position()).magnitude(), 3.0f);

    // At the finish the game publishes its race time, counted from the first countdown value
    // less this race's own countdown, and its fastest lap.
    TavroStatistics::instance()->CountdownToStartRace = 2;
    PlayerAPI::Instance()->SetRaceStartTime();
    const float stamped = engine::Time::unscaledTime();
    world.RunFrames(90);
    PlayerAPI::Instance()->OnRaceEnded();
    const float raced = engine::Time::unscaledTime() - stamped - 2.0f;
    const float* total = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        const net::Player* player = other->CurrentRoom()->FindPlayer(me);
        total = player ? net::Get<float>(player->customProperties, "TRT") : nullptr;
        return total && net::Get<float>(player->customProperties, "FLT");
    }));
    EXPECT_NEAR(*total, raced, 1e-3f);

    other->UnregisterView(theirView, theirs);
    other->UnregisterView(created[0].viewId, listener);
    other->onRemoteInstantiate = nullptr;
}

} // namespace
