#include "engine/runtime/Paths.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

namespace engine {
namespace fs = std::filesystem;
namespace {
fs::path& DataOverride() {
    static fs::path p;
    return p;
}
fs::path& AssetsOverride() {
    static fs::path p;
    return p;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
// Temporary files of writes that a crash interrupted carry the dead
// process's id; they are removed before the next write of the same file.
void SweepStaleTemporaries(const fs::path& dir, const std::string& fileName) {
    const std::string prefix = fileName + ".tmp-";
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string::npos || dash == 0) continue;
        long pid = 0;
        try {
            pid = std::stol(rest.substr(0, dash));
        } catch (...) {
            continue;
        }
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

}  // namespace

fs::path Paths::DataDir() {
    if (!DataOverride().empty()) return DataOverride();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "paintduel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "paintduel";
    return fs::path(".") / "paintduel-data";
}

void Paths::SetDataDir(fs::path dir) {
    DataOverride() = std::move(dir);
}

fs::path Paths::AssetsDir() {
    if (!AssetsOverride().empty()) return AssetsOverride();
    if (const char* env = std::getenv("PAINTDUEL_ASSETS"); env && *env) return fs::path(env);
    return fs::path("assets");
}

void Paths::SetAssetsDir(fs::path dir) {
    AssetsOverride() = std::move(dir);
}

namespace {
std::function<void()>& FileWrittenHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetFileWrittenHook(std::function<void()> hook) {
    FileWrittenHook() = std::move(hook);
}

bool WriteFileAtomic(const fs::path& path, const std::string& contents) {
    std::error_code ec;
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    fs::create_directories(dir, ec);
    SweepStaleTemporaries(dir, path.filename().string());

    // A unique temporary name in the same folder, so the rename is atomic.
    static std::mt19937_64 names{std::random_device{}()};
    fs::path tmp = dir / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                          std::to_string(names()));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    int saved = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (FileWrittenHook()) FileWrittenHook()();
    return true;
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

}  // namespace engine
