#include "engine/platform/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/platform/Backend.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

namespace engine {

namespace {

struct State {
    std::vector<AnalyticsRecord> records;
    bool fileOutput = true;
    bool fileSkipped = false;  // the file is not a regular file: left alone until output restarts
};

State& state() {
    static State s;
    return s;
}

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Opens the file for appending, creating it; a file that is there and is
// not a regular file is never written to (a FIFO would block the game until
// a reader came, a device or a socket is no log): -1, with `notRegular`
// set for such a file.
int OpenForAppend(const std::filesystem::path& file, bool& notRegular) {
    // Non-blocking, so that opening a FIFO returns at once.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    // ENXIO: a FIFO without a reader, or a device without its driver.
    if (fd < 0) {
        notRegular = errno == ENXIO;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        notRegular = true;
        return -1;
    }
    return fd;
}

bool WriteLine(int fd, std::string line) {
    line += '\n';
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void Append(const AnalyticsRecord& r, nlohmann::json line) {
    State& s = state();
    s.records.push_back(r);
    if (!s.fileOutput || s.fileSkipped) return;
    line["time"] = NowSeconds();
    const std::filesystem::path dir = Paths::DataDir();
    const std::filesystem::path file = dir / AnalyticsSink::kFileName;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Backend::ShowAnalyticsLine(text);
    bool notRegular = false;
    const int fd = OpenForAppend(file, notRegular);
    if (notRegular) {
        s.fileSkipped = true;
        Log::Warning(fmt::format("{}: not a regular file; analytics is not written to it this run",
                                 file.string()));
        return;
    }
    bool ok = fd >= 0 && WriteLine(fd, text);
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok)
        Log::Warning(fmt::format("{}: cannot append the {} event; analytics goes on without it",
                                 file.string(), r.event));
}

}  // namespace

void AnalyticsSink::GameStarted(std::string_view level, int difficultyStep) {
    AnalyticsRecord r{"game_started", std::string(level), false, 0.0f, difficultyStep};
    Append(r, {{"event", r.event}, {"level", r.level}, {"difficultyStep", difficultyStep}});
}

void AnalyticsSink::GameFinished(bool success, float score, std::string_view level) {
    AnalyticsRecord r{"game_finished", std::string(level), success, score};
    Append(r, {{"event", r.event}, {"success", success}, {"score", score}, {"level", r.level}});
}

const std::vector<AnalyticsRecord>& AnalyticsSink::records() {
    return state().records;
}
void AnalyticsSink::ClearRecords() {
    state().records.clear();
}
void AnalyticsSink::SetFileOutput(bool on) {
    state().fileOutput = on;
    state().fileSkipped = false;
}

}  // namespace engine
