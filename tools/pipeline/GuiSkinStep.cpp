// Build step: the GUI skin and the screens' description files, all in the item archive.
//
// content/gui/skin.txt lists the pictures, one per line (see docs/content/gui.md), painted in code in the
// look of the title art with colour names from content/title/palette.txt; content/gui/screens/*.txt are
// the description files, stored under their own names.
#include "pipeline/FontRenderer.h"
#include "pipeline/People.h"
#include "pipeline/HeroArt.h"
#include "pipeline/ItemArt.h"
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/art/GuiSkin.h"
#include "pipeline/art/Lettering.h"
#include "pipeline/art/Preview.h"
#include "pipeline/art/RecipeReader.h"
#include "writers/VspWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace kov::pipeline {
namespace {

using Frames = std::vector<writers::Image16>;

// Clamps each float channel to 0..255 and rounds to the nearest integer, so 254.6 becomes 255 and
// -3 becomes 0.
std::array<uint8_t, 3> Bytes(art::Rgb c) {
    auto channel = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// Throws invalid_argument, which BuildSkin catches and rethrows with the skin file and line, so
// every bad size shows up as a located error.
int Positive(const art::Args& args, const std::string& key, int limit = 1024) {
    const int value = args.Int(key);
    if (value < 1 || value > limit)
        throw std::invalid_argument(key + "=" + std::to_string(value) + " must lie in 1.." + std::to_string(limit));
    return value;
}

// "8x16" as a cell size.
std::pair<int, int> CellSize(const std::string& text) {
    // Example: "8x16" splits at the x into w = 8 and h = 16. For "8x", stoi of the empty height
    // throws; that exception is swallowed here so that every malformed text ends in the one
    // message below.
    const size_t x = text.find('x');
    try {
        if (x != std::string::npos) {
            const int w = std::stoi(text.substr(0, x)), h = std::stoi(text.substr(x + 1));
            if (w >= 1 && h >= 1 && w <= 64 && h <= 64) return {w, h};
        }
    } catch (const std::exception&) {
    }
    throw std::invalid_argument("cell=" + text + " is not WIDTHxHEIGHT (1..64 each)");
}

// Builds a FontStyle from the recipe's named arguments and renders a fixed-cell font. The entry
// name becomes the style name.
Frames PaintFont(const art::Args& args, const std::string& entry) {
    FontStyle style;
    style.name = entry;
    const std::string file = args.Str("file");
    // A bare file name without "/" is looked up in art::kFontFolder; any path containing "/" is
    // used as written.
    style.fontFile = file.find('/') == std::string::npos ? std::string(art::kFontFolder) + file : file;
    style.pixelSize = Positive(args, "size", 200);
    // Each gradient end falls back first to "colour" and then to white, so one "colour" argument
    // colours the whole glyph.
    style.top = Bytes(args.Color("top", args.Color("colour", art::Rgb{255, 255, 255})));
    style.bottom = Bytes(args.Color("bottom", args.Color("colour", art::Rgb{255, 255, 255})));
    // Only a line that names "outline" gets one, which overrides FontStyle's default of outlined =
    // true.
    style.outlined = args.Has("outline");
    if (style.outlined) style.outline = Bytes(args.Color("outline"));
    const auto [w, h] = CellSize(args.Str("cell"));
    // The defaults 32 and 96 give codes 32..127; RenderCellFont rejects ranges that leave 0..255.
    const int first = args.Int("first", 32), count = args.Int("count", 96);
    return RenderCellFont(style, w, h, first, count);
}

// A person of the town as a framed bust: the panel's face, his head and shoulders (the top rows of his
// standing picture) scaled up by whole pixels and standing on the bottom edge, the gilt frame over all.
writers::Image16 PaintPortrait(const art::Args& args, const art::SkinColours& colours) {
    // Reads the panel size, the person, the frame border and how many top rows of the standing
    // picture to show. It then scales those rows by the largest whole factor that fits inside the
    // border.
    const int width = Positive(args, "width"), height = Positive(args, "height");
    const std::string name = args.Str("person");
    const std::optional<writers::Image16> person = PaintPersonStanding(name);
    if (!person) throw std::invalid_argument("person=" + name + " is none of the town's people");
    const int border = args.Int("border", 4);
    // Rows are clamped to 1..person height, so an oversized request shows the whole figure rather
    // than failing.
    const int rows = std::clamp(args.Int("rows", 20), 1, person->height);
    // Example: width 64, height 80, border 4, a person 16 wide and rows 20 give min(56/16, 72/20)
    // = 3. A person wider than the inner area still gets scale 1 and is clipped.
    const int scale = std::max(1, std::min((width - 2 * border) / person->width, (height - 2 * border) / rows));
    writers::Image16 picture = art::PaintSkinPanel(width, height, colours, border, uint32_t(args.Int("seed", 1)));
    // In the same example, left = (64 - 48) / 2 = 8 and top = 80 - 4 - 60 = 16, so the bust rests
    // on the inner bottom edge.
    const int left = (width - person->width * scale) / 2, top = height - border - rows * scale;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < person->width; ++x)
            if (const uint16_t word = person->At(x, y))
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = left + x * scale + dx, py = top + y * scale + dy;
                        // Each source pixel becomes a scale x scale block, and zero words are
                        // skipped as transparent. Blocks that fall outside the inner area are
                        // dropped.
                        if (px >= border && py >= border && px < width - border && py < height - border)
                            picture.At(px, py) = word;
                    }
    // The frame is laid over the finished panel and figure, with only its non-zero words copied,
    // so the panel and bust show through the frame's transparent middle.
    const writers::Image16 frame = art::PaintSkinFrame(width, height, colours, border);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const uint16_t word = frame.At(x, y)) picture.At(x, y) = word;
    return picture;
}

using Painter = std::function<Frames(const art::Args&, const std::string& entry, const art::SkinColours&)>;

// A function-local static, so the table of piece painters is built on the first call and shared by
// every later skin line. Each painter gets the line's arguments, its entry name and the current
// skin colours.
const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> painters{
        {"panel",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return Frames{art::PaintSkinPanel(Positive(a, "width"), Positive(a, "height"), c, a.Int("border", 4),
                                               uint32_t(a.Int("seed", 1)))};
         }},
        {"frame",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return Frames{art::PaintSkinFrame(Positive(a, "width"), Positive(a, "height"), c, a.Int("border", 4))};
         }},
        {"button",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return art::PaintSkinButton(Positive(a, "width"), Positive(a, "height"), a.Str("label"),
                                         a.Int("size", 14), c);
         }},
        {"checkbox",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return art::PaintSkinCheckBox(Positive(a, "size", 128), c);
         }},
        {"arrow",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             const std::string direction = a.Str("direction");
             if (direction != "up" && direction != "down")
                 throw std::invalid_argument("direction=" + direction + " is neither up nor down");
             return art::PaintSkinArrow(Positive(a, "size", 128), direction == "up", c);
         }},
        {"hand",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return art::PaintSkinHand(Positive(a, "width", 128), Positive(a, "height", 128), a.Int("grey", 0) != 0,
                                       c);
         }},
        {"cursor",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return Frames{art::PaintSkinCursor(Positive(a, "width", 128), Positive(a, "height", 128),
                                                a.Int("pressed", 0) != 0, c)};
         }},
        {"portrait",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return Frames{PaintPortrait(a, c)};
         }},
        {"iconbutton",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             const writers::Image16 icon = PaintItem(a.Str("icon"), ItemColour(a.Str("main")), ItemColour(a.Str("trim")),
                                                     a.Int("iconsize", 28));
             return art::PaintSkinIconButton(Positive(a, "width"), Positive(a, "height"), a.Str("label"),
                                             a.Int("size", 14), icon, c);
         }},
        {"highlight",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return Frames{art::PaintSkinHighlight(Positive(a, "size", 128), c)};
         }},
        {"mark",
         [](const art::Args& a, const std::string&, const art::SkinColours& c) {
             return Frames{art::PaintSkinEquipMark(Positive(a, "size", 128), c)};
         }},
        {"font", [](const art::Args& a, const std::string& entry,
                    const art::SkinColours&) { return PaintFont(a, entry); }},
    };
    return painters;
}

// One preview picture per piece: its frames side by side, 16 to a row, on the panels' dark blue.
void PreviewFrames(const std::string& name, const Frames& frames) {
    // Each cell is the largest frame plus two pixels, leaving a one-pixel gap on every side.
    // Example: 96 frames of 8x16 give 10x18 cells in 16 columns and 6 rows, a 160x108 sheet.
    int cellW = 1, cellH = 1;
    for (const auto& f : frames) cellW = std::max(cellW, f.width + 2), cellH = std::max(cellH, f.height + 2);
    const int columns = std::min<int>(16, int(frames.size())), rows = (int(frames.size()) + 15) / 16;
    writers::Image16 sheet(columns * cellW, rows * cellH, writers::Rgb565(12, 20, 56));
    // Zero words are not copied, so transparent pixels show the sheet's dark blue fill.
    for (size_t i = 0; i < frames.size(); ++i)
        for (int y = 0; y < frames[i].height; ++y)
            for (int x = 0; x < frames[i].width; ++x)
                if (const uint16_t word = frames[i].At(x, y))
                    sheet.At(int(i % 16) * cellW + 1 + x, int(i / 16) * cellH + 1 + y) = word;
    art::Preview(name, sheet);
}

// Gives skin errors the form "file:line: message"; it is marked noreturn so callers need no return
// after it.
[[noreturn]] void Fail(const fs::path& source, int line, const std::string& message) {
    throw std::runtime_error(source.string() + ":" + std::to_string(line) + ": " + message);
}

// The hero standing, facing the player, scaled up on a panel: the inventory's status page.
Frames PaintHeroPortrait(const art::Args& args, const art::SkinColours& colours, const fs::path& heroFolder) {
    const int width = Positive(args, "width"), height = Positive(args, "height");
    // The scale is checked here rather than by Positive because its range is 1..8, not 1..limit.
    const int scale = args.Int("scale", 2);
    if (scale < 1 || scale > 8) throw std::invalid_argument("scale=" + std::to_string(scale) + " must lie in 1..8");
    const std::string sheet = args.Str("sheet");
    const int frameIndex = args.Int("frame", 0);
    writers::Image16 picture = art::PaintSkinPanel(width, height, colours, args.Int("border", 4), uint32_t(args.Int("seed", 1)));
    // The whole hero art set is painted afresh for each heroportrait line, and the named sheet is
    // then looked up by name.
    const HeroArt hero = PaintHeroArt(heroFolder);
    const auto set = std::find_if(hero.sets.begin(), hero.sets.end(), [&](const HeroArtSet& s) { return s.name == sheet; });
    if (set == hero.sets.end() || frameIndex < 0 || frameIndex >= int(set->frames.size()))
        throw std::invalid_argument("sheet=" + sheet + " frame=" + std::to_string(frameIndex) + " is not a hero frame");
    const writers::Image16& frame = set->frames[size_t(frameIndex)];
    // Without x or y the figure is centred. Example: width 96, a frame 24 wide and scale 2 give x
    // = (96 - 48) / 2 = 24.
    const int left = args.Int("x", (width - frame.width * scale) / 2);
    const int top = args.Int("y", (height - frame.height * scale) / 2);
    for (int y = 0; y < frame.height * scale; ++y)
        for (int x = 0; x < frame.width * scale; ++x) {
            // Nearest-neighbour scaling: dividing by scale repeats each source pixel scale times
            // in both directions. Pixels outside the panel are clipped, and zero words stay
            // transparent.
            const uint16_t word = frame.At(x / scale, y / scale);
            const int px = left + x, py = top + y;
            if (word != 0 && px >= 0 && py >= 0 && px < width && py < height) picture.At(px, py) = word;
        }
    return Frames{picture};
}

void BuildSkin(BuildContext& context, const fs::path& source, const art::Palette& palette) {
    // colours keeps its default value until a "colours" line sets it. Pieces listed before that
    // line are painted with the defaults, so the order of lines in skin.txt matters.
    art::SkinColours colours;
    for (const art::RecipeLine& line : art::ReadRecipe(art::ReadTextFile(source), source.string())) {
        // The check after painting rejects any named argument the piece never read, which catches
        // misspelt keys.
        art::Args args(line.named, &palette);
        try {
            if (line.command == "colours") {
                colours.face = args.Colors("face");
                colours.border = args.Color("border");
                colours.gem = args.Color("gem");
                colours.text = args.Color("text");
                colours.ink = args.Color("ink");
            } else if (line.command == "heroportrait") {
                if (line.positional.size() != 1 || fs::path(line.positional[0]).extension() != ".vsp")
                    Fail(source, line.number, "heroportrait: give one entry name ending in .vsp");
                const Frames frames = PaintHeroPortrait(args, colours, context.Content() / "hero");
                PreviewFrames("gui-" + fs::path(line.positional[0]).stem().string(), frames);
                context.AddEntry(kItemArchive, line.positional[0], writers::WriteVsp(frames));
            } else {
                const auto painter = Painters().find(line.command);
                if (painter == Painters().end()) Fail(source, line.number, "unknown piece '" + line.command + "'");
                if (line.positional.size() != 1 || fs::path(line.positional[0]).extension() != ".vsp")
                    Fail(source, line.number, line.command + ": give one entry name ending in .vsp");
                const std::string& entry = line.positional[0];
                const Frames frames = painter->second(args, entry, colours);
                // Each piece gets a preview named "gui-" plus its entry's stem and is stored in
                // the item archive under the full entry name.
                PreviewFrames("gui-" + fs::path(entry).stem().string(), frames);
                context.AddEntry(kItemArchive, entry, writers::WriteVsp(frames));
            }
        } catch (const std::invalid_argument& error) {
            Fail(source, line.number, line.command + ": " + error.what());
        }
        if (auto unused = args.Unused(); !unused.empty())
            Fail(source, line.number, line.command + ": unknown argument " + unused[0] + "=");
    }
}

// The skin takes its colour names from the title palette. The screen description files are copied
// byte for byte under their own file names.
void BuildGui(BuildContext& context) {
    const fs::path folder = context.Content() / "gui";
    const fs::path palettePath = context.Content() / "title" / "palette.txt";
    const art::Palette palette = art::Palette::Parse(art::ReadTextFile(palettePath), palettePath.string());
    BuildSkin(context, folder / "skin.txt", palette);
    for (const fs::path& path : art::FilesWithExtension(folder / "screens", ".txt")) {
        const std::string text = art::ReadTextFile(path);
        context.AddEntry(kItemArchive, path.filename().string(), std::vector<uint8_t>(text.begin(), text.end()));
    }
}

} // namespace

KOVRANT_BUILD_STEP("gui skin and screens", 45, BuildGui);

} // namespace kov::pipeline
