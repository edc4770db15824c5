/*
 * Paints the hero's sprite sets from the hero folder. Each sheet listed in sheets.txt is painted
 * with colours read from palette.txt. Three fixed sets follow: the hit-point icon, the gold icon
 * and the two "default" glints, each drawn on a PixelGrid with material numbers and shaded through
 * IconTable. Finally each .recipe file adds a one-frame set named after its .vsp entry. Palette
 * name errors are rethrown as runtime errors that name the palette file.
 */
#include "pipeline/HeroArt.h"

#include "pipeline/HeroFigure.h"
#include "pipeline/HeroPixels.h"
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/art/Recipe.h"

#include <cmath>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// The material numbers used on the icon grids; each one indexes the Shades table, and
// kIconMaterials is the table's size. Numbering starts at 2.
enum IconMaterial : uint8_t {
    kHeart = 2,
    kShine,
    kMagic,
    kCork,
    kGold,
    kGoldInset,
    kGoldRim,
    kIconMaterials
};

std::vector<Shades> IconTable(const art::Palette& p) {
    // Each material takes three palette names: "<name>.light", "<name>" and "<name>.dark".
    auto shades = [&](const std::string& name) {
        return Shades{p.Resolve(name + ".light"), p.Resolve(name), p.Resolve(name + ".dark")};
    };
    std::vector<Shades> t(kIconMaterials);
    art::Rgb outline = p.Resolve("outline"), glint = p.Resolve("glint");
    t[kOutline] = {outline, outline, outline, true};
    t[kHeart] = shades("heart");
    t[kShine] = {glint, glint, glint, true};
    t[kMagic] = shades("magic");
    t[kCork] = shades("belt");
    t[kGold] = shades("gold");
    Shades gold = shades("gold");
    // The inset swaps light and dark so the sunken ring is shaded the opposite way to the raised
    // face around it.
    t[kGoldInset] = {gold.dark, gold.base, gold.light}; // a sunken ring: lit on the far side
    // The rim is one step darker than the face, with its darkest shade at 70% of gold.dark, for
    // the coin edges seen below each face.
    t[kGoldRim] = {gold.base, gold.dark, art::Scale(gold.dark, 0.7f)};
    return t;
}

// The hit-point heart over the magic flask; the numbers are written to the right of each.
writers::Image16 PaintHitPoints(const std::vector<Shades>& table) {
    PixelGrid g(32, 46);
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x) {
            // The curve (u² + v² - 1)³ - u²v³ ≤ 0 is centred at (16, 12), and v grows upwards so
            // the heart points down. Example: x = 15, y = 11 gives u ≈ -0.053, v ≈ 0.059, a ≈
            // -0.994 and a value ≈ -0.98, so that pixel is inside.
            float u = (float(x) + 0.5f - 16.0f) / 9.5f, v = (12.0f - (float(y) + 0.5f)) / 8.5f;
            float a = u * u + v * v - 1.0f;
            if (a * a * a - u * u * v * v * v <= 0) g.Set(x, y, kHeart);
        }
    g.Rect(9, 6, 10, 7, kShine);
    g.Set(8, 9, kShine);
    // The flask body is an ellipse at (16, 36), with a neck in rows 26..29 and a cork in rows
    // 24..25 above it.
    g.Ellipse(16, 36, 8.0f, 7.5f, kMagic);
    g.Rect(14, 26, 17, 29, kMagic);
    g.Rect(13, 24, 18, 25, kCork);
    g.Rect(11, 32, 12, 33, kShine);
    g.Set(10, 35, kShine);
    return ShadeGrid(g, table);
}

// A small stack of gold coins with one standing in front.
writers::Image16 PaintGold(const std::vector<Shades>& table) {
    PixelGrid g(40, 30);
    const float coins[][2] = {{13, 24}, {15, 20}, {12, 16}};
    for (const auto& c : coins) {
        // Each rim is drawn 1.5 pixels lower and its face over it, so a dark edge shows under
        // every coin. Later coins overlap earlier ones.
        g.Ellipse(c[0], c[1] + 1.5f, 9.0f, 3.5f, kGoldRim);
        g.Ellipse(c[0], c[1], 9.0f, 3.5f, kGold);
    }
    // The standing coin is built on its own grid so its face, inset ring, centre and bar can
    // overwrite one another before it is stamped onto the stack.
    PixelGrid front(40, 30);
    front.Ellipse(27, 17, 9.5f, 10.0f, kGold);
    front.Ellipse(27, 17, 6.0f, 6.5f, kGoldInset);
    front.Ellipse(27, 17, 4.0f, 4.5f, kGold);
    front.Rect(26, 14, 27, 19, kGoldRim);
    g.Stamp(front, true);
    g.Rect(35, 3, 37, 3, kShine);
    g.Rect(36, 2, 36, 4, kShine);
    g.Rect(21, 11, 22, 12, kShine);
    return ShadeGrid(g, table);
}

// "default": two tiny glints, the hero's held sprite before a weapon's own frames take over.
std::vector<writers::Image16> PaintGlints(const std::vector<Shades>& table) {
    std::vector<writers::Image16> frames;
    // Two 8x8 frames of a small cross-shaped glint, the second larger, made only of the shine
    // material.
    PixelGrid a(8, 8);
    a.Rect(2, 4, 5, 4, kShine);
    a.Rect(3, 2, 3, 6, kShine);
    a.Rect(4, 3, 4, 5, kShine);
    frames.push_back(ShadeGrid(a, table));
    PixelGrid b(8, 8);
    b.Rect(1, 3, 6, 4, kShine);
    b.Rect(3, 1, 4, 6, kShine);
    frames.push_back(ShadeGrid(b, table));
    return frames;
}

} // namespace

HeroArt PaintHeroArt(const std::filesystem::path& folder) {
    const std::filesystem::path palettePath = folder / "palette.txt", sheetsPath = folder / "sheets.txt";
    art::Palette palette = art::Palette::Parse(art::ReadTextFile(palettePath), palettePath.string());
    HeroColors colors;
    std::vector<Shades> icons;
    try {
        colors = ReadHeroColors(palette);
        icons = IconTable(palette);
    } catch (const std::invalid_argument& error) {
        throw std::runtime_error(palettePath.string() + ": " + error.what());
    }

    HeroArt art;
    for (const HeroSheet& sheet : ReadHeroSheets(art::ReadTextFile(sheetsPath), sheetsPath.string()))
        art.sets.push_back({sheet.name, PaintSheet(sheet, colors), std::max(1, int(sheet.perFacing.size()))});
    art.sets.push_back({"hpoints", {PaintHitPoints(icons)}, 1});
    art.sets.push_back({"gold", {PaintGold(icons)}, 1});
    art.sets.push_back({"default", PaintGlints(icons), 2});

    for (const auto& path : art::FilesWithExtension(folder, ".recipe")) {
        art::Picture picture = art::PaintRecipe(art::ReadTextFile(path), path.string(), palette);
        const std::string suffix = ".vsp";
        // The entry must lie in the graphics archive and be longer than ".vsp", so a bare ".vsp"
        // is refused.
        if (picture.archive != kGraphicsArchive || picture.entry.size() <= suffix.size() ||
            picture.entry.compare(picture.entry.size() - suffix.size(), suffix.size(), suffix) != 0)
            throw std::runtime_error(path.string() +
                                     ": the hero's pictures are .vsp entries of graphics.stuff");
        // The set name is the entry without its suffix, so "shield.vsp" becomes "shield".
        art.sets.push_back(
            {picture.entry.substr(0, picture.entry.size() - suffix.size()), {art::To565(picture)}, 1});
    }
    return art;
}

} // namespace kov::pipeline
