#pragma once

// The garage's colour picker: one swatch per palette colour. By touch, pressing a swatch applies
// it and sliding the finger over the picker applies each swatch it enters, the marker following
// the finger and hiding when it lifts; with a controller, moving over the swatches moves the
// marker only and a click applies the swatch under it.

#include "foundation/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Widgets.h"

#include <string>
#include <string_view>
#include <vector>

class AlphaPingPong;

class CarPartColourElement : public engine::MonoBehaviour,
                             public ui::IPointerDownHandler,
                             public ui::IPointerUpHandler,
                             public ui::IPointerEnterHandler,
                             public ui::ISelectHandler {
public:
    engine::Ref<ui::Image> ColourSwatchImage;
    engine::Ref<AlphaPingPong> ColourSelectionAnimation;
    engine::Ref<ui::Button> ColourSwatchButton;

    engine::Color Colour() const { return _colour; }
    void SetColourRef(engine::Color colorSwatch);
    // Moves the marker here and, when canPickColour, applies the colour to the part being
    // customised.
    void ChangeCarPartColour(bool canPickColour);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(ui::PointerEventData& eventData) override;
    void OnPointerUp(ui::PointerEventData& eventData) override;
    void OnPointerEnter(ui::PointerEventData& eventData) override;
    void OnSelect(ui::BaseEventData& eventData) override;

private:
    void OnClicked();
    engine::Color _colour = engine::Color::white;
    engine::Event<>::ListenerId _click = 0;
};

class ColourPicker : public engine::MonoBehaviour, public ui::IDragHandler, public ui::IEndDragHandler {
public:
    // Scene data.
    engine::Ref<ui::Button> CloseBgButton;
    // The swatch template's resource path.
    std::string CarPartColourElementPrefab;
    engine::Ref<ui::Image> ColourPickerGo;
    engine::Ref<ui::RectTransform> ColourPickerContentParent;
    engine::Ref<ui::Text> CarPartTitleText;
    engine::Ref<ui::RectTransform> ColourSelectionTransform;
    engine::Ref<ui::Image> ColourSelectionIcon;

    // True while the player drags across the picker.
    bool CanPickColour = false;

    void Show(bool show);
    void HighlightLastSelectedColour(std::string_view colourHex);
    void HighlightColourSelection(CarPartColourElement& colourSelected, engine::Color highlightedColour);
    void ShowSelectedColour(CarPartColourElement& colourSelected);
    void AnimateSelectedColour(CarPartColourElement& selectedColour);
    void ShowSelectionMarker(bool shown);

    const std::vector<engine::Ref<CarPartColourElement>>& Swatches() const { return _colourElements; }
    CarPartColourElement* LastColourSelected() const { return _lastColourSelected.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDrag(ui::PointerEventData& eventData) override;
    void OnEndDrag(ui::PointerEventData& eventData) override;

private:
    void CreateSwatches();
    void OnCloseBgButtonClicked();
    void MakeCurrent(CarPartColourElement& swatch);

    std::vector<engine::Ref<CarPartColourElement>> _colourElements;
    engine::Ref<CarPartColourElement> _lastColourSelected;
    engine::Event<>::ListenerId _click = 0;
};
