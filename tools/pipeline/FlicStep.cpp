// Build step: the short films of "flics/", painted by code and written as FLC animations.
#include "pipeline/FlicFilms.h"
#include "pipeline/Pipeline.h"
#include "writers/FlcWriter.h"

#include <algorithm>
#include <cmath>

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

// A swirling portal: a spiral that turns while its colours cycle.
std::vector<uint8_t> Portal() {
    constexpr int frames = 24;
    FlcWriter writer(kW, kH, 60);
    for (int f = 0; f < frames; ++f) {
        Image8 image(kW, kH);
        Gradient(image, 0, 0, 0, 0, 0, 0, 0, 0);
        for (int i = 1; i < 256; ++i) {
            const double p = (i + f * 10.7) * 2 * kPi / 64;
            image.palette[size_t(i) * 3 + 0] = uint8_t(90 + 80 * std::sin(p));
            image.palette[size_t(i) * 3 + 1] = uint8_t(60 + 60 * std::sin(p + 2));
            image.palette[size_t(i) * 3 + 2] = uint8_t(170 + 80 * std::sin(p + 4));
        }
        const double turn = f * 2 * kPi / frames;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const double dx = x - kW / 2.0, dy = (y - kH / 2.0) * 1.4;
                const double r = std::hypot(dx, dy);
                if (r > 95) continue;
                const double a = std::atan2(dy, dx) + turn + r * 0.06;
                const double v = std::fmod(a / (2 * kPi) * 3 * 64 + r * 0.8 + 64 * 64, 64);
                image.At(x, y) = uint8_t(1 + int(v) * 3 + std::min(2, int(r / 40)));
            }
        writer.AddFrame(image);
    }
    return writer.Finish();
}

// Ostmaril in the dark: two eyes open and glow, then lightning lights his shape.
std::vector<uint8_t> Ostmaril() {
    constexpr int frames = 28;
    FlcWriter writer(kW, kH, 90);
    for (int f = 0; f < frames; ++f) {
        Image8 image(kW, kH);
        const bool flash = f == 18 || f == 19 || f == 22;
        Gradient(image, 0, 31, flash ? 120 : 8, flash ? 120 : 6, flash ? 170 : 20, flash ? 40 : 2,
                 flash ? 40 : 2,
                 flash ? 80 : 6);                              // night sky
        Gradient(image, 32, 47, 25, 0, 30, 60, 10, 60);        // cloak
        Gradient(image, 48, 63, 255, 40, 0, 255, 240, 120);    // eyes
        Gradient(image, 64, 64, 230, 230, 255, 230, 230, 255); // bolt
        const int open = std::clamp((f - 4) * 2, 0, 8);
        const double glow = std::clamp((f - 8) / 8.0, 0.0, 1.0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t c = uint8_t(y * 32 / kH);
                // A hooded figure: a wide cloak and a head.
                const double cx = x - 160.0;
                const bool head = std::hypot(cx, (y - 80) * 1.2) < 28;
                const bool cloak = y > 95 && std::abs(cx) < 20 + (y - 95) * 0.9;
                if (head || cloak) c = uint8_t(32 + std::min(15, std::abs(int(cx)) / 6));
                // Eyes under the hood.
                for (int side : {-1, 1}) {
                    const double ex = x - (160 + side * 10.0), ey = y - 82.0;
                    if (open > 0 && std::abs(ex) < 5 && std::abs(ey) < open / 3.0 + 0.5)
                        c = uint8_t(48 + int(15 * glow * (1 - std::abs(ex) / 5)));
                }
                image.At(x, y) = c;
            }
        if (flash) {
            // A jagged bolt from the sky to the ground.
            int x = 60 + (f % 3) * 90;
            for (int y = 0; y < kH; ++y) {
                x += ((y * 7 + f * 13) % 11) - 5;
                for (int w = -1; w <= 1; ++w)
                    if (x + w >= 0 && x + w < kW) image.At(x + w, y) = 64;
            }
        }
        writer.AddFrame(image);
    }
    return writer.Finish();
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
