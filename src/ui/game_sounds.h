// The game's sounds, made from tones at start (no sample files): short effects for taps,
// deliveries, upgrades and level-ups, and a soft music loop. Effects play through the scene's
// menu sound source (PlayEffect), the music through the lifecycle's music source.
#pragma once

#include "engine/audio/audio_clip.h"

namespace varnok::ui::sounds {

inline constexpr const char* Tap = "Tap";
// A tap on something that cannot act now (a ship on its round).
inline constexpr const char* Refused = "Refused";
inline constexpr const char* Delivery = "Delivery";
inline constexpr const char* Upgrade = "Upgrade";
inline constexpr const char* LevelUp = "LevelUp";
inline constexpr const char* Music = "Music";
// The mini-game's wrong tap, solved code and round end.
inline constexpr const char* Alarm = "Alarm";
inline constexpr const char* Explosion = "Explosion";
inline constexpr const char* Victory = "Victory";

// Every sound above, by name.
engine::ClipLibrary Generate(int sampleRate);

}  // namespace varnok::ui::sounds
