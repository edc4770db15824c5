// Build step: the bitmap fonts, one VSP sprite set per font in the graphics archive.
#include "pipeline/FontRenderer.h"
#include "pipeline/FontSettings.h"
#include "pipeline/Pipeline.h"
#include "writers/VspWriter.h"

namespace kov::pipeline {
namespace {

void BuildFonts(BuildContext& context) {
    for (const auto& style : ReadFontSettings(context.Content() / "fonts" / "fonts.txt"))
        context.AddEntry(kGraphicsArchive, style.name + ".vsp", writers::WriteVsp(RenderFont(style)));
}

KOVRANT_BUILD_STEP("fonts", 20, BuildFonts);

} // namespace
} // namespace kov::pipeline
