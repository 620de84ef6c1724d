#pragma once

// The end of a career cup, the scene "EndOfCareer": the won-cup view (the class's car on the
// podium, the animation, the name of the cup won) or the placement view (the player's final
// place), and the button back to the career screen and the menus' empty scene.

#include "foundation/KVDSingleton.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <optional>

// The won-cup animation: the title swells and settles while the component is enabled.
class EndOfCareerAnimator : public engine::Behaviour {
public:
    engine::Ref<ui::RectTransform> Target;
    float Period = 1.5f;

    void OnEnable() override { _time = 0.0f; }
    void Update() override;
    void OnDisable() override;

private:
    float _time = 0.0f;
};

class EndOfCareerScreen : public KVDSingleton<EndOfCareerScreen> {
public:
    static constexpr float CAMERA_ANIMATION_DURATION = 3.0f;

    engine::Ref<engine::GameObject> WinScreen3DElementsGo;
    engine::Ref<engine::Transform> PodiumAnchor;
    engine::Ref<EndOfCareerAnimator> EndOfCareerAnimatorRef;
    engine::Ref<engine::GameObject> ParentGo;
    engine::Ref<ui::Button> BackToCareerMenuButton;
    engine::Ref<engine::GameObject> WinScreenBg;
    engine::Ref<engine::GameObject> LoseScreenBg;
    engine::Ref<ui::Text> WinTitleText;
    engine::Ref<ui::Text> WinSubtitleText;
    engine::Ref<ui::Text> FinalPlacementTitleText;
    engine::Ref<ui::Text> LoseSubtitleText;

    // The won-cup view: a series won, or the whole career of the class completed.
    bool HasWonCup() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RefreshVisuals();
    void OnBackToCareerMenuClicked();

private:
    std::optional<engine::Coroutine> _showExitButtonCoroutine;
    engine::Event<>::ListenerId _backListener = 0;
};

// Registers the scene "EndOfCareer" with its screen, in place of the shell's empty one.
void RegisterEndOfCareerScene();
