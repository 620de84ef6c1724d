/*
 * Each update looks up a car's tag by its current race position, so no tag is ever bound to a car.
 * Init grows the pool, hides it and picks the tag height for the selected car; AddTracker
 * registers the cars, and UpdateData then chooses shaders and places the tags. Cleanup forgets the
 * cars but leaves the pool for the next Init. Cars registered before Init also count towards the
 * pool's size.
 */
#include "racescene/TrackerManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SwitchUserManager.h"
#include "platform/render/Camera.h"
#include "racescene/AIAPI.h"
#include "racescene/PlayerAPI.h"
#include "shell/ApplicationManager.h"
#include "shell/Localisation.h"

#include <algorithm>

void TrackerOHD::Awake()
{
    // Keeps the height set in the template, since SetPlayerName later changes only the width.
    if (MainOHDElementRectTransform) _nameplateSize = MainOHDElementRectTransform->sizeDelta;
}

void TrackerOHD::SetPlacementText(int placement)
{
    if (PlacementText) PlacementText->text = std::to_string(placement);
}

void TrackerOHD::SetPlayerName(const std::string& playerName)
{
    // An age-restricted console user sees no player's name on the tags.
    const std::string shown = SwitchUserManager::AgeRestricted() ? LocalisationManager::Translate("SwitchHiddenPlayerNameKey") : playerName;
    // UpdateData calls this for each visible tag on every pass; comparing the text as shown, after
    // the age rule, leaves the text and layout untouched until it changes.
    if (shown == _currentPlayerName) return;
    _currentPlayerName = shown;
    if (PlayerNameText) PlayerNameText->text = shown;
    // A name of 8 characters gives 8 * 7.5 + 70 = 130.
    _nameplateSize.x = static_cast<float>(shown.size()) * CHARACTER_WIDTH + MIN_NAMEPLATE_LENGTH;
    if (MainOHDElementRectTransform) MainOHDElementRectTransform->sizeDelta = _nameplateSize;
}

void TrackerOHD::SetAlpha(float value)
{
    if (MainOHDCanvasGroup) MainOHDCanvasGroup->alpha = value;
}

float TrackerOHD::alpha() const { return MainOHDCanvasGroup ? MainOHDCanvasGroup->alpha : 0.0f; }

void TrackerOHD::SetPosition(engine::Vector2 position)
{
    if (MainOHDElementRectTransform) MainOHDElementRectTransform->anchoredPosition = position;
}

void TrackerManager::Init()
{
    // Tag k shows place k; a race holds up to 21 cars, so the pool never has fewer tags than
    // the race has places (the tags are made here, before the race, never during it).
    const int wanted = std::max(PreloadOHDCount, static_cast<int>(TrackedObjects.size()) + 1);
    std::erase_if(TrackerOHDs, [](const engine::Ref<TrackerOHD>& tag) { return !tag; });
    // With PreloadOHDCount at 20 and 20 tracked cars, wanted is max(20, 21) = 21, the extra tag
    // covering the player's own place. A pool already that large adds nothing.
    while (static_cast<int>(TrackerOHDs.size()) < wanted && !TrackerOHDTemplate.empty()) {
        engine::GameObject& object = engine::Instantiate(TrackerOHDTemplate, &transform());
        object.transform().SetLocalScale(engine::Vector3::one);
        TrackerOHD* tag = object.GetComponent<TrackerOHD>();
        // The pool grows only when a tag is stored, so without this exit a template lacking the
        // component would keep the loop running forever.
        if (!tag) break;
        tag->SetPlacementText(static_cast<int>(TrackerOHDs.size()) + 1);
        TrackerOHDs.emplace_back(tag);
    }
    for (const auto& tag : TrackerOHDs) tag->SetAlpha(0.0f);

    const ApplicationManager* application = ApplicationManager::Instance();
    const GameConstants::CarTypes car = application ? application->CurrentSelectedCar() : GameConstants::CarTypes::SuperLateModel;
    // Also the height for car types not named below and for a race without an application.
    float offset = LateOffset;
    if (car == GameConstants::CarTypes::AMod || car == GameConstants::CarTypes::BMod) offset = ModifiedOffset;
    if (car == GameConstants::CarTypes::StreetStock) offset = StreetStockOffset;
    _trackerOffset = {0.0f, offset, 0.0f};
    _mainCamera = render::Camera::main();
}

void TrackerManager::AddTracker(AIAPI& trackedCar) { TrackedObjects.emplace_back(&trackedCar); }

void TrackerManager::Cleanup() { TrackedObjects.clear(); }

void TrackerManager::UpdateData()
{
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    const bool tagsOn = preferences ? preferences->Prefs.Settings.IsNameTagsOn : PlayerPreferences{}.Settings.IsNameTagsOn;
    // Position 1 is index 0. Positions outside the pool give null, as does a destroyed tag, so
    // callers check the result.
    const auto tagAt = [this](int position) -> TrackerOHD* {
        if (position < 1 || position > static_cast<int>(TrackerOHDs.size())) return nullptr;
        return TrackerOHDs[static_cast<std::size_t>(position - 1)].get();
    };
    if (tagsOn) {
        if (const PlayerAPI* player = PlayerAPI::Instance()) {
            // The player is not among the tracked cars, so nothing below refreshes the tag of this
            // place. After moving from fifth to fourth, tag 4 would otherwise keep the name of the
            // car just passed.
            if (TrackerOHD* own = tagAt(player->RacePosition())) own->SetAlpha(0.0f);
        }
        const std::size_t before = TrackedObjects.size();
        std::erase_if(TrackedObjects, [](const engine::Ref<AIAPI>& car) { return !car; });
        if (TrackedObjects.size() != before) {
            // The places moved with the car that left: every tag waits a frame.
            for (const auto& tag : TrackerOHDs) {
                if (tag) tag->SetAlpha(0.0f);
            }
            return;
        }
    }
    // Init may have run before a main camera existed, and the camera may have been destroyed
    // since, so it is looked up again here.
    if (!_mainCamera) _mainCamera = render::Camera::main();
    if (!_mainCamera) return;
    const render::Camera& camera = *_mainCamera;
    const engine::Vector3 cameraPosition = camera.transform().position();
    const ApplicationManager* application = ApplicationManager::Instance();
    const bool multiplayer = application && application->CurrentRaceMode == GameConstants::RaceType::MultiPlayer;
    // The tags sit in the manager's rectangle (the screen, in canvas units), from its lower left.
    const ui::RectTransform* area = GetComponent<ui::RectTransform>();
    const engine::Vector2 screen = area ? area->size() : ui::ScreenSize();
    for (const engine::Ref<AIAPI>& tracked : TrackedObjects) {
        // Destroyed cars are erased only while tags are on, so the list can still hold some here.
        // A position below 1 means the car has no place yet.
        if (!tracked || tracked->RacePosition() < 1) continue;
        AIAPI& car = *tracked;
        const engine::Vector3 position = car.transform().position();
        const float d = engine::Vector3::Distance(position, cameraPosition);
        // Runs before the name-tag setting is checked, so the outline works with tags off. A car
        // at exactly 7 m gets the dirt shader.
        if (multiplayer) {
            if (d < DISTANCE_TO_SWITCH_SHADER) {
                car.SetOutlineShader();
            } else {
                car.SetDirtShader();
            }
        }
        if (!tagsOn) continue;
        // A car placed beyond the pool has no tag.
        TrackerOHD* tag = tagAt(car.RacePosition());
        if (!tag) continue;
        // With the default curve a late model's tag sits 1.4 above the car at the camera and 2.8
        // at 90 m, which keeps it clear of the shrinking car.
        const engine::Vector3 anchor = position + _trackerOffset * YOffsetByDistanceCurve.Evaluate(d);
        const engine::Vector3 viewport = camera.WorldToViewportPoint(anchor);
        // A point behind the camera still projects to screen coordinates, so without this test its
        // tag would appear in front of the viewer.
        if (viewport.z < 0.0f) {
            tag->SetAlpha(0.0f);
            continue;
        }
        const float alpha = AlphaFalloffCurve.Evaluate(d);
        tag->SetAlpha(alpha);
        // Hidden tags skip the move and the text. A viewport point of (0.5, 0.5) on a 1920 x 1080
        // area becomes (960, 540).
        if (alpha > 0.0f) {
            tag->SetPosition({viewport.x * screen.x, viewport.y * screen.y});
            tag->SetPlayerName(car.ShortenedName());
        }
    }
}
