// Message::Send with 1, 10 and 100 listeners: allocations per send (counted
// by a replaced operator new; the goal is 0) and the cost per listener, next
// to a plain loop over a vector of the same callables.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "core/Message.h"

namespace {
std::size_t g_allocations = 0;
}  // namespace

// Not inlined: GCC would otherwise see the malloc() behind a new expression
// and the free() behind its delete, and warn about a mismatch
// (-Wmismatched-new-delete) that replacing both sides makes correct.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Receiver {
    long long sum = 0;
    void OnScore(int points) { sum += points; }
    void OnLevelReset() { ++sum; }
};

void ReportPerListener(benchmark::State& state, std::size_t allocationsBefore) {
    const auto listeners = static_cast<double>(state.range(0));
    const auto sends = static_cast<double>(state.iterations());
    state.counters["allocs_per_send"] =
        static_cast<double>(g_allocations - allocationsBefore) / sends;
    state.counters["per_listener"] = benchmark::Counter(
        sends * listeners, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MessageSend(benchmark::State& state) {
    std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
    Message<int> channel;
    for (auto& r : receivers) channel.AddListener(Listener<int>::Of(&r, &Receiver::OnScore));
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        channel.Send(1);
        benchmark::ClobberMemory();
    }
    ReportPerListener(state, before);
    benchmark::DoNotOptimize(receivers.front().sum);
}

// The no-argument channel also stamps the game time on every send.
void BM_MessageSendNoArgs(benchmark::State& state) {
    std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
    Message<> channel;
    for (auto& r : receivers) channel.AddListener(Listener<>::Of(&r, &Receiver::OnLevelReset));
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        channel.Send();
        benchmark::ClobberMemory();
    }
    ReportPerListener(state, before);
    benchmark::DoNotOptimize(receivers.front().sum);
}

// The same bound member calls held in a vector of std::function.
void BM_PlainLoop(benchmark::State& state) {
    std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void(int)>> callables;
    for (auto& r : receivers) callables.emplace_back([&r](int p) { r.OnScore(p); });
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        for (const auto& f : callables) f(1);
        benchmark::ClobberMemory();
    }
    ReportPerListener(state, before);
    benchmark::DoNotOptimize(receivers.front().sum);
}

BENCHMARK(BM_MessageSend)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_MessageSendNoArgs)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
