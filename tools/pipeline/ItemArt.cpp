/*
 * Paints item pictures from a shape name and two 565 colours. PaintItem sets a Pen over a square
 * Image16, lets Paint draw the named shape in a 16 x 16 design grid, then rings the result in a
 * dark outline. Paint also uses a lighter and a darker tone derived from the main colour.
 * PaintItemFrames copies that picture once per frame and brightens a diagonal band whose position
 * depends on the frame index. Pack and Shade keep every painted colour non-zero so 0 stays
 * transparent, and ItemColour turns "#rrggbb" text into such a word; IsItemShape checks names
 * against kShapes, which lists the shapes Paint draws.
 */
#include "pipeline/ItemArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kov::pipeline {

namespace {

// Clamps each channel to 0..255 and keeps its top 5, 6 and 5 bits; for example (255, 128, 0) packs
// as 31 << 11 | 32 << 5 | 0 = 0xFC00.
uint16_t Pack(int r, int g, int b) {
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    const uint16_t c = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    return c == 0 ? 0x0821 : c; // 0 would be transparent: the darkest colour is a near-black
}

// Unpacks to 8-bit channels whose dropped low bits read as zero, scales them and repacks. Pack's
// clamp makes bright factors saturate: red 31 (248) times 1.4 gives 347, clamped to 255, which is
// 31 again. The result is never 0.
uint16_t Shade(uint16_t c, float k) {
    const int r = (c >> 11) << 3, g = ((c >> 5) & 63) << 2, b = (c & 31) << 3;
    return Pack(int(float(r) * k), int(float(g) * k), int(float(b) * k));
}

// Drawing in a 16 x 16 design grid, scaled to the picture size.
class Pen {
public:
    // One design unit is width / 16 pixels (2 at size 32, 1.5 at size 24); the same factor serves
    // y, so the image is expected to be square, as PaintItem makes it.
    explicit Pen(writers::Image16& image) : image_(image), scale_(float(image.width) / 16.0f) {}

    // Floors to the pixel holding the point and drops points off the image, so shapes may run past
    // the edges without harm to memory.
    void Dot(float x, float y, uint16_t c) {
        const int px = int(std::floor(x)), py = int(std::floor(y));
        if (px >= 0 && py >= 0 && px < image_.width && py < image_.height) image_.At(px, py) = c;
    }
    // Corners are in design units and the right and bottom edges are exclusive: at scale 2,
    // Rect(4, 3, 12, 13) fills pixels x 8..23 and y 6..25.
    void Rect(float x0, float y0, float x1, float y1, uint16_t c) {
        for (float y = y0 * scale_; y < y1 * scale_; y += 1)
            for (float x = x0 * scale_; x < x1 * scale_; x += 1) Dot(x, y, c);
    }
    // Tests every pixel centre, converted back to design units, against the circle, so a disc
    // narrower than a pixel may paint nothing at all.
    void Disc(float cx, float cy, float r, uint16_t c) {
        for (int y = 0; y < image_.height; ++y)
            for (int x = 0; x < image_.width; ++x) {
                const float dx = (float(x) + 0.5f) / scale_ - cx, dy = (float(y) + 0.5f) / scale_ - cy;
                if (dx * dx + dy * dy <= r * r) Dot(float(x), float(y), c);
            }
    }
    // Samples the segment at least twice per pixel along its longer axis and stamps a square of
    // side width * scale at each sample. The extra == -half tests make even a zero half-width
    // stamp one dot.
    void Line(float x0, float y0, float x1, float y1, float width, uint16_t c) {
        const float len = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * scale_ * 2 + 1;
        for (int i = 0; i <= int(len); ++i) {
            const float t = float(i) / len;
            const float x = (x0 + (x1 - x0) * t) * scale_, y = (y0 + (y1 - y0) * t) * scale_;
            const float half = width * scale_ / 2;
            for (float oy = -half; oy < half || oy == -half; oy += 1)
                for (float ox = -half; ox < half || ox == -half; ox += 1) Dot(x + ox, y + oy, c);
        }
    }
    // Outline: every transparent pixel next to a painted one becomes dark.
    void Outline(uint16_t c) {
        // Neighbours are read from the unchanged copy, so pixels turned to outline in this pass do
        // not count as painted and the outline stays one pixel thick.
        writers::Image16 copy = image_;
        for (int y = 0; y < image_.height; ++y)
            for (int x = 0; x < image_.width; ++x) {
                if (copy.At(x, y) != 0) continue;
                bool near = false;
                for (int d = 0; d < 4 && !near; ++d) {
                    // d picks right, left, below and above in turn; diagonal neighbours are not
                    // tested, so corners touching only diagonally stay transparent.
                    const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                    near =
                        nx >= 0 && ny >= 0 && nx < image_.width && ny < image_.height && copy.At(nx, ny) != 0;
                }
                if (near) image_.At(x, y) = c;
            }
    }

private:
    writers::Image16& image_;
    float scale_;
};

// Later calls paint over earlier ones, and colour 0 cuts transparent holes: the armour's neck, the
// lower half of the helmet disc, the key's bow and the ring's centre. Outline later treats those
// holes as background, so they get rimmed too.
void Paint(const std::string& shape, Pen& p, uint16_t m, uint16_t t) {
    const uint16_t light = Shade(m, 1.4f), dark = Shade(m, 0.6f);
    if (shape == "sword") {
        p.Line(4.5f, 11.5f, 13, 3, 2, m);
        p.Line(5, 11, 13, 3, 0.6f, light);
        p.Line(2.5f, 9.5f, 6.5f, 13.5f, 1.2f, t);
        p.Line(2, 14, 4, 12, 1.4f, dark);
    } else if (shape == "axe") {
        p.Line(3, 14, 11, 3, 1.3f, t);
        p.Disc(11, 5, 3.5f, m);
        p.Disc(12.5f, 3.5f, 1.4f, light);
    } else if (shape == "armour") {
        p.Rect(4, 3, 12, 13, m);
        p.Rect(2, 3, 5, 7, m);
        p.Rect(11, 3, 14, 7, m);
        p.Rect(6, 3, 10, 5, 0);
        p.Rect(7, 6, 9, 12, light);
        p.Rect(4, 11, 12, 12, t);
    } else if (shape == "shield") {
        p.Rect(3, 2, 13, 9, m);
        p.Disc(8, 8, 5, m);
        p.Line(8, 3, 8, 13, 1.5f, t);
        p.Line(4, 7, 12, 7, 1.5f, t);
    } else if (shape == "helmet") {
        p.Disc(8, 9, 6, m);
        p.Rect(1, 9, 15, 16, 0);
        p.Rect(2, 9, 14, 11, t);
        p.Rect(7, 9, 9, 14, dark);
        p.Disc(6, 6, 1.2f, light);
    } else if (shape == "bow") {
        for (int i = 0; i < 24; ++i) {
            const float a = -1.3f + 2.6f * float(i) / 23.0f;
            p.Disc(5 + 7 * std::cos(a), 8 + 6.5f * std::sin(a), 0.9f, m);
        }
        p.Line(6.2f, 1.7f, 6.2f, 14.3f, 0.5f, t);
    } else if (shape == "arrows") {
        for (int k = 0; k < 3; ++k) {
            const float o = float(k) * 2.5f;
            p.Line(3 + o, 13, 9 + o, 3, 0.7f, m);
            p.Disc(9.3f + o, 2.7f, 0.9f, t);
            p.Line(2.5f + o, 13.5f, 3.5f + o, 12, 1, light);
        }
    } else if (shape == "bomb") {
        p.Disc(7, 9.5f, 5, m);
        p.Disc(5.5f, 8, 1.3f, light);
        p.Line(10, 5, 12.5f, 2.5f, 0.8f, t);
        p.Disc(13, 2, 1, Pack(255, 220, 60));
    } else if (shape == "potion") {
        p.Disc(8, 10, 4.5f, m);
        p.Rect(6.5f, 2, 9.5f, 7, Shade(t, 1.2f));
        p.Rect(6, 1, 10, 2.5f, t);
        p.Disc(6.3f, 8.7f, 1.2f, light);
    } else if (shape == "orb") {
        p.Disc(8, 8, 6, m);
        p.Disc(8, 8, 3.5f, light);
        p.Disc(6, 6, 1.3f, Pack(255, 255, 255));
        p.Rect(4, 13, 12, 15, t);
    } else if (shape == "book") {
        p.Rect(3, 2, 13, 14, m);
        p.Rect(4, 3, 12, 4, t);
        p.Rect(12, 3, 14, 14, Pack(235, 225, 200));
        p.Rect(5, 6, 10, 9, t);
    } else if (shape == "map") {
        p.Rect(2, 3, 14, 13, Pack(225, 205, 160));
        p.Line(3, 11, 7, 6, 0.6f, m);
        p.Line(7, 6, 12, 9, 0.6f, m);
        p.Line(10, 4, 12, 6, 0.6f, t);
        p.Line(12, 4, 10, 6, 0.6f, t);
    } else if (shape == "key") {
        p.Disc(4.5f, 5, 3, m);
        p.Disc(4.5f, 5, 1.3f, 0);
        p.Line(6.5f, 7, 13, 13.5f, 1.3f, m);
        p.Line(10.5f, 11, 12, 9.5f, 1, t);
        p.Line(12.3f, 12.8f, 13.8f, 11.3f, 1, t);
    } else if (shape == "candle") {
        p.Rect(6, 6, 10, 14, m);
        p.Rect(4, 13, 12, 15, t);
        p.Line(8, 4, 8, 6, 0.5f, Pack(40, 40, 40));
        p.Disc(8, 3, 1.5f, Pack(255, 200, 60));
        p.Disc(8, 3.3f, 0.7f, Pack(255, 255, 200));
    } else if (shape == "coin") {
        p.Disc(8, 8, 4, m);
        p.Disc(8, 8, 2.5f, light);
        p.Rect(7.5f, 6, 8.5f, 10, t);
    } else if (shape == "coins") {
        p.Disc(5.5f, 10, 3.5f, m);
        p.Disc(10.5f, 10, 3.5f, m);
        p.Disc(8, 6, 3.5f, light);
        p.Rect(7.5f, 4.5f, 8.5f, 7.5f, t);
    } else if (shape == "gem") {
        for (int r = 0; r < 6; ++r) p.Rect(8 - float(r), 3 + float(r), 8 + float(r), 4 + float(r), light);
        for (int r = 0; r < 6; ++r) p.Rect(3 + float(r), 9 + float(r), 13 - float(r), 10 + float(r), m);
        p.Rect(6, 8, 10, 9, t);
    } else if (shape == "ring") {
        p.Disc(8, 9, 5, m);
        p.Disc(8, 9, 3.3f, 0);
        p.Disc(8, 3.8f, 1.8f, t);
    } else {
        // An unknown name throws here, before PaintItem reaches Outline.
        throw std::invalid_argument("unknown item shape \"" + shape + "\"");
    }
}

const char* const kShapes[] = {"sword",  "axe",    "armour", "shield", "helmet", "bow",
                               "arrows", "bomb",   "potion", "orb",    "book",   "map",
                               "key",    "candle", "coin",   "coins",  "gem",    "ring"};

} // namespace

// Plain linear search over the name table; a name Paint does not handle would pass here and throw
// later.
bool IsItemShape(const std::string& shape) {
    return std::find(std::begin(kShapes), std::end(kShapes), shape) != std::end(kShapes);
}

writers::Image16 PaintItem(const std::string& shape, uint16_t main, uint16_t trim, int size) {
    writers::Image16 image(size, size);
    Pen pen(image);
    Paint(shape, pen, main, trim);
    // Runs after the shape so the dark rim follows the final painted pixels, including holes cut
    // with colour 0.
    pen.Outline(Pack(16, 12, 8));
    return image;
}

std::vector<writers::Image16> PaintItemFrames(const std::string& shape, uint16_t main, uint16_t trim,
                                              int size, int frames) {
    const writers::Image16 base = PaintItem(shape, main, trim, size);
    std::vector<writers::Image16> out;
    for (int f = 0; f < frames; ++f) {
        writers::Image16 frame = base;
        // A bright diagonal band sweeps over the painted pixels.
        const int band = f * 2 * size / std::max(frames, 1) - size / 2;
        // Integer arithmetic. With size 24 and 4 frames, band is -12, 0, 12 and 24, so the lit
        // pixels have x + y in 0..2, 12..14, 24..26 and 36..38, moving from the top-left corner
        // towards the bottom right.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                uint16_t& px = frame.At(x, y);
                const int d = x + y - size / 2 - band;
                // Only non-transparent pixels brighten, outline pixels included; the band is three
                // diagonals wide.
                if (px != 0 && d >= 0 && d < 3) px = Shade(px, 1.5f);
            }
        out.push_back(std::move(frame));
    }
    return out;
}

uint16_t ItemColour(const std::string& text) {
    // The leading '#' is optional; stoul is reached only with exactly six hex digits. "#ff8000"
    // gives 0xFC00, and "#000000" becomes 0x0821 through Pack rather than transparent 0.
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("bad colour \"" + text + "\" (want #rrggbb)");
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return Pack(int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255));
}

} // namespace kov::pipeline
