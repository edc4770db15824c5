/*
 * Paints one tile from a list of layers applied in order to one TileCanvas: a material edge cut to
 * a collision shape, a full material fill, or a named object painter. Materials are per-pixel
 * colour functions repeating every 32 pixels; Swatch caches each as a 32x32 block keyed by palette
 * fingerprint, seed, material and phase, and Edge lays one over a wobbled ShapeSolidAt mask with
 * colours from the material's Rim. Many object painters draw into a blank layer and Stamp it for
 * shadow and outline. PaintTile computes the fingerprint and seeds these share.
 */
#include "pipeline/tiles/TilePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace kov::tiles {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// ---- Palette ----

struct Colors {
    // Only a reference, so the palette must outlive every context that copies this Colors.
    const Palette& palette;
    uint64_t fingerprint; // tells palettes apart for the swatch cache
    Rgb operator()(const std::string& name) const {
        auto found = palette.find(name);
        // A name missing from the palette stops the whole tile with an exception naming it.
        if (found == palette.end()) throw std::runtime_error("no colour \"" + name + "\" in the palette");
        return found->second;
    }
};

Rgb Hex(uint32_t v) {
    // Splits 0xRRGGBB into channels 0..255, e.g. 0x123456 gives 18, 52 and 86.
    return {float(v >> 16 & 255), float(v >> 8 & 255), float(v & 255)};
}

// ---- Materials: one colour per pixel, repeating every 32 pixels ----

struct MaterialContext {
    Colors c;
    // The tile set's seed; each material derives sub-seeds from it by small fixed offsets.
    uint32_t seed;
    // Animation frame; Water and Lava move with it, the other materials ignore it but still get a
    // separate swatch per phase.
    int phase;
};

struct Material;
Rgb Swatch(const Material& material, int x, int y, const MaterialContext& m);

using MaterialFn = Rgb (*)(int x, int y, const MaterialContext& m);

Rgb Grass(int x, int y, const MaterialContext& m) {
    // Three-octave noise picks the place on the dark-mid-light ramp; scaling by 1.1 and shifting
    // by 0.05 stretches it a little past both ends.
    float n = TileFractal(float(x), float(y), 4, 3, m.seed + 1);
    Rgb c = art::Ramp({m.c("grass_dark"), m.c("grass"), m.c("grass_light")}, n * 1.1f - 0.05f);
    // Sparse speckles, tested in this order: a highlight where the hash exceeds 0.93, a dark pixel
    // right below each highlight (the same hash one row up), and a few dark dots.
    float h = TileHash(x, y, m.seed + 2);
    if (h > 0.93f) return Lit(m.c("grass_light"), 1.08f);
    if (TileHash(x, y - 1, m.seed + 2) > 0.93f) return Lit(m.c("grass_dark"), 0.9f);
    if (h < 0.035f) return Lit(m.c("grass_dark"), 0.85f);
    return c;
}

Rgb TallGrass(int x, int y, const MaterialContext& m) {
    // Columns of blades, each with its own height phase: light tips fading to dark roots.
    int offset = int(TileHash(x, 0, m.seed + 3) * 8);
    int band = (y + offset) & 7;
    float t = 1 - float(band) / 7.0f;
    // Noise moves t by up to ±0.2.
    t += (TileNoise(float(x), float(y), 4, m.seed + 4) - 0.5f) * 0.4f;
    Rgb c = art::Ramp({m.c("tallgrass_dark"), m.c("tallgrass"), m.c("tallgrass_light")}, t);
    // Darkens every other column, with the parity flipping between the upper and lower half of
    // each 8-row band.
    if ((x & 1) == (band > 3 ? 1 : 0)) c = Lit(c, 0.9f);
    return c;
}

// Shared by Path, Sand, ForestFloor and CaveFloor; the three names only pick the ramp while the
// seed offsets are fixed, so for one tile-set seed these materials share the same noise layout.
Rgb Dirt(int x, int y, const MaterialContext& m, const char* dark, const char* mid, const char* light) {
    float n = TileFractal(float(x), float(y), 4, 3, m.seed + 5);
    Rgb c = art::Ramp({m.c(dark), m.c(mid), m.c(light)}, n * 1.2f - 0.1f);
    float h = TileHash(x, y, m.seed + 6);
    // As in Grass but rarer; the dark pixel lands down and right of each highlight because its
    // hash is taken one pixel up and left.
    if (h > 0.975f) return Lit(m.c(light), 1.12f);
    if (TileHash(x - 1, y - 1, m.seed + 6) > 0.975f) return Lit(m.c(dark), 0.9f);
    if (h < 0.03f) return Lit(m.c(dark), 0.92f);
    return c;
}

Rgb Path(int x, int y, const MaterialContext& m) {
    return Dirt(x, y, m, "path_dark", "path", "path_light");
}

Rgb Sand(int x, int y, const MaterialContext& m) {
    Rgb c = Dirt(x, y, m, "sand_dark", "sand", "sand_light");
    // Ripples run diagonally with a period of 16 along x + 2y, bent by up to 3 radians of noise;
    // only crests above 0.85 are brightened.
    float ripple = std::sin(kTau * float(x + 2 * y) / 16.0f + TileNoise(float(x), float(y), 4, m.seed) * 3);
    return ripple > 0.85f ? Lit(c, 1.06f) : c;
}

Rgb ForestFloor(int x, int y, const MaterialContext& m) {
    Rgb c = Dirt(x, y, m, "soil_dark", "soil", "soil_light");
    float h = TileHash(x, y, m.seed + 9);
    // Hashing x / 2 and y / 2 makes each leaf a 2x2 block; hashes above 0.97 pick leaf_a,
    // 0.94..0.97 leaf_b.
    float leaf = TileHash(x / 2, y / 2, m.seed + 10);
    if (leaf > 0.94f) return art::Mix(c, leaf > 0.97f ? m.c("leaf_a") : m.c("leaf_b"), 0.7f);
    if (h > 0.985f) return m.c("grass");
    return c;
}

Rgb CaveFloor(int x, int y, const MaterialContext& m) {
    Rgb c = Dirt(x, y, m, "cave_dark", "cave", "cave_light");
    // Faint cracks where two noise fields meet.
    float a = TileNoise(float(x), float(y), 8, m.seed + 11);
    // Darkens a thin band where the smooth noise lies within 0.025 of 0.5, e.g. a = 0.49, which
    // forms narrow winding lines.
    if (std::fabs(a - 0.5f) < 0.025f) c = Lit(c, 0.78f);
    return c;
}

// Stones in a running bond: w x h cells, every other row shifted by half a stone.
struct StoneCell {
    int u, v, id;
};
// Coordinates wrap to the tile first and odd rows shift by w / 2. For w = h = 8, (3, 9) lies in
// row 1, shifts to 7 and gives u = 7, v = 1 and id 64; shifted / w stays below 32, so ids differ
// between stones.
StoneCell Stones(int x, int y, int w, int h) {
    x &= 31, y &= 31;
    int row = y / h;
    int shifted = (x + (row & 1) * (w / 2)) & 31;
    return {shifted % w, y % h, row * 64 + shifted / w};
}

Rgb Masonry(int x, int y, const MaterialContext& m, int w, int h, const char* dark, const char* mid,
            const char* light, const char* mortar, float round) {
    StoneCell s = Stones(x, y, w, h);
    // Column 0 and row 0 of each cell are the mortar joints.
    if (s.u == 0 || s.v == 0) return m.c(mortar);
    // Rounded corners show the mortar.
    bool cornerU = s.u == 1 || s.u == w - 1, cornerV = s.v == 1 || s.v == h - 1;
    // Only with round > 0 (Cobble): the four pixels diagonally inside each joint crossing become
    // light mortar, rounding the stone corners.
    if (round > 0 && cornerU && cornerV) return Lit(m.c(mortar), 1.1f);
    // One tone per stone from its id, kept within 0.2..0.8 of the ramp, then scaled by 0.92..1.08
    // of noise.
    float tone = TileHash(s.id, 7, m.seed + 12);
    Rgb c = art::Ramp({m.c(dark), m.c(mid), m.c(light)}, 0.2f + tone * 0.6f);
    c = Lit(c, 0.92f + TileNoise(float(x), float(y), 8, m.seed + 13) * 0.16f);
    // The first row and column are lit and the last shaded; a pixel in both gets both factors.
    if (s.v == 1 || s.u == 1) c = Lit(c, 1.15f);
    if (s.v == h - 1 || s.u == w - 1) c = Lit(c, 0.78f);
    if (TileHash(x, y, m.seed + 14) > 0.96f) c = Lit(c, 0.85f);
    return c;
}

// Cobble is the only masonry with rounded corners; flagstones use 16x16 cells, bricks and both
// wall faces 16x8.
Rgb Cobble(int x, int y, const MaterialContext& m) {
    return Masonry(x, y, m, 8, 8, "cobble_dark", "cobble", "cobble_light", "mortar", 1);
}
Rgb Flagstone(int x, int y, const MaterialContext& m) {
    return Masonry(x, y, m, 16, 16, "flag_dark", "flag", "flag_light", "flag_mortar", 0);
}
Rgb Brick(int x, int y, const MaterialContext& m) {
    return Masonry(x, y, m, 16, 8, "brick_dark", "brick", "brick_light", "brick_mortar", 0);
}
Rgb CastleWall(int x, int y, const MaterialContext& m) {
    return Masonry(x, y, m, 16, 8, "castle_dark", "castle", "castle_light", "castle_mortar", 0);
}
Rgb StoneWall(int x, int y, const MaterialContext& m) {
    return Masonry(x, y, m, 16, 8, "wallface_dark", "wallface", "wallface_light", "wallface_mortar", 0);
}

Rgb Planks(int x, int y, const MaterialContext& m) {
    // Boards are 8 rows high: row 7 is the dark gap, row 0 is lit, and each row has one butt joint
    // at its hashed column `end`.
    x &= 31, y &= 31;
    int row = y / 8, v = y % 8;
    int end = int(TileHash(row, 3, m.seed + 15) * 32);
    if (v == 7) return m.c("wood_dark");
    // The joint column is found with wrap-around, so a joint may sit anywhere in 0..31.
    if (((x - end) & 31) == 0) return Lit(m.c("wood_dark"), 1.1f);
    // Sampling y four times as fast makes the grain vary quickly across a board and slowly along
    // it; the row is part of the seed so boards differ.
    float grain = TileNoise(float(x), float(y * 4), 2, m.seed + 16 + uint32_t(row));
    // Adds a tone offset of up to 0.15 taken from the row's hash.
    float tone = TileHash(row, (x - end) & 31 ? 1 : 0, m.seed + 17) * 0.15f;
    Rgb c = art::Ramp({m.c("wood_dark"), m.c("wood"), m.c("wood_light")}, 0.35f + grain * 0.5f + tone);
    if (v == 0) c = Lit(c, 1.12f);
    return c;
}

Rgb Boards(int x, int y, const MaterialContext& m) { // vertical boards (bridges, shelves)
    // Swapping the axes turns the planks into vertical boards 8 pixels wide, joints included.
    return Planks(y, x, m);
}

Rgb Roof(int x, int y, const MaterialContext& m) {
    // Shingles are 8x8 cells in running bond, each toned by its id.
    StoneCell s = Stones(x, y, 8, 6 + 2);
    float tone = TileHash(s.id, 5, m.seed + 18);
    Rgb c = art::Ramp({m.c("roof_dark"), m.c("roof"), m.c("roof_light")}, 0.3f + tone * 0.5f);
    if (s.v >= 6) return Lit(m.c("roof_dark"), 0.8f); // the shadow under the next row of shingles
    // A dark seam at each shingle's left joint, a lit top row, then a gradient darkening by 0.03
    // per row downwards.
    if (s.u == 0) return Lit(c, 0.75f);
    if (s.v == 0) return Lit(c, 1.18f);
    return Lit(c, 1.05f - float(s.v) * 0.03f);
}

Rgb Plaster(int x, int y, const MaterialContext& m) {
    float n = TileFractal(float(x), float(y), 4, 2, m.seed + 19);
    Rgb c = art::Mix(m.c("plaster_dark"), m.c("plaster"), 0.4f + n * 0.8f);
    if (TileHash(x, y, m.seed + 20) > 0.97f) c = Lit(c, 0.9f);
    return c;
}

Rgb Panel(int x, int y, const MaterialContext& m) { // interior wall: boards with a rail
    int yy = y & 31;
    // Rows 0..2 and 28..31 of each 32-row period form a wooden rail top and bottom around the
    // dimmed boards.
    if (yy < 3) return yy == 2 ? m.c("wood_dark") : m.c("wood_light");
    if (yy >= 28) return yy == 28 ? m.c("wood_light") : m.c("wood_dark");
    Rgb c = Boards(x, y, m);
    return Lit(c, 0.85f);
}

Rgb WallCap(int x, int y, const MaterialContext& m) { // top of a wall seen from above
    float n = TileFractal(float(x), float(y), 4, 2, m.seed + 21);
    Rgb c = art::Mix(m.c("wallcap_dark"), m.c("wallcap"), n);
    // Every fourth diagonal is lightened where the hash also exceeds 0.5, giving broken faint
    // lines.
    if (((x + y) & 3) == 0 && TileHash(x, y, m.seed) > 0.5f) c = Lit(c, 1.08f);
    return c;
}

Rgb Rock(int x, int y, const MaterialContext& m) {
    // Faceted rock: quantised noise gives flat planes, the gradient across them light or shade.
    float n = TileFractal(float(x), float(y), 2, 4, m.seed + 22);
    float ne = TileFractal(float(x + 1), float(y + 1), 2, 4, m.seed + 22);
    // Six flat levels: n = 0.40 gives floor(2.4) / 6 = 1/3 and ramp position 0.333.
    float q = std::floor(n * 6) / 6;
    Rgb c = art::Ramp({m.c("rock_dark"), m.c("rock"), m.c("rock_light")}, q * 1.3f - 0.1f);
    // Noise falling towards the lower right lights the facet, rising shades it, and a level change
    // between the two samples marks a dark facet edge.
    if (ne < n - 0.02f) c = Lit(c, 1.12f);
    if (ne > n + 0.03f) c = Lit(c, 0.82f);
    if (std::floor(n * 6) != std::floor(ne * 6)) c = Lit(c, 0.8f);
    if (TileHash(x, y, m.seed + 23) > 0.97f) c = Lit(c, 1.2f);
    return c;
}

Rgb Water(int x, int y, const MaterialContext& m) {
    // Phases 0, 1 and 2 shift the waves by 0, 1/3 and 2/3 of a turn, so phase 3 repeats phase 0.
    float p = float(m.phase) * kTau / 3;
    float n = TileFractal(float(x), float(y), 4, 2, m.seed + 24);
    // Two waves move in opposite senses along different diagonals, bent by noise; their sum lies
    // in -1.7..1.7 and only high crests and deep troughs recolour.
    float w = std::sin(kTau * float(x + 2 * y) / 32 + p + n * 2) +
              0.7f * std::sin(kTau * float(2 * x - y) / 32 - p + n * 3);
    Rgb c = art::Ramp({m.c("water_dark"), m.c("water"), m.c("water_light")}, 0.25f + n * 0.5f);
    if (w > 1.3f)
        c = m.c("water_light");
    else if (w > 1.0f)
        c = art::Mix(c, m.c("water_light"), 0.5f);
    else if (w < -1.35f)
        c = m.c("water_dark");
    // Foam specks are re-hashed for each phase, so they change from frame to frame.
    if (TileHash(x, y, m.seed + uint32_t(m.phase) * 31) > 0.992f) c = m.c("foam");
    return c;
}

Rgb Lava(int x, int y, const MaterialContext& m) {
    // Each phase slides the crust field 3 pixels left and 1.5 up and the glow field 3 pixels down;
    // the noise repeats every 32 pixels for any offset, so the swatch still tiles.
    float shift = float(m.phase) * 3;
    float n = TileFractal(float(x) + shift, float(y) + shift * 0.5f, 4, 3, m.seed + 25);
    float glow = TileNoise(float(x), float(y) - shift, 8, m.seed + 26);
    Rgb c = art::Ramp({m.c("lava_dark"), m.c("lava"), m.c("lava_light")}, glow);
    // Crust where n exceeds 0.62, mixed with weight (0.7 - n) * 4, e.g. 0.2 for n = 0.65; the seam
    // test follows, so where |n - 0.6| < 0.025 the bright line replaces crust up to n = 0.625.
    if (n > 0.62f) c = art::Mix(m.c("crust"), m.c("lava_dark"), (0.7f - n) * 4);
    if (std::fabs(n - 0.6f) < 0.025f) c = m.c("lava_light");
    return c;
}

Rgb Carpet(int x, int y, const MaterialContext& m) {
    Rgb c =
        art::Mix(m.c("carpet_dark"), m.c("carpet"), 0.6f + TileNoise(float(x), float(y), 8, m.seed) * 0.4f);
    if (((x + y) & 1) == 0) c = Lit(c, 0.94f);
    // A small repeating diamond.
    int u = std::abs(((x + 8) & 15) - 8), v = std::abs(((y + 8) & 15) - 8);
    // u and v are distances to the nearest multiple of 16 (0..8): x = 3 gives 3 and x = 8 gives 8,
    // so u + v == 3 traces a diamond of radius 3 around each such point.
    if (u + v == 3) c = art::Mix(c, m.c("carpet_trim"), 0.6f);
    return c;
}

Rgb Rug(int x, int y, const MaterialContext& m) {
    Rgb c = art::Mix(m.c("rug_dark"), m.c("rug"), 0.6f + TileNoise(float(x), float(y), 8, m.seed) * 0.4f);
    if ((x & 1) == 0) c = Lit(c, 0.93f);
    // The same construction with period 8 and radius 2.
    int u = std::abs(((x + 4) & 7) - 4), v = std::abs(((y + 4) & 7) - 4);
    if (u + v == 2) c = art::Mix(c, m.c("rug_trim"), 0.7f);
    return c;
}

Rgb Pit(int, int, const MaterialContext& m) {
    return m.c("pit");
}

// How a material meets what lies under it when laid over part of a tile.
struct Rim {
    // Pixels by which Edge displaces its shape lookups; 0 keeps the shape's straight boundary.
    float wobble = 1;
    int depth = 3; // how far from the edge the inner rim reaches
    // Colour for a covered pixel near the boundary; north means the uncovered pixel found lies
    // above or left, south below or right, and both may be set.
    std::function<Rgb(Rgb over, int inside, bool north, bool south)> inner; // inside: distance 1..3
    // Colour for an uncovered pixel up to 3 from the material that already has paint; belowWall is
    // true when the material lies above it.
    std::function<Rgb(Rgb under, int outside, bool belowWall)> outer;
};

struct Material {
    const char* name;
    MaterialFn fn;
    // Builds the material's Rim, taking the context so rims can use palette colours.
    Rim (*rim)(const MaterialContext& m);
};

// Darkens one pixel on each side of the boundary.
Rim SoftRim(const MaterialContext&) {
    return {1.5f, 3, [](Rgb o, int d, bool, bool) { return d == 1 ? Lit(o, 0.82f) : o; },
            [](Rgb u, int d, bool) { return d == 1 ? Lit(u, 0.85f) : u; }};
}
// The inner ring is mixed halfway to grass_dark; the ground just outside is darkened.
Rim GrassRim(const MaterialContext& m) {
    Rgb dark = m.c("grass_dark");
    return {2.0f, 3, [dark](Rgb o, int d, bool, bool) { return d == 1 ? art::Mix(o, dark, 0.5f) : o; },
            [](Rgb u, int d, bool) { return d == 1 ? Lit(u, 0.88f) : u; }};
}
// Foam on the waterline, the bank's shade inside north and west boundaries, and a shore tint
// fading over two pixels outside.
Rim WaterRim(const MaterialContext& m) {
    Rgb foam = m.c("foam"), bank = m.c("water_dark"), shore = m.c("shore");
    return {1.2f, 3,
            [foam, bank](Rgb o, int d, bool north, bool) {
                if (d == 1) return foam;
                if (north && d <= 3) return art::Mix(o, bank, 0.6f); // the bank's shadow on the water
                return o;
            },
            [shore](Rgb u, int d, bool) { return d <= 2 ? art::Mix(u, shore, d == 1 ? 0.85f : 0.45f) : u; }};
}
// A glowing inner rim and crust outside, each fading over two pixels.
Rim LavaRim(const MaterialContext& m) {
    Rgb glow = m.c("lava_light"), crust = m.c("crust");
    return {1.2f, 3,
            [glow](Rgb o, int d, bool, bool) { return d <= 2 ? art::Mix(o, glow, d == 1 ? 0.8f : 0.4f) : o; },
            [crust](Rgb u, int d, bool) { return d <= 2 ? art::Mix(u, crust, d == 1 ? 0.9f : 0.5f) : u; }};
}
// Raised masses (cliffs, walls): a lit rim on top, a dark lip at the foot and a shadow on the ground.
Rim WallRim(const MaterialContext&) {
    // Depth 6 lets the dark face under a mass reach six pixels: 0.42 at d = 1, then 0.66 at d = 2
    // up to 0.82 at d = 6. Outside, ground below the mass darkens to 0.5 then 0.68, elsewhere only
    // at distance 1.
    return {0.8f, 6,
            [](Rgb o, int d, bool north, bool south) {
                if (south) return d == 1 ? Lit(o, 0.42f) : Lit(o, 0.58f + float(d) * 0.04f);
                if (north) return d == 1 ? Lit(o, 1.35f) : d == 2 ? Lit(o, 1.15f) : o;
                return d == 1 ? Lit(o, 0.7f) : o;
            },
            [](Rgb u, int d, bool below) {
                return below ? Lit(u, d == 1 ? 0.5f : 0.68f) : Lit(u, d == 1 ? 0.8f : 1);
            }};
}
// Zero wobble keeps the edge straight: the boundary row is darkened and the trim runs one pixel
// inside it.
Rim CarpetRim(const MaterialContext& m) {
    Rgb trim = m.c("carpet_trim");
    return {0, 3, [trim](Rgb o, int d, bool, bool) { return d == 2   ? trim
                                                            : d == 1 ? Lit(o, 0.7f)
                                                                     : o; },
            [](Rgb u, int d, bool) { return d == 1 ? Lit(u, 0.8f) : u; }};
}
Rim RugRim(const MaterialContext& m) {
    Rgb trim = m.c("rug_trim");
    return {0, 3, [trim](Rgb o, int d, bool, bool) { return d == 2   ? trim
                                                            : d == 1 ? Lit(o, 0.7f)
                                                                     : o; },
            [](Rgb u, int d, bool) { return d == 1 ? Lit(u, 0.8f) : u; }};
}
// The material colour is ignored: the inside is pit colour, and along north and west boundaries it
// is mixed with a fixed lighter tone.
Rim PitRim(const MaterialContext& m) {
    Rgb pit = m.c("pit");
    return {0.6f, 3,
            [pit](Rgb o, int d, bool north, bool) {
                (void)o;
                return north ? art::Mix(pit, Hex(0x6a5a4a), d == 1 ? 0.5f : 0.25f) : pit;
            },
            [](Rgb u, int d, bool) { return d == 1 ? Lit(u, 0.6f) : u; }};
}

// Materials by name; the vector is static, so a Material's address stays valid and serves as the
// swatch cache key.
const std::vector<Material>& Materials() {
    static const std::vector<Material> materials = {
        {"grass", Grass, GrassRim},
        {"tallgrass", TallGrass, GrassRim},
        {"path", Path, SoftRim},
        {"sand", Sand, SoftRim},
        {"forestfloor", ForestFloor, SoftRim},
        {"cavefloor", CaveFloor, SoftRim},
        {"cobble", Cobble, SoftRim},
        {"flagstone", Flagstone, SoftRim},
        {"brick", Brick, WallRim},
        {"castlewall", CastleWall, WallRim},
        {"stonewall", StoneWall, WallRim},
        {"planks", Planks, SoftRim},
        {"boards", Boards, SoftRim},
        {"roof", Roof, WallRim},
        {"plaster", Plaster, WallRim},
        {"panel", Panel, WallRim},
        {"wallcap", WallCap, WallRim},
        {"rock", Rock, WallRim},
        {"water", Water, WaterRim},
        {"lava", Lava, LavaRim},
        {"carpet", Carpet, CarpetRim},
        {"rug", Rug, RugRim},
        {"pit", Pit, PitRim},
    };
    return materials;
}

// Returns the first material with that name, or null.
const Material* FindMaterial(const std::string& name) {
    for (const Material& material : Materials())
        if (name == material.name) return &material;
    return nullptr;
}

int IntArg(const std::vector<std::string>& args, size_t i, int fallback) {
    // A missing argument gives the fallback; a present one must be a whole integer, so "x" or "3x"
    // (stoi reads one of its two characters) throws a runtime_error naming the text.
    if (i >= args.size()) return fallback;
    try {
        size_t used = 0;
        int v = std::stoi(args[i], &used);
        if (used == args[i].size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("\"" + args[i] + "\" is not a number");
}

// Flags are bare words matched anywhere in the argument list.
bool HasArg(const std::vector<std::string>& args, const std::string& word) {
    return std::find(args.begin(), args.end(), word) != args.end();
}

// Every material repeats every 32 pixels, so each (palette, seed, material, phase) is painted once as a
// 32x32 swatch and copied from then on; this keeps building all the sets quick.
Rgb Swatch(const Material& material, int x, int y, const MaterialContext& m) {
    // Compared field by field; the palette is identified by its fingerprint, not its address.
    struct Key {
        uint64_t palette;
        uint32_t seed;
        const Material* material;
        int phase;
        bool operator<(const Key& o) const {
            return std::tie(palette, seed, material, phase) <
                   std::tie(o.palette, o.seed, o.material, o.phase);
        }
    };
    // One cache per thread, so threads share no state; entries stay for the thread's lifetime.
    thread_local std::map<Key, std::vector<Rgb>> swatches;
    Key key{m.c.fingerprint, m.seed, &material, m.phase};
    auto found = swatches.find(key);
    if (found == swatches.end()) {
        // The whole block is painted on first request, so through Swatch a material is evaluated
        // only at 0..31 and (x, y) reads as (x & 31, y & 31).
        std::vector<Rgb> swatch(32 * 32);
        for (int sy = 0; sy < 32; ++sy)
            for (int sx = 0; sx < 32; ++sx) swatch[size_t(sy * 32 + sx)] = material.fn(sx, sy, m);
        found = swatches.emplace(key, std::move(swatch)).first;
    }
    return found->second[size_t((y & 31) * 32 + (x & 31))];
}

void FillMaterial(TileCanvas& canvas, const Material& material, const MaterialContext& m) {
    // Covers every pixel fully, hiding what earlier layers painted.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) canvas.Put(x, y, Swatch(material, x, y, m));
}

// Lays a material over the solid part of a collision shape, with a wobbly, rimmed edge.
void Edge(TileCanvas& canvas, const Material& material, int shape, const MaterialContext& m) {
    Rim rim = material.rim(m);
    float wob = rim.wobble;
    // Which pixels the material covers, with a margin for the rims; the wobble follows the seamless
    // noise, so neighbouring edge tiles agree along their border.
    constexpr int margin = 8;
    // The mask spans the canvas plus 8 pixels all round, so rim searches near the border see the
    // shape beyond the tile.
    const int mw = canvas.Width() + 2 * margin, mh = canvas.Height() + 2 * margin;
    // A mask depends only on size, wobble, seed and shape, so materials with the same wobble share
    // it.
    thread_local std::map<std::tuple<int, int, float, uint32_t, int>, std::vector<uint8_t>> masks;
    std::vector<uint8_t>& covered = masks[{canvas.Width(), canvas.Height(), wob, m.seed, shape}];
    // A newly inserted entry is empty and is filled once: each pixel tests the shape at its
    // position displaced by up to ±wob pixels of noise, rounded.
    if (covered.empty()) {
        covered.resize(size_t(mw) * size_t(mh));
        for (int y = -margin; y < canvas.Height() + margin; ++y)
            for (int x = -margin; x < canvas.Width() + margin; ++x) {
                float dx = (TileNoise(float(x), float(y), 8, m.seed + 40) - 0.5f) * 2 * wob;
                float dy = (TileNoise(float(x), float(y), 8, m.seed + 41) - 0.5f) * 2 * wob;
                covered[size_t(y + margin) * size_t(mw) + size_t(x + margin)] =
                    ShapeSolidAt(shape, int(std::lround(float(x) + dx)), int(std::lround(float(y) + dy)));
            }
    }
    auto inside = [&](int x, int y) {
        // Clamping keeps every lookup inside the stored mask.
        x = std::clamp(x, -margin, canvas.Width() + margin - 1);
        y = std::clamp(y, -margin, canvas.Height() + margin - 1);
        return covered[size_t(y + margin) * size_t(mw) + size_t(x + margin)] != 0;
    };
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            if (inside(x, y)) {
                Rgb c = Swatch(material, x, y, m);
                int d = 0;
                bool north = false, south = false;
                // Searches outward for an uncovered pixel up or left (north) and down or right
                // (south), looking right only up to 3 pixels; if none lies within depth, d stays 0
                // and the plain material colour is kept.
                for (int k = 1; k <= rim.depth && d == 0; ++k) {
                    north = !inside(x, y - k) || !inside(x - k, y);
                    south = !inside(x, y + k) || (k <= 3 && !inside(x + k, y));
                    if (north || south) d = k;
                }
                if (d > 0 && rim.inner) c = rim.inner(c, d, north, south);
                canvas.Put(x, y, c);
            } else if (rim.outer) {
                int d = 0;
                bool below = false;
                for (int k = 1; k <= 3 && d == 0; ++k) {
                    // below is also true when the material lies up and left at half the slope, at
                    // (x - k / 2, y - k).
                    below = inside(x, y - k) || inside(x - k / 2, y - k);
                    // d is the first distance at which the material lies up, down, left or right.
                    if (below || inside(x, y + k) || inside(x - k, y) || inside(x + k, y)) d = k;
                }
                if (d > 0 && canvas.Alpha(x, y) > 0) {
                    Rgb under = canvas.Color(x, y);
                    canvas.Put(x, y, rim.outer(under, d, below));
                }
            }
        }
}

// ---- Objects ----

struct ObjectContext {
    Colors c;
    // The layer's own seed (the tile seed plus 7919 per layer index), so repeated objects in one
    // tile differ.
    uint32_t seed;
    // The layer's arguments, held by reference, so the context must not outlive the layer list.
    const std::vector<std::string>& args;
};

using ObjectFn = void (*)(TileCanvas& canvas, const ObjectContext& o);

// A transparent canvas of the same size, for painting an object alone before Stamp adds shadow and
// outline.
TileCanvas Layer(const TileCanvas& canvas) {
    return TileCanvas(canvas.Width(), canvas.Height());
}

void Flowers(TileCanvas& canvas, const ObjectContext& o) {
    const char* names[] = {"flower_a", "flower_b", "flower_c"};
    for (int i = 0; i < 7; ++i) {
        // Seven flowers at hashed spots 4..27 on each axis, petal colours cycling through the
        // three names.
        int x = 4 + int(TileHash(i, 1, o.seed) * 24), y = 4 + int(TileHash(i, 2, o.seed) * 24);
        Rgb petal = o.c(names[i % 3]);
        // Two stem pixels below a 3x3 petal square whose corners are lit top-left, shaded
        // bottom-right and dimmed on the other two, with the eye in the middle.
        canvas.Put(x + 1, y + 2, Lit(o.c("grass_dark"), 0.7f)),
            canvas.Put(x, y + 2, Lit(o.c("grass_dark"), 0.7f));
        canvas.Rect(x - 1, y - 1, x + 2, y + 2, petal);
        canvas.Put(x - 1, y - 1, Lit(petal, 1.2f)), canvas.Put(x + 1, y + 1, Lit(petal, 0.75f));
        canvas.Put(x + 1, y - 1, Lit(petal, 0.9f)), canvas.Put(x - 1, y + 1, Lit(petal, 0.9f));
        canvas.Put(x, y, o.c("flower_eye"));
    }
}

void Pebbles(TileCanvas& canvas, const ObjectContext& o) {
    // Each pebble is stamped from its own layer, so later pebbles shade earlier ones; no outline.
    for (int i = 0; i < 6; ++i) {
        float x = 4 + TileHash(i, 3, o.seed) * 24, y = 4 + TileHash(i, 4, o.seed) * 24;
        float r = 1.2f + TileHash(i, 5, o.seed) * 1.3f;
        TileCanvas layer = Layer(canvas);
        layer.Blob(x, y, r * 1.3f, r, o.c("stone_dark"), o.c("stone"), o.c("stone_light"),
                   o.seed + uint32_t(i), 3);
        canvas.Stamp(layer, 1, 1, 0.7f, false, {});
    }
}

void Bush(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    Rgb dark = o.c("leaf_dark"), mid = o.c("leaf"), light = o.c("leaf_light");
    // One large blob and five lobes on one layer, each lobe seeded by its x so its speckle
    // differs.
    layer.Blob(16, 18, 13, 11, dark, mid, light, o.seed + 1);
    const float blobs[][3] = {{9, 14, 6.5f}, {22, 13, 6.5f}, {16, 9, 6.5f}, {10, 21, 6}, {22, 21, 6}};
    for (const auto& b : blobs)
        layer.Blob(b[0], b[1], b[2], b[2] * 0.9f, dark, mid, light, o.seed + uint32_t(b[0]));
    // Four berries unless "plain" is given, each with a half-coverage highlight up and left.
    if (!HasArg(o.args, "plain"))
        for (int i = 0; i < 4; ++i) {
            int x = 8 + int(TileHash(i, 6, o.seed) * 16), y = 9 + int(TileHash(i, 7, o.seed) * 14);
            layer.Put(x, y, o.c("berry")), layer.Put(x - 1, y - 1, Lit(o.c("berry"), 1.4f), 0.6f);
        }
    canvas.Stamp(layer, 1, 3, 0.55f, true, o.c("outline_leaf"));
}

void Boulder(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    // A large body, a lighter knob up and left and a two-segment crack; "moss" adds 14 leaf pixels
    // across the upper part.
    layer.Blob(16, 18, 12.5f, 10.5f, o.c("stone_dark"), o.c("stone"), o.c("stone_light"), o.seed + 2, 5);
    layer.Blob(11, 15, 6, 5, o.c("stone"), o.c("stone_light"), Lit(o.c("stone_light"), 1.1f), o.seed + 3, 3);
    layer.Line(18, 12, 21, 18, Lit(o.c("stone_dark"), 0.8f));
    layer.Line(21, 18, 19, 23, Lit(o.c("stone_dark"), 0.8f));
    if (HasArg(o.args, "moss"))
        for (int i = 0; i < 14; ++i)
            layer.Put(9 + int(TileHash(i, 8, o.seed) * 14), 9 + int(TileHash(i, 9, o.seed) * 4), o.c("leaf"));
    canvas.Stamp(layer, 1, 3, 0.55f, true, o.c("outline_stone"));
}

void Stub(TileCanvas& canvas, const ObjectContext& o) { // what is left where a bush stood
    // Seven short sticks leaning up to 2 pixels either way, then six leaves; drawn straight onto
    // the canvas, so no shadow or outline.
    for (int i = 0; i < 7; ++i) {
        int x = 9 + int(TileHash(i, 10, o.seed) * 14), y = 12 + int(TileHash(i, 11, o.seed) * 10);
        canvas.Line(float(x), float(y), float(x) + (TileHash(i, 12, o.seed) - 0.5f) * 4, float(y) - 3,
                    o.c("wood_dark"));
    }
    for (int i = 0; i < 6; ++i)
        canvas.Put(6 + int(TileHash(i, 13, o.seed) * 20), 8 + int(TileHash(i, 14, o.seed) * 18), o.c("leaf"));
}

void Hole(TileCanvas& canvas, const ObjectContext& o) { // the dent a lifted rock leaves
    // The outer ellipse is darker than the inner one, with a few ground-coloured crumbs inside.
    canvas.Ellipse(16, 18, 11, 8, Lit(o.c("path_dark"), 0.8f));
    canvas.Ellipse(16, 17.5f, 9.5f, 6.5f, o.c("path_dark"));
    for (int i = 0; i < 5; ++i)
        canvas.Put(9 + int(TileHash(i, 15, o.seed) * 14), 14 + int(TileHash(i, 16, o.seed) * 8), o.c("path"));
}

void Stump(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    // Back to front: the base ellipse, the bark side with grooves every 4 pixels, then the cut top
    // as three nested rings.
    layer.Ellipse(16, 21, 11, 6, o.c("bark_dark"));
    layer.Rect(5, 14, 28, 21, o.c("bark"));
    for (int x = 6; x < 27; x += 4) layer.Line(float(x), 15, float(x), 21, o.c("bark_dark"));
    layer.Ellipse(16, 14, 11, 5.5f, o.c("wood_light"));
    layer.Ellipse(16, 14, 7, 3.5f, o.c("wood"));
    layer.Ellipse(16, 14, 3, 1.5f, o.c("wood_dark"));
    canvas.Stamp(layer, 2, 2, 0.6f, true, o.c("outline_wood"));
}

void Log(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    // Bark with scattered dark pixels, a lit top line, a dark underside and the cut end on the
    // right.
    layer.Rect(2, 10, 30, 23, o.c("bark"));
    for (int x = 3; x < 30; x += 3)
        layer.Put(x, 12 + (x % 4), o.c("bark_dark")), layer.Put(x + 1, 19 - (x % 3), o.c("bark_dark"));
    layer.Rect(2, 11, 30, 12, Lit(o.c("bark"), 1.3f));
    layer.Rect(2, 21, 30, 23, o.c("bark_dark"));
    layer.Ellipse(28, 16.5f, 3, 6.5f, o.c("wood_light"));
    layer.Ellipse(28, 16.5f, 1.5f, 3.5f, o.c("wood"));
    canvas.Stamp(layer, 1, 3, 0.6f, true, o.c("outline_wood"));
}

void Mushrooms(TileCanvas& canvas, const ObjectContext& o) {
    // Three mushrooms, each on its own layer with its own shadow and outline.
    const int spots[][2] = {{9, 20}, {14, 23}, {21, 17}};
    for (const auto& s : spots) {
        TileCanvas layer = Layer(canvas);
        layer.Rect(s[0] - 1, s[1], s[0] + 2, s[1] + 4, o.c("plaster"));
        layer.Blob(float(s[0]) + 0.5f, float(s[1]), 3.5f, 2.5f, Lit(o.c("berry"), 0.6f), o.c("berry"),
                   Lit(o.c("berry"), 1.4f), o.seed, 3);
        layer.Put(s[0], s[1] - 1, Hex(0xf0f0e0));
        canvas.Stamp(layer, 1, 1, 0.7f, true, Hex(0x301818));
    }
}

// Tree trunk at the foot of a two-cell-wide tree; the crown is an over-layer tile.
void Trunk(TileCanvas& canvas, const ObjectContext& o) {
    // With "left" the centre sits at x = 32, the right edge, so this cell paints the trunk's left
    // half; otherwise at x = 0. The crown's shade is dithered: row y is shaded where the hash is
    // below 1 - y / 10, all of row 0 and none from row 10 on.
    bool left = HasArg(o.args, "left");
    int cx = left ? 32 : 0; // the trunk's centre lies on the border between the two cells
    // The crown's shade on the ground above the roots.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 32; ++x)
            if (TileHash(x, y, o.seed) < 1 - float(y) / 10) canvas.Shade(x, y, 0.72f);
    TileCanvas layer = Layer(canvas);
    for (int y = 0; y < 28; ++y) {
        // Half width 7, flaring by 0.9 pixels per row below row 18: row 27 reaches 15.1.
        float half = 7 + (y > 18 ? float(y - 18) * 0.9f : 0);
        for (int x = 0; x < 32; ++x) {
            float d = float(x) + 0.5f - float(cx);
            if (std::fabs(d) > half) continue;
            float t = (d / half + 1) / 2; // 0 left .. 1 right
            // bark_light at the left edge to bark_dark at the right.
            Rgb c = art::Ramp({o.c("bark_light"), o.c("bark"), o.c("bark_dark")}, t);
            // Hashing y / 3 makes dark streaks three rows tall.
            if (TileHash(x, y / 3, o.seed + 5) > 0.8f) c = Lit(c, 0.8f);
            layer.Put(x, y, c);
        }
    }
    canvas.Stamp(layer, 2, 2, 0.6f, true, o.c("outline_wood"));
}

void Crown(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    // All sizes follow the canvas, so the crown scales to the canvas it is given.
    float w = float(canvas.Width()), h = float(canvas.Height());
    Rgb dark = o.c("crown_dark"), mid = o.c("crown"), light = o.c("crown_light");
    float cx = w / 2, cy = h * 0.42f, rx = w * 0.46f, ry = h * 0.38f;
    layer.Blob(cx, cy, rx, ry, dark, mid, light, o.seed + 1, 4);
    // Clumps of leaves around the rim and on top give the crown its shape.
    for (int i = 0; i < 14; ++i) {
        // Fourteen clumps evenly spaced round the ellipse, angles jittered by up to 0.4 radians,
        // at 72..90% of the radii.
        float a = kTau * float(i) / 14 + TileHash(i, 1, o.seed) * 0.4f;
        float r = 0.72f + TileHash(i, 2, o.seed) * 0.18f;
        float bx = cx + std::cos(a) * rx * r, by = cy + std::sin(a) * ry * r;
        float br = w * (0.15f + TileHash(i, 3, o.seed) * 0.06f);
        layer.Blob(bx, by, br, br * 0.9f, dark, mid, light, o.seed + uint32_t(i) * 7, 4);
    }
    for (int i = 0; i < 6; ++i) {
        // Offsets of -0.6..0.4 of rx and -0.7..0.3 of ry place most light clumps above and left of
        // centre.
        float bx = cx + (TileHash(i, 4, o.seed) - 0.6f) * rx, by = cy + (TileHash(i, 5, o.seed) - 0.7f) * ry;
        layer.Blob(bx, by, w * 0.14f, w * 0.12f, mid, light, Lit(light, 1.12f), o.seed + 99 + uint32_t(i), 3);
    }
    if (HasArg(o.args, "fruit"))
        for (int i = 0; i < 7; ++i) {
            int x = int(cx + (TileHash(i, 6, o.seed) - 0.5f) * rx * 1.4f),
                y = int(cy + (TileHash(i, 7, o.seed) - 0.4f) * ry * 1.3f);
            // Fruit lands only on pixels the crown covers.
            if (layer.Alpha(x, y) > 0.5f)
                layer.Put(x, y, o.c("berry")), layer.Put(x + 1, y, Lit(o.c("berry"), 0.7f));
        }
    // A shadow factor of 1 skips the shadow pass; only the outline is drawn.
    canvas.Stamp(layer, 0, 0, 1, true, o.c("outline_leaf"));
}

void Fence(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    Rgb wood = o.c("fence"), dark = Lit(wood, 0.6f), light = Lit(wood, 1.3f);
    // "v" draws vertical rails with two posts, "post" a lone post without rails, neither two
    // horizontal rails with two posts; "v" with "post" gives the two posts without rails.
    bool vertical = HasArg(o.args, "v");
    bool post = HasArg(o.args, "post");
    if (!post) {
        if (vertical) {
            for (int x : {12, 18})
                layer.Rect(x, 0, x + 3, 32, wood), layer.Rect(x, 0, x + 1, 32, light),
                    layer.Rect(x + 2, 0, x + 3, 32, dark);
        } else {
            for (int y : {12, 19})
                layer.Rect(0, y, 32, y + 3, wood), layer.Rect(0, y, 32, y + 1, light),
                    layer.Rect(0, y + 2, 32, y + 3, dark);
        }
    }
    // A 6x14 post with a lit top and a dark right side.
    auto drawPost = [&](int x, int y) {
        layer.Rect(x, y, x + 6, y + 14, wood);
        layer.Rect(x, y, x + 6, y + 2, light);
        layer.Rect(x + 4, y + 2, x + 6, y + 14, dark);
    };
    if (vertical)
        drawPost(13, 1), drawPost(13, 17);
    else if (post)
        drawPost(13, 9);
    else
        drawPost(2, 9), drawPost(18, 9);
    canvas.Stamp(layer, 2, 3, 0.6f, true, o.c("outline_wood"));
}

void Sign(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    layer.Rect(14, 16, 18, 30, o.c("bark"));
    layer.Bevel(4, 6, 28, 19, o.c("fence"), 0.3f);
    // Three writing lines of 18, 14 and 10 pixels for rows 9, 12 and 15.
    for (int y : {9, 12, 15}) layer.Rect(7, y, 7 + 10 + (y % 5) * 2, y + 1, Lit(o.c("fence"), 0.55f));
    canvas.Stamp(layer, 2, 3, 0.6f, true, o.c("outline_wood"));
}

void Door(TileCanvas& canvas, const ObjectContext& o) {
    // "top" paints the upper cell with the arched head, otherwise the lower cell; "open",
    // "portcullis" and "iron" choose the leaf, and "locked" the lock.
    bool open = HasArg(o.args, "open"), top = HasArg(o.args, "top");
    bool iron = HasArg(o.args, "iron"), portcullis = HasArg(o.args, "portcullis");
    Rgb frame = o.c(iron || portcullis ? "stone_dark" : "wood_dark");
    int x0 = 6, x1 = 26;
    if (top) {
        // Arched head of the door frame.
        for (int y = 8; y < 32; ++y)
            for (int x = x0 - 2; x < x1 + 2; ++x) {
                // The arch is a circle of radius 12 around (16, 20); above row 20 only pixels
                // inside it are drawn, and the opening uses 0.68 of the squared radius, about 9.9
                // pixels.
                float dx = (float(x) + 0.5f - 16) / 12.0f, dy = (float(y) + 0.5f - 20) / 12.0f;
                if (y < 20 && dx * dx + dy * dy > 1) continue;
                bool inner = x >= x0 && x < x1 && (y >= 20 || dx * dx + dy * dy < 0.68f);
                // The opening is first filled with a default Rgb, then painted over by the leaf
                // from row 9 down.
                canvas.Put(x, y, inner ? Rgb{} : frame);
            }
    } else {
        canvas.Rect(x0 - 2, 0, x1 + 2, 32, frame);
    }
    for (int y = 0; y < 32; ++y)
        for (int x = x0; x < x1; ++x) {
            if (top) {
                float dx = (float(x) + 0.5f - 16) / 12.0f, dy = (float(y) + 0.5f - 20) / 12.0f;
                // Repeats the arch test so the leaf stays inside the opening.
                if (y < 20 ? dx * dx + dy * dy >= 0.68f : false) continue;
                if (y < 9) continue;
            }
            // In the lower cell the leaf stops at row 30, where the threshold goes.
            if (!top && y >= 30) continue;
            Rgb c;
            if (open) {
                // The gradient spans 64 rows across both cells, the top cell using y and the lower
                // y + 32, so row 31 above (31/64) meets row 0 below (32/64).
                c = art::Mix(Hex(0x120c08), Hex(0x3a2a1c), float(y + (top ? 0 : 32)) / 64);
                if (x < x0 + 3) c = o.c(iron ? "stone" : "wood_dark"); // the leaf swung aside
            } else if (portcullis) {
                // Bars on every fifth column from x0 + 2 and on rows with y % 8 == 4; crossings
                // take the horizontal bar's colour.
                bool bar = (x - x0) % 5 == 2 || (y % 8) == 4;
                c = bar ? ((y % 8) == 4 ? o.c("stone") : o.c("stone_light")) : Hex(0x141010);
            } else {
                // Boards 5 pixels wide with their own tones and a dark first column; iron bands on
                // rows 6, 7, 22 and 23, and iron doors add rivets on every fourth row of each
                // board's middle column.
                int board = (x - x0) / 5;
                c = Lit(o.c(iron ? "stone" : "wood"), 0.85f + TileHash(board, 1, o.seed) * 0.25f);
                if ((x - x0) % 5 == 0) c = Lit(c, 0.7f);
                if (iron || (y % 16) == 6 || (y % 16) == 7) {
                    if ((y % 16) == 6 || (y % 16) == 7) c = o.c("iron");
                    if (iron && ((x - x0) % 5 == 2) && (y % 4 == 1)) c = o.c("stone_light"); // rivets
                }
            }
            canvas.Put(x, y, c);
        }
    if (!top) {
        // The threshold covers rows 29..31, one pixel wider than the frame each side, with a lit
        // top row.
        canvas.Rect(x0 - 3, 29, x1 + 3, 32, o.c("stone"));
        canvas.Rect(x0 - 3, 29, x1 + 3, 30, o.c("stone_light"));
        if (!open && !portcullis) {
            bool locked = HasArg(o.args, "locked");
            Rgb metal = locked ? o.c("gold") : o.c("iron");
            // The lock plate; "locked" makes it gold with a keyhole and a darker bar above.
            canvas.Rect(20, 12, 23, 16, metal);
            if (locked)
                canvas.Rect(21, 14, 22, 16, Hex(0x100800)), canvas.Rect(19, 10, 24, 12, Lit(metal, 0.7f));
        }
    }
}

void Window(TileCanvas& canvas, const ObjectContext& o) {
    canvas.Rect(7, 7, 25, 23, o.c("wood_dark"));
    // The glass fades over 12 rows; pixels where x - 9 + 20 - y is 6 or 7 form a diagonal glint.
    for (int y = 9; y < 21; ++y)
        for (int x = 9; x < 23; ++x) {
            Rgb c = art::Mix(o.c("glass_light"), o.c("glass"), float(y - 9) / 12);
            if (x - 9 + (20 - y) == 6 || x - 9 + (20 - y) == 7) c = Lit(c, 1.35f);
            canvas.Put(x, y, c);
        }
    // Mullion and transom, then shutters with a dark line, the sill, and with "flowers"
    // alternating blooms along it.
    canvas.Rect(15, 9, 17, 21, o.c("wood_dark"));
    canvas.Rect(9, 14, 23, 15, o.c("wood_dark"));
    canvas.Rect(4, 7, 7, 23, o.c("shutter")), canvas.Rect(25, 7, 28, 23, o.c("shutter"));
    canvas.Rect(5, 7, 6, 23, Lit(o.c("shutter"), 0.7f)),
        canvas.Rect(26, 7, 27, 23, Lit(o.c("shutter"), 0.7f));
    canvas.Rect(6, 23, 26, 26, o.c("wood"));
    canvas.Rect(6, 23, 26, 24, o.c("wood_light"));
    if (HasArg(o.args, "flowers"))
        for (int x = 7; x < 25; x += 3)
            canvas.Put(x, 22, o.c(x % 2 ? "flower_a" : "flower_b")), canvas.Put(x + 1, 22, o.c("leaf"));
}

// The edges of a roof: gable ends and the ridge, drawn over the roof material.
void Verge(TileCanvas& canvas, const ObjectContext& o) {
    Rgb dark = o.c("roof_dark"), trim = o.c("wood_dark");
    // Each flag adds one part and any mix is allowed: "left"/"right" trim with a shadow inside,
    // "ridge" a lit cap with a scalloped dark edge, "eave" a trim along the bottom.
    if (HasArg(o.args, "left")) canvas.Rect(0, 0, 3, 32, trim), canvas.Rect(3, 0, 5, 32, Lit(dark, 0.7f));
    if (HasArg(o.args, "right"))
        canvas.Rect(29, 0, 32, 32, trim), canvas.Rect(27, 0, 29, 32, Lit(dark, 0.7f));
    if (HasArg(o.args, "ridge")) {
        canvas.Rect(0, 0, 32, 6, o.c("roof_light"));
        for (int x = 0; x < 32; x += 4) canvas.Rect(x, 5, x + 3, 7, dark);
        canvas.Rect(0, 0, 32, 1, Lit(o.c("roof_light"), 1.2f));
    }
    if (HasArg(o.args, "eave")) {
        canvas.Rect(0, 26, 32, 29, trim);
        canvas.Rect(0, 29, 32, 32, Lit(trim, 0.5f));
    }
}

void Chimney(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    for (int y = 8; y < 28; ++y)
        for (int x = 10; x < 22; ++x) layer.Put(x, y, Brick(x, y, {o.c, o.seed, 0}));
    layer.Rect(9, 6, 23, 10, o.c("stone"));
    layer.Rect(9, 6, 23, 7, o.c("stone_light"));
    layer.Rect(12, 7, 20, 9, Hex(0x181010));
    canvas.Stamp(layer, 3, 2, 0.6f, true, Hex(0x281818));
}

void Crack(TileCanvas& canvas, const ObjectContext& o) {
    Rgb dark = Hex(0x141010);
    // The crack walks down from (15, 2) in nine steps of 3.4 pixels, drifting up to ±4.5 pixels
    // sideways, with a half-coverage highlight one pixel right; steps 1, 4 and 7 branch 6 pixels
    // right, left and right.
    float x = 15, y = 2;
    for (int i = 0; i < 9; ++i) {
        float nx = x + (TileHash(i, 20, o.seed) - 0.5f) * 9, ny = y + 3.4f;
        canvas.Line(x, y, nx, ny, dark);
        canvas.Line(x + 1, y, nx + 1, ny, Lit(o.c("rock_light"), 1.1f), 0.5f);
        if (i % 3 == 1) canvas.Line(nx, ny, nx + (i % 2 ? 6 : -6), ny + 3, dark);
        x = nx, y = ny;
    }
}

void Rubble(TileCanvas& canvas, const ObjectContext& o) {
    // Nine stones, each stamped from its own layer with shadow and outline, so later stones shade
    // earlier ones.
    for (int i = 0; i < 9; ++i) {
        float x = 5 + TileHash(i, 21, o.seed) * 22, y = 5 + TileHash(i, 22, o.seed) * 22;
        float r = 1.5f + TileHash(i, 23, o.seed) * 2.5f;
        TileCanvas layer = Layer(canvas);
        layer.Blob(x, y, r * 1.2f, r, o.c("rock_dark"), o.c("rock"), o.c("rock_light"), o.seed + uint32_t(i),
                   3);
        canvas.Stamp(layer, 1, 1, 0.65f, true, Lit(o.c("rock_dark"), 0.5f));
    }
}

void Pillar(TileCanvas& canvas, const ObjectContext& o) {
    // "top" paints the capital over a short shaft and returns without a cast shadow; "base" ends
    // the shaft at row 24 and adds two plinth steps.
    bool top = HasArg(o.args, "top"), base = HasArg(o.args, "base");
    TileCanvas layer = Layer(canvas);
    auto shaft = [&](int y0, int y1, int x0, int x1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // t runs across the shaft from the lit left to the dark right.
                float t = (float(x - x0) + 0.5f) / float(x1 - x0);
                Rgb c = art::Ramp({o.c("pillar_light"), o.c("pillar"), o.c("pillar_dark")}, t);
                if ((x - x0) % 4 == 3) c = Lit(c, 0.88f); // fluting
                layer.Put(x, y, c);
            }
    };
    if (top) {
        shaft(22, 32, 9, 23);
        layer.Bevel(5, 12, 27, 22, o.c("pillar"), 0.3f);
        layer.Bevel(7, 8, 25, 12, o.c("pillar_light"), 0.2f);
        canvas.Stamp(layer, 0, 0, 1, true, o.c("outline_stone"));
        return;
    }
    shaft(0, base ? 24 : 32, 9, 23);
    if (base) {
        layer.Bevel(6, 22, 26, 27, o.c("pillar"), 0.3f);
        layer.Bevel(4, 26, 28, 31, o.c("pillar_dark"), 0.3f);
    }
    canvas.Stamp(layer, 3, 1, 0.6f, true, o.c("outline_stone"));
}

void Throne(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    Rgb gold = o.c("gold"), velvet = o.c("carpet");
    // "top" paints the back with velvet, a jewelled crest and two finials; otherwise the seat with
    // arms and a footboard.
    if (HasArg(o.args, "top")) {
        layer.Bevel(5, 6, 27, 32, gold, 0.35f);
        layer.Rect(8, 10, 24, 32, velvet);
        layer.Rect(8, 10, 24, 11, Lit(velvet, 1.3f));
        layer.Blob(16, 5, 5, 4, Lit(gold, 0.6f), gold, Lit(gold, 1.3f), o.seed, 3);
        layer.Put(16, 4, o.c("gem"));
        layer.Blob(6, 6, 2.5f, 2.5f, Lit(gold, 0.6f), gold, Lit(gold, 1.3f), o.seed, 3);
        layer.Blob(26, 6, 2.5f, 2.5f, Lit(gold, 0.6f), gold, Lit(gold, 1.3f), o.seed, 3);
    } else {
        layer.Bevel(3, 0, 29, 24, gold, 0.35f);
        layer.Rect(7, 0, 25, 16, Lit(velvet, 1.1f));
        layer.Rect(7, 14, 25, 16, Lit(velvet, 0.7f));
        layer.Rect(3, 0, 7, 18, Lit(gold, 0.85f)), layer.Rect(25, 0, 29, 18, Lit(gold, 0.85f));
        layer.Bevel(5, 24, 27, 30, Lit(gold, 0.75f), 0.3f);
    }
    canvas.Stamp(layer, 2, 2, 0.6f, true, Hex(0x3a2408));
}

void Counter(TileCanvas& canvas, const ObjectContext& o) {
    bool left = HasArg(o.args, "left"), right = HasArg(o.args, "right");
    // "left" and "right" inset that end by 3 pixels and close it with a dark edge; other cells run
    // edge to edge.
    int x0 = left ? 3 : 0, x1 = right ? 29 : 32;
    for (int y = 4; y < 18; ++y)
        for (int x = x0; x < x1; ++x) canvas.Put(x, y, Planks(x, y + 3, {o.c, o.seed, 0}));
    canvas.Rect(x0, 4, x1, 5, o.c("wood_light"));
    canvas.Rect(x0, 18, x1, 28, Lit(o.c("wood"), 0.72f));
    for (int x = x0 + 3; x < x1; x += 8) canvas.Rect(x, 19, x + 1, 28, Lit(o.c("wood_dark"), 0.8f));
    canvas.Rect(x0, 28, x1, 30, Lit(o.c("wood_dark"), 0.6f));
    if (left) canvas.Rect(x0, 4, x0 + 1, 30, o.c("wood_dark"));
    if (right) canvas.Rect(x1 - 1, 4, x1, 30, o.c("wood_dark"));
    // A floor shadow along rows 30 and 31 across the full width.
    for (int x = 0; x < 32; ++x) canvas.Shade(x, 30, 0.6f), canvas.Shade(x, 31, 0.75f);
}

void Shelf(TileCanvas& canvas, const ObjectContext& o) {
    canvas.Rect(2, 0, 30, 31, o.c("wood_dark"));
    for (int shelf = 0; shelf < 3; ++shelf) {
        int y0 = 2 + shelf * 10;
        canvas.Rect(4, y0, 28, y0 + 8, Lit(o.c("wood_dark"), 0.55f));
        int x = 4;
        // Books 2..4 wide and 5..7 tall until x reaches 27, the last clipped at x = 28; x grows
        // every pass, so the loop ends.
        for (int i = 0; x < 27; ++i) {
            int w = 2 + int(TileHash(i, shelf, o.seed) * 3);
            int h = 5 + int(TileHash(i, shelf + 5, o.seed) * 3);
            const char* names[] = {"book_a", "book_b", "book_c", "gold"};
            Rgb c = o.c(names[int(TileHash(i, shelf + 9, o.seed) * 4) & 3]);
            // With "jars" every even item is a 5-pixel jar instead of a book.
            if (HasArg(o.args, "jars") && i % 2 == 0) {
                canvas.Ellipse(float(x) + 2, float(y0 + 8) - 2.5f, 2.2f, 2.8f, o.c("glass"));
                canvas.Put(x + 1, y0 + 4, o.c("glass_light"));
                x += 5;
                continue;
            }
            canvas.Rect(x, y0 + 8 - h, std::min(x + w, 28), y0 + 8, c);
            canvas.Rect(x, y0 + 8 - h, x + 1, y0 + 8, Lit(c, 1.3f));
            x += w;
        }
        canvas.Rect(3, y0 + 8, 29, y0 + 10, o.c("wood_light"));
    }
}

void Bed(TileCanvas& canvas, const ObjectContext& o) {
    bool head = HasArg(o.args, "head");
    TileCanvas layer = Layer(canvas);
    // The head cell gets a headboard, pillow and turned-down blanket; the foot cell a quilted
    // blanket and footboard.
    layer.Rect(4, head ? 2 : 0, 28, head ? 32 : 28, o.c("wood"));
    if (head) {
        layer.Bevel(4, 1, 28, 6, o.c("wood_dark"), 0.3f);
        layer.Blob(16, 12, 9, 4.5f, Hex(0xb8b0a0), Hex(0xe8e4d8), Hex(0xffffff), o.seed, 3);
        layer.Rect(6, 19, 26, 32, o.c("blanket"));
        layer.Rect(6, 19, 26, 21, Hex(0xe8e4d8));
    } else {
        layer.Rect(6, 0, 26, 24, o.c("blanket"));
        for (int y = 4; y < 24; y += 6) layer.Rect(6, y, 26, y + 1, Lit(o.c("blanket"), 0.8f));
        layer.Rect(6, 22, 26, 24, Lit(o.c("blanket"), 0.7f));
        layer.Bevel(4, 24, 28, 29, o.c("wood_dark"), 0.3f);
    }
    canvas.Stamp(layer, 2, 2, 0.6f, true, o.c("outline_wood"));
}

void Table(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    // Legs first so the top overlaps them; the top reuses Planks at phase 0.
    layer.Rect(6, 20, 9, 29, o.c("wood_dark")), layer.Rect(23, 20, 26, 29, o.c("wood_dark"));
    for (int y = 5; y < 21; ++y)
        for (int x = 3; x < 29; ++x) layer.Put(x, y, Planks(x, y, {o.c, o.seed, 0}));
    layer.Rect(3, 5, 29, 6, o.c("wood_light"));
    layer.Rect(3, 20, 29, 22, Lit(o.c("wood_dark"), 0.8f));
    // "set" adds a plate of food and a glass.
    if (HasArg(o.args, "set")) {
        layer.Ellipse(11, 12, 3.5f, 2.5f, Hex(0xe8e4d8)), layer.Ellipse(11, 12, 2, 1.2f, o.c("berry"));
        layer.Rect(19, 9, 23, 15, o.c("glass")), layer.Rect(19, 9, 23, 10, o.c("glass_light"));
    }
    canvas.Stamp(layer, 2, 2, 0.6f, true, o.c("outline_wood"));
}

void Stairs(TileCanvas& canvas, const ObjectContext& o) {
    bool down = HasArg(o.args, "down");
    Rgb step = o.c("stone");
    for (int i = 0; i < 6; ++i) {
        int y0 = 2 + i * 5;
        // Six 5-row steps: "down" dims them from 1.1 to 0.35 going down the tile, otherwise they
        // brighten from 0.55 to 1.1.
        float k = down ? 1.1f - float(i) * 0.15f : 0.55f + float(i) * 0.11f;
        canvas.Rect(3, y0, 29, y0 + 5, Lit(step, k));
        canvas.Rect(3, y0, 29, y0 + 1, Lit(step, k * 1.25f));
        canvas.Rect(3, y0 + 4, 29, y0 + 5, Lit(step, k * 0.6f));
    }
    canvas.Rect(1, 0, 3, 32, o.c("stone_dark")), canvas.Rect(29, 0, 31, 32, o.c("stone_dark"));
}

void Mat(TileCanvas& canvas, const ObjectContext& o) {
    for (int y = 8; y < 26; ++y)
        for (int x = 5; x < 27; ++x) {
            Rgb c = o.c("mat");
            // A weave on every fourth diagonal, a darker border, fringe on every other column
            // above and below, and a lit centre square.
            if (((x + y) & 3) == 0) c = Lit(c, 0.8f);
            if (y == 8 || y == 25 || x == 5 || x == 26) c = Lit(c, 0.65f);
            canvas.Put(x, y, c);
        }
    for (int x = 6; x < 26; x += 2)
        canvas.Put(x, 7, Lit(o.c("mat"), 1.2f)), canvas.Put(x, 26, Lit(o.c("mat"), 1.2f));
    canvas.Rect(13, 14, 19, 20, Lit(o.c("mat"), 1.25f));
}

// A low earth bank: high ground on one side, the drop on the side named.
void Ledge(TileCanvas& canvas, const ObjectContext& o) {
    // The first argument names the side of the drop, "s" by default; "n" and "e" have their own
    // cases and any other word takes the mirrored case with the drop to the west.
    const std::string dir = o.args.empty() ? "s" : o.args[0];
    Rgb face = o.c("bank"), faceDark = o.c("bank_dark"), lip = o.c("grass_light");
    auto faceAt = [&](int x, int y, float t) {
        Rgb c = art::Mix(face, faceDark, t);
        if (TileHash(x, y / 2, o.seed + 30) > 0.75f) c = Lit(c, 0.85f);
        if (TileHash(x, y, o.seed + 31) > 0.95f) c = Lit(o.c("stone"), 1);
        return c;
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // wob depends only on the position along the edge (x for s and n, y otherwise) and
            // spans 0..3 pixels, so the edge bends as one line.
            int wob = int(TileNoise(float(dir == "s" || dir == "n" ? x : y), 0, 8, o.seed + 32) * 3);
            if (dir == "s") { // face seen from the front, the low ground below it
                // For wob = 2 the lip is row 18, the face rows 19..27, and rows 28..30 are shaded
                // 0.62, 0.72 and 0.82.
                int top = 17 + wob, bottom = 27 + wob / 2;
                if (y == top - 1)
                    canvas.Put(x, y, lip);
                else if (y >= top && y < bottom)
                    canvas.Put(x, y, faceAt(x, y, float(y - top) / float(bottom - top)));
                else if (y >= bottom && y < bottom + 3)
                    canvas.Shade(x, y, 0.62f + float(y - bottom) * 0.1f);
            } else if (dir == "n") { // drop to the north: only the lip shows, the low ground lies in shade
                // Shade above the edge, stronger in the three rows next to it, then a 3-row face
                // and the lip below.
                int edge = 12 + wob;
                if (y < edge)
                    canvas.Shade(x, y, y > edge - 4 ? 0.6f : 0.85f);
                else if (y < edge + 3)
                    canvas.Put(x, y, art::Mix(faceDark, face, float(y - edge) / 3));
                else if (y == edge + 3)
                    canvas.Put(x, y, lip);
            } else {
                bool east = dir == "e";
                // East and west use the south layout turned sideways; the west face darkens only
                // 0.6 as far.
                int u = east ? x : 31 - x; // distance from the high side
                int top = 17 + wob, bottom = 25 + wob / 2;
                if (u == top - 1)
                    canvas.Put(x, y, lip);
                else if (u >= top && u < bottom)
                    canvas.Put(x, y,
                               faceAt(x, y, float(u - top) / float(bottom - top) * (east ? 1.0f : 0.6f)));
                else if (u >= bottom && u < bottom + 3)
                    canvas.Shade(x, y, 0.65f + float(u - bottom) * 0.1f);
            }
        }
}

void Hole2(TileCanvas& canvas, const ObjectContext& o) { // a pit in the floor
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // An ellipse of radii 13 and 12: squared distance 1..1.25 is a stone ring; inside, pit
            // colour is mixed with dimmed stone on the upper half, more strongly from 0.7
            // outwards.
            float dx = (float(x) + 0.5f - 16) / 13, dy = (float(y) + 0.5f - 16) / 12;
            float d = dx * dx + dy * dy;
            if (d > 1.25f) continue;
            if (d > 1)
                canvas.Put(x, y, o.c("stone_dark"));
            else
                canvas.Put(x, y,
                           art::Mix(o.c("pit"), Lit(o.c("stone_dark"), 0.6f),
                                    std::max(0.0f, -dy) * (d > 0.7f ? 1.0f : 0.3f)));
        }
}

void Drip(TileCanvas& canvas, const ObjectContext& o) { // a puddle under a dripping ceiling
    bool still = HasArg(o.args, "still");
    // "still" is tested first because IntArg would throw on that word in the first slot; it gives
    // phase 0 and no drop.
    int phase = still ? 0 : IntArg(o.args, 0, 0);
    // The puddle takes the Water material at this phase, called directly with the object's seed.
    const MaterialContext m{o.c, o.seed, phase};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = (float(x) + 0.5f - 16) / 13, dy = (float(y) + 0.5f - 19) / 9;
            // Noise of ±0.15 makes the outline ragged; the existing colour is mixed in with weight
            // 0.5 at the rim (d above 0.8) and 0.15 inside.
            float d = dx * dx + dy * dy + (TileNoise(float(x), float(y), 8, o.seed) - 0.5f) * 0.3f;
            if (d < 1)
                canvas.Put(x, y, art::Mix(Water(x, y, m), canvas.Color(x, y), d > 0.8f ? 0.5f : 0.15f));
        }
    Rgb drop = o.c("foam");
    if (still) return;
    // Phase 0 shows the drop near the ceiling, 1 lower down, 2 the splash; other phases show only
    // the puddle.
    if (phase == 0) canvas.Rect(15, 3, 17, 6, drop), canvas.Put(15, 6, drop);
    if (phase == 1) canvas.Rect(15, 11, 17, 14, drop);
    if (phase == 2) {
        canvas.Ellipse(16, 19, 5, 2.5f, drop, 0.9f);
        canvas.Ellipse(16, 19, 3.5f, 1.5f, o.c("water"), 1);
        canvas.Put(13, 16, drop), canvas.Put(19, 15, drop);
    }
}

void Stalagmite(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    for (int y = 2; y < 28; ++y) {
        // Widens by 0.36 pixels per row from 1 at row 2 to 10 each side at row 27.
        float half = float(y - 2) * 0.36f + 1;
        for (int x = 0; x < 32; ++x) {
            float d = float(x) + 0.5f - 16;
            if (std::fabs(d) > half) continue;
            float t = (d / half + 1) / 2;
            Rgb c = art::Ramp({o.c("rock_light"), o.c("rock"), o.c("rock_dark")}, t);
            if ((y + int(t * 4)) % 5 == 0) c = Lit(c, 0.88f);
            layer.Put(x, y, c);
        }
    }
    canvas.Stamp(layer, 2, 1, 0.55f, true, Lit(o.c("rock_dark"), 0.45f));
}

void Crystal(TileCanvas& canvas, const ObjectContext& o) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(float(x) - 16, float(y) - 18);
            // A glow fading from 0.18 coverage at (16, 18) to none at radius 14.
            if (d < 14) canvas.Put(x, y, o.c("crystal_light"), 0.18f * (1 - d / 14));
        }
    TileCanvas layer = Layer(canvas);
    // Each spike is {centre x, base row, half width, height}.
    const float spikes[][4] = {{16, 26, 4, 20}, {10, 27, 3, 13}, {22, 27, 3, 14}, {13, 27, 2, 9}};
    for (const auto& s : spikes)
        for (int y = int(s[1] - s[3]); y < int(s[1]); ++y) {
            float t = (s[1] - float(y)) / s[3];
            // t is 0 at the base and 1 at the tip; full width holds up to t = 0.6, then narrows
            // linearly.
            float half = s[2] * std::min(1.0f, (1 - t) * 2.5f);
            for (int x = int(s[0] - half); x <= int(s[0] + half); ++x) {
                bool lit = float(x) < s[0];
                layer.Put(x, y, lit ? o.c("crystal_light") : o.c("crystal"));
            }
        }
    canvas.Stamp(layer, 1, 1, 0.7f, true, o.c("crystal_dark"));
}

void Torch(TileCanvas& canvas, const ObjectContext& o) {
    // Phase 0 leans the flame left, 1 right with a 20% stronger glow, other phases straight up.
    int phase = IntArg(o.args, 0, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(float(x) - 16, float(y) - 10);
            // The glow tints only pixels already painted.
            if (d < 13 && canvas.Alpha(x, y) > 0)
                canvas.Put(x, y, o.c("lava_light"), 0.22f * (1 - d / 13) * (phase == 1 ? 1.2f : 1));
        }
    canvas.Rect(14, 14, 18, 26, o.c("iron"));
    canvas.Rect(12, 13, 20, 16, o.c("iron"));
    canvas.Rect(12, 13, 20, 14, Lit(o.c("iron"), 1.5f));
    float lean = phase == 0 ? -1.5f : phase == 1 ? 1.5f : 0;
    // Rows 2..13, t from 0 at row 13 to 1 at row 2; the half width shrinks from 4 to 0.5, the core
    // below t 0.6 is pale, above t 0.7 lava, lava_light between.
    for (int y = 2; y < 14; ++y) {
        float t = float(13 - y) / 11;
        float half = 3.5f * (1 - t * t) + 0.5f;
        float cx = 16 + lean * t;
        for (int x = 0; x < 32; ++x) {
            float d = std::fabs(float(x) + 0.5f - cx);
            if (d > half) continue;
            Rgb c = d < half * 0.45f && t < 0.6f ? Hex(0xfff4b0) : t > 0.7f ? o.c("lava") : o.c("lava_light");
            canvas.Put(x, y, c);
        }
    }
}

void Banner(TileCanvas& canvas, const ObjectContext& o) {
    Rgb cloth = o.c("carpet"), gold = o.c("gold");
    canvas.Rect(6, 2, 26, 4, o.c("wood_dark"));
    for (int y = 4; y < 28; ++y) {
        // Below row 22 a notch widens by a pixel per row; fromMid is 0 for columns 15 and 16, so
        // at row 25 (inset 3) columns 13..18 stay open.
        int inset = y > 22 ? (y - 22) : 0;
        for (int x = 8 + (y > 22 ? 0 : 0); x < 24; ++x) {
            int fromMid = std::abs(x * 2 + 1 - 32) / 2;
            if (y > 22 && fromMid < inset) continue;
            Rgb c = Lit(cloth, 0.9f + (x % 4 == 0 ? -0.1f : 0.05f));
            if (x == 8 || x == 23) c = gold;
            canvas.Put(x, y, c);
        }
    }
    canvas.Ellipse(16, 13, 4, 4, gold);
    canvas.Ellipse(16, 13, 2, 2, cloth);
}

void Arch(TileCanvas& canvas, const ObjectContext& o) { // over-layer arch stones above a gateway
    bool left = HasArg(o.args, "left"), right = HasArg(o.args, "right");
    TileCanvas layer = Layer(canvas);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The arch spans three cells; this cell is its left, middle or right third.
            float gx = float(x) + (left ? 0 : right ? 64 : 32) + 0.5f - 48, gy = float(y) + 0.5f - 44;
            // Distance in a 96-pixel-wide frame centred at (48, 44), below this cell, with x
            // divided by 1.15 so the arch is wider than tall; stones fill 33..45, the opening is
            // left unpainted and beyond 45 comes CastleWall.
            float r = std::hypot(gx / 1.15f, gy);
            if (r < 33) continue; // the opening
            if (r > 45) {         // the wall around the arch
                layer.Put(x, y, CastleWall(x, y, {o.c, o.seed, 0}));
                continue;
            }
            // Stones are 0.26-radian wedges counted from angle -1, with mortar in the first 0.035
            // radians of each and darker bands along the outer and inner faces.
            float a = std::atan2(-gy, gx);
            int stone = int((a + 1) / 0.26f);
            Rgb c = Lit(o.c("castle_light"), 0.85f + TileHash(stone, 1, o.seed) * 0.2f);
            if (std::fmod(a + 1, 0.26f) < 0.035f) c = o.c("castle_mortar");
            if (r > 44) c = Lit(c, 0.7f);
            if (r < 34.5f) c = Lit(c, 0.6f);
            if (stone == 6) c = Lit(c, 1.12f); // the keystone
            layer.Put(x, y, c);
        }
    canvas.Stamp(layer, 0, 0, 1, true, Lit(o.c("castle_dark"), 0.5f));
}

void Overhang(TileCanvas& canvas, const ObjectContext& o) { // rock jutting over the cave floor
    TileCanvas layer = Layer(canvas);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The rock's depth, 10..17, varies with x only; columns where x % 7 == 3 hang a
            // stalactite 3 to 8 rows long below it.
            int depth = 10 + int(TileNoise(float(x), 0, 8, o.seed + 50) * 8);
            if (y < depth)
                layer.Put(x, y, Rock(x, y, {o.c, o.seed, 0}));
            else if (y < depth + 8 && (x % 7) == 3 && y < depth + 8 - int(TileHash(x, 1, o.seed) * 6))
                layer.Put(x, y, Lit(o.c("rock"), 0.8f)); // stalactites
        }
    canvas.Stamp(layer, 0, 0, 1, true, Lit(o.c("rock_dark"), 0.45f));
}

void Barrel(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    for (int y = 6; y < 29; ++y)
        for (int x = 7; x < 25; ++x) {
            // Staves shade across the width with a seam every fourth column, two double iron
            // hoops, then the lid as two ellipses.
            float t = (float(x) - 6.5f) / 18;
            Rgb c = art::Ramp({o.c("wood_light"), o.c("wood"), o.c("wood_dark")}, t);
            if ((x - 7) % 4 == 0) c = Lit(c, 0.8f);
            if (y == 10 || y == 11 || y == 23 || y == 24) c = o.c("iron");
            layer.Put(x, y, c);
        }
    layer.Ellipse(16, 7, 9, 3.5f, o.c("wood_light"));
    layer.Ellipse(16, 7, 7, 2.2f, o.c("wood"));
    canvas.Stamp(layer, 2, 2, 0.6f, true, o.c("outline_wood"));
}

void Crate(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    // A bevelled box with an inset panel, a diagonal brace drawn as a light and a dark line, and
    // dark side battens.
    layer.Bevel(5, 5, 27, 28, o.c("wood"), 0.3f);
    layer.Rect(7, 7, 25, 26, Lit(o.c("wood"), 0.88f));
    layer.Line(8, 8, 24, 25, o.c("wood_light"));
    layer.Line(8, 9, 23, 25, o.c("wood_dark"));
    for (int x : {7, 24}) layer.Rect(x, 7, x + 1, 26, o.c("wood_dark"));
    canvas.Stamp(layer, 2, 2, 0.6f, true, o.c("outline_wood"));
}

void Pot(TileCanvas& canvas, const ObjectContext& o) {
    TileCanvas layer = Layer(canvas);
    // Round body, neck, dark mouth and a shoulder line.
    layer.Blob(16, 19, 10, 9, o.c("clay_dark"), o.c("clay"), o.c("clay_light"), o.seed, 4);
    layer.Rect(11, 8, 21, 12, o.c("clay"));
    layer.Ellipse(16, 8.5f, 5.5f, 2, o.c("clay_dark"));
    layer.Rect(7, 18, 25, 19, Lit(o.c("clay_dark"), 0.8f));
    canvas.Stamp(layer, 1, 2, 0.6f, true, Lit(o.c("clay_dark"), 0.5f));
}

void Rail(TileCanvas& canvas, const ObjectContext& o) { // the rails along a bridge
    // "s" keeps only the south rail and "n" only the north; neither flag draws both, both flags
    // draw none.
    bool north = !HasArg(o.args, "s"), south = !HasArg(o.args, "n");
    TileCanvas layer = Layer(canvas);
    Rgb wood = o.c("fence");
    // Each rail is a 4-row bar with 5-pixel posts at x 3 and 19 reaching 2 rows above and below
    // it.
    for (int y : {2, 25}) {
        if ((y == 2 && !north) || (y == 25 && !south)) continue;
        for (int x : {3, 19})
            layer.Rect(x, y - 2, x + 5, y + 6, Lit(wood, 0.75f)),
                layer.Rect(x, y - 2, x + 5, y - 1, Lit(wood, 1.2f));
        layer.Rect(0, y, 32, y + 4, wood);
        layer.Rect(0, y, 32, y + 1, Lit(wood, 1.35f));
        layer.Rect(0, y + 3, 32, y + 4, Lit(wood, 0.6f));
    }
    canvas.Stamp(layer, 1, 3, 0.55f, true, o.c("outline_wood"));
}

void Fireplace(TileCanvas& canvas, const ObjectContext& o) {
    int phase = IntArg(o.args, 0, 0);
    // The whole tile is brick at phase 0, under a stone mantel on rows 0..4.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) canvas.Put(x, y, Brick(x, y, {o.c, o.seed, 0}));
    canvas.Rect(0, 0, 32, 5, o.c("stone")), canvas.Rect(0, 4, 32, 5, o.c("stone_dark"));
    // The opening is the rectangle x 6..25 from row 18 down, topped by a half-ellipse 10 wide and
    // 8 high about (16, 18).
    for (int y = 10; y < 32; ++y)
        for (int x = 6; x < 26; ++x) {
            float dy = (float(y) - 18) / 8, dx = (float(x) + 0.5f - 16) / 10;
            if (y < 18 && dx * dx + dy * dy > 1) continue;
            canvas.Put(x, y, Hex(0x1c1010));
        }
    canvas.Rect(9, 27, 23, 29, o.c("bark"));
    for (int i = 0; i < 5; ++i) {
        // Position and height step with the phase: the first flame is at x 9 with height 6 in
        // phase 0, at x 10 with height 9 in phase 1.
        float cx = 10 + float(i) * 3 + float((phase + i) % 3) - 1, h = 6 + float((i * 7 + phase * 3) % 5);
        for (int y = int(27 - h); y < 27; ++y) {
            float t = (27 - float(y)) / h;
            // Half width 2.2 at the base narrowing to 0; pale in the lowest 35%, lava_light to
            // 70%, lava above.
            float half = 2.2f * (1 - t);
            for (int x = int(cx - half); x <= int(cx + half); ++x)
                canvas.Put(x, y, t < 0.35f ? Hex(0xfff0a0) : t < 0.7f ? o.c("lava_light") : o.c("lava"));
        }
    }
}

// A liftable thing seen alone, as the hero holds it above his head: no ground under it.
void Held(TileCanvas& canvas, const ObjectContext& o) {
    (void)canvas, (void)o;
}

struct ObjectPainter {
    const char* name;
    ObjectFn fn;
};

// Object painters by name; "pitfall" maps to Hole2 and "empty" to Held.
const std::vector<ObjectPainter>& Objects() {
    static const std::vector<ObjectPainter> objects = {
        {"flowers", Flowers},
        {"pebbles", Pebbles},
        {"bush", Bush},
        {"boulder", Boulder},
        {"stub", Stub},
        {"hole", Hole},
        {"stump", Stump},
        {"log", Log},
        {"mushrooms", Mushrooms},
        {"trunk", Trunk},
        {"crown", Crown},
        {"fence", Fence},
        {"sign", Sign},
        {"door", Door},
        {"window", Window},
        {"verge", Verge},
        {"chimney", Chimney},
        {"crack", Crack},
        {"rubble", Rubble},
        {"pillar", Pillar},
        {"throne", Throne},
        {"counter", Counter},
        {"shelf", Shelf},
        {"bed", Bed},
        {"table", Table},
        {"stairs", Stairs},
        {"mat", Mat},
        {"ledge", Ledge},
        {"pitfall", Hole2},
        {"drip", Drip},
        {"stalagmite", Stalagmite},
        {"crystal", Crystal},
        {"torch", Torch},
        {"banner", Banner},
        {"arch", Arch},
        {"overhang", Overhang},
        {"barrel", Barrel},
        {"crate", Crate},
        {"pot", Pot},
        {"rail", Rail},
        {"fireplace", Fireplace},
        {"empty", Held},
    };
    return objects;
}

} // namespace

const Palette& DefaultPalette() {
    // Built once on first use; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const Palette palette = [] {
        Palette p;
        const std::pair<const char*, uint32_t> colours[] = {
            {"grass", 0x5c9c3c},
            {"grass_dark", 0x3c7430},
            {"grass_light", 0x88c050},
            {"tallgrass", 0x5a9838},
            {"tallgrass_dark", 0x2e5c24},
            {"tallgrass_light", 0xa8d060},
            {"path", 0xb8905c},
            {"path_dark", 0x94704a},
            {"path_light", 0xd4b07c},
            {"sand", 0xe0c890},
            {"sand_dark", 0xc4a870},
            {"sand_light", 0xf0e0b0},
            {"soil", 0x5c4430},
            {"soil_dark", 0x40301f},
            {"soil_light", 0x7a5c40},
            {"cave", 0x5a5048},
            {"cave_dark", 0x3c3530},
            {"cave_light", 0x746a5e},
            {"cobble", 0x9c9488},
            {"cobble_dark", 0x787064},
            {"cobble_light", 0xbcb4a4},
            {"mortar", 0x5c564c},
            {"flag", 0x8c8c94},
            {"flag_dark", 0x6c6c78},
            {"flag_light", 0xa8a8b0},
            {"flag_mortar", 0x48484f},
            {"brick", 0xa05a40},
            {"brick_dark", 0x7c4030},
            {"brick_light", 0xbc7454},
            {"brick_mortar", 0x5c4438},
            {"castle", 0x7c7c88},
            {"castle_dark", 0x5a5a66},
            {"castle_light", 0x9c9ca8},
            {"castle_mortar", 0x3c3c46},
            {"wallface", 0x848490},
            {"wallface_dark", 0x62626e},
            {"wallface_light", 0xa0a0ac},
            {"wallface_mortar", 0x40404a},
            {"wood", 0xa06c3c},
            {"wood_dark", 0x6c4424},
            {"wood_light", 0xc48c54},
            {"roof", 0xa84c3c},
            {"roof_dark", 0x7c3028},
            {"roof_light", 0xcc6c50},
            {"plaster", 0xe4d8b8},
            {"plaster_dark", 0xc0b090},
            {"wallcap", 0x4c3c30},
            {"wallcap_dark", 0x3a2c24},
            {"rock", 0x8c7c68},
            {"rock_dark", 0x5c5044},
            {"rock_light", 0xb4a48c},
            {"water", 0x3c74c4},
            {"water_dark", 0x28509c},
            {"water_light", 0x78b0e8},
            {"foam", 0xe0f0ff},
            {"shore", 0x7c6448},
            {"lava", 0xe05a18},
            {"lava_dark", 0xa02c10},
            {"lava_light", 0xffb030},
            {"crust", 0x301c18},
            {"carpet", 0xa82830},
            {"carpet_dark", 0x7c1824},
            {"carpet_trim", 0xe0b040},
            {"rug", 0x3c5c9c},
            {"rug_dark", 0x2c447c},
            {"rug_trim", 0xe0c070},
            {"pit", 0x0c0808},
            {"leaf", 0x3c8c34},
            {"leaf_dark", 0x22582a},
            {"leaf_light", 0x7cc04c},
            {"outline_leaf", 0x12301a},
            {"berry", 0xd04040},
            {"stone", 0x9c988c},
            {"stone_dark", 0x64625c},
            {"stone_light", 0xd0ccbc},
            {"outline_stone", 0x2c2a28},
            {"bark", 0x74502c},
            {"bark_dark", 0x4a3018},
            {"bark_light", 0x9c7040},
            {"outline_wood", 0x2c1c10},
            {"crown", 0x3c8034},
            {"crown_dark", 0x1e4c24},
            {"crown_light", 0x78b84c},
            {"fence", 0xb08050},
            {"flower_a", 0xf0e060},
            {"flower_b", 0xf080a0},
            {"flower_c", 0xfcfcf0},
            {"flower_eye", 0xe08020},
            {"iron", 0x404048},
            {"gold", 0xd8a830},
            {"glass", 0x5c8cbc},
            {"glass_light", 0xb8dcf4},
            {"shutter", 0x3c6c8c},
            {"pillar", 0xb4b0a8},
            {"pillar_dark", 0x787470},
            {"pillar_light", 0xdcd8d0},
            {"book_a", 0x8c2c2c},
            {"book_b", 0x2c5c8c},
            {"book_c", 0x3c7c3c},
            {"blanket", 0x4c70b0},
            {"mat", 0x9c7c4c},
            {"bank", 0x8c6840},
            {"bank_dark", 0x5c4028},
            {"crystal", 0x40a0c8},
            {"crystal_light", 0xa8f0ff},
            {"crystal_dark", 0x14385c},
            {"gem", 0x40e0f0},
            {"clay", 0xb86c40},
            {"clay_dark", 0x804424},
            {"clay_light", 0xd8945c},
            {"leaf_a", 0xb8742c},
            {"leaf_b", 0x8c5c24},
        };
        // Each hex value is split into channels by Hex.
        for (const auto& [name, value] : colours) p[name] = Hex(value);
        return p;
    }();
    return palette;
}

bool ShapeSolidAt(int shape, int px, int py) {
    switch (shape) {
    case 0:
        return true;
    case 1:
        return false;
    case 2:
        return !(px <= 16);
    case 3:
        return !(px >= 16);
    case 4:
        return !(py <= 16);
    case 5:
        return !(py >= 16);
    case 6:
        return !(px + py <= 30);
    case 7:
        return !(py > px);
    case 8:
        return !(px > py + 1);
    case 9:
        return !(px + py >= 32);
    case 10:
        return !(px + py > 15);
    case 11:
        return !(px > py - 16);
    case 12:
        return !(px - py < 16);
    case 13:
        return !(px + py < 48);
    case 14:
        return !(px + py <= 15);
    case 15:
        return !(px <= py - 16);
    case 16:
        return !(px - py >= 16);
    case 17:
        return !(px + py >= 48);
    default:
        return false;
    }
}

void PaintTile(TileCanvas& canvas, const std::vector<PaintLayer>& layers, const Palette& palette,
               uint32_t seed) {
    // Hashes every name and colour, channels at 1/16 precision, so Swatch tells palettes apart
    // without comparing them; palettes with equal entries share cache entries.
    uint64_t fingerprint = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { fingerprint = (fingerprint ^ v) * 1099511628211ull; };
    for (const auto& [name, c] : palette) {
        for (char ch : name) mix(uint8_t(ch));
        mix(uint64_t(c.r * 16) << 32 ^ uint64_t(c.g * 16) << 16 ^ uint64_t(c.b * 16));
    }
    Colors colors{palette, fingerprint};
    for (size_t i = 0; i < layers.size(); ++i) {
        const PaintLayer& layer = layers[i];
        // Objects get a per-layer seed 7919 apart so repeated painters differ; materials and edges
        // keep the tile-set seed.
        uint32_t layerSeed = seed + uint32_t(i) * 7919u;
        // "edge <material> <shape> [phase]": the shape must be 0..17 and the phase defaults to 0.
        if (layer.painter == "edge") {
            if (layer.args.size() < 2) throw std::runtime_error("edge needs a material and a shape");
            const Material* material = FindMaterial(layer.args[0]);
            if (!material) throw std::runtime_error("edge of unknown material \"" + layer.args[0] + "\"");
            int shape = IntArg(layer.args, 1, 0);
            if (shape < 0 || shape > 17) throw std::runtime_error("edge shape must be 0..17");
            // Materials keep the tile set's seed so the edge matches the plain tiles of that material.
            Edge(canvas, *material, shape, {colors, seed, IntArg(layer.args, 2, 0)});
        } else if (const Material* material = FindMaterial(layer.painter)) {
            // A layer named after a material fills the canvas; its first argument is the phase.
            FillMaterial(canvas, *material, {colors, seed, IntArg(layer.args, 0, 0)});
        } else {
            // Anything else must be an object painter; an unknown name stops the tile with that
            // name.
            auto found = std::find_if(Objects().begin(), Objects().end(),
                                      [&](const ObjectPainter& o) { return layer.painter == o.name; });
            if (found == Objects().end())
                throw std::runtime_error("unknown painter \"" + layer.painter + "\"");
            found->fn(canvas, {colors, layerSeed, layer.args});
        }
    }
}

std::vector<std::string> PainterNames() {
    // Names in the order PaintTile checks them: "edge", then materials, then objects.
    std::vector<std::string> names{"edge"};
    for (const Material& material : Materials()) names.push_back(material.name);
    for (const ObjectPainter& object : Objects()) names.push_back(object.name);
    return names;
}

} // namespace kov::tiles
