#pragma once

// The on-screen keyboard in a window: a modal overlay above every canvas with the text being
// typed and a grid of keys (letters, digits and space; digits only for a number pad), Delete,
// Done and Cancel, pressed with the mouse, a finger or a controller. It closes itself when
// its keyboard is done, cancelled or replaced, and gives the selection back.
//
//     ui::TouchKeyboard::SetPresenter(ui::ShowKeyboardOverlay);   // once a window exists

#include "platform/ui/EventSystem.h"
#include "platform/ui/TouchKeyboard.h"

#include <memory>

namespace ui {

void ShowKeyboardOverlay(const std::shared_ptr<TouchKeyboard>& keyboard);

class KeyboardOverlay : public engine::Behaviour, public ICancelHandler {
public:
    static constexpr int SortingOrder = 1000;
    std::shared_ptr<TouchKeyboard> keyboard;
    engine::Ref<Text> typedText;
    engine::Ref<engine::GameObject> previousSelection;

    void OnCancel(BaseEventData& data) override;
    void LateUpdate() override;
};

} // namespace ui
