// Renders a small scene through SDL's offscreen driver and checks pixels.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PlusOneLabel.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

// Channels run 0..255 and are widened from the framebuffer's bytes, so the tests compare them with
// plain int bounds.
struct Rgb {
    int r, g, b;
};

// The window, and the GL context with it, is made once and shared by the whole suite, while each
// test gets its own scene, camera and render system. The fixture object is destroyed after every
// test and the window only after the last one, so no scene outlives the context it was drawn with.
class RenderSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = Window::Create(
            WindowDef{.title = "test", .width = 768, .height = 1024, .offscreen = true});
    }
    static void TearDownTestSuite() { window.reset(); }

    // GTEST_SKIP returns from here and keeps the test body from running, so a machine without a
    // context never reaches the null camera and render pointers.
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no offscreen GL context on this machine";
        GameObject* cam = scene.CreateObject("Camera");
        cam->SetTag("MainCamera");
        // Ten units forward for nine down, so the view looks along +z, pitched down by about 42
        // degrees. Smaller z is therefore nearer to the camera and lower in the picture, which
        // decides what can hide a probed point.
        cam->transform().SetPosition(Vec3(0, 9, -9));
        cam->transform().LookAt(Vec3(0, 0, 1));
        camera = cam->AddComponent<Camera>();
        // Pure blue marks an empty pixel: tests take blue 255 with almost no red to mean that
        // nothing was drawn there.
        camera->backgroundColor = Color(0, 0, 1, 1);
        GameObject* light = scene.CreateObject("Light");
        light->transform().SetRotation(Euler(60, 20, 0));
        light->AddComponent<Light>();
        render = &scene.AddSystem<RenderSystem>(scene);
    }

    // Each call creates a Material of its own, so two boxes share one only after
    // SetSharedMaterial. The position is the box's centre: the ground, one unit high at y -0.5,
    // has its top face at y 0.
    MeshRenderer* Box(const Vec3& pos, const Color& c, const Vec3& scale = Vec3(1)) {
        GameObject* go = scene.CreateObject("Box");
        go->transform().SetPosition(pos);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::Box());
        r->SetSharedMaterial(Material::Create("M", c));
        return r;
    }

    // Gives the colour of whatever is frontmost along the line to the world point, not of a chosen
    // object. Probe only points that lie on a visible surface and project inside the picture,
    // since the pixel index is used unchecked.
    Rgb PixelAt(const Vec3& world) {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return PixelAtScreen(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // Here y counts up from the bottom edge, as in the camera's screen points. In the 768 by 1024
    // picture, (10, 10) is row 1024 - 1 - 10 = 1013 and so byte (1013 * 768 + 10) * 4 = 3111976,
    // the red of four bytes per pixel.
    Rgb PixelAtScreen(int x, int y) {
        const glm::ivec2 size = render->framebufferSize();
        // The whole framebuffer is read again on every call, so a probe shows the latest render
        // and needs a Frame or Render before it.
        pixels = Screenshot::ReadFramebuffer(size.x, size.y);
        const int row = size.y - 1 - y;  // pixels are top row first
        const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(size.x) +
                               static_cast<std::size_t>(x)) *
                              4u;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // Stays null when no window could be created, which is what SetUp tests for.
    static std::unique_ptr<Window> window;
    Scene scene;
    Camera* camera = nullptr;
    RenderSystem* render = nullptr;
    std::vector<std::uint8_t> pixels;
};

std::unique_ptr<Window> RenderSceneTest::window;

TEST_F(RenderSceneTest, OpaqueColoursPropertyBlocksAndBackground) {
    auto* ground = Box(Vec3(0, -0.5f, 0), Color(0.9f, 0.9f, 0.9f, 1), Vec3(12, 1, 12));
    (void)ground;
    auto* red = Box(Vec3(-2, 0.5f, 0), Color(1, 0, 0, 1));
    auto* tinted = Box(Vec3(2, 0.5f, 0), Color(1, 0, 0, 1));
    // Both boxes now use the same red material, so green on this one can only come from its block,
    // and the other staying red shows that the block did not write into the shared material.
    tinted->SetSharedMaterial(red->sharedMaterial());
    MaterialPropertyBlock block;
    block.SetColor(Shader::ColorId(), Color(0, 1, 0, 1));
    tinted->SetPropertyBlock(block);

    scene.Frame(1.0f / 60.0f);
    ASSERT_GT(render->lastStats().drawCalls, 0);
    const glm::ivec2 size = render->framebufferSize();
    ASSERT_EQ(size, glm::ivec2(768, 1024));

    // Second row from the top, above the far edge of the ground, where only the clear colour can
    // show.
    const Rgb top = PixelAtScreen(size.x / 2, size.y - 2);
    EXPECT_EQ(top.b, 255) << "background";
    EXPECT_LT(top.r, 10);
    const Rgb r = PixelAt(Vec3(-2, 1.0f, 0));
    EXPECT_GT(r.r, 150);
    EXPECT_LT(r.g, 40);
    EXPECT_LT(r.b, 40);
    const Rgb g = PixelAt(Vec3(2, 1.0f, 0));
    EXPECT_GT(g.g, 150) << "the block's colour replaces the shared material's";
    EXPECT_LT(g.r, 40);
    // Bare ground between the boxes and the camera. The red bound rules out the blue background,
    // and red close to green shows that neither box's colour has leaked onto the grey.
    const Rgb floor = PixelAt(Vec3(0, 0, -3));
    EXPECT_GT(floor.r, 150);
    EXPECT_NEAR(floor.r, floor.g, 12);
    // Same material and mesh: the three boxes go out in one instanced call.
    EXPECT_EQ(render->lastStats().drawCalls, 1);
}

TEST_F(RenderSceneTest, StickmenAreInstancedAndColouredByTheirRenderer) {
    Box(Vec3(0, -0.5f, 0), Color(0.9f, 0.9f, 0.9f, 1), Vec3(12, 1, 12));
    // Seven states dealt out in turn over 7 * 6 = 42 figures, six of each. Figures in different
    // poses must still share one instanced call.
    const char* states[] = {"Idle",       "Running", "Cheering", "Death",
                            "Electrocut", "SadIdle", "Wobbling"};
    int n = 0;
    for (int x = -3; x <= 3; ++x) {
        for (int z = -2; z <= 3; ++z) {
            GameObject* go = scene.CreateObject("Stickman");
            go->transform().SetPosition(
                Vec3(static_cast<float>(x) * 1.2f, 0, static_cast<float>(z) * 1.2f));
            go->transform().SetRotation(Euler(0, 180, 0));
            StickmanRig* rig = StickmanRig::Setup(*go, RigKind::Stickman);
            MaterialPropertyBlock block;
            // The three columns left of the middle are red, 18 figures, and the other four blue,
            // 24 figures. All differ only by property block, which must not split the batch.
            block.SetColor("_Color",
                           x < 0 ? Color(0.95f, 0.25f, 0.2f, 1) : Color(0.2f, 0.45f, 0.95f, 1));
            block.SetColor("_EmissionColor", Color(0.08f, 0.08f, 0.08f, 1));
            rig->GetComponent<SkinnedMeshRenderer>()->SetPropertyBlock(block);
            rig->GetComponent<Animator>()->Play(states[n++ % 7]);
        }
    }
    // Gets no property block and is of another kind, yet the call count below leaves no room for a
    // batch of its own: it has to join the stickmen's limbs and heads.
    GameObject* commander = scene.CreateObject("Commander");
    commander->transform().SetPosition(Vec3(0, 0, 5.5f));
    commander->transform().SetRotation(Euler(0, 180, 0));
    StickmanRig* boss = StickmanRig::Setup(*commander, RigKind::Commander);
    boss->GetComponent<Animator>()->Play("Charge");
    GameObject* trail = scene.CreateObject("Arc");
    auto* line = trail->AddComponent<LineRenderer>();
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        // The count grows first so that index i exists when it is set, and the points set earlier
        // have to survive each growth. At i = 6, t is 0.5 and the point is (0, 3.2, -4.5), the top
        // of the arc, which is probed below.
        line->SetPositionCount(i + 1);
        line->SetPosition(i, Vec3(-4 + 8 * t, 0.2f + 3.0f * 4.0f * t * (1 - t), -4.5f));
    }
    line->SetWidth(0.15f);
    line->SetColor(Color(1, 1, 0, 1));
    auto* burst = scene.CreateObject("Burst")->AddComponent<ParticleSystem>([](ParticleSystem& p) {
        p.main().startColor = Color(1, 0.8f, 0.1f, 1);
        // The particles must outlive the frames run below, 12 / 60 = 0.2 seconds, or their draw
        // call would be missing from the count.
        p.main().startLifetime = 3.0f;
        p.emission().burstCount = 40;
    });
    burst->transform().SetPosition(Vec3(3, 1, -3));
    GameObject* label = scene.CreateObject("Label");
    // Hangs above the red corner figure at the same x and z, high enough to leave the chest probed
    // at y 0.62 in view.
    label->transform().SetPosition(Vec3(-3.6f, 1.1f, -2.4f));
    PlusOneLabel::Setup(*label)->GetComponent<Animator>()->Play("PlusOne");
    label->GetComponent<SpriteRenderer>()->color = Color(0.95f, 0.25f, 0.2f, 1);

    // Several frames bring the animations and particles well into motion, so the comparison
    // further down covers moving poses and not just the starting ones.
    for (int i = 0; i < 12; ++i) scene.Frame(1.0f / 60.0f);
    // Ground box, limbs, heads, the label sprite, the line and the particles;
    // a rig's limbs are one instance and its head another.
    EXPECT_EQ(render->lastStats().drawCalls, 6);
    // 42 stickmen and the commander make 43 figures, each with one limb instance and one head
    // instance. The bound is a minimum because other things are drawn too.
    EXPECT_GE(render->lastStats().instances, 2 * 43);

    // The figure standing at (-3.6, 0, -2.4) shows its owner's red at its chest.
    const Rgb chest = PixelAt(Vec3(-3.6f, 0.62f, -2.4f));
    EXPECT_GT(chest.r, 150);
    EXPECT_LT(chest.b, 120);
    // A blue figure in the same front row, where no other figure stands between it and the camera.
    const Rgb blue = PixelAt(Vec3(1.2f, 0.62f, -2.4f));
    EXPECT_GT(blue.b, 150);
    EXPECT_LT(blue.r, 120);
    const Rgb arc = PixelAt(Vec3(-4 + 8 * 0.5f, 0.2f + 3.0f, -4.5f));
    EXPECT_GT(arc.r, 180);
    EXPECT_GT(arc.g, 180);
    EXPECT_LT(arc.b, 90);

    // Same frame drawn one rig at a time: the same picture from more calls.
    const glm::ivec2 size = render->framebufferSize();
    // This copy has to be taken before the next Render overwrites the framebuffer.
    const std::vector<std::uint8_t> instanced = Screenshot::ReadFramebuffer(size.x, size.y);
    render->instancing = false;
    // Render is called directly because Frame would also advance animations and particles, and the
    // two pictures could then no longer match byte for byte.
    render->Render();
    // The 43 figures alone need 2 * 43 = 86 calls when each limb set and head is drawn separately.
    EXPECT_GT(render->lastStats().drawCalls, 80);
    EXPECT_EQ(Screenshot::ReadFramebuffer(size.x, size.y), instanced);
    render->instancing = true;

    // Set the variable to a file path to keep the picture for viewing. It is rendered once more so
    // that the saved image is the instanced one.
    if (const char* out = std::getenv("PAINTDUEL_TEST_SCENE_PNG")) {
        render->Render();
        EXPECT_TRUE(Screenshot::Capture(out, *window));
    }
}

TEST_F(RenderSceneTest, StickmenGoneSinceTheLastFrameAreNotDrawn) {
    GameObject* men[3];
    for (int i = 0; i < 3; ++i) {
        men[i] = scene.CreateObject("Stickman");
        // The three stand at x -2, 0 and 2, with no ground behind them, so a missing figure leaves
        // pure background.
        men[i]->transform().SetPosition(Vec3(static_cast<float>(i - 1) * 2.0f, 0, 0));
        MaterialPropertyBlock block;
        block.SetColor("_Color", Color(1, 0, 0, 1));
        StickmanRig::Setup(*men[i], RigKind::Stickman)
            ->GetComponent<SkinnedMeshRenderer>()
            ->SetPropertyBlock(block);
    }
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(render->lastStats().instances, 6) << "limbs and head of each";
    EXPECT_GT(PixelAt(Vec3(2, 0.62f, 0)).r, 150);

    scene.Destroy(men[1]);  // removed at the end of the next frame
    scene.Frame(1.0f / 60.0f);
    // Hiding happens between frames, after the destroyed figure is already gone, so the next frame
    // has to drop both kinds of absence from the instances it drew before.
    men[2]->SetActive(false);
    scene.Frame(1.0f / 60.0f);
    // One figure is left out of three, so two instances remain of the six.
    EXPECT_EQ(render->lastStats().instances, 2);
    for (const float x : {0.0f, 2.0f}) {
        const Rgb gone = PixelAt(Vec3(x, 0.62f, 0));
        EXPECT_LT(gone.r, 10) << x;
        EXPECT_EQ(gone.b, 255) << x;
    }
    // The survivor must still be at its own place: a count of two would also fit if the wrong
    // figure had been dropped.
    EXPECT_GT(PixelAt(Vec3(-2, 0.62f, 0)).r, 150);
}

TEST_F(RenderSceneTest, DistantStickmenUseLowDetailAndKeepTheirLook) {
    // Beside the camera's target a stickman is about 70 pixels tall; far
    // down the field about 40, and 24 at six tenths of its size; scaled up
    // three times there, about 115.
    auto add = [&](const Vec3& pos, float scale, const Color& c) {
        GameObject* go = scene.CreateObject("Stickman");
        go->transform().SetPosition(pos);
        go->transform().SetLocalScale(Vec3(scale));
        go->transform().SetRotation(Euler(0, 180, 0));
        StickmanRig* rig = StickmanRig::Setup(*go, RigKind::Stickman);
        MaterialPropertyBlock block;
        block.SetColor("_Color", c);
        rig->GetComponent<SkinnedMeshRenderer>()->SetPropertyBlock(block);
        return rig;
    };
    StickmanRig* near = add(Vec3(0, 0, 0), 1.0f, Color(0.95f, 0.25f, 0.2f, 1));
    StickmanRig* far = add(Vec3(1.5f, 0, 14), 0.6f, Color(0.2f, 0.45f, 0.95f, 1));
    StickmanRig* big = add(Vec3(-3, 0, 14), 3.0f, Color(0.2f, 0.8f, 0.3f, 1));
    scene.Frame(1.0f / 60.0f);

    const Mat4 vp = camera->viewProjectionMatrix();
    // Asks for the level with the same matrices the frame used. The 1024 is the window's height in
    // pixels and must follow it, since the choice depends on the figure's height on screen.
    const auto detail = [&](StickmanRig* rig) {
        return StickmanRig::DetailFor(rig->kind, rig->transform().localToWorldMatrix(), vp,
                                      1024.0f);
    };
    EXPECT_EQ(detail(near), RigDetail::Full);
    EXPECT_EQ(detail(far), RigDetail::Low);
    EXPECT_EQ(detail(big), RigDetail::Full) << "the object's scale counts";
    // The same transform gives Low for a stickman about 24 pixels tall and Full for a commander at
    // 24 * 1.8, about 43, so the change of level lies between those heights.
    EXPECT_EQ(StickmanRig::DetailFor(RigKind::Commander, far->transform().localToWorldMatrix(), vp,
                                     1024.0f),
              RigDetail::Full)
        << "a commander is 1.8 times as tall";
    EXPECT_EQ(StickmanRig::DetailFor(RigKind::Stickman,
                                     TRS(Vec3(0, 0, -20), Quat(1, 0, 0, 0), Vec3(1)), vp, 1024.0f),
              RigDetail::Low)
        << "behind the camera";

    const auto tris = [](RigDetail d) {
        return StickmanRig::FigureMesh(d)->triangleCount() +
               StickmanRig::HeadMesh(d)->triangleCount();
    };
    EXPECT_LT(tris(RigDetail::Low) * 3, tris(RigDetail::Full));
    // Limbs and heads of each level in use.
    EXPECT_EQ(render->lastStats().drawCalls, 4);
    // Near and big are drawn in full and far in low detail. The exact sum also shows that each
    // figure is drawn once, at one level only.
    EXPECT_EQ(render->lastStats().triangles, 2 * tris(RigDetail::Full) + tris(RigDetail::Low));

    // The small figure still shows its owner's colour at its chest.
    const Rgb chest = PixelAt(Vec3(1.5f, 0.37f, 14));
    EXPECT_GT(chest.b, 150);
    EXPECT_LT(chest.r, 120);
}

TEST_F(RenderSceneTest, NoCameraClearsToTheFallbackColour) {
    // The fallback is red and this camera's background blue, so the pixel tells which of them
    // cleared the frame.
    camera->SetEnabled(false);
    render->fallbackClearColor = Color(1, 0, 0, 1);
    scene.Frame(1.0f / 60.0f);
    const Rgb p = PixelAtScreen(10, 10);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
}

}  // namespace

namespace {

// More figures than one uniform block holds: drawn one at a time they come
// from one upload of each list, every call at its own figure's place, and
// across the block boundary the picture is still the instanced one.
TEST_F(RenderSceneTest, FiguresDrawnOneAtATimeMatchInstancingAcrossBlocks) {
    scene.Frame(1.0f / 60.0f);  // the device is made with the first frame
    ASSERT_NE(render->device(), nullptr);
    ASSERT_GT(render->device()->figuresPerCall(), 0);
    // Forty more than one block holds forces a second block whatever the device's limit is.
    const int count = render->device()->figuresPerCall() + 40;
    for (int i = 0; i < count; ++i) {
        GameObject* go = scene.CreateObject("Stickman");
        // Rows of twenty: figure 45 is in column 5 of row 2, at x 5 * 0.4 - 4 = -2 and z 2 * 0.5 =
        // 1.
        go->transform().SetPosition(
            Vec3(static_cast<float>(i % 20) * 0.4f - 4.0f, 0, static_cast<float>(i / 20) * 0.5f));
        StickmanRig* rig = StickmanRig::Setup(*go, RigKind::Stickman);
        MaterialPropertyBlock block;
        // Red cycles over 7 figures and blue over 5, so a colour pair returns only after 35. A
        // figure drawn with a neighbour's entry would change the picture.
        block.SetColor("_Color", Color(0.2f + 0.6f * static_cast<float>(i % 7) / 6.0f, 0.4f,
                                       0.9f - 0.6f * static_cast<float>(i % 5) / 4.0f, 1));
        rig->GetComponent<SkinnedMeshRenderer>()->SetPropertyBlock(block);
        rig->GetComponent<Animator>()->Play(i % 2 ? "Running" : "Idle");
    }
    scene.Frame(1.0f / 60.0f);
    const glm::ivec2 size = render->framebufferSize();
    const std::vector<std::uint8_t> instanced = Screenshot::ReadFramebuffer(size.x, size.y);
    render->instancing = false;
    render->Render();
    // At least one call for the limbs and one for the head of every figure.
    EXPECT_GE(render->lastStats().drawCalls, 2 * count);
    EXPECT_EQ(Screenshot::ReadFramebuffer(size.x, size.y), instanced);
    render->instancing = true;
}

}  // namespace
