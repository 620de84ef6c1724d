/*
 * Moves menu parts between states: fades a canvas group by coroutine while switching its parent,
 * mirrors a toggle into an animator's bool, and hangs a shared highlight under a tab. The fader
 * switches the parent on before the group appears and off only after it has vanished, with or
 * without a fade time.
 */
#include "shell/screens/TransitionHelpers.h"

#include "foundation/MonobehaviourHelpers.h"
#include "foundation/TimingHelpers.h"
#include "platform/math/Mathf.h"
#include "shell/ShellCalls.h"

#include <algorithm>

namespace Helpers = KVD::Util::Helpers;

// ---- CanvasGroupFader ----

void CanvasGroupFader::Awake()
{
    if (CanvasGroup) CanvasGroup->alpha = 0.0f;
}

void CanvasGroupFader::OnDestroy() { Helpers::TimingHelpers::CleanlyKillCoroutine(_fadeCanvasRoutine); }

void CanvasGroupFader::Show(bool state)
{
    if (FadeTime <= 0.0f) {
        if (state && ParentObject) ParentObject->SetActive(true);
        if (CanvasGroup) CanvasGroup->alpha = state ? 1.0f : 0.0f;
        if (!state && ParentObject) ParentObject->SetActive(false);
        return;
    }
    _fadeCanvasRoutine = StartCoroutine(FadeCanvas(state));
}

engine::Routine CanvasGroupFader::FadeCanvas(bool state)
{
    float elapsed = 0.0f;
    while (elapsed < FadeTime) {
        const float target = state ? 1.0f : 0.0f;
        if (state && ParentObject) ParentObject->SetActive(true);
        // Each step moves a growing share of the way that is left.
        if (CanvasGroup) CanvasGroup->alpha = engine::Mathf::Lerp(CanvasGroup->alpha, target, elapsed / FadeTime);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The steps need not arrive at the target, so the end value is set outright before the parent
    // may go off.
    if (CanvasGroup) CanvasGroup->alpha = state ? 1.0f : 0.0f;
    if (ParentObject) ParentObject->SetActive(state);
}

// ---- AnimationToggleHelper ----

void AnimationToggleHelper::OnEnable()
{
    Helpers::MonobehaviourHelpers::CheckComponentExists(*this, _toggle);
    Helpers::MonobehaviourHelpers::CheckComponentExists(*this, _animator);
    // A toggle that is already on raises no change here, so its state is copied by hand. Both
    // references are used untested and must be set by the checks above.
    if (_toggle->isOn()) _animator->SetBool(IS_OPEN_BOOL_HASH_ID, true);
    listener_ = _toggle->onValueChanged.Add([this](bool isOn) { OnValueChanged(isOn); });
}

void AnimationToggleHelper::OnDisable()
{
    if (_toggle) _toggle->onValueChanged.Remove(listener_);
}

void AnimationToggleHelper::OnValueChanged(bool isOn)
{
    if (!_animator) return;
    _animator->SetBool(IS_OPEN_BOOL_HASH_ID, isOn);
    if (isOn) shell::PlaySound(SoundNames::leaderboardtabs);
}

// ---- TabHandler ----

void TabHandler::HightlightTab(ui::RectTransform& highlight) const
{
    if (!TabRectTransform) return;
    highlight.SetParent(TabRectTransform.get(), false);
    // The highlight is already a child and is counted: among three children it gets index 1. As
    // the only child it would get -1, hence the floor of 0.
    highlight.transform().SetSiblingIndex(std::max(0, TabRectTransform->transform().childCount() - 2));
}
