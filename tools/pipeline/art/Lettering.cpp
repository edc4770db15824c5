/*
 * Turns a line of text into an anti-aliased coverage mask with FreeType, then paints that mask
 * onto a canvas in layers. RenderText opens the library and the font afresh on each call, lays the
 * string out twice (once to measure, once to draw) and returns a mask as tall as the font's
 * ascender plus descender. DrawLettering pads that mask, paints glow, shadow and outline from a
 * dilated copy, and paints the gradient-filled, bevelled faces last so they cover the rest.
 * DrawTextCentered chains the two.
 */
#include "pipeline/art/Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace kov::art {
namespace {

// Deleters let unique_ptr release FreeType objects on every exit, including the throws in
// RenderText; the face handle is made after the library handle, so it is destroyed first.
struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// A name with a '/' is used as a path as it stands; any other name is appended to kFontFolder.
std::string FontPath(const std::string& name) {
    return name.find('/') == std::string::npos ? std::string(kFontFolder) + name : name;
}

} // namespace

Mask RenderText(const std::string& fontName, int pixelSize, const std::string& text, int spacing) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary)) throw std::runtime_error("cannot start FreeType");
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    std::string path = FontPath(fontName);
    if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace))
        throw std::runtime_error("cannot open font " + path);
    FaceHandle face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(pixelSize)))
        throw std::runtime_error("font " + path + " has no size " + std::to_string(pixelSize));

    // Size metrics are 26.6 fixed point, so shifting right by 6 gives whole pixels; the descender
    // is negative and is negated into a positive depth below the baseline.
    int ascender = int(face->size->metrics.ascender >> 6);
    int descender = int(-(face->size->metrics.descender >> 6));

    // First pass measures the advance, second draws; glyphs are small so rendering twice is cheap.
    auto layout = [&](Mask* target) {
        long pen = 0;
        FT_UInt previous = 0;
        // Each byte is looked up as its own character code, so multi-byte characters are not
        // combined.
        for (unsigned char c : text) {
            FT_UInt glyph = FT_Get_Char_Index(face.get(), c);
            // Kerning moves the pen before the glyph is drawn, and only between two glyphs the
            // face knows.
            if (previous && glyph && FT_HAS_KERNING(face.get())) {
                FT_Vector kern;
                FT_Get_Kerning(face.get(), previous, glyph, FT_KERNING_DEFAULT, &kern);
                pen += kern.x >> 6;
            }
            // A glyph that fails to load adds no advance and leaves the previous glyph unchanged
            // for kerning.
            if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_RENDER)) continue;
            const FT_GlyphSlot slot = face->glyph;
            if (target) {
                const FT_Bitmap& bitmap = slot->bitmap;
                for (unsigned row = 0; row < bitmap.rows; ++row)
                    for (unsigned col = 0; col < bitmap.width; ++col) {
                        int x = int(pen) + slot->bitmap_left + int(col);
                        // Row `ascender` is the baseline for every glyph; bitmap_top is the
                        // glyph's height above it.
                        int y = ascender - slot->bitmap_top + int(row);
                        if (x < 0 || y < 0 || x >= target->Width() || y >= target->Height()) continue;
                        float v = float(bitmap.buffer[row * unsigned(bitmap.pitch) + col]) / 255.0f;
                        // Where glyphs overlap, the larger coverage wins, so values stay within
                        // 0..1 instead of adding up.
                        target->At(x, y) = std::max(target->At(x, y), v);
                    }
            }
            pen += (slot->advance.x >> 6) + spacing;
            previous = glyph;
        }
        // Spacing is added after every glyph, so the last one is taken off: two glyphs advancing
        // 10 with spacing 2 leave pen at 24 and a width of 22.
        return int(pen - spacing);
    };
    // An empty string still gives a mask 1 pixel wide.
    int width = std::max(1, layout(nullptr));
    Mask mask(0, 0, width, ascender + descender);
    layout(&mask);
    return mask;
}

void DrawLettering(Canvas& canvas, const Mask& text, const LetterStyle& style) {
    // The padding must hold the blurred glow, the outline and the shifted shadow: glow radius 4,
    // outline 2, shadow 3 give max(8, 4, 7) = 8.
    int margin =
        std::max({style.glowRadius * 2, style.outlineWidth + 2, style.shadowOffset + style.outlineWidth + 2});
    Mask padded = text.Padded(margin);

    // The glow spreads from the outlined shape, so letters with a thick outline glow from its edge.
    Mask outline = padded.Dilated(std::max(1, style.outlineWidth));
    if (style.glowRadius > 0 && style.glowStrength > 0)
        canvas.AddMask(outline.Blurred(style.glowRadius), style.glow, style.glowStrength);
    if (style.shadowOffset > 0) {
        Mask shadow = outline.Blurred(1);
        shadow.MoveTo(outline.X() + style.shadowOffset, outline.Y() + style.shadowOffset);
        canvas.DrawMask(shadow, style.shadow, 0.85f);
    }
    if (style.outlineWidth > 0) canvas.DrawMask(outline, style.outline);

    // The bevel lights the letter faces by the slope of a blurred copy of their coverage.
    Mask height = style.bevel > 0 ? padded.Blurred(2) : Mask{};
    // The gradient spans the text's own rows, not the padding: for text 20 high, t runs 0 to 1
    // over its rows as (row - top) / 19, and margin rows fall outside 0..1.
    int top = padded.Y() + margin, bottom = padded.Y() + margin + text.Height();
    for (int y = 0; y < padded.Height(); ++y)
        for (int x = 0; x < padded.Width(); ++x) {
            float a = padded.At(x, y);
            if (a <= 0) continue;
            float t = float(padded.Y() + y - top) / float(std::max(1, bottom - top - 1));
            Rgb c = Ramp(style.fill, t);
            // Border pixels are skipped so the central differences below stay inside the mask.
            if (style.bevel > 0 && x > 0 && y > 0 && x + 1 < padded.Width() && y + 1 < padded.Height()) {
                float dx = height.At(x + 1, y) - height.At(x - 1, y);
                float dy = height.At(x, y + 1) - height.At(x, y - 1);
                // Light from the upper left: a surface rising to the right and down faces it.
                float light = (dx + dy) * 0.5f * style.bevel;
                // Lit slopes blend towards near-white by at most 0.8; shaded slopes are scaled
                // down, never below 0.35 of the fill.
                c = light > 0 ? Mix(c, Rgb{255, 255, 245}, std::min(light, 0.8f))
                              : Scale(c, std::max(0.35f, 1 + light));
            }
            canvas.Blend(padded.X() + x, padded.Y() + y, c, std::min(a, 1.0f));
        }
}

void DrawTextCentered(Canvas& canvas, const std::string& fontName, int pixelSize, const std::string& text,
                      int cx, int y, const LetterStyle& style, int spacing) {
    Mask mask = RenderText(fontName, pixelSize, text, spacing);
    // Integer halving puts an odd-width mask half a pixel left of cx.
    mask.MoveTo(cx - mask.Width() / 2, y);
    DrawLettering(canvas, mask, style);
}

} // namespace kov::art
