/*
 * Lets the player recolour one part of the car by touch, drag or controller. Swatches receive the
 * input events and meet in ChangeCarPartColour, which moves the picker's marker and then, if
 * picking is allowed, passes the colour to the garage for its CarPartBeingCustomised. The picker
 * builds the swatches, tracks the current one and holds CanPickColour, which is raised by a drag
 * so that swatches the pointer enters apply their colour. With a controller, selecting only
 * previews and a click applies.
 */
#include "frontend/ColourPicker.h"

#include "foundation/DriverRoster.h"
#include "foundation/HexColorUtil.h"
#include "frontend/GarageButtons.h"
#include "frontend/GarageUI.h"
#include "platform/ui/EventSystem.h"
#include "shell/Localisation.h"
#include "shell/screens/TextAndGlow.h"

#include <fmt/format.h>

namespace {

// Maps a part to its translation key. There is no default case, so compilers can warn when a new
// part is not handled; a value outside the enum gives an empty key.
std::string_view PartTerm(GameConstants::CarSkinPart part)
{
    using P = GameConstants::CarSkinPart;
    switch (part) {
    case P::Hood: return "HoodKey";
    case P::Roof: return "RoofKey";
    case P::Body: return "BodyKey";
    case P::Nose: return "NoseKey";
    case P::WheelCover: return "WheelCoverKey";
    case P::Deck: return "DeckKey";
    case P::Wing: return "WingKey";
    case P::Skirt: return "SkirtKey";
    case P::Number: return "NumberKey";
    case P::NumberOutline: return "NumberOutlineKey";
    }
    return {};
}

} // namespace

// ---- CarPartColourElement ----

void CarPartColourElement::SetColourRef(engine::Color colorSwatch)
{
    _colour = colorSwatch;
    if (ColourSwatchImage) ColourSwatchImage->color = colorSwatch;
    // The animation gets the swatch's colour as its base as well, so it has to be told whenever
    // the colour changes.
    if (ColourSelectionAnimation) ColourSelectionAnimation->SetOrignalImageColour(colorSwatch);
}

void CarPartColourElement::ChangeCarPartColour(bool canPickColour)
{
    GarageUI* garage = Garage();
    ColourPicker* picker = garage ? garage->ColourPickerRef.get() : nullptr;
    if (!picker) return;
    // With a controller the marker follows the selection even when nothing is applied. By touch it
    // shows only while picking, so a call with false just hides it.
    if (GarageControllerConnected()) {
        picker->ShowSelectionMarker(true);
        picker->HighlightColourSelection(*this, _colour);
        if (!canPickColour) return;
    } else {
        picker->ShowSelectionMarker(canPickColour);
        if (!canPickColour) return;
        picker->HighlightColourSelection(*this, _colour);
    }
    const GameConstants::CarSkinPart part = garage->CarPartBeingCustomised;
    CarPartButtonElement* button = garage->PartButton(part);
    // Checked before the garage is changed: a part without a button is logged and keeps its
    // colour, though the marker has moved already.
    if (!button) {
        engine::Log::Error("Cannot apply colour for car part - {0}", KVD::Util::Helpers::EnumHelpers::Description(part));
        return;
    }
    button->RefreshColourIcon(_colour);
    garage->SetCarPartColour(part, _colour);
}

void CarPartColourElement::OnEnable()
{
    if (ColourSwatchButton) _click = ColourSwatchButton->onClick.Add([this] { OnClicked(); });
}

void CarPartColourElement::OnDisable()
{
    if (ColourSwatchButton) ColourSwatchButton->onClick.Remove(_click);
}

void CarPartColourElement::OnPointerDown(ui::PointerEventData&) { ChangeCarPartColour(true); }

// By touch this hides the marker; the colour applied by the press stays.
void CarPartColourElement::OnPointerUp(ui::PointerEventData&) { ChangeCarPartColour(false); }

void CarPartColourElement::OnPointerEnter(ui::PointerEventData&)
{
    GarageUI* garage = Garage();
    // True only during a drag, so sweeping across swatches applies each one entered, while plain
    // hovering does not.
    ChangeCarPartColour(garage && garage->ColourPickerRef && garage->ColourPickerRef->CanPickColour);
}

void CarPartColourElement::OnSelect(ui::BaseEventData&)
{
    // By touch, ShowSelectedColour also selects the swatch; without this check that selection
    // could come back here and hide the marker just shown.
    if (GarageControllerConnected()) ChangeCarPartColour(false);
}

void CarPartColourElement::OnClicked()
{
    // By touch the press has applied the colour already.
    if (!GarageControllerConnected()) return;
    ChangeCarPartColour(true);
    GarageUI* garage = Garage();
    // Needed because HighlightColourSelection does not make the swatch current while a controller
    // is connected.
    if (garage && garage->ColourPickerRef) garage->ColourPickerRef->AnimateSelectedColour(*this);
}

// ---- ColourPicker ----

void ColourPicker::Show(bool show)
{
    if (ColourPickerGo) ColourPickerGo->gameObject().SetActive(show);
    if (CloseBgButton) CloseBgButton->gameObject().SetActive(show);
    if (!show) return;
    const GarageUI* garage = Garage();
    if (CarPartTitleText && garage) CarPartTitleText->text = LocalisationManager::Translate(PartTerm(garage->CarPartBeingCustomised));
    CreateSwatches();
}

void ColourPicker::CreateSwatches()
{
    const GarageUI* garage = Garage();
    // Swatches are built once, on the first opening in custom mode, and kept; later openings
    // return here.
    if (!garage || !garage->IsInCustomMode() || _colourElements.size() >= GameConstants::CarSkinColours.size()) return;
    if (!ColourPickerContentParent || CarPartColourElementPrefab.empty()) return;
    // Starts after the swatches already present: with 3 in the list it goes on at index 3, so none
    // is doubled.
    for (std::size_t i = _colourElements.size(); i < GameConstants::CarSkinColours.size(); ++i) {
        engine::GameObject& object = engine::Instantiate(CarPartColourElementPrefab, &ColourPickerContentParent->transform());
        object.name = fmt::format("{0}_CarPartColourElement", i);
        auto* swatch = object.GetComponent<CarPartColourElement>();
        // The template must carry this component; failing loudly here beats a null entry in the
        // list.
        if (!swatch) throw engine::MissingReferenceException("The swatch template has no CarPartColourElement");
        swatch->SetColourRef(HexColorUtil::FromHexString(GameConstants::CarSkinColours[i]));
        _colourElements.emplace_back(swatch);
    }
}

void ColourPicker::ShowSelectionMarker(bool shown)
{
    if (ColourSelectionTransform) ColourSelectionTransform->gameObject().SetActive(shown);
}

void ColourPicker::HighlightColourSelection(CarPartColourElement& colourSelected, engine::Color highlightedColour)
{
    if (ColourSelectionTransform) {
        if (auto* rect = colourSelected.GetComponent<ui::RectTransform>()) ColourSelectionTransform->MoveToZeroUnder(*rect);
    }
    if (ColourSelectionIcon) ColourSelectionIcon->color = highlightedColour;
    // By touch the highlighted swatch becomes current at once; with a controller that waits for
    // the click.
    if (!GarageControllerConnected()) ShowSelectedColour(colourSelected);
}

void ColourPicker::MakeCurrent(CarPartColourElement& swatch)
{
    // The old animation is switched off before the new one goes on. If both are the same swatch,
    // the reverse order would leave it off.
    if (_lastColourSelected && _lastColourSelected->ColourSelectionAnimation) _lastColourSelected->ColourSelectionAnimation->SetEnabled(false);
    if (swatch.ColourSelectionAnimation) {
        swatch.ColourSelectionAnimation->TargetColor = swatch.Colour();
        swatch.ColourSelectionAnimation->SetEnabled(true);
    }
    _lastColourSelected = &swatch;
}

void ColourPicker::ShowSelectedColour(CarPartColourElement& colourSelected)
{
    MakeCurrent(colourSelected);
    ui::EventSystem* events = ui::EventSystem::current();
    // Skipped while the event system is in the middle of a selection, as this can be reached from
    // a select event; the swatch is current either way.
    if (events && !events->alreadySelecting()) events->SetSelectedGameObject(&colourSelected.gameObject());
}

void ColourPicker::HighlightLastSelectedColour(std::string_view colourHex)
{
    for (const auto& swatch : _colourElements) {
        // Compares text, so colourHex must be written just as ToHexString writes it. The first
        // match wins; without one the current swatch stays.
        if (swatch && HexColorUtil::ToHexString(swatch->Colour()) == colourHex) {
            ShowSelectedColour(*swatch);
            return;
        }
    }
}

// Makes the swatch current without touching the event system's selection.
void ColourPicker::AnimateSelectedColour(CarPartColourElement& selectedColour) { MakeCurrent(selectedColour); }

void ColourPicker::OnEnable()
{
    if (CloseBgButton) _click = CloseBgButton->onClick.Add([this] { OnCloseBgButtonClicked(); });
}

void ColourPicker::OnDisable()
{
    if (CloseBgButton) CloseBgButton->onClick.Remove(_click);
}

// Raised by each drag event and lowered in OnEndDrag; swatches read it when the pointer enters
// them.
void ColourPicker::OnDrag(ui::PointerEventData&) { CanPickColour = true; }

void ColourPicker::OnEndDrag(ui::PointerEventData&)
{
    CanPickColour = false;
    ShowSelectionMarker(false);
}

void ColourPicker::OnCloseBgButtonClicked()
{
    // A click on the background during a drag does not close the picker.
    if (CanPickColour) return;
    GarageUI* garage = Garage();
    if (!garage) return;
    // Closing goes through the garage, and the number navigation is refreshed only after that.
    garage->ShowColourPicker(false);
    garage->RefreshCarNumbersNavigation();
}
