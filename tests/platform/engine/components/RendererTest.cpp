/*
 * Checks how renderers share materials and how their bounds come from a mesh. Two renderers start
 * with one material between them; a change to it shows on both until material() gives one of them
 * its own copy. Bounds are taken from the mesh of a MeshFilter on the same object and follow its
 * transform.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"

namespace {

struct RendererFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::shared_ptr<Material> shared = std::make_shared<Material>();
    // Renderer() uses engine and shared, so these two must stay declared above.
    MeshRenderer* first = Renderer("first");
    MeshRenderer* second = Renderer("second");

    MeshRenderer* Renderer(const char* name) {
        auto* r = engine.ActiveScene().CreateObject(name)->AddComponent<MeshRenderer>();
        r->sharedMaterials = {shared};
        return r;
    }
};

TEST_F(RendererFixture, MaterialIsAPerRendererCopyMadeOnFirstAccess) {
    shared->name = "Body";
    shared->SetColor("_Color", Color::Red());
    std::shared_ptr<Material> own = first->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name, "Body (Instance)");
    EXPECT_EQ(own->GetColor("_Color"), Color::Red());
    EXPECT_EQ(first->material(), own); // made once
    // The copy has replaced the shared material in the renderer, so sharedMaterial() returns it
    // too.
    EXPECT_EQ(first->sharedMaterial(), own);
    EXPECT_EQ(second->sharedMaterial(), shared);

    own->SetColor("_Color", Color::Blue());
    // color() reads the _Color property; the change to the copy did not reach the original.
    EXPECT_EQ(shared->color(), Color::Red());

    // A material put on afterwards is shared again until the next access.
    first->SetSharedMaterial(shared);
    EXPECT_EQ(first->sharedMaterial(), shared);
    std::shared_ptr<Material> again = first->material();
    EXPECT_NE(again, shared);
    // A new copy is made, and the earlier one isn't brought back.
    EXPECT_NE(again, own);
}

TEST_F(RendererFixture, SharedKeywordsAndPropertiesShowOnEveryUser) {
    first->sharedMaterial()->EnableKeyword("_EMISSION");
    EXPECT_TRUE(second->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
    shared->DisableKeyword("_EMISSION");
    EXPECT_FALSE(first->sharedMaterial()->IsKeywordEnabled("_EMISSION"));

    EXPECT_TRUE(shared->HasProperty("_Color"));
    EXPECT_FALSE(shared->HasProperty("_Mode"));
    shared->SetFloat("_Mode", 3);
    shared->SetInt("_ZWrite", 1);
    EXPECT_TRUE(shared->HasProperty("_Mode"));
    EXPECT_EQ(shared->GetFloat("_Mode"), 3.0f);
    EXPECT_EQ(shared->GetInt("_ZWrite"), 1);
    // Reading a property that was not set gives 0.
    EXPECT_EQ(shared->GetFloat("_Missing"), 0.0f);
    // Instances copy the keywords and properties, then go their own way.
    shared->EnableKeyword("_EMISSION");
    std::shared_ptr<Material> own = first->material();
    EXPECT_TRUE(own->IsKeywordEnabled("_EMISSION"));
    own->DisableKeyword("_EMISSION");
    EXPECT_TRUE(shared->IsKeywordEnabled("_EMISSION"));
}

TEST_F(RendererFixture, BoundsFollowTheMeshAndTheTransform) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-1, 0, 0}, {1, 2, 0}};
    mesh->RecalculateBounds();
    first->Object().AddComponent<MeshFilter>()->sharedMesh = mesh;
    first->GetTransform().SetPosition({10, 0, 0});
    first->GetTransform().SetEulerAngles({0, 0, 90}); // +x turns to +y
    const Bounds b = first->Bounds();
    // The mesh spans x -1..1 and y 0..2. Turned, the new x is the old -y, that is -2..0, and
    // moving by 10 gives 8..10; the new y is the old x, -1..1.
    EXPECT_NEAR(b.min().x, 8.0f, 1e-5f);
    EXPECT_NEAR(b.max().x, 10.0f, 1e-5f);
    EXPECT_NEAR(b.min().y, -1.0f, 1e-5f);
    EXPECT_NEAR(b.max().y, 1.0f, 1e-5f);
    // Without a MeshFilter there is no mesh to measure, so the size is zero.
    EXPECT_EQ(second->Bounds().size(), Vector3::Zero());
}

} // namespace
