#pragma once

// Small components scenes and screens put on their objects for decoration, input tuning and
// one-off effects. None is made by code: each acts where a scene places it, with the scene's
// values.

#include "foundation/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widgets.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

// A glow that runs round the edge of an image: one edge in 0.375 s, the loop in 1.5 s.
class Example : public engine::MonoBehaviour {
public:
    static constexpr float TIME_TO_ANIMATE_COMPLETELY = 1.5f;
    engine::Ref<ui::Image> BgImage;
    engine::Ref<ui::Image> GlowImage;
    engine::Vector2 OffsetForGlow;

    void Start() override;
    void LateUpdate() override;

private:
    std::array<engine::Vector2, 4> _targets{};
    int _currentIndex = 0;
    float _elapsedTime = 0.0f;
};

// Logs the control mode its toggle switches to; nothing else.
class InputControlMode : public engine::MonoBehaviour {
public:
    GameConstants::ControlMode ControlModeInstance = GameConstants::ControlMode::DirectionalArrows;
    engine::Ref<ui::Toggle> InputControlModeToggle;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Event<bool>::ListenerId listener_ = 0;
};

// A file name nothing reads.
class SaveLoad1 {
public:
    inline static const std::string currentFilePath = "SaveData.cjc";
};

// A component without behaviour.
class LoadNSave1 : public engine::MonoBehaviour {
public:
    std::unordered_map<std::string, std::string> events;
};

// Scales the inertia of its object's body while enabled.
class ScaleInertia : public engine::MonoBehaviour {
public:
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Rigidbody> m_rigidbody;
};

// The event system's drag threshold for the screen's density: BaseDragThreshold pixels at
// BasePPI dots per inch.
class Sensitivity : public engine::MonoBehaviour {
public:
    int BasePPI = 210;
    int BaseDragThreshold = 6;
    void Awake() override;
    void Start() override;

private:
    engine::Ref<ui::EventSystem> _eventSystem;
};

// A shine that rides the edge of a filled image, hidden below a fill.
class ShineOnFillImage : public engine::MonoBehaviour {
public:
    engine::Vector2 OffsetVector;
    engine::Ref<ui::Image> FillImage;
    engine::Ref<ui::RectTransform> ShineImageRectTransform;
    float HideShineUnderValue = 0.0f;
    void LateUpdate() override;
};

// A sweep along a bar: 1.2 s across with its handle shown, then 0.5 s without. The bar is a
// slider of 0..1 (the widget layer's bar with a handle).
class ShineScroll : public engine::MonoBehaviour {
public:
    static constexpr float TIME_TO_WAIT = 0.5f;
    static constexpr float TIME_TO_ANIMATE = 1.2f;
    engine::Ref<ui::Slider> ScrollbarInstance;
    bool AddCanvasGroup = false;
    bool AddOnParent = false;
    bool IsInterectable = false;
    void Awake() override;
    void LateUpdate() override;

private:
    float _elapsedTime = 0.0f;
};

// A white glow pulsing between MinAlpha and MinAlpha + AlphaDelta.
class SimpleGlowPingPong : public engine::MonoBehaviour {
public:
    engine::Ref<ui::Image> ImageToModifyAlpha;
    float GlowSpeed = 0.5f;
    float MinAlpha = 0.4f;
    float AlphaDelta = 0.2f;
    void Update() override;
};

// Turns a transform a fixed angle every frame, so its speed follows the frame rate.
class SimpleSpriteRotate : public engine::MonoBehaviour {
public:
    float RotationSpeed = 0.5f;
    engine::Ref<engine::Transform> TransformToRotate;
    engine::Vector3 RotationAxis{0.0f, 0.0f, 1.0f};
    void Update() override;
};

// Writes its slider's value into a text through a format ("{0}").
class SliderValueTextChange : public engine::MonoBehaviour {
public:
    engine::Ref<ui::Text> TextAreaToPlace;
    std::string TextTemplate = "{0}";
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<ui::Slider> _slider;
    engine::Event<float>::ListenerId listener_ = 0;
};

// The followed car's forward acceleration in g, shown in a text on its object when there is one.
class LongitudinalGForce : public engine::MonoBehaviour {
public:
    float TotalGForce() const { return totalGForce; }
    void Start() override;
    void Update() override;

private:
    float totalGForce = 0.0f;
    engine::Ref<ui::Text> myText;
    bool hasText = false;
    float lastVelocity = 0.0f;
};

// A prop that travels a closed path of offsets from where it starts, turning as it goes.
class MoveOnPath : public engine::MonoBehaviour {
public:
    float Speed = 0.1f;
    float RotationSpeed = 5.0f;
    std::vector<engine::Vector3> WaypointList;
    void Awake() override;
    void LateUpdate() override;

private:
    int _currentWayPointIndex = 0;
    std::vector<engine::Vector3> _calculatedWaypointList;
    engine::Vector3 _targetPosition;
    engine::Vector3 _originalPosition;
};

// Quits the application when Escape (the phone's back key) goes down.
class QuitOnEscapeOrBack : public engine::MonoBehaviour {
public:
    void Update() override;
};
