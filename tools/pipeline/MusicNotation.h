// Music notation: a piece as tracks of MML-style note text (see docs/formats/sound-and-music.md),
// turned into Standard MIDI File tracks.
#pragma once

#include "writers/MidiWriter.h"

#include <string>
#include <vector>

namespace kov::pipeline {

struct MusicPiece {
    std::string file;   // e.g. "town.mid"
    double tempo = 120; // quarter notes a minute
    std::vector<writers::MidiTrack> tracks;
    uint32_t endTick = 0; // length of the longest track
};

inline constexpr uint16_t kTicksPerQuarter = 480;

// The loudest note velocity and track volume a piece may ask for. The music's mixer level was measured with
// pieces within them (the loudest peaks near -6 dBFS): louder notes would bring the synthesiser back
// towards clipping, so the build refuses them.
inline constexpr int kLoudestVelocity = 110;
inline constexpr int kLoudestTrackVolume = 115;

// Throws std::runtime_error naming source and line on bad notation.
MusicPiece ParseMusic(const std::string& text, const std::string& source);
std::vector<uint8_t> WriteMusic(const MusicPiece& piece);

} // namespace kov::pipeline
