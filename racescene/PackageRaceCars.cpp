/*
 * Supplies the racing package's car templates with two callbacks: one builds the game's car model
 * on the car, the other looks up its sound clips by name. Only the engine clip depends on the car
 * class.
 */
#include "racescene/PackageRaceCars.h"

#include "foundation/EnumReflection.h"
#include "racescene/visuals/CarModel.h"
#include "shell/AudioManager.h"
#include "vehicle/PackageCar.h"

#include <fmt/format.h>

namespace {

// The clips of the game's audio as the car is made; none without an audio manager.
PackageCarSounds GameSounds(GameConstants::CarTypes car)
{
    PackageCarSounds sounds;
    AudioManager* manager = AudioManager::Instance();
    // With no manager or mixer the set goes back with its default members, so a car can still be
    // built without audio.
    if (!manager || !manager->AudioMixerInstance) return sounds;
    const audio::SoundLibrary& library = manager->AudioMixerInstance->Library();
    // The clip name follows the enum's spelling, for example "Engine/SuperLateModel", so renaming
    // a class also means renaming its clip.
    sounds.engine = library.FindClip(fmt::format("Engine/{0}", zorvex::EnumName(car)));
    sounds.wind = library.FindClip("Car/Wind");
    sounds.skid = library.FindClip("Car/Skid");
    sounds.gravel = library.FindClip("Car/Gravel");
    sounds.grass = library.FindClip("Car/Grass");
    sounds.brake = library.FindClip("Car/Brake");
    sounds.gears = library.FindClip("Car/Gear");
    sounds.tireBump = library.FindClip("Car/TireBump");
    sounds.startEngine = library.FindClip("Car/StartEngine");
    sounds.crashLow = library.FindClip("Car/CrashLow");
    sounds.crashHigh = library.FindClip("Car/CrashHigh");
    return sounds;
}

} // namespace

void RegisterPackageRaceCars()
{
    RegisterPackageCarTemplates([](engine::GameObject& car, GameConstants::CarTypes type) { BuildCarModel(car, type); },
                                GameSounds);
}
