/*
 * Draws and measures text with Font arrays indexed by unsigned character code. Text positions in
 * WrapCount and DrawWrapped are 1-based. DrawWrapped repeatedly asks WrapCount how many characters
 * fit in the remaining width, draws that slice with its outer blanks trimmed through DrawString,
 * and moves down by the height of glyph 65 for each line.
 */
#include "render/TextDraw.h"

namespace kov {
namespace {

// The cast makes codes above 127 index glyphs 128 to 255 rather than going negative.
const TSprite& Glyph(const Font& font, char c) { return font[static_cast<unsigned char>(c)]; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

} // namespace

void DrawText(TSprite& target, const Font& font, int x, int y, int fixedWidth, int fixedHeight, int scale,
              std::string_view text, bool colourKey) {
    if (scale == 0) scale = 1;
    const int mode = colourKey ? 1 : 0;
    for (char c : text) {
        const TSprite& glyph = Glyph(font, c);
        const int width = fixedWidth != 0 ? fixedWidth : glyph.Width * scale;
        // The fixedWidth test also governs the height, so fixedHeight is used only when fixedWidth
        // is non-zero.
        const int height = fixedWidth != 0 ? fixedHeight : glyph.Height * scale;
        // A glyph at its own size is a plain copy; only real stretching goes through the scaler.
        if (width == glyph.Width && height == glyph.Height)
            DrawSprite(target, x, y, glyph, false, mode);
        else
            DrawSpriteScaled(target, x, y, width, height, glyph, false, mode);
        // The pen advances by the scaled glyph width even when glyphs are stretched to fixedWidth.
        x += glyph.Width * scale;
    }
}

int WrapCount(std::string_view text, int start, int width, const Font& font) {
    int count = 0;
    int result = 0;
    const int length = int(text.size());
    // The width is tested before each character, so the character that crosses the limit is still
    // counted. For example, "a b" with 6-pixel glyphs and width 10 leaves 4 after "a" and -2 after
    // the blank, and answers 2; DrawWrapped trims that blank.
    for (int p = start; width > 0 && p <= length; ++p) {
        const char c = text[size_t(p - 1)];
        width -= Glyph(font, c).Width;
        ++count;
        if (c == ' ' || p == length) result = count;
        // A "^" ends the line even when later characters would fit.
        if (c == '^') {
            result = count;
            break;
        }
    }
    return result;
}

void DrawString(std::string_view text, int x, int y, const ClipRect& clip, const Font& font, TSprite& target) {
    for (char c : text) {
        const TSprite& glyph = Glyph(font, c);
        DrawSpriteClipped(target, x, y, glyph, false, clip, 1);
        x += glyph.Width;
    }
}

int DrawWrapped(std::string_view text, int x, int y, int right, int bottom, const ClipRect& clip,
                const Font& font, TSprite& target) {
    // n starts at 1 so the loop is entered. A WrapCount of 0, from a word wider than the line,
    // stops the loop instead of repeating forever.
    int pos = 1;
    int n = 1;
    int total = 1;
    const int length = int(text.size());
    const int lineHeight = font[65].Height;
    while (pos <= length && n > 0 && y < bottom) {
        n = WrapCount(text, pos, right - x, font);
        total += n;
        // A forced-break mark stays the last character of its line and is drawn with it (the game's
        // fonts give it an empty glyph), so typed and wrapped text advance alike.
        DrawString(TrimBlanks(text.substr(size_t(pos - 1), size_t(n))), x, y, clip, font, target);
        pos += n;
        y += lineHeight;
    }
    return total;
}

int TextWidth(std::string_view text, const Font& font) {
    int width = 0;
    for (char c : text) width += Glyph(font, c).Width;
    return width;
}

} // namespace kov
