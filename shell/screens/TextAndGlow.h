#pragma once

// Looks of texts and pictures: a glow that pulses a graphic's alpha, a slant of a text's
// glyphs kept as the text changes, and a typewriter that types texts out character by
// character.

#include "foundation/KVDSingleton.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <map>
#include <optional>
#include <string>

class AlphaPingPong : public engine::MonoBehaviour {
public:
    float MinAlpha = 0.4f;
    // Seconds per unit of the swing.
    float GlowSpeed = 1.5f;
    // The colour the glow pulses; the graphic's own when created.
    std::optional<engine::Color> TargetColor;
    // The graphic on this object when not set.
    engine::Ref<ui::Graphic> ImageToPingPong;

    void Awake() override;
    void SetOrignalImageColour(engine::Color colour) { TargetColor = colour; }
    // The colour with alpha MinAlpha + ping-pong(time / GlowSpeed, 1 - MinAlpha).
    void LateUpdate() override;
    // The colour comes back as it is, its own alpha included.
    void OnDisable() override;
};

class TextShear : public engine::MonoBehaviour {
public:
    static constexpr float TIME_BETWEEN_REFRESHES = 0.5f;
    // Per unit, the glyphs' tops move right by 1 % of their height above the baseline.
    float ShearAmount = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Shear();
    engine::Ref<ui::Text> m_TextComponent;
    std::optional<engine::Coroutine> _shearRoutine;
};

// Types texts out: one running typing per text object.
class AutoTextTyper : public KVDSingleton<AutoTextTyper> {
public:
    // Starts typing the text into the object (stopping one already typing there): with `loop`
    // every prefix in turn, at most maxCharacters of its end shown, then a pause and again;
    // without it nothing is typed.
    void SetText(ui::Text& objText, std::string fullText, bool loop, float delayLoopTime, float timeBetweenCharacters,
                 int maxCharacters);
    void ResetText(ui::Text& objText);
    bool IsTyping(const ui::Text& objText) const { return _routines.count(&objText) != 0; }

private:
    engine::Routine Type(engine::Ref<ui::Text> text, std::string fullText, bool loop, float delayLoopTime,
                         float timeBetweenCharacters, int maxCharacters);
    // By the text object's address, never read through.
    std::map<const ui::Text*, engine::Coroutine> _routines;
};
