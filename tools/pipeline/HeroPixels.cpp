/*
 * Holds one material code per pixel and draws shapes into it by testing each pixel's centre (x +
 * 0.5, y + 0.5). Out-of-range reads return kEmpty and out-of-range writes are dropped, so shapes
 * may run past the edges. Stamp lays one grid over another with an optional outline. Mirrored,
 * Turned and Shifted return transformed copies. ShadeGrid finally turns codes into RGB565 words,
 * adding an outer rim, top-left lighting and an optional flash tint.
 */
#include "pipeline/HeroPixels.h"

#include <algorithm>
#include <cmath>

namespace kov::pipeline {

uint8_t PixelGrid::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kEmpty;
    return cells_[size_t(y) * size_t(width_) + size_t(x)];
}

void PixelGrid::Set(int x, int y, uint8_t material) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cells_[size_t(y) * size_t(width_) + size_t(x)] = material;
}

// The corners are inclusive and may come in any order: Rect(3,5,1,5) fills columns 1..3 of row 5.
void PixelGrid::Rect(int x0, int y0, int x1, int y1, uint8_t material) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, material);
}

// The scan box is one pixel wider than the ellipse on each side, so no edge pixel whose centre
// lies inside is missed. A non-positive radius draws nothing.
void PixelGrid::Ellipse(float cx, float cy, float rx, float ry, uint8_t material) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)) - 1; y <= int(std::ceil(cy + ry)) + 1; ++y)
        for (int x = int(std::floor(cx - rx)) - 1; x <= int(std::ceil(cx + rx)) + 1; ++x) {
            float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) Set(x, y, material);
        }
}

// Each pixel centre is projected onto the segment, with t clamped to 0..1, giving round ends. A
// zero-length segment becomes a disc of the given radius.
void PixelGrid::Segment(float x0, float y0, float x1, float y1, float radius, uint8_t material) {
    float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    for (int y = int(std::floor(std::min(y0, y1) - radius)) - 1;
         y <= int(std::ceil(std::max(y0, y1) + radius)); ++y)
        for (int x = int(std::floor(std::min(x0, x1) - radius)) - 1;
             x <= int(std::ceil(std::max(x0, x1) + radius)); ++x) {
            float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
            float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
            float dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= radius * radius) Set(x, y, material);
        }
}

void PixelGrid::Polygon(const std::vector<art::Point>& points, uint8_t material) {
    // Fewer than three points draw nothing. The whole grid is scanned and each pixel centre is
    // tested with InsidePolygon.
    if (points.size() < 3) return;
    for (int y = 0; y < height_; ++y) {
        float py = float(y) + 0.5f;
        for (int x = 0; x < width_; ++x) {
            float px = float(x) + 0.5f;
            if (art::InsidePolygon(points, px, py)) Set(x, y, material);
        }
    }
}

// First, every empty pixel of part that has a filled 4-neighbour in part becomes kOutline here,
// overwriting whatever was below. Then part's own pixels are copied on top. The outline thus cuts
// a line between the part and what lies behind it.
void PixelGrid::Stamp(const PixelGrid& part, bool outline) {
    if (outline)
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (part.At(x, y) == kEmpty && (part.At(x - 1, y) != kEmpty || part.At(x + 1, y) != kEmpty ||
                                                part.At(x, y - 1) != kEmpty || part.At(x, y + 1) != kEmpty))
                    Set(x, y, kOutline);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (uint8_t m = part.At(x, y); m != kEmpty) Set(x, y, m);
}

PixelGrid PixelGrid::Mirrored() const {
    PixelGrid out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.Set(width_ - 1 - x, y, At(x, y));
    return out;
}

// The result has swapped width and height. Pixel (x,y) moves to (height-1-y, x), a quarter turn
// clockwise: in a 48x48 grid, (10,40) goes to (7,10).
PixelGrid PixelGrid::Turned() const {
    PixelGrid out(height_, width_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.Set(height_ - 1 - y, x, At(x, y));
    return out;
}

// Pixels shifted past an edge are dropped.
PixelGrid PixelGrid::Shifted(int dx, int dy) const {
    PixelGrid out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.Set(x + dx, y + dy, At(x, y));
    return out;
}

bool PixelGrid::Empty() const {
    return std::all_of(cells_.begin(), cells_.end(), [](uint8_t m) { return m == kEmpty; });
}

// Returns the lowest row holding anything, or -1 when the grid is empty.
int PixelGrid::Bottom() const {
    for (int y = height_ - 1; y >= 0; --y)
        for (int x = 0; x < width_; ++x)
            if (At(x, y) != kEmpty) return y;
    return -1;
}

uint16_t OpaqueWord(art::Rgb c) {
    auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    uint16_t word = writers::Rgb565(channel(c.r), channel(c.g), channel(c.b));
    // Colours that round to word 0 become a near-black, so 0 is never produced for a painted
    // pixel. The contact sheet in HeroArtStep treats 0 as background.
    return word ? word : writers::Rgb565(8, 4, 8);
}

// An empty pixel next to a real material (not outline) gets the outline colour, forming a rim
// around the figure. Shaded materials take dark where the right or lower neighbour differs, light
// where only the left or upper one differs, and base elsewhere. A one-pixel-wide line therefore
// always comes out dark. The flash tint applies to every colour except the outline.
writers::Image16 ShadeGrid(const PixelGrid& grid, const std::vector<Shades>& materials, Flash flash) {
    writers::Image16 image(grid.Width(), grid.Height());
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x) {
            uint8_t m = grid.At(x, y);
            bool outline = m == kOutline;
            if (m == kEmpty) {
                // The dark rim around the whole figure.
                bool touches = false;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    uint8_t n = grid.At(x + dx, y + dy);
                    touches = touches || (n != kEmpty && n != kOutline);
                }
                if (!touches) continue;
                outline = true;
            }
            art::Rgb color;
            if (outline) {
                color = materials.at(kOutline).base;
            } else {
                // at() throws std::out_of_range for a code past the end of the table.
                const Shades& s = materials.at(m);
                color = s.base;
                if (!s.flat) {
                    // Light comes from the top left: edges facing away from it are in shade.
                    bool farEdge = grid.At(x + 1, y) != m || grid.At(x, y + 1) != m;
                    bool nearEdge = grid.At(x - 1, y) != m || grid.At(x, y - 1) != m;
                    if (farEdge)
                        color = s.dark;
                    else if (nearEdge)
                        color = s.light;
                }
                if (flash.amount > 0) color = art::Mix(color, flash.color, flash.amount);
            }
            image.At(x, y) = OpaqueWord(color);
        }
    return image;
}

} // namespace kov::pipeline
