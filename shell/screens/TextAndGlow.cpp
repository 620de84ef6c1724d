/*
 * Animates graphics and texts over time. The glow recomputes its alpha from the clock each frame,
 * the slant is reapplied by a coroutine that lives from enable to disable, and the typewriter runs
 * one coroutine per text, filed under the text's address so that a new text or a reset can stop
 * the old typing.
 */
#include "shell/screens/TextAndGlow.h"

#include "foundation/MonobehaviourHelpers.h"
#include "foundation/TimingHelpers.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Utf8.h"
#include "shell/UIManager.h"

#include <cmath>


// ---- AlphaPingPong ----

void AlphaPingPong::Awake()
{
    if (!ImageToPingPong) ImageToPingPong = GetComponent<ui::Graphic>();
    // A colour set before Awake wins over the graphic's own.
    if (!TargetColor && ImageToPingPong) TargetColor = ImageToPingPong->color;
}

void AlphaPingPong::LateUpdate()
{
    if (!ImageToPingPong) return;
    engine::Color colour = TargetColor.value_or(engine::Color::white);
    // A full minimum leaves nothing to swing.
    const float swing = 1.0f - MinAlpha;
    // With the defaults 0.4 and 1.5 the swing is 0.6: at 0.9 s the alpha peaks at 1.0, at 1.2 s it
    // is back to 0.8, and a full cycle takes 1.8 s.
    colour.a = MinAlpha + (swing > 0.0f ? engine::Mathf::PingPong(engine::Time::time() / GlowSpeed, swing) : 0.0f);
    // The whole colour is written every frame, so a lasting change of colour has to go through
    // TargetColor.
    ImageToPingPong->color = colour;
}

void AlphaPingPong::OnDisable()
{
    if (ImageToPingPong && TargetColor) ImageToPingPong->color = *TargetColor;
}

// ---- TextShear ----

void TextShear::Awake() { m_TextComponent = GetComponent<ui::Text>(); }

void TextShear::OnEnable() { _shearRoutine = StartCoroutine(Shear()); }

void TextShear::OnDisable() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_shearRoutine); }

engine::Routine TextShear::Shear()
{
    // Every path through the loop must wait, or the frame would never end; OnDisable is what stops
    // it.
    while (true) {
        // An empty text is left as it is; a text that changes keeps its slant.
        if (!m_TextComponent || m_TextComponent->text.empty()) {
            co_await engine::NextFrame();
            continue;
        }
        m_TextComponent->shear = ShearAmount * 0.01f;
        const UIManager* screens = UIManager::Instance();
        // During a race the slant is renewed only every 0.5 s, so a new ShearAmount can take that
        // long to show; on other screens it is renewed each frame.
        if (screens && screens->CurrentUIScreen() == UIManager::UIScreen::InGame) {
            co_await engine::WaitForSeconds(TIME_BETWEEN_REFRESHES);
        } else {
            co_await engine::NextFrame();
        }
    }
}

// ---- AutoTextTyper ----

void AutoTextTyper::SetText(ui::Text& objText, std::string fullText, bool loop, float delayLoopTime, float timeBetweenCharacters,
                            int maxCharacters)
{
    ResetText(objText);
    const engine::Coroutine typing =
        StartCoroutine(Type(&objText, std::move(fullText), loop, delayLoopTime, timeBetweenCharacters, maxCharacters));
    // Without a loop it has ended already, before typing anything.
    if (typing.IsRunning()) _routines[&objText] = typing;
}

// Stopping keeps the typing from reaching its own erase, so the entry is removed here. The text
// keeps the characters typed so far.
void AutoTextTyper::ResetText(ui::Text& objText)
{
    auto running = _routines.find(&objText);
    if (running == _routines.end()) return;
    running->second.Stop();
    _routines.erase(running);
}

engine::Routine AutoTextTyper::Type(engine::Ref<ui::Text> text, std::string fullText, bool loop, float delayLoopTime,
                                    float timeBetweenCharacters, int maxCharacters)
{
    const std::size_t length = ui::utf8::Length(fullText);
    const std::size_t shown = maxCharacters > 0 ? static_cast<std::size_t>(maxCharacters) : 0;
    // The address is kept apart because the reference may be empty by the time the entry is
    // erased.
    const ui::Text* key = text.get();
    while (loop && text) {
        for (std::size_t i = 0; i <= length && text; ++i) {
            // With "HELLO" and maxCharacters 3 the steps show "", "H", "HE", "HEL", "ELL", "LLO".
            // A maximum of 0 or less shows nothing. Positions count characters and are turned into
            // byte offsets, so a multi-byte character is not cut.
            const std::size_t start = i > shown ? i - shown : 0;
            const std::size_t from = ui::utf8::ByteOffset(fullText, start);
            text->text = fullText.substr(from, ui::utf8::ByteOffset(fullText, i) - from);
            co_await engine::WaitForSeconds(timeBetweenCharacters);
        }
        co_await engine::WaitForSeconds(delayLoopTime);
    }
    _routines.erase(key);
}
