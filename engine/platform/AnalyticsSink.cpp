#include "engine/platform/AnalyticsSink.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

namespace engine {

namespace {

struct State {
    std::vector<AnalyticsRecord> records;
    bool fileOutput = true;
};

State& state() {
    static State s;
    return s;
}

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Append(const AnalyticsRecord& r, nlohmann::json line) {
    State& s = state();
    s.records.push_back(r);
    if (!s.fileOutput) return;
    line["time"] = NowSeconds();
    const std::filesystem::path dir = Paths::DataDir();
    const std::filesystem::path file = dir / AnalyticsSink::kFileName;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
#ifdef __EMSCRIPTEN__
    // The page's console is where a browser build's analytics can be read.
    std::printf("analytics %s\n", text.c_str());
#endif
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
    out.flush();
    if (!out)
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
}

}  // namespace engine
