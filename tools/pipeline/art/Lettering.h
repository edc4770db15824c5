// Big lettering for title art: text rendered with FreeType into a coverage mask, then painted with a
// gradient fill, bevel light, outline, drop shadow and glow.
#pragma once

#include "pipeline/art/Canvas.h"

#include <string>
#include <vector>

namespace kov::art {

// The folder of the DejaVu fonts; a font name without a '/' is looked up there.
inline constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Anti-aliased coverage of one line of text, its top-left at (0, 0); the mask is as tall as the font's
// line (ascender to descender) and as wide as the pen's advance. Extra spacing is added between letters.
// Throws std::runtime_error naming the font when it cannot be opened.
Mask RenderText(const std::string& fontName, int pixelSize, const std::string& text, int spacing = 0);

struct LetterStyle {
    // Top-to-bottom colours of the letter faces, evenly spaced over the line's height.
    std::vector<Rgb> fill{Rgb{255, 255, 255}};
    Rgb outline{};
    int outlineWidth = 0;
    Rgb shadow{};
    int shadowOffset = 0;
    Rgb glow{};
    int glowRadius = 0;
    float glowStrength = 0;
    // Strength of the highlight (upper left) and shade (lower right) of the raised letter faces.
    float bevel = 0;
};

// Paints the text mask where it lies (Mask::MoveTo) in the given style.
void DrawLettering(Canvas& canvas, const Mask& text, const LetterStyle& style);

// Renders, centres on cx and places the top of the line at y.
void DrawTextCentered(Canvas& canvas, const std::string& fontName, int pixelSize, const std::string& text,
                      int cx, int y, const LetterStyle& style, int spacing = 0);

} // namespace kov::art
