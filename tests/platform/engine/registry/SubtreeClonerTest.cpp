/*
 * Clones a small template of scene objects with Instantiate and compares the copy with its source:
 * placement, flags, component fields, references and the moment of Awake. Before each test the
 * fixture registers Part and Linker, installs the cloner on its own engine and builds Card with
 * two children, next to an object outside it. Linker carries the references under test and records
 * what it saw when it woke. The last test adds a UI hierarchy of its own, to check that a
 * RectTransform's layout survives.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiRegistration.h"

namespace {

class Part : public Behaviour {};

// Points at objects and components inside and outside its template; records
// what it sees when it wakes.
class Linker : public Behaviour {
  public:
    int level = 0;
    Ref<SceneObject> object;
    Ref<Part> part;
    std::vector<Ref<SceneObject>> objects;
    // -1 stands for an Awake that has not run; a copy that woke before its fields were set would
    // hold 0, the default level.
    int levelSeenByAwake = -1;
    bool partLinkedAtAwake = false;

    void Awake() override {
        levelSeenByAwake = level;
        partLinkedAtAwake = static_cast<bool>(part);
    }
};

// Left out of the registry in SetUp, so the cloner has no entry to build it from and the copy
// lacks it.
class Unregistered : public Behaviour {};

class SubtreeClonerTest : public ::testing::Test {
  protected:
    // The registry is global while the engine belongs to one test, so the same names are added
    // again before each test.
    void SetUp() override {
        Registry::Global().Add<Part>("Part");
        Registry::Global()
            .Add<Linker>("Linker")
            .Field("level", &Linker::level)
            .Field("object", &Linker::object)
            .Field("part", &Linker::part)
            .Field("objects", &Linker::objects);
        InstallSubtreeCloner(engine);
        outside = scene().CreateObject("Outside");
        outside->AddComponent<Part>();
        original = scene().CreateObject("Card");
        original->SetTag("Pickable");
        original->SetLayer(5);
        original->GetTransform().SetLocalPosition({1, 2, 3});
        original->GetTransform().SetLocalEulerAngles({0, 45, 0});
        original->GetTransform().SetLocalScale({2, 2, 2});
        // Creation order fixes the indices the tests use: Inner becomes Children()[0], Hidden
        // Children()[1].
        inner = scene().CreateObject("Inner", original);
        inner->AddComponent<Part>();
        hidden = scene().CreateObject("Hidden", original);
        hidden->SetActive(false);
        linker = original->AddComponent<Linker>();
        linker->level = 7;
        linker->object = inner;
        linker->part = inner->GetComponent<Part>();
        // One entry inside the template, one outside it and one null: the three ways a reference
        // can come through a copy.
        linker->objects = {inner, outside, nullptr};
        original->AddComponent<Unregistered>()->SetEnabled(false);
        // This Linker points upwards, from a child to the root being copied, so references against
        // the direction of the tree are covered too.
        auto* disabled = inner->AddComponent<Linker>();
        disabled->SetEnabled(false);
        disabled->object = original;
        disabled->part = outside->GetComponent<Part>();
    }
    Scene& scene() { return engine.ActiveScene(); }

    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    SceneObject* outside = nullptr;
    SceneObject* original = nullptr;
    SceneObject* inner = nullptr;
    SceneObject* hidden = nullptr;
    Linker* linker = nullptr;
};

TEST_F(SubtreeClonerTest, CopiesObjectsPlacementFlagsAndRegisteredComponents) {
    SceneObject* parent = scene().CreateObject("Shelf");
    SceneObject* copy = Instantiate(*original, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_EQ(copy->Name(), "Card");
    EXPECT_EQ(copy->Tag(), "Pickable");
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(copy->GetTransform().LocalEulerAngles().y, 45, 1e-3);
    EXPECT_EQ(copy->GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    ASSERT_EQ(copy->Children().size(), 2u);
    EXPECT_TRUE(copy->Children()[0]->ActiveSelf());
    EXPECT_FALSE(copy->Children()[1]->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Linker>()->level, 7);
    EXPECT_FALSE(copy->Children()[0]->GetComponent<Linker>()->Enabled());
}

TEST_F(SubtreeClonerTest, ReferencesInsideTheCopyMoveToTheCopiesAndOutsideOnesStay) {
    SceneObject* copy = Instantiate(*original, nullptr);
    SceneObject* copiedInner = copy->Children()[0].get();
    Linker* copied = copy->GetComponent<Linker>();
    EXPECT_EQ(copied->object.Get(), copiedInner);
    EXPECT_EQ(copied->part.Get(), copiedInner->GetComponent<Part>());
    ASSERT_EQ(copied->objects.size(), 3u);
    EXPECT_EQ(copied->objects[0].Get(), copiedInner);
    EXPECT_EQ(copied->objects[1].Get(), outside);
    EXPECT_EQ(copied->objects[2].Get(), nullptr);
    Linker* innerLinker = copiedInner->GetComponent<Linker>();
    EXPECT_EQ(innerLinker->object.Get(), copy);
    EXPECT_EQ(innerLinker->part.Get(), outside->GetComponent<Part>());
    // The original is untouched.
    EXPECT_EQ(linker->object.Get(), inner);
}

TEST_F(SubtreeClonerTest, CopiesWakeOnlyOnceEveryFieldIsSet) {
    SceneObject* copy = Instantiate(*original, nullptr);
    Linker* copied = copy->GetComponent<Linker>();
    EXPECT_EQ(copied->levelSeenByAwake, 7);
    // The Part sits on a child of the Linker's object, so the subtree must be built and linked
    // before the root's Awake runs.
    EXPECT_TRUE(copied->partLinkedAtAwake);
    EXPECT_TRUE(copied->IsActiveAndEnabled());
}

TEST_F(SubtreeClonerTest, CopyingAnInactiveTemplateGivesAnInactiveCopyThatHasNotWoken) {
    original->SetActive(false);
    SceneObject* copy = Instantiate(*original, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Linker>()->levelSeenByAwake, -1);
    // Switching the copy on runs the Awake held back so far, and it finds level 7 already set.
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Linker>()->levelSeenByAwake, 7);
}

} // namespace

TEST_F(SubtreeClonerTest, ARectTransformCopiesItsLayoutAsItStands) {
    // SetUp registers Part and Linker alone; the UI types must be known too before a RectTransform
    // can be copied.
    RegisterUiTypes(Registry::Global());
    SceneObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    SceneObject* card = scene().CreateObject("Card", canvas);
    auto* rect = card->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({184, 224});
    rect->SetAnchoredPosition({16, -16});
    // A move made through the Transform is part of the layout the copy takes.
    Vector3 moved = card->GetTransform().LocalPosition() + Vector3{10, 0, 0};
    // Adds 10 to x only, so the anchored position goes from (16, -16) to (26, -16), the value
    // expected of the copy.
    card->GetTransform().SetLocalPosition(moved);

    SceneObject* copy = Instantiate(*card, canvas);
    auto* copied = copy->GetComponent<RectTransform>();
    EXPECT_EQ(copied->AnchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(copied->AnchorMax(), (Vector2{0, 1}));
    EXPECT_EQ(copied->Pivot(), (Vector2{0, 1}));
    EXPECT_EQ(copied->SizeDelta(), (Vector2{184, 224}));
    EXPECT_EQ(copied->AnchoredPosition(), (Vector2{26, -16}));
    // Both cards hang under the same canvas, so equal layouts must land on the same screen
    // position.
    EXPECT_EQ(copied->ScreenRect().x, rect->ScreenRect().x);
    EXPECT_EQ(copied->ScreenRect().y, rect->ScreenRect().y);
}
