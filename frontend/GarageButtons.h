#pragma once

// The garage's buttons: the skin buttons of its three skin lists, the ten part-colour buttons and
// the three car-number digits. Each works by touch and by controller; where the two differ the
// controller's case is chosen by the connected controller type.

#include "foundation/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Widgets.h"

#include <array>
#include <string>
#include <string_view>

class GarageUI;

namespace carnumber {

inline constexpr int MIN_CAR_NUMBER_VALUE = -1; // a blank digit
inline constexpr int MAX_CAR_NUMBER_VALUE = 9;

// The three digits of a stored car number: character i gives digit i, a space (or a missing or
// non-digit character) a blank; the empty text is three blanks.
std::array<int, 3> Parse(std::string_view carNumberStr);
// The stored form: the three digits in order, a blank as a space.
std::string Format(const std::array<int, 3>& digits);
// One step up or down the cycle blank, 0, 1, ..., 9, blank.
int Step(int digit, bool increment);
// What a digit's label shows: "-" for a blank.
std::string Label(int digit);

} // namespace carnumber

// The controller case of the garage's buttons: any controller type but None (touch).
bool GarageControllerConnected();

// One skin of a skin list: a driver's preset or alternate skin, or a custom skin with its unlock
// state.
class CarSkinButtonElement : public engine::MonoBehaviour, public ui::ISelectHandler {
public:
    // Scene data of the template.
    engine::Ref<ui::RectTransform> CarSkinButtonRectTransform;
    engine::Ref<ui::Button> CarSkinButton;
    engine::Ref<ui::Image> CarSkinImage;
    engine::Ref<ui::Image> NewLabelImage;
    engine::Ref<ui::Image> SkinLockedImage;
    engine::Ref<ui::Image> HasAlternateSkinsIcon;

    int SkinIndex = -1;
    GameConstants::Driver DriverRef = GameConstants::Driver::Zorvex_StreetStock;
    GameConstants::CarTypes CarTypeRef = GameConstants::CarTypes::SuperLateModel;
    GameConstants::CustomSkinType CustomSkinRef = GameConstants::CustomSkinType::CustomSkin0;
    int AlternateSkinCount = 0;

    bool IsCustomSkin() const { return _isCustomSkin; }
    bool IsAlternateSkin() const { return _isAlternateSkin; }
    GameConstants::SkinState State() const { return _skinState; }
    int ElementIndex() const { return _elementIndex; }

    // thumbnailSprite: the picture's resource path.
    void SetDriverRef(int elementIndex, GameConstants::Driver driver, GameConstants::CarTypes carType,
                      const std::string& thumbnailSprite, int alternateSkinIndex, bool isAlternateSkin);
    void SetCustomSkinRef(int elementIndex, int customSkinIndex, GameConstants::CustomSkinType customSkin,
                          GameConstants::CarTypes carType, const std::string& thumbnailSprite);
    void RefreshVisuals(const std::string& thumbnailSprite);

    void OnEnable() override;
    void OnDisable() override;
    void OnSelect(ui::BaseEventData& eventData) override;
    void OnCarSkinButtonClicked();

private:
    bool _isCustomSkin = false;
    bool _isAlternateSkin = false;
    GameConstants::SkinState _skinState = GameConstants::SkinState::None;
    int _elementIndex = 0;
    engine::Event<>::ListenerId _click = 0;
};

// One part's colour button: its icon shows the part's colour; the garage takes the click.
class CarPartButtonElement : public engine::MonoBehaviour {
public:
    engine::Ref<ui::Button> CarPartButton;
    engine::Ref<ui::Image> ColourIconImage;
    GameConstants::CarSkinPart CarPart = GameConstants::CarSkinPart::Hood;

    void RefreshColourIcon(engine::Color colorSelected);
};

// One digit of the car number. With a controller a click starts or ends its editing state (its
// navigation off), in which up and down step it.
class CarNumberButtonElement : public engine::MonoBehaviour, public ui::ISelectHandler {
public:
    engine::Ref<ui::Button> CarNumberButton;
    engine::Ref<ui::Text> CarNumberButtonText;
    int CarDigit = carnumber::MIN_CAR_NUMBER_VALUE;

    bool IsSelected() const;
    void SetDigit(int digit);
    void RefreshCarNumber(bool increment);
    void RefreshNavigation(bool forceAutomatic);
    void OnCarNumberClicked();

    void OnEnable() override;
    void OnDisable() override;
    void OnSelect(ui::BaseEventData& eventData) override;

private:
    engine::Event<>::ListenerId _click = 0;
};

// The garage screen as its buttons reach it; null while there is none.
GarageUI* Garage();
