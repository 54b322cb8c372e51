/*
 * Runs the material, renderer and blend-shape helpers against real engine objects and reads the
 * outcome back from those objects. The material cases use bare materials, while the slot case goes
 * through a scene object and counts captured log messages. The blend-shape cases share a fixture
 * that builds a new scene and a two-shape mesh for each test, so no weight carries over from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "utility/RendererExtensions.h"

using engine::Color;
using engine::LogLevel;

namespace {

const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);

TEST(RendererExtensionsTest, SetColorPrefersBaseColorWhenDeclared) {
    engine::Material withBase;
    withBase.DeclareProperty("_BaseColor", Color(1.0f));
    RendererExtensions::SetColor(withBase, kRed);
    EXPECT_EQ(withBase.GetColor("_BaseColor"), kRed);
    EXPECT_EQ(withBase.GetColor("_Color"), Color(1.0f));  // untouched

    // This material never declares _BaseColor, so the same call has to fall back to _Color.
    engine::Material plain;
    RendererExtensions::SetColor(plain, kRed);
    EXPECT_EQ(plain.GetColor("_Color"), kRed);
}

TEST(RendererExtensionsTest, NamedSetColorSkipsUndeclaredProperties) {
    engine::Material material;
    RendererExtensions::SetColor(material, "_Tint", kRed);
    EXPECT_EQ(material.GetColor("_Tint"), Color(0.0f));
    // Unlike _Tint, _EmissionColor needs no declaration here: a new material already accepts it.
    RendererExtensions::SetColor(material, "_EmissionColor", kRed);
    EXPECT_EQ(material.GetColor("_EmissionColor"), kRed);
    material.DeclareProperty("_Tint");
    // The write that was dropped above goes through once the property is declared; this call also
    // covers the overload keyed by property id.
    RendererExtensions::SetColor(material, engine::Shader::PropertyToID("_Tint"), kRed);
    EXPECT_EQ(material.GetColor("_Tint"), kRed);
}

TEST(RendererExtensionsTest, ChangeMaterialReplacesASlotOrLogsTheIndex) {
    engine::Scene scene;
    auto* renderer = scene.CreateObject("r")->AddComponent<engine::MeshRenderer>();
    const auto original = engine::Material::Create("original");
    const auto replacement = engine::Material::Create("replacement");
    renderer->SetMaterials({original});

    engine::LogCapture log;
    // No index is given, so the first slot is the one replaced.
    RendererExtensions::ChangeMaterial(*renderer, replacement);
    ASSERT_EQ(renderer->materialCount(), 1);
    EXPECT_EQ(renderer->materials()[0], replacement);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // With a single slot only index 0 is valid, so 1 is just past the end and -1 just below the
    // start.
    for (int bad : {1, -1}) {
        log.Clear();
        RendererExtensions::ChangeMaterial(*renderer, original, bad);
        EXPECT_EQ(log.Count(LogLevel::Error,
                            "Renderer doesn't have a material at " + std::to_string(bad)),
                  1);
        // The rejected call passed original, not the material already in the slot, so a write that
        // slipped through would change this list.
        EXPECT_EQ(renderer->materials(), std::vector<engine::MaterialPtr>{replacement});
    }
}

class BlendShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto mesh = std::make_shared<engine::Mesh>("face");
        // One vertex is enough, because each shape below lists a single offset.
        mesh->vertices.resize(1);
        // The order of these two calls fixes the indices the tests use: Smile is 0 and Blink is 1.
        mesh->AddBlendShape("Smile", {engine::Vec3(0.0f, 1.0f, 0.0f)});
        mesh->AddBlendShape("Blink", {engine::Vec3(1.0f, 0.0f, 0.0f)});
        smr = scene.CreateObject("face")->AddComponent<engine::SkinnedMeshRenderer>();
        smr->SetSharedMesh(mesh);
    }
    engine::Scene scene;
    engine::SkinnedMeshRenderer* smr = nullptr;
};

// The index form limits weights to 0..100, so 150 becomes 100 and -5 becomes 0. The name form
// stores 150 as given, which the index getter then returns unchanged.
TEST_F(BlendShapeTest, OnlyTheIndexFormClamps) {
    RendererExtensions::SetBlendShapeWeight(smr, 1, 150.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr, 1), 100.0f);
    RendererExtensions::SetBlendShapeWeight(smr, 1, -5.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr, "Blink"), 0.0f);
    RendererExtensions::SetBlendShapeWeight(smr, "Blink", 150.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr, 1), 150.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr, 0), 0.0f);
}

TEST_F(BlendShapeTest, UnknownShapesAndMissingRenderersAreIgnored) {
    // Starting from 7 shows that the 0 below was written by the call.
    int index = 7;
    RendererExtensions::GetBlendShapeIndex(smr, "Smile", index);
    EXPECT_EQ(index, 0);
    RendererExtensions::GetBlendShapeIndex(smr, "smile", index);  // case differs
    EXPECT_EQ(index, -1);
    RendererExtensions::GetBlendShapeIndex(nullptr, "Smile", index);
    EXPECT_EQ(index, -1);

    RendererExtensions::SetBlendShapeWeight(smr, 2, 50.0f);
    RendererExtensions::SetBlendShapeWeight(smr, -1, 50.0f);
    RendererExtensions::SetBlendShapeWeight(smr, "Frown", 50.0f);
    RendererExtensions::SetBlendShapeWeight(nullptr, 0, 50.0f);
    RendererExtensions::SetBlendShapeWeight(nullptr, "Smile", 50.0f);
    // These read from the renderer itself, so the helper's own handling of bad input cannot hide a
    // stray write.
    EXPECT_EQ(smr->GetBlendShapeWeight(0), 0.0f);
    EXPECT_EQ(smr->GetBlendShapeWeight(1), 0.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr, 2), 0.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(smr, "Frown"), 0.0f);
    EXPECT_EQ(RendererExtensions::GetBlendShapeWeight(nullptr, 0), 0.0f);
}

}  // namespace
