/*
 * Paints the hero's sprite frames as a grid of material codes and then shades them. ReadHeroSheets
 * turns the sheet list into HeroSheet records of poses. PaintSheet paints every pose for each of
 * the four facings, then the extra frames, through PaintHero, which picks the lying, mirrored or
 * upright path and hands the grid to ShadeGrid with the table from MaterialTable. An upright
 * figure is built from the key rows in Body and drawn back to front, so later parts cover earlier
 * ones. Parts that need their own outline are drawn on a scratch grid and stamped. ReadHeroColors
 * fills the colour roles from named palette entries.
 */
#include "pipeline/HeroFigure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// Codes each grid pixel stores. MaterialTable indexes its shading table by these codes and by
// kOutline, and kMaterialCount sizes that table. The Far variants are darker copies used for the
// arm and leg on the side away from the viewer.
enum Material : uint8_t {
    kSkin = 2,
    kHair,
    kTunic,
    kBelt,
    kLegs,
    kBoots,
    kBlade,
    kHilt,
    kSheath,
    kEye,
    kGlint,
    kSkinFar,
    kTunicFar,
    kLegsFar,
    kBootsFar,
    kMaterialCount
};

struct Vec {
    float x = 0;
    float y = 0;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator*(Vec a, float k) {
    return {a.x * k, a.y * k};
}

// Plain rotation by degrees. Because y grows downward on screen, a positive angle turns clockwise:
// Turn({1,0}, 90) gives {0,1}, straight down.
Vec Turn(Vec v, float degrees) {
    float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// Direction of a sword angle for a facing. Seen from the front or the back, the stroke starts on the side of
// his sword hand (his right), so the angle turns the other way there.
Vec SwordDir(HeroFacing facing, float degrees) {
    // Only Down, Up and Right reach this function, because PaintHero paints Left as the mirrored
    // Right view. In the side view, 0 degrees points straight ahead and -90 gives {0,-1}, straight
    // up.
    if (facing == HeroFacing::Down) {
        // Pointing at the viewer, the blade looks shorter (and stays inside the frame below his feet).
        Vec d = Turn({0, 1}, -degrees);
        // Only the downward part is shortened. At 0 degrees, {0,1} becomes {0,0.7}, while a blade
        // raised above him keeps its full length.
        return {d.x, d.y > 0 ? d.y * 0.7f : d.y};
    }
    if (facing == HeroFacing::Up) return Turn({0, -1}, -degrees);
    return Turn({1, 0}, degrees);
}

// Key heights of the upright body for one pose.
struct Body {
    float ox = 0;      // centre line (a pixel boundary)
    int feet = 0;      // bottom row of the boots
    int hip = 0;       // belt row
    int shoulder = 0;  // top row of the tunic
    float headCy = 0;  // head centre
    float headTop = 0; // top of the head
};

// For size 48 with no crouch or bob: ox 24, feet 45, hip 37, shoulder 28, headCy 23, headTop 17. A
// positive crouch or bob moves every row below the feet row downward, and a negative bob lifts
// them.
Body MakeBody(const HeroPose& pose, int size) {
    Body b;
    b.ox = float(size / 2);
    b.feet = size - 3;
    b.hip = b.feet - 8 + pose.crouch + pose.bob;
    b.shoulder = b.hip - 9;
    b.headCy = float(b.shoulder) - 5.0f;
    b.headTop = b.headCy - 6.0f;
    return b;
}

// Painted on a scratch grid so that an outline, when asked for, wraps only this arm. Skin runs the
// full length, the sleeve covers the first 40% up to the elbow point, and a round hand caps the
// end. far switches to the darker materials.
void DrawArm(PixelGrid& grid, Vec shoulder, Vec hand, bool far, bool outline) {
    PixelGrid part(grid.Width(), grid.Height());
    uint8_t skin = far ? kSkinFar : kSkin, sleeve = far ? kTunicFar : kTunic;
    part.Segment(shoulder.x, shoulder.y, hand.x, hand.y, 1.1f, skin);
    Vec elbow = shoulder + (hand + shoulder * -1.0f) * 0.4f;
    part.Segment(shoulder.x, shoulder.y, elbow.x, elbow.y, 1.6f, sleeve);
    part.Ellipse(hand.x, hand.y, 1.6f, 1.6f, skin);
    if (outline)
        grid.Stamp(part, true);
    else
        grid.Stamp(part, false);
}

// Hand position of one arm; side is -1 or 1 (front and back views) and near tells the side view's arms apart.
Vec HandFor(const HeroPose& pose, const Body& b, HeroFacing facing, Vec s, float side, bool near) {
    // In the side view, swingK makes the near and far arms swing opposite to each other with the
    // stride. In the front and back views, side (-1 or 1) mirrors the offsets. For example, Swing
    // in the side view with stride 2 on the near arm gives the hand at {s.x - 4, s.y + 7}.
    bool sideView = facing == HeroFacing::Right;
    float cx = b.ox + 1 + float(pose.lean);
    float swingK = near ? -1.0f : 1.0f;
    switch (pose.arms) {
    case HeroArms::Swing:
        if (sideView) return {s.x + swingK * pose.stride * 2.0f, s.y + 7};
        return {s.x + side * 1.0f, s.y + 7 + side * pose.stride * 0.6f};
    case HeroArms::Pump:
        if (sideView) return {s.x + swingK * pose.stride * 1.8f + 1, s.y + 4.5f};
        return {s.x + side * 1.5f, s.y + 4.5f + side * pose.stride * 0.6f};
    case HeroArms::Up:
        // Up and Raise, like Reach and Chest, place the hands from the body's rows rather than
        // from the shoulder s. Only Swing, Pump and Out follow the shoulder.
        if (sideView) return {near ? cx + 1 : cx - 1, b.headTop - 1};
        return {b.ox + side * 8.0f, b.headTop + 0.5f};
    case HeroArms::Raise:
        if (sideView) return {near ? cx + 2 : cx, b.headTop - 3};
        return {b.ox + side * 8.5f, b.headTop - 2};
    case HeroArms::Reach:
        // Kneeling, the hands rest on the ground in front of him.
        if (sideView)
            return {near ? b.ox + 7 : b.ox + 6,
                    std::min(float(b.hip) + (near ? 1.0f : 0.0f), float(b.feet) - 2)};
        return {b.ox + side * 3.0f, std::min(float(b.hip) + 2, float(b.feet) - 2)};
    case HeroArms::Chest:
        if (sideView) return {b.ox + 6 + float(pose.lean), float(b.shoulder) + (near ? 5.0f : 4.0f)};
        return {b.ox + side * 2.5f, float(b.shoulder) + 5};
    case HeroArms::Out:
        if (sideView) return near ? Vec{s.x - 6, s.y - 3} : Vec{s.x + 6, s.y - 2};
        return {s.x + side * 5.0f, s.y - 3};
    }
    // Reached only by an enum value outside the listed cases; the hand then sits on the shoulder.
    return s;
}

// A positive stride lifts the left leg (side 0) and a negative stride lifts the right. Lift is
// round(|stride| * 0.9), so stride 2.5 lifts 2 rows. crouch / 2 spreads the legs outward. Each leg
// is 3 columns wide and each boot 4, with the left boot shifted one column out.
void DrawFrontLegs(PixelGrid& g, const HeroPose& pose, const Body& b) {
    int ox = int(b.ox), spread = pose.crouch / 2;
    int liftL = pose.stride > 0 ? int(std::lround(pose.stride * 0.9f)) : 0;
    int liftR = pose.stride < 0 ? int(std::lround(-pose.stride * 0.9f)) : 0;
    for (int side = 0; side < 2; ++side) {
        int lift = side == 0 ? liftL : liftR;
        int x0 = side == 0 ? ox - 4 - spread : ox + 1 + spread;
        // When the hips sink to within 3 rows of the lifted boot top, no trouser rows remain and
        // only the boot is drawn.
        if (b.hip <= b.feet - 3 - lift) g.Rect(x0, b.hip, x0 + 2, b.feet - 3 - lift, kLegs);
        int bx0 = side == 0 ? x0 - 1 : x0;
        g.Rect(bx0, b.feet - 2 - lift, bx0 + 3, b.feet - lift, kBoots);
    }
}

// The leg runs from the hip on the centre line to footX, three rows above the feet. The boot
// covers columns fx-2..fx+1 on the bottom three rows, plus a toe column at fx+2 on the bottom two.
// Only the near leg gets an outline, so the far leg reads as behind.
void DrawSideLeg(PixelGrid& g, const Body& b, float footX, bool near) {
    PixelGrid part(g.Width(), g.Height());
    uint8_t legs = near ? kLegs : kLegsFar, boots = near ? kBoots : kBootsFar;
    part.Segment(b.ox, float(b.hip) + 0.5f, footX, float(b.feet - 3), 1.4f, legs);
    int fx = int(std::lround(footX));
    part.Rect(fx - 2, b.feet - 2, fx + 1, b.feet, boots);
    part.Rect(fx + 2, b.feet - 1, fx + 2, b.feet, boots);
    g.Stamp(part, near);
}

// The tunic's hem hangs three rows below the belt but never below the feet (kneeling).
float Hem(const Body& b) {
    // Example: hip 37 and feet 45 give a hem at 40. With crouch 8, hip is 45 and the hem stops at
    // 45.
    return float(std::min(b.hip + 3, b.feet));
}

void DrawFrontTorso(PixelGrid& g, const Body& b) {
    float ox = b.ox, sh = float(b.shoulder), hem = Hem(b);
    // The trapezoid widens from 10 units at the shoulders to 12 at the hem. The two ellipses round
    // off the shoulders, and the belt fills rows hip-1 and hip.
    g.Polygon({{ox - 5, sh}, {ox + 5, sh}, {ox + 6, hem}, {ox - 6, hem}}, kTunic);
    g.Ellipse(ox - 4.5f, sh + 1.5f, 1.8f, 1.6f, kTunic);
    g.Ellipse(ox + 4.5f, sh + 1.5f, 1.8f, 1.6f, kTunic);
    g.Rect(int(ox) - 5, b.hip - 1, int(ox) + 4, b.hip, kBelt);
}

void DrawSideTorso(PixelGrid& g, const HeroPose& pose, const Body& b) {
    float ox = b.ox, sh = float(b.shoulder), hem = Hem(b), l = float(pose.lean);
    // lean moves only the shoulder edge, so the tunic slopes while the hem stays centred. The
    // single hilt pixel marks the front of the belt.
    g.Polygon({{ox - 4 + l, sh}, {ox + 3 + l, sh}, {ox + 5, hem}, {ox - 5, hem}}, kTunic);
    g.Rect(int(ox) - 4, b.hip - 1, int(ox) + 4, b.hip, kBelt);
    g.Set(int(ox) + 4, b.hip - 1, kHilt);
}

// A skin disc of radius 6 forms the face. The larger hair ellipse is drawn on its own grid and
// trimmed before being stamped over the skin without an outline.
void DrawFrontHead(PixelGrid& g, const Body& b) {
    float cx = b.ox, cy = b.headCy;
    g.Ellipse(cx, cy, 6.0f, 6.0f, kSkin);
    PixelGrid hair(g.Width(), g.Height());
    hair.Ellipse(cx, cy - 0.5f, 6.6f, 6.4f, kHair);
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x) {
            if (hair.At(x, y) == kEmpty) continue;
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Hair is kept only as a cap above cy-1, or as side locks beyond 4.5 from the centre
            // that reach down to cy+3. Everything between them is cleared so the face shows.
            bool cap = py < cy - 1.0f, lock = (px < cx - 4.5f || px > cx + 4.5f) && py < cy + 3.0f;
            if (!cap && !lock) hair.Set(x, y, kEmpty);
        }
    // A ragged fringe and a few spikes.
    int row = int(std::floor(cy - 1.0f));
    for (int dx : {-5, -4, -2, 1, 3, 4}) hair.Set(int(cx) + dx, row, kHair);
    hair.Segment(cx - 6, cy - 3, cx - 8.5f, cy - 0.5f, 0.8f, kHair);
    hair.Segment(cx + 6, cy - 3, cx + 8.5f, cy - 0.5f, 0.8f, kHair);
    hair.Segment(cx + 1, b.headTop + 1, cx + 3.5f, b.headTop - 1.5f, 0.8f, kHair);
    hair.Segment(cx - 2, b.headTop + 1, cx - 3.5f, b.headTop - 1.0f, 0.8f, kHair);
    g.Stamp(hair, false);
    int eyeRow = int(std::floor(cy)) + 1;
    // Each eye is one column wide and two rows tall, at columns cx-3 and cx+2, just below the head
    // centre.
    for (int dx : {-3, 2}) g.Rect(int(cx) + dx, eyeRow, int(cx) + dx, eyeRow + 1, kEye);
}

void DrawBackHead(PixelGrid& g, const Body& b) {
    float cx = b.ox, cy = b.headCy;
    // Seen from behind, the untrimmed hair ellipse hides most of this skin; only the neck below it
    // stays visible.
    g.Ellipse(cx, cy + 1, 3.0f, 5.0f, kSkin); // the nape under the hair
    PixelGrid hair(g.Width(), g.Height());
    hair.Ellipse(cx, cy - 0.3f, 6.6f, 6.2f, kHair);
    hair.Segment(cx - 6, cy - 3, cx - 8.5f, cy - 0.5f, 0.8f, kHair);
    hair.Segment(cx + 6, cy - 3, cx + 8.5f, cy - 0.5f, 0.8f, kHair);
    hair.Segment(cx + 1, b.headTop + 1, cx + 3.5f, b.headTop - 1.5f, 0.8f, kHair);
    hair.Segment(cx - 2, b.headTop + 1, cx - 3.5f, b.headTop - 1.0f, 0.8f, kHair);
    hair.Segment(cx - 3, cy + 4, cx - 4.5f, cy + 6.5f, 0.8f, kHair);
    hair.Segment(cx + 3, cy + 4, cx + 4.5f, cy + 6.5f, 0.8f, kHair);
    g.Stamp(hair, false);
}

void DrawSideHead(PixelGrid& g, const HeroPose& pose, const Body& b) {
    // The head centre moves forward by 1 + lean, in step with the side torso's shoulders.
    float cx = b.ox + 1 + float(pose.lean), cy = b.headCy;
    g.Ellipse(cx, cy, 6.0f, 6.0f, kSkin);
    PixelGrid hair(g.Width(), g.Height());
    hair.Ellipse(cx - 1, cy - 0.5f, 6.6f, 6.5f, kHair);
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x) {
            if (hair.At(x, y) == kEmpty) continue;
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Hair is kept only above cy-1 or behind cx-1, which clears the face in front.
            if (!(py < cy - 1.0f || px < cx - 1.0f)) hair.Set(x, y, kEmpty);
        }
    hair.Segment(cx - 5, cy - 3, cx - 9.5f, cy - 1.5f, 0.9f, kHair);
    hair.Segment(cx - 5, cy + 1, cx - 8.5f, cy + 3.5f, 0.9f, kHair);
    hair.Segment(cx + 2, cy - 2.5f, cx + 6.5f, cy - 0.5f, 0.8f, kHair);
    hair.Segment(cx, b.headTop + 1, cx + 2.5f, b.headTop - 1.5f, 0.8f, kHair);
    g.Stamp(hair, false);
    int icx = int(cx), row = int(std::floor(cy)) + 1;
    g.Rect(icx - 1, row, icx - 1, row + 1, kSkin); // ear
    g.Rect(icx + 3, row, icx + 3, row + 1, kEye);
    // The disc's last skin column is icx+5, so this pixel sticks out one column past it as the
    // nose.
    g.Set(icx + 6, row, kSkin); // nose
}

// The sword in the hand of the sword arm, with an optional slash trail behind it.
struct SwordParts {
    Vec shoulder;
    Vec hand;
};

// The shoulder point depends on the facing: the body centre plus lean in the side view, the
// viewer's left (his right) shoulder facing down, and the viewer's right shoulder facing up. The
// hand sits 4.5 along the sword direction.
SwordParts SwordArm(const HeroPose& pose, const Body& b, HeroFacing facing) {
    Vec dir = SwordDir(facing, pose.swordAngle);
    Vec s = facing == HeroFacing::Right  ? Vec{b.ox + float(pose.lean), float(b.shoulder) + 2}
            : facing == HeroFacing::Down ? Vec{b.ox - 5.5f, float(b.shoulder) + 1.5f}
                                         : Vec{b.ox + 5.5f, float(b.shoulder) + 1.5f};
    return {s, s + dir * 4.5f};
}

// Called first in PaintUpright, so the trail lies behind every body part. Angles are swept from
// the smaller to the larger of the two in 1.5 degree steps. At each angle, a band of pixels is set
// along the ray from the shoulder, out to radius 16.
void DrawTrail(PixelGrid& g, const HeroPose& pose, const Body& b, HeroFacing facing) {
    if (!pose.trail) return;
    SwordParts arm = SwordArm(pose, b, facing);
    float a0 = std::min(pose.trailAngle, pose.swordAngle), a1 = std::max(pose.trailAngle, pose.swordAngle);
    for (float a = a0; a <= a1; a += 1.5f) {
        Vec d = SwordDir(facing, a);
        // Thin at the old end, full at the blade.
        float t = (a1 > a0) ? std::fabs(a - pose.trailAngle) / (a1 - a0) : 1.0f;
        float inner = 15.5f - 3.5f * t;
        for (float r = inner; r <= 16.0f; r += 0.5f) {
            Vec p = arm.shoulder + d * r;
            int x = int(std::floor(p.x)), y = int(std::floor(p.y));
            // Out-of-range points read as kEmpty and Set ignores them, so parts of the arc beyond
            // the frame are simply lost.
            if (g.At(x, y) == kEmpty) g.Set(x, y, kGlint);
        }
    }
}

void DrawSword(PixelGrid& g, const HeroPose& pose, const Body& b, HeroFacing facing) {
    Vec dir = SwordDir(facing, pose.swordAngle), across{-dir.y, dir.x};
    SwordParts arm = SwordArm(pose, b, facing);
    if (!pose.blade) {
        DrawArm(g, arm.shoulder, arm.hand, false, true);
        return;
    }
    PixelGrid part(g.Width(), g.Height());
    Vec bladeStart = arm.hand + dir * 2.0f, tip = arm.hand + dir * 12.0f;
    part.Segment(bladeStart.x, bladeStart.y, tip.x, tip.y, 1.0f, kBlade);
    Vec guard = arm.hand + dir * 1.8f, g0 = guard + across * 2.8f, g1 = guard + across * -2.8f;
    part.Segment(g0.x, g0.y, g1.x, g1.y, 0.8f, kHilt);
    Vec pommel = arm.hand + dir * -1.8f;
    part.Ellipse(pommel.x, pommel.y, 1.1f, 1.1f, kHilt);
    g.Stamp(part, true);
    DrawArm(g, arm.shoulder, arm.hand, false, true);
}

// A 7-pixel cross with a filled 3x3 centre, eight rows above the top of the head.
void DrawSparkle(PixelGrid& g, const Body& b) {
    int x = int(b.ox), y = int(b.headTop) - 8;
    g.Rect(x - 3, y, x + 3, y, kGlint);
    g.Rect(x, y - 3, x, y + 3, kGlint);
    g.Rect(x - 1, y - 1, x + 1, y + 1, kGlint);
}

// Drawing order sets what covers what. In the side view: the far arm, the sheathed sword on his
// back, the far leg, the near leg, the torso, any raised near arm, the head, then the sword or the
// near arm. In the front and back views, the body is drawn over the sheath or the back-view sword,
// and the arms and the front-view sword come last.
PixelGrid PaintUpright(const HeroPose& pose, HeroFacing facing, int size) {
    PixelGrid g(size, size);
    Body b = MakeBody(pose, size);
    DrawTrail(g, pose, b, facing);
    if (facing == HeroFacing::Right) {
        Vec s{b.ox + float(pose.lean), float(b.shoulder) + 2};
        // The far arm starts one column to the right of the near shoulder. It uses the far
        // materials and has no outline.
        DrawArm(g, s + Vec{1, 0}, HandFor(pose, b, facing, s + Vec{1, 0}, 0, false), true, false);
        if (!pose.sword) {
            g.Segment(b.ox - 2, float(b.hip) - 1, b.ox - 6, float(b.shoulder) - 3, 1.2f, kSheath);
            g.Segment(b.ox - 6, float(b.shoulder) - 3, b.ox - 8, float(b.shoulder) - 6, 0.8f, kHilt);
            g.Segment(b.ox - 8, float(b.shoulder) - 2, b.ox - 4.5f, float(b.shoulder) - 4.5f, 0.7f, kHilt);
        }
        DrawSideLeg(g, b, b.ox - pose.stride * 2.6f, false);
        DrawSideLeg(g, b, b.ox + pose.stride * 2.6f, true);
        DrawSideTorso(g, pose, b);
        // Arms raised over the head pass behind it, so the face stays clear.
        bool overhead = pose.arms == HeroArms::Up || pose.arms == HeroArms::Raise;
        if (!pose.sword && overhead) DrawArm(g, s, HandFor(pose, b, facing, s, 0, true), false, true);
        DrawSideHead(g, pose, b);
        if (pose.sword)
            DrawSword(g, pose, b, facing);
        else if (!overhead)
            DrawArm(g, s, HandFor(pose, b, facing, s, 0, true), false, true);
    } else {
        bool back = facing == HeroFacing::Up;
        // Facing away, hands kneeling on the ground or held at the chest are hidden by the body.
        // Both arms are then drawn before the legs and torso, which cover them.
        bool handsHidden = back && (pose.arms == HeroArms::Reach || pose.arms == HeroArms::Chest);
        Vec sl{b.ox - 5.5f, float(b.shoulder) + 1.5f}, sr{b.ox + 5.5f, float(b.shoulder) + 1.5f};
        // The sword hand is on the viewer's left when he faces down and on the right when he faces
        // up, matching SwordArm's shoulder points. The sword replaces the plain arm on that side.
        bool swordLeft = pose.sword && facing == HeroFacing::Down, swordRight = pose.sword && back;
        if (pose.sword && back) DrawSword(g, pose, b, facing); // held out in front of him, behind his back
        if (!pose.sword && !back)
            g.Segment(b.ox + 4, float(b.shoulder) - 1, b.ox + 7, float(b.shoulder) - 4.5f, 0.8f, kHilt);
        if (handsHidden) {
            DrawArm(g, sl, HandFor(pose, b, facing, sl, -1, true), false, false);
            DrawArm(g, sr, HandFor(pose, b, facing, sr, 1, true), false, false);
        }
        DrawFrontLegs(g, pose, b);
        DrawFrontTorso(g, b);
        if (back && !pose.sword) {
            g.Segment(b.ox - 5, float(b.hip) + 1, b.ox + 4, float(b.shoulder) - 2, 1.2f, kSheath);
            g.Segment(b.ox + 4, float(b.shoulder) - 2, b.ox + 7, float(b.shoulder) - 5.5f, 0.8f, kHilt);
            g.Segment(b.ox + 2, float(b.shoulder) - 4, b.ox + 6, float(b.shoulder), 0.7f, kHilt);
        }
        if (back)
            DrawBackHead(g, b);
        else
            DrawFrontHead(g, b);
        if (!handsHidden) {
            if (!swordLeft) DrawArm(g, sl, HandFor(pose, b, facing, sl, -1, true), false, true);
            if (!swordRight) DrawArm(g, sr, HandFor(pose, b, facing, sr, 1, true), false, true);
        }
        if (swordLeft) DrawSword(g, pose, b, facing);
    }
    if (pose.sparkle) DrawSparkle(g, b);
    return g;
}

// The fallen hero: the upright front pose turned on its side, lying on the ground line.
PixelGrid PaintLying(const HeroPose& pose, int size) {
    // Sword, trail, crouch and bob are cleared so the base is the plain standing figure. lie is
    // cleared as well; PaintUpright does not read it.
    HeroPose upright = pose;
    upright.lie = false;
    upright.sword = false;
    upright.trail = false;
    upright.bob = upright.crouch = 0;
    // Turned is a quarter turn. For a square grid the size is unchanged.
    PixelGrid turned = PaintUpright(upright, HeroFacing::Down, size).Turned();
    int left = size, right = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (turned.At(x, y) != kEmpty) left = std::min(left, x), right = std::max(right, x);
    // This centres the body horizontally and puts its lowest row on the feet row size-3. Example,
    // size 48 with content in columns 10..39 (30 wide): dx = (48 - 30) / 2 - 10 = -1.
    int dx = (size - (right - left + 1)) / 2 - left;
    return turned.Shifted(dx, (size - 3) - turned.Bottom());
}

Shades FarShades(const Shades& s) {
    // light becomes base scaled by 0.8, base becomes base scaled by 0.7, and dark becomes dark
    // scaled by 0.75.
    return {art::Scale(s.base, 0.8f), art::Scale(s.base, 0.7f), art::Scale(s.dark, 0.75f)};
}

std::vector<Shades> MaterialTable(const HeroColors& c) {
    // Outline, eye and glint are built with the fourth field true, so ShadeGrid gives them one
    // colour with no edge shading. Codes below kSkin other than kOutline keep default Shades.
    std::vector<Shades> table(kMaterialCount);
    table[kOutline] = {c.outline, c.outline, c.outline, true};
    table[kSkin] = c.skin;
    table[kHair] = c.hair;
    table[kTunic] = c.tunic;
    table[kBelt] = c.belt;
    table[kLegs] = c.legs;
    table[kBoots] = c.boots;
    table[kBlade] = c.blade;
    table[kHilt] = c.hilt;
    table[kSheath] = c.sheath;
    table[kEye] = {c.eye, c.eye, c.eye, true};
    table[kGlint] = {c.glint, c.glint, c.glint, true};
    table[kSkinFar] = FarShades(c.skin);
    table[kTunicFar] = FarShades(c.tunic);
    table[kLegsFar] = FarShades(c.legs);
    table[kBootsFar] = FarShades(c.boots);
    return table;
}

HeroArms ParseArms(const std::string& name) {
    static const std::pair<const char*, HeroArms> kNames[] = {
        {"swing", HeroArms::Swing}, {"pump", HeroArms::Pump},   {"up", HeroArms::Up},
        {"raise", HeroArms::Raise}, {"reach", HeroArms::Reach}, {"chest", HeroArms::Chest},
        {"out", HeroArms::Out}};
    for (const auto& [text, arms] : kNames)
        if (name == text) return arms;
    // The std::invalid_argument thrown here is rethrown by ReadHeroSheets as std::runtime_error
    // carrying the source and line.
    throw std::invalid_argument("unknown arms \"" + name + "\"");
}

HeroFacing ParseFacing(const std::string& name) {
    if (name == "down") return HeroFacing::Down;
    if (name == "right") return HeroFacing::Right;
    if (name == "up") return HeroFacing::Up;
    if (name == "left") return HeroFacing::Left;
    throw std::invalid_argument("unknown facing \"" + name + "\"");
}

// "sword" and "trail" each serve twice: their presence sets the flag, and their number gives the
// angle. Defaults are swing arms, blade on and no flash. amount defaults to 0.6 and is read only
// when flash is given.
HeroPose ParsePose(const art::Args& a, const art::Palette& palette) {
    HeroPose p;
    p.stride = a.Num("stride", 0);
    p.bob = a.Int("bob", 0);
    p.crouch = a.Int("crouch", 0);
    p.lean = a.Int("lean", 0);
    p.arms = ParseArms(a.Str("arms", "swing"));
    p.lie = a.Int("lie", 0) != 0;
    p.sword = a.Has("sword");
    p.swordAngle = a.Num("sword", 0);
    p.blade = a.Int("blade", 1) != 0;
    p.trail = a.Has("trail");
    p.trailAngle = a.Num("trail", 0);
    p.sparkle = a.Int("sparkle", 0) != 0;
    if (a.Has("flash")) {
        p.flash.color = palette.Resolve(a.Str("flash"));
        p.flash.amount = a.Num("amount", 0.6f);
    }
    return p;
}

} // namespace

HeroColors ReadHeroColors(const art::Palette& palette) {
    // Each shaded role reads three entries: NAME.light, NAME and NAME.dark. Eye, glint and outline
    // read one entry each.
    auto shades = [&](const std::string& name) {
        return Shades{palette.Resolve(name + ".light"), palette.Resolve(name),
                      palette.Resolve(name + ".dark")};
    };
    HeroColors c;
    c.skin = shades("skin");
    c.hair = shades("hair");
    c.tunic = shades("tunic");
    c.belt = shades("belt");
    c.legs = shades("legs");
    c.boots = shades("boots");
    c.blade = shades("blade");
    c.hilt = shades("hilt");
    c.sheath = shades("sheath");
    c.eye = palette.Resolve("eye");
    c.glint = palette.Resolve("glint");
    c.outline = palette.Resolve("outline");
    return c;
}

writers::Image16 PaintHero(const HeroPose& pose, HeroFacing facing, const HeroColors& colors, int size) {
    // lie is checked before facing, so a lying pose gives the same picture for every facing.
    PixelGrid grid = pose.lie                     ? PaintLying(pose, size)
                     : facing == HeroFacing::Left ? PaintUpright(pose, HeroFacing::Right, size).Mirrored()
                                                  : PaintUpright(pose, facing, size);
    // Left is the right view mirrored before shading, so the light still comes from the top left.
    return ShadeGrid(grid, MaterialTable(colors), pose.flash);
}

std::vector<HeroSheet> ReadHeroSheets(const std::string& text, const std::string& source) {
    // Flash colours may be named in the sheet list; the few it needs are fixed here.
    art::Palette palette;
    // Only these two names can be resolved. The palette is handed to Args and to ParsePose for
    // flash colours.
    palette.Set("white", {255, 255, 255});
    palette.Set("red", {255, 40, 32});
    std::vector<HeroSheet> sheets;
    for (const art::RecipeLine& line : art::ReadRecipe(text, source)) {
        std::string where = source + ":" + std::to_string(line.number) + ": ";
        try {
            art::Args a(line.named, &palette);
            if (line.command == "set") {
                // A "set" line starts a new sheet. Its size defaults to 48 and must lie in 16..96.
                // The "frame" and "after" lines that follow are added to the latest sheet.
                if (line.positional.size() != 1) throw std::invalid_argument("set needs one name");
                HeroSheet sheet;
                sheet.name = line.positional[0];
                sheet.size = a.Int("size", 48);
                if (sheet.size < 16 || sheet.size > 96) throw std::invalid_argument("size out of 16..96");
                sheets.push_back(std::move(sheet));
            } else if (line.command == "frame" || line.command == "after") {
                if (sheets.empty()) throw std::invalid_argument("a frame before any set");
                if (line.command == "frame") {
                    sheets.back().perFacing.push_back(ParsePose(a, palette));
                } else {
                    HeroFacing facing = ParseFacing(a.Str("facing"));
                    sheets.back().after.emplace_back(facing, ParsePose(a, palette));
                }
            } else {
                throw std::invalid_argument("unknown command \"" + line.command + "\"");
            }
            // Checked after the command is handled, so an argument that the command did not read
            // is rejected with its name.
            if (auto unused = a.Unused(); !unused.empty())
                throw std::invalid_argument("unknown argument \"" + unused.front() + "\"");
        } catch (const std::invalid_argument& error) {
            // Only std::invalid_argument is rewrapped with the "source:line: " prefix. Other
            // exception types pass through unchanged.
            throw std::runtime_error(where + error.what());
        }
    }
    return sheets;
}

std::vector<writers::Image16> PaintSheet(const HeroSheet& sheet, const HeroColors& colors) {
    // Frames are stored facing by facing: every perFacing pose for Down, then Right, Up and Left,
    // then the after frames. For example, 3 poses and 2 extras give 14 frames, and pose p of
    // facing f is frame f * 3 + p.
    std::vector<writers::Image16> frames;
    for (HeroFacing facing : {HeroFacing::Down, HeroFacing::Right, HeroFacing::Up, HeroFacing::Left})
        for (const HeroPose& pose : sheet.perFacing)
            frames.push_back(PaintHero(pose, facing, colors, sheet.size));
    for (const auto& [facing, pose] : sheet.after)
        frames.push_back(PaintHero(pose, facing, colors, sheet.size));
    return frames;
}

} // namespace kov::pipeline
