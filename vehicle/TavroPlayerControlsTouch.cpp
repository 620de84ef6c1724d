// The phone's on-screen controls of the player controls: the binding of a layout's images to
// their handlers, the button handlers (which only set the states the mobile path reads) and the
// touch steering of the on-screen wheel.

#include "vehicle/TavroPlayerControls.h"

#include "platform/ui/EventTrigger.h"
#include "platform/ui/Widgets.h"
#include "race/TavroCarControllInput.h"
#include "vehicle/TavroUIMobileControls.h"

#include <algorithm>

namespace {

// Turns pointer events on a layout's images into button flags and one steer value held by the
// component. BindLayout attaches the handlers, and each button handler goes through
// PressScreenButton, which records the state and then repaints the image. The wheel is a gesture
// over its sector: a press fixes the centre and raises wasLastTouchStr, drags measure sideways
// distance from that centre, and the release returns steer to zero. Centre and flag live in the
// selected layout, so a drag depends on an earlier press that landed in the same layout.
float Steer(float from, float to, float length)
{
    // With a length of 90, a centre at 100 and a finger at 145 give 45 / 90 = 0.5; a finger at 300
    // gives 2.2, held to 1. The length has to be positive, since its sign carries into the
    // direction.
    return std::clamp((to - from) / length, -1.0f, 1.0f);
}

} // namespace

// Touches only the alpha channel, so the image keeps its tint. The pressed alpha comes before the
// released one in the parameters.
void TavroPlayerControls::ChangeAlpha(ui::Image* image, float alphaDown, float alphaUp, bool pressed)
{
    if (!image) return;
    image->color.a = pressed ? alphaDown : alphaUp;
}

void TavroPlayerControls::AddEventTriggerComponent(ui::RectTransform& button, std::function<void()> pressed,
                                                   std::function<void()> released)
{
    engine::GameObject& object = button.gameObject();
    ui::EventTrigger* trigger = object.GetComponent<ui::EventTrigger>();
    if (trigger) {
        // An existing trigger is emptied first, so binding the same button twice doesn't call its
        // handler twice per press. Entries put there by other code go too.
        trigger->triggers.clear();
    } else {
        trigger = &object.AddComponent<ui::EventTrigger>();
    }
    trigger->AddPointer(ui::EventTriggerType::PointerDown, [pressed](ui::PointerEventData&) { pressed(); });
    trigger->AddPointer(ui::EventTriggerType::PointerUp, [released](ui::PointerEventData&) { released(); });
}

void TavroPlayerControls::AddEventTriggerComponent(ui::RectTransform& button,
                                                   std::function<void(ui::PointerEventData&)> pressed,
                                                   std::function<void(ui::PointerEventData&)> released,
                                                   std::function<void(ui::PointerEventData&)> drag)
{
    engine::GameObject& object = button.gameObject();
    auto* sector = object.GetComponent<TavroUITouchSectorEventHandler>();
    if (!sector) sector = &object.AddComponent<TavroUITouchSectorEventHandler>();
    // Starts a fresh list, dropping earlier delegates, so it has to come before the three
    // additions; binding again replaces the handlers instead of stacking them.
    sector->delegates.emplace();
    sector->delegates->push_back({ui::EventTriggerType::PointerDown, std::move(pressed)});
    sector->delegates->push_back({ui::EventTriggerType::PointerUp, std::move(released)});
    sector->delegates->push_back({ui::EventTriggerType::Drag, std::move(drag)});
}

void TavroPlayerControls::BindLayout(TavroMobileControlers& layout)
{
    using Handler = void (TavroPlayerControls::*)(bool);
    // Pairs each image slot with its handler. The entries point into the layout, so the table is
    // good only during this call, and the lambdas below copy the handler, not the slot.
    const std::pair<engine::Ref<ui::Image>*, Handler> buttons[] = {
        {&layout.gt_accel, &TavroPlayerControls::ThrottleMobile},
        {&layout.gt_brake, &TavroPlayerControls::BrakeMobile},
        {&layout.gt_clutch, &TavroPlayerControls::ClutchMobile},
        {&layout.gt_handBrake, &TavroPlayerControls::HandbrakeMobile},
        {&layout.gt_lbuttonSteering, &TavroPlayerControls::LeftSteerMobile},
        {&layout.gt_rbuttonSteering, &TavroPlayerControls::RightSteerMobile},
        {&layout.gt_nitro, &TavroPlayerControls::NitroMobile},
        {&layout.gt_shiftDwn, &TavroPlayerControls::ShiftDownMobile},
        {&layout.gt_shiftUp, &TavroPlayerControls::ShiftUpMobile},
    };
    for (const auto& [image, handler] : buttons) {
        // A layout may leave out any button; an empty slot is skipped and the others are still
        // bound.
        if (!*image) continue;
        ui::RectTransform* rect = (*image)->GetComponent<ui::RectTransform>();
        if (!rect) continue;
        // The handlers are stored on the button's object, not in this component, so they hold a
        // Ref and test it before each call.
        engine::Ref<TavroPlayerControls> self(this);
        AddEventTriggerComponent(
            *rect, [self, handler] { if (self) ((*self).*handler)(true); },
            [self, handler] { if (self) ((*self).*handler)(false); });
    }
    // Wheel events are taken from the sector rather than from the wheel image, so a finger can
    // start and move anywhere in that area.
    if (layout.gt_touchSteering && layout.rTouchStrSector) {
        engine::Ref<TavroPlayerControls> self(this);
        AddEventTriggerComponent(
            *layout.rTouchStrSector, [self](ui::PointerEventData& d) { if (self) self->OnPointerDown(d); },
            [self](ui::PointerEventData& d) { if (self) self->OnPointerUp(d); },
            [self](ui::PointerEventData& d) { if (self) self->OnDrag(d); });
    }
}

// ---------------------------------------------------------------- button handlers

using Layout = TavroPlayerControls::TavroMobileControlers;

// One on-screen button of a layout: its image and the image's alphas released and pressed.
struct TavroPlayerControls::ScreenButton {
    engine::Ref<ui::Image> Layout::*image;
    float Layout::*alpha;
    float Layout::*alphaDown;
};

// Builds the pressed alpha's name by adding Down: shiftUpAlpha also picks shiftUpAlphaDown. A
// button's two alpha fields must keep that naming.
#define ZORVEX_SCREEN_BUTTON(image, alpha) ScreenButton{&Layout::image, &Layout::alpha, &Layout::alpha##Down}

void TavroPlayerControls::PressScreenButton(bool& state, const ScreenButton& button, bool pressed)
{
    // The state is stored before the layout is looked up, so a press or release counts even when
    // there is no layout to repaint.
    state = pressed;
    if (TavroMobileControlers* layout = SelectedLayout()) {
        ChangeAlpha((layout->*button.image).get(), layout->*button.alphaDown, layout->*button.alpha, pressed);
    }
}

void TavroPlayerControls::ThrottleMobile(bool pressed)
{
    PressScreenButton(throttle, ZORVEX_SCREEN_BUTTON(gt_accel, accelAlpha), pressed);
}

void TavroPlayerControls::BrakeMobile(bool pressed)
{
    PressScreenButton(brake, ZORVEX_SCREEN_BUTTON(gt_brake, brakeAlpha), pressed);
}

void TavroPlayerControls::HandbrakeMobile(bool pressed)
{
    PressScreenButton(handBrake, ZORVEX_SCREEN_BUTTON(gt_handBrake, handBrakeAlpha), pressed);
}

void TavroPlayerControls::RightSteerMobile(bool pressed)
{
    PressScreenButton(rSteer, ZORVEX_SCREEN_BUTTON(gt_rbuttonSteering, rbuttonSteeringAlpha), pressed);
}

void TavroPlayerControls::LeftSteerMobile(bool pressed)
{
    PressScreenButton(lSteer, ZORVEX_SCREEN_BUTTON(gt_lbuttonSteering, lbuttonSteeringAlpha), pressed);
}

void TavroPlayerControls::ClutchMobile(bool pressed)
{
    PressScreenButton(clutchs, ZORVEX_SCREEN_BUTTON(gt_clutch, clutchAlpha), pressed);
}

void TavroPlayerControls::NitroMobile(bool pressed)
{
    PressScreenButton(nitro, ZORVEX_SCREEN_BUTTON(gt_nitro, nitroAlpha), pressed);
}

void TavroPlayerControls::ShiftUpMobile(bool pressed)
{
    PressScreenButton(upB, ZORVEX_SCREEN_BUTTON(gt_shiftUp, shiftUpAlpha), pressed);
    // Cleared on release only; a press leaves the mark alone, so holding the button stays one
    // request.
    if (!pressed) lastUpB = false; // the next press shifts again
}

void TavroPlayerControls::ShiftDownMobile(bool pressed)
{
    PressScreenButton(downB, ZORVEX_SCREEN_BUTTON(gt_shiftDwn, shiftDownAlpha), pressed);
    if (!pressed) lastDownB = false;
}

#undef ZORVEX_SCREEN_BUTTON

// ---------------------------------------------------------------- touch steering

void TavroPlayerControls::OnPointerDown(ui::PointerEventData& data)
{
    TavroMobileControlers* layout = SelectedLayout();
    if (!layout || !layout->rTouchStrSector) return;
    engine::Vector2 p;
    // A failed conversion leaves before anything changes, so wasLastTouchStr stays as it was and
    // this press starts no gesture.
    if (!ui::ScreenPointToLocalPointInRectangle(*layout->rTouchStrSector, data.position, p)) return;
    layout->wasLastTouchStr = true;
    ChangeAlpha(layout->gt_touchSteering.get(), layout->touchSteeringAlphaDown, layout->touchSteeringAlpha, true);
    ui::RectTransform* wheel = layout->gt_touchSteering ? layout->gt_touchSteering->GetComponent<ui::RectTransform>() : nullptr;
    if (layout->touchSteeringType == TouchSteeringType::Static) {
        // A static wheel steers at once from its own centre: wheel at 0, finger at 45, length 90
        // gives 0.5. The anchored position is compared directly with a sector-local point, so both
        // must share an origin.
        layout->touchSteeringFirstHitPos = wheel ? wheel->anchoredPosition : engine::Vector2{};
        steer = Steer(layout->touchSteeringFirstHitPos.x, p.x, layout->touchSteeringLength);
    } else {
        // The wheel jumps under the finger, which becomes its centre.
        layout->touchSteeringFirstHitPos = p;
        // steer isn't set in this branch: finger and centre coincide, and steering begins with the
        // first drag.
        if (wheel) wheel->anchoredPosition = p;
    }
}

void TavroPlayerControls::OnDrag(ui::PointerEventData& data)
{
    TavroMobileControlers* layout = SelectedLayout();
    // Drags count only between a successful press and the release.
    if (!layout || !layout->wasLastTouchStr || !layout->rTouchStrSector) return;
    engine::Vector2 p;
    if (!ui::ScreenPointToLocalPointInRectangle(*layout->rTouchStrSector, data.position, p)) return;
    if (layout->touchSteeringSpaceType == TouchSteeringSpaceType::WorldSpace) {
        layout->touchSteeringSectorPos = p;
    } else {
        // Only the horizontal distance matters; moving the finger up or down leaves steer
        // unchanged.
        steer = Steer(layout->touchSteeringFirstHitPos.x, p.x, layout->touchSteeringLength);
    }
}

void TavroPlayerControls::OnPointerUp(ui::PointerEventData&)
{
    // Centred before the layout check, so lifting the finger ends steering even if no layout is
    // selected.
    steer = 0.0f;
    TavroMobileControlers* layout = SelectedLayout();
    if (!layout) return;
    layout->wasLastTouchStr = false;
    ChangeAlpha(layout->gt_touchSteering.get(), layout->touchSteeringAlphaDown, layout->touchSteeringAlpha, false);
}

void TavroPlayerControls::GlobalSteerCalculation(engine::Vector3 point)
{
    TavroMobileControlers* layout = SelectedLayout();
    if (!layout || !layout->gt_touchSteering) return;
    engine::Transform& wheel = layout->gt_touchSteering->transform();
    // Forward stays fixed and the wheel's up axis turns towards the point, so it spins in its own
    // plane. The point must be in the same space as the wheel's localPosition. The angle is read
    // back below, so the rotation has to be set first.
    wheel.SetRotation(engine::Quaternion::LookRotation(engine::Vector3::forward, point - wheel.localPosition()));
    const float z = wheel.localEulerAngles().z;
    const float y = myTransform ? myTransform->localEulerAngles().y : transform().root().localEulerAngles().y;
    float c = 360.0f - z - y;
    const float c2 = y - (360.0f - z);
    if (c > 180.0f || c2 > 180.0f) c = c2;
    // Here touchSteeringLength divides degrees, not distance: z at 315 and y at 0 leave 45, and 45
    // / 90 gives 0.5.
    steer = std::clamp(c / layout->touchSteeringLength, -1.0f, 1.0f);
}

void TavroPlayerControls::ClearCurrentMobileInput()
{
    if (controlType != ControlType::Mobile || !carInputs || !carInputs->carPilot) return;
    // The layouts are copied from the shared holder only when this component has none, and before
    // the selected one is requested, so a layout can be hidden even if the list was not filled
    // earlier.
    if (mobileControls.empty()) {
        if (TavroUIMobileControls* holder = TavroUIMobileControls::Instance()) mobileControls = holder->mobileControlsLayouts;
    }
    if (TavroMobileControlers* layout = SelectedLayout()) {
        if (layout->layoutObject) layout->layoutObject->SetActive(false);
    }
}
