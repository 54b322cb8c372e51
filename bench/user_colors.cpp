// Colouring a stickman-sized object (a root and four child renderers) in a
// side's colours: through the one shared property block with the property
// ids looked up once, next to a fresh block with ids looked up by name on
// every call, and next to giving each renderer its own material copy.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Scene.h"
#include "stickmen/Utils.h"

namespace {

const engine::Color kColor(0.9f, 0.2f, 0.1f, 1.0f);
const engine::Color kEmission(0.5f, 0.1f, 0.0f, 1.0f);

engine::GameObject* BuildFigure(engine::Scene& scene, const engine::MaterialPtr& material) {
    engine::GameObject* root = scene.CreateObject("figure");
    root->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* part = scene.CreateObject("part", &root->transform());
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    }
    return root;
}

void BM_SharedBlock(benchmark::State& state) {
    engine::Scene scene;
    engine::GameObject* figure = BuildFigure(scene, engine::Material::Create("shared"));
    for (auto _ : state) Utils::SetColors(figure->transform(), kColor, kEmission, true);
}

void BM_FreshBlockPerCall(benchmark::State& state) {
    engine::Scene scene;
    engine::GameObject* figure = BuildFigure(scene, engine::Material::Create("shared"));
    for (auto _ : state) {
        engine::MaterialPropertyBlock block;
        block.SetColor(engine::Shader::PropertyToID("_Color"), kColor);
        block.SetColor(engine::Shader::PropertyToID("_EmissionColor"), kEmission);
        for (auto* r : figure->GetComponentsInChildren<engine::Renderer>(true))
            r->SetPropertyBlock(block);
        benchmark::DoNotOptimize(block);
    }
}

void BM_MaterialCopyPerRenderer(benchmark::State& state) {
    engine::Scene scene;
    const engine::MaterialPtr shared = engine::Material::Create("shared");
    engine::GameObject* figure = BuildFigure(scene, shared);
    for (auto _ : state) {
        for (auto* r : figure->GetComponentsInChildren<engine::Renderer>(true)) {
            auto copy = std::make_shared<engine::Material>(*shared);
            copy->SetColor(kColor);
            copy->SetEmissionColor(kEmission);
            r->SetSharedMaterial(std::move(copy));
        }
    }
}

BENCHMARK(BM_SharedBlock);
BENCHMARK(BM_FreshBlockPerCall);
BENCHMARK(BM_MaterialCopyPerRenderer);

}  // namespace

BENCHMARK_MAIN();
