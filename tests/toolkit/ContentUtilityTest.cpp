/*
 * Checks the helpers around a module's content: the single utility with its music, voice-over,
 * sound effects and materials, the animation steppers, the menu that waits for the utility, and
 * the back key. The tests build small scenes through the engine harness, mostly inside a block
 * with a WakeSuspension, so that references and flags are in place before the components wake at
 * the block's end. Frames then moves the engine on, since removing objects, waiting tasks and
 * scene loads take frames to finish. Only one UtilityContent can live at a time, which decides the
 * order of several steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "tests/support/EngineHarness.h"
#include "toolkit/AnimationControllerManager.h"
#include "toolkit/GameManager.h"
#include "toolkit/GameMenuController.h"
#include "toolkit/KaltrixMultiplayer/AnimationControllerManager.h"
#include "toolkit/ModuleAudio.h"
#include "toolkit/UtilityContent.h"

namespace {

struct ContentUtilityTest : ::testing::Test, EngineHarness {
    // Asks the engine on each call, so it gives the scene that is active now and not the one the
    // test began with.
    Scene& S() { return engine.ActiveScene(); }
};

} // namespace

TEST_F(ContentUtilityTest, ASecondUtilityRemovesItsOwnObjectAndTheFirstStays) {
    auto* first = S().CreateObject("First")->AddComponent<UtilityContent>();
    // A Ref reads as null once its object is destroyed, which a plain pointer could not show.
    Ref<SceneObject> second(S().CreateObject("Second"));
    second->AddComponent<UtilityContent>();
    Frames(1);
    EXPECT_EQ(UtilityContent::Instance(), first);
    EXPECT_EQ(second.Get(), nullptr);
}

TEST_F(ContentUtilityTest, MusicAndVoiceOverSwitches) {
    UtilityContent* bare = nullptr;
    {
        Scene::WakeSuspension hold(S());
        bare = S().CreateObject("Bare")->AddComponent<UtilityContent>();
    }
    // The result is the switch's state after the call, so true twice means that without a source
    // nothing was turned off.
    EXPECT_TRUE(bare->MusicOffOn()); // nothing to switch
    EXPECT_TRUE(bare->MusicOffOn());
    EXPECT_FALSE(bare->CheckForMusic());
    EXPECT_TRUE(bare->VoiceOverOffOn());
    EXPECT_FALSE(bare->CheckForVoiceOver());
    // The bare utility has to go before the next one is made, or the newcomer would remove itself
    // as the second.
    Destroy(&bare->Object());
    Frames(1);

    UtilityContent* utility = nullptr;
    AudioSource* music = nullptr;
    AudioSource* voice = nullptr;
    {
        Scene::WakeSuspension hold(S());
        SceneObject* holder = S().CreateObject("Utility");
        music = S().CreateObject("Music")->AddComponent<AudioSource>();
        music->clip = std::make_shared<AudioClip>();
        SceneObject* voices = S().CreateObject("Voices");
        SceneObject* hidden = S().CreateObject("Hidden", voices);
        hidden->SetActive(false);
        voice = hidden->AddComponent<AudioSource>();
        utility = holder->AddComponent<UtilityContent>();
        utility->m_musicAC = music;
        // This field takes a parent object, and the voice sources are looked for below it.
        utility->m_voiceOverACObj = voices;
    }
    EXPECT_TRUE(utility->CheckForMusic());
    EXPECT_TRUE(utility->CheckForVoiceOver()); // inactive sources count
    // The music switch starts on, so three calls give off, on, off. Voice-over keeps a state of
    // its own and still starts from on afterwards.
    EXPECT_FALSE(utility->MusicOffOn());
    EXPECT_TRUE(utility->MusicOffOn());
    EXPECT_FALSE(utility->MusicOffOn());
    EXPECT_FALSE(utility->VoiceOverOffOn());
    // Voice-over is switched through the source's enabled flag, which works below an inactive
    // object too.
    EXPECT_FALSE(voice->Enabled());
    EXPECT_TRUE(utility->VoiceOverOffOn());
    EXPECT_TRUE(voice->Enabled());
}

// A module spawned after the user switched both off stays silent and takes the switches over.
TEST_F(ContentUtilityTest, AModulesOwnMusicAndVoiceOverFollowTheSwitches) {
    UtilityContent* utility = nullptr;
    AudioSource* sceneMusic = nullptr;
    {
        Scene::WakeSuspension hold(S());
        sceneMusic = S().CreateObject("SceneMusic")->AddComponent<AudioSource>();
        utility = S().CreateObject("Utility")->AddComponent<UtilityContent>();
        utility->m_musicAC = sceneMusic;
    }
    // Turned off while the scene's own player is still the current one; the switch, not the
    // player, has to carry this over to the module.
    EXPECT_FALSE(utility->MusicOffOn());
    EXPECT_TRUE(utility->VoiceOverOffOn()); // no sources yet: stays as it was
    utility->m_voiceOverFlag = false;       // as an earlier module left it

    AudioSource* music = nullptr;
    AudioSource* voice = nullptr;
    {
        Scene::WakeSuspension hold(S());
        SceneObject* module = S().CreateObject("Module");
        music = S().CreateObject("Music", module)->AddComponent<AudioSource>();
        music->clip = std::make_shared<AudioClip>();
        music->loop = true;
        SceneObject* voices = S().CreateObject("VoiceOver", module);
        voice = S().CreateObject("Narration", voices)->AddComponent<AudioSource>();
        voice->clip = std::make_shared<AudioClip>();
        // The module names its player and the parent of its voices; the utility has to end up with
        // both and apply the switches as they already stand.
        auto* audio = module->AddComponent<ModuleAudio>();
        audio->music = music;
        audio->voiceOver = voices;
    }
    Frames(1);
    // The module's player has replaced sceneMusic, so the music switch acts on it from here on.
    EXPECT_EQ(utility->m_musicAC.Get(), music);
    EXPECT_TRUE(utility->CheckForMusic());
    EXPECT_TRUE(utility->CheckForVoiceOver());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(voice->Enabled());

    // Both switches are off, so one call each turns them on, and the clips start without another
    // frame.
    EXPECT_TRUE(utility->MusicOffOn());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(utility->VoiceOverOffOn());
    EXPECT_TRUE(voice->Enabled());
    EXPECT_TRUE(voice->isPlaying());
}

// A module brings the player and the clips its behaviours play by index; without them the
// utility keeps its own.
TEST_F(ContentUtilityTest, AModulesSoundEffectsAndClipsBecomeTheUtilitys) {
    UtilityContent* utility = nullptr;
    AudioSource* sceneEffects = nullptr;
    {
        Scene::WakeSuspension hold(S());
        SceneObject* logic = S().CreateObject("Logic");
        // The utility's own effects player is the source beside it on the same object, as the
        // first check of GetAudioSource shows.
        sceneEffects = logic->AddComponent<AudioSource>();
        utility = logic->AddComponent<UtilityContent>();
    }
    const auto countdown = std::make_shared<AudioClip>(AudioClip{"countdown", 10, nullptr});
    S().CreateObject("Quiet")->AddComponent<ModuleAudio>();
    Frames(1);
    EXPECT_EQ(utility->GetAudioSource(), sceneEffects);
    EXPECT_TRUE(utility->Clips().empty());

    AudioSource* effects = nullptr;
    {
        Scene::WakeSuspension hold(S());
        SceneObject* module = S().CreateObject("Module");
        effects = S().CreateObject("Effects", module)->AddComponent<AudioSource>();
        // Rules out that waking starts this player, so isPlaying below can only come from
        // PlaySound.
        effects->playOnAwake = false;
        auto* audio = module->AddComponent<ModuleAudio>();
        audio->soundEffects = effects;
        audio->clips = {countdown};
    }
    Frames(1);
    EXPECT_EQ(utility->GetAudioSource(), effects);
    // ASSERT ends the test here if the list is empty, as the next line takes entry 0.
    ASSERT_EQ(utility->Clips().size(), 1u);
    utility->PlaySound(utility->Clips()[0]);
    EXPECT_TRUE(effects->isPlaying());
    EXPECT_FALSE(sceneEffects->isPlaying());
}

TEST_F(ContentUtilityTest, OnlyTransparentSurfacesWriteDepthOnTheirOwnCopy) {
    auto transparent = std::make_shared<Material>();
    transparent->SetFloat("_Surface", 1);
    auto opaque = std::make_shared<Material>();
    opaque->SetFloat("_Surface", 0);
    MeshRenderer* glass = nullptr;
    MeshRenderer* wall = nullptr;
    {
        Scene::WakeSuspension hold(S());
        SceneObject* root = S().CreateObject("Module");
        glass = S().CreateObject("Glass", root)->AddComponent<MeshRenderer>();
        glass->SetSharedMaterial(transparent);
        SceneObject* hidden = S().CreateObject("Wall", root);
        hidden->SetActive(false);
        wall = hidden->AddComponent<MeshRenderer>();
        wall->SetSharedMaterial(opaque);
        root->AddComponent<UtilityContent>();
    }
    // The renderer has been given a copy with _ZWrite set. The shared material must stay without
    // it, since other renderers can use the same one.
    EXPECT_EQ(glass->sharedMaterial()->GetInt("_ZWrite"), 1);
    EXPECT_NE(glass->sharedMaterial(), transparent);
    EXPECT_FALSE(transparent->HasProperty("_ZWrite"));
    // The opaque material must lack the property altogether; reading it as an integer could not
    // tell a missing one from 0.
    EXPECT_FALSE(wall->sharedMaterial()->HasProperty("_ZWrite"));
}

TEST_F(ContentUtilityTest, AnimationSteppersStayWithinZeroAndTheMaximum) {
    Animator* animator = S().CreateObject("Model")->AddComponent<Animator>();
    auto* global = S().CreateObject("Steps")->AddComponent<AnimationControllerManager>();
    auto* copy = S().CreateObject("Steps2")->AddComponent<KaltrixMultiplayer::AnimationControllerManager>();
    // Both steppers share a base class, so one loop checks them; the casts give the list a single
    // element type.
    for (AnimationControllerManagerBase* steps : {static_cast<AnimationControllerManagerBase*>(global),
                                                  static_cast<AnimationControllerManagerBase*>(copy)}) {
        steps->_animator = animator;
        steps->_animMaxIndex = 2;
        // With a maximum of 2 the index goes 0, 1, 2, 2: the step back from 0 and the third step
        // forward leave it where it is.
        steps->PreviousAnimation();
        EXPECT_EQ(steps->_animIndex, 0);
        steps->NextAnimation();
        steps->NextAnimation();
        steps->NextAnimation();
        EXPECT_EQ(steps->_animIndex, 2);
        EXPECT_EQ(animator->GetInteger("NextAnim"), 2);
        steps->JumpOnAnimation(7); // no bounds check
        EXPECT_EQ(animator->GetInteger("NextAnim"), 7);
        // Brings the index back inside the range after the jump to 7, and the animator's parameter
        // with it.
        steps->ResetAnimation();
        EXPECT_EQ(animator->GetInteger("NextAnim"), 0);
    }
    int lines = 0;
    // rfind from position 0 tests for a prefix, and the comparison adds 0 or 1 to the count.
    for (const auto& line : logs.lines)
        lines += line.text.rfind("Anim index ", 0) == 0;
    // One PreviousAnimation and three NextAnimation calls make the four lines; the jump and the
    // reset add none.
    EXPECT_EQ(lines, 4); // the global copy only, changed or not
    EXPECT_TRUE(logs.Contains("Anim index 2"));
}

TEST_F(ContentUtilityTest, MenuButtonsFollowWhatTheContentHas) {
    GameMenuController* menu = nullptr;
    Button* musicButton = nullptr;
    Button* voiceButton = nullptr;
    UtilityContent* utility = nullptr;
    {
        Scene::WakeSuspension hold(S());
        menu = S().CreateObject("Menu")->AddComponent<GameMenuController>();
        musicButton = S().CreateObject("MusicButton")->AddComponent<Button>();
        // The music icon sits on a child of its button, while the voice-over icon below is on the
        // button itself, so both layouts occur.
        menu->m_musicUI = S().CreateObject("Icon", &musicButton->Object())->AddComponent<Image>();
        menu->m_musicIconOn = "MusicOn";
        menu->m_musicIconOff = "MusicOff";
        voiceButton = S().CreateObject("VoiceButton")->AddComponent<Button>();
        menu->m_voiceOverUI = voiceButton->Object().AddComponent<Image>();
        menu->m_scrollMenuAnimator = S().CreateObject("Slide")->AddComponent<Animator>();
    }
    menu->ClickOnMusic(); // no utility yet: nothing happens
    EXPECT_EQ(menu->m_musicUI->sprite, nullptr);
    // Runs as a task because it has to wait over frames until a utility exists.
    menu->StartTask(menu->CheckForMusicAndVoiceoverExistance());
    Frames(2);
    EXPECT_TRUE(musicButton->interactable); // still waiting for the utility

    {
        Scene::WakeSuspension hold(S());
        SceneObject* holder = S().CreateObject("Utility");
        AudioSource* music = S().CreateObject("Music")->AddComponent<AudioSource>();
        music->clip = std::make_shared<AudioClip>();
        utility = holder->AddComponent<UtilityContent>();
        utility->m_musicAC = music;
    }
    // The waiting task now finds a utility with a clip for music but no voice-over object, so only
    // the voice button is disabled.
    Frames(2);
    EXPECT_TRUE(musicButton->interactable);
    EXPECT_FALSE(voiceButton->interactable);

    // Music starts on, so the first click shows the off icon and the second the on icon.
    menu->ClickOnMusic();
    EXPECT_EQ(menu->m_musicUI->sprite->name, "MusicOff");
    menu->ClickOnMusic();
    EXPECT_EQ(menu->m_musicUI->sprite->name, "MusicOn");
    menu->OpenScrollMenu();
    EXPECT_TRUE(menu->m_scrollMenuAnimator->GetBool("open"));
    menu->OpenScrollMenu();
    EXPECT_FALSE(menu->m_scrollMenuAnimator->GetBool("open"));
}

TEST_F(ContentUtilityTest, HoldingTheBackKeyAsksForTheMenuEachFrame) {
    int loads = 0;
    engine.Scenes().Register("MainMenu", 0, [&](Scene& scene) {
        ++loads;
        // The loaded scene gets a GameManager too, so the held key can still be noticed after the
        // first scene is replaced.
        scene.CreateObject("Back")->AddComponent<GameManager>();
        return true;
    });
    S().CreateObject("Back")->AddComponent<GameManager>();
    Frames(1);
    engine.GetInput().SetKey(KeyCode::Escape, true);
    Frames(3);
    // A request made on frame 3 would complete on a fourth frame, which is not run.
    EXPECT_EQ(loads, 2); // requested on frames 1 and 2, each completing a frame later
}
