// The garage and the skin preview as a player reaches them from the home screen of a first start
// (an empty data folder): a custom B-Mod painted, numbered and lettered, stored exactly so; five
// skins looked at in the preview and left, with the preferences file untouched.
#include "app/SceneList.h"
#include "tests/app/ScriptText.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/HexColorUtil.h"
#include "frontend/GarageButtons.h"
#include "platform/render/Material.h"
#include "racescene/CarVisuals.h"
#include "racescene/PlayerAPI.h"
#include "racescene/visuals/CarNumberText.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

const std::string kGarage = "UIManager/ScreensCanvas/GarageUI/Background/";
const std::string kSwatches = kGarage + "ColourPicker/ColourPickerGo/ColourPickerContent/";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The clicks that step a digit from what it shows to the wanted one (each click one step up the
// cycle blank, 0, ..., 9, blank), as a player who reads the digit does it.
std::string StepDigit(const std::string& path, int from, int to)
{
    std::string steps;
    for (int digit = from; digit != to; digit = carnumber::Step(digit, true)) steps += "click " + path + "\n";
    return steps + "expect-text " + path + " " + carnumber::Label(to) + "\n";
}

// The game on an empty data folder at its home screen, the first-time flow taken away (it takes
// the first race elsewhere; it removes itself at its end).
struct FirstStart {
    engine::TestWorld world;
    FirstStart()
    {
        app::RegisterScenes();
        engine::SceneManager::LoadScene(app::FirstScene);
        std::string out;
        EXPECT_EQ(apptest::RunScriptText(world, "home", "wait-screen HomeScreen 20\n", out), 0) << out;
        UIManager& screens = *UIManager::Instance();
        if (screens.IsInFTUE()) engine::Destroy(screens.FtueUiInstance()->gameObject());
        world.RunFrame();
    }
    std::filesystem::path PrefsFile() const { return PlayerPreferencesManager::Instance()->FilePath(); }
};

TEST(GarageScript, ACustomBModPaintedNumberedAndLetteredIsStoredExactlySo)
{
    FirstStart game;
    const auto shown = carnumber::Parse(PlayerPreferencesManager::Instance()->GetSkinDataForCar(GameConstants::CarTypes::BMod)->CarNumberStr);
    const std::string script =
        "click UIManager/ScreensCanvas/HomeScreenUI/Background/GarageButton\n"
        "expect-screen CarSelection\n"
        "click UIManager/ScreensCanvas/CarSelectionUI/Background/BModSelection\n"
        "expect-screen GarageScreen\n"
        "expect-text " + kGarage + "CarModeViewParent/CarModelText B-Mod\n"
        "click " + kGarage + "SkinSection/CustomSkinTab\n"
        "expect-text " + kGarage + "CarModeViewParent/DriverNameText Custom Skin\n"
        "expect-hidden " + kGarage + "CarPartButtonsSection/WingColourButton\n"
        // The hood: a press on the bright red.
        "click " + kGarage + "CarPartButtonsSection/HoodColourButton\n"
        "expect-text " + kGarage + "ColourPicker/ColourPickerGo/CarPartTitleText Hood\n"
        "expect-hidden " + kGarage + "CarNumberSection\n"
        "pointer-down " + kSwatches + "2_CarPartColourElement\n"
        "pointer-up\n"
        "back\n"
        // The body: the finger slides from the blue over one swatch to a third.
        "click " + kGarage + "CarPartButtonsSection/BodyColourButton\n"
        "pointer-down " + kSwatches + "22_CarPartColourElement\n"
        "drag-enter " + kSwatches + "24_CarPartColourElement\n"
        "expect-shown " + kSwatches + "24_CarPartColourElement/ColourSelection\n"
        "pointer-up\n"
        "expect-hidden " + kSwatches + "24_CarPartColourElement/ColourSelection\n"
        "back\n"
        // The number: yellow, " 17" in the second font.
        "click " + kGarage + "CarPartButtonsSection/NumberColourButton\n"
        "expect-shown " + kGarage + "CarNumberSection\n"
        "pointer-down " + kSwatches + "72_CarPartColourElement\n"
        "pointer-up\n" +
        StepDigit(kGarage + "CarNumberSection/FirstCarNumber", shown[0], -1) +
        StepDigit(kGarage + "CarNumberSection/SecondCarNumber", shown[1], 1) +
        StepDigit(kGarage + "CarNumberSection/ThirdCarNumber", shown[2], 7) +
        "click " + kGarage + "CarNumberSection/NumberFont2Tab\n"
        "back\n"
        "expect-hidden " + kGarage + "ColourPicker/ColourPickerGo\n"
        "back\n"
        "expect-screen CarSelection\n";
    std::string out;
    ASSERT_EQ(apptest::RunScriptText(game.world, "garage", script, out), 0) << out;

    // The B-Mod's own record: its house driver kept, the default scheme, these colours, number
    // and font, the other colours as they were.
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "Driver": "Zorvex_BMod", "CarType": "BMod", "AlternateSkinIndex": -1, "CustomSkinName": "CustomSkin1",
        "CarNumberStr": " 17", "CarNumberFontIndex": 2, "HasCustomSkin": true,
        "HoodColor": "#FF0000", "RoofColor": "#336699", "BodyColor": "#3300CC", "DeckColor": "#99CCFF",
        "WingColor": "#003366", "SkirtColor": "#3399FF", "NoseColor": "#336699", "NumberColor": "#FFF200",
        "WheelCoverColor": "#8B8B8B", "NumberOutlineColor": "#000000"})");
    const nlohmann::json stored = nlohmann::json::parse(ReadFile(game.PrefsFile()));
    bool found = false;
    for (const auto& skin : stored["Cars"]["CarTypeSkin"]) {
        if (skin["CarType"] != "BMod") continue;
        EXPECT_EQ(skin, expected);
        found = true;
    }
    EXPECT_TRUE(found);

    // A hot lap in the B-Mod: the car wears the custom skin with these colours and number.
    const std::string setup = "UIManager/ScreensCanvas/RaceSetupUI/Background/";
    const std::string race = "click UIManager/BarsCanvas/TopBarUI/Bar/HomeButton\n"
                             "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n"
                             "click " + setup + "SelectCarButton\n"
                             "click UIManager/ScreensCanvas/CarSelectionUI/Background/BModSelection\n"
                             "click " + setup + "StartRaceButton\n"
                             "wait-scene CushinPushin 15\n"
                             "wait-screen InGame 5\n";
    ASSERT_EQ(apptest::RunScriptText(game.world, "race", race, out), 0) << out;
    const PlayerAPI* player = PlayerAPI::Instance();
    ASSERT_NE(player, nullptr);
    const CarVisuals& look = *player->PlayerCarVisuals;
    ASSERT_TRUE(look.HasCustomSkin());
    const auto colour = [&look](const char* property) {
        return HexColorUtil::ToHexString(look.CustomSkinMaterial()->GetColor(property).value_or(engine::Color::black));
    };
    EXPECT_EQ(colour("_RedMask1"), "#FF0000"); // the hood
    EXPECT_EQ(colour("_RedMask3"), "#3300CC"); // the body
    ASSERT_NE(look.LHSNumber, nullptr);
    EXPECT_EQ(look.LHSNumber->text, " 17");
}

TEST(GarageScript, APadTakesTheCustomTabPaintsByMarkerAndClickAndStepsADigit)
{
    FirstStart game;
    const std::string number = PlayerPreferencesManager::Instance()->GetSkinDataForCar(GameConstants::CarTypes::StreetStock)->CarNumberStr;
    const std::string script =
        "pad-connect\n"
        "click UIManager/ScreensCanvas/HomeScreenUI/Background/GarageButton\n"
        "click UIManager/ScreensCanvas/CarSelectionUI/Background/StreetStockSelection\n"
        "expect-screen GarageScreen\n"
        "wait 0.6\n"
        // The right shoulder: the custom skin.
        "pad rightshoulder\n"
        "wait 0.6\n"
        "expect-shown " + kGarage + "CarPartButtonsSection/WingColourButton\n"
        "select " + kGarage + "CarPartButtonsSection/HoodColourButton\n"
        "pad a\n"
        "wait 0.3\n"
        // Moving onto a swatch moves the marker; A applies it; B closes the picker.
        "select " + kSwatches + "2_CarPartColourElement\n"
        "expect-shown " + kSwatches + "2_CarPartColourElement/ColourSelection\n"
        "pad a\n"
        "pad b\n"
        "expect-hidden " + kGarage + "ColourPicker/ColourPickerGo\n"
        "wait 0.3\n"
        // The number: A on a digit edits it, up steps it, B ends the editing, B again closes.
        "select " + kGarage + "CarPartButtonsSection/NumberColourButton\n"
        "pad a\n"
        "wait 0.3\n"
        "select " + kGarage + "CarNumberSection/FirstCarNumber\n"
        "pad a\n"
        "expect-disabled " + kGarage + "CarNumberSection/SecondCarNumber\n"
        "pad dpup\n"
        "pad b\n"
        "expect-interactable " + kGarage + "CarNumberSection/SecondCarNumber\n"
        "pad b\n"
        "expect-hidden " + kGarage + "ColourPicker/ColourPickerGo\n";
    std::string out;
    ASSERT_EQ(apptest::RunScriptText(game.world, "pad", script, out), 0) << out;
    const auto& skin = *PlayerPreferencesManager::Instance()->GetSkinDataForCar(GameConstants::CarTypes::StreetStock);
    EXPECT_TRUE(skin.HasCustomSkin);
    EXPECT_EQ(skin.HoodColor, "#FF0000");
    auto digits = carnumber::Parse(number);
    digits[0] = carnumber::Step(digits[0], true);
    EXPECT_EQ(skin.CarNumberStr, carnumber::Format(digits));
}

TEST(GarageScript, FiveSkinsLookedAtInThePreviewLeaveThePreferencesFileAsItWas)
{
    FirstStart game;
    const std::string before = ReadFile(game.PrefsFile());
    const std::string grid = "UIManager/ScreensCanvas/StoreUI/Background/StoreBg/StoreScrollRect/Viewport/Content/";
    const std::string script =
        "click UIManager/ScreensCanvas/HomeScreenUI/Background/GarageButton\n"
        "click UIManager/ScreensCanvas/CarSelectionUI/Background/StoreButton\n"
        "expect-screen Store\n"
        "click " + grid + "1_StoreSkinButtonElement\n"
        "click " + grid + "2_StoreSkinButtonElement\n"
        "click UIManager/ScreensCanvas/StoreUI/Background/StoreBg/AModTab\n"
        "click " + grid + "0_StoreSkinButtonElement\n"
        "click " + grid + "3_StoreSkinButtonElement\n"
        "click " + grid + "4_StoreSkinButtonElement\n"
        "click UIManager/BarsCanvas/TopBarUI/Bar/BackButton\n"
        "expect-screen CarSelection\n";
    std::string out;
    ASSERT_EQ(apptest::RunScriptText(game.world, "preview", script, out), 0) << out;
    EXPECT_EQ(ReadFile(game.PrefsFile()), before);
}

} // namespace
