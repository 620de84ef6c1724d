#pragma once

// Overhead name tags: a pool of tags that belong to race positions (tag k always shows place k
// and the short name of whichever car holds it), placed once a frame by projecting each tracked
// car into the screen. In multiplayer the same pass switches remote cars close to the camera to
// the outline look. Lives on the in-race screen and keeps its pool across races.

#include "platform/engine/Engine.h"
#include "platform/math/AnimationCurve.h"
#include "platform/ui/Widgets.h"

#include <string>
#include <vector>

class AIAPI;
namespace render {
class Camera;
}

class TrackerOHD : public engine::Behaviour {
public:
    static constexpr float MIN_NAMEPLATE_LENGTH = 70.0f;
    // What one character of the name adds to the plate's width, in screen pixels of the tag's font.
    static constexpr float CHARACTER_WIDTH = 7.5f;
    engine::Ref<ui::Text> PlayerNameText;
    engine::Ref<ui::Text> PlacementText;
    engine::Ref<ui::CanvasGroup> MainOHDCanvasGroup;
    engine::Ref<ui::RectTransform> MainOHDElementRectTransform;

    void SetPlacementText(int placement);
    // Shows the name (once per change) and sizes the plate to it.
    void SetPlayerName(const std::string& playerName);
    void SetAlpha(float alpha);
    // Moves the tag to a point of the screen (pixels from the bottom left).
    void SetPosition(engine::Vector2 position);
    float alpha() const;
    const std::string& currentPlayerName() const { return _currentPlayerName; }

    void Awake() override;

private:
    std::string _currentPlayerName;
    engine::Vector2 _nameplateSize{70.0f, 10.0f};
};

class TrackerManager : public engine::Behaviour {
public:
    static constexpr float DISTANCE_TO_SWITCH_SHADER = 7.0f;
    // Template path of one tag.
    std::string TrackerOHDTemplate;
    int PreloadOHDCount = 20;
    float StreetStockOffset = 0.9f;
    float ModifiedOffset = 0.9f;
    float LateOffset = 1.4f;
    // Tag opacity and anchor height multiplier over the distance from the camera (metres).
    engine::AnimationCurve AlphaFalloffCurve{{0.0f, 1.0f}, {45.0f, 1.0f}, {90.0f, 0.0f}};
    engine::AnimationCurve YOffsetByDistanceCurve{{0.0f, 1.0f}, {90.0f, 2.0f}};
    std::vector<engine::Ref<TrackerOHD>> TrackerOHDs;
    std::vector<engine::Ref<AIAPI>> TrackedObjects;

    void Init();
    void AddTracker(AIAPI& trackedCar);
    void Cleanup();
    void UpdateData();

private:
    engine::Ref<render::Camera> _mainCamera;
    engine::Vector3 _trackerOffset;
};
