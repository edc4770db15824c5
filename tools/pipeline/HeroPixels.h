// Crisp pixel-art painting for the hero's sprites and the status icons: shapes are drawn as material numbers
// on a grid, then every material is shaded with light from the top left, outlined in a dark colour and turned
// into 565 words (0 stays transparent).
#pragma once

#include "pipeline/art/Canvas.h"
#include "writers/Images.h"

#include <cstdint>
#include <vector>

namespace kov::pipeline {

// Material 0 is empty; material 1 is the outline colour (drawn flat).
inline constexpr uint8_t kEmpty = 0;
inline constexpr uint8_t kOutline = 1;

// The three tones of one material. Flat materials always use the base tone.
struct Shades {
    art::Rgb light;
    art::Rgb base;
    art::Rgb dark;
    bool flat = false;
};

class PixelGrid {
public:
    PixelGrid(int width, int height)
        : width_(width), height_(height), cells_(size_t(width) * size_t(height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Outside the grid reads as empty and writes are ignored.
    uint8_t At(int x, int y) const;
    void Set(int x, int y, uint8_t material);

    // Shapes cover the pixels whose centres fall inside them.
    void Rect(int x0, int y0, int x1, int y1, uint8_t material); // inclusive corners
    void Ellipse(float cx, float cy, float rx, float ry, uint8_t material);
    void Segment(float x0, float y0, float x1, float y1, float radius, uint8_t material);
    void Polygon(const std::vector<art::Point>& points, uint8_t material);

    // Copies the non-empty pixels of part over this grid; with outline, the empty pixels around the part
    // (four-neighbours) first become outline, which separates overlapping limbs.
    void Stamp(const PixelGrid& part, bool outline);
    PixelGrid Mirrored() const;
    // A quarter turn clockwise about the centre (square grids).
    PixelGrid Turned() const;
    // Moves the content by (dx, dy); what leaves the grid is lost.
    PixelGrid Shifted(int dx, int dy) const;
    bool Empty() const;
    // Lowest row holding a pixel, or -1.
    int Bottom() const;

private:
    int width_;
    int height_;
    std::vector<uint8_t> cells_;
};

// How a frame is flashed (hurt): every colour but the outline moves towards flashColor by amount.
struct Flash {
    art::Rgb color{255, 255, 255};
    float amount = 0;
};

// Shades and outlines the grid; materials index the table (entry 0 unused, entry 1 is the outline).
writers::Image16 ShadeGrid(const PixelGrid& grid, const std::vector<Shades>& materials, Flash flash = {});

// A 565 word that is never 0 (0 is transparent), for opaque pixels.
uint16_t OpaqueWord(art::Rgb color);

} // namespace kov::pipeline
