#include "pipeline/FontRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// One glyph as a one-bit mask placed relative to the pen position and baseline.
struct Glyph {
    int advance = 0;
    int left = 0; // ink offset from the pen
    int top = 0;  // ink rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> ink; // width x rows, 1 = ink
    bool control = true;
};

// The word 0 is transparent, so a colour that would come out as 0 is nudged to the darkest visible blue.
uint16_t Visible565(const std::array<uint8_t, 3>& c) {
    const uint16_t word = writers::Rgb565(c[0], c[1], c[2]);
    return word ? word : uint16_t(1);
}

Glyph LoadGlyph(FT_Face face, int code) {
    Glyph glyph;
    const uint32_t unicode = Cp1252ToUnicode(code);
    // "^" marks a forced line break in the game's texts and is drawn as the last character of its line:
    // it gets the empty frame of a control code so it never shows.
    if (!unicode || code == '^') return glyph;
    const FT_UInt index = FT_Get_Char_Index(face, unicode);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return glyph;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.control = false;
    glyph.advance = int(face->glyph->advance.x >> 6);
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    glyph.ink.assign(size_t(glyph.width) * size_t(glyph.rows), 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const uint8_t* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            const bool on =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
            glyph.ink[size_t(y) * size_t(glyph.width) + size_t(x)] = on ? 1 : 0;
        }
    }
    return glyph;
}

// FreeType and one face at the style's size, released together.
struct OpenedFace {
    LibraryPtr library;
    FacePtr face;

    explicit OpenedFace(const FontStyle& style) {
        FT_Library rawLibrary = nullptr;
        if (FT_Init_FreeType(&rawLibrary) != 0) throw std::runtime_error("cannot start FreeType");
        library.reset(rawLibrary);
        FT_Face rawFace = nullptr;
        if (FT_New_Face(rawLibrary, style.fontFile.c_str(), 0, &rawFace) != 0)
            throw std::runtime_error("cannot open font file " + style.fontFile);
        face.reset(rawFace);
        if (FT_Set_Pixel_Sizes(rawFace, 0, FT_UInt(std::max(style.pixelSize, 1))) != 0)
            throw std::runtime_error("font " + style.fontFile + " has no size " +
                                     std::to_string(style.pixelSize));
    }
};

// The ink colour of every row: the gradient runs over the capital letters' height (capTop down to the
// baseline), so every line starts and ends on the same colours.
std::vector<uint16_t> LineShades(const FontStyle& style, int height, int capTop, int baseline) {
    const int span = std::max(1, baseline - 1 - capTop);
    std::vector<uint16_t> shade(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const int t = std::clamp(y - capTop, 0, span);
        std::array<uint8_t, 3> c{};
        for (int i = 0; i < 3; ++i)
            c[size_t(i)] = uint8_t((style.top[size_t(i)] * (span - t) + style.bottom[size_t(i)] * t) / span);
        shade[size_t(y)] = Visible565(c);
    }
    return shade;
}

// Ink pixels of the mask take their row's shade; with an outline word, the pixels around the ink take it.
void Colourise(writers::Image16& frame, const std::vector<uint8_t>& mask, const std::vector<uint16_t>& shade,
               uint16_t outline) {
    const int width = frame.width, height = frame.height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (mask[size_t(y) * size_t(width) + size_t(x)]) {
                frame.At(x, y) = shade[size_t(y)];
                continue;
            }
            if (!outline) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    touches = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                              mask[size_t(ny) * size_t(width) + size_t(nx)];
                }
            if (touches) frame.At(x, y) = outline;
        }
}

} // namespace

uint32_t Cp1252ToUnicode(int code) {
    if (code < 32 || code == 127 || code > 255) return 0;
    if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80];
    return uint32_t(code);
}

std::vector<writers::Image16> RenderFont(const FontStyle& style) {
    const OpenedFace opened(style);
    FT_Face rawFace = opened.face.get();

    std::vector<Glyph> glyphs;
    glyphs.reserve(256);
    for (int code = 0; code < 256; ++code) glyphs.push_back(LoadGlyph(rawFace, code));

    // One line height for every frame: from the highest ink above the baseline to the lowest below it.
    const int pad = style.outlined ? 1 : 0;
    int above = 1, below = 0;
    for (const auto& g : glyphs)
        if (!g.ink.empty()) above = std::max(above, g.top), below = std::max(below, g.rows - g.top);
    const int height = above + below + 2 * pad;
    const int baseline = pad + above;

    const uint16_t outline = Visible565(style.outline);
    const std::vector<uint16_t> shade = LineShades(style, height, baseline - glyphs['A'].top, baseline);

    std::vector<writers::Image16> frames;
    frames.reserve(256);
    for (const auto& g : glyphs) {
        if (g.control) {
            frames.emplace_back(1, height);
            continue;
        }
        // Ink that would hang left of the pen is moved right rather than cut.
        const int inkX = pad + std::max(g.left, 0);
        const int width = std::max({1, g.advance + pad, inkX + g.width + pad});
        writers::Image16 frame(width, height);
        std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
        for (int y = 0; y < g.rows; ++y) {
            const int fy = baseline - g.top + y;
            if (fy < 0 || fy >= height) continue;
            for (int x = 0; x < g.width; ++x)
                if (g.ink[size_t(y) * size_t(g.width) + size_t(x)])
                    mask[size_t(fy) * size_t(width) + size_t(inkX + x)] = 1;
        }
        Colourise(frame, mask, shade, pad ? outline : uint16_t(0));
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<writers::Image16> RenderCellFont(const FontStyle& style, int cellWidth, int cellHeight, int first,
                                             int count) {
    if (cellWidth < 1 || cellHeight < 1 || first < 0 || count < 1 || first + count > 256)
        throw std::runtime_error("font " + style.name + ": cells must be at least 1x1 and the characters lie in 0..255");
    const OpenedFace opened(style);
    std::vector<Glyph> glyphs;
    glyphs.reserve(size_t(count));
    for (int code = first; code < first + count; ++code) glyphs.push_back(LoadGlyph(opened.face.get(), code));

    // The ink of the whole range is centred in the cell's height on one baseline.
    const int pad = style.outlined ? 1 : 0;
    int above = 1, below = 0;
    for (const auto& g : glyphs)
        if (!g.ink.empty()) above = std::max(above, g.top), below = std::max(below, g.rows - g.top);
    const int baseline = std::max(pad + above, (cellHeight - above - below) / 2 + above);
    const bool hasA = 'A' >= first && 'A' < first + count;
    const int capTop = baseline - (hasA ? glyphs[size_t('A' - first)].top : above);
    const std::vector<uint16_t> shade = LineShades(style, cellHeight, capTop, baseline);
    const uint16_t outline = pad ? Visible565(style.outline) : uint16_t(0);

    std::vector<writers::Image16> frames;
    frames.reserve(size_t(count));
    for (const auto& g : glyphs) {
        writers::Image16 frame(cellWidth, cellHeight);
        std::vector<uint8_t> mask(size_t(cellWidth) * size_t(cellHeight), 0);
        const int inkX = std::clamp((cellWidth - g.advance) / 2 + g.left, pad, std::max(pad, cellWidth - pad - g.width));
        for (int y = 0; y < g.rows; ++y) {
            const int fy = baseline - g.top + y;
            if (fy < 0 || fy >= cellHeight) continue;
            for (int x = 0; x < g.width; ++x) {
                const int fx = inkX + x;
                if (fx < cellWidth && g.ink[size_t(y) * size_t(g.width) + size_t(x)])
                    mask[size_t(fy) * size_t(cellWidth) + size_t(fx)] = 1;
            }
        }
        Colourise(frame, mask, shade, outline);
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace kov::pipeline
