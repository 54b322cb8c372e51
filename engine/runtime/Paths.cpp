#include "engine/runtime/Paths.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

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

// Numbers for temporary names, unique within the process; the start is
// random so that two runs of one process id do not retrace each other.
std::uint64_t NextTemporaryNumber() {
    static std::atomic<std::uint64_t> next{std::random_device{}()};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// fsync of a folder, so the entries made in it survive a crash. False with
// errno set when it cannot be opened or synced.
bool SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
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
    // The folders this write creates, outermost first: each one's entry in
    // its parent is made durable once they all exist.
    std::vector<fs::path> created;
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        created.insert(created.begin(), p);
        if (p == p.parent_path()) break;
    }
    if (!created.empty()) {
        fs::create_directories(dir, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
    }
    SweepStaleTemporaries(dir, path.filename().string());

    // A temporary in the same folder, so the rename is atomic. It is created
    // exclusively: a name some other writer (a thread of this process, or
    // another process) holds is never opened twice, another is tried.
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = dir / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(NextTemporaryNumber()));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (ok) saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    // The rename is durable only once the folder is; a folder that cannot be
    // synced is reported (the new contents are in place, but may not survive
    // a crash).
    if (!SyncFolder(dir)) return false;
    for (const fs::path& folder : created) {
        fs::path parent = folder.parent_path();
        if (parent.empty()) parent = ".";
        if (!SyncFolder(parent)) return false;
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
