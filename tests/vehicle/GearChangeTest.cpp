// The drivetrain's gear change: always through neutral, a wait there, and the clutch rule.
#include "vehicle/TavroDrivetrain.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Gears 0 reverse, 1 neutral, 2 to 5 forward; the drivetrain's own step is off, the test shifts.
TavroDrivetrain& Gearbox(int gear)
{
    // Needs a live TestWorld in the caller, because the object is created in the current scene.
    // The reference must not be used once that world is gone.
    auto& drivetrain = engine::GameObject::Create("Drivetrain").AddComponent<TavroDrivetrain>();
    drivetrain.SetEnabled(false);
    // Both fields start equal, so no change is pending before the test asks for one.
    drivetrain.gear = drivetrain.gearWanted = gear;
    return drivetrain;
}

TEST(GearChange, EveryChangePassesThroughNeutralAndSignalsItsDirection)
{
    struct Case {
        int from, to;
        bool up;
    };
    for (const Case& c : {Case{3, 4, true}, Case{2, 0, false}, Case{5, 2, false}}) {
        // A new world for each case also starts with a new gearbox, so the sound signals of the
        // previous case cannot satisfy the checks.
        engine::TestWorld world;
        TavroDrivetrain& box = Gearbox(c.from);
        box.changeGearToTarget(c.to, 0.0f);
        EXPECT_EQ(box.gear, TavroDrivetrain::kNeutral) << c.from << " to " << c.to;
        EXPECT_EQ(box.shiftingUpSoundSignal, c.up);
        EXPECT_EQ(box.shiftingDownSoundSignal, !c.up);
        EXPECT_TRUE(box.shiftingSoundSignal);
        EXPECT_TRUE(box.isShiftting);
        // Even a shift time of zero needs the clock to move on. This call comes in the same frame
        // as the first, so neutral holds until the frame below has passed.
        box.changeGearToTarget(c.to, 0.0f);
        EXPECT_EQ(box.gear, TavroDrivetrain::kNeutral) << "not at the same time";
        world.RunFrame();
        box.changeGearToTarget(c.to, 0.0f);
        EXPECT_EQ(box.gear, c.to) << "a later call engages";
    }
    engine::TestWorld world;
    TavroDrivetrain& box = Gearbox(2);
    // Neutral is gear 1, a lower number than 2, so the change counts as downward. The target is
    // reached by the first call, with no second one to engage it.
    box.changeGearToTarget(TavroDrivetrain::kNeutral, 0.0f);
    EXPECT_EQ(box.gear, TavroDrivetrain::kNeutral);
    EXPECT_TRUE(box.shiftingDownSoundSignal) << "to neutral is a change down, over at once";
}

TEST(GearChange, NeutralWaitsTheShiftTimeAndAManualClutchBelowAThird)
{
    engine::TestWorld world;
    TavroDrivetrain& box = Gearbox(3);
    box.changeGearToTarget(4, 0.5f);
    world.RunFor(0.3f);
    box.changeGearToTarget(4, 0.5f);
    EXPECT_EQ(box.gear, TavroDrivetrain::kNeutral) << "0.3 s of a 0.5 s shift";
    // Now 0.6 s have passed, more than the 0.5 s shift, so from here only the clutch can hold the
    // gear back.
    world.RunFor(0.3f);
    box.automaticClucth = false;
    box.clutchInput = 0.5f;
    box.changeGearToTarget(4, 0.5f);
    EXPECT_EQ(box.gear, TavroDrivetrain::kNeutral) << "the clutch is not down far enough";
    // Just under a third, where 0.5 above was too much, so this call engages fourth.
    box.clutchInput = 0.29f;
    box.changeGearToTarget(4, 0.5f);
    EXPECT_EQ(box.gear, 4);
}

TEST(GearChange, SequentialShiftsStayInsideTheGearbox)
{
    engine::TestWorld world;
    TavroDrivetrain& top = Gearbox(5);
    top.ShiftUp();
    EXPECT_EQ(top.gearWanted, 5);
    EXPECT_FALSE(top.shiftingUpSoundSignal);
    TavroDrivetrain& bottom = Gearbox(0);
    bottom.ShiftDown();
    EXPECT_EQ(bottom.gearWanted, 0);
    // The same box then moves its request from 0 to 1, which shows that the refused shift down did
    // not block later ones.
    bottom.ShiftUp();
    EXPECT_EQ(bottom.gearWanted, 1);
    EXPECT_EQ(bottom.gear, 0) << "a shift request changes no gear by itself";
}

} // namespace
