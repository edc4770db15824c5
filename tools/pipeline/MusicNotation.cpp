/*
 * Turns one piece's text into MIDI tracks. ParseMusic reads the header lines (file, tempo, track)
 * and gives every other line to the text of the latest track. It then gives each track without a
 * channel a free channel and puts a tempo track first. MmlReader walks one track's text once,
 * moving a tick cursor and adding note and rest events. Every track must end on the same tick, and
 * WriteMusic passes that end tick to the MIDI writer with 480 ticks to a quarter note.
 */
#include "pipeline/MusicNotation.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kov::pipeline {

namespace {

struct TrackSource {
    std::string name;
    int program = 0;
    int channel = -1; // 0-based; -1: next free
    int volume = 100;
    int pan = 64;
    bool drums = false;
    std::string text;
    // The number of the track's header line; every notation error in this track reports this line,
    // not the line of the bad note.
    int line = 0;
};

// General MIDI percussion keys for the drum letters.
const std::map<char, int> kDrums = {
    {'k', 36}, {'s', 38}, {'h', 42}, {'o', 46}, {'x', 49}, {'y', 51},
    {'p', 39}, {'t', 45}, {'m', 47}, {'u', 50}, {'w', 54},
};

// Reads one track's text from pos_ onwards, adding events to out_ and moving tick_. The octave,
// default length, velocity and held tie are state that carries from one note to the next.
class MmlReader {
public:
    MmlReader(const TrackSource& track, const std::string& source)
        : track_(track), source_(source), text_(track.text) {}

    // Returns the tick after the last note or rest, which ParseMusic compares across tracks.
    uint32_t Read(writers::MidiTrack& out) {
        out_ = &out;
        Sequence(0);
        return tick_;
    }

private:
    // Quotes up to 12 characters from the current position so the author can find the spot in a
    // long track.
    [[noreturn]] void Bad(const std::string& what) const {
        throw std::runtime_error(source_ + ":" + std::to_string(track_.line) + ": track " + track_.name +
                                 ": " + what + " near \"" + text_.substr(std::min(pos_, text_.size()), 12) +
                                 "\"");
    }
    void SkipSpace() {
        while (pos_ < text_.size()) {
            // Bar lines '|' are skipped like spaces. A ';' skips to the end of the line, so a
            // comment can follow notes.
            if (std::isspace(uint8_t(text_[pos_])) || text_[pos_] == '|') {
                ++pos_;
            } else if (text_[pos_] == ';') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }
    // Reads unsigned decimal digits only and leaves pos_ on the first non-digit; answers false
    // when there is no digit.
    bool Number(int& value) {
        size_t start = pos_;
        value = 0;
        while (pos_ < text_.size() && std::isdigit(uint8_t(text_[pos_])))
            value = value * 10 + (text_[pos_++] - '0');
        return pos_ > start;
    }
    // Length digits and dots after a note, or the default length.
    uint32_t Length() {
        int n;
        uint32_t ticks = Number(n) ? LengthTicks(n) : defaultLength_;
        // Each dot adds half of what the last one added. "4." is 480 + 240 = 720 ticks, and "8.."
        // is 240 + 120 + 60 = 420.
        uint32_t add = ticks / 2;
        while (pos_ < text_.size() && text_[pos_] == '.') ticks += add, add /= 2, ++pos_;
        return ticks;
    }
    uint32_t LengthTicks(int n) {
        // The length must divide a whole note of 1920 ticks. 3 gives 640, 64 gives 30, and 7 is
        // refused.
        if (n < 1 || n > 64 || 4 * kTicksPerQuarter % uint32_t(n))
            Bad("bad note length " + std::to_string(n));
        return 4 * kTicksPerQuarter / uint32_t(n);
    }
    int Pitch(char letter) {
        static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
        // MIDI key from the octave: with the default octave 4, 'c' is 12 * 5 + 0 = 60 and 'a' is
        // 69. Each '+' or '#' raises it a semitone, so "c+" is 61; each '-' lowers it.
        int key = 12 * (octave_ + 1) + steps[letter - 'a'];
        while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '#' || text_[pos_] == '-'))
            key += text_[pos_++] == '-' ? -1 : 1;
        if (key < 0 || key > 127) Bad("note out of range");
        return key;
    }
    int Channel() const { return track_.channel; }
    void Emit(const std::vector<int>& keys, uint32_t length) {
        // Ties (&) lengthen the sounding notes; otherwise notes are a little shorter than their step.
        bool tie = false;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '&') tie = true, ++pos_;
        // A note tied from the same keys starts no new notes, so the sound goes on. Any other note
        // first ends the held keys at this tick. In "c4&c4" there is one NoteOn at 0 and one
        // NoteOff at 930.
        if (tied_.empty() || tiedKeys_ != keys) {
            for (int key : tied_)
                out_->events.push_back(writers::NoteOff(tick_, Channel(), key)); // tie to nowhere
            tied_.clear();
            for (int key : keys) out_->events.push_back(writers::NoteOn(tick_, Channel(), key, velocity_));
        }
        tick_ += length;
        if (tie) {
            tied_ = keys;
            tiedKeys_ = keys;
            return;
        }
        // Melodic notes end before their step: a quarter of 480 ticks ends 30 ticks early (480 / 8
        // = 60, capped at 30), and a sixteenth of 120 ticks ends 15 early. Drum notes end on the
        // step.
        const uint32_t gap = track_.drums ? 0 : std::min<uint32_t>(length / 8, 30);
        for (int key : keys) out_->events.push_back(writers::NoteOff(tick_ - gap, Channel(), key));
        tied_.clear();
        tiedKeys_.clear();
    }
    int Key(char c) {
        if (track_.drums) {
            auto found = kDrums.find(c);
            if (found == kDrums.end()) Bad(std::string("unknown drum \"") + c + "\"");
            return found->second;
        }
        return Pitch(c);
    }
    bool IsNoteLetter(char c) const { return track_.drums ? kDrums.count(c) > 0 : (c >= 'a' && c <= 'g'); }

    // Parses commands until the end of the text or a ']'. depth counts the open repeats, and a ']'
    // at depth 0 is an error.
    void Sequence(int depth) {
        if (depth > 8) Bad("repeats nested too deeply");
        while (true) {
            SkipSpace();
            if (pos_ >= text_.size()) {
                if (depth > 0) Bad("missing ]");
                return;
            }
            const char c = char(std::tolower(uint8_t(text_[pos_])));
            // In drum tracks a drum letter wins over any command, so 'o' cannot set the octave
            // there.
            if (track_.drums && IsNoteLetter(c)) { // drum letters first: "o" is an open hi-hat here
                ++pos_;
                Emit({Key(c)}, Length());
                continue;
            }
            if (c == ']') {
                if (depth == 0) Bad("] without [");
                return;
            }
            ++pos_;
            int n = 0;
            if (c == '[') {
                const size_t start = pos_;
                Sequence(depth + 1);
                // Skips the ']' that ended the inner Sequence.
                ++pos_; // ]
                // A repeat without a count plays twice: "[c d]" is c d c d.
                if (!Number(n)) n = 2;
                if (n < 1 || n > 64) Bad("bad repeat count");
                const size_t after = pos_;
                // The body is parsed again from its start for each extra pass, so commands inside
                // it act on every pass: "[> c]2" plays c one octave higher each time.
                for (int i = 1; i < n; ++i) {
                    pos_ = start;
                    Sequence(depth + 1);
                }
                pos_ = after;
            } else if (c == 'r') {
                // A rest only moves the cursor and writes no event; a held tie keeps sounding
                // through it.
                tick_ += Length();
            } else if (c == 'o') {
                // Octaves 0 to 9. '<' and '>' are not bounded here; Pitch refuses a note that
                // leaves 0 to 127.
                if (!Number(n) || n > 9) Bad("bad octave");
                octave_ = n;
            } else if (c == '<') {
                --octave_;
            } else if (c == '>') {
                ++octave_;
            } else if (c == 'l') {
                if (!Number(n)) Bad("bad default length");
                // The default length takes dots too: "l4." makes plain notes 720 ticks long.
                defaultLength_ = LengthTicks(n);
                uint32_t add = defaultLength_ / 2;
                while (pos_ < text_.size() && text_[pos_] == '.') defaultLength_ += add, add /= 2, ++pos_;
            } else if (c == 'v') {
                if (!Number(n) || n > 127) Bad("bad velocity");
                if (n > kLoudestVelocity)
                    Bad("velocity above " + std::to_string(kLoudestVelocity) + " is louder than the mix allows");
                // "v0" becomes velocity 1, because a NoteOn with velocity 0 counts as a note off
                // in MIDI.
                velocity_ = std::max(1, n);
            } else if (c == '{') {
                // Octave changes inside a chord stay inside it.
                const int octave = octave_;
                // The chord's keys sound together through a single Emit and share the length
                // written after the '}'.
                std::vector<int> keys;
                while (true) {
                    SkipSpace();
                    if (pos_ >= text_.size()) Bad("missing }");
                    const char k = char(std::tolower(uint8_t(text_[pos_])));
                    ++pos_;
                    if (k == '}') {
                        octave_ = octave;
                        break;
                    }
                    if (k == '<')
                        --octave_;
                    else if (k == '>')
                        ++octave_;
                    else if (IsNoteLetter(k))
                        keys.push_back(Key(k));
                    else
                        Bad(std::string("unexpected \"") + k + "\" in a chord");
                }
                Emit(keys, Length());
            } else if (IsNoteLetter(c)) {
                const int key = Key(c);
                Emit({key}, Length());
            } else {
                // Steps back so the quoted text in the message starts at the unexpected character.
                --pos_;
                Bad(std::string("unexpected \"") + c + "\"");
            }
        }
    }

    const TrackSource& track_;
    const std::string& source_;
    const std::string& text_;
    writers::MidiTrack* out_ = nullptr;
    size_t pos_ = 0;
    uint32_t tick_ = 0;
    // Octave 4 puts 'c' on key 60.
    int octave_ = 4;
    // Notes without digits last a quarter note until an 'l' command changes this.
    uint32_t defaultLength_ = kTicksPerQuarter;
    int velocity_ = 96;
    std::vector<int> tied_, tiedKeys_;
};

} // namespace

// Header words are only recognised as the first word of a line. Errors give the source and the
// line number.
MusicPiece ParseMusic(const std::string& text, const std::string& source) {
    MusicPiece piece;
    std::vector<TrackSource> tracks;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        // Only a '#' that is the line's first non-blank character makes a comment line; a '#'
        // later in the line is a sharp.
        if (auto hash = raw.find('#'); hash != std::string::npos && raw.find_first_not_of(" \t") == hash)
            continue;
        std::istringstream in(raw);
        std::string key;
        if (!(in >> key)) continue;
        // Names the output file under "music/"; a piece without a file line is refused after
        // reading.
        if (key == "file") {
            in >> piece.file;
        } else if (key == "tempo") {
            if (!(in >> piece.tempo) || piece.tempo < 20 || piece.tempo > 300)
                throw std::runtime_error(source + ":" + std::to_string(number) + ": bad tempo");
        } else if (key == "track") {
            TrackSource track;
            track.line = number;
            if (!(in >> track.name))
                throw std::runtime_error(source + ":" + std::to_string(number) + ": track needs a name");
            std::string word;
            while (in >> word) {
                int value = 0;
                // Drums take channel 9 (MIDI channel 10) and get no program change.
                if (word == "drums") {
                    track.drums = true;
                    track.channel = 9;
                    continue;
                }
                if (!(in >> value))
                    throw std::runtime_error(source + ":" + std::to_string(number) + ": " + word +
                                             " needs a number");
                // Out-of-range numbers are clamped rather than refused, so "program 200" becomes
                // 127. Only a volume above the loudest allowed is an error.
                if (word == "program")
                    track.program = std::clamp(value, 1, 128) - 1; // General MIDI numbers from 1
                else if (word == "channel")
                    track.channel = std::clamp(value, 1, 16) - 1;
                else if (word == "volume" && value > kLoudestTrackVolume)
                    throw std::runtime_error(source + ":" + std::to_string(number) + ": volume above " +
                                             std::to_string(kLoudestTrackVolume) + " is louder than the mix allows");
                else if (word == "volume")
                    track.volume = std::clamp(value, 0, 127);
                else if (word == "pan")
                    track.pan = std::clamp(value, 0, 127);
                else
                    throw std::runtime_error(source + ":" + std::to_string(number) +
                                             ": unknown track setting " + word);
            }
            tracks.push_back(track);
        } else if (!tracks.empty()) {
            // Any other line, including a blank one, becomes note text of the latest track. The
            // newline keeps ';' comments from running into the next line.
            tracks.back().text += raw + "\n";
        } else {
            throw std::runtime_error(source + ":" + std::to_string(number) +
                                     ": notes before the first track");
        }
    }
    if (piece.file.empty()) throw std::runtime_error(source + ": no \"file NAME.mid\" line");
    if (tracks.empty()) throw std::runtime_error(source + ": no tracks");

    // Melodic tracks take the free channels in order, skipping the drums' channel 10.
    int next = 0;
    // With three melodic tracks and drums, the melodic ones get channels 0, 1 and 2. A tenth
    // melodic track skips 9 and gets 10.
    for (auto& track : tracks)
        if (track.channel < 0) {
            if (next == 9) ++next;
            if (next > 15) throw std::runtime_error(source + ": more than 15 melodic tracks");
            track.channel = next++;
        }

    // Track 0 holds only the tempo at tick 0; the note tracks follow in source order.
    piece.tracks.push_back({"tempo", {writers::Tempo(0, piece.tempo)}});
    for (const auto& track : tracks) {
        writers::MidiTrack out;
        out.name = track.name;
        if (!track.drums) out.events.push_back(writers::ProgramChange(0, track.channel, track.program));
        // Controllers 7 and 10 are MIDI channel volume and pan, set at tick 0 before any note.
        out.events.push_back(writers::ControlChange(0, track.channel, 7, track.volume));
        out.events.push_back(writers::ControlChange(0, track.channel, 10, track.pan));
        MmlReader reader(track, source);
        const uint32_t length = reader.Read(out);
        // Every track of a piece runs to the same end, or the loop would drift apart.
        if (piece.endTick && length != piece.endTick)
            throw std::runtime_error(source + ": track " + track.name + " lasts " + std::to_string(length) +
                                     " ticks, the first track " + std::to_string(piece.endTick));
        // The first track sets the end tick, and every later track must match it.
        piece.endTick = length;
        piece.tracks.push_back(std::move(out));
    }
    return piece;
}

std::vector<uint8_t> WriteMusic(const MusicPiece& piece) {
    return writers::WriteMidi(piece.tracks, kTicksPerQuarter, piece.endTick);
}

} // namespace kov::pipeline
