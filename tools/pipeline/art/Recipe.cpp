/*
 * Paints a picture from a recipe and converts it for the game. PaintRecipe reads the lines, sizes
 * the canvas from the leading picture line, and then runs each later line through a fixed table of
 * commands keyed by name. Each command pulls its arguments from an Args; any key it never reads
 * fails the line, so misspelt arguments are caught. Window lines only record rectangles. ToIndexed
 * and To565 read these after all painting, so they blank those pixels whatever was drawn over
 * them, and KeepVisible lifts the colours of every other pixel.
 */
#include "pipeline/art/Recipe.h"

#include "pipeline/art/Lettering.h"
#include "writers/Quantize.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kov::art {
namespace {

using Command = std::function<void(Picture&, const Args&)>;

// Any edge the recipe leaves out falls back to the canvas edge, so a command with no x0/y0/x1/y1
// covers the whole picture.
Rect RegionOf(const Args& a, const Canvas& c) {
    return {a.Int("x0", 0), a.Int("y0", 0), a.Int("x1", c.Width()), a.Int("y1", c.Height())};
}

// A recipe without seed= uses 1, so the same recipe always paints the same random detail.
uint32_t Seed(const Args& a) {
    return uint32_t(a.Int("seed", 1));
}

// Reads whitespace-separated x,y pairs such as "10,20 30,40 50,20", which gives three points. A
// pair without a comma, or whose number fails to parse, is rejected with the pair quoted.
std::vector<Point> ParsePoints(const std::string& text) {
    std::vector<Point> points;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        size_t comma = pair.find(',');
        if (comma == std::string::npos) throw std::invalid_argument("point '" + pair + "' is not x,y");
        try {
            points.push_back({std::stof(pair.substr(0, comma)), std::stof(pair.substr(comma + 1))});
        } catch (const std::exception&) {
            throw std::invalid_argument("point '" + pair + "' is not x,y");
        }
    }
    if (points.size() < 3) throw std::invalid_argument("a polygon needs three points");
    return points;
}

// The table is built once, on the first call, and is shared by every recipe after that. Each entry
// reads the arguments it needs, with defaults for the optional ones, and passes them straight to
// the canvas or to a Paint function.
const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"fill", [](Picture& p, const Args& a) { p.canvas.Fill(a.Color("color")); }},
        {"gradient",
         [](Picture& p, const Args& a) {
             Rect r = RegionOf(a, p.canvas);
             p.canvas.VerticalGradient(r.x0, r.y0, r.x1, r.y1, a.Colors("colors"), a.Int("bands", 0),
                                       a.Num("alpha", 1));
         }},
        {"rect",
         [](Picture& p, const Args& a) {
             Rect r = RegionOf(a, p.canvas);
             p.canvas.FillRect(r.x0, r.y0, r.x1, r.y1, a.Color("color"), a.Num("alpha", 1));
         }},
        {"circle",
         [](Picture& p, const Args& a) {
             p.canvas.Circle(a.Num("x"), a.Num("y"), a.Num("r"), a.Color("color"), a.Num("alpha", 1));
         }},
        {"line",
         [](Picture& p, const Args& a) {
             p.canvas.Line(a.Num("x0"), a.Num("y0"), a.Num("x1"), a.Num("y1"), a.Num("width", 1),
                           a.Color("color"), a.Num("alpha", 1));
         }},
        {"poly",
         [](Picture& p, const Args& a) {
             p.canvas.Polygon(ParsePoints(a.Str("points")), a.Color("color"), a.Num("alpha", 1));
         }},
        {"glow",
         [](Picture& p, const Args& a) {
             p.canvas.Glow(a.Num("x"), a.Num("y"), a.Num("r"), a.Color("color"), a.Num("strength", 0.5f));
         }},
        {"noise",
         [](Picture& p, const Args& a) {
             Rect r = RegionOf(a, p.canvas);
             p.canvas.Noise(r.x0, r.y0, r.x1, r.y1, a.Num("scale", 40), a.Color("color"),
                            a.Num("amount", 0.3f), Seed(a));
         }},
        {"blur", [](Picture& p, const Args& a) { p.canvas.Blur(a.Int("radius")); }},
        {"vignette", [](Picture& p, const Args& a) { p.canvas.Vignette(a.Num("strength", 0.5f)); }},
        {"stars",
         [](Picture& p, const Args& a) {
             PaintStars(p.canvas, RegionOf(a, p.canvas), a.Int("count"), a.Color("color", Rgb{255, 250, 235}),
                        Seed(a));
         }},
        {"moon",
         [](Picture& p, const Args& a) {
             PaintMoon(p.canvas, a.Num("x"), a.Num("y"), a.Num("r"), a.Color("color"), a.Num("glow", 0),
                       Seed(a));
         }},
        {"clouds",
         [](Picture& p, const Args& a) {
             PaintClouds(p.canvas, RegionOf(a, p.canvas), a.Color("color"), a.Num("alpha", 0.6f),
                         a.Num("scale", 40), Seed(a));
         }},
        {"hills",
         [](Picture& p, const Args& a) {
             // rimalpha is read only when rim= is given, and the alpha is 0 otherwise. A rimalpha=
             // given without rim= therefore stays unread and fails the line as an unknown
             // argument.
             PaintHills(p.canvas, a.Num("y"), a.Num("amp"), a.Num("scale", 120), a.Num("jagged", 0),
                        a.Color("color"), a.Color("rim", Rgb{}), a.Has("rim") ? a.Num("rimalpha", 0.5f) : 0,
                        Seed(a));
         }},
        {"castle",
         [](Picture& p, const Args& a) {
             PaintCastle(p.canvas, a.Num("x"), a.Num("y"), a.Num("scale", 1), a.Color("color"),
                         a.Color("windows"), Seed(a));
         }},
        {"tower",
         [](Picture& p, const Args& a) {
             PaintDarkTower(p.canvas, a.Num("x"), a.Num("y"), a.Num("scale", 1), a.Color("color"),
                            a.Color("window"));
         }},
        {"trees",
         [](Picture& p, const Args& a) {
             PaintTrees(p.canvas, a.Num("x0"), a.Num("x1"), a.Num("y"), a.Num("height"), a.Int("count"),
                        a.Color("color"), Seed(a));
         }},
        {"houses",
         [](Picture& p, const Args& a) {
             PaintHouses(p.canvas, a.Num("x0"), a.Num("x1"), a.Num("y"), a.Num("height"), a.Int("count"),
                         a.Color("color"), a.Color("windows"), Seed(a));
         }},
        {"figure",
         [](Picture& p, const Args& a) {
             PaintFigure(p.canvas, a.Str("kind"), a.Num("x"), a.Num("y"), a.Num("height"), a.Int("facing", 1),
                         a.Color("color"), a.Color("rim", Rgb{}), a.Has("rim") ? a.Num("rimalpha", 0.8f) : 0);
         }},
        {"portrait",
         [](Picture& p, const Args& a) {
             PaintPortrait(p.canvas, a.Str("kind"), a.Num("x"), a.Num("y"), a.Num("size"), a.Color("color"),
                           a.Color("light"));
         }},
        {"sword",
         [](Picture& p, const Args& a) {
             PaintSword(p.canvas, a.Num("x"), a.Num("y"), a.Num("length"), a.Num("angle", 0),
                        a.Color("blade"), a.Color("hilt"), a.Num("glow", 0));
         }},
        {"lightning",
         [](Picture& p, const Args& a) {
             PaintLightning(p.canvas, a.Num("x"), a.Num("y0"), a.Num("y1"), a.Color("color"), Seed(a));
         }},
        {"rain",
         [](Picture& p, const Args& a) {
             PaintRain(p.canvas, a.Int("count"), a.Num("slant", 0.3f), a.Color("color"), a.Num("alpha", 0.4f),
                       Seed(a));
         }},
        {"sparks",
         [](Picture& p, const Args& a) {
             PaintSparks(p.canvas, RegionOf(a, p.canvas), a.Int("count"), a.Color("color"), a.Num("size", 2),
                         Seed(a));
         }},
        {"firework",
         [](Picture& p, const Args& a) {
             PaintFirework(p.canvas, a.Num("x"), a.Num("y"), a.Num("r"), a.Color("color"), Seed(a));
         }},
        {"panel",
         [](Picture& p, const Args& a) {
             // If gem= is left out, the corner gems take the border colour.
             PaintPanel(p.canvas, RegionOf(a, p.canvas), a.Color("fill"), a.Num("alpha", 0.8f),
                        a.Color("border"), a.Color("gem", a.Color("border")), a.Int("width", 4));
         }},
        {"stone",
         [](Picture& p, const Args& a) {
             PaintStone(p.canvas, RegionOf(a, p.canvas), a.Color("color"), a.Int("bw", 48), a.Int("bh", 24),
                        Seed(a));
         }},
        {"text",
         [](Picture& p, const Args& a) {
             // Outline, shadow and glow each get a nonzero default size (2, 3 and 10) only when
             // their colour is given, so naming just outline= is enough to draw one.
             LetterStyle style;
             style.fill = a.Colors("fill");
             style.outline = a.Color("outline", Rgb{});
             style.outlineWidth = a.Int("outlinewidth", a.Has("outline") ? 2 : 0);
             style.shadow = a.Color("shadow", Rgb{});
             style.shadowOffset = a.Int("shadowoffset", a.Has("shadow") ? 3 : 0);
             style.glow = a.Color("glow", Rgb{});
             style.glowRadius = a.Int("glowradius", a.Has("glow") ? 10 : 0);
             style.glowStrength = a.Num("glowstrength", 0.8f);
             style.bevel = a.Num("bevel", 0);
             Mask mask = RenderText(a.Str("font", "DejaVuSerif-Bold.ttf"), a.Int("size"), a.Str("text"),
                                    a.Int("spacing", 0));
             std::string align = a.Str("align", "center");
             // x defaults to the canvas centre and is then moved back by all or half of the text
             // width. On a 640-wide canvas with 200-pixel text centred, x = 320 - 100 = 220.
             int x = a.Int("x", p.canvas.Width() / 2);
             if (align == "center")
                 x -= mask.Width() / 2;
             else if (align == "right")
                 x -= mask.Width();
             else if (align != "left")
                 throw std::invalid_argument("align= is left, center or right");
             mask.MoveTo(x, a.Int("y"));
             DrawLettering(p.canvas, mask, style);
         }},
        {"window",
         [](Picture& p, const Args& a) {
             // Window lines paint nothing; the rectangle is used only when the picture is
             // converted.
             p.windows.push_back({a.Int("x0"), a.Int("y0"), a.Int("x1"), a.Int("y1")});
         }},
    };
    return commands;
}

// Gives every recipe error the same "source:line: message" form.
[[noreturn]] void Fail(const std::string& source, int line, const std::string& message) {
    throw std::runtime_error(source + ":" + std::to_string(line) + ": " + message);
}

// Checks all windows for each pixel it is asked about; rectangles are half-open, so x1 and y1 lie
// outside.
bool InWindow(const Picture& picture, int x, int y) {
    for (const Rect& r : picture.windows)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

} // namespace

// The thresholds are one 5-bit step (8) and one 6-bit step (4) of an 8-bit channel. Only a colour
// in the lowest level of all three channels is moved, and blue 8 lifts it into the next blue
// level.
void KeepVisible(uint8_t& r, uint8_t& g, uint8_t& b) {
    if (r < 8 && g < 4 && b < 8) b = 8;
}

Picture PaintRecipe(const std::string& text, const std::string& source, const Palette& palette) {
    std::vector<RecipeLine> lines = ReadRecipe(text, source);
    if (lines.empty() || lines[0].command != "picture" || lines[0].positional.size() != 4)
        Fail(source, lines.empty() ? 1 : lines[0].number,
             "the recipe must start with 'picture ARCHIVE ENTRY W H'");
    Picture picture;
    picture.archive = lines[0].positional[0];
    picture.entry = lines[0].positional[1];
    // A size that does not parse falls to 0, so it fails the same range check as a zero or
    // negative size.
    int width = 0, height = 0;
    try {
        width = std::stoi(lines[0].positional[2]);
        height = std::stoi(lines[0].positional[3]);
    } catch (const std::exception&) {
        width = height = 0;
    }
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || width % 2 != 0)
        Fail(source, lines[0].number, "the picture size must be positive, at most 4096 and of even width");
    picture.canvas = Canvas(width, height);

    // Commands run in file order, so later lines paint over earlier ones.
    for (size_t i = 1; i < lines.size(); ++i) {
        const RecipeLine& line = lines[i];
        auto found = Commands().find(line.command);
        if (found == Commands().end()) Fail(source, line.number, "unknown command '" + line.command + "'");
        if (!line.positional.empty())
            Fail(source, line.number, "'" + line.positional[0] + "' is not a key=value argument");
        // The palette lets colour arguments use names as well as #rrggbb.
        Args args(line.named, &palette);
        // Errors from the command or its arguments are rethrown with the line number and the
        // command name.
        try {
            found->second(picture, args);
        } catch (const std::exception& error) {
            Fail(source, line.number, line.command + ": " + error.what());
        }
        // The unused check runs after the command, because only then is it known which keys were
        // read. Keys come back in sorted order, so the first one alphabetically is the one
        // reported.
        if (auto unused = args.Unused(); !unused.empty())
            Fail(source, line.number, line.command + ": unknown argument " + unused[0] + "=");
    }
    return picture;
}

namespace {

// The game shows 5-6-5 colours; snapping to them first loses nothing and leaves the palette reduction far
// fewer distinct colours to place.
uint32_t SnapTo565(uint32_t argb) {
    // Rounds v to the nearest of 2^bits levels and widens it again by repeating the top bits. For
    // v=100 and 5 bits, q = (3100+127)/255 = 12, and (12<<3)|(12>>2) = 99. 255 stays 255 and 0
    // stays 0.
    auto snap = [](uint32_t v, int bits) {
        uint32_t levels = (1u << bits) - 1;
        uint32_t q = (v * levels + 127) / 255;
        return (q << (8 - bits)) | (q >> (2 * bits - 8));
    };
    return (argb & 0xff000000u) | snap(argb >> 16 & 255, 5) << 16 | snap(argb >> 8 & 255, 6) << 8 |
           snap(argb & 255, 5);
}

} // namespace

writers::Image8 ToIndexed(const Picture& picture) {
    writers::ImageRgba rgba = picture.canvas.ToRgba();
    // Snapping happens before the windows are cleared, so window pixels keep the full zero word.
    for (uint32_t& pixel : rgba.pixels) pixel = SnapTo565(pixel);
    bool windows = !picture.windows.empty();
    if (windows)
        for (int y = 0; y < rgba.height; ++y)
            for (int x = 0; x < rgba.width; ++x)
                if (InWindow(picture, x, y)) rgba.At(x, y) = 0;
    writers::Image8 image = writers::Quantize(rgba, 256, windows);
    // Entry 0 is skipped when there are windows, because it is set to black just below; every
    // other entry is lifted away from the transparent colour.
    for (int i = windows ? 1 : 0; i < 256; ++i)
        KeepVisible(image.palette[size_t(i) * 3], image.palette[size_t(i) * 3 + 1],
                    image.palette[size_t(i) * 3 + 2]);
    if (windows) image.palette[0] = image.palette[1] = image.palette[2] = 0;
    return image;
}

writers::Image16 To565(const Picture& picture) {
    writers::ImageRgba rgba = picture.canvas.ToRgba();
    writers::Image16 image(rgba.width, rgba.height);
    for (int y = 0; y < rgba.height; ++y)
        for (int x = 0; x < rgba.width; ++x) {
            // Window pixels are skipped and keep the value the image was built with.
            if (InWindow(picture, x, y)) continue;
            uint32_t c = rgba.At(x, y);
            uint8_t r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
            KeepVisible(r, g, b);
            image.At(x, y) = writers::Rgb565(r, g, b);
        }
    return image;
}

} // namespace kov::art
