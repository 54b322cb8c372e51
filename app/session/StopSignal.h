#pragma once
// A run asked to stop by SIGTERM, SIGINT or SIGHUP ends as at a normal end:
// the handler only notes the signal, the run loops look at it once a frame,
// finish their outputs (the recording so far, the sound so far, the
// settings), print their summary and exit with 128 + the signal's number.

#include <string>

class StopSignal {
public:
    // Handlers for the three signals while the object lives; the ones before
    // are put back when it goes. A further signal a second or more after the
    // first, while that is still being acted on, ends the program at once, as
    // it would have without the handler. A signal the program was started to
    // ignore stays ignored.
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // The signal received since the handlers were installed; 0 for none.
    static int Received();
    // The exit code of a run stopped by `signal`: 128 + its number.
    static int ExitCode(int signal) { return 128 + signal; }
    // "SIGTERM".
    static std::string Name(int signal);
};
