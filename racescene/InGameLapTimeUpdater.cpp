/*
 * After the frame's Update calls, mirrors the race screen's lap time onto a display inside the
 * car, so the copy is not a frame behind; instances with no PlayerAPI among their parents disable
 * themselves in Start.
 */
#include "racescene/InGameLapTimeUpdater.h"

#include "racescene/InGameScreenUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/visuals/CarNumberText.h"

void InGameLapTimeUpdater::Start()
{
    if (GetComponentInParent<PlayerAPI>()) {
        _screen = InGameScreenUI::Current();
    } else {
        SetEnabled(false);
    }
}

void InGameLapTimeUpdater::LateUpdate()
{
    const InGameScreenUI* screen = _screen.get();
    if (!screen || !screen->CurrentLapTimeText || !CurrentLapTimeText) return;
    const std::string& shown = screen->CurrentLapTimeText->text;
    // The digits are rebuilt only when the text changes.
    if (CurrentLapTimeText->text == shown) return;
    CurrentLapTimeText->text = shown;
    CurrentLapTimeText->Refresh();
}
