/*
 * Builds a format-1 Standard MIDI File in memory: a header chunk, then one track chunk per
 * MidiTrack. The helper functions make channel and tempo events with their fields clamped or
 * masked to range. WriteMidi sorts a copy of each track's events, turns their absolute ticks into
 * variable-length deltas, and closes each track with an end-of-track meta event.
 */
#include "writers/MidiWriter.h"

#include <algorithm>
#include <cmath>

namespace kov::writers {

namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void PutBE16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
// Seven bits per byte, most significant group first, with the high bit set on every byte but the
// last: 200 becomes 0x81 0x48.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) bytes[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) out.push_back(bytes[--n]);
}
// A note-on with velocity 0 also counts as a note-off, as MIDI treats it.
bool IsNoteOff(const MidiEvent& e) {
    return !e.bytes.empty() && ((e.bytes[0] & 0xF0) == 0x80 ||
                                ((e.bytes[0] & 0xF0) == 0x90 && e.bytes.size() > 2 && e.bytes[2] == 0));
}

} // namespace

MidiEvent NoteOn(uint32_t tick, int channel, int key, int velocity) {
    // Velocity is clamped to at least 1, so a note made here is never taken for a note-off by
    // IsNoteOff.
    return {tick,
            {uint8_t(0x90 | (channel & 15)), uint8_t(std::clamp(key, 0, 127)),
             uint8_t(std::clamp(velocity, 1, 127))}};
}
MidiEvent NoteOff(uint32_t tick, int channel, int key) {
    return {tick, {uint8_t(0x80 | (channel & 15)), uint8_t(std::clamp(key, 0, 127)), 0}};
}
MidiEvent ProgramChange(uint32_t tick, int channel, int program) {
    return {tick, {uint8_t(0xC0 | (channel & 15)), uint8_t(std::clamp(program, 0, 127))}};
}
MidiEvent ControlChange(uint32_t tick, int channel, int controller, int value) {
    return {tick,
            {uint8_t(0xB0 | (channel & 15)), uint8_t(controller & 127), uint8_t(std::clamp(value, 0, 127))}};
}
MidiEvent Tempo(uint32_t tick, double beatsPerMinute) {
    // Microseconds per quarter note, stored in three big-endian bytes: 120 bpm gives 500000. Rates
    // below 1 are raised to 1, so there is never a division by zero.
    const uint32_t us = uint32_t(std::lround(60000000.0 / std::max(1.0, beatsPerMinute)));
    return {tick, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}};
}

std::vector<uint8_t> WriteMidi(const std::vector<MidiTrack>& tracks, uint16_t ticksPerQuarter,
                               uint32_t endTick) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    PutBE32(out, 6);
    PutBE16(out, 1);
    PutBE16(out, uint32_t(tracks.size()));
    PutBE16(out, ticksPerQuarter);
    for (const auto& track : tracks) {
        auto events = track.events;
        // At equal ticks, note-offs sort ahead of other events, so a key released and struck again
        // at the same tick is not cut short. The stable sort keeps the given order otherwise.
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            return IsNoteOff(a) && !IsNoteOff(b);
        });
        std::vector<uint8_t> body;
        uint32_t now = 0;
        if (!track.name.empty()) {
            PutVarLen(body, 0);
            body.insert(body.end(), {0xFF, 0x03});
            PutVarLen(body, uint32_t(track.name.size()));
            body.insert(body.end(), track.name.begin(), track.name.end());
        }
        for (const auto& e : events) {
            // Each delta is measured from the previous event; the sort guarantees it is never
            // negative.
            PutVarLen(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        // End-of-track goes at endTick only when that is later than the last event; otherwise it
        // follows the last event directly.
        PutVarLen(body, endTick > now ? endTick - now : 0);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBE32(out, uint32_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

} // namespace kov::writers
