// The title animation: the word forging itself. Sparks and heat build up, a blade sweeps across and
// leaves the letters white-hot, a flash, then the letters cool from white through yellow to gold.
#pragma once

#include "pipeline/art/Canvas.h"

#include <string>
#include <vector>

namespace kov::art {

struct ForgeSettings {
    std::string text = "KOVRANT";
    std::string font = "DejaVuSerif-Bold.ttf";
    int size = 58;
    int width = 320;
    int height = 200;
    int textY = 60;
    int frames = 35;
    int flash = 24; // the frame the game plays its sound on: the brightest moment
    std::vector<Rgb> background{{14, 8, 20}, {40, 14, 18}};
    std::vector<Rgb> gold{{255, 242, 180}, {230, 176, 64}, {140, 86, 20}};
    Rgb steel{180, 190, 212};
    Rgb ink{28, 14, 6};
};

// All frames, painted in order (frame n of the result is the game's "kovfNN.pcx").
std::vector<Canvas> PaintForge(const ForgeSettings& settings);

// Heat colour: 0 dull red, 0.5 orange, 0.8 yellow, 1 white.
Rgb HeatColor(float heat);

} // namespace kov::art
