// The package's on-screen controls: touch steering with a static and a dynamic wheel, the
// buttons' states and looks, the binding of a layout to the player controls, and a finger on the
// screen reaching them through the event system.
#include "vehicle/TavroPlayerControls.h"
#include "vehicle/TavroUIMobileControls.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "race/TavroCarControllInput.h"

#include <gtest/gtest.h>

namespace {

// A 400 x 400 touch sector in the middle of the 1280 x 720 screen with the wheel image at its
// centre, as the selected layout of a human's car in mobile mode.
struct Phone {
    // Builds the interface first, then the holder of the layouts, then the car, and runs one frame
    // at the end so that the controls have started and bound the layout before a test touches
    // them.
    explicit Phone(TavroPlayerControls::TouchSteeringType type)
    {
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        canvas.AddComponent<ui::RectTransform>();
        engine::GameObject& sectorObject = engine::GameObject::Create("Sector", &canvas.transform());
        sector = &sectorObject.AddComponent<ui::RectTransform>();
        sector->sizeDelta = {400.0f, 400.0f};
        sectorObject.AddComponent<ui::Image>();
        engine::GameObject& wheelObject = engine::GameObject::Create("Wheel", &sectorObject.transform());
        wheelObject.AddComponent<ui::RectTransform>().sizeDelta = {100.0f, 100.0f};
        wheelImage = &wheelObject.AddComponent<ui::Image>();
        engine::GameObject& accelObject = engine::GameObject::Create("Accel", &canvas.transform());
        accelObject.AddComponent<ui::RectTransform>();
        accel = &accelObject.AddComponent<ui::Image>();

        TavroPlayerControls::TavroMobileControlers layout;
        layout.touchSteeringType = type;
        layout.rTouchStrSector = sector;
        layout.gt_touchSteering = wheelImage;
        layout.gt_accel = accel;
        layout.accelAlphaDown = 1.0f;
        layout.touchSteeringAlphaDown = 0.9f;
        engine::GameObject& holderObject = engine::GameObject::Create("MobileControls");
        // The holder stays inactive until its layout list is filled, so its start-up code sees the
        // finished list.
        holderObject.SetActive(false);
        holderObject.AddComponent<TavroUIMobileControls>().mobileControlsLayouts = {layout};
        holderObject.SetActive(true);

        engine::GameObject& car = engine::GameObject::Create("Car");
        // There is no ground in this scene; a kinematic body keeps the car from falling while
        // frames run.
        car.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        auto& hub = car.AddComponent<TavroCarControllInput>();
        hub.carPilot = true;
        controls = &car.AddComponent<TavroPlayerControls>();
        controls->controlType = TavroPlayerControls::ControlType::Mobile;
        world.RunFrame();
    }
    // The finger at an offset from the screen's centre.
    ui::PointerEventData& At(float x, float y)
    {
        // Half of 1280 x 720 is (640, 360). The same event object is returned every time, so a
        // later call moves the position that an earlier reference sees.
        pointer.position = {640.0f + x, 360.0f + y};
        return pointer;
    }
    // Reads the list held by the controls, where the touch handlers keep their state, and not the
    // local layout filled in the constructor.
    TavroPlayerControls::TavroMobileControlers& Layout() { return controls->mobileControls.at(0); }

    engine::TestWorld world;
    engine::Ref<ui::RectTransform> sector;
    engine::Ref<ui::Image> wheelImage;
    engine::Ref<ui::Image> accel;
    engine::Ref<TavroPlayerControls> controls;
    ui::PointerEventData pointer;
};

TEST(TouchControls, AStaticWheelSteersByTheTouchesDistanceFromItsCentre)
{
    Phone phone(TavroPlayerControls::TouchSteeringType::Static);
    struct Case {
        float x;
        float steer;
    };
    // Only the horizontal offset counts, since the touch is 10 pixels above the centre in each
    // case and x = 0 still gives 0. An offset of 45 gives half steering, and -120 is past the full
    // range and is limited to -1.
    for (const Case& c : {Case{45.0f, 0.5f}, Case{-120.0f, -1.0f}, Case{0.0f, 0.0f}}) {
        phone.controls->OnPointerDown(phone.At(c.x, 10.0f));
        EXPECT_FLOAT_EQ(phone.controls->steer, c.steer) << c.x;
        EXPECT_TRUE(phone.Layout().wasLastTouchStr);
        EXPECT_FLOAT_EQ(phone.wheelImage->color.a, 0.9f);
        phone.controls->OnPointerUp(phone.At(c.x, 10.0f));
        EXPECT_FLOAT_EQ(phone.controls->steer, 0.0f) << "lifting the finger centres at once";
    }
}

TEST(TouchControls, ADynamicWheelJumpsUnderTheFingerAndSteersFromThere)
{
    Phone phone(TavroPlayerControls::TouchSteeringType::Dynamic);
    phone.controls->OnDrag(phone.At(80.0f, 0.0f));
    EXPECT_FLOAT_EQ(phone.controls->steer, 0.0f) << "a drag without a touch on the sector";
    // The wheel's centre moves to the finger, so the offset between them is zero and so is the
    // steering. The sector is centred on the screen, which is why the anchored position equals the
    // offset passed in.
    phone.controls->OnPointerDown(phone.At(60.0f, -60.0f));
    EXPECT_FLOAT_EQ(phone.controls->steer, 0.0f);
    EXPECT_EQ(phone.wheelImage->GetComponent<ui::RectTransform>()->anchoredPosition, engine::Vector2(60.0f, -60.0f));
    // 105 - 60 = 45 pixels to the right of the wheel's new centre gives the same 0.5 as 45 pixels
    // on the static wheel. The change in height from -60 to -50 plays no part.
    phone.controls->OnDrag(phone.At(105.0f, -50.0f));
    EXPECT_FLOAT_EQ(phone.controls->steer, 0.5f);
    // The mobile path ramps the car's steering towards the request and turns the wheel image.
    phone.world.RunFor(0.3f);
    // The car's steering lags behind the request of 0.5, so after 0.3 s a lower bound is checked
    // and not the final value.
    EXPECT_GT(phone.controls->Car.steering, 0.2f);
    // Steering right turns the image clockwise, which is a negative angle about z; Euler angles
    // read back within 0 to 360, so -45 appears as 315.
    EXPECT_NEAR(phone.wheelImage->transform().localEulerAngles().z, 360.0f - 45.0f, 0.01f);
}

TEST(TouchControls, ButtonsSetTheirStatesAndLooksAndABindingReplacesTheLastOne)
{
    Phone phone(TavroPlayerControls::TouchSteeringType::Static);
    // The fixture adds no trigger to the button, so finding one shows that the start-up binding
    // created it.
    auto* trigger = phone.accel->GetComponent<ui::EventTrigger>();
    ASSERT_NE(trigger, nullptr) << "bound when the controls started";
    EXPECT_EQ(trigger->triggers.size(), 2u);
    trigger->OnPointerDown(phone.At(0.0f, 0.0f));
    EXPECT_TRUE(phone.controls->throttle);
    EXPECT_FLOAT_EQ(phone.accel->color.a, 1.0f);
    phone.world.RunFor(0.5f);
    // The pedal ramps at about 1 per second, so half a second gives about 0.5; the tolerance takes
    // up the length of a frame.
    EXPECT_NEAR(phone.controls->Car.throttle, 0.5f, 0.02f);
    trigger->OnPointerUp(phone.At(0.0f, 0.0f));
    EXPECT_FALSE(phone.controls->throttle);
    // The fixture sets the pressed look of 1.0 but not this released one, which comes from the
    // vehicle code.
    EXPECT_FLOAT_EQ(phone.accel->color.a, 0.35f);

    // Binding the same object again must leave two entries; if the new pair were added to the old
    // one there would be four, and one press would run both actions.
    TavroPlayerControls::AddEventTriggerComponent(*phone.accel->GetComponent<ui::RectTransform>(), [] {}, [] {});
    EXPECT_EQ(trigger->triggers.size(), 2u) << "one press and one release entry";
    // Like the button's trigger, this handler is put on the sector by the binding and not by the
    // fixture.
    auto* sector = phone.sector->GetComponent<TavroUITouchSectorEventHandler>();
    ASSERT_NE(sector, nullptr);
    sector->OnPointerDown(phone.At(45.0f, 0.0f));
    EXPECT_FLOAT_EQ(phone.controls->steer, 0.5f) << "the sector forwards to the touch handlers";

    // A shift button held for many frames shifts once.
    phone.controls->ShiftUpMobile(true);
    phone.world.RunFor(0.2f);
    // The flag stays set for as long as the button is held, which is how later frames know that
    // the press was already used. Releasing clears it, so the next press can shift again.
    EXPECT_TRUE(phone.controls->lastUpB);
    phone.controls->ShiftUpMobile(false);
    EXPECT_FALSE(phone.controls->lastUpB);
}

TEST(TouchControls, AFingerOnTheScreenPressesTheButtonsAndDragsTheWheel)
{
    Phone phone(TavroPlayerControls::TouchSteeringType::Static);
    // The sector reaches 200 pixels to each side of the centre. At 500 the button lies clear of
    // it, while at its starting place it would cover the wheel and take the touches meant for
    // steering.
    phone.accel->GetComponent<ui::RectTransform>()->anchoredPosition = {500.0f, 0.0f};
    auto& events = engine::GameObject::Create("EventSystem").AddComponent<ui::EventSystem>();
    // The event system takes raw screen positions, so the pointer data of the fixture is not used
    // here.
    const auto at = [](float x, float y) { return engine::Vector2{640.0f + x, 360.0f + y}; };

    // The first argument identifies the finger; press, move and release have to carry the same
    // number to belong to one touch.
    events.PointerPress(1, at(500.0f, 0.0f));
    EXPECT_TRUE(phone.controls->throttle);
    events.PointerRelease(1, at(500.0f, 0.0f));
    EXPECT_FALSE(phone.controls->throttle);

    // Pressed on the wheel (a picture inside the sector), dragged right, held beside the sector
    // and lifted there.
    events.PointerPress(0, at(0.0f, 20.0f));
    EXPECT_TRUE(phone.Layout().wasLastTouchStr);
    EXPECT_FLOAT_EQ(phone.controls->steer, 0.0f);
    events.PointerMove(0, at(45.0f, 20.0f));
    EXPECT_FLOAT_EQ(phone.controls->steer, 0.5f);
    // 300 is outside the sector's half width of 200, yet the drag still reaches the object that
    // took the press, and the offset is limited to full steering.
    events.PointerMove(0, at(300.0f, 20.0f));
    EXPECT_FLOAT_EQ(phone.controls->steer, 1.0f) << "the drag stays with the sector";
    // The release is delivered to the pressed sector as well, although the finger is no longer
    // over it; without that the steering would stay at 1.
    events.PointerRelease(0, at(300.0f, 20.0f));
    EXPECT_FLOAT_EQ(phone.controls->steer, 0.0f);
    EXPECT_FALSE(phone.Layout().wasLastTouchStr);
}

} // namespace
