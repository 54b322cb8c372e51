#include "engine/platform/Window.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <fmt/format.h>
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

// A display number no X server holds: none listens on its socket (in the
// socket folder or under the same name in the abstract namespace) and none
// keeps its lock file.
std::string FreeDisplay() {
    namespace fs = std::filesystem;
    std::string sockets;
    {
        std::ifstream in("/proc/net/unix");
        sockets.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (int n = 77; n < 1000; ++n) {
        // fmt rather than "literal" + std::string: GCC 12 at -O3 reads that
        // concatenation as an overlapping copy (-Wrestrict, a false positive:
        // GCC bug 105329).
        const std::string socket = fmt::format("/tmp/.X11-unix/X{}", n);
        std::error_code ec;
        if (fs::exists(socket, ec) || fs::exists(fmt::format("/tmp/.X{}-lock", n), ec)) continue;
        const std::string abstract = fmt::format("@{}", socket);
        bool listed = false;
        for (std::size_t at = sockets.find(abstract); at != std::string::npos && !listed;
             at = sockets.find(abstract, at + 1)) {
            const std::size_t end = at + abstract.size();
            listed = end == sockets.size() || sockets[end] == '\n' || sockets[end] == ' ';
        }
        if (!listed) return fmt::format(":{}", n);
    }
    return {};
}

// A DISPLAY nobody serves: SDL would fall back to a driver that shows
// nothing. Asked for a visible window, that is an error; an offscreen one
// is still made.
TEST(WindowTest, AWindowNoDisplayCanShowIsAnError) {
    const std::string free = FreeDisplay();
    ASSERT_FALSE(free.empty()) << "every display number from :77 to :999 is taken";
    engine::LogCapture log;
    {
        ScopedEnv display("DISPLAY", free.c_str());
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
