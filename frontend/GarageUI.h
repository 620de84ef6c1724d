#pragma once

// The garage: the look of the car-class picker's chosen class, either a preset skin (a driver of
// the class's roster, or one of that driver's alternate skins) or a custom skin (one of the
// class's custom designs in ten part colours, with a three-digit number in one of two fonts).
// Every change is painted on the showroom car at once and stored; there is no confirm or cancel.

#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferences.h"
#include "shell/screens/MenuScreens.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AutoScrollHorizontal;
class CarNumberButtonElement;
class CarPartButtonElement;
class CarSkinButtonElement;
class ColourPicker;
class RotateModelOnDrag;
class TabHandler;
struct KVDDriver;

class GarageUI : public MenuScreen {
public:
    using SkinData = PlayerPreferences::CarData::SkinData;

    static constexpr int MIN_CAR_NUMBER_VALUE = -1;
    static constexpr int MAX_CAR_NUMBER_VALUE = 9;
    static constexpr int CAR_SKIN_ELEMENTS_REQUIRED_TO_AUTO_SCROLL = 11;

    // Scene data.
    engine::Ref<RotateModelOnDrag> CarRotationOnDrag;
    engine::Ref<ui::RectTransform> CarModeViewParent;
    engine::Ref<ui::RawImage> CarModelRenderTexture;
    engine::Ref<ui::Image> CarModelBorder;
    engine::Ref<ui::Text> CarModelText;
    engine::Ref<ui::Text> DriverNameText, DriverHometownText;
    engine::Ref<engine::GameObject> SkinSection;
    engine::Ref<ui::ToggleGroup> SkinModeToggleGroup;
    engine::Ref<TabHandler> PresetSkinTab, CustomSkinTab;
    engine::Ref<ui::RectTransform> HighlightedSkinModeTabBorder;
    engine::Ref<ui::RectTransform> HighlightedCarSkin;
    // The skin button template's resource path.
    std::string CarSkinButtonElementPrefab;
    engine::Ref<AutoScrollHorizontal> PresetSkinsAutoScrollRef, AlternateSkinsAutoScrollRef, CustomSkinsAutoScrollRef;
    engine::Ref<ui::Button> BackToPresetSkinsButton;
    engine::Ref<engine::GameObject> CarPartButtonsSection;
    engine::Ref<CarPartButtonElement> HoodColourButton, RoofColourButton, BodyColourButton, NoseColourButton,
        WheelCoverColourButton, DeckColourButton, WingColourButton, SkirtColourButton, NumberColourButton,
        NumberOutlineButton;
    engine::Ref<engine::GameObject> CarNumberSection;
    engine::Ref<engine::GameObject> CarNumberArrowsGo;
    engine::Ref<CarNumberButtonElement> FirstCarNumber, SecondCarNumber, ThirdCarNumber;
    engine::Ref<ui::ToggleGroup> NumberFontToggleGroup;
    engine::Ref<TabHandler> NumberFont1Tab, NumberFont2Tab;
    engine::Ref<ui::RectTransform> HighlightedNumberFontTabBorder;
    engine::Ref<ColourPicker> ColourPickerRef;

    // True while the colour picker or the alternate-skin list is open.
    bool IsShowingSubMenu = false;
    GameConstants::CarSkinPart CarPartBeingCustomised = GameConstants::CarSkinPart::Hood;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Show(bool state) override;

    bool IsInCustomMode() const;
    engine::GameObject* SkinsViewContentParent() const;
    std::string CarPartBeingCustomisedHexColour() const;
    // The class the garage works on: the car-class picker's choice.
    GameConstants::CarTypes CarType() const;

    // ---- Skins (the skin buttons) ----
    void SetPresetSkin(GameConstants::Driver chosenDriver, int alternateSkinIndex, bool canSaveSelection);
    void SetCustomSkin(const std::string& customSkinName);
    void HighlightCarSkin(CarSkinButtonElement& selectedSkinElement);
    void ShowAlternateSkins(GameConstants::Driver driver, CarSkinButtonElement* lastSelectedPresetSkin);
    void UpdateScroll(int skinIndex);

    // ---- Colours and number ----
    void SetHoodColor(engine::Color colour);
    void SetRoofColor(engine::Color colour);
    void SetBodyColor(engine::Color colour);
    void SetNoseColor(engine::Color colour);
    void SetWheelCoverColor(engine::Color colour);
    void SetDeckColor(engine::Color colour);
    void SetWingColor(engine::Color colour);
    void SetSkirtColor(engine::Color colour);
    void SetNumberColor(engine::Color colour);
    void SetNumberOutlineColor(engine::Color colour);
    // The part's setter; false for a part outside the ten.
    bool SetCarPartColour(GameConstants::CarSkinPart part, engine::Color colour);
    void SetFontIndex(int fontIndex);
    void SetCarNumber(const std::string& carNumber);
    void ShowColourPicker(bool show);
    void UpdateNumberOnCar();
    void ToggleCarNumberInteractivity();
    void RefreshCarNumbersNavigation();

    // ---- The controller's ----
    void TogglePresetVsCustom();
    void OnBackToPresetSkinsButtonClicked();

    // The button of a part (null outside the ten).
    CarPartButtonElement* PartButton(GameConstants::CarSkinPart part) const;
    const std::vector<engine::Ref<CarSkinButtonElement>>& SkinElements() const { return _skinElements; }
    const std::vector<engine::Ref<CarSkinButtonElement>>& AlternateSkinElements() const { return _alternateSkinElements; }

private:
    void OnSkinModeTabChanged(bool isOn);
    void OnFontTabChanged(int fontIndex, bool isOn);
    void OnCarPartButtonClicked(CarPartButtonElement& button);
    void Refresh();
    void FillSkinList();
    void SetDriverTexts(const std::optional<KVDDriver>& driver);
    void SwapWitAlternateSkinIcon(CarSkinButtonElement& button);
    void SendSkinAnalytics();
    void StoreCustomSkin();
    std::shared_ptr<SkinData> Skin() const;
    std::array<CarNumberButtonElement*, 3> Digits() const;
    engine::Ref<CarSkinButtonElement> MakeSkinButton(engine::GameObject& parent, const std::string& name);

    std::vector<engine::Ref<CarSkinButtonElement>> _skinElements;
    std::vector<engine::Ref<CarSkinButtonElement>> _alternateSkinElements;
    std::optional<engine::Coroutine> _presetScrollRoutine, _alternateScrollRoutine, _customScrollRoutine;
    std::string _lastSelectedSkin;
    engine::Ref<CarSkinButtonElement> _lastSelectedPresetCarSkinGo;
    bool _canShowAlternateSkins = false;
    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> _clicks;
    std::vector<std::pair<engine::Ref<ui::Toggle>, engine::Event<bool>::ListenerId>> _toggles;
};
