#include <gtest/gtest.h>

#include "challenge/ItemDragHandler.h"
#include "challenge/ItemDropBehaviour.h"
#include "challenge/SymmetryChallenge.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/challenge/DragAndDropFixture.h"

namespace {

// Three targets in a row before the camera (Lens, Iris, Pupil) and one card per test in a slot
// at the bottom of a screen-space canvas.
struct CardFixture : DragAndDropFixture {
    SceneObject* canvas = ui.MakeCanvas("Canvas");
    SceneObject* slot = UiFixture::MakeRect(canvas, "Slot", {0, -250}, {120, 48});
    AudioSource* wellDone = slot->AddComponent<AudioSource>();
    ItemDropBehaviour* lens = Target("Lens", {-2.5f, 0, 0});
    ItemDropBehaviour* iris = Target("Iris", {0, 0, 0});
    ItemDropBehaviour* pupil = Target("Pupil", {2.5f, 0, 0});
    SceneObject* card = nullptr;
    SceneObject* label = nullptr;

    CardFixture() {
        wellDone->playOnAwake = false;
        wellDone->clip = Clip("done");
    }

    ItemDropBehaviour* Target(const std::string& name, Vector3 at) {
        SceneObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(at);
        auto material = std::make_shared<Material>();
        material->name = name + "Material"; // each its own: the feedback colour is per target
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        o->AddComponent<SphereCollider>()->radius = 0.6f;
        o->AddComponent<AudioSource>()->playOnAwake = false;
        auto* target = o->AddComponent<ItemDropBehaviour>();
        target->correctSoundClip = Clip("right");
        target->incorrectSoundClip = Clip("wrong");
        SceneObject* placed = scene.CreateObject(name + "Placed");
        placed->SetActive(false);
        target->droppedItem.Reset(placed);
        return target;
    }
    template <class Card = ItemDragHandler> Card* MakeCard(const std::string& key) {
        card = UiFixture::MakePanel(slot, key, {0, 0}, {120, 48});
        label = UiFixture::MakeRect(card, "Label", {0, 30}, {120, 24});
        label->SetActive(false);
        auto* handler = card->AddComponent<Card>();
        Frames(1);
        return handler;
    }
    Vector2 CardCentre() const { return {400, 50}; }
    static Color Emission(const ItemDropBehaviour* t) { return t->material->GetColor("_EmissionColor"); }
    static float Scale(const ItemDropBehaviour* t) { return t->GetTransform().LocalScale().x; }
    // Press the card and carry it onto `target`, over empty space first.
    void CarryOnto(const ItemDropBehaviour* target) {
        Press(CardCentre());
        Glide(CardCentre(), {400, 150}, 2);
        Glide({400, 150}, OnScreen(target->Object()), 4);
    }
};

void ExpectColour(Color actual, Color expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
}

} // namespace

TEST_F(CardFixture, TheRightTargetTurnsGreenGrowsAndRevealsThePlacedItemThenTheSequenceSoundPlays) {
    MakeCard("Lens");
    ExpectColour(Emission(lens), ItemDropBehaviour::kResting);
    CarryOnto(lens);
    ExpectColour(Emission(lens), ItemDropBehaviour::kRight);
    EXPECT_TRUE(label->ActiveSelf()); // the name shows while dragging
    Vector2 over = OnScreen(lens->Object());
    for (int i = 0; i < 60; ++i) // a second of small moves over the target
        MoveTo(over + Vector2{static_cast<float>(i % 2), 0});
    EXPECT_FLOAT_EQ(Scale(lens), 1.5f);
    EXPECT_EQ(sounds.Count("Once right"), 1);
    EXPECT_EQ(Logged("Correct scaleup call"), 1);
    EXPECT_FALSE(lens->droppedItem->ActiveSelf());

    Release();
    EXPECT_FALSE(card->ActiveSelf());
    EXPECT_FALSE(lens->Object().ActiveSelf());
    EXPECT_TRUE(lens->droppedItem->ActiveSelf());
    EXPECT_FALSE(label->ActiveSelf());
    EXPECT_EQ(Logged("droped me :)"), 1);
    EXPECT_EQ(Logged("well done"), 1);
    // No further placeholder: the card's parent plays its sound a second later.
    Frames(47);
    EXPECT_EQ(sounds.Count("Play done"), 0);
    Frames(6);
    EXPECT_EQ(sounds.Count("Play done"), 1);
}

TEST_F(CardFixture, ACardReleasedOverAWrongTargetGoesBackToItsSlotAndTheTargetRests) {
    MakeCard("Lens");
    CarryOnto(iris);
    ExpectColour(Emission(iris), ItemDropBehaviour::kWrong);
    EXPECT_EQ(sounds.Count("Once wrong"), 1);
    Frames(30);
    Release();
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_EQ(card->GetTransform().LocalPosition(), Vector3::Zero());
    ExpectColour(Emission(iris), ItemDropBehaviour::kResting);
    EXPECT_EQ(Logged("scaling down stop all coroutine"), 1);
    Frames(90);
    EXPECT_FLOAT_EQ(Scale(iris), 1.0f);
    EXPECT_TRUE(iris->Object().ActiveSelf());
    EXPECT_FALSE(iris->droppedItem->ActiveSelf());
    EXPECT_FALSE(lens->droppedItem->ActiveSelf());
    // The next drag onto it is told again.
    CarryOnto(iris);
    ExpectColour(Emission(iris), ItemDropBehaviour::kWrong);
    EXPECT_EQ(sounds.Count("Once wrong"), 2);
    Release();
}

TEST_F(CardFixture, WrongFeedbackComesOncePerDragAndTheFirstWrongTargetStaysEnlarged) {
    MakeCard("Lens");
    CarryOnto(iris);
    Frames(60);
    MoveTo(OnScreen(pupil->Object())); // straight from one wrong target to the next
    Frames(60);
    ExpectColour(Emission(iris), ItemDropBehaviour::kWrong);
    ExpectColour(Emission(pupil), ItemDropBehaviour::kResting);
    EXPECT_FLOAT_EQ(Scale(iris), 1.5f);
    EXPECT_FLOAT_EQ(Scale(pupil), 1.0f);
    EXPECT_EQ(sounds.Count("Once wrong"), 1);
    EXPECT_EQ(Logged("Incorrect scaleup call"), 1);
    Release();
    // Only the last target under the pointer is reset at release.
    Frames(90);
    EXPECT_FLOAT_EQ(Scale(iris), 1.5f);
}

TEST_F(CardFixture, LeavingAllCollidersUnlocksTheRightTargetAndResetsIt) {
    MakeCard("Lens");
    CarryOnto(lens);
    Frames(60);
    Glide(OnScreen(lens->Object()), {150, 550}, 3); // empty space
    ExpectColour(Emission(lens), ItemDropBehaviour::kResting);
    Frames(90);
    EXPECT_FLOAT_EQ(Scale(lens), 1.0f);
    // Unlocked: a wrong target now answers red, and the release puts the card back.
    Glide({150, 550}, OnScreen(iris->Object()), 4);
    ExpectColour(Emission(iris), ItemDropBehaviour::kWrong);
    Release();
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_FALSE(lens->droppedItem->ActiveSelf());
    EXPECT_TRUE(lens->Object().ActiveSelf());
    EXPECT_EQ(sounds.Count("Play done"), 0);
}

// Leaving a target starts its shrink; coming back before it ends starts a grow. Both running
// at once undid each other every frame.
TEST_F(CardFixture, ATargetLeftAndReenteredQuicklyGrowsAndStaysGrown) {
    MakeCard("Lens");
    CarryOnto(iris);
    Frames(60);
    MoveTo({150, 550});
    MoveTo(OnScreen(iris->Object()));
    ExpectColour(Emission(iris), ItemDropBehaviour::kWrong);
    EXPECT_EQ(sounds.Count("Once wrong"), 2); // a new visit after empty space
    Frames(60);
    EXPECT_FLOAT_EQ(Scale(iris), 1.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(iris), 1.5f);
}

TEST_F(CardFixture, APlacedSymmetryCardShowsTheNextPlaceholderAndSwapsTheParts) {
    auto* symmetry = MakeCard<SymmetryChallenge>("Lens");
    SceneObject* next = scene.CreateObject("NextPlaceholder");
    next->SetActive(false);
    lens->nextDropPlaceholder.Reset(next);
    SceneObject* half = scene.CreateObject("Half");
    SceneObject* whole = scene.CreateObject("Whole");
    whole->SetActive(false);
    symmetry->_disableParts = {Ref<SceneObject>(half)};
    symmetry->_enableParts = {Ref<SceneObject>(whole)};

    // A wrong placement swaps nothing.
    CarryOnto(iris);
    Release();
    EXPECT_TRUE(half->ActiveSelf());
    EXPECT_FALSE(whole->ActiveSelf());

    CarryOnto(lens);
    Release();
    EXPECT_TRUE(next->ActiveSelf());
    EXPECT_TRUE(lens->droppedItem->ActiveSelf());
    EXPECT_FALSE(half->ActiveSelf());
    EXPECT_TRUE(whole->ActiveSelf());
    Frames(90);
    EXPECT_EQ(Logged("well done"), 0); // more of the sequence to come
    EXPECT_EQ(sounds.Count("Play done"), 0);
}
