// Monster sheets: each frame is painted on a small pixel grid with hard edges and a dark outline so the
// creature reads on grass, stone and cave floors; poses then stretch, tint or flatten the painted body.
#include "pipeline/MonsterArt.h"

#include "pipeline/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kov::pipeline {
namespace {

using art::Rgb;

class Grid {
public:
    Grid(int w, int h) : w_(w), h_(h), px_(size_t(w * h)), set_(size_t(w * h), false) {}
    int W() const { return w_; }
    int H() const { return h_; }
    void Put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        px_[size_t(y * w_ + x)] = c;
        set_[size_t(y * w_ + x)] = true;
    }
    void Rect(int x0, int y0, int x1, int y1, Rgb c) { // inclusive
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, c);
    }
    void Ellipse(float cx, float cy, float rx, float ry, Rgb c) {
        if (rx <= 0 || ry <= 0) return;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1) Put(x, y, c);
            }
    }
    void Triangle(art::Point a, art::Point b, art::Point c, Rgb col) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                auto side = [&](art::Point p, art::Point q) {
                    return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
                };
                const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
                const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
                if (!(neg && pos)) Put(x, y, col);
            }
    }
    bool IsSet(int x, int y) const {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && set_[size_t(y * w_ + x)];
    }
    Rgb At(int x, int y) const { return px_[size_t(y * w_ + x)]; }

private:
    int w_, h_;
    std::vector<Rgb> px_;
    std::vector<bool> set_;
};

uint16_t To565(Rgb c) {
    auto ch = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    const uint16_t v = writers::Rgb565(ch(c.r), ch(c.g), ch(c.b));
    return v == 0 ? 0x0821 : v; // 0 is the transparent colour
}

// Pose adjustments applied when the grid becomes a frame.
struct Finish {
    float scaleX = 1, scaleY = 1; // about the bottom centre
    int shiftX = 0, shiftY = 0;
    Rgb tint{};
    float tintAmount = 0;
};

writers::Image16 ToImage(const Grid& g, const Finish& f) {
    const int w = g.W(), h = g.H();
    // Resample the painted grid through the pose's scale, then outline what is set.
    Grid out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float sx = (x + 0.5f - w / 2.0f - f.shiftX) / f.scaleX + w / 2.0f;
            const float sy = (y + 0.5f - h - f.shiftY) / f.scaleY + h;
            const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            if (g.IsSet(ix, iy)) out.Put(x, y, art::Mix(g.At(ix, iy), f.tint, f.tintAmount));
        }
    writers::Image16 image(w, h, 0);
    const Rgb outline = art::Mix(Rgb{26, 18, 24}, f.tint, f.tintAmount * 0.5f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (out.IsSet(x, y)) {
                image.At(x, y) = To565(out.At(x, y));
            } else if (out.IsSet(x + 1, y) || out.IsSet(x - 1, y) || out.IsSet(x, y + 1) ||
                       out.IsSet(x, y - 1)) {
                image.At(x, y) = To565(outline);
            }
        }
    return image;
}

Rgb Colour(const int c[3]) {
    return Rgb{float(c[0]), float(c[1]), float(c[2])};
}

struct Frame {
    int facing = 0; // 0 down, 1 right, 2 up, 3 left
    int step = 0;   // walking phase 0..3
    bool mouthOpen = false;
    bool armsUp = false;
    bool folded = false; // a resting flyer
};

const Rgb kEye{250, 245, 210};
const Rgb kPupil{20, 16, 30};
const Rgb kMouth{150, 30, 40};

void Eyes(Grid& g, int facing, float cx, float y, float spread, bool big) {
    const int r = big ? 1 : 0;
    if (facing == 2) return; // seen from behind
    auto eye = [&](float x) {
        g.Rect(int(x) - r, int(y) - r, int(x) + r, int(y) + r, kEye);
        g.Put(int(x) + (facing == 1 ? r : facing == 3 ? -r : 0), int(y) + r, kPupil);
    };
    if (facing == 0) {
        eye(cx - spread);
        eye(cx + spread);
    } else {
        eye(cx + (facing == 1 ? spread : -spread));
    }
}

void PaintBlob(Grid& g, const MonsterLook& look, const Frame& fr) {
    const float w = float(g.W()), h = float(g.H());
    const float squash = (fr.step % 2) ? 1.08f : 0.94f;
    const float ry = h * 0.36f / squash, rx = w * 0.44f * squash;
    const float cy = h - ry - 1;
    g.Ellipse(w / 2, cy, rx, ry, Colour(look.main));
    g.Ellipse(w / 2, cy + ry * 0.55f, rx * 0.9f, ry * 0.4f, Colour(look.trim));
    g.Ellipse(w / 2 - rx * 0.4f, cy - ry * 0.45f, rx * 0.22f, ry * 0.18f,
              art::Mix(Colour(look.main), {255, 255, 255}, 0.6f));
    Eyes(g, fr.facing, w / 2 + (fr.facing == 1 ? 2 : fr.facing == 3 ? -2 : 0), cy - 1, rx * 0.35f, true);
    if (fr.mouthOpen && fr.facing != 2)
        g.Rect(int(w / 2) - 2, int(cy + 3), int(w / 2) + 2, int(cy + 4), kMouth);
}

void PaintBeast(Grid& g, const MonsterLook& look, const Frame& fr) {
    const int w = g.W(), h = g.H();
    const Rgb body = Colour(look.main), dark = Colour(look.trim);
    const int lift = (fr.step % 2);
    if (fr.facing == 1 || fr.facing == 3) {
        const int dir = fr.facing == 1 ? 1 : -1;
        const float cx = w / 2.0f, cy = h * 0.55f - lift;
        // Legs: the near and far pairs swing against each other.
        const int swing = (fr.step % 2) ? 2 : -2;
        for (int i = 0; i < 2; ++i) {
            const int lx = int(cx + (i == 0 ? -w * 0.25f : w * 0.2f));
            g.Rect(lx + swing, int(cy), lx + swing + 1, h - 2, dark);
            g.Rect(lx - swing + 2, int(cy), lx - swing + 3, h - 2, body);
        }
        g.Ellipse(cx, cy, w * 0.32f, h * 0.2f, body);
        // Tail behind, head in front.
        g.Triangle({cx - dir * w * 0.28f, cy - 2}, {cx - dir * w * 0.48f, cy - h * 0.3f},
                   {cx - dir * w * 0.36f, cy + 1}, dark);
        const float hx = cx + dir * w * 0.3f, hy = cy - h * 0.18f;
        g.Ellipse(hx, hy, w * 0.15f, h * 0.16f, body);
        g.Ellipse(hx + dir * w * 0.12f, hy + 2, w * 0.09f, h * 0.08f, dark);                         // snout
        g.Triangle({hx - 3, hy - h * 0.1f}, {hx - 1, hy - h * 0.3f}, {hx + 1, hy - h * 0.1f}, dark); // ear
        Eyes(g, fr.facing, hx + dir * 1.0f, hy - 1, 2, false);
        if (fr.mouthOpen)
            g.Rect(int(hx + dir * w * 0.14f) - 1, int(hy + 4), int(hx + dir * w * 0.14f) + 1, int(hy + 5),
                   kMouth);
    } else {
        const bool front = fr.facing == 0;
        const float cx = w / 2.0f;
        const int swing = (fr.step % 2) ? 1 : -1;
        g.Rect(int(cx) - 6, h - 8 + swing, int(cx) - 4, h - 2 + swing, dark);
        g.Rect(int(cx) + 4, h - 8 - swing, int(cx) + 6, h - 2 - swing, dark);
        g.Ellipse(cx, h * 0.6f - lift, w * 0.26f, h * 0.3f, body);
        const float hy = front ? h * 0.42f - lift : h * 0.3f - lift;
        if (!front) g.Triangle({cx, h * 0.8f}, {cx - 2, h - 1.0f}, {cx + 3, h - 2.0f}, dark); // tail
        g.Ellipse(cx, hy, w * 0.2f, h * 0.2f, body);
        g.Triangle({cx - w * 0.2f, hy - 2}, {cx - w * 0.16f, hy - h * 0.28f}, {cx - w * 0.06f, hy - 4}, dark);
        g.Triangle({cx + w * 0.2f, hy - 2}, {cx + w * 0.16f, hy - h * 0.28f}, {cx + w * 0.06f, hy - 4}, dark);
        if (front) {
            g.Ellipse(cx, hy + 3, w * 0.09f, h * 0.07f, dark);
            Eyes(g, 0, cx, hy - 1, 3, false);
            if (fr.mouthOpen) g.Rect(int(cx) - 1, int(hy + 5), int(cx) + 1, int(hy + 6), kMouth);
        }
    }
}

void PaintHumanoid(Grid& g, const MonsterLook& look, const Frame& fr) {
    const int w = g.W(), h = g.H();
    const float cx = w / 2.0f;
    const Rgb body = Colour(look.main), trim = Colour(look.trim);
    const Rgb skin = look.horns    ? art::Mix(body, {255, 120, 90}, 0.3f)
                     : look.helmet ? Rgb{170, 175, 190}
                     : look.club   ? Rgb{150, 170, 110}
                                   : Rgb{236, 190, 150};
    const bool side = fr.facing == 1 || fr.facing == 3;
    const int dir = fr.facing == 3 ? -1 : 1;
    const int head = std::max(4, h / 6);
    const int shoulder = 2 * head + 1, hip = int(h * 0.66f);
    const int half = std::max(3, w / 4);
    const int swing = fr.step % 4 == 1 ? 2 : fr.step % 4 == 3 ? -2 : 0;
    // Legs (or a robe).
    if (look.robe) {
        g.Rect(int(cx) - half, shoulder, int(cx) + half, h - 1, body);
        g.Rect(int(cx) - half - 1, hip, int(cx) + half + 1, h - 1, body);
        g.Rect(int(cx) - 1, shoulder + 1, int(cx), h - 1, trim);
    } else {
        const Rgb legs = art::Scale(trim, 0.8f);
        if (side) {
            g.Rect(int(cx) - 2 + swing, hip, int(cx) + swing, h - 1, legs);
            g.Rect(int(cx) - swing, hip, int(cx) + 2 - swing, h - 1, art::Scale(legs, 0.8f));
        } else {
            g.Rect(int(cx) - half + 1, hip, int(cx) - 1, h - 1 - std::max(0, swing), legs);
            g.Rect(int(cx) + 1, hip, int(cx) + half - 1, h - 1 - std::max(0, -swing), legs);
        }
        g.Rect(int(cx) - (side ? half - 1 : half), shoulder, int(cx) + (side ? half - 1 : half), hip, body);
        g.Rect(int(cx) - half, hip - 2, int(cx) + half, hip - 1, trim); // belt
    }
    // Arms: held up when fleeing or striking, swinging otherwise.
    const int armTop = fr.armsUp ? shoulder - head : shoulder + 1;
    const int armBottom = fr.armsUp ? shoulder + 2 : hip - 1;
    const Rgb sleeve = art::Scale(body, 0.8f);
    if (side) {
        g.Rect(int(cx) + dir * swing - 1, armTop, int(cx) + dir * swing + 1, armBottom, sleeve);
    } else {
        g.Rect(int(cx) - half - 2, armTop + (fr.armsUp ? 0 : swing / 2), int(cx) - half - 1, armBottom,
               sleeve);
        g.Rect(int(cx) + half + 1, armTop - (fr.armsUp ? 0 : swing / 2), int(cx) + half + 2, armBottom,
               sleeve);
    }
    // What the hand holds.
    const int handX = side ? int(cx) + dir * (swing + 2) : int(cx) + half + 2;
    if (look.club) {
        const int top = fr.armsUp ? 0 : armBottom - head * 2;
        g.Rect(handX, top, handX + 2, armBottom + 1, Rgb{120, 80, 45});
        g.Ellipse(handX + 1.5f, float(top + 2), 3, 3, Rgb{100, 66, 38});
    }
    if (look.helmet) { // a sword held upright, or struck forward
        if (fr.armsUp && side)
            g.Rect(handX, armTop - 1, handX + dir * head * 2, armTop, Rgb{220, 225, 235});
        else
            g.Rect(handX, armBottom - head * 2, handX, armBottom, Rgb{220, 225, 235});
    }
    if (look.candle) {
        g.Rect(handX, armBottom - 4, handX + 1, armBottom, Rgb{240, 236, 210});
        g.Put(handX, armBottom - 5, Rgb{255, 200, 60});
        g.Put(handX, armBottom - 6, Rgb{255, 240, 140});
    }
    // Head.
    const float hy = float(head + 1);
    g.Ellipse(cx, hy, head * 0.9f, float(head), skin);
    if (look.helmet) {
        g.Ellipse(cx, hy - 1, head * 1.0f, head * 0.9f, Rgb{150, 158, 176});
        g.Rect(int(cx) - head + 1, int(hy) - 1, int(cx) + head - 1, int(hy), Rgb{40, 40, 56}); // visor slit
        g.Rect(int(cx) - 1, int(hy) - head - 2, int(cx), int(hy) - head, trim);                // plume
    } else if (!look.horns && !look.club) {
        g.Ellipse(cx, hy - head * 0.5f, head * 0.95f, head * 0.55f, trim); // hair or hood
        if (fr.facing == 2) g.Ellipse(cx, hy, head * 0.9f, head * 0.8f, trim);
    }
    if (look.horns) {
        g.Triangle({cx - head * 0.8f, hy - 1}, {cx - head * 1.2f, hy - head * 1.6f},
                   {cx - head * 0.2f, hy - head * 0.6f}, Rgb{240, 230, 200});
        g.Triangle({cx + head * 0.8f, hy - 1}, {cx + head * 1.2f, hy - head * 1.6f},
                   {cx + head * 0.2f, hy - head * 0.6f}, Rgb{240, 230, 200});
    }
    if (!look.helmet) Eyes(g, fr.facing, cx + (side ? dir * 1.5f : 0), hy, head * 0.4f, look.club);
    if (fr.mouthOpen && fr.facing != 2)
        g.Rect(int(cx) - 1 + (side ? dir * 2 : 0), int(hy) + head / 2, int(cx) + 1 + (side ? dir * 2 : 0),
               int(hy) + head / 2, kMouth);
}

void PaintFlyer(Grid& g, const MonsterLook& look, const Frame& fr) {
    const int w = g.W(), h = g.H();
    const float cx = w / 2.0f, cy = h * 0.5f;
    const Rgb body = Colour(look.main), wing = Colour(look.trim);
    if (fr.folded) { // hanging asleep: wings wrapped round the body
        g.Ellipse(cx, cy, w * 0.16f, h * 0.38f, wing);
        g.Rect(int(cx) - 1, 0, int(cx), int(cy - h * 0.3f), Rgb{60, 50, 50});
        if (fr.step % 2 && fr.facing != 2) g.Put(int(cx), int(cy + h * 0.2f), kEye); // one eye blinks open
        return;
    }
    const float up = (fr.step % 2) ? -h * 0.45f : h * 0.25f;
    const float span = (fr.facing == 1 || fr.facing == 3) ? w * 0.36f : w * 0.5f;
    g.Triangle({cx - 2, cy - 2}, {cx - span, cy + up}, {cx - span * 0.5f, cy + h * 0.3f}, wing);
    g.Triangle({cx + 2, cy - 2}, {cx + span, cy + up}, {cx + span * 0.5f, cy + h * 0.3f}, wing);
    g.Ellipse(cx, cy, w * 0.14f, h * 0.3f, body);
    g.Triangle({cx - 4, cy - h * 0.2f}, {cx - 3, cy - h * 0.48f}, {cx - 1, cy - h * 0.22f}, body);
    g.Triangle({cx + 4, cy - h * 0.2f}, {cx + 3, cy - h * 0.48f}, {cx + 1, cy - h * 0.22f}, body);
    Eyes(g, fr.facing, cx + (fr.facing == 1 ? 1 : fr.facing == 3 ? -1 : 0), cy - h * 0.1f, 2, false);
    if (fr.mouthOpen && fr.facing != 2)
        g.Rect(int(cx) - 1, int(cy + 2), int(cx) + 1, int(cy + 3), Rgb{250, 250, 250});
}

writers::Image16 PaintFrame(const MonsterLook& look, Pose pose, int facing, int index, int count) {
    Grid g(look.width, look.height);
    Frame fr;
    fr.facing = facing;
    fr.step = index;
    Finish finish;
    const float t = count > 1 ? float(index) / float(count - 1) : 1.0f;
    switch (pose) {
    case Pose::Walk:
    case Pose::Pattern:
        break;
    case Pose::Attack:
        fr.mouthOpen = true;
        fr.armsUp = true;
        finish.scaleY = 1.0f + 0.12f * std::sin(t * 3.14159f);
        break;
    case Pose::Hurt:
        fr.mouthOpen = true;
        finish.tint = index % 2 ? Rgb{255, 255, 255} : Rgb{255, 40, 30};
        finish.tintAmount = 0.55f;
        finish.shiftX = index % 2 ? 1 : -1;
        break;
    case Pose::Die:
        fr.mouthOpen = true;
        finish.scaleY = std::max(0.15f, 1.0f - 0.85f * t);
        finish.scaleX = 1.0f + 0.3f * t;
        finish.tint = Rgb{60, 40, 50};
        finish.tintAmount = 0.2f + 0.5f * t;
        break;
    case Pose::Flee:
        fr.armsUp = true;
        finish.tint = Rgb{230, 230, 255};
        finish.tintAmount = 0.25f;
        break;
    case Pose::Wait:
        fr.folded = true;
        fr.step = index;
        finish.scaleY = index % 2 ? 1.0f : 0.96f; // breathing
        break;
    }
    switch (look.plan) {
    case BodyPlan::Blob:
        PaintBlob(g, look, fr);
        break;
    case BodyPlan::Beast:
        PaintBeast(g, look, fr);
        break;
    case BodyPlan::Humanoid:
        PaintHumanoid(g, look, fr);
        break;
    case BodyPlan::Flyer:
        PaintFlyer(g, look, fr);
        break;
    }
    return ToImage(g, finish);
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
    for (int f = 0; f < frames; ++f) {
        const float t = frames > 1 ? float(f) / float(frames - 1) : 1.0f;
        Grid g(size, size);
        const float radius = 3 + 15 * t;
        const int sparks = 8;
        for (int i = 0; i < sparks; ++i) {
            const float a = 6.2832f * float(i) / sparks + t * 2.0f;
            const float x = size / 2.0f + std::cos(a) * radius, y = size / 2.0f + std::sin(a) * radius;
            const Rgb c = art::Mix(Rgb{255, 250, 200}, Rgb{140, 90, 255}, t);
            g.Ellipse(x, y, 2.2f - 1.2f * t, 2.2f - 1.2f * t, c);
        }
        // A bright core that swells and then fades as the creature takes shape.
        const float core = 6 * std::sin(t * 3.14159f);
        g.Ellipse(size / 2.0f, size / 2.0f, core, core, art::Mix(Rgb{255, 255, 255}, Rgb{190, 160, 255}, t));
        out.push_back(ToImage(g, {}));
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
