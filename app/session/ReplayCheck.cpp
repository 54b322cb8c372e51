/*
 * Walks the hashes a replay has produced alongside the recorded ones, keeping its place in
 * checked_ between calls. A mismatch leaves checked_ on the differing entry: after 3 matches it is
 * 3, and divergedSecond gives 4.
 */
#include "app/session/ReplayCheck.h"

#include <fmt/format.h>

// `produced` is the whole list so far, not just this frame's hashes; a frame that adds none passes
// at once.
bool ReplayCheck::AfterFrame(const std::vector<std::uint64_t>& produced, int frame,
                             std::string& error) {
    for (; checked_ < produced.size(); ++checked_) {
        if (checked_ >= rec_.hashes.size()) {
            error = fmt::format(
                "{}: replay diverged at frame {} (game second {}): expected no state hash "
                "(the recording has {}), got {:016x}",
                name_, frame, checked_ + 1, rec_.hashes.size(), produced[checked_]);
            diverged_ = true;
            return false;
        }
        if (produced[checked_] != rec_.hashes[checked_]) {
            error = fmt::format(
                "{}: replay diverged at frame {} (game second {}): expected state hash "
                "{:016x}, got {:016x}",
                name_, frame, checked_ + 1, rec_.hashes[checked_], produced[checked_]);
            diverged_ = true;
            return false;
        }
    }
    return true;
}

bool ReplayCheck::AtEnd(int frames, std::string& error) {
    // Hashes beyond the recorded ones were already refused by AfterFrame, so only too few can show
    // here.
    if (checked_ >= rec_.hashes.size()) return true;
    error = fmt::format(
        "{}: replay diverged: the recording ended at frame {} with {} of its {} state "
        "hashes reached",
        name_, frames, checked_, rec_.hashes.size());
    diverged_ = true;
    return false;
}
