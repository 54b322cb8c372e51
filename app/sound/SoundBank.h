#pragma once
// The game's sound effects, read from assets/sounds.json and synthesised
// when first needed. The file lists effects by name, each a peak level, an optional
// noise seed and its layers:
//
//   {"sounds": [
//     {"name": "join", "peak": 0.4, "layers": [
//       {"wave": "sine", "frequency": 660, "slideTo": 1320, "attack": 0.002, "release": 0.05,
//        "filter": {"type": "lowpass", "cutoff": 3000}, "tremolo": {"rate": 20, "depth": 0.5}}]}]}
//
// Layer fields and their defaults are engine::SynthLayer's; the field tables
// in SoundBank.cpp check every field (kind, range, unknown names), and the
// reader checks the presence of every sound the game plays.

#include <string>
#include <vector>

#include "engine/audio/Synth.h"

class FieldTableBase;

// Reads and checks the file. On a broken value returns false with the one
// line (file, field path, what was expected) in `error`.
bool LoadSoundBank(const std::string& path, const std::vector<std::string>& required,
                   std::vector<engine::SynthDef>& out, std::string& error);

// The field table of the file (tests walk it against docs/sounds.md).
const FieldTableBase& SoundBankFields();

// Adds every effect as a clip of the same name (engine::Audio), synthesised
// when first needed (a device opening, or a read of the clip).
void InstallSoundBank(const std::vector<engine::SynthDef>& sounds);
