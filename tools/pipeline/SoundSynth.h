// Sound-effect recipes: a small text description (voices with a waveform, pitch sweep, envelope
// and filters) rendered to samples. See docs/formats/sound-and-music.md.
#pragma once

#include <string>
#include <vector>

namespace kov::pipeline {

struct SoundVoice {
    enum Wave { Sine, Square, Saw, Triangle, Noise } wave = Sine;
    double freqFrom = 440, freqTo = 440; // Hz, swept exponentially over the voice
    double start = 0, length = 1;        // seconds
    double amp = 0.5;
    double attack = 0.005, decay = 1e9;       // linear attack, then exponential decay time (seconds)
    double lowFrom = 0, lowTo = 0;            // low-pass cutoff sweep in Hz (0: none)
    double high = 0;                          // high-pass cutoff in Hz (0: none)
    double vibratoRate = 0, vibratoDepth = 0; // Hz, fraction of the pitch
    double tremoloRate = 0, tremoloDepth = 0; // Hz, 0..1
};

struct SoundRecipe {
    std::string entry; // archive entry name, e.g. "sword1.wav"
    int rate = 22050;
    double length = 1;
    double peak = 0.8; // the mix is normalised to this peak
    std::vector<SoundVoice> voices;
};

// Throws std::runtime_error naming source and line on a bad recipe.
std::vector<SoundRecipe> ParseSoundRecipes(const std::string& text, const std::string& source);
std::vector<float> RenderSound(const SoundRecipe& recipe);

} // namespace kov::pipeline
