/*
 * Drives the skin preview screen: picks a car class by tab, fills a pooled grid with that class's
 * alternate skins and shows the chosen one on the showroom car. Control runs through the tab
 * toggles. Show, a click on a tab and ToggleTab just switch a toggle on, and its listener calls
 * HighlightSelectedTab, which reverts the class being left, changes SelectedCar and refills the
 * grid. SelectedCar is shared state that the showroom, the grid and SetPresetSkin all read, so it
 * has to be set before any of them runs. Each preview here passes false for saving, and
 * OnCloseStore reverts the preset skins.
 */
#include "frontend/StoreUI.h"

#include "foundation/DescriptionTerms.h"
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/CarSelectionUI.h"
#include "frontend/MenuPictures.h"
#include "frontend/RotateModelOnDrag.h"
#include "frontend/ShowroomTurntable.h"
#include "platform/render/Camera.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/MenuBars.h"
#include "shell/screens/TransitionHelpers.h"

#include <fmt/format.h>

using GameConstants::CarTypes;

namespace {

// Must stay in the same order as Tabs(): every loop pairs tab i with class i, so index 1 is
// AModTab together with CarTypes::AMod.
constexpr CarTypes kTabOrder[] = {CarTypes::SuperLateModel, CarTypes::AMod, CarTypes::CrateLateModel, CarTypes::BMod,
                                  CarTypes::StreetStock};
constexpr engine::Color kNoThumbnail{0.35f, 0.35f, 0.38f, 1.0f};

// Null when there is no UI manager or its store screen is not a StoreUI, so callers have to test
// the result.
StoreUI* Store()
{
    UIManager* screens = UIManager::Instance();
    return screens ? dynamic_cast<StoreUI*>(screens->StoreUIInstance.get()) : nullptr;
}

// The index-th field of a driver's nickname split at "|"; empty beyond the last field.
std::string SkinName(const std::string& nickName, int index)
{
    // For "Ace|Blue", index 0 ends at the bar and gives "Ace", index 1 starts after it and takes
    // the rest, "Blue", and index 2 runs out of bars and gives an empty string.
    if (index < 0) return {};
    std::size_t start = 0;
    for (int part = 0;; ++part) {
        const std::size_t bar = nickName.find('|', start);
        if (part == index) return nickName.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (bar == std::string::npos) return {};
        start = bar + 1;
    }
}

} // namespace

// ---- StoreSkinButtonElement ----

void StoreSkinButtonElement::SetStoreSkin(GameConstants::Driver driver, int skinIndex, const std::string& thumbnailSprite)
{
    // Both values are kept because a later click, and FillGrid for its chosen button, read the
    // skin back from the button itself.
    DriverRef = driver;
    SkinIndex = skinIndex;
    RefreshVisuals(thumbnailSprite);
}

void StoreSkinButtonElement::RefreshVisuals(const std::string& thumbnailSprite)
{
    if (StoreSkinImage) menupictures::Show(*StoreSkinImage, thumbnailSprite, kNoThumbnail);
}

void StoreSkinButtonElement::OnEnable()
{
    // The id is kept for OnDisable. Pooled buttons are used again and again, and a listener left
    // behind would make one click run OnClicked twice.
    if (StoreSkinButton) _click = StoreSkinButton->onClick.Add([this] { OnClicked(); });
}

void StoreSkinButtonElement::OnDisable()
{
    if (StoreSkinButton) StoreSkinButton->onClick.Remove(_click);
}

void StoreSkinButtonElement::OnClicked()
{
    // The skin is applied to the store's SelectedCar, as the button knows a driver and an index
    // but no car class.
    StoreUI* store = Store();
    if (!store) return;
    store->SetPresetSkin(DriverRef, SkinIndex, false);
    store->HighlightStoreSkin(*this);
}

// ---- StoreUI ----

void StoreUI::Awake()
{
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) {
        // The showroom may call this after the screen is gone, so the callback holds a Ref, tests
        // it and falls back to the super late model.
        engine::Ref<StoreUI> self(this);
        showroom->neighbours.storeSelectedCar = [self] { return self ? self->SelectedCar : CarTypes::SuperLateModel; };
    }
    CF2KVDManager* input = CF2KVDManager::Instance();
    if (!input) return;
    input->screenCalls.storePreviousTab = [this] { ToggleTab(true); };
    input->screenCalls.storeNextTab = [this] { ToggleTab(false); };
    input->screenCalls.turnShowroomCar = showroomturntable::TurnCurrentScreensCar;
}

std::array<TabHandler*, 5> StoreUI::Tabs() const
{
    return {SuperLateTab.get(), AModTab.get(), CrateLateTab.get(), BModTab.get(), StreetStockTab.get()};
}

void StoreUI::Start()
{
    const CarRenderTexture* showroom = CarRenderTexture::Instance();
    const auto tabs = Tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i]) continue;
        if (showroom && tabs[i]->TabRenderTexture) tabs[i]->TabRenderTexture->texture = showroom->GetCarRenderTexture(kTabOrder[i]);
        // Passing false takes the early return in HighlightSelectedTab, so the tabs get their
        // unselected look without a grid refill, a revert or a sound.
        HighlightSelectedTab(*tabs[i], kTabOrder[i], false);
    }
}

void StoreUI::OnEnable()
{
    const auto tabs = Tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        TabHandler* tab = tabs[i];
        if (!tab || !tab->TabToggle) continue;
        // The listener holds a Ref and its own copy of the class, so it outlives the loop
        // variables and does nothing once the tab is gone.
        engine::Ref<TabHandler> ref(tab);
        const CarTypes carType = kTabOrder[i];
        _toggles.emplace_back(tab->TabToggle, tab->TabToggle->onValueChanged.Add([this, ref, carType](bool on) {
            if (ref) HighlightSelectedTab(*ref, carType, on);
        }));
    }
    const UIManager* screens = UIManager::Instance();
    if (screens && screens->TopBarUIInstance) {
        _closeListener = screens->TopBarUIInstance->OnCloseCurrentScreen.Add([this] { OnCloseStore(); });
        // Tells a real subscription from the initial 0 in _closeListener, so OnDisable removes
        // only what was added here.
        _closeSubscribed = true;
    }
}

void StoreUI::OnDisable()
{
    // Toggles are held by Ref and tested, as one may already be gone when the screen is disabled.
    // Clearing the list keeps the next OnEnable from piling up old ids.
    for (auto& [toggle, id] : _toggles) {
        if (toggle) toggle->onValueChanged.Remove(id);
    }
    _toggles.clear();
    const UIManager* screens = UIManager::Instance();
    if (_closeSubscribed && screens && screens->TopBarUIInstance) screens->TopBarUIInstance->OnCloseCurrentScreen.Remove(_closeListener);
    _closeSubscribed = false;
}

void StoreUI::Show(bool state)
{
    if (!ApplyShow(state)) return;
    if (StoreBg) StoreBg->SetActive(state);
    const auto tabs = Tabs();
    if (!state) {
        for (TabHandler* tab : tabs) {
            // With every tab off while hidden, the next Show switches its tab from off to on, and
            // that change is what fills the screen.
            if (tab && tab->TabToggle) tab->TabToggle->SetIsOn(false);
        }
        return;
    }
    if (CarRotationOnDrag) CarRotationOnDrag->EnableAutoRotation(true);
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) showroom->FocusOnCarPart(true);
    const UIManager* screens = UIManager::Instance();
    const auto* picker = screens ? dynamic_cast<const CarSelectionUI*>(screens->CarSelectionUIInstance.get()) : nullptr;
    // Set before the toggles move: the loops below compare against it, and HighlightSelectedTab
    // reverts the class it names. Without a car selection screen the super late model is shown.
    SelectedCar = picker ? picker->CarSelected : CarTypes::SuperLateModel;
    // Off first, so that the tab that turns on finds the others already off.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] && tabs[i]->TabToggle && kTabOrder[i] != SelectedCar) tabs[i]->TabToggle->SetIsOn(false);
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // This fills the screen: the toggle's listener runs HighlightSelectedTab, which refreshes
        // the texts, the grid and the showroom car.
        if (tabs[i] && tabs[i]->TabToggle && kTabOrder[i] == SelectedCar) tabs[i]->TabToggle->SetIsOn(true);
    }
}

// A selected tab shows its text at the larger size, an unselected one its car picture at the
// smaller size. Only selection goes on to change the class and refill the grid.
void StoreUI::HighlightSelectedTab(TabHandler& tab, CarTypes carType, bool selected)
{
    if (tab.TabText) tab.TabText->gameObject().SetActive(selected);
    if (tab.TabRenderTexture) tab.TabRenderTexture->gameObject().SetActive(!selected);
    if (!selected) {
        if (tab.TabRectTransform) tab.TabRectTransform->sizeDelta = UNSELECTED_TAB_SIZE;
        return;
    }
    // Has to come before SelectedCar changes, because the revert paints through SetPresetSkin,
    // which uses SelectedCar. Going from AMod to BMod, the AMod car gets its skin back while
    // SelectedCar is still AMod.
    RevertStoredSkin(SelectedCar);
    if (tab.TabRectTransform) tab.TabRectTransform->sizeDelta = SELECTED_TAB_SIZE;
    SelectedCar = carType;
    Refresh();
    // Comes after the assignment, since the showroom asks for SelectedCar through the callback set
    // in Awake.
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) showroom->RefreshVisuals();
    shell::PlaySound(SoundNames::select);
}

void StoreUI::Refresh()
{
    if (CarModelText) CarModelText->text = LocalisationManager::Translate(DescriptionTerm(SelectedCar));
    FillGrid();
}

// Reuses the buttons of earlier fills and adds only those lacking. After a class with six skins,
// one with four fills the first four buttons and leaves two hidden.
void StoreUI::FillGrid()
{
    for (const auto& button : _storeSkinElements) {
        if (button) button->gameObject().SetActive(false);
    }
    // The reset in the first half always runs; the condition tests only whether there is a
    // highlight frame to hide.
    if (_currentSelectedSkin = nullptr; HighlightedStoreSkin) HighlightedStoreSkin->gameObject().SetActive(false);
    engine::GameObject* content = StoreAutoScrollRef && StoreAutoScrollRef->ContentTransform ? &StoreAutoScrollRef->ContentTransform->gameObject() : nullptr;
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!content || !prefs) return;
    // The lower bound of 0 keeps a negative total from turning into a huge unsigned count that the
    // loop below would try to create.
    const auto needed = static_cast<std::size_t>(std::max(0, GameConstants::GetTotalAlternateSkinsForCarType(SelectedCar)));
    while (_storeSkinElements.size() < needed) {
        engine::GameObject& object = engine::Instantiate(StoreSkinButtonElementPrefab, &content->transform());
        object.name = fmt::format("{0}_StoreSkinButtonElement", _storeSkinElements.size());
        auto* button = object.GetComponent<StoreSkinButtonElement>();
        if (!button) throw engine::MissingReferenceException("The store skin button template has no StoreSkinButtonElement");
        // Stays hidden until the fill loop below gives it a skin.
        object.SetActive(false);
        _storeSkinElements.emplace_back(button);
    }
    const GameConstants::Driver stored = prefs->GetSkinDataForCar(SelectedCar)->Driver;
    std::size_t next = 0;
    StoreSkinButtonElement* chosen = nullptr;
    for (GameConstants::Driver driver : GameConstants::GetDriversForCarType(SelectedCar)) {
        const auto record = GameConstants::GetDriverData(driver);
        const int count = record ? record->AlternateSkinCount : 0;
        // The second condition stops the fill at the pool's end if the drivers' own counts add up
        // to more than the class total. A driver without a record counts as zero skins.
        for (int index = 0; index < count && next < _storeSkinElements.size(); ++index) {
            StoreSkinButtonElement& button = *_storeSkinElements[next++];
            button.SetStoreSkin(driver, index, GameConstants::DriverThumbnailResourcePath(driver, SelectedCar, index));
            button.transform().SetParent(&content->transform(), true);
            // Moving each button to the end as it is filled makes the grid order follow the driver
            // order, whatever order the pool had before.
            button.transform().SetAsLastSibling();
            button.gameObject().SetActive(true);
            // The preselected button needs both the stored driver and the index looked at last.
            // With index 2 left from another class and a stored driver that has skins 0 and 1,
            // nothing matches and the first button is taken below.
            if (!chosen && driver == stored && index == SelectedSkinIndex) chosen = &button;
        }
    }
    // A class without skins ends here, with the frame hidden and no skin chosen.
    if (next == 0) return;
    if (!chosen) chosen = _storeSkinElements.front().get();
    HighlightStoreSkin(*chosen);
    // Moves the focus with no delay, in addition to the delayed request made by
    // HighlightStoreSkin.
    shell::UpdateSelectedObject(&chosen->gameObject(), 0.0f);
    SetPresetSkin(chosen->DriverRef, chosen->SkinIndex, false);
    const CarRenderTexture* showroom = CarRenderTexture::Instance();
    if (showroom && CarModelRenderTexture && showroom->GarageCamera) {
        // Shows the garage camera's render target in the screen's image. The cast only drops
        // const, which the image's texture field does not accept.
        CarModelRenderTexture->texture = std::const_pointer_cast<render::Texture>(showroom->GarageCamera->targetTexture);
    }
}

// Writes the driver's name and the skin's own part of the nickname, then changes the skin of the
// SelectedCar class. An unknown driver clears both texts. The click sound also plays when a grid
// fill or a revert calls this.
void StoreUI::SetPresetSkin(GameConstants::Driver chosenDriver, int alternateSkinIndex, bool canSaveSelection)
{
    const auto record = GameConstants::GetDriverData(chosenDriver);
    if (AlternateSkinText) AlternateSkinText->text = record ? record->RealName : std::string();
    if (AlternateSkinText2) AlternateSkinText2->text = record ? SkinName(record->NickName, alternateSkinIndex) : std::string();
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
        prefs->ChangePresetSkin(chosenDriver, SelectedCar, alternateSkinIndex, canSaveSelection);
    }
    shell::PlaySound(SoundNames::click);
    engine::Log::Message("Setting driver: {0}{1}", zorvex::EnumName(chosenDriver), fmt::format("_{0}", alternateSkinIndex));
}

void StoreUI::HighlightStoreSkin(StoreSkinButtonElement& selectedSkinElement)
{
    _currentSelectedSkin = &selectedSkinElement;
    // Remembered for the next FillGrid, which tries to preselect the same index in the new class.
    SelectedSkinIndex = selectedSkinElement.SkinIndex;
    if (HighlightedStoreSkin) {
        HighlightedStoreSkin->gameObject().SetActive(true);
        if (selectedSkinElement.StoreSkinButtonRectTransform) HighlightedStoreSkin->MoveToZeroUnder(*selectedSkinElement.StoreSkinButtonRectTransform);
    }
    FirstSelectedGo = &selectedSkinElement.gameObject();
    shell::UpdateSelectedObject(&selectedSkinElement.gameObject(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
}

// Uses the first entry for the class that has skin data and stops there. The class must equal
// SelectedCar, since the preset branch goes through SetPresetSkin. Custom skins take their own
// call because a driver and an index do not describe them.
void StoreUI::RevertStoredSkin(CarTypes carType)
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    for (const auto& [car, skin] : prefs->LastPresetSkinsSelected()) {
        if (car != carType || !skin) continue;
        if (skin->HasCustomSkin) {
            prefs->ChangeCustomSkinData(*skin, false);
        } else {
            SetPresetSkin(skin->Driver, skin->AlternateSkinIndex, false);
        }
        return;
    }
}

void StoreUI::OnCloseStore()
{
    const UIManager* screens = UIManager::Instance();
    // The top bar's close event is not specific to this screen, so it is ignored unless the store
    // is the current one.
    if (!screens || screens->CurrentUIScreen() != UIManager::UIScreen::Store) return;
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->RevertPresetSkins();
}

// Moves one tab from the first one that is on and does not wrap. From CrateLateTab at index 2,
// left turns on index 1; at index 0, left does nothing. The toggle's listener does the rest.
void StoreUI::ToggleTab(bool goLeft)
{
    const auto tabs = Tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i] || !tabs[i]->TabToggle || !tabs[i]->TabToggle->isOn()) continue;
        if (goLeft && i == 0) return;
        if (!goLeft && i + 1 == tabs.size()) return;
        TabHandler* next = tabs[goLeft ? i - 1 : i + 1];
        if (next && next->TabToggle) next->TabToggle->SetIsOn(true);
        return;
    }
}
