#include "app/sound/SoundBank.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/AssetReader.h"
#include "core/FieldTable.h"
#include "engine/audio/Audio.h"

using namespace field;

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

// A pitch the sound glides to: 0 (no glide) or an audible frequency.
template <class S>
FieldRow<S> Glide(float S::*m, const char* doc) {
    FieldRow<S> row = Float("slideTo", m, 0.0f, 20000.0f, doc).Optional();
    row.read = [plain = row.read, m](AssetReader& r, S& s) {
        plain(r, s);
        if (r.ok() && s.*m > 0.0f && s.*m < 20.0f)
            r.Fail("slideTo", "expected 0 (no slide) or 20 .. 20000 Hz");
    };
    return row;
}

// Every field of a sound but its name and layers may be left out; it then
// takes the default of its engine struct, which docs/sounds.md shows.

const FieldTable<engine::SynthFilter> kFilter{
    "Within `filter`:",
    {
        Parsed("type", &engine::SynthFilter::type, &engine::ParseFilterType,
               "none, lowpass, highpass or bandpass", "the filter's kind")
            .Optional(),
        Float("cutoff", &engine::SynthFilter::cutoff, 20.0f, 20000.0f, "Hz at the start")
            .Optional(),
        Glide(&engine::SynthFilter::slideTo, "Hz at the end"),
        Float("q", &engine::SynthFilter::q, 0.1f, 30.0f, "resonance").Optional(),
    }};

const FieldTable<engine::SynthLayer> kTremolo{
    "Within `tremolo`:",
    {
        Float("rate", &engine::SynthLayer::tremoloRate, 0.0f, 200.0f, "wobbles per second")
            .Optional(),
        Float("depth", &engine::SynthLayer::tremoloDepth, 0.0f, 1.0f, "how far down").Optional(),
    }};

const FieldTable<engine::SynthLayer> kLayer{
    "A layer:",
    {
        Parsed("wave", &engine::SynthLayer::wave, &engine::ParseWaveform,
               "sine, square, triangle, saw or noise", "the oscillator")
            .Optional(),
        Float("frequency", &engine::SynthLayer::frequency, 20.0f, 20000.0f, "Hz at the start")
            .Optional(),
        Glide(&engine::SynthLayer::slideTo, "Hz at the end"),
        Float("duty", &engine::SynthLayer::duty, 0.05f, 0.95f, "square: share high").Optional(),
        Float("gain", &engine::SynthLayer::gain, 0.0f, 4.0f, "weight").Optional(),
        Float("delay", &engine::SynthLayer::delay, 0.0f, kMaxSeconds, "seconds").Optional(),
        Float("attack", &engine::SynthLayer::attack, 0.0f, kMaxSeconds, "seconds").Optional(),
        Float("hold", &engine::SynthLayer::hold, 0.0f, kMaxSeconds, "seconds").Optional(),
        Float("release", &engine::SynthLayer::release, 0.0f, kMaxSeconds, "seconds").Optional(),
        Inline("tremolo", kTremolo, "an amplitude wobble").Optional(),
        Object("filter", &engine::SynthLayer::filter, kFilter, "a biquad filter").Optional(),
    },
    [](AssetReader& l, engine::SynthLayer& out) {
        if (out.attack + out.hold + out.release <= 0.0f)
            l.Fail("release", "the layer lasts no time (attack + hold + release is 0)");
    }};

const FieldTable<engine::SynthDef> kSound{
    "A sound:",
    {
        Text("name", &engine::SynthDef::name, "the name the game plays it by"),
        Float("peak", &engine::SynthDef::peak, 0.0f, 1.0f, "loudest sample").Optional(),
        Unsigned("seed", &engine::SynthDef::seed, "noise generator seed").Optional(),
        List("layers", &engine::SynthDef::layers, kLayer, "expected at least one layer",
             "summed into the sound"),
    },
    [](AssetReader& s, engine::SynthDef& def) {
        if (def.name.empty()) return s.Fail("name", "expected the sound's name");
        if (def.layers.size() > kMaxLayers)
            return s.Fail("layers",
                          fmt::format("\"{}\" has {} layers, more than the {} a sound may have",
                                      def.name, def.layers.size(), kMaxLayers));
        if (def.duration() > kMaxSeconds) s.Fail("layers", "the sound lasts longer than 5 seconds");
    }};

// The file: its sounds, each named once, within the bank's cost.
struct SoundFile {
    std::vector<engine::SynthDef> sounds;
};

void ReadSounds(AssetReader& r, SoundFile& file) {
    if (!r.Has("sounds")) return;
    if (!r.node()["sounds"].is_array()) return r.Fail("sounds", "expected a list");
    std::vector<engine::SynthDef> sounds;
    float bankSeconds = 0.0f;
    for (AssetReader s : r.List("sounds")) {
        engine::SynthDef def;
        kSound.Read(s, def);
        for (const engine::SynthDef& other : sounds)
            if (s.ok() && other.name == def.name)
                s.Fail("name", "\"" + def.name + "\" is named twice");
        CheckCost(s, def, bankSeconds);
        if (!s.ok()) return;
        sounds.push_back(std::move(def));
    }
    file.sounds = std::move(sounds);
}

const FieldTable<SoundFile> kSoundFile{
    "## The file",
    {
        Custom<SoundFile>("sounds", &ReadSounds, "the list of sounds", &kSound),
    }};

}  // namespace

const FieldTableBase& SoundBankFields() {
    return kSoundFile;
}

bool LoadSoundBank(const std::string& path, const std::vector<std::string>& required,
                   std::vector<engine::SynthDef>& out, std::string& error) {
    nlohmann::json doc;
    if (!AssetReader::Load(path, doc, error)) return false;
    AssetReader r(path, doc);
    SoundFile file;
    kSoundFile.Read(r, file);
    for (const std::string& name : required) {
        if (!r.ok()) break;
        if (std::none_of(file.sounds.begin(), file.sounds.end(),
                         [&](const engine::SynthDef& d) { return d.name == name; }))
            r.Fail("sounds", "no sound named \"" + name + "\" (the game plays it)");
    }
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(file.sounds);
    return true;
}

void InstallSoundBank(const std::vector<engine::SynthDef>& sounds) {
    // Made when a device or a reader first needs them: a silent run (headless,
    // no sound file) makes none.
    for (const engine::SynthDef& def : sounds)
        engine::Audio::AddClip(
            def.name, [def] { return engine::Synthesize(def, engine::Audio::kSampleRate); });
}
