/*
 * Loads the shipped sound manifest and the wave files on disk and checks that they are complete,
 * audible and fit for looping. The first test sends the manifest through LoadSoundManifest into a
 * fresh mixer and library and asks those two what arrived. The other tests read the wave files
 * directly, and the loop test takes its file list from the raw JSON that Manifest() returns. The
 * tests share nothing but the folder in kSounds.
 */
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/audio/SoundManifest.h"
#include "shell/SoundNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace audio {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(ZORVEX_ASSETS_DIR) / "sounds";

nlohmann::json Manifest()
{
    std::ifstream file(kSounds / "manifest.json");
    return nlohmann::json::parse(file);
}

TEST(SoundAssets, ManifestLoadsCompletelyAndNamesEverySound)
{
    Mixer mixer;
    SoundLibrary library(mixer);
    const ManifestLoad load = LoadSoundManifest(kSounds / "manifest.json", mixer, library);
    for (const std::string& failure : load.failures) {
        ADD_FAILURE() << failure;
    }
    // Walks the names of the enum itself, so an enumerator added without a sound group in the
    // manifest fails here.
    for (const auto& member : zorvex::EnumMembers<SoundNames>()) {
        EXPECT_TRUE(library.HasSoundGroup(member.name)) << member.name;
    }
    for (const char* parameter : {"Music", "VehicleSounds", "SFX", "UI"}) {
        EXPECT_EQ(mixer.GetFloat(parameter), 0.0f) << parameter;
    }
    EXPECT_EQ(mixer.FindMatchingGroups("VehicleSounds").size(), 1u);
    EXPECT_TRUE(library.IsPlaylistPlaying("RoomsMusicLoops"));
    for (const char* car : {"SuperLateModel", "AMod", "CrateLateModel", "BMod", "StreetStock"}) {
        EXPECT_NE(library.FindClip(std::string("Engine/") + car), nullptr) << car;
    }
}

TEST(SoundAssets, EveryFileParsesAndHasSound)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSounds)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        // Sums the sizes of the .wav files alone, for the limit of 10,000,000 bytes in all that is
        // checked after the loop.
        bytes += entry.file_size();
        const ClipPtr clip = LoadWav(entry.path());
        ASSERT_NE(clip, nullptr) << entry.path();
        EXPECT_EQ(clip->channels, 1) << entry.path();
        EXPECT_GT(clip->Length(), 0.005f) << entry.path();
        // The peak is taken from absolute values, so negative swings count too. A silent file
        // keeps 0 and fails the check against 0.1.
        float peak = 0.0f;
        for (float sample : clip->samples) {
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_GT(peak, 0.1f) << entry.path();
    }
    EXPECT_LT(bytes, 10u * 1000u * 1000u);
}

// A loop must not jump at its seam by more than it jumps anywhere inside.
TEST(SoundAssets, LoopsAreSeamless)
{
    const nlohmann::json manifest = Manifest();
    std::vector<std::string> loops = manifest["playlists"]["RoomsMusicLoops"]["files"];
    for (const auto& [name, file] : manifest["clips"].items()) {
        // (The car's one-shots are played once, not looped.)
        if (std::string(file).find("/oneshots/") == std::string::npos) loops.push_back(file);
    }
    loops.push_back(manifest["soundGroups"]["crowd"]["files"][0]);
    // Two music loops, five looping clips and one crowd loop are the least expected. A smaller
    // list would mean that the selection above missed files, and the checks below would pass
    // without seeing them.
    ASSERT_GE(loops.size(), 2u + 5u + 1u);
    for (const std::string& file : loops) {
        const ClipPtr clip = LoadWav(kSounds / file);
        ASSERT_NE(clip, nullptr) << file;
        const auto& s = clip->samples;
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        }
        // Playing on from the last sample to the first is one more step. With samples 0, 0.2, 0.1
        // the largest inner step is 0.2 and the seam is 0.1, which passes.
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << file;
        // A result of 0 from find means that the path starts with "music/". Such loops must last 8
        // s, the others 1 s.
        EXPECT_GE(clip->Length(), file.find("music/") == 0 ? 8.0f : 1.0f) << file;
    }
}

} // namespace
} // namespace audio
