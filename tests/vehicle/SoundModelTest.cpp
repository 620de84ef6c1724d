// The package's car sound: its sources, the pitch and volume rules of its layers (every volume
// kept within 0..1), the tyre bumps' rate limit, crashes, the pause, and the extra layers.
#include "vehicle/TavroSoundController.h"

#include "platform/audio/AudioSourceComponent.h"
#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroWheel.h"

#include <gtest/gtest.h>

namespace {

// Builds a clip in memory with a constant sample value. At 1000 samples a second the default 0.5 s
// is 500 samples; the length matters because the crash interval is taken from it.
audio::ClipPtr Clip(const char* name, float seconds = 0.5f)
{
    auto clip = std::make_shared<audio::AudioClip>();
    clip->name = name;
    clip->sampleRate = 1000;
    clip->samples.assign(static_cast<std::size_t>(seconds * 1000.0f), 0.1f);
    return clip;
}

// A car with two wheels, a drivetrain the test sets by hand and a sound controller with every
// clip of its fixed layers; nothing of it moves.
struct SoundCar {
    SoundCar()
    {
        engine::GameObject& car = engine::GameObject::Create("Car");
        // Inactive until the clips are assigned and the hook is subscribed, since sources are
        // created only for clips that are present at the start.
        car.SetActive(false);
        car.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        hub = &car.AddComponent<TavroCarControllInput>();
        hub->SetEnabled(false); // the test sets what the hub reports
        drivetrain = &car.AddComponent<TavroDrivetrain>();
        drivetrain->SetEnabled(false);
        // The hub's own step is off, so the drivetrain, the top speed and the wheels are linked by
        // hand here.
        hub->drivetrain = drivetrain;
        hub->topSpeed = 20.0f;
        for (const float x : {-0.8f, 0.8f}) {
            engine::GameObject& w = engine::GameObject::Create("Wheel", &car.transform());
            w.transform().SetLocalPosition({x, 0.3f, 1.2f});
            auto& wheel = w.AddComponent<TavroWheel>();
            wheel.SetEnabled(false);
            hub->wheels.emplace_back(&wheel);
        }
        sound = &car.AddComponent<TavroSoundController>();
        // Walks pairs of a clip field's address and a name, so writing through the pointer fills
        // the controller itself. The siren's clip is not in the list and stays empty.
        for (auto [clip, name] : {std::pair{&sound->engine, "engine"}, {&sound->wind, "wind"}, {&sound->breakSound, "brake"},
                                  {&sound->gravel, "gravel"}, {&sound->grass, "grass"}, {&sound->gears, "gears"},
                                  {&sound->tireBump, "bump"}, {&sound->crashLowSpeedSound, "crash low"},
                                  {&sound->crashHighSpeedSound, "crash high"}, {&sound->turbo, "turbo"}}) {
            *clip = Clip(name);
        }
        // Subscribed before the car is activated, or the sources made at the start would go
        // unrecorded. The callback captures this fixture's address, so a SoundCar must stay where
        // it was built.
        created = TavroSoundController::OnAudioSourceCreated.Subscribe(
            [this](audio::AudioSourceComponent& source) { names.push_back(source.gameObject().name); });
        car.SetActive(true);
        world.RunFrame();
    }
    // A source that was never created reads as -1, outside the range of volumes, so the
    // expectation fails instead of a null pointer being followed.
    float Volume(const TavroSoundController::Source& source) const { return source ? source->volume() : -1.0f; }
    float Pitch(const TavroSoundController::Source& source) const { return source ? source->pitch() : -1.0f; }

    engine::TestWorld world;
    engine::Ref<TavroCarControllInput> hub;
    engine::Ref<TavroDrivetrain> drivetrain;
    engine::Ref<TavroSoundController> sound;
    std::vector<std::string> names;
    // The last member, so it is destroyed first and the callback cannot outlive the list of names
    // it writes to.
    engine::Event<audio::AudioSourceComponent&>::Subscription created;
};

TEST(SoundModel, EachLayerWithAClipGetsAChildSourceAnnouncedThroughTheHook)
{
    SoundCar car;
    // The bump name appears twice because each of the two wheels gets its own source under the
    // same name.
    const std::vector<std::string> expected{"audioEngine", "audioWind", "audioBreakSound", "audioGravel", "audioGrass Sound",
                                            "audioCrash", "audiogears", "audioTireBump1", "audioTireBump1"};
    for (const std::string& name : expected) {
        EXPECT_NE(std::find(car.names.begin(), car.names.end(), name), car.names.end()) << name;
    }
    // The search above would accept one bump source for both entries and would not notice extras;
    // the count of nine settles both.
    EXPECT_EQ(car.names.size(), expected.size()) << "no clip, no source (no turbo without boost pressure)";
    EXPECT_TRUE(car.sound->GetEngineSource()->IsPlaying()) << "loops play from the start";
    EXPECT_FALSE(car.sound->GetCrashSource()->IsPlaying()) << "one-shots wait";
    EXPECT_EQ(car.sound->GetTireBumpSource().size(), 2u);
    EXPECT_FLOAT_EQ(car.sound->crashTime, 0.5f) << "the longer crash clip";
}

TEST(SoundModel, PitchAndVolumeFollowTheEngineSpeedAndStayWithinOne)
{
    struct Case {
        float rpm, multiplier, pitch, volume;
    };
    // Pitch is 0.5 + 1.3 x rpm / maxRPM and volume 0.4 + 0.6 x the same ratio. At 3500 of 7000
    // that gives 1.15 and 0.7. The last case multiplies a full volume by 3 and must still give 1.
    for (const Case& c : {Case{0.0f, 1.0f, 0.5f, 0.4f}, Case{3500.0f, 1.0f, 1.15f, 0.7f}, Case{7000.0f, 1.0f, 1.8f, 1.0f},
                          Case{7000.0f, 3.0f, 1.8f, 1.0f}}) {
        SoundCar car;
        car.drivetrain->maxRPM = 7000.0f;
        car.drivetrain->rpm = c.rpm;
        car.sound->engineVolumeMultiplier = c.multiplier;
        // Called directly so that the rpm and the multiplier just written are what the source
        // reflects.
        car.sound->engineSoundUpdate();
        EXPECT_NEAR(car.Pitch(car.sound->engineSource), c.pitch, 1e-5f) << c.rpm;
        EXPECT_NEAR(car.Volume(car.sound->engineSource), c.volume, 1e-5f) << c.rpm << " x" << c.multiplier;
    }
    // Without an idle speed the engine fades by 0.01 a frame.
    SoundCar car;
    car.drivetrain->minRPM = 0.0f;
    car.sound->GetEngineSource()->SetVolume(1.0f);
    // Forty steps of 0.01 take the volume from 1 to 0.6. The hundred that follow would reach -0.4
    // without the lower limit.
    for (int i = 0; i < 40; ++i) car.sound->engineSoundUpdate();
    EXPECT_NEAR(car.Volume(car.sound->engineSource), 0.6f, 1e-4f);
    for (int i = 0; i < 100; ++i) car.sound->engineSoundUpdate();
    EXPECT_FLOAT_EQ(car.Volume(car.sound->engineSource), 0.0f) << "never below silence";
}

TEST(SoundModel, WindBrakeSurfaceAndTurboLayers)
{
    SoundCar car;
    car.hub->carSpeed = 10.0f; // half the top speed
    // The frame works out the speed ratio, 10 / 20 = 0.5, which the wind and the brake layers then
    // use.
    car.world.RunFrame();
    EXPECT_FLOAT_EQ(car.sound->speedRatio, 0.5f);
    EXPECT_NEAR(car.Pitch(car.sound->windSource), 0.5f * 1.3f + 0.5f, 1e-5f);
    EXPECT_NEAR(car.Volume(car.sound->windSource), 0.5f, 1e-5f);

    car.hub->actualBrake = 1.0f;
    car.sound->BreakSoundUpdate();
    EXPECT_NEAR(car.Volume(car.sound->breakSoundSource), 0.8f * 0.5f + 0.2f, 1e-5f);
    EXPECT_TRUE(car.sound->braking);
    // Releasing the brake does not cut the sound: it stood at 0.6 and one update takes off 0.01.
    car.hub->actualBrake = 0.0f;
    car.sound->BreakSoundUpdate();
    EXPECT_NEAR(car.Volume(car.sound->breakSoundSource), 0.59f, 1e-5f) << "falls by 0.01 a frame";

    car.hub->onGround = true;
    car.hub->gravelSound = true;
    car.hub->carSpeed = 1.0f;
    // Written by hand, because no frame runs between here and the update to work it out from the
    // speed. A ratio of 0.05 is low enough for the floor of 0.5 to decide the volume.
    car.sound->speedRatio = 0.05f;
    car.sound->graveSoundUpdate();
    EXPECT_NEAR(car.Volume(car.sound->gravelSource), 0.5f, 1e-5f) << "the floor while moving";
    EXPECT_NEAR(car.Pitch(car.sound->gravelSource), 0.5f, 1e-5f);
    // The surface flags stay set, so only the near-zero speed takes the floor away.
    car.hub->carSpeed = 0.05f;
    car.sound->speedRatio = 0.0f;
    car.sound->graveSoundUpdate();
    EXPECT_FLOAT_EQ(car.Volume(car.sound->gravelSource), 0.0f) << "no floor at a standstill";

    // The turbo at full throttle: (0.3 + 0.6) - 0.1.
    car.drivetrain->PSI = 10.0f;
    // The start made no turbo source because there was no boost pressure then. Raising it
    // afterwards does not add one, so the test creates it.
    car.sound->turboSource = car.sound->CreateAudioSource(car.sound->turbo, true, 0.0f, true, true, false, "Turbo");
    car.drivetrain->throttle = 1.0f;
    car.sound->turboSounsUpdate();
    EXPECT_NEAR(car.Volume(car.sound->turboSource), 0.8f, 1e-5f);
}

TEST(SoundModel, AWheelBumpsAtMostEveryTenthOfASecondAndCrashesKeepTheirInterval)
{
    SoundCar car;
    TavroWheel& left = *car.hub->wheels[0];
    TavroWheel& right = *car.hub->wheels[1];
    // Lets more than a tenth of a second pass first, so the rate limit cannot hold back the first
    // bump.
    car.world.RunFor(0.2f);
    // The wheels' own steps are off, so this ratio stays high and every frame is a candidate for a
    // bump. Only the time limit then decides how often one plays.
    left.compresionRatio = 5.0f;
    right.compresionRatio = 5.0f;
    const auto plays = [&car](std::size_t i) { return car.sound->GetTireBumpSource()[i]->oneShotCount(); };
    car.world.RunFrame();
    EXPECT_EQ(plays(0), 1);
    EXPECT_EQ(plays(1), 1) << "two wheels bump in the same frame on their own sources";
    EXPECT_NEAR(car.Volume(car.sound->GetTireBumpSource()[0]), 0.5f, 1e-5f) << "a landing at 5 per second: half volume";
    car.world.RunFor(0.05f);
    EXPECT_EQ(plays(0), 1);
    // About 0.15 s after the first bump, so exactly one more is due.
    car.world.RunFor(0.1f);
    EXPECT_EQ(plays(0), 2);

    left.Fx = 1000.0f;
    left.Fy = 1000.0f;
    left.normalForce = 2000.0f;
    // Dividing by this zero load would spoil the mean for both wheels, although the left one has a
    // valid share. The result must then be 0, a number that volumes can be worked out from.
    right.normalForce = 0.0f; // no load: the mean is no number
    car.sound->UpdateTireBumpSound();
    EXPECT_FLOAT_EQ(car.sound->tiresForce(), 0.0f);
    right.normalForce = 4000.0f;
    car.sound->UpdateTireBumpSound();
    EXPECT_FLOAT_EQ(car.sound->tiresForce(), 0.25f);

    // Keeps the first crash clear of any interval counted from the start.
    car.world.RunFor(1.0f);
    car.sound->Crash(0.9f);
    EXPECT_NEAR(car.Volume(car.sound->carAudio), 0.9f, 1e-5f) << "0.9 is still a low-speed crash";
    // Comes in the same frame as the first crash, inside the 0.5 s interval, so it is dropped and
    // not queued: the count stays at 1.
    car.sound->Crash(2.0f);
    EXPECT_EQ(car.sound->GetCrashSource()->oneShotCount(), 1) << "within the crash time";
    // 0.6 s is longer than the crash time of 0.5 s, so the next crash is let through.
    car.world.RunFor(0.6f);
    car.sound->Crash(2.0f);
    EXPECT_FLOAT_EQ(car.Volume(car.sound->carAudio), 1.0f) << "(0.5 x 2 + 0.5) x 1, kept within 1";
    EXPECT_EQ(car.sound->GetCrashSource()->oneShotCount(), 2);
}

TEST(SoundModel, APauseSilencesTheCarsLayersButNotTheSiren)
{
    SoundCar car;
    car.sound->policeSiren = Clip("siren");
    // The siren has no clip when the fixture starts, so its source has to be made here before the
    // hub switches it on.
    car.sound->policeSirenSource = car.sound->CreateAudioSource(car.sound->policeSiren, true, 0.0f, true, true, false, "Police Siren");
    car.hub->activatePoliceSiren = true;
    car.hub->carSpeed = 10.0f;
    car.world.RunFrame();
    // Shows that the wind was audible before the pause; otherwise silence afterwards would prove
    // nothing. It stands before the time scale is changed, so an early exit here leaves time
    // running.
    ASSERT_GT(car.Volume(car.sound->windSource), 0.0f);
    engine::Time::SetTimeScale(0.0f);
    car.world.RunFrame();
    EXPECT_FLOAT_EQ(car.Volume(car.sound->engineSource), 0.0f);
    EXPECT_FLOAT_EQ(car.Volume(car.sound->windSource), 0.0f);
    EXPECT_FLOAT_EQ(car.Volume(car.sound->policeSirenSource), 1.0f);
    // The time scale is set through a static call and not on this world, so it is put back for the
    // tests that run after this one.
    engine::Time::SetTimeScale(1.0f);
}

TEST(SoundModel, ExtraLayersPlayOnTheirEventsUnderTheirRepeatRules)
{
    SoundCar car;
    TavroSoundController::TavroAudioClips once;
    once.audio = Clip("brake once");
    once.events = {TavroSoundController::TavroAudioEvents::Braking};
    once.isPerNumberOfPlays = true;
    once.audioName = "Once";
    // The copies share the clip and the event and differ in the rule under test, so a difference
    // in play counts comes from that rule.
    TavroSoundController::TavroAudioClips interval = once;
    interval.isPerNumberOfPlays = false;
    interval.isTimeInterval = true;
    interval.timeInterval = 2.0f;
    interval.audioName = "Interval";
    TavroSoundController::TavroAudioClips looping = once;
    looping.loop = true;
    looping.audioName = "Loop";
    car.sound->extraAudioClips = {once, interval, looping};
    car.sound->Start(); // again, with the extra layers
    // Taken after the assignment, because the vector holds copies: the sources made by Start
    // belong to these elements, while the local layers above never get one.
    auto& layers = car.sound->extraAudioClips;

    car.hub->actualBrake = 1.0f;
    // The brake is held for the whole five seconds, which is one application. The interval layer
    // plays twice; had it also played at once, the plays at 2 s and 4 s would make three.
    car.world.RunFor(5.0f);
    EXPECT_EQ(layers[0].source->oneShotCount(), 1) << "once per brake application";
    EXPECT_EQ(layers[1].source->oneShotCount(), 2) << "at most every 2 s";
    EXPECT_EQ(layers[2].source->oneShotCount(), 0) << "a looping layer never plays by an event";
    car.hub->actualBrake = 0.0f;
    // One frame with the brake off must pass between the applications. Setting 0 and then 1
    // without it would look like one long press.
    car.world.RunFrame();
    car.hub->actualBrake = 1.0f;
    car.world.RunFrame();
    EXPECT_EQ(layers[0].source->oneShotCount(), 2) << "a new application plays again";
}

TEST(SoundModel, ASurfaceLayerIsHeardOnlyWhileAWheelTouchesItsMaterial)
{
    SoundCar car;
    auto gravel = std::make_shared<engine::PhysicMaterial>("Gravel", 0.8f);
    TavroSoundController::TavroAudioClips layer;
    layer.audio = Clip("gravel crunch");
    layer.loop = true;
    // The looping source is left running and is muted or unmuted, so it does not have to be
    // started again each time a wheel reaches the surface.
    layer.play = true;
    layer.events = {TavroSoundController::TavroAudioEvents::Physic_Material};
    layer.materialName = gravel;
    car.sound->extraAudioClips = {layer};
    car.sound->Start();
    const auto& source = car.sound->extraAudioClips.front().source;
    // The list holds positions in the extra layers. Start has now run twice, so a single 0 also
    // shows that nothing was added double.
    ASSERT_EQ(car.sound->audioWithMaterialsIndex, std::vector<int>{0});
    car.world.RunFrame();
    EXPECT_TRUE(source->mute()) << "no wheel on gravel";

    auto& ground = engine::GameObject::Create("Gravel").AddComponent<engine::BoxCollider>();
    ground.SetSharedMaterial(gravel);
    // Only the second wheel touches the gravel, so one wheel is enough and it need not be the
    // first. The wheel's step is off, so the contact lasts until it is reset below.
    car.hub->wheels[1]->hit1.collider = &ground;
    car.world.RunFrame();
    EXPECT_FALSE(source->mute());
    EXPECT_TRUE(source->IsPlaying());
    car.hub->wheels[1]->hit1.collider.Reset();
    car.world.RunFrame();
    EXPECT_TRUE(source->mute());
}

} // namespace
