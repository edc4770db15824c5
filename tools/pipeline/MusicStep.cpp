// Build step: the pieces of content/music/*.mml written as Standard MIDI Files into "music/".
#include "pipeline/MusicNotation.h"
#include "pipeline/Pipeline.h"
#include "writers/StuffWriter.h"

#include <algorithm>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// A missing music folder skips the step. Each .mml file, in sorted order, is parsed with its full
// path for errors and written loose under the name given by its file line.
void BuildMusic(BuildContext& context) {
    const fs::path dir = context.Content() / "music";
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".mml") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::vector<uint8_t> bytes;
        if (!writers::ReadFileBytes(file.string(), bytes))
            throw std::runtime_error("cannot read " + file.string());
        const MusicPiece piece = ParseMusic(std::string(bytes.begin(), bytes.end()), file.string());
        context.WriteLoose("music/" + piece.file, WriteMusic(piece));
    }
}

// Order 50 runs before any step with a higher order, such as the monsters at 72.
KOVRANT_BUILD_STEP("music", 50, BuildMusic);

} // namespace
} // namespace kov::pipeline
