// The sound bank (app/SoundBank): any file is read or refused with one line
// naming it; a read one holds every sound the game plays, each within the
// synthesiser's ranges and the bank's cost bounds.

#include <cmath>

#include "app/sound/DuelSounds.h"
#include "app/sound/SoundBank.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckLayer(const engine::SynthLayer& l) {
    for (float v : {l.frequency, l.slideTo, l.duty, l.gain, l.delay, l.attack, l.hold, l.release,
                    l.tremoloRate, l.tremoloDepth, l.filter.cutoff, l.filter.slideTo, l.filter.q})
        fuzz::Check(std::isfinite(v) && v >= 0.0f, "a layer value is negative or not finite");
    fuzz::Check(l.frequency >= 20.0f && l.frequency <= 20000.0f, "frequency outside 20..20000");
    fuzz::Check(l.attack + l.hold + l.release > 0.0f, "a layer that lasts no time");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (fuzz::ScratchDir() / "sounds.json").string();
    static const std::vector<std::string> required = DuelSounds::SoundNames();
    fuzz::WriteBytes(path, fuzz::AsText(data, size));
    std::vector<engine::SynthDef> sounds;
    std::string error;
    if (!LoadSoundBank(path, required, sounds, error)) {
        fuzz::CheckErrorLine(error, path);
        return 0;
    }
    fuzz::Check(error.empty(), "accepted with an error: " + error);
    fuzz::Check(sounds.size() >= required.size(), "a sound the game plays is missing");
    // The bounds the reader promises: what synthesising the bank may cost.
    float bankSeconds = 0.0f;
    for (const engine::SynthDef& def : sounds) {
        fuzz::Check(!def.name.empty(), "a sound without a name");
        fuzz::Check(def.peak >= 0.0f && def.peak <= 1.0f, "peak outside 0..1");
        fuzz::Check(!def.layers.empty() && def.layers.size() <= 16, "layer count outside 1..16");
        fuzz::Check(def.duration() <= 5.0f, "a sound longer than 5 seconds");
        float seconds = 0.0f;
        for (const engine::SynthLayer& l : def.layers) {
            CheckLayer(l);
            seconds += l.attack + l.hold + l.release;
        }
        fuzz::Check(seconds <= 20.0f, "a sound over 20 s of layers");
        bankSeconds += seconds;
    }
    fuzz::Check(bankSeconds <= 40.0f, "a bank over 40 s of layers");
    return 0;
}
