/*
 * Builds the end-of-cup scene on load and runs its screen. The builder creates the objects and
 * hands them to the screen's fields, and the screen fills in the texts when it is enabled. The
 * career status decides between the won and the placement view, and it is read again when the
 * player leaves. It must therefore keep its value while the screen is open, or the exit would not
 * match the view shown.
 */
#include "frontend/EndOfCareerScreen.h"

#include "foundation/CareerModeManager.h"
#include "foundation/TimingHelpers.h"
#include "frontend/CarRenderTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "racescene/RaceHelpers.h"
#include "shell/Localisation.h"
#include "shell/SceneConstants.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

#include <cmath>

using GameConstants::CareerDifficultyLevel;
using Status = CareerModeManager::CareerStatus;


// ---- Animation ----

void EndOfCareerAnimator::Update()
{
    // The scale runs between 0.94 and 1.06 around the normal size. With Period at 1.5 it peaks at
    // 0.375, is back to 1.0 at 0.75 and is smallest at 1.125.
    _time += engine::Time::deltaTime();
    const float swell = 1.0f + 0.06f * std::sin(6.2831853f * _time / Period);
    if (Target) Target->SetLocalScale({swell, swell});
}

// Puts the normal size back, since the title would otherwise keep the scale of the last frame.
// OnEnable zeroes the time, so the next run also starts from 1.0 without a jump.
void EndOfCareerAnimator::OnDisable()
{
    if (Target) Target->SetLocalScale({1.0f, 1.0f});
}

// ---- Screen ----

bool EndOfCareerScreen::HasWonCup() const
{
    // Without a career manager the answer is false, which leads to the placement view.
    const CareerModeManager* career = CareerModeManager::Instance();
    // Winning the last series of the class is a win too: its placement view would offer the
    // failed-cup popup, whose Yes starts the won cup again.
    return career && (career->CurrentCareerStatus == Status::CompletedSeries || career->CurrentCareerStatus == Status::CompletedFullCareer);
}

// Refreshes the view on each enable. The listener's id is kept so that OnDisable can take off
// exactly this one and a later enable does not leave two.
void EndOfCareerScreen::OnEnable()
{
    RefreshVisuals();
    if (BackToCareerMenuButton) _backListener = BackToCareerMenuButton->onClick.Add([this] { OnBackToCareerMenuClicked(); });
}

void EndOfCareerScreen::OnDisable()
{
    if (BackToCareerMenuButton) BackToCareerMenuButton->onClick.Remove(_backListener);
}

// The delayed callback holds this screen's pointer, so it must not outlive the screen. OnDisable
// leaves it running.
void EndOfCareerScreen::OnDestroy() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_showExitButtonCoroutine); }

void EndOfCareerScreen::RefreshVisuals()
{
    if (ParentGo) ParentGo->SetActive(true);
    const bool won = HasWonCup();
    if (WinScreen3DElementsGo) WinScreen3DElementsGo->SetActive(won);
    if (WinScreenBg) WinScreenBg->SetActive(won);
    if (LoseScreenBg) LoseScreenBg->SetActive(!won);
    // The animator is enabled with the won view alone; disabling it also resets the title's scale.
    if (EndOfCareerAnimatorRef) EndOfCareerAnimatorRef->SetEnabled(won);
    CareerModeManager* career = CareerModeManager::Instance();
    const CareerCupData* cup = career ? career->CurrentCareerCupDataInstance() : nullptr;
    if (!won) {
        // The place falls back to 0 when there is no cup data.
        const int place = cup ? CareerModeManager::GetMyRankingPosition(*cup) : 0;
        if (FinalPlacementTitleText) {
            // The translated text is the format string and is known only at run time, hence
            // fmt::runtime. A translation with a malformed placeholder, or one beyond {0}, makes
            // fmt throw here.
            FinalPlacementTitleText->text = fmt::format(fmt::runtime(LocalisationManager::Translate("EndOfCareerLoseCupTitleKey")),
                                                        RaceHelpers::FormatPlayerPlacement(place));
        }
        const bool platinum = career && career->GetCurrentAIDifficulty() == GameConstants::AIDifficulty::Insane;
        if (LoseSubtitleText) {
            LoseSubtitleText->text =
                LocalisationManager::Translate(platinum ? "EndOfCareerLosePlatinumCupSubtitleKey" : "EndOfCareerLoseCupSubtitleKey");
        }
        // The placement view has no camera time to wait for, so the button works at once.
        if (BackToCareerMenuButton) {
            BackToCareerMenuButton->gameObject().SetActive(true);
            BackToCareerMenuButton->interactable = true;
        }
        return;
    }
    // The podium has its own warm light in this scene, so the showroom's lights go off. The car is
    // moved to the podium because the scene's camera is aimed there.
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) {
        showroom->ToggleCarLights(false);
        showroom->ParentCarToPodium();
    }
    if (BackToCareerMenuButton) {
        // The button stays locked for CAMERA_ANIMATION_DURATION. Killing the earlier wait makes a
        // second refresh start the count again: refreshed at 0 and at 2, the button opens at 5 and
        // not at 3.
        BackToCareerMenuButton->interactable = false;
        KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_showExitButtonCoroutine);
        _showExitButtonCoroutine = CallDelayed([this] { BackToCareerMenuButton->interactable = true; }, CAMERA_ANIMATION_DURATION);
    }
    if (WinTitleText) WinTitleText->text = fmt::format(fmt::runtime(LocalisationManager::Translate("EndOfCareerWinCupTitleKey")));
    // For example, with the cup at level value 2, a won series names the series of level 1, while
    // a completed career names that of level 2.
    if (WinSubtitleText && career && cup) {
        // A won series has already moved the cup up a level; the last series keeps its level.
        const CareerDifficultyLevel won = career->CurrentCareerStatus == Status::CompletedFullCareer
                                              ? cup->DifficultyLevel
                                              : static_cast<CareerDifficultyLevel>(static_cast<int>(cup->DifficultyLevel) - 1);
        WinSubtitleText->text = fmt::format(fmt::runtime(LocalisationManager::Translate("EndOfCareerWinCupSubtitleKey")),
                                            career->GetCareerCupSeriesNameForCarType(career->GetCurrentCarType(), won));
    }
}

// Leaves for the career screen. After a lost cup it also sets the status back to InRaces, opens
// the map of the selected cup type and then shows the failed-cup popup.
void EndOfCareerScreen::OnBackToCareerMenuClicked()
{
    // Read before the status is overwritten below, because the answer depends on it.
    const bool won = HasWonCup();
    if (ParentGo) ParentGo->SetActive(false);
    if (UIManager* screens = UIManager::Instance()) {
        screens->ClearNavigationHistoryFromScreen(UIManager::UIScreen::CareerScreen);
        screens->ShowUI(UIManager::UIScreen::CareerScreen);
        if (!won) {
            if (CareerModeManager* career = CareerModeManager::Instance()) career->CurrentCareerStatus = Status::InRaces;
            if (screens->CareerUIInstance) screens->CareerUIInstance->ShowCareerMap(screens->CareerUIInstance->CurrentCareerCupTypeSelected);
            if (screens->GenericWarningUIInstance) {
                screens->GenericWarningUIInstance->ShowCareerWarningPopup(GenericWarningUI::GenericWarningType::FailedCup);
            }
        }
    }
    // Loaded even when there is no UIManager, so the button leaves this scene in either case.
    engine::SceneManager::LoadScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::Empty)));
}

// ---- The scene ----

namespace {

namespace Build = ui::Build;

// Creates two roots: one for the 3D objects of the won view and one canvas with both backgrounds.
// RefreshVisuals switches them, so nothing is hidden here.
void BuildEndOfCareerScene()
{
    const ui::Theme& theme = ui::CurrentTheme();
    // The podium's camera and light become children of this object, so switching it off for a lost
    // cup stops both together.
    engine::GameObject& set = engine::GameObject::Create("WinScreen3DElements");
    engine::GameObject& podium = engine::GameObject::Create("PodiumAnchor", &set.transform());

    engine::GameObject& canvas = Build::CanvasRoot("EndOfCareerCanvas", 40);
    auto& screen = canvas.AddComponent<EndOfCareerScreen>();
    screen.WinScreen3DElementsGo = &set;
    screen.PodiumAnchor = &podium.transform();
    engine::GameObject& parent = Build::Element(canvas, "ParentGo");
    screen.ParentGo = &parent;

    engine::GameObject& win = Build::Element(parent, "WinScreenBg");
    Build::AddImage(win, engine::Color(0.2f, 0.15f, 0.05f, 0.85f));
    screen.WinScreenBg = &win;
    // The showroom's podium filmed by a camera of this scene, which goes with it.
    if (const CarRenderTexture* showroom = CarRenderTexture::Instance(); showroom && showroom->PodiumAnchor) {
        // Camera and aim are offsets from the showroom's podium, so they follow it if it is placed
        // elsewhere. The camera stands about 12 units from its aim point, well inside the clip
        // range of 0.5 to 40.
        const engine::Vector3 centre = showroom->PodiumAnchor->position();
        engine::GameObject& cameraObject = engine::GameObject::Create("PodiumCamera", &set.transform());
        cameraObject.transform().SetPosition(centre + engine::Vector3(7.4f, 3.1f, -9.1f));
        cameraObject.transform().LookAt(centre + engine::Vector3(0.0f, 0.4f, 0.0f));
        auto& camera = cameraObject.AddComponent<render::Camera>();
        camera.fieldOfView = 28.0f;
        camera.nearClipPlane = 0.5f;
        camera.farClipPlane = 40.0f; // the showroom's other podiums stand further away
        camera.clearFlags = render::CameraClearFlags::SolidColor;
        camera.backgroundColor = engine::Color(0.16f, 0.12f, 0.05f, 1.0f);
        // The target has the same 16:9 shape as the picture below (960 by 540 against 528 by 297),
        // so the car is not stretched. Change both together.
        camera.targetTexture = render::Texture::RenderTarget(960, 540, "PodiumRenderTexture");
        // A warm light of its own: the showroom's studio lights are off in this view.
        engine::GameObject& lightObject = engine::GameObject::Create("PodiumLight", &set.transform());
        lightObject.transform().SetLocalEulerAngles({45.0f, -40.0f, 0.0f});
        auto& light = lightObject.AddComponent<render::Light>();
        light.color = engine::Color(1.0f, 0.86f, 0.6f, 1.0f);
        light.intensity = 1.3f;
        ui::RawImage& picture = Build::AddRawImage(win, "PodiumCarImage", {0, -45}, {528, 297});
        // Camera and picture share ownership of one texture, so the picture shows what the camera
        // draws. The cast only drops the const of the camera's pointer.
        picture.texture = std::const_pointer_cast<render::Texture>(camera.targetTexture);
    }
    // The labels start empty; RefreshVisuals writes their texts once the outcome is known.
    screen.WinTitleText = &Build::AddLabel(win, "WinTitleText", "", {0, 200}, {900, 80}, theme.titleSize * 1.5f);
    screen.WinTitleText->bold = true;
    screen.WinTitleText->color = theme.accent;
    screen.WinSubtitleText = &Build::AddLabel(win, "WinSubtitleText", "", {0, 120}, {900, 50}, theme.headingSize);
    // The component sits on the background but scales the title alone.
    auto& animation = win.AddComponent<EndOfCareerAnimator>();
    animation.Target = &Build::Rect(screen.WinTitleText->gameObject());
    screen.EndOfCareerAnimatorRef = &animation;

    engine::GameObject& lose = Build::Element(parent, "LoseScreenBg");
    Build::AddImage(lose, engine::Color(0.06f, 0.07f, 0.09f, 0.92f));
    screen.LoseScreenBg = &lose;
    screen.FinalPlacementTitleText = &Build::AddLabel(lose, "FinalPlacementTitleText", "", {0, 120}, {900, 80}, theme.titleSize * 1.5f);
    screen.FinalPlacementTitleText->bold = true;
    screen.LoseSubtitleText = &Build::AddLabel(lose, "LoseSubtitleText", "", {0, 30}, {900, 50}, theme.headingSize);

    // A child of the common parent and not of one background, so it serves both views.
    screen.BackToCareerMenuButton = &Build::AddButton(parent, "BackToCareerMenuButton", "Back to the career", {0, -250}, {320, 70});
}

} // namespace

void RegisterEndOfCareerScene()
{
    // Only the callback is stored here; the objects are created when the scene is loaded, so this
    // must run before the first load of that scene.
    engine::SceneManager::RegisterScene(std::string(SceneConstants::SceneName(SceneConstants::BuildSceneName::EndOfCareer)),
                                        [](engine::Scene&) { BuildEndOfCareerScene(); });
}
