#pragma once

// The car-class picker: the five classes as five buttons, each with the showroom's live picture
// of its class, and a button to the skin preview. Opened by the race set-up (the pick becomes the
// class of the race mode, then back) or by the garage's openers (the pick opens the garage).

#include "foundation/GameConstants.h"
#include "shell/screens/MenuScreens.h"

#include <vector>

namespace ui {
class RawImage;
}
class RotateModelOnDrag;

// The class a button stands for.
class CarTag : public engine::MonoBehaviour {
public:
    GameConstants::CarTypes Car = GameConstants::CarTypes::SuperLateModel;
};

// One class button: its label names the class; the picture shows the class's car, which a drag
// over it turns.
class SelectCarButtonElement : public engine::MonoBehaviour {
public:
    engine::Ref<CarTag> Tag;
    engine::Ref<ui::Button> CarButton;
    engine::Ref<ui::Image> CarBackgroundImage;
    engine::Ref<ui::Text> CarButtonText;
    engine::Ref<ui::RawImage> CarRenderImage;
    engine::Ref<RotateModelOnDrag> CarRotationOnDrag;

    void OnEnable() override;
};

class CarSelectionUI : public CarSelectionScreen {
public:
    engine::Ref<SelectCarButtonElement> SuperLateSelection, AModSelection, CrateLateSelection, BModSelection,
        StreetStockSelection;
    engine::Ref<ui::Button> StoreButton;
    // The class picked last; the garage and the skin preview work on it.
    GameConstants::CarTypes CarSelected = GameConstants::CarTypes::SuperLateModel;

    void Show(bool state) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnSuperLateSelectionClicked() { OnCarSelected(*SuperLateSelection); }
    void OnAModSelectionClicked() { OnCarSelected(*AModSelection); }
    void OnCrateLateSelectionClicked() { OnCarSelected(*CrateLateSelection); }
    void OnBModSelectionClicked() { OnCarSelected(*BModSelection); }
    void OnStreetStockSelectionClicked() { OnCarSelected(*StreetStockSelection); }
    void OnStoreButtonClicked();

private:
    void OnCarSelected(const SelectCarButtonElement& selection);
    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> _listeners;
};
