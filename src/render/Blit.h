// The drawing vocabulary: sprite copies (clipped, keyed, stretched), fills, outlines and the
// per-pixel effects. Every routine is safe for any coordinates; whatever falls outside the
// destination is simply not drawn, and an empty sprite draws nothing.
#pragma once

#include "core/Surface.h"

#include <cstdint>

namespace kov {

// Transparency modes.
enum BlitMode : int {
    BlitOpaque = 0,    // copy every pixel
    BlitSourceKey = 1, // source pixels of value 0 are not copied
    BlitDestKey = 2,   // copy only where the destination pixel is 0
};

// The vector rows sprite copies use: 128-bit (every x86-64 processor has them), 256-bit (AVX2) or
// 512-bit with per-pixel masks (AVX-512BW). The widest the processor has is used unless limited here;
// tests and benchmarks compare them. Answers the rows now in use.
enum class VectorRows { Sse2, Avx2, Avx512 };
VectorRows UseVectorRows(VectorRows widest);

// How keyed copies (BlitSourceKey) go: copying the source's opaque runs, testing whole vector rows
// against the key with masks, or (the default) whichever of the two is faster for that sprite with the
// rows in use. Tests and benchmarks force one to compare them. Answers the way now in use.
enum class KeyedCopies { Fastest, Runs, MaskedRows };
KeyedCopies UseKeyedCopies(KeyedCopies way);

// Makes the surface's opaque runs (Surface::keyRuns) from its pixels as they are now. Loaders call it
// once a sprite's pixels are in; a keyed copy of a surface whose pixels changed since makes them again.
void MakeKeyRuns(Surface& surface);

// Right and bottom are exclusive.
struct ClipRect {
    int left, top, right, bottom;
};

// With centre set, (x, y) names the centre of the source: x - width / 2, y - height / 2 (halves
// rounded down) becomes its top-left.
void DrawSprite(TSprite& dest, int x, int y, const TSprite& src, bool centre, int mode);
void DrawSpriteClipped(TSprite& dest, int x, int y, const TSprite& src, bool centre, const ClipRect& clip,
                       int mode);
// Nearest-neighbour stretch of the source to width x height at (x, y). The source's last column
// and row are left out, except where the copy reaches the destination's right or bottom edge: there
// the visible part is mapped from the full source.
void DrawSpriteScaled(TSprite& dest, int x, int y, int width, int height, const TSprite& src, bool centre,
                      int mode);

void FillSprite(TSprite& sprite, uint16_t colour);
// Fills columns x1 .. x2-1 of row y (ends exchanged when x2 < x1). Row 0 is never drawn.
void HorzLine(TSprite& sprite, int x1, int x2, uint16_t colour, int y);
// Fills rows y1 .. y2-1 of column x (ends exchanged when y2 < y1). Column 0 is never drawn.
void VertLine(TSprite& sprite, int x, int y1, uint16_t colour, int y2);
void FrameRect(TSprite& sprite, int left, int top, uint16_t colour, int bottom, int right);

// Subtracts level from every channel (green, with its extra bit, twice) over the inclusive
// rectangle. Nothing happens unless x1 < width, y1 < height, x2 > 4 and y2 > 4 (after ordering).
void Darken565(TSprite& sprite, int x1, int y1, int x2, int y2, int level);
void Darken555(TSprite& sprite, int x1, int y1, int x2, int y2, int level);
// Moves every pixel of the inclusive rectangle half-way toward the 8-bit colour (r, g, b). The
// ends are not ordered (x2 < x1 draws nothing); the rectangle is clamped to the surface.
void Tint565(TSprite& sprite, int x1, int y1, int x2, int y2, int r, int g, int b);
void Tint555(TSprite& sprite, int x1, int y1, int x2, int y2, int r, int g, int b);

using DarkenFn = void (*)(TSprite&, int x1, int y1, int x2, int y2, int level);
using TintFn = void (*)(TSprite&, int x1, int y1, int x2, int y2, int r, int g, int b);

// The effect slots chosen for the display's pixel layout.
struct PixelEffects {
    DarkenFn Darken = Darken565;
    TintFn Tint = Tint565;
    bool Is555Display = false;

    void Use555(bool on) {
        Is555Display = on;
        Darken = on ? Darken555 : Darken565;
        Tint = on ? Tint555 : Tint565;
    }
};

// width x height 565 words, rows consecutive.
struct MemoryImage {
    int32_t width = 0;
    int32_t height = 0;
    const uint16_t* pixels = nullptr;
};

// ORs the image's words into the destination. Nothing happens unless x < width, y < height,
// x + image width > 4 and y + image height > 4; the visible width is rounded down to a multiple of 4.
void OrBlit(TSprite& dest, int x, int y, bool centre, const MemoryImage& image);

} // namespace kov
