// Text with the 256-glyph bitmap fonts: one sprite per character code, its width the advance, and the
// height of glyph 65 ("A") the line height.
#pragma once

#include "core/Surface.h"
#include "render/Blit.h"

#include <array>
#include <string_view>

namespace kov {

using Font = std::array<TSprite, 256>;

// One line. A fixed width draws every glyph stretched to fixedWidth x fixedHeight; otherwise each glyph is
// scaled by scale (0 counts as 1). colourKey draws glyphs with their transparent colour.
void DrawText(TSprite& target, const Font& font, int x, int y, int fixedWidth, int fixedHeight, int scale,
              std::string_view text, bool colourKey);
// The number of characters, from the 1-based position start, that make the next line within width pixels:
// up to and including the last blank that fits, the whole rest when it fits, or up to a "^" (a forced
// break). A first word wider than the width gives 0.
int WrapCount(std::string_view text, int start, int width, const Font& font);
// One line, colour-keyed and clipped to the rectangle.
void DrawString(std::string_view text, int x, int y, const ClipRect& clip, const Font& font, TSprite& target);
// A word-wrapped paragraph between x and right, from y down to bottom. Answers 1 + the characters drawn.
int DrawWrapped(std::string_view text, int x, int y, int right, int bottom, const ClipRect& clip,
                const Font& font, TSprite& target);
// Width in pixels of a line of text.
int TextWidth(std::string_view text, const Font& font);

} // namespace kov
