// Speed of the balance simulator's workers: one plan of seeded duels (levels
// 1 to 8, the casual bot) played by RunDuels with 1, 2, 4, 8 and 15 workers
// (as many of these as this process may use cores, and under a taskset of
// fewer cores also as many as it allows), and by one process forked per duel
// (how the simulator played until its workers were long-lived) with 1 and the
// most jobs. Each run is timed on the wall clock and in CPU time (this
// process and the ones it started, user and kernel apart); a figure is the
// median of three rounds, each of which runs every way once, one after
// another. The machine may be shared: the speed-up can only reach the cores
// other programs leave free, so the load average is printed with it, and
// each speed-up is split into the share of the time the workers ran and the
// CPU a duel cost alone against with others, with the page faults a duel
// took and how often a process was switched away while it still had work (a
// sign of other programs on the cores). The processes per duel are forked
// from a copy of this process made before its first run played the
// simulator's warm-up duel, as the old runner's were from a process that had
// played none. Both ways must give the same duels (outcomes and state
// hashes), or the program says so and fails. Goals: a speed-up over one
// worker of at least 0.8 x the workers (12x with 15), and with one worker at
// least twice the duels per CPU second of the process-per-duel runner.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BenchAssets.h"
#include "engine/runtime/Log.h"
#include "tools/balance/BalanceRunner.h"

namespace {

constexpr int kDuelsPerLevel = 48;
// Every way is run once a round, the ways one after another.
constexpr int kRounds = 3;

struct Figures {
    double wall = 0.0, user = 0.0, sys = 0.0;
    // Page faults, and switches away from a process that still had work
    // (another program, or more runnable processes than cores).
    double faults = 0.0, preempted = 0.0;
};

struct Setup {
    BalanceAssets assets;
    std::vector<BotSkill> skills{BotSkill::Casual()};
    std::vector<DuelSpec> plan;
    std::vector<DuelOutcome> reference;  // of one worker
    bool mismatch = false;
    // Runs by (process per duel?, jobs), and their medians.
    std::map<std::pair<bool, int>, std::vector<Figures>> runs;
    std::map<std::pair<bool, int>, Figures> medians;
};

Setup& S() {
    static Setup s;
    return s;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// CPU seconds of this process and of its children that ended: a fork's own
// cost (copying the page tables) is the parent's, the duel the child's.
Figures ProcessCpu() {
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    return {0.0, Seconds(self.ru_utime) + Seconds(children.ru_utime),
            Seconds(self.ru_stime) + Seconds(children.ru_stime),
            static_cast<double>(self.ru_minflt + children.ru_minflt),
            static_cast<double>(self.ru_nivcsw + children.ru_nivcsw)};
}

// The runner as it was: a process forked for each duel, at most `jobs` at
// once, each sending its outcome back through one pipe.
bool ForkPerDuel(int jobs, std::vector<DuelOutcome>& out) {
    const Setup& s = S();
    out.assign(s.plan.size(), DuelOutcome{});
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::size_t next = 0, running = 0;
    bool ok = true;
    while (next < s.plan.size() || running > 0) {
        while (next < s.plan.size() && running < static_cast<std::size_t>(jobs)) {
            pid_t pid = ::fork();
            if (pid < 0) return false;
            if (pid == 0) {
                const DuelSpec& d = s.plan[next];
                DuelOutcome o = PlayDuel(s.assets, d, s.skills[0], 300.0f);
                ::_exit(::write(fds[1], &o, sizeof o) == sizeof o ? 0 : 1);
            }
            ++next;
            ++running;
        }
        int status = 0;
        if (::wait(&status) < 0) return false;
        --running;
        DuelOutcome o;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            ::read(fds[0], &o, sizeof o) != sizeof o || o.index >= out.size())
            ok = false;
        else
            out[o.index] = o;
    }
    ::close(fds[0]);
    ::close(fds[1]);
    return ok;
}

bool SameDuels(const std::vector<DuelOutcome>& a, const std::vector<DuelOutcome>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].index != b[i].index || a[i].hash != b[i].hash || a[i].botWon != b[i].botWon ||
            a[i].seconds != b[i].seconds)
            return false;
    return true;
}

// Runs `play` and returns its figures: the wall time, and the CPU time, the
// faults and the switches of this process and the children it ended.
template <class Play>
bool Timed(Play play, Figures& f) {
    const Figures before = ProcessCpu();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = play();
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Figures after = ProcessCpu();
    f.user = after.user - before.user;
    f.sys = after.sys - before.sys;
    f.faults = after.faults - before.faults;
    f.preempted = after.preempted - before.preempted;
    return ok;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The old runner forked every duel from a process that had loaded the
// assets and played no duel. This process plays the simulator's warm-up duel
// in its first run, so the process-per-duel runs are played by a copy of it
// made before that: it plays one run per request (the number of jobs; 0
// ends it) and answers with whether it succeeded, its figures and its
// outcomes.
class ColdParent {
public:
    bool Start() {
        int request[2], reply[2];
        if (::pipe(request) != 0) return false;
        if (::pipe(reply) != 0) return false;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::close(request[1]);
            ::close(reply[0]);
            Serve(request[0], reply[1]);
        }
        ::close(request[0]);
        ::close(reply[1]);
        request_ = request[1];
        reply_ = reply[0];
        return true;
    }
    ~ColdParent() {
        if (pid_ <= 0) return;
        const int stop = 0;
        WriteAll(request_, &stop, sizeof stop);
        ::close(request_);
        ::close(reply_);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Run(int jobs, Figures& f, std::vector<DuelOutcome>& out) {
        out.assign(S().plan.size(), DuelOutcome{});
        int ok = 0;
        return pid_ > 0 && WriteAll(request_, &jobs, sizeof jobs) &&
               ReadAll(reply_, &ok, sizeof ok) && ReadAll(reply_, &f, sizeof f) &&
               ReadAll(reply_, out.data(), out.size() * sizeof(DuelOutcome)) && ok == 1;
    }

private:
    [[noreturn]] static void Serve(int request, int reply) {
        int jobs = 0;
        while (ReadAll(request, &jobs, sizeof jobs) && jobs > 0) {
            Figures f;
            std::vector<DuelOutcome> out;
            const int ok = Timed([&] { return ForkPerDuel(jobs, out); }, f) ? 1 : 0;
            out.resize(S().plan.size());
            if (!WriteAll(reply, &ok, sizeof ok) || !WriteAll(reply, &f, sizeof f) ||
                !WriteAll(reply, out.data(), out.size() * sizeof(DuelOutcome)))
                break;
        }
        ::_exit(0);
    }
    pid_t pid_ = -1;
    int request_ = -1, reply_ = -1;
};

ColdParent& Cold() {
    static ColdParent c;
    return c;
}

// One run of the plan, one way; its figures join the others of that way.
void BM_Balance(benchmark::State& state, bool perDuel, int jobs) {
    Setup& s = S();
    for (auto _ : state) {
        std::vector<DuelOutcome> out;
        std::string error;
        Figures run;
        const bool ok = perDuel ? Cold().Run(jobs, run, out)
                                : Timed(
                                      [&] {
                                          return RunDuels(s.assets, s.plan, s.skills, jobs, 300.0f,
                                                          nullptr, out, error);
                                      },
                                      run);
        state.SetIterationTime(run.wall);
        if (!ok) {
            state.SkipWithError(error.empty() ? "a duel failed" : error.c_str());
            return;
        }
        if (!SameDuels(out, s.reference)) s.mismatch = true;
        s.runs[{perDuel, jobs}].push_back(run);
        const double duels = static_cast<double>(s.plan.size());
        state.counters["duels_per_s"] = duels / run.wall;
        state.counters["duels_per_cpu_s"] = duels / (run.user + run.sys);
        state.counters["sys_share"] = run.sys / (run.user + run.sys);
        state.counters["faults_per_duel"] = run.faults / duels;
        state.counters["preempted_per_s"] = run.preempted / run.wall;
    }
}

// Each figure's median over the runs.
Figures Median(const std::vector<Figures>& runs) {
    auto median = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(&Figures::wall), median(&Figures::user), median(&Figures::sys),
            median(&Figures::faults), median(&Figures::preempted)};
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    Setup& s = S();
    std::string error;
    if (!LoadBalanceAssets(bench::FindAssets(), s.assets, error)) {
        std::fprintf(stderr, "bench_balance_workers: %s\n", error.c_str());
        return 1;
    }
    s.plan = PlanDuels({1, 2, 3, 4, 5, 6, 7, 8}, 1, kDuelsPerLevel, 3);
    if (!Cold().Start()) {
        std::fprintf(stderr, "bench_balance_workers: cannot start the process-per-duel runner\n");
        return 1;
    }
    if (!RunDuels(s.assets, s.plan, s.skills, 1, 300.0f, nullptr, s.reference, error)) {
        std::fprintf(stderr, "bench_balance_workers: %s\n", error.c_str());
        return 1;
    }
    const int cores = UsableCores();
    std::vector<int> jobs;
    for (int j : {1, 2, 4, 8, 15})
        if (j <= cores) jobs.push_back(j);
    // Under a taskset of quiet cores, also as many workers as it allows.
    if (jobs.back() < cores && cores < 15) jobs.push_back(cores);
    // Both ways with one job first, then the others, and the whole order
    // once per round: the load of a shared machine drifts less between the
    // figures of a ratio.
    const int most = jobs.back();
    std::vector<std::pair<bool, int>> order{{true, 1}, {false, 1}};
    if (most > 1) order.insert(order.end(), {{true, most}, {false, most}});
    for (int j : jobs)
        if (j != 1 && j != most) order.push_back({false, j});
    for (int round = 1; round <= kRounds; ++round)
        for (auto [perDuel, j] : order)
            benchmark::RegisterBenchmark(
                (std::string(perDuel ? "BM_ProcessPerDuel" : "BM_Workers") +
                 "/jobs:" + std::to_string(j) + "/round:" + std::to_string(round))
                    .c_str(),
                [perDuel, j](benchmark::State& st) { BM_Balance(st, perDuel, j); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [way, runs] : s.runs) s.medians[way] = Median(runs);

    std::printf("%zu duels (levels 1-8, casual, seed 3); medians of %d rounds\n", s.plan.size(),
                kRounds);
    auto has = [&](bool perDuel, int j) { return s.medians.count({perDuel, j}) > 0; };
    if (has(false, 1)) {
        const Figures one = s.medians[{false, 1}];
        for (int j : jobs) {
            if (j == 1 || !has(false, j)) continue;
            const Figures& many = s.medians[{false, j}];
            const double speedUp = one.wall / many.wall;
            // The speed-up is J x busy x (CPU of a duel alone / with J at
            // once): busy below 1 is time the workers did not run (start,
            // tail, or cores other programs held), a CPU ratio below 1 is
            // a duel costing more while others run (shared caches, memory,
            // a host's cores shared by its virtual ones).
            const double busy = (many.user + many.sys) / (j * many.wall);
            const double cpu = (one.user + one.sys) / (many.user + many.sys);
            std::printf(
                "workers, jobs %2d: speed-up %5.2fx over jobs 1 (goal >= %.1fx, 0.8 x %d: %s) = "
                "%d x busy %.2f x CPU a duel %.2f; %.0f page faults a duel, %.0f preempted a "
                "second\n",
                j, speedUp, 0.8 * j, j, speedUp >= 0.8 * j ? "met" : "NOT met", j, busy, cpu,
                many.faults / static_cast<double>(s.plan.size()), many.preempted / many.wall);
        }
        if (has(true, 1)) {
            const Figures old = s.medians[{true, 1}];
            const double gain = (old.user + old.sys) / (one.user + one.sys);
            std::printf(
                "jobs 1: %.2fx the duels per CPU second of a process per duel (goal >= 2x), "
                "%.2fx the duels per second; kernel share %.0f%% -> %.0f%%\n",
                gain, old.wall / one.wall, 100.0 * old.sys / (old.user + old.sys),
                100.0 * one.sys / (one.user + one.sys));
        }
        if (has(true, most) && has(false, most))
            std::printf("jobs %d: process per duel %.2f s, workers %.2f s (%.2fx)\n", most,
                        s.medians[{true, most}].wall, s.medians[{false, most}].wall,
                        s.medians[{true, most}].wall / s.medians[{false, most}].wall);
    }
    std::printf("load average now: ");
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3) std::printf("%.1f %.1f %.1f", load[0], load[1], load[2]);
    std::printf(" on %d usable cores\n", cores);
    if (s.mismatch) {
        std::printf("MISMATCH: a run's duels differ from one worker's\n");
        return 1;
    }
    return 0;
}
