// The title animation frames kovf00.pcx..kovf34.pcx (320x200, each with its own palette) and the menu's
// spinning sword spinsword.vsp, painted by code with the settings in content/title/animation.txt.
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/art/ForgeAnimation.h"
#include "pipeline/art/PageText.h"
#include "pipeline/art/Preview.h"
#include "pipeline/art/Recipe.h"
#include "pipeline/art/SpinningSword.h"
#include "writers/PcxWriter.h"
#include "writers/VspWriter.h"

#include <stdexcept>

namespace kov::pipeline {
namespace {

// Applies each command line of animation.txt to the forge or spinning-sword settings. Each getter
// receives the current value as its fallback, so a key left out keeps whatever the defaults or
// earlier lines set, and later lines override earlier ones.
void ReadSettings(const fs::path& path, const art::Palette& palette, art::ForgeSettings& forge,
                  art::SpinSwordSettings& sword) {
    for (const art::RecipeLine& line : art::ReadRecipe(art::ReadTextFile(path), path.string())) {
        // The palette pointer lets colour arguments use names from palette.txt.
        art::Args a(line.named, &palette);
        std::string where = path.string() + ":" + std::to_string(line.number) + ": ";
        try {
            if (line.command == "forge") {
                forge.text = a.Str("text", forge.text);
                forge.font = a.Str("font", forge.font);
                forge.size = a.Int("size", forge.size);
                forge.textY = a.Int("y", forge.textY);
                if (a.Has("background")) forge.background = a.Colors("background");
                if (a.Has("gold")) forge.gold = a.Colors("gold");
                forge.steel = a.Color("steel", forge.steel);
                forge.ink = a.Color("ink", forge.ink);
            } else if (line.command == "spinsword") {
                sword.bladeLight = a.Color("light", sword.bladeLight);
                sword.bladeDark = a.Color("dark", sword.bladeDark);
                sword.hilt = a.Color("hilt", sword.hilt);
                sword.grip = a.Color("grip", sword.grip);
            } else {
                throw std::invalid_argument("unknown command '" + line.command + "'");
            }
        } catch (const std::invalid_argument& error) {
            // Argument errors raised as invalid_argument are rethrown as runtime_error with the
            // file and line prefix.
            throw std::runtime_error(where + error.what());
        }
        // These checks run after the command's keys are read, so Unused lists only keys that no
        // getter asked for.
        if (!line.positional.empty())
            throw std::runtime_error(where + "'" + line.positional[0] + "' is not key=value");
        if (auto unused = a.Unused(); !unused.empty())
            throw std::runtime_error(where + "unknown argument " + unused[0] + "=");
    }
}

// The palette is read before the settings because colour arguments are resolved against it. Forge
// frames go to the title archive as separate PCX files, while all sword frames are packed into a
// single VSP in the graphics archive.
void BuildTitleAnimation(BuildContext& context) {
    fs::path folder = context.Content() / "title";
    art::Palette palette =
        art::Palette::Parse(art::ReadTextFile(folder / "palette.txt"), (folder / "palette.txt").string());
    art::ForgeSettings forge;
    art::SpinSwordSettings sword;
    ReadSettings(folder / "animation.txt", palette, forge, sword);

    std::vector<art::Canvas> frames = art::PaintForge(forge);
    for (size_t i = 0; i < frames.size(); ++i) {
        art::Picture picture;
        picture.canvas = std::move(frames[i]);
        writers::Image8 image = art::ToIndexed(picture);
        // Frame names come from the frame index, starting at 0.
        std::string name = "kovf" + art::PageName(int(i));
        art::Preview(name, image);
        context.AddEntry(kTitleArchive, name + ".pcx", writers::WritePcx(image));
    }

    // Each sword frame gets its own preview, but only the combined file is archived.
    std::vector<writers::Image16> spin = art::PaintSpinningSword(sword);
    for (size_t i = 0; i < spin.size(); ++i) art::Preview("spinsword" + art::PageName(int(i)), spin[i]);
    context.AddEntry(kGraphicsArchive, "spinsword.vsp", writers::WriteVsp(spin));
}

} // namespace

KOVRANT_BUILD_STEP("title animation", 40, BuildTitleAnimation);

} // namespace kov::pipeline
