// Monster sheets, painted the way the hero is: every part is drawn as a material on a pixel grid, then each
// material is shaded in five tones (light from the top left, cooler shadows to the bottom right) and the
// figure gets a dark outline, also between overlapping limbs. The left facing is the right one mirrored
// before shading, so the light still falls from the top left. Walking is a real cycle: legs swing and lift,
// arms swing against them and the body bobs at the passing position.
#include "pipeline/MonsterArt.h"

#include "pipeline/art/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kov::pipeline {
namespace {

using art::Rgb;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Materials. Each is shaded in five tones; flat ones keep their base tone.
enum Family : uint8_t {
    kNone = 0,
    kLine,  // outline drawn inside the figure (between parts)
    kMain,  // the monster's main colour
    kTrim,  // its second colour
    kSkin,  // face and hands
    kBelly, // the lighter underside of a beast
    kMetal,
    kWood,
    kHorn,
    kWax,
    kFlame, // flat, bright
    kEye,   // flat
    kPupil, // flat
    kMouth, // flat
    kFamilyCount
};

bool Flat(uint8_t family) {
    return family == kLine || family == kFlame || family == kEye || family == kPupil || family == kMouth;
}

struct Cell {
    uint8_t family = kNone;
    int8_t tone = 0; // -2 highlight .. +2 deep shadow, relative to the base tone
};

class Cells {
public:
    Cells(int w, int h) : w_(w), h_(h), cells_(size_t(w * h)) {}
    int W() const { return w_; }
    int H() const { return h_; }
    // An empty grid of the same size for a part, lit the same way.
    Cells Blank() const {
        Cells out(w_, h_);
        out.mirroredLight_ = mirroredLight_;
        return out;
    }
    // A figure painted facing right and shown mirrored (facing left) must still be lit from the top left.
    void MirrorLight() { mirroredLight_ = true; }
    Cell At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
        return cells_[size_t(y * w_ + x)];
    }
    void Set(int x, int y, uint8_t family, int tone = 0) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        cells_[size_t(y * w_ + x)] = Cell{family, int8_t(std::clamp(tone, -2, 2))};
    }
    void Rect(int x0, int y0, int x1, int y1, uint8_t family, int tone = 0) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, family, tone);
    }
    void Ellipse(float cx, float cy, float rx, float ry, uint8_t family, int tone = 0) {
        if (rx <= 0 || ry <= 0) return;
        for (int y = int(std::floor(cy - ry)) - 1; y <= int(std::ceil(cy + ry)) + 1; ++y)
            for (int x = int(std::floor(cx - rx)) - 1; x <= int(std::ceil(cx + rx)) + 1; ++x) {
                const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f) Set(x, y, family, tone);
            }
    }
    void Segment(float x0, float y0, float x1, float y1, float radius, uint8_t family, int tone = 0) {
        const float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
        for (int y = int(std::floor(std::min(y0, y1) - radius)) - 1;
             y <= int(std::ceil(std::max(y0, y1) + radius)); ++y)
            for (int x = int(std::floor(std::min(x0, x1) - radius)) - 1;
                 x <= int(std::ceil(std::max(x0, x1) + radius)); ++x) {
                const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
                const float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
                const float dx = px - t * vx, dy = py - t * vy;
                if (dx * dx + dy * dy <= radius * radius) Set(x, y, family, tone);
            }
    }
    void Polygon(const std::vector<art::Point>& points, uint8_t family, int tone = 0) {
        if (points.size() < 3) return;
        for (int y = 0; y < h_; ++y) {
            const float py = float(y) + 0.5f;
            for (int x = 0; x < w_; ++x) {
                const float px = float(x) + 0.5f;
                if (art::InsidePolygon(points, px, py)) Set(x, y, family, tone);
            }
        }
    }
    // A rounded body part with volume: a shadow crescent on its lower right and a highlight on its upper
    // left, inside the part's own outline.
    void Ball(float cx, float cy, float rx, float ry, uint8_t family, int tone = 0) {
        Ellipse(cx, cy, rx, ry, family, tone);
        for (int y = int(std::floor(cy - ry)) - 1; y <= int(std::ceil(cy + ry)) + 1; ++y)
            for (int x = int(std::floor(cx - rx)) - 1; x <= int(std::ceil(cx + rx)) + 1; ++x) {
                const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
                if (dx * dx + dy * dy > 1.0f) continue;
                // Distance from a light point up and to the left of the centre.
                const float lx = (mirroredLight_ ? -dx : dx) + 0.45f, ly = dy + 0.5f;
                const float lit = lx * lx + ly * ly;
                if (lit > 1.45f)
                    Set(x, y, family, tone + 1);
                else if (lit < 0.18f && rx > 2.5f && ry > 2.5f)
                    Set(x, y, family, tone - 1);
            }
    }
    // Copies a part over this grid; with outline, the empty cells round the part become outline first,
    // which keeps overlapping limbs apart.
    void Stamp(const Cells& part, bool outline) {
        if (outline)
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x)
                    if (part.At(x, y).family == kNone &&
                        (part.At(x - 1, y).family || part.At(x + 1, y).family || part.At(x, y - 1).family ||
                         part.At(x, y + 1).family))
                        Set(x, y, kLine);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (const Cell c = part.At(x, y); c.family != kNone) cells_[size_t(y * w_ + x)] = c;
    }
    Cells Mirrored() const {
        Cells out(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) out.cells_[size_t(y * w_ + (w_ - 1 - x))] = At(x, y);
        return out;
    }
    // Scaled about the bottom centre (nearest cell) and moved.
    Cells Resampled(float scaleX, float scaleY, int shiftX, int shiftY) const {
        Cells out(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float sx = (float(x) + 0.5f - float(w_) / 2 - float(shiftX)) / scaleX + float(w_) / 2;
                const float sy = (float(y) + 0.5f - float(h_) - float(shiftY)) / scaleY + float(h_);
                out.cells_[size_t(y * w_ + x)] = At(int(std::floor(sx)), int(std::floor(sy)));
            }
        return out;
    }

private:
    int w_, h_;
    std::vector<Cell> cells_;
    bool mirroredLight_ = false;
};

// Five tones of a colour: warm highlights, cooler and bluer shadows.
std::array<Rgb, 5> Tones(Rgb c) {
    const Rgb warm{255, 248, 220}, cool{36, 28, 80};
    return {art::Mix(c, warm, 0.5f), art::Mix(c, warm, 0.22f), c, art::Mix(art::Scale(c, 0.7f), cool, 0.12f),
            art::Mix(art::Scale(c, 0.46f), cool, 0.25f)};
}

struct Palette {
    std::array<std::array<Rgb, 5>, kFamilyCount> tones;
    Rgb line{24, 16, 28};
};

Rgb FromArray(const int c[3]) {
    return Rgb{float(c[0]), float(c[1]), float(c[2])};
}

Palette MakePalette(const MonsterLook& look) {
    Palette p;
    const Rgb main = FromArray(look.main), trim = FromArray(look.trim);
    const bool monstrousSkin = look.horns || look.club;
    p.tones[kMain] = Tones(main);
    p.tones[kTrim] = Tones(trim);
    p.tones[kSkin] = Tones(monstrousSkin ? main : Rgb{232, 184, 146});
    p.tones[kBelly] = Tones(art::Mix(main, {250, 240, 220}, 0.45f));
    p.tones[kMetal] = Tones({176, 184, 200});
    p.tones[kWood] = Tones({128, 86, 48});
    p.tones[kHorn] = Tones({236, 224, 190});
    p.tones[kWax] = Tones({240, 234, 206});
    p.tones[kFlame] = Tones({255, 214, 90});
    p.tones[kEye] = Tones({250, 246, 220});
    p.tones[kPupil] = Tones({20, 14, 30});
    p.tones[kMouth] = Tones({130, 24, 36});
    p.tones[kLine] = Tones(p.line);
    if (look.plan == BodyPlan::Flyer) p.tones[kEye] = Tones({255, 214, 70}); // a bat's eyes glow
    return p;
}

// How a frame is coloured as a whole (hurt flashes, dying fades).
struct Tint {
    Rgb colour{};
    float amount = 0;
};

uint16_t Word(Rgb c) {
    auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    const uint16_t v = writers::Rgb565(channel(c.r), channel(c.g), channel(c.b));
    return v == 0 ? writers::Rgb565(8, 4, 8) : v; // the word 0 is transparent
}

writers::Image16 Shade(const Cells& cells, const Palette& palette, Tint tint) {
    writers::Image16 image(cells.W(), cells.H(), 0);
    for (int y = 0; y < cells.H(); ++y)
        for (int x = 0; x < cells.W(); ++x) {
            const Cell c = cells.At(x, y);
            Rgb colour;
            if (c.family == kNone) {
                // The outline round the whole figure, tinged with the colour it borders.
                uint8_t next = kNone;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const uint8_t n = cells.At(x + dx, y + dy).family;
                    if (n != kNone && n != kLine) next = n;
                }
                if (next == kNone) continue;
                colour = art::Mix(palette.line, palette.tones[next][4], 0.25f);
                colour = art::Mix(colour, tint.colour, tint.amount * 0.4f);
                image.At(x, y) = Word(colour);
                continue;
            }
            // A part that reaches the frame's border has no room for the outline there: it ends in one.
            const bool border = x == 0 || y == 0 || x == cells.W() - 1 || y == cells.H() - 1;
            if (border) {
                colour = art::Mix(palette.line, palette.tones[c.family][4], 0.25f);
                image.At(x, y) = Word(art::Mix(colour, tint.colour, tint.amount * 0.4f));
                continue;
            }
            int tone = c.tone;
            if (!Flat(c.family)) {
                // The edges of every part: away from the light darker, towards it lighter.
                auto other = [&](int dx, int dy) { return cells.At(x + dx, y + dy).family != c.family; };
                if (other(1, 0) || other(0, 1))
                    tone += 1;
                else if (other(-1, 0) || other(0, -1))
                    tone -= 1;
            } else {
                tone = 0;
            }
            colour = palette.tones[c.family][size_t(std::clamp(tone, -2, 2) + 2)];
            if (c.family == kLine) colour = palette.line;
            colour = art::Mix(colour, tint.colour, c.family == kLine ? tint.amount * 0.4f : tint.amount);
            image.At(x, y) = Word(colour);
        }
    return image;
}

// One frame's motion.
struct Motion {
    int facing = 0;      // 0 down, 1 right, 2 up (left is painted as right and mirrored)
    float stride = 0;    // -1..1: the near (or left) leg forward
    float liftNear = 0;  // 0..1: the near (left) foot off the ground
    float liftFar = 0;   // 0..1: the far (right) foot off the ground
    int bob = 0;         // body offset, negative is up
    bool mouthOpen = false;
    bool armsUp = false;
    bool folded = false;   // a resting flyer
    bool eyesShut = false; // asleep or hurt
    float weapon = 150;    // side view: degrees from straight up, 90 is straight ahead
    float flap = 0;        // flyers: -1 wings up .. 1 wings down
    float squash = 0;      // blobs: positive is flatter
    int lean = 0;          // head and shoulders forward
};

// A walking phase 0..1: the legs swing through one full cycle.
void Walk(Motion& m, float phase, float amount = 1.0f) {
    const float s = std::sin(kTau * phase), c = std::cos(kTau * phase);
    m.stride = s * amount;
    m.liftNear = std::max(0.0f, c) * amount;
    m.liftFar = std::max(0.0f, -c) * amount;
    m.bob = std::fabs(c) > 0.7f ? -1 : 0; // highest while one leg passes the other
    m.flap = c;
    m.squash = 0.14f * c;
}

// ---- blobs

void PaintBlob(Cells& g, const Motion& m) {
    const float w = float(g.W()), h = float(g.H());
    const float feet = h - 1.5f;
    const float rx = w * 0.42f * (1 + m.squash), ry = h * 0.4f * (1 - m.squash);
    const float cx = w / 2, cy = feet - ry + 1 + float(m.bob);
    // Seen from the front or back the jelly sways from side to side as it creeps.
    const float dir = m.facing == 1 ? 1.0f + m.stride * 0.6f : std::round(m.stride * 1.2f);
    g.Ball(cx + dir, cy, rx, ry, kMain);
    // A flat, wide base where the slime touches the ground.
    if (m.bob == 0) g.Ellipse(cx, feet - 1.5f, rx * 1.05f, 2.2f, kMain, 1);
    g.Ellipse(cx + dir, cy + ry * 0.55f, rx * 0.82f, ry * 0.35f, kTrim);
    // Bubbles inside the jelly and a bright glint.
    g.Ellipse(cx + rx * 0.35f, cy + ry * 0.1f, 1.2f, 1.2f, kMain, 1);
    g.Ellipse(cx - rx * 0.1f, cy + ry * 0.3f, 0.9f, 0.9f, kMain, 1);
    g.Set(int(cx - rx * 0.55f), int(cy - ry * 0.45f), kEye);
    if (m.facing == 2) return; // seen from behind: no face
    const float ey = cy - ry * 0.15f;
    auto eye = [&](float ex) {
        if (m.eyesShut) {
            g.Rect(int(ex) - 1, int(ey) + 1, int(ex) + 1, int(ey) + 1, kPupil);
            return;
        }
        g.Rect(int(ex) - 1, int(ey) - 1, int(ex) + 1, int(ey) + 1, kEye);
        g.Rect(int(ex) + (m.facing == 1 ? 1 : 0), int(ey), int(ex) + (m.facing == 1 ? 1 : 0), int(ey) + 1,
               kPupil);
    };
    if (m.facing == 0) {
        eye(cx - rx * 0.35f);
        eye(cx + rx * 0.35f);
        if (m.mouthOpen) g.Rect(int(cx) - 2, int(ey) + 3, int(cx) + 1, int(ey) + 4, kMouth);
    } else {
        eye(cx + rx * 0.45f);
        if (m.mouthOpen) g.Rect(int(cx + rx * 0.5f), int(ey) + 3, int(cx + rx * 0.8f), int(ey) + 4, kMouth);
    }
}

// ---- four-legged beasts

void BeastLeg(Cells& g, float hipX, float hipY, float footX, float footY, float radius, int tone, bool front) {
    Cells part = g.Blank();
    // A little backward knee on the hind legs, forward on the front ones.
    const float kneeX = (hipX + footX) / 2 + (front ? 0.6f : -0.9f), kneeY = (hipY + footY) / 2;
    part.Segment(hipX, hipY, kneeX, kneeY, radius * 1.25f, kMain, tone);
    part.Segment(kneeX, kneeY, footX, footY - 0.5f, radius, kMain, tone);
    part.Rect(int(footX), int(footY), int(footX) + 1, int(footY), kTrim, tone);
    g.Stamp(part, true);
}

void PaintBeastSide(Cells& g, const Motion& m) {
    const float w = float(g.W()), h = float(g.H());
    const float feet = h - 2;
    const float rx = w * 0.27f, ry = h * 0.2f;
    const float cx = w * 0.44f, cy = h * 0.52f + float(m.bob);
    const float legR = std::max(0.9f, w * 0.035f), reach = w * 0.08f, lift = h * 0.1f;
    const float hindX = cx - rx * 0.6f, foreX = cx + rx * 0.65f, legTop = cy + ry * 0.3f;
    // Far legs first, in shade; a trot moves the diagonal pairs together.
    BeastLeg(g, hindX + 1, legTop, hindX + 1 - m.stride * reach, feet - m.liftNear * lift, legR, 1, false);
    BeastLeg(g, foreX + 1, legTop, foreX + 1 + m.stride * reach, feet - m.liftFar * lift, legR, 1, true);
    // Tail, wagging as it runs.
    const float tailX = cx - rx * 0.95f, tailY = cy - ry * 0.3f;
    g.Segment(tailX, tailY, tailX - w * 0.16f, tailY - h * 0.12f + m.stride * 1.5f, 1.4f, kMain, 1);
    g.Set(int(tailX - w * 0.16f), int(tailY - h * 0.12f + m.stride * 1.5f), kBelly);
    // Body: the chest is deeper than the hindquarters.
    g.Ball(cx, cy, rx, ry, kMain);
    g.Ball(cx + rx * 0.55f, cy - ry * 0.1f, rx * 0.55f, ry * 1.15f, kMain);
    g.Ellipse(cx + rx * 0.2f, cy + ry * 0.6f, rx * 0.7f, ry * 0.35f, kBelly);
    g.Ellipse(cx - rx * 0.1f, cy - ry * 0.75f, rx * 0.75f, ry * 0.3f, kTrim); // a darker saddle
    BeastLeg(g, hindX, legTop, hindX + m.stride * reach, feet - m.liftFar * lift, legR, 0, false);
    BeastLeg(g, foreX, legTop, foreX - m.stride * reach, feet - m.liftNear * lift, legR, 0, true);
    // Head, a little ahead of the chest, with a snout, an ear and an eye.
    const float hx = cx + rx + w * 0.02f + float(m.lean), hy = cy - ry * 0.95f;
    const float hr = std::max(2.5f, h * 0.16f);
    Cells head = g.Blank();
    head.Ball(hx, hy, hr, hr * 0.95f, kMain);
    const float jaw = m.mouthOpen ? 1.5f : 0.0f;
    head.Ellipse(hx + hr * 1.15f, hy + hr * 0.4f - jaw * 0.3f, hr * 0.95f, hr * 0.48f, kMain);
    if (m.mouthOpen) {
        head.Ellipse(hx + hr * 0.9f, hy + hr * 0.95f, hr * 0.6f, hr * 0.3f, kMain, 1);
        head.Rect(int(hx + hr * 0.7f), int(hy + hr * 0.6f), int(hx + hr * 1.6f), int(hy + hr * 0.7f), kMouth);
    }
    head.Set(int(hx + hr * 2.0f), int(hy + hr * 0.2f), kPupil); // nose
    head.Polygon({{hx - hr * 0.7f, hy - hr * 0.4f}, {hx - hr * 0.35f, hy - hr * 1.6f}, {hx + hr * 0.2f, hy - hr * 0.6f}},
                 kMain);
    head.Set(int(hx - hr * 0.15f), int(hy - hr * 1.1f), kTrim, 1); // inside the ear
    if (m.eyesShut)
        head.Rect(int(hx + hr * 0.2f), int(hy), int(hx + hr * 0.6f), int(hy), kPupil);
    else {
        head.Set(int(hx + hr * 0.4f), int(hy - hr * 0.15f), kEye);
        head.Set(int(hx + hr * 0.4f) + 1, int(hy - hr * 0.15f), kPupil);
    }
    g.Stamp(head, true);
}

void PaintBeastFront(Cells& g, const Motion& m) {
    const float w = float(g.W()), h = float(g.H());
    const bool back = m.facing == 2;
    const float feet = h - 2, cx = w / 2;
    const float lift = h * 0.12f;
    const float legR = std::max(0.9f, w * 0.04f);
    const float chestY = h * 0.62f + float(m.bob);
    // Legs: the near pair steps alternately; the pair behind peeks out in shade.
    for (int side : {-1, 1}) {
        const float x = cx + float(side) * w * 0.14f;
        const float up = (side < 0 ? m.liftNear : m.liftFar) * lift;
        g.Segment(x - float(side) * 1.0f, chestY + 1, x - float(side) * 1.0f, feet - up * 0.4f - 1, legR, kMain,
                  1);
        Cells leg = g.Blank();
        leg.Segment(x, chestY, x, feet - up - 0.5f, legR * 1.2f, kMain);
        leg.Rect(int(x) - 1, int(feet - up), int(x) + 1, int(feet - up), kTrim);
        g.Stamp(leg, true);
    }
    if (back) {
        // Hindquarters and a wagging tail, the head beyond them.
        g.Ball(cx, h * 0.42f + float(m.bob), w * 0.2f, h * 0.2f, kMain, 0);
        g.Ball(cx, chestY - 1, w * 0.28f, h * 0.2f, kMain);
        g.Ellipse(cx, chestY - h * 0.1f, w * 0.22f, h * 0.06f, kTrim);
        g.Segment(cx, chestY - 2, cx + m.stride * w * 0.12f, chestY - h * 0.3f, 1.5f, kMain, 1);
        for (int side : {-1, 1})
            g.Polygon({{cx + float(side) * w * 0.05f, h * 0.32f + float(m.bob)},
                       {cx + float(side) * w * 0.2f, h * 0.08f + float(m.bob)},
                       {cx + float(side) * w * 0.2f, h * 0.36f + float(m.bob)}},
                      kMain, 1);
        return;
    }
    g.Ball(cx, chestY, w * 0.24f, h * 0.22f, kMain);
    g.Ellipse(cx, chestY + h * 0.06f, w * 0.12f, h * 0.12f, kBelly);
    // Head in front of the chest.
    const float hy = h * 0.36f + float(m.bob), hr = std::max(3.0f, w * 0.2f);
    Cells head = g.Blank();
    for (int side : {-1, 1})
        head.Polygon({{cx + float(side) * hr * 0.3f, hy - hr * 0.5f},
                      {cx + float(side) * hr * 1.0f, hy - hr * 1.7f},
                      {cx + float(side) * hr * 1.05f, hy - hr * 0.2f}},
                     kMain);
    head.Ball(cx, hy, hr, hr * 0.85f, kMain);
    head.Ellipse(cx, hy + hr * 0.55f, hr * 0.5f, hr * 0.4f, kBelly);
    head.Rect(int(cx) - 1, int(hy + hr * 0.3f), int(cx), int(hy + hr * 0.3f), kPupil); // nose
    if (m.mouthOpen) head.Rect(int(cx) - 1, int(hy + hr * 0.75f), int(cx), int(hy + hr * 0.9f), kMouth);
    for (int side : {-1, 1}) {
        const int ex = int(cx + float(side) * hr * 0.45f) - (side < 0 ? 0 : 0);
        if (m.eyesShut)
            head.Set(ex, int(hy - hr * 0.1f), kPupil);
        else {
            head.Set(ex, int(hy - hr * 0.2f), kEye);
            head.Set(ex, int(hy - hr * 0.2f) + 1, kPupil);
        }
        head.Set(int(cx + float(side) * hr * 0.85f), int(hy - hr * 1.15f), kTrim, 1);
    }
    g.Stamp(head, true);
}

// ---- people, imps, ogres and knights

struct Figure {
    float cx = 0;
    float feet = 0, hip = 0, shoulder = 0;
    float headY = 0, headR = 0;
    float half = 0; // half the shoulders' width
    float legR = 0, armR = 0;
};

Figure MakeFigure(const MonsterLook& look, const Motion& m, int w, int h) {
    Figure f;
    f.cx = float(w) / 2;
    f.feet = float(h) - 2;
    const float scale = float(h);
    f.headR = look.club ? scale * 0.11f : look.horns ? scale * 0.16f : scale * 0.13f;
    const float legLen = look.club ? scale * 0.26f : look.horns ? scale * 0.24f : scale * 0.28f;
    const float torso = look.club ? scale * 0.32f : scale * 0.26f;
    f.hip = f.feet - legLen + float(m.bob);
    f.shoulder = f.hip - torso;
    f.headY = f.shoulder - f.headR * (look.club ? 0.55f : 0.85f);
    f.half = look.club ? float(w) * 0.3f : float(w) * 0.22f;
    f.legR = std::max(1.0f, float(w) * (look.club ? 0.07f : 0.05f));
    f.armR = std::max(0.9f, float(w) * (look.club ? 0.06f : 0.04f));
    return f;
}

// Clothing and skin by part.
struct Dress {
    uint8_t body, legs, arms, hands, feet, head;
};

Dress DressOf(const MonsterLook& look) {
    if (look.helmet) return {kMetal, kMetal, kMetal, kMetal, kTrim, kMetal};
    if (look.horns) return {kSkin, kSkin, kSkin, kSkin, kSkin, kSkin};
    if (look.club) return {kTrim, kSkin, kSkin, kSkin, kSkin, kSkin};
    return {kMain, kTrim, kMain, kSkin, kWood, kSkin};
}

// What the hand holds, drawn along a direction from the hand.
void HeldThing(Cells& g, const MonsterLook& look, float hx, float hy, float angle, int tone, float size) {
    const float a = angle * std::numbers::pi_v<float> / 180.0f;
    const float dx = std::sin(a), dy = -std::cos(a);
    if (look.club) {
        const float len = size * 0.55f;
        Cells part = g.Blank();
        part.Segment(hx - dx * 1.5f, hy - dy * 1.5f, hx + dx * len, hy + dy * len, 1.2f, kWood, tone);
        part.Ball(hx + dx * len, hy + dy * len, 2.8f, 2.8f, kWood, tone);
        part.Set(int(hx + dx * len + 1), int(hy + dy * len - 2), kHorn); // a stud
        g.Stamp(part, true);
    } else if (look.helmet) {
        const float len = size * (std::fabs(dx) < 0.3f ? 0.36f : 0.45f); // upright it stays inside the frame
        Cells part = g.Blank();
        part.Segment(hx + dx * 2, hy + dy * 2, hx + dx * len, hy + dy * len, 0.75f, kMetal, tone - 1);
        part.Segment(hx - dy * 2.2f, hy + dx * 2.2f, hx + dy * 2.2f, hy - dx * 2.2f, 0.7f, kWood, tone);
        g.Stamp(part, true);
    } else if (look.candle) {
        g.Rect(int(hx), int(hy) - 3, int(hx) + 1, int(hy), kWax, tone);
        g.Set(int(hx), int(hy) - 4, kPupil);
        g.Ellipse(float(int(hx)) + 1.0f, hy - 5.5f, 1.3f, 2.0f, kFlame);
        g.Set(int(hx), int(hy - 7), kEye); // the bright tip
    }
}

void PaintHumanoidSide(Cells& g, const MonsterLook& look, const Motion& m) {
    const Figure f = MakeFigure(look, m, g.W(), g.H());
    const Dress d = DressOf(look);
    const float reach = float(g.W()) * 0.12f, lift = float(g.H()) * 0.06f;
    const float sx = f.cx + float(m.lean) * 0.5f;
    const float armLen = (f.hip - f.shoulder) * 0.95f;
    auto leg = [&](float forward, float up, int tone) {
        Cells part = g.Blank();
        const float fx = f.cx + forward * reach, fy = f.feet - up * lift;
        const float kx = (f.cx + fx) / 2 + 0.8f, ky = (f.hip + fy) / 2 - up * 0.5f;
        part.Segment(f.cx, f.hip, kx, ky, f.legR, d.legs, tone);
        part.Segment(kx, ky, fx, fy - 1, f.legR * 0.9f, d.legs, tone);
        part.Rect(int(fx) - 1, int(fy), int(fx) + 2, int(fy), d.feet, tone);
        g.Stamp(part, true);
    };
    auto arm = [&](float swing, int tone, bool front) {
        Cells part = g.Blank();
        float hx = sx + swing * reach, hy = f.shoulder + armLen;
        if (m.armsUp) hx = sx + float(g.W()) * 0.2f, hy = f.shoulder + 1;
        part.Segment(sx, f.shoulder + 1, hx, hy, f.armR, d.arms, tone);
        part.Ellipse(hx, hy, f.armR * 1.1f + 0.3f, f.armR * 1.1f + 0.3f, d.hands, tone);
        if (front) HeldThing(part, look, hx, hy, m.weapon, tone, float(g.H()));
        g.Stamp(part, true);
    };
    // Far side first, in shade.
    if (!look.robe) leg(-m.stride, m.liftFar, 1);
    arm(m.stride * 0.8f, 1, false);
    if (look.horns) // a thin tail with a barb
        g.Segment(f.cx - 2, f.hip, f.cx - float(g.W()) * 0.35f, f.hip - 3 + m.stride * 2, 0.7f, kSkin, 1);
    if (!look.robe) leg(m.stride, m.liftNear, 0);
    // Body.
    Cells body = g.Blank();
    const float back = f.half * 0.75f;
    if (look.robe) {
        body.Polygon({{sx - back, f.shoulder}, {sx + back, f.shoulder}, {f.cx + back + 2 + m.stride, f.feet},
                      {f.cx - back - 2 + m.stride, f.feet}},
                     d.body);
        body.Rect(int(f.cx - back - 1 + m.stride), int(f.feet) - 1, int(f.cx + back + 1 + m.stride), int(f.feet),
                  kTrim);
        body.Rect(int(sx + back) - 1, int(f.shoulder) + 2, int(sx + back) - 1, int(f.feet) - 2, kTrim);
    } else {
        body.Polygon({{sx - back, f.shoulder}, {sx + back, f.shoulder}, {f.cx + back + 0.5f, f.hip + 1},
                      {f.cx - back - 0.5f, f.hip + 1}},
                     d.body);
        body.Ball(sx, f.shoulder + (f.hip - f.shoulder) * 0.35f, back, (f.hip - f.shoulder) * 0.5f, d.body);
        body.Rect(int(f.cx - back), int(f.hip) - 1, int(f.cx + back), int(f.hip), look.helmet ? kTrim : kTrim, 1);
        if (look.helmet) // the tabard over the mail
            body.Rect(int(sx) - 1, int(f.shoulder) + 1, int(sx) + 2, int(f.hip) + 2, kTrim);
    }
    g.Stamp(body, true);
    // Head.
    Cells head = g.Blank();
    const float hx = sx + 1, hy = f.headY;
    head.Ball(hx, hy, f.headR, f.headR, d.head);
    if (look.helmet) {
        head.Rect(int(hx), int(hy), int(hx + f.headR), int(hy), kPupil); // visor slit
        head.Segment(hx - 1, hy - f.headR, hx - f.headR - 2, hy - f.headR - 2 + m.stride, 1.0f, kTrim);
    } else if (look.horns) {
        head.Polygon({{hx - 1, hy - f.headR * 0.6f}, {hx - f.headR * 0.6f, hy - f.headR * 2.0f},
                      {hx + 1.5f, hy - f.headR * 0.9f}},
                     kHorn);
        head.Polygon({{hx - f.headR, hy - 1}, {hx - f.headR * 1.9f, hy - 2.5f}, {hx - f.headR, hy + 1}}, kSkin,
                     1); // pointed ear
    } else if (look.club) {
        head.Rect(int(hx), int(hy) - 2, int(hx + f.headR), int(hy) - 2, kSkin, 1); // heavy brow
        head.Set(int(hx + f.headR) - 1, int(hy + f.headR * 0.5f), kHorn);          // tusk
    } else if (look.robe) {
        head.Ellipse(hx - 1, hy - f.headR * 0.3f, f.headR * 1.1f, f.headR * 0.9f, kMain, 1); // hood
        head.Ellipse(hx + 1.5f, hy + 0.5f, f.headR * 0.7f, f.headR * 0.75f, kSkin);
    } else {
        head.Ellipse(hx - 1, hy - f.headR * 0.4f, f.headR * 1.0f, f.headR * 0.7f, kTrim); // hair
        head.Ellipse(hx - f.headR * 0.6f, hy + 0.5f, f.headR * 0.45f, f.headR * 0.7f, kTrim);
    }
    if (!look.helmet) {
        const int ex = int(hx + f.headR * 0.45f), ey = int(hy);
        if (m.eyesShut)
            head.Set(ex, ey, kPupil);
        else {
            head.Set(ex, ey, kEye);
            head.Set(ex + 1, ey, kPupil);
        }
        if (m.mouthOpen) head.Set(int(hx + f.headR * 0.7f), int(hy + f.headR * 0.55f), kMouth);
        head.Set(int(hx + f.headR) + (look.horns ? 0 : 0), ey + 1, d.head); // nose
    }
    g.Stamp(head, true);
    arm(-m.stride * 0.8f, 0, true);
}

void PaintHumanoidFront(Cells& g, const MonsterLook& look, const Motion& m) {
    const Figure f = MakeFigure(look, m, g.W(), g.H());
    const Dress d = DressOf(look);
    const bool back = m.facing == 2;
    const float lift = float(g.H()) * 0.07f;
    const float armLen = (f.hip - f.shoulder) * 0.95f;
    // Seen from behind, what the hand holds is in front of him and mostly hidden.
    auto handThing = [&](Cells& part, float hx, float hy) {
        const float angle = m.armsUp ? (back ? 20.0f : -20.0f) : (look.club ? -25.0f : 0.0f);
        if (!look.candle || !back) HeldThing(part, look, hx, hy, angle, back ? 1 : 0, float(g.H()));
    };
    // The hand that holds something is on the figure's right (the picture's left seen from the front).
    const int holdSide = back ? 1 : -1;
    auto arm = [&](int side, float swing) {
        Cells part = g.Blank();
        const float ax = f.cx + float(side) * (f.half + f.armR * 0.6f);
        float hx = ax + float(side) * 0.5f, hy = f.shoulder + armLen + swing;
        if (m.armsUp) hx = ax + float(side) * 1.5f, hy = f.shoulder - f.headR * 1.2f;
        part.Segment(ax, f.shoulder + 1.5f, hx, hy, f.armR, d.arms);
        part.Ellipse(hx, hy, f.armR + 0.6f, f.armR + 0.6f, d.hands);
        if (side == holdSide) handThing(part, hx, hy);
        g.Stamp(part, true);
    };
    if (back && look.club) { // the club is carried in front, so its top shows over the shoulder
        Cells part = g.Blank();
        HeldThing(part, look, f.cx + f.half, f.shoulder + 2, -20, 1, float(g.H()));
        g.Stamp(part, true);
    }
    // Legs.
    if (!look.robe)
        for (int side : {-1, 1}) {
            Cells part = g.Blank();
            const float up = (side < 0 ? m.liftNear : m.liftFar) * lift;
            const float x = f.cx + float(side) * f.half * 0.45f;
            part.Segment(x, f.hip, x, f.feet - up - 1, f.legR, d.legs);
            part.Rect(int(x - f.legR), int(f.feet - up), int(x + f.legR), int(f.feet - up), d.feet);
            g.Stamp(part, true);
        }
    if (look.horns && back) g.Segment(f.cx, f.hip, f.cx + m.stride * 3, f.feet - 1, 0.7f, kSkin, 1);
    // Body.
    Cells body = g.Blank();
    if (look.robe) {
        body.Polygon({{f.cx - f.half, f.shoulder}, {f.cx + f.half, f.shoulder}, {f.cx + f.half + 2, f.feet},
                      {f.cx - f.half - 2, f.feet}},
                     d.body);
        body.Rect(int(f.cx - f.half - 1), int(f.feet) - 1, int(f.cx + f.half + 1), int(f.feet), kTrim);
        if (!back) body.Rect(int(f.cx) - 1, int(f.shoulder) + 1, int(f.cx), int(f.feet) - 2, kTrim);
        // The hem sways with the steps.
        body.Set(int(f.cx - f.half - 2 + m.stride), int(f.feet), kTrim);
    } else {
        body.Polygon({{f.cx - f.half, f.shoulder}, {f.cx + f.half, f.shoulder}, {f.cx + f.half * 0.85f, f.hip + 1},
                      {f.cx - f.half * 0.85f, f.hip + 1}},
                     d.body);
        body.Ball(f.cx, f.shoulder + (f.hip - f.shoulder) * 0.3f, f.half, (f.hip - f.shoulder) * 0.45f, d.body);
        body.Rect(int(f.cx - f.half * 0.85f), int(f.hip) - 1, int(f.cx + f.half * 0.85f), int(f.hip), kTrim, 1);
        if (look.helmet && !back) // tabard with a pale cross
            body.Rect(int(f.cx) - 2, int(f.shoulder) + 1, int(f.cx) + 1, int(f.hip) + 2, kTrim);
        if (look.helmet && !back) body.Rect(int(f.cx) - 1, int(f.shoulder) + 2, int(f.cx), int(f.shoulder) + 5, kHorn);
        if (look.club && !back) // a belly over the belt
            body.Ellipse(f.cx, f.hip - 3, f.half * 0.6f, 2.5f, kSkin);
    }
    g.Stamp(body, true);
    // Head.
    Cells head = g.Blank();
    const float hx = f.cx, hy = f.headY;
    if (look.horns)
        for (int side : {-1, 1}) {
            head.Polygon({{hx + float(side) * f.headR * 0.3f, hy - f.headR * 0.7f},
                          {hx + float(side) * f.headR * 1.2f, hy - f.headR * 2.0f},
                          {hx + float(side) * f.headR * 0.9f, hy - f.headR * 0.4f}},
                         kHorn);
            head.Polygon({{hx + float(side) * f.headR * 0.8f, hy - 1}, {hx + float(side) * f.headR * 1.7f, hy - 2.5f},
                          {hx + float(side) * f.headR * 0.8f, hy + 1.5f}},
                         kSkin, 1);
        }
    head.Ball(hx, hy, f.headR, f.headR, d.head);
    if (look.helmet) {
        if (!back) head.Rect(int(hx - f.headR * 0.7f), int(hy), int(hx + f.headR * 0.6f), int(hy), kPupil);
        head.Rect(int(hx) - 1, int(hy - f.headR) - 2, int(hx), int(hy - f.headR), kTrim); // plume
    } else if (look.robe) {
        head.Ellipse(hx, hy - f.headR * 0.2f, f.headR * 1.15f, f.headR * 1.05f, kMain, 1);
        if (!back) head.Ellipse(hx, hy + 0.8f, f.headR * 0.7f, f.headR * 0.75f, kSkin);
    } else if (!look.horns && !look.club) {
        head.Ellipse(hx, hy - f.headR * 0.45f, f.headR * 1.05f, f.headR * 0.65f, kTrim);
        if (back) head.Ellipse(hx, hy, f.headR, f.headR * 0.9f, kTrim);
    }
    if (!back && !look.helmet) {
        const int ey = int(hy + (look.robe ? 0.8f : 0.2f));
        for (int side : {-1, 1}) {
            const int ex = int(hx + float(side) * f.headR * 0.45f) - (side > 0 ? 1 : 0);
            if (m.eyesShut)
                head.Set(ex, ey, kPupil);
            else {
                head.Set(ex, ey - 1, kEye);
                head.Set(ex, ey, kPupil);
            }
        }
        if (look.club) {
            head.Rect(int(hx - f.headR * 0.7f), ey - 2, int(hx + f.headR * 0.6f), ey - 2, kSkin, 1); // brow
            head.Set(int(hx) - 2, ey + 3, kHorn); // tusks
            head.Set(int(hx) + 1, ey + 3, kHorn);
        }
        if (m.mouthOpen) head.Rect(int(hx) - 1, ey + 2, int(hx), ey + 2, kMouth);
    }
    g.Stamp(head, true);
    // Arms swing against the legs.
    arm(-1, m.stride * 1.2f);
    arm(1, -m.stride * 1.2f);
}

// ---- flyers

void PaintFlyer(Cells& g, const Motion& m) {
    const float w = float(g.W()), h = float(g.H());
    const float cx = w / 2, cy = h * 0.48f + float(m.bob);
    if (m.folded) {
        // Hanging by its feet, wrapped in its wings, head down.
        g.Segment(cx - 1, 0, cx - 1, cy - h * 0.3f, 0.6f, kPupil);
        g.Segment(cx + 1, 0, cx + 1, cy - h * 0.3f, 0.6f, kPupil);
        g.Ball(cx, cy, w * 0.17f * (1 + m.squash * 0.3f), h * 0.36f, kTrim);
        g.Segment(cx, cy - h * 0.3f, cx, cy + h * 0.25f, 0.5f, kTrim, 1); // the fold between the wings
        g.Ball(cx, cy + h * 0.3f, w * 0.1f, h * 0.12f, kMain);
        for (int side : {-1, 1})
            g.Polygon({{cx + float(side) * 1.0f, cy + h * 0.36f}, {cx + float(side) * w * 0.12f, cy + h * 0.5f},
                       {cx + float(side) * w * 0.1f, cy + h * 0.32f}},
                      kMain, 1);
        if (m.facing != 2 && !m.eyesShut) g.Set(int(cx) - 1, int(cy + h * 0.3f), kEye);
        return;
    }
    const bool side = m.facing == 1;
    const float span = side ? w * 0.34f : w * 0.48f;
    const float tipY = cy + m.flap * h * 0.32f - h * 0.05f;
    auto wing = [&](int dir, int tone) {
        Cells part = g.Blank();
        const float sx = cx + float(dir) * 1.5f, sy = cy - h * 0.12f;
        const float tx = cx + float(dir) * span, ty = tipY;
        const float mx = cx + float(dir) * span * 0.55f, my = (sy + ty) / 2 - h * 0.08f;
        // The membrane between the fingers, scalloped along its lower edge.
        part.Polygon({{sx, sy}, {mx, my}, {tx, ty}, {cx + float(dir) * span * 0.75f, ty + h * 0.16f},
                      {cx + float(dir) * span * 0.5f, cy + h * 0.12f},
                      {cx + float(dir) * span * 0.25f, cy + h * 0.2f}, {sx, cy + h * 0.14f}},
                     kTrim, tone);
        part.Segment(sx, sy, mx, my, 0.6f, kMain, tone);
        part.Segment(mx, my, tx, ty, 0.5f, kMain, tone);
        part.Segment(mx, my, cx + float(dir) * span * 0.5f, cy + h * 0.1f, 0.4f, kMain, tone + 1);
        g.Stamp(part, true);
    };
    if (side) {
        wing(-1, 1);
    } else {
        wing(-1, 0);
        wing(1, 0);
    }
    Cells body = g.Blank();
    body.Ball(cx, cy, w * 0.13f, h * 0.24f, kMain);
    const float hy = cy - h * 0.2f, hx = cx + (side ? 2.0f : 0.0f);
    body.Ball(hx, hy, w * 0.12f, h * 0.17f, kMain);
    for (int dir : {-1, 1}) {
        if (side && dir < 0) continue;
        const float ex = side ? hx - 1.5f : hx + float(dir) * w * 0.07f;
        body.Polygon({{ex - 1.2f, hy - h * 0.1f}, {ex + float(dir) * 0.8f, hy - h * 0.38f}, {ex + 1.5f, hy - h * 0.08f}},
                     kMain);
    }
    if (m.facing != 2) {
        const int ey = int(hy - 0.5f);
        if (side) {
            body.Set(int(hx + 1.5f), ey, kEye);
            if (m.mouthOpen) body.Set(int(hx + 2.5f), ey + 2, kEye);
        } else {
            body.Set(int(hx) - 2, ey, kEye);
            body.Set(int(hx) + 1, ey, kEye);
            if (m.mouthOpen) { // fangs
                body.Rect(int(hx) - 1, ey + 2, int(hx), ey + 3, kMouth);
                body.Set(int(hx) - 1, ey + 3, kEye);
                body.Set(int(hx), ey + 3, kEye);
            }
        }
    }
    g.Stamp(body, true);
    if (side) wing(1, 0);
    // Little clawed feet.
    g.Set(int(cx) - 1, int(cy + h * 0.26f), kPupil);
    g.Set(int(cx) + 1, int(cy + h * 0.26f), kPupil);
}

// ---- poses

struct FramePlan {
    Motion motion;
    float scaleX = 1, scaleY = 1;
    int shiftX = 0, shiftY = 0;
    Tint tint;
};

FramePlan Plan(const MonsterLook& look, Pose pose, int facing, int index, int count) {
    FramePlan p;
    Motion& m = p.motion;
    m.facing = facing == 3 ? 1 : facing;
    const float phase = count > 0 ? float(index) / float(count) : 0.0f;
    const float t = count > 1 ? float(index) / float(count - 1) : 1.0f;
    m.weapon = look.club ? -35.0f : 45.0f; // a club over the shoulder, a sword held ready
    switch (pose) {
    case Pose::Walk:
    case Pose::Pattern:
        // Frame 0 (also the picture of a monster that talks) has both feet on the ground; a flyer's frames
        // keep the wings' strokes down and up.
        Walk(m, look.plan == BodyPlan::Flyer ? phase : phase + 0.25f);
        break;
    case Pose::Flee:
        Walk(m, phase, 1.2f);
        m.armsUp = true;
        m.mouthOpen = true;
        m.weapon = 30;
        break;
    case Pose::Attack: {
        // Crouch, spring, strike, land.
        const int step = count > 1 ? std::min(3, index * 4 / count) : 2;
        static const int kBob[4] = {1, -3, -2, 0};
        static const float kWeapon[4] = {-60, -10, 70, 120};
        static const float kSquash[4] = {0.22f, -0.2f, -0.12f, 0.12f};
        m.bob = kBob[step];
        m.weapon = kWeapon[step];
        m.squash = kSquash[step];
        m.flap = step % 2 ? -1.0f : 1.0f;
        m.mouthOpen = step > 0;
        m.armsUp = step < 2;
        m.lean = step >= 2 ? 2 : 0;
        m.stride = step == 2 ? 0.8f : step == 0 ? -0.3f : 0.0f;
        m.liftFar = step == 1 ? 0.6f : 0.0f;
        m.liftNear = step == 1 ? 0.6f : 0.0f;
        if (look.plan == BodyPlan::Beast && step == 1) m.stride = -1.0f; // legs tucked under in the leap
        break;
    }
    case Pose::Hurt:
        m.mouthOpen = true;
        m.eyesShut = true;
        m.flap = index % 2 ? -0.5f : 0.5f;
        p.tint = {index % 2 ? Rgb{255, 255, 255} : Rgb{255, 48, 36}, 0.55f};
        p.shiftX = index % 2 ? 1 : -1;
        p.shiftY = index % 2 ? 0 : -1;
        break;
    case Pose::Die:
        m.mouthOpen = true;
        m.eyesShut = true;
        m.flap = 1;
        p.scaleY = std::max(0.2f, 1.0f - 0.8f * t);
        p.scaleX = 1.0f + 0.35f * t;
        p.tint = {Rgb{70, 40, 60}, 0.15f + 0.5f * t};
        break;
    case Pose::Wait:
        m.folded = true;
        m.eyesShut = index % 2 == 0;
        m.squash = index % 2 ? 0.1f : -0.1f; // breathing
        break;
    }
    return p;
}

writers::Image16 PaintFrame(const MonsterLook& look, Pose pose, int facing, int index, int count) {
    const FramePlan plan = Plan(look, pose, facing, index, count);
    Cells g(look.width, look.height);
    if (facing == 3) g.MirrorLight();
    const Motion& m = plan.motion;
    switch (look.plan) {
    case BodyPlan::Blob:
        PaintBlob(g, m);
        break;
    case BodyPlan::Beast:
        if (m.facing == 1)
            PaintBeastSide(g, m);
        else
            PaintBeastFront(g, m);
        break;
    case BodyPlan::Humanoid:
        if (m.facing == 1)
            PaintHumanoidSide(g, look, m);
        else
            PaintHumanoidFront(g, look, m);
        break;
    case BodyPlan::Flyer:
        PaintFlyer(g, m);
        break;
    }
    if (facing == 3) g = g.Mirrored();
    if (plan.scaleX != 1 || plan.scaleY != 1 || plan.shiftX || plan.shiftY)
        g = g.Resampled(plan.scaleX, plan.scaleY, plan.shiftX, plan.shiftY);
    return Shade(g, MakePalette(look), plan.tint);
}

} // namespace

std::vector<writers::Image16> PaintMonsterSheet(const MonsterLook& look, Pose pose, int framesPerFacing) {
    std::vector<writers::Image16> frames;
    for (int facing = 0; facing < 4; ++facing)
        for (int i = 0; i < framesPerFacing; ++i)
            frames.push_back(PaintFrame(look, pose, facing, i, framesPerFacing));
    return frames;
}

std::vector<writers::Image16> PaintAppearAnimation(int frames) {
    std::vector<writers::Image16> out;
    const int size = 40;
    MonsterLook sparkLook;
    sparkLook.main[0] = 200, sparkLook.main[1] = 170, sparkLook.main[2] = 255;
    sparkLook.trim[0] = 255, sparkLook.trim[1] = 246, sparkLook.trim[2] = 200;
    const Palette palette = MakePalette(sparkLook);
    for (int f = 0; f < frames; ++f) {
        const float t = frames > 1 ? float(f) / float(frames - 1) : 1.0f;
        Cells g(size, size);
        // A ring of sparks that grows and turns, round a bright core that swells and fades.
        const float radius = 3 + 15 * t;
        const int sparks = 8;
        for (int i = 0; i < sparks; ++i) {
            const float a = kTau * float(i) / sparks + t * 2.0f;
            const float x = size / 2.0f + std::cos(a) * radius, y = size / 2.0f + std::sin(a) * radius;
            const float r = 2.4f - 1.3f * t;
            g.Ball(x, y, r, r, t < 0.5f ? kTrim : kMain);
        }
        const float core = 6 * std::sin(t * std::numbers::pi_v<float>);
        if (core > 0.8f) g.Ball(size / 2.0f, size / 2.0f, core, core, kTrim, -1);
        out.push_back(Shade(g, palette, {}));
    }
    return out;
}

std::vector<writers::Image16> PaintShadows(const MonsterLook& look) {
    std::vector<writers::Image16> out;
    for (int facing = 0; facing < 4; ++facing) {
        const bool side = facing == 1 || facing == 3;
        const int w = look.width, h = std::max(6, look.height / 4);
        writers::Image16 image(w, h, 0);
        const float rx = side ? w * 0.45f : w * 0.35f, ry = h * 0.45f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f - w / 2.0f) / rx, dy = (y + 0.5f - h / 2.0f) / ry;
                if (dx * dx + dy * dy <= 1) image.At(x, y) = writers::Rgb565(24, 24, 32);
            }
        out.push_back(image);
    }
    return out;
}

} // namespace kov::pipeline
