/*
 * Turns the line-based sound recipe text into SoundRecipe values and renders each recipe into
 * normalised float samples. ParseSoundRecipes reads the text line by line. "sound NAME" opens a
 * recipe and "voice WAVE" opens a voice in it. Later keys change the voice opened last, with three
 * exceptions: rate and peak always set the recipe, and length sets the recipe only before its
 * first voice. Every parse error goes through Bad, which throws with the source name and line
 * number. RenderSound adds each voice into one double buffer, then scales the whole mix so its
 * largest sample equals the recipe's peak.
 */
#include "pipeline/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace kov::pipeline {

namespace {

[[noreturn]] void Bad(const std::string& source, int line, const std::string& what) {
    throw std::runtime_error(source + ":" + std::to_string(line) + ": " + what);
}

// "A" or "A -> B".
void ReadRange(std::istringstream& in, double& from, double& to, const std::string& source, int line) {
    // A lone number sets both ends, so "freq 440" holds the pitch steady while "freq 440 -> 880"
    // sweeps it.
    if (!(in >> from)) Bad(source, line, "number expected");
    to = from;
    std::string arrow;
    if (in >> arrow) {
        if (arrow != "->" || !(in >> to)) Bad(source, line, "expected \"A -> B\"");
    }
}

} // namespace

std::vector<SoundRecipe> ParseSoundRecipes(const std::string& text, const std::string& source) {
    std::vector<SoundRecipe> recipes;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    SoundVoice* voice = nullptr;
    // number counts every raw line, blank and comment lines included, so error messages point at
    // the real line in the file.
    while (std::getline(lines, raw)) {
        ++number;
        // Everything from '#' onwards is a comment; a line left empty makes the key read below
        // fail and is skipped.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream in(raw);
        std::string key;
        if (!(in >> key)) continue;
        if (key == "sound") {
            recipes.emplace_back();
            if (!(in >> recipes.back().entry)) Bad(source, number, "sound needs an entry name");
            // Resetting voice stops keys of the new sound from landing on the previous sound's
            // last voice.
            voice = nullptr;
            continue;
        }
        if (recipes.empty()) Bad(source, number, "\"sound NAME\" must come first");
        SoundRecipe& recipe = recipes.back();
        double a = 0, b = 0;
        if (key == "voice") {
            std::string wave;
            in >> wave;
            recipe.voices.emplace_back();
            // voice points into recipe.voices, so it is refreshed right after each emplace_back
            // that could move the elements, and cleared when a new sound starts.
            voice = &recipe.voices.back();
            static const char* names[] = {"sine", "square", "saw", "triangle", "noise"};
            auto found = std::find(std::begin(names), std::end(names), wave);
            if (found == std::end(names)) Bad(source, number, "unknown wave \"" + wave + "\"");
            // The enum value is the word's position in names, so this list must stay in the order
            // of SoundVoice::Wave.
            voice->wave = SoundVoice::Wave(found - std::begin(names));
            // A voice starts with the recipe length as it stands now; since a length line after a
            // voice sets that voice instead, the recipe length has to come before the first voice.
            voice->length = recipe.length;
        } else if (key == "rate") {
            if (!(in >> recipe.rate) || recipe.rate < 4000 || recipe.rate > 96000)
                Bad(source, number, "bad rate");
        } else if (key == "length" && !voice) {
            if (!(in >> recipe.length) || recipe.length <= 0 || recipe.length > 20)
                Bad(source, number, "bad length");
        } else if (key == "peak") {
            if (!(in >> recipe.peak) || recipe.peak <= 0 || recipe.peak > 1) Bad(source, number, "bad peak");
        } else if (!voice) {
            Bad(source, number, "\"" + key + "\" belongs to a voice");
        } else if (key == "freq") {
            ReadRange(in, voice->freqFrom, voice->freqTo, source, number);
        } else if (key == "start") {
            if (!(in >> voice->start) || voice->start < 0) Bad(source, number, "bad start");
        } else if (key == "length") {
            if (!(in >> voice->length) || voice->length <= 0) Bad(source, number, "bad length");
        } else if (key == "amp") {
            if (!(in >> voice->amp)) Bad(source, number, "bad amp");
        } else if (key == "attack") {
            if (!(in >> voice->attack) || voice->attack < 0) Bad(source, number, "bad attack");
        } else if (key == "decay") {
            if (!(in >> voice->decay) || voice->decay <= 0) Bad(source, number, "bad decay");
        } else if (key == "lowpass") {
            ReadRange(in, voice->lowFrom, voice->lowTo, source, number);
        } else if (key == "highpass") {
            if (!(in >> voice->high)) Bad(source, number, "bad highpass");
        } else if (key == "vibrato") {
            if (!(in >> a >> b)) Bad(source, number, "vibrato RATE DEPTH");
            voice->vibratoRate = a, voice->vibratoDepth = b;
        } else if (key == "tremolo") {
            if (!(in >> a >> b)) Bad(source, number, "tremolo RATE DEPTH");
            voice->tremoloRate = a, voice->tremoloDepth = b;
        } else {
            Bad(source, number, "unknown key \"" + key + "\"");
        }
    }
    // A sound with no voice is rejected only after all lines are parsed, since voices may follow
    // its sound line anywhere below.
    for (const auto& recipe : recipes)
        if (recipe.voices.empty())
            throw std::runtime_error(source + ": sound " + recipe.entry + " has no voice");
    return recipes;
}

std::vector<float> RenderSound(const SoundRecipe& recipe) {
    const double rate = recipe.rate;
    // The buffer holds the recipe length in seconds times the rate, truncated: 1 s at 22050 Hz
    // gives 22050 samples.
    std::vector<double> mix(size_t(recipe.length * rate), 0.0);
    // The noise state is seeded from the entry name's length alone and shared by all voices of the
    // recipe, so each sound renders the same noise on every build.
    uint32_t noise = 0x12345678u ^ uint32_t(recipe.entry.size() * 2654435761u);
    constexpr double kTwoPi = 6.283185307179586;
    for (const auto& v : recipe.voices) {
        const size_t first = size_t(v.start * rate);
        // first is clamped to the buffer, so a voice starting past the end gets zero samples;
        // otherwise the voice is cut at the buffer's end. Example: 1 s buffer at 22050 Hz, start
        // 0.9, length 0.5 gives first 19845 and count min(2205, 11025) = 2205.
        const size_t count = std::min(mix.size() - std::min(first, mix.size()), size_t(v.length * rate));
        double phase = 0, low = 0, highIn = 0, highOut = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            const double u = t / v.length; // 0..1 through the voice
            // Exponential sweep: from 440 to 880 Hz, u = 0.5 gives 440 * 2^0.5, about 622 Hz. A
            // voice cut short by the buffer end stops partway along this sweep, because u is
            // measured against the voice length.
            double freq = v.freqFrom * std::pow(v.freqTo / v.freqFrom, u);
            if (v.vibratoRate > 0) freq *= 1 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t);
            phase += freq / rate;
            // Phase is kept in 0..1 as a fraction of one cycle, which each periodic waveform below
            // reads.
            phase -= std::floor(phase);
            double s = 0;
            switch (v.wave) {
            case SoundVoice::Sine:
                s = std::sin(kTwoPi * phase);
                break;
            case SoundVoice::Square:
                s = phase < 0.5 ? 1 : -1;
                break;
            case SoundVoice::Saw:
                s = 2 * phase - 1;
                break;
            case SoundVoice::Triangle:
                // The triangle is -1 at phase 0, +1 at phase 0.5 and back to -1 at phase 1.
                s = 1 - 4 * std::abs(phase - 0.5);
                break;
            case SoundVoice::Noise:
                // Noise ignores phase and steps a 32-bit xorshift; dividing by 2^31 and
                // subtracting 1 maps the state to -1..1.
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                s = double(noise) / 2147483648.0 - 1;
                break;
            }
            if (v.lowFrom > 0) {
                const double cutoff = v.lowFrom * std::pow(v.lowTo / v.lowFrom, u);
                // One-pole low-pass: k is the fraction of the gap to the input closed per sample,
                // so a cutoff that is high relative to the rate brings k near 1 and passes the
                // signal almost unchanged.
                const double k = 1 - std::exp(-kTwoPi * cutoff / rate);
                low += k * (s - low);
                s = low;
            }
            if (v.high > 0) {
                // One-pole high-pass: the output carries the change in the input while its
                // previous value fades by k each sample, which removes slow content below the
                // cutoff.
                const double k = std::exp(-kTwoPi * v.high / rate);
                highOut = k * (highOut + s - highIn);
                highIn = s;
                s = highOut;
            }
            // Linear rise to 1 over attack, then exponential fall: with decay 0.2, the envelope is
            // about 0.37 at 0.2 s after the attack ends. With attack 0 the first branch never
            // runs.
            double env = t < v.attack ? t / v.attack : std::exp(-(t - v.attack) / v.decay);
            const double tail = double(count - i) / rate; // a short fade keeps the end click-free
            if (tail < 0.01) env *= tail / 0.01;
            if (v.tremoloRate > 0)
                env *= 1 - v.tremoloDepth * 0.5 * (1 - std::cos(kTwoPi * v.tremoloRate * t));
            mix[first + i] += v.amp * env * s;
        }
    }
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    std::vector<float> out(mix.size());
    // A mix with no non-zero sample gets gain 0 and stays silent instead of dividing by zero.
    const double gain = peak > 0 ? recipe.peak / peak : 0;
    for (size_t i = 0; i < mix.size(); ++i) out[i] = float(mix[i] * gain);
    return out;
}

} // namespace kov::pipeline
