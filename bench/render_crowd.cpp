// Frame cost of animated stickman crowds at 768 x 1024, offscreen: the full
// frame (animators, poses, instanced calls for limbs and heads) against a bare
// instanced draw of the same triangles and against calls per stickman.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "engine/platform/Window.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

std::unique_ptr<Window> gWindow;

struct Crowd {
    Scene scene;
    RenderSystem* render = nullptr;

    explicit Crowd(int n) {
        GameObject* cam = scene.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition(Vec3(0, 26, -22));
        cam->transform().LookAt(Vec3(0, 0, 8));
        cam->AddComponent<Camera>();
        GameObject* light = scene.CreateObject("Light");
        light->transform().SetRotation(Euler(60, 20, 0));
        light->AddComponent<Light>();
        const char* states[] = {"Running", "Idle", "Cheering", "Wobbling", "Electrocut", "SadIdle"};
        constexpr int kColumns = 50;
        for (int i = 0; i < n; ++i) {
            GameObject* go = scene.CreateObject("Stickman");
            go->transform().SetPosition(
                Vec3((static_cast<float>(i % kColumns) - kColumns / 2) * 0.5f, 0.0f,
                     static_cast<float>(i / kColumns) * 0.45f - 4.0f));
            StickmanRig* rig = StickmanRig::Setup(*go, RigKind::Stickman);
            MaterialPropertyBlock block;
            block.SetColor("_Color",
                           i % 2 ? Color(0.95f, 0.3f, 0.25f, 1) : Color(0.25f, 0.5f, 0.95f, 1));
            rig->GetComponent<SkinnedMeshRenderer>()->SetPropertyBlock(block);
            auto* animator = rig->GetComponent<Animator>();
            animator->Play(states[i % 6]);
            animator->Advance(static_cast<float>(i % 17) * 0.05f);
        }
        render = &scene.AddSystem<RenderSystem>(scene);
    }
};

void Frame(Crowd& crowd, benchmark::State& state) {
    for (auto _ : state) {
        crowd.scene.Frame(1.0f / 60.0f);
        glFinish();  // count the rasteriser's work, not just the submission
    }
    state.counters["draws"] = crowd.render->lastStats().drawCalls;
    state.counters["tris"] = static_cast<double>(crowd.render->lastStats().triangles);
}

void BM_CrowdInstanced(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    Frame(crowd, state);
}

void BM_CrowdOneCallPerStickman(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    crowd.render->instancing = false;
    Frame(crowd, state);
}

// The same triangles from instance data made once: no animation, no poses,
// no scene walk; just the instanced calls (limbs and heads per detail level in use).
void BM_BareInstancedDraw(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    crowd.scene.Frame(1.0f / 60.0f);
    Camera* cam = Camera::main();
    std::vector<RigFigure> limbs[kRigDetailCount];
    std::vector<RigInstance> heads[kRigDetailCount];
    RigPose pose;
    for (Component* c : crowd.scene.components()) {
        auto* rig = dynamic_cast<StickmanRig*>(c);
        if (!rig) continue;
        rig->CurrentPose(pose);
        const Mat4& world = rig->transform().localToWorldMatrix();
        const auto* r = rig->GetComponent<SkinnedMeshRenderer>();
        const auto detail =
            static_cast<int>(StickmanRig::DetailFor(rig->kind, world, cam->viewProjectionMatrix(),
                                                    static_cast<float>(gWindow->pixelSize().y)));
        StickmanRig::PackFigure(pose, world, r->effectiveColor(), r->effectiveEmission(),
                                limbs[detail].emplace_back(), heads[detail].emplace_back());
    }
    RenderDevice& dev = *crowd.render->device();
    FrameParams params;
    params.size = gWindow->pixelSize();
    params.clearColor = cam->backgroundColor;
    params.viewProjection = cam->viewProjectionMatrix();
    params.lightDirection = Light::main()->direction();
    for (auto _ : state) {
        dev.BeginFrame(params);
        for (int level = 0; level < kRigDetailCount; ++level) {
            const auto detail = static_cast<RigDetail>(level);
            dev.DrawRigFigures(StickmanRig::FigureMesh(detail), limbs[level].data(),
                               static_cast<int>(limbs[level].size()));
            dev.DrawRigs(StickmanRig::HeadMesh(detail), heads[level].data(),
                         static_cast<int>(heads[level].size()));
        }
        dev.EndFrame();
        glFinish();
    }
    state.counters["draws"] = dev.drawCalls();
    state.counters["tris"] = static_cast<double>(dev.triangles());
}

BENCHMARK(BM_BareInstancedDraw)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_CrowdInstanced)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_CrowdOneCallPerStickman)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Prints the ratios of the goals after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const std::string name = r.benchmark_name();
            const auto slash = name.find('/');
            times_[name.substr(0, slash)][name.substr(slash + 1)] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-6s %10s %10s %12s %16s %14s\n", "N", "bare ms", "frame ms", "per-call ms",
                    "frame/bare", "per-call/frame");
        for (const auto& [n, bare] : times_["BM_BareInstancedDraw"]) {
            const double frame = times_["BM_CrowdInstanced"][n];
            const double per = times_["BM_CrowdOneCallPerStickman"][n];
            std::printf("%-6s %10.2f %10.2f %12.2f %13.2fx %13.2fx\n", n.c_str(), bare, frame, per,
                        bare > 0 ? frame / bare : 0.0, frame > 0 ? per / frame : 0.0);
        }
        std::printf("goals: frame/bare <= 1.5, per-call/frame >= 4\n");
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    Log::SetTerminalEnabled(true);
    gWindow = Window::Create(WindowDef{
        .title = "bench", .width = 768, .height = 1024, .vsync = false, .offscreen = true});
    if (!gWindow) return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gWindow.reset();
    return 0;
}
