// Build step: the short films of "flics/", painted by code and written as FLC animations. The portal and
// Ostmaril's storm are painted in true colour (shaded, lit, textured, moving) and share one palette a film.
#include "pipeline/FlicFilms.h"
#include "pipeline/Pipeline.h"
#include "pipeline/art/Canvas.h"
#include "writers/Quantize.h"
#include "writers/FlcWriter.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kov::pipeline {
namespace {

using writers::FlcWriter;
using writers::Image8;

constexpr int kW = 320, kH = 200;
constexpr double kPi = 3.141592653589793;

// A palette of gradients: each range of indices blends between two colours.
void Gradient(Image8& image, int first, int last, int r0, int g0, int b0, int r1, int g1, int b1) {
    for (int i = first; i <= last; ++i) {
        const double t = last > first ? double(i - first) / (last - first) : 0;
        image.palette[size_t(i) * 3 + 0] = uint8_t(r0 + (r1 - r0) * t);
        image.palette[size_t(i) * 3 + 1] = uint8_t(g0 + (g1 - g0) * t);
        image.palette[size_t(i) * 3 + 2] = uint8_t(b0 + (b1 - b0) * t);
    }
}

// Dawn over the hills: the sun rises, the sky brightens, a bird crosses.
std::vector<uint8_t> Intro() {
    constexpr int frames = 32;
    FlcWriter writer(kW, kH, 80);
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / (frames - 1);
        Image8 image(kW, kH);
        Gradient(image, 0, 63, int(20 + 60 * t), int(10 + 60 * t), int(50 + 90 * t), int(200 + 55 * t),
                 int(90 + 110 * t), int(60 + 60 * t));        // sky, top to horizon
        Gradient(image, 64, 79, 255, 200, 80, 255, 250, 210); // sun
        Gradient(image, 80, 111, 20, 60, 25, 70, 140, 50);    // far hills
        Gradient(image, 112, 143, 10, 40, 15, 40, 100, 30);   // near hills
        image.palette[255 * 3] = 10, image.palette[255 * 3 + 1] = 10, image.palette[255 * 3 + 2] = 20; // bird
        const double sunX = 200, sunY = 150 - 90 * t, sunR = 22;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t c = uint8_t(std::min(63, y * 64 / 140));
                const double d = std::hypot(x - sunX, y - sunY);
                if (d < sunR) c = uint8_t(64 + std::min(15.0, d * 15 / sunR));
                const double far = 120 + 14 * std::sin(x * 0.02 + 1) + 8 * std::sin(x * 0.05);
                const double near = 150 + 18 * std::sin(x * 0.013 + 3) + 6 * std::sin(x * 0.07);
                if (y > far) c = uint8_t(80 + std::min(31.0, (y - far) * 0.6));
                if (y > near) c = uint8_t(112 + std::min(31.0, (y - near) * 0.5));
                image.At(x, y) = c;
            }
        // A bird gliding across, wings up and down.
        const int bx = 20 + f * 9, by = 60 + int(8 * std::sin(f * 0.4));
        const int wing = (f % 4 < 2) ? -3 : 2;
        for (int i = -6; i <= 6; ++i) {
            const int y = by + (std::abs(i) * wing) / 6;
            if (bx + i >= 0 && bx + i < kW && y >= 0 && y < kH) image.At(bx + i, y) = 255;
        }
        writer.AddFrame(image);
    }
    return writer.Finish();
}

// ---- painted films: every frame is painted in true colour, then all frames share one 256-colour palette
// (median cut over a sample of every frame), so the film never flickers and the line deltas stay small.

using art::Canvas;
using art::Rgb;

std::vector<uint8_t> Encode(const std::vector<Canvas>& frames, int msPerFrame) {
    // A sample of every frame (every other pixel of every other row) chooses the palette.
    const int sw = kW / 2, sh = kH / 2;
    writers::ImageRgba sample(sw, sh * int(frames.size()));
    std::vector<writers::ImageRgba> rgba;
    for (size_t f = 0; f < frames.size(); ++f) {
        rgba.push_back(frames[f].ToRgba());
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                sample.At(x, int(f) * sh + y) = rgba.back().At(x * 2 + (y & 1), y * 2);
    }
    const Image8 chosen = writers::Quantize(sample, 256);
    // Nearest palette entry for every 15-bit colour.
    std::vector<uint8_t> nearest(32768);
    for (int c = 0; c < 32768; ++c) {
        const int r = ((c >> 10) & 31) * 255 / 31, g = ((c >> 5) & 31) * 255 / 31, b = (c & 31) * 255 / 31;
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            const int dr = r - chosen.palette[size_t(i) * 3], dg = g - chosen.palette[size_t(i) * 3 + 1],
                      db = b - chosen.palette[size_t(i) * 3 + 2];
            const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (distance < bestDistance) best = i, bestDistance = distance;
        }
        nearest[size_t(c)] = uint8_t(best);
    }
    FlcWriter writer(kW, kH, msPerFrame);
    for (const auto& picture : rgba) {
        Image8 image(kW, kH);
        image.palette = chosen.palette;
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
            const uint32_t p = picture.pixels[i];
            image.pixels[i] = nearest[size_t(((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31))];
        }
        writer.AddFrame(image);
    }
    return writer.Finish();
}

// A small deterministic hash for scattering things (0..1).
float Hash(int i, int salt) {
    uint32_t v = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
    v ^= v >> 13, v *= 0x5bd1e995u, v ^= v >> 15;
    return float(v & 0xFFFF) / 65535.0f;
}

// The portal chamber without its light: rough cave walls, a flagstone floor and a stone arch with runes.
constexpr float kArchX = 160, kArchY = 100, kInnerRx = 50, kInnerRy = 62, kOuterRx = 70, kOuterRy = 80;
constexpr int kFloorY = 154;

bool InEllipse(float x, float y, float rx, float ry) {
    const float dx = (x - kArchX) / rx, dy = (y - kArchY) / ry;
    return dx * dx + dy * dy <= 1;
}

Canvas PortalChamber() {
    Canvas c(kW, kH);
    c.VerticalGradient(0, 0, kW, kFloorY, {{14, 12, 24}, {30, 26, 40}, {44, 38, 54}}, 0);
    c.VerticalGradient(0, kFloorY, kW, kH, {{40, 34, 46}, {62, 54, 66}}, 0);
    c.Noise(0, 0, kW, kFloorY, 22, {78, 70, 92}, 0.45f, 11);  // rock
    c.Noise(0, 0, kW, kFloorY, 6, {10, 8, 16}, 0.35f, 12);    // grain
    c.Noise(0, kFloorY, kW, kH, 9, {24, 20, 30}, 0.4f, 13);   // worn floor
    // Flagstone joints, closer together towards the back.
    for (float y : {158.0f, 164.0f, 173.0f, 186.0f}) c.Line(0, y, kW, y, 1.0f, {20, 16, 24}, 0.7f);
    for (int i = -6; i <= 6; ++i)
        c.Line(kArchX + float(i) * 18, float(kFloorY), kArchX + float(i) * 60, kH, 1.0f, {20, 16, 24}, 0.6f);
    // The arch: stone blocks lit from the top left, dark mortar between them, on two pillars.
    for (int y = 0; y < kFloorY; ++y)
        for (int x = 0; x < kW; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const bool ring = InEllipse(px, py, kOuterRx, kOuterRy) && !InEllipse(px, py, kInnerRx, kInnerRy);
            const bool pillar = py > kArchY && std::fabs(px - kArchX) > kInnerRx && std::fabs(px - kArchX) < kOuterRx;
            if (!ring && !pillar) continue;
            const float dx = (px - kArchX) / kOuterRx, dy = (py - kArchY) / kOuterRy;
            const float a = std::atan2(dy, dx);
            // Lit where the stone's surface turns towards the top left.
            float light = 0.55f - 0.35f * (dx + dy) / std::max(0.3f, std::hypot(dx, dy));
            if (pillar) light = 0.75f - 0.5f * (px > kArchX ? 1.0f : 0.0f) + 0.1f * (1 - std::fabs(px - kArchX) / kOuterRx);
            const float grain = art::FractalNoise(px / 5, py / 5, 3, 21);
            Rgb stone = art::Mix({58, 56, 70}, {150, 146, 160}, std::clamp(light, 0.0f, 1.0f));
            stone = art::Scale(stone, 0.8f + 0.35f * grain);
            const bool mortar = ring ? std::fmod(a * 180 / float(kPi) + 360, 18.0f) < 1.6f
                                     : (int(py) - int(kArchY)) % 14 == 0;
            c.At(x, y) = mortar ? Rgb{22, 18, 28} : stone;
        }
    return c;
}

// The vortex, its sparks, and the light it throws on the chamber; at the end it swallows the view in white.
std::vector<uint8_t> Portal() {
    constexpr int frames = 24;
    const Canvas chamber = PortalChamber();
    std::vector<Canvas> film;
    for (int f = 0; f < frames; ++f) {
        const float t = float(f) / float(frames - 1);
        const float turn = float(f) * 2 * float(kPi) / 12.0f;
        const float pulse = 0.75f + 0.25f * std::sin(float(f) * 1.3f);
        Canvas c = chamber;
        // Inside the arch: arms of a spiral over deep violet, brighter and bluer towards the eye.
        for (int y = 0; y < kFloorY; ++y)
            for (int x = 0; x < kW; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                if (!InEllipse(px, py, kInnerRx, kInnerRy)) continue;
                const float dx = (px - kArchX) / kInnerRx, dy = (py - kArchY) / kInnerRy;
                const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
                const float swirl = a + turn + r * 5.0f;
                const float arms = 0.5f + 0.5f * std::sin(3 * swirl);
                const float cloud = art::FractalNoise(std::cos(swirl) * 2 + 4, std::sin(swirl) * 2 + r * 3, 3, 31);
                const float bright = std::clamp((1 - r) * (0.45f + 0.55f * arms) + 0.35f * cloud - 0.1f, 0.0f, 1.0f);
                Rgb colour = art::Ramp({{24, 6, 48}, {90, 30, 150}, {120, 110, 230}, {190, 240, 255}, {255, 255, 255}},
                                       std::clamp(bright * (0.8f + 0.3f * t), 0.0f, 1.0f));
                // The edge of the opening is dark, where it meets the stone.
                colour = art::Scale(colour, std::clamp((1 - r) * 6, 0.25f, 1.0f));
                c.At(x, y) = colour;
            }
        // Sparks drawn into the eye along the spiral.
        for (int i = 0; i < 46; ++i) {
            const float start = Hash(i, 1), speed = 0.3f + 0.4f * Hash(i, 2);
            const float r = 1.0f - std::fmod(start + t * speed * 2, 1.0f);
            const float a = Hash(i, 3) * 2 * float(kPi) + (1 - r) * 4 + turn * 0.5f;
            const float x = kArchX + std::cos(a) * r * kInnerRx * 1.25f, y = kArchY + std::sin(a) * r * kInnerRy * 1.1f;
            if (y >= kFloorY) continue;
            c.Glow(x, y, 4.0f, {170, 220, 255}, 0.9f * r);
            c.Add(int(x), int(y), {255, 255, 255}, 0.8f);
        }
        // Its light on the walls, the arch and the floor.
        c.Glow(kArchX, kArchY, 190, {70, 50, 140}, 0.55f * pulse);
        c.Glow(kArchX, float(kFloorY) + 12, 90, {110, 90, 200}, 0.35f * pulse);
        // Runes on the arch light up one after another.
        for (int i = 0; i < 7; ++i) {
            const float a = float(kPi) * (1.08f + 0.14f * float(i));
            const float x = kArchX + std::cos(a) * (kInnerRx + kOuterRx) / 2, y = kArchY + std::sin(a) * (kInnerRy + kOuterRy) / 2;
            const float lit = std::clamp(float(f) / 2.0f - float(i), 0.0f, 1.0f) * pulse;
            c.Line(x - 2, y - 3, x + 2, y + 3, 1.2f, {20, 16, 30}, 0.9f);
            c.Line(x + 2, y - 3, x - 1, y, 1.0f, {20, 16, 30}, 0.9f);
            c.Glow(x, y, 7, {120, 230, 255}, 0.9f * lit);
        }
        // The last frames: the light swells until all is white.
        const float white = std::clamp((float(f) - 15.0f) / 8.0f, 0.0f, 1.0f);
        if (white > 0) {
            c.Glow(kArchX, kArchY, 60 + 300 * white, {255, 255, 255}, 1.5f * white);
            c.FillRect(0, 0, kW, kH, {240, 244, 255}, 0.8f * white * white);
        }
        film.push_back(std::move(c));
    }
    return Encode(film, 60);
}

// Ostmaril in the storm: clouds race, rain falls, a hooded shape stands over his castle; his eyes open and
// burn, and lightning shows him whole.
std::vector<uint8_t> Ostmaril() {
    constexpr int frames = 28;
    std::vector<Canvas> film;
    const float cx = 160;
    auto cloak = [&](float grow) {
        return std::vector<art::Point>{{cx - 8, 56}, {cx + 8, 56}, {cx + 26, 82},  {cx + 40 + grow, 150},
                                       {cx + 62 + grow, 200}, {cx - 62 - grow, 200}, {cx - 40 - grow, 150}, {cx - 26, 82}};
    };
    for (int f = 0; f < frames; ++f) {
        const bool flash = f == 18 || f == 19 || f == 22;
        const float flashAmount = f == 18 ? 1.0f : f == 19 ? 0.6f : f == 22 ? 0.85f : 0.0f;
        Canvas c(kW, kH);
        c.VerticalGradient(0, 0, kW, kH, {{8, 6, 18}, {26, 18, 44}, {52, 30, 60}}, 0);
        // Two layers of cloud drifting at different speeds.
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < kW; ++x) {
                const float n1 = art::FractalNoise((float(x) + float(f) * 3) / 40, float(y) / 22, 4, 41);
                const float n2 = art::FractalNoise((float(x) + float(f) * 7) / 25, float(y) / 14, 3, 42);
                const float cloud = std::clamp((n1 - 0.45f) * 2.2f, 0.0f, 1.0f);
                const float near = std::clamp((n2 - 0.55f) * 2.5f, 0.0f, 1.0f) * (1 - float(y) / 130);
                c.Blend(x, y, art::Mix({46, 36, 70}, {120, 110, 160}, flashAmount), cloud * 0.8f);
                c.Blend(x, y, art::Mix({20, 14, 34}, {90, 86, 130}, flashAmount), near * 0.7f);
                // Cloud tops lit from above.
                c.Add(x, y, {60, 50, 90}, cloud * std::clamp(n1 - n2, 0.0f, 1.0f) * 0.6f);
            }
        // The castle on its hill, black against the sky, a few windows burning.
        const Rgb black = art::Mix({12, 8, 20}, {50, 44, 70}, flashAmount * 0.6f);
        c.Polygon({{0, 170}, {60, 150}, {130, 140}, {210, 142}, {280, 155}, {320, 165}, {320, 200}, {0, 200}}, black);
        for (auto [x0, top, w] : {std::tuple{52.0f, 96.0f, 16.0f}, {84.0f, 110.0f, 40.0f}, {240.0f, 90.0f, 18.0f},
                                  {200.0f, 112.0f, 44.0f}})
            c.FillRect(int(x0), int(top), int(x0 + w), 160, black);
        for (auto [x0, top] : {std::pair{52.0f, 96.0f}, {240.0f, 90.0f}}) {
            c.Polygon({{x0 - 3, top}, {x0 + 8, top - 16}, {x0 + 19, top}}, black);
            for (int i = 0; i < 3; ++i) c.FillRect(int(x0) + i * 6, int(top) - 2, int(x0) + i * 6 + 3, int(top), black);
        }
        for (auto [wx, wy] : {std::pair{58.0f, 110.0f}, {96.0f, 124.0f}, {246.0f, 104.0f}, {214.0f, 128.0f}}) {
            c.FillRect(int(wx), int(wy), int(wx) + 3, int(wy) + 5, {255, 170, 60});
            c.Glow(wx + 1.5f, wy + 2.5f, 9, {255, 120, 30}, 0.35f + 0.1f * std::sin(float(f) + wx));
        }
        // The figure: a cloak that stirs in the wind, lit on its left edge, darker to the right.
        const float stir = 2.0f * std::sin(float(f) * 0.5f);
        c.Polygon(cloak(stir), {30, 14, 40});
        c.Polygon({{cx + 4, 60}, {cx + 26, 82}, {cx + 40 + stir, 150}, {cx + 62 + stir, 200}, {cx + 8, 200}},
                  {16, 8, 24}, 0.8f);
        const float rim = 0.25f + 0.75f * flashAmount;
        c.Line(cx - 26, 82, cx - 40 - stir, 150, 2.0f, {150, 120, 200}, rim);
        c.Line(cx - 40 - stir, 150, cx - 62 - stir, 200, 2.0f, {150, 120, 200}, rim);
        c.Noise(int(cx) - 70, 56, int(cx) + 70, kH, 7, {8, 4, 12}, 0.3f, 43); // folds
        // The hood and the dark under it.
        c.Circle(cx, 62, 24, {34, 16, 46});
        c.Circle(cx - 6, 56, 16, {60, 36, 80}, 0.35f + 0.5f * flashAmount); // lit crown of the hood
        c.Circle(cx, 70, 14, {6, 2, 10});
        // The eyes open, then burn.
        const float open = std::clamp((float(f) - 4) / 6, 0.0f, 1.0f);
        const float burn = std::clamp((float(f) - 8) / 8, 0.0f, 1.0f);
        for (int side : {-1, 1}) {
            const float ex = cx + float(side) * 6, ey = 70;
            if (open > 0) {
                c.Polygon({{ex - 4, ey}, {ex, ey - 2.2f * open}, {ex + 4, ey}, {ex, ey + 1.0f * open}}, {255, 120, 20});
                c.Circle(ex, ey, 1.0f * open, {255, 250, 190});
                c.Glow(ex, ey, 10 + 10 * burn, {255, 70, 10}, 0.5f + 0.9f * burn);
            }
        }
        // Rain in slanted streaks.
        for (int i = 0; i < 140; ++i) {
            const float x = std::fmod(Hash(i, 5) * 360 + float(f) * 6, 360.0f) - 20;
            const float y = std::fmod(Hash(i, 6) * 220 + float(f) * 23, 220.0f) - 10;
            c.Line(x, y, x - 4, y + 11, 0.8f, {150, 150, 190}, 0.22f + 0.2f * flashAmount);
        }
        if (flash) {
            // A branching bolt, and the whole sky lit for a moment.
            float x = 60 + float((f * 7) % 3) * 100, y = 0;
            while (y < 150) {
                const float nx = x + (Hash(int(y), f) - 0.5f) * 24, ny = y + 8 + Hash(int(y), f + 9) * 10;
                c.Line(x, y, nx, ny, 2.2f, {230, 230, 255});
                c.Glow(nx, ny, 18, {150, 150, 255}, 0.25f);
                if (Hash(int(y), f + 3) > 0.75f) c.Line(nx, ny, nx + 16, ny + 14, 1.0f, {200, 200, 255}, 0.8f);
                x = nx, y = ny;
            }
            c.FillRect(0, 0, kW, kH, {200, 200, 255}, 0.12f * flashAmount);
        }
        c.Vignette(0.6f);
        film.push_back(std::move(c));
    }
    return Encode(film, 90);
}

void BuildFlics(BuildContext& context) {
    for (const auto& [name, bytes] : PaintFilms()) context.WriteLoose("flics/" + name, bytes);
}

KOVRANT_BUILD_STEP("flics", 50, BuildFlics);

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> PaintFilms() {
    return {{"intro.flc", Intro()}, {"portal.flc", Portal()}, {"ostmaril.flc", Ostmaril()}};
}

} // namespace kov::pipeline
