// Paints the title sequence's pictures, the menu background, credits, ending pages and the text box from
// the recipes in content/title/*.recipe, with colour names from content/title/palette.txt.
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/art/Preview.h"
#include "pipeline/art/Recipe.h"
#include "writers/PcxWriter.h"
#include "writers/VspWriter.h"

#include <stdexcept>

namespace kov::pipeline {
namespace {

// Reads palette.txt once and paints every .recipe file in the title folder with it. Each recipe
// names its own archive and entry, and the extension of that entry chooses the output format.
void BuildTitlePictures(BuildContext& context) {
    fs::path folder = context.Content() / "title";
    fs::path palettePath = folder / "palette.txt";
    art::Palette palette = art::Palette::Parse(art::ReadTextFile(palettePath), palettePath.string());
    for (const fs::path& path : art::FilesWithExtension(folder, ".recipe")) {
        art::Picture picture = art::PaintRecipe(art::ReadTextFile(path), path.string(), palette);
        // The stem only names the preview; the archive entry keeps the full name.
        std::string stem = fs::path(picture.entry).stem().string();
        std::string ext = fs::path(picture.entry).extension().string();
        // .pcx pictures are reduced to an indexed image; .vsp pictures are converted to 16-bit 565
        // and written as a one-frame VSP.
        if (ext == ".pcx") {
            writers::Image8 image = art::ToIndexed(picture);
            art::Preview(stem, image);
            context.AddEntry(picture.archive, picture.entry, writers::WritePcx(image));
        } else if (ext == ".vsp") {
            writers::Image16 image = art::To565(picture);
            art::Preview(stem, image);
            context.AddEntry(picture.archive, picture.entry, writers::WriteVsp({image}));
        } else {
            // Any other extension stops the build, naming the recipe file.
            throw std::runtime_error(path.string() + ": entry " + picture.entry +
                                     " is neither .pcx nor .vsp");
        }
    }
}

} // namespace

KOVRANT_BUILD_STEP("title pictures", 40, BuildTitlePictures);

} // namespace kov::pipeline
