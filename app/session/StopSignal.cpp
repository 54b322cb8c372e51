#include "app/session/StopSignal.h"

#include <time.h>

#include <csignal>

#include <atomic>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long long>::is_always_lock_free,
              "the handler must not take a lock");

struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];

// When the first signal came, in nanoseconds of the monotonic clock.
std::atomic<long long> firstAt{0};

long long Now() {
    // clock_gettime may be called from a signal handler.
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    if (received.compare_exchange_strong(none, signal)) {
        firstAt.store(Now());
        return;
    }
    // One request can arrive twice at once (`timeout` signals the program
    // and then its whole process group): only a signal a second or more
    // after the first asks again.
    if (Now() - firstAt.load() < 1000000000LL) return;
    // Asked again: the run did not stop in time, so the signal does what it
    // would have done without us. It is blocked in here and lands on return.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

StopSignal::StopSignal() {
    received.store(0);
    firstAt.store(0);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the loops look at the flag themselves.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        // A signal the program was started to ignore (SIGHUP under nohup,
        // SIGINT in a background job) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
    }
}

StopSignal::~StopSignal() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    received.store(0);
}

int StopSignal::Received() {
    return received.load(std::memory_order_relaxed);
}

std::string StopSignal::Name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}
