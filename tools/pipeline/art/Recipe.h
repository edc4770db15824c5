// Paints a picture from a text recipe (see docs/content/title-art.md for the commands).
#pragma once

#include "pipeline/art/Canvas.h"
#include "pipeline/art/Motifs.h"
#include "pipeline/art/RecipeReader.h"
#include "writers/Images.h"

#include <string>
#include <vector>

namespace kov::art {

struct Picture {
    std::string archive; // where the build puts it, e.g. "title.stuff"
    std::string entry;   // e.g. "title02.pcx"; ".pcx" entries are 8-bit, ".vsp" entries 5-6-5
    Canvas canvas{0, 0};
    std::vector<Rect> windows; // regions that must come out transparent (palette index 0, the word 0)
};

// The first command must be "picture ARCHIVE ENTRY WIDTH HEIGHT". Throws std::runtime_error naming the
// source and line on an unknown command, a bad or unknown argument, or a missing value.
Picture PaintRecipe(const std::string& text, const std::string& source, const Palette& palette);

// 8-bit version: quantized to 256 colours. Windows become index 0, coloured (0, 0, 0); every other
// palette entry is kept clear of colours whose 5-6-5 word would be 0, so only windows are transparent.
writers::Image8 ToIndexed(const Picture& picture);
// 5-6-5 version with the same rule: windows are the word 0 and nothing else is.
writers::Image16 To565(const Picture& picture);

// Nudges a colour whose 5-6-5 word would be 0 (the transparent colour) to the darkest visible blue.
void KeepVisible(uint8_t& r, uint8_t& g, uint8_t& b);

} // namespace kov::art
