// One player's row of the loading screen's list in an online race.

#include "ShellFixture.h"

#include "shell/LoadingScreenElementHandler.h"

using State = LoadingScreenUI::MultiplayerLoadingState;

class LoadingScreenRow : public ShellTest {};

TEST_F(LoadingScreenRow, TheLightFollowsTheStateBlinksOnEveryEighthRefreshAndGoesBlackWhenThePlayerLeaves)
{
    engine::GameObject& made = engine::Instantiate(LoadingScreenUI::MULTIPLAYER_HANDLER_TEMPLATE);
    LoadingScreenElementHandler& row = *made.GetComponent<LoadingScreenElementHandler>();
    // A new row is fully transparent until Setup gives it a player, so an unassigned row is never
    // seen in the list.
    EXPECT_EQ(row.CanvasGroupInstance->alpha, 0.0f);
    LoadingScreenUI::RoomPlayer jo{7, "Jo", std::nullopt, true};
    row.Setup(jo);
    EXPECT_EQ(row.CanvasGroupInstance->alpha, 1.0f);
    EXPECT_EQ(row.NameText->color, row.PlayerNameTextColor);
    // No state published yet: still connecting, black.
    row.Refresh({jo});
    EXPECT_EQ(row.State, State::Connecting);
    EXPECT_EQ(row.StatusImage1->sprite, row.LoadingSpriteBlack);
    EXPECT_EQ(row.NameText->text, "Jo");

    // Activated and Spawned share the green sprite, so only the missing blink tells them apart.
    struct Case {
        State state;
        std::string steady;
        bool blinks;
    } cases[] = {{State::Loading, row.LoadingSpriteRed, true},
                 {State::Loaded, row.LoadingSpriteOrange, true},
                 {State::Activated, row.LoadingSpriteGreen, true},
                 {State::Spawned, row.LoadingSpriteGreen, false}};
    for (const Case& c : cases) {
        jo.loadingState = static_cast<std::int32_t>(c.state);
        // Eight refreshes in a row take in exactly one multiple of 8 wherever the count stands.
        // Each blinking state is therefore seen white once and steady seven times, without
        // resetting the count between the cases.
        for (int refresh = 0; refresh < 8; ++refresh) {
            row.Refresh({jo});
            const bool white = c.blinks && row.RefreshCount() % 8 == 0;
            EXPECT_EQ(row.StatusImage1->sprite, white ? row.LoadingSpriteWhite : c.steady)
                << static_cast<int>(c.state) << " at refresh " << row.RefreshCount();
        }
        EXPECT_EQ(row.State, c.state);
    }
    // A player without a state in a later refresh keeps the last one.
    jo.loadingState.reset();
    row.Refresh({jo});
    EXPECT_EQ(row.State, State::Spawned);
    // Gone from the room.
    row.Refresh({LoadingScreenUI::RoomPlayer{8, "Sam", 1, false}});
    // That refresh listed only player 8, so the row set up for player 7 found no match. Black is
    // also the sprite of Connecting, so the state and the suffix on the name are what set a
    // departed player apart.
    EXPECT_EQ(row.State, State::Disconnected);
    EXPECT_EQ(row.StatusImage1->sprite, row.LoadingSpriteBlack);
    EXPECT_EQ(row.NameText->text, "Jo_DC");
}
