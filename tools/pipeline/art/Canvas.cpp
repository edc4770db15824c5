/*
 * Software painting in floating-point RGB with 0..255 channel values. Free helpers mix colours,
 * parse hex colours, build ramps, dither with a 4x4 threshold table and make hash-based value
 * noise. A Mask holds per-pixel coverage with its own canvas offset. PolygonMask rasterises shapes
 * into masks, and Canvas::DrawMask composites them, so Line and Polygon both go through these two
 * steps, while Circle and Glow compute coverage directly. Canvas writes pixels either by Blend, an
 * alpha mix clipped to the canvas, or by Add, which adds light without clamping until ToRgba
 * rounds and clamps each channel.
 */
#include "pipeline/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kov::art {

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside 0..1 extrapolate past the
// two colours.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// Takes six hex digits with an optional leading '#', in either case, and returns channels in
// 0..255, so "#ff8000" gives {255, 128, 0}; any other form throws invalid_argument.
Rgb ParseHexColor(const std::string& text) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("not a colour: " + text);
    unsigned long v = std::stoul(hex, nullptr, 16);
    return {float((v >> 16) & 255), float((v >> 8) & 255), float(v & 255)};
}

// Spreads the stops evenly over 0..1. With three stops, t = 0.75 scales to 1.5, giving i = 1 and a
// halfway mix of stops 1 and 2. At t = 1 the scaled value 2 clamps i to 1 with fraction 1, which
// returns the last stop exactly.
Rgb Ramp(const std::vector<Rgb>& stops, float t) {
    if (stops.empty()) return {};
    if (stops.size() == 1) return stops[0];
    t = std::clamp(t, 0.0f, 1.0f) * float(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], t - float(i));
}

// The table repeats every 4 pixels, and masking with 3 keeps negative coordinates in range too.
// The +0.5 puts each threshold strictly between 0 and 1, from 1/32 to 31/32, so a fraction of
// exactly 0 never rounds up.
float BayerThreshold(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (float(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f;
}

namespace {

// Deterministic lattice hash: the same x, y and seed always give the same value, which makes the
// noise repeatable between builds.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Smoothstep: maps 0, 0.5 and 1 to themselves with zero slope at both ends, so interpolation
// between lattice cells shows no creases.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Three box passes along rows then columns approximate a gaussian; values are plain floats.
void BoxBlur(std::vector<float>& data, int width, int height, int stride, int radius) {
    if (radius <= 0) return;
    // One scratch line sized for the longer side serves both the row passes and the column passes.
    std::vector<float> line(size_t(std::max(width, height)));
    auto pass = [&](int count, int length, auto index) {
        for (int n = 0; n < count; ++n) {
            for (int i = 0; i < length; ++i) line[size_t(i)] = data[index(n, i)];
            float sum = 0;
            // The starting window sum is centred on index 0 with clamped indices: for radius 2 it
            // is three copies of line[0] plus line[1] and line[2].
            for (int i = -radius; i <= radius; ++i) sum += line[size_t(std::clamp(i, 0, length - 1))];
            for (int i = 0; i < length; ++i) {
                data[index(n, i)] = sum / float(2 * radius + 1);
                // The window slides one step by adding the sample entering on the right and
                // removing the one leaving on the left, both clamped. Because clamping repeats
                // edge samples instead of shrinking the window, the divisor stays 2 * radius + 1.
                sum += line[size_t(std::min(i + radius + 1, length - 1))];
                sum -= line[size_t(std::max(i - radius, 0))];
            }
        }
    };
    // Three rounds of row and column passes; values never spread past the buffer's edges.
    for (int k = 0; k < 3; ++k) {
        pass(height, width,
             [&](int row, int i) { return (size_t(row) * size_t(width) + size_t(i)) * size_t(stride); });
        pass(width, height,
             [&](int col, int i) { return (size_t(i) * size_t(width) + size_t(col)) * size_t(stride); });
    }
}

} // namespace

// Bilinear interpolation between hashed lattice corners, with smoothed weights, giving values in
// 0..1; at integer coordinates the result equals that corner's value.
float ValueNoise(float x, float y, uint32_t seed) {
    int ix = int(std::floor(x));
    int iy = int(std::floor(y));
    float fx = Smooth(x - float(ix));
    float fy = Smooth(y - float(iy));
    auto v = [&](int dx, int dy) { return float(Hash(ix + dx, iy + dy, seed) & 0xffff) / 65535.0f; };
    float top = v(0, 0) + (v(1, 0) - v(0, 0)) * fx;
    float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// Each octave halves its weight, raises the frequency by 2.03 and offsets the seed. Dividing by
// the total weight keeps the result in 0..1; with 4 octaves the total is 1.875, and with no
// octaves the result is 0.
float FractalNoise(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, y, seed + uint32_t(o) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
    }
    return total > 0 ? sum / total : 0;
}

// ---- Mask ----

float Mask::Sample(int cx, int cy) const {
    // Takes canvas coordinates and returns 0 outside the mask's box.
    int x = cx - x_, y = cy - y_;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return At(x, y);
}

// The origin moves out by margin, so the copied coverage stays at the same canvas position inside
// a larger box.
Mask Mask::Padded(int margin) const {
    Mask out(x_ - margin, y_ - margin, width_ + 2 * margin, height_ + 2 * margin);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.At(x + margin, y + margin) = At(x, y);
    return out;
}

// The box keeps its size, so coverage cannot spread beyond its own edges.
Mask Mask::Blurred(int radius) const {
    Mask out = *this;
    if (width_ > 0 && height_ > 0) BoxBlur(out.cover_, width_, height_, 1, radius);
    return out;
}

// Takes the maximum coverage over a disc of the given radius.
Mask Mask::Dilated(int radius) const {
    Mask out = *this;
    if (radius <= 0) return out;
    // Rows first with a round footprint: for each row offset the horizontal reach shrinks.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float best = 0;
            // The search stops once full coverage is found, since no neighbour can exceed 1.
            for (int dy = -radius; dy <= radius && best < 1; ++dy) {
                int sy = y + dy;
                if (sy < 0 || sy >= height_) continue;
                // The horizontal reach is the disc's half-width at this row offset: radius 3 and
                // dy 2 give int(sqrt(5)) = 2.
                int reach = int(std::sqrt(float(radius * radius - dy * dy)));
                for (int dx = -reach; dx <= reach; ++dx) {
                    int sx = x + dx;
                    if (sx >= 0 && sx < width_) best = std::max(best, At(sx, sy));
                }
            }
            out.At(x, y) = best;
        }
    return out;
}

// Even-odd rule: a horizontal ray from the point flips inside at each edge it crosses.
bool InsidePolygon(const std::vector<Point>& points, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Builds a coverage mask over the polygon's bounding box, with an extra pixel so ceil-rounded
// edges fit; fewer than 3 points give an empty mask.
Mask PolygonMask(const std::vector<Point>& points) {
    if (points.size() < 3) return {};
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    int x0 = int(std::floor(minX)), y0 = int(std::floor(minY));
    Mask mask(x0, y0, int(std::ceil(maxX)) - x0 + 1, int(std::ceil(maxY)) - y0 + 1);
    constexpr int kSub = 4;
    std::vector<float> crossings;
    for (int row = 0; row < mask.Height(); ++row) {
        for (int s = 0; s < kSub; ++s) {
            // Each pixel row is sampled at four sub-row centres, and each sub-row adds at most a
            // quarter of coverage.
            float sy = float(y0 + row) + (float(s) + 0.5f) / kSub;
            crossings.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                Point a = points[i], b = points[(i + 1) % points.size()];
                // The half-open test skips horizontal edges and counts a vertex shared by two
                // edges only once.
                if ((a.y <= sy) == (b.y <= sy)) continue;
                crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings pair up as enter and leave under the even-odd rule.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                float left = crossings[i] - float(x0), right = crossings[i + 1] - float(x0);
                int l = std::max(0, int(std::floor(left))),
                    r = std::min(mask.Width() - 1, int(std::floor(right)));
                for (int x = l; x <= r; ++x) {
                    // Each pixel gets its horizontal overlap with the span: from 2.3 to 4.6, pixel
                    // 2 gets 0.7, pixel 3 gets 1 and pixel 4 gets 0.6, each divided by 4.
                    float cover = std::min(right, float(x + 1)) - std::max(left, float(x));
                    if (cover > 0) mask.At(x, row) += cover / kSub;
                }
            }
        }
    }
    return mask;
}

// ---- Canvas ----

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {}

// Writes outside the canvas and zero or negative alpha are ignored, and alpha is capped at 1.
void Canvas::Blend(int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
    Rgb& p = At(x, y);
    p = Mix(p, c, std::min(alpha, 1.0f));
}

// Unlike Blend, channels may grow past 255; only ToRgba clamps them.
void Canvas::Add(int x, int y, Rgb c, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0) return;
    Rgb& p = At(x, y);
    p.r += c.r * amount, p.g += c.g * amount, p.b += c.b * amount;
}

void Canvas::Fill(Rgb c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

// x1 and y1 are exclusive; the rectangle is clipped to the canvas before blending.
void Canvas::FillRect(int x0, int y0, int x1, int y1, Rgb c, float alpha) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Blend(x, y, c, alpha);
}

void Canvas::VerticalGradient(int x0, int y0, int x1, int y1, const std::vector<Rgb>& stops, int bands,
                              float alpha) {
    if (y1 <= y0 || stops.empty()) return;
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
        // t runs from 0 at y0 to 1 at y1 - 1, and a one-row gradient avoids dividing by zero.
        float t = float(y - y0) / float(std::max(1, y1 - y0 - 1));
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            float u = t;
            // With bands, the colour snaps to one of bands + 1 levels, and the threshold table
            // picks the level above or below. With 4 bands, t = 0.6 gives level 2.4, so u is 0.75
            // where 0.4 exceeds the threshold and 0.5 elsewhere.
            if (bands > 0) {
                float level = t * float(bands);
                float base = std::floor(level);
                u = (base + (level - base > BayerThreshold(x, y) ? 1.0f : 0.0f)) / float(bands);
            }
            Blend(x, y, Ramp(stops, u), alpha);
        }
    }
}

// The line is a quad offset by half the width along the segment's normal; a segment shorter than
// 0.001 is drawn as a dot.
void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgb c, float alpha) {
    float dx = x1 - x0, dy = y1 - y0;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-3f) {
        Circle(x0, y0, width / 2, c, alpha);
        return;
    }
    float nx = -dy / length * width / 2, ny = dx / length * width / 2;
    Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c, alpha);
}

// The scanned box reaches one pixel beyond the radius, and coverage ramps over one pixel across
// the edge for antialiasing; Blend clips anything outside the canvas.
void Canvas::Circle(float cx, float cy, float radius, Rgb c, float alpha) {
    int x0 = int(std::floor(cx - radius - 1)), x1 = int(std::ceil(cx + radius + 1));
    int y0 = int(std::floor(cy - radius - 1)), y1 = int(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            Blend(x, y, c, cover * alpha);
        }
}

void Canvas::Polygon(const std::vector<Point>& points, Rgb c, float alpha) {
    DrawMask(PolygonMask(points), c, alpha);
}

// Adds light with a quadratic falloff from strength at the centre to 0 at the radius.
void Canvas::Glow(float cx, float cy, float radius, Rgb c, float strength) {
    if (radius <= 0) return;
    int x0 = int(cx - radius), x1 = int(cx + radius) + 1, y0 = int(cy - radius), y1 = int(cy + radius) + 1;
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            if (d >= 1) continue;
            float f = (1 - d) * (1 - d);
            Add(x, y, c, f * strength);
        }
}

// Mask coverage is capped at 1 before it scales alpha; AddMask passes coverage through uncapped.
void Canvas::DrawMask(const Mask& mask, Rgb c, float alpha) {
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            float a = mask.At(x, y);
            if (a > 0) Blend(mask.X() + x, mask.Y() + y, c, std::min(a, 1.0f) * alpha);
        }
}

void Canvas::AddMask(const Mask& mask, Rgb c, float amount) {
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            float a = mask.At(x, y);
            if (a > 0) Add(mask.X() + x, mask.Y() + y, c, a * amount);
        }
}

// scale is the noise feature size in pixels; the tint is blended in by amount times four-octave
// noise.
void Canvas::Noise(int x0, int y0, int x1, int y1, float scale, Rgb tint, float amount, uint32_t seed) {
    if (scale <= 0) return;
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x)
            Blend(x, y, tint, amount * FractalNoise(float(x) / scale, float(y) / scale, 4, seed));
}

// Each colour channel is blurred on its own with the same box blur the masks use.
void Canvas::Blur(int radius) {
    if (radius <= 0) return;
    std::vector<float> data(pixels_.size() * 3);
    for (size_t i = 0; i < pixels_.size(); ++i)
        data[i * 3] = pixels_[i].r, data[i * 3 + 1] = pixels_[i].g, data[i * 3 + 2] = pixels_[i].b;
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<float> plane(pixels_.size());
        for (size_t i = 0; i < plane.size(); ++i) plane[i] = data[i * 3 + size_t(channel)];
        BoxBlur(plane, width_, height_, 1, radius);
        for (size_t i = 0; i < plane.size(); ++i) data[i * 3 + size_t(channel)] = plane[i];
    }
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = {data[i * 3], data[i * 3 + 1], data[i * 3 + 2]};
}

// Darkening grows with the square of the distance from the centre, normalised so the corners are
// at 1, where a pixel is scaled by 1 - strength.
void Canvas::Vignette(float strength) {
    float cx = float(width_) / 2, cy = float(height_) / 2;
    float reach = std::hypot(cx, cy);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float d = std::hypot(float(x) - cx, float(y) - cy) / reach;
            At(x, y) = Scale(At(x, y), 1 - strength * d * d);
        }
}

// Channels are rounded and clamped to 0..255 and packed as 0xAARRGGBB with alpha always opaque.
writers::ImageRgba Canvas::ToRgba() const {
    writers::ImageRgba out(width_, height_);
    auto byte = [](float v) { return uint32_t(std::clamp(int(std::lround(v)), 0, 255)); };
    for (size_t i = 0; i < pixels_.size(); ++i)
        out.pixels[i] = 0xff000000u | byte(pixels_[i].r) << 16 | byte(pixels_[i].g) << 8 | byte(pixels_[i].b);
    return out;
}

} // namespace kov::art
