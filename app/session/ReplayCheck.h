#pragma once
// Compares the state hashes a replay produces with the recorded ones as
// they appear; the first difference ends the replay. The desktop runner and
// the browser build check alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/session/InputRecording.h"

class ReplayCheck {
public:
    // `rec` must outlive the check; `name` begins every message.
    ReplayCheck(const InputRecording& rec, std::string name) : rec_(rec), name_(std::move(name)) {}

    // After each frame; false (with `error`) at the first divergence.
    bool AfterFrame(const std::vector<std::uint64_t>& produced, int frame, std::string& error);
    // When the frames have run out: every recorded hash must have been met.
    bool AtEnd(int frames, std::string& error);
    // Recorded hashes met so far.
    std::size_t checked() const { return checked_; }
    // The game second (from 1) at which the replay parted from the
    // recording; 0 while it has not.
    std::size_t divergedSecond() const { return diverged_ ? checked_ + 1 : 0; }

private:
    const InputRecording& rec_;
    std::string name_;
    std::size_t checked_ = 0;
    bool diverged_ = false;
};
