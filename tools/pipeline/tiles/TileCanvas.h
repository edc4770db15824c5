// A tile-sized painting surface with coverage, plus the small drawing vocabulary of the tile painters:
// noise that repeats every 32 pixels (so neighbouring tiles of one material join without seams), shaded
// blobs, outlines and drop shadows in the pixel-art manner.
#pragma once

#include "pipeline/art/Canvas.h"
#include "writers/Images.h"

#include <cstdint>
#include <vector>

namespace kov::tiles {

using art::Rgb;

// Noise and hashes repeat every 32 pixels in x and y.
float TileHash(int x, int y, uint32_t seed); // 0..1 per pixel
// Smooth value noise with `cells` lattice cells across 32 pixels (cells divides 32).
float TileNoise(float x, float y, int cells, uint32_t seed);
// Two or more octaves of TileNoise, doubling the cell count each time.
float TileFractal(float x, float y, int cells, int octaves, uint32_t seed);

class TileCanvas {
public:
    TileCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb Color(int x, int y) const { return rgb_[Index(x, y)]; }
    float Alpha(int x, int y) const { return Inside(x, y) ? alpha_[Index(x, y)] : 0.0f; }

    // Blends c over the pixel with coverage a (outside pixels are ignored).
    void Put(int x, int y, Rgb c, float a = 1);
    // Multiplies the colour of a covered pixel (shadows and light).
    void Shade(int x, int y, float k);
    void Rect(int x0, int y0, int x1, int y1, Rgb c, float a = 1); // x1, y1 exclusive
    // A raised block: face colour with a light top/left rim and a dark bottom/right rim.
    void Bevel(int x0, int y0, int x1, int y1, Rgb face, float rim = 0.25f);
    void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1);
    void Line(float x0, float y0, float x1, float y1, Rgb c, float a = 1);
    // A ball lit from the upper left, in a few flat tones between dark and light.
    void Blob(float cx, float cy, float rx, float ry, Rgb dark, Rgb mid, Rgb light, uint32_t seed,
              int tones = 4);

    // Draws `layer` on top: its shadow (offset dx, dy, darkening covered pixels of this canvas by k)
    // first, then a one-pixel outline of the given colour, then the layer itself.
    void Stamp(const TileCanvas& layer, int shadowDx, int shadowDy, float shadowK, bool outline,
               Rgb outlineColor);

    // 5-6-5 words with a 4x4 ordered dither; coverage below one half becomes the transparent word 0 and a
    // covered pixel that would come out as 0 is nudged to the darkest visible colour.
    writers::Image16 To565() const;

private:
    size_t Index(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }

    int width_;
    int height_;
    std::vector<Rgb> rgb_;
    std::vector<float> alpha_;
};

// Light (k > 1) or dark (k < 1) versions of a colour.
inline Rgb Lit(Rgb c, float k) {
    return art::Scale(c, k);
}

} // namespace kov::tiles
