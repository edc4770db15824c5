// Bitmap fonts for the game: 256 glyph frames (one per character code, Windows-1252) rendered with
// FreeType as crisp one-bit glyphs, coloured, with an optional dark outline so text reads on any picture.
#pragma once

#include "writers/Images.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kov::pipeline {

struct FontStyle {
    std::string name;     // sprite-set name, e.g. "gamefont"
    std::string fontFile; // TrueType file
    int pixelSize = 16;
    std::array<uint8_t, 3> top{255, 255, 255};    // ink colour at the top of the line
    std::array<uint8_t, 3> bottom{255, 255, 255}; // ink colour at the bottom (vertical gradient)
    bool outlined = true;
    std::array<uint8_t, 3> outline{16, 16, 16};
};

// Unicode code point of a Windows-1252 character code, or 0 for control and unassigned codes.
uint32_t Cp1252ToUnicode(int code);

// Renders the 256 frames: every frame has the same height (so glyph 65's height is the line height);
// a frame's width is the character's advance. Control and unassigned codes, and the line-break mark
// "^", get a transparent frame one pixel wide; the space is a transparent frame of its advance. Throws
// std::runtime_error naming the font file when FreeType cannot open it.
std::vector<writers::Image16> RenderFont(const FontStyle& style);

// A fixed-cell font for the GUI screens, whose text pictures place every character in a cell of the
// font's largest glyph size: count frames of exactly cellWidth x cellHeight for the character codes
// first .. first + count - 1, each glyph centred on its advance and standing on one baseline. Ink that
// does not fit the cell is cut; codes without a glyph are empty cells. Throws like RenderFont.
std::vector<writers::Image16> RenderCellFont(const FontStyle& style, int cellWidth, int cellHeight, int first,
                                             int count);

} // namespace kov::pipeline
