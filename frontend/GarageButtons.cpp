/*
 * Turns presses on the garage's buttons into calls on the garage screen, which stores the choice.
 * A skin button is set up through SetDriverRef or SetCustomSkinRef, which fill its fields and then
 * draw it, and its click handler branches on those fields. A digit keeps its editing state in its
 * button's navigation mode, so a controller click flips that mode first and then lets the screen
 * lock the other digits. The screen is looked up at each use, and the call is skipped when there
 * is none.
 */
#include "frontend/GarageButtons.h"

#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "frontend/ColourPicker.h"
#include "frontend/GarageUI.h"
#include "frontend/MenuPictures.h"
#include "shell/CF2KVDManager.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"
#include "shell/screens/MenuBars.h"

#include <fmt/format.h>

#include <algorithm>

using GameConstants::CarTypes;
using GameConstants::SkinState;

namespace carnumber {

std::array<int, 3> Parse(std::string_view carNumberStr)
{
    // Starting from three blanks covers short text: "7" gives 7, -1, -1, while " 42" gives -1, 4,
    // 2. Characters after the third are ignored.
    std::array<int, 3> digits{MIN_CAR_NUMBER_VALUE, MIN_CAR_NUMBER_VALUE, MIN_CAR_NUMBER_VALUE};
    for (std::size_t i = 0; i < digits.size() && i < carNumberStr.size(); ++i) {
        const char c = carNumberStr[i];
        if (c >= '0' && c <= '9') digits[i] = c - '0';
    }
    return digits;
}

std::string Format(const std::array<int, 3>& digits)
{
    // A value outside 0 to 9 becomes one space, so the text has three characters and each digit
    // keeps its place when Parse reads it back.
    const auto text = [](int digit) { return digit < 0 || digit > 9 ? std::string(" ") : std::to_string(digit); };
    return fmt::format("{0}{1}{2}", text(digits[0]), text(digits[1]), text(digits[2]));
}

int Step(int digit, bool increment)
{
    // The step is taken first and wrapped afterwards: 9 going up becomes 10 and wraps to -1, and
    // -1 going down becomes -2 and wraps to 9.
    digit += increment ? 1 : -1;
    if (digit > MAX_CAR_NUMBER_VALUE) return MIN_CAR_NUMBER_VALUE;
    if (digit < MIN_CAR_NUMBER_VALUE) return MAX_CAR_NUMBER_VALUE;
    return digit;
}

std::string Label(int digit) { return digit < 0 || digit > 9 ? std::string("-") : std::to_string(digit); }

} // namespace carnumber

namespace {

GameConstants::ExternalControllerType ControllerType()
{
    const CF2KVDManager* input = CF2KVDManager::Instance();
    // A missing input manager counts as None, which the buttons treat as touch.
    return input ? input->ConnectedControllerType : GameConstants::ExternalControllerType::None;
}

// The career level that unlocks the class's scheme (None: free from the start).
GameConstants::CareerDifficultyLevel UnlockLevel(CarTypes carType, GameConstants::CustomSkinType skin)
{
    const auto table = GameConstants::GetCustomSkinsForCarType(carType);
    const auto own = std::find_if(table.begin(), table.end(), [skin](const auto& entry) { return entry.first == skin; });
    // A skin that is not in the class's table gets None as well, so RefreshVisuals treats it as
    // free.
    return own != table.end() ? own->second : GameConstants::CareerDifficultyLevel::None;
}

// A blank grey card where a thumbnail is missing.
constexpr engine::Color kNoThumbnail{0.35f, 0.35f, 0.38f, 1.0f};

} // namespace

bool GarageControllerConnected() { return ControllerType() != GameConstants::ExternalControllerType::None; }

GarageUI* Garage()
{
    UIManager* screens = UIManager::Instance();
    // The cast also gives null when the manager's garage reference holds some other screen type.
    return screens ? dynamic_cast<GarageUI*>(screens->GarageUIInstance.get()) : nullptr;
}

// ---- CarSkinButtonElement ----

void CarSkinButtonElement::SetDriverRef(int elementIndex, GameConstants::Driver driver, CarTypes carType,
                                        const std::string& thumbnailSprite, int alternateSkinIndex, bool isAlternateSkin)
{
    CarTypeRef = carType;
    _isCustomSkin = false;
    _isAlternateSkin = isAlternateSkin;
    // The garage reuses its buttons for both lists, so a Locked or New state left from a custom
    // skin has to be cleared here, or the driver's picture could stay hidden.
    _skinState = SkinState::None;
    _elementIndex = elementIndex;
    SkinIndex = alternateSkinIndex;
    DriverRef = driver;
    const auto record = GameConstants::GetDriverData(driver);
    AlternateSkinCount = record ? record->AlternateSkinCount : 0;
    // Drawing comes last because RefreshVisuals reads the fields set above.
    RefreshVisuals(thumbnailSprite);
}

void CarSkinButtonElement::SetCustomSkinRef(int elementIndex, int customSkinIndex, GameConstants::CustomSkinType customSkin,
                                            CarTypes carType, const std::string& thumbnailSprite)
{
    SkinIndex = customSkinIndex;
    CarTypeRef = carType;
    _isCustomSkin = true;
    _isAlternateSkin = false;
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    // Without preferences the skin starts as Locked, but RefreshVisuals still turns it to New when
    // no career level guards it.
    _skinState = prefs ? prefs->GetProgressionDataForCustomSkin(SkinIndex, carType) : SkinState::Locked;
    _elementIndex = elementIndex;
    CustomSkinRef = customSkin;
    RefreshVisuals(thumbnailSprite);
}

void CarSkinButtonElement::RefreshVisuals(const std::string& thumbnailSprite)
{
    if (CarSkinImage) menupictures::Show(*CarSkinImage, thumbnailSprite, kNoThumbnail);
    bool alternates = false;
    if (_isCustomSkin) {
        // A skin that no career level locks is never shown locked, whatever was stored.
        if (_skinState == SkinState::Locked && UnlockLevel(CarTypeRef, CustomSkinRef) == GameConstants::CareerDifficultyLevel::None) {
            // The new state is written back as well, so the preferences agree with what the button
            // shows the next time it is set up.
            _skinState = SkinState::New;
            if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
                prefs->SetProgressionStateDataForCustomSkin(SkinIndex, CarTypeRef, SkinState::New);
            }
        }
    } else {
        // The icon marks a driver's main button only; the entries of the opened alternate list do
        // not carry it.
        alternates = AlternateSkinCount > 0 && !_isAlternateSkin;
    }
    if (HasAlternateSkinsIcon) HasAlternateSkinsIcon->gameObject().SetActive(alternates);
    if (CarSkinImage) CarSkinImage->gameObject().SetActive(_skinState != SkinState::Locked);
    if (NewLabelImage) NewLabelImage->gameObject().SetActive(_skinState == SkinState::New);
    if (SkinLockedImage) SkinLockedImage->gameObject().SetActive(_skinState == SkinState::Locked);
}

void CarSkinButtonElement::OnEnable()
{
    // The id is kept so that OnDisable removes just this listener and a button that is hidden and
    // shown again does not answer one click twice.
    if (CarSkinButton) _click = CarSkinButton->onClick.Add([this] { OnCarSkinButtonClicked(); });
}

void CarSkinButtonElement::OnDisable()
{
    if (CarSkinButton) CarSkinButton->onClick.Remove(_click);
}

void CarSkinButtonElement::OnSelect(ui::BaseEventData&)
{
    // Only a controller moves the selection along the list, so only then does the list follow it.
    if (!GarageControllerConnected()) return;
    if (GarageUI* garage = Garage()) garage->UpdateScroll(_elementIndex);
}

void CarSkinButtonElement::OnCarSkinButtonClicked()
{
    GarageUI* garage = Garage();
    if (!garage) return;
    if (_isCustomSkin) {
        // A locked skin is not applied: the click shows the level that unlocks it in the bottom
        // bar and ends there.
        if (_skinState == SkinState::Locked) {
            const auto level = UnlockLevel(CarTypeRef, CustomSkinRef);
            const UIManager* screens = UIManager::Instance();
            if (screens && screens->BottomBarUIInstance) screens->BottomBarUIInstance->ShowCustomSkinUnlockRequirement(CarTypeRef, level);
            shell::PlaySound(SoundNames::click);
            return;
        }
        // The first click on a new skin uses up its label. The state is stored, and the button is
        // redrawn with its current sprite so that the picture stays the same.
        if (_skinState == SkinState::New) {
            _skinState = SkinState::None;
            if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
                prefs->SetProgressionStateDataForCustomSkin(SkinIndex, CarTypeRef, SkinState::None);
            }
            RefreshVisuals(CarSkinImage ? CarSkinImage->sprite : std::string());
        }
        garage->HighlightCarSkin(*this);
        // The enum's name is the stored form, and FillSkinList compares against the same name to
        // find the chosen button.
        garage->SetCustomSkin(std::string(zorvex::EnumName(CustomSkinRef)));
        shell::PlaySound(SoundNames::click);
        return;
    }
    if (_isAlternateSkin) {
        garage->SetPresetSkin(DriverRef, SkinIndex, true);
        // The alternate list is open at this point, so this call closes it and returns the
        // highlight to the preset button that opened it.
        garage->ShowAlternateSkins(DriverRef, nullptr);
    } else if (AlternateSkinCount <= 0) {
        garage->SetPresetSkin(DriverRef, SkinIndex, true);
        garage->HighlightCarSkin(*this);
    } else {
        PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
        // This button's SkinIndex is -1, so applying it for the driver already in use would
        // replace a stored alternate, say 2, with the plain skin. It is applied only when the
        // driver changes.
        if (prefs && prefs->Prefs.Cars.GetDriverForCarType(CarTypeRef) != DriverRef) garage->SetPresetSkin(DriverRef, SkinIndex, true);
        garage->ShowAlternateSkins(DriverRef, this);
    }
    shell::PlaySound(SoundNames::click);
}

// ---- CarPartButtonElement ----

void CarPartButtonElement::RefreshColourIcon(engine::Color colorSelected)
{
    if (ColourIconImage) ColourIconImage->color = colorSelected;
}

// ---- CarNumberButtonElement ----

bool CarNumberButtonElement::IsSelected() const
{
    // There is no separate flag: navigation mode None is itself the mark of a digit being edited.
    return CarNumberButton && CarNumberButton->navigation.mode == ui::Navigation::Mode::None;
}

void CarNumberButtonElement::SetDigit(int digit)
{
    CarDigit = digit;
    if (CarNumberButtonText) CarNumberButtonText->text = carnumber::Label(CarDigit);
}

void CarNumberButtonElement::RefreshCarNumber(bool increment)
{
    SetDigit(carnumber::Step(CarDigit, increment));
    // The digit is set before this call, because the screen reads the number back from the three
    // buttons.
    if (GarageUI* garage = Garage()) garage->UpdateNumberOnCar();
    shell::PlaySound(SoundNames::click);
}

void CarNumberButtonElement::RefreshNavigation(bool forceAutomatic)
{
    if (!CarNumberButton) return;
    // This is a toggle: an edited digit goes back to Automatic and an idle one to None. With
    // forceAutomatic the result is Automatic whatever the state was.
    CarNumberButton->navigation.mode = IsSelected() || forceAutomatic ? ui::Navigation::Mode::Automatic : ui::Navigation::Mode::None;
}

void CarNumberButtonElement::OnCarNumberClicked()
{
    GarageUI* garage = Garage();
    const auto type = ControllerType();
    // With touch or a keyboard a click simply counts up by one and never enters the editing state,
    // so the arrows are hidden.
    if (type == GameConstants::ExternalControllerType::None || type == GameConstants::ExternalControllerType::Keyboard) {
        if (garage && garage->CarNumberArrowsGo) garage->CarNumberArrowsGo->SetActive(false);
        RefreshCarNumber(true);
        return;
    }
    // The mode has to flip before ToggleCarNumberInteractivity runs, since that method finds the
    // edited digit through IsSelected.
    RefreshNavigation(false);
    shell::PlaySound(SoundNames::click);
    if (garage) garage->ToggleCarNumberInteractivity();
}

void CarNumberButtonElement::OnEnable()
{
    if (CarNumberButton) _click = CarNumberButton->onClick.Add([this] { OnCarNumberClicked(); });
}

void CarNumberButtonElement::OnDisable()
{
    if (CarNumberButton) CarNumberButton->onClick.Remove(_click);
}

void CarNumberButtonElement::OnSelect(ui::BaseEventData&)
{
    if (!GarageControllerConnected()) return;
    GarageUI* garage = Garage();
    // Moving onto a digit leaves the colours, so the picker's marker is hidden.
    if (garage && garage->ColourPickerRef) garage->ColourPickerRef->ShowSelectionMarker(false);
}
