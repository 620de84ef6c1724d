// The garage's elements: the car number's text and digits, custom skins by unlock state, the part
// buttons of each class, the colour picker under a finger and under a controller, and the skin
// preview's tab change.
#include "FrontEndFixture.h"

#include "foundation/DriverRoster.h"
#include "foundation/HexColorUtil.h"
#include "frontend/ColourPicker.h"
#include "frontend/GarageButtons.h"
#include "frontend/GarageUI.h"
#include "frontend/StoreUI.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "shell/CF2KVDManager.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/MenuBars.h"
#include "shell/screens/TransitionHelpers.h"

#include <nlohmann/json.hpp>

#include <fstream>

using GameConstants::CarSkinPart;
using GameConstants::CarTypes;
using GameConstants::SkinState;
using Screen = UIManager::UIScreen;

namespace {

// Paths name an object by its place in the scene tree. The closing slash matters, since the tests
// append a child's name directly to these strings.
const std::string kGarage = "UIManager/ScreensCanvas/GarageUI/Background/";
// Built from kGarage, so it must stay below it: constants in one source file are initialised in
// the order they are declared.
const std::string kSwatches = kGarage + "ColourPicker/ColourPickerGo/ColourPickerContent/";

TEST(CarNumber, TheStoredTextReadsAsThreeDigitsAndEachDigitCyclesThroughBlank)
{
    // A blank digit is -1. Short text is filled with blanks at its end ("12" gives 1, 2, blank), a
    // character that is no digit becomes a blank in its own place ("a9x" gives blank, 9, blank),
    // and leading zeros are kept.
    const struct {
        const char* text;
        std::array<int, 3> digits;
    } cases[] = {{"1 7", {1, -1, 7}}, {"", {-1, -1, -1}}, {"12", {1, 2, -1}}, {"a9x", {-1, 9, -1}}, {"001", {0, 0, 1}}};
    for (const auto& c : cases) {
        EXPECT_EQ(carnumber::Parse(c.text), c.digits) << '"' << c.text << '"';
    }
    EXPECT_EQ(carnumber::Format({1, -1, 7}), "1 7");
    // Three blanks become three spaces, not an empty string, so each digit keeps its position in
    // the stored text.
    EXPECT_EQ(carnumber::Format({-1, -1, -1}), "   ");
    // Blank, 0, 1, ..., 9 and round again; and down the other way.
    int digit = -1;
    std::string up;
    // The label is added before the loop steps the digit, so twelve rounds give the eleven values
    // of the cycle and then the first again. A blank is labelled "-" here, while Format writes it
    // as a space.
    for (int i = 0; i < 12; ++i, digit = carnumber::Step(digit, true)) up += carnumber::Label(digit);
    EXPECT_EQ(up, "-0123456789-");
    EXPECT_EQ(carnumber::Step(-1, false), 9);
    EXPECT_EQ(carnumber::Step(0, false), -1);
}

TEST(CarSkinPalette, HoldsEveryDefaultPartColour)
{
    const PlayerPreferences::CarData::SkinData skin;
    // The fields are listed by hand, so a new part colour is only checked once it is added here.
    for (const std::string& colour : {skin.HoodColor, skin.RoofColor, skin.BodyColor, skin.DeckColor, skin.WingColor, skin.SkirtColor,
                                      skin.NoseColor, skin.NumberColor, skin.WheelCoverColor, skin.NumberOutlineColor}) {
        bool found = false;
        for (std::string_view entry : GameConstants::CarSkinColours) {
            // The palette entry goes through a colour and back to text, so its spelling does not
            // matter. The default is compared as it stands and so must already be written the way
            // ToHexString writes it.
            found = found || HexColorUtil::ToHexString(HexColorUtil::FromHexString(entry)) == colour;
        }
        EXPECT_TRUE(found) << colour;
    }
}

// Fixture for the garage and the skin preview. Tests open a screen, act through Do or call an
// element directly, then compare three places: the elements on screen, the preferences in memory
// and the file on disk. The casts to references throw if a screen is of another type, which ends
// the test at once.
class Garage : public FrontEndTest {
protected:
    GarageUI& garage() { return dynamic_cast<GarageUI&>(*screens().GarageUIInstance); }
    StoreUI& store() { return dynamic_cast<StoreUI&>(*screens().StoreUIInstance); }
    // Hands out a reference to the record, not a copy. A test that needs the value from before an
    // action must copy the field first.
    PlayerPreferences::CarData::SkinData& skin(CarTypes car) { return *prefs().GetSkinDataForCar(car); }

    void OpenGarage(CarTypes car, bool custom)
    {
        // The garage is not told the class directly; it comes from the car picker's choice, so
        // this is set before the screen is shown.
        carPicker().CarSelected = car;
        ShowFromHome(Screen::GarageScreen);
        // With custom false no tab is touched: the garage stays on the tab it opened with and is
        // not forced to the preset one.
        if (custom) garage().CustomSkinTab->TabToggle->SetIsOn(true);
        // The strip eases to the chosen skin (taking no taps meanwhile) and the focus follows.
        world.RunFor(0.6f);
    }
    // Takes the text a TestDriver call returns, which is empty when the action was carried out.
    // The action runs while the argument is evaluated, so the frame here comes after it and lets
    // its effects settle. A refusal is recorded but does not stop the test.
    void Do(const std::string& refusal)
    {
        EXPECT_EQ(refusal, "");
        world.RunFrame();
    }
    // The index in the object's name is also the swatch's position in the picker's Swatches().
    std::string Swatch(int index) const { return kSwatches + std::to_string(index) + "_CarPartColourElement"; }
    // Reads the disk anew on each call, so it proves that a change was saved and not just held in
    // memory.
    nlohmann::json StoredFile() const
    {
        std::ifstream file(PlayerPreferencesManager::Instance()->FilePath());
        return nlohmann::json::parse(file);
    }
};

TEST_F(Garage, EachClassShowsItsPartButtonsWithTheWingOnlyWhereTheClassHasOne)
{
    const struct {
        CarTypes car;
        bool wing;
    } cases[] = {{CarTypes::SuperLateModel, true}, {CarTypes::AMod, false}, {CarTypes::CrateLateModel, true},
                 {CarTypes::BMod, false}, {CarTypes::StreetStock, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(zorvex::EnumName(c.car));
        OpenGarage(c.car, true);
        int shown = 0;
        // Each active button adds 1. The casts rely on the parts being numbered 0 to 9 without
        // gaps.
        for (int part = 0; part < 10; ++part) shown += garage().PartButton(static_cast<CarSkinPart>(part))->gameObject().activeInHierarchy();
        EXPECT_EQ(shown, c.wing ? 10 : 9);
        EXPECT_EQ(garage().WingColourButton->gameObject().activeInHierarchy(), c.wing);
        // Moving right from the hood leads to the wing button, or to the deck button where the
        // wing is hidden, so a controller's focus never lands on a hidden button.
        const CarPartButtonElement& right = c.wing ? *garage().WingColourButton : *garage().DeckColourButton;
        EXPECT_EQ(garage().HoodColourButton->CarPartButton->navigation.selectOnRight.get(), right.CarPartButton.get());
        // The preset tab hides them again.
        garage().PresetSkinTab->TabToggle->SetIsOn(true);
        EXPECT_FALSE(garage().CarPartButtonsSection->activeSelf());
    }
}

TEST_F(Garage, EveryPartsPickerMarksTheSwatchOfItsStoredColour)
{
    OpenGarage(CarTypes::SuperLateModel, true);
    for (int part = 0; part < 10; ++part) {
        const auto which = static_cast<CarSkinPart>(part);
        SCOPED_TRACE(zorvex::EnumName(which));
        Do(ui::TestDriver::Click(ui::PathOf(garage().PartButton(which)->CarPartButton->gameObject())));
        ASSERT_TRUE(garage().IsShowingSubMenu);
        ASSERT_EQ(garage().ColourPickerRef->Swatches().size(), 100u);
        const CarPartColourElement* current = garage().ColourPickerRef->LastColourSelected();
        ASSERT_NE(current, nullptr);
        // The swatch holds a colour and the stored part a text, so both are compared as hex text.
        EXPECT_EQ(HexColorUtil::ToHexString(current->Colour()), garage().CarPartBeingCustomisedHexColour());
        const bool number = which == CarSkinPart::Number || which == CarSkinPart::NumberOutline;
        EXPECT_EQ(garage().CarNumberSection->activeSelf(), number);
        // Closed before the next round, otherwise the check that a click opens the picker would
        // pass on the one left open.
        garage().ShowColourPicker(false);
    }
}

TEST_F(Garage, LockedSkinsStayLockedAndANewSkinIsSeenAndWornWithOneClick)
{
    // The first Easy cup of the B-Mods is won; a free skin stored as locked by mistake.
    prefs().UnlockCustomSkinForCompletingCup(CarTypes::BMod, GameConstants::CareerDifficultyLevel::Easy);
    // Written straight into the stored states, past the unlock code, before the garage is opened
    // and reads them.
    prefs().Prefs.Cars.BModCustomSkinsProgression[3] = SkinState::Locked;
    OpenGarage(CarTypes::BMod, true);
    const auto& buttons = garage().SkinElements();
    ASSERT_GE(buttons.size(), 21u);
    // The list may hold more buttons than the class has skins; the spare ones are inactive, so
    // only active ones are counted.
    EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), [](const auto& b) { return b->gameObject().activeSelf(); }), 21);
    // The three flags are, in order, the skin's picture, the "new" label and the lock.
    const auto look = [](const CarSkinButtonElement& b) {
        return std::array<bool, 3>{b.CarSkinImage->gameObject().activeSelf(), b.NewLabelImage->gameObject().activeSelf(),
                                   b.SkinLockedImage->gameObject().activeSelf()};
    };
    EXPECT_EQ(buttons[8]->State(), SkinState::New);
    EXPECT_EQ(look(*buttons[8]), (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(buttons[10]->State(), SkinState::Locked);
    EXPECT_EQ(look(*buttons[10]), (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(buttons[3]->State(), SkinState::New);
    // Opening the garage corrects the stored state as well, not just what the button shows.
    EXPECT_EQ(prefs().GetProgressionDataForCustomSkin(3, CarTypes::BMod), SkinState::New);

    // A locked skin changes nothing on the car and says what unlocks it.
    const std::string before = skin(CarTypes::BMod).CustomSkinName;
    Do(ui::TestDriver::Click(ui::PathOf(buttons[10]->gameObject())));
    EXPECT_EQ(skin(CarTypes::BMod).CustomSkinName, before);
    EXPECT_TRUE(screens().BottomBarUIInstance->InfoText->gameObject().activeInHierarchy());

    // The new one: seen, stored and worn at once.
    Do(ui::TestDriver::Click(ui::PathOf(buttons[8]->gameObject())));
    EXPECT_EQ(buttons[8]->State(), SkinState::None);
    EXPECT_EQ(look(*buttons[8]), (std::array<bool, 3>{true, false, false}));
    // A button's position in the list is also its position in DefaultCustomSkinUnlocks, which
    // gives the skin's name.
    EXPECT_EQ(skin(CarTypes::BMod).CustomSkinName, zorvex::EnumName(GameConstants::DefaultCustomSkinUnlocks[8].first));
    const nlohmann::json file = StoredFile();
    EXPECT_EQ(file["Cars"]["BModCustomSkinsProgression"][8], "None");
    // The cup unlocked skin 9 too. It stays New, because a click marks only the clicked skin as
    // seen.
    EXPECT_EQ(file["Cars"]["BModCustomSkinsProgression"][9], "New");
}

TEST_F(Garage, AFingerAppliesTheSwatchItPressesAndEachOneItSlidesOntoThenLifts)
{
    OpenGarage(CarTypes::AMod, true);
    Do(ui::TestDriver::Click(kGarage + "CarPartButtonsSection/HoodColourButton"));
    ColourPicker& picker = *garage().ColourPickerRef;
    // Returns a copy, so the value kept below does not change along with the record.
    const auto hood = [this] { return skin(CarTypes::AMod).HoodColor; };
    const std::string stored = hood();

    // Hovering (no press) applies nothing.
    ui::RebuildLayouts();
    const auto centre = [](const std::string& path) {
        const auto* rect = ui::FindByPath(path)->GetComponent<ui::RectTransform>();
        // The rectangle's centre is in the element's own coordinates and must be mapped to the
        // screen before it can serve as a pointer position.
        return rect->LocalToScreen().Apply(rect->rect().center());
    };
    ui::EventSystem::current()->PointerHover(7, centre(Swatch(7)));
    EXPECT_EQ(hood(), stored);

    Do(ui::TestDriver::Press(Swatch(2)));
    EXPECT_EQ(hood(), "#FF0000");
    EXPECT_TRUE(picker.ColourSelectionTransform->gameObject().activeSelf());
    Do(ui::TestDriver::SlideTo(Swatch(5)));
    // The finger is still down. This flag is what separates sliding onto a swatch, which applies
    // it, from hovering, which does not.
    EXPECT_TRUE(picker.CanPickColour);
    EXPECT_EQ(hood(), "#902121");
    EXPECT_EQ(picker.LastColourSelected(), picker.Swatches()[5].get());
    EXPECT_EQ(garage().HoodColourButton->ColourIconImage->color, HexColorUtil::FromHexString("#902121"));
    Do(ui::TestDriver::ReleaseHere());
    EXPECT_FALSE(picker.CanPickColour);
    EXPECT_FALSE(picker.ColourSelectionTransform->gameObject().activeSelf());
    EXPECT_EQ(hood(), "#902121");
    // The record is found by position: entry 3 belongs to the A-Mod, so a new order of the stored
    // list breaks this check.
    EXPECT_EQ(StoredFile()["Cars"]["CarTypeSkin"][3]["HoodColor"], "#902121");
}

TEST_F(Garage, AControllerTogglesTheSkinKindMovesOverSwatchesAppliesByClickAndEditsADigit)
{
    CF2KVDManager& input = *CF2KVDManager::Instance();
    input.ConnectedControllerType = GameConstants::ExternalControllerType::Xbox;
    OpenGarage(CarTypes::StreetStock, false);
    // The test calls the garage's controller hooks directly, so it covers what they do and not
    // which pad button triggers them.
    ControllerScreenCalls& calls = input.screenCalls;
    ASSERT_FALSE(garage().IsInCustomMode());
    calls.garageToggleSkinType();
    // The strip eases after a change of skin kind just as it does on opening, so the same wait is
    // needed.
    world.RunFor(0.6f);
    ASSERT_TRUE(garage().IsInCustomMode());
    EXPECT_TRUE(skin(CarTypes::StreetStock).HasCustomSkin);

    garage().NumberColourButton->CarPartButton->onClick.Invoke();
    ASSERT_TRUE(calls.garageSubMenuOpen());
    const std::string stored = skin(CarTypes::StreetStock).NumberColor;
    // Moving over a swatch only moves the marker; a click applies it.
    Do(ui::TestDriver::Select(Swatch(11)));
    EXPECT_EQ(skin(CarTypes::StreetStock).NumberColor, stored);
    EXPECT_TRUE(garage().ColourPickerRef->ColourSelectionTransform->gameObject().activeSelf());
    // Submit takes no path: it acts on the swatch that Select has just focused.
    ui::TestDriver::Submit();
    EXPECT_EQ(skin(CarTypes::StreetStock).NumberColor, "#FF33CC");
    EXPECT_EQ(garage().ColourPickerRef->LastColourSelected(), garage().ColourPickerRef->Swatches()[11].get());

    // A digit: a click starts its editing, up and down step it, back ends it, back again closes.
    CarNumberButtonElement& second = *garage().SecondCarNumber;
    const int digit = second.CarDigit;
    second.CarNumberButton->onClick.Invoke();
    EXPECT_TRUE(second.IsSelected());
    EXPECT_FALSE(garage().FirstCarNumber->CarNumberButton->interactable);
    EXPECT_TRUE(garage().CarNumberArrowsGo->activeSelf());
    calls.garageStepDigit(1);
    calls.garageStepDigit(1);
    calls.garageStepDigit(-1);
    // Two steps up and one down make one step up. From blank: 0, 1, then 0 again.
    EXPECT_EQ(second.CarDigit, carnumber::Step(digit, true));
    // Only the middle character is compared, so the zeros on both sides are mere filler. Format is
    // used because the stored text has a space for a blank, where Label would give "-".
    EXPECT_EQ(skin(CarTypes::StreetStock).CarNumberStr[1], carnumber::Format({0, second.CarDigit, 0})[1]);
    calls.garageSubMenuBack();
    EXPECT_FALSE(second.IsSelected());
    EXPECT_TRUE(garage().FirstCarNumber->CarNumberButton->interactable);
    EXPECT_TRUE(calls.garageSubMenuOpen());
    calls.garageSubMenuBack();
    EXPECT_FALSE(calls.garageSubMenuOpen());
    EXPECT_FALSE(garage().ColourPickerRef->ColourPickerGo->gameObject().activeSelf());
}

TEST_F(Garage, AnotherDriversAlternatesOpenOnHisBaseSkinAndAnAlternateIsStoredAndShownOnHisCard)
{
    OpenGarage(CarTypes::SuperLateModel, false);
    const auto& cards = garage().SkinElements();
    // Looks for a visible card of a driver not now on the car, with at least two alternates, as
    // the second one is picked below.
    const auto other = std::find_if(cards.begin(), cards.end(), [this](const auto& card) {
        return card->gameObject().activeSelf() && card->AlternateSkinCount > 1 && card->DriverRef != skin(CarTypes::SuperLateModel).Driver;
    });
    ASSERT_NE(other, cards.end());
    CarSkinButtonElement& card = **other;
    EXPECT_TRUE(card.HasAlternateSkinsIcon->gameObject().activeSelf());
    card.OnCarSkinButtonClicked();
    EXPECT_EQ(skin(CarTypes::SuperLateModel).Driver, card.DriverRef);
    EXPECT_EQ(skin(CarTypes::SuperLateModel).AlternateSkinIndex, -1);
    ASSERT_TRUE(garage().IsShowingSubMenu);
    EXPECT_TRUE(garage().AlternateSkinsAutoScrollRef->gameObject().activeSelf());
    EXPECT_FALSE(garage().PresetSkinsAutoScrollRef->gameObject().activeSelf());
    const auto& alternates = garage().AlternateSkinElements();
    // Element 0 is the base skin and the alternates follow, hence one more than the count. Element
    // n stands for alternate index n - 1, so element 2 is stored as 1.
    ASSERT_GE(alternates.size(), static_cast<std::size_t>(card.AlternateSkinCount + 1));

    alternates[2]->OnCarSkinButtonClicked(); // the driver's second alternate
    EXPECT_EQ(skin(CarTypes::SuperLateModel).AlternateSkinIndex, 1);
    EXPECT_FALSE(garage().IsShowingSubMenu);
    EXPECT_TRUE(garage().PresetSkinsAutoScrollRef->gameObject().activeSelf());
    EXPECT_EQ(card.CarSkinImage->sprite, GameConstants::DriverThumbnailResourcePath(card.DriverRef, CarTypes::SuperLateModel, 1));
    EXPECT_EQ(StoredFile()["Cars"]["CarTypeSkin"][1]["AlternateSkinIndex"], 1);
}

TEST_F(Garage, LeavingSendsTheSkinEventOnlyWhenTheSkinOnTheCarChanged)
{
    std::vector<std::string> events;
    prefs().EditNeighbours().sendAnalyticsEvent = [&events](const std::string& name, const nlohmann::json& parameters) {
        events.push_back(name + " " + parameters.dump());
    };
    OpenGarage(CarTypes::CrateLateModel, false);
    screens().ShowUI(Screen::HomeScreen);
    // A visit that changes nothing sends nothing; the second visit switches to the custom skin and
    // so sends one event.
    EXPECT_TRUE(events.empty());
    OpenGarage(CarTypes::CrateLateModel, true);
    screens().ShowUI(Screen::HomeScreen);
    ASSERT_EQ(events.size(), 1u);
    // The JSON library writes the keys in alphabetical order without spaces, whatever order they
    // were set in.
    EXPECT_EQ(events[0], R"(SelectedCustomSkin {"CarSkinType":"Custom","CustomSkinName":"CustomSkin1","SelectedCarType":"CrateLateModel"})");
}

TEST_F(Garage, APreviewTabChangePutsThePreviousClassBackInItsStoredSkinFirst)
{
    std::vector<std::tuple<GameConstants::Driver, CarTypes, int>> painted;
    auto& links = prefs().EditNeighbours();
    // The existing hook is kept and called from the recording one, so the cars are still painted.
    // It may be empty, hence the check before the call.
    const auto paint = links.setPresetCarTexture;
    links.setPresetCarTexture = [&](GameConstants::Driver d, CarTypes c, int a) {
        painted.emplace_back(d, c, a);
        if (paint) paint(d, c, a);
    };
    carPicker().CarSelected = CarTypes::AMod;
    ShowFromHome(Screen::CarSelection);
    // The preview is opened from the car selection, so that Back returns there.
    screens().ShowUI(Screen::Store);
    ASSERT_EQ(store().SelectedCar, CarTypes::AMod);
    ASSERT_GT(store().SkinElements().size(), 2u);
    Do(ui::TestDriver::Click(ui::PathOf(store().SkinElements()[2]->gameObject())));
    const auto looked = painted.back();
    EXPECT_EQ(std::get<1>(looked), CarTypes::AMod);
    // Cleared so that the first entry recorded from here on is the first paint the tab change
    // causes.
    painted.clear();

    store().ToggleTab(false); // to the crate late models
    ASSERT_EQ(store().SelectedCar, CarTypes::CrateLateModel);
    ASSERT_GE(painted.size(), 2u);
    const PlayerPreferences::CarData::SkinData& amod = skin(CarTypes::AMod);
    // Looking at a skin did not alter the stored record, so the record still says what the A-Mod
    // must be put back to.
    EXPECT_EQ(painted.front(), std::make_tuple(amod.Driver, CarTypes::AMod, amod.AlternateSkinIndex));
    EXPECT_EQ(std::get<1>(painted.back()), CarTypes::CrateLateModel);

    // Back: every class in its stored skin again.
    painted.clear();
    screens().TopBarUIInstance->OnBackButtonPressed();
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::CarSelection);
    for (const auto& [car, stored] : prefs().LastPresetSkinsSelected()) {
        // Searches from the end, because only the last paint of a class decides what its car
        // wears; earlier ones may differ.
        const auto last = std::find_if(painted.rbegin(), painted.rend(), [car](const auto& p) { return std::get<1>(p) == car; });
        ASSERT_NE(last, painted.rend()) << zorvex::EnumName(car);
        EXPECT_EQ(*last, std::make_tuple(stored->Driver, car, stored->AlternateSkinIndex));
    }
}

TEST_F(Garage, ThePreviewNamesTheSkinLookedAtByItsPartOfTheDriversNickname)
{
    std::vector<KVDDriver> records{{"Zorvex A-Mod", "Blue Moon|Red Sun", 30, 12, "", "", GameConstants::Driver::Zorvex_AMod, 3}};
    // The query holds the local records by reference and returns a view of them, so they must
    // outlive every call made while it is registered.
    GameConstants::SetRegisteredDriversQuery([&records] { return std::span<const KVDDriver>(records); });
    // The nickname is split at "|" and the alternate index picks the part. The base skin (-1) and
    // an index past the last part (2) both give an empty name.
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "Blue Moon"}, {1, "Red Sun"}, {2, ""}, {-1, ""}};
    for (const auto& c : cases) {
        store().SetPresetSkin(GameConstants::Driver::Zorvex_AMod, c.index, false);
        EXPECT_EQ(store().AlternateSkinText->text, "Zorvex A-Mod");
        EXPECT_EQ(store().AlternateSkinText2->text, c.name) << c.index;
    }
    // The query is shared by the whole program and must be removed before the records go out of
    // scope. The checks above are EXPECTs, which do not return early, so a failed one still
    // reaches this line.
    GameConstants::SetRegisteredDriversQuery({});
}

} // namespace
