#pragma once

// Three small parts of the menus' transitions: a group of elements faded in or out with its
// parent switched on and off (the first-time flow's steps), a toggle tied to an animator's open
// state (panels that slide open and closed), and one tab of a tab row, which takes the row's
// shared highlight (the garage and the settings screen).

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/Animator.h"

#include <cstdint>
#include <optional>

class CanvasGroupFader : public engine::MonoBehaviour {
public:
    // Seconds of a fade; 0 or less shows and hides at once.
    float FadeTime = 0.0f;
    // On for showing, off at the end of hiding.
    engine::Ref<engine::GameObject> ParentObject;
    engine::Ref<ui::CanvasGroup> CanvasGroup;

    // The group starts invisible, whatever its alpha was.
    void Awake() override;
    void OnDestroy() override;
    // A fade still running goes on to its own end; the newest one's handle is kept.
    void Show(bool state);
    bool IsFading() const { return _fadeCanvasRoutine && _fadeCanvasRoutine->IsRunning(); }

private:
    engine::Routine FadeCanvas(bool state);
    std::optional<engine::Coroutine> _fadeCanvasRoutine;
};

class AnimationToggleHelper : public engine::MonoBehaviour {
public:
    static std::int32_t IsOpenBoolHashId() { return Animator::StringToHash("IsOpen"); }

    // Both on the same object; checked when enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnValueChanged(bool isOn);
    engine::Ref<ui::Toggle> _toggle;
    engine::Ref<Animator> _animator;
    std::int32_t IS_OPEN_BOOL_HASH_ID = IsOpenBoolHashId();
    engine::Event<bool>::ListenerId listener_ = 0;
};

class TabHandler : public engine::MonoBehaviour {
public:
    // The tab's selection, read by the owning screen.
    engine::Ref<ui::Toggle> TabToggle;
    // The parent of the highlight while this tab is selected.
    engine::Ref<ui::RectTransform> TabRectTransform;
    engine::Ref<ui::Text> TabText;
    engine::Ref<ui::RawImage> TabRenderTexture;

    // Moves the highlight under this tab in the tab's own frame, second to last among its
    // children, so that the tab's last child is drawn above it.
    void HightlightTab(ui::RectTransform& highlight) const;
};
