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

// Throws std::runtime_error naming source and line on bad notation.
MusicPiece ParseMusic(const std::string& text, const std::string& source);
std::vector<uint8_t> WriteMusic(const MusicPiece& piece);

} // namespace kov::pipeline
