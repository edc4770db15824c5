/*
 * Draws the emblem onto a transparent RGBA image by compositing polygons. Each polygon is defined
 * in 256-unit design space, scaled by size / 256 and turned into an anti-aliased coverage mask.
 * The shapes are painted in order with straight-alpha "over", so later ones cover earlier ones
 * while their soft edges keep partial alpha.
 */
#include "pipeline/art/Emblem.h"

#include "pipeline/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kov::art {
namespace {

using Shape = std::vector<Point>;

// Straight-alpha "over" of one colour through a coverage mask.
void Paint(writers::ImageRgba& image, const Mask& mask, Rgb colour) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float a = std::clamp(mask.Sample(x, y), 0.0f, 1.0f);
            if (a <= 0) continue;
            uint32_t& pixel = image.At(x, y);
            // Example: a = 0.5 over an empty pixel (da = 0) gives outA = 0.5, so each channel
            // becomes src * 0.5 / 0.5 = src and alpha becomes lround(127.5) = 128. Zero coverage
            // was skipped above, so outA is never zero here.
            const float da = float(pixel >> 24) / 255.0f;
            const float outA = a + da * (1 - a);
            auto channel = [&](int shift, float src) {
                const float dst = float((pixel >> shift) & 0xff);
                return uint32_t(std::lround((src * a + dst * da * (1 - a)) / outA)) & 0xff;
            };
            pixel = uint32_t(std::lround(outA * 255)) << 24 | channel(16, colour.r) << 16 |
                    channel(8, colour.g) << 8 | channel(0, colour.b);
        }
}

// The shield's outline in design units: flat top, straight sides, sides curving to a point below.
Shape ShieldOutline(float inset) {
    const float left = 40 + inset, right = 216 - inset, top = 30 + inset, shoulder = 120;
    const float tipY = 238 - inset * 1.6f;
    Shape shape{{left, top}, {right, top}, {right, shoulder}};
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) { // right side down to the tip: a quadratic curve
        const float t = float(i) / kSteps;
        // The control point is (right, tipY - 30) and the end is (128, tipY), so the side stays at
        // x = right before it bends inward, and t = 1 lands exactly on the centre tip.
        const float x = (1 - t) * (1 - t) * right + 2 * t * (1 - t) * right + t * t * 128;
        const float y = (1 - t) * (1 - t) * shoulder + 2 * t * (1 - t) * (tipY - 30) + t * t * tipY;
        shape.push_back({x, y});
    }
    // Mirrored back up the left side, ending at the left shoulder.
    const size_t rightCount = shape.size();
    // With 19 points the tip is index 18. i runs from 17 down to 2, so the tip is not repeated,
    // and index 2, the right shoulder, mirrors to (left, shoulder) because 256 - right equals
    // left.
    for (size_t i = rightCount - 2; i >= 2; --i) shape.push_back({256 - shape[i].x, shape[i].y});
    return shape;
}

Shape Rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Shape Blade(float grow) {
    return {{128, 12 - grow * 1.5f}, {142 + grow, 34}, {142 + grow, 174}, {114 - grow, 174}, {114 - grow, 34}};
}

Shape Octagon(float cx, float cy, float r) {
    Shape shape;
    for (int i = 0; i < 8; ++i) {
        const float angle = float(i) * 0.785398f + 0.392699f;
        shape.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return shape;
}

Mask Scaled(const Shape& shape, float scale) {
    Shape scaled;
    for (const Point& p : shape) scaled.push_back({p.x * scale, p.y * scale});
    return PolygonMask(scaled);
}

} // namespace

writers::ImageRgba DrawEmblem(int size) {
    writers::ImageRgba image(size, size, 0);
    // Size 16 gives s = 0.0625, so the shield's 40..216 span becomes about 2.5..13.5 pixels.
    const float s = float(size) / 256.0f;
    const Rgb ink{24, 20, 32}, gold{226, 176, 64}, field{38, 72, 156}, band{70, 112, 196};
    const Rgb steel{224, 230, 240}, edge{150, 160, 180}, leather{120, 70, 40};

    Paint(image, Scaled(ShieldOutline(-6), s), ink);
    Paint(image, Scaled(ShieldOutline(0), s), gold);
    Paint(image, Scaled(ShieldOutline(16), s), field);
    Paint(image, Scaled(Rect(60, 98, 196, 122), s), band);

    // The sword: a dark outline first, so that it stands out on the shield at 16 pixels too.
    Paint(image, Scaled(Blade(7), s), ink);
    // Each ink part reaches about 6 to 7 design units beyond the coloured part painted over it
    // later (guard 72..184 against 79..177, pommel radius 17 against 11), which leaves a dark rim.
    Paint(image, Scaled(Rect(72, 166, 184, 196), s), ink);
    Paint(image, Scaled(Rect(112, 190, 144, 234), s), ink);
    Paint(image, Scaled(Octagon(128, 236, 17), s), ink);
    Paint(image, Scaled(Blade(0), s), steel);
    Paint(image, Scaled(Rect(126, 30, 130, 170), s), edge);
    Paint(image, Scaled(Rect(79, 173, 177, 189), s), gold);
    Paint(image, Scaled(Rect(119, 189, 137, 228), s), leather);
    Paint(image, Scaled(Octagon(128, 236, 11), s), gold);
    return image;
}

} // namespace kov::art
