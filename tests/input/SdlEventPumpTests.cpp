/*
 * Queues made-up SDL events, runs one frame of a test world and reads back what the input system
 * then reports. Events must be pushed before RunFrame, because keyboard and touch state follow
 * only once a frame has handled the queue. The steps share one pump and one keyboard, so key A,
 * pressed in the first step, is still held when the second releases it.
 */
#include "platform/engine/TestWorld.h"
#include "platform/input/SdlEventPump.h"

#include <gtest/gtest.h>

namespace input {
namespace {

void PushKey(Uint32 type, SDL_Scancode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
}

TEST(SdlEventPump, TranslatesSdlEventsAndHandsEachToTheSink)
{
    engine::TestWorld world;
    int seen = 0;
    // Captured by reference: setting it later changes what the sink of the pump already built
    // answers.
    bool takeKeys = false;
    SdlEventPump pump([&](const SDL_Event& event) {
        ++seen;
        return takeKeys && event.type == SDL_KEYDOWN;
    });
    const Keyboard& keyboard = InputSystem::Current().keyboard;

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    world.RunFrame();
    EXPECT_TRUE(keyboard.GetKeyDown(SDL_SCANCODE_A));
    // A lower bound, as SDL may queue events of its own beside the pushed one.
    EXPECT_GE(seen, 1);

    // Presses the sink takes are not the game's; releases always are, so nothing sticks.
    takeKeys = true;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A);
    world.RunFrame();
    EXPECT_FALSE(keyboard.GetKey(SDL_SCANCODE_B));
    EXPECT_TRUE(keyboard.GetKeyUp(SDL_SCANCODE_A));

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 10;
    SDL_PushEvent(&button);
    world.RunFrame();
    ASSERT_EQ(InputSystem::Current().touchCount(), 1);
    EXPECT_EQ(InputSystem::Current().touches()[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(InputSystem::Current().touches()[0].position.x, 10.0f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    world.RunFrame();
    EXPECT_TRUE(engine::Application::quitRequested());
}

} // namespace
} // namespace input
