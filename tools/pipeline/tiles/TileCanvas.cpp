/*
 * Paints tiles into a float colour buffer with a coverage buffer and packs the result into 16-bit
 * words. The free noise functions hash integer lattice points, wrapped to a 32-pixel period, and
 * interpolate between them. In TileCanvas, Put composites the pixel writes of Rect, Bevel,
 * Ellipse, Line, Blob and Stamp by coverage, while Shade changes colour only. To565 is the last
 * step, turning coverage and colour into dithered words.
 */
#include "pipeline/tiles/TileCanvas.h"

#include <algorithm>
#include <cmath>

namespace kov::tiles {
namespace {

// Scrambles the lattice point and seed into 32 bits; callers keep only the low 16 bits as a
// fraction.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ (seed + 1) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Smoothstep: 0, 0.5 and 1 map to themselves and the slope is zero at both ends, so neighbouring
// cells join without a crease.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// A modulo that stays non-negative, e.g. Wrap(-1, 32) is 31 where -1 % 32 gives -1.
int Wrap(int v, int period) {
    return ((v % period) + period) % period;
}

} // namespace

float TileHash(int x, int y, uint32_t seed) {
    // The low 16 bits are scaled to 0..1 inclusive; wrapping first makes (x, y) and (x + 32, y)
    // give the same value.
    return float(Hash(Wrap(x, 32), Wrap(y, 32), seed) & 0xffff) / 65535.0f;
}

float TileNoise(float x, float y, int cells, uint32_t seed) {
    cells = std::max(1, cells);
    // In lattice units 32 pixels span exactly `cells` cells and corner indices wrap at `cells`, so
    // the value repeats every 32 pixels. For cells = 4 and x = 20, fx is 2.5, ix is 2 and the
    // smoothed weight tx is 0.5.
    float scale = float(cells) / 32.0f;
    float fx = x * scale, fy = y * scale;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = Smooth(fx - float(ix)), ty = Smooth(fy - float(iy));
    auto v = [&](int dx, int dy) {
        return float(Hash(Wrap(ix + dx, cells), Wrap(iy + dy, cells), seed) & 0xffff) / 65535.0f;
    };
    float top = v(0, 0) + (v(1, 0) - v(0, 0)) * tx;
    float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

float TileFractal(float x, float y, int cells, int octaves, uint32_t seed) {
    // Each octave gets its own seed, half the weight and twice the cells; dividing by the summed
    // weight keeps 0..1. Three octaves weigh 1, 0.5 and 0.25 over 1.75; zero octaves give 0.
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += TileNoise(x, y, cells, seed + uint32_t(o) * 977u) * weight;
        total += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    return total > 0 ? sum / total : 0;
}

// Both buffers hold width * height entries row by row; coverage starts at 0, so an unpainted pixel
// stays out of To565's output.
TileCanvas::TileCanvas(int width, int height)
    : width_(width), height_(height), rgb_(size_t(width) * size_t(height)),
      alpha_(size_t(width) * size_t(height)) {}

void TileCanvas::Put(int x, int y, Rgb c, float a) {
    if (!Inside(x, y) || a <= 0) return;
    a = std::min(a, 1.0f);
    size_t i = Index(x, y);
    float old = alpha_[i];
    // Source-over compositing: with old coverage 0.5 and a = 0.5 the result is 0.75 and the colour
    // moves 0.5 / 0.75, two thirds of the way to c. A pixel with no earlier coverage takes c
    // outright.
    float out = a + old * (1 - a);
    rgb_[i] = out > 0 ? art::Mix(rgb_[i], c, a / out) : c;
    if (old <= 0) rgb_[i] = c;
    alpha_[i] = out;
}

void TileCanvas::Shade(int x, int y, float k) {
    // Coverage is neither checked nor changed; on a pixel without coverage the shading is lost at
    // the next Put, which takes c outright there.
    if (!Inside(x, y)) return;
    rgb_[Index(x, y)] = art::Scale(rgb_[Index(x, y)], k);
}

void TileCanvas::Rect(int x0, int y0, int x1, int y1, Rgb c, float a) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) Put(x, y, c, a);
}

void TileCanvas::Bevel(int x0, int y0, int x1, int y1, Rgb face, float rim) {
    // Drawing order settles the corners: the bottom row comes after the left column and darkens
    // the bottom-left corner, and the right column starts at y0 + 1 so the top-right keeps the
    // light rim. With rim 0.25 the factors are 1.25 top, 1.15 left, 0.65 bottom and 0.75 right.
    Rect(x0, y0, x1, y1, face);
    Rect(x0, y0, x1, y0 + 1, Lit(face, 1 + rim));
    Rect(x0, y0, x0 + 1, y1, Lit(face, 1 + rim * 0.6f));
    Rect(x0, y1 - 1, x1, y1, Lit(face, 1 - rim * 1.4f));
    Rect(x1 - 1, y0 + 1, x1, y1, Lit(face, 1 - rim));
}

void TileCanvas::Ellipse(float cx, float cy, float rx, float ry, Rgb c, float a) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1) Put(x, y, c, a);
        }
}

void TileCanvas::Line(float x0, float y0, float x1, float y1, Rgb c, float a) {
    // One sample per pixel of the longer extent plus one, floored: (0, 0) to (3, 1) gives t = 0,
    // 1/3, 2/3, 1 and pixels (0,0), (1,0), (2,0), (3,1).
    int steps = int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
    for (int i = 0; i < steps; ++i) {
        float t = steps > 1 ? float(i) / float(steps - 1) : 0;
        Put(int(std::floor(x0 + (x1 - x0) * t)), int(std::floor(y0 + (y1 - y0) * t)), c, a);
    }
}

void TileCanvas::Blob(float cx, float cy, float rx, float ry, Rgb dark, Rgb mid, Rgb light, uint32_t seed,
                      int tones) {
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            float nx = (float(x) + 0.5f - cx) / rx, ny = (float(y) + 0.5f - cy) / ry;
            float d = nx * nx + ny * ny;
            if (d > 1) continue;
            // The ellipse is treated as a hemisphere: nz is the height of the unit normal, so the
            // rim falls dark and the part facing the light is brightest.
            float nz = std::sqrt(1 - d);
            float l = std::clamp(nx * lx + ny * ly + nz * lz, 0.0f, 1.0f);
            // A per-pixel jitter of up to ±0.11 makes the tone borders ragged.
            l += (TileHash(x, y, seed) - 0.5f) * 0.22f;
            // Flat tones read as hand-placed pixels rather than a smooth render.
            float q = std::clamp(std::floor(l * float(tones)) / float(tones - 1), 0.0f, 1.0f);
            // With tones = 4, l = 0.6 gives floor(2.4) / 3 = 2/3, in the upper half, so the pixel
            // is Mix(mid, light, 1/3).
            Rgb c = q < 0.5f ? art::Mix(dark, mid, q * 2) : art::Mix(mid, light, (q - 0.5f) * 2);
            Put(x, y, c);
        }
}

void TileCanvas::Stamp(const TileCanvas& layer, int shadowDx, int shadowDy, float shadowK, bool outline,
                       Rgb outlineColor) {
    // A layer pixel counts as covered from half coverage up; positions outside the layer count as
    // uncovered.
    auto covered = [&](int x, int y) { return layer.Alpha(x, y) >= 0.5f; };
    // An uncovered pixel whose pixel at (-dx, -dy) is covered lies in the cast shadow; only pixels
    // this canvas already covers are darkened, and k of 1 or more skips the pass.
    if (shadowK < 1)
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (!covered(x, y) && covered(x - shadowDx, y - shadowDy) && alpha_[Index(x, y)] > 0)
                    Shade(x, y, shadowK);
    // Each uncovered pixel beside a covered one in the four main directions gets the outline at
    // full coverage, replacing any shadow drawn there.
    if (outline)
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (!covered(x, y) &&
                    (covered(x - 1, y) || covered(x + 1, y) || covered(x, y - 1) || covered(x, y + 1)))
                    Put(x, y, outlineColor);
    for (int y = 0; y < std::min(height_, layer.height_); ++y)
        for (int x = 0; x < std::min(width_, layer.width_); ++x)
            if (layer.alpha_[layer.Index(x, y)] > 0)
                Put(x, y, layer.rgb_[layer.Index(x, y)], layer.alpha_[layer.Index(x, y)]);
}

writers::Image16 TileCanvas::To565() const {
    writers::Image16 image(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            size_t i = Index(x, y);
            if (alpha_[i] < 0.5f) continue;
            // The per-position threshold is added before flooring, so a channel between two levels
            // rounds up at some positions and down at others.
            float t = art::BayerThreshold(x, y);
            auto level = [&](float v, int levels) {
                float s = std::clamp(v, 0.0f, 255.0f) / 255.0f * float(levels);
                return std::clamp(int(std::floor(s + t)), 0, levels);
            };
            // 5, 6 and 5 bits give 31, 63 and 31 levels; the clamp keeps a high threshold from
            // pushing a full channel past its top level.
            int r = level(rgb_[i].r, 31), g = level(rgb_[i].g, 63), b = level(rgb_[i].b, 31);
            uint16_t word = uint16_t(r << 11 | g << 5 | b);
            image.At(x, y) = word != 0 ? word : uint16_t(0x0821);
        }
    return image;
}

} // namespace kov::tiles
