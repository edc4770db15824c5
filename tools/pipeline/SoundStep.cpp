// Build step: the sound effects of content/sounds/*.sfx rendered into "sounds.stuff", and the
// ambient sound list content/sounds/rndsnd.txt copied to the data folder.
#include "pipeline/Pipeline.h"
#include "pipeline/SoundSynth.h"
#include "writers/StuffWriter.h"
#include "writers/WavWriter.h"

#include <algorithm>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// Recipes are rendered file by file into the sounds archive before rndsnd.txt is checked, and that
// check relies on every recipe already having been added, so the two phases must stay in this
// order.
void BuildSounds(BuildContext& context) {
    const fs::path dir = context.Content() / "sounds";
    // With no sounds folder the step adds nothing, and rndsnd.txt is not copied either.
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".sfx") files.push_back(entry.path());
    // Directory iteration order is unspecified, so sorting keeps the build order the same on every
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::vector<uint8_t> bytes;
        if (!writers::ReadFileBytes(file.string(), bytes))
            throw std::runtime_error("cannot read " + file.string());
        for (const auto& recipe : ParseSoundRecipes(std::string(bytes.begin(), bytes.end()), file.string())) {
            const auto samples = RenderSound(recipe);
            context.AddEntry(kSoundsArchive, recipe.entry, writers::WriteWavMono16(samples, recipe.rate));
        }
    }
    std::vector<uint8_t> names;
    if (writers::ReadFileBytes((dir / "rndsnd.txt").string(), names)) {
        // Every listed name must be a sound we built.
        const auto& built = context.Archives().at(kSoundsArchive);
        std::string text(names.begin(), names.end()), line;
        // Running to text.size() inclusive flushes a last line that has no trailing newline.
        for (size_t at = 0; at <= text.size(); ++at) {
            if (at == text.size() || text[at] == '\n') {
                while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
                if (!line.empty() && !built.count(line))
                    throw std::runtime_error("rndsnd.txt names " + line + ", which no sound recipe builds");
                line.clear();
            } else {
                line.push_back(text[at]);
            }
        }
        // The file is copied byte for byte, not as the trimmed names.
        context.WriteLoose("rndsnd.txt", names);
    }
}

KOVRANT_BUILD_STEP("sounds", 50, BuildSounds);

} // namespace
} // namespace kov::pipeline
