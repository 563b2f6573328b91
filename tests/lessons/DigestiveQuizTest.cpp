#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lessons/DigestiveSystemQA.h"
#include "lessons/DigestiveSystemQAManager.h"
#include "lessons/FindOrgansAndGlands.h"
#include "lessons/FoodTravels.h"
#include "lessons/LessonRandom.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioClip.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/timeline/PlayableDirector.h"
#include "tests/lessons/FixedRandom.h"
#include "tests/support/EngineHarness.h"
#include "toolkit/MeshFaderUtility.h"

namespace {

const std::vector<std::string> kOrgans = {"Mouth",          "SalivaryGland", "Oesophagus", "Stomach",
                                          "Liver",          "GallBladder",   "Pancreas",   "SmallIntestine",
                                          "LargeIntestine", "Ractum"};

std::shared_ptr<AudioClip> Clip(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    return clip;
}

// The quiz scene: the manager with its sign, name text and closing timeline, the registry and
// the ten organs, each with a collider, a renderer and one highlight object.
struct Quiz : EngineHarness {
    DigestiveSystemQAManager* manager = nullptr;
    FindOrgansAndGlands* registry = nullptr;
    Image* sign = nullptr;
    Text* label = nullptr;
    PlayableDirector* closing = nullptr;
    std::map<std::string, DigestiveSystemQA*> organs;
    std::map<std::string, std::shared_ptr<AudioClip>> spoken;
    PointerEventData press;

    explicit Quiz(Vector3 lerpPos = {}, Vector3 lerpRot = {}, double frameStep = kStep)
        : EngineHarness(frameStep) {
        Scene& scene = engine.ActiveScene();
        SceneObject* root = scene.CreateObject("DigestiveSystem");
        root->SetActive(false);
        sign = scene.CreateObject("statusImg", root)->AddComponent<Image>();
        label = scene.CreateObject("partName", root)->AddComponent<Text>();
        closing = scene.CreateObject("Closing", root)->AddComponent<PlayableDirector>();
        SceneObject* logic = scene.CreateObject("QA", root);
        logic->AddComponent<AudioSource>();
        manager = logic->AddComponent<DigestiveSystemQAManager>();
        registry = logic->AddComponent<FindOrgansAndGlands>();
        manager->director = closing;
        manager->organAndGland = registry;
        manager->statusImg = sign;
        manager->partName = label;
        manager->rightSelectionMat = std::make_shared<Material>();
        manager->wrongSelectionMat = std::make_shared<Material>();
        manager->correctBuzzer = Clip("correctBuzzer");
        manager->correctMsg = Clip("correctMsg");
        manager->incorrectBuzzer = Clip("incorrectBuzzer");
        manager->incorrectMsg = Clip("incorrectMsg");
        manager->right = Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100);
        manager->wrong = Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100);
        std::shared_ptr<AudioClip> DigestiveSystemQAManager::*clips[] = {
            &DigestiveSystemQAManager::mouth,          &DigestiveSystemQAManager::salivaryGland,
            &DigestiveSystemQAManager::oesophagus,     &DigestiveSystemQAManager::stomach,
            &DigestiveSystemQAManager::liver,          &DigestiveSystemQAManager::gallBladder,
            &DigestiveSystemQAManager::pancreas,       &DigestiveSystemQAManager::smallIntestine,
            &DigestiveSystemQAManager::largeIntestine, &DigestiveSystemQAManager::rectum};
        for (size_t i = 0; i < kOrgans.size(); ++i) {
            const std::string& name = kOrgans[i];
            SceneObject* organ = scene.CreateObject(name, root);
            organ->AddComponent<BoxCollider>();
            auto* renderer = organ->AddComponent<MeshRenderer>();
            auto* qa = organ->AddComponent<DigestiveSystemQA>();
            qa->lerpPos = lerpPos;
            qa->lerpRot = Quaternion::Euler(lerpRot);
            qa->lists = {Ref<MeshRenderer>(renderer)};
            SceneObject* glow = scene.CreateObject(name + "Glow", organ);
            glow->SetActive(false);
            qa->highlightObjLists = {Ref<SceneObject>(glow)};
            registry->go.emplace_back(organ);
            organs[name] = qa;
            spoken[name] = Clip(name);
            manager->*clips[i] = spoken[name];
        }
        root->SetActive(true);
        Frames(1);
    }

    void Tap(const std::string& organ) { organs.at(organ)->OnPointerDown(press); }
    bool ColliderOn(const std::string& organ) {
        return organs.at(organ)->GetComponent<BoxCollider>()->Enabled();
    }
    bool Glowing(const std::string& organ) {
        return organs.at(organ)->highlightObjLists[0].Get()->ActiveSelf();
    }
    AudioSource& Source() { return *manager->GetComponent<AudioSource>(); }
    std::shared_ptr<Material> MaterialOf(const std::string& organ) {
        return organs.at(organ)->GetComponent<MeshRenderer>()->sharedMaterial();
    }
    // Past the 3 s announcement and the name's fade-in.
    void Announced() {
        Seconds(3);
        Frames(115);
    }
};

} // namespace

// Organs are still and deaf until the quiz is armed; arming moves them out (the turn stops at
// 99.5 degrees however far it was meant to go).
TEST(DigestiveSystemQA, IdleUntilArmedThenMovesOutAndTurnsAtMostNinetyNineAndAHalfDegrees) {
    Quiz quiz({0, 1, 0}, {0, 120, 0});
    DigestiveSystemQA* stomach = quiz.organs.at("Stomach");
    stomach->speed = 2;
    quiz.Frames(20);
    EXPECT_FALSE(stomach->Enabled());
    EXPECT_EQ(stomach->GetTransform().Position(), Vector3::Zero());

    quiz.registry->EnableScriptComponent();
    EXPECT_TRUE(stomach->Enabled());
    quiz.Frames(250);
    const Vector3 target{0, 2, 0};
    EXPECT_GT(Vector3::Distance(stomach->GetTransform().Position(), target), 0.01f); // still moving
    quiz.Frames(300);
    const float left = Vector3::Distance(stomach->GetTransform().Position(), target);
    EXPECT_LT(left, 2e-5f); // a few millionths short
    EXPECT_GT(left, 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), stomach->GetTransform().Rotation()), 99.5f, 0.05f);
    EXPECT_EQ(quiz.engine.Tasks().TaskCount(), 0u);
}

// Whatever the random source says, the organ at the end of the list ("Ractum") is asked last;
// the other nine follow the source, each asked once.
TEST(DigestiveSystemQAManager, NineOrgansInTheRandomSourcesOrderThenRactumThenTheClosingTimeline) {
    struct Case {
        double draw;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {0.0, kOrgans},
        {0.999,
         {"LargeIntestine", "SmallIntestine", "Pancreas", "GallBladder", "Liver", "Stomach", "Oesophagus",
          "SalivaryGland", "Mouth", "Ractum"}},
    };
    for (const Case& c : cases) {
        FixedRandom random(c.draw);
        Quiz quiz;
        quiz.registry->EnableScriptComponent();
        quiz.manager->AssignNextOrganName();
        std::vector<std::string> asked;
        for (int question = 0; question < 10; ++question) {
            const std::string organ = quiz.manager->OrganPartName();
            quiz.Seconds(2.9);
            EXPECT_NE(quiz.Source().clip, quiz.spoken[organ]) << "announced before 3 s";
            quiz.Frames(120);
            EXPECT_EQ(quiz.label->GetText(), organ);
            EXPECT_EQ(quiz.Source().clip, quiz.spoken[organ]);
            asked.push_back(organ);
            EXPECT_FALSE(quiz.logs.Contains("Done QA."));
            quiz.Tap(organ);
        }
        EXPECT_EQ(asked, c.asked);
        // The closing timeline starts with the last right answer, not after the 3 s wait.
        EXPECT_TRUE(quiz.logs.Contains("Done QA."));
        EXPECT_TRUE(quiz.closing->IsPlaying());
        EXPECT_EQ(quiz.manager->OrganPartName(), "");
        quiz.Announced();
        EXPECT_EQ(quiz.label->GetText(), ""); // the last name is replaced by an empty text
        EXPECT_TRUE(quiz.manager->partLists.empty());
    }
}

// A right answer: the praise is heard, the right sign fades in and goes after 3 s, the organ turns
// the right colour, and no organ can be tapped until the next name has been announced; then
// every organ but the one just found can.
TEST(DigestiveSystemQAManager, ARightAnswerPraisesColoursAndLocksTheOrgansUntilTheNextName) {
    FixedRandom random(0);
    Quiz quiz;
    quiz.registry->EnableScriptComponent();
    quiz.manager->AssignNextOrganName();
    quiz.Announced();
    ASSERT_EQ(quiz.manager->OrganPartName(), "Mouth");
    quiz.Tap("Mouth");

    EXPECT_EQ(quiz.Source().clip, quiz.manager->correctMsg); // replaced the buzzer at once
    EXPECT_EQ(quiz.sign->sprite, quiz.manager->right);
    EXPECT_EQ(quiz.MaterialOf("Mouth"), quiz.manager->rightSelectionMat);
    EXPECT_TRUE(quiz.Glowing("Mouth"));
    EXPECT_EQ(quiz.manager->OrganPartName(), "SalivaryGland"); // chosen now, announced later
    for (const std::string& organ : kOrgans)
        EXPECT_FALSE(quiz.ColliderOn(organ)) << organ;
    quiz.Frames(50);
    EXPECT_NEAR(quiz.sign->color.a, 0.49f, 0.011f);

    quiz.Seconds(3);
    EXPECT_EQ(quiz.sign->color.a, 0.0f); // the sign is gone
    EXPECT_EQ(quiz.Source().clip, quiz.spoken["SalivaryGland"]);
    quiz.Frames(50); // the name is still fading in
    for (const std::string& organ : kOrgans)
        EXPECT_FALSE(quiz.ColliderOn(organ)) << organ;
    quiz.Frames(65);
    for (const std::string& organ : kOrgans)
        EXPECT_EQ(quiz.ColliderOn(organ), organ != "Mouth") << organ;
    EXPECT_TRUE(quiz.Glowing("Mouth")); // a right answer keeps its highlight
}

// At 20 frames a second the sign's 110-frame fade-in outlasts its 3 s: the sign still goes at 3 s
// and stays gone, instead of being faded back in over the hiding.
TEST(DigestiveSystemQAManager, TheSignGoesAfterThreeSecondsEvenWhenItsFadeIsSlower) {
    FixedRandom random(0);
    Quiz quiz({}, {}, 0.05);
    quiz.registry->EnableScriptComponent();
    quiz.manager->AssignNextOrganName();
    quiz.Seconds(3);
    quiz.Frames(120);
    quiz.Tap("Liver");
    quiz.Seconds(2.9);
    EXPECT_GT(quiz.sign->color.a, 0.5f);
    quiz.Seconds(0.2);
    EXPECT_EQ(quiz.sign->color.a, 0.0f);
    quiz.Seconds(3);
    EXPECT_EQ(quiz.sign->color.a, 0.0f);
}

// A wrong answer: the wrong message, sign and colour; the highlight goes after 3 s, the question
// stays and every organ can still be tapped. A right answer cuts off the announcement still playing.
TEST(DigestiveSystemQAManager, AWrongAnswerKeepsTheQuestionAndHidesItsHighlightAfterThreeSeconds) {
    FixedRandom random(0);
    Quiz quiz;
    quiz.registry->EnableScriptComponent();
    quiz.manager->AssignNextOrganName();
    quiz.Announced();
    quiz.Tap("Liver");
    EXPECT_EQ(quiz.Source().clip, quiz.manager->incorrectMsg);
    EXPECT_EQ(quiz.sign->sprite, quiz.manager->wrong);
    EXPECT_EQ(quiz.MaterialOf("Liver"), quiz.manager->wrongSelectionMat);
    EXPECT_TRUE(quiz.Glowing("Liver"));
    quiz.Seconds(2.9);
    EXPECT_TRUE(quiz.Glowing("Liver"));
    quiz.Seconds(0.2);
    EXPECT_FALSE(quiz.Glowing("Liver"));
    EXPECT_EQ(quiz.sign->color.a, 0.0f);
    EXPECT_EQ(quiz.manager->OrganPartName(), "Mouth");
    for (const std::string& organ : kOrgans)
        EXPECT_TRUE(quiz.ColliderOn(organ)) << organ;

    quiz.Source().clip = quiz.spoken["Mouth"];
    quiz.Source().Play();
    quiz.Tap("Mouth");
    EXPECT_EQ(quiz.Source().clip, quiz.manager->correctMsg);
}

// Before the first question and after the last, a tap shows the organ's highlight and nothing else.
TEST(DigestiveSystemQAManager, TapsWithNoQuestionOnlyShowTheHighlight) {
    Quiz quiz;
    quiz.registry->EnableScriptComponent();
    quiz.Frames(1);
    quiz.Tap("Stomach");
    EXPECT_TRUE(quiz.Glowing("Stomach"));
    EXPECT_EQ(quiz.Source().clip, nullptr);
    EXPECT_EQ(quiz.sign->sprite, nullptr);
    EXPECT_NE(quiz.MaterialOf("Stomach"), quiz.manager->wrongSelectionMat);
    EXPECT_EQ(quiz.engine.Tasks().TaskCount(), 2u * kOrgans.size()); // only the organs moving out
}

TEST(DigestiveSystemQAManager, ALaterManagerRemovesItselfAndTheFirstStaysTheInstance) {
    Quiz quiz;
    Ref<SceneObject> second(quiz.engine.ActiveScene().CreateObject("SecondQA"));
    second->AddComponent<AudioSource>();
    second->AddComponent<DigestiveSystemQAManager>();
    quiz.Frames(1);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(DigestiveSystemQAManager::dsQAInstance(), quiz.manager);
}

namespace {

// Food on a path of waypoints along the x axis, with a particle system under it.
struct FoodPath : EngineHarness {
    FoodTravels* food = nullptr;
    ParticleSystem* particles = nullptr;
    MeshFaderUtility* fader = nullptr;

    explicit FoodPath(const std::vector<float>& xs) {
        Scene& scene = engine.ActiveScene();
        SceneObject* object = scene.CreateObject("Food");
        object->SetActive(false);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->sharedMaterials = {std::make_shared<Material>()};
        fader = object->AddComponent<MeshFaderUtility>();
        food = object->AddComponent<FoodTravels>();
        food->rotationAxis = Vector3::Up();
        food->distanceCheck = 0.05f; // clear of the 0.1 a frame the food moves
        particles = scene.CreateObject("Nutrients", object)->AddComponent<ParticleSystem>();
        particles->emission.enabled = false;
        for (float x : xs) {
            SceneObject* waypoint = scene.CreateObject("Waypoint");
            waypoint->GetTransform().SetPosition({x, 0, 0});
            food->waypointsPosition.emplace_back(waypoint);
        }
        object->SetActive(true);
    }
    float X() const { return food->GetTransform().Position().x; }
};

} // namespace

// At 5 units a second and 0.02 s a frame, the food moves 0.1 a frame and never overshoots; the
// nutrients start at the second waypoint; at the end of the path the food stops, its particles
// stop and it fades out.
TEST(FoodTravels, TravelsWaypointByWaypointEmitsFromTheSecondAndStopsAtTheLast) {
    FoodPath path({0, 1, 2.03f});
    path.Frames(1);
    EXPECT_EQ(path.food->currentWaypoint, 1); // on the first waypoint from the start
    EXPECT_NEAR(path.X(), 0.1f, 1e-5f);
    EXPECT_FALSE(path.particles->emission.enabled);
    path.Frames(9); // at 1.0: reached on the next frame
    EXPECT_NEAR(path.X(), 1.0f, 1e-4f);
    EXPECT_FALSE(path.particles->emission.enabled);
    path.Frames(1);
    EXPECT_EQ(path.food->currentWaypoint, 2);
    EXPECT_TRUE(path.particles->emission.enabled);
    EXPECT_TRUE(path.food->isNeutrient);
    path.Frames(30);
    EXPECT_FLOAT_EQ(path.X(), 2.03f); // no overshoot past the last waypoint
    EXPECT_EQ(path.food->currentWaypoint, 2);
    EXPECT_FALSE(path.particles->emission.enabled);
    path.Frames(30);
    EXPECT_LT(path.fader->mat->GetColor("_Color").a, 0.0f); // faded out
}

TEST(FoodTravels, APathOfOneWaypointIsTravelledWithoutNutrients) {
    FoodPath path({0.5f});
    path.Frames(20);
    EXPECT_FLOAT_EQ(path.X(), 0.5f);
    EXPECT_EQ(path.food->currentWaypoint, 0);
    EXPECT_FALSE(path.particles->emission.enabled);
    EXPECT_FALSE(path.food->isNeutrient);
}
