// kovrant-tool towav FILE[:ENTRY] OUT.wav: a sound as the PCM the game plays (decoded by the game's own
// reader), so content authors can hear what the game makes of a file, or read why it refuses it.
#include "audio/Wave.h"
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"
#include "writers/StuffWriter.h"
#include "writers/WavWriter.h"

#include <cstdio>

namespace kov::tool {
namespace {

int ToWav(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: towav FILE[:ENTRY] OUT.wav");
    ToolInput input;
    std::string error;
    if (!OpenInput(args[0], input, error)) return Fail(error);
    WaveData wave;
    std::string why;
    if (DecodeWave(input.archive->Current(), wave, why) != WaveResult::Ok)
        return Fail(input.label + ": not played by the game: " + why);

    writers::WavLayout layout;
    layout.channels = wave.format.channels;
    layout.sampleRate = wave.format.sampleRate;
    layout.bitsPerSample = wave.format.bitsPerSample;
    if (!writers::WriteFileBytes(args[1], writers::WriteWav(layout, wave.samples)))
        return Fail("cannot write " + args[1]);
    const size_t frames = wave.samples.size() / size_t(layout.channels * layout.bitsPerSample / 8);
    std::printf("%s: %d-bit %s, %d Hz, %zu frames (%.2f s) written to %s\n", input.label.c_str(),
                layout.bitsPerSample, layout.channels == 1 ? "mono" : "stereo", layout.sampleRate, frames,
                double(frames) / layout.sampleRate, args[1].c_str());
    return 0;
}

KOVRANT_TOOL_COMMAND("towav", "FILE[:ENTRY] OUT.wav",
                     "a sound as the 8/16-bit PCM the game plays, or why it is refused", ToWav);

} // namespace
} // namespace kov::tool
