// kovrant-tool tiles TILESET[:ENTRY] OUT.png: a tile set as a labelled sheet. Each defined tile is drawn on a
// dark grid with its number, its shape (S), level (L) and terrain (R) when set, and letters for its flags:
// T transparent, M mark, D door, B breakable, P shots pass, U use, A animated.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"
#include "platform/Png.h"
#include "render/Colour.h"
#include "world/TileMap.h"

#include <algorithm>
#include <memory>

namespace kov::tool {
namespace {

// A 3 x 5 pixel font: five rows of three bits (high bit on the left) per character.
struct Glyph {
    // A character, with five rows whose low three bits are its pixels.
    char c;
    uint8_t rows[5];
};
// Only the characters that the labels use are defined. DrawText draws any other character as a
// blank, but still advances past it.
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'D', {6, 5, 5, 5, 6}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'P', {6, 5, 6, 4, 4}},
    {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}},
};
// Three pixels of glyph plus one of gap.
constexpr int kGlyphAdvance = 4; // 3 pixels and a gap
// Five glyph rows plus two rows of gap between label lines.
constexpr int kLineHeight = 7;

// Colours are 0xAARRGGBB with full alpha.
constexpr uint32_t kBackground = 0xFF181820;
constexpr uint32_t kGridLine = 0xFF404050;
constexpr uint32_t kText = 0xFFE8E8E8;
// At most 16 cells per row. Pictures are clipped to kMaxImageSide pixels on each side.
constexpr int kColumns = 16;
constexpr int kPad = 4;
constexpr int kLabelLines = 3;
constexpr int kMaxImageSide = 128;

struct Sheet {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Writes outside the sheet are dropped, which clips glyphs and pictures that reach past an
    // edge.
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
};

void DrawText(Sheet& sheet, int x, int y, const std::string& text) {
    for (char ch : text) {
        for (const auto& g : kGlyphs) {
            if (g.c != ch) continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[row] & (4 >> col)) sheet.Put(x + col, y + row, kText);
        }
        x += kGlyphAdvance;
    }
}

// A record counts as a tile if it is loaded or any field is non-zero. A tile with flags but no
// picture therefore still gets a cell, showing only its labels.
bool Defined(const TileRecord& r) {
    return r.Loaded || r.Shape || r.Level || r.FrameCount || r.Transparent || r.MarkFlag || r.DoorFlag ||
           r.BreakFlag || r.ShotPassFlag || r.UseFlag || r.OpenCount || r.UseCount || r.Terrain;
}

// The shape is always printed; level and terrain only when non-zero. For example Shape 2, Level 0
// and Terrain 5 gives "S2R5".
std::string ShapeLine(const TileRecord& r) {
    std::string s = "S" + std::to_string(r.Shape);
    if (r.Level) s += "L" + std::to_string(r.Level);
    if (r.Terrain) s += "R" + std::to_string(r.Terrain);
    return s;
}

// Letters keep a fixed order: T M D B P U A. A stands for a non-zero frame count.
std::string FlagLine(const TileRecord& r) {
    std::string s;
    if (r.Transparent) s += 'T';
    if (r.MarkFlag) s += 'M';
    if (r.DoorFlag) s += 'D';
    if (r.BreakFlag) s += 'B';
    if (r.ShotPassFlag) s += 'P';
    if (r.UseFlag) s += 'U';
    if (r.FrameCount) s += 'A';
    return s;
}

int Tiles(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: tiles TILESET[:ENTRY] OUT.png");
    ToolInput input;
    std::string error;
    if (!OpenInput(args[0], input, error)) return Fail(error);
    LogCapture log;
    auto table = std::make_unique<TileTable>();
    // A partial load still goes on if any tile is defined. Its log lines are then replayed as
    // warnings.
    const bool whole = table->LoadFromMemory(input.archive->Current(), input.label);

    std::vector<int> shown;
    int imageSide = kCellSize;
    // The scan includes tile 0. The picture area starts at kCellSize and grows to fit the largest
    // loaded picture.
    for (int t = 0; t < kTileTableSize; ++t) {
        const TileRecord& r = table->tiles[size_t(t)];
        if (!Defined(r)) continue;
        shown.push_back(t);
        if (r.Loaded) imageSide = std::max({imageSide, int(r.image.Width), int(r.image.Height)});
    }
    // With no defined tile, the first captured log line, if any, becomes the reason.
    if (shown.empty()) return Fail(log.Reason(input.label, "no tiles in this tile set"));
    if (!whole) log.Replay();
    // The cap keeps one oversized picture from stretching every cell.
    imageSide = std::min(imageSide, kMaxImageSide);

    // A cell is wide enough for seven glyphs (28 pixels) even when pictures are smaller. For
    // example imageSide 16 gives width max(16, 28) + 8 = 36 and height 16 + 21 + 8 = 45.
    const int cellWidth = std::max(imageSide, 7 * kGlyphAdvance) + 2 * kPad;
    const int cellHeight = imageSide + kLabelLines * kLineHeight + 2 * kPad;
    // Fewer tiles than kColumns give a single narrower row. For example 40 tiles give 16 columns
    // and (40 + 15) / 16 = 3 rows.
    const int columns = std::min<int>(kColumns, int(shown.size()));
    const int rows = int((shown.size() + size_t(columns) - 1) / size_t(columns));
    Sheet sheet;
    // The extra pixel makes room for the closing grid line on the right and bottom edges.
    sheet.width = columns * cellWidth + 1;
    sheet.height = rows * cellHeight + 1;
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), kBackground);
    // Vertical lines are drawn every cellWidth, then horizontal lines every cellHeight, including
    // the final edge lines.
    for (int x = 0; x < sheet.width; x += cellWidth)
        for (int y = 0; y < sheet.height; ++y) sheet.Put(x, y, kGridLine);
    for (int y = 0; y < sheet.height; y += cellHeight)
        for (int x = 0; x < sheet.width; ++x) sheet.Put(x, y, kGridLine);

    for (size_t i = 0; i < shown.size(); ++i) {
        const TileRecord& r = table->tiles[size_t(shown[i])];
        // Cells fill row by row in the order of shown, offset by the padding inside the grid
        // lines.
        const int left = int(i % size_t(columns)) * cellWidth + kPad;
        const int top = int(i / size_t(columns)) * cellHeight + kPad;
        if (r.Loaded && r.image.Surface) {
            const Surface& s = *r.image.Surface;
            // Colour 0 is see-through in the game; the sheet's background shows there.
            for (int y = 0; y < std::min(s.height, imageSide); ++y)
                for (int x = 0; x < std::min(s.width, imageSide); ++x) {
                    const uint16_t word = s.At(x, y);
                    if (word == 0) continue;
                    // Each 565 word becomes an opaque 24-bit colour packed with red in bits 16 to
                    // 23.
                    const Rgb24 c = Convert565To24(word);
                    sheet.Put(left + x, top + y,
                              0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
                }
        }
        // The three label lines sit two pixels below the picture area: the number, the shape line
        // and the flag line.
        const int textTop = top + imageSide + 2;
        DrawText(sheet, left, textTop, std::to_string(shown[i]));
        DrawText(sheet, left, textTop + kLineHeight, ShapeLine(r));
        DrawText(sheet, left, textTop + 2 * kLineHeight, FlagLine(r));
    }
    // The row pitch is given in pixels, equal to the sheet's width.
    if (!png::WriteRgba(args[1], sheet.width, sheet.height, sheet.pixels.data(), sheet.width))
        return Fail("cannot write " + args[1]);
    std::printf("%zu tiles drawn to %s\n", shown.size(), args[1].c_str());
    return 0;
}

KOVRANT_TOOL_COMMAND("tiles", "TILESET[:ENTRY] OUT.png", "a tile set as a labelled sheet of tiles", Tiles);

} // namespace
} // namespace kov::tool
