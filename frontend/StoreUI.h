#pragma once

// The skin preview: a gallery of the alternate driver skins, one class at a time (five class
// tabs, a grid of thumbnails), with the class's showroom car on the turntable wearing the skin
// looked at. Looking only repaints the showroom car; nothing is stored, and leaving puts every
// class's car back into its stored skin.

#include "foundation/GameConstants.h"
#include "shell/screens/MenuScreens.h"

#include <array>
#include <string>
#include <vector>

class AutoScrollGrid;
class RotateModelOnDrag;
class TabHandler;

class StoreSkinButtonElement : public engine::MonoBehaviour {
public:
    engine::Ref<ui::RectTransform> StoreSkinButtonRectTransform;
    engine::Ref<ui::Button> StoreSkinButton;
    engine::Ref<ui::Image> StoreSkinImage;
    GameConstants::Driver DriverRef = GameConstants::Driver::Zorvex_StreetStock;
    int SkinIndex = 0;

    // thumbnailSprite: the picture's resource path.
    void SetStoreSkin(GameConstants::Driver driver, int skinIndex, const std::string& thumbnailSprite);
    void RefreshVisuals(const std::string& thumbnailSprite);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClicked();
    engine::Event<>::ListenerId _click = 0;
};

class StoreUI : public MenuScreen {
public:
    static constexpr engine::Vector2 SELECTED_TAB_SIZE{100, 40};
    static constexpr engine::Vector2 UNSELECTED_TAB_SIZE{75, 40};

    // Scene data.
    engine::Ref<engine::GameObject> StoreBg;
    engine::Ref<TabHandler> SuperLateTab, AModTab, CrateLateTab, BModTab, StreetStockTab;
    engine::Ref<ui::RectTransform> HighlightedStoreSkin;
    engine::Ref<AutoScrollGrid> StoreAutoScrollRef;
    // The skin button template's resource path.
    std::string StoreSkinButtonElementPrefab;
    engine::Ref<ui::Text> CarModelText;
    engine::Ref<ui::RawImage> CarModelRenderTexture;
    engine::Ref<ui::Text> AlternateSkinText, AlternateSkinText2;
    engine::Ref<RotateModelOnDrag> CarRotationOnDrag;

    // The alternate index looked at last; kept while the application runs.
    int SelectedSkinIndex = 0;
    // The class of the selected tab; the showroom reads it.
    GameConstants::CarTypes SelectedCar = GameConstants::CarTypes::SuperLateModel;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Show(bool state) override;

    void ToggleTab(bool goLeft);
    void SetPresetSkin(GameConstants::Driver chosenDriver, int alternateSkinIndex, bool canSaveSelection);
    void HighlightStoreSkin(StoreSkinButtonElement& selectedSkinElement);
    void OnCloseStore();

    StoreSkinButtonElement* CurrentSelectedSkin() const { return _currentSelectedSkin.get(); }
    const std::vector<engine::Ref<StoreSkinButtonElement>>& SkinElements() const { return _storeSkinElements; }

private:
    std::array<TabHandler*, 5> Tabs() const;
    void HighlightSelectedTab(TabHandler& tab, GameConstants::CarTypes carType, bool selected);
    void Refresh();
    void FillGrid();
    void RevertStoredSkin(GameConstants::CarTypes carType);

    engine::Ref<StoreSkinButtonElement> _currentSelectedSkin;
    std::vector<engine::Ref<StoreSkinButtonElement>> _storeSkinElements;
    std::vector<std::pair<engine::Ref<ui::Toggle>, engine::Event<bool>::ListenerId>> _toggles;
    engine::Event<>::ListenerId _closeListener = 0;
    bool _closeSubscribed = false;
};
