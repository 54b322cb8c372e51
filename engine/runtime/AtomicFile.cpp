#include "engine/runtime/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
namespace {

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

// "<dir>/<name>.tmp-<pid>-": the temporaries' names without their number.
std::string TemporaryPrefix(const fs::path& dir, const fs::path& path) {
    return (dir / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-")).string();
}

// Creates the temporary exclusively: `tmp` holds the temporaries' prefix in
// its first `prefixLength` characters and is given a number per attempt, so
// a name some other writer (a thread of this process, or another process)
// holds is never opened twice. The descriptor, or -1 with errno set.
int CreateTemporary(std::string& tmp, std::size_t prefixLength) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, NextTemporaryNumber()).ptr;
        tmp.resize(prefixLength);
        tmp.append(number, end);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Renames the written and closed temporary `tmp` over `path`, then fsyncs
// the folder. `ok` false: writing it failed (with `saved` the errno), so the
// temporary is only removed. False with errno set on failure, the old file
// untouched unless only the fsync of the folder failed.
bool RenameInPlace(bool ok, int saved, const std::string& tmp, const fs::path& path,
                   const fs::path& dir) {
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (ok) saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    // The rename is durable only once the folder is; a folder that cannot be
    // synced is reported (the new contents are in place, but may not survive
    // a crash).
    return SyncFolder(dir);
}

// The write itself, into an existing folder, through a temporary named by
// `tmp` (see CreateTemporary). Allocates nothing once `tmp` has room for a
// number. False with errno set on failure, the old file untouched unless
// only the fsync of the folder failed.
bool ReplaceThroughTemporary(const fs::path& path, const fs::path& dir, std::string& tmp,
                             std::size_t prefixLength, const std::string& contents) {
    const int fd = CreateTemporary(tmp, prefixLength);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    return RenameInPlace(ok, saved, tmp, path, dir);
}

std::function<void()>& FileWrittenHook() {
    static std::function<void()> hook;
    return hook;
}

fs::path FolderOf(const fs::path& path) {
    fs::path dir = path.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

}  // namespace

void SetFileWrittenHook(std::function<void()> hook) {
    FileWrittenHook() = std::move(hook);
}

bool WriteFileAtomic(const fs::path& path, const std::string& contents) {
    std::error_code ec;
    const fs::path dir = FolderOf(path);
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

    std::string tmp = TemporaryPrefix(dir, path);
    if (!ReplaceThroughTemporary(path, dir, tmp, tmp.size(), contents)) return false;
    for (const fs::path& folder : created)
        if (!SyncFolder(FolderOf(folder))) return false;
    if (FileWrittenHook()) FileWrittenHook()();
    return true;
}

AtomicFile::AtomicFile(fs::path path) : path_(std::move(path)), dir_(FolderOf(path_)) {
    temporary_ = TemporaryPrefix(dir_, path_);
    prefixLength_ = temporary_.size();
    temporary_.reserve(prefixLength_ + 24);
}

void AtomicFile::Prepare() {
    std::error_code ec;
    if (prepared_ || !fs::is_directory(dir_, ec)) return;
    SweepStaleTemporaries(dir_, path_.filename().string());
    prepared_ = true;
}

bool AtomicFile::Write(const std::string& contents) {
    if (prepared_) {
        if (ReplaceThroughTemporary(path_, dir_, temporary_, prefixLength_, contents)) {
            if (FileWrittenHook()) FileWrittenHook()();
            return true;
        }
        // The folder went away since the last write: the whole write makes
        // it again. Any other failure is the caller's to hear.
        if (errno != ENOENT) return false;
        prepared_ = false;
    }
    prepared_ = WriteFileAtomic(path_, contents);
    return prepared_;
}

AtomicFileStream::~AtomicFileStream() {
    Abandon();
}

bool AtomicFileStream::Open(const fs::path& path) {
    Abandon();
    path_ = path;
    dir_ = FolderOf(path);
    SweepStaleTemporaries(dir_, path.filename().string());
    temporary_ = TemporaryPrefix(dir_, path);
    const int fd = CreateTemporary(temporary_, temporary_.size());
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary_.c_str());
        errno = saved;
        return false;
    }
    return true;
}

bool AtomicFileStream::Commit() {
    if (!file_) return false;
    std::FILE* file = std::exchange(file_, nullptr);
    bool ok = std::fflush(file) == 0 && !std::ferror(file) && ::fsync(::fileno(file)) == 0;
    int saved = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!RenameInPlace(ok, saved, temporary_, path_, dir_)) return false;
    if (FileWrittenHook()) FileWrittenHook()();
    return true;
}

void AtomicFileStream::Abandon() {
    if (!file_) return;
    std::fclose(std::exchange(file_, nullptr));
    ::unlink(temporary_.c_str());
}

}  // namespace engine
