#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lessons/CloudController.h"
#include "lessons/Clouds.h"
#include "lessons/IncrementCounter.h"
#include "lessons/Kaltrix/CalculateFraction.h"
#include "lessons/Kaltrix/Fraction.h"
#include "lessons/LessonRandom.h"
#include "lessons/QuizLessonRegistration.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/Text.h"
#include "tests/lessons/FixedRandom.h"
#include "tests/support/EngineHarness.h"
#include "toolkit/UtilityContent.h"

namespace {

// Counts the one-shot sounds of every source.
struct OneShots : AudioBackend {
    std::vector<std::string> played;
    OneShots() { AudioBackend::Install(this); }
    ~OneShots() override { AudioBackend::Install(nullptr); }
    void PlayOneShot(const AudioSource&, const AudioClip& clip, float) override {
        played.push_back(clip.name);
    }
};

// A content scene with its utility (tap sound first in its clips) and a shape of `pieces` pieces
// of which `count` make the whole.
struct Shape : EngineHarness {
    OneShots sounds;
    Kaltrix::CalculateFraction* fraction = nullptr;
    SceneObject* display = nullptr;
    Text* numerator = nullptr;
    std::vector<Kaltrix::Fraction*> pieces;
    PointerEventData press;

    Shape(int count, int pieceCount) {
        Scene& scene = engine.ActiveScene();
        SceneObject* utility = scene.CreateObject("Utility");
        utility->SetActive(false);
        utility->AddComponent<AudioSource>();
        auto* content = utility->AddComponent<UtilityContent>();
        auto tap = std::make_shared<AudioClip>();
        tap->name = "tap";
        content->Clips({tap});
        utility->SetActive(true);

        SceneObject* root = scene.CreateObject("Fractions");
        root->SetActive(false);
        fraction = root->AddComponent<Kaltrix::CalculateFraction>();
        fraction->fractionCount = count;
        fraction->original = std::make_shared<Material>();
        fraction->change = std::make_shared<Material>();
        display = scene.CreateObject("displayFractionUI", root);
        display->SetActive(false);
        numerator = scene.CreateObject("fractionNumerator", display)->AddComponent<Text>();
        fraction->displayFractionUI = display;
        fraction->fractionNumerator = numerator;
        for (int i = 0; i < pieceCount; ++i) {
            SceneObject* piece = scene.CreateObject("Piece" + std::to_string(i), root);
            piece->AddComponent<MeshRenderer>()->sharedMaterials = {std::make_shared<Material>()};
            pieces.push_back(piece->AddComponent<Kaltrix::Fraction>());
        }
        root->SetActive(true);
    }
    void Tap(int piece) { pieces[static_cast<size_t>(piece)]->OnPointerDown(press); }
    bool Selected(int piece) {
        return pieces[static_cast<size_t>(piece)]->GetComponent<MeshRenderer>()->sharedMaterial() ==
               fraction->Changed();
    }
};

} // namespace

// Four pieces make the whole: the numerator counts taps up to 4 (a fifth piece still changes
// colour), counts back down as pieces are put back, and the display goes when none is selected.
TEST(CalculateFraction, CountsSelectedPiecesUpToTheWholeAndHidesTheDisplayAtZero) {
    Shape shape(4, 5);
    for (int piece = 0; piece < 5; ++piece)
        EXPECT_FALSE(shape.Selected(piece)) << piece; // the original material when enabled
    EXPECT_FALSE(shape.display->ActiveSelf());

    const std::vector<std::string> shown = {"1", "2", "3", "4", "4"};
    for (int piece = 0; piece < 5; ++piece) {
        shape.Tap(piece);
        EXPECT_EQ(shape.numerator->GetText(), shown[static_cast<size_t>(piece)]);
        EXPECT_TRUE(shape.Selected(piece));
        EXPECT_TRUE(shape.display->ActiveSelf());
    }
    EXPECT_EQ(shape.fraction->incrementValue, 4);

    // Putting back the fifth piece counts one out too.
    for (int piece = 4; piece >= 2; --piece) {
        shape.Tap(piece);
        EXPECT_FALSE(shape.Selected(piece));
        EXPECT_TRUE(shape.display->ActiveSelf());
    }
    EXPECT_EQ(shape.numerator->GetText(), "1");
    shape.Tap(1);
    EXPECT_EQ(shape.numerator->GetText(), "0");
    EXPECT_FALSE(shape.display->ActiveSelf());
    // The last selected piece goes back without the count going below 0.
    shape.Tap(0);
    EXPECT_FALSE(shape.Selected(0));
    EXPECT_EQ(shape.fraction->incrementValue, 0);
    EXPECT_FALSE(shape.display->ActiveSelf());
    EXPECT_EQ(shape.sounds.played, std::vector<std::string>(10, "tap")); // every tap sounds
}

// Enabling the exercise again resets its count, not the pieces: a selected piece tapped then goes
// back to the original material and the count stays at 0.
TEST(CalculateFraction, ASelectedPieceTappedAfterAResetTurnsBackWithoutCounting) {
    Shape shape(4, 2);
    shape.Tap(0);
    shape.Tap(1);
    shape.fraction->SetEnabled(false);
    shape.fraction->SetEnabled(true);
    EXPECT_EQ(shape.fraction->incrementValue, 0);
    shape.Tap(0);
    EXPECT_FALSE(shape.Selected(0));
    EXPECT_EQ(shape.fraction->incrementValue, 0);
    EXPECT_EQ(shape.numerator->GetText(), "2");
    // A piece enabled again starts unselected.
    shape.pieces[1]->SetEnabled(false);
    EXPECT_FALSE(shape.pieces[1]->colorChanged);
    shape.pieces[1]->SetEnabled(true);
    EXPECT_TRUE(shape.pieces[1]->colorChanged);
    EXPECT_FALSE(shape.Selected(1));
}

TEST(CalculateFraction, ASecondInstanceRemovesItself) {
    Shape shape(4, 1);
    Ref<SceneObject> second(shape.engine.ActiveScene().CreateObject("Second"));
    second->AddComponent<Kaltrix::CalculateFraction>();
    shape.Frames(1);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(Kaltrix::CalculateFraction::Instance(), shape.fraction);
}

namespace {

struct Counter : EngineHarness {
    IncrementCounter* counter = nullptr;
    Text* text = nullptr;

    Counter(CounterType type, float from, float to, std::string unit) {
        SceneObject* object = engine.ActiveScene().CreateObject("Counter");
        object->SetActive(false);
        text = object->AddComponent<Text>();
        counter = object->AddComponent<IncrementCounter>();
        counter->counterType = type;
        counter->counterText = text;
        counter->startLimit = from;
        counter->endLimit = to;
        counter->endParam = std::move(unit);
        object->SetActive(true);
    }
    // The texts shown frame by frame until the counter is done (at most `frames`).
    std::vector<std::string> Run(int frames) {
        std::vector<std::string> texts;
        for (int i = 0; i < frames && !counter->isCounterdone; ++i) {
            engine.Frame();
            texts.push_back(text->GetText());
        }
        return texts;
    }
};

} // namespace

// From 0 to 10 at 10 a second: whole numbers rising from 0, then after about a second the end value
// with its unit; shown again, the count starts over.
TEST(IncrementCounter, CountsUpInWholeNumbersThenShowsTheEndValueAndRestartsWhenShownAgain) {
    Counter c(CounterType::Increase, 0, 10, " parts");
    std::vector<std::string> texts = c.Run(100);
    ASSERT_TRUE(c.counter->isCounterdone);
    EXPECT_NEAR(static_cast<double>(texts.size()), 51, 1); // 0.2 a frame for a second, then the end
    EXPECT_EQ(texts.front(), "0 parts");
    EXPECT_EQ(texts[5], "1 parts");
    EXPECT_EQ(texts.back(), "10 parts");
    int last = -1;
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        const int shown = std::stoi(texts[i]);
        EXPECT_GE(shown, last);
        last = shown;
    }
    c.Frames(5);
    EXPECT_EQ(c.text->GetText(), "10 parts"); // stays

    c.counter->SetEnabled(false);
    c.counter->SetEnabled(true);
    EXPECT_FALSE(c.counter->isCounterdone);
    EXPECT_FLOAT_EQ(c.counter->startLimit, 0);
    c.Frames(1);
    EXPECT_EQ(c.text->GetText(), "0 parts");
}

// Counting down ends on the end value in its shortest decimal form.
TEST(IncrementCounter, CountsDownToAFractionalEndValue) {
    Counter c(CounterType::Decrease, 5, 2.5f, "");
    std::vector<std::string> texts = c.Run(100);
    ASSERT_TRUE(c.counter->isCounterdone);
    EXPECT_EQ(texts.front(), "4");
    EXPECT_EQ(texts.back(), "2.5");
    EXPECT_EQ(texts[texts.size() - 2], "2"); // the last counting frame passed the end
}

namespace {

// A cloud controller turned by 90 degrees with a pool of copies of an inactive cloud template.
struct Sky : EngineHarness {
    CloudController* controller = nullptr;
    std::shared_ptr<Mesh> mesh; // a model's, not registered by name

    explicit Sky(float invokeTime = 5) {
        RegisterQuizLessonTypes(Registry::Global());
        Registry::Global().Describe<Rigidbody>("Rigidbody");
        Registry::Global().Describe<MeshFilter>("MeshFilter");
        InstallSubtreeCloner(engine);
        Scene& scene = engine.ActiveScene();
        SceneObject* cloud = scene.CreateObject("Cloud");
        cloud->SetActive(false);
        cloud->AddComponent<Rigidbody>()->useGravity = false;
        cloud->AddComponent<Clouds>();
        mesh = std::make_shared<Mesh>();
        cloud->AddComponent<MeshFilter>()->sharedMesh = mesh;
        SceneObject* object = scene.CreateObject("Sky");
        object->GetTransform().SetPosition({10, 5, 0});
        object->SetActive(false);
        controller = object->AddComponent<CloudController>();
        controller->cloudPrefab = cloud;
        controller->invokeTime = invokeTime;
        object->SetActive(true);
        Frames(1);
    }
    int Drifting() const {
        int n = 0;
        for (const Ref<SceneObject>& cloud : controller->pooledObjectList)
            n += cloud.Get()->ActiveSelf() ? 1 : 0;
        return n;
    }
};

} // namespace

// Spawns at 1, 8 and 15 s use up the pool of three; later spawns are skipped until the first
// cloud goes back to the pool, 60 s after it came. (Every 7 s rather than 5, so that no spawn
// falls in the frame in which the first cloud returns.)
TEST(CloudController, ThreeCloudsDriftAtMostAndAPooledCloudReturnsAfterAMinute) {
    FixedRandom random(0.999); // one unit to the right
    Sky sky(7);
    ASSERT_EQ(sky.controller->pooledObjectList.size(), 3u);
    EXPECT_EQ(sky.Drifting(), 0);
    sky.Seconds(1.05);
    ASSERT_EQ(sky.Drifting(), 1);
    SceneObject* first = sky.controller->pooledObjectList[0].Get();
    EXPECT_EQ(first->Parent(), &sky.controller->Object());
    EXPECT_EQ(first->GetComponent<MeshFilter>()->sharedMesh, sky.mesh); // the copy shares the mesh
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{11, 5, 0}));
    const Vector3 velocity = first->GetComponent<Rigidbody>()->velocity;
    EXPECT_NEAR(velocity.x, -0.08f, 1e-6f); // to its left
    sky.Seconds(7);
    EXPECT_EQ(sky.Drifting(), 2);
    sky.Seconds(7);
    EXPECT_EQ(sky.Drifting(), 3); // at 15 s
    sky.Seconds(45.8);
    EXPECT_EQ(sky.Drifting(), 3); // the spawns at 22 ... 57 s were skipped
    sky.Seconds(0.4);             // 61.2 s: the first has gone back
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(first->GetComponent<Rigidbody>()->velocity, Vector3::Zero());
    EXPECT_EQ(sky.Drifting(), 2);
    sky.Seconds(3);
    EXPECT_EQ(sky.Drifting(), 3); // respawned at 64 s
    EXPECT_TRUE(first->ActiveSelf());
}

// With the default spawn every 5 s, the pool of three runs out at 11 s; the left-most place.
TEST(CloudController, TheDefaultPoolRunsOutAtElevenSeconds) {
    FixedRandom random(0);
    Sky sky;
    sky.Seconds(1.05);
    EXPECT_EQ(sky.controller->pooledObjectList[0].Get()->GetTransform().Position(), (Vector3{9, 5, 0}));
    sky.Seconds(9.5);
    EXPECT_EQ(sky.Drifting(), 2); // at 10.55 s
    sky.Seconds(0.5);
    EXPECT_EQ(sky.Drifting(), 3);
    sky.Seconds(48);
    EXPECT_EQ(sky.Drifting(), 3); // 59 s: still the same three
}
