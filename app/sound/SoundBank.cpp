#include "app/sound/SoundBank.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/AssetReader.h"
#include "engine/audio/Audio.h"

namespace {

constexpr float kMaxSeconds = 5.0f;  // per layer stage and per effect
// What synthesising the bank may cost, in layers and in seconds of sound
// made (each layer's attack + hold + release, summed): the shipped bank has
// at most 5 layers and 4.2 s to a sound and 14 s in all.
constexpr std::size_t kMaxLayers = 16;     // per sound
constexpr float kMaxSoundSeconds = 20.0f;  // per sound
constexpr float kMaxBankSeconds = 40.0f;   // for the whole bank

// Seconds of sound the synthesiser makes for `def`, layer by layer.
float SynthesisedSeconds(const engine::SynthDef& def) {
    float seconds = 0.0f;
    for (const engine::SynthLayer& l : def.layers) seconds += l.attack + l.hold + l.release;
    return seconds;
}

// Refuses a sound past the time bounds, naming it; `bankSeconds` is what
// the sounds before it cost and grows by this one's.
void CheckCost(AssetReader& s, const engine::SynthDef& def, float& bankSeconds) {
    if (!s.ok()) return;
    const float seconds = SynthesisedSeconds(def);
    if (seconds > kMaxSoundSeconds) {
        s.Fail("layers", fmt::format("\"{}\" makes {:.1f} s of layers, more than the {:.0f} s a "
                                     "sound may take to synthesise",
                                     def.name, seconds, kMaxSoundSeconds));
    } else if (bankSeconds + seconds > kMaxBankSeconds) {
        s.Fail("layers", fmt::format("\"{}\" brings the bank to {:.1f} s of layers, more than "
                                     "the {:.0f} s all sounds may take to synthesise",
                                     def.name, bankSeconds + seconds, kMaxBankSeconds));
    }
    bankSeconds += seconds;
}

void ReadFilter(AssetReader f, engine::SynthFilter& out) {
    f.OnlyKeys({"type", "cutoff", "slideTo", "q"});
    std::string type = "none";
    f.String("type", type);
    if (f.ok() && !engine::ParseFilterType(type, out.type))
        f.Fail("type", "expected none, lowpass, highpass or bandpass, got \"" + type + "\"");
    f.Float("cutoff", out.cutoff, 20.0f, 20000.0f);
    f.Float("slideTo", out.slideTo, 0.0f, 20000.0f);
    if (f.ok() && out.slideTo > 0.0f && out.slideTo < 20.0f)
        f.Fail("slideTo", "expected 0 (no slide) or 20 .. 20000 Hz");
    f.Float("q", out.q, 0.1f, 30.0f);
}

void ReadLayer(AssetReader l, engine::SynthLayer& out) {
    l.OnlyKeys({"wave", "frequency", "slideTo", "duty", "gain", "delay", "attack", "hold",
                "release", "tremolo", "filter"});
    std::string wave = "sine";
    l.String("wave", wave);
    if (l.ok() && !engine::ParseWaveform(wave, out.wave))
        l.Fail("wave", "expected sine, square, triangle, saw or noise, got \"" + wave + "\"");
    l.Float("frequency", out.frequency, 20.0f, 20000.0f);
    l.Float("slideTo", out.slideTo, 0.0f, 20000.0f);
    if (l.ok() && out.slideTo > 0.0f && out.slideTo < 20.0f)
        l.Fail("slideTo", "expected 0 (no slide) or 20 .. 20000 Hz");
    l.Float("duty", out.duty, 0.05f, 0.95f);
    l.Float("gain", out.gain, 0.0f, 4.0f);
    l.Float("delay", out.delay, 0.0f, kMaxSeconds);
    l.Float("attack", out.attack, 0.0f, kMaxSeconds);
    l.Float("hold", out.hold, 0.0f, kMaxSeconds);
    l.Float("release", out.release, 0.0f, kMaxSeconds);
    if (l.Has("tremolo")) {
        AssetReader t = l.Child("tremolo");
        t.OnlyKeys({"rate", "depth"});
        t.Float("rate", out.tremoloRate, 0.0f, 200.0f);
        t.Float("depth", out.tremoloDepth, 0.0f, 1.0f);
    }
    if (l.Has("filter")) ReadFilter(l.Child("filter"), out.filter);
    if (l.ok() && out.attack + out.hold + out.release <= 0.0f)
        l.Fail("release", "the layer lasts no time (attack + hold + release is 0)");
}

}  // namespace

bool LoadSoundBank(const std::string& path, const std::vector<std::string>& required,
                   std::vector<engine::SynthDef>& out, std::string& error) {
    nlohmann::json doc;
    if (!AssetReader::Load(path, doc, error)) return false;
    AssetReader r(path, doc);
    r.OnlyKeys({"sounds"});
    std::vector<engine::SynthDef> sounds;
    float bankSeconds = 0.0f;
    for (AssetReader s : r.List("sounds")) {
        engine::SynthDef def;
        s.OnlyKeys({"name", "peak", "seed", "layers"});
        s.String("name", def.name);
        if (s.ok() && def.name.empty()) s.Fail("name", "expected the sound's name");
        for (const auto& other : sounds)
            if (s.ok() && other.name == def.name)
                s.Fail("name", "\"" + def.name + "\" is named twice");
        s.Float("peak", def.peak, 0.0f, 1.0f);
        int seed = static_cast<int>(def.seed);
        s.Int("seed", seed, 0);
        def.seed = static_cast<std::uint32_t>(seed);
        std::vector<AssetReader> layers = s.List("layers");
        if (s.ok() && layers.size() > kMaxLayers)
            s.Fail("layers", fmt::format("\"{}\" has {} layers, more than the {} a sound may have",
                                         def.name, layers.size(), kMaxLayers));
        if (s.ok())
            for (AssetReader l : layers) ReadLayer(l, def.layers.emplace_back());
        if (s.ok() && def.layers.empty()) s.Fail("layers", "expected at least one layer");
        if (s.ok() && def.duration() > kMaxSeconds)
            s.Fail("layers", "the sound lasts longer than 5 seconds");
        CheckCost(s, def, bankSeconds);
        if (!s.ok()) break;
        sounds.push_back(std::move(def));
    }
    if (r.ok() && !r.Has("sounds")) r.Fail("sounds", "expected the list of sounds");
    for (const std::string& name : required) {
        if (!r.ok()) break;
        if (std::none_of(sounds.begin(), sounds.end(),
                         [&](const engine::SynthDef& d) { return d.name == name; }))
            r.Fail("sounds", "no sound named \"" + name + "\" (the game plays it)");
    }
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(sounds);
    return true;
}

void InstallSoundBank(const std::vector<engine::SynthDef>& sounds) {
    // Made when a device or a reader first needs them: a silent run (headless,
    // no sound file) makes none.
    for (const engine::SynthDef& def : sounds)
        engine::Audio::AddClip(
            def.name, [def] { return engine::Synthesize(def, engine::Audio::kSampleRate); });
}
