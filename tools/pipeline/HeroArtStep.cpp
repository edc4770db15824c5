// The hero's sprite sets and the status display's images, painted from content/hero/ into graphics.stuff.
#include "pipeline/HeroArt.h"
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/art/Preview.h"
#include "writers/VspWriter.h"

#include <algorithm>
#include <cstdlib>

namespace kov::pipeline {
namespace {

// A contact sheet for looking at a set: one row per facing, frames scaled up on a chequered ground.
writers::Image16 ContactSheet(const std::vector<writers::Image16>& frames, int perRow) {
    // Every cell is as large as the largest frame, scaled 3 times, with 4-pixel gaps. Example: 8
    // frames of 48x48 with perRow 2 give cells of 144, so the sheet is 2 * 148 + 4 = 300 wide and
    // 4 * 148 + 4 = 596 tall.
    const int scale = 3, gap = 4;
    int cellW = 0, cellH = 0;
    for (const auto& f : frames) cellW = std::max(cellW, f.width), cellH = std::max(cellH, f.height);
    // perRow is clamped to at least 1 so that the division and modulo below never see zero.
    perRow = std::max(1, perRow);
    int rows = (int(frames.size()) + perRow - 1) / perRow;
    writers::Image16 sheet(perRow * (cellW * scale + gap) + gap, rows * (cellH * scale + gap) + gap,
                           writers::Rgb565(40, 40, 48));
    for (size_t i = 0; i < frames.size(); ++i) {
        int x0 = gap + int(i % size_t(perRow)) * (cellW * scale + gap);
        int y0 = gap + int(i / size_t(perRow)) * (cellH * scale + gap);
        const auto& f = frames[i];
        for (int y = 0; y < cellH * scale; ++y)
            for (int x = 0; x < cellW * scale; ++x) {
                int fx = x / scale, fy = y / scale;
                // Word 0 and the area outside a smaller frame show the checkerboard. Each checker
                // square is 12 sheet pixels, that is 4 frame pixels.
                uint16_t word = (fx < f.width && fy < f.height) ? f.At(fx, fy) : 0;
                if (word == 0)
                    word = ((x / 12 + y / 12) % 2) ? writers::Rgb565(150, 150, 170)
                                                   : writers::Rgb565(120, 120, 140);
                sheet.At(x0 + x, y0 + y) = word;
            }
    }
    return sheet;
}

void BuildHeroArt(BuildContext& context) {
    HeroArt art = PaintHeroArt(context.Content() / "hero");
    // The variable only has to exist; any value, even an empty one, turns previews on.
    const bool preview = std::getenv("KOVRANT_ART_PREVIEW") != nullptr;
    for (const HeroArtSet& set : art.sets) {
        // Each set becomes its own archive entry named after the set plus ".vsp". Errors thrown by
        // PaintHeroArt pass out of this step unchanged.
        context.AddEntry(kGraphicsArchive, set.name + ".vsp", writers::WriteVsp(set.frames));
        if (preview) art::Preview("hero-" + set.name, ContactSheet(set.frames, set.perRow));
    }
}

KOVRANT_BUILD_STEP("hero sprites and status images", 40, BuildHeroArt);

} // namespace
} // namespace kov::pipeline
