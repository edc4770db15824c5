// The hero's figure, painted pose by pose: a young swordsman with auburn hair, a green tunic, cream trousers
// and brown boots, with his sword in a sheath on his back. Frames of one sheet share one size, the feet on
// the same row and the body centred, so the game can draw every frame at the same offset.
#pragma once

#include "pipeline/HeroPixels.h"
#include "pipeline/art/RecipeReader.h"

#include <string>
#include <vector>

namespace kov::pipeline {

// Facings in the order frames are stored: down, right, up, left.
enum class HeroFacing { Down = 0, Right = 1, Up = 2, Left = 3 };

// Where the hands go.
enum class HeroArms { Swing, Pump, Up, Raise, Reach, Chest, Out };

struct HeroPose {
    float stride = 0; // leg swing, -2.5..2.5 (positive: the near leg forward)
    int bob = 0;      // body offset, negative is up
    int crouch = 0;   // how far the hips sink
    int lean = 0;     // head and shoulders forward (negative: back)
    HeroArms arms = HeroArms::Swing;
    bool lie = false;     // fallen flat
    bool sword = false;   // the sword arm follows swordAngle
    bool blade = true;    // ...and the sword itself is painted (off when the weapon is drawn apart)
    float swordAngle = 0; // degrees from straight ahead, negative turns towards his back over his head
    bool trail = false;   // a slash trail from trailAngle to swordAngle
    float trailAngle = 0;
    bool sparkle = false; // a glint over his raised hands
    Flash flash;
};

// The colours of the hero, by role.
struct HeroColors {
    Shades skin, hair, tunic, belt, legs, boots, blade, hilt, sheath;
    art::Rgb eye{32, 40, 80};
    art::Rgb glint{255, 248, 208};
    art::Rgb outline{24, 16, 24};
};

HeroColors ReadHeroColors(const art::Palette& palette);

// One frame of size x size pixels; the feet rest on row size - 3, centred on column size / 2.
writers::Image16 PaintHero(const HeroPose& pose, HeroFacing facing, const HeroColors& colors, int size);

// A sprite set of the hero: frames for each facing (stored down, right, up, left), then extra frames.
struct HeroSheet {
    std::string name;
    int size = 48;
    std::vector<HeroPose> perFacing;
    std::vector<std::pair<HeroFacing, HeroPose>> after;
};

// Reads the sheet list ("set NAME size=N", then "frame ..." lines for each facing and "after facing=..."
// lines for frames stored after the four facings). Throws std::runtime_error naming source and line.
std::vector<HeroSheet> ReadHeroSheets(const std::string& text, const std::string& source);

std::vector<writers::Image16> PaintSheet(const HeroSheet& sheet, const HeroColors& colors);

} // namespace kov::pipeline
