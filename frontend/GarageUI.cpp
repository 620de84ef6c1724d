/*
 * Edits the stored skin of the car picked on the car selection screen. Opening the garage switches
 * a tab on, and the tab's handler runs Refresh, which stores the current skin again, fills the
 * list from a pool of buttons and scrolls to the chosen one. Clicks come back through
 * SetPresetSkin, SetCustomSkin and the colour, number and font setters, which pass the change to
 * the preferences. The alternate list and the colour picker are sub-menus that share the flag
 * IsShowingSubMenu. The skin's name is noted on opening and compared on closing, so that analytics
 * report only a change.
 */
#include "frontend/GarageUI.h"

#include "foundation/DescriptionTerms.h"
#include "foundation/DriverRoster.h"
#include "foundation/HexColorUtil.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/TimingHelpers.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/CarSelectionUI.h"
#include "frontend/ColourPicker.h"
#include "frontend/GarageButtons.h"
#include "frontend/RotateModelOnDrag.h"
#include "frontend/ShowroomTurntable.h"
#include "platform/render/Camera.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/TransitionHelpers.h"

#include <fmt/format.h>

#include <algorithm>

using GameConstants::CarSkinPart;
using GameConstants::CarTypes;

namespace {

constexpr float kFocusDelay = GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION;

bool HasWing(CarTypes carType)
{
    // The answer decides both whether the wing's colour button is shown and where a controller
    // goes from the hood button.
    return carType == CarTypes::SuperLateModel || carType == CarTypes::CrateLateModel || carType == CarTypes::StreetStock;
}

// The stored colour field a part edits; null outside the ten.
std::string* ColourField(PlayerPreferences::CarData::SkinData& skin, CarSkinPart part)
{
    // The pointer leads into the skin passed in, so it is good only while that skin lives; the
    // callers hold the shared pointer in a local meanwhile.
    switch (part) {
    case CarSkinPart::Hood: return &skin.HoodColor;
    case CarSkinPart::Roof: return &skin.RoofColor;
    case CarSkinPart::Body: return &skin.BodyColor;
    case CarSkinPart::Nose: return &skin.NoseColor;
    case CarSkinPart::WheelCover: return &skin.WheelCoverColor;
    case CarSkinPart::Deck: return &skin.DeckColor;
    case CarSkinPart::Wing: return &skin.WingColor;
    case CarSkinPart::Skirt: return &skin.SkirtColor;
    case CarSkinPart::Number: return &skin.NumberColor;
    case CarSkinPart::NumberOutline: return &skin.NumberOutlineColor;
    }
    return nullptr;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

template <typename T>
void SetShown(const engine::Ref<T>& component, bool shown)
{
    if (component) component->gameObject().SetActive(shown);
}

engine::GameObject* ContentOf(const engine::Ref<AutoScrollHorizontal>& list)
{
    // Null when the list or its content is missing, in which case no buttons are made for it.
    return list && list->ContentTransform ? &list->ContentTransform->gameObject() : nullptr;
}

// The list's strip (the scroll view's object), shown or hidden as a whole.
void ShowList(const engine::Ref<AutoScrollHorizontal>& list, bool shown)
{
    if (list) list->gameObject().SetActive(shown);
}

} // namespace

// ---- Lifecycle ----

void GarageUI::Awake()
{
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) {
        engine::Ref<GarageUI> self(this);
        // The showroom reads the part through this callback, so CarPartBeingCustomised has to be
        // up to date before the showroom is asked to focus on a part.
        showroom->neighbours.carPartBeingCustomised = [self] { return self ? self->CarPartBeingCustomised : CarSkinPart::Hood; };
    }
    CF2KVDManager* input = CF2KVDManager::Instance();
    if (!input) return;
    ControllerScreenCalls& calls = input->screenCalls;
    calls.garageSubMenuOpen = [this] { return IsShowingSubMenu; };
    calls.garageSubMenuBack = [this] {
        // Back undoes one level at a time. In preset mode it closes the alternate list. In custom
        // mode it first ends the editing of a digit and leaves the picker open; only with no digit
        // in editing does it close the picker.
        if (!IsInCustomMode()) {
            OnBackToPresetSkinsButtonClicked();
            return;
        }
        for (CarNumberButtonElement* digit : Digits()) {
            if (digit && digit->IsSelected()) {
                digit->OnCarNumberClicked();
                return;
            }
        }
        ShowColourPicker(false);
        RefreshCarNumbersNavigation();
    };
    calls.garageStepDigit = [this](int direction) {
        // Steps the first digit found in the editing state and does nothing when there is none. A
        // positive direction counts up, zero or a negative one counts down.
        for (CarNumberButtonElement* digit : Digits()) {
            if (digit && digit->IsSelected()) {
                digit->RefreshCarNumber(direction > 0);
                return;
            }
        }
    };
    calls.garageToggleSkinType = [this] { TogglePresetVsCustom(); };
    calls.turnShowroomCar = showroomturntable::TurnCurrentScreensCar;
}

void GarageUI::OnEnable()
{
    // Each listener id is kept together with its control, because OnDisable needs both to remove
    // it. A listener left behind would make one click act twice after the next enable.
    const auto toggle = [this](const engine::Ref<TabHandler>& tab, std::function<void(bool)> handler) {
        if (tab && tab->TabToggle) _toggles.emplace_back(tab->TabToggle, tab->TabToggle->onValueChanged.Add(std::move(handler)));
    };
    toggle(PresetSkinTab, [this](bool on) { OnSkinModeTabChanged(on); });
    toggle(CustomSkinTab, [this](bool on) { OnSkinModeTabChanged(on); });
    toggle(NumberFont1Tab, [this](bool on) { OnFontTabChanged(1, on); });
    toggle(NumberFont2Tab, [this](bool on) { OnFontTabChanged(2, on); });
    if (BackToPresetSkinsButton) {
        _clicks.emplace_back(BackToPresetSkinsButton, BackToPresetSkinsButton->onClick.Add([this] { OnBackToPresetSkinsButtonClicked(); }));
    }
    for (int i = 0; i < 10; ++i) {
        CarPartButtonElement* button = PartButton(static_cast<CarSkinPart>(i));
        if (!button || !button->CarPartButton) continue;
        // The handler tests this reference before use, so it does nothing once the reference is
        // empty.
        engine::Ref<CarPartButtonElement> ref(button);
        _clicks.emplace_back(button->CarPartButton, button->CarPartButton->onClick.Add([this, ref] {
            if (ref) OnCarPartButtonClicked(*ref);
        }));
    }
}

void GarageUI::OnDisable()
{
    for (auto& [button, id] : _clicks) {
        if (button) button->onClick.Remove(id);
    }
    _clicks.clear();
    for (auto& [toggle, id] : _toggles) {
        if (toggle) toggle->onValueChanged.Remove(id);
    }
    _toggles.clear();
}

void GarageUI::OnDestroy()
{
    // The scroll animations work on this screen's lists and buttons, so they are ended with it.
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_presetScrollRoutine);
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_alternateScrollRoutine);
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_customScrollRoutine);
}

void GarageUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    if (!state) {
        // The picker has to close before the tabs go off, because ShowColourPicker asks
        // IsInCustomMode, which reads the custom tab. With the tabs off, SetIsOn in the next Show
        // is a real change and so leads to a refresh.
        ShowColourPicker(false);
        if (SkinModeToggleGroup) SkinModeToggleGroup->SetAllTogglesOff(true);
        SendSkinAnalytics();
        return;
    }
    if (CarRotationOnDrag) CarRotationOnDrag->EnableAutoRotation(true);
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) showroom->FocusOnCarPart(true);
    const std::shared_ptr<SkinData> skin = Skin();
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const std::optional<KVDDriver> driver = prefs ? prefs->GetDriverFromLastSavedSkin(CarType()) : std::nullopt;
    const bool custom = skin && skin->HasCustomSkin;
    // SendSkinAnalytics compares this on closing. It holds the custom skin's name or the driver's
    // enum name, not the real name shown on screen, because the closing check uses the same two
    // forms.
    _lastSelectedSkin = custom ? skin->CustomSkinName : std::string(driver ? zorvex::EnumName(driver->DriverRef) : "");
    SetDriverTexts(custom ? std::nullopt : driver);
    const engine::Ref<TabHandler>& tab = custom ? CustomSkinTab : PresetSkinTab;
    if (tab && tab->TabToggle) tab->TabToggle->SetIsOn(true);
    // The focus is read after the tab switch, since the refresh started by the tab puts the chosen
    // skin's button into FirstSelectedGo. Custom mode starts on the hood's colour button instead.
    engine::GameObject* focus = custom ? (HoodColourButton && HoodColourButton->CarPartButton ? &HoodColourButton->CarPartButton->gameObject() : nullptr)
                                       : FirstSelectedGo.get();
    shell::UpdateSelectedObject(focus, kFocusDelay);
}

// ---- What the garage reads ----

CarTypes GarageUI::CarType() const
{
    const UIManager* screens = UIManager::Instance();
    const auto* picker = screens ? dynamic_cast<const CarSelectionUI*>(screens->CarSelectionUIInstance.get()) : nullptr;
    // The garage keeps no car type of its own; it follows the selection screen and falls back to
    // SuperLateModel when that screen is missing.
    return picker ? picker->CarSelected : CarTypes::SuperLateModel;
}

std::shared_ptr<GarageUI::SkinData> GarageUI::Skin() const
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    // Fetched anew on each call, so it follows a change of car. The setters edit the returned
    // object and StoreCustomSkin then fetches it again, which relies on both getting the same
    // shared object.
    return prefs ? prefs->GetSkinDataForCar(CarType()) : nullptr;
}

// The custom tab's toggle is the only record of the mode, and a missing tab or toggle counts as
// preset mode.
bool GarageUI::IsInCustomMode() const { return CustomSkinTab && CustomSkinTab->TabToggle && CustomSkinTab->TabToggle->isOn(); }

engine::GameObject* GarageUI::SkinsViewContentParent() const
{
    return ContentOf(IsInCustomMode() ? CustomSkinsAutoScrollRef : PresetSkinsAutoScrollRef);
}

std::string GarageUI::CarPartBeingCustomisedHexColour() const
{
    const std::shared_ptr<SkinData> skin = Skin();
    const std::string* field = skin ? ColourField(*skin, CarPartBeingCustomised) : nullptr;
    // White is returned both when there is no stored skin and when the part has no colour field.
    if (!field) {
        engine::Log::Error("No color found for car part: {0}. Returning white.", KVD::Util::Helpers::EnumHelpers::Description(CarPartBeingCustomised));
        return HexColorUtil::ToHexString(engine::Color::white);
    }
    return *field;
}

CarPartButtonElement* GarageUI::PartButton(CarSkinPart part) const
{
    switch (part) {
    case CarSkinPart::Hood: return HoodColourButton.get();
    case CarSkinPart::Roof: return RoofColourButton.get();
    case CarSkinPart::Body: return BodyColourButton.get();
    case CarSkinPart::Nose: return NoseColourButton.get();
    case CarSkinPart::WheelCover: return WheelCoverColourButton.get();
    case CarSkinPart::Deck: return DeckColourButton.get();
    case CarSkinPart::Wing: return WingColourButton.get();
    case CarSkinPart::Skirt: return SkirtColourButton.get();
    case CarSkinPart::Number: return NumberColourButton.get();
    case CarSkinPart::NumberOutline: return NumberOutlineButton.get();
    }
    return nullptr;
}

std::array<CarNumberButtonElement*, 3> GarageUI::Digits() const
{
    // The order is that of the number's characters. An entry can be null, so callers test each
    // one.
    return {FirstCarNumber.get(), SecondCarNumber.get(), ThirdCarNumber.get()};
}

// ---- Tabs and the refresh ----

void GarageUI::OnSkinModeTabChanged(bool isOn)
{
    // Changing tabs reports the one going off as well as the one going on; acting only on the
    // latter avoids a second refresh.
    if (!isOn) return;
    TabHandler* tab = IsInCustomMode() ? CustomSkinTab.get() : PresetSkinTab.get();
    if (tab && HighlightedSkinModeTabBorder) tab->HightlightTab(*HighlightedSkinModeTabBorder);
    Refresh();
    shell::PlaySound(SoundNames::select);
}

void GarageUI::TogglePresetVsCustom()
{
    const engine::Ref<TabHandler>& other = IsInCustomMode() ? PresetSkinTab : CustomSkinTab;
    // Switching the toggle is enough: the border, the list and the stored skin follow from the
    // tab's handler.
    if (other && other->TabToggle) other->TabToggle->SetIsOn(true);
}

void GarageUI::Refresh()
{
    const CarTypes carType = CarType();
    const bool custom = IsInCustomMode();
    // ShowAlternateSkins flips this flag, so clearing it makes the next call open the list.
    _canShowAlternateSkins = false;
    // The sub-menus close with a refresh: the tabs sit in the skin section, which the colour
    // picker hides, so only the alternate list can have been open.
    IsShowingSubMenu = false;
    // The screen shows the very texture the garage camera draws into. The cast drops const and
    // makes no copy.
    if (const CarRenderTexture* showroom = CarRenderTexture::Instance(); showroom && CarModelRenderTexture && showroom->GarageCamera) {
        CarModelRenderTexture->texture = std::const_pointer_cast<render::Texture>(showroom->GarageCamera->targetTexture);
    }
    if (CarModelText) CarModelText->text = LocalisationManager::Translate(DescriptionTerm(carType));
    ShowList(PresetSkinsAutoScrollRef, !custom);
    ShowList(CustomSkinsAutoScrollRef, custom);
    ShowList(AlternateSkinsAutoScrollRef, false);
    SetShown(BackToPresetSkinsButton, false);
    SetShown(CarPartButtonsSection, custom);
    const std::shared_ptr<SkinData> skin = Skin();
    // Without a stored skin the sections have already been switched, but no colour, digit or list
    // is filled.
    if (!skin) return;
    if (custom) {
        // This relies on the ten parts having the values 0 to 9, since ColourField's result is
        // used directly.
        for (int i = 0; i < 10; ++i) {
            const auto part = static_cast<CarSkinPart>(i);
            if (CarPartButtonElement* button = PartButton(part)) button->RefreshColourIcon(HexColorUtil::FromHexString(*ColourField(*skin, part)));
        }
        const bool wing = HasWing(carType);
        SetShown(WingColourButton, wing);
        // A class without a wing hides that button, so right from the hood leads to the deck
        // instead; otherwise a controller could be sent to a hidden button.
        if (HoodColourButton && HoodColourButton->CarPartButton) {
            CarPartButtonElement* right = wing ? WingColourButton.get() : DeckColourButton.get();
            HoodColourButton->CarPartButton->navigation.selectOnRight = right ? right->CarPartButton.get() : nullptr;
        }
        // A stored "42" gives 4, 2 and a blank, so the buttons show 4, 2 and a dash.
        const std::array<int, 3> digits = carnumber::Parse(skin->CarNumberStr);
        const auto buttons = Digits();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]) buttons[i]->SetDigit(digits[i]);
        }
        // The name stays the same, but the call passes the skin to ChangeCustomSkinData, so
        // opening the tab stores the custom skin without a click.
        SetCustomSkin(skin->CustomSkinName);
    } else {
        // In the same way the preset tab applies the stored driver at once. The stored alternate
        // index is passed along, so an alternate in use is kept.
        SetPresetSkin(skin->Driver, skin->AlternateSkinIndex, true);
    }
    FillSkinList();
}

engine::Ref<CarSkinButtonElement> GarageUI::MakeSkinButton(engine::GameObject& parent, const std::string& name)
{
    engine::GameObject& object = engine::Instantiate(CarSkinButtonElementPrefab, &parent.transform());
    object.name = name;
    auto* button = object.GetComponent<CarSkinButtonElement>();
    // A template without the component stops here with an exception, so callers can use the
    // returned button without a test.
    if (!button) throw engine::MissingReferenceException("The skin button template has no CarSkinButtonElement");
    // A new button stays hidden until its caller has given it a skin.
    object.SetActive(false);
    return engine::Ref<CarSkinButtonElement>(button);
}

void GarageUI::FillSkinList()
{
    const CarTypes carType = CarType();
    const bool custom = IsInCustomMode();
    engine::GameObject* content = SkinsViewContentParent();
    const std::shared_ptr<SkinData> skin = Skin();
    if (!content || !skin) return;
    // The pool serves both the preset and the custom list and never shrinks. All buttons are
    // hidden first, so going from 12 drivers to 8 custom skins reuses the first 8 and leaves the
    // other 4 hidden.
    for (const auto& button : _skinElements) {
        if (button) button->gameObject().SetActive(false);
    }
    const auto drivers = GameConstants::GetDriversForCarType(carType);
    const auto table = GameConstants::GetCustomSkinsForCarType(carType);
    const std::size_t count = custom ? table.size() : drivers.size();
    while (_skinElements.size() < count) {
        _skinElements.push_back(MakeSkinButton(*content, fmt::format("{0}_CarSkinButtonElement", _skinElements.size())));
    }
    CarSkinButtonElement* chosen = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        CarSkinButtonElement& button = *_skinElements[i];
        const int index = static_cast<int>(i);
        if (custom) {
            const GameConstants::CustomSkinType type = table[i].first;
            button.SetCustomSkinRef(index, index, type, carType, GameConstants::CustomSkinThumbnailResourcePath(type, carType));
            if (!chosen && zorvex::EnumName(type) == skin->CustomSkinName) chosen = &button;
        } else {
            // The index -1 stands for the driver's plain skin. If an alternate is stored,
            // SwapWitAlternateSkinIcon changes the chosen button's picture further down.
            button.SetDriverRef(index, drivers[i], carType, GameConstants::DriverThumbnailResourcePath(drivers[i], carType, -1), -1, false);
            if (!chosen && drivers[i] == skin->Driver) chosen = &button;
        }
        // A pooled button may still hang under the other list. Moving each one to the end in turn
        // also leaves the shown buttons in index order, behind the hidden ones.
        button.transform().SetParent(&content->transform(), true);
        button.transform().SetAsLastSibling();
        button.gameObject().SetActive(true);
    }
    if (count == 0) return;
    // A stored skin that is not in this class's list falls back to the first button; the stored
    // choice itself is not changed here.
    if (!chosen) chosen = _skinElements.front().get();
    const engine::Ref<AutoScrollHorizontal>& list = custom ? CustomSkinsAutoScrollRef : PresetSkinsAutoScrollRef;
    std::optional<engine::Coroutine>& routine = custom ? _customScrollRoutine : _presetScrollRoutine;
    // A scroll still running for this list is ended first, so that two animations do not pull it
    // to different places.
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(routine);
    if (list && chosen->CarSkinButtonRectTransform) {
        // Positions count from 1 while the index counts from 0: index 4 of 12 buttons scrolls to
        // position 5 of 12.
        routine = StartCoroutine(list->AnimateToElementPosition(chosen->ElementIndex() + 1, static_cast<int>(count),
                                                                CAR_SKIN_ELEMENTS_REQUIRED_TO_AUTO_SCROLL, *chosen->CarSkinButtonRectTransform));
    }
    HighlightCarSkin(*chosen);
    SwapWitAlternateSkinIcon(*chosen);
    shell::UpdateSelectedObject(&chosen->gameObject(), 0.0f);
}

// ---- Skins ----

void GarageUI::SetDriverTexts(const std::optional<KVDDriver>& driver)
{
    if (DriverNameText) DriverNameText->text = driver ? driver->RealName : "Custom Skin";
    if (DriverHometownText) DriverHometownText->text = driver ? driver->HomeTown : "";
}

void GarageUI::SetPresetSkin(GameConstants::Driver chosenDriver, int alternateSkinIndex, bool canSaveSelection)
{
    SetDriverTexts(GameConstants::GetDriverData(chosenDriver));
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
        prefs->ChangePresetSkin(chosenDriver, CarType(), alternateSkinIndex, canSaveSelection);
    }
    shell::PlaySound(SoundNames::click);
    // The plain skin, -1, is logged by the driver's name alone; alternate 2 adds "_2" to it.
    engine::Log::Message("Setting driver: {0}{1}", zorvex::EnumName(chosenDriver),
                         alternateSkinIndex == -1 ? std::string() : fmt::format("_{0}", alternateSkinIndex));
}

void GarageUI::SetCustomSkin(const std::string& customSkinName)
{
    SetDriverTexts(std::nullopt);
    const std::shared_ptr<SkinData> skin = Skin();
    if (!skin) return;
    skin->CustomSkinName = customSkinName;
    StoreCustomSkin();
}

void GarageUI::StoreCustomSkin()
{
    // Changes of name, colour, number and font all end here, after the shared skin object has been
    // edited.
    const std::shared_ptr<SkinData> skin = Skin();
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (skin && prefs) prefs->ChangeCustomSkinData(*skin, true);
}

void GarageUI::HighlightCarSkin(CarSkinButtonElement& selectedSkinElement)
{
    if (HighlightedCarSkin) {
        HighlightedCarSkin->gameObject().SetActive(true);
        if (selectedSkinElement.CarSkinButtonRectTransform) HighlightedCarSkin->MoveToZeroUnder(*selectedSkinElement.CarSkinButtonRectTransform);
    }
    // Remembered so that Show and the closing of the colour picker can return the focus to this
    // button.
    FirstSelectedGo = &selectedSkinElement.gameObject();
    shell::UpdateSelectedObject(&selectedSkinElement.gameObject(), kFocusDelay);
}

void GarageUI::SwapWitAlternateSkinIcon(CarSkinButtonElement& button)
{
    if (IsInCustomMode() || button.IsCustomSkin() || button.AlternateSkinCount <= 0) return;
    const std::shared_ptr<SkinData> skin = Skin();
    // Only the button of the stored driver is changed; the others go on showing their plain skins.
    if (!skin || skin->Driver != button.DriverRef) return;
    button.RefreshVisuals(GameConstants::DriverThumbnailResourcePath(skin->Driver, skin->CarType, skin->AlternateSkinIndex));
}

void GarageUI::ShowAlternateSkins(GameConstants::Driver driver, CarSkinButtonElement* lastSelectedPresetSkin)
{
    const auto record = GameConstants::GetDriverData(driver);
    const int count = record ? record->AlternateSkinCount : 0;
    // A driver without alternates has no list to open, so only the highlight moves, and the open
    // or closed state stays as it was.
    if (count <= 0) {
        if (lastSelectedPresetSkin) HighlightCarSkin(*lastSelectedPresetSkin);
        return;
    }
    // The method is a toggle: the first call opens the list and the next one closes it, whether
    // that comes from a choice in the list or from the back button.
    _canShowAlternateSkins = !_canShowAlternateSkins;
    IsShowingSubMenu = _canShowAlternateSkins;
    ShowList(PresetSkinsAutoScrollRef, !_canShowAlternateSkins);
    ShowList(AlternateSkinsAutoScrollRef, _canShowAlternateSkins);
    SetShown(BackToPresetSkinsButton, _canShowAlternateSkins);
    if (!_canShowAlternateSkins) {
        // On closing, the highlight returns to the preset button that opened the list, and its
        // picture changes to the alternate now stored.
        if (_lastSelectedPresetCarSkinGo) {
            HighlightCarSkin(*_lastSelectedPresetCarSkinGo);
            SwapWitAlternateSkinIcon(*_lastSelectedPresetCarSkinGo);
        }
        return;
    }
    // Kept only while opening, because the closing calls pass null and need the button remembered
    // here.
    _lastSelectedPresetCarSkinGo = lastSelectedPresetSkin;
    engine::GameObject* content = ContentOf(AlternateSkinsAutoScrollRef);
    if (!content) return;
    const CarTypes carType = CarType();
    for (const auto& button : _alternateSkinElements) {
        if (button) button->gameObject().SetActive(false);
    }
    // One button more than the alternates is needed, because the list begins with the driver's
    // plain skin.
    while (_alternateSkinElements.size() < static_cast<std::size_t>(count + 1)) {
        _alternateSkinElements.push_back(MakeSkinButton(*content, fmt::format("{0}_AlternateSkin", _alternateSkinElements.size())));
    }
    // With 3 alternates, a runs from -1 to 2 and fills buttons 0 to 3, so the button's index is
    // always a + 1.
    for (int a = -1; a < count; ++a) {
        CarSkinButtonElement& button = *_alternateSkinElements[static_cast<std::size_t>(a + 1)];
        button.SetDriverRef(a + 1, driver, carType, GameConstants::DriverThumbnailResourcePath(driver, carType, a), a, true);
        button.transform().SetParent(&content->transform(), true);
        button.transform().SetAsLastSibling();
        button.gameObject().SetActive(true);
    }
    const std::shared_ptr<SkinData> skin = Skin();
    // The stored index counts only if it belongs to this driver, and it is clamped to the list:
    // with 3 alternates a stored 5 becomes 2. For another driver the plain skin is chosen.
    const int stored = skin && skin->Driver == driver ? std::clamp(skin->AlternateSkinIndex, -1, count - 1) : -1;
    CarSkinButtonElement& chosen = *_alternateSkinElements[static_cast<std::size_t>(stored + 1)];
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_alternateScrollRoutine);
    if (AlternateSkinsAutoScrollRef && chosen.CarSkinButtonRectTransform) {
        // The list position counts from 1 and the plain skin takes the first place, hence stored +
        // 2: alternate 1 of 3 is position 3 of 4.
        _alternateScrollRoutine = StartCoroutine(AlternateSkinsAutoScrollRef->AnimateToElementPosition(
            stored + 2, count + 1, CAR_SKIN_ELEMENTS_REQUIRED_TO_AUTO_SCROLL, *chosen.CarSkinButtonRectTransform));
    }
    HighlightCarSkin(chosen);
    shell::UpdateSelectedObject(&chosen.gameObject(), 0.0f);
}

void GarageUI::OnBackToPresetSkinsButtonClicked()
{
    // ShowAlternateSkins toggles, so calling it while the list is closed would open it instead.
    if (!_canShowAlternateSkins) return;
    ShowAlternateSkins(_lastSelectedPresetCarSkinGo ? _lastSelectedPresetCarSkinGo->DriverRef : Skin()->Driver, nullptr);
    shell::PlaySound(SoundNames::select);
}

void GarageUI::UpdateScroll(int skinIndex)
{
    const bool custom = IsInCustomMode();
    const engine::Ref<AutoScrollHorizontal>& list = custom ? CustomSkinsAutoScrollRef : PresetSkinsAutoScrollRef;
    if (!list || !list->ScrollRectRef || _skinElements.empty() || !_skinElements.front()->CarSkinButtonRectTransform) return;
    const CarTypes carType = CarType();
    const int count = static_cast<int>(custom ? GameConstants::GetCustomSkinsForCarType(carType).size()
                                              : GameConstants::GetDriversForCarType(carType).size());
    // Turns the index into a position counted from 1 and keeps it within the list: index 0 gives
    // 1, and an index past the end gives the last position.
    const int position = std::clamp(skinIndex + 1, 0, count);
    // The scroll position is set at once, without the animation used when the list is filled. The
    // first button serves as the measure, as the pool's buttons come from one template.
    list->ScrollRectRef->SetHorizontalNormalizedPosition(list->GetScrollRectPosition(
        position, count, CAR_SKIN_ELEMENTS_REQUIRED_TO_AUTO_SCROLL, *_skinElements.front()->CarSkinButtonRectTransform));
}

// ---- Colours, number and font ----

bool GarageUI::SetCarPartColour(CarSkinPart part, engine::Color colour)
{
    const std::shared_ptr<SkinData> skin = Skin();
    std::string* field = skin ? ColourField(*skin, part) : nullptr;
    // Without a skin or a matching field nothing is written or stored, and the caller learns it
    // from the result.
    if (!field) return false;
    *field = HexColorUtil::ToHexString(colour);
    StoreCustomSkin();
    return true;
}

// The named setters drop the result of SetCarPartColour, so a call without a stored skin passes
// without a sign.
void GarageUI::SetHoodColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Hood, colour); }
void GarageUI::SetRoofColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Roof, colour); }
void GarageUI::SetBodyColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Body, colour); }
void GarageUI::SetNoseColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Nose, colour); }
void GarageUI::SetWheelCoverColor(engine::Color colour) { SetCarPartColour(CarSkinPart::WheelCover, colour); }
void GarageUI::SetDeckColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Deck, colour); }
void GarageUI::SetWingColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Wing, colour); }
void GarageUI::SetSkirtColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Skirt, colour); }
void GarageUI::SetNumberColor(engine::Color colour) { SetCarPartColour(CarSkinPart::Number, colour); }
void GarageUI::SetNumberOutlineColor(engine::Color colour) { SetCarPartColour(CarSkinPart::NumberOutline, colour); }

void GarageUI::SetFontIndex(int fontIndex)
{
    const std::shared_ptr<SkinData> skin = Skin();
    if (!skin) return;
    skin->CarNumberFontIndex = fontIndex;
    StoreCustomSkin();
}

void GarageUI::SetCarNumber(const std::string& carNumber)
{
    const std::shared_ptr<SkinData> skin = Skin();
    if (!skin) return;
    skin->CarNumberStr = carNumber;
    StoreCustomSkin();
}

void GarageUI::UpdateNumberOnCar()
{
    const auto buttons = Digits();
    std::array<int, 3> digits{};
    // A missing button counts as a blank. Digits 4, blank and 7 are stored as "4 7", with the
    // space holding the middle place.
    for (std::size_t i = 0; i < buttons.size(); ++i) digits[i] = buttons[i] ? buttons[i]->CarDigit : MIN_CAR_NUMBER_VALUE;
    SetCarNumber(carnumber::Format(digits));
}

void GarageUI::OnFontTabChanged(int fontIndex, bool isOn)
{
    // The tab going off reports too; acting on it would store the font that has just been left.
    if (!isOn) return;
    TabHandler* tab = fontIndex == 1 ? NumberFont1Tab.get() : NumberFont2Tab.get();
    if (tab && HighlightedNumberFontTabBorder) tab->HightlightTab(*HighlightedNumberFontTabBorder);
    SetFontIndex(fontIndex);
    shell::PlaySound(SoundNames::select);
}

void GarageUI::OnCarPartButtonClicked(CarPartButtonElement& button)
{
    // Closing the picker returns the focus to this part's button.
    if (button.CarPartButton) FirstSelectedGo = &button.CarPartButton->gameObject();
    // The part is set before the next two calls: the showroom reads it through the callback from
    // Awake, and the picker uses it to choose the number section and the colour to highlight.
    CarPartBeingCustomised = button.CarPart;
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) showroom->FocusOnCarPart(false);
    ShowColourPicker(true);
    shell::PlaySound(SoundNames::click);
}

void GarageUI::ShowColourPicker(bool show)
{
    IsShowingSubMenu = show;
    if (ColourPickerRef) ColourPickerRef->Show(show);
    SetShown(SkinSection, !show);
    // The part buttons come back only in custom mode, since this method also runs when the garage
    // closes from preset mode.
    SetShown(CarPartButtonsSection, !show && IsInCustomMode());
    if (CarRotationOnDrag) CarRotationOnDrag->EnableAutoRotation(!show);
    SetShown(CarModelBorder, show);
    if (show) {
        // The digits and fonts matter only while the number or its outline is being coloured.
        SetShown(CarNumberSection, CarPartBeingCustomised == CarSkinPart::Number || CarPartBeingCustomised == CarSkinPart::NumberOutline);
        if (ColourPickerRef) ColourPickerRef->HighlightLastSelectedColour(CarPartBeingCustomisedHexColour());
        const std::shared_ptr<SkinData> skin = Skin();
        // An index other than 2 opens on the first font. Switching the tab on also runs
        // OnFontTabChanged, which moves the border and stores the index.
        const engine::Ref<TabHandler>& font = skin && skin->CarNumberFontIndex == 2 ? NumberFont2Tab : NumberFont1Tab;
        if (font && font->TabToggle) font->TabToggle->SetIsOn(true);
        // Moves the car view behind its siblings in order, so that it is drawn over them while the
        // picker is open; closing moves it back to the front of the order.
        if (CarModeViewParent) CarModeViewParent->transform().SetAsLastSibling();
        return;
    }
    SetShown(CarNumberSection, false);
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) showroom->FocusOnCarPart(true);
    // With the font tabs off, the next opening switches one on and so places the highlight again.
    if (NumberFontToggleGroup) NumberFontToggleGroup->SetAllTogglesOff(true);
    if (CarModeViewParent) CarModeViewParent->transform().SetAsFirstSibling();
    shell::UpdateSelectedObject(FirstSelectedGo.get(), kFocusDelay);
}

void GarageUI::ToggleCarNumberInteractivity()
{
    // The clicked digit has already flipped its own state, so finding one in editing means that
    // editing has just begun, and finding none means that it has ended.
    CarNumberButtonElement* editing = nullptr;
    for (CarNumberButtonElement* digit : Digits()) {
        if (digit && digit->IsSelected()) editing = digit;
    }
    for (CarNumberButtonElement* digit : Digits()) {
        // While one digit is edited the other two cannot be pressed, so at most one is in editing
        // at a time. With none in editing all become usable again.
        if (digit && digit->CarNumberButton) digit->CarNumberButton->interactable = !editing || digit == editing;
    }
    if (!CarNumberArrowsGo) return;
    engine::Transform& arrows = CarNumberArrowsGo->transform();
    if (editing) {
        // The arrows hang under the edited digit so that they appear at its place; when editing
        // ends they go back to the number section and are hidden.
        arrows.SetParent(&editing->transform(), false);
        CarNumberArrowsGo->SetActive(true);
    } else {
        if (CarNumberSection) arrows.SetParent(&CarNumberSection->transform(), false);
        CarNumberArrowsGo->SetActive(false);
    }
    // The arrows keep their old local offset through the change of parent, so it is set to zero to
    // centre them on the new one.
    if (auto* rect = CarNumberArrowsGo->GetComponent<ui::RectTransform>()) {
        rect->anchoredPosition = engine::Vector2::zero;
    } else {
        arrows.SetLocalPosition(engine::Vector3::zero);
    }
}

void GarageUI::RefreshCarNumbersNavigation()
{
    for (CarNumberButtonElement* digit : Digits()) {
        if (!digit) continue;
        // Forcing the automatic mode ends any editing state, and the next line lifts the lock that
        // editing puts on the other digits.
        digit->RefreshNavigation(true);
        if (digit->CarNumberButton) digit->CarNumberButton->interactable = true;
    }
}

// ---- Analytics ----

void GarageUI::SendSkinAnalytics()
{
    const std::shared_ptr<SkinData> skin = Skin();
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!skin || !prefs) return;
    const auto& send = prefs->EditNeighbours().sendAnalyticsEvent;
    // Analytics are optional: with no sender set, the choice is stored as usual and nothing is
    // reported.
    if (!send) return;
    const std::string carType(zorvex::EnumName(CarType()));
    if (skin->HasCustomSkin) {
        // The name is compared with the one noted on opening, so going through several skins and
        // returning to the first sends nothing.
        if (skin->CustomSkinName == _lastSelectedSkin) return;
        send("SelectedCustomSkin", {{"CarSkinType", "Custom"}, {"CustomSkinName", skin->CustomSkinName}, {"SelectedCarType", carType}});
        return;
    }
    const std::string driver(zorvex::EnumName(skin->Driver));
    // Only the driver is compared, so a change between alternates of the same driver is not
    // reported.
    if (driver == _lastSelectedSkin) return;
    send("SelectedPresetSkin", {{"CarSkinType", "Preset"}, {"DriverName", driver}, {"SelectedCarType", carType}});
}
