#include "engine/runtime/Time.h"

#include <algorithm>

namespace engine {
namespace {

struct Clock {
    float deltaTime = 0.0f;
    float frameDelta = 0.0f;  // scaled delta of the frame, kept while a fixed step runs
    // The clocks add up in double: a float sum stops moving once half its
    // last bit outweighs a frame (near 2^19 s at 60 frames a second).
    double time = 0.0;
    double fixedTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float unscaledDeltaTime = 0.0f;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;  // the speed set; paused, 0 is in force
    int pauseHolds = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

Clock& C() {
    static Clock clock;
    return clock;
}

// Counts the resets, so that a pause hold taken before the last reset is told
// from one of the present scene (0 stands for "not held").
std::uint64_t& Epoch() {
    static std::uint64_t epoch = 1;
    return epoch;
}

}  // namespace

float Time::deltaTime() {
    return C().deltaTime;
}
float Time::time() {
    return static_cast<float>(C().time);
}
double Time::preciseTime() {
    return C().time;
}
float Time::fixedTime() {
    return static_cast<float>(C().fixedTime);
}
double Time::preciseFixedTime() {
    return C().fixedTime;
}
float Time::fixedDeltaTime() {
    return C().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    C().fixedDeltaTime = std::max(seconds, 0.0001f);
}
float Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(C().unscaledTime);
}
double Time::preciseUnscaledTime() {
    return C().unscaledTime;
}
float Time::timeScale() {
    return C().pauseHolds > 0 ? 0.0f : C().timeScale;
}
float Time::baseTimeScale() {
    return C().timeScale;
}
bool Time::paused() {
    return C().pauseHolds > 0;
}
void Time::SetTimeScale(float scale) {
    C().timeScale = std::max(scale, 0.0f);
}
int Time::targetFrameRate() {
    return C().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    C().targetFrameRate = fps;
}
float Time::maximumDeltaTime() {
    return C().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    C().maximumDeltaTime = std::max(seconds, 0.001f);
}
std::uint64_t Time::frameCount() {
    return C().frameCount;
}
bool Time::inFixedStep() {
    return C().inFixedStep;
}

void Time::Reset() {
    C() = Clock{};
    ++Epoch();
}

void PauseHold::Hold() {
    if (held()) return;
    epoch_ = Epoch();
    ++C().pauseHolds;
}

void PauseHold::Release() {
    if (held()) --C().pauseHolds;
    epoch_ = 0;
}

bool PauseHold::held() const {
    return epoch_ != 0 && epoch_ == Epoch();
}

void Time::BeginFrame(float realDeltaSeconds) {
    auto& c = C();
    float real = std::max(realDeltaSeconds, 0.0f);
    c.unscaledDeltaTime = real;
    c.unscaledTime += real;
    c.deltaTime = std::min(real, c.maximumDeltaTime) * Time::timeScale();
    c.frameDelta = c.deltaTime;
    c.time += c.deltaTime;
    ++c.frameCount;
}

void Time::BeginFixedStep() {
    auto& c = C();
    c.inFixedStep = true;
    c.deltaTime = c.fixedDeltaTime;
}

void Time::EndFixedStep() {
    auto& c = C();
    // Added at the end, so code inside the step reads the time at which the step starts.
    c.fixedTime += c.fixedDeltaTime;
    c.inFixedStep = false;
    c.deltaTime = c.frameDelta;
}

}  // namespace engine
