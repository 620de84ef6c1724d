// The developer overlay: how it opens, what it reads out, what a race does while it is open, and
// that its actions stay out of reach unless the run was started for developers.

#include "foundation/PlayerStatisticsManager.h"
#include "platform/input/ScriptedInput.h"
#include "shell/DebugUIManager.h"
#include "shell/FPSDisplay.h"
#include "tests/shell/ShellFixture.h"

#include <fmt/format.h>

#include <filesystem>

namespace {

using engine::Vector2;

// The headless screen is 1280x720: the corner zones are x >= 1024 and y <= 144 or y >= 576.
TEST(DebugOverlayGesture, FourFingersWithTwoInTheRightCornersHeldPastTheThresholdToggleIt)
{
    // The zones are tested on both axes. topRight at x 1100, y 650 and bottomRight at x 1200, y 60
    // lie inside them, while the two left points pass only the y condition because x is 100.
    const Vector2 topRight{1100, 650}, bottomRight{1200, 60}, topLeft{100, 650}, bottomLeft{100, 60};
    const Vector2 middle{640, 360}, elsewhere{300, 300};
    // The times bracket the thresholds. 0.35 s gives no toggle and 0.5 s gives one, so the first
    // falls between them; 2.7 s still gives one and 3.0 s gives two. In the lifting case less than
    // 0.3 s remains after the finger returns, so a timer that starts again cannot reach the
    // threshold, while one that carried on through the full 0.6 s would.
    struct Case {
        const char* name;
        std::vector<Vector2> fingers;
        float heldSeconds;
        float liftOneFingerAt; // a frame with one finger lifted, 0: never
        // Counts changes of the shown state, so opening and then closing is 2.
        int toggles;
    } const cases[] = {
        {"two right corners and two elsewhere, 0.5 s", {topRight, bottomRight, middle, elsewhere}, 0.5f, 0.0f, 1},
        {"held on, the next toggle 2.4 s later", {topRight, bottomRight, middle, elsewhere}, 3.0f, 0.0f, 2},
        {"held on, not yet", {topRight, bottomRight, middle, elsewhere}, 2.7f, 0.0f, 1},
        {"under the threshold", {topRight, bottomRight, middle, elsewhere}, 0.35f, 0.0f, 0},
        {"three fingers in the corners", {topRight, bottomRight, {1250, 700}}, 1.0f, 0.0f, 0},
        {"one finger in a corner", {topRight}, 1.0f, 0.0f, 0},
        {"four fingers, three in the corners", {topRight, bottomRight, {1250, 700}, middle}, 1.0f, 0.0f, 0},
        {"the left corners", {topLeft, bottomLeft, middle, elsewhere}, 1.0f, 0.0f, 0},
        {"lifting to three fingers starts again", {topRight, bottomRight, middle, elsewhere}, 0.6f, 0.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TestWorld world;
        input::ScriptedInput fingers;
        // World, input and overlay are built anew for each case, so a partly run hold timer cannot
        // carry over into the next one.
        DebugUIManager& overlay = BuildDebugOverlay(engine::GameObject::Create("Screens"));
        world.RunFrame();
        // The finger id is its index in the list. The lifting step below uses id 3, so a case that
        // sets liftOneFingerAt must list at least four fingers.
        for (std::size_t i = 0; i < c.fingers.size(); ++i) fingers.TouchDown(static_cast<int>(i), c.fingers[i]);
        int toggles = 0;
        bool shown = overlay.IsShown();
        bool lifted = false;
        // Unscaled time keeps the loop moving towards its end even if the time scale drops to 0,
        // as it does when the overlay pauses a race.
        const float end = engine::Time::unscaledTime() + c.heldSeconds;
        while (engine::Time::unscaledTime() < end) {
            // Time held so far is the full hold minus what is left: with 0.6 s in all and 0.3 s to
            // go, held is 0.3 and the lift is due.
            const float held = c.heldSeconds - (end - engine::Time::unscaledTime());
            if (c.liftOneFingerAt > 0.0f && !lifted && held >= c.liftOneFingerAt) {
                lifted = true;
                fingers.TouchUp(3);
                // Two frames pass with three fingers down. The shown variable is not refreshed
                // here, so a toggle in either frame still counts at the comparison below.
                world.RunFrame();
                world.RunFrame();
                fingers.TouchDown(3, c.fingers[3]);
            }
            world.RunFrame();
            // Compares frame by frame rather than at the end, where an overlay that opened and
            // closed again would look as if nothing had happened.
            if (overlay.IsShown() != shown) ++toggles;
            shown = overlay.IsShown();
        }
        EXPECT_EQ(toggles, c.toggles);
    }
}

class DebugOverlayTest : public ShellTest {
protected:
    // Looks the overlay up on each call and dereferences the result, so one must exist in the
    // scene. Once a test builds a second overlay, it should keep its own reference instead of
    // relying on which one is found.
    DebugUIManager& overlay() { return *engine::FindObjectOfType<DebugUIManager>(); }
    // Lets three frames pass after the tap, so callers can test the outcome straight away.
    void TapKey(input::Key key)
    {
        input.Tap(key);
        world.RunFrames(3);
    }
    input::ScriptedInput input;
};

// Runs the same open and close twice. Without a player's car the overlay still opens but the game
// keeps running at time scale 1; with one the scale goes to 0, and closing must bring back 1.
TEST_F(DebugOverlayTest, F12OpensAndClosesItPausingARaceOnlyWhenThePlayersCarExists)
{
    ASSERT_FALSE(overlay().IsShown());
    for (const bool playerCar : {false, true}) {
        SCOPED_TRACE(playerCar);
        // The flag is captured by value because the callback stays installed after this
        // iteration's variable is gone.
        app().neighbours.playerCarExists = [playerCar] { return playerCar; };
        TapKey(SDL_SCANCODE_F12);
        EXPECT_TRUE(overlay().IsShown());
        EXPECT_TRUE(overlay().DebugUI_Blocker->activeInHierarchy());
        EXPECT_EQ(app().IsPaused(), playerCar);
        EXPECT_EQ(engine::Time::timeScale(), playerCar ? 0.0f : 1.0f);
        TapKey(SDL_SCANCODE_F12);
        EXPECT_FALSE(overlay().IsShown());
        EXPECT_FALSE(app().IsPaused());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
    // F11 toggles the control-mapping window.
    std::vector<bool> mapper;
    // The callback writes to a local vector by reference, so it may only be called while this test
    // body runs.
    overlay().neighbours.showControlsMapper = [&mapper](bool open) { mapper.push_back(open); };
    TapKey(SDL_SCANCODE_F11);
    TapKey(SDL_SCANCODE_F11);
    // The recorded values show that the overlay passes on the wanted state, open and then closed,
    // and not a bare toggle signal.
    EXPECT_EQ(mapper, (std::vector<bool>{true, false}));
}

TEST_F(DebugOverlayTest, TheReadOutFollowsTheMultiplayerConnection)
{
    using Status = DebugUIManager::NetworkStatus;
    // A missing multiplayer layer and a default status must read the same. Ping and region lines
    // belong to the connected cases only, and the environment line closes every text.
    struct Case {
        std::optional<Status> status; // none: no multiplayer layer
        const char* text;
    } const cases[] = {
        {std::nullopt, "Not Connected To Network\nEnvironment: Live"},
        {Status{}, "Not Connected To Network\nEnvironment: Live"},
        {Status{false, "", false, true, "Lobby: default", 48, "eu"}, "Network Lobby : Lobby: default\nPing: 48\nRegion: eu\nEnvironment: Live"},
        {Status{true, "ZVM,AMod,3", false, true, "", 31, "us"}, "Network Room: ZVM,AMod,3\nPing: 31\nRegion: us\nEnvironment: Live"},
        {Status{true, "ZVM,AMod,3", true, false, "", 31, "us"},
         "Network Room: ZVM,AMod,3\nMaster Client\nPing: 31\nRegion: us\nEnvironment: Live"},
    };
    TapKey(SDL_SCANCODE_F12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied first, so that a case without a status does not keep the callback of the case
        // before it.
        overlay().neighbours.networkStatus = {};
        // The status is copied into the callback, which therefore does not depend on the optional
        // it came from.
        if (c.status) overlay().neighbours.networkStatus = [status = *c.status] { return status; };
        world.RunFrame();
        EXPECT_EQ(overlay().NetworkDebugText->text, c.text);
    }
}

TEST_F(DebugOverlayTest, TheActionsStayHiddenOpenedByKeyOrGestureUnlessTheRunIsForDevelopers)
{
    TapKey(SDL_SCANCODE_F12);
    ASSERT_TRUE(overlay().IsShown());
    for (ui::Button* button : overlay().ActionButtons()) EXPECT_FALSE(button->gameObject().activeInHierarchy()) << button->gameObject().name;
    // The loop above would pass on an empty list, so the count proves that there were buttons to
    // look at.
    EXPECT_EQ(overlay().ActionButtons().size(), 11u);

    // A developer run (zorvex --developer) shows them.
    engine::GameObject& parent = engine::GameObject::Create("DeveloperScreens");
    // The parent stays inactive while the overlay is built, so the developer flag is already set
    // when the overlay first becomes active.
    parent.SetActive(false);
    DebugUIManager& developer = BuildDebugOverlay(parent);
    developer.DeveloperActionsAllowed = true;
    parent.SetActive(true);
    world.RunFrame();
    // Toggled directly because F12 is also answered by the fixture's own overlay, which is still
    // open.
    developer.ToggleUI();
    for (ui::Button* button : developer.ActionButtons()) EXPECT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name;
}

// Both files are written and confirmed first; otherwise their absence at the end would prove
// nothing. The overlay is opened for the same reason, so that finding it closed is a real change.
TEST_F(DebugOverlayTest, DeletingThePlayerDataRemovesBothFilesAndClosesTheOverlay)
{
    prefs().SavePlayerPrefChanges();
    PlayerStatisticsManager& statistics = *PlayerStatisticsManager::Instance();
    statistics.SavePlayerStatsChangesForced();
    ASSERT_TRUE(std::filesystem::exists(world.dataFolder() / "PlayerPrefs.json"));
    ASSERT_TRUE(std::filesystem::exists(statistics.FilePath()));
    TapKey(SDL_SCANCODE_F12);
    // Invoking the event runs the click handler without a pointer, so the button does not have to
    // be visible.
    overlay().DeletePlayerDataButton->onClick.Invoke();
    EXPECT_FALSE(std::filesystem::exists(world.dataFolder() / "PlayerPrefs.json"));
    EXPECT_FALSE(std::filesystem::exists(statistics.FilePath()));
    EXPECT_FALSE(overlay().IsShown());
}

TEST_F(DebugOverlayTest, SendingTheLogsNamesThePlayerOrSaysWhyNotAndWaits15SecondsBeforeTheNext)
{
    std::vector<KVD::Log::Requests::LogsServiceSubmissionRequest> sent;
    overlay().neighbours.sendLogs = [&sent](const auto& request) { sent.push_back(request); };
    // An absent id and an empty name are separate conditions, each with its own replacement text
    // in the first request.
    prefs().Prefs.Settings.PlayFabId.reset();
    prefs().Prefs.Settings.PlayerName.clear();
    overlay().SendLogsButton->onClick.Invoke();
    prefs().Prefs.Settings.PlayFabId = "A1B2C3D4E5F60718";
    prefs().Prefs.Settings.PlayerName = "Dusty Rhodes";
    // The second request goes straight to SendLogs while the button is already disabled. Both
    // requests arrive, so the wait is enforced by the button and not by the method.
    overlay().SendLogs();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].projectCode, "ZV2");
    EXPECT_EQ(sent[0].playerId + " / " + sent[0].playerDisplayName, "Not Logged In / Name Not Set");
    EXPECT_EQ(sent[1].playerId + " / " + sent[1].playerDisplayName, "A1B2C3D4E5F60718 / Dusty Rhodes");
    EXPECT_EQ(sent[1].subject, fmt::format("ZV2: [{0}] - [{1}]", app().AppVersion(), app().DeviceName()));
    EXPECT_EQ(sent[1].body, "Name:\nNone\n\nContact Email:\nNone\n\nComment:\n'None'");

    EXPECT_FALSE(overlay().SendLogsButton->interactable);
    // No frame ran between the two requests, so the wait starts at the same moment for both. The
    // steps look 0.5 s before its end and 0.5 s after it.
    world.RunFor(DebugUIManager::SEND_LOGS_COOLDOWN - 0.5f);
    EXPECT_FALSE(overlay().SendLogsButton->interactable);
    world.RunFor(1.0f);
    EXPECT_TRUE(overlay().SendLogsButton->interactable);
}

// The component deactivates its object as soon as it is added, so the test drives Tick by hand
// with a frame length and a frame number.
TEST(FPSDisplay, SwitchesItselfOffAndItsReadOutColoursTheFrameRateWithThePing)
{
    engine::TestWorld world;
    engine::GameObject& object = engine::GameObject::Create("FPSDisplay");
    auto& display = object.AddComponent<FPSDisplay>();
    EXPECT_FALSE(object.activeSelf());

    // The samples place the colour changes between 10 and 16 and between 28 and 60 frames per
    // second; 16 and 28 share the middle colour.
    struct Case {
        float framesPerSecond;
        const char* text;
    } const cases[] = {
        {10.0f, "<color=#E57373><b>FPS: 10 - 45ms</b></color>"},
        {16.0f, "<color=#FFB74D><b>FPS: 16 - 45ms</b></color>"},
        {28.0f, "<color=#FFB74D><b>FPS: 28 - 45ms</b></color>"},
        {60.0f, "<color=#81C784><b>FPS: 60 - 45ms</b></color>"},
    };
    ui::Text& text = engine::GameObject::Create("Text").AddComponent<ui::Text>();
    display.FPS = &text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesPerSecond);
        display.elapsedTime = 0.0f;
        display.deltaTime = 0.0f;
        // Without the multiplayer manager nothing is measured.
        display.currentPing = {};
        // With no ping source Tick must leave before adding its frame length, which is why
        // elapsedTime is still 0.
        display.Tick(1.0f / c.framesPerSecond, 3);
        EXPECT_EQ(display.elapsedTime, 0.0f);
        display.currentPing = [] { return std::optional<float>(45.0f); };
        display.Tick(1.0f / c.framesPerSecond, 1);
        EXPECT_EQ(text.text, FPSDisplay::wait);
        // With the first and last calls this makes 200 ticks, which is 20 s at 10 frames per
        // second but only about 3.3 s at 60. The read-out must have replaced the waiting text in
        // both.
        for (int frame = 2; frame < 200; ++frame) display.Tick(1.0f / c.framesPerSecond, frame);
        display.Tick(1.0f / c.framesPerSecond, 201);
        EXPECT_EQ(text.text, c.text);
    }
}

} // namespace
