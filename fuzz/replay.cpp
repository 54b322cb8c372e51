// Recorded input (app/session/InputRecording): any file is loaded or refused with one
// line naming it; a loaded recording holds finite values only, and saving it
// and loading it again gives the same recording.

#include <cmath>

#include "app/session/InputRecording.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A dt of 0 passes. An infinite dt would pass the comparison with 0 as well, so isfinite is tested
// beside it.
void CheckFinite(const InputRecording& rec) {
    for (const RecordedFrame& f : rec.frames) {
        fuzz::Check(std::isfinite(f.dt) && f.dt >= 0.0f, "frame time not finite or negative");
        for (const auto& e : f.events)
            fuzz::Check(std::isfinite(e.position.x) && std::isfinite(e.position.y),
                        "event position not finite");
    }
}

// Values are compared exactly, without a tolerance, so a float that loses its last digit in the
// saved text counts as a change. NaN differs even from itself, so CheckFinite has to run on the
// recording first.
bool Same(const InputRecording& a, const InputRecording& b) {
    if (a.seed != b.seed || a.screenWidth != b.screenWidth || a.screenHeight != b.screenHeight ||
        a.frames.size() != b.frames.size())
        return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const RecordedFrame& x = a.frames[i];
        const RecordedFrame& y = b.frames[i];
        // The event counts must match before the loop below indexes both lists with the same j.
        if (x.dt != y.dt || x.events.size() != y.events.size() || x.keys != y.keys ||
            x.focus != y.focus)
            return false;
        for (std::size_t j = 0; j < x.events.size(); ++j)
            if (x.events[j].type != y.events[j].type ||
                x.events[j].position.x != y.events[j].position.x ||
                x.events[j].position.y != y.events[j].position.y)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process. The path is also the name that the refusal message is checked
    // against.
    static const std::string path = (fuzz::ScratchDir() / "input.json").string();
    static const std::string again = (fuzz::ScratchDir() / "input-again.json").string();
    fuzz::WriteBytes(path, fuzz::AsText(data, size));
    std::string error;
    const std::optional<InputRecording> rec = InputRecording::Load(path, error);
    if (!rec) {
        fuzz::CheckErrorLine(error, path);
        return 0;
    }
    CheckFinite(*rec);
    // Saved under a second name, so input.json still holds the raw input bytes.
    fuzz::Check(rec->Save(again, error), "saving a loaded recording failed: " + error);
    const std::optional<InputRecording> reloaded = InputRecording::Load(again, error);
    // The next line dereferences reloaded, so it relies on this check not returning when the value
    // is missing.
    fuzz::Check(reloaded.has_value(), "a saved recording is refused: " + error);
    fuzz::Check(Same(*rec, *reloaded), "a recording changed across save and reload");
    return 0;
}
