// Twenty levels of a seeded bot duel drawn into an offscreen window: what the
// renderers hold on the GPU after the last level is what they held after the
// second (a level makes nothing that it does not give back or reuse), counted
// by GlObjects and, apart from it, by asking GL which texture names are live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/game/DuelReport.h"
#include "engine/platform/Window.h"
#include "engine/render/GlObjects.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Font.h"
#include "support/ArenaSession.h"

namespace {

struct Held {
    engine::GlObjectCounts counts;
    int glTextures = 0;  // names GL reports as textures, whoever made them
};

// Names are small integers handed out from 1 and reused once deleted, so a
// scan well past the most ever live finds them all.
int LiveGlTextures() {
    int n = 0;
    for (GLuint name = 1; name <= 4096; ++name) n += glIsTexture(name) == GL_TRUE;
    return n;
}

TEST(LevelMemoryTest, TwentyLevelsHoldWhatTheSecondHeld) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    // Small, to keep the software rasteriser quick: the labels still take
    // every size their animations give them.
    auto window = engine::Window::Create(engine::WindowDef{
        .title = "test", .width = 270, .height = 360, .vsync = false, .offscreen = true});
    if (!window) GTEST_SKIP() << "no offscreen GL context could be created";
    const engine::GlObjectCounts before = engine::GlObjects::Live();

    std::vector<Held> afterLevel;  // [n]: after level n + 1's result
    {
        ArenaSessionDef def;
        def.seed = 7;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        def.screenWidth = window->pixelSize().x;
        def.screenHeight = window->pixelSize().y;
        def.beforeBuild = [](engine::Scene& s) { s.AddSystem<engine::RenderSystem>(s); };
        std::string error;
        std::unique_ptr<ArenaSession> session = ArenaSession::Create(def, error);
        ASSERT_TRUE(session) << error;
        const auto& results = session->report().results();
        // A level's result is taken a few frames on, once its last frame's
        // drawing has let go of what it showed.
        int settle = -1;
        // Drawn: every other frame of a level's first seconds (the banner's
        // size animates then), every frame of its result, and one in sixteen
        // in between, to keep the test quick.
        int start = 0, result = 0;
        for (int frame = 0; afterLevel.size() < 20 && frame < 20 * 60 * 60; ++frame) {
            const std::size_t done = results.size();
            const bool playing = session->report().playing();
            session->bot().BeforeFrame(session->arena());
            const bool draw = (start > 0 && start % 2 == 0) || result > 0 || frame % 16 == 0;
            session->scene().Frame(1.0f / 60.0f, draw);
            start = std::max(start - 1, 0);
            result = std::max(result - 1, 0);
            if (!playing && session->report().playing()) start = 100;
            if (results.size() > done) {
                settle = 10;
                result = 30;
            }
            if (settle >= 0 && settle-- == 0)
                afterLevel.push_back({engine::GlObjects::Live(), LiveGlTextures()});
        }
        ASSERT_EQ(afterLevel.size(), 20u) << "the bot did not finish 20 levels in an hour";

        const Held& second = afterLevel[1];
        const Held& last = afterLevel[19];
        EXPECT_EQ(last.counts.textures, second.counts.textures);
        EXPECT_EQ(last.counts.textureBytes, second.counts.textureBytes);
        EXPECT_EQ(last.counts.buffers, second.counts.buffers);
        EXPECT_EQ(last.counts.vertexArrays, second.counts.vertexArrays);
        EXPECT_EQ(last.glTextures, second.glTextures);
        // Nothing in between rose above it either.
        for (std::size_t i = 1; i < afterLevel.size(); ++i) {
            SCOPED_TRACE("after level " + std::to_string(i + 1));
            EXPECT_LE(afterLevel[i].counts.textures, second.counts.textures);
            EXPECT_LE(afterLevel[i].counts.textureBytes, second.counts.textureBytes);
        }
        // The text of every label and size comes from one glyph atlas, far
        // smaller than a single RGBA atlas of one large size was (16 MiB).
        const engine::Font::Atlas& atlas = engine::Font::Default()->GlyphAtlas();
        EXPECT_EQ(atlas.texture->format(), engine::Texture::Format::R8);
        EXPECT_LT(atlas.texture->pixels().size(), 2u << 20);
        std::printf(
            "after level 2 and 20: %d and %d textures (%lld and %lld bytes), %d and %d "
            "buffers; glyph atlas %dx%d R8 (%zu bytes)\n",
            second.counts.textures, last.counts.textures,
            static_cast<long long>(second.counts.textureBytes),
            static_cast<long long>(last.counts.textureBytes), second.counts.buffers,
            last.counts.buffers, atlas.texture->width(), atlas.texture->height(),
            atlas.texture->pixels().size());
    }
    // Gone with the session: its renderers let go of everything they made.
    const engine::GlObjectCounts after = engine::GlObjects::Live();
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.textureBytes, before.textureBytes);
    EXPECT_EQ(after.buffers, before.buffers);
    EXPECT_EQ(after.vertexArrays, before.vertexArrays);
}

}  // namespace
