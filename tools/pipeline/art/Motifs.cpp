/*
 * Paints the scenery of title and menu pictures onto a Canvas: sky (stars, moon, clouds), land
 * (hills, trees, houses), buildings, figures and portraits, a sword, weather and effects, a
 * bevelled panel and a stone wall. Each painter is a free function drawing straight onto the
 * canvas through its primitives (Polygon, Circle, Line, Glow, Blend, FillRect, At); those with
 * scattered detail take a seed that drives Random or the noise functions. Figures and portraits
 * are first built as Shapes in a 100-unit frame, mapped through Placement, and painted twice, a
 * light-tinted shifted copy under the body, which gives them a rim of light. Painters cover or
 * blend over what is already there, so callers paint from back to front.
 */
#include "pipeline/art/Motifs.h"

#include "core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace kov::art {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Takes the low 24 bits, which a float holds exactly, and divides by their maximum, giving a value
// from 0 to 1 inclusive.
float Unit(Random& random) {
    return float(random.NextU32() & 0xffffff) / float(0xffffff);
}

// A figure or building as simple shapes in its own units, so it can be painted twice (rim light, body).
struct Shapes {
    // Filled outlines, their points in shape units.
    std::vector<std::vector<Point>> polygons;
    // The radius is in shape units and is multiplied by Placement::unit when painted.
    struct Disc {
        Point centre;
        float radius;
    };
    std::vector<Disc> discs;
    // The width is in shape units; when painted it is never thinner than 1 pixel.
    struct Stroke {
        Point a, b;
        float width;
    };
    std::vector<Stroke> strokes;

    void Poly(std::initializer_list<Point> points) { polygons.emplace_back(points); }
    void Circle(float x, float y, float r) { discs.push_back({{x, y}, r}); }
    void Line(float x0, float y0, float x1, float y1, float w) { strokes.push_back({{x0, y0}, {x1, y1}, w}); }
};

// Maps shape units (x right of the centre, y down from the top, the figure 100 units tall) to the canvas.
struct Placement {
    // x is the canvas column of the centre line, top the canvas row of unit 0, unit the pixels per
    // shape unit, and facing 1 or -1 mirrors x. With x 100, top 50, unit 2 and facing -1, the
    // shape point (10, 20) lands at (80, 90).
    float x, top, unit;
    int facing;
    Point operator()(Point p) const { return {x + float(facing) * p.x * unit, top + p.y * unit}; }
};

// Draws every polygon, then every disc, then every stroke, whatever order they were added in, so
// limbs and swords lie over bodies and heads. dx and dy shift by canvas pixels after mapping and
// are not scaled.
void PaintShapes(Canvas& canvas, const Shapes& shapes, const Placement& at, Rgb color, float dx = 0,
                 float dy = 0) {
    for (const auto& polygon : shapes.polygons) {
        std::vector<Point> points;
        for (Point p : polygon) {
            Point q = at(p);
            points.push_back({q.x + dx, q.y + dy});
        }
        canvas.Polygon(points, color);
    }
    for (const auto& disc : shapes.discs) {
        Point q = at(disc.centre);
        canvas.Circle(q.x + dx, q.y + dy, disc.radius * at.unit, color);
    }
    for (const auto& stroke : shapes.strokes) {
        Point a = at(stroke.a), b = at(stroke.b);
        canvas.Line(a.x + dx, a.y + dy, b.x + dx, b.y + dy, std::max(1.0f, stroke.width * at.unit), color);
    }
}

void AddSwordShapes(Shapes& s, float hx, float hy, float tx, float ty, float width) {
    // Hilt at (hx, hy), tip at (tx, ty): blade, crossguard, grip and pommel.
    float dx = tx - hx, dy = ty - hy, len = std::hypot(dx, dy);
    float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    float w = width / 2;
    s.Poly({{hx + nx * w, hy + ny * w},
            {tx - ux * w * 3 + nx * w, ty - uy * w * 3 + ny * w},
            {tx, ty},
            {tx - ux * w * 3 - nx * w, ty - uy * w * 3 - ny * w},
            {hx - nx * w, hy - ny * w}});
    // The crossguard runs 2.2 widths to each side of the hilt, the grip 2.5 widths back, and the
    // pommel sits just past the grip's end.
    s.Line(hx + nx * width * 2.2f, hy + ny * width * 2.2f, hx - nx * width * 2.2f, hy - ny * width * 2.2f,
           width * 0.8f);
    s.Line(hx, hy, hx - ux * width * 2.5f, hy - uy * width * 2.5f, width * 0.7f);
    s.Circle(hx - ux * width * 2.8f, hy - uy * width * 2.8f, width * 0.6f);
}

// Builds the named figure with y 0 at the top of the head and 100 at the feet; negative y reaches
// above the head (raised sword, staff head, spear). Any other kind throws std::runtime_error.
Shapes FigureShapes(const std::string& kind) {
    Shapes s;
    if (kind == "hero" || kind == "hero-raise" || kind == "hero-walk") {
        // The walking pose spreads the feet apart; the other hero kinds keep them under the body.
        bool walk = kind == "hero-walk";
        s.Poly({{-8, 54}, {-1, 54}, {walk ? -8.0f : -3.0f, 100}, {walk ? -17.0f : -11.0f, 100}});
        s.Poly({{1, 54}, {8, 54}, {walk ? 15.0f : 10.0f, 100}, {walk ? 7.0f : 3.0f, 100}});
        s.Poly({{-5, 21}, {5, 21}, {12, 26}, {10, 40}, {8, 57}, {-8, 57}, {-10, 40}, {-12, 26}});
        s.Poly({{-10, 25}, {4, 24}, {-4, 60}, {-26, 94}, {-17, 58}}); // cape flying back
        s.Circle(0, 13, 7.5f);
        s.Poly({{-8, 15}, {-7, 7}, {-2, 4}, {4, 5}, {8, 9}, {7, 12}, {2, 10}, {-3, 11}, {-6, 19}}); // hair
        // Raised: the arm goes up and the sword points to y -50, far above the head. Otherwise the
        // arm hangs and the sword points down to near the feet.
        if (kind == "hero-raise") {
            s.Line(9, 27, 15, 3, 5);
            AddSwordShapes(s, 15, 2, 19, -50, 3.6f);
        } else {
            s.Line(9, 27, 14, 52, 5);
            AddSwordShapes(s, 15, 50, 26, 98, 3.6f);
        }
        s.Line(-9, 27, -12, 50, 5);
    } else if (kind == "princess") {
        s.Poly({{-8, 42}, {8, 42}, {23, 100}, {-23, 100}});
        s.Poly({{-9, 23}, {9, 23}, {7, 44}, {-7, 44}});
        s.Circle(0, 14, 7);
        s.Poly({{-7, 10}, {0, 6}, {7, 10}, {3, 12}, {-4, 24}, {-11, 48}, {-13, 46}, {-9, 26}}); // long hair
        s.Poly({{-5, 7}, {-5, 1}, {-2.5f, 5}, {0, 0}, {2.5f, 5}, {5, 1}, {5, 7}});              // crown
        s.Line(8, 26, 12, 44, 3.5f);
        s.Line(-8, 26, -11, 44, 3.5f);
    } else if (kind == "wizard" || kind == "hermit") {
        bool hermit = kind == "hermit";
        if (hermit) {
            s.Poly({{4, 18}, {14, 22}, {12, 34}, {20, 100}, {-20, 100}, {-14, 40}, {-8, 26}});
            s.Poly({{2, 12}, {14, 14}, {14, 24}, {4, 24}});
            s.Circle(8, 18, 7);
            s.Poly({{10, 22}, {17, 23}, {12, 40}}); // beard
            s.Line(20, 12, 24, 100, 2.5f);
            s.Line(12, 34, 21, 40, 4);
        } else {
            s.Poly({{-6, -2}, {6, 10}, {10, 22}, {16, 26}, {24, 100}, {-26, 100}, {-17, 28}, {-10, 20}});
            s.Poly({{-17, 28}, {-24, 24}, {-14, 22}}); // spiked shoulders
            s.Poly({{16, 26}, {24, 21}, {13, 21}});
            s.Line(14, 30, 24, 40, 5);
            s.Line(25, -4, 25, 100, 2.5f);
            s.Poly({{25, -14}, {30, -4}, {25, 0}, {20, -4}}); // staff head
        }
    } else if (kind == "knight") {
        s.Poly({{-8, 54}, {-1, 54}, {-3, 100}, {-11, 100}});
        s.Poly({{1, 54}, {8, 54}, {10, 100}, {3, 100}});
        s.Poly({{-12, 24}, {12, 24}, {10, 57}, {-10, 57}});
        s.Poly({{-8, 6}, {8, 6}, {8, 22}, {-8, 22}});             // helm
        s.Poly({{-2, 6}, {2, 6}, {-4, -6}, {-12, -2}});           // plume
        s.Poly({{8, 30}, {22, 30}, {22, 48}, {15, 58}, {8, 48}}); // shield
        s.Line(-12, -20, -12, 100, 2.5f);                         // spear
        s.Poly({{-12, -30}, {-9, -20}, {-15, -20}});
    } else if (kind == "king") {
        s.Poly({{-10, 22}, {10, 22}, {22, 100}, {-22, 100}});
        s.Circle(0, 13, 7.5f);
        s.Poly({{-6, 15}, {6, 15}, {4, 30}, {0, 33}, {-4, 30}}); // beard
        s.Poly({{-7, 8}, {-7, -1}, {-3.5f, 4}, {0, -3}, {3.5f, 4}, {7, -1}, {7, 8}});
        s.Line(12, 28, 16, 0, 2.5f); // sceptre
        s.Circle(16, -1, 3);
    } else {
        throw std::runtime_error("unknown figure: " + kind);
    }
    return s;
}

} // namespace

// Spreads count stars over the region; a star is a single added pixel plus, when Next(9) gives 0,
// a glow and a small cross of fainter pixels.
void PaintStars(Canvas& canvas, Rect region, int count, Rgb color, uint32_t seed) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        float x = float(region.x0) + Unit(random) * float(region.x1 - region.x0);
        // Squaring the position packs stars towards the top of the sky.
        float v = Unit(random);
        // With v 0.5 the star lands a quarter of the way down, so the upper sky is denser.
        float y = float(region.y0) + v * v * float(region.y1 - region.y0);
        // Stars fade lower down: at the top brightness reaches 1.0, at the bottom it reaches at
        // most 0.35 + 0.65 * 0.4 = 0.61.
        float bright = 0.35f + 0.65f * Unit(random) * (1 - 0.6f * v);
        canvas.Add(int(x), int(y), color, bright);
        if (random.Next(9) == 0) {
            canvas.Glow(x + 0.5f, y + 0.5f, 4, color, 0.35f * bright);
            for (int d = 1; d <= 2; ++d) {
                float a = bright * (d == 1 ? 0.5f : 0.2f);
                canvas.Add(int(x) + d, int(y), color, a), canvas.Add(int(x) - d, int(y), color, a);
                canvas.Add(int(x), int(y) + d, color, a), canvas.Add(int(x), int(y) - d, color, a);
            }
        }
    }
}

// Two glows first, then a disc with a soft edge and shaded seas; the loops reach one pixel past
// the radius so the edge pixels get their partial cover.
void PaintMoon(Canvas& canvas, float cx, float cy, float radius, Rgb color, float glowRadius, uint32_t seed) {
    canvas.Glow(cx, cy, glowRadius, color, 0.35f);
    canvas.Glow(cx, cy, radius * 1.6f, color, 0.25f);
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float d = std::hypot(dx, dy);
            // A pixel whose centre lies exactly on the radius gets cover 0.5; one a pixel inside
            // gets 1.
            float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // Grey seas from noise, and a soft darkening towards the lower right limb.
            float seas = FractalNoise(dx / radius * 2.2f + 5, dy / radius * 2.2f + 5, 3, seed);
            // Seas darken by up to 28%, starting at noise 0.45 and reaching the full amount at
            // about 0.78.
            float shade = 1 - 0.28f * std::clamp((seas - 0.45f) * 3, 0.0f, 1.0f);
            // The limb darkens by up to 25% as dx + dy grows, fully at 1.4 radii towards the lower
            // right.
            shade *= 1 - 0.25f * std::clamp((dx + dy) / (radius * 1.4f), 0.0f, 1.0f);
            canvas.Blend(x, y, Scale(color, shade), cover);
        }
}

// Fills the region, clipped to the canvas, with noise clouds; a band height below 1 is taken as 1
// so v never divides by zero.
void PaintClouds(Canvas& canvas, Rect region, Rgb color, float alpha, float scale, uint32_t seed) {
    float height = float(std::max(1, region.y1 - region.y0));
    for (int y = std::max(region.y0, 0); y < std::min(region.y1, canvas.Height()); ++y) {
        float v = float(y - region.y0) / height;
        float edge = std::sin(v * kPi); // thin towards the top and bottom of the band
        for (int x = std::max(region.x0, 0); x < std::min(region.x1, canvas.Width()); ++x) {
            // x is sampled 2.5 times more slowly than y, so clouds stretch sideways.
            float n = FractalNoise(float(x) / (scale * 2.5f), float(y) / scale, 5, seed);
            // Cloud starts where noise times edge passes 0.32 and is full at about 0.65; near the
            // band's top and bottom edge is small, so little passes.
            float cover = std::clamp((n * edge - 0.32f) * 3.0f, 0.0f, 1.0f);
            if (cover > 0) canvas.Blend(x, y, color, cover * alpha);
        }
    }
}

// Draws one ridge line across the full canvas width, filling every column from its top down to the
// canvas bottom; later hills cover earlier ones, so far ranges go first.
void PaintHills(Canvas& canvas, float baseY, float amplitude, float scale, float jagged, Rgb color, Rgb rim,
                float rimAlpha, uint32_t seed) {
    for (int x = 0; x < canvas.Width(); ++x) {
        float n = FractalNoise(float(x) / scale, 0.5f, 4, seed);
        if (jagged > 0) {
            // Ridged noise turns rounded hills into peaks.
            float ridge = 1 - std::fabs(2 * FractalNoise(float(x) / (scale * 0.8f), 7.5f, 5, seed + 17) - 1);
            // jagged 0 keeps rounded noise, 1 uses ridged noise alone, and values between mix the
            // two.
            n = n * (1 - jagged) + ridge * jagged;
        }
        float top = baseY - amplitude * n;
        int y0 = int(std::floor(top));
        // The top pixel takes the fraction of it under the ridge: top 120.3 gives row 120 at alpha
        // 0.7, and rows from 121 down are solid.
        canvas.Blend(x, y0, color, 1 - (top - float(y0)));
        for (int y = y0 + 1; y < canvas.Height(); ++y) canvas.Blend(x, y, color, 1);
        if (rimAlpha > 0) {
            canvas.Blend(x, y0, rim, rimAlpha * (1 - (top - float(y0))));
            // The rim lights the top pixel by its cover and the pixel below at half strength.
            canvas.Blend(x, y0 + 1, rim, rimAlpha * 0.5f);
        }
    }
}

// Coordinates are units right of x and up from baseY, times scale. Wall, then towers with
// battlements and roofs, then windows, then the gate, each painted over the last.
void PaintCastle(Canvas& canvas, float x, float baseY, float scale, Rgb color, Rgb windows, uint32_t seed) {
    Random random(seed);
    auto px = [&](float u) { return x + u * scale; };
    auto py = [&](float v) { return baseY - v * scale; };
    auto block = [&](float left, float right, float bottom, float top) {
        canvas.Polygon(
            {{px(left), py(top)}, {px(right), py(top)}, {px(right), py(bottom)}, {px(left), py(bottom)}},
            color);
    };
    auto battlements = [&](float left, float right, float top, float merlon) {
        // Merlons are one merlon wide with a gap of the same width; on the wall from -120 to 120
        // with width 7 that gives 17, the last spanning 104 to 111. The 0.01 lets a merlon end
        // exactly on the right edge despite rounding.
        for (float u = left; u + merlon <= right + 0.01f; u += merlon * 2)
            block(u, u + merlon, top - 1, top + merlon);
    };
    auto roof = [&](float left, float right, float base, float height) {
        float mid = (left + right) / 2;
        // The roof overhangs the tower by 3 units on each side, and a 14-unit pole with a pennant
        // pointing right stands on its peak.
        canvas.Polygon({{px(left - 3), py(base)}, {px(mid), py(base + height)}, {px(right + 3), py(base)}},
                       color);
        canvas.Line(px(mid), py(base + height), px(mid), py(base + height + 14), std::max(1.0f, scale),
                    color);
        canvas.Polygon({{px(mid), py(base + height + 14)},
                        {px(mid + 12), py(base + height + 11)},
                        {px(mid), py(base + height + 8)}},
                       color);
    };
    struct Tower {
        float centre, width, height, roofHeight;
    };
    // Five towers, mirrored about the centre, the tallest in the middle.
    const Tower towers[] = {
        {-112, 34, 120, 44}, {112, 34, 120, 44}, {-58, 28, 150, 40}, {58, 28, 150, 40}, {0, 56, 195, 70}};
    // Curtain wall with a gate arch cut into the light: the arch is left as sky-coloured windows would be.
    block(-120, 120, 0, 68);
    battlements(-120, 120, 68, 7);
    for (const Tower& t : towers) {
        block(t.centre - t.width / 2, t.centre + t.width / 2, 0, t.height);
        battlements(t.centre - t.width / 2 - 2, t.centre + t.width / 2 + 2, t.height, 5);
        roof(t.centre - t.width / 2, t.centre + t.width / 2, t.height + 5, t.roofHeight);
    }
    // Lit windows: small arched slits with a faint halo.
    for (const Tower& t : towers) {
        // One window row per whole 38 units of height: the 120 and 150 towers get 3 rows, the 195
        // centre tower 5, and each row is dropped when Next(3) gives 0.
        int rows = int(t.height / 38);
        for (int r = 0; r < rows; ++r) {
            if (random.Next(3) == 0) continue;
            float wx = px(t.centre), wy = py(t.height - 22 - float(r) * 36);
            float w = 2.6f * scale, h = 7 * scale;
            canvas.Glow(wx, wy, 10 * scale, windows, 0.18f);
            canvas.Polygon({{wx - w, wy + h}, {wx - w, wy}, {wx, wy - w}, {wx + w, wy}, {wx + w, wy + h}},
                           windows);
        }
    }
    for (int i = 0; i < 6; ++i) {
        // Six wall windows 40 units apart, jittered by up to 9 units; Next(10) is drawn before the
        // skip test, so the draw order is the same whether or not a window is kept.
        float wx = px(-100 + 40 * float(i) + float(random.Next(10))), wy = py(36);
        if (random.Next(2) == 0) continue;
        canvas.FillRect(int(wx), int(wy), int(wx + 3 * scale), int(wy + 5 * scale), windows, 0.9f);
    }
    // The gate is a pointed arch 28 units wide and 36 tall, its colour 12% of the way from the
    // wall towards the windows.
    float gw = 14 * scale;
    canvas.Polygon({{px(0) - gw, py(0)},
                    {px(0) - gw, py(26)},
                    {px(0), py(36)},
                    {px(0) + gw, py(26)},
                    {px(0) + gw, py(0)}},
                   Mix(color, windows, 0.12f));
}

// One polygon with a jagged crown peaking at 270 units, two side spurs, and a single glowing
// window near the top.
void PaintDarkTower(Canvas& canvas, float x, float baseY, float scale, Rgb color, Rgb windowColor) {
    auto p = [&](float u, float v) { return Point{x + u * scale, baseY - v * scale}; };
    canvas.Polygon({p(-40, 0), p(-22, 200), p(-30, 215), p(-18, 225), p(-14, 250), p(-6, 230), p(0, 270),
                    p(6, 232), p(14, 252), p(18, 226), p(30, 214), p(22, 200), p(40, 0)},
                   color);
    canvas.Polygon({p(-22, 120), p(-50, 140), p(-22, 132)}, color);
    canvas.Polygon({p(22, 150), p(52, 168), p(22, 162)}, color);
    Point w = p(0, 205);
    canvas.Glow(w.x, w.y, 40 * scale, windowColor, 0.45f);
    canvas.Polygon({p(-4, 196), p(-4, 208), p(0, 213), p(4, 208), p(4, 196)}, windowColor);
}

void PaintTrees(Canvas& canvas, float x0, float x1, float baseY, float height, int count, Rgb color,
                uint32_t seed) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        // Trees are placed at random x, so later ones may cover earlier ones; heights range from
        // 0.6 to 1.0 of the given height.
        float x = x0 + Unit(random) * (x1 - x0);
        float h = height * (0.6f + 0.4f * Unit(random));
        float w = h * 0.22f;
        for (int tier = 0; tier < 3; ++tier) {
            // Three triangles, each 0.45 h tall, stack 0.22 h apart and widen downwards, with a
            // narrow trunk under the lowest.
            float top = baseY - h + float(tier) * h * 0.22f;
            float bottom = top + h * 0.45f;
            float half = w * (0.6f + 0.25f * float(tier));
            canvas.Polygon({{x, top}, {x + half, bottom}, {x - half, bottom}}, color);
        }
        canvas.FillRect(int(x - w * 0.12f), int(baseY - h * 0.2f), int(x + w * 0.12f + 1), int(baseY + 1),
                        color);
    }
}

void PaintHouses(Canvas& canvas, float x0, float x1, float baseY, float height, int count, Rgb color,
                 Rgb windows, uint32_t seed) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        // Houses sit in count even slots across the span, each shifted by up to a quarter of
        // height either way; with count 0 nothing is drawn.
        float x = x0 + (x1 - x0) * (float(i) + 0.5f) / float(count) + (Unit(random) - 0.5f) * height * 0.5f;
        float h = height * (0.7f + 0.3f * Unit(random));
        float w = h * (1.0f + 0.4f * Unit(random));
        // The wall is 0.55 of the house's height; the roof rises to the full height with eaves of
        // 0.1 h, and the chimney stands right of the centre.
        float wall = baseY - h * 0.55f;
        canvas.FillRect(int(x - w / 2), int(wall), int(x + w / 2), int(baseY + 1), color);
        canvas.Polygon({{x - w / 2 - h * 0.1f, wall + 1}, {x, baseY - h}, {x + w / 2 + h * 0.1f, wall + 1}},
                       color);
        canvas.FillRect(int(x + w * 0.18f), int(baseY - h * 1.0f), int(x + w * 0.18f + h * 0.12f),
                        int(baseY - h * 0.7f), color);
        // A lit window is drawn unless Next(4) gives 0.
        if (random.Next(4) != 0) {
            float wx = x - w * 0.25f, wy = baseY - h * 0.4f, s = h * 0.14f;
            canvas.Glow(wx + s / 2, wy + s / 2, s * 3, windows, 0.2f);
            canvas.FillRect(int(wx), int(wy), int(wx + s), int(wy + s), windows);
        }
    }
}

void PaintFigure(Canvas& canvas, const std::string& kind, float x, float baseY, float height, int facing,
                 Rgb color, Rgb rim, float rimAlpha) {
    Shapes shapes = FigureShapes(kind);
    // top is baseY minus height and unit is height / 100, so shape row 100 lands on baseY; any
    // negative facing mirrors the figure.
    Placement at{x, baseY - height, height / 100.0f, facing < 0 ? -1 : 1};
    if (rimAlpha > 0) {
        // The rim is the same figure in the light colour, nudged towards the light and mostly covered.
        float offset = std::max(1.0f, height / 90.0f);
        Canvas& c = canvas;
        PaintShapes(c, shapes, at, Mix(color, rim, rimAlpha), float(facing) * offset, -offset * 0.5f);
    }
    PaintShapes(canvas, shapes, at, color);
    // A wizard also gets a glowing eye and an orb at the staff head, drawn after the body so they
    // stay visible.
    if (kind == "wizard") {
        Point eye = at({3, 11});
        canvas.Glow(eye.x, eye.y, height * 0.05f, rim, 0.9f);
        Point orb = at({25, -9});
        canvas.Glow(orb.x, orb.y, height * 0.25f, rim, 0.7f);
        canvas.Circle(orb.x, orb.y, height * 0.025f, Mix(rim, Rgb{255, 255, 255}, 0.6f));
    }
}

// Paints a bust that fills size pixels from cy - size / 2 to cy + size / 2, centred on cx, over a
// glow of the light colour; an unknown kind throws after that glow is already on the canvas.
void PaintPortrait(Canvas& canvas, const std::string& kind, float cx, float cy, float size, Rgb color,
                   Rgb light) {
    canvas.Glow(cx, cy - size * 0.1f, size * 0.75f, light, 0.8f);
    Shapes s;
    // Shoulders and neck, head, then what marks the person.
    s.Poly({{-44, 100}, {-40, 78}, {-24, 66}, {-8, 62}, {8, 62}, {24, 66}, {40, 78}, {44, 100}});
    s.Poly({{-7, 50}, {7, 50}, {8, 66}, {-8, 66}});
    s.Circle(0, 36, 17);
    if (kind == "princess") {
        s.Poly({{-17, 34},
                {-12, 18},
                {0, 14},
                {12, 18},
                {17, 34},
                {22, 72},
                {14, 70},
                {10, 40},
                {-10, 40},
                {-14, 70},
                {-22, 72}});
        s.Poly({{-11, 20}, {-11, 10}, {-6, 15}, {0, 6}, {6, 15}, {11, 10}, {11, 20}});
    } else if (kind == "wizard") {
        s.Poly({{0, 2}, {22, 36}, {26, 70}, {-26, 70}, {-22, 36}});
    } else if (kind == "king") {
        s.Poly({{-15, 38}, {15, 38}, {10, 60}, {0, 66}, {-10, 60}});
        s.Poly({{-15, 24}, {-15, 8}, {-8, 16}, {0, 4}, {8, 16}, {15, 8}, {15, 24}});
    } else if (kind == "hero") {
        s.Poly({{-17, 34},
                {-16, 22},
                {-10, 14},
                {-2, 16},
                {4, 12},
                {10, 18},
                {16, 20},
                {18, 34},
                {12, 24},
                {-10, 24}});
    } else {
        throw std::runtime_error("unknown portrait: " + kind);
    }
    Placement at{cx, cy - size * 0.5f, size / 100.0f, 1};
    // The half-lit copy lies up and to the left by 1.2% and 0.8% of size, leaving a light edge on
    // the upper left.
    PaintShapes(canvas, s, at, Mix(color, light, 0.5f), -size * 0.012f, -size * 0.008f);
    PaintShapes(canvas, s, at, color);
    if (kind == "wizard") {
        for (float ex : {-6.0f, 6.0f}) {
            Point e = at({ex, 38});
            canvas.Glow(e.x, e.y, size * 0.05f, Rgb{255, 60, 40}, 1.0f);
            canvas.Circle(e.x, e.y, size * 0.012f, Rgb{255, 200, 160});
        }
    }
}

// The sword is centred on (cx, cy); angle 0 points the tip towards +x, and since y runs down,
// positive angles turn it clockwise on screen.
void PaintSword(Canvas& canvas, float cx, float cy, float length, float angleDegrees, Rgb blade, Rgb hilt,
                float glow) {
    float a = angleDegrees * kPi / 180;
    float ux = std::cos(a), uy = std::sin(a), nx = -uy, ny = ux;
    float half = length / 2, w = length * 0.045f;
    // The hilt end lies at -half, the tip at +half; the blade takes 75% of the length.
    auto at = [&](float along, float across) {
        return Point{cx + ux * along + nx * across, cy + uy * along + ny * across};
    };
    // The guard sits a quarter of the length from the hilt end, leaving the blade the other three
    // quarters.
    float guard = -half + length * 0.25f;
    if (glow > 0) {
        // Nine glows step evenly from guard to tip.
        for (int i = 0; i <= 8; ++i) {
            Point p = at(guard + (half - guard) * float(i) / 8, 0);
            canvas.Glow(p.x, p.y, length * 0.18f, blade, glow * 0.25f);
        }
    }
    // The blade is two halves: the side towards +n is shaded to 62%, the other side full colour,
    // with a lighter line along the middle.
    canvas.Polygon({at(guard, 0), at(half - w * 3, 0), at(half, 0), at(half - w * 3, w), at(guard, w)},
                   Scale(blade, 0.62f));
    canvas.Polygon({at(guard, 0), at(guard, -w), at(half - w * 3, -w), at(half, 0), at(half - w * 3, 0)},
                   blade);
    canvas.Line(at(guard, 0).x, at(guard, 0).y, at(half - w * 4, 0).x, at(half - w * 4, 0).y,
                std::max(1.0f, w * 0.25f), Mix(blade, Rgb{255, 255, 255}, 0.6f));
    // The crossguard spans 4.5 half-widths to each side, with round ends; the grip is darker, and
    // the pommel carries a small highlight.
    Point g0 = at(guard, -w * 4.5f), g1 = at(guard, w * 4.5f);
    canvas.Line(g0.x, g0.y, g1.x, g1.y, w * 1.3f, hilt);
    canvas.Circle(g0.x, g0.y, w * 0.9f, hilt);
    canvas.Circle(g1.x, g1.y, w * 0.9f, hilt);
    Point h0 = at(guard, 0), h1 = at(-half + w * 1.5f, 0);
    canvas.Line(h0.x, h0.y, h1.x, h1.y, w * 1.1f, Scale(hilt, 0.55f));
    canvas.Circle(h1.x, h1.y, w * 1.3f, hilt);
    canvas.Circle(h1.x - w * 0.3f, h1.y - w * 0.3f, w * 0.5f, Mix(hilt, Rgb{255, 255, 255}, 0.5f));
}

void PaintLightning(Canvas& canvas, float x, float y0, float y1, Rgb color, uint32_t seed) {
    Random random(seed);
    struct Bolt {
        float x, y, width;
        int steps;
    };
    // Starts with the main bolt, 3 pixels wide and 14 steps long; branches are appended to the
    // same vector while it is walked.
    std::vector<Bolt> bolts{{x, y0, 3.0f, 14}};
    // Each step goes down 0.7 to 1.2 of stepY, so the main bolt ends near y1 rather than exactly
    // on it.
    float stepY = (y1 - y0) / 14;
    // Only the main bolt (b 0) spawns branches, and only the first six bolts are drawn, so at most
    // five branches appear however many are pushed.
    for (size_t b = 0; b < bolts.size() && b < 6; ++b) {
        Bolt bolt = bolts[b];
        for (int i = 0; i < bolt.steps; ++i) {
            float nx = bolt.x + (Unit(random) - 0.5f) * stepY * 1.4f;
            float ny = bolt.y + stepY * (0.7f + 0.5f * Unit(random));
            // A wide faint line under a bright thin core gives each segment its halo.
            canvas.Line(bolt.x, bolt.y, nx, ny, bolt.width * 5, color, 0.12f);
            canvas.Line(bolt.x, bolt.y, nx, ny, bolt.width, Mix(color, Rgb{255, 255, 255}, 0.7f));
            if (b == 0 && random.Next(4) == 0)
                bolts.push_back({nx, ny, bolt.width * 0.5f, 4 + random.Next(4)});
            bolt.x = nx, bolt.y = ny;
        }
    }
    canvas.Glow(x, y0 + (y1 - y0) * 0.4f, (y1 - y0) * 0.6f, color, 0.25f);
}

void PaintRain(Canvas& canvas, int count, float slant, Rgb color, float alpha, uint32_t seed) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        // x reaches 50 pixels past each side, so slanted streaks also enter from the edges.
        float x = Unit(random) * float(canvas.Width() + 100) - 50;
        float y = Unit(random) * float(canvas.Height());
        float len = 6 + Unit(random) * 10;
        // slant is sideways pixels per pixel down; streaks are 6 to 16 pixels tall at half to full
        // alpha.
        canvas.Line(x, y, x + slant * len, y + len, 1.0f, color, alpha * (0.5f + 0.5f * Unit(random)));
    }
}

void PaintSparks(Canvas& canvas, Rect region, int count, Rgb color, float size, uint32_t seed) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        float x = float(region.x0) + Unit(random) * float(region.x1 - region.x0);
        float y = float(region.y0) + Unit(random) * float(region.y1 - region.y0);
        // Spark sizes range from 0.4 to 1.4 of size; each is a glow three sizes wide around a pale
        // core.
        float s = size * (0.4f + Unit(random));
        canvas.Glow(x, y, s * 3, color, 0.5f);
        canvas.Circle(x, y, s * 0.5f, Mix(color, Rgb{255, 255, 230}, 0.7f));
    }
}

void PaintFirework(Canvas& canvas, float cx, float cy, float radius, Rgb color, uint32_t seed) {
    Random random(seed);
    canvas.Glow(cx, cy, radius * 1.2f, color, 0.3f);
    // 22 to 31 rays, each angle jittered by up to half the spacing between rays.
    int rays = 22 + random.Next(10);
    for (int i = 0; i < rays; ++i) {
        float a = 2 * kPi * (float(i) + Unit(random) * 0.5f) / float(rays);
        float reach = radius * (0.75f + 0.25f * Unit(random));
        for (int d = 1; d <= 6; ++d) {
            float t = float(d) / 6;
            // Each ray is six dots; the droop t² * 0.15 * radius makes the tips sag by 15% of the
            // radius.
            float x = cx + std::cos(a) * reach * t, y = cy + std::sin(a) * reach * t + t * t * radius * 0.15f;
            // Dots grow and become more opaque outwards, fading from half white at the centre to
            // the pure colour at the tip.
            canvas.Circle(x, y, 1.0f + t, Mix(color, Rgb{255, 255, 255}, 0.5f * (1 - t)), 0.4f + 0.6f * t);
        }
    }
}

// box.x1 and box.y1 are exclusive. Fill first, then the bevel rings from the outside in, a dark
// line just outside the box, a thin line inside the border, and diamond gems on the four corners.
void PaintPanel(Canvas& canvas, Rect box, Rgb fill, float fillAlpha, Rgb border, Rgb gem, int borderWidth) {
    canvas.FillRect(box.x0, box.y0, box.x1, box.y1, fill, fillAlpha);
    Rgb dark = Scale(border, 0.35f), light = Mix(border, Rgb{255, 250, 220}, 0.55f);
    for (int i = 0; i < borderWidth; ++i) {
        // Bevel: the outer half is lit from the upper left, the inner half shaded.
        float t = float(i) / float(std::max(1, borderWidth - 1));
        Rgb topLeft = Mix(light, border, t), bottomRight = Mix(Scale(border, 0.6f), border, t);
        int x0 = box.x0 + i, y0 = box.y0 + i, x1 = box.x1 - 1 - i, y1 = box.y1 - 1 - i;
        canvas.FillRect(x0, y0, x1 + 1, y0 + 1, topLeft);
        canvas.FillRect(x0, y0, x0 + 1, y1 + 1, topLeft);
        canvas.FillRect(x0, y1, x1 + 1, y1 + 1, bottomRight);
        canvas.FillRect(x1, y0, x1 + 1, y1 + 1, bottomRight);
    }
    // The inner line sits two pixels inside the bevel.
    int in = borderWidth + 2;
    canvas.FillRect(box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y0, dark);
    canvas.FillRect(box.x0 - 1, box.y1, box.x1 + 1, box.y1 + 1, dark);
    canvas.FillRect(box.x0 - 1, box.y0, box.x0, box.y1, dark);
    canvas.FillRect(box.x1, box.y0, box.x1 + 1, box.y1, dark);
    canvas.FillRect(box.x0 + in, box.y0 + in, box.x1 - in, box.y0 + in + 1, Scale(border, 0.8f));
    canvas.FillRect(box.x0 + in, box.y1 - in - 1, box.x1 - in, box.y1 - in, Scale(border, 0.8f));
    canvas.FillRect(box.x0 + in, box.y0 + in, box.x0 + in + 1, box.y1 - in, Scale(border, 0.8f));
    canvas.FillRect(box.x1 - in - 1, box.y0 + in, box.x1 - in, box.y1 - in, Scale(border, 0.8f));
    // Gems are centred on the box corners, so they overhang it by r: border width 4 gives r 8.6
    // and an inner gem of 5.16.
    float r = float(borderWidth) * 1.4f + 3;
    for (Point c : {Point{float(box.x0), float(box.y0)}, Point{float(box.x1), float(box.y0)},
                    Point{float(box.x0), float(box.y1)}, Point{float(box.x1), float(box.y1)}}) {
        canvas.Polygon({{c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}}, border);
        canvas.Polygon(
            {{c.x, c.y - r * 0.6f}, {c.x + r * 0.6f, c.y}, {c.x, c.y + r * 0.6f}, {c.x - r * 0.6f, c.y}},
            gem);
        canvas.Circle(c.x - r * 0.15f, c.y - r * 0.2f, r * 0.15f, Mix(gem, Rgb{255, 255, 255}, 0.7f));
    }
}

// Lays running-bond blocks over the region, clipped to the canvas, writing each pixel outright
// without blending.
void PaintStone(Canvas& canvas, Rect region, Rgb color, int blockWidth, int blockHeight, uint32_t seed) {
    for (int y = std::max(region.y0, 0); y < std::min(region.y1, canvas.Height()); ++y) {
        // blockHeight 12 and a row 25 pixels down give row 2 and inRow 1, a lit upper edge.
        int row = (y - region.y0) / blockHeight;
        int inRow = (y - region.y0) % blockHeight;
        for (int x = std::max(region.x0, 0); x < std::min(region.x1, canvas.Width()); ++x) {
            // Odd rows shift by half a block so joints stagger.
            int shifted = x - region.x0 + (row % 2) * blockWidth / 2;
            int column = shifted / blockWidth, inColumn = shifted % blockWidth;
            // Each block gets one tone from its column and row, and fine noise adds texture across
            // it.
            float tone = 0.8f + 0.3f * ValueNoise(float(column) * 3.1f, float(row) * 2.7f, seed);
            tone *= 0.85f + 0.3f * FractalNoise(float(x) / 6, float(y) / 6, 3, seed + 5);
            // The first row and column of each block are mortar, the next ones lit and the last
            // ones shaded; mortar wins where they meet.
            if (inRow == 0 || inColumn == 0)
                tone *= 0.45f; // mortar
            else if (inRow == 1 || inColumn == 1)
                tone *= 1.18f; // lit upper edge
            else if (inRow == blockHeight - 1 || inColumn == blockWidth - 1)
                tone *= 0.75f;
            canvas.At(x, y) = Scale(color, tone);
        }
    }
}

} // namespace kov::art
