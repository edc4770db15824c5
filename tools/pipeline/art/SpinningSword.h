// The menu cursor: a small horizontal sword, point to the right, turning about its long axis.
// The look repeats every half turn, so any run of frames covering half a turn loops smoothly.
#pragma once

#include "pipeline/art/Canvas.h"
#include "writers/Images.h"

#include <vector>

namespace kov::art {

struct SpinSwordSettings {
    int frames = 16; // one full turn
    int width = 80;
    int height = 24;
    Rgb bladeLight{240, 244, 255};
    Rgb bladeDark{74, 86, 112};
    Rgb hilt{230, 176, 64};
    Rgb grip{90, 52, 24};
};

// Frames with the word 0 around the sword (transparent) and no 0 inside it.
std::vector<writers::Image16> PaintSpinningSword(const SpinSwordSettings& settings);

} // namespace kov::art
