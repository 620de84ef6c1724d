/*
 * Lets the player pick a car class, either to customise it in the garage or to make it the
 * preferred car. Each car button fills itself from its tag and the showroom when enabled; a click
 * then passes through OnCarSelected, which stores the class and changes the screen according to
 * CurrentUIMode. Listeners live only from OnEnable to OnDisable.
 */
#include "frontend/CarSelectionUI.h"

#include "foundation/DescriptionTerms.h"
#include "foundation/PlayerPreferencesManager.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/RotateModelOnDrag.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

void SelectCarButtonElement::OnEnable()
{
    if (!Tag) return;
    const GameConstants::CarTypes car = Tag->Car;
    if (CarButtonText) CarButtonText->text = LocalisationManager::Translate(DescriptionTerm(car));
    if (const CarRenderTexture* showroom = CarRenderTexture::Instance()) {
        if (CarRenderImage) CarRenderImage->texture = showroom->GetCarRenderTexture(car);
        // On this screen the car hangs under its class anchor, so turning the anchor turns the car
        // in the picture.
        if (CarRotationOnDrag) CarRotationOnDrag->Turntable = showroom->AnchorFor(car);
    }
    if (CarRotationOnDrag) CarRotationOnDrag->EnableAutoRotation(true);
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const UIManager* screens = UIManager::Instance();
    // Only the preferred car's button asks for the selection, and not while the first-time popup
    // is up, which would otherwise lose it.
    if (prefs && prefs->GetPreferredCar() == car && !(screens && screens->IsFTUEPopupShown) && CarButton) {
        shell::UpdateSelectedObject(&CarButton->gameObject(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
    }
}

void CarSelectionUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    if (state) {
        if (UIManager* screens = UIManager::Instance()) screens->ShowFTUEPopup();
    }
}

void CarSelectionUI::OnEnable()
{
    const auto attach = [this](const engine::Ref<ui::Button>& button, void (CarSelectionUI::*handler)()) {
        // The id is kept with the button because OnDisable needs both to remove the handler. Unset
        // buttons are skipped.
        if (button) _listeners.emplace_back(button, button->onClick.Add([this, handler] { (this->*handler)(); }));
    };
    const auto carButton = [](const engine::Ref<SelectCarButtonElement>& element) {
        return element ? element->CarButton : engine::Ref<ui::Button>();
    };
    attach(carButton(SuperLateSelection), &CarSelectionUI::OnSuperLateSelectionClicked);
    attach(carButton(AModSelection), &CarSelectionUI::OnAModSelectionClicked);
    attach(carButton(CrateLateSelection), &CarSelectionUI::OnCrateLateSelectionClicked);
    attach(carButton(BModSelection), &CarSelectionUI::OnBModSelectionClicked);
    attach(carButton(StreetStockSelection), &CarSelectionUI::OnStreetStockSelectionClicked);
    attach(StoreButton, &CarSelectionUI::OnStoreButtonClicked);
}

void CarSelectionUI::OnDisable()
{
    for (auto& [button, id] : _listeners) {
        if (button) button->onClick.Remove(id);
    }
    // Without the removal and this clear, enabling the screen again would make one click run its
    // handler twice.
    _listeners.clear();
}

void CarSelectionUI::OnCarSelected(const SelectCarButtonElement& selection)
{
    if (!selection.Tag) return;
    // Must be set before the garage opens, since the showroom reads it to choose the car and
    // camera positions.
    CarSelected = selection.Tag->Car;
    UIManager& screens = *UIManager::Instance();
    if (CurrentUIMode == CarSelectionUIMode::Garage) {
        screens.ShowUI(UIManager::UIScreen::GarageScreen);
    } else {
        // Saved before going back, so that race setup finds the new car when it reads the
        // preference. Garage mode leaves the preferred car alone.
        if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetPreferredCar(CarSelected);
        screens.ShowPreviousScreen();
    }
    shell::PlaySound(SoundNames::leaderboardtabs);
}

void CarSelectionUI::OnStoreButtonClicked() { UIManager::Instance()->ShowUI(UIManager::UIScreen::Store); }
