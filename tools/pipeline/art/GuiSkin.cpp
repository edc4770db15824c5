/*
 * Paints the GUI skin pieces as 16-bit frames. Each Piece pairs a Canvas with a per-pixel opacity
 * map. Solid pieces start fully opaque; the others start transparent and become opaque only where
 * pixel-art fills and outlines land. RoundCorners and the frame clearing take opacity away again.
 * ToFrame packs only the opaque pixels into 5-6-5. Buttons and arrows give three frames in kLooks
 * order on a shared bevelled face.
 */
#include "pipeline/art/GuiSkin.h"

#include "pipeline/art/Lettering.h"
#include "pipeline/art/Motifs.h"
#include "pipeline/art/Recipe.h"

#include <algorithm>
#include <cmath>

namespace kov::art {
namespace {

// A picture being painted and which of its pixels are opaque; the rest become the transparent word 0.
struct Piece {
    Canvas canvas;
    // One byte per canvas pixel, row-major like the canvas; a nonzero value means ToFrame writes
    // that pixel.
    std::vector<uint8_t> opaque;

    Piece(int width, int height, bool solid)
        : canvas(width, height), opaque(size_t(width) * size_t(height), solid ? 1 : 0) {}

    int Width() const { return canvas.Width(); }
    int Height() const { return canvas.Height(); }
    uint8_t& Opaque(int x, int y) { return opaque[size_t(y) * size_t(Width()) + size_t(x)]; }
    uint8_t Opaque(int x, int y) const { return opaque[size_t(y) * size_t(Width()) + size_t(x)]; }

    // Pixel-art fill: a pixel is inside when its centre is, so small shapes stay crisp.
    void Fill(const std::vector<Point>& shape, Rgb colour) {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (InsidePolygon(shape, float(x) + 0.5f, float(y) + 0.5f)) {
                    canvas.At(x, y) = colour;
                    Opaque(x, y) = 1;
                }
    }
    void FillRect(int x0, int y0, int x1, int y1, Rgb colour) {
        Fill({{float(x0), float(y0)}, {float(x1), float(y0)}, {float(x1), float(y1)}, {float(x0), float(y1)}},
             colour);
    }
    // Every transparent pixel touching an opaque one takes the outline colour.
    void Outline(Rgb colour) {
        // Neighbours are read from this snapshot, so pixels outlined in this pass do not spread
        // the outline further. The result is exactly one ring, diagonals included.
        const std::vector<uint8_t> before = opaque;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                if (before[size_t(y) * size_t(Width()) + size_t(x)]) continue;
                bool touches = false;
                for (int dy = -1; dy <= 1 && !touches; ++dy)
                    for (int dx = -1; dx <= 1 && !touches; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        touches = nx >= 0 && ny >= 0 && nx < Width() && ny < Height() &&
                                  before[size_t(ny) * size_t(Width()) + size_t(nx)];
                    }
                if (touches) canvas.At(x, y) = colour, Opaque(x, y) = 1;
            }
    }
    // Rounds the corners off by making the pixels outside a quarter circle transparent.
    void RoundCorners(int radius) {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                // Distance is measured to the nearest point of the rectangle inset by radius, so
                // inside it dx = dy = 0. With radius 3, (0,0) gives 18 and (0,2) gives 10, both
                // above 9.5 and cleared, while (1,1) gives 8 and (0,3) gives 9 and stay. Only
                // opacity changes; colours stay as they are.
                const float cx = float(std::clamp(x, radius, Width() - 1 - radius));
                const float cy = float(std::clamp(y, radius, Height() - 1 - radius));
                const float dx = float(x) - cx, dy = float(y) - cy;
                if (dx * dx + dy * dy > float(radius * radius) + 0.5f) Opaque(x, y) = 0;
            }
    }

    writers::Image16 ToFrame() const {
        const writers::ImageRgba rgba = canvas.ToRgba();
        writers::Image16 frame(Width(), Height());
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                if (!Opaque(x, y)) continue;
                const uint32_t p = rgba.At(x, y);
                uint8_t r = uint8_t(p >> 16), g = uint8_t(p >> 8), b = uint8_t(p);
                KeepVisible(r, g, b);
                frame.At(x, y) = writers::Rgb565(r, g, b);
            }
        return frame;
    }
};

enum class Look { Idle, Lit, Pressed };

Rgb Lighter(Rgb c, float t) { return Mix(c, Rgb{255, 250, 220}, t); }

// The face of a button-like piece and a bevelled border: lit from the upper left, sunk when pressed.
void PaintButtonFace(Piece& piece, Look look, const SkinColours& colours, int borderWidth) {
    const int w = piece.Width(), h = piece.Height();
    std::vector<Rgb> face = colours.face;
    for (Rgb& c : face) {
        // Lit tints every face stop 35% toward blue, Pressed darkens each stop to 70%, and Idle
        // leaves the stops as given.
        if (look == Look::Lit) c = Mix(c, Rgb{70, 100, 190}, 0.35f);
        if (look == Look::Pressed) c = Scale(c, 0.7f);
    }
    piece.canvas.VerticalGradient(0, 0, w, h, face, 6);
    const Rgb border = look == Look::Lit ? Lighter(colours.border, 0.3f) : colours.border;
    const Rgb light = Lighter(border, 0.5f), dark = Scale(border, 0.45f);
    const bool sunk = look == Look::Pressed;
    for (int i = 0; i < borderWidth; ++i) {
        // Rings go from the outside in. With borderWidth 2, ring 0 is pure light or dark and ring
        // 1 is halfway to the border colour, so the bevel fades into the border.
        const float t = float(i) / float(std::max(1, borderWidth));
        const Rgb topLeft = Mix(sunk ? dark : light, border, t), bottomRight = Mix(sunk ? light : dark, border, t);
        const int x0 = i, y0 = i, x1 = w - 1 - i, y1 = h - 1 - i;
        // Top and left are painted before bottom and right, so the bottom-right colour wins at the
        // top-right and bottom-left corners.
        piece.canvas.FillRect(x0, y0, x1 + 1, y0 + 1, topLeft);
        piece.canvas.FillRect(x0, y0, x0 + 1, y1 + 1, topLeft);
        piece.canvas.FillRect(x0, y1, x1 + 1, y1 + 1, bottomRight);
        piece.canvas.FillRect(x1, y0, x1 + 1, y1 + 1, bottomRight);
    }
    // A thin inner line of gold frames the face, brighter when the piece is pointed at.
    const int in = borderWidth + 1;
    const Rgb inner = look == Look::Lit ? Lighter(colours.border, 0.2f) : Scale(colours.border, 0.55f);
    piece.canvas.FillRect(in, in, w - in, in + 1, inner, 0.6f);
    piece.canvas.FillRect(in, h - in - 1, w - in, h - in, inner, 0.6f);
    piece.canvas.FillRect(in, in, in + 1, h - in, inner, 0.6f);
    piece.canvas.FillRect(w - in - 1, in, w - in, h - in, inner, 0.6f);
}

constexpr Look kLooks[3] = {Look::Idle, Look::Lit, Look::Pressed};

} // namespace

writers::Image16 PaintSkinPanel(int width, int height, const SkinColours& colours, int borderWidth, uint32_t seed) {
    Piece piece(width, height, true);
    piece.canvas.VerticalGradient(0, 0, width, height, colours.face, 8);
    // The noise at scale 18 moves each pixel up to 30% toward a slightly lightened top face
    // colour, and the seed makes each panel's texture repeatable.
    piece.canvas.Noise(0, 0, width, height, 18, Lighter(colours.face.front(), 0.08f), 0.3f, seed);
    PaintPanel(piece.canvas, Rect{0, 0, width, height}, colours.face.back(), 0, colours.border, colours.gem,
               borderWidth);
    return piece.ToFrame();
}

writers::Image16 PaintSkinFrame(int width, int height, const SkinColours& colours, int borderWidth) {
    Piece piece(width, height, true);
    PaintPanel(piece.canvas, Rect{0, 0, width, height}, colours.face.back(), 1, colours.border, colours.gem,
               borderWidth);
    // Clear inside the border, except where the corner gems reach in.
    const int in = borderWidth + 3;
    const float gem = float(borderWidth) * 1.4f + 3;
    for (int y = in; y < height - in; ++y)
        for (int x = in; x < width - in; ++x) {
            const float dx = std::min(float(x), float(width - x)), dy = std::min(float(y), float(height - y));
            if (dx + dy > gem + 1) piece.Opaque(x, y) = 0;
        }
    return piece.ToFrame();
}

std::vector<writers::Image16> PaintSkinButton(int width, int height, const std::string& label, int textSize,
                                              const SkinColours& colours) {
    std::vector<writers::Image16> frames;
    // Frames follow kLooks, so index 0 is idle, 1 is lit and 2 is pressed.
    for (Look look : kLooks) {
        Piece piece(width, height, true);
        PaintButtonFace(piece, look, colours, 2);
        LetterStyle style;
        style.fill = {look == Look::Lit ? Rgb{255, 255, 240} : Lighter(colours.text, 0.1f),
                      look == Look::Lit ? colours.text : colours.border};
        style.outline = colours.ink;
        style.outlineWidth = 1;
        Mask text = RenderText("DejaVuSans-Bold.ttf", textSize, label);
        // The pressed label moves one pixel right and down, matching the sunk bevel.
        const int shift = look == Look::Pressed ? 1 : 0;
        text.MoveTo((width - text.Width()) / 2 + shift, (height - text.Height()) / 2 + shift);
        DrawLettering(piece.canvas, text, style);
        // Runs after the label is drawn, so anything in the cut corners, text included, becomes
        // transparent.
        piece.RoundCorners(3);
        frames.push_back(piece.ToFrame());
    }
    return frames;
}

std::vector<writers::Image16> PaintSkinCheckBox(int size, const SkinColours& colours) {
    std::vector<writers::Image16> frames;
    // There are three frames: 0 is idle, 1 is lit, and 2 is idle with the tick. The checked state
    // has no lit variant.
    for (int i = 0; i < 3; ++i) {
        Piece piece(size, size, true);
        PaintButtonFace(piece, i == 1 ? Look::Lit : Look::Idle, colours, 2);
        if (i == 2) {
            const float s = float(size);
            // Each stroke is drawn 4 wide in ink and then 2 wide in a light colour along the same
            // path, which leaves a dark edge around the light tick. For size 20 the tick runs
            // through (4.4, 10.4), (8.4, 14.8) and (16, 4.8).
            piece.canvas.Line(s * 0.22f, s * 0.52f, s * 0.42f, s * 0.74f, 4, colours.ink);
            piece.canvas.Line(s * 0.42f, s * 0.74f, s * 0.80f, s * 0.24f, 4, colours.ink);
            piece.canvas.Line(s * 0.22f, s * 0.52f, s * 0.42f, s * 0.74f, 2, Lighter(colours.text, 0.3f));
            piece.canvas.Line(s * 0.42f, s * 0.74f, s * 0.80f, s * 0.24f, 2, Lighter(colours.text, 0.3f));
        }
        piece.RoundCorners(2);
        frames.push_back(piece.ToFrame());
    }
    return frames;
}

std::vector<writers::Image16> PaintSkinArrow(int size, bool up, const SkinColours& colours) {
    std::vector<writers::Image16> frames;
    for (Look look : kLooks) {
        Piece piece(size, size, true);
        PaintButtonFace(piece, look, colours, 2);
        const float s = float(size), shift = look == Look::Pressed ? 1.0f : 0.0f;
        // For up, the tip is at 28% of the size and the base at 70%; down mirrors these. The
        // pressed shift moves all three points one pixel right and down.
        const float tipY = (up ? s * 0.28f : s * 0.72f) + shift, baseY = (up ? s * 0.70f : s * 0.30f) + shift;
        const std::vector<Point> arrow{{s * 0.5f + shift, tipY}, {s * 0.80f + shift, baseY}, {s * 0.20f + shift, baseY}};
        // Canvas::Polygon blends with anti-aliasing, unlike Piece::Fill; the opacity is unaffected
        // because the piece is already solid.
        piece.canvas.Polygon(arrow, look == Look::Lit ? Rgb{255, 255, 240} : colours.text);
        piece.RoundCorners(3);
        frames.push_back(piece.ToFrame());
    }
    return frames;
}

std::vector<writers::Image16> PaintSkinHand(int width, int height, bool grey, const SkinColours& colours) {
    const Rgb skin = grey ? Rgb{150, 150, 160} : Rgb{246, 206, 160};
    const Rgb shade = grey ? Rgb{110, 110, 122} : Rgb{214, 160, 112};
    const Rgb cuff = grey ? Rgb{120, 120, 130} : colours.border;
    const Rgb outline = grey ? Rgb{40, 40, 48} : colours.ink;
    std::vector<writers::Image16> frames;
    // The grey hand is a single still frame. The coloured hand bobs through four frames with
    // horizontal offsets of 0, 1, 2, 1 design units.
    const std::vector<int> bob = grey ? std::vector<int>{0} : std::vector<int>{0, 1, 2, 1};
    // Drawn in a 28 x 18 design box and scaled to the piece.
    const float sx = float(width) / 28.0f, sy = float(height) / 18.0f;
    for (int offset : bob) {
        Piece piece(width, height, false);
        auto box = [&](float x0, float y0, float x1, float y1) {
            const float o = float(offset);
            // The offset is added before scaling, so one design unit moves the hand by sx pixels,
            // which is one pixel at width 28.
            return std::vector<Point>{{(x0 + o) * sx, y0 * sy}, {(x1 + o) * sx, y0 * sy},
                                      {(x1 + o) * sx, y1 * sy}, {(x0 + o) * sx, y1 * sy}};
        };
        piece.Fill(box(1, 5, 6, 15), cuff);                  // sleeve cuff
        piece.Fill(box(6, 5, 15, 15), skin);                 // palm
        piece.Fill(box(13, 5, 24, 8.5f), skin);              // pointing finger
        piece.Fill(box(13, 8.5f, 18, 11), shade);            // curled fingers
        piece.Fill(box(13, 11, 17, 13.5f), shade);
        piece.Fill(box(8, 2, 12, 5), skin);                  // thumb
        // Painted after the palm, so it recolours the palm's top row.
        piece.Fill(box(6, 5, 15, 6), Lighter(skin, 0.3f));   // light on the knuckles
        // Runs after every fill, so a single ring surrounds the whole hand on its transparent
        // background.
        piece.Outline(outline);
        frames.push_back(piece.ToFrame());
    }
    return frames;
}

writers::Image16 PaintSkinCursor(int width, int height, bool pressed, const SkinColours& colours) {
    Piece piece(width, height, false);
    // The classic arrow in a 12 x 19 design box, one pixel in for its outline.
    const float sx = float(width - 2) / 12.0f, sy = float(height - 2) / 19.0f;
    const float o = pressed ? 2.0f : 1.0f;
    std::vector<Point> arrow;
    for (Point p : {Point{0, 0}, Point{0, 16}, Point{4, 12.5f}, Point{7, 18.5f}, Point{9.5f, 17.5f},
                    Point{6.5f, 11.5f}, Point{11.5f, 11.5f}})
        arrow.push_back({p.x * sx + o, p.y * sy + o});
    // The fill colour only marks which pixels are opaque; the loop below repaints every opaque
    // pixel.
    piece.Fill(arrow, colours.border);
    // Light from the top: shade the rows of the arrow from pale gold down to gold.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (piece.Opaque(x, y)) {
                // t = y / height, so the top row takes the first colour and the bottom row is
                // almost the second.
                const float t = float(y) / float(height);
                piece.canvas.At(x, y) = pressed ? Mix(Rgb{255, 255, 255}, Lighter(colours.text, 0.4f), t)
                                                : Mix(Lighter(colours.text, 0.2f), colours.border, t);
            }
    piece.Outline(colours.ink);
    return piece.ToFrame();
}

} // namespace kov::art

namespace kov::art {

std::vector<writers::Image16> PaintSkinIconButton(int width, int height, const std::string& label, int textSize,
                                                  const writers::Image16& icon, const SkinColours& colours) {
    std::vector<writers::Image16> frames;
    // Example: a 16-wide icon occupies x 8..23 and the label starts at x 32.
    const int iconLeft = 8, textLeft = iconLeft + icon.width + 8;
    for (Look look : kLooks) {
        Piece piece(width, height, true);
        PaintButtonFace(piece, look, colours, 2);
        LetterStyle style;
        style.fill = {look == Look::Lit ? Rgb{255, 255, 240} : Lighter(colours.text, 0.1f),
                      look == Look::Lit ? colours.text : colours.border};
        style.outline = colours.ink;
        style.outlineWidth = 1;
        Mask text = RenderText("DejaVuSans-Bold.ttf", textSize, label);
        const int shift = look == Look::Pressed ? 1 : 0;
        text.MoveTo(textLeft + shift, (height - text.Height()) / 2 + shift);
        DrawLettering(piece.canvas, text, style);
        piece.RoundCorners(3);
        // The icon is copied into the finished frame after rounding and packing, so its 5-6-5
        // values are used unchanged. Zero pixels are skipped as transparent, and pixels outside
        // the frame are clipped.
        writers::Image16 frame = piece.ToFrame();
        const int top = (height - icon.height) / 2 + shift;
        for (int y = 0; y < icon.height; ++y)
            for (int x = 0; x < icon.width; ++x) {
                const int fx = iconLeft + shift + x, fy = top + y;
                if (icon.At(x, y) != 0 && fx >= 0 && fy >= 0 && fx < width && fy < height) frame.At(fx, fy) = icon.At(x, y);
            }
        frames.push_back(std::move(frame));
    }
    return frames;
}

writers::Image16 PaintSkinHighlight(int size, const SkinColours& colours) {
    Piece piece(size, size, false);
    const Rgb light = Lighter(colours.border, 0.45f);
    piece.FillRect(0, 0, size, 2, light);
    piece.FillRect(0, size - 2, size, size, light);
    piece.FillRect(0, 0, 2, size, light);
    piece.FillRect(size - 2, 0, size, size, light);
    // Brighter corners, like the gems of a panel.
    const int c = std::max(3, size / 6);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{size - c, 0}, std::pair{0, size - c}, std::pair{size - c, size - c}})
        piece.FillRect(x, y, x + c, y + c, Rgb{255, 250, 220});
    return piece.ToFrame();
}

writers::Image16 PaintSkinEquipMark(int size, const SkinColours& colours) {
    Piece piece(size, size, false);
    const float r = std::max(3.0f, float(size) / 6.0f);
    // The gem sits in the bottom-right corner. At size 24, r = 4 and the centre is (18.5, 18.5),
    // so the 16-gon spans 14.5..22.5 and leaves room for the outline ring.
    const float cx = float(size) - r - 1.5f, cy = float(size) - r - 1.5f;
    std::vector<Point> gem;
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 6.2831853f / 16.0f;
        gem.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    piece.Fill(gem, colours.border);
    std::vector<Point> inner;
    for (const Point& p : gem) inner.push_back({cx + (p.x - cx) * 0.6f, cy + (p.y - cy) * 0.6f});
    piece.Fill(inner, colours.gem);
    // A single pale pixel up and to the left of the centre, at (17, 17) for size 24, serves as a
    // highlight.
    piece.FillRect(int(cx - r * 0.3f), int(cy - r * 0.3f), int(cx - r * 0.3f) + 1, int(cy - r * 0.3f) + 1,
                   Rgb{255, 250, 220});
    piece.Outline(colours.ink);
    return piece.ToFrame();
}

} // namespace kov::art
