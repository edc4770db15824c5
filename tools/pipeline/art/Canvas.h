// A small painting canvas for generated title and menu art: floating-point RGB pixels, alpha-blended
// shapes, dithered gradients, glows, noise textures and blur. Converted to RGBA for the writers at the end.
#pragma once

#include "writers/Images.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kov::art {

// Channels in 0..255 (values above 255 are allowed while painting and clipped on output).
struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb c, float k);
// "#rrggbb" or "rrggbb"; throws std::invalid_argument on anything else.
Rgb ParseHexColor(const std::string& text);
// Picks a colour along evenly spaced stops (t in 0..1).
Rgb Ramp(const std::vector<Rgb>& stops, float t);

struct Point {
    float x = 0;
    float y = 0;
};

// Coverage values 0..1 over a rectangle placed at (x, y) on the canvas; used for text and shapes.
class Mask {
public:
    Mask() = default;
    Mask(int x, int y, int width, int height)
        : x_(x), y_(y), width_(width), height_(height), cover_(size_t(width) * size_t(height)) {}

    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void MoveTo(int x, int y) { x_ = x, y_ = y; }

    float At(int x, int y) const { return cover_[size_t(y) * size_t(width_) + size_t(x)]; }
    float& At(int x, int y) { return cover_[size_t(y) * size_t(width_) + size_t(x)]; }
    // Coverage at canvas coordinates; 0 outside.
    float Sample(int cx, int cy) const;

    // A copy grown by a margin on every side (room for glow and outlines).
    Mask Padded(int margin) const;
    // Gaussian-like blur (three box passes).
    Mask Blurred(int radius) const;
    // Round dilation: each pixel takes the strongest coverage within the radius.
    Mask Dilated(int radius) const;

private:
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<float> cover_;
};

// Anti-aliased polygon coverage (even-odd rule, 4 sub-rows and exact horizontal span edges).
Mask PolygonMask(const std::vector<Point>& points);
// Whether the point lies inside the polygon (even-odd rule); pixel art tests pixel centres with it.
bool InsidePolygon(const std::vector<Point>& points, float x, float y);

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    Rgb& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Per-pixel operations ignore coordinates outside the canvas.
    void Blend(int x, int y, Rgb c, float alpha);
    void Add(int x, int y, Rgb c, float amount);

    void Fill(Rgb c);
    void FillRect(int x0, int y0, int x1, int y1, Rgb c, float alpha = 1); // x1, y1 exclusive
    // Top-to-bottom gradient through evenly spaced stops. With bands > 0 the colour is stepped into that many
    // levels and neighbouring levels are mixed with a 4x4 ordered dither, the look of a 256-colour sky.
    void VerticalGradient(int x0, int y0, int x1, int y1, const std::vector<Rgb>& stops, int bands,
                          float alpha = 1);
    void Line(float x0, float y0, float x1, float y1, float width, Rgb c, float alpha = 1);
    void Circle(float cx, float cy, float radius, Rgb c, float alpha = 1);
    void Polygon(const std::vector<Point>& points, Rgb c, float alpha = 1);
    // Additive light falling off smoothly to nothing at the radius.
    void Glow(float cx, float cy, float radius, Rgb c, float strength);
    // Blends a colour through a coverage mask.
    void DrawMask(const Mask& mask, Rgb c, float alpha = 1);
    void AddMask(const Mask& mask, Rgb c, float amount);
    // Mottles a region with fractal value noise: each pixel moves towards tint by up to amount.
    void Noise(int x0, int y0, int x1, int y1, float scale, Rgb tint, float amount, uint32_t seed);
    void Blur(int radius);
    // Darkens towards the corners.
    void Vignette(float strength);

    writers::ImageRgba ToRgba() const;

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// The 4x4 ordered-dither threshold in 0..1 for a pixel.
float BayerThreshold(int x, int y);

// Smooth fractal value noise in about 0..1 (deterministic for a seed).
float ValueNoise(float x, float y, uint32_t seed);
float FractalNoise(float x, float y, int octaves, uint32_t seed);

} // namespace kov::art
