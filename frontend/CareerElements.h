#pragma once

// The parts of the career screen: a cup's button on the menu, a track's pin on the map, a row of
// the standings and the animated marker of a race.

#include "foundation/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <array>
#include <optional>
#include <string>

class CareerUI;

// A picture of the screen: a sprite resource tinted by a colour (drawn as the plain colour
// where the sprite has no picture).
struct CareerPicture {
    std::string sprite;
    engine::Color tint = engine::Color::white;

    void ApplyTo(ui::Image& image) const
    {
        image.sprite = sprite;
        image.color = tint;
    }
};

// One cup of the menu: its series name, the player's standing, the weekends left, the trophies
// of the levels passed and how often the cup was completed.
class CareerCupButtonElement : public engine::MonoBehaviour {
public:
    GameConstants::CarTypes CareerCupCarType = GameConstants::CarTypes::SuperLateModel;
    engine::Ref<ui::Button> CareerCupButton;
    engine::Ref<ui::Text> CareerCupButtonText;
    engine::Ref<engine::GameObject> CareerCupIconBg;
    engine::Ref<ui::Image> CareerCupIcon;
    engine::Ref<engine::GameObject> LoadingCareerDataBg;
    engine::Ref<engine::GameObject> TimesCompletedCupBg;
    engine::Ref<ui::Text> TimesCompletedCupText;
    engine::Ref<ui::Text> CurrentPlacementText;
    engine::Ref<ui::Text> RacesRemainingText;
    std::array<engine::Ref<ui::Image>, 3> CupsWon;
    // The screen whose trophies it shows.
    engine::Ref<CareerUI> Screen;

    void RefreshVisuals(bool enabled);
};

// A career track on the map: the next race's pin, and one progress indicator per pass.
class CareerMapPinElement : public engine::MonoBehaviour {
public:
    engine::Ref<ui::Image> MapPinImage;
    GameConstants::Tracks TrackLocation = GameConstants::Tracks::CushinPushin;
    std::array<engine::Ref<ui::Image>, 2> ProgressionIndicators;
    // The track's name beside the pin.
    engine::Ref<ui::Text> TrackNameText;
    engine::Ref<CareerUI> Screen;

    // When the pin is created (its map first shown), before the map refreshes it.
    void Awake() override { Init(); }
    void Init();
    void RefreshMapPin();
};

// The marker of a race on the map: its glow plays once and ends with the pin's sound.
class CareerMapRaceElement : public engine::MonoBehaviour {
public:
    static constexpr float ANIMATION_TIME = 0.6f;

    engine::Ref<ui::Image> GlowImage;
    engine::Ref<ui::Image> TrackerUnlockedImage;
    GameConstants::Tracks CareerTrack = GameConstants::Tracks::CushinPushin;

    void Awake() override;
    void OnDestroy() override;
    void PlayAnimation();
    void PlaySoundEventCallback();
    // The animation's "Play" parameter.
    bool IsPlaying() const { return _play; }

private:
    engine::Routine Animate();

    bool _play = false;
    std::optional<engine::Coroutine> _animation;
};

// One row of the standings.
class CareerRankingUIElement : public engine::MonoBehaviour {
public:
    engine::Ref<ui::Image> PlayerMarkerImage;
    engine::Ref<ui::Text> PositionText;
    engine::Ref<ui::Text> DriverNameText;
    engine::Ref<ui::Text> PointsText;

    void SetValues(int position, const std::string& driverName, int totalPoints);
};
