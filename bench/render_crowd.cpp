// Frame cost of animated stickman crowds at 768 x 1024, offscreen: the full
// frame (animators, poses, instanced calls for limbs and heads) against a bare
// instanced draw of the same triangles and against calls per stickman, the
// three interleaved frame by frame (see BM_CrowdFrame).
// Goal: the whole frame at most 1.1 x the bare instanced draw. On llvmpipe a
// call per stickman costs little more than instancing; it is reported only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// The instance data of a bare draw: the crowd's triangles packed once from
// its current poses, drawn with no animation, no poses and no scene walk.
struct BareDraw {
    std::vector<RigFigure> limbs[kRigDetailCount];
    std::vector<RigInstance> heads[kRigDetailCount];
    FrameParams params;

    explicit BareDraw(Crowd& crowd) {
        Camera* cam = Camera::main();
        RigPose pose;
        for (Component* c : crowd.scene.components()) {
            auto* rig = dynamic_cast<StickmanRig*>(c);
            if (!rig) continue;
            rig->CurrentPose(pose);
            const Mat4& world = rig->transform().localToWorldMatrix();
            const auto* r = rig->GetComponent<SkinnedMeshRenderer>();
            const auto detail = static_cast<int>(
                StickmanRig::DetailFor(rig->kind, world, cam->viewProjectionMatrix(),
                                       static_cast<float>(gWindow->pixelSize().y)));
            StickmanRig::PackFigure(pose, world, r->effectiveColor(), r->effectiveEmission(),
                                    limbs[detail].emplace_back(), heads[detail].emplace_back());
        }
        params.size = gWindow->pixelSize();
        params.clearColor = cam->backgroundColor;
        params.viewProjection = cam->viewProjectionMatrix();
        params.lightDirection = Light::main()->direction();
    }
    void Draw(RenderDevice& dev) const {
        dev.BeginFrame(params);
        for (int level = 0; level < kRigDetailCount; ++level) {
            const auto detail = static_cast<RigDetail>(level);
            dev.DrawRigFigures(StickmanRig::FigureMesh(detail), limbs[level].data(),
                               static_cast<int>(limbs[level].size()));
            dev.DrawRigs(StickmanRig::HeadMesh(detail), heads[level].data(),
                         static_cast<int>(heads[level].size()));
        }
        dev.EndFrame();
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The three cases of one crowd size, interleaved frame by frame after a
// warm-up, so that none is measured in a warmer or quieter moment than the
// others: the bare instanced draw, the whole frame with instancing, and the
// whole frame with one call per stickman. Each case's frame waits for the
// GL work before and after (glFinish), so the rasteriser's work is counted
// where it was issued. Reported: medians of the per-frame times and of the
// per-iteration ratios.
void BM_CrowdFrame(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    crowd.scene.Frame(1.0f / 60.0f);
    const BareDraw bare(crowd);
    RenderDevice& dev = *crowd.render->device();
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto&& draw) {
        glFinish();
        const auto t0 = Clock::now();
        draw();
        glFinish();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto bareFrame = [&] { return timed([&] { bare.Draw(dev); }); };
    auto sceneFrame = [&](bool instancing) {
        crowd.render->instancing = instancing;
        return timed([&] { crowd.scene.Frame(1.0f / 60.0f); });
    };
    for (int i = 0; i < 20; ++i) bareFrame(), sceneFrame(true), sceneFrame(false);

    std::vector<double> bareTimes, frameTimes, perCallTimes, frameRatios, perCallRatios;
    int turn = 0;
    for (auto _ : state) {
        double tBare = 0, tFrame = 0, tPerCall = 0;
        switch (turn++ % 3) {
            case 0:
                tBare = bareFrame(), tFrame = sceneFrame(true), tPerCall = sceneFrame(false);
                break;
            case 1:
                tFrame = sceneFrame(true), tPerCall = sceneFrame(false), tBare = bareFrame();
                break;
            default:
                tPerCall = sceneFrame(false), tBare = bareFrame(), tFrame = sceneFrame(true);
                break;
        }
        state.SetIterationTime(tFrame);
        bareTimes.push_back(tBare);
        frameTimes.push_back(tFrame);
        perCallTimes.push_back(tPerCall);
        frameRatios.push_back(tFrame / tBare);
        perCallRatios.push_back(tPerCall / tFrame);
    }
    crowd.render->instancing = true;
    crowd.scene.Frame(1.0f / 60.0f);
    state.counters["bare_ms"] = Median(bareTimes) * 1e3;
    state.counters["frame_ms"] = Median(frameTimes) * 1e3;
    state.counters["per_call_ms"] = Median(perCallTimes) * 1e3;
    state.counters["frame_over_bare"] = Median(frameRatios);
    state.counters["per_call_over_frame"] = Median(perCallRatios);
    state.counters["draws"] = crowd.render->lastStats().drawCalls;
    state.counters["tris"] = static_cast<double>(crowd.render->lastStats().triangles);
}

BENCHMARK(BM_CrowdFrame)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    Log::SetTerminalEnabled(true);
    gWindow = Window::Create(WindowDef{
        .title = "bench", .width = 768, .height = 1024, .vsync = false, .offscreen = true});
    if (!gWindow) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "goal: frame_over_bare <= 1.1 (the whole instanced frame against the bare instanced draw "
        "of the same triangles); per_call_over_frame is reported without a goal\n");
    gWindow.reset();
    return 0;
}
