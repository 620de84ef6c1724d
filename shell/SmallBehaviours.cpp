/*
 * Implements independent components that share no state with each other and are driven by the
 * engine's callbacks. The animated ones keep their own timer or position and advance it every
 * frame, mostly in LateUpdate. Those that listen to a widget or change a body do so in OnEnable
 * and undo it in OnDisable, so they can be switched on and off repeatedly. Most treat a reference
 * left unset in the scene as a reason to do nothing.
 */
#include "shell/SmallBehaviours.h"

#include "foundation/EnumReflection.h"
#include "foundation/MonobehaviourHelpers.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"

#include <SDL_scancode.h>
#include <fmt/format.h>

#include <cmath>

namespace Helpers = KVD::Util::Helpers;


// ---- Example ----

void Example::Start()
{
    // Without a background the size is zero and all four targets fall on the offset.
    const ui::RectTransform* background = BgImage ? BgImage->GetComponent<ui::RectTransform>() : nullptr;
    const engine::Vector2 size = background ? background->size() : engine::Vector2::zero;
    const engine::Vector2 o = OffsetForGlow;
    // The corners in running order: a 200 x 100 image with no offset gives (0,100), (200,100),
    // (200,0), (0,0).
    _targets = {engine::Vector2{o.x, size.y + o.y}, engine::Vector2{size.x + o.x, size.y + o.y},
                engine::Vector2{size.x + o.x, o.y}, engine::Vector2{o.x, o.y}};
}

void Example::LateUpdate()
{
    _elapsedTime += engine::Time::deltaTime();
    const float t = engine::Mathf::Clamp01(_elapsedTime / (TIME_TO_ANIMATE_COMPLETELY / 4.0f));
    // Adding 3 modulo 4 steps back one corner without going negative: at index 0 the glow comes
    // from corner 3, so the first edge runs from (0,0) to (0,100) in that example.
    const engine::Vector2 from = _targets[static_cast<std::size_t>((_currentIndex + 3) % 4)];
    const engine::Vector2 to = _targets[static_cast<std::size_t>(_currentIndex)];
    if (ui::RectTransform* glow = GlowImage ? GlowImage->GetComponent<ui::RectTransform>() : nullptr) {
        glow->anchoredPosition = from + (to - from) * t;
    }
    // The time past the end of an edge is dropped, so the next edge starts exactly at its corner.
    if (t >= 1.0f) {
        _currentIndex = (_currentIndex + 1) % 4;
        _elapsedTime = 0.0f;
    }
}

// ---- InputControlMode ----

void InputControlMode::OnEnable()
{
    if (!InputControlModeToggle) return;
    listener_ = InputControlModeToggle->onValueChanged.Add([this](bool isOn) {
        if (isOn) engine::Log::Message("Changing control mode to {0}", zorvex::EnumName(ControlModeInstance));
    });
}

void InputControlMode::OnDisable()
{
    // The id kept from OnEnable removes just this listener; without it every new enable would add
    // another log line per switch.
    if (InputControlModeToggle) InputControlModeToggle->onValueChanged.Remove(listener_);
}

// ---- ScaleInertia ----

void ScaleInertia::OnEnable()
{
    m_rigidbody = GetComponent<engine::Rigidbody>();
    if (!m_rigidbody) return;
    // Multiplies axis by axis, so a scale of (1, 2, 1) doubles only the y component.
    m_rigidbody->SetInertiaTensor(engine::Vector3::Scale(m_rigidbody->inertiaTensor(), scale));
}

void ScaleInertia::OnDisable()
{
    // Without the reset, the next enable would scale an already scaled tensor: a factor of 2 would
    // become 4.
    if (m_rigidbody) m_rigidbody->ResetInertiaTensor();
}

// ---- Sensitivity ----

void Sensitivity::Awake() { Helpers::MonobehaviourHelpers::CheckComponentExists(*this, _eventSystem); }

void Sensitivity::Start()
{
    const int dpi = static_cast<int>(ui::ScreenDpi());
    // A screen that does not say its density keeps the threshold it has: none would make every
    // press a drag.
    if (dpi <= 0 || BasePPI <= 0) return;
    // Integer arithmetic, multiplied before dividing to lose less: 6 * 320 / 210 gives 9, while
    // 320 / 210 first would give 1 and leave the threshold at 6.
    _eventSystem->pixelDragThreshold = static_cast<float>(BaseDragThreshold * dpi / BasePPI);
}

// ---- ShineOnFillImage ----

void ShineOnFillImage::LateUpdate()
{
    if (!FillImage || !ShineImageRectTransform) return;
    const float fill = FillImage->fillAmount;
    engine::GameObject& shine = ShineImageRectTransform->gameObject();
    if (fill < HideShineUnderValue) {
        // Checking activeSelf first avoids setting the same state again every frame.
        if (shine.activeSelf()) shine.SetActive(false);
        return;
    }
    if (!shine.activeSelf()) shine.SetActive(true);
    // Both anchors share the same x, so the shine is pinned to a vertical line at the fill: 0.25
    // puts it a quarter of the way across at any image width. OffsetVector then shifts it from
    // that line.
    ShineImageRectTransform->anchorMin = {fill, 0.0f};
    ShineImageRectTransform->anchorMax = {fill, 1.0f};
    ShineImageRectTransform->anchoredPosition = OffsetVector;
}

// ---- ShineScroll ----

void ShineScroll::Awake()
{
    if (!AddCanvasGroup) return;
    // The group goes on this object unless AddOnParent is set and there is a parent to take it.
    engine::GameObject* target = &gameObject();
    if (AddOnParent && transform().parent()) target = &transform().parent()->gameObject();
    auto& group = target->AddComponent<ui::CanvasGroup>();
    // Lets the pointer through to what lies below.
    group.blocksRaycasts = false;
    group.interactable = IsInterectable;
}

void ShineScroll::LateUpdate()
{
    _elapsedTime += engine::Time::deltaTime();
    if (ScrollbarInstance) {
        // Set without notifying, so listeners of the bar don't take the sweep for user input. The
        // value passes 1 during the wait, when the handle is hidden.
        ScrollbarInstance->SetValueWithoutNotify(_elapsedTime / TIME_TO_ANIMATE);
        if (ScrollbarInstance->handleRect) ScrollbarInstance->handleRect->gameObject().SetActive(_elapsedTime < TIME_TO_ANIMATE);
    }
    // The cycle restarts after 1.2 + 0.5 = 1.7 s.
    if (_elapsedTime > TIME_TO_ANIMATE + TIME_TO_WAIT) _elapsedTime = 0.0f;
}

// ---- SimpleGlowPingPong ----

void SimpleGlowPingPong::Update()
{
    if (!ImageToModifyAlpha) return;
    // GlowSpeed divides the time, so a larger value pulses more slowly. With the defaults, alpha
    // climbs from 0.4 to 0.6 in 0.2 * 0.5 = 0.1 s and falls back in another 0.1 s.
    const float alpha = MinAlpha + engine::Mathf::PingPong(engine::Time::time() / GlowSpeed, AlphaDelta);
    ImageToModifyAlpha->color = engine::Color(1.0f, 1.0f, 1.0f, alpha);
}

// ---- SimpleSpriteRotate ----

void SimpleSpriteRotate::Update()
{
    if (TransformToRotate) TransformToRotate->Rotate(RotationAxis, RotationSpeed);
}

// ---- SliderValueTextChange ----

void SliderValueTextChange::Awake()
{
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, TextAreaToPlace.get());
    _slider = GetComponent<ui::Slider>();
}

void SliderValueTextChange::OnEnable()
{
    if (!_slider) return;
    listener_ = _slider->onValueChanged.Add([this](float value) {
        // The template is known only at run time, so fmt can't check it when compiling; one that
        // doesn't fit a float throws when the slider moves. The text is written on a change, not
        // on enabling.
        if (TextAreaToPlace) TextAreaToPlace->text = fmt::format(fmt::runtime(TextTemplate), value);
    });
}

void SliderValueTextChange::OnDisable()
{
    if (_slider) _slider->onValueChanged.Remove(listener_);
}

// ---- LongitudinalGForce ----

void LongitudinalGForce::Start()
{
    myText = GetComponent<ui::Text>();
    hasText = static_cast<bool>(myText);
}

void LongitudinalGForce::Update()
{
    // Looked up every frame because the followed car can change. With no car, or no input
    // component on it, the last reading stays.
    TavroCarControllerAI* car = TavroStatistics::CurrentCar.get();
    const TavroCarControllInput* hub = car ? car->GetComponent<TavroCarControllInput>() : nullptr;
    if (!hub) return;
    const float velocity = hub->bodyVelocity.z;
    // Gravity's y is negative when it points down, so negating it gives a positive divisor.
    totalGForce = engine::Mathf::Lerp(0.0f, velocity - lastVelocity, engine::Time::fixedDeltaTime() * 10.0f) /
                  -engine::Physics::gravity().y;
    lastVelocity = velocity;
    if (hasText && myText) myText->text = fmt::format("{0}", totalGForce);
}

// ---- MoveOnPath ----

void MoveOnPath::Awake()
{
    _originalPosition = transform().position();
    _calculatedWaypointList.clear();
    // Waypoints are offsets, so the same list works wherever the prop is placed: offset (1,0,0)
    // from a start at (5,0,0) becomes (6,0,0).
    for (const engine::Vector3& offset : WaypointList) _calculatedWaypointList.push_back(offset + _originalPosition);
    // The path needs two points; with fewer the prop stays where it is.
    if (_calculatedWaypointList.size() < 2) return;
    // The prop jumps to the first point at once and then heads for the second.
    transform().SetPosition(_calculatedWaypointList[0]);
    _currentWayPointIndex = 1;
    _targetPosition = _calculatedWaypointList[1];
}

void MoveOnPath::LateUpdate()
{
    if (_calculatedWaypointList.size() < 2) return;
    const engine::Vector3 position =
        engine::Vector3::MoveTowards(transform().position(), _targetPosition, Speed * engine::Time::deltaTime());
    transform().SetPosition(position);
    // MoveTowards never overshoots and returns the target itself once it is within one step, so
    // this comparison does succeed. With three points the targets then run 1, 2, 0, 1, which
    // closes the path.
    if (position == _targetPosition) {
        _currentWayPointIndex = (_currentWayPointIndex + 1) % static_cast<int>(_calculatedWaypointList.size());
        _targetPosition = _calculatedWaypointList[static_cast<std::size_t>(_currentWayPointIndex)];
    }
    // Turns about the y axis, scaled by frame time, so the default of 5 means 5 degrees per second
    // at any frame rate.
    transform().Rotate(engine::Vector3{0.0f, 1.0f, 0.0f}, RotationSpeed * engine::Time::deltaTime());
}

// ---- QuitOnEscapeOrBack ----

void QuitOnEscapeOrBack::Update()
{
    if (input::InputSystem::Current().keyboard.GetKeyDown(SDL_SCANCODE_ESCAPE)) engine::Application::Quit();
}
