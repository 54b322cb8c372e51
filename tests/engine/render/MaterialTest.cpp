/*
 * Checks where the values a renderer draws with come from: its own property block first, then its
 * material, looked up by ids that Shader assigns to names. A material stores values separately
 * from the properties it declares. Renderers copy the blocks and lists they are given, so later
 * edits by the caller count only once they are set again. The last test covers blend shapes, which
 * belong to the mesh while their weights belong to the renderer.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

TEST(ShaderTest, PropertyIdsAreStableAndDistinct) {
    EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::ColorId());
    EXPECT_EQ(Shader::PropertyToID("_Color"), Shader::PropertyToID("_Color"));
    EXPECT_NE(Shader::ColorId(), Shader::BaseColorId());
    EXPECT_NE(Shader::EmissionColorId(), Shader::MainTexStId());
    EXPECT_EQ(Shader::IDToProperty(Shader::MainTexStId()), "_MainTex_ST");
    // An id that was never handed out gives an empty name instead of a failure.
    EXPECT_EQ(Shader::IDToProperty(-3), "");
}

TEST(MaterialTest, DeclaredPropertiesAndAlbedoSlot) {
    Material m("Lit");
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_FALSE(m.HasProperty("_BaseColor"));
    // Setting an undeclared property stores it without declaring it.
    m.SetColor("_BaseColor", Color(0, 1, 0, 1));
    EXPECT_FALSE(m.HasProperty("_BaseColor"));
    EXPECT_EQ(m.GetColor("_BaseColor"), Color(0, 1, 0, 1));
    // Without a name, the colour goes to the albedo slot, which is _Color as long as _BaseColor is
    // not declared.
    m.SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 1));

    // Moves the albedo slot to _BaseColor. The green stored earlier becomes the material's colour
    // at once, and the red in _Color stays behind.
    m.DeclareProperty("_BaseColor");
    EXPECT_TRUE(m.HasProperty("_BaseColor"));
    EXPECT_EQ(m.color(), Color(0, 1, 0, 1)) << "declaring keeps the stored value";
    m.SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(m.GetColor("_BaseColor"), Color(0, 0, 1, 1));
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 1)) << "only the albedo slot changes";

    // Scale and offset share one vector: scale in x and y, offset in z and w.
    m.SetMainTextureScale(Vec2(2, 3));
    m.SetMainTextureOffset(Vec2(0.5f, 0.25f));
    EXPECT_EQ(m.GetVector("_MainTex_ST"), Vec4(2, 3, 0.5f, 0.25f));
    // A property that was never set reads as zero in all four channels, alpha included.
    EXPECT_EQ(m.GetColor("_Missing"), Color(0.0f));
}

class RendererTest : public ::testing::Test {
protected:
    Scene scene;
    GameObject* go = scene.CreateObject("R");
};

TEST_F(RendererTest, PropertyBlockOverridesTheSharedMaterialOnlyForThisRenderer) {
    auto shared = Material::Create("Shared", Color(0.2f, 0.2f, 0.2f, 1));
    shared->SetEmissionColor(Color(0.1f, 0.1f, 0.1f, 1));
    auto* a = go->AddComponent<MeshRenderer>();
    // A second renderer on the same material, which would show the override if it leaked into the
    // material.
    auto* b = scene.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    MaterialPropertyBlock block;
    block.SetColor(Shader::ColorId(), Color(1, 0, 0, 1));
    block.SetColor("_EmissionColor", Color(0.5f, 0, 0, 1));
    block.SetVector("_MainTex_ST", Vec4(2, 2, 0, 0));
    a->SetPropertyBlock(block);
    block.SetColor("_Color", Color(0, 0, 1, 1));  // the renderer keeps its copy

    EXPECT_EQ(a->effectiveColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(a->effectiveEmission(), Color(0.5f, 0, 0, 1));
    EXPECT_EQ(a->effectiveMainTexSt(), Vec4(2, 2, 0, 0));
    EXPECT_EQ(b->effectiveColor(), Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(shared->color(), Color(0.2f, 0.2f, 0.2f, 1)) << "the material is untouched";

    MaterialPropertyBlock read;
    // An entry put in beforehand, to see whether reading merges with it or drops it.
    read.SetColor("_Other", Color(1));
    a->GetPropertyBlock(read);
    EXPECT_FALSE(read.HasProperty("_Other")) << "reading replaces the target's contents";
    EXPECT_EQ(read.GetColor("_Color"), Color(1, 0, 0, 1));

    // Setting an empty block is how an override is removed; the material's colour then shows
    // again.
    a->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(a->HasPropertyBlock());
    EXPECT_EQ(a->effectiveColor(), Color(0.2f, 0.2f, 0.2f, 1));
}

TEST_F(RendererTest, BlockColorWinsOverBlockBaseColorAndFallsBackToIt) {
    auto* r = go->AddComponent<MeshRenderer>();
    MaterialPropertyBlock block;
    // With only _BaseColor in the block it supplies the colour; once _Color is there too, that one
    // wins. The block is set again after the change because the renderer works from its copy.
    block.SetColor("_BaseColor", Color(0, 1, 0, 1));
    r->SetPropertyBlock(block);
    EXPECT_EQ(r->effectiveColor(), Color(0, 1, 0, 1));
    block.SetColor("_Color", Color(1, 0, 0, 1));
    r->SetPropertyBlock(block);
    EXPECT_EQ(r->effectiveColor(), Color(1, 0, 0, 1));
    block.Clear();
    EXPECT_TRUE(block.isEmpty());
}

TEST_F(RendererTest, MaterialListIsACopyUntilWrittenBack) {
    auto* r = go->AddComponent<MeshRenderer>();
    ASSERT_EQ(r->materialCount(), 1);
    // A new renderer already has one slot, filled with the default material.
    EXPECT_EQ(r->sharedMaterial(), Renderer::DefaultMaterial());

    auto red = Material::Create("Red", Color(1, 0, 0, 1));
    auto blue = Material::Create("Blue", Color(0, 0, 1, 1));
    r->SetMaterials({red, blue});
    std::vector<MaterialPtr> list = r->materials();
    list[1] = red;
    EXPECT_EQ(r->materials()[1], blue) << "editing the copy does not change the renderer";
    r->SetMaterials(list);
    EXPECT_EQ(r->materials()[1], red);
    // With several materials, the colour is taken from the first slot, which is still red.
    EXPECT_EQ(r->effectiveColor(), Color(1, 0, 0, 1));

    // Replaces slot 0 alone; the second material and the count of 2 stay.
    r->SetSharedMaterial(blue);
    EXPECT_EQ(r->materials()[0], blue);
    EXPECT_EQ(r->materialCount(), 2);
}

TEST_F(RendererTest, SkinnedBlendShapesByNameAndIndex) {
    // Works on a copy, so the shapes are not added to the mesh that Box returns.
    auto mesh = std::make_shared<Mesh>(*Mesh::Box());
    std::vector<Vec3> deltas(mesh->vertices.size(), Vec3(0, 1, 0));
    ASSERT_EQ(mesh->AddBlendShape("Fat", deltas), 0);
    ASSERT_EQ(mesh->AddBlendShape("Thin", deltas), 1);
    // A shape needs one offset per vertex, and this has a single one. It gets no index, and the
    // count below stays at 2.
    EXPECT_EQ(mesh->AddBlendShape("Broken", {Vec3(0)}), -1) << "wrong offset count is refused";

    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    // Without a mesh there are no shapes to find, and the lookups say so instead of failing.
    EXPECT_EQ(r->blendShapeCount(), 0);
    EXPECT_EQ(r->GetBlendShapeIndex("Fat"), -1);
    r->SetSharedMesh(mesh);
    EXPECT_EQ(r->blendShapeCount(), 2);
    EXPECT_EQ(r->GetBlendShapeIndex("Thin"), 1);
    EXPECT_EQ(r->GetBlendShapeIndex("thin"), -1);
    r->SetBlendShapeWeight(1, 150.0f);
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(1), 150.0f) << "the engine stores weights unclamped";
    // Only indices 0 and 1 exist. Writes outside that range are ignored and leave the other
    // weights alone, and reads there give 0.
    r->SetBlendShapeWeight(2, 10.0f);
    r->SetBlendShapeWeight(-1, 10.0f);
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(2), 0.0f);
}

}  // namespace
