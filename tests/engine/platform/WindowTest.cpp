#include "engine/platform/Window.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/runtime/Log.h"

namespace {

// Sets an environment variable (or removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A DISPLAY nobody serves: SDL would fall back to a driver that shows
// nothing. Asked for a visible window, that is an error; an offscreen one
// is still made.
TEST(WindowTest, AWindowNoDisplayCanShowIsAnError) {
    engine::LogCapture log;
    {
        ScopedEnv display("DISPLAY", ":77");
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        auto window =
            engine::Window::Create(engine::WindowDef{.title = "t", .width = 64, .height = 64});
        EXPECT_EQ(window, nullptr);
        EXPECT_TRUE(log.Contains("no display to show a window on")) << log.entries().size();
    }
    auto offscreen = engine::Window::Create(
        engine::WindowDef{.title = "t", .width = 64, .height = 64, .offscreen = true});
    EXPECT_NE(offscreen, nullptr);
}

}  // namespace
