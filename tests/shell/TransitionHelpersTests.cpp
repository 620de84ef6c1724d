/*
 * Checks the small shell components that animate or decorate screens: a fader over a canvas group,
 * a highlight that moves between tabs, and a toggle that drives an animator flag and a sound. The
 * fixture builds a parent, its group and a fader, and keeps the group, so the fade tests read the
 * alpha directly while the world's clock runs forward. The tab and toggle tests build their own
 * objects and read back child positions, animator flags and how many sounds are playing.
 */
#include "ShellFixture.h"

#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiBuilder.h"
#include "shell/AudioManager.h"
#include "shell/screens/TransitionHelpers.h"

namespace Build = ui::Build;

class Transitions : public ShellTest {
protected:
    // A step's group under a parent, with a fader beside them.
    CanvasGroupFader& Fader(float fadeTime)
    {
        engine::GameObject& canvas = Build::CanvasRoot("Flow");
        engine::GameObject& step = Build::Element(canvas, "Step");
        group = &step.AddComponent<ui::CanvasGroup>();
        // Opaque before Awake runs, so an alpha of 0 afterwards must come from the fader.
        group->alpha = 1.0f;
        auto& fader = Build::Element(canvas, "Fader").AddComponent<CanvasGroupFader>();
        fader.FadeTime = fadeTime;
        fader.ParentObject = &step;
        fader.CanvasGroup = group;
        fader.Awake(); // as when created with its references set in the scene
        return fader;
    }
    int Playing(const char* sound)
    {
        return AudioManager::Instance()->AudioMixerInstance->Library().PlayingCount(sound);
    }
    ui::CanvasGroup* group = nullptr;
};

TEST_F(Transitions, AFaderWithoutATimeShowsAndHidesAtOnce)
{
    CanvasGroupFader& fader = Fader(0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "invisible from the start";
    fader.Show(false);
    EXPECT_FALSE(fader.ParentObject->activeSelf());
    fader.Show(true);
    EXPECT_TRUE(fader.ParentObject->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(Transitions, AFadeInShowsTheParentAtOnceAndAFadeOutHidesItOnlyAtItsEnd)
{
    CanvasGroupFader& fader = Fader(0.5f);
    fader.ParentObject->SetActive(false);
    fader.Show(true);
    EXPECT_TRUE(fader.ParentObject->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "the first step leaves the alpha as it is";
    // Half of the 0.5 s has passed, so the alpha must be on its way but short of 1. The next 0.3 s
    // brings the total to 0.55 s, past the end of the fade.
    world.RunFor(0.25f);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 1.0f);
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(fader.IsFading());

    fader.Show(false);
    // At 0.45 s of the 0.5 s the parent must still be active, or the end of the fade would be cut
    // off. The further 0.1 s crosses the end.
    world.RunFor(0.45f);
    EXPECT_TRUE(fader.ParentObject->activeSelf());
    EXPECT_LT(group->alpha, 0.5f);
    world.RunFor(0.1f);
    EXPECT_FALSE(fader.ParentObject->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(Transitions, ATabTakesTheRowsHighlightSecondToLastAmongItsChildren)
{
    engine::GameObject& row = Build::CanvasRoot("Tabs");
    std::vector<TabHandler*> tabs;
    for (const char* name : {"General", "Audio"}) {
        engine::GameObject& tab = Build::Element(row, name);
        Build::Place(tab, {name[0] == 'G' ? -200.0f : 200.0f, 0}, {180, 60});
        auto& handler = tab.AddComponent<TabHandler>();
        handler.TabRectTransform = &Build::Rect(tab);
        Build::Element(tab, "Label");
        Build::Element(tab, "Badge");
        tabs.push_back(&handler);
    }
    ui::RectTransform& highlight = Build::Rect(Build::Element(row, "Highlight"));
    highlight.anchoredPosition = {50, 50};
    // Each tab has Label at 0 and Badge at 1. The highlight goes in at 1 and pushes Badge to 2.
    // The second pass takes it out of the first tab, which is back to two children at the end.
    for (TabHandler* tab : tabs) {
        tab->HightlightTab(highlight);
        EXPECT_EQ(highlight.transform().parent(), &tab->transform());
        EXPECT_EQ(highlight.transform().GetSiblingIndex(), 1) << "under the tab's last child";
        EXPECT_EQ(highlight.anchoredPosition, (engine::Vector2{50, 50})) << "in the tab's own frame";
    }
    EXPECT_EQ(tabs[0]->transform().childCount(), 2);
}

TEST_F(Transitions, AnAnimationToggleOpensItsPanelWithTheTabSoundAndClosesItSilently)
{
    engine::GameObject& canvas = Build::CanvasRoot("Boards");
    ui::Toggle& toggle = Build::AddToggle(canvas, "Filters", "Filters", {0, 0}, {200, 50});
    // The object stays inactive while it is put together, so the helper is enabled with its
    // animator present and the toggle already on.
    toggle.gameObject().SetActive(false);
    auto& animator = toggle.gameObject().AddComponent<Animator>();
    toggle.gameObject().AddComponent<AnimationToggleHelper>();
    toggle.SetIsOnWithoutNotify(true);
    toggle.gameObject().SetActive(true);
    const std::int32_t isOpen = AnimationToggleHelper::IsOpenBoolHashId();
    EXPECT_TRUE(animator.GetBool(isOpen)) << "a toggle that is on opens the panel when enabled";
    toggle.SetIsOn(false);
    EXPECT_FALSE(animator.GetBool(isOpen));
    // Neither the opening on enable nor the closing has played the sound.
    EXPECT_EQ(Playing("leaderboardtabs"), 0);
    toggle.SetIsOn(true);
    EXPECT_TRUE(animator.GetBool(isOpen));
    EXPECT_EQ(Playing("leaderboardtabs"), 1);
    // Without its animator it says so when enabled.
    engine::GameObject& bare = Build::Element(canvas, "Bare");
    bare.SetActive(false);
    bare.AddComponent<ui::Toggle>();
    bare.AddComponent<AnimationToggleHelper>();
    bare.SetActive(true);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Component of type 'Animator' is missing"));
}
