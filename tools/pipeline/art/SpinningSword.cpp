#include "pipeline/art/SpinningSword.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kov::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Light on a face whose normal is turned by angle (0 faces the viewer), seen from the front: the face
// turned towards the viewer is the visible one, so opposite faces share their light.
float FaceLight(float angle) {
    float ny = -std::sin(angle), nz = std::cos(angle);
    if (nz < 0) ny = -ny, nz = -nz;
    const float ly = -0.55f, lz = 0.835f; // from above and in front
    return std::clamp(ny * ly + nz * lz, 0.0f, 1.0f);
}

uint16_t Word(Rgb c) {
    auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    uint16_t w = writers::Rgb565(channel(c.r), channel(c.g), channel(c.b));
    return w ? w : writers::Rgb565(0, 0, 8);
}

} // namespace

std::vector<writers::Image16> PaintSpinningSword(const SpinSwordSettings& s) {
    std::vector<writers::Image16> frames;
    const float mid = float(s.height) / 2;
    const float pommelX = 4, guardX = float(s.width) * 0.24f, tipX = float(s.width) - 2;
    const float bladeHalf = float(s.height) * 0.17f, bladeThick = 1.0f, guardHalf = mid - 1;
    const float bevel = 0.45f; // the blade's diamond section: each half tilts away from the flat
    for (int f = 0; f < s.frames; ++f) {
        writers::Image16 image(s.width, s.height);
        // A half turn looks the same (the far face is lit like the near one), so angles repeat from there.
        float turn = 2 * kPi * float(f % std::max(1, s.frames / 2)) / float(s.frames);
        float c = std::fabs(std::cos(turn)), sn = std::fabs(std::sin(turn));
        float upper = FaceLight(turn + bevel), lower = FaceLight(turn - bevel);
        for (int y = 0; y < s.height; ++y) {
            float dy = float(y) + 0.5f - mid;
            for (int x = 0; x < s.width; ++x) {
                float px = float(x) + 0.5f;
                Rgb colour;
                bool inside = false;
                if (px >= guardX + 2 && px <= tipX) {
                    // Blade: tapers to the point over its last quarter.
                    float taper = std::clamp((tipX - px) / ((tipX - guardX) * 0.25f), 0.0f, 1.0f);
                    float half = taper * (bladeHalf * c + bladeThick * sn) + 0.4f;
                    if (std::fabs(dy) <= half) {
                        float light = dy < 0 ? upper : lower;
                        bool edge = std::fabs(dy) > half - 1;
                        colour = Mix(s.bladeDark, s.bladeLight, light * (edge ? 0.8f : 1.0f));
                        if (light > 0.92f && std::fabs(dy) < half * 0.6f)
                            colour = Mix(colour, Rgb{255, 255, 255}, 0.6f);
                        if (std::fabs(dy) < 0.6f) colour = Mix(colour, s.bladeDark, 0.35f); // the ridge
                        inside = true;
                    }
                } else if (px >= guardX - 2 && px < guardX + 2) {
                    // Crossguard: a bar across the blade, foreshortened as it turns.
                    float half = guardHalf * c + 2.0f * sn;
                    if (std::fabs(dy) <= half) {
                        float light = 0.3f + 0.7f * (dy < 0 ? upper : lower);
                        colour = Scale(s.hilt, 0.45f + 0.75f * light);
                        inside = true;
                    }
                } else if (px >= pommelX + 2 && px < guardX - 2) {
                    if (std::fabs(dy) <= 2.2f) {
                        bool wrap = (x + f % std::max(1, s.frames / 2)) % 3 == 0; // the leather binding seems to move as it turns
                        colour = Scale(s.grip, (wrap ? 0.6f : 1.0f) * (1.1f - 0.25f * std::fabs(dy)));
                        inside = true;
                    }
                } else if (px >= pommelX - 3) {
                    float d = std::hypot(px - pommelX, dy);
                    if (d <= 3.2f) {
                        colour = Scale(s.hilt, 1.15f - 0.2f * d + (dy < 0 ? 0.2f : -0.1f));
                        inside = true;
                    }
                }
                if (inside) image.At(x, y) = Word(colour);
            }
        }
        frames.push_back(std::move(image));
    }
    return frames;
}

} // namespace kov::art
