// Writes Standard MIDI Files (format 1): one track per voice, events at absolute ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kov::writers {

struct MidiEvent {
    uint32_t tick = 0;
    std::vector<uint8_t> bytes; // a channel message, or 0xFF type data... for a meta event
};

struct MidiTrack {
    std::string name;
    std::vector<MidiEvent> events; // any order; written sorted by tick (note-offs first at a tick)
};

// Event helpers; channels are 0..15 (channel 10 of the General MIDI drums is 9).
MidiEvent NoteOn(uint32_t tick, int channel, int key, int velocity);
MidiEvent NoteOff(uint32_t tick, int channel, int key);
MidiEvent ProgramChange(uint32_t tick, int channel, int program);
MidiEvent ControlChange(uint32_t tick, int channel, int controller, int value);
MidiEvent Tempo(uint32_t tick, double beatsPerMinute);

// The end-of-track event is added to each track after its last event (at endTick if later).
std::vector<uint8_t> WriteMidi(const std::vector<MidiTrack>& tracks, uint16_t ticksPerQuarter,
                               uint32_t endTick = 0);

} // namespace kov::writers
