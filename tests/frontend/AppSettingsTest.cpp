// The settings screen: volumes written when the screen is left (and when the game quits on it),
// the contact form's e-mail rule and the support e-mail's escaping, and the audio tab reached from
// the home screen as a player does.
#include "tests/frontend/FrontEndFixture.h"

#include "frontend/AppSettingsUI.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace {

// Parsing runs with exceptions off, so a missing or broken file yields a discarded value that is
// not an object, and the caller gets an empty object. A later value(name, -1) then returns -1 and
// the expectation fails with a readable number instead of a throw.
nlohmann::json StoredSettings(const std::filesystem::path& file)
{
    std::ifstream in(file);
    const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    return stored.is_object() && stored.contains("Settings") ? stored["Settings"] : nlohmann::json::object();
}

class AppSettings : public FrontEndTest {
protected:
    // The cast on a reference throws if the screen instance is of another type, so a wrong
    // instance can't be used by mistake.
    AppSettingsUI& settings() { return dynamic_cast<AppSettingsUI&>(*screens().AppSettingsUIInstance); }
    // Reads the file again on every call, so it shows what is on disk and not what the preferences
    // hold in memory.
    nlohmann::json Stored() { return StoredSettings(prefs().FilePath()); }
};

TEST_F(AppSettings, AVolumeIsAppliedAtOnceAndWrittenWhenTheScreenIsLeftOrTheGameQuitsOnIt)
{
    ShowFromHome(UIManager::UIScreen::AppSettingsScreen);
    EXPECT_EQ(settings().OpenTab(), AppSettingsUI::Tab::General);
    settings().Tabs[1]->SetIsOn(true);
    ASSERT_EQ(settings().OpenTab(), AppSettingsUI::Tab::Audio);
    // Writes the preferences before the sliders move, so that a later 40 in the file can only come
    // from leaving the screen.
    prefs().SaveToDisk();
    settings().MusicVolumeSlider->SetValue(40.0f);
    settings().UIVolumeSlider->SetValue(55.0f);
    EXPECT_FLOAT_EQ(prefs().Prefs.Settings.MusicVolume, 40.0f);
    // The slider alone does not write the file.
    EXPECT_NE(Stored().value("MusicVolume", -1.0f), 40.0f);
    // Leaving through the top bar is what triggers the write; both moved volumes must arrive, not
    // just the last one.
    screens().TopBarUIInstance->OnBackButtonClicked();
    EXPECT_EQ(screens().CurrentUIScreen(), UIManager::UIScreen::HomeScreen);
    EXPECT_FLOAT_EQ(Stored().value("MusicVolume", -1.0f), 40.0f);
    EXPECT_FLOAT_EQ(Stored().value("UIVolume", -1.0f), 55.0f);

    // Quitting while the screen shows keeps what was moved on it.
    ShowFromHome(UIManager::UIScreen::AppSettingsScreen);
    settings().Tabs[1]->SetIsOn(true);
    // The slider is filled from the stored preference when the screen is shown again, so it comes
    // back at 40.
    EXPECT_FLOAT_EQ(settings().MusicVolumeSlider->value(), 40.0f);
    settings().SFXVolumeSlider->SetValue(30.0f);
    // Calls the quit handler directly while the screen is still open, so no screen change can have
    // done the saving.
    settings().OnApplicationQuit();
    EXPECT_FLOAT_EQ(Stored().value("SFXVolume", -1.0f), 30.0f);
    // Default puts every volume back to 100.
    settings().DefaultAudioButton->onClick.Invoke();
    // This volume was 30 a moment ago, so 100 proves the reset.
    EXPECT_FLOAT_EQ(prefs().Prefs.Settings.SFXVolume, 100.0f);
    EXPECT_FLOAT_EQ(prefs().Prefs.Settings.VehicleSoundsVolume, 100.0f);
}

TEST_F(AppSettings, TheContactFormNamesWhatIsWrongWithTheAddressAndNeedsAnAddressAndADescription)
{
    struct Case {
        const char* email;
        const char* message;
    };
    // The rule wants one @, no spaces and a dotted ending: "ann@example" has no dot and fails,
    // "example.co" passes. It also refuses the long ending "museum" and accepts a numeric address.
    // An empty message means the address is accepted.
    const Case cases[] = {
        {"", "Email address is required"},
        {"ann@example", "Invalid email address"},
        {"ann@@example.com", "Invalid email address"},
        {"ann racer@example.com", "Invalid email address"},
        {"ann@example.museum", "Invalid email address"},
        {"ann@example.com", ""},
        {"ann.racer+zv2@mail.example.co", ""},
        {"ann@10.0.0.1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppSettingsUI::EmailValidationMessage(c.email), c.message) << c.email;
    }
    ShowFromHome(UIManager::UIScreen::AppSettingsScreen);
    // The contact form sits on the fourth tab, index 3.
    settings().Tabs[3]->SetIsOn(true);
    settings().EmailField->SetText("");
    settings().DescriptionField->SetText("The car flips at the start.");
    // The description is filled in, so the empty address alone must be what blocks the form.
    EXPECT_FALSE(settings().IsFormValid());
    EXPECT_TRUE(settings().EmailValidationMsgText->gameObject().activeSelf());
    // An address the rule refuses still makes the form sendable: both fields hold text.
    settings().EmailField->SetText("ann@example");
    EXPECT_EQ(settings().EmailValidationMsgText->text, "Invalid email address");
    EXPECT_TRUE(settings().IsFormValid());
}

TEST_F(AppSettings, TheSupportEmailEscapesItsSubjectAndBody)
{
    ShowFromHome(UIManager::UIScreen::AppSettingsScreen);
    settings().Tabs[3]->SetIsOn(true);
    settings().DescriptionField->SetText("Lap 2 & 3: car+trailer?");
    const std::string mail = settings().SupportMailTo();
    EXPECT_EQ(mail.rfind("mailto:", 0), 0u) << mail;
    // Traced by character: space becomes %20, & becomes %26, the colon %3A, + becomes %2B and ?
    // becomes %3F. A raw & would end the body and start another field of the link.
    EXPECT_NE(mail.find("&body=Lap%202%20%26%203%3A%20car%2Btrailer%3F"), std::string::npos) << mail;
    EXPECT_EQ(mail.find(' '), std::string::npos) << mail;
    // Rules out form-style encoding, where a space turns into a plus; in a mailto link that plus
    // would show up in the text.
    EXPECT_EQ(mail.find('+'), std::string::npos) << mail;
}

// The game itself on a returning player's folder: Settings, Audio, a volume, Back.
TEST(AppSettingsFromHome, AVolumeMovedOnTheAudioTabIsInThePreferencesAfterGoingBack)
{
    // This world only lends its data folder; the game under test runs as a separate process with
    // that folder as its own.
    engine::TestWorld world;
    const std::filesystem::path data = world.dataFolder();
    std::filesystem::copy_file(std::filesystem::path(ZORVEX_SOURCE_DIR) / "tests/shell/data/PlayerPrefs.json", data / "PlayerPrefs.json",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string root = "UIManager/ScreensCanvas/AppSettingsUI/Background/";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the game starts and reads it. It holds nine commands, counting each wait and
    // expectation, which is the number the output must report below.
    std::ofstream(data / "audio.script") << "wait-screen HomeScreen 20\nwait 1.5\n"
                                            "click UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n"
                                            "click UIManager/ScreensCanvas/HomeScreenUI/Background/SettingsButton\n"
                                            "expect-screen AppSettingsScreen\n"
                                            "click " + root + "SettingsTabs/AudioTab\n"
                                            "slider " + root + "AudioBg/MusicVolumeSlider 35\n"
                                            "back\nexpect-screen HomeScreen\n";
    // The command goes through a shell, hence the quotes around the paths. Standard error is
    // dropped, so only standard output is searched and shown on failure.
    const std::string command = "ZORVEX_DATA_DIR='" + data.string() + "' " + ZORVEX_BINARY + " --headless --offline --script '" +
                                (data / "audio.script").string() + "' 2>/dev/null";
    std::string out;
    int code = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        // Output is read to its end before the pipe is closed, so the game can't stall on a full
        // pipe.
        std::array<char, 256> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        // pclose gives a wait status, not an exit code. It is decoded here, and a game killed by a
        // signal, like a pipe that never opened, leaves -1 and fails the check.
        const int status = ::pclose(pipe);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("all 9 actions held"), std::string::npos) << out;
    // Read after the process has ended, so the 35 must have reached the file and not just the
    // game's memory.
    EXPECT_FLOAT_EQ(StoredSettings(data / "PlayerPrefs.json").value("MusicVolume", -1.0f), 35.0f);
}

} // namespace
