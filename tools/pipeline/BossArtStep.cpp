// Build step: Ostmaril's fight, painted by code into graphics.stuff. His sheets (28 frames: seven for each
// facing, in the order down, left, right, up), the charge of his lightning, his vanishing, the chained
// princess, the lightning bolts of eight directions, the fireball and the vortex he leaves by.
#include "pipeline/MonsterArt.h"
#include "pipeline/Pipeline.h"
#include "writers/VspWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace kov::pipeline {
namespace {

using writers::Image16;
constexpr double kPi = 3.14159265358979323846;
// Frames per facing; a boss sheet holds four facings, so 28 frames.
constexpr int kPerFacing = 7;

// Packs to 5-6-5 bits: (255, 255, 255) gives 0xFFFF. Black would pack to 0, which means
// transparent, so it is nudged to 1.
uint16_t Rgb(int r, int g, int b) {
    r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
    const uint16_t word = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    return word ? word : uint16_t(1); // 0 is the transparent colour
}

// Widens the 5- and 6-bit fields back to 0..255: 31 gives 255, 16 gives 131.
void Unpack(uint16_t word, int& r, int& g, int& b) {
    r = ((word >> 11) & 31) * 255 / 31;
    g = ((word >> 5) & 63) * 255 / 63;
    b = (word & 31) * 255 / 31;
}

// Blends (r, g, b) over a pixel by alpha 0..1; over a transparent pixel it paints with the colour.
void Blend(Image16& image, int x, int y, int r, int g, int b, double alpha) {
    // Pixels off the picture are ignored, so callers may draw past the edges.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || alpha <= 0) return;
    uint16_t& pixel = image.At(x, y);
    // There is no colour under a transparent pixel to blend with. It is painted solid when alpha
    // is at least 0.35 and otherwise stays clear.
    if (pixel == 0) {
        if (alpha >= 0.35) pixel = Rgb(r, g, b);
        return;
    }
    int pr, pg, pb;
    Unpack(pixel, pr, pg, pb);
    // Aura can pass alphas above 1, and clamping keeps the mix from overshooting the new colour.
    alpha = std::min(alpha, 1.0);
    pixel = Rgb(int(pr + (r - pr) * alpha), int(pg + (g - pg) * alpha), int(pb + (b - pb) * alpha));
}

// Scans a square one pixel wider than the radius. A pixel whose centre lies on the rim gets half
// alpha, and one half a pixel inside gets full alpha, giving a soft edge.
void Disc(Image16& image, double cx, double cy, double radius, int r, int g, int b, double alpha = 1.0) {
    for (int y = int(cy - radius - 1); y <= int(cy + radius + 1); ++y)
        for (int x = int(cx - radius - 1); x <= int(cx + radius + 1); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= radius) Blend(image, x, y, r, g, b, alpha * std::min(1.0, radius - d + 0.5));
        }
}

// Monster sheets come facing down, right, up, left; the boss's sheets run down, left, right, up.
std::vector<Image16> BossOrder(const std::vector<Image16>& sheet) {
    // Facings 0, 3, 1 and 2 of the monster order are down, left, right and up. The sheet needs at
    // least 28 frames.
    std::vector<Image16> out;
    for (int facing : {0, 3, 1, 2})
        for (int n = 0; n < kPerFacing; ++n) out.push_back(sheet[size_t(facing * kPerFacing + n)]);
    return out;
}

MonsterLook Ostmaril() {
    MonsterLook look;
    look.plan = BodyPlan::Humanoid;
    look.width = 44;
    look.height = 64;
    look.main[0] = 74, look.main[1] = 36, look.main[2] = 110;
    look.trim[0] = 210, look.trim[1] = 170, look.trim[2] = 70;
    look.robe = true;
    look.horns = true;
    return look;
}

// A glow of the given colour round the figure's opaque pixels, strength 0..1.
Image16 Aura(const Image16& figure, int r, int g, int b, double strength) {
    // For each clear pixel, counts the opaque pixels in its 5x5 neighbourhood. Alpha is strength
    // times min(1, near/6) plus 0.35, so it always reaches Blend's threshold: strength 0.12 with 3
    // neighbours gives 0.41.
    Image16 out(figure.width, figure.height);
    for (int y = 0; y < figure.height; ++y)
        for (int x = 0; x < figure.width; ++x) {
            if (figure.At(x, y)) continue;
            int near = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < figure.width && ny < figure.height && figure.At(nx, ny)) ++near;
                }
            if (near) Blend(out, x, y, r, g, b, strength * std::min(1.0, near / 6.0) + 0.35);
        }
    // The figure is copied back on top, so only its surroundings glow. Both images have the same
    // size, so the indices match.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        if (figure.pixels[i]) out.pixels[i] = figure.pixels[i];
    return out;
}

// Only opaque pixels are blended, so the outline and transparency stay as they were.
Image16 Tinted(const Image16& figure, int r, int g, int b, double amount) {
    Image16 out = figure;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            if (out.At(x, y)) Blend(out, x, y, r, g, b, amount);
    return out;
}

// Seven steps of a figure fading out pixel by pixel (then 21 copies of the empty last one).
std::vector<Image16> Vanish(const Image16& figure) {
    std::vector<Image16> out;
    // The fixed seed makes every build pick the same pixels. Each pixel gets a threshold in [0,
    // 1).
    std::mt19937 random(7);
    std::vector<double> order(figure.pixels.size());
    for (double& o : order) o = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    for (int step = 0; step < 28; ++step) {
        Image16 frame = Tinted(figure, 180, 120, 255, std::min(1.0, step / 7.0));
        // At step 2, gone is 3/7, about 0.43, so about 43% of the pixels are cleared and the tint
        // is 2/7. From step 6 on, gone is 1 and every pixel is cleared, since each threshold lies
        // below 1.
        const double gone = std::min(1.0, (step + 1) / 7.0);
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            if (order[i] < gone) frame.pixels[i] = 0;
        out.push_back(std::move(frame));
    }
    return out;
}

// Standing, five steps of a growing charge, and the flash that lets the bolts go.
std::vector<Image16> Charge(const Image16& standing) {
    // Seven frames: the plain figure, auras of strength 0.12 to 0.6, then a strong pale aura
    // tinted towards white.
    std::vector<Image16> out{standing};
    for (int n = 1; n <= 5; ++n) out.push_back(Aura(standing, 150, 210, 255, 0.12 * n));
    out.push_back(Tinted(Aura(standing, 255, 255, 200, 0.9), 255, 255, 220, 0.55));
    return out;
}

std::vector<Image16> Princess() {
    MonsterLook look;
    look.plan = BodyPlan::Humanoid;
    look.width = 30;
    look.height = 44;
    look.main[0] = 220, look.main[1] = 120, look.main[2] = 160;
    look.trim[0] = 245, look.trim[1] = 215, look.trim[2] = 110;
    look.robe = true;
    std::vector<Image16> frames = PaintMonsterSheet(look, Pose::Wait, 1);
    for (Image16& frame : frames) {
        // Chains from both wrists to the corners of the picture.
        const double wristY = frame.height * 0.55;
        for (int side : {-1, 1}) {
            // Each chain starts 0.28 of the width from the centre and ends on the left or right
            // edge. With width 30 the left one runs from x 6.6 to 0 while rising 14 pixels, in six
            // links at t = 0, 0.2 … 1.
            const double x0 = frame.width / 2.0 + side * frame.width * 0.28, x1 = side < 0 ? 0.0 : frame.width - 1.0;
            for (int link = 0; link < 6; ++link) {
                const double t = link / 5.0;
                Disc(frame, x0 + (x1 - x0) * t, wristY - 14 * t, 1.6, 170, 170, 180);
                Disc(frame, x0 + (x1 - x0) * t, wristY - 14 * t, 0.7, 70, 70, 80);
            }
        }
    }
    return frames;
}

// Two flickering frames of a jagged bolt for each direction 1..8 (up, then clockwise).
std::vector<Image16> Lightning() {
    constexpr int kSize = 48;
    std::vector<Image16> out;
    for (int d = 1; d <= 8; ++d) {
        // y grows downwards, so d 1 (angle -pi/2) points up and d 3 (angle 0) points right.
        const double angle = -kPi / 2 + (d - 1) * kPi / 4;
        const double ux = std::cos(angle), uy = std::sin(angle), px = -uy, py = ux;
        for (int flicker = 0; flicker < 2; ++flicker) {
            Image16 frame(kSize, kSize);
            std::mt19937 random(uint32_t(d * 7 + flicker));
            std::uniform_real_distribution<double> jag(-5.0, 5.0);
            double lastX = kSize / 2.0 - ux * 20, lastY = kSize / 2.0 - uy * 20;
            for (int segment = 1; segment <= 8; ++segment) {
                // The bolt runs from 20 pixels behind the centre to 20 ahead in eight 5-pixel
                // segments, each pushed sideways by up to 5. The last one is not pushed, so the
                // bolt ends on its axis.
                const double along = -20 + segment * 5.0, side = segment == 8 ? 0.0 : jag(random);
                const double x = kSize / 2.0 + ux * along + px * side, y = kSize / 2.0 + uy * along + py * side;
                // Eleven overlapping discs per segment, a blue halo under a white core, make a
                // continuous stroke. The second flicker's core is slightly yellow.
                for (int s = 0; s <= 10; ++s) {
                    const double t = s / 10.0, cx = lastX + (x - lastX) * t, cy = lastY + (y - lastY) * t;
                    Disc(frame, cx, cy, 3.0, 90, 140, 255, 0.8);
                    Disc(frame, cx, cy, 1.4, 255, 255, flicker ? 200 : 255);
                }
                lastX = x, lastY = y;
            }
            out.push_back(std::move(frame));
        }
    }
    return out;
}

std::vector<Image16> Fireball() {
    std::vector<Image16> out;
    for (int n = 0; n < 11; ++n) {
        Image16 frame(28, 28);
        // The radius swings between 7.5 and 10.5 over the eleven frames. The hot spot circles the
        // centre at 2 pixels, at an angle of n radians.
        const double pulse = 9.0 + 1.5 * std::sin(n * 2 * kPi / 11);
        Disc(frame, 14, 14, pulse + 2, 200, 50, 20, 0.7);
        Disc(frame, 14, 14, pulse, 255, 120, 30);
        Disc(frame, 14 + 2 * std::cos(n), 14 + 2 * std::sin(n), pulse * 0.55, 255, 220, 90);
        Disc(frame, 14, 14, pulse * 0.25, 255, 255, 220);
        out.push_back(std::move(frame));
    }
    return out;
}

// The vortex: arms of purple light turning and opening, then closing to nothing.
std::vector<Image16> Vortex() {
    constexpr int kSize = 128, kFrames = 24;
    std::vector<Image16> out;
    for (int n = 0; n < kFrames; ++n) {
        Image16 frame(kSize, kSize);
        // With n from 0 to 23 the sine never reaches 0. The widest frame is n 11, about 0.998,
        // where reach is close to 62 in the 128-pixel frame.
        const double open = std::sin((n + 1) * kPi / (kFrames + 1)); // 0 .. 1 .. 0
        const double reach = 8 + 54 * open;
        Disc(frame, kSize / 2.0, kSize / 2.0, reach * 0.35, 20, 8, 40, 0.9);
        for (int arm = 0; arm < 4; ++arm)
            for (double r = 2; r < reach; r += 0.7) {
                // The four arms are a quarter turn apart. They rotate 0.45 rad per frame and curl
                // 1 rad per 14 pixels outwards, thinning and dimming with distance.
                const double a = arm * kPi / 2 + n * 0.45 + r / 14.0;
                const double x = kSize / 2.0 + r * std::cos(a), y = kSize / 2.0 + r * std::sin(a);
                const double fade = 1.0 - r / (reach + 1);
                Disc(frame, x, y, 2.5 * fade + 1, int(120 + 120 * fade), int(60 + 80 * fade), 255, 0.5 + 0.5 * fade);
            }
        out.push_back(std::move(frame));
    }
    return out;
}

void BuildBossArt(BuildContext& context) {
    const MonsterLook look = Ostmaril();
    // Every frame list goes into the graphics archive as NAME.vsp.
    auto add = [&](const std::string& name, const std::vector<Image16>& frames) {
        context.AddEntry(kGraphicsArchive, name + ".vsp", writers::WriteVsp(frames));
    };
    const std::vector<Image16> attack = BossOrder(PaintMonsterSheet(look, Pose::Attack, kPerFacing));
    add("ostAttack", attack);
    std::vector<Image16> fire;
    for (size_t i = 0; i < attack.size(); ++i)
        fire.push_back(Aura(attack[i], 255, 110, 30, 0.1 * double(i % kPerFacing)));
    add("ostFire", fire);
    add("osthurt", BossOrder(PaintMonsterSheet(look, Pose::Hurt, kPerFacing)));
    // The first frame of a one-frame wait sheet is the figure that vanishes and charges.
    const Image16 standing = PaintMonsterSheet(look, Pose::Wait, 1).front();
    add("ostvanish", Vanish(standing));
    add("ostbolt", Charge(standing));
    add("lirunechain01", Princess());
    add("lightning01", Lightning());
    add("fireball01", Fireball());
    add("vortex01", Vortex());
}

} // namespace

KOVRANT_BUILD_STEP("boss art", 74, BuildBossArt);

} // namespace kov::pipeline
