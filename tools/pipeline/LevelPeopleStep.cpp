// The town's people: front-facing pictures painted by code at 24 x 32, shaded with light from the top left
// and outlined in a dark colour so they read on grass, cobbles and floors. Each set is an idle loop the game
// plays while they stand (a frame every few ticks): breathing, a glance to either side, a blink. Stored as
// NAME.vsp in the graphics archive, where the level scripts' "person" objects find them.
#include "pipeline/People.h"
#include "pipeline/Pipeline.h"
#include "pipeline/art/Preview.h"
#include "writers/Images.h"
#include "writers/VspWriter.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kov::pipeline {
namespace {

struct Colour {
    int r = 0, g = 0, b = 0;
};

constexpr int kW = 24;
constexpr int kH = 32;

enum class Hair { Short, Bald, Helmet, Hood, Long, Cap };

struct PersonLook {
    const char* name;
    Colour skin, hair, tunic, legs, trim;
    Hair hairStyle;
    bool beard = false;
    bool robe = false; // a long robe to the feet instead of legs
    bool apron = false;
    bool spear = false;
    bool cane = false;
    int top = 0; // the child is shorter: everything moves down
};

class Painter {
public:
    Painter() : pixels_(size_t(kW * kH)), set_(size_t(kW * kH), false) {}

    void Put(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        pixels_[size_t(y * kW + x)] = c;
        set_[size_t(y * kW + x)] = true;
    }
    void Rect(int x0, int y0, int x1, int y1, Colour c) { // inclusive
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, c);
    }
    void Disc(float cx, float cy, float r, Colour c) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
                    Put(x, y, c);
    }
    // Darker pixels round every painted shape, so the person stands out from any ground.
    writers::Image16 Finish() const {
        writers::Image16 image(kW, kH, 0);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const size_t i = size_t(y * kW + x);
                const bool border = x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
                if (set_[i]) {
                    // A shape that reaches the border ends in the outline there.
                    image.At(x, y) = To565(border ? Colour{28, 20, 24} : Lit(x, y));
                    continue;
                }
                bool edge = false;
                for (const auto& [dx, dy] :
                     {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && set_[size_t(ny * kW + nx)]) edge = true;
                }
                if (edge) image.At(x, y) = To565({28, 20, 24});
            }
        }
        return image;
    }

    // Breathing in: everything above the row moves up a pixel, the row itself stretches.
    void Breathe(int row) {
        for (int y = 0; y < row; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t to = size_t(y * kW + x), from = size_t((y + 1) * kW + x);
                pixels_[to] = pixels_[from];
                set_[to] = set_[from];
            }
    }

private:
    bool Same(int x, int y, Colour c) const {
        if (x < 0 || y < 0 || x >= kW || y >= kH || !set_[size_t(y * kW + x)]) return false;
        const Colour o = pixels_[size_t(y * kW + x)];
        return o.r == c.r && o.g == c.g && o.b == c.b;
    }
    // Each colour area is shaded at its edges: darker facing down and right, lighter facing up and left.
    Colour Lit(int x, int y) const {
        const Colour c = pixels_[size_t(y * kW + x)];
        auto scale = [&](float k) {
            auto f = [k](int v) { return int(std::lround(std::fmin(255.f, float(v) * k))); };
            return Colour{f(c.r), f(c.g), f(c.b)};
        };
        if (!Same(x + 1, y, c) || !Same(x, y + 1, c)) return scale(0.78f);
        if (!Same(x - 1, y, c) || !Same(x, y - 1, c)) return scale(1.14f);
        return c;
    }
    static uint16_t To565(Colour c) {
        const uint16_t v = uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        return v == 0 ? 0x0821 : v; // 0 is the transparent colour
    }
    std::vector<Colour> pixels_;
    std::vector<bool> set_;
};

Colour Shade(Colour c, float k) {
    auto f = [k](int v) { return int(std::lround(std::fmin(255.f, float(v) * k))); };
    return {f(c.r), f(c.g), f(c.b)};
}

// One frame of the idle loop.
struct Idle {
    bool breathe = false; // the chest rises
    int glance = 0;       // the eyes look left (-1) or right (1)
    bool blink = false;
};

writers::Image16 PaintPerson(const PersonLook& p, const Idle& idle) {
    Painter pt;
    const int t = p.top;
    const Colour eye{30, 24, 40};
    // Legs and shoes, or a robe down to the ground.
    if (p.robe) {
        pt.Rect(6, 14 + t, 17, 30, p.tunic);
        pt.Rect(5, 24 + t / 2, 18, 30, p.tunic);
        pt.Rect(11, 15 + t, 12, 30, p.trim);
        pt.Rect(6, 30, 17, 30, Shade(p.tunic, 0.7f));
    } else {
        pt.Rect(8, 24 + t / 2, 10, 29, p.legs);
        pt.Rect(13, 24 + t / 2, 15, 29, p.legs);
        pt.Rect(7, 30, 10, 31, {70, 45, 30});
        pt.Rect(13, 30, 16, 31, {70, 45, 30});
        // Tunic with a belt.
        pt.Rect(6, 14 + t, 17, 24 + t / 2, p.tunic);
        pt.Rect(7, 15 + t, 8, 23 + t / 2, Shade(p.tunic, 1.15f));
        pt.Rect(6, 21 + t / 2, 17, 21 + t / 2, p.trim);
        pt.Put(11, 21 + t / 2, {220, 190, 90});
        pt.Put(12, 21 + t / 2, {220, 190, 90});
    }
    if (p.apron) {
        pt.Rect(8, 17 + t, 15, 27, {236, 232, 220});
        pt.Rect(8, 17 + t, 15, 17 + t, {200, 196, 186});
    }
    // Arms and hands.
    pt.Rect(4, 15 + t, 5, 22 + t / 2, Shade(p.tunic, 0.85f));
    pt.Rect(18, 15 + t, 19, 22 + t / 2, Shade(p.tunic, 0.85f));
    pt.Rect(4, 23 + t / 2, 5, 24 + t / 2, p.skin);
    pt.Rect(18, 23 + t / 2, 19, 24 + t / 2, p.skin);
    // Collar.
    pt.Rect(9, 14 + t, 14, 14 + t, p.trim);
    // Head.
    const float hy = 8.5f + float(t);
    pt.Disc(12, hy, 5.2f, p.skin);
    auto eyes = [&] {
        const int g = idle.glance;
        if (idle.blink) {
            pt.Put(10, int(hy), Shade(p.skin, 0.6f));
            pt.Put(13, int(hy), Shade(p.skin, 0.6f));
        } else {
            pt.Put(10 + g, int(hy), eye);
            pt.Put(13 + g, int(hy), eye);
        }
    };
    eyes();
    pt.Put(9, int(hy) + 2, Shade(p.skin, 0.92f)); // a little blush
    pt.Put(14, int(hy) + 2, Shade(p.skin, 0.92f));
    pt.Rect(11, int(hy) + 3, 12, int(hy) + 3, Shade(p.skin, 0.7f));
    const int top = int(hy) - 5;
    switch (p.hairStyle) {
    case Hair::Short:
        pt.Rect(7, top, 16, top + 2, p.hair);
        pt.Rect(7, top + 3, 7, top + 5, p.hair);
        pt.Rect(16, top + 3, 16, top + 5, p.hair);
        break;
    case Hair::Bald:
        pt.Rect(7, top + 3, 7, top + 6, p.hair);
        pt.Rect(16, top + 3, 16, top + 6, p.hair);
        break;
    case Hair::Helmet:
        pt.Disc(12, float(top) + 3.5f, 5.6f, p.trim);
        pt.Rect(6, top + 3, 17, top + 4, Shade(p.trim, 0.75f));
        pt.Rect(11, top - 2, 12, top, {200, 40, 40});
        pt.Rect(7, top + 5, 16, top + 6, p.skin);
        eyes();
        break;
    case Hair::Hood:
        pt.Rect(6, top, 17, top + 1, p.hair);
        pt.Rect(6, top + 2, 7, top + 9, p.hair);
        pt.Rect(16, top + 2, 17, top + 9, p.hair);
        break;
    case Hair::Long:
        pt.Rect(7, top, 16, top + 2, p.hair);
        pt.Rect(6, top + 2, 7, top + 10, p.hair);
        pt.Rect(16, top + 2, 17, top + 10, p.hair);
        break;
    case Hair::Cap:
        pt.Rect(7, top, 16, top + 2, p.trim);
        pt.Rect(6, top + 2, 18, top + 2, Shade(p.trim, 0.8f));
        pt.Rect(7, top + 3, 7, top + 4, p.hair);
        pt.Rect(16, top + 3, 16, top + 4, p.hair);
        break;
    }
    if (p.beard) {
        pt.Rect(8, int(hy) + 2, 15, int(hy) + 5, p.hair);
        pt.Rect(9, int(hy) + 6, 14, int(hy) + 7, p.hair);
        pt.Rect(11, int(hy) + 3, 12, int(hy) + 3, Shade(p.hair, 0.7f));
    }
    if (p.spear) {
        pt.Rect(20, 2, 20, 29, {120, 84, 48});
        pt.Rect(19, 0, 21, 3, {200, 204, 214});
        pt.Put(20, 0, {240, 240, 250});
    }
    if (p.cane) pt.Rect(3, 20, 3, 31, {110, 76, 44});
    if (idle.breathe) pt.Breathe(18 + t / 2);
    return pt.Finish();
}

// The idle loop, a frame every few ticks: standing, breathing in and out, a glance left, a blink, a
// glance right.
std::vector<writers::Image16> PaintIdleLoop(const PersonLook& p) {
    const Idle stand, breathe{true, 0, false}, left{false, -1, false}, right{false, 1, false},
        blink{false, 0, true};
    std::vector<writers::Image16> frames;
    for (const Idle& idle : {stand, stand, breathe, breathe, stand, left, left, stand, blink, breathe, breathe,
                             right})
        frames.push_back(PaintPerson(p, idle));
    return frames;
}

const std::vector<PersonLook>& Looks() {
    static const std::vector<PersonLook> looks = {
        {"villager1",
         {236, 188, 150},
         {120, 72, 36},
         {70, 130, 60},
         {90, 70, 50},
         {150, 100, 50},
         Hair::Short},
        {"oldman",
         {226, 180, 150},
         {226, 226, 232},
         {110, 90, 140},
         {80, 70, 90},
         {200, 170, 90},
         Hair::Bald,
         true,
         true,
         false,
         false,
         true},
        {"guard",
         {230, 184, 146},
         {90, 60, 30},
         {60, 80, 160},
         {70, 70, 80},
         {170, 176, 190},
         Hair::Helmet,
         false,
         false,
         false,
         true},
        {"priest",
         {240, 200, 170},
         {240, 240, 240},
         {236, 230, 214},
         {0, 0, 0},
         {200, 160, 60},
         Hair::Hood,
         false,
         true},
        {"shopkeeper",
         {232, 180, 140},
         {60, 40, 30},
         {170, 70, 60},
         {70, 60, 60},
         {110, 60, 40},
         Hair::Cap,
         false,
         false,
         true},
        {"child",
         {244, 200, 164},
         {230, 180, 60},
         {220, 120, 160},
         {90, 90, 140},
         {250, 220, 240},
         Hair::Long,
         false,
         false,
         false,
         false,
         false,
         5},
    };
    return looks;
}

void BuildPeople(BuildContext& context) {
    for (const PersonLook& look : Looks()) {
        const auto frames = PaintIdleLoop(look);
        context.AddEntry(kGraphicsArchive, std::string(look.name) + ".vsp", writers::WriteVsp(frames));
        // With KOVRANT_ART_PREVIEW set: the loop side by side on grass.
        writers::Image16 strip(int(frames.size()) * (kW + 2), kH, writers::Rgb565(58, 122, 74));
        for (size_t f = 0; f < frames.size(); ++f)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (frames[f].At(x, y)) strip.At(int(f) * (kW + 2) + x, y) = frames[f].At(x, y);
        art::Preview("people-" + std::string(look.name), strip);
    }
}

} // namespace

std::optional<writers::Image16> PaintPersonStanding(const std::string& name) {
    for (const PersonLook& look : Looks())
        if (name == look.name) return PaintPerson(look, Idle{});
    return std::nullopt;
}

KOVRANT_BUILD_STEP("people", 60, BuildPeople);

} // namespace kov::pipeline
