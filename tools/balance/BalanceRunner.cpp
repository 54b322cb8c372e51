#include "tools/balance/BalanceRunner.h"

#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <new>

#include <fmt/format.h>

#include "app/game/DuelReport.h"
#include "app/game/GameWorld.h"
#include "combatants/AdaptiveDifficulty.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Input.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "flow/GameManager.h"
#include "flow/LevelLoader.h"
#include "flow/SharedVariables.h"
#include "tools/balance/BalanceChart.h"
#include "tools/balance/BalanceShard.h"
#include "utility/Strings.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::ivec2 kScreen{768, 1024};

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Redraws a bar with the time left on a terminal; elsewhere (a log, a pipe)
// writes one line per level once all its duels are done.
class ProgressDisplay {
public:
    ProgressDisplay(std::size_t total, std::size_t perLevel)
        : total_(total),
          perLevel_(perLevel),
          terminal_(::isatty(STDERR_FILENO) == 1),
          start_(Clock::now()) {}

    void Done(const DuelOutcome& o, std::size_t done) {
        const double elapsed = Seconds();
        const double left = done > 0 ? elapsed * static_cast<double>(total_ - done) / done : 0.0;
        if (terminal_) {
            if (done < total_ && elapsed - lastDraw_ < 0.1) return;
            lastDraw_ = elapsed;
            const int width = 30;
            const int filled = static_cast<int>(width * done / std::max<std::size_t>(total_, 1));
            std::fprintf(stderr, "\r[%s%s] %3d%%  %zu/%zu duels  %.0f duels/s  ~%.0f s left\x1b[K",
                         std::string(filled, '#').c_str(), std::string(width - filled, '-').c_str(),
                         static_cast<int>(100 * done / std::max<std::size_t>(total_, 1)), done,
                         total_, elapsed > 0.0 ? done / elapsed : 0.0, left);
            if (done == total_) std::fputc('\n', stderr);
            std::fflush(stderr);
            return;
        }
        if (++levelDone_[o.level] == perLevel_)
            std::fprintf(stderr, "balance: level %d done, %zu/%zu duels, %.1f s, ~%.0f s left\n",
                         o.level, done, total_, elapsed, left);
    }
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t total_, perLevel_;
    bool terminal_;
    Clock::time_point start_;
    double lastDraw_ = -1.0;
    std::map<int, std::size_t> levelDone_;
};

std::string Describe(const DuelSpec& d, const std::vector<BotSkill>& skills) {
    return fmt::format("duel {} (level {}, bot skill {}, seed {})", d.index, d.level,
                       skills[static_cast<std::size_t>(d.skill)].name, d.seed);
}

bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// To a worker: a worker that died turns into an error, not a SIGPIPE here.
bool SendAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool LoadBalanceAssets(const std::string& assetsDir, BalanceAssets& out, std::string& error) {
    if (!assetsDir.empty()) engine::Paths::SetAssetsDir(assetsDir);
    fs::path arena = engine::Paths::AssetsDir() / "arena.json";
    if (!LoadArenaConfig(arena.string(), out.config, error)) return false;
    // The panels' and hints' texts, as a headless run has them (in English:
    // nobody reads them, and the duel does not depend on them).
    if (!Strings::Load(engine::Paths::AssetsDir() / "strings", Strings::kEnglish, error))
        return false;
    LevelLoader::Result levels = LevelLoader::LoadDefault();
    if (!levels.ok()) {
        error = levels.error;
        return false;
    }
    out.levels = levels.levels;
    return true;
}

std::uint32_t DuelSeed(std::uint32_t runSeed, int level, int duel) {
    std::uint64_t x = SplitMix(runSeed);
    x = SplitMix(x ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(level)));
    x = SplitMix(x ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(duel)));
    return static_cast<std::uint32_t>(x >> 32);
}

std::vector<DuelSpec> PlanDuels(const std::vector<int>& levels, std::size_t skills, int duels,
                                std::uint32_t runSeed) {
    std::vector<DuelSpec> plan;
    for (int level : levels)
        for (std::size_t s = 0; s < skills; ++s)
            for (int i = 0; i < duels; ++i) {
                DuelSpec d;
                d.index = static_cast<std::uint32_t>(plan.size());
                d.level = level;
                d.skill = static_cast<int>(s);
                d.seed = DuelSeed(runSeed, level, i);
                plan.push_back(d);
            }
    return plan;
}

DuelOutcome PlayDuel(const BalanceAssets& assets, const DuelSpec& duel, const BotSkill& skill,
                     float maxSeconds) {
    engine::Settings::UseMemory();
    engine::Settings::SetInt("Level", duel.level - 1);
    engine::Settings::SetInt(AdaptiveDifficulty::kStepKey, duel.difficultyStep);
    engine::AnalyticsSink::SetFileOutput(false);
    engine::AnalyticsSink::ClearRecords();
    engine::Random::Seed(duel.seed);
    engine::Input::Reset();
    engine::Input::SetScreenSize(kScreen);
    // A duel that ended leaves the finished flag up (only the next level's
    // reset lowers it); the next duel of a worker starts as a fresh process.
    SharedVariables::DidGameFinished = false;
    SharedVariables::LastWinner = {};

    DuelOutcome o;
    o.index = duel.index;
    o.level = duel.level;
    o.skill = duel.skill;
    o.seed = duel.seed;
    {
        engine::Scene scene;
        GameWorld w = PopulateGame(scene, assets.config, assets.levels, false);
        // The bot's seed as a headless autoplay run derives it, so a default
        // skill duel can be watched again with --autoplay --seed.
        AutoplayBot bot(duel.seed ^ 0x9e3779b9u, skill);
        float startedAt = -1.0f;
        while (w.report->results().empty()) {
            bot.BeforeFrame(w.arena);
            scene.Frame(kFrame);
            if (startedAt < 0.0f && GameManager::Instance().didLevelStart())
                startedAt = engine::Time::time();
            if (engine::Time::time() >= maxSeconds + std::max(startedAt, 0.0f)) break;
        }
        if (!w.report->results().empty()) {
            const LevelResult& r = w.report->results().front();
            o.finished = 1;
            o.botWon = r.playerWon ? 1 : 0;
            o.seconds = r.seconds;
            for (int side = 0; side < 2; ++side) {
                o.shots[side] = r.shots[side];
                o.spawned[side] = r.spawned[side];
                o.health[side] = r.health[side];
            }
        } else {
            o.seconds = maxSeconds;
        }
        o.hash = FoldDuelHashes(w.report->hashes());
    }
    engine::Settings::UseMemory();
    return o;
}

namespace {

// The queue the workers share, in memory mapped into every one of them: the
// next duel of the plan to take, a flag that stops the taking, and per worker
// the duel it took last (2 x place + 1 while it plays it, 2 x place once its
// outcome is sent, -1 before its first). The atomics are lock-free, so they
// work across processes.
struct SharedQueue {
    std::atomic<std::uint32_t> next{0};
    std::atomic<bool> stop{false};
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free &&
              std::atomic<std::int64_t>::is_always_lock_free);

class QueueMapping {
public:
    explicit QueueMapping(std::size_t workers)
        : size_(sizeof(SharedQueue) + workers * sizeof(std::atomic<std::int64_t>)) {
        static_assert(sizeof(SharedQueue) % alignof(std::atomic<std::int64_t>) == 0);
        void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        queue_ = new (p) SharedQueue;
        taken_ = reinterpret_cast<std::atomic<std::int64_t>*>(static_cast<char*>(p) +
                                                              sizeof(SharedQueue));
        for (std::size_t i = 0; i < workers; ++i) new (&taken_[i]) std::atomic<std::int64_t>(-1);
    }
    ~QueueMapping() {
        if (queue_) ::munmap(queue_, size_);
    }
    QueueMapping(const QueueMapping&) = delete;
    QueueMapping& operator=(const QueueMapping&) = delete;
    SharedQueue* get() const { return queue_; }
    // Worker `slot`'s last duel taken.
    std::atomic<std::int64_t>& taken(std::size_t slot) const { return taken_[slot]; }

private:
    std::size_t size_;
    SharedQueue* queue_ = nullptr;
    std::atomic<std::int64_t>* taken_ = nullptr;
};

// A worker's loop: it takes the next duel of the plan from the shared queue
// until none is left (or the simulator stops the run) and sends each outcome
// on its socket. Every duel builds its scene afresh on the state the fork left
// (the assets parsed once, before the fork). Workers never wait for the
// simulator between duels.
[[noreturn]] void WorkerLoop(int fd, SharedQueue& queue, std::atomic<std::int64_t>& taken,
                             const BalanceAssets& assets, const std::vector<DuelSpec>& plan,
                             const std::vector<BotSkill>& skills, float maxSeconds) {
    while (!queue.stop.load()) {
        const std::uint32_t index = queue.next.fetch_add(1);
        if (index >= plan.size()) break;
        taken.store(2 * static_cast<std::int64_t>(index) + 1);
        const DuelSpec& d = plan[index];
        DuelOutcome o = PlayDuel(assets, d, skills[static_cast<std::size_t>(d.skill)], maxSeconds);
        if (!SendAll(fd, &o, sizeof o)) ::_exit(1);
        taken.store(2 * static_cast<std::int64_t>(index));
    }
    // No exit handlers: the parent's buffers and files are not ours.
    ::_exit(0);
}

// What a crash in the warm-up duel says before this process ends, as a
// worker's crash names its duel.
char warmUpCrash[256] = "";

extern "C" void WarmUpCrashed(int) {
    // Only async-signal-safe calls; the handler is reset on entry, so the
    // signal then ends the process as it would have.
    const ssize_t written = ::write(STDERR_FILENO, warmUpCrash, std::strlen(warmUpCrash));
    (void)written;
}

// Plays one duel in this process before its first workers are forked. What
// the game builds on first use and keeps (the text textures' font, the
// panels' glyph atlas, the shared meshes and textures) is then built once
// here and shared by every worker, where each worker's first duel built it
// again. PlayDuel's reset makes the next duel play as in a fresh process.
void WarmUpOnce(const BalanceAssets& assets, const DuelSpec& duel,
                const std::vector<BotSkill>& skills, float maxSeconds) {
    static bool warm = false;
    if (warm) return;
    warm = true;
    const std::string note =
        fmt::format("\npaintduel balance: {} crashed in the warm-up before the workers started\n",
                    engine::OneLine(Describe(duel, skills)));
    std::snprintf(warmUpCrash, sizeof warmUpCrash, "%s", note.c_str());
    struct sigaction crashed {};
    crashed.sa_handler = WarmUpCrashed;
    crashed.sa_flags = SA_RESETHAND;
    sigemptyset(&crashed.sa_mask);
    constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    struct sigaction before[std::size(kCrashes)];
    for (std::size_t i = 0; i < std::size(kCrashes); ++i)
        ::sigaction(kCrashes[i], &crashed, &before[i]);
    PlayDuel(assets, duel, skills[static_cast<std::size_t>(duel.skill)], maxSeconds);
    for (std::size_t i = 0; i < std::size(kCrashes); ++i)
        ::sigaction(kCrashes[i], &before[i], nullptr);
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;  // closed (-1) once the worker has ended
};

}  // namespace

bool RunDuels(const BalanceAssets& assets, const std::vector<DuelSpec>& plan,
              const std::vector<BotSkill>& skills, int jobs, float maxSeconds,
              const std::function<void(const DuelOutcome&, std::size_t done)>& onDone,
              std::vector<DuelOutcome>& out, std::string& error) {
    out.assign(plan.size(), DuelOutcome{});
    assert(std::is_sorted(plan.begin(), plan.end(),
                          [](const DuelSpec& a, const DuelSpec& b) { return a.index < b.index; }) &&
           "RunDuels: the plan's entries must be in ascending index order");
    const std::size_t count = std::min(plan.size(), static_cast<std::size_t>(std::max(jobs, 1)));
    QueueMapping mapping(count);
    SharedQueue* queue = mapping.get();
    if (!queue) {
        error = std::string("balance: cannot map the workers' queue: ") + std::strerror(errno);
        return false;
    }
    if (!plan.empty()) WarmUpOnce(assets, plan.front(), skills, maxSeconds);
    std::vector<Worker> workers;
    bool failed = false;
    auto fail = [&](std::string message) {
        if (!failed) error = std::move(message);
        failed = true;
        queue->stop.store(true);
    };
    std::fflush(nullptr);
    for (std::size_t i = 0; i < count && !failed; ++i) {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            fail(std::string("balance: cannot open a socket to a worker: ") + std::strerror(errno));
            break;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            fail("balance: cannot start a worker process: " + std::string(std::strerror(errno)));
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            for (const Worker& w : workers) ::close(w.fd);
            ::close(fds[0]);
            WorkerLoop(fds[1], *queue, mapping.taken(i), assets, plan, skills, maxSeconds);
        }
        ::close(fds[1]);
        workers.push_back(Worker{pid, fds[0]});
    }

    // Outcomes land at their place in the plan, so the table does not depend
    // on which worker played what nor on when.
    std::size_t done = 0;
    auto ended = [&](std::size_t slot) {
        Worker& w = workers[slot];
        ::close(w.fd);
        w.fd = -1;
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0) {
            if (errno == EINTR) continue;
            return fail("balance: lost track of a worker: " + std::string(std::strerror(errno)));
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        const std::int64_t taken = mapping.taken(slot).load();
        const std::string how = WIFSIGNALED(status)
                                    ? fmt::format("stopped with signal {} ({})", WTERMSIG(status),
                                                  ::strsignal(WTERMSIG(status)))
                                    : fmt::format("failed (exit code {})",
                                                  WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (taken < 0)
            fail(fmt::format("balance: a worker {} before its first duel", how));
        else if (taken % 2 == 1)
            fail(fmt::format("balance: {} {}", Describe(plan[taken / 2], skills), how));
        else
            fail(fmt::format("balance: a worker {} after {}", how,
                             Describe(plan[taken / 2], skills)));
    };
    for (;;) {
        std::vector<pollfd> polls;
        for (const Worker& w : workers) polls.push_back(pollfd{w.fd, POLLIN, 0});
        if (std::none_of(workers.begin(), workers.end(), [](const Worker& w) { return w.fd >= 0; }))
            break;
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            fail("balance: lost track of the workers: " + std::string(std::strerror(errno)));
            for (std::size_t i = 0; i < workers.size(); ++i)
                if (workers[i].fd >= 0) ended(i);
            break;
        }
        for (std::size_t i = 0; i < workers.size(); ++i) {
            if (workers[i].fd < 0 || polls[i].revents == 0) continue;
            // A worker writes whole records; the end of its socket is the end
            // of the worker (done, or lost: its status says which).
            DuelOutcome o;
            if (!ReadAll(workers[i].fd, &o, sizeof o)) {
                ended(i);
                continue;
            }
            const auto at = std::lower_bound(
                plan.begin(), plan.end(), o.index,
                [](const DuelSpec& d, std::uint32_t index) { return d.index < index; });
            if (at == plan.end() || at->index != o.index) {
                fail("balance: a worker sent an outcome for no duel of the plan");
                continue;
            }
            out[static_cast<std::size_t>(at - plan.begin())] = o;
            ++done;
            if (onDone) onDone(o, done);
        }
    }
    if (!failed && done != plan.size())
        fail("balance: the workers ended before the plan was played");
    return !failed;
}

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

namespace {

// Messages carry names and values from the command line and the files:
// printed on one line, control characters escaped.
int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "paintduel balance: %s\n", engine::OneLine(message).c_str());
    return code;
}

}  // namespace

bool RunAdaptiveSessions(const BalanceAssets& assets, const std::vector<int>& levels,
                         const std::vector<BotSkill>& skills, int sessions, std::uint32_t runSeed,
                         int jobs, float maxSeconds, std::vector<AdaptiveRow>& out,
                         std::string& error) {
    // Row of (level, skill) pairs, level by level as in the balance table's
    // plan; each round plays one try of every session still in play.
    out.clear();
    for (std::size_t s = 0; s < skills.size(); ++s)
        for (int level : levels) {
            AdaptiveRow r;
            r.skill = skills[s].name;
            r.level = level;
            r.sessions = sessions;
            out.push_back(r);
        }
    auto rowOf = [&](int level, int skill) -> AdaptiveRow& {
        const auto l = std::find(levels.begin(), levels.end(), level) - levels.begin();
        return out[static_cast<std::size_t>(skill) * levels.size() + static_cast<std::size_t>(l)];
    };
    // Sessions still without a win, as (level, skill, session).
    struct Session {
        int level, skill, number;
    };
    std::vector<Session> open;
    for (int level : levels)
        for (std::size_t s = 0; s < skills.size(); ++s)
            for (int i = 0; i < sessions; ++i) open.push_back({level, static_cast<int>(s), i});
    for (int attempt = 0; attempt < 3 && !open.empty(); ++attempt) {
        // The third try is played twice: at step 0 and at step 1.
        const int ways = attempt == 2 ? 2 : 1;
        std::vector<DuelSpec> plan;
        for (const Session& x : open)
            for (int way = 0; way < ways; ++way) {
                DuelSpec d;
                d.index = static_cast<std::uint32_t>(plan.size());
                d.level = x.level;
                d.skill = x.skill;
                d.seed = DuelSeed(runSeed, x.level, 3 * x.number + attempt);
                d.difficultyStep = way;
                plan.push_back(d);
            }
        std::vector<DuelOutcome> results;
        if (!RunDuels(assets, plan, skills, jobs, maxSeconds, nullptr, results, error))
            return false;
        std::vector<Session> still;
        for (std::size_t k = 0; k < open.size(); ++k) {
            const Session& x = open[k];
            AdaptiveRow& r = rowOf(x.level, x.skill);
            auto won = [&](int way) {
                const DuelOutcome& o =
                    results[k * static_cast<std::size_t>(ways) + static_cast<std::size_t>(way)];
                return o.finished && o.botWon;
            };
            if (attempt == 0 && won(0)) ++r.passedFirst;
            if (attempt == 1 && won(0)) ++r.passedSecond;
            if (attempt == 2) {
                r.passedThirdWithout += won(0) ? 1 : 0;
                r.passedThirdWith += won(1) ? 1 : 0;
            }
            if (attempt < 2 && !won(0)) still.push_back(x);
        }
        open = std::move(still);
    }
    return true;
}

std::string FormatAdaptiveTable(const std::vector<AdaptiveRow>& rows) {
    std::string out;
    std::string skill;
    for (const AdaptiveRow& r : rows) {
        if (out.empty() || r.skill != skill) {
            skill = r.skill;
            if (!out.empty()) out += '\n';
            out += fmt::format("bot skill {}: players who pass within 3 tries\n", skill);
            out += fmt::format("{:>5}  {:>8}  {:>9}  {:>10}  {:>16}  {:>16}\n", "level", "sessions",
                               "1st try", "by 2nd", "by 3rd, without", "by 3rd, adaptive");
        }
        const double n = std::max(r.sessions, 1);
        const int two = r.passedFirst + r.passedSecond;
        out += fmt::format("{:>5}  {:>8}  {:>8.1f}%  {:>9.1f}%  {:>15.1f}%  {:>15.1f}%\n", r.level,
                           r.sessions, 100.0 * r.passedFirst / n, 100.0 * two / n,
                           100.0 * (two + r.passedThirdWithout) / n,
                           100.0 * (two + r.passedThirdWith) / n);
    }
    return out;
}

int ReportBalance(const BalanceOptions& o, const std::vector<DuelOutcome>& duels,
                  const BalanceTarget& target) {
    const std::vector<BalanceRow> rows = Summarise(duels, o.skills, o.levels);
    const std::string delay =
        o.firstShotDelay > 0.0f ? fmt::format(", first shot after {:g} s", o.firstShotDelay) : "";
    std::printf("balance: %d duels per level and skill, seed %u%s\n\n%s", o.duels, o.seed,
                delay.c_str(), FormatBalanceTable(rows).c_str());
    if (!o.outDir.empty()) {
        std::string error;
        if (!WriteBalanceFiles(o.outDir, rows, duels, o.skills, target, error))
            return Fail(error, 1);
        const std::string dir = engine::OneLine(o.outDir);
        std::printf("\nwrote %s/balance.csv, %s/duels.csv and %s/balance.png\n", dir.c_str(),
                    dir.c_str(), dir.c_str());
    }
    return 0;
}

int RunBalance(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "merge")
        return RunBalanceMerge(argc - 1, argv + 1);
    BalanceOptions o;
    std::string error, help;
    if (!ParseBalanceOptions(argc, argv, o, error, help)) {
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        return Fail(error, 2);
    }
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    BalanceAssets assets;
    if (!LoadBalanceAssets(o.assetsDir, assets, error)) return Fail(error, 2);
    const int authored = static_cast<int>(assets.levels.size());
    if (o.levels.empty())
        for (int l = 1; l <= authored; ++l) o.levels.push_back(l);
    if (o.levels.back() > authored)
        return Fail(fmt::format("--levels: level {} does not exist ({} holds {})", o.levels.back(),
                                (engine::Paths::AssetsDir() / "levels").string(), authored),
                    2);
    if (o.jobs <= 0) o.jobs = UsableCores();
    std::vector<BotSkill> skills;
    for (const std::string& name : o.skills) {
        skills.push_back(*BotSkill::Named(name));
        skills.back().firstShotDelayFrames =
            static_cast<int>(std::lround(o.firstShotDelay * 60.0f));
    }
    BalanceTarget target = ShippedTarget(o.levels);
    if (!o.target.empty() && !ParseTarget(o.target, o.levels, target, error)) return Fail(error, 2);
    // An output folder that cannot take the files is found before any duel.
    if (!o.outDir.empty() && !PrepareBalanceFolder(o.outDir, error))
        return Fail("--out: " + error, 2);

    if (o.adaptive) {
        std::vector<AdaptiveRow> rows;
        if (!RunAdaptiveSessions(assets, o.levels, skills, o.duels, o.seed, o.jobs, o.maxSeconds,
                                 rows, error)) {
            std::fprintf(stderr, "paintduel %s\n", engine::OneLine(error).c_str());
            return 1;
        }
        std::printf("balance --adaptive: %d sessions per level and skill, seed %u\n\n%s", o.duels,
                    o.seed, FormatAdaptiveTable(rows).c_str());
        return 0;
    }

    std::vector<DuelSpec> plan = PlanDuels(o.levels, skills.size(), o.duels, o.seed);
    if (o.shards > 0)
        plan.erase(std::remove_if(plan.begin(), plan.end(),
                                  [&](const DuelSpec& d) {
                                      return static_cast<int>(d.index % o.shards) != o.shard - 1;
                                  }),
                   plan.end());
    ProgressDisplay progress(plan.size(),
                             o.shards > 0 ? 0 : skills.size() * static_cast<std::size_t>(o.duels));
    std::vector<DuelOutcome> duels;
    const bool ok = RunDuels(
        assets, plan, skills, o.jobs, o.maxSeconds,
        [&](const DuelOutcome& d, std::size_t done) { progress.Done(d, done); }, duels, error);
    if (!ok) {
        std::fprintf(stderr, "\npaintduel %s\n", engine::OneLine(error).c_str());
        return 1;
    }
    const double seconds = progress.Seconds();
    std::fprintf(stderr, "balance: %zu duels in %.1f s with %d jobs: %.1f duels/s\n", plan.size(),
                 seconds, o.jobs, seconds > 0.0 ? plan.size() / seconds : 0.0);
    if (o.shards == 0) return ReportBalance(o, duels, target);

    // A shard keeps its raw outcomes for the merge, with what they depend on.
    ShardHeader h;
    h.build = BuildFingerprint();
    h.assets = AssetsFingerprint(engine::Paths::AssetsDir().string());
    h.seed = o.seed;
    h.levels = o.levels;
    h.duels = o.duels;
    h.skills = o.skills;
    h.maxSeconds = o.maxSeconds;
    h.firstShotDelay = o.firstShotDelay;
    h.target = o.target;
    h.shard = o.shard;
    h.shards = o.shards;
    const fs::path file = fs::path(o.outDir) / ShardFileName(o.shard, o.shards);
    if (!engine::WriteFileAtomic(file, ShardText(h, duels)))
        return Fail(file.string() + ": cannot write: " + std::strerror(errno), 1);
    std::printf("wrote shard %d/%d (%zu duels) to %s\n", o.shard, o.shards, duels.size(),
                engine::OneLine(file.string()).c_str());
    return 0;
}
